// OSWindow: the GTK window of one root window.
#include "platform/window/OSWindow.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/Monitors.h"
#include "framework/runtime/NotificationCenter.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/Cursors.h"
#include "platform/window/EventLoop.h"
#include "platform/window/KeyTranslator.h"
#include "platform/window/KeyTranslatorGdk.h"
#include "platform/window/PlatformText.h"
#include "platform/window/StartupNotification.h"
#include "platform/window/WindowManagerState.h"
#include "platform/window/XWaylandProbe.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace SV::Platform
{

namespace
{

// Windows' ShowWindow commands.
constexpr int32_t kShowHide = 0;
constexpr int32_t kShowMinimized = 2;
constexpr int32_t kShowMaximized = 3;
constexpr int32_t kShowNoActivate = 4;
constexpr int32_t kShowMinimize = 6;
constexpr int32_t kShowMinNoActive = 7;
constexpr int32_t kShowNA = 8;
constexpr int32_t kShowRestore = 9;

// Painting runs before GTK draws (GDK_PRIORITY_REDRAW is
// G_PRIORITY_HIGH_IDLE + 20) and before the idle pump.
constexpr int kPaintPriority = G_PRIORITY_HIGH_IDLE + 10;

// Never destroyed: no behaviour depends on static destruction order.
std::vector<OSWindow*>& LiveWindows()
{
    static auto* const windows = new std::vector<OSWindow*>();
    return *windows;
}

std::vector<OSWindow*>& DestroyedWindows()
{
    static auto* const windows = new std::vector<OSWindow*>();
    return *windows;
}

guint gReleaseSource = 0;

// Runs body; an exception it throws goes to the event loop, which ends the
// loops and rethrows it from RunMain.  Nothing crosses into GTK.
template <class Body>
void Guard(Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (...)
    {
        EventLoop::Get().CaptureException(std::current_exception());
    }
}

int32_t Floor(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int32_t(std::clamp(std::floor(value), -1.0e9, 1.0e9));
}

bool IsEmpty(const RectL& r)
{
    return r.width <= 0 || r.height <= 0;
}

RectL Union(const RectL& a, const RectL& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return RectL(left, top, right - left, bottom - top);
}

std::string Utf8(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), size_t(narrow.GetLength()));
}

GdkDevice* PointerDevice()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return nullptr;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    return seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
}

OSWindow::PointerResync& PointerResyncOverride()
{
    static auto* const resync = new OSWindow::PointerResync();
    return *resync;
}

uint32_t ButtonsFromGdkState(guint state)
{
    uint32_t buttons = 0;
    if ((state & GDK_BUTTON1_MASK) != 0)
        buttons |= 1u;
    if ((state & GDK_BUTTON2_MASK) != 0)
        buttons |= 2u;
    if ((state & GDK_BUTTON3_MASK) != 0)
        buttons |= 4u;
    return buttons;
}

gboolean ReleaseDestroyedLater(gpointer)
{
    gReleaseSource = 0;
    OSWindow::ReleaseDestroyed();
    return G_SOURCE_REMOVE;
}

// GDK's size hints of client size limits (0 for none on that side); the
// hints' mask.
guint SizeLimitsGeometry(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight,
                         GdkGeometry& geometry)
{
    geometry = GdkGeometry{};
    guint mask = 0;
    if (minWidth > 0 || minHeight > 0)
    {
        geometry.min_width = std::clamp(minWidth, 1, Canvas::kMaxSide);
        geometry.min_height = std::clamp(minHeight, 1, Canvas::kMaxSide);
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (maxWidth > 0 || maxHeight > 0)
    {
        geometry.max_width = maxWidth > 0 ? std::clamp(maxWidth, 1, Canvas::kMaxSide) : Canvas::kMaxSide;
        geometry.max_height = maxHeight > 0 ? std::clamp(maxHeight, 1, Canvas::kMaxSide) : Canvas::kMaxSide;
        geometry.max_width = std::max(geometry.max_width, geometry.min_width);
        geometry.max_height = std::max(geometry.max_height, geometry.min_height);
        mask |= GDK_HINT_MAX_SIZE;
    }
    return mask;
}

} // namespace

// The GTK signal handlers: each hands its event to the window's handler.
struct OSWindowCallbacks
{
    static OSWindow* Of(gpointer data) { return static_cast<OSWindow*>(data); }

    static gboolean ButtonPress(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        bool handled = true;
        Guard([&] { handled = Of(data)->HandleButtonPress(*event); });
        return handled;
    }
    static gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        bool handled = true;
        Guard([&] { handled = Of(data)->HandleButtonRelease(*event); });
        return handled;
    }
    static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data)
    {
        bool handled = true;
        Guard([&] { handled = Of(data)->HandleMotion(*event); });
        return handled;
    }
    static gboolean Scroll(GtkWidget*, GdkEventScroll* event, gpointer data)
    {
        bool handled = true;
        Guard([&] { handled = Of(data)->HandleScroll(*event); });
        return handled;
    }
    static gboolean Enter(GtkWidget*, GdkEventCrossing* event, gpointer data)
    {
        bool handled = false;
        Guard([&] { handled = Of(data)->HandleEnter(*event); });
        return handled;
    }
    static gboolean Leave(GtkWidget*, GdkEventCrossing* event, gpointer data)
    {
        bool handled = false;
        Guard([&] { handled = Of(data)->HandleLeave(*event); });
        return handled;
    }
    static gboolean Key(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        bool handled = true;
        Guard([&] { handled = Of(data)->HandleKey(*event); });
        return handled;
    }
    static gboolean FocusIn(GtkWidget*, GdkEventFocus*, gpointer data)
    {
        Guard([&] { Of(data)->HandleFocus(true); });
        return FALSE;
    }
    static gboolean FocusOut(GtkWidget*, GdkEventFocus*, gpointer data)
    {
        Guard([&] { Of(data)->HandleFocus(false); });
        return FALSE;
    }
    static gboolean GrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer data)
    {
        Guard([&] { Of(data)->HandleGrabBroken(); });
        return FALSE;
    }
    static gboolean Delete(GtkWidget*, GdkEvent*, gpointer data)
    {
        Guard([&] { Of(data)->HandleDelete(); });
        // Never destroyed by the close box itself.
        return TRUE;
    }
    static gboolean Configure(GtkWidget*, GdkEventConfigure* event, gpointer data)
    {
        Guard([&] { Of(data)->HandleConfigure(*event); });
        return FALSE;
    }
    static gboolean WindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
    {
        Guard([&] { Of(data)->HandleWindowState(*event); });
        return FALSE;
    }
    static gboolean Map(GtkWidget*, GdkEvent*, gpointer data)
    {
        Guard([&] { Of(data)->HandleMap(); });
        return FALSE;
    }
    static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data)
    {
        Guard([&] { Of(data)->HandleDraw(cr); });
        return TRUE;
    }
    static void SizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data)
    {
        Guard([&] { Of(data)->HandleSizeAllocate(allocation->width, allocation->height); });
    }
    static gboolean DragMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
    {
        bool handled = true;
        Guard([&] { handled = Of(data)->HandleDragMotion(context, x, y, time); });
        return handled;
    }
    static void DragLeave(GtkWidget*, GdkDragContext* context, guint, gpointer data)
    {
        Guard([&] { Of(data)->HandleDragLeave(context); });
    }
    static gboolean DragDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
    {
        bool handled = true;
        Guard([&] { handled = Of(data)->HandleDragDrop(context, x, y, time); });
        return handled;
    }
    static void DragData(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection, guint,
                         guint time, gpointer data)
    {
        Guard([&] { Of(data)->HandleDragData(context, x, y, selection, time); });
    }
    static gboolean Paint(gpointer data)
    {
        OSWindow* window = Of(data);
        window->mPaintSource = 0;
        Guard([&] { window->Paint(); });
        return G_SOURCE_REMOVE;
    }
    static gboolean ApplyLimits(gpointer data)
    {
        OSWindow* window = Of(data);
        window->mLimitsSource = 0;
        Guard([&] { window->ApplySizeLimitsRule(); });
        return G_SOURCE_REMOVE;
    }
    static gboolean RestoreAtRest(gpointer data)
    {
        OSWindow* window = Of(data);
        window->mRestSource = 0;
        Guard([&] { window->RestElapsed(); });
        return G_SOURCE_REMOVE;
    }
    static gboolean FinishLeave(gpointer data)
    {
        OSWindow* window = Of(data);
        window->mLeaveSource = 0;
        Guard([&] { window->FinishLeave(); });
        return G_SOURCE_REMOVE;
    }
};

// ---------------------------------------------------------------------------
// Life

OSWindow::OSWindow() : mAlive(std::make_shared<OSWindow*>(this)) {}

OSWindow::~OSWindow()
{
    *mAlive = nullptr;
    if (mRootWindow)
    {
        // The root window may outlive this object (someone may hold it): it
        // is torn down now, and forgets this window.
        const RCPtr<LRootWindow> root = std::move(mRootWindow);
        root->CanDestroy();
    }
    mContext = nullptr;
    mRenderer = nullptr;
    mOwnCopy.reset();
    if (mShown != nullptr)
        cairo_surface_destroy(std::exchange(mShown, nullptr));
}

