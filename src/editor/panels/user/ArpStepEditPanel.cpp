/*
 * Shows the note and state of one step through two child setter panels and a numbered label.
 * Initialize has to find the children first, since SetFirstParamID then binds them to ids and
 * SetParamValueLocal passes them incoming values.
 */
#include "editor/panels/user/ArpStepEditPanel.h"

#include "editor/panels/user/KeyboardPageSupport.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LArpStepEditPanel::Initialize";

} // namespace

LArpStepEditPanel::LArpStepEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LArpStepEditPanel>(parent, name)
{
}

LArpStepEditPanel::~LArpStepEditPanel() = default;

SVRESULT LArpStepEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        state = RequireChild<LVariantBufferSetterParameterPanel>(*this, kStateName, kInitializeFunction);
        SetParameterRange(*state, 0.0, kHighestState);
        note = RequireChild<LVariantBufferSetterParameterPanel>(*this, kNoteName, kInitializeFunction);
        SetParameterRange(*note, kLowestNote, kHighestNote);
        note->SetValueOffset(kNoteOffset);
    });
}

void LArpStepEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IArpStep::SetFirstParamID(parent, firstParamID, index);
    // The note comes before the state here and in SetParamValueLocal; the two lists have to keep
    // the same order, so that binding and display agree on the child.
    BindParameterChildren({note.Get(), state.Get()}, firstParamID);
    // A missing label is skipped. The index counts from 0, so index 0 is shown as 1.
    if (const RCPtr<LControl> label = FindChildByName(WideString(kLabelName)))
        label->SetText(FormatTableText(label->GetStringTableText(WideString(u"LABEL")), {index + 1}));
}

SVRESULT LArpStepEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    ShowValueAtOffset({note.Get(), state.Get()}, GetFirstParamID(), descriptor, value);
    // The answer is 0 whatever the id.
    return 0;
}

void CreateArpStepEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LArpStepEditPanel>(out, parent, descriptor);
}

} // namespace SV
