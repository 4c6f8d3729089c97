// The renderer interface's own behaviour: the context stack, the state
// stack, clipping and translation bookkeeping, the stencil, CAutoClip and
// the Direct3D 9 stub.
#include "framework/render/D3D9Renderer.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/Font.h"
#include "framework/render/Renderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SV
{
namespace SV_TEST_LOCAL
{

// The message of what the call throws, or "" when it throws nothing.
template <class E, class F>
std::string ThrownText(F call)
{
    // Only E and types derived from it are caught. Any other exception leaves this function and
    // fails the test that called it.
    try
    {
        call();
    }
    catch (const E& e)
    {
        return e.what();
    }
    // An exception with an empty message would look the same as none.
    return "";
}

// Kind, reason and function, the start of the message.
void ExpectMessageStart(const std::string& message, const std::string& start)
{
    // substr clamps its count, so a message shorter than start gives a plain mismatch rather than
    // an exception. The rest of the message is not compared but is printed on failure.
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
}

// Makes a context without a window and does not start it; the caller passes it to RenderStart when
// it should become current.
RCPtr<LRenderContextInfo> MakeContext(LRenderer& renderer, int32_t width = 50, int32_t height = 40,
                                      bool offscreen = true)
{
    RCPtr<LRenderContextInfo> context;
    EXPECT_EQ(renderer.InitRenderContextInfo(RectL(0, 0, width, height), nullptr, offscreen, context), S_OK);
    return context;
}

// Compares exactly, without a tolerance. Stencils are compared by address, so an equal-sized copy
// counts as different.
void ExpectStateEq(const RenderState& a, const RenderState& b)
{
    EXPECT_EQ(a.offsetX, b.offsetX);
    EXPECT_EQ(a.offsetY, b.offsetY);
    EXPECT_EQ(a.clip, b.clip);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.stencilSet, b.stencilSet);
    EXPECT_EQ(a.stencil.Get(), b.stencil.Get());
}

// 5e15 has no exact single-precision value: floats of that size lie 2^29 apart, and the nearest
// one is 5000000136282112. The clip starts at minus that and is twice as wide, so it is centred on
// 0. Writing the constants as doubles would give 5e15 and fail here.
TEST(RenderStateTest, DefaultsAreTheWidenedSinglePrecisionNoClip)
{
    const RenderState state;
    EXPECT_EQ(state.offsetX, 0.0);
    EXPECT_EQ(state.offsetY, 0.0);
    EXPECT_EQ(state.clip.x, -5000000136282112.0);
    EXPECT_EQ(state.clip.y, -5000000136282112.0);
    EXPECT_EQ(state.clip.width, 10000000272564224.0);
    EXPECT_EQ(state.clip.height, 10000000272564224.0);
    EXPECT_EQ(state.alpha, 1.0f);
    EXPECT_EQ(state.stencilSet, 0);
    EXPECT_TRUE(state.stencil.IsNull());
}

// Saved states are copies, so a copy must share the stencil and keep it alive, then give its
// reference back when destroyed.
TEST(RenderStateTest, CopyAddsAReferenceToTheStencil)
{
    RenderState state;
    state.stencil = LStencil::Create(4, 5);
    const int32_t before = state.stencil->GetRefCount();
    {
        RenderState copy = state;
        EXPECT_EQ(copy.stencil.Get(), state.stencil.Get());
        EXPECT_EQ(state.stencil->GetRefCount(), before + 1);
    }
    EXPECT_EQ(state.stencil->GetRefCount(), before);
}

// Making a stencil from another copies its size into a separate object; it does not share the
// first one.
TEST(StencilTest, MadeFromASizeOrAnotherStencil)
{
    const RCPtr<LStencil> a = LStencil::Create(7, 3);
    EXPECT_EQ(a->width, 7);
    EXPECT_EQ(a->height, 3);
    EXPECT_EQ(a->rect, RectL(0, 0, 7, 3));
    const RCPtr<LStencil> b = LStencil::Create(*a);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(b->width, 7);
    EXPECT_EQ(b->height, 3);
    EXPECT_EQ(b->rect, RectL(0, 0, 7, 3));
}

// ---------------------------------------------------------------------------
// Context stack

TEST(RendererContextStackTest, StartAndFinishErrors)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> a = MakeContext(*renderer);
    RCPtr<LRenderContextInfo> b = MakeContext(*renderer);

    // The null check comes before anything is pushed, so the list stays empty.
    ExpectMessageStart(ThrownText<std::runtime_error>([&] { renderer->RenderStart(nullptr); }),
                       "Runtime Error : Render context is NULL : SV::LRenderer::RenderStart : ");
    EXPECT_TRUE(renderer->GetActiveContexts().empty());

    // With no context started, nothing can match, and the error is the same as for a wrong
    // context.
    ExpectMessageStart(ThrownText<std::runtime_error>([&] { renderer->RenderFinish(a); }),
                       "Runtime Error : RenderFinish context does not match RenderStart context : "
                       "SV::LRenderer::RenderFinish : ");

    EXPECT_EQ(renderer->RenderStart(a), S_OK);
    // Already current, and active further out.
    ExpectMessageStart(ThrownText<std::runtime_error>([&] { renderer->RenderStart(a); }),
                       "Runtime Error : Render context reentered. : SV::LRenderer::RenderStart : ");
    // Contexts nest: b becomes current while a stays active beneath it. The next call shows that
    // the re-entry check looks through the whole list, not just at the current context.
    EXPECT_EQ(renderer->RenderStart(b), S_OK);
    ExpectMessageStart(ThrownText<std::runtime_error>([&] { renderer->RenderStart(a); }),
                       "Runtime Error : Render context reentered. : SV::LRenderer::RenderStart : ");
    ASSERT_EQ(renderer->GetActiveContexts().size(), 2u);

    // Finishing the outer one first throws and changes nothing.
    EXPECT_FALSE(ThrownText<std::runtime_error>([&] { renderer->RenderFinish(a); }).empty());
    ASSERT_EQ(renderer->GetActiveContexts().size(), 2u);
    EXPECT_EQ(renderer->GetCurrentContext(), b.Get());

    // Contexts are finished innermost first, and each finish makes the one beneath current again.
    EXPECT_EQ(renderer->RenderFinish(b), S_OK);
    EXPECT_EQ(renderer->GetCurrentContext(), a.Get());
    EXPECT_EQ(renderer->RenderFinish(a), S_OK);
    EXPECT_EQ(renderer->GetCurrentContext(), nullptr);
}

