// The scroll bar as far as a scroll view drives it: the orientation from its
// arrow buttons, the track, and the thumb's length and position.
#include "framework/controlbase/ButtonTestSupport.h"
#include "framework/controlbase/ScrollViewTestSupport.h"

#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"

#include <gtest/gtest.h>

#include <limits>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using ControlTest::FakeWindow;
using ControlTest::TestApp;
using ScrollViewTest::Plain;
using ScrollViewTest::Root;
using ScrollViewTest::Scene;

// A bar "bar" of w x h holding "dec" at (0, 0) and "inc" at (incX, incY)
// (no arrows when incX is negative) and the "channel" filling it with a
// "thumb" of thumbSize across the track (none when 0).
std::string BarSkin(int w, int h, int incX, int incY, int thumbSize = 17)
{
    std::string parts;
    if (incX >= 0)
        parts += Plain("dec", 0, 0, 0, 0) + Plain("inc", incX, incY, 0, 0);
    const std::string thumb = thumbSize > 0 ? Plain("thumb", 0, 0, thumbSize, thumbSize) : std::string();
    parts += Plain("channel", 0, 0, 0, 0,
                   "XSizeToControl=\"Client\" XSizeRel=\"1\" YSizeToControl=\"Client\" YSizeRel=\"1\"", thumb);
    return "<SubControl Class=\"Framework.ScrollBar\" Name=\"bar\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) + "\"><Skin Name=\"s_bar\"/>" + parts + "</SubControl>";
}

LScrollbar* Bar(Scene& s)
{
    return dynamic_cast<LScrollbar*>(s.Find(u"bar").Get());
}

TEST(ScrollbarTest, TheArrowsTellAVerticalBarFromAHorizontalOne)
{
    struct Case
    {
        int incX, incY;
        int32_t orientation;
    };
    for (const Case& c : {Case{0, 100, 1}, Case{100, 0, 0}, Case{50, 50, 1}, Case{51, 50, 0}, Case{-1, 0, 1}})
    {
        Scene s({Root(BarSkin(100, 100, c.incX, c.incY))});
        ASSERT_NE(nullptr, Bar(s));
        EXPECT_EQ(c.orientation, Bar(s)->GetOrientation()) << c.incX << "," << c.incY;
    }
}

TEST(ScrollbarTest, ABarTooShortForItsArrowsReadsItsDirectionOnceItIsLongEnough)
{
    // Arrows 17 x 17, "inc" at the far end: a bar that starts out shorter
    // than both (the bar of a list that has no height yet) takes its
    // direction from the arrows once it has its length, and its thumb,
    // moved and sized along the axis it had taken until then, is back in
    // its skin's place across it.
    struct Case
    {
        bool vertical;
        int initial;
    };
    for (const Case& c : {Case{true, 0}, Case{true, 2}, Case{true, 20}, Case{false, 0}, Case{false, 2}})
    {
        const std::string far = c.vertical ? "YPlacementAnchor=\"1\" YPositionToControl=\"Client\" YPositionRel=\"1\""
                                           : "XPlacementAnchor=\"1\" XPositionToControl=\"Client\" XPositionRel=\"1\"";
        const std::string thumb =
            Plain("thumb", 0, 0, c.vertical ? 0 : 10, c.vertical ? 10 : 0,
                  c.vertical ? "XSizeToControl=\"Client\" XSizeRel=\"1\"" : "YSizeToControl=\"Client\" YSizeRel=\"1\"");
        const std::string parts =
            Plain("dec", 0, 0, 17, 17) + Plain("inc", 0, 0, 17, 17, far) +
            Plain("channel", 0, 0, 0, 0, "XSizeToControl=\"Client\" XSizeRel=\"1\" YSizeToControl=\"Client\" YSizeRel=\"1\"",
                  thumb);
        const int w = c.vertical ? 17 : c.initial;
        const int h = c.vertical ? c.initial : 17;
        Scene s({Root("<SubControl Class=\"Framework.ScrollBar\" Name=\"bar\" XSizeAbs=\"" + std::to_string(w) +
                      "\" YSizeAbs=\"" + std::to_string(h) + "\"><Skin Name=\"s_bar\"/>" + parts + "</SubControl>")});
        LScrollbar* bar = Bar(s);
        ASSERT_NE(nullptr, bar);
        bar->SetPageProportion(0.25);
        bar->UpdateThumbSize();
        bar->SetValue(1.0);
        const int32_t axis = c.vertical ? 1 : 0;
        SizeSpec size = bar->GetLayout()->GetSize(axis);
        size.abs = 200;
        bar->SetAxisPlacement(axis, bar->GetLayout()->GetPosition(axis), size);
        EXPECT_EQ(c.vertical ? 1 : 0, bar->GetOrientation()) << c.vertical << " " << c.initial;
        const RectD thumbFrame = bar->GetThumb()->GetFrameRect();
        // Along: a quarter of the track of 200, at its end; across: the
        // channel's whole 17.
        EXPECT_EQ(50.0, c.vertical ? thumbFrame.height : thumbFrame.width) << c.vertical << " " << c.initial;
        EXPECT_EQ(150.0, c.vertical ? thumbFrame.y : thumbFrame.x) << c.vertical << " " << c.initial;
        EXPECT_EQ(17.0, c.vertical ? thumbFrame.width : thumbFrame.height) << c.vertical << " " << c.initial;
        EXPECT_EQ(0.0, c.vertical ? thumbFrame.x : thumbFrame.y) << c.vertical << " " << c.initial;
    }
}

