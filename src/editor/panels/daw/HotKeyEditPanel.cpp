/*
 * Edits one hot key, whose second byte serves both as the mode and as the key code. FindChildren
 * collects the controls, SetFirstParamID then binds them to the four ids and sets the header, and
 * SetParamValueLocal passes incoming values to the controls by offset. ShowModeValue splits the
 * shared byte between the mode and key selectors and decides which of the other controls are
 * visible.
 */
#include "editor/panels/daw/HotKeyEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

constexpr const char* kHotKeyEditInitialize = "LHotKeyEditPanel::Initialize";
// Lowest byte that means a key; it is also the value handed to the mode selector for every key.
constexpr int32_t kKeyModeByte = 2;

} // namespace

LHotKeyEditPanel::~LHotKeyEditPanel() = default;

// The order of the lookups decides which name is reported when several children are missing. The
// number box must come after "ccNumber" has been found, since that pointer is dereferenced.
void LHotKeyEditPanel::FindChildren()
{
    using Selector = LVariantBufferSetterParameterPanel;
    color = RequireChild<Selector>(*this, kColorName, kHotKeyEditInitialize);
    ccNumber = RequireChild<Selector>(*this, kCCNumberName, kHotKeyEditInitialize);
    note = RequireChild<Selector>(*this, kNoteName, kHotKeyEditInitialize);
    mode = RequireChild<Selector>(*this, kModeName, kHotKeyEditInitialize);
    // The controller number box takes every number 0..127.
    OpenSelectorNumberBox(*ccNumber, kCCNumberName, kHotKeyEditInitialize);
    key = RequireChild<Selector>(*this, kKeyName, kHotKeyEditInitialize);
    winModifierKey = RequireChild<Selector>(*this, kWinModifierKeyName, kHotKeyEditInitialize);
    macModifierKey = RequireChild<Selector>(*this, kMacModifierKeyName, kHotKeyEditInitialize);
    label = RequireChild<LLabel>(*this, kLabelName, kHotKeyEditInitialize);
}

// Does nothing without a label. The pad text takes its number from GetIndex, so the index must be
// stored first; index 4 gives pad 5.
void LHotKeyEditPanel::SetHeaderLabelText(int32_t choice)
{
    if (!label)
        return;
    if (choice == 0)
        label->SetText(FormatTableText(GetTableText(*label, u"LABEL"), {GetIndex() + 1}));
    else if (choice == 1)
        label->SetText(GetTableText(*label, u"LABEL_METRONOME"));
}

void LHotKeyEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    // Must run first: SetHeaderLabelText below reads the stored index, and SetParamValueLocal
    // later subtracts the stored first id.
    LParameterizedModule::SetFirstParamID(parent, firstParamID, index);
    const auto bind = [](const RCPtr<LVariantBufferSetterParameterPanel>& child, int32_t id)
    {
        if (child)
            child->SetParamDescriptor(ParamDescriptor(id));
    };
    bind(color, firstParamID);
    // Mode and key share one id because the byte holds both. The three children at + 2 share
    // theirs in the same way, with the mode telling which meaning applies.
    bind(mode, firstParamID + 1);
    bind(key, firstParamID + 1);
    if (key)
        key->SetValueOffset(double(kKeyValueOffset));
    bind(ccNumber, firstParamID + 2);
    bind(note, firstParamID + 2);
    bind(winModifierKey, firstParamID + 2);
    bind(macModifierKey, firstParamID + 3);
    const bool metronome = index >= kMetronomeIndex;
    SetHeaderLabelText(metronome ? 1 : 0);
    if (color)
        color->SetVisible(!metronome);
}

SVRESULT LHotKeyEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                              bool /*fromDevice*/)
{
    const auto show = [&value](const RCPtr<LVariantBufferSetterParameterPanel>& child)
    {
        if (child)
            child->SetBufferValue(value);
    };
    switch (descriptor.paramID - GetFirstParamID())
    {
    case 0:
        show(color);
        break;
    case 1:
        ShowModeValue(value);
        break;
    case 2:
        // All three get the value, even while hidden, so whichever one a later mode change reveals
        // already holds the current byte.
        show(ccNumber);
        show(note);
        show(winModifierKey);
        break;
    case 3:
        show(macModifierKey);
        break;
    default:
        break;
    }
    return S_OK;
}

void LHotKeyEditPanel::ShowModeValue(const Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    // Only a single byte can be a mode. For anything else the visibility of the children stays as
    // it was.
    if (data == nullptr || size != 1)
    {
        // No mode: the selector refuses what it cannot show.
        if (mode)
            mode->SetBufferValue(value);
        return;
    }
    const uint32_t byte = data[0];
    const bool keyMode = byte >= kKeyModeByte;
    if (mode)
    {
        if (keyMode)
        {
            // The mode selector has one item for all keys, so it gets 2 in place of the real byte.
            // For byte 45 it shows "ASCII" while the key selector gets 45.
            const uint8_t keyModeByte = kKeyModeByte;
            Variant asciiMode;
            asciiMode.SetBuffer(&keyModeByte, 1);
            mode->SetBufferValue(asciiMode);
        }
        else
        {
            mode->SetBufferValue(value);
        }
    }
    // Bytes 0 and 1 are not passed on, so the key selector keeps its last key while a controller
    // or note mode is active.
    if (keyMode && key)
        key->SetBufferValue(value);
    const auto setVisible = [](const RCPtr<LVariantBufferSetterParameterPanel>& child, bool visible)
    {
        if (child)
            child->SetVisible(visible);
    };
    setVisible(key, keyMode);
    setVisible(ccNumber, byte == 0);
    setVisible(note, byte == 1);
    setVisible(winModifierKey, keyMode);
    setVisible(macModifierKey, keyMode);
}

void CreateHotKeyEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LHotKeyEditPanel>(out, parent, descriptor);
}

} // namespace SV