OSWindow* OSWindow::Create(const RCPtr<LRenderer>& renderer, const OSWindowSetup& setup)
{
    if (!IsGtkInitialized() || !renderer)
        return nullptr;
    OSWindow* window = new OSWindow();
    if (!window->Build(renderer, setup))
    {
        window->Destroy();
        ReleaseDestroyed();
        return nullptr;
    }
    return window;
}

bool OSWindow::Build(const RCPtr<LRenderer>& renderer, const OSWindowSetup& setup)
{
    const int32_t width = std::clamp(setup.clientRect.width, 1, Canvas::kMaxSide);
    const int32_t height = std::clamp(setup.clientRect.height, 1, Canvas::kMaxSide);
    mOwner = setup.owner != nullptr && !setup.owner->mDestroyed ? setup.owner : nullptr;

    mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(mWindow);
    gtk_window_set_title(window, Utf8(setup.title).c_str());
    gtk_window_set_default_size(window, width, height);
    gtk_window_set_resizable(window, setup.resizable ? TRUE : FALSE);
    gtk_window_move(window, setup.clientRect.x, setup.clientRect.y);
    mRequestedOrigin = PointT<int32_t>(setup.clientRect.x, setup.clientRect.y);
    mPlacement = PlacementMachine(RectL(setup.clientRect.x, setup.clientRect.y, width, height));
    mRecording =
        PlacementRecorder::StartWindow(RectL(setup.clientRect.x, setup.clientRect.y, width, height), mRecordNumber);
    if (mOwner != nullptr && mOwner->mWindow != nullptr)
        gtk_window_set_transient_for(window, GTK_WINDOW(mOwner->mWindow));
    if (setup.dialogFrame)
    {
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
    }
    // Before the window is realised: afterwards GTK would set the frame's
    // functions again.
    gtk_window_set_deletable(window, setup.systemMenu ? TRUE : FALSE);

    mArea = gtk_drawing_area_new();
    // A window of fixed size takes its size from what it holds (GTK
    // ignores the default size then).
    if (!setup.resizable)
        gtk_widget_set_size_request(mArea, width, height);
    gtk_widget_set_can_focus(mArea, TRUE);
    gtk_widget_add_events(mArea, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK |
                                     GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                     GDK_FOCUS_CHANGE_MASK);
    gtk_container_add(GTK_CONTAINER(mWindow), mArea);
    gtk_widget_show(mArea);

    // Files dropped from other programs.
    static const GtkTargetEntry kUriList[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_dest_set(mArea, GtkDestDefaults(0), kUriList, 1, GDK_ACTION_COPY);

    Connect();
    gtk_widget_realize(mArea);
    gtk_widget_grab_focus(mArea);
    ApplyFrame(setup);

    mClientWidth.store(width);
    mClientHeight.store(height);
    mAllocatedWidth = width;
    mAllocatedHeight = height;
    SetBufferSize(width, height);

    mRenderer = renderer;
    if (renderer->InitRenderContextInfo(RectL(0, 0, width, height), this, false, mContext) < 0 || !mContext)
        return false;
    mRootWindow = LRootWindow::Create(renderer, this);
    LiveWindows().push_back(this);
    if (const CursorHandle cursor = GetCurrentCursor())
        ApplyCursor(cursor);
    if (LFrameworkApp* app = GetFrameworkApp())
        app->AddRootWindow(mRootWindow);
    return true;
}

// The frame's buttons and functions as window-manager hints (Motif hints,
// which window managers on X read); set once the window is realised.
void OSWindow::ApplyFrame(const OSWindowSetup& setup)
{
    GdkWindow* native = gtk_widget_get_window(mWindow);
    if (native == nullptr)
        return;
    guint functions = GDK_FUNC_MOVE;
    guint decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
    if (setup.resizable)
    {
        functions |= GDK_FUNC_RESIZE;
        decorations |= GDK_DECOR_RESIZEH;
    }
    if (setup.systemMenu)
    {
        functions |= GDK_FUNC_CLOSE;
        decorations |= GDK_DECOR_MENU;
    }
    if (setup.minimizeBox)
    {
        functions |= GDK_FUNC_MINIMIZE;
        decorations |= GDK_DECOR_MINIMIZE;
    }
    if (setup.maximizeBox)
    {
        functions |= GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_MAXIMIZE;
    }
    mFrameFunctions = functions;
    mFrameDecorations = decorations;
    gdk_window_set_functions(native, GdkWMFunction(functions));
    gdk_window_set_decorations(native, GdkWMDecoration(decorations));
}

void OSWindow::OfferWayOutOfMaximized(bool maximized)
{
    GdkWindow* native = mWindow != nullptr ? gtk_widget_get_window(mWindow) : nullptr;
    if (native == nullptr)
        return;
    const bool offer =
        maximized && (mFrameFunctions & GDK_FUNC_RESIZE) != 0 && (mFrameFunctions & GDK_FUNC_MAXIMIZE) == 0;
    if (offer == mWayOutOffered)
        return;
    mWayOutOffered = offer;
    gdk_window_set_functions(native, GdkWMFunction(mFrameFunctions | (offer ? GDK_FUNC_MAXIMIZE : 0)));
    gdk_window_set_decorations(native, GdkWMDecoration(mFrameDecorations | (offer ? GDK_DECOR_MAXIMIZE : 0)));
}

void OSWindow::Connect()
{
    using C = OSWindowCallbacks;
    g_signal_connect(mWindow, "delete-event", G_CALLBACK(C::Delete), this);
    g_signal_connect(mWindow, "key-press-event", G_CALLBACK(C::Key), this);
    g_signal_connect(mWindow, "key-release-event", G_CALLBACK(C::Key), this);
    g_signal_connect(mWindow, "focus-in-event", G_CALLBACK(C::FocusIn), this);
    g_signal_connect(mWindow, "focus-out-event", G_CALLBACK(C::FocusOut), this);
    g_signal_connect(mWindow, "configure-event", G_CALLBACK(C::Configure), this);
    g_signal_connect(mWindow, "window-state-event", G_CALLBACK(C::WindowState), this);
    g_signal_connect(mWindow, "map-event", G_CALLBACK(C::Map), this);

    g_signal_connect(mArea, "draw", G_CALLBACK(C::Draw), this);
    g_signal_connect(mArea, "size-allocate", G_CALLBACK(C::SizeAllocate), this);
    g_signal_connect(mArea, "button-press-event", G_CALLBACK(C::ButtonPress), this);
    g_signal_connect(mArea, "button-release-event", G_CALLBACK(C::ButtonRelease), this);
    g_signal_connect(mArea, "motion-notify-event", G_CALLBACK(C::Motion), this);
    g_signal_connect(mArea, "scroll-event", G_CALLBACK(C::Scroll), this);
    g_signal_connect(mArea, "enter-notify-event", G_CALLBACK(C::Enter), this);
    g_signal_connect(mArea, "leave-notify-event", G_CALLBACK(C::Leave), this);
    g_signal_connect(mArea, "grab-broken-event", G_CALLBACK(C::GrabBroken), this);
    g_signal_connect(mArea, "drag-motion", G_CALLBACK(C::DragMotion), this);
    g_signal_connect(mArea, "drag-leave", G_CALLBACK(C::DragLeave), this);
    g_signal_connect(mArea, "drag-drop", G_CALLBACK(C::DragDrop), this);
    g_signal_connect(mArea, "drag-data-received", G_CALLBACK(C::DragData), this);
}

void OSWindow::Destroy()
{
    if (mDestroyed)
        return;
    mDestroyed = true;
    // Nothing of a drag reaches the window from here on.
    DisconnectDrops();
    CancelPaint();
    RecordPlacement("destroy");
    mPlacement.Destroyed();
    RecordPlacement("=> -");
    RecordPlacement([&] { return "saved " + FormatSnapshot(mPlacement.Snapshot()); });
    if (mRestSource != 0)
    {
        g_source_remove(mRestSource);
        mRestSource = 0;
    }
    if (mLimitsSource != 0)
    {
        g_source_remove(mLimitsSource);
        mLimitsSource = 0;
    }
    if (DestroyHandler handler = std::move(mDestroyHandler))
    {
        // The window goes whatever the handler does.
        try
        {
            handler(*this);
        }
        catch (...)
        {
            EventLoop::Get().CaptureException(std::current_exception());
        }
    }
    // A modal loop of this window ends with it.
    EventLoop::Get().EndModal(this, -1);

    std::vector<OSWindow*>& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (OSWindow* other : live)
    {
        if (other->mOwner == this)
            other->mOwner = nullptr;
    }
    if (mRootWindow)
    {
        if (LFrameworkApp* app = GetFrameworkApp())
            app->RemoveRootWindow(mRootWindow);
    }
    if (mWindow != nullptr)
    {
        GtkWidget* window = std::exchange(mWindow, nullptr);
        GtkWidget* area = std::exchange(mArea, nullptr);
        g_signal_handlers_disconnect_by_data(area, this);
        g_signal_handlers_disconnect_by_data(window, this);
        gtk_widget_destroy(window);
    }
    mButtons = 0;
    mPressCount = 0;
    DestroyedWindows().push_back(this);
    if (gReleaseSource == 0)
        gReleaseSource = g_idle_add_full(G_PRIORITY_DEFAULT, ReleaseDestroyedLater, nullptr, nullptr);
}

void OSWindow::ReleaseDestroyed()
{
    if (gReleaseSource != 0)
    {
        g_source_remove(gReleaseSource);
        gReleaseSource = 0;
    }
    // Deleting a window may tear down a control tree that destroys another
    // window: repeat until none is left.
    while (!DestroyedWindows().empty())
    {
        std::vector<OSWindow*> doomed;
        doomed.swap(DestroyedWindows());
        for (OSWindow* window : doomed)
            delete window;
    }
}

void OSWindow::DestroyAll()
{
    while (!LiveWindows().empty())
        LiveWindows().back()->Destroy();
    ReleaseDestroyed();
}

OSWindow* OSWindow::FromRootWindow(const LRootWindow* window) noexcept
{
    for (OSWindow* candidate : LiveWindows())
    {
        if (candidate->mRootWindow.Get() == window)
            return candidate;
    }
    return nullptr;
}

std::vector<OSWindow*> OSWindow::GetWindows()
{
    return LiveWindows();
}

bool OSWindow::TakesInput() const noexcept
{
    return !mDestroyed && EventLoop::Get().AcceptsInput(this);
}

// ---------------------------------------------------------------------------
// Painting

SVRESULT OSWindow::InvalidateAll()
{
    return InvalidateRect(0, 0, mClientWidth.load(), mClientHeight.load());
}

SVRESULT OSWindow::InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return S_OK;
    const RectL rect(x, y, width, height);
    if (IsUiThread())
    {
        InvalidateOnUiThread(rect);
        return S_OK;
    }
    // Another thread: the rectangles gather here, and one post takes them
    // to the user-interface thread.
    bool post = false;
    {
        std::lock_guard<std::mutex> guard(mCrossThreadLock);
        mCrossThreadInvalid = Union(mCrossThreadInvalid, rect);
        if (!mCrossThreadPosted)
        {
            mCrossThreadPosted = true;
            post = true;
        }
    }
    if (post)
    {
        std::weak_ptr<OSWindow*> alive = mAlive;
        EventLoop::PostToUiThread([alive] {
            const std::shared_ptr<OSWindow*> handle = alive.lock();
            OSWindow* window = handle ? *handle : nullptr;
            if (window == nullptr)
                return;
            RectL gathered;
            {
                std::lock_guard<std::mutex> guard(window->mCrossThreadLock);
                gathered = std::exchange(window->mCrossThreadInvalid, RectL(0, 0, 0, 0));
                window->mCrossThreadPosted = false;
            }
            window->InvalidateOnUiThread(gathered);
        });
    }
    return S_OK;
}

