// The OpenGL renderer: construction and its failures, the pass over window
// and off-screen contexts, the scissor, drawing, caches and the purge.
#include "framework/render/GLRenderer.h"
#include "framework/render/Font.h"
#include "framework/render/FontRenderer.h"
#include "framework/render/RenderServices.h"
#include "framework/render/RenderTestSupport.h"
#include "framework/render/gl/GLTestSupport.h"
#include "framework/skin/SkinDescriptors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SV
{
namespace SV_TEST_LOCAL
{

using RenderTest::FakeWindowTarget;

// Runs the action and hands back the text of the exception it throws. The fallback "nothing
// thrown" matches none of the prefixes the tests look for, so a missing exception fails with a
// readable message. Something thrown that is not a std::exception is not caught here and goes on
// to the test framework.
std::string ThrownText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "nothing thrown";
}

// Records the message boxes shown while it lives.
struct MessageBoxRecorder
{
    struct Box
    {
        std::string text;
        std::string caption;
        uint32_t type;
    };

    MessageBoxRecorder()
    {
        // The installed function holds this pointer, so the recorder must stay at its address
        // while it is installed, and the destructor puts the previous provider back before the
        // object goes. Recorders may nest as long as they end in reverse order.
        previous = RenderServices::SetMessageBoxProvider(
            [this](const WideString& text, const WideString& caption, uint32_t type)
            {
                boxes.push_back({NarrowFromWide(text).GetData(), NarrowFromWide(caption).GetData(), type});
                return 1;
            });
    }
    ~MessageBoxRecorder() { RenderServices::SetMessageBoxProvider(previous); }

    std::vector<Box> boxes;
    RenderServices::MessageBoxFunction previous;
};

// Fixture with a renderer that draws to a fake 64 x 48 window and reads its time from now. The
// members are destroyed in reverse order, so the renderer goes before the window and the clock
// value that it refers to.
class GLRendererTest : public SV::Test::GLTest
{
protected:
    void SetUp() override
    {
        SV::Test::GLTest::SetUp();
        // GTEST_SKIP and ASSERT in the base SetUp return only from that function. Without this
        // check a skipped or failed set-up would still go on to create a renderer.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The clock is a lambda that reads now at each call, so a test moves time forward simply
        // by adding to the member.
        renderer = LGLRenderer::Create(nullptr, &window, [this] { return now; });
    }

    RCPtr<LRenderContextInfo> MakeContext(int32_t w, int32_t h, bool offscreen)
    {
        RCPtr<LRenderContextInfo> context;
        // EXPECT is used because ASSERT needs a function that returns void. After a failure the
        // context is still returned, possibly empty, and the caller's ASSERT on RenderStart is
        // what stops the test.
        EXPECT_EQ(renderer->InitRenderContextInfo(RectL(0, 0, w, h), offscreen ? nullptr : &window, offscreen,
                                                  context),
                  S_OK);
        return context;
    }

    // The straight colour at (x, y) of the current context.
    uint32_t Pixel(int32_t x, int32_t y)
    {
        // Copies the whole target for each pixel, which is slow but keeps the tests simple. It
        // needs a current context, so it is called between RenderStart and RenderFinish.
        const std::vector<uint32_t> pixels = renderer->ReadPixels();
        const LGLRenderContextInfo* gl = renderer->GetCurrentGLContext();
        // Rows are surfaceWidth long: in a 40-wide context (10, 5) is entry 5 * 40 + 10 = 210.
        // at() throws past the last entry, but an x beyond the width would quietly read from the
        // next row.
        return pixels.at(static_cast<size_t>(y) * gl->surfaceWidth + x);
    }

    uint32_t now = 1000;
    FakeWindowTarget window{64, 48};
    RCPtr<LGLRenderer> renderer;
};

// Channels are only 0 or 1, so they turn into bytes 0 or 255 without rounding and the tests can
// compare whole words: kRed reads back as 0xFFFF0000.
const RGBAColor kRed(1.0f, 0.0f, 0.0f, 1.0f);
const RGBAColor kBlue(0.0f, 0.0f, 1.0f, 1.0f);
const RGBAColor kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// ---------------------------------------------------------------------------

TEST_F(GLRendererTest, ConstructionFailuresShowTheirTextAndThrow)
{
    struct Case
    {
        Platform::GLContext::Failure failure;
        const char* text;
    };
    // Having no display and having no config give the user the same text; the other two failures
    // have their own.
    const Case cases[] = {
        {Platform::GLContext::Failure::kNoDisplay, "No suitable pixel format was found."},
        {Platform::GLContext::Failure::kNoConfig, "No suitable pixel format was found."},
        {Platform::GLContext::Failure::kNoContext, "The OpenGL context could not be created."},
        {Platform::GLContext::Failure::kNoMakeCurrent, "The OpenGL context could not be made current."},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case starts with an empty list, so the size check below counts
        // only the boxes of this failure.
        MessageBoxRecorder boxes;
        // Arms the failure for the next creation only. The creation after the loop succeeds
        // without anything being reset.
        Platform::GLContext::FailNextCreateForTesting(c.failure);
        const std::string thrown = ThrownText([] { LGLRenderer::Create(nullptr, nullptr); });
        // rfind with position 0 can match only at the start, so this is a prefix test; what
        // follows the prefix in the message is left open.
        EXPECT_EQ(thrown.rfind("Runtime Error : SV::LGLRenderer::LGLRenderer : ", 0), 0u) << thrown;
        // Fatal, because the lines below index the first box.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes.boxes[0].text,
                  std::string(c.text) + "\n\nPlease update the driver of your graphics card.");
        EXPECT_EQ(boxes.boxes[0].caption, "OpenGL Error");
        EXPECT_EQ(boxes.boxes[0].type, RenderServices::kMessageBoxIconWarning);
    }
    // The next renderer is made as usual.
    EXPECT_EQ(LGLRenderer::Create(nullptr, nullptr)->GetRendererType(), kRendererTypeOpenGL);
}

