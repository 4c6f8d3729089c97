// LGDIRenderer: contexts, surfaces, the painting pass, flushing to the
// window, off-screen scrolling and copying, and the five-minute purge.
#include "framework/render/D3D9Renderer.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace SV
{
namespace SV_TEST_LOCAL
{

using RenderTest::ExpectPixels;
using RenderTest::FakeWindowTarget;

// Takes renderer contexts through their life: creation, RenderStart, drawing, RenderFinish and,
// for off-screen ones, scrolling and copying into another pass. The update region and the target
// rectangle are read from the context, so a test sets them before RenderStart, which decides
// whether the surfaces are kept or made anew. RenderFinish presents a window context's rectangles
// to a fake window that records them. The purge test drives time through a clock function handed
// to the renderer, so five minutes pass at once.
const RGBAColor kRed(1, 0, 0, 1);
const RGBAColor kGreen(0, 1, 0, 1);
const RGBAColor kBlue(0, 0, 1, 1);

// Creates a context and returns it as the concrete type, so that tests can reach its surfaces,
// update region and state. A failed creation is recorded but does not stop the caller.
RCPtr<LGDIRenderContextInfo> MakeContext(LGDIRenderer& renderer, const RectL& rect,
                                         Platform::WindowTarget* window, bool offscreen)
{
    RCPtr<LRenderContextInfo> context;
    EXPECT_EQ(renderer.InitRenderContextInfo(rect, window, offscreen, context), S_OK);
    return RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(context.Get()));
}

void Size(const LGDIRendererOffscreenSurface& surface, int32_t& w, int32_t& h)
{
    surface.GetSize(w, h);
}

TEST(GDIRendererContextTest, ContextsAndTheirSurfaces)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    EXPECT_EQ(renderer->GetRendererType(), 1);
    EXPECT_EQ(renderer->GetScale(), 1.0f);
    EXPECT_EQ(renderer->GetDpi(), 96);

    struct Case
    {
        RectL target;
        int32_t width, height; // of the surfaces
    } cases[] = {
        {RectL(0, 0, 0, 0), 1, 1}, // never below one pixel
        {RectL(0, 0, -5, 3), 1, 3},
        {RectL(10, 20, 30, 40), 30, 40},
    };
    for (const Case& c : cases)
    {
        RCPtr<LGDIRenderContextInfo> context = MakeContext(*renderer, c.target, nullptr, true);
        ASSERT_FALSE(context.IsNull());
        ASSERT_FALSE(context->front.IsNull());
        ASSERT_FALSE(context->back.IsNull());
        // The two surfaces have to be separate objects because scrolling draws from one into the
        // other and then swaps them.
        EXPECT_NE(context->front.Get(), context->back.Get());
        int32_t w, h;
        Size(*context->front, w, h);
        // Only width and height of the target count: (10, 20, 30, 40) gives 30 x 40, not 40 x 60.
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        Size(*context->back, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        context->GetMaxSurfaceSize(w, h);
        EXPECT_EQ(w, 4096);
        EXPECT_EQ(h, 4096);
        // The rectangle is stored as it was given, even with a width of -5; the lower limit of one
        // pixel applies to the surfaces alone.
        EXPECT_EQ(context->targetRect, c.target);
    }
}

// A window pass: update region, RenderStart, draw, RenderFinish.
struct WindowPass
{
    // The window is built first because the context is created with its address.
    WindowPass(int32_t w, int32_t h) : window(w, h)
    {
        renderer = LGDIRenderer::Create();
        context = MakeContext(*renderer, RectL(0, 0, w, h), &window, false);
    }
    // Runs one complete pass. The region is set before RenderStart, which compares it with the
    // target, and it is left filled after RenderFinish so that a test can compare it with what was
    // presented.
    template <class F>
    void Run(std::initializer_list<RectL> update, F draw)
    {
        // Rectangles of the previous run would otherwise add to this update and be presented
        // again.
        context->updateRegion.Clear();
        for (const RectL& r : update)
            context->updateRegion.AddRect(r.x, r.y, r.x + r.width, r.y + r.height);
        renderer->RenderStart(context);
        draw(*renderer);
        renderer->RenderFinish(context);
    }
    // Reads what was rendered, which may be more than the window received, since presenting is
    // limited to the update region.
    const Platform::Canvas& Front() const { return context->front->GetCanvas(); }

    // Declared first and therefore destroyed last, so the window outlives the context that was
    // given its address.
    FakeWindowTarget window;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LGDIRenderContextInfo> context;
};

TEST(GDIRendererPassTest, SurfacesAreRemadeForAWholeTargetOrANewSize)
{
    WindowPass pass(20, 10);
    pass.Run({RectL(0, 0, 20, 10)}, [](LRenderer& r) { r.FillRect(RectL(0, 0, 20, 10), kRed, true); });
    // The address is kept for comparison only, to tell whether the next pass works on the same
    // surface object.
    const LGDIRendererOffscreenSurface* front = pass.context->front.Get();

    // A partial update keeps the previous frame outside it.
    pass.Run({RectL(0, 0, 5, 5)}, [](LRenderer& r) { r.FillRect(RectL(0, 0, 5, 5), kGreen, true); });
    EXPECT_EQ(pass.context->front.Get(), front);
    // Red at (5, 5) and (19, 9) comes from the first pass, so a partial update must start from the
    // old picture and not from an empty surface.
    ExpectPixels(pass.Front(), {{0, 0, 0xFF00FF00}, {4, 4, 0xFF00FF00}, {5, 5, 0xFFFF0000}, {19, 9, 0xFFFF0000}});

    // Exactly the whole target: both surfaces start over (transparent).
    pass.Run({RectL(0, 0, 20, 10)}, [](LRenderer& r) { r.FillRect(RectL(0, 0, 2, 2), kBlue, true); });
    // Only 2 x 2 pixels are drawn this time. The green and red of the earlier passes are gone, so
    // code that updates the whole target has to repaint it completely.
    ExpectPixels(pass.Front(), {{0, 0, 0xFF0000FF}, {4, 4, 0}, {19, 9, 0}});

    // Two rectangles covering the whole target are not "the whole target".
    pass.Run({RectL(0, 0, 10, 10), RectL(10, 0, 10, 10)}, [](LRenderer&) {});
    // Nothing is drawn in this pass, so the blue pixel can only have survived from the one before.
    // The test for the whole target looks at a single rectangle, not at the area that several
    // cover together.
    ExpectPixels(pass.Front(), {{0, 0, 0xFF0000FF}});

    // A new target size re-makes both surfaces at the next start.
    pass.context->targetRect = RectL(0, 0, 8, 6);
    // The update is a single pixel, far from the whole target, so it is the changed size alone
    // that causes the new surfaces.
    pass.Run({RectL(0, 0, 1, 1)}, [](LRenderer&) {});
    int32_t w, h;
    pass.context->front->GetSize(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    pass.context->back->GetSize(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    // The old picture is not carried over to the new size: (0, 0) was blue before this pass.
    ExpectPixels(pass.Front(), {{0, 0, 0}});
}

TEST(GDIRendererPassTest, OnlyTheSurfacesDrawnIntoHoldPixels)
{
    // A window context never scrolls: its back surface stays without
    // pixels through whole and partial passes and a new size, while the
    // front one holds the frame.  An off-screen context's back surface is
    // made by its first scroll.
    WindowPass pass(20, 10);
    // Creating a context fixes the size of its surfaces but takes no pixel memory yet.
    EXPECT_FALSE(pass.context->front->HasPixels());
    EXPECT_FALSE(pass.context->back->HasPixels());
    pass.Run({RectL(0, 0, 20, 10)}, [](LRenderer& r) { r.FillRect(RectL(0, 0, 20, 10), kRed, true); });
    pass.Run({RectL(0, 0, 5, 5)}, [](LRenderer& r) { r.FillRect(RectL(0, 0, 5, 5), kGreen, true); });
    pass.context->targetRect = RectL(0, 0, 8, 6);
    // The update region does not limit drawing. The fill reaches (7, 5) although only one pixel
    // was marked for update; the region matters for presenting and for the choice to start over.
    pass.Run({RectL(0, 0, 1, 1)}, [](LRenderer& r) { r.FillRect(RectL(0, 0, 8, 6), kBlue, true); });
    EXPECT_TRUE(pass.context->front->HasPixels());
    EXPECT_FALSE(pass.context->back->HasPixels());
    ExpectPixels(pass.Front(), {{0, 0, 0xFF0000FF}, {7, 5, 0xFF0000FF}});

    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LGDIRenderContextInfo> offscreen = MakeContext(*renderer, RectL(0, 0, 20, 30), nullptr, true);
    renderer->RenderStart(offscreen);
    renderer->FillRect(RectL(0, 0, 20, 30), kRed, true);
    renderer->RenderFinish(offscreen);
    // A finished off-screen pass uses the front surface only, so a context that is never scrolled
    // does without the memory of a second picture.
    EXPECT_FALSE(offscreen->back->HasPixels());
    EXPECT_EQ(renderer->ScrollRenderContext(offscreen, PointT<int32_t>(0, 10)), S_OK);
    EXPECT_TRUE(offscreen->front->HasPixels());
    // Moving down by 10 uncovers rows 0 to 9, and the red that was in row 0 is now in row 10.
    ExpectPixels(offscreen->front->GetCanvas(), {{0, 0, 0}, {0, 10, 0xFFFF0000}});
}

TEST(GDIRendererPassTest, FlushPresentsTheUpdateRectanglesLastToFirst)
{
    WindowPass pass(40, 30);
    pass.context->targetRect = RectL(0, 0, 40, 30);
    // The third rectangle reaches from (35, 25) to (55, 45), past the 40 x 30 surface, to check
    // the cutting. The fill covers the whole canvas so that presented places differ from places
    // left out.
    pass.Run({RectL(1, 1, 5, 5), RectL(20, 10, 10, 5), RectL(35, 25, 20, 20)}, [](LRenderer& r) {
        r.FillRect(RectL(0, 0, 40, 30), kRed, true);
    });
    // The region keeps its rectangles newest first; the flush goes from the
    // last of that list to the first, each cut to the surface.
    const std::vector<RectL> rects = pass.context->updateRegion.ToVector();
    ASSERT_EQ(rects.size(), 3u);
    ASSERT_EQ(pass.window.presented.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // Reversing a list that is newest first gives the order in which the rectangles were
        // added.
        RectL expected = rects[rects.size() - 1 - i];
        // For the rectangle at (35, 25) this leaves 40 - 35 = 5 columns, and the next line leaves
        // 30 - 25 = 5 rows. The corner needs no cutting here, since none of the rectangles starts
        // at a negative position.
        expected.width = std::min(expected.width, 40 - expected.x);
        expected.height = std::min(expected.height, 30 - expected.y);
        EXPECT_EQ(pass.window.presented[i], expected) << i;
    }
    // The three rectangles share one begin and one end, so the window sees them as a single
    // update.
    EXPECT_EQ(pass.window.begins, 1);
    EXPECT_EQ(pass.window.ends, 1);
    EXPECT_EQ(pass.window.outside, 0);
    EXPECT_EQ(pass.window.ScreenPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(pass.window.ScreenPixel(39, 29), 0xFFFF0000u);
    EXPECT_EQ(pass.window.ScreenPixel(10, 10), 0u); // drawn, but not in the update region
}

TEST(GDIRendererPassTest, OffscreenContextsAreNeverPresented)
{
    FakeWindowTarget window(10, 10);
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    // The context is given a window and, below, an update region, so everything needed for
    // presenting is there. The off-screen flag alone must prevent it.
    RCPtr<LGDIRenderContextInfo> context = MakeContext(*renderer, RectL(0, 0, 10, 10), &window, true);
    context->updateRegion.AddRect(0, 0, 10, 10);
    renderer->RenderStart(context);
    renderer->FillRect(RectL(0, 0, 10, 10), kRed, true);
    renderer->RenderFinish(context);
    EXPECT_TRUE(window.presented.empty());
    EXPECT_EQ(window.begins, 0);
}

TEST(GDIRendererPassTest, NestedContextsRestoreTheOuterCanvas)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LGDIRenderContextInfo> outer = MakeContext(*renderer, RectL(0, 0, 10, 10), nullptr, true);
    RCPtr<LGDIRenderContextInfo> inner = MakeContext(*renderer, RectL(0, 0, 10, 10), nullptr, true);
    EXPECT_EQ(renderer->CurrentCanvas(), nullptr);
    renderer->RenderStart(outer);
    // The current canvas is the front surface's own object, not a copy, so drawing goes directly
    // into what the test reads.
    EXPECT_EQ(renderer->CurrentCanvas(), &outer->front->GetCanvas());
    renderer->RenderStart(inner);
    EXPECT_EQ(renderer->CurrentCanvas(), &inner->front->GetCanvas());
    renderer->FillRect(RectL(0, 0, 1, 1), kRed, true);
    renderer->RenderFinish(inner);
    // Finishing the inner pass makes the outer context current again without another RenderStart,
    // so passes have to end in the reverse order of their start.
    EXPECT_EQ(renderer->GetCurrentGDIContext(), outer.Get());
    renderer->FillRect(RectL(1, 1, 1, 1), kGreen, true);
    renderer->RenderFinish(outer);
    EXPECT_EQ(renderer->CurrentCanvas(), nullptr);
    // Either fill landed only in the context that was current when it was issued, which shows that
    // the inner pass left no trace in the outer one.
    ExpectPixels(inner->front->GetCanvas(), {{0, 0, 0xFFFF0000}, {1, 1, 0}});
    ExpectPixels(outer->front->GetCanvas(), {{0, 0, 0}, {1, 1, 0xFF00FF00}});
}

TEST(GDIRendererPassTest, AFailedFinishHasFlushedAndDroppedTheCurrentContext)
{
    FakeWindowTarget window(10, 10);
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LGDIRenderContextInfo> a = MakeContext(*renderer, RectL(0, 0, 10, 10), &window, false);
    RCPtr<LGDIRenderContextInfo> b = MakeContext(*renderer, RectL(0, 0, 10, 10), nullptr, true);
    a->updateRegion.AddRect(0, 0, 4, 4);
    renderer->RenderStart(a);
    // Context b was never started, so it does not match the current context a. The error comes
    // after a has been flushed and dropped, and therefore a caller that catches it cannot simply
    // go on drawing.
    EXPECT_THROW(renderer->RenderFinish(b), std::runtime_error);
    // The one presented rectangle belongs to a, although b was the context passed in.
    EXPECT_EQ(window.presented.size(), 1u);
    // Until the next start nothing is drawn; DrawBitmap throws.
    EXPECT_EQ(renderer->CurrentCanvas(), nullptr);
    renderer->FillRect(RectL(0, 0, 10, 10), kRed, true);
    ExpectPixels(a->front->GetCanvas(), {{0, 0, 0}});
    // The bitmap has content and the destination its exact size, so the missing current context is
    // the only thing that can raise the error.
    EXPECT_THROW(renderer->DrawBitmap(LBitmap::CreateFilledBitmap(2, 2, kRed), RectL(0, 0, 2, 2), 0),
                 std::runtime_error);
    // A further finish flushes nothing before its own checks.
    renderer->RenderFinish(a);
    // The count is still 1: with no current context there is nothing left to flush, and finishing
    // a now raises no error.
    EXPECT_EQ(window.presented.size(), 1u);
}

TEST(GDIRendererPassTest, TheStateTranslationCarriesIntoANewPass)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LGDIRenderContextInfo> context = MakeContext(*renderer, RectL(0, 0, 10, 10), nullptr, true);
    // The offset is written straight into the state, as if an earlier pass had left it there.
    // RenderStart has to apply it to the canvas, or the fill would land at (0, 0) instead of (3,
    // 4).
    context->state.offsetX = 3;
    context->state.offsetY = 4;
    renderer->RenderStart(context);
    renderer->FillRect(RectL(0, 0, 1, 1), kRed, true);
    renderer->RenderFinish(context);
    ExpectPixels(context->front->GetCanvas(), {{0, 0, 0}, {3, 4, 0xFFFF0000}});
}

// ---------------------------------------------------------------------------
// Off-screen contexts

TEST(GDIRendererOffscreenTest, ScrollMovesTheContentAndClearsTheUncoveredPart)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LGDIRenderContextInfo> context = MakeContext(*renderer, RectL(0, 0, 20, 30), nullptr, true);
    renderer->RenderStart(context);
    renderer->FillRect(RectL(0, 0, 20, 30), kRed, true);
    // The blue band marks the lowest five rows, which the first scroll pushes out of the surface.
    renderer->FillRect(RectL(0, 25, 20, 5), kBlue, true);
    renderer->RenderFinish(context);
    LGDIRendererOffscreenSurface* oldFront = context->front.Get();
    LGDIRendererOffscreenSurface* oldBack = context->back.Get();

    // The context need not be current.
    EXPECT_EQ(renderer->ScrollRenderContext(context, PointT<int32_t>(0, 10)), S_OK);
    // Scrolling copies into the back surface and swaps the two, so a pointer to the front canvas
    // taken earlier refers to the old picture afterwards.
    EXPECT_EQ(context->front.Get(), oldBack);
    EXPECT_EQ(context->back.Get(), oldFront);
    // Row 29 now shows the former row 19, which is red. The blue rows 25 to 29 would be at 35 to
    // 39 and are lost for good.
    ExpectPixels(context->front->GetCanvas(),
                 {{0, 0, 0}, {19, 9, 0}, {0, 10, 0xFFFF0000}, {19, 29, 0xFFFF0000}, {5, 24, 0xFFFF0000}});

    EXPECT_EQ(renderer->ScrollRenderContext(context, PointT<int32_t>(-3, -12)), S_OK);
    // Red from rows 10 to 29 moves to -2 to 17, and columns 3 to 19 move to 0 to 16. The surface
    // drawn into still held the first frame, red at (17, 0) and (0, 18), so the uncovered parts
    // must be cleared explicitly.
    ExpectPixels(context->front->GetCanvas(),
                 {{0, 0, 0xFFFF0000}, {16, 17, 0xFFFF0000}, {17, 0, 0}, {0, 18, 0}, {0, 17, 0xFFFF0000}});
}

TEST(GDIRendererOffscreenTest, ScrollAndCopyRefuseOtherContexts)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    FakeWindowTarget window(5, 5);
    RCPtr<LGDIRenderContextInfo> windowContext = MakeContext(*renderer, RectL(0, 0, 5, 5), &window, false);
    RCPtr<LRenderContextInfo> foreign;
    // This context is off-screen too, so it is refused for belonging to another kind of renderer
    // and not for its window.
    LD3D9Renderer::Create()->InitRenderContextInfo(RectL(0, 0, 5, 5), nullptr, true, foreign);
    RCPtr<LGDIRenderContextInfo> target = MakeContext(*renderer, RectL(0, 0, 5, 5), nullptr, true);

    // Three reasons for refusal: no context at all, one that renders to a window, and one of a
    // different renderer type.
    const RCPtr<LRenderContextInfo> refused[] = {nullptr, RCPtr<LRenderContextInfo>(windowContext.Get()), foreign};
    // A pass is open during the calls, so a missing target cannot be the cause of the error from
    // DrawRenderContext.
    renderer->RenderStart(target);
    for (const RCPtr<LRenderContextInfo>& context : refused)
    {
        EXPECT_EQ(renderer->ScrollRenderContext(context, PointT<int32_t>(0, 1)), E_INVALIDARG);
        EXPECT_EQ(renderer->DrawRenderContext(context, PointT<int32_t>(0, 0), RectL(0, 0, 1, 1)), E_INVALIDARG);
    }
    renderer->RenderFinish(target);
}

