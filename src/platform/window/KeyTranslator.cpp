// Key events to key codes: virtual keys by table, the keyboard state from the
// events themselves, and the characters a press types as Windows' WM_CHAR
// gives them.
#include "platform/window/KeyTranslator.h"

#include <algorithm>
#include <array>
#include <utility>

namespace SV::Platform
{

namespace
{

namespace VK = VirtualKey;

// keyval -> virtual key for the keys that are not letters, digits or
// punctuation.  Shift, Ctrl and Alt give their sided keys here (the key
// state's slots); AltGr is kAltGr.  Sorted by keyval.
constexpr uint32_t kAltGr = 0x1FF;

constexpr std::pair<uint32_t, uint32_t> kFunctionKeys[] = {
    {0xfe03, kAltGr},            // ISO_Level3_Shift (AltGr)
    {0xfe20, VK::kTab},          // ISO_Left_Tab (Shift+Tab)
    {0xff08, VK::kBack},         // BackSpace
    {0xff09, VK::kTab},          // Tab
    {0xff0b, VK::kClear},        // Clear
    {0xff0d, VK::kReturn},       // Return
    {0xff13, VK::kPause},        // Pause
    {0xff14, VK::kScroll},       // Scroll_Lock
    {0xff15, VK::kSnapshot},     // Sys_Req
    {0xff1b, VK::kEscape},       // Escape
    {0xff21, 0x19},              // Kanji
    {0xff22, 0x1D},              // Muhenkan (non-convert)
    {0xff23, 0x1C},              // Henkan (convert)
    {0xff31, 0x15},              // Hangul
    {0xff34, 0x19},              // Hangul_Hanja
    {0xff50, VK::kHome},         // Home
    {0xff51, VK::kLeft},         // Left
    {0xff52, VK::kUp},           // Up
    {0xff53, VK::kRight},        // Right
    {0xff54, VK::kDown},         // Down
    {0xff55, VK::kPrior},        // Prior (Page Up)
    {0xff56, VK::kNext},         // Next (Page Down)
    {0xff57, VK::kEnd},          // End
    {0xff58, VK::kClear},        // Begin
    {0xff60, 0x29},              // Select
    {0xff61, VK::kSnapshot},     // Print (the Print Screen key)
    {0xff62, 0x2B},              // Execute
    {0xff63, VK::kInsert},       // Insert
    {0xff67, VK::kApps},         // Menu
    {0xff69, VK::kCancel},       // Cancel
    {0xff6a, 0x2F},              // Help
    {0xff6b, VK::kCancel},       // Break (Ctrl+Pause)
    {0xff7f, VK::kNumLock},      // Num_Lock
    {0xff80, VK::kSpace},        // KP_Space
    {0xff89, VK::kTab},          // KP_Tab
    {0xff8d, VK::kReturn},       // KP_Enter
    {0xff91, VK::kF1},           // KP_F1
    {0xff92, VK::kF1 + 1},       // KP_F2
    {0xff93, VK::kF1 + 2},       // KP_F3
    {0xff94, VK::kF1 + 3},       // KP_F4
    {0xff95, VK::kHome},         // KP_Home
    {0xff96, VK::kLeft},         // KP_Left
    {0xff97, VK::kUp},           // KP_Up
    {0xff98, VK::kRight},        // KP_Right
    {0xff99, VK::kDown},         // KP_Down
    {0xff9a, VK::kPrior},        // KP_Prior
    {0xff9b, VK::kNext},         // KP_Next
    {0xff9c, VK::kEnd},          // KP_End
    {0xff9d, VK::kClear},        // KP_Begin
    {0xff9e, VK::kInsert},       // KP_Insert
    {0xff9f, VK::kDelete},       // KP_Delete
    {0xffaa, VK::kMultiply},     // KP_Multiply
    {0xffab, VK::kAdd},          // KP_Add
    {0xffac, VK::kSeparator},    // KP_Separator
    {0xffad, VK::kSubtract},     // KP_Subtract
    {0xffae, VK::kDecimal},      // KP_Decimal
    {0xffaf, VK::kDivide},       // KP_Divide
    {0xffb0, VK::kNumpad0},      // KP_0 ... KP_9
    {0xffb1, VK::kNumpad0 + 1},
    {0xffb2, VK::kNumpad0 + 2},
    {0xffb3, VK::kNumpad0 + 3},
    {0xffb4, VK::kNumpad0 + 4},
    {0xffb5, VK::kNumpad0 + 5},
    {0xffb6, VK::kNumpad0 + 6},
    {0xffb7, VK::kNumpad0 + 7},
    {0xffb8, VK::kNumpad0 + 8},
    {0xffb9, VK::kNumpad0 + 9},
    {0xffbd, 0x92},              // KP_Equal (the NEC "=" key)
    // F1 (0xffbe) ... F24 (0xffd5) are computed.
    {0xffe1, VK::kLeftShift},    // Shift_L
    {0xffe2, VK::kRightShift},   // Shift_R
    {0xffe3, VK::kLeftControl},  // Control_L
    {0xffe4, VK::kRightControl}, // Control_R
    {0xffe5, VK::kCapital},      // Caps_Lock
    {0xffe7, VK::kLeftMenu},     // Meta_L (Alt with Shift held)
    {0xffe8, VK::kRightMenu},    // Meta_R
    {0xffe9, VK::kLeftMenu},     // Alt_L
    {0xffea, VK::kRightMenu},    // Alt_R
    {0xffeb, VK::kLeftWin},      // Super_L
    {0xffec, VK::kRightWin},     // Super_R
    {0xffff, VK::kDelete},       // Delete
    {0x1008ff11, 0xAE},          // XF86AudioLowerVolume
    {0x1008ff12, 0xAD},          // XF86AudioMute
    {0x1008ff13, 0xAF},          // XF86AudioRaiseVolume
    {0x1008ff14, 0xB3},          // XF86AudioPlay
    {0x1008ff15, 0xB2},          // XF86AudioStop
    {0x1008ff16, 0xB1},          // XF86AudioPrev
    {0x1008ff17, 0xB0},          // XF86AudioNext
    {0x1008ff18, 0xAC},          // XF86HomePage
    {0x1008ff19, 0xB4},          // XF86Mail
    {0x1008ff1b, 0xAA},          // XF86Search
    {0x1008ff1d, 0xB7},          // XF86Calculator
    {0x1008ff26, 0xA6},          // XF86Back
    {0x1008ff27, 0xA7},          // XF86Forward
    {0x1008ff28, 0xA9},          // XF86Stop
    {0x1008ff29, 0xA8},          // XF86Refresh
    {0x1008ff2f, 0x5F},          // XF86Sleep
    {0x1008ff30, 0xAB},          // XF86Favorites
    {0x1008ff32, 0xB5},          // XF86AudioMedia
    {0x1008ff33, 0xB6},          // XF86MyComputer
};

static_assert(std::is_sorted(std::begin(kFunctionKeys), std::end(kFunctionKeys)));

// Punctuation keys, by their level-0 keyval: the US positions, and the
// letters and dead keys other Latin layouts put on those keys, with the
// virtual keys Windows gives them there.  Sorted by keyval.
constexpr std::pair<uint32_t, uint32_t> kOemKeys[] = {
    {0x23, VK::kOem2},       // numbersign (German)
    {0x27, VK::kOem7},       // apostrophe
    {0x2b, VK::kOemPlus},    // plus (German)
    {0x2c, VK::kOemComma},   // comma
    {0x2d, VK::kOemMinus},   // minus
    {0x2e, VK::kOemPeriod},  // period
    {0x2f, VK::kOem2},       // slash
    {0x3b, VK::kOem1},       // semicolon
    {0x3c, VK::kOem102},     // less (the extra key of ISO keyboards)
    {0x3d, VK::kOemPlus},    // equal
    {0x5b, VK::kOem4},       // bracketleft
    {0x5c, VK::kOem5},       // backslash
    {0x5d, VK::kOem6},       // bracketright
    {0x5e, VK::kOem5},       // asciicircum
    {0x60, VK::kOem3},       // grave
    {0xdf, VK::kOem4},       // ssharp (German)
    {0xe4, VK::kOem7},       // adiaeresis (German)
    {0xf6, VK::kOem3},       // odiaeresis (German)
    {0xfc, VK::kOem1},       // udiaeresis (German)
    {0xfe51, VK::kOem6},     // dead_acute (German)
    {0xfe52, VK::kOem5},     // dead_circumflex (German)
};

static_assert(std::is_sorted(std::begin(kOemKeys), std::end(kOemKeys)));

template <size_t N>
uint32_t Find(const std::pair<uint32_t, uint32_t> (&table)[N], uint32_t keyval) noexcept
{
    const auto* end = table + N;
    const auto* found = std::lower_bound(table, end, keyval,
                                         [](const std::pair<uint32_t, uint32_t>& e, uint32_t k) { return e.first < k; });
    return found != end && found->first == keyval ? found->second : 0;
}

// The key-state slot of a keyval that is not a letter, digit or punctuation.
uint32_t FunctionSlot(uint32_t keyval) noexcept
{
    if (keyval >= 0xffbe && keyval <= 0xffd5)
        return VK::kF1 + (keyval - 0xffbe);
    return Find(kFunctionKeys, keyval);
}

bool IsAsciiLetter(uint32_t keyval) noexcept
{
    return (keyval >= 'a' && keyval <= 'z') || (keyval >= 'A' && keyval <= 'Z');
}

bool IsAsciiDigit(uint32_t keyval) noexcept
{
    return keyval >= '0' && keyval <= '9';
}

// The slot of a keyval pair: function keys first (from keyval, so that Num
// Lock and Shift+Tab count), then letters, digits and punctuation from the
// level-0 keyval.
uint32_t SlotFromKeyvals(uint32_t keyval, uint32_t level0, uint32_t level1) noexcept
{
    if (const uint32_t slot = FunctionSlot(keyval))
        return slot;
    const uint32_t base = level0 != 0 ? level0 : keyval;
    if (const uint32_t slot = FunctionSlot(base))
        return slot;
    if (IsAsciiLetter(base))
        return base & ~0x20u;
    if (IsAsciiDigit(base))
        return base;
    if (IsAsciiDigit(level1))
        return level1;
    if (base == ' ' || keyval == ' ')
        return VK::kSpace;
    return Find(kOemKeys, base);
}

// The virtual key a key message carries for a slot.
uint32_t MessageKeyOf(uint32_t slot) noexcept
{
    switch (slot)
    {
    case VK::kLeftShift:
    case VK::kRightShift:
        return VK::kShift;
    case VK::kLeftControl:
    case VK::kRightControl:
        return VK::kControl;
    case VK::kLeftMenu:
    case VK::kRightMenu:
    case kAltGr:
        return VK::kMenu;
    default:
        return slot;
    }
}

// A character WM_CHAR would carry: no control characters (those come from the
// key tables), no DEL, no C1 controls, no surrogates.
bool IsTypedCharacter(uint32_t c) noexcept
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c <= 0x10FFFF;
}

// The character Ctrl (without Alt) gives on a key, as the US layout's table
// has it; 0 for none.
uint32_t CtrlCharacter(uint32_t vk, bool shift) noexcept
{
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    switch (vk)
    {
    case VK::kOem4:
        return shift ? 0 : 0x1B;
    case VK::kOem5:
    case VK::kOem102:
        return shift ? 0 : 0x1C;
    case VK::kOem6:
        return shift ? 0 : 0x1D;
    case '6':
        return shift ? 0x1E : 0;
    case VK::kOemMinus:
        return shift ? 0x1F : 0;
    case VK::kBack:
        return 0x7F;
    case VK::kReturn:
        return 0x0A;
    case VK::kEscape:
        return 0x1B;
    case VK::kSpace:
        return 0x20;
    case VK::kCancel:
        return 0x03;
    default:
        return 0;
    }
}

bool IsToggleKey(uint32_t vk) noexcept
{
    return vk == VK::kCapital || vk == VK::kNumLock || vk == VK::kScroll;
}

} // namespace