TEST(ScrollbarTest, TheThumbTakesItsProportionOfTheTrackButNotLessThanItsMinimum)
{
    // A track of 200; the thumb is 17 across, which makes it the minimum.
    struct Case
    {
        bool vertical;
        double proportion;
        double value;
        double length;
        double position;
    };
    const Case cases[] = {
        {true, 0.25, 0, 50, 0},     {true, 0.25, 0.5, 50, 75},  {true, 0.25, 0.503, 50, 75},
        {true, 0.25, 1, 50, 150},   {true, 0.01, 0, 17, 0},     {true, 0.01, 1, 17, 183},
        {true, 1.0, 0.7, 200, 0},   {false, 0.25, 0.5, 50, 75}, {false, 0.0849, 0.5, 17, 92},
        {false, 0.0876, 0.5, 18, 91},
    };
    for (const Case& c : cases)
    {
        Scene s({Root(c.vertical ? BarSkin(17, 200, 0, 200) : BarSkin(200, 17, 200, 0))});
        LScrollbar* bar = Bar(s);
        ASSERT_NE(nullptr, bar);
        ASSERT_TRUE(bar->GetThumb());
        EXPECT_EQ(17, bar->GetMinThumbLength());
        EXPECT_EQ(200, bar->GetTrackEnd() - bar->GetTrackStart());
        bar->SetPageProportion(c.proportion);
        bar->UpdateThumbSize();
        bar->SetValue(c.value);
        const RectD& thumb = bar->GetThumb()->GetFrameRect();
        const std::string where = (c.vertical ? "v " : "h ") + std::to_string(c.proportion) + " " +
                                  std::to_string(c.value);
        EXPECT_EQ(c.length, bar->GetThumbLength()) << where;
        EXPECT_EQ(c.length, c.vertical ? thumb.height : thumb.width) << where;
        EXPECT_EQ(17, c.vertical ? thumb.width : thumb.height) << where;
        EXPECT_EQ(c.position, c.vertical ? thumb.y : thumb.x) << where;
    }
}

TEST(ScrollbarTest, TheTrackFollowsTheBarsSize)
{
    Scene s({Root(BarSkin(17, 200, 0, 200))});
    LScrollbar* bar = Bar(s);
    bar->SetPageProportion(0.5);
    bar->UpdateThumbSize();
    bar->SetValue(1.0);
    SizeSpec height = bar->GetLayout()->GetSize(1);
    height.abs = 100;
    bar->SetAxisPlacement(1, bar->GetLayout()->GetPosition(1), height);
    ASSERT_EQ(100, bar->GetFrameRect().height);
    EXPECT_EQ(100, bar->GetTrackEnd());
    EXPECT_EQ(50, bar->GetThumb()->GetFrameRect().height);
    EXPECT_EQ(50, bar->GetThumb()->GetFrameRect().y);
}