TEST_F(GLRendererTest, CreateMakesEachTypeAndRefusesOthers)
{
    EXPECT_EQ(LRenderer::Create(0, RectL(0, 0, 10, 10), nullptr)->GetRendererType(), 0);
    EXPECT_EQ(LRenderer::Create(1, RectL(0, 0, 10, 10), nullptr)->GetRendererType(), 1);
    EXPECT_EQ(LRenderer::Create(2, RectL(0, 0, 10, 10), nullptr)->GetRendererType(), 2);
    // 3 is the first number after the three known types. It must throw instead of returning an
    // empty pointer.
    const std::string thrown = ThrownText([] { LRenderer::Create(3, RectL(0, 0, 10, 10), nullptr); });
    EXPECT_EQ(thrown.rfind("Domain Error : SV::LRenderer::Create : ", 0), 0u) << thrown;
}

// A plain TEST: ScissorFromRect is static and is given the target's size, 200 x 100, so no context
// is needed and the cases also run where the fixture's tests are skipped.
TEST(GLScissorTest, ClipRectanglesBecomeScissorBoxes)
{
    struct Case
    {
        RectD clip;
        int32_t box[4];
    };
    // In the first case the clip covers rows 10 to 29 from the top, so its bottom edge in GL is
    // 100 - 30 = 70. In the rounding case the box starts at 1 and is 10 high, giving 100 - 11 =
    // 89. Column 200 is one past the last column, so a 1 x 1 box there lets nothing through. The
    // last clip's edges do not fit in int32_t and have to be cut to the target before they can
    // become integers.
    const Case cases[] = {
        {RectD(10, 10, 20, 20), {10, 70, 20, 20}},           // GL rows count from the bottom
        {RectD(-30, 10, 20, 20), {200, 0, 1, 1}},            // wholly left: a pixel outside
        {RectD(10, -40, 20, 20), {200, 0, 1, 1}},            // wholly above
        {RectD(210, 10, 20, 20), {200, 0, 1, 1}},            // wholly right
        {RectD(-5, 10, 20, 20), {0, 70, 15, 20}},            // cut on the left
        {RectD(10, 90, 20, 20), {10, 0, 20, 10}},            // cut at the bottom
        {RectD(0.5, 0.5, 10.4, 10.4), {1, 89, 10, 10}},      // halves away from zero
        {RectD(-5e15, -5e15, 1e16, 1e16), {0, 0, 200, 100}}, // no clip: everything
    };
    for (const Case& c : cases)
    {
        // Filled with -1, which no expected box contains, so an entry that is never written makes
        // the comparison fail.
        int32_t box[4] = {-1, -1, -1, -1};
        LGLRenderer::ScissorFromRect(c.clip, 200, 100, box);
        EXPECT_EQ(std::vector<int32_t>(box, box + 4), std::vector<int32_t>(c.box, c.box + 4))
            << c.clip.x << "," << c.clip.y << "," << c.clip.width << "," << c.clip.height;
    }
}

