// The slider: its thumb made from "thumbStart" and placed by value between the
// markers, the track it makes, drags along it, track clicks and holds on the
// fake clock, arrow keys, the wheel, the looks, the centered slider's bounds,
// and sliders whose markers are missing or coincide.
#include "SliderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using SliderTest::SliderScene;
using SliderTest::Text;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The vertical slider of "sliderScene": the thumb (20 x 10) stands at
// y = 200 - 190 v in the slider, which lies at (10, 10) in the window.
int32_t ThumbYFor(double v)
{
    return 200 + RoundToInt32(-190.0 * v);
}

TEST(SliderTest, TheThumbIsACopyOfThumbStartAndTheMarkersAreHidden)
{
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(S_OK, s.InitializeResult());
    const RCPtr<LControl> thumb = slider->GetThumb();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(WideString(u"thumb"), thumb->GetName());
    EXPECT_EQ(slider.Get(), thumb->GetParent().Get());
    const LButton* button = dynamic_cast<const LButton*>(thumb.Get());
    ASSERT_NE(nullptr, button) << "a copy of the button thumbStart";
    EXPECT_EQ(1, button->stickyPress);
    EXPECT_TRUE(thumb->IsVisible(true));
    EXPECT_EQ(20, thumb->GetFrameRect().width);
    EXPECT_EQ(10, thumb->GetFrameRect().height);
    EXPECT_EQ(0, thumb->GetLayout()->GetTabStop());
    EXPECT_FALSE(thumb->IsNotFocusable());
    EXPECT_FALSE(slider->GetThumbStart()->IsVisible(false));
    EXPECT_FALSE(slider->GetThumbEnd()->IsVisible(false));
    // The range, the drag threshold and the point of the thumb that track
    // steps aim with (half its size).
    EXPECT_EQ(0.0, slider->GetRangeMin());
    EXPECT_EQ(127.0, slider->GetRangeMax());
    EXPECT_EQ(0, slider->GetDragThreshold());
    EXPECT_EQ("(10, 5)", Text(slider->GetThumbOffset()));
    EXPECT_EQ("(10, 200)", Text(SliderScene::ThumbAt(*slider)));

    // A marker anchored at its far end aims with that end.
    PositionSpec x;
    SizeSpec width;
    slider->GetThumbStart()->GetLayout()->GetAxisSpecs(0, x, width);
    x.anchor = 1;
    slider->GetThumbStart()->SetAxisPlacement(0, x, width);
    slider->PostInitialize();
    EXPECT_EQ("(20, 5)", Text(slider->GetThumbOffset()));
}

