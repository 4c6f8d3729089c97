// OSWindow: the platform window of one root window, on GTK 3 (X11).
//
// A GtkWindow holding one GtkDrawingArea.  The window
//   - creates its root window (LRootWindow) with the renderer it is given
//     and a render context that brings its pixels here (WindowTarget), and
//     adds the root window to the application;
//   - answers the root window's 22 service operations (IWindowOSServices);
//   - paints: invalid areas are collected (from any thread: other threads'
//     rectangles travel to the user-interface thread by a post), and before
//     GTK next draws, the window takes the root window's update region and
//     paints it between the renderer's RenderStart and RenderFinish; the
//     draw handler shows the canvas the finished rectangles came from (the
//     renderer's front canvas, whose surface the window holds so that it
//     stays valid when the renderer makes a new one), so the window keeps
//     no copy of its pixels of its own (see Present);
//   - turns GDK's input into the root window's calls: buttons with its own
//     button mask and its own double clicks, moves (and one move outside
//     when the pointer leaves with no button held), wheel steps, keys through
//     the key translator, focus, a broken grab, files dropped as
//     "text/uri-list", and the close box;
//   - runs a modal loop on the event loop (RunModalLoop, EndModal);
//   - shows the frame the program asks for (which buttons the window
//     manager offers, a dialog's frame, size limits, icons) and reports its
//     placement (normal rectangle, minimised, maximised).
// While a modal loop of another window runs, the window takes no input.
//
// Life: Create makes a hidden window.  Destroy (or EndModal outside a modal
// loop, or the end of RunModalLoop) destroys the native window at once and
// removes the root window from the application; it acts once, however often
// and from wherever it is called.  It first disconnects the drop handling
// (a drop waiting for its files is refused, a drag over the window leaves
// the root window), then calls the destroy handler (the window still has
// its place and size then); the object itself goes
// once the callbacks on the stack have returned (ReleaseDestroyed, run by
// an idle callback, or DestroyAll at shut-down), and the root window is
// torn down then, so that it never keeps a pointer to a deleted window.
// Closing by the close box never destroys a window directly: the first root
// window asks the application to exit ("NID_APP_EXIT_REQ"), any other asks
// its root window (OnSystemClose).
//
// User-interface thread only, except InvalidateRect, InvalidateAll and
// GetClientRect, which any thread may call.
#pragma once

#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/UITarget.h"
#include "framework/controlbase/WindowOSServices.h"
#include "framework/objectbase/String.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/Geometry.h"
#include "platform/graphics/WindowTarget.h"
#include "platform/window/PlacementMachine.h"
#include "platform/window/PlacementRecord.h"
#include "platform/window/WindowInputLogic.h"
#include "platform/window/WindowPlacementLogic.h"

#include <atomic>
#include <cstdint>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _GtkWidget;
struct _GdkEventButton;
struct _GdkEventMotion;
struct _GdkEventScroll;
struct _GdkEventCrossing;
struct _GdkEventKey;
struct _GdkEventFocus;
struct _GdkEventConfigure;
struct _GdkEventGrabBroken;
struct _GdkEventWindowState;
struct _GdkDragContext;
struct _GtkSelectionData;
struct _cairo;
struct _cairo_surface;

