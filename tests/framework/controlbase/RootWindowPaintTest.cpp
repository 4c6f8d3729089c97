// The root window's half of painting: the client size and its constraints,
// invalidation into the update region, taking the region, the painting pass
// and its guard against saved drawing states; a tree as deep as the skin
// reader allows.
#include "PaintTestSupport.h"

#include "framework/runtime/DebugOutput.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace PaintTest;

TEST(RootWindowSize, ConstrainClientSizeAppliesTheRootControlsLimits)
{
    struct Case
    {
        int32_t width, height;
        int32_t expectedWidth, expectedHeight;
        bool changed;
    };
    {
        SCOPED_TRACE("without a root control");
        PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white"));
        for (const Case& c : {Case{0, 0, 1, 1, true}, Case{100, 80, 100, 80, false}, Case{-5, 3, 1, 3, true}})
        {
            int32_t w = c.width, h = c.height;
            EXPECT_EQ(c.changed, f.window->ConstrainClientSize(w, h));
            EXPECT_EQ(c.expectedWidth, w);
            EXPECT_EQ(c.expectedHeight, h);
        }
    }
    SCOPED_TRACE("root control between 150 x 100 and 300 x any");
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white", "",
                       "XMinSizeAbs=\"150\" YMinSizeAbs=\"100\" XMaxSizeAbs=\"300\""));
    ASSERT_TRUE(f.Show(u"root"));
    for (const Case& c : {Case{100, 50, 150, 100, true}, Case{400, 200, 300, 200, true},
                          Case{200, 120, 200, 120, false}, Case{0, 0, 150, 100, true}})
    {
        int32_t w = c.width, h = c.height;
        EXPECT_EQ(c.changed, f.window->ConstrainClientSize(w, h)) << c.width << " x " << c.height;
        EXPECT_EQ(c.expectedWidth, w);
        EXPECT_EQ(c.expectedHeight, h);
    }
}

// A window made larger than its root control's maximum from outside (a
// tiling window manager, another program): a root control that keeps to its
// maximum asks the window back to it; one that fills its window covers all
// of it and leaves it at its size, its minimum still held.
TEST(RootWindowSize, ARootControlThatFillsItsWindowKeepsItsMinimumButNoMaximum)
{
    const std::string limited =
        Ctl("root", 0, 0, 10, 10, "L_white", "",
            "XMinSizeAbs=\"150\" YMinSizeAbs=\"100\" XMaxSizeAbs=\"300\" YMaxSizeAbs=\"200\"");
    auto makeLarger = [](PaintFixture& f, int32_t width, int32_t height)
    {
        f.fake.calls.clear();
        f.fake.client = RectL(0, 0, width, height);
        f.window->OnResize(width, height);
    };
    {
        SCOPED_TRACE("keeping to its maximum");
        PaintFixture f(limited, 200, 150);
        const RCPtr<LControl> root = f.Show(u"root");
        ASSERT_TRUE(root);
        EXPECT_FALSE(f.window->GetRootControlFillsClient());
        makeLarger(f, 400, 250);
        EXPECT_EQ(RectD(0, 0, 300, 200), root->GetFrameRect());
        EXPECT_EQ(1, f.fake.Count("SetClientRect 100 50 300 200")) << "the window is asked back";
        int32_t w = 400, h = 250;
        EXPECT_TRUE(f.window->ConstrainClientSize(w, h));
        EXPECT_EQ(300, w);
        EXPECT_EQ(200, h);
    }

    SCOPED_TRACE("filling its window");
    // The back buffer has room for the larger window.
    PaintFixture f(limited, 400, 250);
    f.fake.client = RectL(0, 0, 200, 150);
    f.window->SetRootControlFillsClient(true);
    const RCPtr<LControl> root = f.Show(u"root");
    ASSERT_TRUE(root);
    EXPECT_EQ(RectD(0, 0, 200, 150), root->GetFrameRect());
    makeLarger(f, 400, 250);
    EXPECT_EQ(RectD(0, 0, 400, 250), root->GetFrameRect());
    EXPECT_EQ(0, f.fake.Count("SetClientRect")) << "the window is left at its size";
    int32_t w = 400, h = 250;
    EXPECT_FALSE(f.window->ConstrainClientSize(w, h));
    f.window->Invalidate(RectL(0, 0, 400, 250));
    f.Paint();
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(350, 100))) << "right of the maximum";
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(100, 230))) << "below it";
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(399, 249))) << "at the far corner";

    // Smaller than its minimum, it keeps the minimum.
    makeLarger(f, 100, 60);
    EXPECT_EQ(RectD(0, 0, 150, 100), root->GetFrameRect());
    w = 100, h = 60;
    EXPECT_TRUE(f.window->ConstrainClientSize(w, h));
    EXPECT_EQ(150, w);
    EXPECT_EQ(100, h);

    // Turned off in a larger window, the root control takes its maximum
    // again at once.
    makeLarger(f, 400, 250);
    ASSERT_EQ(RectD(0, 0, 400, 250), root->GetFrameRect());
    f.window->SetRootControlFillsClient(false);
    EXPECT_EQ(RectD(0, 0, 300, 200), root->GetFrameRect());
}