TEST(GDIRendererOffscreenTest, DrawRenderContextCopiesUnderTranslationAndClip)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LGDIRenderContextInfo> cache = MakeContext(*renderer, RectL(0, 0, 10, 10), nullptr, true);
    RCPtr<LGDIRenderContextInfo> target = MakeContext(*renderer, RectL(0, 0, 30, 30), nullptr, true);

    renderer->RenderStart(target);
    renderer->FillRect(RectL(0, 0, 30, 30), kBlue, true);
    // The off-screen pass nests inside the target's.
    renderer->RenderStart(cache);
    // Clears without blending; a transparent colour that is blended would not remove anything.
    renderer->FillRect(RectL(0, 0, 10, 10), RGBAColor(0, 0, 0, 0), false);
    renderer->FillRect(RectL(2, 2, 4, 4), kRed, true);
    // Ending the inner pass returns drawing to the target. The translation and the clip below have
    // to follow it so that they apply to the target.
    renderer->RenderFinish(cache);

    renderer->PushState();
    renderer->Translate(PointT<double>(10, 10));
    // The clip is 100 high, more than the copy needs, so columns are cut and rows are not.
    renderer->SetClipRect(RectD(0, 0, 3, 100));
    // Source (1, 1, 6, 6) at local (1, 1): red lands at target (11..14) but
    // the clip keeps columns 10 to 12 only; transparent source pixels leave
    // the blue.
    EXPECT_EQ(renderer->DrawRenderContext(cache, PointT<int32_t>(1, 1), RectL(1, 1, 6, 6)), S_OK);
    renderer->PopState();
    // An empty source rectangle gives E_FAIL, a different code from the E_INVALIDARG used for an
    // unsuitable context.
    EXPECT_EQ(renderer->DrawRenderContext(cache, PointT<int32_t>(0, 0), RectL(0, 0, 0, 5)), E_FAIL);
    renderer->RenderFinish(target);

    // Cache pixel (2, 2) lands at local (2, 2), target (12, 12). The red rows 2 to 5 become 12 to
    // 15, so (12, 16) is blue again, and (13, 12) is blue because of the clip.
    ExpectPixels(target->front->GetCanvas(), {{11, 11, 0xFF0000FF},
                                              {12, 12, 0xFFFF0000},
                                              {12, 15, 0xFFFF0000},
                                              {13, 12, 0xFF0000FF},
                                              {12, 16, 0xFF0000FF}});
}