void OSWindow::InvalidateOnUiThread(const RectL& rect)
{
    if (mDestroyed)
        return;
    RectL visible;
    if (!Intersect(visible, rect, RectL(0, 0, mClientWidth.load(), mClientHeight.load())) || IsEmpty(visible))
        return;
    mInvalid = Union(mInvalid, visible);
    SchedulePaint();
}

void OSWindow::SchedulePaint()
{
    if (mPaintSource == 0 && !mDestroyed)
        mPaintSource = g_idle_add_full(kPaintPriority, OSWindowCallbacks::Paint, this, nullptr);
}

void OSWindow::CancelPaint()
{
    if (mPaintSource != 0)
    {
        g_source_remove(mPaintSource);
        mPaintSource = 0;
    }
}

bool OSWindow::IsOnScreen() const noexcept
{
    return mArea != nullptr && gtk_widget_get_mapped(mArea);
}

bool OSWindow::IsPaintPending() const noexcept
{
    return mPaintSource != 0 || !IsEmpty(mInvalid);
}

void OSWindow::PaintNow()
{
    Paint();
}

void OSWindow::Paint()
{
    if (mDestroyed || !mRootWindow || !mContext || !mRenderer)
        return;
    // A paint asked for while one runs waits for the next turn.
    if (!mRenderer->GetActiveContexts().empty() &&
        std::find(mRenderer->GetActiveContexts().begin(), mRenderer->GetActiveContexts().end(), mContext) !=
            mRenderer->GetActiveContexts().end())
    {
        SchedulePaint();
        return;
    }
    // The root window's region first: taking it may invalidate more (a
    // pending full repaint), which this pass then covers.
    RectRegion taken;
    mRootWindow->TakeUpdateRegion(taken);
    const RectL invalid = std::exchange(mInvalid, RectL(0, 0, 0, 0));
    CancelPaint();

    LRenderContextInfo& context = *mContext;
    context.updateRegion.Clear();
    context.updateRegion.AddRegion(taken);
    if (!IsEmpty(invalid))
        context.updateRegion.AddRect(invalid.x, invalid.y, invalid.x + invalid.width, invalid.y + invalid.height);
    if (context.updateRegion.IsEmpty())
        return;
    const std::vector<RectL> rects = context.updateRegion.ToVector();
    const bool whole = rects.size() == 1 && rects[0] == RectL(0, 0, context.targetRect.width, context.targetRect.height);

    if (whole && !mOwnCopy && mShown != nullptr)
    {
        // The renderer makes a new canvas for the pass, which the window
        // shows at its end: the old one's memory can serve the new one
        // (nothing draws the window before the pass ends).
        cairo_surface_destroy(std::exchange(mShown, nullptr));
    }
    mRenderer->RenderStart(mContext);
    try
    {
        mRootWindow->PaintRegion(whole ? context.updateRegion : taken);
    }
    catch (...)
    {
        // Leave the renderer as it was before the exception goes on.
        try
        {
            mRenderer->RenderFinish(mContext);
        }
        catch (...)
        {
        }
        throw;
    }
    mRenderer->RenderFinish(mContext);
    if (mObserver != nullptr)
        mObserver->OnPainted(context.updateRegion);
}

void OSWindow::SetBufferSize(int32_t width, int32_t height) noexcept
{
    mBufferWidth = std::clamp(width, 1, Canvas::kMaxSide);
    mBufferHeight = std::clamp(height, 1, Canvas::kMaxSide);
    if (int64_t(mBufferWidth) * mBufferHeight > Canvas::kMaxPixels)
        mBufferHeight = static_cast<int32_t>(Canvas::kMaxPixels / mBufferWidth);
}

cairo_surface_t* OSWindow::ShownSurface() const noexcept
{
    return mOwnCopy ? mOwnCopy->NativeSurface() : mShown;
}

void OSWindow::HoldShown(cairo_surface_t* surface)
{
    cairo_surface_reference(surface);
    if (mShown != nullptr)
        cairo_surface_destroy(mShown);
    mShown = surface;
    mOwnCopy.reset();
}

