/*
 * Looks up the three one-parameter children of a CC block once, then rebinds and relabels them
 * whenever the panel moves to another block. Initialize fills the pointers that the later calls
 * work on: SetFirstParamID binds them to consecutive ids, and SetParamValueLocal passes incoming
 * values to them by offset. The choice of label texts rests on the first id alone, tested against
 * a fixed table of ranges.
 */
#include "editor/panels/daw/CCEditPanel.h"

#include "editor/panels/daw/ModePanelSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LCCEditPanel::Initialize";

struct IdRange
{
    int32_t first;
    int32_t last;
};

// The first ids of the CC blocks of pressed controls, inclusive.
constexpr IdRange kPressedControlRanges[] = {
    {157, 1176},  // user buttons and clip buttons
    {1305, 3879}, // user pads, encoder, back button and the rest of the user block
    {4062, 7961}, // DAW record, select, mute, solo and clip buttons
    {8122, 8825}, // DAW pads
    {8914, 8918}, // DAW encoder push
    {8922, 9009}, // DAW back, bank, mode and transport buttons
};

} // namespace

LCCEditPanel::LCCEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LCCEditPanel>(parent, name)
{
}

LCCEditPanel::~LCCEditPanel() = default;

bool LCCEditPanel::IsPressedControlBlock(int32_t firstParamID) noexcept
{
    // A block at 1200 lies in the gap between 1176 and 1305, matches no range and gives false.
    for (const IdRange& range : kPressedControlRanges)
        if (firstParamID >= range.first && firstParamID <= range.last)
            return true;
    return false;
}

SVRESULT LCCEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    min = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMinName, kInitializeFunction);
    max = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMaxName, kInitializeFunction);
    cc = RequireChild<LVariantBufferSetterParameterPanel>(*this, kCCName, kInitializeFunction);
    // The number box is reached through "cc" and the labels through "min" and "max", so the three
    // lookups above must come first.
    ccNumberBox = OpenSelectorNumberBox(*cc, kCCName, kInitializeFunction);
    minLabel = RequireControlNameLabel(*min, kMinName, kInitializeFunction);
    maxLabel = RequireControlNameLabel(*max, kMaxName, kInitializeFunction);
    return result;
}

void LCCEditPanel::SetMinMaxLabels()
{
    // Null until Initialize has found the label; a call before that changes nothing.
    if (minLabel)
        minLabel->SetText(WideString(kMinText));
    if (maxLabel)
        maxLabel->SetText(WideString(kMaxText));
}

void LCCEditPanel::SetPressReleaseLabels()
{
    if (minLabel)
        minLabel->SetText(WideString(kPressText));
    if (maxLabel)
        maxLabel->SetText(WideString(kReleaseText));
}

void LCCEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    ICCMode::SetFirstParamID(parent, firstParamID, index);
    // The position in the list is the offset: a block at 157 binds "cc" to 157, "min" to 158 and
    // "max" to 159. SetParamValueLocal must list the children in the same order, or values would
    // land in the wrong control.
    BindParameterChildren({cc.Get(), min.Get(), max.Get()}, firstParamID);
    if (IsPressedControlBlock(firstParamID))
        SetPressReleaseLabels();
    else
        SetMinMaxLabels();
}

SVRESULT LCCEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    ShowValueAtOffset({cc.Get(), min.Get(), max.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateCCEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCCEditPanel>(out, parent, descriptor);
}

} // namespace SV
