/*
 * Checks the double and integer geometry: conversion to 32-bit integers, flipping and intersecting
 * rectangles, and regions kept as a linked list of disjoint rectangles. The region tests mostly
 * compare covered area and not nodes: one helper walks the list and collects its pixels, another
 * builds the same kind of set from plain edges, so the way a region splits its area does not
 * matter. The random test runs a region and a pixel set side by side. The pool test reads node
 * counters that belong to no single region, so it compares against the count at its start.
 */
#include "framework/runtime/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace SV_TEST_LOCAL
{

using namespace SV;

// The set of pixels a region covers, with a check that no pixel is covered
// twice (disjointness).
std::set<std::pair<int, int>> Pixels(const RectRegion& region, bool* disjoint = nullptr)
{
    std::set<std::pair<int, int>> pixels;
    bool ok = true;
    for (const RectRegion::Node* n = region.GetHead(); n != nullptr; n = n->next)
    {
        // Right and bottom are exclusive: a node from 0 to 10 gives columns 0 to 9, and two nodes
        // that share an edge share no pixel. Inserting a pixel a second time returns false in
        // second, which clears the flag for good.
        for (int y = n->top; y < n->bottom; ++y)
            for (int x = n->left; x < n->right; ++x)
                ok &= pixels.insert({x, y}).second;
    }
    if (disjoint != nullptr)
        *disjoint = ok;
    return pixels;
}

// Takes edges, not a width and height. Equal or reversed edges give an empty set, which the random
// test relies on because it draws its edges unsorted.
std::set<std::pair<int, int>> Box(int l, int t, int r, int b)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            pixels.insert({x, y});
    return pixels;
}

TEST(GeometryConversions, RoundingAndSaturation)
{
    const double belowHalf = std::nextafter(0.5, 0.0); // 0.49999999999999994
    const double inf = std::numeric_limits<double>::infinity();
    struct
    {
        double in;
        int32_t out;
    } cases[] = {
        // Halves go away from zero, everything else to the nearest integer.
        {0.0, 0}, {-0.0, 0}, {0.5, 1}, {-0.5, -1}, {1.5, 2}, {-1.5, -2}, {2.5, 3}, {-2.5, -3},
        {2.49, 2}, {-2.49, -2}, {-0.4, 0}, {2.51, 3}, {-2.51, -3},
        // Just below a half (adding 0.5 to 0.49999999999999994 gives 1.0 in double arithmetic).
        {belowHalf, 0}, {-belowHalf, 0}, {std::nextafter(1.5, 0.0), 1}, {std::nextafter(-1.5, 0.0), -1},
        // Close to the limits of the 32-bit range.
        {2147483646.4, 2147483646}, {2147483646.5, INT32_MAX}, {2147483646.6, INT32_MAX},
        {2147483647.0, INT32_MAX}, {2147483647.4, INT32_MAX}, {-2147483647.4, -2147483647},
        {-2147483647.5, INT32_MIN}, {-2147483648.0, INT32_MIN}, {-2147483648.4, INT32_MIN},
        {-2147483648.6, INT32_MIN},
        // Far outside it, and values that are no finite number.
        {3e9, INT32_MAX}, {-3e9, INT32_MIN}, {1e300, INT32_MAX}, {-1e300, INT32_MIN}, {inf, INT32_MAX},
        {-inf, INT32_MIN}, {std::nan(""), 0}, {-std::nan(""), 0}};
    // Hexfloat prints the exact value, so a failure at 0.49999999999999994 cannot be mistaken for
    // one at 0.5.
    for (auto& c : cases)
        EXPECT_EQ(c.out, RoundToInt32(c.in)) << std::hexfloat << c.in;
    EXPECT_EQ(PointT<int32_t>(3, -3), PointT<int32_t>::Round(PointT<double>(2.5, -2.5)));
    // Each field is rounded by itself: 0.5 gives 1, 1.5 gives 2, 2.6 gives 3 and -3.5 gives -4.
    // The negative height stays, as rounding does not flip a rectangle.
    EXPECT_EQ(RectL(1, 2, 3, -4), RectL::Round(RectD(0.5, 1.5, 2.6, -3.5)));
    EXPECT_EQ(RectD(1, 2, 3, 4), RectD::ToDouble(RectL(1, 2, 3, 4)));
}

