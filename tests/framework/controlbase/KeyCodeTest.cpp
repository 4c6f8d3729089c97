// Key codes: words, equality, the virtual-key names, the three text forms.

#include "framework/controlbase/KeyCode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

std::string Narrow(const WideString& text)
{
    std::string result;
    for (uint32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t c = text.GetData()[i];
        if (c < 0x80)
            result += char(c);
        else
        {
            // Sixteen bytes are ample: the escape is a backslash, a u and four hex digits, plus
            // the terminator. A char16_t never needs more than four digits.
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            result += escaped;
        }
    }
    return result;
}

// For the literals in the case tables. It takes no length, so the text has to end in a null
// character.
std::string Narrow(const char16_t* text)
{
    return Narrow(WideString(text));
}

// Prints a word at a fixed width of eight digits, so that a failed comparison shows the flag,
// modifier, key and character fields in the same columns instead of two decimal numbers.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Parses text held in a buffer of exactly its length (no terminator), so
// that a read past its end is caught by the address sanitizer.
KeyCode ParseExact(const std::u16string& text)
{
    // The copy is what makes the check work: a u16string keeps a terminator after its last
    // character, so reading one unit too far in the string itself would go unnoticed.
    std::vector<char16_t> exact(text.begin(), text.end());
    // An empty text is passed as a null pointer with length 0, because data() of an empty vector
    // need not be null. The parser must therefore cope with null.
    return KeyCode::FromString(exact.empty() ? nullptr : exact.data(), uint32_t(exact.size()));
}

// ---------------------------------------------------------------------------
// The three text forms, as a table: the text parsed, the code word it gives,
// that code's storage text and display text.

struct KeyTextCase
{
    const char16_t* text;
    // In the top byte 0x20 marks a key-message code and 0x01, 0x02, 0x04 and 0x08 are Ctrl, Shift,
    // Alt and Win. Bits 16 to 23 hold the virtual key, the low 16 bits a character. Ctrl+VKEY_O is
    // 0x20000000 + 0x01000000 + (0x4F << 16) = 0x214F0000.
    uint32_t code;
    // Modifiers come in the fixed order Ctrl, Alt, Shift, Cmd whatever order the input had, and a
    // character is written as its decimal number in brackets.
    const char16_t* storage;
    // May be empty, or end in a plus sign, when the key itself has nothing to show.
    const char16_t* display;
};

