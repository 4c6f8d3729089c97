// A window on the display: what it paints reaches its back buffer and the
// screen, a new size repaints the whole tree, invalidation from other
// threads, the services a root window reads, closing by the close box.
#include "WindowTestSupport.h"

#include "framework/runtime/NotificationCenter.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelImage.h"
#include "platform/window/Cursors.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <functional>
#include <thread>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

// These are 0xAARRGGBB. GetBackBufferPixel is compared with the alpha byte included, while
// ScreenPixel gives only 0xRRGGBB, so screen checks mask with 0xFFFFFF: kRed becomes 0xFF0000.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

using WindowPaintTest = WindowFixture;

// Shows the window and waits for its paint; the render context it painted
// with (null when any of that fails).
LGDIRenderContextInfo* ShowPainted(OSWindow* window)
{
    // The order matters: a window that failed to open is never dereferenced. ShowAndFocus waits
    // for the paint before it moves the focus, so a paint asked for during the focus change is
    // waited for here.
    if (window == nullptr || !ShowAndFocus(*window) || !PumpUntil([&] { return !window->IsPaintPending(); }))
        return nullptr;
    // A context of another class casts to null, so callers need just one check. They must not
    // delete the result.
    return dynamic_cast<LGDIRenderContextInfo*>(window->GetRenderContext().Get());
}

TEST_F(WindowPaintTest, TheSkinIsPaintedIntoTheBackBufferAndShownOnScreen)
{
    OSWindow* window = Open(u"mainControl", 40, 30, 320, 240);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowAndFocus(*window));

    // One point for each coloured control and two on the white background; (300, 200) is near the
    // far corner of the 320 x 240 client area.
    const struct
    {
        int32_t x, y;
        uint32_t colour;
    } probes[] = {{20, 20, kRed}, {150, 20, kBlue}, {20, 110, kGreen}, {300, 200, kWhite}, {0, 0, kWhite}};
    // No pumping is needed before reading: ShowAndFocus answers true only after the window had no
    // paint pending.
    for (const auto& p : probes)
        EXPECT_EQ(p.colour, window->GetBackBufferPixel(p.x, p.y)) << p.x << "," << p.y;

    // The draw handler copies the back buffer to the window on screen.
    const PointT<int32_t> origin = OnScreen(*window, 0, 0);
    // The client area must sit exactly where Open asked for it, because the screen probes below
    // are offsets from this origin.
    EXPECT_EQ(40, origin.x);
    EXPECT_EQ(30, origin.y);
    // The screen may lag behind the back buffer, so one pixel is waited for; the probes after it
    // are then compared without waiting.
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(origin.x + 20, origin.y + 20) == 0xFF0000u; }));
    for (const auto& p : probes)
        EXPECT_EQ(p.colour & 0xFFFFFFu, ScreenPixel(origin.x + p.x, origin.y + p.y)) << p.x << "," << p.y;
}

TEST_F(WindowPaintTest, ANewSizeResizesTheTreeAndRepaintsItAll)
{
    OSWindow* window = Open(u"mainControl", 40, 30, 320, 240);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowAndFocus(*window));
    ASSERT_EQ(kWhite, window->GetBackBufferPixel(300, 200));

    // The arguments are x, y, width and height: the window moves by 10 each way and grows by 100 x
    // 90.
    ASSERT_EQ(S_OK, window->SetClientRect(50, 40, 420, 330));
    RectL client;
    window->GetClientRect(client);
    EXPECT_EQ(RectL(0, 0, 420, 330), client) << "the size answers at once";

    // Both conditions are needed. Before the new size is handled, the old 320 x 240 buffer could
    // still be there with no paint pending, and the checks below would read it.
    ASSERT_TRUE(PumpUntil([&] {
        SV::Platform::PixelImage image;
        window->ReadBackBuffer(image);
        return image.width == 420 && image.height == 330 && !window->IsPaintPending();
    }));
    const RCPtr<LControl> root = window->GetRootWindow()->GetRootControl();
    ASSERT_TRUE(root);
    // The root control must follow the window, or the layout would stay at 320 x 240 inside a
    // larger buffer.
    EXPECT_DOUBLE_EQ(420.0, root->GetFrameRect().width);
    EXPECT_DOUBLE_EQ(330.0, root->GetFrameRect().height);
    // The part that is new is painted, the old parts again.
    EXPECT_EQ(kWhite, window->GetBackBufferPixel(410, 320));
    EXPECT_EQ(kRed, window->GetBackBufferPixel(20, 20));
    // The move on screen is a separate matter from the buffer's size, so it gets a wait of its
    // own.
    EXPECT_TRUE(PumpUntil([&] { return OnScreen(*window, 0, 0) == PointT<int32_t>(50, 40); }));
}