uint32_t KeyTranslator::VirtualKeyFromKeyval(uint32_t keyval, uint32_t level0Keyval, uint32_t level1Keyval) noexcept
{
    return MessageKeyOf(SlotFromKeyvals(keyval, level0Keyval, level1Keyval));
}

uint32_t KeyTranslator::StateKeyOf(const KeyEventInfo& event) noexcept
{
    const uint32_t slot = SlotFromKeyvals(event.keyval, event.level0Keyval, event.level1Keyval);
    return slot == kAltGr ? kAltGrSlot : slot;
}

KeyTranslator& KeyTranslator::Shared()
{
    // Never destroyed: nothing depends on the order of static destruction.
    static KeyTranslator* const shared = new KeyTranslator();
    return *shared;
}

bool KeyTranslator::ShiftDown() const noexcept
{
    return SlotDown(VK::kLeftShift) || SlotDown(VK::kRightShift) || (mAssumed & KeyEventInfo::kHeldShift) != 0;
}

bool KeyTranslator::CtrlDown() const noexcept
{
    return SlotDown(VK::kLeftControl) || SlotDown(VK::kRightControl) || SlotDown(kAltGrSlot) ||
           (mAssumed & KeyEventInfo::kHeldCtrl) != 0;
}

bool KeyTranslator::AltDown() const noexcept
{
    return SlotDown(VK::kLeftMenu) || SlotDown(VK::kRightMenu) || SlotDown(kAltGrSlot) ||
           (mAssumed & KeyEventInfo::kHeldAlt) != 0;
}

