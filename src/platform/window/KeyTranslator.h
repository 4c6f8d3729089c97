// Turns key events of the window system into the program's key codes.
//
// The translator keeps the keyboard state the program reads (which keys are
// down, left and right modifiers apart, from the key events themselves) and,
// for each key event, gives the key codes a window dispatches, in order:
//   - a press or release with a virtual key gives one key-message code
//     (virtual key, the press bit for a press, the repeat flag as data word,
//     the modifier word: Shift 0x08 / left 0x10 / right 0x20, Ctrl 0x01 /
//     0x02 / 0x04, Alt 0x40 / 0x80 / 0x100, Win 0x200 / 0x400 / 0x800);
//   - a key without a virtual key gives, only while Alt is held, a code of
//     the modifiers alone (a system key on Windows);
//   - after a press (and each auto-repeat), the character it types, as a
//     character code with Shift 0x08, Ctrl 0x01, Alt 0x40 (Ctrl+letter gives
//     1-26; Backspace 8, Tab 9, Return 13, Escape 27; none with Alt or Win
//     held, none for Delete).  AltGr counts as left Ctrl with right Alt, as
//     on Windows, and still types the characters of its levels.
// Virtual keys come from a table of keyvals; letters and digits from the
// level-0 keyval of the hardware keycode, so that layouts and Shift do not
// change them; Shift+Tab arrives as ISO_Left_Tab and is Tab.
//
// GTK-free: a window fills KeyEventInfo from its GdkEventKey
// (KeyEventFromGdk in KeyTranslatorGdk.h) so the logic is tested headless.
#pragma once

#include "framework/controlbase/KeyCode.h"

#include <cstdint>
#include <vector>

namespace SV::Platform
{

// One key event as the window system reports it.  KeyEventFromGdk fills it
// from a GdkEventKey; tests fill it by hand.
struct KeyEventInfo
{
    bool press = true;
    // The keyval GTK reports, with the event's modifiers applied.
    uint32_t keyval = 0;
    // The keyval of the hardware keycode at level 0 (no Shift) of the event's
    // group (a Latin group's when the event's group gives no Latin letter);
    // 0 when unknown, then keyval stands in for it.
    uint32_t level0Keyval = 0;
    // The keyval of the same key at level 1 (Shift); 0 when unknown.  A
    // layout whose digits need Shift (AZERTY) still gets digit keys from it.
    uint32_t level1Keyval = 0;
    // X keycodes run from 8 to 255; 0 when unknown (repeats are then told
    // apart by virtual key).
    uint16_t hardwareKeycode = 0;
    // The Unicode character of keyval (gdk_keyval_to_unicode); 0 for none.
    uint32_t character = 0;
    // keyval came from the AltGr levels (without AltGr the key gives another
    // keyval): such a character is typed even though Ctrl and Alt count as
    // held, as Windows does for AltGr.
    bool altGrLevel = false;
    // The modifiers the window system reports held before the event (kHeld
    // bits), when heldKnown.  The translator uses them to forget modifiers
    // released while another window had the keyboard, and to notice ones
    // pressed there.
    uint32_t heldBefore = 0;
    bool heldKnown = false;

    static constexpr uint32_t kHeldShift = 0x1;
    static constexpr uint32_t kHeldCtrl = 0x2;
    static constexpr uint32_t kHeldAlt = 0x4;
    static constexpr uint32_t kHeldWin = 0x8;
};

class KeyTranslator
{
public:
    // Feeds one event: updates the key state and appends the codes to
    // dispatch, in order.
    void Translate(const KeyEventInfo& event, std::vector<KeyCode>& out);

    // Keys down, by Windows virtual key (VK_SHIFT, VK_LSHIFT, letters...).
    bool IsKeyDown(uint32_t virtualKey) const noexcept;
    // Toggle keys (Caps Lock, Num Lock, Scroll Lock) toggled.
    bool IsKeyToggled(uint32_t virtualKey) const noexcept;
    // Sets a toggle key's state as the window system reports it.
    void SetToggled(uint32_t virtualKey, bool toggled) noexcept;
    // The modifier word from the keys now down.
    uint32_t GetModifierWord() const noexcept;
    // The window lost the focus: every key counts as released (toggles
    // stay).
    void Reset() noexcept;

    // The Windows virtual key of a keyval (0 when none): function, cursor,
    // keypad and modifier keys from keyval (Shift+Tab's ISO_Left_Tab is Tab;
    // Shift, Ctrl and Alt as VK_SHIFT, VK_CONTROL, VK_MENU, as Windows' key
    // messages carry them); letters, digits and the OEM punctuation keys
    // from the level-0 keyval (level0Keyval 0: keyval's), digits also from
    // the level-1 keyval.
    static uint32_t VirtualKeyFromKeyval(uint32_t keyval, uint32_t level0Keyval,
                                         uint32_t level1Keyval = 0) noexcept;

    // The process-wide key state the application's GetKeyState reads.
    static KeyTranslator& Shared();

private:
    // The key-state slot of an event: the sided virtual key for Shift, Ctrl
    // and Alt (VK_LSHIFT ...), kAltGrSlot for AltGr, else the virtual key.
    static uint32_t StateKeyOf(const KeyEventInfo& event) noexcept;
    void Reconcile(const KeyEventInfo& event) noexcept;
    void Press(uint32_t slot) noexcept;
    void Release(uint32_t slot) noexcept;
    bool SlotDown(uint32_t slot) const noexcept { return mSlotCount[slot & 0xFF] != 0; }
    bool ShiftDown() const noexcept;
    bool CtrlDown() const noexcept;
    bool AltDown() const noexcept;
    bool WinDown() const noexcept;
    void AppendCharacters(const KeyEventInfo& event, uint32_t messageKey, std::vector<KeyCode>& out) const;

    static constexpr uint32_t kAltGrSlot = 0xFF;

    // Physical keys down per slot.
    uint8_t mSlotCount[256] = {};
    // Hardware keycodes down, and the slot each was pressed with (0 for a
    // key without a virtual key).
    bool mKeycodeDown[256] = {};
    uint8_t mKeycodeSlot[256] = {};
    bool mToggled[256] = {};
    // Modifiers the window system reported held though no key event of
    // ours pressed them (kHeld bits); they count as the left key.
    uint32_t mAssumed = 0;
};

} // namespace SV::Platform
