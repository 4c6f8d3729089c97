/*
 * Shows a start-up image in a GTK popup, with a progress bar painted over it and a repeating tick
 * for the caller. Open copies the image to a canvas and connects the draw signal; ShowProgress
 * only stores the bar and queues a redraw, and Draw paints everything from the stored state. Ticks
 * run from the event loop and may stop or restart the timer or destroy the window, so the timer
 * job reaches the object through a shared cell that the destructor clears. Close undoes Open,
 * after which the window can be opened again.
 */
#include "platform/window/SplashWindow.h"

#include "platform/graphics/Canvas.h"
#include "platform/window/EventLoop.h"
#include "platform/window/PlatformApp.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

namespace SV::Platform
{

namespace
{

// The bar's look: a frame, the track inside it and the filled part.
constexpr uint32_t kBarFrame = 0xFF464D57;
constexpr uint32_t kBarTrack = 0xFF272B31;
constexpr uint32_t kBarFill = 0xFF3FA7F5;

void SetColor(cairo_t* cr, uint32_t argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

void FillRect(cairo_t* cr, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb)
{
    // A bar narrower or lower than its frame gives an inner size of zero or less; cairo would draw
    // a negative size to the other side of x or y.
    if (width <= 0 || height <= 0)
        return;
    SetColor(cr, argb);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

} // namespace

struct SplashCallbacks
{
    static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data)
    {
        // An exception must not unwind through GTK's C frames, so it is handed to the event loop
        // instead.
        try
        {
            static_cast<GtkSplashWindow*>(data)->Draw(cr);
        }
        catch (...)
        {
            EventLoop::Get().CaptureException(std::current_exception());
        }
        // TRUE ends the emission, so GTK's own drawing does not follow and paint over the image.
        return TRUE;
    }
};

GtkSplashWindow::GtkSplashWindow() = default;

// Close destroys the widget first, because its draw signal carries a raw pointer to this object.
// The cell is then nulled for a tick that is still running and holds it.
GtkSplashWindow::~GtkSplashWindow()
{
    Close();
    if (mAlive)
        *mAlive = nullptr;
}

RectL GtkSplashWindow::GetWorkArea()
{
    return PrimaryWorkArea();
}

bool GtkSplashWindow::Open(const PixelImage& image, const PointT<int32_t>& position, const std::string& title)
{
    if (!IsGtkInitialized() || !IsUiThread() || image.IsEmpty() || mWindow != nullptr)
        return false;
    mImage = std::make_unique<Canvas>(image.width, image.height);
    mImage->DrawImage(image, 0, 0, image.width, image.height, 0, 0);
    mOrigin = position;
    // Drops a bar set before the window was opened; ShowProgress has to be called after Open to be
    // seen.
    mHasBar = false;

    mWindow = gtk_window_new(GTK_WINDOW_POPUP);
    GtkWindow* window = GTK_WINDOW(mWindow);
    // GTK takes only valid UTF-8, so a malformed title becomes an empty one.
    gtk_window_set_title(window, g_utf8_validate(title.data(), gssize(title.size()), nullptr) ? title.c_str() : "");
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_accept_focus(window, FALSE);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_widget_set_app_paintable(mWindow, TRUE);
    // The image's alpha shapes the window where windows are composited.
    GdkScreen* screen = gtk_widget_get_screen(mWindow);
    GdkVisual* rgba = screen != nullptr ? gdk_screen_get_rgba_visual(screen) : nullptr;
    // Draw relies on this choice, and the visual has to be set before gtk_widget_show realises the
    // window.
    mTranslucent = rgba != nullptr && gdk_screen_is_composited(screen);
    if (mTranslucent)
        gtk_widget_set_visual(mWindow, rgba);
    gtk_widget_set_size_request(mWindow, image.width, image.height);
    gtk_window_set_default_size(window, image.width, image.height);
    gtk_window_move(window, position.x, position.y);
    g_signal_connect(mWindow, "draw", G_CALLBACK(&SplashCallbacks::Draw), this);
    gtk_widget_show(mWindow);
    return true;
}

void GtkSplashWindow::Draw(cairo_t* cr)
{
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (mTranslucent)
    {
        // SOURCE replaces the pixels together with their alpha, so transparent parts of the image
        // leave the window transparent rather than showing what was there before.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    }
    else
    {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    if (mImage)
    {
        cairo_set_source_surface(cr, mImage->NativeSurface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (mHasBar)
    {
        // The bar is given in screen coordinates, while cairo draws relative to the window. With
        // the window at x 500, a bar at x 520 is drawn at 20.
        const int32_t x = mBar.x - mOrigin.x;
        const int32_t y = mBar.y - mOrigin.y;
        const int32_t innerWidth = mBar.width - 2;
        FillRect(cr, x, y, mBar.width, mBar.height, kBarFrame);
        FillRect(cr, x + 1, y + 1, innerWidth, mBar.height - 2, kBarTrack);
        // The product is formed in 64 bits so that a wide bar cannot overflow it. A bar 202 wide
        // has 200 inside its frame, and position 37 fills 74 of them; positions outside 0 to 100
        // are clamped.
        const int32_t filled = innerWidth > 0 ? int32_t(int64_t(innerWidth) * std::clamp(mPosition, 0, 100) / 100) : 0;
        FillRect(cr, x + 1, y + 1, filled, mBar.height - 2, kBarFill);
    }
    cairo_restore(cr);
}

void GtkSplashWindow::ShowProgress(const RectL& rect, int32_t position)
{
    mHasBar = true;
    mBar = rect;
    mPosition = position;
    if (mWindow != nullptr)
        gtk_widget_queue_draw(mWindow);
}

void GtkSplashWindow::StartTimer(uint32_t periodMs, std::function<void()> tick)
{
    // Clears mTimer before the new tick is stored, so the job of the previous timer no longer
    // counts as current.
    StopTimer();
    mTick = std::move(tick);
    if (!mAlive)
        mAlive = std::make_shared<GtkSplashWindow*>(this);
    // The timer's own id is not known inside its job: it checks that it is
    // still the window's timer through a count of the timers started.
    const unsigned generation = ++mTimerGeneration;
    std::weak_ptr<GtkSplashWindow*> alive = mAlive;
    mTimer = EventLoop::AddTimer(std::max<uint32_t>(periodMs, 1), [alive, generation] {
        const std::shared_ptr<GtkSplashWindow*> held = alive.lock();
        GtkSplashWindow* self = held ? *held : nullptr;
        // Refuses to tick when the window is gone, the timer was stopped, or a later StartTimer
        // has raised the generation.
        if (self == nullptr || self->mTimer == 0 || self->mTimerGeneration != generation)
            return false;
        // The tick may call StartTimer, which assigns mTick; running a copy keeps the function
        // alive until it returns.
        const std::function<void()> tick = self->mTick;
        if (tick)
            tick();
        // The tick may have destroyed the window, so self is read again from the cell, which held
        // keeps alive. A tick that stopped or replaced its own timer makes the job return false.
        self = held ? *held : nullptr;
        return self != nullptr && self->mTimer != 0 && self->mTimerGeneration == generation;
    });
}

void GtkSplashWindow::StopTimer()
{
    // mTimer is zeroed before the removal, so a job in progress sees the stop as soon as its tick
    // returns.
    const unsigned timer = mTimer;
    mTimer = 0;
    EventLoop::RemoveTimer(timer);
}

// Can be called repeatedly: a null mWindow is skipped. The widget goes before the canvas it is
// painted from.
void GtkSplashWindow::Close()
{
    StopTimer();
    if (mWindow != nullptr)
    {
        gtk_widget_destroy(mWindow);
        mWindow = nullptr;
    }
    mImage.reset();
    mHasBar = false;
}

std::unique_ptr<ISplashWindow> CreateSplashWindow()
{
    return std::make_unique<GtkSplashWindow>();
}

} // namespace SV::Platform
