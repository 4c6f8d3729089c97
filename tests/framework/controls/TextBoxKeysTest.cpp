// The text box's keys: the key rules, word moves, surrogate pairs typed and
// stepped over, the filter and the maximum length for typed characters.
#include "TextBoxTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace TextBoxTest;
namespace VK = VirtualKey;

// These bits combine with |, as in kCtrl | kShift for a word move that extends the selection.
// Where a row passes none, Scene::Vk uses 0.
constexpr uint32_t kCtrl = KeyCode::kModCtrl;
constexpr uint32_t kShift = KeyCode::kModShift;
constexpr uint32_t kAlt = KeyCode::kModAlt;

std::string N(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// One row of the key table: the state before the key, the key, the box's answer and the state
// after. Offsets and lengths count UTF-16 units.
struct KeyCase
{
    const char* name;
    std::u16string text;
    int32_t caret;
    // A selection to start from: start, length, anchor (length 0: none).
    int32_t selStart, selLength, anchor;
    KeyCode key;
    // 0 when the box uses the key up, 1 when it leaves it to others. A key can be used without
    // changing anything, such as Left at the start.
    SVRESULT handled;
    std::u16string textAfter;
    int32_t caretAfter;
    // The start is compared only when the length is above 0, so rows that expect no selection just
    // put 0 here.
    int32_t selStartAfter, selLengthAfter;
};

// Each row sets up text, caret and selection, sends one key and compares the whole state
// afterwards. The numbers in the comments between the rows group them by rule, so a new row
// belongs beside the others of its rule.
TEST(TextBoxKeysTest, KeyRulesTable)
{
    // The second argument is false for a release, where Scene::Vk passes true. Left is used on
    // purpose: the caret staying at 1 shows that the release did not act as a press.
    const KeyCode release = KeyCode(VK::kLeft, false, 0, 0);
    // Built from the raw word, with the virtual key in the bits from 16 up. The flag must win over
    // the Left it carries: the box answers 0 and the caret does not move.
    const KeyCode noKeyPart =
        KeyCode::FromWords(KeyCode::kNoKeyPart | (VK::kLeft << 16) | KeyCode::kKeyMessage);
    // With Shift the selection runs between the anchor and the caret: in "shift left shrinks" the
    // anchor is 1 and the caret goes from 3 to 2, leaving start 1 and length 1. Plain Left steps
    // from the caret and does not jump to the selection's edge. Ctrl+Right passes spaces, the word
    // and the spaces after it, so in "ab   cd ef" it goes from 3 to 8. Ctrl+A is the exception to
    // the caret rule: everything is selected, yet the caret stays at 2.
    const std::vector<KeyCase> cases = {
        // 2, 3: plain arrows clear the selection and step.
        {"left", u"ab cd", 2, 0, 0, 0, Scene::Vk(VK::kLeft), 0, u"ab cd", 1, 0, 0},
        {"left at start", u"ab cd", 0, 0, 0, 0, Scene::Vk(VK::kLeft), 0, u"ab cd", 0, 0, 0},
        {"left clears selection", u"ab cd", 3, 1, 2, 1, Scene::Vk(VK::kLeft), 0, u"ab cd", 2, 0, 0},
        {"right", u"ab cd", 4, 0, 0, 0, Scene::Vk(VK::kRight), 0, u"ab cd", 5, 0, 0},
        {"right at end", u"ab cd", 5, 0, 0, 0, Scene::Vk(VK::kRight), 0, u"ab cd", 5, 0, 0},
        // 4: never handled.
        {"up", u"ab", 1, 0, 0, 0, Scene::Vk(VK::kUp), 1, u"ab", 1, 0, 0},
        {"shift down", u"ab", 1, 0, 0, 0, Scene::Vk(VK::kDown, kShift), 1, u"ab", 1, 0, 0},
        {"ctrl shift up", u"ab", 1, 0, 0, 0, Scene::Vk(VK::kUp, kCtrl | kShift), 1, u"ab", 1, 0, 0},
        // 5, 6: Shift with an arrow.
        {"shift left at start", u"ab", 0, 0, 0, 0, Scene::Vk(VK::kLeft, kShift), 0, u"ab", 0, 0, 0},
        {"shift left selects", u"ab cd", 3, 0, 0, 0, Scene::Vk(VK::kLeft, kShift), 0, u"ab cd", 2, 2, 1},
        {"shift left shrinks", u"ab cd", 3, 1, 2, 1, Scene::Vk(VK::kLeft, kShift), 0, u"ab cd", 2, 1, 1},
        {"shift left grows", u"ab cd", 1, 1, 2, 3, Scene::Vk(VK::kLeft, kShift), 0, u"ab cd", 0, 0, 3},
        {"shift right at end", u"ab", 2, 0, 0, 0, Scene::Vk(VK::kRight, kShift), 0, u"ab", 2, 0, 0},
        {"shift right selects", u"ab cd", 1, 0, 0, 0, Scene::Vk(VK::kRight, kShift), 0, u"ab cd", 2, 1, 1},
        {"shift right shrinks", u"ab cd", 1, 1, 2, 3, Scene::Vk(VK::kRight, kShift), 0, u"ab cd", 2, 2, 1},
        {"shift right grows", u"ab cd", 3, 1, 2, 1, Scene::Vk(VK::kRight, kShift), 0, u"ab cd", 4, 1, 3},
        // 7 to 10: words.
        {"ctrl left in word", u"ab cd", 4, 0, 0, 0, Scene::Vk(VK::kLeft, kCtrl), 0, u"ab cd", 3, 0, 0},
        {"ctrl left at word start", u"ab cd", 3, 0, 0, 0, Scene::Vk(VK::kLeft, kCtrl), 0, u"ab cd", 0, 0, 0},
        {"ctrl right", u"ab cd", 0, 0, 0, 0, Scene::Vk(VK::kRight, kCtrl), 0, u"ab cd", 3, 0, 0},
        {"ctrl right from spaces", u"ab   cd ef", 3, 0, 0, 0, Scene::Vk(VK::kRight, kCtrl), 0, u"ab   cd ef",
         8, 0, 0},
        {"ctrl right last word", u"ab cd", 3, 0, 0, 0, Scene::Vk(VK::kRight, kCtrl), 0, u"ab cd", 5, 0, 0},
        {"ctrl shift right", u"ab cd", 0, 0, 0, 0, Scene::Vk(VK::kRight, kCtrl | kShift), 0, u"ab cd", 3, 0,
         3},
        {"ctrl shift left", u"ab cd", 5, 0, 0, 0, Scene::Vk(VK::kLeft, kCtrl | kShift), 0, u"ab cd", 3, 3, 2},
        // 11 to 14: Home and End.
        {"home", u"ab cd", 3, 1, 2, 1, Scene::Vk(VK::kHome), 0, u"ab cd", 0, 0, 0},
        {"end", u"ab cd", 1, 0, 0, 0, Scene::Vk(VK::kEnd), 0, u"ab cd", 5, 0, 0},
        {"shift home", u"ab cd", 3, 0, 0, 0, Scene::Vk(VK::kHome, kShift), 0, u"ab cd", 0, 0, 3},
        {"shift end", u"ab cd", 1, 0, 0, 0, Scene::Vk(VK::kEnd, kShift), 0, u"ab cd", 5, 1, 4},
        {"shift home at start", u"ab", 0, 0, 0, 0, Scene::Vk(VK::kHome, kShift), 0, u"ab", 0, 0, 0},
        // 15 to 17: deleting.
        {"backspace", u"ab cd", 3, 0, 0, 0, Scene::Vk(VK::kBack), 0, u"abcd", 2, 0, 0},
        {"backspace at start", u"ab", 0, 0, 0, 0, Scene::Vk(VK::kBack), 0, u"ab", 0, 0, 0},
        {"backspace selection", u"ab cd", 4, 1, 3, 1, Scene::Vk(VK::kBack), 0, u"ad", 1, 0, 0},
        {"shift delete", u"ab cd", 3, 0, 0, 0, Scene::Vk(VK::kDelete, kShift), 0, u"abcd", 2, 0, 0},
        {"delete", u"ab cd", 2, 0, 0, 0, Scene::Vk(VK::kDelete), 0, u"abcd", 2, 0, 0},
        {"delete at end", u"ab", 2, 0, 0, 0, Scene::Vk(VK::kDelete), 0, u"ab", 2, 0, 0},
        {"delete selection", u"ab cd", 1, 1, 3, 4, Scene::Vk(VK::kDelete), 0, u"ad", 1, 0, 0},
        {"ctrl delete", u"ab cd", 2, 0, 0, 0, Scene::Vk(VK::kDelete, kCtrl), 0, u"ab", 2, 0, 0},
        // 1: Ctrl+A selects and is left to the hot keys.
        {"ctrl a", u"ab cd", 2, 0, 0, 0, Scene::Vk('A', kCtrl), 1, u"ab cd", 2, 0, 5},
        // 19: characters.
        {"character", u"ab cd", 2, 0, 0, 0, Scene::Char(u'x'), 0, u"abx cd", 3, 0, 0},
        {"character replaces selection", u"ab cd", 3, 1, 2, 1, Scene::Char(u'x'), 0, u"axcd", 2, 0, 0},
        {"non-ascii letter", u"ab", 1, 0, 0, 0, Scene::Char(u'\u00E9'), 0, u"a\u00E9b", 2, 0, 0},
        {"cjk", u"", 0, 0, 0, 0, Scene::Char(u'\u65E5'), 0, u"\u65E5", 1, 0, 0},
        {"tab character", u"ab", 1, 0, 0, 0, Scene::Char(u'\t'), 1, u"ab", 1, 0, 0},
        {"control character", u"ab", 1, 0, 0, 0, Scene::Char(u'\x01'), 1, u"ab", 1, 0, 0},
        {"bidi control", u"ab", 1, 0, 0, 0, Scene::Char(u'\u202E'), 1, u"ab", 1, 0, 0},
        {"backspace character", u"ab", 1, 0, 0, 0, Scene::Char(u'\b'), 0, u"ab", 1, 0, 0},
        // 20: other key presses.
        {"letter key", u"ab", 1, 0, 0, 0, Scene::Vk('X'), 0, u"ab", 1, 0, 0},
        {"space key", u"ab", 1, 0, 0, 0, Scene::Vk(VK::kSpace), 0, u"ab", 1, 0, 0},
        {"ctrl letter", u"ab", 1, 0, 0, 0, Scene::Vk('X', kCtrl), 1, u"ab", 1, 0, 0},
        {"alt digit", u"ab", 1, 0, 0, 0, Scene::Vk('5', kAlt), 1, u"ab", 1, 0, 0},
        {"function key", u"ab", 1, 0, 0, 0, Scene::Vk(VK::kF1 + 4), 1, u"ab", 1, 0, 0},
        {"alt left", u"ab", 1, 0, 0, 0, Scene::Vk(VK::kLeft, kAlt), 1, u"ab", 1, 0, 0},
        // 21: releases and codes without a key part.
        {"release", u"ab", 1, 0, 0, 0, release, 0, u"ab", 1, 0, 0},
        {"no key part", u"ab", 1, 0, 0, 0, noKeyPart, 0, u"ab", 1, 0, 0},
        // 18: an accepted Enter goes on.
        {"enter", u"ab", 1, 0, 0, 0, Scene::Vk(VK::kReturn), 1, u"ab", 1, 0, 0},
    };
    // One scene serves all rows. Focused sets an empty text before the row's own, so nothing typed
    // or selected by one row reaches the next.
    Scene scene;
    for (const KeyCase& c : cases)
    {
        const RCPtr<LTextBox> box = scene.Focused(c.text);
        box->SetCaretPosition(c.caret, true);
        // Runs after the caret is placed. In each row with a selection the caret and the anchor
        // are its two ends, so a new row must keep to that for the Shift rules to make sense.
        if (c.selLength > 0)
            box->SetSelection(c.selStart, c.selLength, c.anchor);
        // Scene::Key calls the box's OnKeyDown directly, so this is the box's own answer, without
        // the window or the parent controls.
        EXPECT_EQ(c.handled, Scene::Key(*box, c.key)) << c.name;
        EXPECT_EQ(N(c.textAfter), N(U(box->GetText()))) << c.name;
        EXPECT_EQ(c.caretAfter, box->GetCaretPosition()) << c.name;
        EXPECT_EQ(c.selLengthAfter, box->GetSelectionLength()) << c.name;
        if (c.selLengthAfter > 0)
        {
            EXPECT_EQ(c.selStartAfter, box->GetSelectionStart()) << c.name;
        }
    }
}

// The anchor must be kept apart from the selection's start, because the start changes once the
// caret passes to the left of the anchor.
TEST(TextBoxKeysTest, ShiftArrowsKeepTheAnchorAcrossSteps)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abcdef");
    box->SetCaretPosition(3, true);
    // The caret goes from 3 to 5, which selects units 3 and 4, "de".
    for (int i = 0; i < 2; ++i)
        Scene::Key(*box, Scene::Vk(VK::kRight, kShift));
    EXPECT_EQ(u"de", scene.Selected());
    // Back across the anchor: the selection shrinks, vanishes, then grows
    // on the other side.
    for (int i = 0; i < 3; ++i)
        Scene::Key(*box, Scene::Vk(VK::kLeft, kShift));
    // The three steps take the caret to 4, 3 and 2: "d" is selected, then nothing, then "c".
    EXPECT_EQ(u"c", scene.Selected());
    EXPECT_EQ(2, box->GetCaretPosition());
    // Still 3, although the selection was empty after the second step back. Taking the anchor
    // afresh there would break a selection that turns around.
    EXPECT_EQ(3, box->GetSelectionAnchor());
}

