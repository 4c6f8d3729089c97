/*
 * Edits the four values of a note mode: note, two velocities and latch mode. Initialize finds the
 * controls, SetFirstParamID binds them to consecutive ids, and SetParamValueLocal sends each
 * incoming value to the control at its offset.
 */
#include "editor/panels/daw/NoteEditPanel.h"

#include "editor/panels/shared/ModePanelSupport.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kNoteEditInitialize = "LNoteEditPanel::Initialize";

} // namespace

LNoteEditPanel::LNoteEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LNoteEditPanel>(parent, name)
{
}

LNoteEditPanel::~LNoteEditPanel() = default;

SVRESULT LNoteEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        offVelocity = RequireChild<LVariantBufferSetterParameterPanel>(*this, kOffVelocityName, kNoteEditInitialize);
        onVelocity = RequireChild<LVariantBufferSetterParameterPanel>(*this, kOnVelocityName, kNoteEditInitialize);
        note = RequireChild<LVariantBufferSetterParameterPanel>(*this, kNoteName, kNoteEditInitialize);
        mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kNoteEditInitialize);
        // Needs the note selector found above, because it is dereferenced to reach its number box.
        noteNumberBox = OpenSelectorNumberBox(*note, kNoteName, kNoteEditInitialize);
    });
}

void LNoteEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    INoteMode::SetFirstParamID(parent, firstParamID, index);
    // The position in this list is the offset: with a first id of 100, the note is 100 and the
    // latch mode 103. It differs from the lookup order in Initialize.
    BindParameterChildren({note.Get(), onVelocity.Get(), offVelocity.Get(), mode.Get()}, firstParamID);
}

SVRESULT LNoteEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    // The list must keep the same order as the one in SetFirstParamID, or values would appear in
    // the wrong control.
    ShowValueAtOffset({note.Get(), onVelocity.Get(), offVelocity.Get(), mode.Get()}, GetFirstParamID(), descriptor,
                      value);
    return 0;
}

void CreateNoteEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LNoteEditPanel>(out, parent, descriptor);
}

} // namespace SV
