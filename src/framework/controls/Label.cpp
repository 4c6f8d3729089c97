/*
 * Implements a text control that stays out of the focus order and offers its cut-off text as tool
 * tip.
 */
#include "framework/controls/Label.h"

namespace SV
{

LLabel::LLabel(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

SVRESULT LLabel::PostInitialize()
{
    SetNotFocusable(true);
    return S_OK;
}

WideString LLabel::GetTooltipText()
{
    // Text that fits falls through to the base tool tip.
    if (IsLabelTruncated())
        return GetLabelText();
    return LControl::GetTooltipText();
}

void CreateLabel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LLabel>(out, parent, descriptor);
}

} // namespace SV