namespace SV::Platform
{

class Canvas;
struct PixelImage;

// What the window hands its root window, as it hands it: for tests and for
// tools that log a window's input.  Each call comes just before the root
// window's own.
class OSWindowObserver
{
public:
    virtual ~OSWindowObserver() = default;
    // action 0 press, 1 release, 2 double click; button 1, 2 or 4.
    virtual void OnMouseButton(int32_t /*action*/, int32_t /*button*/, uint32_t /*modifiers*/,
                               const PointT<int32_t>& /*point*/)
    {
    }
    virtual void OnMouseMove(const PointT<int32_t>& /*point*/, uint32_t /*modifiers*/) {}
    virtual void OnMouseWheel(const PointT<int32_t>& /*point*/, uint32_t /*modifiers*/, int32_t /*direction*/) {}
    virtual void OnKey(const KeyCode& /*code*/) {}
    virtual void OnFocus(bool /*gained*/) {}
    virtual void OnCaptureLost() {}
    virtual void OnDragEnter(const LFileNameList& /*files*/) {}
    virtual void OnDragOver(const PointT<int32_t>& /*point*/, bool /*accepted*/) {}
    virtual void OnDragLeave() {}
    virtual void OnDrop() {}
    // The close box: exit request true for the first root window.
    virtual void OnClose(bool /*exitRequest*/) {}
    // A painting pass brought these rectangles to the back buffer.
    virtual void OnPainted(const RectRegion& /*region*/) {}
};

// What a new window looks like.
struct OSWindowSetup
{
    WideString title;
    // The client area in screen coordinates.
    RectL clientRect{0, 0, 640, 480};
    bool resizable = true;
    // The window it belongs to (kept above it); null for a window of its
    // own.
    class OSWindow* owner = nullptr;
    // What the window manager offers on the frame: the close box (the
    // system menu), the minimize and the maximize box.  Moving is always
    // offered, resizing when the window is resizable.
    bool systemMenu = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    // A dialog's frame: the window is a dialog to the window manager and
    // stays off the task bar.
    bool dialogFrame = false;
};

// Where a window is (see PlacementSnapshot).
using OSWindowPlacement = PlacementSnapshot;

class OSWindow final : public IWindowOSServices, public WindowTarget
{
public:
    // A hidden window with its root window (made with renderer), added to
    // the application.  Null when GTK is not initialised or the renderer
    // cannot make a context.
    static OSWindow* Create(const RCPtr<LRenderer>& renderer, const OSWindowSetup& setup);

    // The window of a root window; null when it has none here.
    static OSWindow* FromRootWindow(const LRootWindow* window) noexcept;
    // Every window not yet destroyed, in the order they were made.
    static std::vector<OSWindow*> GetWindows();
    // Destroys every window and deletes them all (shut-down, tests).
    static void DestroyAll();
    // Deletes the windows destroyed so far (their callbacks have returned).
    static void ReleaseDestroyed();

    // Destroys the native window and removes the root window from the
    // application; the object goes later (see above).  Acts once.
    void Destroy();
    bool IsDestroyed() const noexcept { return mDestroyed; }
    // Called once, by the Destroy that acts, before the native window goes
    // (after the drop handling is disconnected).  Replaces the one before.
    using DestroyHandler = std::function<void(OSWindow& window)>;
    void SetDestroyHandler(DestroyHandler handler) { mDestroyHandler = std::move(handler); }

    // The window it belongs to; null for a window of its own (or when that
    // one is gone).
    OSWindow* GetOwner() const noexcept { return mOwner; }

    // The window's icons, the sizes the desktop picks from (straight ARGB
    // images; empty ones are left out).  No icons: the program's default.
    void SetIcons(const std::vector<PixelImage>& icons);
    // How many icons the window has (tests).
    int32_t GetIconCount() const;

    // The client size the window manager keeps the window within; 0 for no
    // limit on that side.
    void SetClientSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    // Limits that depend on the window's size (the largest width of a window
    // whose page scrolls, say): given the client size, the rule sets the
    // four limits as SetClientSizeLimits takes them.  Applied now and after
    // each change of the client size; a window beyond its new maximum is
    // made smaller.  Replaces the rule before; an empty rule stops it.
    using SizeLimitsRule = std::function<void(int32_t width, int32_t height, int32_t& minWidth,
                                              int32_t& minHeight, int32_t& maxWidth, int32_t& maxHeight)>;
    void SetClientSizeLimitsRule(SizeLimitsRule rule);
    // Applies the rule again at the present size, now: for when what it
    // reads has changed (the window got the controls it shows).
    void RefreshClientSizeLimits() { ApplySizeLimitsRule(); }

    // Where the window is now.
    OSWindowPlacement GetPlacement() const;
    // The widths of the frame a window manager draws around the client
    // area in its normal state (neither maximised nor minimised); zeros
    // without one, and until the window is first shown in that state.
    using FrameBorders = Platform::FrameBorders;
    FrameBorders GetFrameBorders() const noexcept { return mPlacement.Borders(); }
    // The borders were read from the window in its normal state.
    bool IsFrameKnown() const noexcept { return mPlacement.IsFrameKnown(); }
    // Places the window by its whole rectangle, frame: place gives the
    // client rectangle for the frame's borders.  It runs now, with the
    // borders known so far, and once more when the frame is first known, if
    // that frame differs: when the window is first shown, or, for a window
    // shown maximised, when it is first restored.  Until then the placement
    // gives frame as the window's normal rectangle, as it was asked for.
    // guess: the borders the window manager is expected to draw (those of
    // the last run), for the placement made before the frame is known; none:
    // the frame's size is taken for the client's until then.
    using FramePlacer = PlacementMachine::FramePlacer;
    void PlaceByFrame(const RectL& frame, FramePlacer place, const FrameBorders* guess = nullptr);
    // Brings the window to the front and gives it the focus at the request
    // of something outside the program's own input (a second start):
    // shown, restored when minimised, raised, with the time of the
    // launcher's start startupId ("": none; then the X server's time now),
    // and carrying that id (see StartupNotification.h).  Nothing without a
    // window.
    void BringToFront(std::string_view startupId = {});

