// The single-precision helpers of the geometry: rounding down with a
// tolerance, snapping a float rectangle, and the float intersection.
#include "framework/runtime/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace SV
{
namespace SV_TEST_LOCAL
{

const float kBelow3 = std::nextafter(3.0f, 0.0f);        // 2.9999998: within the tolerance of 3
const float kBelowMinus3 = std::nextafter(-3.0f, -4.0f); // -3.0000002: within the tolerance of -3

TEST(GeometryFloat, FloorCountsAValueJustBelowAWholeNumberAsIt)
{
    struct Case
    {
        float value;
        float floor;
    } cases[] = {
        {0.0f, 0.0f},
        {2.5f, 2.0f},
        {3.0f, 3.0f},
        {kBelow3, 3.0f},
        {2.999f, 2.0f},
        {-0.5f, -1.0f},
        {-3.0f, -3.0f},
        {kBelowMinus3, -3.0f},
        {-3.001f, -4.0f},
        {-2.9999998f, -3.0f},
        // Whole numbers stay themselves however large the tolerance becomes.
        {16777215.0f, 16777215.0f},
        {8388608.0f, 8388608.0f},
        {-16777215.0f, -16777215.0f},
        {3.0e20f, 3.0e20f},
        {4194304.5f, 4194305.0f}, // half a unit below is within 2^-23 of 4194305
        {std::nextafter(1000.0f, 0.0f), 1000.0f},
        {999.99f, 999.0f},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
        {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FloorFloat(c.value), c.floor) << "value " << c.value;
        const PointT<float> p = PointT<float>::Floor(PointT<float>(c.value, -c.value));
        EXPECT_EQ(p.x, c.floor) << "point x " << c.value;
    }
    EXPECT_TRUE(std::isnan(FloorFloat(std::numeric_limits<float>::quiet_NaN())));
}

TEST(GeometryFloat, NormalizeFlipsThenSnapsEdgesDown)
{
    struct Case
    {
        RectF in;
        RectF out;
    } cases[] = {
        {{1.5f, 2.5f, 3.0f, 3.0f}, {1, 2, 3, 3}},     // right floor(4.5) 4, bottom floor(5.5) 5
        {{10.0f, 10.0f, -4.5f, -2.0f}, {5, 8, 5, 2}}, // flipped: x 5.5 -> 5, right 10
        {{18.0f, std::nextafter(18.0f, 0.0f), 1.0f, 1.0f}, {18, 18, 1, 1}}, // 17.999998 counts as 18
        {{18.0f, 18.0f, 2.0f, 2.0f}, {18, 18, 2, 2}},
        {{0.25f, 0.25f, 0.5f, 0.5f}, {0, 0, 0, 0}}, // inside one pixel: empty
        {{-1.5f, -0.5f, 1.0f, 1.0f}, {-2, -1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        RectF r = c.in;
        Normalize(r);
        EXPECT_EQ(r, c.out) << c.in.x << ", " << c.in.y << ", " << c.in.width << ", " << c.in.height << " -> "
                            << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
    }
}

TEST(GeometryFloat, IntersectNeedsMoreThanTheFloatEpsilon)
{
    struct Case
    {
        RectF a;
        RectF b;
        bool overlaps;
        RectF out;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {10, 0, 0, 5}},         // touching edge
        {{0, 0, 2, 2}, {5, 5, 1, 1}, false, {5, 5, -3, -3}},           // given even when empty
        {{0, 0, 1, 1}, {0, 0, 1.0e-7f, 1}, false, {0, 0, 1.0e-7f, 1}}, // below 2^-23
        {{0, 0, 1, 1}, {0, 0, 2.0e-7f, 1}, true, {0, 0, 2.0e-7f, 1}},
        {{0, 0, 1, 1}, {0, 0, 1, 1.0e-7f}, false, {0, 0, 1, 1.0e-7f}},
    };
    for (const Case& c : cases)
    {
        RectF out;
        EXPECT_EQ(Intersect(out, c.a, c.b), c.overlaps) << c.b.x << ", " << c.b.width << ", " << c.b.height;
        EXPECT_EQ(out, c.out);
    }
    // The double form's tolerance is far smaller: the same sliver overlaps.
    RectD d;
    EXPECT_TRUE(Intersect(d, RectD(0, 0, 1, 1), RectD(0, 0, 1.0e-7, 1)));
}

} // namespace
} // namespace SV