TEST_F(WindowPaintTest, TheWindowShowsTheCanvasTheRendererDrawsInto)
{
    OSWindow* window = Open(u"mainControl", 40, 30, 320, 240);
    LGDIRenderContextInfo* context = ShowPainted(window);
    ASSERT_NE(nullptr, context);
    // Asked anew at each call: a whole repaint may replace the front canvas, and a pointer kept
    // from before would then be stale.
    const auto front = [&] { return context->front->GetCanvas().GetData(); };
    const auto expectPainted = [&](const char* when) {
        // Compares addresses, not pixels: a copy with the same colours would fail here.
        EXPECT_EQ(front(), window->GetShownData()) << when << ": no copy of the canvas";
        EXPECT_EQ(kRed, window->GetBackBufferPixel(20, 20)) << when;
        EXPECT_EQ(kBlue, window->GetBackBufferPixel(150, 20)) << when;
        EXPECT_EQ(kWhite, window->GetBackBufferPixel(300, 200)) << when;
    };
    expectPainted("a whole repaint");

    // Covers x 10 to 49 and y 10 to 39. The red probe at (20, 20) is inside, the blue and white
    // ones are outside, so they show that a partial repaint keeps the rest of the picture.
    window->GetRootWindow()->Invalidate(RectL(10, 10, 40, 30));
    ASSERT_TRUE(PumpUntil([&] { return !window->IsPaintPending(); }));
    expectPainted("a partial repaint after it");

    // The renderer makes a new canvas for a whole repaint; the old one goes.
    ASSERT_EQ(S_OK, window->UpdateNow());
    // Nothing is pumped in between, so UpdateNow must have finished painting by the time it
    // returns.
    expectPainted("a second whole repaint");
    const PointT<int32_t> origin = OnScreen(*window, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(origin.x + 150, origin.y + 20) == (kBlue & 0xFFFFFFu); }));
}

// Whether the address lies in a System V shared-memory mapping of the
// process (the memory MIT-SHM shares with the X server).
bool InSharedMemory(const void* address)
{
    // Linux lists one mapping per line here, starting with its address range in hexadecimal. If
    // the file cannot be opened, the loop ends at once and the answer is false.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto at = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line))
    {
        if (line.find("/SYSV") == std::string::npos)
            continue;
        unsigned long long from = 0, to = 0;
        // The end address is exclusive: in a line starting "1000-3000", 0x2fff is inside and
        // 0x3000 is not. A line that does not parse is passed over.
        if (std::sscanf(line.c_str(), "%llx-%llx", &from, &to) == 2 && at >= from && at < to)
            return true;
    }
    return false;
}