    // Maximises the window or takes it back to its normal size; a hidden
    // window shows so when it is shown.
    void SetMaximized(bool maximized);

    const RCPtr<LRootWindow>& GetRootWindow() const noexcept { return mRootWindow; }
    const RCPtr<LRenderContextInfo>& GetRenderContext() const noexcept { return mContext; }
    _GtkWidget* GetGtkWindow() const noexcept { return mWindow; }
    _GtkWidget* GetDrawingArea() const noexcept { return mArea; }
    void SetObserver(OSWindowObserver* observer) noexcept { mObserver = observer; }

    // The window is on the screen (shown and mapped).
    bool IsOnScreen() const noexcept;

    // Paints what is invalid now (nothing when nothing is invalid).
    void PaintNow();
    // A paint is scheduled or an invalid area waits.
    bool IsPaintPending() const noexcept;
    // The back buffer: what the screen shows of the client area (straight
    // colours; transparent where nothing was presented yet, and outside
    // what was presented before the client area grew).
    uint32_t GetBackBufferPixel(int32_t x, int32_t y) const;
    // The whole client area so (the largest surface a canvas can have).
    void ReadBackBuffer(PixelImage& out) const;
    // The first row of the premultiplied pixels the window shows: the
    // presenting canvas's own (GetData) while the window shows a canvas
    // directly; null before anything was presented.
    const uint8_t* GetShownData() const;

    // The button mask the window keeps (bit 0 left, 1 middle, 2 right).
    uint32_t GetButtonMask() const noexcept { return mButtons; }

    // Under XWayland a window has the X server put its pointer where it is
    // as the pointer comes in with no button held (see HandleEnter).  A
    // function set here runs instead, on any display (tests); an empty one
    // restores the window's own.
    using PointerResync = std::function<void()>;
    static void SetPointerResync(PointerResync resync);

    // --- IWindowOSServices --------------------------------------------------
    SVRESULT SetTitle(const WideString& title) override;
    SVRESULT InvalidateAll() override;
    SVRESULT InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    SVRESULT GetClientRect(RectL& rect) override;
    PointT<int32_t> ScreenToClient(const PointT<int32_t>& point) override;
    PointT<int32_t> ClientToScreen(const PointT<int32_t>& point) override;
    SVRESULT SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool Show(int32_t showCommand) override;
    SVRESULT UpdateNow() override;
    SVRESULT BringToTop() override;
    SVRESULT SetTopMost(bool topMost) override;
    SVRESULT EndModal(int32_t result) override;
    int32_t RunModalLoop() override;
    bool IsModal() override;
    bool IsActive() override;
    bool HasFocus() override;
    SVRESULT SetFocus() override;
    CursorHandle SetCursor(CursorHandle cursor) override;
    PointT<int32_t> GetCursorPos() override;
    uint32_t GetMouseButtons() override;
    void* GetHWND() override;
    SVRESULT SetTextInputActive(bool active, LControl* control) override;

    // --- WindowTarget ---------------------------------------------------------
    // The window shows front itself from here on when the rectangle is the
    // whole client area, or when front is the canvas it shows already (that
    // canvas holds what was shown outside the rectangle).  A part of any
    // other canvas goes into a copy of what the window showed, which the
    // window keeps until a canvas is presented whole again.
    void Present(const Canvas& front, int32_t x, int32_t y, int32_t width, int32_t height) override;
    // An image surface like the window's (on X11 in memory the X server
    // shares, so showing it copies nothing more); null without a window.
    _cairo_surface* MakeSurface(int32_t width, int32_t height) override;