namespace
{

// The surface's pixels as they are into the context's target, over the
// whole target or the part given.
void CopySurface(cairo_t* cr, cairo_surface_t* source, const cairo_rectangle_int_t* part)
{
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    if (part != nullptr)
    {
        cairo_rectangle(cr, part->x, part->y, part->width, part->height);
        cairo_fill(cr);
    }
    else
    {
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

} // namespace

void OSWindow::Present(const Canvas& front, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    const int32_t bufferWidth = mBufferWidth;
    const int32_t bufferHeight = mBufferHeight;
    cairo_surface_t* surface = front.NativeSurface();
    const bool fits = front.GetWidth() == bufferWidth && front.GetHeight() == bufferHeight;
    const bool whole = fits && x == 0 && y == 0 && width == bufferWidth && height == bufferHeight;
    if (whole)
    {
        if (surface != mShown || mOwnCopy)
            HoldShown(surface);
    }
    else if (!fits || surface != mShown || mOwnCopy)
    {
        // Part of a canvas that does not hold what the window shows around
        // the rectangle: into the window's own copy of it.
        if (!mOwnCopy)
        {
            auto copy = std::make_unique<Canvas>(bufferWidth, bufferHeight);
            if (mShown != nullptr)
            {
                CopySurface(copy->NativeContext(), mShown, nullptr);
                cairo_surface_destroy(std::exchange(mShown, nullptr));
            }
            mOwnCopy = std::move(copy);
        }
        const cairo_rectangle_int_t part{x, y, width, height};
        CopySurface(mOwnCopy->NativeContext(), surface, &part);
    }
    if (mArea != nullptr)
        gtk_widget_queue_draw_area(mArea, x, y, width, height);
}

cairo_surface_t* OSWindow::MakeSurface(int32_t width, int32_t height)
{
    GdkWindow* native = mArea != nullptr ? gtk_widget_get_window(mArea) : nullptr;
    if (native == nullptr)
        return nullptr;
    return gdk_window_create_similar_image_surface(native, CAIRO_FORMAT_ARGB32, width, height, 1);
}

void OSWindow::HandleDraw(cairo_t* cr)
{
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (cairo_surface_t* shown = ShownSurface())
    {
        cairo_surface_flush(shown);
        cairo_set_source_surface(cr, shown, 0, 0);
        // Only the client area: beyond it (a surface from before the window
        // shrank) nothing is shown.
        cairo_rectangle(cr, 0, 0, mBufferWidth, mBufferHeight);
        cairo_clip(cr);
    }
    else
    {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
    cairo_paint(cr);
    cairo_restore(cr);
}

const uint8_t* OSWindow::GetShownData() const
{
    cairo_surface_t* shown = ShownSurface();
    if (shown == nullptr)
        return nullptr;
    cairo_surface_flush(shown);
    return cairo_image_surface_get_data(shown);
}

uint32_t OSWindow::GetBackBufferPixel(int32_t x, int32_t y) const
{
    cairo_surface_t* shown = ShownSurface();
    const int32_t width = mBufferWidth;
    const int32_t height = mBufferHeight;
    if (shown == nullptr || x < 0 || y < 0 || x >= width || y >= height ||
        x >= cairo_image_surface_get_width(shown) || y >= cairo_image_surface_get_height(shown))
        return 0;
    cairo_surface_flush(shown);
    const uint8_t* row = cairo_image_surface_get_data(shown) +
                         static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(shown);
    return Canvas::Unpremultiply(reinterpret_cast<const uint32_t*>(row)[x]);
}

void OSWindow::ReadBackBuffer(PixelImage& out) const
{
    const int32_t width = mBufferWidth;
    const int32_t height = mBufferHeight;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    cairo_surface_t* shown = ShownSurface();
    if (shown == nullptr)
        return;
    cairo_surface_flush(shown);
    const uint8_t* data = cairo_image_surface_get_data(shown);
    const int32_t stride = cairo_image_surface_get_stride(shown);
    const int32_t columns = std::min(width, cairo_image_surface_get_width(shown));
    const int32_t rows = std::min(height, cairo_image_surface_get_height(shown));
    for (int32_t row = 0; row < rows; ++row)
    {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t col = 0; col < columns; ++col)
            dst[col] = Canvas::Unpremultiply(in[col]);
    }
}

void OSWindow::HandleSizeAllocate(int32_t width, int32_t height)
{
    width = std::clamp(width, 1, Canvas::kMaxSide);
    height = std::clamp(height, 1, Canvas::kMaxSide);
    if (mAllocatedWidth == width && mAllocatedHeight == height)
        return;
    ResizeClient(width, height);
}

void OSWindow::ResizeClient(int32_t width, int32_t height)
{
    mClientWidth.store(width);
    mClientHeight.store(height);
    mAllocatedWidth = width;
    mAllocatedHeight = height;
    SetBufferSize(width, height);
    // What was shown stays until the repaint below: the surface shown is
    // kept as it is (cut to the client area or shown transparent beyond
    // it), the window's own copy is made at the new size.
    if (mOwnCopy)
    {
        auto resized = std::make_unique<Canvas>(mBufferWidth, mBufferHeight);
        cairo_t* cr = resized->NativeContext();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, mOwnCopy->NativeSurface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        mOwnCopy = std::move(resized);
    }
    if (mContext)
        mContext->targetRect = RectL(0, 0, width, height);
    if (mRootWindow)
    {
        mRootWindow->OnResize(width, height);
        mRootWindow->SetRelayoutPending(true);
        mRootWindow->SetFullInvalidatePending(true);
    }
    InvalidateOnUiThread(RectL(0, 0, width, height));
    Paint();
    // The limits of the new size: set while GTK allocates, they would
    // reach the window manager only with the next change of size.
    if (mSizeLimitsRule && mLimitsSource == 0 && !mDestroyed)
        mLimitsSource =
            g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OSWindowCallbacks::ApplyLimits, this, nullptr);
}

SVRESULT OSWindow::UpdateNow()
{
    if (mDestroyed)
        return E_FAIL;
    InvalidateOnUiThread(RectL(0, 0, mClientWidth.load(), mClientHeight.load()));
    Paint();
    return S_OK;
}

// ---------------------------------------------------------------------------
// Services

SVRESULT OSWindow::SetTitle(const WideString& title)
{
    if (mWindow == nullptr)
        return E_FAIL;
    gtk_window_set_title(GTK_WINDOW(mWindow), Utf8(title).c_str());
    return S_OK;
}

SVRESULT OSWindow::GetClientRect(RectL& rect)
{
    rect = RectL(0, 0, mClientWidth.load(), mClientHeight.load());
    return S_OK;
}

PointT<int32_t> OSWindow::ClientOrigin()
{
    if (!mOriginKnown && mArea != nullptr && gtk_widget_get_mapped(mArea))
    {
        gint x = 0;
        gint y = 0;
        gdk_window_get_origin(gtk_widget_get_window(mArea), &x, &y);
        mOrigin = PointT<int32_t>(x, y);
        mOriginKnown = true;
    }
    return mOriginKnown ? mOrigin : mRequestedOrigin;
}

PointT<int32_t> OSWindow::ScreenToClient(const PointT<int32_t>& point)
{
    const PointT<int32_t> origin = ClientOrigin();
    return PointT<int32_t>(point.x - origin.x, point.y - origin.y);
}

PointT<int32_t> OSWindow::ClientToScreen(const PointT<int32_t>& point)
{
    const PointT<int32_t> origin = ClientOrigin();
    return PointT<int32_t>(point.x + origin.x, point.y + origin.y);
}

SVRESULT OSWindow::SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (mWindow == nullptr)
        return S_OK;
    width = std::clamp(width, 1, Canvas::kMaxSide);
    height = std::clamp(height, 1, Canvas::kMaxSide);
    const bool mapped = gtk_widget_get_mapped(mWindow);
    const bool resizable = gtk_window_get_resizable(GTK_WINDOW(mWindow));
    // A window on the screen in its normal state asks the window manager
    // straight (see PlaceNow).
    if (mapped && resizable && !mPlacement.IsMinimized() && !mPlacement.IsFilled() &&
        gtk_widget_get_window(mWindow) != nullptr)
    {
        PlaceNow(RectL(x, y, width, height));
        return S_OK;
    }
    // The frame (if a window manager draws one) keeps its offset from the
    // client area.  Before the window manager has framed the window, the
    // frame's corner goes where the borders expected of it put it (the
    // window manager puts a north-west gravity's corner where it is asked
    // to be).
    const PointT<int32_t> origin = ClientOrigin();
    gint frameX = origin.x - mPlacement.PlacedBorders().left;
    gint frameY = origin.y - mPlacement.PlacedBorders().top;
    if (mapped)
        gtk_window_get_position(GTK_WINDOW(mWindow), &frameX, &frameY);
    gtk_window_move(GTK_WINDOW(mWindow), x - (origin.x - frameX), y - (origin.y - frameY));
    // The limits of the size asked for go first: those of the size the
    // window has now may not allow it (a window as wide as the page and its
    // bar, asked for while it is as high as the page), and both GTK and the
    // window manager would cut the request to them.
    if (mSizeLimitsRule && !mDestroyed && !mPlacement.IsMinimized() && !mPlacement.IsFilled())
    {
        int32_t limits[4];
        HintSizeLimitsFor(width, height, limits);
    }
    // A window not yet on the screen appears at its default size; a size
    // asked through gtk_window_resize would stay GTK's record, which it asks
    // for again whenever the hints change, undoing a size the window
    // manager gave the window since.
    if (mapped || !resizable)
        gtk_window_resize(GTK_WINDOW(mWindow), width, height);
    else
        gtk_window_set_default_size(GTK_WINDOW(mWindow), width, height);
    // One of fixed size takes its size from what it holds.
    if (!resizable)
        gtk_widget_set_size_request(mArea, width, height);
    NoteAskedClientRect(RectL(x, y, width, height));
    return S_OK;
}

void OSWindow::NoteAskedClientRect(const RectL& rect)
{
    mRequestedOrigin = PointT<int32_t>(rect.x, rect.y);
    mOrigin = mRequestedOrigin;
    mOriginKnown = gtk_widget_get_mapped(mWindow);
    // The client size answers at once, as on Windows; the back buffer and
    // the render target follow when GTK allocates the size.
    mClientWidth.store(rect.width);
    mClientHeight.store(rect.height);
    RecordPlacement([&] { return "ask " + FormatRect(rect); });
    mPlacement.Asked(rect);
    RecordPlacement("=> -");
}

void OSWindow::Carry(const PlacementActions& actions)
{
    RecordPlacement([&] { return "=> " + FormatActions(actions); });
    if (actions.armRestMs && mRestSource != 0)
    {
        g_source_remove(mRestSource);
        mRestSource = 0;
    }
    if (actions.armRestMs && !mDestroyed)
        mRestSource = g_timeout_add(*actions.armRestMs, OSWindowCallbacks::RestoreAtRest, this);
    if (actions.ask && !mDestroyed)
    {
        if (actions.onlyIfMoved)
            MoveClientTo(*actions.ask);
        else
            SetClientRect(actions.ask->x, actions.ask->y, actions.ask->width, actions.ask->height);
    }
}