// The count need only rise while the context is active, since how many references are taken is
// left open. After RenderFinish it must be back exactly, or the context would leak.
TEST(RendererContextStackTest, TheListHoldsAReference)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> a = MakeContext(*renderer);
    const int32_t before = a->GetRefCount();
    renderer->RenderStart(a);
    EXPECT_GT(a->GetRefCount(), before);
    renderer->RenderFinish(a);
    EXPECT_EQ(a->GetRefCount(), before);
}

// ---------------------------------------------------------------------------
// State stack

class RendererStateFixture : public ::testing::Test
{
protected:
    // Gives each test a started 100 x 100 offscreen context with an empty state stack and default
    // state.
    void SetUp() override
    {
        renderer = LGDIRenderer::Create();
        context = MakeContext(*renderer, 100, 100);
        renderer->RenderStart(context);
    }
    void TearDown() override
    {
        // RenderFinish throws when no context is current, so a test may finish the context itself.
        if (renderer->GetCurrentContext() != nullptr)
            renderer->RenderFinish(context);
    }
    // Refers to the live state, which every push and pop changes. Copy it to compare with it
    // later.
    RenderState& State() { return context->state; }

    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
};

TEST_F(RendererStateFixture, PushTranslateRoundsAndMovesTheClipAlong)
{
    // Without a saved state nothing happens at all.
    renderer->PushTranslate(PointT<double>(2.5, -2.5));
    EXPECT_TRUE(context->savedStates.empty());
    ExpectStateEq(State(), RenderState());

    renderer->PushState();
    renderer->SetClipRect(RectD(0, 0, 40, 40));
    renderer->PushTranslate(PointT<double>(2.5, -2.5));
    // One entry from PushState and one from PushTranslate, which saves the state itself.
    EXPECT_EQ(context->savedStates.size(), 2u);
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. The clip moves the opposite
    // way, from (0, 0) to (-3, 3), and so still covers the same area of the target.
    EXPECT_EQ(State().offsetX, 3.0);
    EXPECT_EQ(State().offsetY, -3.0);
    EXPECT_EQ(State().clip, RectD(-3, 3, 40, 40));
}