    OSWindow(const OSWindow&) = delete;
    OSWindow& operator=(const OSWindow&) = delete;

private:
    OSWindow();
    ~OSWindow() override;

    bool Build(const RCPtr<LRenderer>& renderer, const OSWindowSetup& setup);
    void Connect();
    bool TakesInput() const noexcept;

    // Painting.
    void InvalidateOnUiThread(const RectL& rect);
    void SchedulePaint();
    void CancelPaint();
    void Paint();
    void ResizeClient(int32_t width, int32_t height);
    // The surface the window shows (its own copy when it has one); null
    // before anything was presented.
    _cairo_surface* ShownSurface() const noexcept;
    // Holds surface (referenced) as the one shown, instead of the one
    // before and the window's own copy.
    void HoldShown(_cairo_surface* surface);
    // The back buffer's size for the size the drawing area was given: that
    // size, the height cut as a canvas cuts it.
    void SetBufferSize(int32_t width, int32_t height) noexcept;

    // GDK's events (each catches what its body throws).
    bool HandleButtonPress(const _GdkEventButton& event);
    bool HandleButtonRelease(const _GdkEventButton& event);
    bool HandleMotion(const _GdkEventMotion& event);
    bool HandleScroll(const _GdkEventScroll& event);
    bool HandleLeave(const _GdkEventCrossing& event);
    bool HandleEnter(const _GdkEventCrossing& event);
    bool HandleKey(const _GdkEventKey& event);
    void HandleFocus(bool gained);
    void HandleGrabBroken();
    bool HandleDelete();
    void HandleConfigure(const _GdkEventConfigure& event);
    void HandleWindowState(const _GdkEventWindowState& event);
    void HandleMap();
    // The normal frame's borders as the server has them now, when they can
    // be a frame's.  checkState: GDK's record of the state decides whether
    // the window is in its normal state; the caller knows otherwise.
    std::optional<FrameBorders> MeasurePlausibleBorders(bool checkState) const;
    // Asks for the client rectangle unless the window has it.
    void MoveClientTo(const RectL& rect);
    // SetClientRect for a window on the screen in its normal state: the
    // limits and the rectangle go straight to the window manager.
    void PlaceNow(const RectL& rect);
    // What the window knows of a client rectangle it has just asked for:
    // its origin and size answer at once.
    void NoteAskedClientRect(const RectL& rect);
    // The rest timer fired: the placement hears the states and the frame as
    // they are now.
    void RestElapsed();
    // Carries out what the placement asks (and records it, see
    // PlacementRecord.h).
    void Carry(const PlacementActions& actions);
    // Adds a line to the placement record, when one is kept: the line is
    // made only then (configurations come at the pace of a drag).
    void RecordPlacement(const char* line) const
    {
        if (mRecording)
            PlacementRecorder::Write(mRecordNumber, line);
    }
    template <std::invocable MakeLine> void RecordPlacement(const MakeLine& line) const
    {
        if (mRecording)
            PlacementRecorder::Write(mRecordNumber, line());
    }
    // The window manager's states as the X server has them now (GDK's
    // record where they cannot be read).
    WindowStates StatesOnTheServer() const;
    unsigned mRestSource = 0;

    void ApplyFrame(const OSWindowSetup& setup);
    // The way out of a maximised state: a resizable window without a
    // maximise box offers the maximise function (and its box) while it is
    // maximised or asked to be.  Some window managers (xfwm4) put a window
    // in that state without it (one that asks for it as it shows, one whose
    // frame covers the work area) and then keep it there, since only that
    // function lets the user (or the program) leave it.
    void OfferWayOutOfMaximized(bool maximized);
    unsigned mFrameFunctions = 0;
    unsigned mFrameDecorations = 0;
    bool mWayOutOffered = false;
    void HandleDraw(_cairo* cr);
    void HandleSizeAllocate(int32_t width, int32_t height);

    // Drops.
    bool HandleDragMotion(_GdkDragContext* context, int32_t x, int32_t y, uint32_t time);
    void HandleDragLeave(_GdkDragContext* context);
    bool HandleDragDrop(_GdkDragContext* context, int32_t x, int32_t y, uint32_t time);
    void HandleDragData(_GdkDragContext* context, int32_t x, int32_t y, _GtkSelectionData* data, uint32_t time);
    void FinishLeave();
    void EndDrag();
    void DisconnectDrops();
    bool OfferDrop(const PointT<int32_t>& point);
    void DeliverDrop(_GdkDragContext* context, const PointT<int32_t>& point, uint32_t time);