TEST(TextBoxKeysTest, UnhandledKeysReachTheParentRoad)
{
    // Through the root window: Up is left to the parent chain and the hot
    // keys, a typed letter is used.
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"ab");
    const RCPtr<LKeyParam> up = LKeyParam::Create(Scene::Vk(VK::kUp), 1);
    scene.window->DispatchKey(up);
    // Stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_GE(up->seenBy.GetCount(), 1);
    // The box itself comes first in the list of controls that saw the key and passed it on.
    EXPECT_EQ(static_cast<LControl*>(box.Get()), up->seenBy.GetItem(0).Get());
    const RCPtr<LKeyParam> letter = LKeyParam::Create(Scene::Char(u'z'), 1);
    scene.window->DispatchKey(letter);
    // A used key leaves the list empty: the box took the letter, so no control passed it on.
    EXPECT_EQ(0, letter->seenBy.GetCount());
    // The letter lands in front, which also shows that Up left the caret at 0.
    EXPECT_EQ(u"zab", scene.Text());
}

// The text has four units: a at 0, the pair at 1 and 2, b at 3. Caret 1 is before the pair and 3
// after it, so a step or a deletion has to cover two units at once.
TEST(TextBoxKeysTest, SurrogatePairsAreOneCharacter)
{
    // U+1F600 is D83D DE00.
    const std::u16string text = u"a\U0001F600b";
    struct Step
    {
        const char* name;
        int32_t caret;
        KeyCode key;
        std::u16string after;
        int32_t caretAfter;
        int32_t selLengthAfter;
    };
    // In the Ctrl+Right row the pair counts as part of the word, so the caret runs from 0 to the
    // end at 4.
    const Step steps[] = {
        {"right over pair", 1, Scene::Vk(VK::kRight), text, 3, 0},
        {"left over pair", 3, Scene::Vk(VK::kLeft), text, 1, 0},
        {"backspace pair", 3, Scene::Vk(VK::kBack), u"ab", 1, 0},
        {"delete pair", 1, Scene::Vk(VK::kDelete), u"ab", 1, 0},
        {"shift right takes pair", 1, Scene::Vk(VK::kRight, kShift), text, 3, 2},
        {"shift left takes pair", 3, Scene::Vk(VK::kLeft, kShift), text, 1, 2},
        {"ctrl right", 0, Scene::Vk(VK::kRight, kCtrl), text, 4, 0},
    };
    Scene scene;
    for (const Step& s : steps)
    {
        // The text is set again for each step, because the deleting steps change it.
        const RCPtr<LTextBox> box = scene.Focused(text);
        box->SetCaretPosition(s.caret, true);
        Scene::Key(*box, s.key);
        // The mapped text gives a legible message: half a pair left behind would show as "a?b"
        // against "ab". The next check compares the exact units.
        EXPECT_EQ(N(s.after), N(U(box->GetText()))) << s.name;
        EXPECT_EQ(U(WideString(s.after.c_str())), U(box->GetText())) << s.name;
        EXPECT_EQ(s.caretAfter, box->GetCaretPosition()) << s.name;
        EXPECT_EQ(s.selLengthAfter, box->GetSelectionLength()) << s.name;
    }
}