TEST_F(GLRendererTest, ClipAndTranslationApplyToDrawing)
{
    RCPtr<LRenderContextInfo> context = MakeContext(40, 30, true);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    // The clip covers columns 10 to 29 and rows 5 to 14. The fill after it reaches past the target
    // on all sides once it is moved by (10, 5), so only the clip can limit what is drawn. The
    // pixels checked are two opposite corners of the clip and their neighbours just outside.
    renderer->PushClip(RectD(10, 5, 20, 10), RectD(10, 5, 20, 10), nullptr, true);
    // In the clip's coordinates: (0, 0) is the target's (10, 5).
    renderer->FillRect(RectL(-10, -10, 100, 100), kRed, true);
    renderer->PopState();
    EXPECT_EQ(Pixel(10, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(29, 14), 0xFFFF0000u);
    EXPECT_EQ(Pixel(9, 5), 0u);
    EXPECT_EQ(Pixel(30, 14), 0u);
    EXPECT_EQ(Pixel(10, 15), 0u);
    // After the pop, the whole target again.
    renderer->FillRect(RectL(0, 0, 2, 2), kBlue, true);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    renderer->RenderFinish(context);
}

TEST_F(GLRendererTest, FillRectWithoutBlendClearsToTransparentWhateverTheColour)
{
    RCPtr<LRenderContextInfo> context = MakeContext(20, 20, true);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    renderer->FillRect(RectL(0, 0, 20, 20), kRed, true);
    // Covers columns 5 to 8 and rows 5 to 7. With blending off the colour is ignored and the
    // pixels become 0, which is how callers erase part of a target. (9, 7) and (8, 8) are the
    // first pixels beyond it and stay red.
    renderer->FillRect(RectL(5, 5, 4, 3), kBlue, false);
    EXPECT_EQ(Pixel(5, 5), 0u);
    EXPECT_EQ(Pixel(8, 7), 0u);
    EXPECT_EQ(Pixel(9, 7), 0xFFFF0000u);
    EXPECT_EQ(Pixel(8, 8), 0xFFFF0000u);
    renderer->RenderFinish(context);
}

TEST_F(GLRendererTest, AWindowPassBringsItsUpdateRectanglesToTheWindow)
{
    RCPtr<LRenderContextInfo> context = MakeContext(64, 48, false);
    context->updateRegion.AddRect(0, 0, 64, 48);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    renderer->FillRect(RectL(0, 0, 64, 48), kBlue, true);
    // Placed away from the middle so that a flipped frame is noticed: it covers rows 40 to 43, but
    // upside down it would be on rows 4 to 7 of the 48.
    renderer->FillRect(RectL(3, 40, 5, 4), kRed, true);
    // Alpha 0.5 falls between two byte values, 127.5, so green and the remaining blue may round
    // either way. That is why the checks below allow a difference of 1.
    renderer->FillRect(RectL(50, 2, 4, 4), RGBAColor(0.0f, 1.0f, 0.0f, 0.5f), true);
    renderer->RenderFinish(context);
    EXPECT_EQ(window.begins, 1);
    EXPECT_EQ(window.ends, 1);
    ASSERT_EQ(window.presented.size(), 1u);
    // Rows the right way up.
    EXPECT_EQ(window.ScreenPixel(3, 40), 0xFFFF0000u);
    EXPECT_EQ(window.ScreenPixel(7, 43), 0xFFFF0000u);
    EXPECT_EQ(window.ScreenPixel(3, 39), 0xFF0000FFu);
    EXPECT_EQ(window.ScreenPixel(8, 44), 0xFF0000FFu);
    // Half green over blue.
    const uint32_t mixed = window.ScreenPixel(51, 3);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 1);

    // The next pass brings only its own rectangle; the rest of the frame stays.
    context->updateRegion.Clear();
    // AddRect takes the left, top, right and bottom edges while RectL takes a position and a size,
    // so (10, 10, 15, 15) here is the RectL(10, 10, 5, 5) expected below.
    context->updateRegion.AddRect(10, 10, 15, 15);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    renderer->FillRect(RectL(10, 10, 5, 5), kGreen, true);
    renderer->RenderFinish(context);
    ASSERT_EQ(window.presented.size(), 2u);
    // The presented rectangle must be the update region and not the whole window. The red pixel
    // checked last was drawn in the first pass and must still be on the screen.
    EXPECT_EQ(window.presented[1], RectL(10, 10, 5, 5));
    EXPECT_EQ(window.ScreenPixel(12, 12), 0xFF00FF00u);
    EXPECT_EQ(window.ScreenPixel(3, 40), 0xFFFF0000u);
}

