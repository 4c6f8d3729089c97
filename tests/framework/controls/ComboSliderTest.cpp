// The combo slider: its value and its slider kept equal from both sides with
// one more change at a drag's end, the text, the panel opened inside the
// top-level control without the focus or the capture, the keys, the looks,
// and a combo slider without its panel or its slider.
#include "SliderTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace SliderTest;

std::string Label(const LControl& control)
{
    return ScrollViewTest::Narrow(std::u16string_view(control.GetLabelText().GetData()));
}

// The middle of the combo slider in the window.
PointT<int32_t> ComboMiddle(const SliderScene& s)
{
    const PointT<int32_t> origin = SliderScene::Origin(RCPtr<LControl>(s.Combo()));
    return PointT<int32_t>(origin.x + 50, origin.y + 10);
}

TEST(ComboSliderTest, SettingTheValueMovesTheSliderAndTheTextWithOneChange)
{
    SliderScene s(u"comboSliderScene");
    const RCPtr<LComboSlider> combo = s.Combo();
    ASSERT_TRUE(combo && combo->GetSlider());
    EXPECT_EQ(S_OK, s.InitializeResult());
    const RCPtr<LSlider> slider = combo->GetSlider();
    EXPECT_TRUE(slider->sendValueOnRelease);
    EXPECT_EQ("0", Label(*combo));
    EXPECT_EQ(127.0, combo->GetRangeMax());

    EXPECT_DOUBLE_EQ(100.0 / 127.0, combo->SetValue(combo->GetNormalizedValue(100)));
    EXPECT_EQ(combo->GetValue(), slider->GetValue());
    EXPECT_EQ("(100, 5)", Text(SliderScene::ThumbAt(*slider)));
    EXPECT_EQ("100", Label(*combo));
    EXPECT_EQ("VALUE_CHANGE 100", s.recorder->Take());
    // The same value, or no value at all: nothing.
    combo->SetValue(combo->GetValue());
    combo->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ("", s.recorder->Take());
    // Beyond the end: held at 1 on both sides, one change.
    combo->SetValue(7.0);
    EXPECT_EQ(1.0, slider->GetValue());
    EXPECT_EQ("VALUE_CHANGE 127", s.recorder->Take());

    // The decimal places and the range shape the text; the slider maps alike.
    combo->SetValue(combo->GetNormalizedValue(100));
    combo->SetDecimalPlaces(2);
    EXPECT_EQ("100.00", Label(*combo));
    EXPECT_EQ(S_OK, combo->SetValueRange(0, 1000, 0));
    EXPECT_EQ(1000.0, slider->GetRangeMax());
    EXPECT_EQ("787.40", Label(*combo));
    EXPECT_EQ(E_INVALIDARG, combo->SetValueRange(0, 10, 1));
    EXPECT_EQ(1000.0, slider->GetRangeMax());
}

TEST(ComboSliderTest, TheSlidersChangesBecomeTheValueAndADragsEndSendsOneMore)
{
    SliderScene s(u"comboSliderScene");
    const RCPtr<LComboSlider> combo = s.Combo();
    ASSERT_TRUE(combo && combo->GetSlider());
    const RCPtr<LSlider> slider = combo->GetSlider();
    // A value set on the slider.
    slider->SetValue(0.25);
    EXPECT_EQ(0.25, combo->GetValue());
    EXPECT_EQ("32", Label(*combo));
    EXPECT_EQ("VALUE_CHANGE 31.75", s.recorder->Take());

    // A drag: the thumb (window 10..20 at value 0, 35..55) grabbed 5, 10 in.
    slider->SetValue(0);
    ASSERT_EQ(S_OK, combo->SetOpen(true));
    s.recorder->Take();
    s.Press(15, 45);
    s.Move(65, 45);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_DOUBLE_EQ(50.0 / 127.0, combo->GetValue());
    EXPECT_EQ(combo->GetValue(), slider->GetValue());
    EXPECT_EQ("50", Label(*combo));
    s.Move(75, 45);
    EXPECT_EQ("60", Label(*combo));
    EXPECT_EQ("VALUE_CHANGE 50, VALUE_CHANGE 60", s.recorder->Take());
    s.Release();
    EXPECT_EQ("VALUE_CHANGE 60", s.recorder->Take()) << "one more at the drag's end";
    EXPECT_EQ(combo->GetValue(), slider->GetValue());
    EXPECT_TRUE(combo->IsOpen());
}

TEST(ComboSliderTest, ThePanelOpensInsideTheTopLevelControlWithoutTheFocusOrTheCapture)
{
    struct Case
    {
        const char16_t* scene;
        int32_t panelX; // in the window
    };
    for (const Case& c : {Case{u"comboSliderScene", 10}, Case{u"comboSliderRight", 250}})
    {
        SliderScene s(c.scene);
        const std::string name = ScrollViewTest::Narrow(c.scene);
        const RCPtr<LComboSlider> combo = s.Combo();
        ASSERT_TRUE(combo && combo->GetDropDownPanel()) << name;
        const RCPtr<LControl> panel = combo->GetDropDownPanel();
        EXPECT_FALSE(combo->IsOpen()) << name;
        const PointT<int32_t> at = ComboMiddle(s);
        s.Press(at.x, at.y);
        EXPECT_TRUE(combo->IsOpen()) << name;
        EXPECT_EQ(c.panelX, SliderScene::Origin(panel).x) << name;
        EXPECT_EQ(30, SliderScene::Origin(panel).y) << name;
        EXPECT_EQ(combo.Get(), s.window->GetCaptureControl().Get()) << name;
        s.Release();
        EXPECT_TRUE(combo->IsOpen()) << name;
        EXPECT_TRUE(combo->HasFocus()) << name;
        EXPECT_FALSE(panel->ContainsFocus()) << name;
        // Closed and opened again: the same place.
        combo->SetOpen(false);
        combo->SetOpen(true);
        EXPECT_EQ(c.panelX, SliderScene::Origin(panel).x) << name;
        EXPECT_TRUE(combo->HasFocus()) << name;
    }
}