TEST(GeometryConversions, TruncationTowardZeroAndSaturation)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct
    {
        double in;
        int32_t out;
    } cases[] = {{0.0, 0},
                 {-0.0, 0},
                 {0.5, 0},
                 {-0.5, 0},
                 {1.99, 1},
                 {-1.99, -1},
                 {2.5, 2},
                 {-2.5, -2},
                 // Close to the limits of the 32-bit range: the limits themselves saturate.
                 {2147483646.9, 2147483646},
                 {2147483647.0, INT32_MAX},
                 {-2147483647.9, -2147483647},
                 {-2147483648.0, INT32_MIN},
                 // Far outside it, and values that are no finite number.
                 {3e9, INT32_MAX},
                 {-3e9, INT32_MIN},
                 {inf, INT32_MAX},
                 {-inf, INT32_MIN},
                 {std::nan(""), 0},
                 {-std::nan(""), 0}};
    for (auto& c : cases)
        EXPECT_EQ(c.out, TruncToInt32(c.in)) << std::hexfloat << c.in;
}

TEST(GeometryConversions, AxisZeroIsHorizontalAndAnyOtherVertical)
{
    const RectD rect(1, 2, 30, 40);
    EXPECT_EQ(1, rect.Start(0));
    EXPECT_EQ(30, rect.Extent(0));
    PointT<double> point(5, 6);
    EXPECT_EQ(5, point.Along(0));
    // The axis has to be tested against zero and not against 1, so that 2 and -1 also select y and
    // height.
    for (int32_t axis : {1, 2, -1})
    {
        EXPECT_EQ(2, rect.Start(axis));
        EXPECT_EQ(40, rect.Extent(axis));
        EXPECT_EQ(6, point.Along(axis));
    }
    // The writable coordinate of a point.
    point.Along(0) = 7;
    point.Along(1) = 8;
    EXPECT_EQ(PointT<double>(7, 8), point);
}

TEST(GeometryRects, NormalizeFlipsAndSnaps)
{
    // The width of -2 makes x run from -1.5 to 0.5. Flooring both edges gives -2 and 0, hence a
    // width of 2, and the vertical edges 0 and 1.5 become 0 and 1.
    RectD r(0.5, 0, -2, 1.5);
    Normalize(r);
    EXPECT_EQ(RectD(-2, 0, 2, 1), r);
    // A value a hair below a whole number counts as that number.
    RectD hair(0, 0, 3.0 - 4e-16, 1);
    // Doubles just below 3 are about 4.4e-16 apart, so this width is the neighbour of 3 and not 3
    // itself. A plain floor would make it 2.
    Normalize(hair);
    EXPECT_EQ(3.0, hair.width);
}

TEST(GeometryRects, IntersectNeedsAPixel)
{
    RectL out;
    EXPECT_TRUE(Intersect(out, RectL(0, 0, 10, 10), RectL(5, 5, 10, 10)));
    EXPECT_EQ(RectL(5, 5, 5, 5), out);
    EXPECT_FALSE(Intersect(out, RectL(0, 0, 10, 10), RectL(10, 0, 5, 5))); // touching edge
    // The output is written even when the result is false: the overlap runs from 10 to 10.
    EXPECT_EQ(0, out.width);
    // The first right edge would be 4294967293, which does not fit in 32 bits and would wrap to
    // -3. The second rectangle ends at -3, far to the left, so the answer must still be false.
    EXPECT_FALSE(Intersect(out, RectL(INT32_MAX - 1, 0, INT32_MAX, 1), RectL(-5, 0, 2, 1)));
    RectD d;
    // In the double form half a unit of overlap is enough; only the shared edge on the next line
    // is not.
    EXPECT_TRUE(Intersect(d, RectD(0, 0, 1, 1), RectD(0.5, 0.5, 1, 1)));
    EXPECT_FALSE(Intersect(d, RectD(0, 0, 1, 1), RectD(1, 0, 1, 1)));
}

