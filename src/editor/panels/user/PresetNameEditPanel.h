// LPresetNameEditPanel: the preset's name, a one-line text box of at most
// seven printable ASCII characters ("PresetEditor.PresetNamePanel"), the
// twin of the model's IPresetName block (one parameter of seven bytes): id
// 0 in the user preset, 3880 in the DAW preset.
//
// Child: "textBox" (an LTextBox), limited to 7 characters, its filter
// allowing the codes 32..126 only.  Without it the panel shows and sends
// nothing.
//
// Up: every change of the text sends the whole name, seven bytes: the
// codes of the text's characters that lie in 32..126, in order, at most
// seven, zero-padded.  A paste goes around the box's filter; whatever
// the name cannot hold (a tab, an accent, a character beyond the BMP, an
// eighth character) leaves the field as well, so the field always shows
// what was sent.
//
// Down: a value of seven bytes for the first id is shown: the text ends at
// the first zero byte; a byte of 1..31 or 127 before it shows "Invalid".
// A value of another length, or holding a byte above 127, is refused and
// shows nothing.  Showing a name sends nothing back: a guard keeps the
// panel's own text changes from being sent (the handler stays registered).
//
// User-interface thread only.
#pragma once

#include "device/generated/PresetName.h"
#include "editor/panels/shared/ModulePanel.h"

#include <array>
#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LTextBox;

class LPresetNameEditPanel : public TModulePanel<LPresetNameEditPanel>, public IPresetName
{
public:
    static constexpr const char16_t* kTextBoxName = u"textBox";
    static constexpr int32_t kNameLength = 7;
    static constexpr char16_t kFirstAllowed = 32;
    static constexpr char16_t kLastAllowed = 126;
    // Shown for a stored name holding a control character.
    static constexpr const char16_t* kInvalidText = u"Invalid";

    using Name = std::array<uint8_t, kNameLength>;

    LPresetNameEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The seven bytes a text stands for (see the top of the file).
    static Name EncodeName(const WideString& text);
    // The text that shows the bytes; false for a value the panel refuses.
    static bool DecodeName(const uint8_t* bytes, uint32_t size, WideString& text);

    // --- LControl ------------------------------------------------------------------

    // The panel's steps and handler table (E_FAIL without one); the text box,
    // its handler, its maximum length and filter.  A failed registration
    // throws "Failed Result" (LPresetNameEditPanel::Initialize).
    SVRESULT Initialize() override;

    // --- IPresetName ----------------------------------------------------------------

    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    // "NID_TEXTBOX_TEXT_CHANGE" of the text box.  1.
    int OnTextChange(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    const RCPtr<LTextBox>& GetTextBox() const noexcept { return textBox; }
    const WideString& GetAllowedCharacters() const noexcept { return allowedCharacters; }

protected:
    ~LPresetNameEditPanel() override;

private:
    // Sets the box's text with the guard up.
    void ShowText(const WideString& text);

    RCPtr<LTextBox> textBox;
    WideString allowedCharacters;
    bool changingText = false;
};

void CreatePresetNameEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                               const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