void OSWindow::HandleWindowState(const GdkEventWindowState& event)
{
    PlacementStateWord word;
    word.minimized = (event.new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    word.maximized = (event.new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    word.fullscreen = (event.new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (!word.maximized && !word.fullscreen)
        mConfiguredFilled = false;
    // A button down as the window leaves a state: the user drags it (out
    // of the maximised state, say).
    bool held = false;
    if (GdkDevice* pointer = PointerDevice(); pointer != nullptr && mWindow != nullptr)
    {
        GdkModifierType mask = GdkModifierType(0);
        gdk_window_get_device_position(gdk_screen_get_root_window(gtk_widget_get_screen(mWindow)), pointer, nullptr,
                                       nullptr, &mask);
        held = ButtonsFromGdkState(mask) != 0;
    }
    RecordPlacement([&] {
        return "state " + std::string(word.minimized ? "1 " : "0 ") + (word.maximized ? "1 " : "0 ") +
               (word.fullscreen ? "1 " : "0 ") + (held ? "1" : "0");
    });
    Carry(mPlacement.StateChanged(word, held));
    OfferWayOutOfMaximized(word.maximized);
}

WindowStates OSWindow::StatesOnTheServer() const
{
    // GDK's record where the server's word cannot be read.
    WindowStates states;
    states.minimized = mPlacement.IsMinimized();
    states.maximized = mPlacement.StateWord().maximized;
    states.fullscreen = mPlacement.StateWord().fullscreen;
    ReadWindowManagerStates(gtk_widget_get_window(mWindow), states);
    return states;
}

void OSWindow::RestElapsed()
{
    if (mWindow == nullptr || mDestroyed)
        return;
    // The configurations have stopped: the window manager's word of the
    // state and the frame as they are now.
    PlacementRest rest;
    rest.states = StatesOnTheServer();
    if (rest.states.IsNormal())
        rest.borders = MeasurePlausibleBorders(false);
    rest.monitors = GetMonitors();
    RecordPlacement([&] {
        return "rest " + FormatStates(rest.states) + " " + FormatBorders(rest.borders) + " " +
               FormatMonitors(rest.monitors);
    });
    Carry(mPlacement.RestElapsed(rest));
}

std::optional<FrameBorders> OSWindow::MeasurePlausibleBorders(bool checkState) const
{
    GdkWindow* native = mWindow != nullptr ? gtk_widget_get_window(mWindow) : nullptr;
    if (native == nullptr || !gdk_window_is_viewable(native))
        return std::nullopt;
    // A maximised window has no side borders under some window managers,
    // a minimised one none at all: only the normal frame counts.
    if (checkState && (gdk_window_get_state(native) & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED |
                                                       GDK_WINDOW_STATE_FULLSCREEN)) != 0)
        return std::nullopt;
    const FrameBorders borders = MeasureFrameBorders(native);
    const int32_t width = gdk_window_get_width(native);
    const int32_t height = gdk_window_get_height(native);
    // A frame read while the window manager changes it may still have the
    // size of the state before: borders that reach beyond the client area
    // are no frame's.
    if (!AreFrameBordersPlausible(borders, width, height))
        return std::nullopt;
    return borders;
}

void OSWindow::HandleMap()
{
    // A window shown maximised keeps its placement for its first restore;
    // one shown in its normal frame is placed by it now.
    const std::optional<FrameBorders> borders = MeasurePlausibleBorders(true);
    RecordPlacement([&] { return "map " + FormatBorders(borders); });
    Carry(mPlacement.Mapped(borders));
}

void OSWindow::MoveClientTo(const RectL& rect)
{
    const PointT<int32_t> origin = ClientOrigin();
    if (rect.x != origin.x || rect.y != origin.y || rect.width != mClientWidth.load() ||
        rect.height != mClientHeight.load())
        SetClientRect(rect.x, rect.y, rect.width, rect.height);
}

void OSWindow::PlaceNow(const RectL& rect)
{
    GdkWindow* native = gtk_widget_get_window(mWindow);
    // Straight to the window manager, past GTK's own record of the size
    // last asked for: GTK asks for that size again whenever the hints
    // change, and the window would go back to it after the user or the
    // window manager sized it.  The limits of the new size go first, or the
    // window manager would keep the window within those of the size it has
    // now; GTK hands them on only with its next layout pass, so they go
    // straight there too.
    if (mSizeLimitsRule && !mDestroyed)
    {
        int32_t limits[4];
        HintSizeLimitsFor(rect.width, rect.height, limits);
        GdkGeometry geometry;
        const guint mask = SizeLimitsGeometry(limits[0], limits[1], limits[2], limits[3], geometry);
        gdk_window_set_geometry_hints(native, &geometry, GdkWindowHints(mask));
    }
    // The frame's corner goes where the borders put it (the window manager
    // keeps a north-west gravity's corner where it is asked to be); borders
    // not yet read are the frame's offset now.
    const FrameBorders borders = mPlacement.IsFrameKnown() ? mPlacement.Borders() : MeasureFrameBorders(native);
    gdk_window_move_resize(native, rect.x - borders.left, rect.y - borders.top, rect.width, rect.height);
    NoteAskedClientRect(rect);
}

void OSWindow::PlaceByFrame(const RectL& frame, FramePlacer place, const FrameBorders* guess)
{
    if (mWindow == nullptr || !place)
        return;
    // The window manager's own word of the frame it will draw, where it
    // gives it before the window shows, beats the last run's (it may have
    // been another window manager's).
    const bool framed = IsWindowManagerRunning(gtk_widget_get_window(mWindow));
    std::optional<FrameBorders> expected;
    if (guess != nullptr)
        expected = *guess;
    // Asked once: the answer holds for every placement until the window
    // shows.
    if (!mFrameAsked && !mPlacement.IsFrameKnown() && !gtk_widget_get_mapped(mWindow) && framed)
    {
        mFrameAsked = true;
        gtk_widget_realize(mWindow);
        FrameBorders asked;
        if (AskFrameBorders(gtk_widget_get_window(mWindow), asked, kFrameAnswerMs))
            mAskedBorders = asked;
    }
    if (mAskedBorders && !mPlacement.IsFrameKnown())
        expected = mAskedBorders;
    RecordPlacement([&] {
        return "place " + FormatRect(frame) + " " + FormatBorders(expected) + (framed ? " 1" : " 0");
    });
    if (mRecording)
    {
        // The placer's answers go into the record, for the replay.
        place = [this, place = std::move(place)](const FrameBorders& borders) {
            const RectL answer = place(borders);
            RecordPlacement([&] { return "placer " + FormatBorders(borders) + " " + FormatRect(answer); });
            return answer;
        };
    }
    const RectL rect = mPlacement.PlaceByFrame(frame, std::move(place), expected, framed);
    RecordPlacement([&] { return "=> ask " + FormatRect(rect); });
    // Before the window manager has framed the window, the client area
    // stands where the frame goes (the window manager puts the frame's
    // corner at the requested place); its size follows once the frame is
    // known.
    SetClientRect(rect.x, rect.y, rect.width, rect.height);
}

OSWindowPlacement OSWindow::GetPlacement() const
{
    return mPlacement.Snapshot();
}

void OSWindow::BringToFront(std::string_view startupId)
{
    if (mWindow == nullptr)
        return;
    GtkWindow* window = GTK_WINDOW(mWindow);
    if (!gtk_widget_get_visible(mWindow))
        gtk_widget_show(mWindow);
    gtk_window_deiconify(window);
    // No event of ours asked for it: the request takes the time of the
    // user's click in the launcher, else the server's time now.  Never 0:
    // a window manager that prevents focus stealing takes a request without
    // a time for one the user did not make, and only marks the window.
    if (GdkWindow* native = gtk_widget_get_window(mWindow))
    {
        TagWithStartupId(mWindow, startupId);
        const uint32_t time = PresentationTime(mWindow, startupId);
        gdk_window_show(native);
        gdk_window_focus(native, time);
    }
}

void OSWindow::SetMaximized(bool maximized)
{
    if (mWindow == nullptr)
        return;
    if (maximized)
    {
        // The window manager reads the functions as the window shows.
        OfferWayOutOfMaximized(true);
        gtk_window_maximize(GTK_WINDOW(mWindow));
    }
    else
        gtk_window_unmaximize(GTK_WINDOW(mWindow));
}

void OSWindow::SetIcons(const std::vector<PixelImage>& icons)
{
    if (mWindow == nullptr)
        return;
    GList* list = nullptr;
    for (const PixelImage& icon : icons)
    {
        if (icon.IsEmpty() || !IsAcceptableImageSize(icon.width, icon.height) ||
            icon.pixels.size() < size_t(icon.width) * size_t(icon.height))
            continue;
        // GdkPixbuf holds straight RGBA bytes, as the image holds straight
        // ARGB words.
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height);
        if (pixbuf == nullptr)
            continue;
        guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int32_t y = 0; y < icon.height; ++y)
        {
            guchar* out = rows + size_t(y) * size_t(stride);
            for (int32_t x = 0; x < icon.width; ++x)
            {
                const uint32_t word = icon.At(x, y);
                *out++ = guchar(word >> 16);
                *out++ = guchar(word >> 8);
                *out++ = guchar(word);
                *out++ = guchar(word >> 24);
            }
        }
        list = g_list_append(list, pixbuf);
    }
    gtk_window_set_icon_list(GTK_WINDOW(mWindow), list);
    g_list_free_full(list, g_object_unref);
}

int32_t OSWindow::GetIconCount() const
{
    if (mWindow == nullptr)
        return 0;
    GList* list = gtk_window_get_icon_list(GTK_WINDOW(mWindow));
    const int32_t count = int32_t(g_list_length(list));
    g_list_free(list);
    return count;
}

void OSWindow::SetClientSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    if (mWindow == nullptr)
        return;
    GdkGeometry geometry;
    const guint mask = SizeLimitsGeometry(minWidth, minHeight, maxWidth, maxHeight, geometry);
    // GTK answers new hints for a window the window manager fills with a
    // request for the size GTK itself last asked for, most often the size
    // the window first showed at: some window managers (openbox) take that
    // as the size to restore the window to, and move it to make room.  The
    // hints of a filled window go straight to the window manager; GTK hears
    // of the limits with the next change in the normal state.  Not under
    // XWayland: sway never answers a request for a window it fills, and GTK
    // draws nothing until it does unless its own limits take in the filled
    // size (see HintSizeLimitsFor).
    GdkWindow* native = gtk_widget_get_window(mWindow);
    if (mPlacement.IsFilled() && !mConfiguredFilled && native != nullptr)
    {
        gdk_window_set_geometry_hints(native, &geometry, GdkWindowHints(mask));
        return;
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(mWindow), nullptr, mask != 0 ? &geometry : nullptr,
                                  GdkWindowHints(mask));
}