TEST_F(GLRendererTest, OffscreenContentIsDrawnFromItsOwnTexture)
{
    RCPtr<LRenderContextInfo> offscreen = MakeContext(16, 16, true);
    RCPtr<LRenderContextInfo> target = MakeContext(40, 40, true);
    ASSERT_EQ(renderer->RenderStart(offscreen), S_OK);
    renderer->FillRect(RectL(0, 0, 8, 16), kRed, true);
    renderer->FillRect(RectL(8, 0, 8, 16), kBlue, true);
    // The off-screen pass is closed before its texture is used as a source in the target's pass.
    renderer->RenderFinish(offscreen);

    ASSERT_EQ(renderer->RenderStart(target), S_OK);
    // A green ground shows where the copy ends: a pixel that the copy does not reach keeps
    // 0xFF00FF00, a value the source does not contain.
    renderer->FillRect(RectL(0, 0, 40, 40), kGreen, true);
    // The right half's lower part, to (20, 10).
    EXPECT_EQ(renderer->DrawRenderContext(offscreen, PointT<int32_t>(20, 10), RectL(6, 8, 6, 8)), S_OK);
    // The copy takes source columns 6 to 11 and rows 8 to 15 to target columns 20 to 25 and rows
    // 10 to 17. The source's seam between columns 7 and 8 therefore has to fall between target
    // columns 21 and 22.
    EXPECT_EQ(Pixel(20, 10), 0xFFFF0000u); // source (6, 8)
    EXPECT_EQ(Pixel(21, 17), 0xFFFF0000u); // source (7, 15)
    EXPECT_EQ(Pixel(22, 10), 0xFF0000FFu); // source (8, 8)
    EXPECT_EQ(Pixel(25, 17), 0xFF0000FFu); // source (11, 15)
    EXPECT_EQ(Pixel(26, 10), 0xFF00FF00u); // outside: untouched
    EXPECT_EQ(Pixel(20, 18), 0xFF00FF00u);
    // A window context, or none, is refused.
    RCPtr<LRenderContextInfo> windowContext = MakeContext(16, 16, false);
    EXPECT_EQ(renderer->DrawRenderContext(windowContext, PointT<int32_t>(0, 0), RectL(0, 0, 4, 4)),
              E_INVALIDARG);
    EXPECT_EQ(renderer->DrawRenderContext(nullptr, PointT<int32_t>(0, 0), RectL(0, 0, 4, 4)), E_INVALIDARG);
    renderer->RenderFinish(target);
}