// Unlike PushTranslate, PushClip needs no earlier PushState. The offset is the area's origin
// rounded, 10.4 to 10 and 10.6 to 11. The area cut to the clip runs from (10.4, 10.6) to (30, 30),
// and with its edges floored that is (10, 10, 20, 20). Less the offset it is stored as (0, -1, 20,
// 20).
TEST_F(RendererStateFixture, PushClipRelativeClipsTranslatesAndStoresLocalClip)
{
    renderer->PushClip(RectD(10.4, 10.6, 50, 50), RectD(0, 0, 30, 30), nullptr, true);
    EXPECT_EQ(State().offsetX, 10.0);
    EXPECT_EQ(State().offsetY, 11.0);
    EXPECT_EQ(State().clip, RectD(0, -1, 20, 20));

    // On the surface the clip is (10, 10, 20, 20).
    Platform::Canvas* canvas = renderer->CurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    double x, y, w, h;
    ASSERT_TRUE(canvas->GetDeviceClip(x, y, w, h));
    EXPECT_EQ(RectD(x, y, w, h), RectD(10, 10, 20, 20));
    renderer->FillRect(RectL(-50, -50, 200, 200), RGBAColor(1, 0, 0, 1), true);
    // The left and top edges belong to the clip and the right and bottom ones do not: 10 and 29
    // are painted, while 9 and 30 stay empty. The fill reaches far beyond the clip on all sides,
    // so only the clip can stop it.
    RenderTest::ExpectPixels(*canvas, {{9, 15, 0}, {10, 10, 0xFFFF0000}, {29, 29, 0xFFFF0000}, {30, 15, 0}, {15, 30, 0}});
}

// The clip is floored by its edges, not by its size. Horizontally -1.5 to 6 becomes -2 to 6, a
// width of 8; vertically 2.25 to 5.75 becomes 2 to 5, a height of 3.
TEST_F(RendererStateFixture, PushClipAbsoluteTakesTheClipAsGiven)
{
    renderer->PushState();
    renderer->Translate(PointT<double>(5, 7));
    // The area is in target coordinates: d = area - offset.
    renderer->PushClip(RectD(20.6, 30, 10, 10), RectD(-1.5, 2.25, 7.5, 3.5), nullptr, false);
    EXPECT_EQ(State().offsetX, 21.0); // 5 + round(15.6)
    EXPECT_EQ(State().offsetY, 30.0); // 7 + 23
    // Normalised (edges floored), not moved.
    EXPECT_EQ(State().clip, RectD(-2, 2, 8, 3));
}

// The first stencil is installed as the very object passed and stencilSet becomes 1. A push made
// while one is set gets a new stencil of the given size instead, so the caller's second object is
// not the one in the state.
TEST_F(RendererStateFixture, PushClipInstallsTheStencilOnceThenCopies)
{
    const RCPtr<LStencil> first = LStencil::Create(8, 9);
    const RCPtr<LStencil> second = LStencil::Create(3, 4);
    renderer->PushClip(RectD(0, 0, 10, 10), RectD(0, 0, 10, 10), first, true);
    EXPECT_EQ(State().stencil.Get(), first.Get());
    EXPECT_EQ(State().stencilSet, 1);

    renderer->PushClip(RectD(0, 0, 10, 10), RectD(0, 0, 10, 10), second, true);
    ASSERT_FALSE(State().stencil.IsNull());
    EXPECT_NE(State().stencil.Get(), second.Get());
    EXPECT_EQ(State().stencil->width, 3);
    EXPECT_EQ(State().stencil->height, 4);

    // A null stencil leaves it.
    LStencil* installed = State().stencil.Get();
    renderer->PushClip(RectD(0, 0, 10, 10), RectD(0, 0, 10, 10), nullptr, true);
    EXPECT_EQ(State().stencil.Get(), installed);
}