TEST(TextBoxKeysTest, CaretNeverStopsInsideAPair)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"a\U0001F600b");
    // Position 2 lies between the halves. The call succeeds but moves the caret back to 1, in
    // front of the pair.
    EXPECT_EQ(0, box->SetCaretPosition(2, false));
    EXPECT_EQ(1, box->GetCaretPosition());
    // The text has 4 units, so 4 is the last valid position. Positions outside 0 to 4 are refused,
    // not clamped, and the caret stays where it was.
    EXPECT_EQ(E_INVALIDARG, box->SetCaretPosition(5, false));
    EXPECT_EQ(E_INVALIDARG, box->SetCaretPosition(-1, false));
    EXPECT_EQ(1, box->GetCaretPosition());
    // A range that would split the pair takes it whole.
    box->SelectRange(2, 3);
    // The range asked for starts at 2 and is 3 long, so it would end at 5. The start moves back to
    // 1 and the end stops at the text's length, 4, which leaves 3 units.
    EXPECT_EQ(1, box->GetSelectionStart());
    EXPECT_EQ(3, box->GetSelectionLength());
}

TEST(TextBoxKeysTest, TypedHalvesGoInAsOneCharacter)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"ab");
    box->SetCaretPosition(1, true);
    Scene::Type(*box, u"\xD83D\xDE00");
    EXPECT_EQ(u"a\U0001F600b", scene.Text());
    // One character went in, but the caret moves by two units, from 1 to 3.
    EXPECT_EQ(3, box->GetCaretPosition());

    // A lone second half, and a first half followed by something else, are
    // dropped; the other character still goes in.
    Scene::Type(*box, u"\xDE00");
    // The escape ends before x, which is no hex digit, so this types two units.
    Scene::Type(*box, u"\xD83Dx");
    EXPECT_EQ(u"a\U0001F600xb", scene.Text());
    // A key in between ends the waiting half.
    Scene::Key(*box, Scene::Char(u'\xD83D'));
    Scene::Key(*box, Scene::Vk(VK::kEnd));
    Scene::Key(*box, Scene::Char(u'\xDE00'));
    EXPECT_EQ(u"a\U0001F600xb", scene.Text());
}

