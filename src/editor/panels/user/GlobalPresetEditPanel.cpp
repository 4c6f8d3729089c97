/*
 * Routes a block of consecutive parameter ids to twelve child controls held in settings, indexed
 * by offset from the first id. Initialize must fill the array before SetFirstParamID, which skips
 * empty slots and would leave those children without a descriptor. Incoming values then find their
 * child by id minus first id.
 */
#include "editor/panels/user/GlobalPresetEditPanel.h"

#include "editor/panels/user/KeyboardSizeMarker.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kGlobalEditInitialize = "LGlobalPresetEditPanel::Initialize";

} // namespace

LGlobalPresetEditPanel::LGlobalPresetEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LGlobalPresetEditPanel, LScrollView>(parent, name)
{
}

LGlobalPresetEditPanel::~LGlobalPresetEditPanel() = default;

SVRESULT LGlobalPresetEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        for (int32_t i = 0; i < kSettingCount; ++i)
        {
            settings[size_t(i)] =
                RequireChild<LVariantBufferSetterParameterPanel>(*this, kChildNames[i], kGlobalEditInitialize);
            // The offset makes item 0, "Channel 1", stand for byte 1.
            if (i == 0)
                settings[0]->SetValueOffset(kChannelDisplayOffset);
        }
        const std::optional<KeyboardSizeMarker> marker =
            FindKeyboardSizeMarker(KeyboardProductName(), MarkersWithMini());
        // For the "49" marker the number runs -3..4 with offset 3, so -3 is byte 0 and 4 is byte
        // 7. Without a marker the control keeps the range and offset it already had.
        if (marker)
        {
            const OctaveRange range = GlobalOctaveRange(*marker);
            LVariantBufferSetterParameterPanel& octave = *settings[kOctaveOffset];
            if (const RCPtr<LControl>& number = octave.GetParameterControl())
                number->SetValueRange(range.lowest, range.highest, 0);
            octave.SetValueOffset(range.offset);
        }
    });
}

void LGlobalPresetEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                             int32_t index)
{
    IGlobalPreset::SetFirstParamID(parent, firstParamID, index);
    // The order of kChildNames fixes the ids: with first id 9010, "octave" at offset 4 gets 9014.
    for (int32_t i = 0; i < kSettingCount; ++i)
        if (settings[size_t(i)])
            settings[size_t(i)]->SetParamDescriptor(ParamDescriptor(firstParamID + i));
}

SVRESULT LGlobalPresetEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                    bool)
{
    // The subtraction is done in 64 bits so that a distant id cannot overflow and wrap into the
    // block. A value the child refuses is not reported to the caller.
    if (LVariantBufferSetterParameterPanel* setting =
            GetSetting(int64_t(descriptor.paramID) - GetFirstParamID()))
        setting->SetBufferValue(value);
    return 0;
}

LVariantBufferSetterParameterPanel* LGlobalPresetEditPanel::GetSetting(int64_t offset) const noexcept
{
    // Checked before the cast to size_t, which would turn a negative offset into a huge index.
    if (offset < 0 || offset >= kSettingCount)
        return nullptr;
    return settings[size_t(offset)].Get();
}

void CreateGlobalPresetEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LGlobalPresetEditPanel>(out, parent, descriptor);
}

} // namespace SV
