/*
 * Finds the six one-parameter controls of a pad's note mode, ties them to consecutive parameter
 * ids and passes incoming values on to them. Initialize has to run first, because SetFirstParamID
 * and SetParamValueLocal both work from the child pointers it fills. Those two share one fixed
 * child order, which is what turns an id into a control.
 */
#include "editor/panels/user/UserPresetPadNoteEditPanel.h"

#include "editor/panels/shared/ModePanelSupport.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

LUserPresetPadNoteEditPanel::LUserPresetPadNoteEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetPadNoteEditPanel>(parent, name)
{
}

LUserPresetPadNoteEditPanel::~LUserPresetPadNoteEditPanel() = default;

SVRESULT LUserPresetPadNoteEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        off = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kOffName);
        on = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kOnName);
        note = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kNoteName);
        mode = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kModeName);
        noteRepeat = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kNoteRepeatName);
        timeDivision = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kTimeDivisionName);
        // Cleared first, so that a missing note child or selector leaves the box null instead of a
        // pointer from an earlier run.
        noteNumberBox = nullptr;
        if (note)
            if (const RCPtr<LControl> selector = FindChildAs<LControl>(*note, kModeParameterControlName))
                noteNumberBox = FindChildAs<LControl>(*selector, kModeNumberBoxName);
        if (noteNumberBox)
            noteNumberBox->SetValueRange(0.0, 127.0, 0);
    });
}

void LUserPresetPadNoteEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                  int32_t index)
{
    IUserPresetPadNoteMode::SetFirstParamID(parent, firstParamID, index);
    // A child's place in this list is its id offset, which differs from the order the members are
    // declared in. With first id 1333, note gets 1333 and mode 1336. A null child must keep its
    // place, or the later ones would shift.
    BindParameterChildren({note.Get(), on.Get(), off.Get(), mode.Get(), noteRepeat.Get(), timeDivision.Get()},
                          firstParamID);
}

SVRESULT LUserPresetPadNoteEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                         bool /*fromDevice*/)
{
    // Has to list the children in the same order as SetFirstParamID, or a value would appear in
    // the wrong control.
    ShowValueAtOffset({note.Get(), on.Get(), off.Get(), mode.Get(), noteRepeat.Get(), timeDivision.Get()},
                      GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateUserPresetPadNoteEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPadNoteEditPanel>(out, parent, descriptor);
}

} // namespace SV
