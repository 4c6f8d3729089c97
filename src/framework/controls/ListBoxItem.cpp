/*
 * Turns a list row's flags, value and conditions into one look number and redraws the row with it.
 * Changes of mark, separator flag, value or conditions all end in UpdateLook, which works the look
 * out afresh from the present state, so no look has to be remembered or undone. Mouse capture is
 * the exception to row-local handling: a popup row passes it to its parent.
 */
#include "framework/controls/ListBoxItem.h"

#include <cmath>

namespace SV
{

LListBoxItem::LListBoxItem(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

LListBoxItem::~LListBoxItem() = default;

int32_t LListBoxItem::ChooseStateLook(bool isSeparator, bool enabled, bool selected, bool isMarked,
                                      bool hovered, bool captured, bool leftDragging) noexcept
{
    // The order of the tests matters: a separator wins over disabled, and disabled wins over
    // marked, hover and capture.
    if (isSeparator)
        return 13;
    if (!enabled)
        return selected ? 13 : 6;
    // 0 normal, 1 hover, 2 pressed.
    int32_t state = 0;
    // A captured row without a left drag stays at state 0 even when hovered.
    if (captured && leftDragging)
        state = hovered ? 2 : 1;
    else if (hovered && !captured)
        state = 1;
    static constexpr int32_t kLooks[3][4] = {{0, 3, 7, 10}, {1, 4, 8, 11}, {2, 5, 9, 12}};
    // Selected, unmarked and pressed gives column 2 in row 2, look 9.
    const int32_t column = (selected ? 2 : 0) + (isMarked ? 1 : 0);
    return kLooks[state][column];
}

int32_t LListBoxItem::GetStateLookIndex()
{
    const ControlConditions conditions = GetConditions();
    return ChooseStateLook(separator, IsEnabled(true), GetValue() >= 0.5, marked,
                           (conditions & kConditionHoverOrForced) != 0, (conditions & kConditionCapture) != 0,
                           (conditions & kConditionLeftDrag) != 0);
}

void LListBoxItem::UpdateLook()
{
    // Holds a reference so that the row outlives SetLookIndex and InvalidateFrame can still use
    // it.
    const RCPtr<LControl> keep(this);
    SetLookIndex(GetStateLookIndex(), true);
    InvalidateFrame();
}

void LListBoxItem::SetMarked(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    UpdateLook();
}

void LListBoxItem::SetSeparator(bool flag)
{
    if (separator == flag)
        return;
    const RCPtr<LControl> keep(this);
    separator = flag;
    // The old text is not kept; clearing the flag later leaves the label empty until a text is set
    // again.
    if (flag)
        SetText(WideString());
    UpdateLook();
}

SVRESULT LListBoxItem::OnValueChanged()
{
    const SVRESULT result = LControl::OnValueChanged();
    UpdateLook();
    return result;
}

SVRESULT LListBoxItem::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::OnConditionsChanged(param);
    UpdateLook();
    return result;
}

SVRESULT LListBoxItem::PostInitialize()
{
    SetNotFocusable(true);
    return S_OK;
}

WideString LListBoxItem::GetTooltipText()
{
    if (IsLabelTruncated())
        return GetLabelText();
    return LControl::GetTooltipText();
}

SVRESULT LListBoxItem::BeginMouseCapture(int32_t button, int32_t x, int32_t y)
{
    const RCPtr<LControl>& owner = GetParent();
    if (popup && owner)
    {
        const RectD& frame = GetFrameRect();
        // With x 5 and a frame at 10.7, the parent receives 15.
        return owner->BeginMouseCapture(button, x + int32_t(std::trunc(frame.x)),
                                        y + int32_t(std::trunc(frame.y)));
    }
    return LControl::BeginMouseCapture(button, x, y);
}

} // namespace SV

namespace SV
{

void CreateListBoxItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LListBoxItem>(out, parent, descriptor);
}

} // namespace SV