bool KeyTranslator::WinDown() const noexcept
{
    return SlotDown(VK::kLeftWin) || SlotDown(VK::kRightWin);
}

bool KeyTranslator::IsKeyDown(uint32_t virtualKey) const noexcept
{
    switch (virtualKey)
    {
    case VK::kShift:
        return ShiftDown();
    case VK::kControl:
        return CtrlDown();
    case VK::kMenu:
        return AltDown();
    case VK::kLeftShift:
        return SlotDown(VK::kLeftShift) || (mAssumed & KeyEventInfo::kHeldShift) != 0;
    case VK::kLeftControl:
        // AltGr is left Ctrl with right Alt, as on Windows.
        return SlotDown(VK::kLeftControl) || SlotDown(kAltGrSlot) || (mAssumed & KeyEventInfo::kHeldCtrl) != 0;
    case VK::kLeftMenu:
        return SlotDown(VK::kLeftMenu) || (mAssumed & KeyEventInfo::kHeldAlt) != 0;
    case VK::kRightMenu:
        return SlotDown(VK::kRightMenu) || SlotDown(kAltGrSlot);
    case kAltGrSlot:
        return false;
    default:
        return virtualKey < 256 && SlotDown(virtualKey);
    }
}

bool KeyTranslator::IsKeyToggled(uint32_t virtualKey) const noexcept
{
    return virtualKey < 256 && mToggled[virtualKey];
}

