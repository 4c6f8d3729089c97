/*
 * Free functions that adjust the controls of a keyboard page; apart from the cached base note they
 * keep no state. Key selectors take their offset from KeyboardPageNoteBase, and the split value
 * decides whether those selectors are visible. Missing children are skipped.
 */
#include "editor/panels/user/KeyboardPageSupport.h"

#include "editor/panels/user/KeyboardSizeMarker.h"
#include "editor/panels/user/UserPageSupport.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"

namespace SV
{

std::optional<int32_t> KeyboardPageNoteBase()
{
    // The empty result is cached too. It stays distinct from a base of 0, so callers can leave a
    // control unchanged when no marker is found.
    static const std::optional<int32_t> base = []() -> std::optional<int32_t>
    {
        const std::optional<KeyboardSizeMarker> marker =
            FindKeyboardSizeMarker(KeyboardProductName(), MarkersWithoutMini());
        if (!marker)
            return std::nullopt;
        return KeyboardNoteBase(*marker);
    }();
    return base;
}

bool RelabelFromTable(LControl& control, const char16_t* id)
{
    const RCPtr<LControl> label = control.FindChildByName(WideString(kNoteLabelName));
    if (!label)
        return false;
    label->SetText(label->GetStringTableText(WideString(id)));
    return true;
}

void SetKeySelectorOffsets(LVariantBufferSetterParameterPanel* startNote,
                           LVariantBufferSetterParameterPanel* endNote)
{
    // Both selectors get the same offset, 36 for a name holding "49".
    const std::optional<int32_t> base = KeyboardPageNoteBase();
    if (!base)
        return;
    for (LVariantBufferSetterParameterPanel* control : {startNote, endNote})
        if (control != nullptr)
            control->SetValueOffset(double(*base));
}

void CutChannelItems(LVariantBufferSetterParameterPanel& channel)
{
    // The cut drops items 17..21 from the end, so the remaining indices 0..16 still equal their
    // channel bytes.
    if (const RCPtr<LComboBox>& combo = channel.GetComboBox())
        combo->SetItemCount(kChannelItemCountWithoutZones);
}

void SetParameterRange(LVariantBufferSetterParameterPanel& control, double lowest, double highest)
{
    if (const RCPtr<LControl>& number = control.GetParameterControl())
        number->SetValueRange(lowest, highest, 0);
}

std::optional<uint8_t> DeviceByte(const Variant& value)
{
    const std::optional<std::span<const uint8_t>> bytes = DeviceBytes(value);
    // The size test also guards front(), which must not be called on an empty span.
    if (!bytes || bytes->size() != 1)
        return std::nullopt;
    return bytes->front();
}

void ShowSplit(LVariantBufferSetterParameterPanel* split, LVariantBufferSetterParameterPanel* startNote,
               LVariantBufferSetterParameterPanel* endNote, const Variant& value)
{
    // The split control goes first because its refusal decides whether visibility may change at
    // all.
    if (split == nullptr || IsFailedResult(split->SetBufferValue(value)))
        return;
    // A value the split accepts but that is not a single device byte counts as off and hides both
    // notes.
    const bool on = DeviceByte(value).value_or(0) != 0;
    for (LVariantBufferSetterParameterPanel* control : {startNote, endNote})
        if (control != nullptr)
            control->SetVisible(on);
}

} // namespace SV
