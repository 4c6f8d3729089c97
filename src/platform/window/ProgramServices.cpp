#include "platform/window/ProgramServices.h"

#include "platform/DesktopResolution.h"
#include "platform/Shell.h"
#include "platform/graphics/PixelImage.h"
#include "platform/window/EventLoop.h"

#include <gtk/gtk.h>
#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <utility>

#include <signal.h>

namespace SV::Platform
{

namespace
{

// An integer of the X settings (through GDK, which falls back on the X
// resources for the Xft ones: Xft.dpi, else 96); 0 when there is none.
int32_t IntegerSetting(GdkScreen* screen, const char* name)
{
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_INT);
    const int32_t result = gdk_screen_get_setting(screen, name, &value) ? g_value_get_int(&value) : 0;
    g_value_unset(&value);
    return result;
}

// The signals that end the run: a request to end (SIGTERM), Ctrl+C in the
// terminal (SIGINT), and the terminal or the session going away (SIGHUP).
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kTerminationSignalCount = std::size(kTerminationSignals);

struct SignalWatch
{
    std::function<void()> handler;
    // A source per signal of kTerminationSignals; 0 for one not watched.
    guint sources[kTerminationSignalCount] = {};
};

// SIGHUP ignored from the start (the program was started by nohup): the
// user wants the run to outlive the terminal, so it stays ignored.
bool IsIgnoredHangUp(int signal)
{
    if (signal != SIGHUP)
        return false;
    struct sigaction current{};
    return ::sigaction(SIGHUP, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_IGN;
}

SignalWatch& Watch()
{
    static auto* const watch = new SignalWatch();
    return *watch;
}

gboolean OnSignal(gpointer)
{
    // The handler may replace itself: call a copy.
    const std::function<void()> handler = Watch().handler;
    if (handler)
    {
        try
        {
            handler();
        }
        catch (...)
        {
            EventLoop::Get().CaptureException(std::current_exception());
        }
    }
    return G_SOURCE_CONTINUE;
}

} // namespace

double GetScreenResolution()
{
    if (!IsGtkInitialized())
        return kPlainResolution;
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return kPlainResolution;
    DesktopScaling desktop;
    desktop.gdkScale = GivenVariable("GDK_SCALE");
    desktop.gdkDpiScale = GivenVariable("GDK_DPI_SCALE");
    // The process runs with GDK_SCALE=1, so GDK leaves the X settings as
    // they are: Xft/DPI is not replaced by Gdk/UnscaledDPI, and the window
    // scale is read here, not applied.
    desktop.windowScalingFactor = IntegerSetting(screen, "gdk-window-scaling-factor");
    desktop.unscaledDpi = IntegerSetting(screen, "gdk-unscaled-dpi");
    desktop.xftDpi = IntegerSetting(screen, "gtk-xft-dpi");
    return DesktopResolution(desktop);
}

CursorHandle CreateImageCursor(const PixelImage& image, int32_t hotSpotX, int32_t hotSpotY)
{
    if (image.IsEmpty() || !IsGtkInitialized() || gdk_display_get_default() == nullptr)
        return 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return 0;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < image.height; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < image.width; ++x)
        {
            // Cairo wants premultiplied colour.
            const uint32_t p = image.At(x, y);
            const uint32_t a = p >> 24;
            const uint32_t r = ((p >> 16) & 0xFF) * a / 255;
            const uint32_t g = ((p >> 8) & 0xFF) * a / 255;
            const uint32_t b = (p & 0xFF) * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    const int32_t hotX = std::clamp(hotSpotX, 0, image.width - 1);
    const int32_t hotY = std::clamp(hotSpotY, 0, image.height - 1);
    GdkCursor* cursor = gdk_cursor_new_from_surface(gdk_display_get_default(), surface, hotX, hotY);
    cairo_surface_destroy(surface);
    return reinterpret_cast<CursorHandle>(cursor);
}

void SetTerminationHandler(std::function<void()> handler)
{
    SignalWatch& watch = Watch();
    for (size_t i = 0; i < kTerminationSignalCount; ++i)
    {
        guint& source = watch.sources[i];
        if (source == 0)
            continue;
        g_source_remove(source);
        source = 0;
        // The default action again (GLib's own handler is gone with the last
        // source; an ignored SIGHUP was never watched and stays ignored).
        std::signal(kTerminationSignals[i], SIG_DFL);
    }
    watch.handler = std::move(handler);
    if (!watch.handler)
        return;
    // GLib turns the signals into main-loop sources (a self-pipe inside).
    for (size_t i = 0; i < kTerminationSignalCount; ++i)
    {
        const int signal = kTerminationSignals[i];
        if (!IsIgnoredHangUp(signal))
            watch.sources[i] = g_unix_signal_add(signal, &OnSignal, nullptr);
    }
}

} // namespace SV::Platform
