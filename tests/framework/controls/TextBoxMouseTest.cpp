// The text box under the pointer and the focus: clicks, Shift-clicks, drags
// and double clicks, the hover cursor, the looks, the caret's blink, text
// input start and end, the tool tip and the scroll offset.
#include "TextBoxTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace TextBoxTest;

// Half way down a box 24 high, so the pointer's y is inside the text area in each test.
constexpr int kMidY = kBoxY + 12;

// A click goes to the nearer boundary: on the left edge of character k it gives caret k, past its
// middle k + 1.
TEST(TextBoxMouseTest, ClickPlacesTheCaretByCharacterHalves)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"mmmm mmmm");
    for (int32_t k : {0, 1, 3, 6})
    {
        const int32_t left = scene.BoundaryX(k);
        scene.Click(left, kMidY);
        EXPECT_EQ(k, box->GetCaretPosition()) << "left edge of " << k;
        // The 1 makes up for the fraction cut off by the cast, so the point is truly past the
        // middle.
        const int32_t rightHalf = left + int32_t(scene.Advance(k) / 2.0f) + 1;
        // Keeps the point inside character k. On the next character's left half the caret would
        // also be k + 1, and the check would prove nothing.
        ASSERT_LT(rightHalf, scene.BoundaryX(k + 1));
        scene.Click(rightHalf, kMidY);
        EXPECT_EQ(k + 1, box->GetCaretPosition()) << "right half of " << k;
    }
    // At the text area's left edge, and far right of the text.
    scene.Click(kBoxX + kInsetX, kMidY);
    EXPECT_EQ(0, box->GetCaretPosition());
    scene.Click(kBoxX + 195, kMidY);
    EXPECT_EQ(9, box->GetCaretPosition());
    // The caret's column is where the character at the caret starts.
    box->SetCaretPosition(2, true);
    // The caret's rectangle is relative to the box while BoundaryX gives window coordinates, hence
    // the subtraction.
    EXPECT_FLOAT_EQ(float(scene.BoundaryX(2) - kBoxX), box->GetCaretRect().x);
    EXPECT_FLOAT_EQ(float(kInsetY), box->GetCaretRect().y);
    EXPECT_FLOAT_EQ(float(box->GetFont()->GetHeight()), box->GetCaretRect().height);
}

// Clicks each pixel from the box's left edge across 80 pixels. The pair takes units 1 and 2, so
// position 2 would split it.
TEST(TextBoxMouseTest, ClickNeverLandsInsideAPair)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"m\U0001F600m");
    for (int x = kBoxX; x < kBoxX + 80; ++x)
    {
        scene.Click(x, kMidY);
        EXPECT_NE(2, box->GetCaretPosition()) << x;
    }
}

TEST(TextBoxMouseTest, ShiftClickAndDragExtendFromTheAnchor)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"mmmm mmmm");
    // This click sets the anchor at 2, and both Shift-clicks measure from it: to 6 gives "mm m",
    // to 1 gives the single "m" between 1 and 2.
    scene.Click(scene.BoundaryX(2), kMidY);
    scene.Click(scene.BoundaryX(6), kMidY, kMouseModShift);
    EXPECT_EQ(u"mm m", scene.Selected());
    EXPECT_EQ(6, box->GetCaretPosition());
    scene.Click(scene.BoundaryX(1), kMidY, kMouseModShift);
    EXPECT_EQ(u"m", scene.Selected());

    // A drag from 1 to 5, then beyond the box: the end of the text.
    scene.Press(scene.BoundaryX(1), kMidY);
    scene.Move(scene.BoundaryX(3), kMidY);
    scene.Move(scene.BoundaryX(5), kMidY);
    EXPECT_EQ(u"mmm ", scene.Selected());
    EXPECT_EQ(5, box->GetCaretPosition());
    // This point is outside the box, which still has to receive moves while the button is held.
    // The caret goes to the end, so units 1 to 8 are selected.
    scene.Move(350, 200);
    EXPECT_EQ(u"mmm mmmm", scene.Selected());
    scene.Release(350, 200);
    EXPECT_EQ(u"mmm mmmm", scene.Selected());
    // Moving without a drag selects nothing more.
    scene.Move(scene.BoundaryX(2), kMidY);
    EXPECT_EQ(u"mmm mmmm", scene.Selected());
}

TEST(TextBoxMouseTest, DoubleClickAndCtrlClickSelectTheWordWithoutSpaces)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"mm mmmmm   mm");
    // The words begin at 0, 3 and 11. Boundary 5 is inside the middle word, which covers units 3
    // to 7, so the caret lands at 8, before the spaces.
    scene.DoubleClick(scene.BoundaryX(5), kMidY);
    EXPECT_EQ(u"mmmmm", scene.Selected());
    EXPECT_EQ(8, box->GetCaretPosition());
    // A plain click clears the selection, so the Ctrl-click below starts with none.
    scene.Click(scene.BoundaryX(1), kMidY);
    EXPECT_EQ(u"", scene.Selected());
    scene.Click(scene.BoundaryX(12), kMidY, kMouseModCtrl);
    EXPECT_EQ(u"mm", scene.Selected());
}

