// The key translator: GDK-like key events in, the key codes a window
// dispatches out, and the key state it keeps.
#include "platform/window/KeyTranslator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace SV::Platform;

// A US keyboard as GDK describes it, with '@' on AltGr+Q (as on German
// keyboards) and three keys mapped to characters the layout lacks.
struct KeyDef
{
    // 0 stands for an event without a hardware keycode; repeats then have to be recognised by
    // virtual key.
    uint16_t keycode;
    uint32_t level0;
    uint32_t level1;
    // 0 means that AltGr does not change the key, so Event keeps the keyval chosen by Shift.
    uint32_t altGr = 0;
};

// The names are the ones used in the step strings. Keyvals below 0x100 are written as characters,
// the others as GDK's numbers.
const std::map<std::string, KeyDef>& Keys()
{
    static const std::map<std::string, KeyDef> keys = {
        {"a", {38, 'a', 'A'}},
        {"o", {32, 'o', 'O'}},
        {"q", {24, 'q', 'Q', '@'}},
        {"z", {52, 'z', 'Z'}},
        {"1", {10, '1', '!'}},
        {"6", {15, '6', '^'}},
        {"minus", {20, '-', '_'}},
        {"bracketleft", {34, '[', '{'}},
        {"backslash", {51, '\\', '|'}},
        {"bracketright", {35, ']', '}'}},
        {"space", {65, ' ', ' '}},
        {"tab", {23, 0xff09, 0xfe20}},
        {"return", {36, 0xff0d, 0xff0d}},
        {"kp_enter", {104, 0xff8d, 0xff8d}},
        {"backspace", {22, 0xff08, 0xff08}},
        {"escape", {9, 0xff1b, 0xff1b}},
        {"delete", {119, 0xffff, 0xffff}},
        {"f4", {70, 0xffc1, 0xffc1}},
        {"shift_l", {50, 0xffe1, 0xffe1}},
        {"shift_r", {62, 0xffe2, 0xffe2}},
        {"ctrl_l", {37, 0xffe3, 0xffe3}},
        {"ctrl_r", {105, 0xffe4, 0xffe4}},
        {"alt_l", {64, 0xffe9, 0xffe7}}, // Meta_L with Shift, as X keymaps have it
        {"alt_r", {108, 0xffea, 0xffe8}},
        {"super_l", {133, 0xffeb, 0xffeb}},
        {"super_r", {134, 0xffec, 0xffec}},
        {"altgr", {92, 0xfe03, 0xfe03}},
        {"caps", {66, 0xffe5, 0xffe5}},
        {"numlock", {77, 0xff7f, 0xff7f}},
        {"eacute", {200, 0xe9, 0xc9}},
        {"smiley", {201, 0x100263A, 0x100263A}},
        {"clef", {202, 0x101D11E, 0x101D11E}},
        // A key whose events carry no hardware keycode.
        {"bare_a", {0, 'a', 'A'}},
    };
    return keys;
}

// gdk_keyval_to_unicode for the keyvals above.
uint32_t Unicode(uint32_t keyval)
{
    // In these two ranges a keyval equals its Latin-1 code point.
    if ((keyval >= 0x20 && keyval <= 0x7e) || (keyval >= 0xa0 && keyval <= 0xff))
        return keyval;
    // Keyvals for other Unicode characters are the code point plus 0x1000000, so 0x100263A gives
    // 0x263A and 0x101D11E gives 0x1D11E.
    if (keyval >= 0x1000100)
        return keyval - 0x1000000;
    // Keys that type a control character. Whatever is not listed, such as a modifier or function
    // key, gives 0 for no character.
    switch (keyval)
    {
    case 0xff08:
        return 0x08;
    case 0xff09:
        return 0x09;
    case 0xff0d:
    case 0xff8d:
        return 0x0d;
    case 0xff1b:
        return 0x1b;
    case 0xffff:
        return 0x7f;
    default:
        return 0;
    }
}

// Plays keys into a translator as GDK would report them: Shift and AltGr
// choose the keyval, the event's state names the modifiers held before it.
class Keyboard
{
public:
    // Keeps a reference, so the translator has to outlive the keyboard; the tests declare it
    // first.
    explicit Keyboard(KeyTranslator& translator) : mTranslator(translator) {}