// Runs every kind of push on top of the one before, then pops them in reverse and compares each
// state with the copy taken before its push. Each step must save exactly one state, or the pops
// would no longer line up with the copies.
TEST_F(RendererStateFixture, PopStateRestoresEveryFieldExactly)
{
    struct Step
    {
        const char* name;
        std::function<void(LRenderer&, RenderState&)> push;
    };
    const RCPtr<LStencil> stencil = LStencil::Create(2, 2);
    // The PushState step has to come first, because PushTranslate does nothing while no state is
    // saved. The fractional amounts matter too: undoing a translation by subtracting it could
    // leave a rounding error, which the exact comparison would show.
    const std::vector<Step> steps = {
        {"PushState+alpha", [](LRenderer& r, RenderState& s) { r.PushState(); s.alpha = 0.25f; }},
        {"PushTranslate", [](LRenderer& r, RenderState&) { r.PushTranslate(PointT<double>(-7.5, 3.49)); }},
        {"PushClip relative",
         [&](LRenderer& r, RenderState&) { r.PushClip(RectD(3.3, 4.4, 20, 20), RectD(1, 1, 5, 5), stencil, true); }},
        {"PushClip absolute",
         [&](LRenderer& r, RenderState&) { r.PushClip(RectD(0.1, 0.2, 9, 9), RectD(2, 2, 3, 3), stencil, false); }},
        {"PushState+translate",
         [](LRenderer& r, RenderState&) {
             r.PushState();
             r.Translate(PointT<double>(0.1, 0.7));
         }},
    };
    std::vector<RenderState> before;
    for (const Step& step : steps)
    {
        // A copy by value, which also holds a reference to the stencil, so the address compared
        // later can't belong to a new object.
        before.push_back(State());
        step.push(*renderer, State());
    }
    // Counts down with an unsigned index: the test happens before the decrement, so the body sees
    // 4 down to 0 and the loop ends without using a wrapped value.
    for (size_t i = steps.size(); i-- > 0;)
    {
        SCOPED_TRACE(steps[i].name);
        renderer->PopState();
        ExpectStateEq(State(), before[i]);
        // The canvas follows the state's offset.
        EXPECT_EQ(renderer->CurrentCanvas()->GetTranslationX(), before[i].offsetX);
        EXPECT_EQ(renderer->CurrentCanvas()->GetTranslationY(), before[i].offsetY);
    }
    // Five pops have undone five pushes.
    EXPECT_TRUE(context->savedStates.empty());
    // One more is a no-op.
    renderer->PopState();
    ExpectStateEq(State(), RenderState());
}

// Both setters change the context in place, with no state saved. SetStencil puts the stencil in
// but leaves stencilSet at 0, unlike PushClip, which sets it to 1.
TEST_F(RendererStateFixture, SetTargetRectAndSetStencilWorkOnTheCurrentContext)
{
    EXPECT_EQ(renderer->SetTargetRect(RectL(1, 2, 3, 4)), S_OK);
    EXPECT_EQ(context->targetRect, RectL(1, 2, 3, 4));
    const RCPtr<LStencil> stencil = LStencil::Create(1, 1);
    EXPECT_EQ(renderer->SetStencil(stencil), S_OK);
    EXPECT_EQ(State().stencil.Get(), stencil.Get());
    EXPECT_EQ(State().stencilSet, 0);
}

// The context is made but never started, so it shows whether an operation reaches a context that
// is not current.
TEST(RendererStateWithoutContextTest, StateOperationsDoNothing)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> context = MakeContext(*renderer);
    const RectL target = context->targetRect;
    // No context is current: nothing may be read or written.
    renderer->PushState();
    renderer->PushTranslate(PointT<double>(3, 3));
    renderer->PushClip(RectD(1, 1, 5, 5), RectD(0, 0, 2, 2), LStencil::Create(1, 1), true);
    renderer->SetClipRect(RectD(0, 0, 1, 1));
    renderer->Translate(PointT<double>(9, 9));
    renderer->PopState();
    // Both setters still report success, so the result does not tell a caller whether anything was
    // set.
    EXPECT_EQ(renderer->SetTargetRect(RectL(0, 0, 1, 1)), S_OK);
    EXPECT_EQ(renderer->SetStencil(LStencil::Create(1, 1)), S_OK);
    EXPECT_TRUE(context->savedStates.empty());
    ExpectStateEq(context->state, RenderState());
    EXPECT_EQ(context->targetRect, target);
}

// ---------------------------------------------------------------------------
// CAutoClip