TEST(TextBoxMouseTest, HoverShowsTheIBeam)
{
    Scene scene;
    scene.Move(kBoxX + 20, kMidY);
    // The scene registers this handle as the I-beam cursor, and the fake window keeps the cursor
    // last set.
    EXPECT_EQ(kIBeam, scene.fake.cursor);
    scene.Move(300, 200);
    EXPECT_NE(kIBeam, scene.fake.cursor);
}

TEST(TextBoxMouseTest, LooksFollowFocusHoverSelectionAndHint)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Box();
    const RCPtr<LTextBox> other = scene.Box(u"other");
    // Takes the focus away from "box", since the hint shows only while the box is empty and
    // unfocused.
    other->SetFocus(true);
    // Empty with a hint: looks 2 and 9, the hint's region the text area,
    // look 2's the rest.
    EXPECT_EQ("2,9", scene.Looks());
    const RectRegion& hint = box->GetLook(9)->GetClipRegion();
    ASSERT_FALSE(hint.IsEmpty());
    // In box coordinates: 200 - 8 = 192 wide and 24 - 4 = 20 high.
    EXPECT_EQ(RectL(kInsetX, kInsetY, 200 - 2 * kInsetX, 24 - 2 * kInsetY), Scene::Bounds(hint));
    EXPECT_FALSE(box->GetLook(2)->GetClipRegion().IsEmpty());
    // The other box has no hint.
    EXPECT_EQ("3", scene.Looks(u"other"));

    struct Step
    {
        const char* name;
        std::function<void()> action;
        std::string looks;
    };
    // Each step starts from the state the one before left, so their order matters. In "text
    // unfocused hovered" the pointer is still over the box from the step before. The last step
    // gives 1 and not 4: disabling took the focus away, and enabling does not give it back.
    const Step steps[] = {
        {"focused hides the hint", [&] { box->SetFocus(true); }, "3"},
        {"hover while focused", [&] { scene.Move(kBoxX + 50, kMidY); }, "4"},
        {"text unfocused hovered", [&] { box->SetText(WideString(u"mmmm")), other->SetFocus(true); }, "1"},
        {"pointer away", [&] { scene.Move(300, 250); }, "0"},
        {"focused selection", [&] { box->SetFocus(true), box->SelectRange(1, 2); }, "3,10"},
        {"selection hovered", [&] { scene.Move(kBoxX + 50, kMidY); }, "4,11"},
        {"selection cleared", [&] { box->ClearSelection(); }, "4"},
        {"disabled", [&] { box->SetEnabled(false); }, "6"},
        {"enabled again", [&] { box->SetEnabled(true); }, "1"},
    };
    for (const Step& s : steps)
    {
        s.action();
        EXPECT_EQ(s.looks, scene.Looks()) << s.name;
    }
}

TEST(TextBoxMouseTest, SelectionLookCoversTheSelectedCharacters)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"mmmm mmmm");
    // Start 1 and length 3, so the blue region runs from boundary 1 to boundary 4.
    box->SelectRange(1, 3);
    ASSERT_EQ("3,10", scene.Looks());
    const RectL bounds = Scene::Bounds(box->GetLook(10)->GetClipRegion());
    EXPECT_EQ(scene.BoundaryX(1) - kBoxX, bounds.x);
    EXPECT_EQ(scene.BoundaryX(4) - kBoxX, bounds.x + bounds.width);
    EXPECT_EQ(kInsetY, bounds.y);
    // The base look is the control without the selection.
    const RectRegion& base = box->GetLook(3)->GetClipRegion();
    EXPECT_FALSE(base.IsEmpty());
    // The selection leaves a hole in the middle of the base region, so its bounding box is still
    // the whole control.
    EXPECT_EQ(RectL(0, 0, 200, 24), Scene::Bounds(base));
    // The region moves with the content.
    box->SetScrollOffset(PointT<double>(5, 0));
    // Scrolling by 5 moves the region 5 pixels to the left.
    EXPECT_EQ(scene.BoundaryX(1) - kBoxX - 5, Scene::Bounds(box->GetLook(10)->GetClipRegion()).x);
}