// Each row goes through the parser, then its code word through both printers, and where the form
// allows it the storage text goes back through the parser.
TEST(KeyCodeTest, TextsParseToCodeWordsAndPrintBack)
{
    // The order of the parser's choices shows in the rows: a VKEY_ name first, then brackets, then
    // the last character. So "Ctrl+" is the character +, number 43 or 0x2B, and "Alt+x" is
    // 0x04000000 + 0x78. Characters 1 to 26 are displayed as Ctrl with a letter, 1 being A and 26
    // being Z, while the space, 32, displays as nothing.
    const KeyTextCase cases[] = {
        // Virtual keys with modifiers, in the storage form and as people write them.
        {u"Ctrl+VKEY_O", 0x214F0000, u"Ctrl+VKEY_O", u"Ctrl+O"},
        {u"Ctrl+Shift+VKEY_S", 0x23530000, u"Ctrl+Shift+VKEY_S", u"Ctrl+Shift+S"},
        {u"Shift+Ctrl+VKEY_S", 0x23530000, u"Ctrl+Shift+VKEY_S", u"Ctrl+Shift+S"},
        {u"Alt+VKEY_F4", 0x24730000, u"Alt+VKEY_F4", u"Alt+F4"},
        {u"alt+vkey_f4", 0x24730000, u"Alt+VKEY_F4", u"Alt+F4"},
        {u"Ctrl+Alt+Shift+COMMAND+VKEY_DELETE", 0x2F2E0000, u"Ctrl+Alt+Shift+Cmd+VKEY_DELETE",
         u"Ctrl+Alt+Shift+Cmd+Del"},
        // Modifiers are found anywhere in the text; "Cmd+" is written, not read.
        {u"COMMAND+SHIFT_VKEY_R", 0x2A520000, u"Shift+Cmd+VKEY_R", u"Shift+Cmd+R"},
        {u"Cmd+VKEY_X", 0x20580000, u"VKEY_X", u"X"},
        {u"VKEY_DELETE", 0x202E0000, u"VKEY_DELETE", u"Del"},
        {u"VKEY_PAGEDN", 0x20220000, u"VKEY_PAGEDN", u"Page Down"},
        {u"vkey_numpad5", 0x20650000, u"VKEY_NUMPAD5", u"Numpad 5"},
        {u"VKEY_SUBTRACT", 0x206D0000, u"VKEY_SUBTRACT", u"-"},
        {u"VKEY_F24", 0x20870000, u"VKEY_F24", u"F24"},
        {u"VKEY_LAUNCH_APP2", 0x20B70000, u"VKEY_LAUNCH_APP2", u"Launch App 2"},
        // No display name for Backspace and Tab.
        {u"VKEY_BACK", 0x20080000, u"VKEY_BACK", u""},
        {u"Shift+VKEY_TAB", 0x22090000, u"Shift+VKEY_TAB", u"Shift+"},
        // Codes with several names print their first name in name order and
        // show the display name entered first.
        {u"VKEY_KANA", 0x20150000, u"VKEY_HANGEUL", u"Kana"},
        {u"VKEY_HANGUL", 0x20150000, u"VKEY_HANGEUL", u"Kana"},
        {u"VKEY_KANJI", 0x20190000, u"VKEY_HANJA", u"Hanja"},
        {u"VKEY_OEM_NEC_EQUAL", 0x20920000, u"VKEY_OEM_FJ_JISHO", u"NEC Equal"},
        // A name the table lacks: the modifiers and no virtual key.
        {u"Ctrl+VKEY_NOSUCHKEY", 0x21000000, u"Ctrl+[0]", u"Ctrl+"},
        {u"VKEY_", 0x20000000, u"[0]", u""},
        // Characters in brackets: Alt is kept, Ctrl and Shift are dropped.
        {u"[65]", 0x00000041, u"[65]", u"A"},
        {u"Ctrl+[65]", 0x00000041, u"[65]", u"A"},
        {u"Alt+Shift+[97]", 0x04000061, u"Alt+[97]", u"Alt+a"},
        {u"[ 66]", 0x00000042, u"[66]", u"B"},
        {u"[+67]", 0x00000043, u"[67]", u"C"},
        {u"[00068]", 0x00000044, u"[68]", u"D"},
        {u"[1]", 0x00000001, u"[1]", u"Ctrl+A"},
        {u"[26]", 0x0000001A, u"[26]", u"Ctrl+Z"},
        {u"[27]", 0x0000001B, u"[27]", u""},
        {u"[32]", 0x00000020, u"[32]", u""},
        {u"[33]", 0x00000021, u"[33]", u"!"},
        {u"[126]", 0x0000007E, u"[126]", u"~"},
        {u"[127]", 0x0000007F, u"[127]", u""},
        {u"[0]", 0x00000000, u"[0]", u""},
        {u"[-0]", 0x00000000, u"[0]", u""},
        {u"[65535]", 0x0000FFFF, u"[65535]", u""},
        // "[" without "]": the starting code.
        {u"Ctrl+[65", 0x20000000, u"[0]", u""},
        // Otherwise the last character, with Alt only.
        {u"x", 0x00000078, u"[120]", u"x"},
        {u"Ctrl+x", 0x00000078, u"[120]", u"x"},
        {u"Alt+x", 0x04000078, u"Alt+[120]", u"Alt+x"},
        {u"Ctrl+", 0x0000002B, u"[43]", u"+"},
        {u"\u00e9", 0x000000E9, u"[233]", u""},
        {u"]", 0x0000005D, u"[93]", u"]"},
        {u"[", 0x20000000, u"[0]", u""},
    };

    for (const KeyTextCase& c : cases)
    {
        // Names the row in each failure message, since the checks below are shared by all rows.
        SCOPED_TRACE(Narrow(c.text));
        const KeyCode code = KeyCode::FromString(WideString(c.text));
        EXPECT_EQ(Hex(c.code), Hex(code.GetCode()));
        // Text says nothing about left or right keys or about message data, so both words stay
        // zero even when modifiers are present.
        EXPECT_EQ(0u, code.GetSide());
        EXPECT_EQ(0u, code.GetData());
        EXPECT_EQ(Narrow(c.storage), Narrow(KeyCode::ToString(code.GetCode())));
        EXPECT_EQ(Narrow(c.display), Narrow(KeyCode::ToDisplayString(code.GetCode())));
        // The storage form reads back to the same code, except for Win
        // ("Cmd+" is not read) and for the codes without a virtual key made
        // from names, whose "[0]" reads as a character.
        if (!code.IsWin() && (code.HasVirtualKey() || (code.GetCode() & KeyCode::kKeyMessage) == 0))
        {
            // Two rows show why the condition is needed. 0x2A520000 prints "Shift+Cmd+VKEY_R",
            // which would read back without Win as 0x22520000. 0x20000000 prints "[0]", which
            // would read back as the character code 0x00000000.
            EXPECT_EQ(Hex(code.GetCode()), Hex(KeyCode::FromString(code.ToString()).GetCode()));
        }
    }
}