TEST_F(GLRendererTest, ScrollMovesTheContentAndClearsWhatItUncovers)
{
    RCPtr<LRenderContextInfo> offscreen = MakeContext(20, 20, true);
    ASSERT_EQ(renderer->RenderStart(offscreen), S_OK);
    renderer->FillRect(RectL(0, 0, 20, 20), kBlue, true);
    renderer->FillRect(RectL(0, 0, 5, 5), kRed, true);
    renderer->RenderFinish(offscreen);

    // The 5 x 5 red square moves to columns 6 to 10 and rows 3 to 7. Columns 0 to 5 and rows 0 to
    // 2 have no source any more and must become transparent instead of keeping their old blue or
    // red.
    EXPECT_EQ(renderer->ScrollRenderContext(offscreen, PointT<int32_t>(6, 3)), S_OK);
    // This pass draws nothing. It is opened only because Pixel needs a current context, and it
    // relies on RenderStart keeping the off-screen content.
    ASSERT_EQ(renderer->RenderStart(offscreen), S_OK);
    EXPECT_EQ(Pixel(6, 3), 0xFFFF0000u);
    EXPECT_EQ(Pixel(10, 7), 0xFFFF0000u);
    EXPECT_EQ(Pixel(11, 8), 0xFF0000FFu);
    EXPECT_EQ(Pixel(19, 19), 0xFF0000FFu);
    EXPECT_EQ(Pixel(5, 10), 0u); // uncovered on the left
    EXPECT_EQ(Pixel(10, 2), 0u); // and at the top
    renderer->RenderFinish(offscreen);

    RCPtr<LRenderContextInfo> windowContext = MakeContext(20, 20, false);
    EXPECT_EQ(renderer->ScrollRenderContext(windowContext, PointT<int32_t>(1, 1)), E_INVALIDARG);
}

TEST_F(GLRendererTest, AnInnerContextLeavesTheOuterOneDrawing)
{
    RCPtr<LRenderContextInfo> outer = MakeContext(30, 30, true);
    RCPtr<LRenderContextInfo> inner = MakeContext(10, 10, true);
    ASSERT_EQ(renderer->RenderStart(outer), S_OK);
    // The two rectangles differ here: the first one starts at (5, 5) and gives the translation, so
    // a fill at (0, 0) has to land on (5, 5).
    renderer->PushClip(RectD(5, 5, 20, 20), RectD(0, 0, 20, 20), nullptr, true);
    // Started while the outer pass is still open. Passes nest, so they are finished in reverse
    // order, the inner one first.
    ASSERT_EQ(renderer->RenderStart(inner), S_OK);
    renderer->FillRect(RectL(0, 0, 10, 10), kRed, true);
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    renderer->RenderFinish(inner);
    // Back on the outer framebuffer, with its translation and clip.
    renderer->FillRect(RectL(0, 0, 3, 3), kBlue, true);
    renderer->PopState();
    // If the translation were lost on the way back, the blue square would cover (0, 0) to (2, 2)
    // and this pixel would stay empty.
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(4, 4), 0u);
    EXPECT_EQ(Pixel(0, 0), 0u);
    renderer->RenderFinish(outer);
}

TEST_F(GLRendererTest, AContextMadeDuringAPassLeavesItsTranslationAndClip)
{
    RCPtr<LRenderContextInfo> outer = MakeContext(30, 30, true);
    ASSERT_EQ(renderer->RenderStart(outer), S_OK);
    renderer->PushClip(RectD(10, 10, 10, 10), RectD(10, 10, 10, 10), nullptr, true);
    // Creating a context needs GL work of its own in the middle of the outer pass. The context is
    // never started; the point is that the fill after it still lands at (10, 10) to (13, 13).
    RCPtr<LRenderContextInfo> made = MakeContext(8, 8, true);
    renderer->FillRect(RectL(0, 0, 4, 4), kRed, true);
    renderer->PopState();
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(13, 13), 0xFFFF0000u);
    EXPECT_EQ(Pixel(14, 14), 0u);
    EXPECT_EQ(Pixel(0, 0), 0u);
    renderer->RenderFinish(outer);
}