TEST(GeometryRegion, AddCutsOverlapsAndIgnoresEmptyRects)
{
    RectRegion region;
    region.AddRect(0, 0, 10, 10);
    region.AddRect(0, 0, 10, 10);
    EXPECT_EQ(1u, region.GetCount());
    region.AddRect(5, 5, 5, 20); // empty
    EXPECT_EQ(1u, region.GetCount());
    region.AddRect(5, 5, 15, 15);
    bool disjoint = false;
    auto pixels = Pixels(region, &disjoint);
    EXPECT_TRUE(disjoint);
    // The union holds 100 + 100 - 25 = 175 pixels; the set drops the 25 shared ones by itself.
    auto expected = Box(0, 0, 10, 10);
    auto second = Box(5, 5, 15, 15);
    expected.insert(second.begin(), second.end());
    EXPECT_EQ(expected, pixels);
    // The newest rectangle is whole, at the head.
    const RectRegion::Node* head = region.GetHead();
    EXPECT_EQ(5, head->left);
    EXPECT_EQ(15, head->bottom);
    int32_t l, t, r, b;
    EXPECT_TRUE(region.GetBounds(l, t, r, b));
    EXPECT_EQ(0, l);
    EXPECT_EQ(15, r);
}

TEST(GeometryRegion, IntersectCutAndBounds)
{
    RectRegion region, empty, cover;
    region.AddRect(0, 0, 10, 10);
    RectRegion copy(region);
    copy.IntersectWith(empty);
    EXPECT_TRUE(copy.IsEmpty());
    // Starting from 1 shows that GetBounds stores zeros even when it returns false for an empty
    // region.
    int32_t l = 1, t = 1, r = 1, b = 1;
    EXPECT_FALSE(copy.GetBounds(l, t, r, b));
    EXPECT_EQ(0, l + t + r + b);

    cover.AddRect(-5, -5, 20, 20);
    RectRegion same(region);
    same.IntersectWith(cover);
    EXPECT_EQ(Box(0, 0, 10, 10), Pixels(same));

    RectRegion cut(region), inside;
    // The cut takes the square out of one region and hands the removed part to the other, so
    // together they still cover the original 100 pixels.
    cut.CutRect(2, 2, 4, 4, &inside);
    EXPECT_EQ(Box(2, 2, 4, 4), Pixels(inside));
    auto rest = Box(0, 0, 10, 10);
    for (auto& p : Box(2, 2, 4, 4))
        rest.erase(p);
    EXPECT_EQ(rest, Pixels(cut));
    // One covered pixel is enough for a hit: this box reaches into the hole but also covers pixels
    // such as 0, 0. The next box is exactly the hole.
    EXPECT_TRUE(cut.HitTest(0, 0, 3, 3));
    EXPECT_FALSE(cut.HitTest(2, 2, 4, 4));
    cut.Offset(100, 0);
    EXPECT_TRUE(cut.HitTest(100, 0, 101, 1));
}

TEST(GeometryRegion, NormalizeMergesBands)
{
    RectRegion side;
    side.AddRect(0, 0, 5, 10);
    side.AddRect(5, 0, 9, 10);
    side.Normalize();
    EXPECT_EQ(std::vector<RectL>{RectL(0, 0, 9, 10)}, side.ToVector());

    RectRegion stacked;
    stacked.AddRect(0, 0, 5, 4);
    stacked.AddRect(0, 4, 5, 9);
    stacked.Normalize();
    EXPECT_EQ(std::vector<RectL>{RectL(0, 0, 5, 9)}, stacked.ToVector());
}