// Texts the parser cannot read: no read outside the text, no overflow, and a
// code without a key part, which the hot-key tables skip.
TEST(KeyCodeTest, UnreadableTextsGiveACodeWithoutKeyPart)
{
    // The rows cover empty text, a "]" ahead of the "[", brackets with no number in them, and
    // numbers outside 0 to 65535. In "]x[65]" a later "]" does close the bracket, yet the text is
    // still refused because the first one comes too early. 4294967361 is 2^32 + 65, so arithmetic
    // that wrapped at 32 bits would take it for the letter A.
    const char16_t* texts[] = {
        u"",
        u"][",
        u"][65",
        u"Ctrl+]65[",
        u"]x[65]",
        u"[]",
        u"[ ]",
        u"[+]",
        u"[x65]",
        u"[-1]",
        u"[65536]",
        u"[70000]",
        u"[4294967361]",
        u"[99999999999999999999999999999999]",
        u"Alt+[-99999999999999999999]",
    };
    for (const char16_t* text : texts)
    {
        SCOPED_TRACE(Narrow(text));
        const KeyCode code = ParseExact(text);
        EXPECT_FALSE(code.HasKeyPart());
        // The whole word is compared, so a modifier read before the failure must not survive: the
        // last row begins with "Alt+" and still gives exactly kInvalidCode.
        EXPECT_EQ(Hex(KeyCode::kInvalidCode), Hex(code.GetCode()));
        EXPECT_EQ(0u, code.GetSide());
        EXPECT_EQ(0u, code.GetData());
        // Both printers give empty text for this code, not "[0]", which keeps it apart from the
        // character code 0.
        EXPECT_EQ("", Narrow(code.ToString()));
        EXPECT_EQ("", Narrow(code.ToDisplayString()));
    }
    EXPECT_EQ(KeyCode::kInvalidCode, KeyCode::FromString(WideString()).GetCode());
    // A null pointer counts as no text even when the length says 5, so the pointer has to be
    // tested before the length is used.
    EXPECT_EQ(KeyCode::kInvalidCode, KeyCode::FromString(nullptr, 5).GetCode());
}

// The literals go on past the given length. A parser that ran on to the terminator would give
// 0x00000041 for the first and 0x207B0000, the code of F12, for the second.
TEST(KeyCodeTest, ParsingReadsOnlyTheGivenLength)
{
    // Only "[6" is the text: "[" without "]".
    EXPECT_EQ(Hex(0x20000000), Hex(KeyCode::FromString(u"[65]", 2).GetCode()));
    // Only "VKEY_F1" of "VKEY_F12".
    EXPECT_EQ(Hex(0x20700000), Hex(KeyCode::FromString(u"VKEY_F12", 7).GetCode()));
    // The shortest text that can be read: one character, taken as itself, with nothing after it in
    // the buffer.
    EXPECT_EQ(Hex(0x00000031), Hex(ParseExact(u"1").GetCode()));
}

// Follows one code through storage and back: 0x28430000 is written with "Cmd+" and returns as
// 0x20430000, the same key less the Win bit 0x08000000. Text that is to give Win must say COMMAND.
TEST(KeyCodeTest, CmdIsWrittenButOnlyCommandIsRead)
{
    const KeyCode command = KeyCode::FromString(WideString(u"COMMAND+VKEY_C"));
    EXPECT_EQ(Hex(0x28430000), Hex(command.GetCode()));
    EXPECT_EQ("Cmd+VKEY_C", Narrow(command.ToString()));
    EXPECT_EQ(Hex(0x20430000), Hex(KeyCode::FromString(command.ToString()).GetCode()));
}

TEST(KeyCodeTest, CodesWithoutKeyPartPrintOnlyTheirModifiers)
{
    // Both a virtual key, 0x41 in bits 16 to 23, and a character, 0x0041 in the low bits, are set.
    // Neither is printed, which shows that kNoKeyPart overrides them while the modifiers are still
    // written.
    const uint32_t code = KeyCode::kNoKeyPart | KeyCode::kCtrl | KeyCode::kWin | 0x00410041;
    EXPECT_EQ("Ctrl+Cmd+", Narrow(KeyCode::ToString(code)));
    EXPECT_EQ("Ctrl+Cmd+", Narrow(KeyCode::ToDisplayString(code)));
}

// ---------------------------------------------------------------------------
// Words

TEST(KeyCodeTest, KeyMessageCodesTakeKeyFlagDataAndModifiers)
{
    // The arguments are the key, the key-message flag, the data word and the modifier word. Left
    // Ctrl is passed together with the generic Ctrl bit: the generic bit sets 0x01000000 in the
    // code, and the pair sets the side.
    const KeyCode a(0x41, true, 0x001E0001, KeyCode::kModCtrl | KeyCode::kModLeftCtrl);
    EXPECT_EQ(Hex(0x21410000), Hex(a.GetCode()));
    EXPECT_EQ(KeyCode::kSideLeftCtrl, a.GetSide());
    EXPECT_EQ(0x001E0001u, a.GetData());
    EXPECT_EQ(0x41u, a.GetVirtualKey());
    EXPECT_TRUE(a.HasVirtualKey());
    EXPECT_TRUE(a.IsCtrl());
    EXPECT_FALSE(a.IsShift());

    // Without the key-message flag; only the low 8 bits of the key count.
    const KeyCode b(0x141, false, 7, 0);
    // The key 0x141 is cut to 0x41 before it is shifted into bits 16 to 23. Uncut, its ninth bit
    // would land on 0x01000000 and read as Ctrl.
    EXPECT_EQ(Hex(0x00410000), Hex(b.GetCode()));
    EXPECT_EQ(7u, b.GetData());

    // Every modifier of the modifier word, and the further one.
    const KeyCode c(0x70, true, 0, 0x1FFF);
    // 0x3F is the key-message flag 0x20 plus five modifier bits, 0x1F. The modifier word's 0x1000
    // becomes 0x10000000, a bit that adds nothing to the storage text checked below.
    EXPECT_EQ(Hex(0x3F700000), Hex(c.GetCode()));
    EXPECT_EQ(0xFFu, c.GetSide());
    EXPECT_EQ("Ctrl+Alt+Shift+Cmd+VKEY_F1", Narrow(c.ToString()));

    // Side bits without their generic bit give nothing.
    const KeyCode d(0x70, true, 0, 0x0DB6);
    // 0x0DB6 is 0xFFF without the generic bits 0x001, 0x008, 0x040 and 0x200, so only the flag and
    // the key remain in the code.
    EXPECT_EQ(Hex(0x20700000), Hex(d.GetCode()));
    EXPECT_EQ(0u, d.GetSide());
}

