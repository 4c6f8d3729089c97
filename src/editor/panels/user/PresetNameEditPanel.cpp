/*
 * Converts between the text of a one-line box and a fixed seven-byte preset name. An edit runs
 * from the box's change notification into OnTextChange, which encodes the text, cuts the box back
 * to what was encoded and sends the bytes up. A value for the panel's id enters through
 * SetParamValueLocal and is decoded and shown. Both paths write the box through ShowText, whose
 * changingText flag keeps that write from being sent as an edit, and both do nothing until
 * Initialize has found the box.
 */
#include "editor/panels/user/PresetNameEditPanel.h"

#include "framework/controls/TextBox.h"

#include <string>

namespace SV
{

namespace
{

constexpr const char* kPresetNameEditInitialize = "LPresetNameEditPanel::Initialize";

bool IsAllowed(char16_t c) noexcept
{
    return c >= LPresetNameEditPanel::kFirstAllowed && c <= LPresetNameEditPanel::kLastAllowed;
}

} // namespace

LPresetNameEditPanel::LPresetNameEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LPresetNameEditPanel>(parent, name)
{
}

LPresetNameEditPanel::~LPresetNameEditPanel() = default;

LPresetNameEditPanel::Name LPresetNameEditPanel::EncodeName(const WideString& text)
{
    // Zeroed at the start, so a short text comes out padded: "Ab" gives 65, 98 and five zeros.
    Name bytes{};
    size_t n = 0;
    const char16_t* p = text.GetData();
    // A dropped character takes no slot, so "A", tab, "B" encodes as 65, 66. Both halves of a
    // surrogate pair lie above 126 and drop out too.
    for (uint32_t i = 0; i < text.GetLength() && n < bytes.size(); ++i)
        if (IsAllowed(p[i]))
            bytes[n++] = uint8_t(p[i]);
    return bytes;
}

bool LPresetNameEditPanel::DecodeName(const uint8_t* bytes, uint32_t size, WideString& text)
{
    if (bytes == nullptr || size != uint32_t(kNameLength))
        return false;
    std::u16string shown;
    bool invalid = false;
    // Reaching a zero stops the collecting but not the loop, so the padding is still checked: 65,
    // 0, 66 and four zeros show "A", while a 200 in the last place refuses the value.
    bool ended = false;
    for (uint32_t i = 0; i < size; ++i)
    {
        const uint8_t b = bytes[i];
        if (b > 127)
            return false;
        // A control byte makes the whole name "Invalid", even in the padding
        // after the first zero: such a name came from a damaged file or a
        // keyboard that wrote stray bytes.
        if ((b >= 1 && b < 32) || b == 127)
            invalid = true;
        else if (b == 0)
            ended = true;
        else if (!ended)
            shown += char16_t(b);
    }
    // The only write to text, so a refused value leaves the caller's string untouched.
    text = invalid ? WideString(kInvalidText) : WideString(shown.c_str());
    return true;
}

SVRESULT LPresetNameEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        textBox = FindChildAs<LTextBox>(*this, kTextBoxName);
        if (!textBox)
            return;
        RegisterOrThrow(&LPresetNameEditPanel::OnTextChange, RCPtr<LControl>(textBox),
                        NID_TEXTBOX_TEXT_CHANGE, kPresetNameEditInitialize);
        textBox->SetMaxLength(kNameLength);
        std::u16string allowed;
        for (char16_t c = kFirstAllowed; c <= kLastAllowed; ++c)
            allowed += c;
        allowedCharacters = WideString(allowed.c_str());
        textBox->SetFilter(allowedCharacters);
        textBox->SetFilterPolarity(true);
    });
}

void LPresetNameEditPanel::ShowText(const WideString& text)
{
    // The earlier state is put back rather than false, so a nested call cannot lower the guard of
    // an outer one. Callers check textBox first.
    const bool was = changingText;
    changingText = true;
    textBox->SetEditText(text, false);
    changingText = was;
}

int LPresetNameEditPanel::OnTextChange(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    if (changingText || !textBox)
        return 1;
    const Name bytes = EncodeName(textBox->GetText());
    // The field keeps only what the name holds.
    uint32_t length = 0;
    // A zero cannot come from a character, as codes below 32 are dropped, so the first one marks
    // the end; a full name stops at the array's size.
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    std::u16string kept(bytes.begin(), bytes.begin() + length);
    // Holds a reference so the panel lives until the return, even if showing or sending releases
    // the others.
    const RCPtr<LControl> keep(this);
    // Typing "Preset 12" leaves "Preset " in the box; a text that already fits is not rewritten.
    if (WideString(kept.c_str()) != textBox->GetText())
        ShowText(WideString(kept.c_str()));
    Variant value;
    value.SetBuffer(bytes.data(), uint32_t(bytes.size()));
    SendEditUp(*this, ParamDescriptor(GetFirstParamID()), value);
    return 1;
}

SVRESULT LPresetNameEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                  bool)
{
    if (descriptor.paramID != GetFirstParamID() || !textBox)
        return 0;
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    WideString text;
    if (!DecodeName(data, size, text))
        return 0;
    const RCPtr<LControl> keep(this);
    ShowText(text);
    return 0;
}

void CreatePresetNameEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                               const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LPresetNameEditPanel>(out, parent, descriptor);
}

} // namespace SV