TEST(ScrollbarTest, ABarWithoutThumbKeepsItsValueAndRange)
{
    Scene s({Root(BarSkin(17, 200, 0, 200, 0))});
    LScrollbar* bar = Bar(s);
    ASSERT_NE(nullptr, bar);
    EXPECT_FALSE(bar->GetThumb());
    EXPECT_EQ(100, bar->GetRangeMax());
    bar->SetPageProportion(0.5);
    bar->UpdateThumbSize();
    EXPECT_EQ(0.25, bar->SetValue(0.25));
    EXPECT_EQ(1.0, bar->SetValue(7));
    EXPECT_EQ(25, bar->GetMappedValue(0.25));
}

// --- The bar at work: arrows, paging, drag, keys --------------------------

// A bar "bar" at (0, 0) whose arrows and thumb are buttons: vertical 20 x 240
// ("dec" at the top, "inc" at the bottom, the channel of 200 between them),
// or horizontal 240 x 20 the same way along X.  The thumb is 20 across, so
// the minimum thumb length is 20.
std::string ButtonBarSkin(bool vertical)
{
    using ButtonTest::Btn;
    const auto at = [vertical](int along)
    { return vertical ? std::make_pair(0, along) : std::make_pair(along, 0); };
    const auto size = [vertical](int along)
    { return vertical ? std::make_pair(20, along) : std::make_pair(along, 20); };
    const std::string thumb = Btn("thumb", 0, 0, 20, 20);
    const std::string channel =
        "<SubControl Class=\"Test.Plain\" Name=\"channel\" XPositionAbs=\"" + std::to_string(at(20).first) +
        "\" YPositionAbs=\"" + std::to_string(at(20).second) + "\" XSizeAbs=\"" +
        std::to_string(size(200).first) + "\" YSizeAbs=\"" + std::to_string(size(200).second) +
        "\"><Skin Name=\"s_channel\" LookList=\"L_button\"/>" + thumb + "</SubControl>";
    return "<SubControl Class=\"Framework.ScrollBar\" Name=\"bar\" XSizeAbs=\"" +
           std::to_string(size(240).first) + "\" YSizeAbs=\"" + std::to_string(size(240).second) +
           "\"><Skin Name=\"s_bar\" LookList=\"L_white\"/>" + Btn("dec", 0, 0, 20, 20) +
           Btn("inc", at(220).first, at(220).second, 20, 20) + channel + "</SubControl>";
}

// The bar alone in a 400 x 300 root of a fake window, with a fake clock (in
// milliseconds from the start), the pointer and the left button, and a
// count of the bar's value changes.
class BarScene
{
public:
    explicit BarScene(bool vertical)
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        std::string material = PaintTest::Material();
        material.insert(material.rfind("</LookLists>"), ButtonTest::ButtonLookList());
        const std::string skin = "<Skin Name=\"bars\">" +
                                 ButtonTest::Box("root", 0, 0, 400, 300, ButtonBarSkin(vertical)) + "</Skin>";
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "SB_SKINS", SkinTest::SkinDocument(material + "<Skins>" + skin + "</Skins>")}});
            factory->LoadSkins(WideString(u"::SB_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Test.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Framework.ScrollBar"), &CreateScrollbar);
        app = TestApp::Create(factory);
        app->ticks = 10000;
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        RCPtrArray<LControl> found;
        if (const RCPtr<LControl>& root = window->GetRootControl())
            root->FindDescendantsByName(WideString(u"bar"), found);
        if (found.GetCount() > 0)
            bar = DynamicCastRCPtr<LScrollbar>(found.GetItem(0));
        if (bar)
        {
            counter = ScrollViewTest::Counter::Create();
            counter->RegisterNotification(RCPtr<LNotificationDistributor>(bar), NID_VALUE_CHANGE);
        }
        Move(395, 295);
    }
    ~BarScene()
    {
        if (counter)
            counter->UnregisterAllNotifications();
        bar = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }
    BarScene(const BarScene&) = delete;
    BarScene& operator=(const BarScene&) = delete;

    int Changes() const { return counter ? counter->Count("NID_VALUE_CHANGE") : 0; }
    // One idle pass at ms.
    void IdleAt(uint32_t ms)
    {
        app->ticks = 10000 + ms;
        app->ProcessNotifications(true);
    }
    void Move(int32_t x, int32_t y)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, fake.buttons);
    }
    void Press(int32_t x, int32_t y)
    {
        Move(x, y);
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
    }
    void Release()
    {
        fake.buttons &= ~uint32_t(kMouseButtonLeft);
        window->OnMouseButton(1, kMouseButtonLeft, 0, fake.pointer);
    }
    // The thumb's position along the bar's axis, in the channel.
    double ThumbAt() const
    {
        const RectD& r = bar->GetThumb()->GetFrameRect();
        return bar->GetOrientation() == 1 ? r.y : r.x;
    }
    // A sibling key delivered to the bar; true when the bar took it.
    bool Key(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        const RCPtr<LSiblingKeyParam> param =
            LSiblingKeyParam::Create(KeyCode(virtualKey, true, 0, modifiers), nullptr);
        bar->ReceiveNotification(RCPtr<LNotificationDistributor>(),
                                 LNotification::Create(NID_SIBLING_KEY, RCPtr<LRefCountedObject>(param)));
        return param->unhandled == 0;
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<LScrollbar> bar;
    RCPtr<ScrollViewTest::Counter> counter;
};