TEST(TextBoxKeysTest, MaximumLengthCountsUnitsAndNeverCutsAPair)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abcdef");
    // The text has 6 units, so exactly one more fits.
    box->SetMaxLength(7);
    box->SetCaretPosition(6, true);
    // One unit left: a pair does not fit and goes nowhere.
    Scene::Type(*box, u"\xD83D\xDE00");
    EXPECT_EQ(u"abcdef", scene.Text());
    Scene::Type(*box, u"g");
    EXPECT_EQ(u"abcdefg", scene.Text());
    // Full: typing changes nothing and the caret stays.
    box->SetCaretPosition(3, true);
    // Emptied so that the check below sees only what the refused letter would have reported.
    scene.listener->seen.clear();
    // The key still counts as used when the text is full, so it does not travel on to other
    // controls.
    EXPECT_EQ(0, Scene::Key(*box, Scene::Char(u'z')));
    EXPECT_EQ(u"abcdefg", scene.Text());
    EXPECT_EQ(3, box->GetCaretPosition());
    EXPECT_TRUE(scene.listener->seen.empty());

    // Cutting to a length that ends inside a pair keeps the pair out.
    box->SetMaxLength(0);
    box->SetText(WideString(u"ab\U0001F600c"));
    // Three units would end between D83D and DE00, so the cut falls back to two. The caret ends up
    // after the last unit kept.
    box->SetMaxLength(3);
    EXPECT_EQ(u"ab", scene.Text());
    EXPECT_EQ(2, box->GetCaretPosition());
    // All eight units go in although the limit is still 3: SetText is not cut, but the next
    // SetMaxLength cuts to 7.
    box->SetText(WideString(u"abcdefgh"));
    box->SetMaxLength(7);
    EXPECT_EQ(u"abcdefg", scene.Text());
    EXPECT_EQ(7, box->GetCaretPosition());
}

