// KeyCode: one key event, or one shortcut.
//
// A KeyCode is three 32-bit words:
//   - the code word: the character (bits 0-15) of a character code, or the
//     Windows virtual-key code (bits 16-23) of a key code, plus the modifier
//     bits Ctrl 0x01000000, Shift 0x02000000, Alt 0x04000000, Win 0x08000000
//     (shown as "Cmd+"), 0x10000000 for the further modifier, 0x20000000 in
//     codes made from key messages and in codes parsed from a "VKEY_" name,
//     and 0x80000000 in a code that has no key part;
//   - the side word: which physical modifier keys are down (left and right
//     Shift, Ctrl, Alt and Win);
//   - the data word: the key message's repeat count and flag bits, as the
//     platform window hands them in; 0 for character codes and parsed codes.
//
// Equality compares code words only: two codes without a virtual key (and
// without bit 31) are equal when they agree in every bit but Ctrl and Shift,
// so a character shortcut matches the typed character whatever Ctrl and
// Shift state comes with it; any other pair must have identical code words.
//
// The three text forms:
//   - ToString, the storage form of the string tables: "Ctrl+Alt+Shift+Cmd+"
//     prefixes, then the virtual key's name ("VKEY_O") or "[%d]" with the
//     character in decimal;
//   - ToDisplayString, the form shown in menus: the same prefixes, then the
//     key's display name ("Page Up") or the character;
//   - FromString, the parser of the storage form (and of "COMMAND+..." for
//     Win).  A text it cannot read (empty, "]" before "[", a number in
//     brackets that is missing or outside 0..0xFFFF) gives kInvalidCode, whose
//     bit 31 tells the hot-key tables to skip it.
//
// The virtual-key name and display tables are built once, on the first
// lookup, and never change afterwards; the first lookup may come from any
// thread.
#pragma once

#include "framework/containers/Pair.h"
#include "framework/controlbase/VirtualKey.h"
#include "framework/objectbase/Array.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

class KeyCode
{
public:
    // --- Code word ---------------------------------------------------------
    static constexpr uint32_t kCharacterMask = 0x0000FFFFu;
    static constexpr uint32_t kVirtualKeyMask = 0x00FF0000u;
    static constexpr uint32_t kCtrl = 0x01000000u;
    static constexpr uint32_t kShift = 0x02000000u;
    static constexpr uint32_t kAlt = 0x04000000u;
    static constexpr uint32_t kWin = 0x08000000u;
    static constexpr uint32_t kFurtherModifier = 0x10000000u;
    static constexpr uint32_t kKeyMessage = 0x20000000u;
    static constexpr uint32_t kNoKeyPart = 0x80000000u;

    // The code word of a text FromString cannot read: no key part, no
    // modifiers.
    static constexpr uint32_t kInvalidCode = kNoKeyPart | kKeyMessage;

    // --- Modifier word (input to the constructors) ----------------------------
    static constexpr uint32_t kModCtrl = 0x001u;
    static constexpr uint32_t kModLeftCtrl = 0x002u;
    static constexpr uint32_t kModRightCtrl = 0x004u;
    static constexpr uint32_t kModShift = 0x008u;
    static constexpr uint32_t kModLeftShift = 0x010u;
    static constexpr uint32_t kModRightShift = 0x020u;
    static constexpr uint32_t kModAlt = 0x040u;
    static constexpr uint32_t kModLeftAlt = 0x080u;
    static constexpr uint32_t kModRightAlt = 0x100u;
    static constexpr uint32_t kModWin = 0x200u;
    static constexpr uint32_t kModLeftWin = 0x400u;
    static constexpr uint32_t kModRightWin = 0x800u;
    static constexpr uint32_t kModFurther = 0x1000u;

    // --- Side word ----------------------------------------------------------
    static constexpr uint32_t kSideLeftShift = 0x01u;
    static constexpr uint32_t kSideRightShift = 0x02u;
    static constexpr uint32_t kSideLeftCtrl = 0x04u;
    static constexpr uint32_t kSideRightCtrl = 0x08u;
    static constexpr uint32_t kSideLeftAlt = 0x10u;
    static constexpr uint32_t kSideRightAlt = 0x20u;
    static constexpr uint32_t kSideLeftWin = 0x40u;
    static constexpr uint32_t kSideRightWin = 0x80u;