TEST(GDIRendererOffscreenTest, DrawingAContextOntoItselfReadsTheOldPixels)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LGDIRenderContextInfo> context = MakeContext(*renderer, RectL(0, 0, 10, 4), nullptr, true);
    renderer->RenderStart(context);
    renderer->FillRect(RectL(0, 0, 2, 4), kRed, true);
    renderer->FillRect(RectL(2, 0, 2, 4), kGreen, true);
    // Source columns 0 to 3 go to columns 2 to 5, so columns 2 and 3 are both read and written. A
    // plain copy from left to right would turn column 2 red first and then copy that red into
    // column 4, where green is expected.
    EXPECT_EQ(renderer->DrawRenderContext(context, PointT<int32_t>(2, 0), RectL(0, 0, 4, 4)), S_OK);
    renderer->RenderFinish(context);
    ExpectPixels(context->front->GetCanvas(),
                 {{1, 0, 0xFFFF0000}, {2, 0, 0xFFFF0000}, {3, 3, 0xFFFF0000}, {4, 0, 0xFF00FF00}, {6, 0, 0}});
}

// ---------------------------------------------------------------------------
// The five-minute purge of the bitmap cache

struct ManualClock
{
    // The test moves this value by hand; the renderer sees the change at its next clock call.
    uint32_t now = 1000;
};