TEST(ScrollbarTest, ArrowsStepAtOnceThenRepeatWhileHeld)
{
    for (const bool vertical : {true, false})
    {
        BarScene s(vertical);
        ASSERT_TRUE(s.bar);
        EXPECT_EQ(vertical ? 1 : 0, s.bar->GetOrientation());
        s.bar->SetLineStep(0.125);
        s.bar->SetValue(0.5);
        // "inc" at 220..240 along the axis: the value climbs at once, after
        // 0.3 s, then every 0.1 s; "dec" brings it down the same way.
        struct Step
        {
            uint32_t ms;
            double value;
        };
        s.Press(vertical ? 10 : 230, vertical ? 230 : 10);
        EXPECT_EQ(0.625, s.bar->GetValue());
        for (const Step& step : {Step{100, 0.625}, Step{299, 0.625}, Step{300, 0.75}, Step{399, 0.75},
                                 Step{400, 0.875}, Step{500, 1.0}, Step{600, 1.0}})
        {
            s.IdleAt(step.ms);
            EXPECT_EQ(step.value, s.bar->GetValue()) << vertical << " @" << step.ms;
        }
        s.Release();
        s.IdleAt(1000);
        s.Press(10, 10);
        EXPECT_EQ(0.875, s.bar->GetValue());
        s.Release();
        s.IdleAt(2000);
        EXPECT_EQ(0.875, s.bar->GetValue()) << "no repeat after the release";
    }
}

TEST(ScrollbarTest, TheChannelPagesAtOnceAfterTheFirstDelayThenRepeatsUntilTheThumbIsUnderThePointer)
{
    // Channel 20..220 of the bar; a thumb of 50 at value 1 sits at 150..200
    // in the channel; each page is 0.2, which moves the thumb 30.
    // The idle passes fall a few milliseconds past each page time.
    struct Case
    {
        int pointer;                  // along the bar
        std::vector<double> expected; // value after the press, then at each of times
    };
    const uint32_t times[] = {399, 402, 600, 604, 806, 1008, 1300};
    const Case cases[] = {
        // Near the top: pages until the thumb (now at 0) covers the pointer.
        {30, {0.8, 0.8, 0.6, 0.6, 0.4, 0.2, 0.0, 0.0}},
        // Half way: after one page at 0.4 s the thumb (90..140) covers it.
        {120, {0.8, 0.8, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6}},
    };
    for (const Case& c : cases)
    {
        BarScene s(true);
        ASSERT_TRUE(s.bar);
        s.bar->SetPageProportion(0.25);
        s.bar->UpdateThumbSize();
        s.bar->SetValue(1.0);
        ASSERT_EQ(150, s.ThumbAt());
        s.Press(10, c.pointer);
        EXPECT_EQ(1, s.bar->GetPagingDirection()) << c.pointer;
        EXPECT_DOUBLE_EQ(c.expected[0], s.bar->GetValue()) << c.pointer;
        for (size_t i = 0; i < std::size(times); ++i)
        {
            s.IdleAt(times[i]);
            EXPECT_NEAR(c.expected[i + 1], s.bar->GetValue(), 1e-12) << c.pointer << " @" << times[i];
        }
        s.Release();
        EXPECT_EQ(0, s.bar->GetPagingDirection());
        EXPECT_EQ(0, s.bar->GetIdleTickRequests()) << "the idle ticks end with the press";
    }
}

