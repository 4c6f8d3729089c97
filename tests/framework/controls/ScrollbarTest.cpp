// The scroll bar as far as a scroll view drives it: the orientation from its
// arrow buttons, the track, and the thumb's length and position.
#include "framework/controlbase/ScrollViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace SV;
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
        bar->SetThumbProportion(c.proportion);
        bar->UpdateThumb();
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
    bar->SetThumbProportion(0.5);
    bar->UpdateThumb();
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
    bar->SetThumbProportion(0.5);
    bar->UpdateThumb();
    EXPECT_EQ(0.25, bar->SetValue(0.25));
    EXPECT_EQ(1.0, bar->SetValue(7));
    EXPECT_EQ(25, bar->GetMappedValue(0.25));
}

} // namespace