TEST_F(WindowPaintTest, CanvasesForTheWindowDrawInMemoryTheXServerShares)
{
    using SV::Platform::Canvas;
    OSWindow* window = Open(u"mainControl", 40, 30, 320, 240);
    LGDIRenderContextInfo* context = ShowPainted(window);
    ASSERT_NE(nullptr, context);
    // Without MIT-SHM (a remote display) the canvases are plain images.
    int opcode = 0, event = 0, error = 0;
    // Only the return value counts; Xlib requires the three output arguments. The result is the
    // expected answer for each window canvas below, so the test holds with or without the
    // extension.
    const bool shm = XQueryExtension(gdk_x11_display_get_xdisplay(gdk_display_get_default()), "MIT-SHM", &opcode,
                                     &event, &error) != 0;
    EXPECT_EQ(shm, InSharedMemory(context->front->GetCanvas().GetData())) << "the window's front canvas";

    // The two differ only in the window argument, which is what asks for shared memory.
    Canvas plain(300, 200), shared(300, 200, window);
    EXPECT_FALSE(InSharedMemory(plain.GetData()));
    EXPECT_EQ(shm, InSharedMemory(shared.GetData()));
    SV::Platform::PixelImage expected, actual;
    for (int round = 0; round < 2; ++round)
    {
        // New (the second time in memory a canvas drew in before): all
        // transparent, then drawn exactly as a plain canvas.
        shared.ToPixelImage(actual);
        EXPECT_EQ(std::vector<uint32_t>(size_t(300) * 200, 0u), actual.pixels) << round;
        for (Canvas* canvas : {&plain, &shared})
        {
            // The half-transparent fill is there for blending: leftovers from an earlier round
            // would show through it and change the result.
            canvas->FillRect(10, 10, 100, 50, 0x80FF8000u);
            canvas->DrawLine(0, 0, 299, 199, kBlue, 3);
            canvas->WriteRect(200, 100, 20, 20, kGreen);
        }
        plain.ToPixelImage(expected);
        shared.ToPixelImage(actual);
        EXPECT_EQ(expected.pixels, actual.pixels) << round;
        // A Resize to the same size must still give an empty canvas; the next round relies on it
        // for both. After the last round only the memory of the shared one is checked.
        plain.Resize(300, 200);
        shared.Resize(300, 200);
        EXPECT_EQ(shm, InSharedMemory(shared.GetData())) << round;
    }
}

TEST_F(WindowPaintTest, PartsOfOtherCanvasesLandInACopyOfWhatWasShown)
{
    using SV::Platform::Canvas;
    constexpr uint32_t kYellow = 0xFFFFFF00u;
    constexpr uint32_t kCyan = 0xFF00FFFFu;
    constexpr uint32_t kMagenta = 0xFFFF00FFu;
    constexpr uint32_t kBlack = 0xFF000000u;
    OSWindow* window = Open(u"mainControl", 40, 30, 320, 240);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowAndFocus(*window));
    ASSERT_TRUE(PumpUntil([&] { return !window->IsPaintPending(); }));

    // The first two match the client area exactly, so either can be shown directly; the third is
    // too small to fill it.
    Canvas a(320, 240), b(320, 240), small(100, 100);
    a.Clear(kYellow);
    b.Clear(kCyan);
    small.Clear(kMagenta);
    // What GetShownData must point at after a step: the pixels of a, those of b, or neither.
    enum Shows
    {
        kA,
        kB,
        kOwnCopy,
    };
    struct Probe
    {
        int32_t x, y;
        uint32_t colour;
    };
    // The steps form one sequence on one window: each expects what the earlier ones left, so they
    // cannot be reordered or run alone.
    const struct
    {
        const char* what;
        std::function<void()> present;
        Shows shows;
        std::vector<Probe> probes;
    } steps[] = {
        {"a canvas presented whole, then gone",
         [&] {
             // Destroyed when the step returns, before the pixels are checked, so the window must
             // hold them by itself.
             Canvas gone(320, 240);
             gone.Clear(kGreen);
             window->Present(gone, 0, 0, 320, 240);
         },
         kOwnCopy, {{0, 0, kGreen}, {319, 239, kGreen}}},
        {"another presented whole", [&] { window->Present(a, 0, 0, 320, 240); }, kA,
         {{0, 0, kYellow}, {319, 239, kYellow}}},
        {"a part of the canvas shown, drawn again",
         [&] {
             a.WriteRect(10, 10, 20, 20, kBlack);
             window->Present(a, 10, 10, 20, 20);
         },
         kA, {{15, 15, kBlack}, {5, 5, kYellow}}},
        {"a part of another canvas", [&] { window->Present(b, 100, 100, 50, 50); }, kOwnCopy,
         {{120, 120, kCyan}, {149, 149, kCyan}, {15, 15, kBlack}, {99, 99, kYellow}, {150, 150, kYellow}}},
        {"a part of the first again, which changed elsewhere too",
         [&] {
             a.WriteRect(200, 200, 10, 10, kBlack);
             // Drawn but outside the part presented next. The window must still show cyan at (100,
             // 100), which proves that only the given rectangle is taken from the canvas.
             a.WriteRect(100, 100, 1, 1, kBlack);
             window->Present(a, 200, 200, 10, 10);
         },
         kOwnCopy, {{205, 205, kBlack}, {100, 100, kCyan}, {120, 120, kCyan}, {5, 5, kYellow}}},
        {"a smaller canvas whole", [&] { window->Present(small, 0, 0, 100, 100); }, kOwnCopy,
         {{50, 50, kMagenta}, {120, 120, kCyan}, {205, 205, kBlack}, {319, 0, kYellow}}},
        {"another canvas whole", [&] { window->Present(b, 0, 0, 320, 240); }, kB,
         {{50, 50, kCyan}, {205, 205, kCyan}}},
    };
    SV::Platform::PixelImage image;
    for (const auto& step : steps)
    {
        step.present();
        const uint8_t* shown = window->GetShownData();
        ASSERT_NE(nullptr, shown) << step.what;
        // Comparing two truth values checks both directions: it also fails when the window shows
        // this canvas in a step that expects another.
        EXPECT_EQ(step.shows == kA, shown == a.GetData()) << step.what;
        EXPECT_EQ(step.shows == kB, shown == b.GetData()) << step.what;
        window->ReadBackBuffer(image);
        // Stops the test on a wrong size, since the probes below index into the image.
        ASSERT_EQ(320, image.width) << step.what;
        ASSERT_EQ(240, image.height) << step.what;
        for (const Probe& p : step.probes)
        {
            EXPECT_EQ(p.colour, window->GetBackBufferPixel(p.x, p.y)) << step.what << " " << p.x << "," << p.y;
            EXPECT_EQ(p.colour, image.At(p.x, p.y)) << step.what << " " << p.x << "," << p.y;
        }
    }
    // Column 320 is the first one outside the 320 wide buffer; reading there gives 0.
    EXPECT_EQ(0u, window->GetBackBufferPixel(320, 0));
    const PointT<int32_t> origin = OnScreen(*window, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(origin.x + 50, origin.y + 50) == (kCyan & 0xFFFFFFu); }));
}

