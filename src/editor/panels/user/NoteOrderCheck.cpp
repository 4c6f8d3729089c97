#include "editor/panels/user/NoteOrderCheck.h"

#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controls/ComboBox.h"

namespace SV
{

namespace
{

// The first byte of the engine's value of id; false when it has none.
bool ReadEngineByte(LRootModuleEngine& engine, int32_t id, uint8_t& byte)
{
    Variant value;
    if (engine.GetParamValue(ParamDescriptor(id), value) < 0)
        return false;
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data == nullptr || size < 1)
        return false;
    byte = data[0];
    return true;
}

// Whether the key selector has an item for the byte.
bool CanShow(const LVariantBufferSetterParameterPanel& note, uint8_t byte)
{
    const RCPtr<LComboBox>& combo = note.GetComboBox();
    if (!combo)
        return false;
    const double item = double(byte) - note.GetValueOffset();
    return item >= 0.0 && item < double(combo->GetItemCount());
}

} // namespace

uint32_t NoteOrderCheck::Now()
{
    return GetAppTickCount();
}

void NoteOrderCheck::Arm(LControl& owner)
{
    if (armed)
        return;
    if (IsFailedResult(owner.RequestIdleTicks()))
        return;
    armed = true;
    startTime = Now();
}

bool NoteOrderCheck::Poll(LControl& owner, int32_t firstNoteID, int32_t lastNoteID,
                          LVariantBufferSetterParameterPanel* firstNote)
{
    if (!armed)
        return false;
    // Unsigned difference: right across the clock's wrap.
    if (uint32_t(Now() - startTime) <= kDelayMilliseconds)
        return false;
    // The control may send an edit that ends with the owner released.
    const RCPtr<LControl> keep(&owner);
    const RCPtr<LVariantBufferSetterParameterPanel> keepNote(firstNote);
    armed = false;
    owner.ReleaseIdleTicks();
    if (const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine())
    {
        uint8_t last = 0;
        uint8_t first = 0;
        if (ReadEngineByte(*engine, lastNoteID, last) && ReadEngineByte(*engine, firstNoteID, first) &&
            first > last && firstNote != nullptr && CanShow(*firstNote, last))
        {
            Variant value;
            value.SetBuffer(&last, 1);
            firstNote->SetBufferValue(value);
        }
    }
    return true;
}

void NoteOrderCheck::Disarm(LControl& owner)
{
    if (!armed)
        return;
    armed = false;
    owner.ReleaseIdleTicks();
}

} // namespace SV
