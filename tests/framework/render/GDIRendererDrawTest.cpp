// LGDIRenderer's drawing operations, pixel by pixel, and the keys of its
// bitmap and path caches.
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/SkinDescriptors.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

namespace SV
{
namespace SV_TEST_LOCAL
{

using RenderTest::ExpectPixels;
using RenderTest::MakeBitmap;

// Opens an off-screen pass for a fixture test, issues drawing calls on the renderer and reads
// single pixels back from the front surface while the pass is still open. The probes sit just
// inside and just outside the expected shape, so an edge that moves by one pixel is noticed. The
// cache tests draw the same input several times and then compare the number of keyed entries,
// because a wrong reuse may show in the count, in the pixels or in both. Drawing needs a current
// context, which RenderStart sets and RenderFinish drops; one test leaves this step out on
// purpose.
const RGBAColor kRed(1, 0, 0, 1);
const RGBAColor kGreen(0, 1, 0, 1);
const RGBAColor kBlue(0, 0, 1, 1);
// Pixels are written as 0xAARRGGBB with colour not multiplied by alpha, so half-transparent blue
// is 0x800000FF. A plain 0 in the pixel lists below means the place is fully transparent.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

// An off-screen pass on a canvas of the size, open for the test's body.
class DrawFixture : public ::testing::Test
{
protected:
    // The renderer hands the context out as its base type, and the cast gives the tests access to
    // the surfaces and the state. RenderStart comes last because it needs the finished context and
    // makes it current for the drawing calls.
    void Open(int32_t width, int32_t height)
    {
        renderer = LGDIRenderer::Create();
        RCPtr<LRenderContextInfo> made;
        renderer->InitRenderContextInfo(RectL(0, 0, width, height), nullptr, true, made);
        context = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(made.Get()));
        renderer->RenderStart(context);
    }
    // Coordinates 0 to 39 are therefore the whole canvas in the tests below.
    void SetUp() override { Open(40, 40); }
    void TearDown() override
    {
        // RenderFinish belongs only to an open pass, so it is skipped when no context is current.
        if (renderer->GetCurrentContext() != nullptr)
            renderer->RenderFinish(context);
    }
    // Reads the front surface directly, so a test can check pixels between two drawing calls
    // without ending the pass.
    const Platform::Canvas& Canvas() const { return context->front->GetCanvas(); }

