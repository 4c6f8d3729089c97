// The list box row: its fourteen looks from its state, its flags, and the
// capture it hands to the list in popup mode.
#include "ListBoxTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ListBoxTest::Row;
using ListBoxTest::Scene;

// A container that notes the capture requests it receives.
class CaptureBox : public LControl
{
public:
    CaptureBox(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    // The request is noted before it is passed on, so the base class still takes the capture. The
    // test can therefore check both the recorded point and the real capture state.
    SVRESULT BeginMouseCapture(int32_t button, int32_t x, int32_t y) override
    {
        requests.push_back({button, x, y});
        return LControl::BeginMouseCapture(button, x, y);
    }

    // Each entry holds button, x and y in that order, with the point in this control's own
    // coordinates.
    std::vector<std::vector<int32_t>> requests;

protected:
    ~CaptureBox() override = default;
};

TEST(ListBoxItemTest, TheStateChoosesOneOfFourteenLooks)
{
    // One row of the truth table. The seven flags are passed to ChooseStateLook in the order they
    // are declared here.
    struct Case
    {
        bool separator, enabled, selected, marked, hovered, captured, dragging;
        int32_t look;
    };
    // Read the enabled, non-separator looks as a base plus an offset: 0 plain, 3 marked, 7
    // selected or 10 both, then 0 normal, 1 hover or 2 pressed. Selected with hovered, captured
    // and dragging all set is 7 + 2 = 9. Look 6 breaks the run of numbers because it belongs to
    // the disabled state.
    const Case cases[] = {
        // normal, hover, pressed over plain / marked / selected / both
        {false, true, false, false, false, false, false, 0},
        {false, true, false, false, true, false, false, 1},
        {false, true, false, false, true, true, true, 2},
        {false, true, false, true, false, false, false, 3},
        {false, true, false, true, true, false, false, 4},
        {false, true, false, true, true, true, true, 5},
        {false, true, true, false, false, false, false, 7},
        {false, true, true, false, true, false, false, 8},
        {false, true, true, false, true, true, true, 9},
        {false, true, true, true, false, false, false, 10},
        {false, true, true, true, true, false, false, 11},
        {false, true, true, true, true, true, true, 12},
        // captured and dragging off the row: hover; hovered and captured
        // without a drag, or captured alone: normal
        {false, true, true, false, false, true, true, 8},
        {false, true, false, true, false, true, true, 4},
        {false, true, false, false, true, true, false, 0},
        {false, true, true, true, true, true, false, 10},
        {false, true, false, false, false, true, false, 0},
        {false, true, false, false, false, false, true, 0},
        // disabled: 6, or 13 when selected, whatever the pointer does
        {false, false, false, false, true, true, true, 6},
        {false, false, false, true, false, false, false, 6},
        {false, false, true, false, true, false, false, 13},
        {false, false, true, true, false, false, false, 13},
        // a separator: 13 in every state
        {true, true, false, false, false, false, false, 13},
        {true, true, true, true, true, true, true, 13},
        {true, false, false, true, false, false, false, 13},
    };
    for (const Case& c : cases)
    {
        // The streamed flags print as a run of seven digits, which identifies the failing table
        // row.
        EXPECT_EQ(c.look, LListBoxItem::ChooseStateLook(c.separator, c.enabled, c.selected, c.marked,
                                                        c.hovered, c.captured, c.dragging))
            << c.separator << c.enabled << c.selected << c.marked << c.hovered << c.captured << c.dragging;
    }
}

TEST(ListBoxItemTest, TheRowShowsTheLookOfItsValueFlagsAndConditions)
{
    Scene s(Row("row", 20));
    // Find returns a general control, so the cast also checks that the markup really built a list
    // box item. The assertion stops the test before a null row is used.
    const RCPtr<LListBoxItem> row = DynamicCastRCPtr<LListBoxItem>(s.Find(u"row"));
    ASSERT_TRUE(row);
    ASSERT_EQ(14, int(row->GetLookWeights().size()));
    EXPECT_TRUE(row->IsNotFocusable());
    EXPECT_EQ(0, row->GetCurrentLookIndex());

    // The steps build on each other, so their order matters. Selection gives 7, the mark moves it
    // to 10, the forced hover to 11, and clearing the value leaves marked plus hover, 3 + 1 = 4.
    row->SetValue(1.0);
    EXPECT_EQ(7, row->GetCurrentLookIndex());
    row->SetMarked(true);
    EXPECT_EQ(10, row->GetCurrentLookIndex());
    row->SetForcedHover(true);
    EXPECT_EQ(11, row->GetCurrentLookIndex());
    row->SetValue(0.0);
    EXPECT_EQ(4, row->GetCurrentLookIndex());
    row->SetEnabled(false);
    EXPECT_EQ(6, row->GetCurrentLookIndex());
    // A fractional value is enough to count as selected: 0.6 turns the disabled look from 6 into
    // 13. It stays set, which is why the final look is 7 and not 0.
    row->SetValue(0.6);
    EXPECT_EQ(13, row->GetCurrentLookIndex());
    row->SetEnabled(true);
    row->SetForcedHover(false);
    row->SetMarked(false);
    EXPECT_EQ(7, row->GetCurrentLookIndex());
}

TEST(ListBoxItemTest, ASeparatorEmptiesTheTextWhichStaysEmptyAfterwards)
{
    Scene s(Row("row", 20));
    const RCPtr<LListBoxItem> row = DynamicCastRCPtr<LListBoxItem>(s.Find(u"row"));
    ASSERT_TRUE(row);
    row->SetText(ListBoxTest::W("Apples"));
    // The value is set before the separator flag to show that only the text is lost. Look 13
    // covers the selection while the flag is on, and 7 comes back once it is off.
    row->SetValue(1.0);
    row->SetSeparator(true);
    EXPECT_TRUE(row->IsSeparator());
    EXPECT_TRUE(row->GetLabelText().IsEmpty());
    EXPECT_EQ(13, row->GetCurrentLookIndex());
    row->SetSeparator(false);
    EXPECT_TRUE(row->GetLabelText().IsEmpty());
    EXPECT_EQ(7, row->GetCurrentLookIndex());
}

TEST(ListBoxItemTest, InPopupModeAPressCapturesOnTheParentAtTheMovedPoint)
{
    const std::string rows =
        "<SubControl Class=\"Test.CaptureBox\" Name=\"box\" XPositionAbs=\"10\" YPositionAbs=\"10\" "
        "XSizeAbs=\"200\" YSizeAbs=\"100\"><Skin Name=\"s_box\" LookList=\"L_white\"/>" +
        Row("row", 20, "YPositionAbs=\"30\" XPositionAbs=\"4\"") + "</SubControl>";
    // Both modes run on a fresh scene, so no capture or recorded request carries over from one to
    // the other.
    for (const bool popup : {false, true})
    {
        Scene s(rows, {{u"Test.CaptureBox", &CreateControlOfClass<CaptureBox>}});
        const RCPtr<LListBoxItem> row = DynamicCastRCPtr<LListBoxItem>(s.Find(u"row"));
        const RCPtr<CaptureBox> box = DynamicCastRCPtr<CaptureBox>(s.Find(u"box"));
        ASSERT_TRUE(row);
        ASSERT_TRUE(box);
        row->SetPopup(popup);
        // The fake's button state says the left button is held for as long as the capture lasts,
        // and is cleared after the release.
        s.fake.buttons = uint32_t(kMouseButtonLeft);
        EXPECT_EQ(S_OK, row->BeginMouseCapture(kMouseButtonLeft, 5, 6));
        // Exactly one of the two controls may hold the capture: the row itself in normal mode, its
        // parent in popup mode.
        EXPECT_EQ(!popup, row->IsCaptured()) << popup;
        EXPECT_EQ(popup, box->IsCaptured()) << popup;
        // The row at (4, 30) in the box: the point (5, 6) in the row is
        // (9, 36) in the box.
        const std::vector<std::vector<int32_t>> expected =
            popup ? std::vector<std::vector<int32_t>>{{kMouseButtonLeft, 9, 36}}
                  : std::vector<std::vector<int32_t>>{};
        EXPECT_EQ(expected, box->requests) << popup;
        // The capture is ended on whichever control took it.
        if (popup)
            box->EndMouseCapture();
        else
            row->EndMouseCapture();
        s.fake.buttons = 0;
    }
}

} // namespace