    // Steps separated by blanks: "+name" press, "-name" release, "~name"
    // released where the window did not see it, "^name" pressed there.
    void Play(const std::string& steps)
    {
        std::istringstream in(steps);
        std::string step;
        while (in >> step)
        {
            const std::string name = step.substr(1);
            // at() throws for a name that is not in the table, so a typing mistake in a step
            // string fails the test.
            const KeyDef& key = Keys().at(name);
            switch (step[0])
            {
            case '+':
                // The event is built before mDown changes, because its state has to name the
                // modifiers held before it. Pressing Shift therefore reports no Shift yet, and
                // releasing it still reports Shift as held.
                mTranslator.Translate(Event(key, true), codes);
                // Pressing a name that is already down leaves the set as it is, which is how "+a
                // +a" plays an auto-repeat.
                mDown.insert(name);
                break;
            case '-':
                mTranslator.Translate(Event(key, false), codes);
                mDown.erase(name);
                break;
            case '~':
                // The translator is told nothing here. It can notice the change only from the held
                // modifiers that the next event reports.
                mDown.erase(name);
                break;
            case '^':
                mDown.insert(name);
                break;
            default:
                ADD_FAILURE() << "bad step " << step;
            }
        }
    }

    // Builds what GDK would report for the key in the current state of mDown, without changing
    // that state or calling the translator.
    KeyEventInfo Event(const KeyDef& key, bool press) const
    {
        KeyEventInfo event;
        event.press = press;
        event.hardwareKeycode = key.keycode;
        event.level0Keyval = key.level0;
        event.level1Keyval = key.level1;
        const bool shift = Held("shift_l") || Held("shift_r");
        event.keyval = shift ? key.level1 : key.level0;
        // AltGr wins over Shift, but only for a key that has an AltGr keyval: with AltGr held, q
        // reports '@' with altGrLevel set, while a reports plain 'a'.
        if (Held("altgr") && key.altGr != 0)
        {
            event.keyval = key.altGr;
            event.altGrLevel = true;
        }
        event.character = Unicode(event.keyval);
        event.heldKnown = true;
        if (shift)
            event.heldBefore |= KeyEventInfo::kHeldShift;
        // One flag covers both sides, as in GDK's modifier state. Which Ctrl key is meant is left
        // to the translator, which has to remember the presses it saw.
        if (Held("ctrl_l") || Held("ctrl_r"))
            event.heldBefore |= KeyEventInfo::kHeldCtrl;
        if (Held("alt_l") || Held("alt_r"))
            event.heldBefore |= KeyEventInfo::kHeldAlt;
        if (Held("super_l") || Held("super_r"))
            event.heldBefore |= KeyEventInfo::kHeldWin;
        return event;
    }

    // Grows over successive Play calls; tests clear it to look at the last steps alone.
    std::vector<KeyCode> codes;

private:
    bool Held(const char* name) const { return mDown.count(name) != 0; }

    KeyTranslator& mTranslator;
    // The keys that are really down. After a "~" or "^" step this differs from what the translator
    // believes.
    std::set<std::string> mDown;
};

// digits is the least width, filled with zeros; a larger value is not cut off.
std::string Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// "code/side/data" per code, blank-separated.
std::string Describe(const std::vector<KeyCode>& codes)
{
    std::string text;
    for (const KeyCode& code : codes)
    {
        if (!text.empty())
            text += ' ';
        text += Hex(code.GetCode(), 8) + "/" + Hex(code.GetSide(), 2) + "/" + std::to_string(code.GetData());
    }
    return text;
}

// Only the character codes, code words only.
std::string Characters(const std::vector<KeyCode>& codes)
{
    std::string text;
    for (const KeyCode& code : codes)
    {
        // Skips key presses and releases, which carry a virtual key, and codes without a
        // character, such as 04000000 from a key off the layout with Alt held.
        if (code.HasVirtualKey() || (code.GetCode() & KeyCode::kCharacterMask) == 0)
            continue;
        if (!text.empty())
            text += ' ';
        text += Hex(code.GetCode(), 8);
    }
    return text;
}

// steps is in the notation of Keyboard::Play, and codes is the text Describe gives for the result.
struct SequenceCase
{
    const char* what;
    const char* steps;
    const char* codes;
};