TEST(ComboSliderTest, APressOpensAPressWhileOpenClosesAndSoDoesTheFocusLeaving)
{
    SliderScene s(u"comboSliderScene");
    const RCPtr<LComboSlider> combo = s.Combo();
    ASSERT_TRUE(combo && combo->GetDropDownPanel());
    struct Step
    {
        const char* what;
        PointT<int32_t> click;
        bool open;
        int32_t look;
    };
    const PointT<int32_t> middle = ComboMiddle(s);
    const Step steps[] = {
        {"press", middle, true, 5},        // open under the pointer
        {"press again", middle, false, 3}, // closed, focused, under the pointer
        {"and again", middle, true, 5},
        {"elsewhere", {330, 260}, false, 0},
    };
    for (const Step& step : steps)
    {
        s.Click(step.click.x, step.click.y);
        EXPECT_EQ(step.open, combo->IsOpen()) << step.what;
        EXPECT_EQ(step.look, combo->GetCurrentLookIndex()) << step.what;
    }
    combo->SetFocus(true);
    EXPECT_EQ(1, combo->GetCurrentLookIndex());
    combo->SetOpen(true);
    EXPECT_EQ(4, combo->GetCurrentLookIndex());
    combo->SetEnabled(false);
    EXPECT_EQ(6, combo->GetCurrentLookIndex());
}

TEST(ComboSliderTest, DownAndEnterOpenEscapeClosesAndTheSliderTakesArrows)
{
    SliderScene s(u"comboSliderScene");
    const RCPtr<LComboSlider> combo = s.Combo();
    ASSERT_TRUE(combo && combo->GetSlider());
    combo->SetFocus(true);
    ASSERT_TRUE(combo->HasFocus());
    struct Step
    {
        uint32_t key;
        bool open;
    };
    for (const Step& step :
         {Step{VK::kDown, true}, Step{VK::kEscape, false}, Step{VK::kReturn, true}, Step{VK::kEscape, false}})
    {
        EXPECT_EQ(S_OK, s.Key(step.key)) << step.key;
        EXPECT_EQ(step.open, combo->IsOpen()) << step.key;
        EXPECT_TRUE(combo->HasFocus()) << step.key;
    }
    // The user presses the thumb: arrows reach the slider, Escape there
    // closes the panel, and no key climbs past the combo slider.
    s.Key(VK::kDown);
    s.Click(15, 45);
    ASSERT_TRUE(combo->GetSlider()->GetThumb()->HasFocus());
    s.Key(VK::kRight);
    s.KeyUp(VK::kRight);
    EXPECT_EQ("1", Label(*combo));
    s.Key(VK::kRight, KeyCode::kModShift);
    s.Key(0x41); // A
    EXPECT_TRUE(s.Root()->keys.empty());
    EXPECT_TRUE(combo->IsOpen());
    s.Key(VK::kEscape);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_TRUE(combo->HasFocus());
}

TEST(ComboSliderTest, WithoutPanelOrSliderTheValueAndTheTextStillWork)
{
    struct Case
    {
        const char16_t* scene;
        SVRESULT initialize;
        SVRESULT open;
    };
    for (const Case& c :
         {Case{u"comboSliderNoSlider", E_FAIL, S_OK}, Case{u"comboSliderNoPanel", S_OK, E_FAIL}})
    {
        SliderScene s(c.scene);
        const std::string name = ScrollViewTest::Narrow(c.scene);
        const RCPtr<LComboSlider> combo = s.Combo();
        ASSERT_TRUE(combo) << name;
        EXPECT_EQ(c.initialize, s.InitializeResult()) << name;
        EXPECT_FALSE(combo->GetSlider()) << name;
        EXPECT_EQ(0.5, combo->SetValue(0.5)) << name;
        EXPECT_EQ("64", Label(*combo)) << name;
        EXPECT_EQ("VALUE_CHANGE 63.5", s.recorder->Take()) << name;
        EXPECT_EQ(c.open, combo->SetOpen(true)) << name;
        EXPECT_EQ(c.open == S_OK, combo->IsOpen()) << name;
        combo->SetOpen(false);
        // Down opens what there is; without a panel the key goes on.
        combo->SetFocus(true);
        s.Key(VK::kDown);
        EXPECT_EQ(c.open == S_OK, combo->IsOpen()) << name;
        EXPECT_EQ(c.open == S_OK ? 0u : 1u, s.Root()->keys.size()) << name;
    }
}

} // namespace