// With allow true only the listed characters get in, with false only the others: "a1b2" becomes
// "12" or "ab". An empty filter lets everything in, even with allow true.
TEST(TextBoxKeysTest, FilterAndPolarity)
{
    struct Case
    {
        const char* name;
        std::u16string filter;
        bool allow;
        std::u16string typed;
        std::u16string result;
    };
    const Case cases[] = {
        {"digits allowed", u"0123456789", true, u"a1b2", u"12"},
        {"digits refused", u"0123456789", false, u"a1b2", u"ab"},
        {"no filter", u"", true, u"a1 b", u"a1 b"},
        {"pair listed", u"\U0001F600", true, u"x\xD83D\xDE00y", u"\U0001F600"},
    };
    for (const Case& c : cases)
    {
        // A scene for each case keeps a filter from carrying over to the next.
        Scene scene;
        const RCPtr<LTextBox> box = scene.Focused();
        box->SetFilter(WideString(c.filter.c_str(), uint32_t(c.filter.size())));
        box->SetFilterPolarity(c.allow);
        // A refused character still answers 0, as does the first half of a pair, which cannot be
        // judged until the second half is there.
        for (char16_t ch : c.typed)
            EXPECT_EQ(0, Scene::Key(*box, Scene::Char(ch))) << c.name;
        EXPECT_EQ(N(c.result), N(scene.Text())) << c.name;
        EXPECT_EQ(c.result, scene.Text()) << c.name;
    }
}