TEST(ScrollbarTest, BothBoundsOfBothPagingZonesAreInclusive)
{
    BarScene s(true);
    ASSERT_TRUE(s.bar);
    s.bar->SetPageProportion(0.25);
    s.bar->UpdateThumbSize();
    s.bar->SetValue(0.5);
    ASSERT_EQ(75, s.ThumbAt());
    struct Case
    {
        double at;
        int32_t zone;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{75, 1}, Case{76, 0}, Case{124, 0}, Case{125, 2},
                          Case{200, 2}, Case{201, 0}})
        EXPECT_EQ(c.zone, s.bar->GetPagingZone(PointT<double>(5, c.at))) << c.at;
}

TEST(ScrollbarTest, PagingForwardHighlightsThePagedPartOfTheChannel)
{
    BarScene s(true);
    ASSERT_TRUE(s.bar);
    s.bar->SetPageProportion(0.25);
    s.bar->UpdateThumbSize();
    const RCPtr<LControl> channel = s.bar->GetThumb()->GetParent();
    // Thumb at 0..50; a press at 200 in the channel pages forward.
    s.Press(10, 215);
    EXPECT_EQ(2, s.bar->GetPagingDirection());
    EXPECT_DOUBLE_EQ(0.2, s.bar->GetValue());
    ASSERT_NE(nullptr, channel->GetLook(1));
    ASSERT_GE(channel->GetLookWeights().size(), 2u);
    EXPECT_EQ(1.0f, channel->GetLookWeights()[1]);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(channel->GetLook(1)->GetClipRegion().GetBounds(left, top, right, bottom));
    // The thumb now at 30..80: the pressed look from its end to the far edge.
    EXPECT_EQ(0, left);
    EXPECT_EQ(80, top);
    EXPECT_EQ(20, right);
    EXPECT_EQ(200, bottom);
    s.Release();
    EXPECT_EQ(0.0f, channel->GetLookWeights()[1]);
    EXPECT_EQ(0u, channel->GetLook(1)->GetClipRegion().GetCount());
}