void OSWindow::SetClientSizeLimitsRule(SizeLimitsRule rule)
{
    mSizeLimitsRule = std::move(rule);
    std::fill(std::begin(mLimits), std::end(mLimits), -1);
    ApplySizeLimitsRule();
}

bool OSWindow::HintSizeLimitsFor(int32_t width, int32_t height, int32_t (&limits)[4])
{
    std::fill(std::begin(limits), std::end(limits), 0);
    mSizeLimitsRule(width, height, limits[0], limits[1], limits[2], limits[3]);
    // GTK asks the window manager for a size within the limits whenever
    // they or the window's size change, and draws nothing more until it
    // answers.  Window managers on X keep a maximised window within its
    // limits (a window of the standard skin is maximised at its page's
    // size) and answer.  Under XWayland, sway fills a window whatever its
    // limits (its tile, which it calls maximised; fullscreen) and, keeping
    // it so, never answers: the window stayed unpainted at its size
    // before.  There the limits of a filled window allow its size.
    if (mConfiguredFilled)
        TakeInSize(limits, mPlacement.FilledSize().x, mPlacement.FilledSize().y);
    if (std::equal(std::begin(limits), std::end(limits), std::begin(mLimits)))
        return false;
    std::copy(std::begin(limits), std::end(limits), std::begin(mLimits));
    SetClientSizeLimits(limits[0], limits[1], limits[2], limits[3]);
    return true;
}

void OSWindow::ApplySizeLimitsRule()
{
    if (mWindow == nullptr || mDestroyed || !mSizeLimitsRule)
        return;
    const int32_t width = mClientWidth.load();
    const int32_t height = mClientHeight.load();
    int32_t limits[4];
    const bool changed = HintSizeLimitsFor(width, height, limits);
    // A window manager keeps a window at a size the new limits no longer
    // allow (the rule's maximum shrank with the other side's growth): the
    // window asks for the size they allow.  One sized beyond limits that
    // did not change (a tile, a program's request without a window
    // manager) keeps its size.  A maximised window is the window manager's
    // to fit, and so is a window it is restoring (its first normal frame
    // may still have the maximised size).
    if (!changed)
        return;
    const int32_t maxWidth = limits[2] > 0 ? std::max(limits[2], limits[0]) : width;
    const int32_t maxHeight = limits[3] > 0 ? std::max(limits[3], limits[1]) : height;
    // Straight to the window manager (past GTK's record of the size last
    // asked, see PlaceNow); the window's size is the one it gives.
    if (!mPlacement.IsMinimized() && !mPlacement.IsFilled() && !mPlacement.IsRestoring() &&
        (width > maxWidth || height > maxHeight))
    {
        GdkWindow* native = gtk_widget_get_window(mWindow);
        if (native != nullptr && gtk_widget_get_mapped(mWindow))
            gdk_window_resize(native, std::min(width, maxWidth), std::min(height, maxHeight));
        else
            gtk_window_resize(GTK_WINDOW(mWindow), std::min(width, maxWidth), std::min(height, maxHeight));
    }
}

void OSWindow::HandleConfigure(const GdkEventConfigure& event)
{
    // The window manager's word of the state as the server has it now: a
    // configuration may come before GDK hears of the state it was made for.
    PlacementConfiguration configuration;
    configuration.client = RectL(event.x, event.y, event.width, event.height);
    configuration.states = StatesOnTheServer();
    const bool sized = event.width > 0 && event.height > 0;
    if (sized && configuration.states.IsNormal())
        configuration.borders = MeasurePlausibleBorders(false);
    // The monitors (round trips to the X server) only where they count: a
    // configuration in the normal state is measured against its monitor's
    // work area.
    if (configuration.borders)
        configuration.monitors = GetMonitors();
    RecordPlacement([&] {
        return "configure " + FormatRect(configuration.client) + " " + FormatStates(configuration.states) + " " +
               FormatBorders(configuration.borders) + " " + FormatMonitors(configuration.monitors);
    });
    const PlacementActions actions = mPlacement.Configured(configuration);
    // Under XWayland the limits take in the filled size (see
    // HintSizeLimitsFor), before GTK hears of the size: its handler runs
    // after this one.
    mConfiguredFilled = sized && configuration.states.IsFilled() && IsXWaylandDisplay();
    if (mConfiguredFilled && mSizeLimitsRule && !mDestroyed)
    {
        int32_t limits[4];
        HintSizeLimitsFor(event.width, event.height, limits);
    }
    Carry(actions);
    const PointT<int32_t> origin(event.x, event.y);
    const bool moved = !mOriginKnown || !(origin == mOrigin);
    mOrigin = origin;
    mOriginKnown = true;
    if (!moved || !mRootWindow)
        return;
    // A window that reached beyond the work area (of its own monitor) lays
    // its tree out again after the next move.
    if (mOutside)
    {
        mRootWindow->SetRelayoutPending(true);
        mOutside = false;
    }
    const std::vector<MonitorArea> monitors =
        configuration.monitors.empty() ? GetMonitors() : std::move(configuration.monitors);
    const int32_t monitor = MonitorFromRect(monitors, configuration.client);
    if (monitor >= 0)
    {
        const RectL& work = monitors[size_t(monitor)].workArea;
        mOutside = event.x < work.x || event.y < work.y || event.x + event.width > work.x + work.width ||
                   event.y + event.height > work.y + work.height;
    }
}

bool OSWindow::Show(int32_t showCommand)
{
    if (mWindow == nullptr)
        return false;
    GtkWindow* window = GTK_WINDOW(mWindow);
    const bool wasVisible = gtk_widget_get_visible(mWindow);
    switch (showCommand)
    {
    case kShowHide:
        gtk_widget_hide(mWindow);
        break;
    case kShowMinimized:
    case kShowMinimize:
    case kShowMinNoActive:
        gtk_widget_show(mWindow);
        gtk_window_iconify(window);
        break;
    case kShowMaximized:
        gtk_widget_show(mWindow);
        gtk_window_maximize(window);
        break;
    case kShowNoActivate:
    case kShowNA:
        gtk_window_set_focus_on_map(window, FALSE);
        gtk_widget_show(mWindow);
        gtk_window_set_focus_on_map(window, TRUE);
        break;
    case kShowRestore:
        gtk_window_deiconify(window);
        gtk_window_unmaximize(window);
        gtk_widget_show(mWindow);
        break;
    default:
        gtk_widget_show(mWindow);
        break;
    }
    return wasVisible;
}

SVRESULT OSWindow::BringToTop()
{
    if (mWindow == nullptr)
        return E_FAIL;
    gtk_window_present_with_time(GTK_WINDOW(mWindow), gtk_get_current_event_time());
    return S_OK;
}

SVRESULT OSWindow::SetTopMost(bool topMost)
{
    if (mWindow == nullptr)
        return E_FAIL;
    gtk_window_set_keep_above(GTK_WINDOW(mWindow), topMost ? TRUE : FALSE);
    return S_OK;
}

SVRESULT OSWindow::EndModal(int32_t result)
{
    if (EventLoop::Get().EndModal(this, result))
        return S_OK;
    // A modeless window ends by being destroyed.
    Destroy();
    return S_OK;
}

int32_t OSWindow::RunModalLoop()
{
    if (mDestroyed)
        return -1;
    if (!gtk_widget_get_visible(mWindow))
        Show(1);
    gtk_window_present_with_time(GTK_WINDOW(mWindow), gtk_get_current_event_time());
    const int32_t result = EventLoop::Get().RunModal(this);
    // The window it belonged to becomes active again.
    if (IsActive() && mOwner != nullptr && mOwner->mWindow != nullptr)
        gtk_window_present_with_time(GTK_WINDOW(mOwner->mWindow), gtk_get_current_event_time());
    Destroy();
    return result;
}

bool OSWindow::IsModal()
{
    return EventLoop::Get().IsModal(this);
}

// A window a press is activating counts as active at once, as it is on
// Windows, although X tells it so only a little later.
bool OSWindow::IsActive()
{
    return mWindow != nullptr && (mActivating || gtk_window_is_active(GTK_WINDOW(mWindow)));
}

bool OSWindow::HasFocus()
{
    return mWindow != nullptr &&
           (mActivating || (gtk_window_has_toplevel_focus(GTK_WINDOW(mWindow)) && gtk_widget_has_focus(mArea)));
}

SVRESULT OSWindow::SetFocus()
{
    if (mWindow == nullptr)
        return E_FAIL;
    gtk_widget_grab_focus(mArea);
    if (gtk_widget_get_mapped(mWindow) && !gtk_window_has_toplevel_focus(GTK_WINDOW(mWindow)))
        gdk_window_focus(gtk_widget_get_window(mWindow), gtk_get_current_event_time());
    return S_OK;
}

CursorHandle OSWindow::SetCursor(CursorHandle cursor)
{
    bool changed = false;
    const CursorHandle previous = ExchangeCurrentCursor(cursor, changed);
    if (changed)
    {
        for (OSWindow* window : LiveWindows())
            window->ApplyCursor(cursor);
    }
    return previous;
}