// How to read a code word: 20000000 marks a press, 01000000 is Ctrl, 02000000 Shift, 04000000 Alt
// and 08000000 Win. The next byte is the virtual key and the low four digits are the character. In
// the side byte, 01 and 02 are left and right Shift, 04 and 08 Ctrl, 10 and 20 Alt, 40 and 80 Win.
// The last number is 1 for a repeat or a release.
const SequenceCase kSequences[] = {
    {"letter", "+a -a", "20410000/00/0 00000061/00/0 00410000/00/1"},
    {"left Shift and a letter", "+shift_l +a -a -shift_l",
     "22100000/01/0 22410000/01/0 02000041/00/0 02410000/01/1 00100000/00/1"},
    {"right Shift and a letter", "+shift_r +a -a -shift_r",
     "22100000/02/0 22410000/02/0 02000041/00/0 02410000/02/1 00100000/00/1"},
    {"digit", "+1 -1", "20310000/00/0 00000031/00/0 00310000/00/1"},
    {"Shift and a digit types its symbol", "+shift_l +1 -1 -shift_l",
     "22100000/01/0 22310000/01/0 02000021/00/0 02310000/01/1 00100000/00/1"},
    {"Shift+Tab (ISO_Left_Tab) is Tab", "+shift_l +tab -tab -shift_l",
     "22100000/01/0 22090000/01/0 02000009/00/0 02090000/01/1 00100000/00/1"},
    {"Ctrl+O", "+ctrl_l +o -o -ctrl_l", "21110000/04/0 214F0000/04/0 0100000F/00/0 014F0000/04/1 00110000/00/1"},
    {"right Ctrl+A types character 1", "+ctrl_r +a -a -ctrl_r",
     "21110000/08/0 21410000/08/0 01000001/00/0 01410000/08/1 00110000/00/1"},
    {"Alt+F4 carries Alt and types nothing", "+alt_l +f4 -f4 -alt_l",
     "24120000/10/0 24730000/10/0 04730000/10/1 00120000/00/1"},
    {"Alt pressed under Shift arrives as Meta_L", "+shift_l +alt_l -alt_l -shift_l",
     "22100000/01/0 26120000/11/0 02120000/01/1 00100000/00/1"},
    {"Win held types nothing", "+super_l +a -a -super_l", "285B0000/40/0 28410000/40/0 08410000/40/1 005B0000/00/1"},
    {"right Win", "+super_r +a -a -super_r", "285C0000/80/0 28410000/80/0 08410000/80/1 005C0000/00/1"},
    {"Delete types nothing", "+delete -delete", "202E0000/00/0 002E0000/00/1"},
    {"Backspace types 8", "+backspace -backspace", "20080000/00/0 00000008/00/0 00080000/00/1"},
    {"Return types 13", "+return -return", "200D0000/00/0 0000000D/00/0 000D0000/00/1"},
    {"keypad Enter is Return", "+kp_enter -kp_enter", "200D0000/00/0 0000000D/00/0 000D0000/00/1"},
    {"Escape types 27", "+escape -escape", "201B0000/00/0 0000001B/00/0 001B0000/00/1"},
    {"auto-repeat: presses of a held key are repeats and type again", "+a +a +a -a",
     "20410000/00/0 00000061/00/0 20410000/00/1 00000061/00/0 20410000/00/1 00000061/00/0 00410000/00/1"},
    {"a held modifier repeats", "+shift_l +shift_l -shift_l", "22100000/01/0 22100000/01/1 00100000/00/1"},
    {"repeats told apart by virtual key without keycodes", "+bare_a +bare_a -bare_a",
     "20410000/00/0 00000061/00/0 20410000/00/1 00000061/00/0 00410000/00/1"},
    {"Alt and a letter", "+alt_l +a -a -alt_l", "24120000/10/0 24410000/10/0 04410000/10/1 00120000/00/1"},
    {"Ctrl+Alt and a letter types nothing", "+ctrl_l +alt_l +a -a -alt_l -ctrl_l",
     "21110000/04/0 25120000/14/0 25410000/14/0 05410000/14/1 01120000/04/1 00110000/00/1"},
    {"AltGr is left Ctrl with right Alt and types its level", "+altgr +q -q -altgr",
     "25120000/24/0 25510000/24/0 05000040/00/0 05510000/24/1 00120000/00/1"},
    {"a key off the layout types its character and gives no key code", "+eacute -eacute", "000000E9/00/0"},
    {"a key without virtual key counts with Alt, as the modifiers alone", "+alt_l +eacute -eacute -alt_l",
     "24120000/10/0 04000000/10/0 04000000/10/0 00120000/00/1"},
    {"a key without virtual key gives nothing with Ctrl alone", "+ctrl_l +eacute -eacute -ctrl_l",
     "21110000/04/0 00110000/00/1"},
    {"a character beyond the BMP types two code units", "+clef -clef", "0000D834/00/0 0000DD1E/00/0"},
    {"a modifier released in another window is forgotten", "+shift_l ~shift_l +a -a",
     "22100000/01/0 20410000/00/0 00000061/00/0 00410000/00/1"},
    {"a modifier pressed in another window counts as the left key", "^ctrl_l +o -o -ctrl_l",
     "214F0000/04/0 0100000F/00/0 014F0000/04/1 00110000/00/1"},
    {"a forgotten key's next press is no repeat", "+shift_l ~shift_l +a -a +shift_l -shift_l",
     "22100000/01/0 20410000/00/0 00000061/00/0 00410000/00/1 22100000/01/0 00100000/00/1"},
};