void KeyTranslator::SetToggled(uint32_t virtualKey, bool toggled) noexcept
{
    if (IsToggleKey(virtualKey))
        mToggled[virtualKey] = toggled;
}

uint32_t KeyTranslator::GetModifierWord() const noexcept
{
    uint32_t m = 0;
    if (CtrlDown())
    {
        m |= KeyCode::kModCtrl;
        if (IsKeyDown(VK::kLeftControl))
            m |= KeyCode::kModLeftCtrl;
        if (SlotDown(VK::kRightControl))
            m |= KeyCode::kModRightCtrl;
    }
    if (ShiftDown())
    {
        m |= KeyCode::kModShift;
        if (IsKeyDown(VK::kLeftShift))
            m |= KeyCode::kModLeftShift;
        if (SlotDown(VK::kRightShift))
            m |= KeyCode::kModRightShift;
    }
    if (AltDown())
    {
        m |= KeyCode::kModAlt;
        if (IsKeyDown(VK::kLeftMenu))
            m |= KeyCode::kModLeftAlt;
        if (IsKeyDown(VK::kRightMenu))
            m |= KeyCode::kModRightAlt;
    }
    if (SlotDown(VK::kLeftWin))
        m |= KeyCode::kModWin | KeyCode::kModLeftWin;
    if (SlotDown(VK::kRightWin))
        m |= KeyCode::kModWin | KeyCode::kModRightWin;
    return m;
}

