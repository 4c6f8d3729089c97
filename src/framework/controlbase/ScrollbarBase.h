// LScrollbarBase: the part of a scroll bar that a scroll view drives.
//
// A scroll view takes its "hBar" and "vBar" children as scroll bars when
// they are of this class: it sets their ranges, steps and page proportion,
// sizes their thumbs, and moves them by their steps.  The scroll bar control
// itself ("Framework.ScrollBar", LScrollbar) lives with the standard
// controls, one layer above the control base, and implements these
// operations; the control base needs nothing more of it.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"

namespace SV
{

class LScrollbarBase : public LControl
{
public:
    LScrollbarBase(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    virtual double GetLineStep() const noexcept = 0;
    virtual double GetPageStep() const noexcept = 0;
    // A step or proportion that is not finite is refused.
    virtual void SetLineStep(double step) noexcept = 0;
    virtual void SetPageStep(double step) noexcept = 0;
    virtual void SetPageProportion(double proportion) noexcept = 0;
    // Sizes the thumb along the track from the page proportion.
    virtual void UpdateThumbSize() = 0;

protected:
    ~LScrollbarBase() override = default;
};

} // namespace SV