    RCPtr<LGDIRenderer> renderer;
    RCPtr<LGDIRenderContextInfo> context;
};

// ---------------------------------------------------------------------------
// Rectangles and lines

TEST_F(DrawFixture, FillRectBlendsUnderTranslationAndClip)
{
    // The state is saved first so that the translation and the clip end with PopState.
    renderer->PushState();
    renderer->Translate(PointT<double>(10, 5));
    // The clip is given in local coordinates and follows the translation: (0, 0, 6, 6) becomes
    // columns 10 to 15 and rows 5 to 10 of the target.
    renderer->SetClipRect(RectD(0, 0, 6, 6));
    renderer->FillRect(RectL(-2, -2, 5, 5), kRed, true); // local -2..2 -> target 8..12, clipped at 10
    // Local 4 to 13 is cut by the clip to 4 and 5, which is target columns 14 and 15 and rows 9
    // and 10. Nothing lies beneath, so the result keeps alpha 0x80 and pure blue.
    renderer->FillRect(RectL(4, 4, 10, 10), RGBAColor(0, 0, 1, 0.5f), true);
    renderer->PopState();
    // (13, 8) lies between the two fills: the red one ends at (12, 7) and the blue one begins at
    // (14, 9).
    ExpectPixels(Canvas(), {{9, 5, 0},
                            {10, 5, R},
                            {12, 7, R},
                            {13, 8, 0},
                            {14, 9, 0x800000FF},
                            {15, 10, 0x800000FF},
                            {16, 10, 0},
                            {15, 11, 0}});
}

TEST_F(DrawFixture, FillRectWithoutBlendReplacesUntranslatedAndUnclipped)
{
    // An opaque ground makes the difference visible: blending over it would leave red in the
    // result, replacing does not.
    renderer->FillRect(RectL(0, 0, 40, 40), kRed, true);
    renderer->PushState();
    renderer->Translate(PointT<double>(10, 10));
    renderer->SetClipRect(RectD(0, 0, 1, 1));
    // With the last argument false the rectangle lands at (2, 3) to (3, 4), not at (12, 13), and
    // keeps its full 2 x 2 size in spite of the 1 x 1 clip.
    renderer->FillRect(RectL(2, 3, 2, 2), RGBAColor(0, 1, 0, 0.5f), false);
    // Cut to the surface: nothing outside it, no failure.
    renderer->FillRect(RectL(38, 38, 10, 10), RGBAColor(0, 0, 0, 0), false);
    // Columns and rows -5 to 0 are covered, so a single pixel, (0, 0), remains on the surface.
    renderer->FillRect(RectL(-5, -5, 6, 6), kBlue, false);
    renderer->PopState();
    // The stored form multiplies colour by alpha: full green at alpha 0x80 is held as 0x80 green.
    // The straight form of the same pixel is 0x8000FF00, checked next at (3, 4).
    EXPECT_EQ(Canvas().GetPremultipliedPixel(2, 3), 0x80008000u); // replaced exactly, not blended over red
    ExpectPixels(Canvas(), {{3, 4, 0x8000FF00}, {4, 4, R}, {12, 13, R}, {39, 39, 0}, {37, 39, R}, {0, 0, B}, {1, 1, R}});
}

TEST_F(DrawFixture, FrameRectCoversBothEdgesAsAPenDoes)
{
    // The right edge is drawn at x + width, 2 + 5 = 7, and the bottom one at 3 + 4 = 7. The frame
    // is thus one pixel wider and higher than a fill of the same rectangle, which ends at column 6
    // and row 6.
    renderer->FrameRect(RectL(2, 3, 5, 4), kRed, 1.0f);
    renderer->FrameRect(RectL(20, 20, 6, 6), kBlue, 3.0f);
    renderer->FrameRect(RectL(30, 2, 3, 3), kGreen, 0.0f); // no width: one pixel
    ExpectPixels(Canvas(), {// columns 2..7, rows 3..7
                            {2, 3, R}, {7, 3, R}, {2, 7, R}, {7, 7, R}, {4, 3, R}, {7, 5, R},
                            {3, 4, 0}, {6, 6, 0}, {1, 3, 0}, {8, 3, 0}, {2, 8, 0}, {2, 2, 0},
                            // a three-pixel pen centred on the edge: 19..21 and 25..27
                            {19, 22, B}, {21, 22, B}, {22, 22, 0}, {24, 23, 0}, {25, 23, B}, {27, 23, B},
                            {28, 23, 0}, {18, 22, 0},
                            {30, 2, G}, {33, 5, G}, {31, 3, 0}});
}

TEST_F(DrawFixture, FillAndFrameRectSkipsTransparentColours)
{
    renderer->FillAndFrameRect(RectL(1, 1, 4, 4), kRed, kBlue, 1.0f);
    renderer->FillAndFrameRect(RectL(10, 1, 4, 4), RGBAColor(0, 1, 0, 0), kBlue, 1.0f);
    renderer->FillAndFrameRect(RectL(20, 1, 4, 4), kGreen, RGBAColor(1, 1, 1, 0), 1.0f);
    // The first fill ends at 4 while its frame reaches 5, and the frame lies on top at (1, 1).
    // (24, 5) is the corner where the third frame would be, so it shows that a frame with zero
    // alpha leaves no trace.
    ExpectPixels(Canvas(), {{2, 2, R}, {1, 1, B}, {5, 5, B}, {11, 2, 0}, {10, 1, B}, {21, 2, G}, {24, 5, 0}});
}

TEST_F(DrawFixture, DrawLineFromPointToPoint)
{
    renderer->DrawLine(PointT<float>(2, 5), PointT<float>(12, 5), kRed, 1.0f);
    renderer->DrawLine(PointT<float>(20, 2), PointT<float>(20, 12), kBlue, 3.0f);
    // The one-pixel line stays in row 5, and the three-pixel line spreads one column to either
    // side of 20. The pixel at the end point itself, such as (12, 5), is not probed, so the test
    // does not settle whether it is painted.
    ExpectPixels(Canvas(), {{2, 5, R}, {11, 5, R}, {2, 4, 0}, {2, 6, 0}, {1, 5, 0},
                            {19, 2, B}, {21, 11, B}, {18, 5, 0}, {22, 5, 0}});
}

TEST_F(DrawFixture, FillColorRectListScalesOffsetsAndPaintsTheFirstOnTop)
{
    ColorRectListF list;
    list.AddRect(RectF(0, 0, 2, 2), R);
    list.AddRect(RectF(1, 1, 2, 2), B);
    list.scaleX = 2.5f; // (0, 0, 5, 5) and (2.5 -> 3, 3, 5, 5)
    list.scaleY = 2.5f;
    renderer->FillColorRectList(list, PointT<double>(10, 20), true);
    // The offset passed to the call applies to that call alone. If it stayed in the state or in
    // the canvas, later drawing would be shifted by (10, 20).
    EXPECT_EQ(context->state.offsetX, 0.0);
    EXPECT_EQ(context->state.offsetY, 0.0);
    EXPECT_EQ(Canvas().GetTranslationX(), 0.0);
    // With the offset, red covers columns 10 to 14 and rows 20 to 24, blue columns 13 to 17 and
    // rows 23 to 27. They share (13, 23) to (14, 24), where the first rectangle of the list has to
    // win.
    ExpectPixels(Canvas(), {{10, 20, R}, {14, 24, R}, {13, 23, R}, {15, 25, B}, {17, 27, B}, {18, 28, 0}, {9, 20, 0}});
}

// ---------------------------------------------------------------------------
// Paths

TEST_F(DrawFixture, PathOperations)
{
    PolylineF five({{2, 2}, {8, 2}, {2, 6}, {8, 6}, {30, 30}}, 1.0f);
    // Points are taken in pairs, 0-1 and 2-3. Joining them in one run would draw from (8, 2) to
    // (2, 6) through its middle (5, 4), which is why that pixel has to stay empty.
    renderer->DrawLineList(five, kRed, PointT<float>(), PointT<float>(1, 1), true);
    // Two segments; the odd last point is left out.
    ExpectPixels(Canvas(), {{2, 2, R}, {7, 2, R}, {2, 6, R}, {7, 6, R}, {2, 4, 0}, {5, 4, 0}, {30, 30, 0}, {20, 20, 0}});

    PolylineF corner{{2, 10}, {10, 10}, {10, 16}};
    renderer->DrawPolyline(corner, kBlue, PointT<float>(0, 0), PointT<float>(1, 1), true);
    ExpectPixels(Canvas(), {{2, 10, B}, {10, 10, B}, {10, 15, B}, {3, 15, 0}, {2, 12, 0}});

    PolylineF triangle{{20, 2}, {30, 2}, {20, 12}};
    // A polygon closes itself: the edge from (20, 12) back to (20, 2) is not in the point list,
    // and (20, 11) proves that it is drawn. (25, 7) lies on the slanted edge, where x + y = 32,
    // and (22, 4) inside shows that nothing is filled.
    renderer->DrawPolygon(triangle, kGreen, PointT<float>(0, 0), PointT<float>(1, 1), true);
    ExpectPixels(Canvas(), {{20, 2, G}, {29, 2, G}, {20, 11, G}, {25, 7, G}, {22, 4, 0}});
}

TEST_F(DrawFixture, FillPolygonUsesTheEvenOddRuleAndTheOffset)
{
    // A five-pointed star: its centre pentagon is inside twice, so even-odd
    // leaves it empty.
    PolylineF star;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 5; ++i)
    {
        // Steps of 4 * pi / 5, or 144 degrees, visit every second corner of a pentagon, so the
        // edges cross. Starting at -pi / 2 puts the first tip at the top, (15, 1), since y grows
        // downwards.
        const double angle = -pi / 2 + i * 4 * pi / 5;
        star.AddPoint(float(15 + 14 * std::cos(angle)), float(15 + 14 * std::sin(angle)));
    }
    // The offset moves the centre from (15, 15) to (20, 20) and the upper tip to (20, 6), two
    // pixels above the probe at (20, 8).
    renderer->FillPolygon(star, kRed, PointT<float>(5, 5), PointT<float>(1, 1), true);
    ExpectPixels(Canvas(), {{20, 20, 0},   // centre
                            {20, 8, R},    // upper arm
                            {12, 17, R},   // left arm
                            {2, 2, 0}});
    EXPECT_EQ(context->state.offsetX, 0.0);
}