// Take left Shift with a letter: 22100000/01 shows that a modifier already counts in its own
// press. The letter gives 22410000/01 for the key and 02000041/00 for 'A', a character code
// without a side. The final 00100000/00 shows that a modifier no longer counts in its own release.
TEST(KeyTranslatorTest, EventSequencesGiveTheCodesWindowsWould)
{
    for (const SequenceCase& c : kSequences)
    {
        // Each case gets a fresh translator, so held keys cannot leak from one sequence into the
        // next.
        KeyTranslator translator;
        Keyboard keyboard(translator);
        keyboard.Play(c.steps);
        EXPECT_EQ(c.codes, Describe(keyboard.codes)) << c.what << " (" << c.steps << ")";
        // This also covers the sequences where a modifier changes unseen: by their end the
        // translator must have dropped it.
        EXPECT_EQ(0u, translator.GetModifierWord()) << c.what;
    }
}

// held lists key names without signs, separated by blanks. An empty characters text means that the
// press types nothing.
struct CharacterCase
{
    const char* held;
    const char* key;
    const char* characters;
};

const CharacterCase kCharacters[] = {
    {"", "a", "00000061"},
    {"shift_l", "a", "02000041"},
    {"ctrl_l", "a", "01000001"},
    {"ctrl_l shift_l", "z", "0300001A"},
    {"ctrl_l", "bracketleft", "0100001B"},
    {"ctrl_l", "backslash", "0100001C"},
    {"ctrl_l", "bracketright", "0100001D"},
    {"ctrl_l shift_l", "6", "0300001E"},
    {"ctrl_l shift_l", "minus", "0300001F"},
    {"ctrl_l", "backspace", "0100007F"},
    {"ctrl_l", "return", "0100000A"},
    {"ctrl_l", "escape", "0100001B"},
    {"ctrl_l", "space", "01000020"},
    {"ctrl_l", "tab", ""},
    {"ctrl_l", "1", ""},
    {"ctrl_l", "6", ""},
    {"", "space", "00000020"},
    {"", "tab", "00000009"},
    {"shift_l", "return", "0200000D"},
    {"shift_l", "delete", ""},
    {"", "f4", ""},
    {"alt_l", "a", ""},
    {"alt_r", "1", ""},
    {"alt_l", "return", ""},
    {"super_l", "a", ""},
    {"super_r", "return", ""},
    {"super_l", "eacute", ""},
    {"ctrl_l alt_l", "q", ""},
    {"altgr", "q", "05000040"},
    {"altgr", "a", ""},
    {"shift_l", "eacute", "020000C9"},
    {"", "smiley", "0000263A"},
};

TEST(KeyTranslatorTest, CharactersFollowWindowsRulesForModifiers)
{
    for (const CharacterCase& c : kCharacters)
    {
        KeyTranslator translator;
        Keyboard keyboard(translator);
        std::string steps;
        std::istringstream held(c.held);
        std::string name;
        // The blank in front does no harm, since Play reads the steps word by word; an empty held
        // gives no steps.
        while (held >> name)
            steps += " +" + name;
        keyboard.Play(steps);
        // Drops the codes of the modifiers, so that what remains comes from the key under test.
        keyboard.codes.clear();
        keyboard.Play(std::string("+") + c.key);
        EXPECT_EQ(c.characters, Characters(keyboard.codes)) << c.held << " + " << c.key;
    }
}