void KeyTranslator::Reset() noexcept
{
    std::fill(std::begin(mSlotCount), std::end(mSlotCount), uint8_t(0));
    std::fill(std::begin(mKeycodeDown), std::end(mKeycodeDown), false);
    std::fill(std::begin(mKeycodeSlot), std::end(mKeycodeSlot), uint8_t(0));
    mAssumed = 0;
}

void KeyTranslator::Press(uint32_t slot) noexcept
{
    uint8_t& count = mSlotCount[slot & 0xFF];
    if (count < 255)
        ++count;
}

void KeyTranslator::Release(uint32_t slot) noexcept
{
    uint8_t& count = mSlotCount[slot & 0xFF];
    if (count > 0)
        --count;
    switch (slot)
    {
    case VK::kLeftShift:
    case VK::kRightShift:
        mAssumed &= ~KeyEventInfo::kHeldShift;
        break;
    case VK::kLeftControl:
    case VK::kRightControl:
        mAssumed &= ~KeyEventInfo::kHeldCtrl;
        break;
    case VK::kLeftMenu:
    case VK::kRightMenu:
        mAssumed &= ~KeyEventInfo::kHeldAlt;
        break;
    default:
        break;
    }
}

void KeyTranslator::Reconcile(const KeyEventInfo& event) noexcept
{
    if (!event.heldKnown)
        return;
    // A group of modifier keys the window system does not report held was
    // released where we did not see it: forget it.  One it reports held
    // though we saw no press counts as its left key until a release of it.
    auto reconcile = [this, &event](uint32_t held, uint32_t left, uint32_t right, bool assume) {
        const bool tracked = SlotDown(left) || SlotDown(right) || (mAssumed & held) != 0;
        if ((event.heldBefore & held) == 0)
        {
            if (!tracked)
                return;
            mSlotCount[left] = 0;
            mSlotCount[right] = 0;
            mAssumed &= ~held;
            for (size_t k = 0; k < 256; ++k)
            {
                if (mKeycodeDown[k] && (mKeycodeSlot[k] == left || mKeycodeSlot[k] == right))
                {
                    mKeycodeDown[k] = false;
                    mKeycodeSlot[k] = 0;
                }
            }
        }
        else if (!tracked && assume)
        {
            mAssumed |= held;
        }
    };
    reconcile(KeyEventInfo::kHeldShift, VK::kLeftShift, VK::kRightShift, true);
    reconcile(KeyEventInfo::kHeldCtrl, VK::kLeftControl, VK::kRightControl, true);
    reconcile(KeyEventInfo::kHeldAlt, VK::kLeftMenu, VK::kRightMenu, true);
    // The Win keys' modifier bit is not the same on every system: forget
    // them, never assume them.
    reconcile(KeyEventInfo::kHeldWin, VK::kLeftWin, VK::kRightWin, false);
}