TEST_F(GLRendererTest, TwoRenderersDrawEachInItsOwnContext)
{
    // A second renderer without a window. Both draw the same bitmap in turn, so each must switch
    // to its own GL context and use its own cached texture.
    RCPtr<LGLRenderer> other = LGLRenderer::Create(nullptr, nullptr);
    RCPtr<LRenderContextInfo> mine = MakeContext(8, 8, true);
    RCPtr<LRenderContextInfo> theirs;
    ASSERT_EQ(other->InitRenderContextInfo(RectL(0, 0, 8, 8), nullptr, true, theirs), S_OK);
    RCPtr<LBitmap> bitmap = RenderTest::MakeBitmap(2, 2, [](int32_t, int32_t) { return 0xFF00FF00u; });

    // The first round makes the textures. The second draws from the caches after the other
    // renderer has been at work in between.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(renderer->RenderStart(mine), S_OK);
        renderer->DrawBitmap(bitmap, RectL(0, 0, 2, 2), kResizeStretch);
        renderer->RenderFinish(mine);
        ASSERT_EQ(other->RenderStart(theirs), S_OK);
        other->DrawBitmap(bitmap, RectL(2, 2, 2, 2), kResizeStretch);
        other->FillRect(RectL(6, 6, 2, 2), kRed, true);
        // Entry 2 * 8 + 2 = 18 is pixel (2, 2) of the 8-wide target, the first one the bitmap
        // covers.
        EXPECT_EQ(other->ReadPixels().at(2 * 8 + 2), 0xFF00FF00u);
        other->RenderFinish(theirs);
    }
    // Outside a pass nothing is drawn, whichever context is current.
    renderer->FillRect(RectL(0, 0, 8, 8), kRed, true);
    ASSERT_EQ(renderer->RenderStart(mine), S_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
    // The other renderer drew red at (6, 6) of its own target and the fill outside a pass covered
    // this pixel too, so 0 here shows that neither reached this one.
    EXPECT_EQ(Pixel(6, 6), 0u);
    renderer->RenderFinish(mine);
}

TEST_F(GLRendererTest, AnotherRendererMeasuringOrLettingGoOfAContextLeavesThePassDrawing)
{
    RCPtr<LRenderer> other = LRenderer::Create(kRendererTypeOpenGL, RectL(), nullptr);
    RCPtr<LRenderContextInfo> otherContext;
    ASSERT_EQ(other->InitRenderContextInfo(RectL(0, 0, 8, 8), nullptr, true, otherContext), S_OK);
    RCPtr<LRenderContextInfo> mine = MakeContext(8, 8, true);
    ASSERT_EQ(renderer->RenderStart(mine), S_OK);
    // Measuring happens outside any pass of the other renderer but in the middle of this one's. If
    // it left another context current, the fill that follows would miss this target.
    other->MeasureText(WideString(u"Hi"), LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
    renderer->FillRect(RectL(0, 0, 2, 2), kRed, true);
    otherContext = nullptr; // its framebuffer is deleted in its own context
    renderer->FillRect(RectL(2, 2, 2, 2), kBlue, true);
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(3, 3), 0xFF0000FFu);
    renderer->RenderFinish(mine);
}