// The bits of word follow from the cases. Shift sets 0x08 with 0x10 for left and 0x20 for right;
// Ctrl 0x01 with 0x02 left and 0x04 right; Alt 0x40 with 0x80 left and 0x100 right; Win 0x200 with
// 0x400 left and 0x800 right. Both Ctrl keys, left Shift and left Alt make 0x07 + 0x18 + 0xC0 =
// 0xDF.
struct ModifierCase
{
    const char* held;
    uint32_t word;
    // Virtual keys that must be down while held is pressed. For letters and digits the virtual key
    // is the ASCII code of the capital letter or digit, hence 'A' for the key a.
    std::vector<uint32_t> down;
    // Virtual keys that must not be down; a sample chosen per case, mainly the opposite side and
    // other modifiers.
    std::vector<uint32_t> up;
};

TEST(KeyTranslatorTest, ModifierWordAndKeyStateTellTheSides)
{
    namespace VK = VirtualKey;
    const ModifierCase cases[] = {
        {"", 0x000, {}, {VK::kShift, VK::kControl, VK::kMenu, VK::kLeftWin}},
        {"shift_l shift_r", 0x038, {VK::kShift, VK::kLeftShift, VK::kRightShift}, {VK::kControl}},
        {"ctrl_r", 0x005, {VK::kControl, VK::kRightControl}, {VK::kLeftControl, VK::kShift}},
        {"alt_r", 0x140, {VK::kMenu, VK::kRightMenu}, {VK::kLeftMenu, VK::kControl}},
        {"alt_l", 0x0C0, {VK::kMenu, VK::kLeftMenu}, {VK::kRightMenu}},
        {"super_l", 0x600, {VK::kLeftWin}, {VK::kRightWin}},
        {"super_r", 0xA00, {VK::kRightWin}, {VK::kLeftWin}},
        {"altgr", 0x143, {VK::kControl, VK::kLeftControl, VK::kMenu, VK::kRightMenu}, {VK::kRightControl, VK::kLeftMenu}},
        {"ctrl_l ctrl_r shift_l alt_l", 0x0DF, {VK::kLeftControl, VK::kRightControl, VK::kLeftShift, VK::kLeftMenu}, {}},
        {"a 1 f4", 0x000, {'A', '1', VK::kF1 + 3}, {'B', VK::kShift}},
    };
    for (const ModifierCase& c : cases)
    {
        KeyTranslator translator;
        Keyboard keyboard(translator);
        std::string steps;
        std::istringstream held(c.held);
        std::string name;
        while (held >> name)
            steps += " +" + name;
        keyboard.Play(steps);
        EXPECT_EQ(c.word, translator.GetModifierWord()) << c.held;
        for (uint32_t vk : c.down)
            EXPECT_TRUE(translator.IsKeyDown(vk)) << c.held << ": 0x" << Hex(vk, 2);
        for (uint32_t vk : c.up)
            EXPECT_FALSE(translator.IsKeyDown(vk)) << c.held << ": 0x" << Hex(vk, 2);

        // The keys were not released, so only Reset can have cleared the word and the key states.
        translator.Reset();
        EXPECT_EQ(0u, translator.GetModifierWord()) << c.held;
        for (uint32_t vk : c.down)
            EXPECT_FALSE(translator.IsKeyDown(vk)) << c.held << " after Reset: 0x" << Hex(vk, 2);
    }
}

TEST(KeyTranslatorTest, BothShiftKeysCountUntilTheLastIsReleased)
{
    KeyTranslator translator;
    Keyboard keyboard(translator);
    keyboard.Play("+shift_l +shift_r -shift_l");
    // 0x08 for Shift as such plus 0x20 for the right key; the left key's 0x10 is gone.
    EXPECT_EQ(0x28u, translator.GetModifierWord());
    keyboard.codes.clear();
    keyboard.Play("+a");
    // The letter still counts as shifted and names side 02, the key that is left.
    EXPECT_EQ("22410000/02/0 02000041/00/0", Describe(keyboard.codes));
    keyboard.Play("-a -shift_r");
    EXPECT_EQ(0u, translator.GetModifierWord());
}

TEST(KeyTranslatorTest, ResetForgetsHeldKeysSoTheNextPressIsNoRepeat)
{
    KeyTranslator translator;
    Keyboard keyboard(translator);
    keyboard.Play("+a");
    // Without this, the second press would count as a repeat and end in /1, because a was not
    // released in between.
    translator.Reset();
    keyboard.codes.clear();
    keyboard.Play("+a");
    EXPECT_EQ("20410000/00/0 00000061/00/0", Describe(keyboard.codes));
}