TEST_F(RendererStateFixture, AutoClipPushesAndPopsEachFlavour)
{
    // A copy, to compare with once all scopes are closed.
    const RenderState start = State();
    {
        // The constructor pushes and the destructor pops, so the nested scopes below unwind in the
        // right order. This outer one also provides the saved state that the translation needs.
        CAutoClip state(renderer.Get(), CAutoClip::kPushState);
        EXPECT_EQ(context->savedStates.size(), 1u);
        {
            CAutoClip clip(renderer.Get(), CAutoClip::kPushClip, RectD(4, 5, 10, 10), RectD(0, 0, 10, 10));
            EXPECT_EQ(context->savedStates.size(), 2u);
            EXPECT_EQ(State().offsetX, 4.0);
            {
                // Only x and y of the rectangle are used as the distance, and it adds to the
                // clip's offset: 4 + 2 = 6 and 5 + 3 = 8.
                CAutoClip translate(renderer.Get(), CAutoClip::kPushTranslate, RectD(2, 3, 0, 0));
                EXPECT_EQ(context->savedStates.size(), 3u);
                EXPECT_EQ(State().offsetX, 6.0);
                EXPECT_EQ(State().offsetY, 8.0);
            }
            EXPECT_EQ(context->savedStates.size(), 2u);
        }
        EXPECT_EQ(context->savedStates.size(), 1u);
    }
    EXPECT_TRUE(context->savedStates.empty());
    ExpectStateEq(State(), start);
}

// No destructor runs for an object whose constructor throws, so a state pushed before the throw
// would never be popped. The stack must therefore still be empty afterwards.
TEST_F(RendererStateFixture, AutoClipRefusesAnUnknownFlavour)
{
    for (int32_t flavor : {-1, 3, 7})
    {
        ExpectMessageStart(ThrownText<std::runtime_error>([&] { CAutoClip clip(renderer.Get(), flavor); }),
                           "Runtime Error : Unknown PushClip flavor : SV::CAutoClip::CAutoClip : ");
        EXPECT_TRUE(context->savedStates.empty()) << flavor;
    }
}

// ---------------------------------------------------------------------------
// The Direct3D 9 stub

TEST(D3D9RendererTest, DrawsNothingAndMakesNoContextCurrent)
{
    RCPtr<LD3D9Renderer> renderer = LD3D9Renderer::Create();
    EXPECT_EQ(renderer->GetRendererType(), 2);

    RCPtr<LRenderContextInfo> context;
    ASSERT_EQ(renderer->InitRenderContextInfo(RectL(0, 0, 30, 20), nullptr, true, context), S_OK);
    ASSERT_NE(dynamic_cast<LD3D9RenderContextInfo*>(context.Get()), nullptr);
    EXPECT_TRUE(context->offscreen);
    EXPECT_EQ(context->targetRect, RectL(0, 0, 30, 20));
    // Start at -1 so that the zeros below must have been written by the call.
    int32_t w = -1, h = -1;
    context->GetMaxSurfaceSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);

    EXPECT_EQ(renderer->RenderStart(context), S_OK);
    EXPECT_EQ(renderer->RenderStart(context), S_OK); // no re-entry check: nothing is made current
    EXPECT_TRUE(renderer->GetActiveContexts().empty());
    // The state operations have no current context to work on.
    renderer->PushState();
    renderer->PushClip(RectD(1, 1, 5, 5), RectD(0, 0, 2, 2), nullptr, true);
    renderer->PopState();
    EXPECT_TRUE(context->savedStates.empty());

    PolylineF line{{0, 0}, {5, 5}};
    ColorRectListF list;
    renderer->DrawBitmap(nullptr, RectL(0, 0, 5, 5), 99); // no error, nothing drawn
    renderer->FillColorRectList(list, PointT<double>(), true);
    renderer->DrawPolyline(line, RGBAColor(1, 1, 1, 1), PointT<float>(), PointT<float>(1, 1), true);
    // These two report that they are not implemented, whereas the drawing calls above return
    // quietly.
    EXPECT_EQ(renderer->DrawRenderContext(context, PointT<int32_t>(), RectL(0, 0, 1, 1)), E_NOTIMPL);
    EXPECT_EQ(renderer->ScrollRenderContext(context, PointT<int32_t>(0, 1)), E_NOTIMPL);

    // Three different values show that the call returns S_OK without writing its outputs. A caller
    // that does not set them first would read uninitialised numbers.
    int32_t height = 11, ascent = 22, descent = 33;
    EXPECT_EQ(renderer->GetFontMetrics(nullptr, height, ascent, descent), S_OK);
    EXPECT_EQ(height, 11);
    EXPECT_EQ(ascent, 22);
    EXPECT_EQ(descent, 33);
    // Text that is not empty still measures as nothing, and a null font is accepted.
    EXPECT_EQ(renderer->MeasureText(WideString(u"abc"), nullptr), RectF(0, 0, 0, 0));
    // Nothing was made current, so there is no mismatch to report, even for null.
    EXPECT_EQ(renderer->RenderFinish(nullptr), S_OK);
}

} // namespace
} // namespace SV
