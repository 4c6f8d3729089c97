// The program on a Wayland desktop: sway (headless, its X server XWayland
// on, the program's window floating; SwaySupport.h), the pointer driven
// through the compositor as a user's mouse is, with the wlroots
// virtual-pointer protocol, and what the screen shows read back with grim.
#include "SwaySupport.h"

#include <poll.h>

#include <cstring>

#include <wayland-client.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

#ifdef SV_EDITOR_PATH

// Points of the window's client area (the standard skin): the File title,
// the menu bar's first (the bar is 20 pixels high, the title 4 to 41
// across), and the page's background below its panels.
constexpr int kFileX = 20;
constexpr int kFileY = 10;
constexpr int kPageX = 600;
constexpr int kPageY = 830;
// A point of the desktop left of and above the window.
constexpr int kDesktopX = 40;
constexpr int kDesktopY = 40;
// Where the File menu opens: the client area below the bar's left end.  The
// open menu (about 190 by 140 pixels) changes well over kOpenMenuPixels of
// its pixels; a title's or a focus frame's look changes a few hundred.
constexpr int kMenuAreaX = 0;
constexpr int kMenuAreaY = 20;
constexpr int kMenuAreaWidth = 240;
constexpr int kMenuAreaHeight = 160;
constexpr int kOpenMenuPixels = 15000;

// ---------------------------------------------------------------------------
// The wlroots virtual-pointer protocol (its requests only: neither of its
// interfaces has events), and a pointer of it.

const wl_interface* gNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
extern const wl_interface gVirtualPointerInterface;
const wl_interface* gCreateTypes[] = {&wl_seat_interface, &gVirtualPointerInterface};
const wl_message gVirtualPointerRequests[] = {
    {"motion", "uff", gNoTypes},   {"motion_absolute", "uuuuu", gNoTypes},
    {"button", "uuu", gNoTypes},   {"axis", "uuf", gNoTypes},
    {"frame", "", gNoTypes},       {"axis_source", "u", gNoTypes},
    {"axis_stop", "uu", gNoTypes}, {"axis_discrete", "uufi", gNoTypes},
    {"destroy", "", gNoTypes},
};
const wl_interface gVirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                               gVirtualPointerRequests,   0, nullptr};
const wl_message gVirtualPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", gCreateTypes},
    {"destroy", "", gNoTypes},
};
const wl_interface gVirtualPointerManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2,
                                                      gVirtualPointerManagerRequests,    0, nullptr};

enum VirtualPointerRequest : uint32_t
{
    kMotionAbsolute = 1,
    kButton = 2,
    kFrame = 4,
    kDestroyPointer = 8,
};
enum ManagerRequest : uint32_t
{
    kCreatePointer = 0,
    kDestroyManager = 1,
};
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

// A mouse of the compositor's seat: moves and clicks go through sway as a
// real mouse's do (to whichever window is under it, with sway's focus
// rules), not into one X server.
class VirtualPointer
{
public:
    explicit VirtualPointer(const std::string& socket)
    {
        mDisplay = wl_display_connect(socket.c_str());
        if (mDisplay == nullptr)
        {
            error = "cannot connect to " + socket;
            return;
        }
        mRegistry = wl_display_get_registry(mDisplay);
        static const wl_registry_listener listener = {&VirtualPointer::Global, &VirtualPointer::GlobalRemove};
        wl_registry_add_listener(mRegistry, &listener, this);
        if (!Roundtrip())
            return;
        if (mManager == nullptr || mSeat == nullptr)
        {
            error = "sway offers no virtual pointers";
            return;
        }
        mPointer =
            wl_proxy_marshal_constructor(mManager, kCreatePointer, &gVirtualPointerInterface, mSeat, nullptr);
        Roundtrip();
    }
    ~VirtualPointer()
    {
        if (mPointer != nullptr)
        {
            wl_proxy_marshal(mPointer, kDestroyPointer);
            wl_proxy_destroy(mPointer);
        }
        if (mManager != nullptr)
        {
            wl_proxy_marshal(mManager, kDestroyManager);
            wl_proxy_destroy(mManager);
        }
        if (mSeat != nullptr)
            wl_seat_destroy(mSeat);
        if (mRegistry != nullptr)
            wl_registry_destroy(mRegistry);
        if (mDisplay != nullptr)
        {
            wl_display_flush(mDisplay);
            wl_display_disconnect(mDisplay);
        }
    }
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool Ready() const { return mPointer != nullptr && error.empty(); }