TEST(ScrollbarTest, DraggingTheThumbSetsTheValueAndKeepsTheLastValueGivenMeanwhile)
{
    BarScene s(true);
    ASSERT_TRUE(s.bar);
    s.bar->SetPageProportion(0.25);
    s.bar->UpdateThumbSize();
    // Thumb 0..50 in the channel (20..70 in the bar), grabbed 10 below its top.
    s.Press(10, 30);
    for (int y = 32; y <= 90; y += 2)
        s.Move(10, y);
    ASSERT_TRUE(s.bar->IsDragging());
    EXPECT_EQ(60, s.ThumbAt());
    EXPECT_DOUBLE_EQ(60.0 / 150.0, s.bar->GetValue());
    const int changes = s.Changes();
    EXPECT_GT(changes, 0);
    // A value set meanwhile is kept for later and sent nowhere.
    EXPECT_DOUBLE_EQ(60.0 / 150.0, s.bar->SetValue(0.9));
    EXPECT_DOUBLE_EQ(60.0 / 150.0, s.bar->SetValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(0.9, s.bar->GetPendingValue());
    EXPECT_EQ(changes, s.Changes());
    // Past the end the thumb stops at 150.
    s.Move(10, 400);
    EXPECT_EQ(150, s.ThumbAt());
    EXPECT_EQ(1.0, s.bar->GetValue());
    s.Release();
    EXPECT_FALSE(s.bar->IsDragging());
    EXPECT_EQ(0.9, s.bar->GetValue());
    EXPECT_EQ(135, s.ThumbAt());
    EXPECT_EQ(-1.0, s.bar->GetPendingValue());
}

TEST(ScrollbarTest, SiblingKeysStepTheBarAlongItsAxisWithoutModifiers)
{
    struct Case
    {
        bool vertical;
        uint32_t key;
        uint32_t modifiers;
        double value; // from 0.5, line step 0.125, page step 0.25; < 0: not taken
    };
    const uint32_t ctrl = KeyCode::kModCtrl, shift = KeyCode::kModShift;
    const Case cases[] = {
        {true, VK::kUp, 0, 0.375},      {true, VK::kDown, 0, 0.625},  {true, VK::kLeft, 0, -1},
        {true, VK::kRight, 0, -1},      {true, VK::kPrior, 0, 0.25},  {true, VK::kNext, 0, 0.75},
        {true, VK::kHome, 0, 0},        {true, VK::kEnd, 0, 1},       {false, VK::kUp, 0, -1},
        {false, VK::kDown, 0, -1},      {false, VK::kLeft, 0, 0.375}, {false, VK::kRight, 0, 0.625},
        {false, VK::kPrior, 0, -1},     {false, VK::kNext, 0, -1},    {false, VK::kHome, 0, 0},
        {false, VK::kEnd, 0, 1},        {true, VK::kUp, ctrl, -1},    {true, VK::kEnd, shift, -1},
        {false, VK::kRight, shift, -1}, {true, 0x41, 0, -1},
    };
    for (const Case& c : cases)
    {
        BarScene s(c.vertical);
        ASSERT_TRUE(s.bar);
        s.bar->SetLineStep(0.125);
        s.bar->SetPageStep(0.25);
        s.bar->SetValue(0.5);
        const bool taken = s.Key(c.key, c.modifiers);
        EXPECT_EQ(c.value >= 0, taken) << c.vertical << " " << c.key << " " << c.modifiers;
        EXPECT_EQ(c.value >= 0 ? c.value : 0.5, s.bar->GetValue()) << c.vertical << " " << c.key;
    }
    // A key whose bit is off in the mask is left alone; a wider mask is
    // refused but its low byte kept.
    BarScene s(true);
    ASSERT_TRUE(s.bar);
    EXPECT_EQ(E_INVALIDARG, s.bar->SetSiblingKeyMask(0x1FD));
    EXPECT_EQ(0xFD, s.bar->GetSiblingKeyMask());
    EXPECT_FALSE(s.Key(VK::kDown));
    EXPECT_TRUE(s.Key(VK::kEnd));
}

TEST(ScrollbarTest, ValuesBoundsAndThumbsThatMakeNoSenseAreRefused)
{
    BarScene s(true);
    ASSERT_TRUE(s.bar);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(1.0, s.bar->SetValue(1.5));
    EXPECT_EQ(0.0, s.bar->SetValue(-0.3));
    s.bar->SetValue(0.8);
    for (const double bad : {nan, inf, -inf})
    {
        EXPECT_EQ(0.8, s.bar->SetValue(bad));
        EXPECT_EQ(0.8, s.bar->ApplyValue(bad));
    }
    // Ranges: bounds that are not finite, an unknown mode, an exponential
    // range touching 0 are refused and keep the range.
    struct Range
    {
        double minimum, maximum;
        int32_t mode;
    };
    for (const Range& r : {Range{0, inf, 0}, Range{nan, 10, 0}, Range{0, 50, 2}, Range{0, 50, 1}})
    {
        EXPECT_EQ(E_INVALIDARG, s.bar->SetValueRange(r.minimum, r.maximum, r.mode))
            << r.minimum << " " << r.maximum;
        EXPECT_EQ(100, s.bar->GetRangeMax());
        EXPECT_EQ(0.8, s.bar->GetValue());
    }
    // The mapped value stays where the new range allows.
    EXPECT_EQ(S_OK, s.bar->SetValueRange(0, 50, 0));
    EXPECT_EQ(1.0, s.bar->GetValue());
    EXPECT_EQ(50, s.bar->GetMappedValue(s.bar->GetValue()));
    // A thumb that fills the track has nowhere to go: the value stays.
    s.bar->SetValue(0.7);
    s.bar->SetPageProportion(1.0);
    s.bar->UpdateThumbSize();
    ASSERT_EQ(200, s.bar->GetThumbLength());
    s.bar->SetValueFromThumb();
    EXPECT_EQ(0.7, s.bar->GetValue());
    // Steps and proportions that are not finite are ignored.
    s.bar->SetLineStep(nan);
    s.bar->SetPageStep(inf);
    s.bar->SetPageProportion(nan);
    EXPECT_EQ(0.02, s.bar->GetLineStep());
    EXPECT_EQ(0.2, s.bar->GetPageStep());
    EXPECT_EQ(1.0, s.bar->GetPageProportion());
}

TEST(ScrollbarTest, TheBarAndItsPartsNeverTakeTheFocus)
{
    BarScene s(true);
    ASSERT_TRUE(s.bar);
    s.Press(10, 230);
    s.Release();
    s.Press(10, 10);
    s.Release();
    const RCPtr<LControl> focused = s.window->GetFocusControl();
    EXPECT_TRUE(!focused || focused->GetName() == u"root");
}

} // namespace