    void ApplyCursor(CursorHandle cursor);
    void SendButton(int32_t action, int32_t button, uint32_t modifiers);
    void SendMove(uint32_t modifiers);
    PointT<int32_t> ClientOrigin();

    friend struct OSWindowCallbacks;

    // The native window.
    _GtkWidget* mWindow = nullptr;
    _GtkWidget* mArea = nullptr;
    OSWindow* mOwner = nullptr;
    bool mDestroyed = false;
    DestroyHandler mDestroyHandler;

    // The root window, its renderer and render context.
    RCPtr<LRootWindow> mRootWindow;
    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mContext;
    OSWindowObserver* mObserver = nullptr;

    // What the window shows: the surface of the canvas last presented
    // whole (a reference held), or the window's own copy, made when a part
    // of another canvas arrived and kept until one is presented whole.
    // And the client size (also for other threads).
    _cairo_surface* mShown = nullptr;
    std::unique_ptr<Canvas> mOwnCopy;
    // The size the drawing area was last given (the client size answers
    // at once when the program sets it) and the back buffer's size for it.
    int32_t mAllocatedWidth = 0;
    int32_t mAllocatedHeight = 0;
    int32_t mBufferWidth = 1;
    int32_t mBufferHeight = 1;
    std::atomic<int32_t> mClientWidth{0};
    std::atomic<int32_t> mClientHeight{0};

    // Painting: the bounding box of the invalid rectangles (Windows' update
    // rectangle), the scheduled paint, and rectangles from other threads.
    RectL mInvalid{0, 0, 0, 0};
    unsigned mPaintSource = 0;
    std::mutex mCrossThreadLock;
    RectL mCrossThreadInvalid{0, 0, 0, 0};
    bool mCrossThreadPosted = false;
    // The window's liveness for posted jobs, cleared when it is deleted.
    std::shared_ptr<OSWindow*> mAlive;

    // Pointer state.
    PointT<int32_t> mLastPoint{0, 0};
    uint32_t mButtons = 0;
    uint32_t mPressCount = 0;
    bool mPointerInside = false;
    bool mFocusRestoredAhead = false;
    // A press asked for the focus, which X has not yet given.
    bool mActivating = false;
    WheelAccumulator mWheel;
    DoubleClickDetector mDoubleClicks;

    // Position.
    bool mOriginKnown = false;
    PointT<int32_t> mOrigin{0, 0};
    PointT<int32_t> mRequestedOrigin{0, 0};
    bool mOutside = false;
    // Where the window is and what it asks the window manager for; its
    // number in the placement record, when one is kept.
    PlacementMachine mPlacement{RectL(0, 0, 0, 0)};
    int32_t mRecordNumber = 0;
    bool mRecording = false;
    // How long the placement of a window not yet shown waits for the window
    // manager's word of its frame.
    static constexpr int kFrameAnswerMs = 500;
    bool mFrameAsked = false;
    std::optional<FrameBorders> mAskedBorders;
    // Under XWayland: the last configuration was one in a filled state
    // (the window manager's word on the server), and GDK has not said
    // since that the window left it.  The limits take in the filled size
    // then (see HintSizeLimitsFor).
    bool mConfiguredFilled = false;
    // The size-dependent limits and the last ones handed to GTK; after a
    // change of size they are worked out again from an idle source.
    SizeLimitsRule mSizeLimitsRule;
    int32_t mLimits[4] = {-1, -1, -1, -1};
    unsigned mLimitsSource = 0;
    void ApplySizeLimitsRule();
    // Hands the window manager the rule's limits for a client size (when
    // they differ from the last ones), under XWayland taking in the size
    // the window manager fills the window at while it does; the limits,
    // and whether they changed.
    bool HintSizeLimitsFor(int32_t width, int32_t height, int32_t (&limits)[4]);

    // A drag of files over the window.
    _GdkDragContext* mDrag = nullptr;
    bool mDragDataAsked = false;
    bool mDragEntered = false;
    bool mDropPending = false;
    PointT<int32_t> mDragPoint{0, 0};
    uint32_t mDropTime = 0;
    unsigned mLeaveSource = 0;
};

} // namespace SV::Platform