TEST(TextBoxMouseTest, CaretBlinksHalfASecondOnAndAThirdOff)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Box();
    box->SetFocus(true);
    EXPECT_TRUE(box->IsCaretVisible());
    // Times in ms since the scene's start: shown for 500, hidden for 300, so the cycle repeats at
    // 800 and hides again at 1300.
    const struct
    {
        uint32_t ms;
        bool visible;
    } steps[] = {{499, true}, {500, false}, {799, false}, {800, true}, {1299, true}, {1300, false}};
    for (const auto& s : steps)
    {
        scene.IdleAt(s.ms);
        EXPECT_EQ(s.visible, box->IsCaretVisible()) << s.ms;
    }
    // Every caret move shows it and restarts the half second.
    Scene::Type(*box, u"a");
    EXPECT_TRUE(box->IsCaretVisible());
    scene.IdleAt(1799);
    EXPECT_TRUE(box->IsCaretVisible());
    scene.IdleAt(1800);
    EXPECT_FALSE(box->IsCaretVisible());
}

TEST(TextBoxMouseTest, FocusStartsAndEndsTextInputAndTheTicks)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Box();
    scene.Box(u"other")->SetFocus(true);
    // Drops the calls made when "other" took the focus, so the counts below start with the change
    // to "box".
    scene.fake.calls.clear();
    box->SetFocus(true);
    EXPECT_EQ(1, scene.fake.Count("SetTextInputActive 1"));
    // The box asks for idle ticks only while it has the focus, as the blink needs them.
    EXPECT_EQ(1, box->GetIdleTickRequests());
    box->SetScrollOffset(PointT<double>(20, 0));
    EXPECT_EQ(20.0, box->GetScrollOffset().x);
    scene.Box(u"other")->SetFocus(true);
    // Both are text boxes: the one ends text input, the other starts it.
    EXPECT_EQ(2, scene.fake.Count("SetTextInputActive 0"));
    EXPECT_EQ(2, scene.fake.Count("SetTextInputActive 1"));
    EXPECT_EQ(0, box->GetIdleTickRequests());
    EXPECT_FALSE(box->IsCaretVisible());
    // Losing the focus also scrolls the text back to its start.
    EXPECT_EQ(0.0, box->GetScrollOffset().x);
}

// The tool tip is empty while the text fits. Eighty letters are far wider than the 192 pixels of
// the text area, so the whole text is returned.
TEST(TextBoxMouseTest, ToolTipShowsClippedTextWhole)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Box();
    box->SetText(WideString(u"short"));
    EXPECT_EQ(u"", U(box->GetTooltipText()));
    const std::u16string longText(80, u'm');
    box->SetText(WideString(longText.c_str()));
    EXPECT_EQ(longText, U(box->GetTooltipText()));
}

TEST(TextBoxMouseTest, ClientExtentIsTheMeasuredText)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Box();
    box->SetText(WideString(u"mmmm"));
    // Measured here with the box's own font, so the test needs no fixed sizes.
    const RectF measured = GetMeasuringRenderer()->MeasureText(WideString(u"mmmm"), box->GetFont());
    EXPECT_EQ(double(measured.width), box->GetClientExtent().x);
    EXPECT_EQ(double(measured.height), box->GetClientExtent().y);
}

TEST(TextBoxMouseTest, CaretIsPaintedOnlyWhileFocusedAndShown)
{
    Scene scene(DefaultControls(), Strings(), true);
    // The empty "other" is used because it has no hint, so nothing but the caret is drawn over the
    // white.
    const RCPtr<LTextBox> box = scene.Focused(u"", u"other");
    // The caret's rectangle is relative to the box, so the box's position, 10 and 50, is added.
    // The y is half way down the caret.
    const int32_t x = kBoxX + RoundToInt32(double(box->GetCaretRect().x));
    const int32_t y = 50 + RoundToInt32(double(box->GetCaretRect().y + box->GetCaretRect().height / 2));
    // The first paint has to cover the whole window, as Paint draws only the pending region.
    scene.window->Invalidate(RectL(0, 0, 400, 300));
    scene.Paint();
    // Black on the white look.
    EXPECT_EQ(0xFF000000u, scene.Pixel(x, y));
    EXPECT_EQ(0xFFFFFFFFu, scene.Pixel(x + 2, y));
    // Hidden by the blink.
    scene.IdleAt(500);
    ASSERT_FALSE(box->IsCaretVisible());
    // Nothing is invalidated by hand from here on, so the pixel turns white only if the blink
    // itself marked the caret's area for painting.
    scene.Paint();
    EXPECT_EQ(0xFFFFFFFFu, scene.Pixel(x, y));
    // Shown again, then the focus leaves.
    scene.IdleAt(800);
    scene.Paint();
    EXPECT_EQ(0xFF000000u, scene.Pixel(x, y));
    scene.Box()->SetFocus(true);
    scene.Paint();
    EXPECT_EQ(0xFFFFFFFFu, scene.Pixel(x, y));
}

} // namespace