    // To a point of the screen, in one jump.
    bool MoveTo(int x, int y)
    {
        wl_proxy_marshal(mPointer, kMotionAbsolute, NextTime(), uint32_t(x), uint32_t(y),
                         uint32_t(kSwayWidth), uint32_t(kSwayHeight));
        wl_proxy_marshal(mPointer, kFrame);
        return Roundtrip();
    }
    // The left button down and up again, a moment apart.
    bool Click()
    {
        wl_proxy_marshal(mPointer, kButton, NextTime(), kLeftButton,
                         uint32_t(WL_POINTER_BUTTON_STATE_PRESSED));
        wl_proxy_marshal(mPointer, kFrame);
        if (!Roundtrip())
            return false;
        Rest(100);
        wl_proxy_marshal(mPointer, kButton, NextTime(), kLeftButton,
                         uint32_t(WL_POINTER_BUTTON_STATE_RELEASED));
        wl_proxy_marshal(mPointer, kFrame);
        return Roundtrip();
    }

    std::string error;

private:
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        auto* self = static_cast<VirtualPointer*>(data);
        if (std::strcmp(interface, gVirtualPointerManagerInterface.name) == 0 && self->mManager == nullptr)
            self->mManager =
                static_cast<wl_proxy*>(wl_registry_bind(registry, name, &gVirtualPointerManagerInterface, 1));
        else if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->mSeat == nullptr)
            self->mSeat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}

    uint32_t NextTime() { return uint32_t(NowMs()); }

    // Sends what is queued and waits, up to the common limit, until sway
    // has handled it.
    bool Roundtrip()
    {
        bool done = false;
        wl_callback* callback = wl_display_sync(mDisplay);
        static const wl_callback_listener listener = {[](void* data, wl_callback*, uint32_t)
                                                      { *static_cast<bool*>(data) = true; }};
        wl_callback_add_listener(callback, &listener, &done);
        const int64_t end = NowMs() + kWaitLimitMs;
        while (!done && error.empty())
        {
            while (wl_display_prepare_read(mDisplay) != 0)
                wl_display_dispatch_pending(mDisplay);
            wl_display_flush(mDisplay);
            pollfd fd{wl_display_get_fd(mDisplay), POLLIN, 0};
            const int64_t left = end - NowMs();
            if (left <= 0 || ::poll(&fd, 1, int(left)) <= 0)
            {
                wl_display_cancel_read(mDisplay);
                error = "sway did not answer within " + std::to_string(kWaitLimitMs / 1000) + " s";
                break;
            }
            if (wl_display_read_events(mDisplay) != 0 || wl_display_dispatch_pending(mDisplay) < 0)
                error = "the connection to sway broke";
        }
        wl_callback_destroy(callback);
        return done;
    }

    wl_display* mDisplay = nullptr;
    wl_registry* mRegistry = nullptr;
    wl_seat* mSeat = nullptr;
    wl_proxy* mManager = nullptr;
    wl_proxy* mPointer = nullptr;
};

