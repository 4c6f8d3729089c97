/*
 * Shows and edits one pitch-bend block through three child controls. Initialize finds the children
 * and limits the two numbers, SetFirstParamID ties them to consecutive ids, and SetParamValueLocal
 * passes an incoming value to the child at its offset. Initialize has to come first, because the
 * child pointers are null until then.
 */
#include "editor/panels/user/UserPresetPitchBendEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "editor/panels/user/KeyboardPageSupport.h"

namespace SV
{

namespace
{

constexpr const char* kPitchBendEditInitialize = "LUserPresetPitchBendEditPanel::Initialize";

} // namespace

LUserPresetPitchBendEditPanel::LUserPresetPitchBendEditPanel(const RCPtr<LControl>& parent,
                                                             const WideString& name)
    : TModulePanel<LUserPresetPitchBendEditPanel>(parent, name)
{
}

LUserPresetPitchBendEditPanel::~LUserPresetPitchBendEditPanel() = default;

SVRESULT LUserPresetPitchBendEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        midiChannel = RequireChild<LVariantBufferSetterParameterPanel>(*this, kChannelName, kPitchBendEditInitialize);
        min = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMinName, kPitchBendEditInitialize);
        max = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMaxName, kPitchBendEditInitialize);
        // The children can be dereferenced unchecked, as RequireChild throws for a missing one.
        SetParameterRange(*min, kMinLowest, kMinHighest);
        SetParameterRange(*max, kMaxLowest, kMaxHighest);
    });
}

void LUserPresetPitchBendEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                    int32_t index)
{
    // The base call records the first id that SetParamValueLocal later reads through
    // GetFirstParamID.
    IUserPitchbend::SetFirstParamID(parent, firstParamID, index);
    // The place in the list is the offset: with first id 1, midiChannel gets 1, min 2 and max 3.
    BindParameterChildren({midiChannel.Get(), min.Get(), max.Get()}, firstParamID);
}

SVRESULT LUserPresetPitchBendEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                           const Variant& value, bool)
{
    // Needs the same child order as SetFirstParamID, or values would show in the wrong control.
    ShowValueAtOffset({midiChannel.Get(), min.Get(), max.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateUserPresetPitchBendEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                        const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPitchBendEditPanel>(out, parent, descriptor);
}

} // namespace SV