// Counts the entries that still hold a rendering. The keyed count would not serve here, because a
// purge is judged by the values it releases.
size_t CountRenderings(const LGDIRenderer& renderer)
{
    size_t count = 0;
    const LGDIRenderer::BitmapCache& cache = renderer.GetBitmapCache();
    for (int32_t i = 0; i < cache.GetSize(); ++i)
        count += cache.GetEntryAt(i).value.IsNull() ? 0 : 1;
    return count;
}

TEST(GDIRendererPurgeTest, RenderingsNotDrawnSinceThePreviousPurgeAreReleased)
{
    // The clock is shared between the test and the function stored in the renderer, so both work
    // on one counter.
    auto clock = std::make_shared<ManualClock>();
    // The 32-bit counter passes zero after 0x1000, or 4096, further ticks. Elapsed time must be
    // taken as an unsigned difference: from 0xFFFFF000 to 0x10 is 0x1010 ticks, whereas comparing
    // the two values directly would put the later time first.
    clock->now = 0xFFFFF000u; // the purge interval is measured across the wrap of the tick count
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create([clock] { return clock->now; });
    // Creation counts as the first purge, so a new renderer waits a full interval before it
    // releases anything.
    EXPECT_EQ(renderer->GetLastPurge(), 0xFFFFF000u);
    RCPtr<LGDIRenderContextInfo> context = MakeContext(*renderer, RectL(0, 0, 20, 20), nullptr, true);
    // Both bitmaps have the same size and are drawn to the same rectangle, so the bitmap itself is
    // all that separates their keys.
    RCPtr<LBitmap> a = LBitmap::CreateFilledBitmap(2, 2, kRed);
    RCPtr<LBitmap> b = LBitmap::CreateFilledBitmap(2, 2, kGreen);
    // An empty list still runs a complete pass, which is what gives the renderer a chance to
    // purge.
    auto pass = [&](std::initializer_list<LBitmap*> bitmaps) {
        renderer->RenderStart(context);
        for (LBitmap* bitmap : bitmaps)
            renderer->DrawBitmap(RCPtr<LBitmap>(bitmap), RectL(0, 0, 5, 5), 0);
        renderer->RenderFinish(context);
    };

    pass({a.Get(), b.Get()});
    EXPECT_EQ(CountRenderings(*renderer), 2u);

    // Exactly five minutes is not more than five minutes.
    clock->now += LGDIRenderer::kPurgeInterval;
    pass({});
    EXPECT_EQ(renderer->GetLastPurge(), 0xFFFFF000u);

    // The first purge: everything was drawn since the last one (the start).
    clock->now += 1;
    // One tick past the interval is enough. Bitmap a was last drawn at the very tick of the
    // previous purge mark and is kept, so a draw at that tick counts as being since the purge.
    pass({b.Get()});
    EXPECT_EQ(renderer->GetLastPurge(), clock->now);
    EXPECT_EQ(CountRenderings(*renderer), 2u);

    // Only b is drawn in the next five minutes: a goes at the next purge.
    clock->now += 1000;
    // This draw comes 1000 ticks after the purge and protects b from the next one. The last use of
    // a lies before that purge.
    pass({b.Get()});
    clock->now += LGDIRenderer::kPurgeInterval;
    pass({});
    EXPECT_EQ(CountRenderings(*renderer), 1u);
    const LGDIRenderer::BitmapCache& cache = renderer->GetBitmapCache();
    for (int32_t i = 0; i < cache.GetSize(); ++i)
    {
        // Released entries hold no rendering and are passed over; the one that remains has to
        // belong to b.
        if (!cache.GetEntryAt(i).value.IsNull())
        {
            EXPECT_EQ(cache.GetEntryAt(i).key.bitmap, GetCacheObjectKey(*b));
        }
    }

    // The path cache is never purged by time.
    PolylineF line{{0, 0}, {5, 5}};
    // The line is drawn once, with the flag that keeps its path, and never again, so its entry is
    // idle from here on.
    renderer->RenderStart(context);
    renderer->DrawPolyline(line, kRed, PointT<float>(), PointT<float>(1, 1), true);
    renderer->RenderFinish(context);
    clock->now += 10 * LGDIRenderer::kPurgeInterval;
    pass({});
    // A second purge time is needed for the proof. At the first one the path could still count as
    // used since the previous purge, as a did above; by the second it has been idle for a whole
    // round.
    clock->now += 10 * LGDIRenderer::kPurgeInterval;
    pass({});
    EXPECT_EQ(renderer->GetPathCache().GetKeyedCount(), 1);
    EXPECT_FALSE(renderer->GetPathCache().GetEntryAt(0).value.IsNull());
}

} // namespace
} // namespace SV