// A character code has no key-message flag and no data, and its character sits in the low 16 bits.
// Shift is still stored, as 0x02000000 here; it is equality that disregards it, not the
// constructor.
TEST(KeyCodeTest, CharacterCodesTakeTheCharacterAndModifiers)
{
    const KeyCode a(u'a', KeyCode::kModShift | KeyCode::kModRightShift);
    EXPECT_EQ(Hex(0x02000061), Hex(a.GetCode()));
    EXPECT_EQ(KeyCode::kSideRightShift, a.GetSide());
    EXPECT_EQ(0u, a.GetData());
    EXPECT_EQ(u'a', a.GetCharacter());
    EXPECT_FALSE(a.HasVirtualKey());

    // The largest character fills the low 16 bits without touching the virtual-key bits above. Alt
    // 0x04 and Win 0x08 make the top byte 0x0C.
    const KeyCode b(char16_t(0xFFFF), KeyCode::kModAlt | KeyCode::kModWin);
    EXPECT_EQ(Hex(0x0C00FFFF), Hex(b.GetCode()));
}

// The low twelve modifier bits form four groups of a generic bit and two side bits, and each group
// yields two bits of the side word. 0x018 is generic 0x008 with side 0x010 and gives 0x01; 0x010
// or 0x001 alone gives nothing. Two full groups, 0x03F, give 0x0F, and 0x1000 belongs to no group.
TEST(KeyCodeTest, SideModifiersNeedTheGenericAndTheSideBit)
{
    const struct
    {
        uint32_t modifiers;
        uint32_t side;
    } cases[] = {
        {0x018, 0x01}, {0x028, 0x02}, {0x003, 0x04}, {0x005, 0x08}, {0x0C0, 0x10}, {0x140, 0x20},
        {0x600, 0x40}, {0xA00, 0x80}, {0x010, 0x00}, {0x002, 0x00}, {0x400, 0x00}, {0x001, 0x00},
        {0x03F, 0x0F}, {0xFFF, 0xFF}, {0x1000, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.side), Hex(KeyCode::GetSideModifiers(c.modifiers))) << Hex(c.modifiers);
}

// ---------------------------------------------------------------------------
// Equality

TEST(KeyCodeTest, EqualityIgnoresCtrlAndShiftOnlyForCharacters)
{
    // The rule behind the rows: the Ctrl and Shift bits, 0x03000000, are left out of the
    // comparison only while bits 16 to 23 are zero and bit 31 is clear. Otherwise the whole words
    // must match. The key-message flag does not decide it: 0x20000000 equals 0x23000000, yet
    // 0x00410000 differs from 0x02410000.
    const struct
    {
        uint32_t a;
        uint32_t b;
        bool equal;
    } cases[] = {
        {0x00000061, 0x00000061, true},
        {0x00000061, 0x02000061, true},  // a typed with Shift
        {0x00000061, 0x03000061, true},  // and with Ctrl
        {0x00000061, 0x04000061, false}, // Alt counts
        {0x00000061, 0x08000061, false}, // Win counts
        {0x00000061, 0x20000061, false},
        {0x00000061, 0x00000062, false},
        {0x21410000, 0x20410000, false}, // a virtual key compares exactly
        {0x21410000, 0x21410000, true},
        {0x20410000, 0x00410000, false},
        {0x00410000, 0x02410000, false},
        {0x00000041, 0x20410000, false},
        {0x20000000, 0x23000000, true},  // no key either way: masked
        {0x80000041, 0x80000041, true},  // bit 31 compares exactly
        {0x80000041, 0x81000041, false},
        {0x80000000, 0x00000000, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Hex(c.a) + " vs " + Hex(c.b));
        EXPECT_EQ(c.equal, KeyCode::FromWords(c.a) == KeyCode::FromWords(c.b));
        // Swapping the operands matters because the masking depends on what the words hold; a test
        // of the left word alone could make equality one-sided.
        EXPECT_EQ(c.equal, KeyCode::FromWords(c.b) == KeyCode::FromWords(c.a));
        EXPECT_EQ(!c.equal, KeyCode::FromWords(c.a) != KeyCode::FromWords(c.b));
    }

    // Side and data words are never compared.
    EXPECT_EQ(KeyCode(0x41, true, 1, KeyCode::kModCtrl | KeyCode::kModLeftCtrl),
              KeyCode(0x41, true, 99, KeyCode::kModCtrl | KeyCode::kModRightCtrl));
    // A key code for VK_A with Ctrl is not the one without.
    EXPECT_NE(KeyCode(0x41, true, 0, KeyCode::kModCtrl), KeyCode(0x41, true, 0, 0));
    // The character a equals a with Shift.
    EXPECT_EQ(KeyCode(u'a', 0), KeyCode(u'a', KeyCode::kModShift));
}