TEST_F(GLRendererTest, BitmapsCutFromOneImageShareItsTextureAndDrawTheirOwnPart)
{
    RCPtr<LBitmap> sheet =
        RenderTest::MakeBitmap(8, 4, [](int32_t x, int32_t) { return x < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
    RCPtr<LBitmap> left = sheet->CreateSubBitmap(0, 0, 4, 4);
    RCPtr<LBitmap> right = sheet->CreateSubBitmap(4, 0, 4, 4);
    RCPtr<LRenderContextInfo> context = MakeContext(20, 10, true);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    // The right cut is drawn first, so the shared texture is created through it. It must hold the
    // whole sheet all the same, or the left cut drawn next would find no red pixels.
    renderer->DrawBitmap(right, RectL(0, 0, 4, 4), kResizeStretch);
    renderer->DrawBitmap(left, RectL(10, 0, 4, 4), kResizeStretch);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(3, 3), 0xFF0000FFu);
    EXPECT_EQ(Pixel(10, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(13, 3), 0xFFFF0000u);
    renderer->RenderFinish(context);
    // One texture: the image's, as large as the whole image.
    const RCPtr<LGLTexture>& texture = renderer->GetBitmapTextures().GetEntry(*left, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture.Get(), renderer->GetBitmapTextures().GetEntry(*right, false).Get());
    EXPECT_EQ(texture->imageWidth, 8.0f);
    EXPECT_EQ(texture->imageHeight, 4.0f);
}

TEST_F(GLRendererTest, BitmapResizeTypesStayInsideTheDestination)
{
    RCPtr<LBitmap> tile = RenderTest::MakeBitmap(
        3, 2, [](int32_t x, int32_t y) { return (x + y) % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu; });
    RCPtr<LRenderContextInfo> context = MakeContext(30, 30, true);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    // Tiled into 7 x 5: three columns and three rows, the last ones cut.
    renderer->DrawBitmap(tile, RectL(1, 1, 7, 5), kResizeTile);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    // Three pixels to the right of the start the tile begins anew with its red (0, 0). A
    // checkerboard that merely ran on would be blue here, because the tile's width is odd.
    EXPECT_EQ(Pixel(4, 1), 0xFFFF0000u); // second column starts again
    EXPECT_EQ(Pixel(7, 5), 0xFFFF0000u); // tile pixel (0, 0) of the cut corner
    EXPECT_EQ(Pixel(8, 5), 0u);          // past the destination
    EXPECT_EQ(Pixel(7, 6), 0u);
    // Centred in a smaller destination: cut to it.
    RCPtr<LBitmap> big = RenderTest::MakeBitmap(10, 10, [](int32_t, int32_t) { return 0xFF00FF00u; });
    // Centring puts the 10 x 10 bitmap 3 pixels beyond each side of the destination, over columns
    // and rows 17 to 26. Without the cut, (19, 19) and (24, 24) would be green.
    renderer->DrawBitmap(big, RectL(20, 20, 4, 4), kResizeCenter);
    EXPECT_EQ(Pixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(23, 23), 0xFF00FF00u);
    EXPECT_EQ(Pixel(19, 19), 0u);
    EXPECT_EQ(Pixel(24, 24), 0u);

    // 80070057 is E_INVALIDARG in hexadecimal: a null bitmap throws, while a null context given to
    // DrawRenderContext only returns that code.
    const std::string nullBitmap =
        ThrownText([&] { renderer->DrawBitmap(nullptr, RectL(0, 0, 2, 2), kResizeStretch); });
    EXPECT_EQ(nullBitmap.rfind("Failed Result : SVRESULT = 80070057 : SV::LGLRenderer::DrawBitmap : ", 0), 0u)
        << nullBitmap;
    const std::string badType = ThrownText([&] { renderer->DrawBitmap(tile, RectL(0, 0, 9, 9), 7); });
    EXPECT_EQ(
        badType.rfind(
            "Logic Error : Invalid ResizeType passed to DrawBitmap! : SV::LGLRenderer::DrawBitmap : ", 0),
        0u)
        << badType;
    renderer->RenderFinish(context);
}

TEST_F(GLRendererTest, ACachedPolygonWhosePointsChangeIsRebuiltForOutlineAndFill)
{
    PolylineF triangle({{0, 0}, {10, 0}, {0, 10}});
    RCPtr<LRenderContextInfo> context = MakeContext(30, 30, true);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    const PointT<float> none(0.0f, 0.0f);
    const PointT<float> one(1.0f, 1.0f);
    renderer->FillPolygon(triangle, kRed, none, one, true);
    renderer->DrawPolygon(triangle, kBlue, none, one, true);
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 20), 0u);

    // Moved in place: both cached forms are rebuilt.
    triangle.points = {{15, 15}, {25, 15}, {15, 25}};
    // Editing the points does not tell the renderer anything, so whoever edits them has to set
    // this flag. One flag serves two cached forms: the fill comes first and may not use the flag
    // up in a way that leaves the outline with its old points.
    triangle.changed = 1;
    // Erases the first triangle. Without this, (2, 2) would still be red from the earlier fill and
    // would say nothing about the rebuilt one.
    renderer->FillRect(RectL(0, 0, 30, 30), RGBAColor(0, 0, 0, 0), false);
    renderer->FillPolygon(triangle, kRed, none, one, true);
    renderer->DrawPolygon(triangle, kBlue, none, one, true);
    EXPECT_EQ(Pixel(2, 2), 0u);
    EXPECT_EQ(Pixel(17, 17), 0xFFFF0000u);
    EXPECT_EQ(Pixel(15, 20), 0xFF0000FFu); // the outline's left edge
    EXPECT_EQ(triangle.changed, 0);
    renderer->RenderFinish(context);
}