TEST_F(DrawFixture, PathScaleBelowTheToleranceDrawsTheStoredPath)
{
    // Far-out points brought back by the offset make a scale of 1 + 1e-6
    // visible: 2e6 * (1 + 1.5e-6) is three pixels further.
    struct Case
    {
        // Near 1 a float moves in steps of about 1.2e-7, so 1.000001f is really 1 + 9.5e-7 and
        // 1.0000015f is 1 + 1.55e-6. The first counts as no scale at all and stays in column 5;
        // the second is applied and adds 3.1 pixels, giving column 8.
        float scale;
        int32_t column; // where the vertical line lands
    } cases[] = {{1.0f, 5}, {1.000001f, 5}, {1.0000015f, 8}, {1.000002f, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // The old line has to be replaced with transparency. Blending a fully transparent colour
        // would leave it in place and spoil the neighbour checks of the next case.
        renderer->FillRect(RectL(0, 0, 40, 40), RGBAColor(0, 0, 0, 0), false);
        PolylineF line{{2000000.0f, 2}, {2000000.0f, 12}};
        // The flag false keeps no path behind, so a path built for one scale cannot serve the
        // next.
        renderer->DrawPolyline(line, kRed, PointT<float>(-1999995.0f, 0), PointT<float>(c.scale, 1), false);
        // This is the place the line would have with the scale applied exactly, and it serves the
        // failure message only. For 1.000001f it reads about 6.9, although column 5 is correct
        // because that scale is ignored.
        const double expected = 2000000.0 * double(c.scale) - 1999995.0;
        EXPECT_EQ(Canvas().GetPixel(c.column, 5), R) << expected;
        EXPECT_EQ(Canvas().GetPixel(c.column - 1, 5), 0u);
        EXPECT_EQ(Canvas().GetPixel(c.column + 1, 5), 0u);
    }
}

TEST_F(DrawFixture, PathCacheKeysOnTheGeometryAndTheOperation)
{
    PolylineF square{{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    // Cached as an outline first; the fill must not reuse the outline's path
    // (nor the open polyline's).
    renderer->DrawPolyline(square, kBlue, PointT<float>(), PointT<float>(1, 1), true);
    renderer->DrawPolygon(square, kGreen, PointT<float>(), PointT<float>(1, 1), true);
    renderer->FillPolygon(square, kRed, PointT<float>(), PointT<float>(1, 1), true);
    // The fill covers columns 5 to 14, so it hides the left edge of the outline, while the edges
    // at column 15 and row 15 stay green. Reusing an outline's path would leave (10, 10) without
    // red.
    ExpectPixels(Canvas(), {{10, 10, R}, {5, 10, R}, {15, 10, G}, {10, 15, G}});
    renderer->DrawLineList(square, kBlue, PointT<float>(), PointT<float>(1, 1), true);
    // Line list: 0-1 and 2-3 only; no closing edge on the left.
    ExpectPixels(Canvas(), {{10, 5, B}, {10, 15, B}, {15, 10, G}});
    // One geometry holds one entry for each of the four operations: open polyline, polygon
    // outline, fill and line list.
    EXPECT_EQ(renderer->GetPathCache().GetKeyedCount(), 4);
}

TEST_F(DrawFixture, PathCacheFollowsChangesAndReplacedGeometry)
{
    PolylineF shape{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Both operations are run before the change so that two cached paths, a fill and an outline,
    // are out of date afterwards.
    renderer->FillPolygon(shape, kRed, PointT<float>(), PointT<float>(1, 1), true);
    renderer->DrawPolygon(shape, kBlue, PointT<float>(), PointT<float>(1, 1), true);

    // Changed in place: every operation's path is rebuilt.
    shape.points = {{20, 20}, {30, 20}, {30, 30}, {20, 30}};
    // The object is the same one as before, so this flag is what tells the renderer that its
    // cached paths no longer fit.
    shape.changed = 1;
    renderer->FillRect(RectL(0, 0, 40, 40), RGBAColor(0, 0, 0, 0), false);
    renderer->FillPolygon(shape, kRed, PointT<float>(), PointT<float>(1, 1), true);
    // The first draw after the change resets the flag. The outline drawn next sees 0 and must
    // still not find its old path, so the fill has to invalidate the paths of the other operations
    // too.
    EXPECT_EQ(shape.changed, 0);
    renderer->DrawPolygon(shape, kBlue, PointT<float>(), PointT<float>(1, 1), true);
    // (5, 5) would be painted by a stale fill, (0, 0) and (10, 10) by a stale outline.
    ExpectPixels(Canvas(), {{5, 5, 0}, {0, 0, 0}, {10, 10, 0}, {25, 25, R}, {30, 25, B}, {20, 20, B}});

    // A new geometry at the same address is a different key.
    alignas(PolylineF) unsigned char storage[sizeof(PolylineF)];
    // Building both polylines in one buffer forces them to share an address, which a heap or stack
    // allocation would do only by chance.
    PolylineF* first = new (storage) PolylineF{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    renderer->FillPolygon(*first, kGreen, PointT<float>(), PointT<float>(1, 1), true);
    first->~PolylineF();
    PolylineF* second = new (storage) PolylineF{{34, 34}, {38, 34}, {38, 38}, {34, 38}};
    // The test proves nothing unless the addresses are equal, so it stops here if they are not.
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    renderer->FillPolygon(*second, kBlue, PointT<float>(), PointT<float>(1, 1), true);
    // A key made from the address alone would find the first path and paint blue over (2, 2),
    // leaving (36, 36) untouched.
    ExpectPixels(Canvas(), {{2, 2, G}, {36, 36, B}});
    // The buffer is plain bytes, so the destructor has to be called by hand.
    second->~PolylineF();
}

TEST_F(DrawFixture, PathCacheFlagFalseDropsThePath)
{
    PolylineF line{{0, 0}, {5, 5}};
    renderer->DrawPolyline(line, kRed, PointT<float>(), PointT<float>(1, 1), false);
    const LGDIRenderer::PathCache& cache = renderer->GetPathCache();
    // The entry keeps its key although its path is gone, so the keyed count alone does not tell
    // whether a path is held. The next draw with the flag true fills entry 0 again.
    ASSERT_EQ(cache.GetKeyedCount(), 1);
    EXPECT_TRUE(cache.GetEntryAt(0).value.IsNull());
    renderer->DrawPolyline(line, kRed, PointT<float>(), PointT<float>(1, 1), true);
    EXPECT_FALSE(cache.GetEntryAt(0).value.IsNull());
}

TEST(GDIRendererOutsideAPassTest, DrawingOperationsDrawNothingAndDrawBitmapThrows)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    PolylineF line{{0, 0}, {5, 5}};
    // The flag is raised beforehand because a path lookup would reset it; finding it still 1
    // afterwards shows that the calls returned before reaching the cache.
    line.changed = 1;
    ColorRectListF list;
    list.AddRect(RectF(0, 0, 1, 1), R);
    renderer->FillRect(RectL(0, 0, 5, 5), kRed, true);
    renderer->FillRect(RectL(0, 0, 5, 5), kRed, false);
    renderer->FrameRect(RectL(0, 0, 5, 5), kRed, 1);
    renderer->DrawLine(PointT<float>(), PointT<float>(1, 1), kRed, 1);
    renderer->FillColorRectList(list, PointT<double>(1, 1), true);
    renderer->DrawLineList(line, kRed, PointT<float>(), PointT<float>(1, 1), true);
    renderer->FillPolygon(line, kRed, PointT<float>(), PointT<float>(1, 1), true);
    EXPECT_EQ(line.changed, 1); // not even looked at
    EXPECT_EQ(renderer->GetPathCache().GetKeyedCount(), 0);
    try
    {
        // The bitmap and the rectangle are valid and not empty, so the missing pass is the only
        // reason left for an exception.
        renderer->DrawBitmap(LBitmap::CreateFilledBitmap(1, 1, kRed), RectL(0, 0, 1, 1), 0);
        ADD_FAILURE() << "DrawBitmap outside a pass did not throw";
    }
    catch (const std::runtime_error& e)
    {
        // Searching backwards from position 0 finds a match only at the very start, so this tests
        // the prefix and leaves the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("Runtime Error : SV::LGDIRenderer::DrawBitmap : ", 0), 0u)
            << e.what();
    }
}

// ---------------------------------------------------------------------------
// Bitmaps

// 2 x 2: red, green / blue, white.
RCPtr<LBitmap> Quad()
{
    return MakeBitmap(2, 2, [](int32_t x, int32_t y) { return y == 0 ? (x == 0 ? R : G) : (x == 0 ? B : W); });
}

// 10 x 10: a black pixel at (0, 0), the column x = 9 blue, the rest white.
RCPtr<LBitmap> Marked()
{
    // The black corner shows where the source origin lands, and the blue column shows where the
    // source's right edge lands.
    return MakeBitmap(10, 10, [](int32_t x, int32_t y) { return x == 9 ? B : (x == 0 && y == 0 ? K : W); });
}

TEST_F(DrawFixture, DrawBitmapStretchTileAndCentre)
{
    RCPtr<LBitmap> quad = Quad();
    // Doubling the size turns each source pixel into a 2 x 2 block with hard edges; no mixed
    // colours appear between them.
    renderer->DrawBitmap(quad, RectL(0, 0, 4, 4), kResizeStretch);
    ExpectPixels(Canvas(), {{0, 0, R}, {1, 1, R}, {2, 0, G}, {3, 1, G}, {0, 2, B}, {1, 3, B}, {3, 3, W}, {4, 4, 0}});

    renderer->DrawBitmap(quad, RectL(10, 0, 5, 3), kResizeTile);
    // Source columns and rows repeat with period 2: (13, 1) is local (3, 1), which reads source
    // (1, 1), white, and (12, 2) is local (2, 2), which reads source (0, 0), red.
    ExpectPixels(Canvas(), {{10, 0, R}, {11, 0, G}, {12, 0, R}, {14, 0, R}, {13, 1, W}, {12, 2, R}, {15, 0, 0}});

    RCPtr<LBitmap> marked = Marked();
    // 10 into 15: (15 - 10) / 2 = 2 whole pixels in.
    renderer->DrawBitmap(marked, RectL(20, 20, 15, 15), kResizeCenter);
    // The image occupies 22 to 31, so its blue column is at 22 + 9 = 31. The border around it is
    // left as it was.
    ExpectPixels(Canvas(), {{21, 21, 0}, {22, 22, K}, {23, 22, W}, {31, 22, B}, {32, 22, 0}, {22, 32, 0}});
}

TEST_F(DrawFixture, DrawBitmapCentreIntoASmallerDestinationCrops)
{
    RCPtr<LBitmap> marked = Marked();
    // 10 into 6: (6 - 10) / 2 = -2, so the destination shows source 2..7.
    renderer->DrawBitmap(marked, RectL(0, 0, 6, 6), kResizeCenter);
    // Both markers, source columns 0 and 9, fall outside the crop, so white at (0, 0) rules out a
    // copy that starts at the source corner.
    ExpectPixels(Canvas(), {{0, 0, W}, {5, 5, W}, {6, 0, 0}});
}

TEST_F(DrawFixture, DrawBitmapTileRepeatsFromTheDestinationCorner)
{
    RCPtr<LBitmap> marked = Marked();
    // Fewer and more than three repetitions tile the same way.
    renderer->DrawBitmap(marked, RectL(0, 0, 25, 25), kResizeTile);
    ExpectPixels(Canvas(), {{0, 0, K}, {10, 10, K}, {20, 20, K}, {9, 24, B}, {19, 0, B}, {21, 21, W}, {25, 0, 0}});
    // The pattern starts at the destination's own corner, with copies at columns 5, 15, 25 and 35,
    // the last cut to half. Counted from the canvas origin, the black pixels would be at 0, 10, 20
    // and 30 instead.
    renderer->DrawBitmap(marked, RectL(5, 30, 35, 10), kResizeTile);
    ExpectPixels(Canvas(), {{5, 30, K}, {15, 30, K}, {35, 30, K}, {14, 39, B}, {36, 31, W}});
}

TEST_F(DrawFixture, DrawBitmapOfASubBitmapUsesItsRectangleOfTheOwner)
{
    RCPtr<LBitmap> marked = Marked();
    RCPtr<LBitmap> strip = marked->CreateSubBitmap(8, 0, 2, 3); // white, blue columns
    renderer->DrawBitmap(strip, RectL(1, 1, 2, 3), kResizeStretch);
    // The strip starts at column 8 of its owner, so its first column is white. Reading from the
    // owner's origin would put the black pixel at (1, 1).
    ExpectPixels(Canvas(), {{1, 1, W}, {2, 1, B}, {2, 3, B}, {1, 4, 0}, {3, 1, 0}});
    // A rectangle reaching past the image is transparent there.
    RCPtr<LBitmap> beyond = marked->CreateSubBitmap(9, 0, 3, 1);
    // Of source columns 9 to 11 only 9 exists, so blue is followed by two transparent pixels
    // rather than by repeated or wrapped ones.
    renderer->DrawBitmap(beyond, RectL(10, 10, 3, 1), kResizeStretch);
    ExpectPixels(Canvas(), {{10, 10, B}, {11, 10, 0}, {12, 10, 0}});
}

TEST_F(DrawFixture, DrawBitmapDrawsUnderTranslationClipAndOver)
{
    renderer->FillRect(RectL(0, 0, 40, 40), kGreen, true);
    RCPtr<LBitmap> half = MakeBitmap(4, 4, [](int32_t x, int32_t) { return x < 2 ? 0x80FF0000u : 0u; });
    renderer->PushState();
    renderer->Translate(PointT<double>(10, 10));
    renderer->SetClipRect(RectD(0, 0, 40, 3));
    renderer->DrawBitmap(half, RectL(0, 0, 4, 4), kResizeStretch);
    renderer->PopState();
    // Red at alpha 128 over opaque green gives red 128 (0x80) and green 255 - 128 = 127 (0x7F).
    // Row 13 lies below the clip, and (12, 10) falls on the transparent half of the bitmap.
    ExpectPixels(Canvas(), {{10, 10, 0xFF807F00}, {11, 12, 0xFF807F00}, {10, 13, G}, {12, 10, G}, {9, 10, G}});
}

TEST_F(DrawFixture, BitmapCacheKeysOnBitmapSizeAndType)
{
    RCPtr<LBitmap> quad = Quad();
    // Tile, then Stretch, at the same size: two renderings, each drawn right.
    renderer->DrawBitmap(quad, RectL(0, 0, 4, 4), kResizeTile);
    ExpectPixels(Canvas(), {{0, 0, R}, {1, 0, G}, {2, 0, R}});
    renderer->DrawBitmap(quad, RectL(0, 0, 4, 4), kResizeStretch);
    ExpectPixels(Canvas(), {{0, 0, R}, {1, 0, R}, {2, 0, G}});
    // The first rendering has to be found again here, so the third draw adds no entry and the
    // count stays at 2.
    renderer->DrawBitmap(quad, RectL(0, 0, 4, 4), kResizeTile);
    ExpectPixels(Canvas(), {{1, 0, G}});
    EXPECT_EQ(renderer->GetBitmapCache().GetKeyedCount(), 2);

    // Another size is another rendering; at the bitmap's own size the type
    // does not matter: one rendering serves every type.
    renderer->DrawBitmap(quad, RectL(10, 10, 6, 6), kResizeTile);
    EXPECT_EQ(renderer->GetBitmapCache().GetKeyedCount(), 3);
    // Even the unknown type 7 is accepted here, because a destination of the bitmap's own size
    // needs no scaling.
    for (int32_t type : std::initializer_list<int32_t>{kResizeStretch, kResizeTile, kResizeCenter, 7})
        renderer->DrawBitmap(quad, RectL(20, 20, 2, 2), type);
    EXPECT_EQ(renderer->GetBitmapCache().GetKeyedCount(), 4);
    ExpectPixels(Canvas(), {{20, 20, R}, {21, 21, W}});

    // An equal bitmap that is another object is another key; so is the
    // same bitmap after it was tinted in place.
    RCPtr<LBitmap> other = Quad();
    renderer->DrawBitmap(other, RectL(0, 0, 4, 4), kResizeTile);
    EXPECT_EQ(renderer->GetBitmapCache().GetKeyedCount(), 5);
    LBitmap::ApplyColorizer(quad, LColorizer::Create(WideString(u"c"), 0, kBlue), 1.0f);
    renderer->DrawBitmap(quad, RectL(0, 0, 4, 4), kResizeTile);
    // Under the old key the tiled rendering made before the tint would be reused, and (0, 0) and
    // (1, 0) would come out red and green.
    ExpectPixels(Canvas(), {{0, 0, B}, {1, 0, B}});
}

TEST_F(DrawFixture, DrawBitmapRefusesAnUnknownTypeOnlyWhenItWouldScale)
{
    RCPtr<LBitmap> quad = Quad();
    try
    {
        renderer->DrawBitmap(quad, RectL(0, 0, 5, 5), 7);
        ADD_FAILURE() << "no error";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Invalid Argument : Invalid ResizeType passed to DrawBitmap. : SV::LGDIRenderer::DrawBitmap : ", 0),
                  0u)
            << e.what();
    }
    // The type is refused before the cache takes a key, so a failed call uses up no entry.
    EXPECT_EQ(renderer->GetBitmapCache().GetKeyedCount(), 0);
    EXPECT_THROW(renderer->DrawBitmap(quad, RectL(0, 0, 5, 5), -1), std::invalid_argument);
    renderer->DrawBitmap(quad, RectL(0, 0, 2, 2), 7); // equal size: a plain copy
    ExpectPixels(Canvas(), {{0, 0, R}, {1, 1, W}});
}

TEST_F(DrawFixture, DrawBitmapWithNothingToDrawDoesNothing)
{
    renderer->DrawBitmap(nullptr, RectL(0, 0, 5, 5), 0);
    renderer->DrawBitmap(Quad(), RectL(0, 0, 0, 5), 0);
    renderer->DrawBitmap(Quad(), RectL(0, 0, 5, -1), 0);
    // A default-made bitmap stands for a source without an image, in contrast to the null pointer
    // and the empty destinations above.
    RCPtr<LBitmap> empty(new LBitmap());
    renderer->DrawBitmap(empty, RectL(0, 0, 5, 5), 0);
    EXPECT_EQ(renderer->GetBitmapCache().GetKeyedCount(), 0);
    ExpectPixels(Canvas(), {{0, 0, 0}, {2, 2, 0}});
}

TEST_F(DrawFixture, TheBitmapCacheReusesTheLeastRecentlyUsedEntry)
{
    RCPtr<LBitmap> quad = Quad();
    // Only the width varies, from 3 upwards, which gives as many different keys as the cache has
    // entries and fills it exactly.
    for (int32_t i = 0; i < LGDIRenderer::kCacheSize; ++i)
        renderer->DrawBitmap(quad, RectL(0, 0, 3 + i, 3), kResizeStretch);
    // Use the first key again; the second is now the oldest.
    renderer->DrawBitmap(quad, RectL(0, 0, 3, 3), kResizeStretch);
    // Height 4 makes a key not seen before. With the cache full, one entry has to give way, and it
    // must be the one for 4 x 3.
    renderer->DrawBitmap(quad, RectL(0, 0, 3, 4), kResizeStretch);
    const LGDIRenderer::BitmapCache& cache = renderer->GetBitmapCache();
    EXPECT_EQ(cache.GetKeyedCount(), LGDIRenderer::kCacheSize);
    bool firstKept = false, secondKept = false;
    // The whole cache is searched, so the result does not depend on which slot a key ended up in.
    for (int32_t i = 0; i < cache.GetSize(); ++i)
    {
        const auto& key = cache.GetEntryAt(i).key;
        firstKept |= key.width == 3 && key.height == 3;
        secondKept |= key.width == 4 && key.height == 3;
    }
    EXPECT_TRUE(firstKept);
    EXPECT_FALSE(secondKept);
}

} // namespace
} // namespace SV