// ---------------------------------------------------------------------------
// The virtual-key tables

// The names in the order they are entered, with their codes.
std::vector<std::pair<std::string, uint32_t>> ExpectedNames()
{
    // Names are listed without their prefix, which is added at the end. The tests do not depend on
    // this order: one looks names up, the other picks the smallest name for each code itself.
    std::vector<std::pair<std::string, uint32_t>> names = {
        {"BACK", 0x08},       {"TAB", 0x09},        {"CLEAR", 0x0C},      {"RETURN", 0x0D},    {"SHIFT", 0x10},
        {"CONTROL", 0x11},    {"MENU", 0x12},       {"PAUSE", 0x13},      {"CAPITAL", 0x14},   {"KANA", 0x15},
        {"HANGEUL", 0x15},    {"HANGUL", 0x15},     {"JUNJA", 0x17},      {"FINAL", 0x18},     {"HANJA", 0x19},
        {"KANJI", 0x19},      {"ESCAPE", 0x1B},     {"CONVERT", 0x1C},    {"NONCONVERT", 0x1D}, {"ACCEPT", 0x1E},
        {"MODECHANGE", 0x1F}, {"SPACE", 0x20},      {"PAGEUP", 0x21},     {"PAGEDN", 0x22},    {"END", 0x23},
        {"HOME", 0x24},       {"LEFT", 0x25},       {"UP", 0x26},         {"RIGHT", 0x27},     {"DOWN", 0x28},
        {"SELECT", 0x29},     {"PRINT", 0x2A},      {"EXECUTE", 0x2B},    {"SNAPSHOT", 0x2C},  {"INSERT", 0x2D},
        {"DELETE", 0x2E},     {"HELP", 0x2F},
    };
    // Digit and letter keys have the codes of their ASCII characters, so 9 is 0x39 and Z is 0x41 +
    // 25 = 0x5A.
    for (int i = 0; i < 10; ++i)
        names.push_back({std::string(1, char('0' + i)), uint32_t(0x30 + i)});
    for (int i = 0; i < 26; ++i)
        names.push_back({std::string(1, char('A' + i)), uint32_t(0x41 + i)});
    names.insert(names.end(), {{"LWIN", 0x5B}, {"RWIN", 0x5C}, {"APPS", 0x5D}, {"SLEEP", 0x5F}});
    for (int i = 0; i < 10; ++i)
        names.push_back({"NUMPAD" + std::to_string(i), uint32_t(0x60 + i)});
    names.insert(names.end(), {{"MULTIPLY", 0x6A}, {"ADD", 0x6B}, {"SEPARATOR", 0x6C}, {"SUBTRACT", 0x6D},
                               {"DECIMAL", 0x6E}, {"DIVIDE", 0x6F}});
    // The count starts at 1, hence the base 0x6F: F1 is 0x70 and F24 is 0x6F + 24 = 0x87.
    for (int i = 1; i <= 24; ++i)
        names.push_back({"F" + std::to_string(i), uint32_t(0x6F + i)});
    names.insert(names.end(), {
                                  {"NUMLOCK", 0x90},
                                  {"SCROLL", 0x91},
                                  {"OEM_NEC_EQUAL", 0x92},
                                  {"OEM_FJ_JISHO", 0x92},
                                  {"OEM_FJ_MASSHOU", 0x93},
                                  {"OEM_FJ_TOUROKU", 0x94},
                                  {"OEM_FJ_LOYA", 0x95},
                                  {"OEM_FJ_ROYA", 0x96},
                                  {"LSHIFT", 0xA0},
                                  {"RSHIFT", 0xA1},
                                  {"LCONTROL", 0xA2},
                                  {"RCONTROL", 0xA3},
                                  {"LMENU", 0xA4},
                                  {"RMENU", 0xA5},
                                  {"BROWSER_BACK", 0xA6},
                                  {"BROWSER_FORWARD", 0xA7},
                                  {"BROWSER_REFRESH", 0xA8},
                                  {"BROWSER_STOP", 0xA9},
                                  {"BROWSER_SEARCH", 0xAA},
                                  {"BROWSER_FAVORITES", 0xAB},
                                  {"BROWSER_HOME", 0xAC},
                                  {"VOLUME_MUTE", 0xAD},
                                  {"VOLUME_DOWN", 0xAE},
                                  {"VOLUME_UP", 0xAF},
                                  {"MEDIA_NEXT_TRACK", 0xB0},
                                  {"MEDIA_PREV_TRACK", 0xB1},
                                  {"MEDIA_STOP", 0xB2},
                                  {"MEDIA_PLAY_PAUSE", 0xB3},
                                  {"LAUNCH_MAIL", 0xB4},
                                  {"LAUNCH_MEDIA_SELECT", 0xB5},
                                  {"LAUNCH_APP1", 0xB6},
                                  {"LAUNCH_APP2", 0xB7},
                              });
    // The list is complete here: 37 + 10 + 26 + 4 + 10 + 6 + 24 + 32 = 149 entries, the number the
    // table test requires.
    for (auto& entry : names)
        entry.first = "VKEY_" + entry.first;
    return names;
}