TEST_F(WindowPaintTest, InvalidationFromOtherThreadsArrivesAsOnePaintOnTheUserInterfaceThread)
{
    OSWindow* window = Open(u"mainControl", 40, 30, 320, 240);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowAndFocus(*window));
    // A paint left over from showing the window would be counted as an extra pass below.
    ASSERT_FALSE(window->IsPaintPending());

    struct PaintCount : SV::Platform::OSWindowObserver
    {
        int passes = 0;
        RectL bounds;
        void OnPainted(const RectRegion& region) override
        {
            ++passes;
            int32_t l = 0, t = 0, r = 0, b = 0;
            region.GetBounds(l, t, r, b);
            // The region gives left, top, right and bottom, while RectL takes a width and a
            // height.
            bounds = RectL(l, t, r - l, b - t);
        }
    } painted;
    window->SetObserver(&painted);

    // Holds the threads back until all four exist, so that their calls overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            // Lefts are 10, 60, 110 and 160 by thread; tops run from 10 to 29. Each rectangle is
            // 40 x 10.
            for (int i = 0; i < 200; ++i)
                window->GetRootWindow()->Invalidate(RectL(10 + t * 50, 10 + i % 20, 40, 10));
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // This thread has not run the loop since the threads started, so a pass counted here could
    // only come from one of them.
    EXPECT_EQ(0, painted.passes) << "nothing is painted off the user-interface thread";
    ASSERT_TRUE(PumpUntil([&] { return painted.passes > 0 && !window->IsPaintPending(); }));
    // All 800 calls must merge into a single pass.
    EXPECT_EQ(1, painted.passes);
    // The union reaches right to 160 + 40 = 200 and down to 29 + 10 = 39; less the origin (10,
    // 10), that is 190 x 29.
    EXPECT_EQ(RectL(10, 10, 190, 29), painted.bounds);
    // The observer lives on this stack frame and the window lasts until TearDown, so it must be
    // detached first.
    window->SetObserver(nullptr);
}