void KeyTranslator::Translate(const KeyEventInfo& event, std::vector<KeyCode>& out)
{
    Reconcile(event);
    uint32_t slot = StateKeyOf(event);
    const size_t keycode = event.hardwareKeycode < 256 ? event.hardwareKeycode : 0;
    bool repeat = false;
    if (event.press)
    {
        if (keycode != 0 && mKeycodeDown[keycode])
        {
            // Held down: an auto-repeat, of the key as it was first pressed.
            repeat = true;
            slot = mKeycodeSlot[keycode];
        }
        else if (keycode == 0 && slot != 0 && SlotDown(slot))
        {
            repeat = true;
        }
        else
        {
            if (keycode != 0)
            {
                mKeycodeDown[keycode] = true;
                mKeycodeSlot[keycode] = uint8_t(slot);
            }
            if (slot != 0)
            {
                Press(slot);
                if (IsToggleKey(slot))
                    mToggled[slot] = !mToggled[slot];
            }
        }
    }
    else
    {
        // A release always carries the repeat flag.
        repeat = true;
        if (keycode != 0 && mKeycodeDown[keycode])
        {
            slot = mKeycodeSlot[keycode];
            mKeycodeDown[keycode] = false;
            mKeycodeSlot[keycode] = 0;
            if (slot != 0)
                Release(slot);
        }
        else if (slot != 0)
        {
            // A key pressed where we did not see it: release by its key.
            Release(slot);
        }
    }

    const uint32_t modifiers = GetModifierWord();
    const uint32_t messageKey = slot == kAltGrSlot ? VK::kMenu : MessageKeyOf(slot);
    if (messageKey != 0)
        out.push_back(KeyCode(messageKey, event.press, repeat ? 1u : 0u, modifiers));
    else if ((modifiers & KeyCode::kModAlt) != 0)
        // A key without a virtual key counts only with Alt (a system key on
        // Windows): the modifiers alone.
        out.push_back(KeyCode(char16_t(0), modifiers));
    if (event.press)
        AppendCharacters(event, messageKey, out);
}

void KeyTranslator::AppendCharacters(const KeyEventInfo& event, uint32_t messageKey, std::vector<KeyCode>& out) const
{
    if (WinDown() || messageKey == VK::kDelete)
        return;
    const bool shift = ShiftDown();
    const bool ctrl = CtrlDown();
    const bool alt = AltDown();
    uint32_t c = 0;
    if (alt)
    {
        // Alt alone types nothing; Ctrl+Alt only what AltGr gives.
        if (ctrl && event.altGrLevel && IsTypedCharacter(event.character))
            c = event.character;
    }
    else if (ctrl)
    {
        c = CtrlCharacter(messageKey, shift);
    }
    else
    {
        switch (messageKey)
        {
        case VK::kBack:
            c = 0x08;
            break;
        case VK::kTab:
            c = 0x09;
            break;
        case VK::kReturn:
            c = 0x0D;
            break;
        case VK::kEscape:
            c = 0x1B;
            break;
        default:
            c = IsTypedCharacter(event.character) ? event.character : 0;
            break;
        }
    }
    if (c == 0)
        return;
    const uint32_t modifiers = (shift ? KeyCode::kModShift : 0) | (ctrl ? KeyCode::kModCtrl : 0) |
                               (alt ? KeyCode::kModAlt : 0);
    if (c > 0xFFFF)
    {
        // Two code units, as Windows sends two WM_CHARs.
        const uint32_t v = c - 0x10000;
        out.push_back(KeyCode(char16_t(0xD800 + (v >> 10)), modifiers));
        out.push_back(KeyCode(char16_t(0xDC00 + (v & 0x3FF)), modifiers));
        return;
    }
    out.push_back(KeyCode(char16_t(c), modifiers));
}

} // namespace SV::Platform