// The display name of every code that has one.
std::map<uint32_t, std::string> ExpectedDisplayNames()
{
    // A map, because a code has at most one display name even when it has several key names. 0x08
    // and 0x09 are left out on purpose of the check: a code not found here is expected to display
    // as empty text.
    std::map<uint32_t, std::string> display = {
        {0x0C, "Clear"},          {0x0D, "Return"},        {0x10, "Shift"},           {0x11, "Control"},
        {0x12, "Menu"},           {0x13, "Pause"},         {0x14, "Capital"},         {0x15, "Kana"},
        {0x17, "Junja"},          {0x18, "Final"},         {0x19, "Hanja"},           {0x1B, "Escape"},
        {0x1C, "Convert"},        {0x1D, "Non-convert"},   {0x1E, "Accept"},          {0x1F, "Mode Change"},
        {0x20, "Space"},          {0x21, "Page Up"},       {0x22, "Page Down"},       {0x23, "End"},
        {0x24, "Home"},           {0x25, "Left Arrow"},    {0x26, "Up Arrow"},        {0x27, "Right Arrow"},
        {0x28, "Down Arrow"},     {0x29, "Select"},        {0x2A, "Print"},           {0x2B, "Execute"},
        {0x2C, "Snapshot"},       {0x2D, "Insert"},        {0x2E, "Del"},             {0x2F, "Help"},
        {0x5B, "Left Win"},       {0x5C, "Right Win"},     {0x5D, "Apps"},            {0x5F, "Sleep"},
        {0x6A, "*"},              {0x6B, "+"},             {0x6C, "Separator"},       {0x6D, "-"},
        {0x6E, "."},              {0x6F, "/"},             {0x90, "Numlock"},         {0x91, "Scroll"},
        {0x92, "NEC Equal"},      {0x93, "Masshou"},       {0x94, "Touroku"},         {0x95, "Loya"},
        {0x96, "Roya"},           {0xA0, "Left Shift"},    {0xA1, "Right Shift"},     {0xA2, "Left Control"},
        {0xA3, "Right Control"},  {0xA4, "Left Menu"},     {0xA5, "Right Menu"},      {0xA6, "Browser Back"},
        {0xA7, "Browser Forward"}, {0xA8, "Browser Refresh"}, {0xA9, "Browser Stop"}, {0xAA, "Browser Search"},
        {0xAB, "Browser Favorites"}, {0xAC, "Browser Home"}, {0xAD, "Volume Mute"},  {0xAE, "Volume Down"},
        {0xAF, "Volume Up"},      {0xB0, "Media Next Track"}, {0xB1, "Media Prev Track"}, {0xB2, "Media Stop"},
        {0xB3, "Media Play Pause"}, {0xB4, "Launch Mail"}, {0xB5, "Launch Media Select"}, {0xB6, "Launch App 1"},
        {0xB7, "Launch App 2"},
    };
    // One pass fills both digit rows, which must stay distinguishable: 0x35 shows as "5" and 0x65
    // as "Numpad 5".
    for (int i = 0; i < 10; ++i)
    {
        display[uint32_t(0x30 + i)] = std::string(1, char('0' + i));
        display[uint32_t(0x60 + i)] = "Numpad " + std::to_string(i);
    }
    for (int i = 0; i < 26; ++i)
        display[uint32_t(0x41 + i)] = std::string(1, char('A' + i));
    for (int i = 1; i <= 24; ++i)
        display[uint32_t(0x6F + i)] = "F" + std::to_string(i);
    return display;
}