// The two properties are independent: a tab is space but not printable, U+3000 is both, U+00A0 is
// printable but not space, and a lone surrogate is neither.
TEST(TextBoxKeysTest, OwnTablesDoNotDependOnTheLocale)
{
    struct Case
    {
        // Wide enough for a whole code point, so U+1F600 is tested as one value and not as two
        // halves.
        char32_t c;
        bool printable;
        bool space;
    };
    const Case cases[] = {
        {U'a', true, false},       {U' ', true, true},        {U'\u00E9', true, false},
        {U'\u0416', true, false},  {U'\u65E5', true, false},  {U'\U0001F600', true, false},
        {U'\u00A0', true, false},  {U'\u3000', true, true},   {U'\t', false, true},
        {U'\n', false, true},      {U'\x7F', false, false},   {U'\x85', false, false},
        {U'\u200E', false, false}, {U'\uFEFF', false, false}, {char32_t(0xD800), false, false},
        {U'\uFFFF', false, false}, {U'\u2028', false, true},  {U'\u2003', true, true},
    };
    for (const Case& c : cases)
    {
        // The cast and std::hex make a failure show the code point as a hex number.
        EXPECT_EQ(c.printable, LTextBox::IsPrintable(c.c)) << std::hex << uint32_t(c.c);
        EXPECT_EQ(c.space, LTextBox::IsWhiteSpace(c.c)) << std::hex << uint32_t(c.c);
    }
}

} // namespace