TEST(GeometryRegion, RandomOperationsKeepAreaAndDisjointness)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> coord(0, 30);
    for (int round = 0; round < 50; ++round)
    {
        RectRegion region;
        std::set<std::pair<int, int>> model;
        for (int step = 0; step < 12; ++step)
        {
            // The edges are not sorted, so right may lie left of left. Such a rectangle counts as
            // empty for the region just as it does for the model.
            int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
            if (rng() % 3 == 0)
            {
                region.CutRect(l, t, r, b);
                for (auto& p : Box(l, t, r, b))
                    model.erase(p);
            }
            else
            {
                region.AddRect(l, t, r, b);
                auto box = Box(l, t, r, b);
                model.insert(box.begin(), box.end());
            }
            bool disjoint = false;
            // Stops at the first mismatch, since each later step builds on this state and would
            // only repeat the error.
            ASSERT_EQ(model, Pixels(region, &disjoint));
            ASSERT_TRUE(disjoint);
        }
        region.Normalize();
        bool disjoint = false;
        EXPECT_EQ(model, Pixels(region, &disjoint));
        EXPECT_TRUE(disjoint);
        // Bands: two rectangles share their rows exactly or not at all, and
        // side-by-side neighbours in a band have been merged.
        for (const RectRegion::Node* a = region.GetHead(); a != nullptr; a = a->next)
            for (const RectRegion::Node* b = a->next; b != nullptr; b = b->next)
            {
                bool sameBand = a->top == b->top && a->bottom == b->bottom;
                // Rows 0 to 4 and 4 to 9 pass, as the bottom edge is exclusive; rows 0 to 5 and 3
                // to 9 would fail.
                EXPECT_TRUE(sameBand || a->bottom <= b->top || b->bottom <= a->top);
                if (sameBand)
                {
                    EXPECT_TRUE(a->right != b->left && b->right != a->left);
                }
            }
    }
}

TEST(GeometryRegion, HitTestRectClipsToThePositiveQuadrant)
{
    RectRegion region;
    region.AddRect(0, 0, 10, 10);
    EXPECT_FALSE(region.HitTestRect(RectD(-20, -20, 10, 10), PointT<double>(0, 0)));
    // The box runs from -20 to 5, so clipping leaves 0 to 5, which hits. The one before ends at
    // -10 and leaves nothing.
    EXPECT_TRUE(region.HitTestRect(RectD(-20, -20, 25, 25), PointT<double>(0, 0)));
    // The point is added to the rectangle: at 9, 9 it covers the last pixel, at 10, 0 it starts on
    // the exclusive right edge.
    EXPECT_TRUE(region.HitTestRect(RectD(0, 0, 1, 1), PointT<double>(9, 9)));
    EXPECT_FALSE(region.HitTestRect(RectD(0, 0, 1, 1), PointT<double>(10, 0)));
}

TEST(GeometryRegion, PoolServesBeyondItsBlockFromTheHeap)
{
    uint32_t liveBefore = RectRegion::GetLiveNodeCount();
    {
        RectRegion many;
        // An empty column between neighbours, as in 0 to 1 and then 2 to 3, keeps the rectangles
        // from touching, so each one needs a node of its own.
        for (int i = 0; i < 700; ++i)
            many.AddRect(i * 2, 0, i * 2 + 1, 1);
        EXPECT_EQ(700u, many.GetCount());
        EXPECT_EQ(liveBefore + 700, RectRegion::GetLiveNodeCount());
        // Only a lower bound can be checked, because the highest count may come from an earlier
        // test.
        EXPECT_GE(RectRegion::GetHighestLiveNodeCount(), 700u);
    }
    EXPECT_EQ(liveBefore, RectRegion::GetLiveNodeCount());
    // The block slots come back into use.
    RectRegion again;
    for (int i = 0; i < 600; ++i)
        again.AddRect(i * 2, 0, i * 2 + 1, 1);
    EXPECT_EQ(liveBefore + 600, RectRegion::GetLiveNodeCount());
}

} // namespace