    // Number of names in the virtual-key name table.
    static constexpr int kVirtualKeyNameCount = 149;

    // All three words 0.
    KeyCode() noexcept = default;

    // A key code: (virtualKey & 0xFF) << 16, 0x20000000 when keyMessage is
    // set, the modifier bits of modifiers; the side word from modifiers; data
    // as given.
    KeyCode(uint32_t virtualKey, bool keyMessage, uint32_t data, uint32_t modifiers) noexcept;

    // A character code: the character and the modifier bits of modifiers; the
    // side word from modifiers; data 0.
    KeyCode(char16_t character, uint32_t modifiers) noexcept;

    // A code from its three words as they stand.
    static KeyCode FromWords(uint32_t code, uint32_t side = 0, uint32_t data = 0) noexcept;

    // The code word of a press of the virtual key (a key-message code) with
    // the given modifier bits of the code word (kCtrl, kShift, ...).
    static constexpr uint32_t PressCode(uint32_t virtualKey, uint32_t modifierBits = 0) noexcept
    {
        return ((virtualKey & 0xFFu) << 16) | modifierBits | kKeyMessage;
    }

    uint32_t GetCode() const noexcept { return mCode; }
    uint32_t GetSide() const noexcept { return mSide; }
    uint32_t GetData() const noexcept { return mData; }

    uint32_t GetVirtualKey() const noexcept { return (mCode & kVirtualKeyMask) >> 16; }
    char16_t GetCharacter() const noexcept { return char16_t(mCode & kCharacterMask); }
    bool HasVirtualKey() const noexcept { return (mCode & kVirtualKeyMask) != 0; }
    bool HasKeyPart() const noexcept { return (mCode & kNoKeyPart) == 0; }
    bool IsCtrl() const noexcept { return (mCode & kCtrl) != 0; }
    bool IsShift() const noexcept { return (mCode & kShift) != 0; }
    bool IsAlt() const noexcept { return (mCode & kAlt) != 0; }
    bool IsWin() const noexcept { return (mCode & kWin) != 0; }

    // The side word of a modifier word: each side bit is set when both the
    // generic and the side bit of its key are present.
    static uint32_t GetSideModifiers(uint32_t modifiers) noexcept;

    // Compares code words only (see the top of this file).
    bool operator==(const KeyCode& other) const noexcept;
    bool operator!=(const KeyCode& other) const noexcept { return !(*this == other); }

    // The storage form of a code word, e.g. "Ctrl+Shift+VKEY_S", "[65]".
    static WideString ToString(uint32_t code);
    WideString ToString() const { return ToString(mCode); }

    // The display form of a code word, e.g. "Ctrl+O", "Page Up", "a".
    static WideString ToDisplayString(uint32_t code);
    WideString ToDisplayString() const { return ToDisplayString(mCode); }

    // Parses the storage form; kInvalidCode for a text it cannot read.
    static KeyCode FromString(const WideString& text);
    static KeyCode FromString(const char16_t* text, uint32_t length);

    // The first name of the virtual key in the name table's order ("VKEY_..."),
    // empty when no name has that code.
    static WideString GetVirtualKeyName(uint32_t virtualKey);

    // The display name of the virtual key, empty when it has none.
    static WideString GetVirtualKeyDisplayName(uint32_t virtualKey);

private:
    uint32_t mCode = 0;
    uint32_t mSide = 0;
    uint32_t mData = 0;
};

// The virtual-key code of an exact, case-sensitive name ("VKEY_F4" -> 0x73);
// 0 when the table has no such name.
uint32_t LookupVirtualKey(const WideString& name);

// Every (name, virtual key) pair of the name table, in the table's order (by
// the names' UTF-16 code units).
Array<Pair<WideString, uint32_t>> GetVirtualKeyNames();

using KeyCodeArray = Array<KeyCode>;

} // namespace SV
