#include "editor/panels/shared/CCEditPanel.h"

#include "editor/panels/shared/ModePanelSupport.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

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
    : TCCRangePanel<LCCEditPanel, ICCMode, 3>(parent, name)
{
}

LCCEditPanel::~LCCEditPanel() = default;

bool LCCEditPanel::IsPressedControlBlock(int32_t firstParamID) noexcept
{
    for (const IdRange& range : kPressedControlRanges)
        if (firstParamID >= range.first && firstParamID <= range.last)
            return true;
    return false;
}

void LCCEditPanel::InitializeOwn()
{
    minLabel = RequireControlNameLabel(*GetMin(), kMinName, kInitializeFunction);
    maxLabel = RequireControlNameLabel(*GetMax(), kMaxName, kInitializeFunction);
}

void LCCEditPanel::SetMinMaxLabels()
{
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

void LCCEditPanel::Bound(int32_t firstParamID)
{
    if (IsPressedControlBlock(firstParamID))
        SetPressReleaseLabels();
    else
        SetMinMaxLabels();
}

void CreateCCEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCCEditPanel>(out, parent, descriptor);
}

} // namespace SV