// On X11 a click on the menu bar of a window that has just got the focus
// back opens its menu at once.  Under XWayland the X server kept, from the
// moment the pointer left the window, a motion of the pointer it had not
// yet applied, applied it once the pointer came back without moving, and
// put the clicks that followed outside the window: File opened nothing,
// click after click, until the pointer moved.
TEST(Journey, UnderSwayThroughXWaylandTheFirstClickOnTheMenuBarAfterTheFocusCameBackOpensItsMenu)
{
    TempHome home;
    Sway sway(home);
    if (!sway.skip.empty())
        GTEST_SKIP() << "sway cannot run here: " << sway.skip;
    ASSERT_TRUE(sway.Started());

    ChildProcess editor = sway.Start({SV_EDITOR_PATH, "-DEBUG_CONSOLE"});
    ASSERT_TRUE(editor.Started()) << editor.Error();
    ASSERT_TRUE(WaitUntil(
        "the program's window",
        [&] { return editor.ReadOutput().find(kMainWindowShownLine) != std::string::npos || editor.Ended(); },
        [&] { return editor.ReadOutput(); }));
    ASSERT_FALSE(editor.Ended()) << "the program ended: " << editor.ReadOutput();
    TreeWindow window;
    ASSERT_TRUE(WaitUntil("sway to show the program's window",
                          [&] { return (window = sway.Window(kEditorClass)).found && window.width > 0; }));
    const auto onScreen = [&](int x, int y) { return std::pair{window.x + x, window.y + y}; };
    const auto menuArea = [&]
    { return sway.Picture(window.x + kMenuAreaX, window.y + kMenuAreaY, kMenuAreaWidth, kMenuAreaHeight); };

    VirtualPointer pointer(sway.waylandSocket);
    ASSERT_TRUE(pointer.Ready()) << pointer.error;
    // The pointer to a point, a moment there, and a click.
    const auto clickAt = [&](std::pair<int, int> at)
    {
        const bool moved = pointer.MoveTo(at.first, at.second);
        Rest();
        return moved && pointer.Click() ? ::testing::AssertionSuccess()
                                        : ::testing::AssertionFailure() << pointer.error;
    };
    const auto editorFocused = [&] { return sway.Window(kEditorClass).focused; };

    // A click in the page, then on File: the menu opens.
    ASSERT_TRUE(clickAt(onScreen(kPageX, kPageY)));
    ASSERT_TRUE(WaitUntil("sway to give the program the focus", editorFocused));
    ASSERT_TRUE(pointer.MoveTo(onScreen(kFileX, kFileY).first, onScreen(kFileX, kFileY).second))
        << pointer.error;
    Rest();
    const Platform::PixelImage closed = menuArea();
    ASSERT_FALSE(closed.IsEmpty()) << "grim took no picture: " << Tail(home.home / "grim.log");
    KeepPicture(closed, "sway-menu-closed");
    ASSERT_TRUE(pointer.Click()) << pointer.error;
    int64_t changed = 0;
    Platform::PixelImage seen;
    ASSERT_TRUE(WaitUntil(
        "the File menu to open at the first click after a click in the page",
        [&] { return (changed = DifferentPixels(closed, seen = menuArea())) >= kOpenMenuPixels; },
        [&] { return std::to_string(changed) + " pixels changed under the File title"; }));
    KeepPicture(seen, "sway-menu-open");

    // A click on the desktop: the program loses the focus, the menu closes.
    ASSERT_TRUE(clickAt({kDesktopX, kDesktopY}));
    ASSERT_TRUE(WaitUntil("sway to take the focus from the program", [&] { return !editorFocused(); }));
    ASSERT_TRUE(WaitUntil(
        "the File menu to close",
        [&]
        { return (changed = DifferentPixels(closed, seen = menuArea())) >= 0 && changed < kOpenMenuPixels; },
        [&] { return std::to_string(changed) + " pixels changed under the File title"; }));

    // The first click on File after that gives the program the focus back
    // and opens the menu.
    ASSERT_TRUE(clickAt(onScreen(kFileX, kFileY)));
    EXPECT_TRUE(WaitUntil("sway to give the program the focus back", editorFocused));
    EXPECT_TRUE(WaitUntil(
        "the File menu to open at the first click after the focus came back",
        [&] { return (changed = DifferentPixels(closed, seen = menuArea())) >= kOpenMenuPixels; },
        [&] { return std::to_string(changed) + " pixels changed under the File title"; }));
    KeepPicture(seen, "sway-menu-after-focus");

    EXPECT_FALSE(editor.Ended()) << editor.ReadOutput();
    // The program, sway and its XWayland end with the test (the pointer
    // first, then the program, then sway and its group).
}

#endif

} // namespace SV_TEST_LOCAL
} // namespace Journey