TEST(RootWindowSize, SetClientRectAsksThePlatformWindowOnlyForAChange)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white"), 100, 100);
    ASSERT_TRUE(f.Show(u"root"));
    f.Pending();
    f.fake.calls.clear();
    const RectL current = f.window->GetClientRectOnScreen(); // origin (100, 50) on the screen
    EXPECT_EQ(RectL(100, 50, 100, 100), current);
    EXPECT_EQ(S_OK, f.window->SetClientRect(current));
    EXPECT_TRUE(f.fake.calls.empty());
    EXPECT_TRUE(f.Pending().empty());

    EXPECT_EQ(S_OK, f.window->SetClientRect(RectL(10, 20, 120, 90)));
    EXPECT_EQ(1, f.fake.Count("SetClientRect 10 20 120 90"));
    EXPECT_FALSE(f.Pending().empty()) << "the root control is painted again";
}

TEST(RootWindowSize, AfterAResizeTheNextRegionCoversTheWholeWindow)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white"), 100, 100);
    const RCPtr<LControl> root = f.Show(u"root");
    f.Pending();
    f.fake.client = RectL(0, 0, 160, 120);
    EXPECT_EQ(S_OK, f.window->OnResize(160, 120));
    f.window->SetFullInvalidatePending(true);
    f.window->SetRelayoutPending(true);
    EXPECT_EQ((std::vector<RectL>{RectL(0, 0, 160, 120)}), f.Pending());
    EXPECT_FALSE(f.window->IsFullInvalidatePending());
    EXPECT_FALSE(f.window->IsRelayoutPending()) << "the tree was laid out before the region was taken";
    EXPECT_EQ(RectD(0, 0, 160, 120), root->GetFrameRect());
}

// ---------------------------------------------------------------------------
// Invalidation

TEST(RootWindowInvalidate, OnlyThePartInsideTheClientAreaIsKept)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white"), 100, 100);
    struct Case
    {
        RectL rect;
        SVRESULT result;
        std::vector<RectL> region;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {RectL(-10, -10, 5, 5), 1, {}, {}},
        {RectL(90, 90, 20, 20), S_OK, {RectL(90, 90, 10, 10)}, {"InvalidateRect 90 90 10 10"}},
        {RectL(100, 0, 5, 5), 1, {}, {}},
        {RectL(10, 10, 0, 5), 1, {}, {}},
        {RectL(-5, 20, 10, 10), S_OK, {RectL(0, 20, 5, 10)}, {"InvalidateRect 0 20 5 10"}},
    };
    for (const Case& c : cases)
    {
        f.fake.calls.clear();
        EXPECT_EQ(c.result, f.window->Invalidate(c.rect));
        EXPECT_EQ(c.calls, f.fake.calls);
        EXPECT_EQ(c.region, f.Pending());
    }

    // A rectangle inside a pending one leaves the region as it is.
    f.window->Invalidate(RectL(10, 10, 50, 50));
    f.window->Invalidate(RectL(20, 20, 5, 5));
    RectRegion taken;
    f.window->TakeUpdateRegion(taken);
    EXPECT_EQ((std::vector<RectL>{RectL(10, 10, 50, 50)}), taken.ToVector());

    f.fake.calls.clear();
    EXPECT_EQ(S_OK, f.window->RedrawNow());
    EXPECT_EQ((std::vector<std::string>{"InvalidateRect 0 0 100 100", "UpdateNow"}), f.fake.calls);
    EXPECT_EQ((std::vector<RectL>{RectL(0, 0, 100, 100)}), f.Pending());
}

// ---------------------------------------------------------------------------
// The painting pass

TEST(RootWindowPaint, NothingIsPaintedWithoutRootControlOrRegion)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white"), 40, 30);
    RectRegion all;
    all.AddRect(0, 0, 40, 30);
    EXPECT_EQ(1, f.PaintRegion(all)) << "no root control";
    ASSERT_TRUE(f.Show(u"root"));
    EXPECT_EQ(1, f.PaintRegion(RectRegion()));
    EXPECT_EQ(Hex(kNone), Hex(f.Pixel(5, 5)));
    EXPECT_EQ(S_OK, f.PaintRegion(all));
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(5, 5)));
    EXPECT_EQ(0u, f.context->savedStates.size()) << "every state pushed was popped";
}

TEST(RootWindowPaint, ARootControlThatDoesNotClipIsPaintedToo)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white", Ctl("kid", 5, 5, 10, 10, "L_red"), "ClipToParent=\"False\""),
                   40, 30);
    ASSERT_TRUE(f.Show(u"root"));
    f.Paint();
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(2, 2)));
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(8, 8)));
}