TEST(KeyTranslatorTest, LockKeysToggleOnEachFreshPress)
{
    namespace VK = VirtualKey;
    KeyTranslator translator;
    Keyboard keyboard(translator);
    EXPECT_FALSE(translator.IsKeyToggled(VK::kCapital));
    keyboard.Play("+caps");
    EXPECT_TRUE(translator.IsKeyToggled(VK::kCapital));
    EXPECT_TRUE(translator.IsKeyDown(VK::kCapital));
    // The first step is a second press without a release, so it is a repeat and leaves the toggle
    // on. A toggle that followed raw press events would be off here.
    keyboard.Play("+caps -caps");
    EXPECT_TRUE(translator.IsKeyToggled(VK::kCapital)) << "an auto-repeat does not toggle";
    EXPECT_FALSE(translator.IsKeyDown(VK::kCapital));
    // A fresh press switches Caps Lock off again, while Num Lock goes on independently of it.
    keyboard.Play("+caps -caps +numlock -numlock");
    EXPECT_FALSE(translator.IsKeyToggled(VK::kCapital));
    EXPECT_TRUE(translator.IsKeyToggled(VK::kNumLock));
    translator.Reset();
    EXPECT_TRUE(translator.IsKeyToggled(VK::kNumLock)) << "Reset keeps toggles";

    // Sets a toggle without a key press, for a lock state learned in another way.
    translator.SetToggled(VK::kScroll, true);
    EXPECT_TRUE(translator.IsKeyToggled(VK::kScroll));
    translator.SetToggled('A', true);
    EXPECT_FALSE(translator.IsKeyToggled('A')) << "only lock keys have a toggle";
}

// level0 and level1 are the keyvals the key gives without and with Shift, 0 where there is none. A
// vk of 0 means that the key has no virtual key.
struct KeyvalCase
{
    uint32_t keyval;
    uint32_t level0;
    uint32_t level1;
    uint32_t vk;
    const char* what;
};