TEST_F(WindowPaintTest, ServicesAnswerFromTheWindow)
{
    OSWindow* window = Open(u"mainControl", 60, 70, 320, 240);
    ASSERT_NE(nullptr, window);
    // Show answers whether the window was visible before the call, not whether it succeeded.
    EXPECT_FALSE(window->Show(1)) << "hidden before";
    ASSERT_TRUE(ShowAndFocus(*window));
    EXPECT_TRUE(window->Show(5)) << "visible before";

    EXPECT_TRUE(window->IsActive());
    EXPECT_TRUE(window->HasFocus());
    EXPECT_FALSE(window->IsModal());
    EXPECT_EQ(static_cast<void*>(window->GetGtkWindow()), window->GetHWND());
    // The client area starts at (60, 70), so the screen's corner has negative client coordinates.
    EXPECT_EQ(PointT<int32_t>(-60, -70), window->ScreenToClient(PointT<int32_t>(0, 0)));
    EXPECT_EQ(S_OK, window->SetTitle(WideString(u"Tïtle")));
    EXPECT_STREQ("Tïtle", gtk_window_get_title(GTK_WINDOW(window->GetGtkWindow())));

    // The pointer, asked of the display while it is elsewhere.
    MovePointer(60 + 33, 70 + 44);
    EXPECT_TRUE(PumpUntil([&] { return window->GetCursorPos() == PointT<int32_t>(33, 44); }));
    EXPECT_EQ(0u, window->GetMouseButtons());

    // One cursor for the whole program: the same one changes nothing.
    const CursorHandle wait = SV::Platform::LoadNamedCursor(WideString(u"UI_CURSOR_WAIT"));
    const CursorHandle arrow = SV::Platform::LoadNamedCursor(WideString(u"UI_CURSOR_ARROW"));
    ASSERT_NE(0u, wait);
    EXPECT_EQ(arrow, SV::Platform::LoadNamedCursor(WideString(u"NO_SUCH_CURSOR"))) << "unknown names give the arrow";
    // SetCursor returns the cursor it replaces; that one is kept to be put back at the end.
    const CursorHandle before = window->SetCursor(wait);
    EXPECT_EQ(wait, window->SetCursor(wait));
    // The handle is the GdkCursor pointer itself, and it is set on the drawing area's GDK window.
    EXPECT_EQ(reinterpret_cast<GdkCursor*>(wait), gdk_window_get_cursor(gtk_widget_get_window(window->GetDrawingArea())));
    EXPECT_EQ(wait, window->SetCursor(before));
}

TEST_F(WindowPaintTest, TheCloseBoxAsksTheApplicationToExitOrTheWindowToClose)
{
    OSWindow* first = Open(u"mainControl", 40, 30, 320, 240);
    // Starts at x = 400, clear of the first window, which ends at 360.
    OSWindow* second = Open(u"dialog", 400, 30, 200, 120);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    Recorder firstLog(first);
    Recorder secondLog(second);
    first->SetObserver(&firstLog);
    second->SetObserver(&secondLog);
    ASSERT_TRUE(ShowAndFocus(*first));
    ASSERT_TRUE(ShowAndFocus(*second));

    // Another window: its root window closes it on the next pump pass.
    gtk_window_close(GTK_WINDOW(second->GetGtkWindow()));
    // IsOpen only compares the pointer with the list of open windows, so it may be asked even
    // after the window is deleted.
    ASSERT_TRUE(PumpUntil([&] { return !IsOpen(second); }));
    // Comparing the whole list also proves that the close was reported once and not as an exit
    // request.
    EXPECT_EQ(std::vector<std::string>{"close window"}, secondLog.Only("close"));
    EXPECT_EQ(1, app->GetRootWindows().GetCount());
    EXPECT_FALSE(app->IsExiting());

    // The first window: the application's exit request.
    gtk_window_close(GTK_WINDOW(first->GetGtkWindow()));
    ASSERT_TRUE(PumpUntil([&] { return app->IsExiting(); }));
    EXPECT_EQ(std::vector<std::string>{"close exit"}, firstLog.Only("close"));
    EXPECT_TRUE(IsOpen(first)) << "the close box never destroys the window itself";
    // The window is still open and outlives firstLog, so it must let go of it here.
    first->SetObserver(nullptr);
}

} // namespace