// Equal counts, strictly rising names and every expected name found together prove that the table
// holds exactly the expected set, with no duplicate and no extra entry.
TEST(KeyCodeTest, TheNameTableHoldsThe149NamesInCodeUnitOrder)
{
    const auto expected = ExpectedNames();
    ASSERT_EQ(size_t(KeyCode::kVirtualKeyNameCount), expected.size());

    const auto names = GetVirtualKeyNames();
    ASSERT_EQ(KeyCode::kVirtualKeyNameCount, names.GetCount());
    std::map<std::string, uint32_t> table;
    for (int i = 0; i < names.GetCount(); ++i)
    {
        const auto& entry = names.GetItem(unsigned(i));
        if (i > 0)
        {
            // The comparison goes by code unit, not by number, so VKEY_F10 comes before VKEY_F2.
            // Being strict, it also rules out the same name twice.
            EXPECT_TRUE(names.GetItem(unsigned(i - 1)).first < entry.first) << Narrow(entry.first);
        }
        table[Narrow(entry.first)] = entry.second;
    }

    for (const auto& [name, code] : expected)
    {
        SCOPED_TRACE(name);
        // Has to stop the test on a missing name, since the subscript on the next line would
        // otherwise insert it with the code 0.
        ASSERT_EQ(1u, table.count(name));
        EXPECT_EQ(Hex(code), Hex(table[name]));
        EXPECT_EQ(Hex(code), Hex(LookupVirtualKey(WideString(name.c_str()))));
        // Every name parses to its own code, and reads back through the
        // storage form.  Modifiers are found anywhere in the text, so the
        // names holding "SHIFT" come with Shift.
        const KeyCode parsed = KeyCode::FromString(WideString(name.c_str()));
        // VKEY_LSHIFT, for example, parses to 0x20000000 + 0x02000000 + (0xA0 << 16) = 0x22A00000.
        const uint32_t shift = name.find("SHIFT") != std::string::npos ? KeyCode::kShift : 0;
        EXPECT_EQ(Hex(KeyCode::kKeyMessage | shift | code << 16), Hex(parsed.GetCode()));
        // The text need not return to the same name, only to the same code: VKEY_HANGUL is written
        // as VKEY_HANGEUL, and both are 0x15.
        EXPECT_EQ(parsed.GetCode(), KeyCode::FromString(parsed.ToString()).GetCode());
    }

    // The lookup is exact and case-sensitive.
    EXPECT_EQ(0u, LookupVirtualKey(WideString(u"vkey_a")));
    EXPECT_EQ(0u, LookupVirtualKey(WideString(u"VKEY_A ")));
    EXPECT_EQ(0u, LookupVirtualKey(WideString(u"A")));
    // Zero means not found. It cannot be mistaken for a key, as the lowest code in the table is
    // 0x08.
    EXPECT_EQ(0u, LookupVirtualKey(WideString()));
}

TEST(KeyCodeTest, EachCodeHasItsFirstNameAndItsFirstDisplayName)
{
    // The first name in the table's (code-unit) order of each code.
    std::map<uint32_t, std::string> firstName;
    // Keeps the smallest name for each code, whatever the order of entry. For 0x92 the list has
    // VKEY_OEM_NEC_EQUAL first, but VKEY_OEM_FJ_JISHO sorts lower and replaces it.
    for (const auto& [name, code] : ExpectedNames())
    {
        auto found = firstName.find(code);
        if (found == firstName.end() || name < found->second)
            firstName[code] = name;
    }
    const auto display = ExpectedDisplayNames();

    // Goes through all 256 values of the virtual-key field, so codes without a name are checked
    // too and must give empty text.
    for (uint32_t key = 0; key < 0x100; ++key)
    {
        SCOPED_TRACE(Hex(key));
        const auto name = firstName.find(key);
        EXPECT_EQ(name != firstName.end() ? name->second : "", Narrow(KeyCode::GetVirtualKeyName(key)));
        const auto shown = display.find(key);
        EXPECT_EQ(shown != display.end() ? shown->second : "", Narrow(KeyCode::GetVirtualKeyDisplayName(key)));
    }
    EXPECT_EQ("VKEY_HANGEUL", Narrow(KeyCode::GetVirtualKeyName(0x15)));
    EXPECT_EQ("VKEY_HANJA", Narrow(KeyCode::GetVirtualKeyName(0x19)));
    EXPECT_EQ("VKEY_OEM_FJ_JISHO", Narrow(KeyCode::GetVirtualKeyName(0x92)));
    EXPECT_EQ("Kana", Narrow(KeyCode::GetVirtualKeyDisplayName(0x15)));
    // These lookups do not cut the key to 8 bits as the constructor does: 0x141 has no name here,
    // rather than the name of 0x41.
    EXPECT_EQ("", Narrow(KeyCode::GetVirtualKeyName(0x141)));
    EXPECT_EQ("", Narrow(KeyCode::GetVirtualKeyDisplayName(0x141)));

    // A key code made from VK_BACK: storage text, no display name.
    const KeyCode back(0x08, true, 0, 0);
    EXPECT_EQ("VKEY_BACK", Narrow(back.ToString()));
    EXPECT_EQ("", Narrow(back.ToDisplayString()));
}

