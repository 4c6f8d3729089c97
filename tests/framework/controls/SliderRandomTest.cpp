// Sliders with random marker geometry (coinciding markers, markers a pixel or
// less apart across the track and sub-pixel positions among them) under random
// drags, track clicks, holds, keys, wheel turns and values set from outside:
// after every step the value is a finite number in 0..1 and the thumb lies
// within the rectangle of the markers' rounded positions.  Fixed seeds.
#include "SliderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SliderTest::SliderScene;
using SliderTest::Text;

class SliderRun
{
public:
    explicit SliderRun(uint32_t seed)
        : rng(seed), scene(u"sliderFreeScene"), slider(scene.Slider()), name("seed " + std::to_string(seed))
    {
    }

    int32_t Int(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); }
    double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); }
    bool Chance(int32_t percent) { return Int(0, 99) < percent; }

    // The value and the thumb are where they may be.
    bool Check(const std::string& what)
    {
        const double v = slider->GetValue();
        EXPECT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 1.0) << name << ": " << what << ": value " << v;
        const RectD& start = slider->GetThumbStart()->GetFrameRect();
        const RectD& end = slider->GetThumbEnd()->GetFrameRect();
        const RectD& thumb = slider->GetThumb()->GetFrameRect();
        EXPECT_TRUE(std::isfinite(thumb.x) && std::isfinite(thumb.y)) << name << ": " << what;
        const PointT<int32_t> s = PointT<double>::Round(PointT<double>(start.x, start.y));
        const PointT<int32_t> e = PointT<double>::Round(PointT<double>(end.x, end.y));
        const PointT<int32_t> t = PointT<double>::Round(PointT<double>(thumb.x, thumb.y));
        const bool inside = t.x >= std::min(s.x, e.x) && t.x <= std::max(s.x, e.x) &&
                            t.y >= std::min(s.y, e.y) && t.y <= std::max(s.y, e.y);
        EXPECT_TRUE(inside) << name << ": " << what << ": thumb " << Text(t) << " markers " << Text(s) << "-"
                            << Text(e);
        return !::testing::Test::HasFailure();
    }

    // New markers: anywhere, on one pixel, a pixel or less apart on one axis,
    // or at sub-pixel positions.
    std::string NewGeometry()
    {
        PointT<int32_t> s(Int(0, 290), Int(0, 290));
        PointT<int32_t> e(Int(0, 290), Int(0, 290));
        const int32_t kind = Int(0, 3);
        if (kind == 1)
            e = s;
        else if (kind == 2)
            e.x = std::clamp(s.x + Int(-1, 1), 0, 290);
        else if (kind == 3)
            e.y = std::clamp(s.y + Int(-1, 1), 0, 290);
        slider->SetSquareLaw(Chance(25));
        SliderScene::SetMarkers(*slider, s, e);
        std::string geometry = Text(s) + "-" + Text(e);
        if (Chance(40))
        {
            // Positions off the pixel grid that round to the same pixels.
            for (const RCPtr<LControl>& marker : {slider->GetThumbStart(), slider->GetThumbEnd()})
            {
                const RectD r = marker->GetFrameRect();
                marker->SetRect(PointT<double>(r.x + Real(-0.49, 0.49), r.y + Real(-0.49, 0.49)),
                                PointT<double>(r.width, r.height));
            }
            slider->PostInitialize();
            geometry += " sub-pixel";
        }
        return geometry;
    }

    PointT<int32_t> ThumbMiddle() const
    {
        const PointT<int32_t> origin = SliderScene::Origin(slider->GetThumb());
        return PointT<int32_t>(origin.x + 5, origin.y + 5);
    }

    void Idle()
    {
        ticks += uint32_t(Int(10, 150));
        scene.IdleAt(ticks);
    }

    double RandomValue()
    {
        switch (Int(0, 5))
        {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return Chance(50) ? std::numeric_limits<double>::infinity()
                              : -std::numeric_limits<double>::infinity();
        case 2:
            return Real(-0.5, 1.5);
        default:
            return Real(0, 1);
        }
    }

    // One random action; false once a check failed.
    bool Step(const std::string& where)
    {
        switch (Int(0, 5))
        {
        case 0:
        { // a drag of the thumb, values from outside meanwhile
            const PointT<int32_t> at = ThumbMiddle();
            scene.Press(at.x, at.y);
            for (int32_t i = Int(1, 5); i > 0; --i)
            {
                scene.Move(Int(-60, 420), Int(-60, 360));
                if (Chance(20))
                    slider->SetValue(RandomValue());
                if (!Check(where + " drag move"))
                    return false;
            }
            scene.Release();
            return Check(where + " drag end");
        }
        case 1: // a click anywhere on the slider
            scene.Click(Int(0, 299), Int(0, 299), Chance(10) ? kMouseModCtrl : 0);
            return Check(where + " click");
        case 2:
        { // a hold on the track, the pointer wandering
            scene.Press(Int(0, 299), Int(0, 299));
            for (int32_t i = Int(1, 8); i > 0; --i)
            {
                if (Chance(30))
                    scene.Move(Int(-20, 320), Int(-20, 320));
                Idle();
                if (!Check(where + " hold"))
                    return false;
            }
            scene.Release();
            return Check(where + " hold end");
        }
        case 3:
        { // an arrow key, pressed or let go, maybe with a modifier
            if (Chance(30))
                slider->SetFocus(true);
            const uint32_t key = uint32_t(Int(0x25, 0x28));
            const uint32_t modifiers = Chance(20) ? KeyCode::kModShift : 0;
            scene.Key(key, modifiers, Chance(70));
            return Check(where + " key");
        }
        case 4:
            scene.Wheel(Int(0, 299), Int(0, 299), Int(0, 3));
            return Check(where + " wheel");
        default:
            slider->SetValue(RandomValue());
            return Check(where + " value");
        }
    }

    std::mt19937 rng;
    SliderScene scene;
    RCPtr<LSlider> slider;
    std::string name;
    uint32_t ticks = 10000;
};

TEST(SliderRandomTest, TheValueStaysInRangeAndTheThumbBetweenTheMarkers)
{
    for (const uint32_t seed : {1u, 7u, 42u, 2024u, 99991u})
    {
        SliderRun run(seed);
        ASSERT_TRUE(run.slider && run.slider->GetThumb());
        bool ok = true;
        for (int32_t round = 0; round < 25 && ok; ++round)
        {
            const std::string geometry = run.NewGeometry();
            ok = run.Check(geometry);
            for (int32_t step = 0; step < 30 && ok; ++step)
                ok = run.Step(geometry + " step " + std::to_string(step));
        }
        EXPECT_FALSE(run.slider->IsDragging()) << run.name;
        EXPECT_FALSE(run.slider->IsAutoRepeatActive()) << run.name;
        EXPECT_EQ(0, run.slider->GetIdleTickRequests()) << run.name;
    }
}

} // namespace