void OSWindow::ApplyCursor(CursorHandle cursor)
{
    if (mArea != nullptr && gtk_widget_get_realized(mArea))
        gdk_window_set_cursor(gtk_widget_get_window(mArea), reinterpret_cast<GdkCursor*>(cursor));
}

PointT<int32_t> OSWindow::GetCursorPos()
{
    // While a button is held or the pointer is over the window, the events
    // tell where it is; otherwise the pointer is asked.
    if (mPressCount > 0 || mPointerInside || mArea == nullptr || !gtk_widget_get_realized(mArea))
        return mLastPoint;
    if (GdkDevice* pointer = PointerDevice())
    {
        gint x = 0;
        gint y = 0;
        gdk_window_get_device_position(gtk_widget_get_window(mArea), pointer, &x, &y, nullptr);
        mLastPoint = PointT<int32_t>(x, y);
    }
    return mLastPoint;
}

uint32_t OSWindow::GetMouseButtons()
{
    if (mPressCount > 0 || mPointerInside || mArea == nullptr || !gtk_widget_get_realized(mArea))
        return mButtons;
    GdkModifierType state = GdkModifierType(0);
    if (GdkDevice* pointer = PointerDevice())
        gdk_window_get_device_position(gtk_widget_get_window(mArea), pointer, nullptr, nullptr, &state);
    return ButtonsFromGdkState(guint(state));
}

void* OSWindow::GetHWND()
{
    return mWindow;
}

SVRESULT OSWindow::SetTextInputActive(bool, LControl*)
{
    return S_OK;
}

// ---------------------------------------------------------------------------
// Pointer

void OSWindow::SendButton(int32_t action, int32_t button, uint32_t modifiers)
{
    if (mObserver != nullptr)
        mObserver->OnMouseButton(action, button, modifiers, mLastPoint);
    if (const RCPtr<LRootWindow> root = mRootWindow)
        root->OnMouseButton(action, button, modifiers, mLastPoint);
}

void OSWindow::SendMove(uint32_t modifiers)
{
    if (mObserver != nullptr)
        mObserver->OnMouseMove(mLastPoint, modifiers);
    if (const RCPtr<LRootWindow> root = mRootWindow)
        root->OnMouseMove(mLastPoint, modifiers);
}

bool OSWindow::HandleButtonPress(const GdkEventButton& event)
{
    // GTK reports a double press on its own as well; the window counts its
    // own double clicks from the single presses.
    if (event.type != GDK_BUTTON_PRESS)
        return true;
    const int32_t button = MouseButtonFromGdk(event.button);
    if (button == 0)
        return false;
    if (!TakesInput())
        return true;
    mLastPoint = PointT<int32_t>(Floor(event.x), Floor(event.y));

    // A press on a window without the keyboard focus gives it the focus
    // (the window becomes active) before the press is delivered, as
    // Windows' focus message comes first there.
    GtkWindow* window = GTK_WINDOW(mWindow);
    if (mRootWindow && !mRootWindow->GetFocusControl())
    {
        gtk_widget_grab_focus(mArea);
        if (!gtk_window_has_toplevel_focus(window))
        {
            gtk_window_present_with_time(window, event.time);
            mActivating = true;
            mFocusRestoredAhead = true;
            mRootWindow->RestoreFocus();
        }
    }
    else if (!gtk_window_is_active(window))
    {
        gtk_window_present_with_time(window, event.time);
        mActivating = true;
    }
    if (mDestroyed)
        return true;

    mButtons |= uint32_t(button);
    ++mPressCount;
    gint doubleClickTime = 400;
    gint doubleClickDistance = 5;
    g_object_get(gtk_widget_get_settings(mArea), "gtk-double-click-time", &doubleClickTime,
                 "gtk-double-click-distance", &doubleClickDistance, nullptr);
    const bool isDouble = mDoubleClicks.Press(button, mLastPoint.x, mLastPoint.y, event.time,
                                              uint32_t(std::max(doubleClickTime, 0)), doubleClickDistance);
    SendButton(isDouble ? 2 : 0, button, MouseModifiersFromGdkState(event.state));
    return true;
}

bool OSWindow::HandleButtonRelease(const GdkEventButton& event)
{
    const int32_t button = MouseButtonFromGdk(event.button);
    if (button == 0)
        return false;
    // The mask is cleared before the release is dispatched (GDK's state
    // still shows the button).
    const bool wasDown = (mButtons & uint32_t(button)) != 0;
    mButtons &= ~uint32_t(button);
    if (mButtons == 0)
        mPressCount = 0;
    if (!wasDown)
        return true;
    if (!TakesInput())
    {
        // A modal loop began after the press (a handler of it opened one):
        // the release will not come, so the control that took the press
        // loses its capture, as a disabled window loses it on Windows.
        if (const RCPtr<LRootWindow> root = mRootWindow)
        {
            if (mObserver != nullptr)
                mObserver->OnCaptureLost();
            root->CancelCapture();
        }
        return true;
    }
    mLastPoint = PointT<int32_t>(Floor(event.x), Floor(event.y));
    SendButton(1, button, MouseModifiersFromGdkState(event.state));
    return true;
}

bool OSWindow::HandleMotion(const GdkEventMotion& event)
{
    if (!TakesInput())
        return true;
    mLastPoint = PointT<int32_t>(Floor(event.x), Floor(event.y));
    SendMove(MouseModifiersFromGdkState(event.state));
    return true;
}

bool OSWindow::HandleEnter(const GdkEventCrossing& event)
{
    if (event.mode == GDK_CROSSING_NORMAL || event.mode == GDK_CROSSING_UNGRAB)
        mPointerInside = true;
    // XWayland keeps the relative motion the desktop sends as the pointer
    // leaves its windows and adds it to the pointer's place once the pointer
    // is back in one: the X server then puts the next presses there, outside
    // the window (on the root window), until the pointer moves again.  A
    // click that comes back to the window without a move in between (the
    // click that gives it the focus back, a menu title clicked again and
    // again) would never reach it.  A warp to the pointer's own place sets
    // the X server right, so the window asks for one as the pointer comes
    // in with no button held: relative to the window itself, and only where
    // a seat of the desktop gives XWayland a pointer (see XWaylandProbe.h:
    // XWayland 22 crashes on the warp otherwise, and every X program of the
    // desktop with it).
    if (event.mode == GDK_CROSSING_NORMAL && ButtonsFromGdkState(event.state) == 0)
    {
        if (const PointerResync& resync = PointerResyncOverride())
            resync();
        else if (IsXWaylandDisplay() && HasXWaylandPointer())
            ResyncPointerWithin(event.window);
    }
    return false;
}

void OSWindow::SetPointerResync(PointerResync resync)
{
    PointerResyncOverride() = std::move(resync);
}

bool OSWindow::HandleLeave(const GdkEventCrossing& event)
{
    if (event.detail == GDK_NOTIFY_INFERIOR)
        return false;
    if (event.mode != GDK_CROSSING_NORMAL && event.mode != GDK_CROSSING_UNGRAB)
        return false;
    mPointerInside = false;
    if (!TakesInput() || mButtons != 0)
        return false;
    // Leaving with no button held: the root window sees the pointer once
    // more, outside, so that hover and tool tips end.
    const PointT<int32_t> point(Floor(event.x), Floor(event.y));
    const bool outside = point.x < 0 || point.y < 0 || point.x >= mClientWidth.load() || point.y >= mClientHeight.load();
    if (!outside)
        return false;
    mLastPoint = point;
    SendMove(MouseModifiersFromGdkState(event.state));
    return false;
}

bool OSWindow::HandleScroll(const GdkEventScroll& event)
{
    if (!TakesInput())
        return true;
    mLastPoint = PointT<int32_t>(Floor(event.x), Floor(event.y));
    const uint32_t modifiers = MouseModifiersFromGdkState(event.state);
    double vertical = 0.0;
    double horizontal = 0.0;
    switch (event.direction)
    {
    case GDK_SCROLL_UP:
        vertical = WheelAccumulator::kStep;
        break;
    case GDK_SCROLL_DOWN:
        vertical = -WheelAccumulator::kStep;
        break;
    case GDK_SCROLL_LEFT:
        horizontal = -WheelAccumulator::kStep;
        break;
    case GDK_SCROLL_RIGHT:
        horizontal = WheelAccumulator::kStep;
        break;
    case GDK_SCROLL_SMOOTH:
        vertical = WheelAccumulator::VerticalFromSmooth(event.delta_y);
        horizontal = WheelAccumulator::HorizontalFromSmooth(event.delta_x);
        break;
    default:
        return true;
    }
    const std::pair<int, double> axes[] = {{WheelAccumulator::kVertical, vertical},
                                           {WheelAccumulator::kHorizontal, horizontal}};
    for (const auto& [axis, delta] : axes)
    {
        if (delta == 0.0 || mDestroyed)
            continue;
        const int32_t direction = mWheel.Add(axis, delta);
        if (direction < 0)
            continue;
        if (mObserver != nullptr)
            mObserver->OnMouseWheel(mLastPoint, modifiers, direction);
        if (const RCPtr<LRootWindow> root = mRootWindow)
            root->OnMouseWheel(mLastPoint, modifiers, direction);
    }
    return true;
}

void OSWindow::HandleGrabBroken()
{
    mPressCount = 0;
    if (mObserver != nullptr)
        mObserver->OnCaptureLost();
    if (const RCPtr<LRootWindow> root = mRootWindow)
        root->CancelCapture();
}