TEST_F(GLRendererTest, SelfIntersectingAndConcavePolygonsFillByTheEvenOddRule)
{
    // A bow tie (edges cross at (10, 10)) and an L shape.
    PolylineF bowTie({{0, 0}, {20, 20}, {20, 0}, {0, 20}});
    PolylineF ell({{30, 0}, {40, 0}, {40, 10}, {50, 10}, {50, 20}, {30, 20}});
    RCPtr<LRenderContextInfo> context = MakeContext(60, 30, true);
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    // Counting edges to the left of a pixel gives the rule: from (2, 10) only the side at x = 0 is
    // crossed, which is odd and so inside; from (10, 2) that side and the diagonal are crossed,
    // which is even and so outside.
    renderer->FillPolygon(bowTie, kRed, PointT<float>(0, 0), PointT<float>(1, 1), false);
    renderer->FillPolygon(ell, kRed, PointT<float>(0, 0), PointT<float>(1, 1), false);
    EXPECT_EQ(Pixel(2, 10), 0xFFFF0000u);  // left wedge
    EXPECT_EQ(Pixel(17, 10), 0xFFFF0000u); // right wedge
    EXPECT_EQ(Pixel(10, 2), 0u);           // between the wedges
    EXPECT_EQ(Pixel(35, 15), 0xFFFF0000u);
    EXPECT_EQ(Pixel(45, 15), 0xFFFF0000u);
    EXPECT_EQ(Pixel(45, 5), 0u); // the L's notch
    renderer->RenderFinish(context);
}

TEST_F(GLRendererTest, TheFiveMinutePurgeDropsWhatWasNotDrawnSinceThePreviousOne)
{
    RCPtr<LBitmap> a = RenderTest::MakeBitmap(2, 2, [](int32_t, int32_t) { return 0xFFFF0000u; });
    RCPtr<LBitmap> b = RenderTest::MakeBitmap(2, 2, [](int32_t, int32_t) { return 0xFF0000FFu; });
    RCPtr<LRenderContextInfo> context = MakeContext(10, 10, true);
    auto pass = [&](const RCPtr<LBitmap>& bitmap)
    {
        // ASSERT returns only from the lambda, so after a failed start the test itself goes on.
        ASSERT_EQ(renderer->RenderStart(context), S_OK);
        renderer->DrawBitmap(bitmap, RectL(0, 0, 2, 2), kResizeStretch);
        renderer->RenderFinish(context);
    };
    // Counts only the entries that still hold a texture, so a slot left behind with an empty value
    // does not count as cached.
    auto cached = [&]
    {
        int count = 0;
        const LGLRenderer::TextureCache& textures = renderer->GetBitmapTextures();
        for (int32_t i = 0; i < textures.GetSize(); ++i)
            count += textures.GetEntryAt(i).value ? 1 : 0;
        return count;
    };
    pass(a);
    pass(b);
    now += LGLRenderer::kPurgeInterval; // five minutes exactly: no purge yet
    pass(b);
    // Still the starting time: an age equal to the interval is not enough, it has to be exceeded.
    EXPECT_EQ(renderer->GetLastPurge(), 1000u);
    now += 1; // the first purge: its mark was 0, nothing is older
    pass(b);
    EXPECT_EQ(renderer->GetLastPurge(), now);
    EXPECT_EQ(cached(), 2);
    now += LGLRenderer::kPurgeInterval + 1; // a was not drawn since
    pass(b);
    // The second purge drops what was last drawn before the first one. Bitmap a was last drawn at
    // 1000 and goes; b was drawn in the pass of the first purge and again now, and stays.
    EXPECT_EQ(cached(), 1);
}

} // namespace
} // namespace SV