// Ties each constant to the table by name, so the two cannot drift apart. The spellings differ in
// places: kPrior and kNext belong to VKEY_PAGEUP and VKEY_PAGEDN.
TEST(KeyCodeTest, TheVirtualKeyValuesAreThoseOfTheirNames)
{
    const struct
    {
        uint32_t key;
        const char16_t* name;
    } cases[] = {
        {VirtualKey::kBack, u"VKEY_BACK"},
        {VirtualKey::kTab, u"VKEY_TAB"},
        {VirtualKey::kClear, u"VKEY_CLEAR"},
        {VirtualKey::kReturn, u"VKEY_RETURN"},
        {VirtualKey::kShift, u"VKEY_SHIFT"},
        {VirtualKey::kControl, u"VKEY_CONTROL"},
        {VirtualKey::kMenu, u"VKEY_MENU"},
        {VirtualKey::kPause, u"VKEY_PAUSE"},
        {VirtualKey::kCapital, u"VKEY_CAPITAL"},
        {VirtualKey::kEscape, u"VKEY_ESCAPE"},
        {VirtualKey::kSpace, u"VKEY_SPACE"},
        {VirtualKey::kPrior, u"VKEY_PAGEUP"},
        {VirtualKey::kNext, u"VKEY_PAGEDN"},
        {VirtualKey::kEnd, u"VKEY_END"},
        {VirtualKey::kHome, u"VKEY_HOME"},
        {VirtualKey::kLeft, u"VKEY_LEFT"},
        {VirtualKey::kUp, u"VKEY_UP"},
        {VirtualKey::kRight, u"VKEY_RIGHT"},
        {VirtualKey::kDown, u"VKEY_DOWN"},
        {VirtualKey::kSnapshot, u"VKEY_SNAPSHOT"},
        {VirtualKey::kInsert, u"VKEY_INSERT"},
        {VirtualKey::kDelete, u"VKEY_DELETE"},
        {VirtualKey::kLeftWin, u"VKEY_LWIN"},
        {VirtualKey::kRightWin, u"VKEY_RWIN"},
        {VirtualKey::kApps, u"VKEY_APPS"},
        {VirtualKey::kNumpad0, u"VKEY_NUMPAD0"},
        {VirtualKey::kMultiply, u"VKEY_MULTIPLY"},
        {VirtualKey::kAdd, u"VKEY_ADD"},
        {VirtualKey::kSeparator, u"VKEY_SEPARATOR"},
        {VirtualKey::kSubtract, u"VKEY_SUBTRACT"},
        {VirtualKey::kDecimal, u"VKEY_DECIMAL"},
        {VirtualKey::kDivide, u"VKEY_DIVIDE"},
        {VirtualKey::kF1, u"VKEY_F1"},
        {VirtualKey::kF24, u"VKEY_F24"},
        {VirtualKey::kNumLock, u"VKEY_NUMLOCK"},
        {VirtualKey::kScroll, u"VKEY_SCROLL"},
        {VirtualKey::kLeftShift, u"VKEY_LSHIFT"},
        {VirtualKey::kRightShift, u"VKEY_RSHIFT"},
        {VirtualKey::kLeftControl, u"VKEY_LCONTROL"},
        {VirtualKey::kRightControl, u"VKEY_RCONTROL"},
        {VirtualKey::kLeftMenu, u"VKEY_LMENU"},
        {VirtualKey::kRightMenu, u"VKEY_RMENU"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.key), Hex(LookupVirtualKey(WideString(c.name)))) << Narrow(c.name);
}

TEST(KeyCodeTest, PressCodesAreTheCodeWordsOfKeyPresses)
{
    // PressCode takes code-word modifier bits, the constructor the modifier
    // word; both give the same code word for the same press.
    const struct
    {
        uint32_t codeBits;
        uint32_t modifiers;
    } cases[] = {{0, 0},
                 {KeyCode::kShift, KeyCode::kModShift},
                 {KeyCode::kCtrl, KeyCode::kModCtrl},
                 {KeyCode::kCtrl | KeyCode::kShift, KeyCode::kModCtrl | KeyCode::kModShift},
                 {KeyCode::kAlt, KeyCode::kModAlt}};
    // The values in a braced list must share one type, hence the cast of the letter and the suffix
    // on 0x141. That last key checks that PressCode keeps only the low 8 bits, just as the
    // constructor does.
    for (uint32_t key : {VirtualKey::kReturn, VirtualKey::kEscape, VirtualKey::kDown, uint32_t('A'), 0x141u})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(Hex(key) + " " + Hex(c.codeBits));
            EXPECT_EQ(Hex(KeyCode(key, true, 0, c.modifiers).GetCode()),
                      Hex(KeyCode::PressCode(key, c.codeBits)));
        }
    }
    // Left out, the modifier argument means none: 0x20000000 + (0x0D << 16).
    EXPECT_EQ(Hex(0x200D0000), Hex(KeyCode::PressCode(VirtualKey::kReturn)));
    // Compiles only while PressCode can be evaluated at compile time, which a case label needs.
    static_assert(KeyCode::PressCode(VirtualKey::kEscape) == 0x201B0000u, "usable in case labels");
}

TEST(KeyCodeTest, KeyCodesLiveInArrays)
{
    KeyCodeArray codes;
    codes.AddItem(KeyCode::FromString(WideString(u"Ctrl+VKEY_C")));
    codes.AddItem(KeyCode(u'x', 0));
    KeyCodeArray copy = codes;
    // Overwrites the original after the copy was taken. The copy must still print Ctrl+VKEY_C,
    // which shows that the arrays do not share their elements.
    codes.GetItem(0) = KeyCode();
    ASSERT_EQ(2, copy.GetCount());
    EXPECT_EQ("Ctrl+VKEY_C", Narrow(copy.GetItem(0).ToString()));
    EXPECT_EQ("[120]", Narrow(copy.GetItem(1).ToString()));
}

} // namespace
