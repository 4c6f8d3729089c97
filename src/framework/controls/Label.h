// LLabel: the static text control ("Framework.Label").  It shows its looks
// and its label text and never takes the focus.
#pragma once

#include "framework/controlbase/Control.h"

namespace SV
{

class LLabel : public LControl
{
public:
    LLabel(const RCPtr<LControl>& parent, const WideString& name);

    // Marks the label not focusable, whatever the skin's tab stop says.
    SVRESULT PostInitialize() override;
    // The whole label text when it does not fit the label's text area,
    // otherwise the control's own tool-tip text.
    WideString GetTooltipText() override;

protected:
    ~LLabel() override = default;
};

void CreateLabel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