// The keyval decides where it is known, and the key's levels help where it is not. KP_1 gives 0x61
// although its level 0 is KP_End, whereas the Cyrillic 0x6c1 falls back on 'c' and gives 0x43. The
// keyval 0xe9 becomes 0x32 when level 1 is '2', but 0 when level 1 is 0xc9.
TEST(KeyTranslatorTest, KeyvalsMapToVirtualKeysByTable)
{
    const KeyvalCase cases[] = {
        {'a', 'a', 'A', 0x41, "letter"},
        {'A', 'a', 'A', 0x41, "shifted letter"},
        {'A', 0, 0, 0x41, "letter without level 0"},
        {'Z', 'z', 'Z', 0x5A, "last letter"},
        {'0', '0', ')', 0x30, "digit"},
        {'(', '9', '(', 0x39, "shifted digit"},
        {0x6c1, 'c', 'C', 0x43, "Cyrillic keyval on a key whose Latin letter is C"},
        {'&', '&', '1', 0x31, "AZERTY digit row: the digit is on level 1"},
        {0xe9, 0xe9, '2', 0x32, "AZERTY e-acute key is 2"},
        {0xffbe, 0xffbe, 0, 0x70, "F1"},
        {0xffc1, 0xffc1, 0, 0x73, "F4"},
        {0xffd5, 0xffd5, 0, 0x87, "F24"},
        {0x1008fe04, 0xffc1, 0, 0x73, "Ctrl+Alt+F4's console switch keyval is still F4"},
        {0xff51, 0xff51, 0, 0x25, "Left"},
        {0xff52, 0xff52, 0, 0x26, "Up"},
        {0xff53, 0xff53, 0, 0x27, "Right"},
        {0xff54, 0xff54, 0, 0x28, "Down"},
        {0xff50, 0xff50, 0, 0x24, "Home"},
        {0xff57, 0xff57, 0, 0x23, "End"},
        {0xff55, 0xff55, 0, 0x21, "Page Up"},
        {0xff56, 0xff56, 0, 0x22, "Page Down"},
        {0xff63, 0xff63, 0, 0x2D, "Insert"},
        {0xffff, 0xffff, 0, 0x2E, "Delete"},
        {0xff08, 0xff08, 0, 0x08, "BackSpace"},
        {0xff09, 0xff09, 0xfe20, 0x09, "Tab"},
        {0xfe20, 0xff09, 0xfe20, 0x09, "ISO_Left_Tab"},
        {0xff0d, 0xff0d, 0, 0x0D, "Return"},
        {0xff8d, 0xff8d, 0, 0x0D, "KP_Enter"},
        {0xff1b, 0xff1b, 0, 0x1B, "Escape"},
        {' ', ' ', ' ', 0x20, "space"},
        {0xffb1, 0xff9c, 0xffb1, 0x61, "KP_1 with Num Lock"},
        {0xff9c, 0xff9c, 0xffb1, 0x23, "KP_End without Num Lock"},
        {0xffae, 0xff9f, 0xffae, 0x6E, "KP_Decimal"},
        {0xff9f, 0xff9f, 0xffae, 0x2E, "KP_Delete"},
        {0xffab, 0xffab, 0, 0x6B, "KP_Add"},
        {0xffaa, 0xffaa, 0, 0x6A, "KP_Multiply"},
        {0xffad, 0xffad, 0, 0x6D, "KP_Subtract"},
        {0xffaf, 0xffaf, 0, 0x6F, "KP_Divide"},
        {0xffe1, 0xffe1, 0, 0x10, "Shift_L"},
        {0xffe2, 0xffe2, 0, 0x10, "Shift_R"},
        {0xffe3, 0xffe3, 0, 0x11, "Control_L"},
        {0xffe4, 0xffe4, 0, 0x11, "Control_R"},
        {0xffe9, 0xffe9, 0xffe7, 0x12, "Alt_L"},
        {0xffe7, 0xffe9, 0xffe7, 0x12, "Meta_L"},
        {0xffea, 0xffea, 0, 0x12, "Alt_R"},
        {0xfe03, 0xfe03, 0, 0x12, "ISO_Level3_Shift (AltGr)"},
        {0xffeb, 0xffeb, 0, 0x5B, "Super_L"},
        {0xffec, 0xffec, 0, 0x5C, "Super_R"},
        {0xff67, 0xff67, 0, 0x5D, "Menu"},
        {0xffe5, 0xffe5, 0, 0x14, "Caps_Lock"},
        {0xff7f, 0xff7f, 0, 0x90, "Num_Lock"},
        {0xff14, 0xff14, 0, 0x91, "Scroll_Lock"},
        {0xff13, 0xff13, 0, 0x13, "Pause"},
        {0xff61, 0xff61, 0, 0x2C, "Print"},
        {';', ';', ':', 0xBA, "semicolon"},
        {'=', '=', '+', 0xBB, "equal"},
        {',', ',', '<', 0xBC, "comma"},
        {'-', '-', '_', 0xBD, "minus"},
        {'.', '.', '>', 0xBE, "period"},
        {'/', '/', '?', 0xBF, "slash"},
        {'`', '`', '~', 0xC0, "grave"},
        {'[', '[', '{', 0xDB, "bracketleft"},
        {'\\', '\\', '|', 0xDC, "backslash"},
        {']', ']', '}', 0xDD, "bracketright"},
        {'\'', '\'', '"', 0xDE, "apostrophe"},
        {'<', '<', '>', 0xE2, "the extra ISO key"},
        {0xfc, 0xfc, 0xdc, 0xBA, "German u-umlaut"},
        {0x1008ff12, 0x1008ff12, 0, 0xAD, "XF86AudioMute"},
        {0xe9, 0xe9, 0xc9, 0, "a letter outside ASCII without a digit on level 1"},
        {0x100263A, 0x100263A, 0, 0, "a Unicode keyval"},
        {0xfe51, 0, 0, 0xDD, "dead_acute"},
    };
    // The function is static and works from its three arguments, so the cases need no translator
    // and their order does not matter.
    for (const KeyvalCase& c : cases)
        EXPECT_EQ(c.vk, KeyTranslator::VirtualKeyFromKeyval(c.keyval, c.level0, c.level1))
            << c.what << " (keyval 0x" << Hex(c.keyval, 4) << ")";
}

TEST(KeyTranslatorTest, SharedIsOneProcessWideState)
{
    // Compares addresses without playing keys into the shared translator, whose state would
    // otherwise carry over into later tests in this process.
    EXPECT_EQ(&KeyTranslator::Shared(), &KeyTranslator::Shared());
}

} // namespace