TEST(SliderTest, TheValuePlacesTheThumbBetweenTheMarkers)
{
    struct Case
    {
        PointT<int32_t> start, end;
        bool squareLaw;
        double value;
        const char* thumb;
        LSlider::TrackKind kind;
    };
    using K = LSlider::TrackKind;
    const Case cases[] = {
        // 9 pixels: half way is 4.5, rounded away from zero.
        {{0, 0}, {0, 9}, false, 0.0, "(0, 0)", K::Vertical},
        {{0, 0}, {0, 9}, false, 0.5, "(0, 5)", K::Vertical},
        {{0, 0}, {0, 9}, false, 1.0, "(0, 9)", K::Vertical},
        {{0, 100}, {0, 91}, false, 0.5, "(0, 95)", K::Vertical},
        {{20, 50}, {220, 50}, false, 0.25, "(70, 50)", K::Horizontal},
        {{220, 50}, {20, 50}, false, 0.25, "(170, 50)", K::Horizontal},
        {{10, 10}, {110, 60}, false, 0.25, "(35, 23)", K::Diagonal},
        {{10, 10}, {110, 60}, false, 0.75, "(85, 48)", K::Diagonal},
        // A pixel apart across a long track is still a diagonal.
        {{10, 0}, {11, 190}, false, 0.5, "(11, 95)", K::Diagonal},
        // The square law: a quarter of the value is half of the track.
        {{0, 0}, {0, 100}, true, 0.25, "(0, 50)", K::Vertical},
        {{0, 0}, {0, 100}, true, 0.81, "(0, 90)", K::Vertical},
        // Markers on one pixel: no track, the thumb stays on them.
        {{40, 40}, {40, 40}, false, 0.0, "(40, 40)", K::None},
        {{40, 40}, {40, 40}, false, 0.7, "(40, 40)", K::None},
    };
    SliderScene s(u"sliderFreeScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    for (const Case& c : cases)
    {
        const std::string name = Text(c.start) + "-" + Text(c.end) + " @" + std::to_string(c.value);
        slider->SetSquareLaw(c.squareLaw);
        SliderScene::SetMarkers(*slider, c.start, c.end);
        EXPECT_EQ(c.kind, slider->GetTrackKind()) << name;
        slider->SetValue(c.value);
        EXPECT_EQ(c.value, slider->GetValue()) << name;
        EXPECT_EQ(c.thumb, Text(SliderScene::ThumbAt(*slider))) << name;
    }
}

TEST(SliderTest, MarkersUnderAPixelApartMakeAStraightTrack)
{
    SliderScene s(u"sliderFreeScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    SliderScene::SetMarkers(*slider, {10, 10}, {11, 200});
    ASSERT_EQ(LSlider::TrackKind::Diagonal, slider->GetTrackKind());
    // The same pixels seen closer: 10.4 and 10.6 are under a pixel apart.
    const RCPtr<LControl> start = slider->GetThumbStart();
    const RCPtr<LControl> end = slider->GetThumbEnd();
    start->SetRect(PointT<double>(10.4, 10), PointT<double>(10, 10));
    end->SetRect(PointT<double>(10.6, 200), PointT<double>(10, 10));
    EXPECT_EQ(LSlider::TrackKind::Vertical, slider->GetTrackKind());
    start->SetRect(PointT<double>(10, 10.4), PointT<double>(10, 10));
    end->SetRect(PointT<double>(200, 10.6), PointT<double>(10, 10));
    EXPECT_EQ(LSlider::TrackKind::Horizontal, slider->GetTrackKind());
    end->SetRect(PointT<double>(10.3, 10.2), PointT<double>(10, 10));
    EXPECT_EQ(LSlider::TrackKind::None, slider->GetTrackKind());
    EXPECT_EQ(0.0, slider->GetTrackFraction(100, 100)) << "no track, no fraction";
}

TEST(SliderTest, ConstrainingAPointKeepsItOnTheTrackWithinTheMarkers)
{
    struct Case
    {
        PointT<int32_t> start, end, pointer;
        const char* result;
    };
    const Case cases[] = {
        // Vertical: the pointer's x counts for nothing.
        {{10, 200}, {10, 10}, {50, 100}, "(10, 100)"},
        {{10, 200}, {10, 10}, {50, 300}, "(10, 200)"},
        {{10, 200}, {10, 10}, {-5, -40}, "(10, 10)"},
        // Horizontal: nor its y.
        {{20, 50}, {220, 50}, {100, 0}, "(100, 50)"},
        {{20, 50}, {220, 50}, {300, 90}, "(220, 50)"},
        // Diagonal: the foot of the perpendicular, held between the markers.
        {{0, 0}, {100, 100}, {100, 0}, "(50, 50)"},
        {{0, 0}, {100, 100}, {0, 100}, "(50, 50)"},
        {{0, 0}, {100, 100}, {300, 300}, "(100, 100)"},
        {{0, 0}, {100, 100}, {-50, -10}, "(0, 0)"},
        {{100, 0}, {0, 100}, {100, 100}, "(50, 50)"},
        // A steep diagonal: the pointer's height decides, not a rounded x.
        {{10, 0}, {11, 190}, {50, 100}, "(11, 100)"},
        {{10, 0}, {11, 190}, {-50, 50}, "(10, 50)"},
        // No track: where the thumb is.
        {{40, 40}, {40, 40}, {100, 7}, "(40, 40)"},
    };
    SliderScene s(u"sliderFreeScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    for (const Case& c : cases)
    {
        SliderScene::SetMarkers(*slider, c.start, c.end);
        slider->SetValue(0);
        EXPECT_EQ(c.result, Text(slider->ConstrainThumbPoint(c.pointer.x, c.pointer.y)))
            << Text(c.start) << "-" << Text(c.end) << " " << Text(c.pointer);
    }
}

TEST(SliderTest, DraggingTheThumbFollowsTheTrackBetweenCaptureNotifications)
{
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    // The thumb at value 0 covers (20..40, 210..220) in the window; it is
    // grabbed 10, 5 into it.
    s.Press(30, 215);
    EXPECT_EQ("", s.recorder->Take()) << "a press is no drag yet";
    s.Move(200, 115);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ("(10, 5)", Text(slider->GetGrabPoint()));
    // The pointer's x is left out on a vertical track.
    EXPECT_EQ("(10, 100)", Text(SliderScene::ThumbAt(*slider)));
    EXPECT_DOUBLE_EQ(100.0 / 190.0, slider->GetValue());
    // Beyond either end the thumb stops at the marker.
    s.Move(30, 500);
    EXPECT_EQ("(10, 200)", Text(SliderScene::ThumbAt(*slider)));
    s.Move(30, -100);
    EXPECT_EQ("(10, 10)", Text(SliderScene::ThumbAt(*slider)));
    EXPECT_EQ(1.0, slider->GetValue());
    s.Release();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ("VALUE_CHANGE_CAPTURE true, VALUE_CHANGE 66.8421, VALUE_CHANGE 0, VALUE_CHANGE 127, "
              "VALUE_CHANGE_CAPTURE false",
              s.recorder->Take());
}

TEST(SliderTest, DraggingAlongAHorizontalOrDiagonalTrack)
{
    struct Case
    {
        PointT<int32_t> start, end;
        PointT<int32_t> move; // window, the thumb grabbed at its top left + (5, 5)
        const char* thumb;
        double value;
    };
    const Case cases[] = {
        {{0, 50}, {200, 50}, {105, 7}, "(100, 50)", 0.5},
        {{0, 0}, {200, 200}, {205, 5}, "(100, 100)", 0.5},
        {{200, 0}, {0, 200}, {5, 5}, "(100, 100)", 0.5},
        {{0, 0}, {200, 100}, {500, 500}, "(200, 100)", 1.0},
    };
    for (const Case& c : cases)
    {
        SliderScene s(u"sliderFreeScene");
        const RCPtr<LSlider> slider = s.Slider();
        ASSERT_TRUE(slider && slider->GetThumb());
        SliderScene::SetMarkers(*slider, c.start, c.end);
        s.Press(c.start.x + 5, c.start.y + 5);
        s.Move(c.move.x, c.move.y);
        const std::string name = Text(c.start) + "-" + Text(c.end);
        EXPECT_EQ(c.thumb, Text(SliderScene::ThumbAt(*slider))) << name;
        EXPECT_NEAR(c.value, slider->GetValue(), 1e-12) << name;
        s.Release();
        EXPECT_EQ(c.thumb, Text(SliderScene::ThumbAt(*slider))) << name;
    }
}

TEST(SliderTest, ValuesSetDuringADragWaitForItsEndAndOnlyTheLastCounts)
{
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    s.Press(30, 215);
    s.Move(30, 120); // the thumb at 105: value 0.5
    ASSERT_TRUE(slider->IsDragging());
    EXPECT_EQ(0.5, slider->GetValue());
    s.recorder->Take();
    EXPECT_EQ(0.5, slider->SetValue(0.9));
    EXPECT_EQ(0.5, slider->SetValue(kNaN)) << "not a value at all: ignored";
    EXPECT_EQ(0.5, slider->SetValue(0.2));
    EXPECT_EQ(0.2, slider->GetDeferredValue());
    EXPECT_EQ("(10, 105)", Text(SliderScene::ThumbAt(*slider)));
    EXPECT_EQ("", s.recorder->Take()) << "nothing is sent meanwhile";
    s.Release();
    EXPECT_EQ(0.2, slider->GetValue());
    EXPECT_EQ(-1.0, slider->GetDeferredValue());
    EXPECT_EQ(ThumbYFor(0.2), SliderScene::ThumbAt(*slider).y);
    EXPECT_EQ("VALUE_CHANGE 25.4, VALUE_CHANGE_CAPTURE false", s.recorder->Take());

    // A value outside 0..1 given during a drag is dropped at its end.
    s.Press(30, 10 + ThumbYFor(0.2) + 5);
    s.Move(30, 120);
    slider->SetValue(1.5);
    s.Release();
    EXPECT_EQ(0.5, slider->GetValue());
}

TEST(SliderTest, SendingOnReleaseAddsOneValueChangeAtTheDragsEnd)
{
    for (const bool send : {false, true})
    {
        SliderScene s(u"sliderScene");
        const RCPtr<LSlider> slider = s.Slider();
        ASSERT_TRUE(slider && slider->GetThumb());
        slider->sendValueOnRelease = send;
        s.Press(30, 215);
        s.Move(30, 120);
        s.recorder->Take();
        s.Release();
        EXPECT_EQ(send ? "VALUE_CHANGE_CAPTURE false, VALUE_CHANGE 63.5" : "VALUE_CHANGE_CAPTURE false",
                  s.recorder->Take());
    }
}

TEST(SliderTest, ATrackClickStepsAPageTowardThePointerOrJumpsToItWithinOne)
{
    struct Case
    {
        int32_t y; // window; the thumb stands at value 0.5 (window 115..125)
        double value;
    };
    const Case cases[] = {
        {30, 0.6},            // far above: one page up
        {110, 105.0 / 190.0}, // within a page above: to the pointer
        {205, 0.4},           // far below: one page down
        {128, 87.0 / 190.0},  // within a page below
    };
    for (const Case& c : cases)
    {
        SliderScene s(u"sliderScene");
        const RCPtr<LSlider> slider = s.Slider();
        ASSERT_TRUE(slider && slider->GetThumb());
        slider->SetValue(0.5);
        s.Click(30, c.y);
        EXPECT_NEAR(c.value, slider->GetValue(), 1e-12) << c.y;
        EXPECT_EQ(ThumbYFor(slider->GetValue()), SliderScene::ThumbAt(*slider).y) << c.y;
        EXPECT_FALSE(slider->IsAutoRepeatActive()) << c.y;
        EXPECT_EQ(0, slider->GetIdleTickRequests()) << c.y;
    }
}

TEST(SliderTest, HoldingOnTheTrackStepsAfterTheFirstDelayThenRepeatsWhileHovered)
{
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    // Far above the thumb: every step is a page.
    s.Press(30, 30);
    EXPECT_TRUE(slider->IsAutoRepeatActive());
    EXPECT_EQ(1, slider->GetIdleTickRequests());
    struct Step
    {
        uint32_t ms;   // after the press
        int32_t moveX; // the pointer moves there first (0: stays)
        double value;
    };
    const Step steps[] = {
        {100, 0, 0.0},
        {299, 0, 0.0},
        {302, 0, 0.1},
        {399, 0, 0.1},
        {404, 0, 0.2},
        // Off the slider the steps pause, the hold goes on.
        {450, 200, 0.2},
        {800, 0, 0.2},
        // Back over it, the count goes on from the pause: 0.1 s left.
        {900, 30, 0.2},
        {990, 0, 0.2},
        {1010, 0, 0.3},
        {1115, 0, 0.4},
    };
    for (const Step& step : steps)
    {
        s.app->ticks = 10000 + step.ms;
        if (step.moveX != 0)
            s.Move(step.moveX, 30);
        s.IdleAt(10000 + step.ms);
        EXPECT_NEAR(step.value, slider->GetValue(), 1e-12) << step.ms;
    }
    // The release ends the hold; it is also a click, one more step.
    s.Release();
    EXPECT_FALSE(slider->IsAutoRepeatActive());
    EXPECT_EQ(0, slider->GetIdleTickRequests());
    EXPECT_NEAR(0.5, slider->GetValue(), 1e-12);
    s.IdleAt(12000);
    EXPECT_NEAR(0.5, slider->GetValue(), 1e-12);
}

TEST(SliderTest, ArrowKeysStepOneUnitAndReportTheHold)
{
    struct Case
    {
        uint32_t key;
        double delta;
    };
    using namespace SliderTest;
    for (const Case& c : {Case{VK::kRight, 1}, Case{VK::kUp, 1}, Case{VK::kLeft, -1}, Case{VK::kDown, -1}})
    {
        SliderScene s(u"sliderScene");
        const RCPtr<LSlider> slider = s.Slider();
        ASSERT_TRUE(slider && slider->GetThumb());
        slider->SetValue(slider->GetNormalizedValue(60));
        slider->SetFocus(true);
        ASSERT_TRUE(slider->GetThumb()->HasFocus());
        s.recorder->Take();
        // Held with key repeat: one KEY_DOWN, a unit per repeat.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(S_OK, s.Key(c.key));
        EXPECT_TRUE(slider->IsArrowKeyHeld());
        EXPECT_NEAR(60 + 3 * c.delta, slider->GetMappedValue(slider->GetValue()), 1e-9) << c.key;
        s.KeyUp(c.key);
        EXPECT_FALSE(slider->IsArrowKeyHeld());
        const std::string name =
            ScrollViewTest::Narrow(std::u16string_view(KeyCode(c.key, true, 0, 0).ToString().GetData()));
        const std::string up =
            ScrollViewTest::Narrow(std::u16string_view(KeyCode(c.key, false, 0, 0).ToString().GetData()));
        EXPECT_EQ("VALUE_CHANGE_KEY_DOWN " + name + ", VALUE_CHANGE " + Number(60 + c.delta) +
                      ", VALUE_CHANGE " + Number(60 + 2 * c.delta) + ", VALUE_CHANGE " +
                      Number(60 + 3 * c.delta) + ", VALUE_CHANGE_KEY_UP " + up,
                  s.recorder->Take());
        // With a modifier the key goes on to the parent.
        for (const uint32_t modifiers : {KeyCode::kModShift, KeyCode::kModCtrl, KeyCode::kModAlt})
        {
            s.Key(c.key, modifiers);
            s.KeyUp(c.key, modifiers);
        }
        EXPECT_NEAR(60 + 3 * c.delta, slider->GetMappedValue(slider->GetValue()), 1e-9) << c.key;
        ASSERT_EQ(3u, s.Root()->keys.size());
        EXPECT_EQ("Shift+" + name, s.Root()->keys[0]);
        EXPECT_EQ(3, s.recorder->Count("VALUE_CHANGE_KEY_UP"))
            << "releases end a hold whatever the modifiers";
        EXPECT_EQ(0, s.recorder->Count("VALUE_CHANGE_KEY_DOWN"));
    }
}

TEST(SliderTest, LosingTheFocusEndsAHeldArrowAndTheEndsHoldTheValue)
{
    using namespace SliderTest;
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    slider->SetValue(1.0);
    slider->SetFocus(true);
    s.recorder->Take();
    s.Key(VK::kRight);
    EXPECT_EQ(1.0, slider->GetValue());
    s.Find(u"button")->SetFocus(true);
    EXPECT_FALSE(slider->IsArrowKeyHeld());
    EXPECT_EQ("VALUE_CHANGE_KEY_DOWN VKEY_RIGHT, VALUE_CHANGE_KEY_UP none", s.recorder->Take());
}

TEST(SliderTest, TheWheelStepsOneUnitOnBothAxesAndStopsAtTheEnds)
{
    struct Case
    {
        double from;
        int32_t direction;
        double to;
    };
    const Case cases[] = {
        {10, kWheelAwayFromUser, 11},   {10, kWheelTowardsUser, 9},
        {10, kWheelRight, 11},          {10, kWheelLeft, 9},
        {127, kWheelAwayFromUser, 127}, {0, kWheelTowardsUser, 0},
        {127, kWheelRight, 127},        {0, kWheelLeft, 0},
    };
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    for (const Case& c : cases)
    {
        slider->SetValue(slider->GetNormalizedValue(c.from));
        EXPECT_EQ(S_OK, s.Wheel(30, 50, c.direction)) << c.from << " " << c.direction;
        EXPECT_NEAR(c.to, slider->GetMappedValue(slider->GetValue()), 1e-9) << c.from << " " << c.direction;
    }
    // The wheel over the thumb reaches the slider too.
    slider->SetValue(0);
    EXPECT_EQ(S_OK, s.Wheel(30, 215, kWheelAwayFromUser));
    EXPECT_NEAR(1, slider->GetMappedValue(slider->GetValue()), 1e-9);
}

TEST(SliderTest, TheLookFollowsTheFocusAndTheEnabledState)
{
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    const RCPtr<LControl> button = s.Find(u"button");
    ASSERT_TRUE(slider && button);
    // The window gave the focus to its first control, the slider's thumb.
    EXPECT_TRUE(slider->GetThumb()->HasFocus());
    EXPECT_EQ(LSlider::kLookFocused, slider->GetCurrentLookIndex());
    struct Step
    {
        const char* what;
        std::function<void()> action;
        int32_t look;
    };
    const Step steps[] = {
        {"focus elsewhere", [&] { button->SetFocus(true); }, LSlider::kLookNormal},
        {"focus", [&] { slider->SetFocus(true); }, LSlider::kLookFocused},
        {"focus elsewhere again", [&] { button->SetFocus(true); }, LSlider::kLookNormal},
        {"disabled", [&] { slider->SetEnabled(false); }, LSlider::kLookDisabled},
        {"enabled", [&] { slider->SetEnabled(true); }, LSlider::kLookNormal},
        {"a press on the thumb", [&] { s.Click(30, 215); }, LSlider::kLookFocused},
        {"disabled with the focus", [&] { slider->SetEnabled(false); }, LSlider::kLookDisabled},
        {"enabled again", [&] { slider->SetEnabled(true); }, LSlider::kLookNormal},
    };
    for (const Step& step : steps)
    {
        step.action();
        EXPECT_EQ(step.look, slider->GetCurrentLookIndex()) << step.what;
    }
}

TEST(SliderTest, ADoubleClickOrACtrlClickResetsTheValueWhenAsked)
{
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    // Not asked: a double click on the track is two steps.
    s.DoubleClick(30, 30);
    EXPECT_NEAR(0.2, slider->GetValue(), 1e-12);
    slider->SetDoubleClickReset(true, 0.75);
    slider->SetDoubleClickReset(false, kNaN);
    EXPECT_TRUE(slider->IsResetOnDoubleClick()) << "a reset value that is no number is refused";
    slider->SetValue(0);
    s.DoubleClick(30, 30);
    EXPECT_EQ(0.75, slider->GetValue());
    // Ctrl with a click on the thumb.
    slider->SetValue(0.5);
    s.Click(30, 10 + ThumbYFor(0.5) + 5, kMouseModCtrl);
    EXPECT_EQ(0.75, slider->GetValue());
    EXPECT_EQ(ThumbYFor(0.75), SliderScene::ThumbAt(*slider).y);
}

TEST(SliderTest, TheCenteredSlidersBoundsFollowTheThumbsCentre)
{
    SliderScene s(u"centeredSliderScene");
    const RCPtr<LCenteredSlider> slider = DynamicCastRCPtr<LCenteredSlider>(s.Find(u"slider"));
    ASSERT_TRUE(slider && slider->GetThumb());
    EXPECT_EQ(S_OK, s.InitializeResult());
    const RCPtr<LControl> low = slider->GetLowRangeBounds();
    const RCPtr<LControl> high = slider->GetHighRangeBounds();
    ASSERT_TRUE(low && high);
    // Out of the hit test, with their fills; the rest of their places as
    // the skin gives them.
    for (const RCPtr<LControl>& bounds : {low, high})
    {
        EXPECT_TRUE(bounds->IsHitTestExcluded());
        EXPECT_TRUE(bounds->FindChildByName(WideString(u"fill"))->IsHitTestExcluded());
        EXPECT_EQ(12, bounds->GetFrameRect().y);
        EXPECT_EQ(100, bounds->GetFrameRect().width);
    }
    auto check = [&](int32_t centre, const char* what)
    {
        const RectD& thumb = slider->GetThumb()->GetFrameRect();
        EXPECT_EQ(centre, thumb.x + thumb.width / 2) << what;
        EXPECT_EQ(centre, low->GetFrameRect().x + low->GetFrameRect().width) << what;
        EXPECT_EQ(centre, high->GetFrameRect().x) << what;
    };
    check(10, "created");
    slider->SetValue(0.5);
    check(110, "value 0.5");
    slider->SetValue(1);
    check(210, "value 1");
    // A drag: the thumb (window 210..230) grabbed at its middle.
    s.Press(220, 25);
    s.Move(80, 40);
    EXPECT_DOUBLE_EQ(0.3, slider->GetValue());
    check(70, "dragged");
    s.Release();
    check(70, "released");
}

TEST(SliderTest, ACenteredSliderWithoutThumbKeepsItsValueButCannotPlaceBounds)
{
    SliderScene s(u"sliderNoStart", {{u"Framework.Slider", &CreateCenteredSlider}});
    const RCPtr<LCenteredSlider> slider = DynamicCastRCPtr<LCenteredSlider>(s.Find(u"slider"));
    ASSERT_TRUE(slider);
    EXPECT_FALSE(slider->GetThumb());
    EXPECT_EQ(0.5, slider->SetValue(0.5));
    try
    {
        slider->SetBoundsPosFromThumbPos();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_EQ(0u, text.find("Runtime Error : Null Pointer : Thumb Child was not created. : "
                                "SV::LCenteredSlider::SetBoundsPosFromThumbPos : "))
            << text;
    }
}

TEST(SliderTest, ASliderLackingAMarkerFailsToInitializeAndKeepsItsValueWithoutMoving)
{
    using namespace SliderTest;
    for (const char16_t* scene : {u"sliderNoStart", u"sliderNoEnd"})
    {
        SliderScene s(scene);
        const std::string name = ScrollViewTest::Narrow(scene);
        const RCPtr<LSlider> slider = s.Slider();
        ASSERT_TRUE(slider) << name;
        EXPECT_EQ(E_FAIL, s.InitializeResult()) << name;
        EXPECT_EQ(LSlider::TrackKind::None, slider->GetTrackKind()) << name;
        const bool hasThumb = bool(slider->GetThumb());
        EXPECT_EQ(std::u16string(scene) == u"sliderNoEnd", hasThumb) << name;
        const PointT<int32_t> thumbAt = hasThumb ? SliderScene::ThumbAt(*slider) : PointT<int32_t>();
        EXPECT_EQ(0.5, slider->SetValue(0.5)) << name;
        // Clicks, holds and drags need both markers.
        s.Click(30, 30);
        s.Press(30, 215);
        s.Move(30, 100);
        s.IdleAt(11000);
        s.Release();
        EXPECT_EQ(0.5, slider->GetValue()) << name;
        if (hasThumb)
        {
            EXPECT_EQ(Text(thumbAt), Text(SliderScene::ThumbAt(*slider))) << name;
        }
        // Keys and the wheel need none.
        slider->SetFocus(true);
        s.Key(VK::kRight);
        s.Wheel(30, 50, kWheelAwayFromUser);
        EXPECT_NEAR(63.5 + 2, slider->GetMappedValue(slider->GetValue()), 1e-9) << name;
    }
}

TEST(SliderTest, CoincidingMarkersGiveNoTrackButKeysAndTheWheelStillWork)
{
    using namespace SliderTest;
    SliderScene s(u"sliderFreeScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    SliderScene::SetMarkers(*slider, {40, 40}, {40, 40});
    slider->SetValue(0.5);
    s.recorder->Take();
    // A drag of the thumb and a click beside it.
    s.Press(45, 45);
    s.Move(120, 200);
    s.Move(10, 3);
    s.Release();
    s.Click(200, 200);
    EXPECT_EQ(0.5, slider->GetValue());
    EXPECT_EQ("(40, 40)", Text(SliderScene::ThumbAt(*slider)));
    EXPECT_EQ("VALUE_CHANGE_CAPTURE true, VALUE_CHANGE_CAPTURE false", s.recorder->Take());
    slider->SetFocus(true);
    s.Key(VK::kUp);
    s.Wheel(100, 100, kWheelRight);
    EXPECT_NEAR(63.5 + 2, slider->GetMappedValue(slider->GetValue()), 1e-9);
    EXPECT_EQ("(40, 40)", Text(SliderScene::ThumbAt(*slider)));
}

TEST(SliderTest, ApplyingTheSkinAgainKeepsTheThumbInItsPlace)
{
    SliderScene s(u"sliderScene");
    const RCPtr<LSlider> slider = s.Slider();
    ASSERT_TRUE(slider && slider->GetThumb());
    const RCPtr<LControl> thumb = slider->GetThumb();
    slider->SetValue(0.5);
    slider->ApplyDescriptor(slider->GetDescriptor());
    EXPECT_EQ(thumb.Get(), slider->GetThumb().Get());
    EXPECT_EQ(slider.Get(), thumb->GetParent().Get());
    EXPECT_EQ(3, slider->GetChildCount());
    EXPECT_TRUE(thumb->IsVisible(true));
    EXPECT_FALSE(slider->GetThumbStart()->IsVisible(false));
    EXPECT_FALSE(slider->GetThumbEnd()->IsVisible(false));
    EXPECT_EQ("(10, 105)", Text(SliderScene::ThumbAt(*slider)));
    // Still wired: a drag moves it.
    s.Press(30, 120);
    s.Move(30, 215);
    s.Release();
    EXPECT_EQ(0.0, slider->GetValue());
    // A child without descriptor is taken only as the thumb.
    RCPtr<LControl> stray(new LControl(RCPtr<LControl>(), WideString(u"stray")));
    EXPECT_EQ(E_FAIL, slider->AddChild(stray, RCPtr<LControlDescriptor>()));
    EXPECT_FALSE(stray->GetParent());
}

} // namespace