// A paint that starts with saved states left in the render context is put
// off once; the next one unwinds them and paints, so the window does not
// invalidate itself for ever.
TEST(RootWindowPaint, SavedStatesLeftInTheContextDelayThePaintOnlyOnce)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white", Ctl("box", 10, 10, 20, 20, "L_red")), 60, 40);
    ASSERT_TRUE(f.Show(u"root"));
    f.Paint();
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(15, 15)));

    // Something pushed two states and never popped them.
    auto leak = [&] {
        f.context->updateRegion.Clear(); // a pass that keeps the back buffer
        f.renderer->RenderStart(f.context);
        f.renderer->PushState();
        f.renderer->PushClip(RectD(3, 3, 5, 5), RectD(0, 0, 5, 5), nullptr, true);
        f.renderer->RenderFinish(f.context);
        ASSERT_EQ(2u, f.context->savedStates.size());
    };
    leak();
    const RCPtr<LControl> box = f.Find(u"box");
    box->SetVisible(false);
    f.fake.calls.clear();

    testing::internal::CaptureStderr();
    f.Paint();
    EXPECT_TRUE(f.window->IsPaintPostponed());
    EXPECT_EQ(1, f.fake.Count("InvalidateAll"));
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(15, 15))) << "nothing drawn yet";

    const RectRegion second = f.Paint();
    EXPECT_EQ((std::vector<RectL>{RectL(0, 0, 60, 40)}), second.ToVector()) << "the whole window is due";
    EXPECT_EQ(1, f.fake.Count("InvalidateAll")) << "not asked again";
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(15, 15))) << "painted from the base state";
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(4, 4)));
    EXPECT_EQ(0u, f.context->savedStates.size());

    // States left again while the window still waits for them to go: no
    // further delay, no further report.
    leak();
    box->SetVisible(true);
    f.Paint();
    EXPECT_EQ(1, f.fake.Count("InvalidateAll"));
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(15, 15)));
    DebugOutput::Get().Flush();
    const std::string said = testing::internal::GetCapturedStderr();
    size_t reports = 0;
    for (size_t at = said.find("saved drawing states"); at != std::string::npos;
         at = said.find("saved drawing states", at + 1))
        ++reports;
    EXPECT_EQ(1u, reports) << said;

    // A clean paint ends the episode: a later leak is waited for once more.
    f.window->Invalidate(RectL(0, 0, 60, 40));
    f.Paint();
    EXPECT_FALSE(f.window->IsPaintPostponed());
    leak();
    f.window->Invalidate(RectL(0, 0, 60, 40));
    f.Paint();
    EXPECT_TRUE(f.window->IsPaintPostponed());
    EXPECT_EQ(2, f.fake.Count("InvalidateAll"));
}

// ---------------------------------------------------------------------------
// A tree as deep as the skin reader allows

TEST(RootWindowPaint, ATreeAsDeepAsTheReaderAllowsPaintsHitTestsAndGoes)
{
    constexpr int kDepth = 256;
    // Level i sits one pixel in from its parent; the deepest one, which does
    // not clip to its parent, reaches 40 pixels beyond it.
    std::string tree = Ctl("level" + std::to_string(kDepth - 1), 1, 1, 40, 40, "L_red", "",
                           "ClipToParent=\"False\"");
    for (int level = kDepth - 2; level >= 0; --level)
    {
        const int size = 2 * (kDepth - level) + 20;
        tree = Ctl("level" + std::to_string(level), level == 0 ? 0 : 1, level == 0 ? 0 : 1, size, size,
                   level % 2 == 0 ? "L_white" : "L_gray", tree);
    }
    const int64_t before = LControl::GetLiveCount();
    {
        PaintFixture f(tree, 600, 600);
        ASSERT_EQ(S_OK, f.loadResult);
        const RCPtr<LControl> root = f.Show(u"level0");
        ASSERT_TRUE(root);
        const RCPtr<LControl> deepest = f.Find(u"level255");
        ASSERT_TRUE(deepest);
        EXPECT_EQ(1, root->GetUnclippedDescendants());
        // The deepest level's origin in the window: one pixel per level.
        EXPECT_EQ(RectD(1, 1, 40, 40), deepest->GetFrameRect());

        f.Paint();
        EXPECT_EQ(Hex(kRed), Hex(f.Pixel(256, 256)));
        EXPECT_EQ(Hex(kRed), Hex(f.Pixel(290, 290))) << "beyond its parent";

        PointT<int32_t> local;
        const RCPtr<LControl> hit = f.window->GetControlAtPoint(PointT<int32_t>(290, 290), local, false);
        ASSERT_TRUE(hit);
        EXPECT_EQ(u"level255", U(hit->GetName()));
        EXPECT_EQ(35, local.x);

        f.Pending();
        EXPECT_EQ(S_OK, deepest->Invalidate(RectD(0, 0, 40, 40), true));
        EXPECT_EQ((std::vector<RectL>{RectL(255, 255, 40, 40)}), f.Pending());
        deepest->SetVisible(false);
        f.Paint();
        // Level k spans k .. 532 - k: the deepest under (290, 290) is 241.
        EXPECT_EQ(Hex(kGray), Hex(f.Pixel(290, 290)));
    }
    EXPECT_EQ(before, LControl::GetLiveCount()) << "the whole tree is gone";
}

} // namespace