// ---------------------------------------------------------------------------
// Keys, focus, closing

bool OSWindow::HandleKey(const GdkEventKey& event)
{
    // The key state follows every key event, also those of a window that
    // takes no input now.
    std::vector<KeyCode> codes;
    KeyTranslator::Shared().Translate(KeyEventFromGdk(&event), codes);
    if (!TakesInput() || !mRootWindow)
        return true;
    const RCPtr<LRootWindow> root = mRootWindow;
    for (const KeyCode& code : codes)
    {
        if (mDestroyed)
            break;
        if (mObserver != nullptr)
            mObserver->OnKey(code);
        root->DispatchKey(LKeyParam::Create(code, 1));
    }
    return true;
}

void OSWindow::HandleFocus(bool gained)
{
    mActivating = false;
    if (mObserver != nullptr)
        mObserver->OnFocus(gained);
    const RCPtr<LRootWindow> root = mRootWindow;
    if (gained)
    {
        if (std::exchange(mFocusRestoredAhead, false))
            return;
        if (root)
            root->RestoreFocus();
        return;
    }
    mFocusRestoredAhead = false;
    mPressCount = 0;
    KeyTranslator::Shared().Reset();
    if (root)
        root->OnKillFocus();
}

bool OSWindow::HandleDelete()
{
    if (!mRootWindow || !TakesInput())
        return true;
    LFrameworkApp* app = GetFrameworkApp();
    const bool first = app != nullptr && app->FindRootWindow(mRootWindow) == 0;
    if (mObserver != nullptr)
        mObserver->OnClose(first);
    if (first)
    {
        if (const RCPtr<LNotificationCenter> center = GetNotificationCenter())
            center->PostNotification(NID_APP_EXIT_REQ);
    }
    else
    {
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnSystemClose();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Files dropped from other programs
//
// GTK tells a drag's files only on request (the data arrive later), and it
// sends drag-leave just before drag-drop.  So the files are asked for at the
// first motion and handed to the root window when they arrive; a leave waits
// for an idle moment and is forgotten when a drop follows it.

bool OSWindow::OfferDrop(const PointT<int32_t>& point)
{
    const RCPtr<LRootWindow> root = mRootWindow;
    const bool accepted = root && root->OnDragOver(point);
    if (mObserver != nullptr)
        mObserver->OnDragOver(point, accepted);
    return accepted;
}

bool OSWindow::HandleDragMotion(GdkDragContext* context, int32_t x, int32_t y, uint32_t time)
{
    if (!mRootWindow || !TakesInput())
    {
        gdk_drag_status(context, GdkDragAction(0), time);
        return true;
    }
    if (context != mDrag)
    {
        // A leave still waiting belongs to the drag before.
        if (mLeaveSource != 0)
        {
            g_source_remove(mLeaveSource);
            mLeaveSource = 0;
            FinishLeave();
        }
        EndDrag();
        mDrag = GDK_DRAG_CONTEXT(g_object_ref(context));
    }
    else if (mLeaveSource != 0)
    {
        // Back over the window before the leave was acted on.
        g_source_remove(mLeaveSource);
        mLeaveSource = 0;
    }
    mDragPoint = PointT<int32_t>(x, y);
    if (!mDragDataAsked)
    {
        const GdkAtom target = gtk_drag_dest_find_target(mArea, context, nullptr);
        gdk_drag_status(context, GdkDragAction(0), time);
        if (target == GDK_NONE)
            return true;
        mDragDataAsked = true;
        gtk_drag_get_data(mArea, context, target, time);
        return true;
    }
    if (!mDragEntered)
    {
        gdk_drag_status(context, GdkDragAction(0), time);
        return true;
    }
    const bool accepted = OfferDrop(mDragPoint);
    const bool copy = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0;
    gdk_drag_status(context, accepted && copy ? GDK_ACTION_COPY : GdkDragAction(0), time);
    return true;
}

void OSWindow::HandleDragData(GdkDragContext* context, int32_t, int32_t, GtkSelectionData* selection, uint32_t time)
{
    if (context != mDrag || mDestroyed)
        return;
    const guchar* bytes = gtk_selection_data_get_data(selection);
    const gint length = gtk_selection_data_get_length(selection);
    // Names the controls' text cannot carry unaltered are left out; the
    // others arrive whole, at any length.
    std::vector<std::string> paths;
    if (bytes != nullptr && length > 0)
        paths = DroppedFileNames(std::string_view(reinterpret_cast<const char*>(bytes), size_t(length)));
    if (!mDragEntered && !paths.empty() && mRootWindow)
    {
        RCPtr<LFileNameList> files = LFileNameList::Create();
        for (const std::string& path : paths)
            files->GetValue().AddItem(WideFromUtf8(path.data(), path.size()));
        mDragEntered = true;
        if (mObserver != nullptr)
            mObserver->OnDragEnter(*files);
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnDragEnter(files);
    }
    if (mDropPending)
    {
        mDropPending = false;
        DeliverDrop(context, mDragPoint, mDropTime != 0 ? mDropTime : time);
        return;
    }
    if (mDragEntered && mDrag == context)
    {
        const bool accepted = OfferDrop(mDragPoint);
        const bool copy = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0;
        gdk_drag_status(context, accepted && copy ? GDK_ACTION_COPY : GdkDragAction(0), time);
    }
}

void OSWindow::HandleDragLeave(GdkDragContext* context)
{
    if (context != mDrag || mLeaveSource != 0)
        return;
    mLeaveSource = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OSWindowCallbacks::FinishLeave, this, nullptr);
}

void OSWindow::FinishLeave()
{
    if (mDragEntered && mRootWindow)
    {
        if (mObserver != nullptr)
            mObserver->OnDragLeave();
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnDragLeave();
    }
    EndDrag();
}

bool OSWindow::HandleDragDrop(GdkDragContext* context, int32_t x, int32_t y, uint32_t time)
{
    // The leave GTK sent just before is not one.
    if (mLeaveSource != 0)
    {
        g_source_remove(mLeaveSource);
        mLeaveSource = 0;
    }
    if (!mRootWindow || !TakesInput() || context != mDrag)
    {
        gtk_drag_finish(context, FALSE, FALSE, time);
        if (context == mDrag)
            EndDrag();
        return true;
    }
    mDragPoint = PointT<int32_t>(x, y);
    if (mDragEntered)
    {
        DeliverDrop(context, mDragPoint, time);
        return true;
    }
    if (!mDragDataAsked)
    {
        const GdkAtom target = gtk_drag_dest_find_target(mArea, context, nullptr);
        if (target == GDK_NONE)
        {
            gtk_drag_finish(context, FALSE, FALSE, time);
            EndDrag();
            return true;
        }
        mDragDataAsked = true;
        gtk_drag_get_data(mArea, context, target, time);
    }
    // The files are on their way: the drop is delivered when they come.
    mDropPending = true;
    mDropTime = time;
    return true;
}

void OSWindow::DeliverDrop(GdkDragContext* context, const PointT<int32_t>& point, uint32_t time)
{
    const bool entered = mDragEntered;
    const bool accepted = entered && OfferDrop(point);
    // The drag is over for the window now, whatever the delivery does (it
    // may close the window).
    EndDrag();
    if (accepted)
    {
        if (mObserver != nullptr)
            mObserver->OnDrop();
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnDrop();
    }
    else if (entered && mRootWindow)
    {
        // A refused drop ends the drag as a leave does.
        if (mObserver != nullptr)
            mObserver->OnDragLeave();
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnDragLeave();
    }
    gtk_drag_finish(context, accepted ? TRUE : FALSE, FALSE, time);
}

void OSWindow::DisconnectDrops()
{
    if (mLeaveSource != 0)
    {
        g_source_remove(mLeaveSource);
        mLeaveSource = 0;
    }
    if (mArea != nullptr)
    {
        // The drop site itself goes with the widget: GTK still reads it
        // when a drag signal that is running now returns.
        using C = OSWindowCallbacks;
        g_signal_handlers_disconnect_by_func(mArea, reinterpret_cast<gpointer>(&C::DragMotion), this);
        g_signal_handlers_disconnect_by_func(mArea, reinterpret_cast<gpointer>(&C::DragLeave), this);
        g_signal_handlers_disconnect_by_func(mArea, reinterpret_cast<gpointer>(&C::DragDrop), this);
        g_signal_handlers_disconnect_by_func(mArea, reinterpret_cast<gpointer>(&C::DragData), this);
    }
    // The source learns that nothing here takes the drag any more, so that
    // it never waits for a window that is gone: a drop still waiting for its
    // files is refused, a drag still moving is told no action.
    if (mDrag != nullptr && mDropPending)
        gtk_drag_finish(mDrag, FALSE, FALSE, mDropTime);
    else if (mDrag != nullptr)
        gdk_drag_status(mDrag, GdkDragAction(0), GDK_CURRENT_TIME);
    // A drag that entered leaves the root window.
    if (mDrag != nullptr && mDragEntered && mRootWindow)
    {
        if (mObserver != nullptr)
            mObserver->OnDragLeave();
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnDragLeave();
    }
    EndDrag();
}

void OSWindow::EndDrag()
{
    if (mDrag != nullptr)
        g_object_unref(std::exchange(mDrag, nullptr));
    mDragDataAsked = false;
    mDragEntered = false;
    mDropPending = false;
    mDropTime = 0;
}

} // namespace SV::Platform
