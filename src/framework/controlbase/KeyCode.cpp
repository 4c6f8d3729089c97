/*
 * Builds key code words from virtual keys, characters and modifier words, and converts them to
 * storage text, to menu text and back. One entry list feeds the lookup tables for both directions:
 * ToString goes from code to name through an array, while FromString goes from name to code
 * through LookupVirtualKey and a sorted map. CodeModifiers and GetSideModifiers split a modifier
 * word into the bits of the code word and the side word, and the constructors and the parser share
 * them. The tables are built inside Tables on its first call, so no set-up call is needed.
 */
#include "framework/controlbase/KeyCode.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace SV
{

namespace
{

// One entry of the virtual-key tables: a name, its code and its display name
// (empty for none).
struct VirtualKeyEntry
{
    std::u16string name;
    uint32_t code;
    std::u16string display;
};

// Widens byte by byte. The step through unsigned char matters where char is signed: byte 0xE9
// would otherwise be sign-extended to 0xFFE9 instead of 0x00E9.
std::u16string Ascii(const char* text)
{
    std::u16string result;
    for (; *text != '\0'; ++text)
        result += char16_t(static_cast<unsigned char>(*text));
    return result;
}

// The names in the order they are entered; codes with several names keep
// the display name of the first one entered.
std::vector<VirtualKeyEntry> MakeEntries()
{
    std::vector<VirtualKeyEntry> entries;
    // Adds the VKEY_ prefix, so the list below holds bare names: "TAB" is entered as VKEY_TAB.
    auto add = [&entries](const char* name, uint32_t code, const char* display) {
        entries.push_back({u"VKEY_" + Ascii(name), code, Ascii(display)});
    };

    // With no display name, ToDisplayString gives just the modifier prefixes for these two keys.
    add("BACK", 0x08, "");
    add("TAB", 0x09, "");
    add("CLEAR", 0x0C, "Clear");
    add("RETURN", 0x0D, "Return");
    add("SHIFT", 0x10, "Shift");
    add("CONTROL", 0x11, "Control");
    add("MENU", 0x12, "Menu");
    add("PAUSE", 0x13, "Pause");
    add("CAPITAL", 0x14, "Capital");
    // Entry order decides the display name, but sorted order decides the storage name. Code 0x15
    // is therefore displayed as "Kana", entered first, while ToString writes VKEY_HANGEUL, which
    // sorts before VKEY_HANGUL and VKEY_KANA.
    add("KANA", 0x15, "Kana");
    add("HANGEUL", 0x15, "Hangeul");
    add("HANGUL", 0x15, "Hangul");
    add("JUNJA", 0x17, "Junja");
    add("FINAL", 0x18, "Final");
    add("HANJA", 0x19, "Hanja");
    add("KANJI", 0x19, "Kanji");
    add("ESCAPE", 0x1B, "Escape");
    add("CONVERT", 0x1C, "Convert");
    add("NONCONVERT", 0x1D, "Non-convert");
    add("ACCEPT", 0x1E, "Accept");
    add("MODECHANGE", 0x1F, "Mode Change");
    add("SPACE", 0x20, "Space");
    add("PAGEUP", 0x21, "Page Up");
    add("PAGEDN", 0x22, "Page Down");
    add("END", 0x23, "End");
    add("HOME", 0x24, "Home");
    add("LEFT", 0x25, "Left Arrow");
    add("UP", 0x26, "Up Arrow");
    add("RIGHT", 0x27, "Right Arrow");
    add("DOWN", 0x28, "Down Arrow");
    add("SELECT", 0x29, "Select");
    add("PRINT", 0x2A, "Print");
    add("EXECUTE", 0x2B, "Execute");
    add("SNAPSHOT", 0x2C, "Snapshot");
    add("INSERT", 0x2D, "Insert");
    add("DELETE", 0x2E, "Del");
    add("HELP", 0x2F, "Help");
    // Digits and letters use their own ASCII value as the code, '0' being 0x30 and 'A' 0x41. The
    // two-element array supplies the terminating zero that Ascii stops at.
    for (char digit = '0'; digit <= '9'; ++digit)
    {
        const char text[2] = {digit, '\0'};
        add(text, uint32_t(digit), text);
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter)
    {
        const char text[2] = {letter, '\0'};
        add(text, uint32_t(letter), text);
    }
    add("LWIN", 0x5B, "Left Win");
    add("RWIN", 0x5C, "Right Win");
    add("APPS", 0x5D, "Apps");
    add("SLEEP", 0x5F, "Sleep");
    for (int i = 0; i <= 9; ++i)
    {
        const std::string digit(1, char('0' + i));
        add(("NUMPAD" + digit).c_str(), uint32_t(0x60 + i), ("Numpad " + digit).c_str());
    }
    add("MULTIPLY", 0x6A, "*");
    add("ADD", 0x6B, "+");
    add("SEPARATOR", 0x6C, "Separator");
    add("SUBTRACT", 0x6D, "-");
    add("DECIMAL", 0x6E, ".");
    add("DIVIDE", 0x6F, "/");
    // Numbering starts at 1, hence the -1: F1 is 0x70, F4 is 0x73 and F24 is 0x87.
    for (int i = 1; i <= 24; ++i)
    {
        // A char, not "F": GCC 12 warns wrongly (-Wrestrict) on a string
        // literal put before a temporary string once -O3 inlines it.
        const std::string name = 'F' + std::to_string(i);
        add(name.c_str(), uint32_t(0x70 + i - 1), name.c_str());
    }
    add("NUMLOCK", 0x90, "Numlock");
    add("SCROLL", 0x91, "Scroll");
    // Another shared code: 0x92 is displayed as "NEC Equal", yet its storage name is
    // VKEY_OEM_FJ_JISHO, the first of the two in sorted order.
    add("OEM_NEC_EQUAL", 0x92, "NEC Equal");
    add("OEM_FJ_JISHO", 0x92, "Jisho");
    add("OEM_FJ_MASSHOU", 0x93, "Masshou");
    add("OEM_FJ_TOUROKU", 0x94, "Touroku");
    add("OEM_FJ_LOYA", 0x95, "Loya");
    add("OEM_FJ_ROYA", 0x96, "Roya");
    add("LSHIFT", 0xA0, "Left Shift");
    add("RSHIFT", 0xA1, "Right Shift");
    add("LCONTROL", 0xA2, "Left Control");
    add("RCONTROL", 0xA3, "Right Control");
    add("LMENU", 0xA4, "Left Menu");
    add("RMENU", 0xA5, "Right Menu");
    add("BROWSER_BACK", 0xA6, "Browser Back");
    add("BROWSER_FORWARD", 0xA7, "Browser Forward");
    add("BROWSER_REFRESH", 0xA8, "Browser Refresh");
    add("BROWSER_STOP", 0xA9, "Browser Stop");
    add("BROWSER_SEARCH", 0xAA, "Browser Search");
    add("BROWSER_FAVORITES", 0xAB, "Browser Favorites");
    add("BROWSER_HOME", 0xAC, "Browser Home");
    add("VOLUME_MUTE", 0xAD, "Volume Mute");
    add("VOLUME_DOWN", 0xAE, "Volume Down");
    add("VOLUME_UP", 0xAF, "Volume Up");
    add("MEDIA_NEXT_TRACK", 0xB0, "Media Next Track");
    add("MEDIA_PREV_TRACK", 0xB1, "Media Prev Track");
    add("MEDIA_STOP", 0xB2, "Media Stop");
    add("MEDIA_PLAY_PAUSE", 0xB3, "Media Play Pause");
    add("LAUNCH_MAIL", 0xB4, "Launch Mail");
    add("LAUNCH_MEDIA_SELECT", 0xB5, "Launch Media Select");
    add("LAUNCH_APP1", 0xB6, "Launch App 1");
    add("LAUNCH_APP2", 0xB7, "Launch App 2");
    return entries;
}

// firstName points at keys stored in names, so the two must stay together. Moving the struct keeps
// the map's nodes and the pointers valid; a copy would still point into the map it was copied
// from.
struct VirtualKeyTables
{
    // Name -> code, ordered by the names' code units.
    std::map<std::u16string, uint32_t> names;
    // Code -> the first name in the name table's order (points into names).
    std::array<const std::u16string*, 256> firstName{};
    // Code -> display name; the first display name entered for a code stays.
    std::array<std::u16string, 256> display;
};

VirtualKeyTables BuildTables()
{
    VirtualKeyTables tables;
    for (const VirtualKeyEntry& entry : MakeEntries())
    {
        // emplace leaves an existing entry alone, so a name entered twice would keep its first
        // code.
        tables.names.emplace(entry.name, entry.code);
        std::u16string& display = tables.display[entry.code & 0xFF];
        if (display.empty())
            display = entry.display;
    }
    // Needs a pass of its own, because the sorted order is known only once all names are in the
    // map. Binding by reference is essential: &name must be the address of the map's own key, not
    // of a loop copy.
    for (const auto& [name, code] : tables.names)
    {
        if (tables.firstName[code & 0xFF] == nullptr)
            tables.firstName[code & 0xFF] = &name;
    }
    return tables;
}

const VirtualKeyTables& Tables()
{
    // A function-local static is initialised exactly once, and threads that arrive during the
    // build wait for it to finish.
    static const VirtualKeyTables tables = BuildTables();
    return tables;
}

WideString ToWide(std::u16string_view text)
{
    return WideString(text.data(), uint32_t(text.size()));
}

// The code-word modifier bits of a modifier word.
uint32_t CodeModifiers(uint32_t modifiers) noexcept
{
    // Looks at the generic bits alone; a left or right bit without its generic bit adds nothing.
    // For example, kModCtrl with kModLeftShift gives just kCtrl.
    uint32_t code = 0;
    if (modifiers & KeyCode::kModCtrl)
        code |= KeyCode::kCtrl;
    if (modifiers & KeyCode::kModShift)
        code |= KeyCode::kShift;
    if (modifiers & KeyCode::kModAlt)
        code |= KeyCode::kAlt;
    if (modifiers & KeyCode::kModWin)
        code |= KeyCode::kWin;
    if (modifiers & KeyCode::kModFurther)
        code |= KeyCode::kFurtherModifier;
    return code;
}

// The fixed order gives one spelling for each set of modifiers. The further modifier and the
// key-message bit add no text, so codes that differ only in those bits read the same.
void AppendPrefixes(std::u16string& out, uint32_t code)
{
    if (code & KeyCode::kCtrl)
        out += u"Ctrl+";
    if (code & KeyCode::kAlt)
        out += u"Alt+";
    if (code & KeyCode::kShift)
        out += u"Shift+";
    if (code & KeyCode::kWin)
        out += u"Cmd+";
}

// Accepts the space and 0x09 to 0x0D, the same set as isspace in the C locale.
constexpr bool IsKeyNameBlank(char16_t c) noexcept
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The number in brackets, read like the program's integer conversion
// (leading blanks, an optional sign, decimal digits up to the first other
// character), but without overflow: false when there are no digits or the
// value lies outside 0..0xFFFF.
bool ParseCharacterNumber(std::u16string_view text, char16_t& character) noexcept
{
    size_t i = 0;
    while (i < text.size() && IsKeyNameBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
    {
        negative = text[i] == u'-';
        ++i;
    }
    const size_t firstDigit = i;
    uint32_t value = 0;
    // The guard also rules out overflow: the largest value that still grows is 0xFFFF, giving at
    // most 655359. Reading stops at the first other character, so " +65x" yields 65.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        // Stop growing once past the range; the result is refused anyway.
        if (value <= 0xFFFF)
            value = value * 10 + uint32_t(text[i] - u'0');
    }
    if (i == firstDigit)
        return false;
    // A minus sign is accepted only before zero: "-0" gives 0, "-1" is refused.
    if (value > 0xFFFF || (negative && value != 0))
        return false;
    character = char16_t(value);
    return true;
}

} // namespace

// The mask keeps an oversized virtual key out of the modifier bits. Virtual key 0x4F as a key
// message with kModCtrl gives 0x214F0000.
KeyCode::KeyCode(uint32_t virtualKey, bool keyMessage, uint32_t data, uint32_t modifiers) noexcept
    : mCode(((virtualKey & 0xFF) << 16) | (keyMessage ? kKeyMessage : 0) | CodeModifiers(modifiers)),
      mSide(GetSideModifiers(modifiers)), mData(data)
{
}

// A 16-bit character cannot reach bits 16-23, so HasVirtualKey is false for the result. The
// character 'a' with kModAlt gives 0x04000061.
KeyCode::KeyCode(char16_t character, uint32_t modifiers) noexcept
    : mCode(uint32_t(character) | CodeModifiers(modifiers)), mSide(GetSideModifiers(modifiers)), mData(0)
{
}

// Nothing is masked or checked. The parser relies on this to set kNoKeyPart, which neither
// constructor can produce.
KeyCode KeyCode::FromWords(uint32_t code, uint32_t side, uint32_t data) noexcept
{
    KeyCode result;
    result.mCode = code;
    result.mSide = side;
    result.mData = data;
    return result;
}

uint32_t KeyCode::GetSideModifiers(uint32_t m) noexcept
{
    // Both bits must be present, so a stray side bit is ignored: 0x00B (Ctrl, left Ctrl, Shift)
    // gives kSideLeftCtrl alone. The side word lists Shift before Ctrl, unlike the modifier word,
    // so the bits cannot simply be shifted across.
    auto both = [m](uint32_t bits) { return (m & bits) == bits; };
    uint32_t side = 0;
    if (both(kModShift | kModLeftShift))
        side |= kSideLeftShift;
    if (both(kModShift | kModRightShift))
        side |= kSideRightShift;
    if (both(kModCtrl | kModLeftCtrl))
        side |= kSideLeftCtrl;
    if (both(kModCtrl | kModRightCtrl))
        side |= kSideRightCtrl;
    if (both(kModAlt | kModLeftAlt))
        side |= kSideLeftAlt;
    if (both(kModAlt | kModRightAlt))
        side |= kSideRightAlt;
    if (both(kModWin | kModLeftWin))
        side |= kSideLeftWin;
    if (both(kModWin | kModRightWin))
        side |= kSideRightWin;
    return side;
}

bool KeyCode::operator==(const KeyCode& other) const noexcept
{
    // OR-ing the words tests both at once: a key or bit 31 in either one forces the exact
    // comparison. For characters, 0x01000061 equals 0x00000061, but 0x04000061 does not, since Alt
    // counts. Any hash or ordering of codes must likewise ignore Ctrl and Shift for characters.
    constexpr uint32_t kKeyOrNoKey = kNoKeyPart | kVirtualKeyMask;
    if (((mCode | other.mCode) & kKeyOrNoKey) == 0)
        return ((mCode ^ other.mCode) & ~(kCtrl | kShift)) == 0;
    return mCode == other.mCode;
}

WideString KeyCode::ToString(uint32_t code)
{
    std::u16string text;
    AppendPrefixes(text, code);
    // A code without a key part yields just its prefixes, so kInvalidCode becomes an empty text.
    if ((code & kNoKeyPart) == 0)
    {
        if (code & kVirtualKeyMask)
        {
            // A virtual key that has no name adds nothing after the prefixes.
            if (const std::u16string* name = Tables().firstName[(code & kVirtualKeyMask) >> 16])
                text += *name;
        }
        else
        {
            // Decimal digits keep blanks and control characters readable by FromString: 0x04000041
            // is written as "Alt+[65]".
            text += u'[';
            text += Ascii(std::to_string(code & kCharacterMask).c_str());
            text += u']';
        }
    }
    return ToWide(text);
}

WideString KeyCode::ToDisplayString(uint32_t code)
{
    std::u16string text;
    AppendPrefixes(text, code);
    if ((code & kNoKeyPart) == 0)
    {
        if (code & kVirtualKeyMask)
        {
            text += Tables().display[(code & kVirtualKeyMask) >> 16];
        }
        else
        {
            const char16_t character = char16_t(code & kCharacterMask);
            // Control characters are shown as the letter typed with Ctrl: 15 + 64 is 79, so
            // character 15 appears as "Ctrl+O".
            if (character >= 1 && character <= 26)
            {
                text += u"Ctrl+";
                text += char16_t(character + 64);
            }
            else if (character >= 33 && character <= 126)
            {
                // Characters outside both ranges, such as the space or those from 127 up, show no
                // more than the prefixes.
                text += character;
            }
        }
    }
    return ToWide(text);
}

KeyCode KeyCode::FromString(const WideString& text)
{
    return FromString(text.GetData(), text.GetLength());
}

KeyCode KeyCode::FromString(const char16_t* text, uint32_t length)
{
    // Later steps need at least one character, as original.back() does at the end.
    if (text == nullptr || length == 0)
        return FromWords(kInvalidCode);

    const std::u16string_view original(text, length);
    // Searches use this upper-case copy, while characters are taken from the original to keep
    // their case. Letters are replaced one for one, so an index found in one string fits the
    // other.
    std::u16string upper(original);
    for (char16_t& c : upper)
    {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }

    // The names are searched for anywhere in the text, so their order and separators do not
    // matter.
    const bool ctrl = upper.find(u"CTRL") != std::u16string::npos;
    const bool alt = upper.find(u"ALT") != std::u16string::npos;
    const bool shift = upper.find(u"SHIFT") != std::u16string::npos;
    const bool win = upper.find(u"COMMAND") != std::u16string::npos;
    // The two character forms below pass on just Alt. Ctrl and Shift would not affect operator==
    // for characters in any case.
    const uint32_t altOnly = alt ? kModAlt : 0;

    const size_t vkey = upper.find(u"VKEY_");
    if (vkey != std::u16string::npos)
    {
        const uint32_t modifiers = (ctrl ? kModCtrl : 0) | (shift ? kModShift : 0) | altOnly | (win ? kModWin : 0);
        // The name runs from VKEY_ to the end of the text, so trailing characters make the lookup
        // fail. The table's names are all upper case, which is why the upper-case copy is passed.
        // An unknown name gives virtual key 0 with the modifiers kept, not kInvalidCode.
        const uint32_t virtualKey = LookupVirtualKey(ToWide(std::u16string_view(upper).substr(vkey))) & 0xFF;
        // "Ctrl+Shift+VKEY_S" gives 0x23530000. The modifiers hold generic bits only, so the side
        // word is 0.
        return FromWords(kKeyMessage | (virtualKey << 16) | CodeModifiers(modifiers), GetSideModifiers(modifiers));
    }

    const size_t open = upper.find(u'[');
    if (open != std::u16string::npos)
    {
        const size_t close = upper.find(u']');
        // This result has bit 31 clear, unlike the failures below, so HasKeyPart is true for it.
        if (close == std::u16string::npos)
            return FromWords(kKeyMessage);
        if (close < open)
            return FromWords(kInvalidCode);
        char16_t character = 0;
        // Passes on the text strictly between the brackets: in "Alt+[65]" they are at 4 and 7, so
        // two characters from index 5 are read.
        if (!ParseCharacterNumber(original.substr(open + 1, close - open - 1), character))
            return FromWords(kInvalidCode);
        return KeyCode(character, altOnly);
    }

    // With neither a key name nor a bracket, the last character is the key and whatever precedes
    // it counts only for Alt: "Alt+a" gives 'a' with Alt.
    return KeyCode(original.back(), altOnly);
}

WideString KeyCode::GetVirtualKeyName(uint32_t virtualKey)
{
    // The argument is a bare code, not a code word, and must be checked before it indexes the
    // 256-entry array.
    if (virtualKey > 0xFF)
        return WideString();
    const std::u16string* name = Tables().firstName[virtualKey];
    return name != nullptr ? ToWide(*name) : WideString();
}

WideString KeyCode::GetVirtualKeyDisplayName(uint32_t virtualKey)
{
    if (virtualKey > 0xFF)
        return WideString();
    return ToWide(Tables().display[virtualKey]);
}

uint32_t LookupVirtualKey(const WideString& name)
{
    const auto& names = Tables().names;
    const auto found = names.find(std::u16string(name.GetData(), name.GetLength()));
    // Zero can stand for "not found" because the lowest code in the table is 0x08.
    return found != names.end() ? found->second : 0;
}

Array<Pair<WideString, uint32_t>> GetVirtualKeyNames()
{
    Array<Pair<WideString, uint32_t>> result;
    // Walking the map gives the sorted order, not the order of entry, so VKEY_0 comes first.
    for (const auto& [name, code] : Tables().names)
        result.AddItem(Pair<WideString, uint32_t>(ToWide(name), code));
    return result;
}

} // namespace SV
