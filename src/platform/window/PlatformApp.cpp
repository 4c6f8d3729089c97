/*
 * Answers the framework's system calls with GTK, GDK, Pango and the POSIX clock, and falls back to
 * fixed values or the standard error where GTK is not initialised. Free functions work out
 * message-box layouts, font names, language ids and monitors; the application class calls them and
 * adds its own state: the clock, the running time, the cursor count and the clipboard object.
 * RunApplicationStartup has to come before RunMessageLoop, since it installs the clipboard and
 * monitor source and binds the exit request. That request then travels through ReceiveNotification
 * to OnExitRequest, which posts the call that ends the loop. Message boxes run a nested modal
 * loop, and the dialog's signal handlers end it with an answer.
 */
#include "platform/window/PlatformApp.h"

#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/Monitors.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/FrameworkControlTypes.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "platform/window/Cursors.h"
#include "platform/window/EventLoop.h"
#include "platform/window/GtkClipboard.h"
#include "platform/window/KeyTranslator.h"
#include "platform/window/OSWindow.h"
#include "platform/window/PlatformText.h"

#include <gtk/gtk.h>
#include <pango/pango.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string_view>

namespace SV
{

// ---------------------------------------------------------------------------
// Clock

uint32_t SystemAppClock::GetMilliseconds()
{
    // The sum is made in 64 bits and only then cut to 32, so the counter wraps cleanly every 2^32
    // ms, about 49.7 days. An uptime of 5,000,000 s is 5,000,000,000 ms and comes back as
    // 705,032,704. Callers should compare ticks by subtraction, not by size.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

// Reads the wall clock, which can jump when the system time is set, so it suits display and not
// the measuring of intervals.
LocalTime SystemAppClock::GetLocalTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec;
    tm local{};
    LocalTime result;
    // When the conversion fails the caller gets a default-constructed LocalTime, not a partly
    // filled one.
    if (localtime_r(&seconds, &local) == nullptr)
        return result;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The day of the
    // week needs no shift: 0 is Sunday.
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.dayOfWeek = local.tm_wday;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // A leap second shows as 59, as Windows never reports 60.
    result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.milliseconds = int32_t(now.tv_nsec / 1000000);
    return result;
}

// ---------------------------------------------------------------------------
// Message-box layouts

MessageBoxLayout GetMessageBoxLayout(uint32_t type)
{
    namespace A = MessageBoxAnswer;
    MessageBoxLayout layout;
    auto button = [&layout](const char* label, int32_t answer) { layout.buttons.emplace_back(label, answer); };
    // The type packs three choices. 0x124, for example, is Yes/No (0x4) with the question icon
    // (0x20) and the second button, No, as default (0x100).
    switch (type & 0xF)
    {
    case MessageBoxType::kOkCancel:
        button("_OK", A::kOk);
        button("_Cancel", A::kCancel);
        break;
    case MessageBoxType::kAbortRetryIgnore:
        button("_Abort", A::kAbort);
        button("_Retry", A::kRetry);
        button("_Ignore", A::kIgnore);
        break;
    case MessageBoxType::kYesNoCancel:
        button("_Yes", A::kYes);
        button("_No", A::kNo);
        button("_Cancel", A::kCancel);
        break;
    case MessageBoxType::kYesNo:
        button("_Yes", A::kYes);
        button("_No", A::kNo);
        break;
    case MessageBoxType::kRetryCancel:
        button("_Retry", A::kRetry);
        button("_Cancel", A::kCancel);
        break;
    case MessageBoxType::kCancelTryContinue:
        button("_Cancel", A::kCancel);
        button("_Try Again", A::kTryAgain);
        button("C_ontinue", A::kContinue);
        break;
    // Plain OK lands here along with unknown button sets, so the list holds at least one button,
    // which the indexing of the default button below relies on.
    default:
        button("_OK", A::kOk);
        break;
    }
    // The field counts buttons from 0. Type 0x204 asks for the third button of a Yes/No box; index
    // 2 is not below the size 2, so the first button, Yes, becomes the default.
    const size_t defaultIndex = (type >> 8) & 0xF;
    layout.defaultAnswer = layout.buttons[defaultIndex < layout.buttons.size() ? defaultIndex : 0].second;

    // 0 means that the box cannot be dismissed without choosing a button. Yes/No and
    // Abort/Retry/Ignore keep this value, as they have neither a Cancel button nor a single one.
    layout.escapeAnswer = 0;
    for (const auto& entry : layout.buttons)
    {
        if (entry.second == A::kCancel)
            layout.escapeAnswer = A::kCancel;
    }
    if (layout.buttons.size() == 1)
        layout.escapeAnswer = layout.buttons.front().second;
    // Unlike the escape answer, this one must never be 0, because callers return it as the result.
    // Only two sets reach the second step without an answer: Yes/No, told by its two buttons, and
    // Abort/Retry/Ignore. A new set without Cancel would need its own case here.
    layout.fallbackAnswer = layout.escapeAnswer;
    if (layout.fallbackAnswer == 0)
        layout.fallbackAnswer = layout.buttons.size() == 2 ? A::kNo : A::kAbort;

    switch (type & 0xF0)
    {
    case MessageBoxType::kIconError:
        layout.icon = MessageBoxLayout::Icon::kError;
        break;
    case MessageBoxType::kIconQuestion:
        layout.icon = MessageBoxLayout::Icon::kQuestion;
        break;
    case MessageBoxType::kIconWarning:
        layout.icon = MessageBoxLayout::Icon::kWarning;
        break;
    case MessageBoxType::kIconInformation:
        layout.icon = MessageBoxLayout::Icon::kInformation;
        break;
    default:
        layout.icon = MessageBoxLayout::Icon::kNone;
        break;
    }
    return layout;
}

// ---------------------------------------------------------------------------
// System font

SVRESULT ParseSystemFontName(const char* name, WideString& face, float& size, int32_t& style)
{
    // The outputs are cleared before the first check, so the early failure returns leave no old
    // values behind.
    face = WideString();
    size = 0;
    style = 0;
    if (name == nullptr || *name == '\0')
        return E_FAIL;
    PangoFontDescription* description = pango_font_description_from_string(name);
    if (description == nullptr)
        return E_FAIL;
    // The family is copied into a string of its own, because the text Pango returns belongs to the
    // description, which is freed before the name is converted.
    std::string family;
    if (const char* families = pango_font_description_get_family(description))
    {
        // The first of a list, trimmed.
        std::string_view first(families);
        first = first.substr(0, first.find(','));
        while (!first.empty() && (first.front() == ' ' || first.front() == '\t'))
            first.remove_prefix(1);
        while (!first.empty() && (first.back() == ' ' || first.back() == '\t'))
            first.remove_suffix(1);
        family.assign(first);
    }
    // A name such as "Bold 11" can parse without giving a family. The description has to be freed
    // on this path too.
    if (family.empty())
    {
        pango_font_description_free(description);
        return E_FAIL;
    }
    // Pango holds sizes in units of 1/PANGO_SCALE: "Cantarell Bold 11" is stored as 11 * 1024 and
    // gives 11 points. An absolute size is in pixels, so "Sans 10px" becomes 10 * 72 / 96 = 7.5
    // points.
    double points = double(pango_font_description_get_size(description)) / PANGO_SCALE;
    if (pango_font_description_get_size_is_absolute(description))
        points = points * 72.0 / 96.0;
    // Pango reports 0 for a name without a size. The negated test also catches a NaN, which a
    // plain "<= 0" would let through.
    if (!(points > 0))
        points = 9.0;
    // Weights are numbers, so heavier faces than bold (700) set the bit as well, while semi-bold
    // (600) does not.
    if (pango_font_description_get_weight(description) >= 700)
        style |= 1;
    const PangoStyle slant = pango_font_description_get_style(description);
    if (slant == PANGO_STYLE_ITALIC || slant == PANGO_STYLE_OBLIQUE)
        style |= 2;
    pango_font_description_free(description);
    face = Platform::WideFromUtf8(family.data(), family.size());
    size = float(points);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Language ids

int32_t LanguageIdFromLocaleName(const char* name)
{
    if (name == nullptr)
        return 0x0409;
    std::string_view text(name);
    // Drops the encoding and the modifier first, so "de_DE.UTF-8" and "de_DE@euro" both become
    // "de_DE". If neither mark is present, the search gives npos and the whole name is kept. The
    // rest splits at the first underscore into language and region.
    text = text.substr(0, text.find_first_of(".@"));
    const std::string_view language = text.substr(0, text.find('_'));
    const std::string_view region =
        text.find('_') == std::string_view::npos ? std::string_view() : text.substr(text.find('_') + 1);

    struct Entry
    {
        const char* language;
        const char* region; // empty: the language's default
        int32_t id;
    };
    // The first match wins, so a language's regional rows must stand before its row with the empty
    // region, which matches every region. "de_AT" stops at 0x0C07; "de_DE" passes the CH and AT
    // rows and takes 0x0407. With the empty row first, the regional ones would never be reached.
    static constexpr Entry kEntries[] = {
        {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009}, {"en", "", 0x0409},
        {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"de", "", 0x0407},   {"fr", "BE", 0x080C},
        {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C}, {"fr", "", 0x040C},   {"es", "MX", 0x080A},
        {"es", "", 0x0C0A},   {"it", "", 0x0410},   {"ja", "", 0x0411},   {"ko", "", 0x0412},
        {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004}, {"zh", "MO", 0x1404},
        {"zh", "", 0x0804},   {"pt", "PT", 0x0816}, {"pt", "", 0x0416},   {"nl", "BE", 0x0813},
        {"nl", "", 0x0413},   {"sv", "", 0x041D},   {"ru", "", 0x0419},   {"pl", "", 0x0415},
        {"cs", "", 0x0405},   {"da", "", 0x0406},   {"fi", "", 0x040B},   {"nb", "", 0x0414},
        {"no", "", 0x0414},   {"tr", "", 0x041F},   {"el", "", 0x0408},   {"hu", "", 0x040E},
    };
    for (const Entry& entry : kEntries)
    {
        // The comparison is exact and case-sensitive: "DE_de" matches no row and ends at the
        // default below.
        if (language == entry.language && (*entry.region == '\0' || region == entry.region))
            return entry.id;
    }
    return 0x0409;
}

int32_t UserLanguageId()
{
    // This is the POSIX order of precedence for message locales, and an empty variable counts as
    // unset. The first one with a value decides alone: an LC_ALL of "C" gives 0x0409 even when
    // LANG names German.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return LanguageIdFromLocaleName(value);
    }
    return 0x0409;
}

// ---------------------------------------------------------------------------
// LPlatformApp

LPlatformApp::LPlatformApp(const RCPtr<LControlFactory>& controlFactory, const RCPtr<LStringTable>& frameworkStrings,
                           const NarrowString& commandLine, int32_t language)
    : LFrameworkApp(controlFactory, frameworkStrings, commandLine),
      clock(std::make_shared<SystemAppClock>()),
      languageId(language == -1 ? UserLanguageId() : language)
{
    // Starting from the present tick makes the running time begin near 0 instead of at the
    // machine's uptime.
    lastTick = clock->GetMilliseconds();
    // The standard controls sit below this layer: their types are handed
    // down to the framework's start-up here.
    SetStartupControlTypes(GetFrameworkControlTypes());
}

LPlatformApp::~LPlatformApp()
{
    // The monitor source is global, so it is taken back only if this object installed it.
    if (monitorSourceInstalled)
        SetMonitorSource(nullptr);
    // The clipboard service was given a plain pointer to the object this application owns, so the
    // pointer has to be withdrawn before the member is destroyed. If another system has been
    // installed since, it is left in place.
    if (clipboardSystem && LClipboard::GetSystem() == clipboardSystem.get())
        LClipboard::SetSystem(nullptr);
}

int LPlatformApp::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification)
{
    static const NotificationId exitRequest = InternNotificationId(NID_APP_EXIT_REQ);
    if (!notification || notification->GetId() != exitRequest)
        return LFrameworkApp::ReceiveNotification(sender, notification);
    // A refused request stops here: the framework does not see it, and neither the windows nor the
    // loop are touched.
    if (!CanExit())
        return 0;
    const int result = LFrameworkApp::ReceiveNotification(sender, notification);
    OnExitRequest();
    return result;
}

bool LPlatformApp::CanExit()
{
    return true;
}

void LPlatformApp::OnExitRequest()
{
    // Without GTK there are no windows to hide and no loop to end.
    if (!Platform::IsGtkInitialized())
        return;
    // The windows leave the screen at once (their placement is kept); the
    // program tears down out of sight.
    for (Platform::OSWindow* window : Platform::OSWindow::GetWindows())
    {
        if (!window->IsDestroyed())
            window->Show(0);
    }
    // Pushes the hide requests to the display server now, since the tear-down that follows may
    // keep the program from flushing them for a while.
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_flush(display);
    // After the events already waiting (the windows closing), as the quit
    // message comes last on Windows.
    Platform::EventLoop::PostToUiThread([] {
        // The posted function captures nothing, so it does not depend on this object still being
        // alive. It checks the loop when it runs, not when it is posted, because the loop may have
        // ended in between.
        Platform::EventLoop& loop = Platform::EventLoop::Get();
        if (loop.IsRunning())
            loop.Quit(0);
    });
}

CursorHandle LPlatformApp::LoadCursor(const WideString& cursorName)
{
    return Platform::LoadNamedCursor(cursorName);
}

int32_t LPlatformApp::GetLanguageId()
{
    return languageId;
}

SVRESULT LPlatformApp::GetSystemFont(WideString& face, float& size, int32_t& style)
{
    if (Platform::IsGtkInitialized())
    {
        if (GtkSettings* settings = gtk_settings_get_default())
        {
            // g_object_get hands over a copy of the string, which has to be freed whether or not
            // it parses. The name stays null when the setting has no value; both the parser and
            // g_free accept that.
            gchar* name = nullptr;
            g_object_get(settings, "gtk-font-name", &name, nullptr);
            const SVRESULT parsed = ParseSystemFontName(name, face, size, style);
            g_free(name);
            if (parsed == S_OK)
                return S_OK;
        }
    }
    // A failed parse has cleared the outputs, so all three are set again here.
    face = WideString(u"Arial");
    size = 9.0f;
    style = 0;
    return S_OK;
}

RectL Platform::PrimaryWorkArea()
{
    const std::vector<MonitorArea> monitors = ReadMonitors();
    const int32_t primary = PrimaryMonitor(monitors);
    // A negative index means that no monitor was chosen, as with an empty list; the fixed
    // rectangle then gives callers a usable area to place windows in.
    return primary >= 0 ? monitors[size_t(primary)].workArea : RectL(0, 0, 1920, 1040);
}

std::vector<MonitorArea> Platform::ReadMonitors()
{
    std::vector<MonitorArea> monitors;
    if (!Platform::IsGtkInitialized())
        return monitors;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return monitors;
    // Read afresh each time: GDK follows monitors plugged in and taken away
    // while the program runs.
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i)
    {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor == nullptr)
            continue;
        GdkRectangle bounds{};
        GdkRectangle work{};
        gdk_monitor_get_geometry(monitor, &bounds);
        gdk_monitor_get_workarea(monitor, &work);
        // A monitor without an area is left out, so the list can be shorter than GDK's count and
        // its indexes need not match GDK's.
        if (bounds.width <= 0 || bounds.height <= 0)
            continue;
        // GDK gives a monitor other than the primary its whole area as its
        // work area where the window manager names no work area per
        // monitor (_NET_WORKAREA is one rectangle for the whole screen).
        const RectL whole(bounds.x, bounds.y, bounds.width, bounds.height);
        // An empty work area is replaced by the monitor's full bounds, so no entry carries a work
        // area of zero size.
        const RectL workArea = work.width > 0 && work.height > 0 ? RectL(work.x, work.y, work.width, work.height) : whole;
        monitors.push_back(MonitorArea{whole, workArea, gdk_monitor_is_primary(monitor) != FALSE});
    }
    return monitors;
}

RectL LPlatformApp::GetWorkArea()
{
    return Platform::PrimaryWorkArea();
}

double LPlatformApp::GetTime()
{
    // Each call adds the time since the call before. With lastTick at 4294967000 and the counter
    // wrapped round to 704, the unsigned subtraction gives 1000 and the running time grows by 1.0
    // s. This holds while calls are less than 2^31 ms apart, about 24.8 days.
    const uint32_t now = clock->GetMilliseconds();
    // A signed difference: the counter's wrap adds the right amount.
    runningTime += double(int32_t(now - lastTick)) / 1000.0;
    lastTick = now;
    return runningTime;
}

uint32_t LPlatformApp::GetTickCount()
{
    return clock->GetMilliseconds();
}

void LPlatformApp::GetLocalTime(LocalTime& time)
{
    time = clock->GetLocalTime();
}

void LPlatformApp::SetClock(std::shared_ptr<IAppClock> newClock)
{
    clock = newClock ? std::move(newClock) : std::make_shared<SystemAppClock>();
    // The new clock may count from a quite different value. Taking its tick as the new base keeps
    // that gap out of the running time; the time between the last GetTime and this call is not
    // counted.
    lastTick = clock->GetMilliseconds();
}

void LPlatformApp::GetKeyState(int32_t virtualKey, bool& down, bool& toggled)
{
    namespace VK = VirtualKey;
    // Both outputs are set first, so the early returns below report a key that is up and not
    // toggled.
    down = false;
    toggled = false;
    const uint32_t key = uint32_t(virtualKey);
    // Pointer buttons are asked of GDK at the moment of the call and not of the key translator.
    // They have no toggle state, so toggled stays false.
    if (key == VK::kLeftButton || key == VK::kRightButton || key == VK::kMiddleButton)
    {
        if (!Platform::IsGtkInitialized())
            return;
        GdkDisplay* display = gdk_display_get_default();
        GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
        GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
        if (pointer == nullptr)
            return;
        GdkModifierType mask = GdkModifierType(0);
        // The root window serves only as a reference for the query. The position is not wanted,
        // hence the two null pointers; the mask carries the buttons held.
        gdk_window_get_device_position(gdk_screen_get_root_window(gdk_display_get_default_screen(display)), pointer,
                                       nullptr, nullptr, &mask);
        // GDK numbers the middle button 2 and the right button 3.
        const guint bit = key == VK::kLeftButton    ? GDK_BUTTON1_MASK
                          : key == VK::kMiddleButton ? GDK_BUTTON2_MASK
                                                     : GDK_BUTTON3_MASK;
        down = (mask & bit) != 0;
        return;
    }
    const Platform::KeyTranslator& keys = Platform::KeyTranslator::Shared();
    down = keys.IsKeyDown(key);
    toggled = keys.IsKeyToggled(key);
    // Only the three lock keys have their toggle replaced; for other keys the translator's value
    // stands, and down comes from the translator in either case.
    if ((key == VK::kCapital || key == VK::kNumLock || key == VK::kScroll) && Platform::IsGtkInitialized())
    {
        // The lock states as the keyboard shows them, whatever window had
        // the focus when they changed.
        if (GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default()))
        {
            toggled = key == VK::kCapital  ? gdk_keymap_get_caps_lock_state(keymap)
                      : key == VK::kNumLock ? gdk_keymap_get_num_lock_state(keymap)
                                            : gdk_keymap_get_scroll_lock_state(keymap);
        }
    }
}

namespace
{

// Without a display the message goes to the standard error.
int32_t WriteMessageToStandardError(const WideString& text, const WideString& caption, uint32_t type)
{
    const std::string line = Platform::Utf8FromWide(caption) + ": " + Platform::Utf8FromWide(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return GetMessageBoxLayout(type).fallbackAnswer;
}

} // namespace

int32_t LPlatformApp::MessageBox(const WideString& text, const WideString& caption, uint32_t type)
{
    // The hook is asked before the display is checked, so it also works where GTK was never
    // initialised.
    if (messageBoxHook)
        return messageBoxHook(text, caption, type);
    if (!Platform::IsGtkInitialized())
        return WriteMessageToStandardError(text, caption, type);
    return ShowMessageDialog(text, caption, type);
}

namespace
{

// Lives on the stack of RunMessageDialog and is passed to the signal handlers by address, so the
// handlers must be disconnected before that function returns.
struct DialogRun
{
    GtkWidget* dialog = nullptr;
    int32_t escapeAnswer = 0;
};

// Button responses are the answers themselves, which are positive, while GTK's own response codes
// are negative. The sign is therefore enough to tell them apart.
void OnDialogResponse(GtkDialog*, gint response, gpointer data)
{
    const DialogRun* run = static_cast<const DialogRun*>(data);
    int32_t answer = response;
    if (response == GTK_RESPONSE_DELETE_EVENT)
    {
        // The close box and Escape: only where Windows allows them.
        answer = run->escapeAnswer;
        // Returning without ending the loop keeps the box open, so a Yes/No box has to be answered
        // with one of its buttons.
        if (answer == 0)
            return;
    }
    else if (response <= 0)
    {
        return;
    }
    Platform::EventLoop::Get().EndModal(run->dialog, answer);
}

// The box went with its owner: end its loop (with the fallback answer).
void OnDialogDestroy(GtkWidget*, gpointer data)
{
    const DialogRun* run = static_cast<const DialogRun*>(data);
    // 0 is no button's answer; RunMessageDialog takes it as a sign to use the fallback.
    Platform::EventLoop::Get().EndModal(run->dialog, 0);
}

// The window of the active root window, else of the first one.
GtkWindow* MessageBoxOwner(LFrameworkApp& app)
{
    RCPtr<LRootWindow> window = app.GetActiveRootWindow();
    if (!window && app.GetRootWindows().GetCount() > 0)
        window = app.GetRootWindows().GetItem(0);
    if (!window)
        return nullptr;
    Platform::OSWindow* osWindow = Platform::OSWindow::FromRootWindow(window.Get());
    // A window already destroyed, or without its GTK window, cannot be a parent. The box is then
    // shown without an owner instead of not at all.
    if (osWindow == nullptr || osWindow->IsDestroyed() || osWindow->GetGtkWindow() == nullptr)
        return nullptr;
    return GTK_WINDOW(osWindow->GetGtkWindow());
}

} // namespace

namespace
{

// The modal GTK dialog over owner (null: a box of its own, kept above).
int32_t RunMessageDialog(GtkWindow* owner, const WideString& text, const WideString& caption, uint32_t type)
{
    const MessageBoxLayout layout = GetMessageBoxLayout(type);
    GtkMessageType messageType = GTK_MESSAGE_OTHER;
    switch (layout.icon)
    {
    case MessageBoxLayout::Icon::kError:
        messageType = GTK_MESSAGE_ERROR;
        break;
    case MessageBoxLayout::Icon::kQuestion:
        messageType = GTK_MESSAGE_QUESTION;
        break;
    case MessageBoxLayout::Icon::kWarning:
        messageType = GTK_MESSAGE_WARNING;
        break;
    case MessageBoxLayout::Icon::kInformation:
        messageType = GTK_MESSAGE_INFO;
        break;
    case MessageBoxLayout::Icon::kNone:
        break;
    }
    const std::string message = Platform::Utf8FromWide(text);
    const std::string title = Platform::Utf8FromWide(caption);
    // The text goes through "%s", so a percent sign in a message is printed and not read as a
    // format. GTK adds no buttons of its own; those of the layout follow, each with its answer as
    // the response id.
    GtkWidget* dialog = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               messageType, GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    for (const auto& [label, answer] : layout.buttons)
        gtk_dialog_add_button(GTK_DIALOG(dialog), label.c_str(), answer);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), layout.defaultAnswer);
    // Removes the close button where the box has no escape answer. OnDialogResponse still has to
    // check, as Escape and the window manager can ask for closing without it.
    gtk_window_set_deletable(GTK_WINDOW(dialog), layout.escapeAnswer != 0);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), owner == nullptr);
    // Centred over its owner, inside the work area of the owner's monitor
    // (GTK keeps it there), not wherever the window manager would put it.
    if (owner != nullptr)
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);

    // The record must be filled before the handlers are connected. The reference taken next keeps
    // the dialog object valid even if its owner destroys it during the loop, so the calls after
    // RunModal still have an object to work on.
    DialogRun run;
    run.dialog = dialog;
    run.escapeAnswer = layout.escapeAnswer;
    // Destroying the box with its owner must not leave the loop running.
    g_object_ref_sink(dialog);
    const gulong responseHandler = g_signal_connect(dialog, "response", G_CALLBACK(&OnDialogResponse), &run);
    const gulong destroyHandler = g_signal_connect(dialog, "destroy", G_CALLBACK(&OnDialogDestroy), &run);
    // The close box and Escape: GtkDialog answers them with a response and
    // then destroys the box; the box stays until its loop has ended.
    g_signal_connect(dialog, "delete-event", G_CALLBACK(&gtk_true), nullptr);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    // Blocks here, handling events, until one of the two handlers calls EndModal for this dialog.
    int32_t answer = Platform::EventLoop::Get().RunModal(dialog);
    // A box destroyed with its owner has lost its handlers already.
    for (const gulong handler : {responseHandler, destroyHandler})
    {
        // Disconnecting has to come before the destroy below. Otherwise that destroy would emit
        // the signal and call EndModal again for a loop that has already ended.
        if (g_signal_handler_is_connected(dialog, handler))
            g_signal_handler_disconnect(dialog, handler);
    }
    // Destroying a box that went with its owner does no harm, as the reference still holds the
    // object; the unref then lets it go.
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    // An Abort/Retry/Ignore box whose owner is closed gets 0 from the loop and so answers Abort
    // (3).
    if (answer <= 0)
        answer = layout.fallbackAnswer;
    return answer;
}

} // namespace

int32_t LPlatformApp::ShowMessageDialog(const WideString& text, const WideString& caption, uint32_t type)
{
    return RunMessageDialog(MessageBoxOwner(*this), text, caption, type);
}

int32_t ShowUnownedMessageBox(const WideString& text, const WideString& caption, uint32_t type)
{
    // This function belongs to no application object, so a message-box hook set on one has no
    // effect here.
    if (!Platform::IsGtkInitialized())
        return WriteMessageToStandardError(text, caption, type);
    return RunMessageDialog(nullptr, text, caption, type);
}

RCPtr<LControl> LPlatformApp::CreateControl(const WideString& skinName)
{
    // Without a factory the caller gets a null control and has to check for it.
    const RCPtr<LControlFactory>& factory = GetControlFactory();
    if (!factory)
        return RCPtr<LControl>();
    return factory->CreateNamedControl(skinName, RCPtr<LRootWindow>());
}

void LPlatformApp::ShowCursor(bool show)
{
    // Only a step between 0 and -1 changes what is seen. Two hides take the count to -2; the first
    // show brings it to -1 and the pointer stays hidden, the second brings it to 0 and it returns.
    // The count moves even without a display, so the calls still have to be paired.
    const int32_t before = cursorDisplayCount;
    cursorDisplayCount += show ? 1 : -1;
    const bool wasShown = before >= 0;
    const bool shown = cursorDisplayCount >= 0;
    if (wasShown == shown || !Platform::IsGtkInitialized())
        return;
    // One blank cursor serves all the windows. Each GDK window takes its own reference when the
    // cursor is set, so the one made here is released after the loop.
    GdkCursor* hidden = nullptr;
    if (!shown)
        hidden = gdk_cursor_new_from_name(gdk_display_get_default(), "none");
    for (Platform::OSWindow* window : Platform::OSWindow::GetWindows())
    {
        if (window == nullptr || window->IsDestroyed() || window->GetDrawingArea() == nullptr)
            continue;
        GdkWindow* native = gtk_widget_get_window(window->GetDrawingArea());
        // A drawing area has no GDK window until it is realised, so there is nothing to set the
        // cursor on yet.
        if (native == nullptr)
            continue;
        if (!shown)
            gdk_window_set_cursor(native, hidden);
        else
            gdk_window_set_cursor(native, reinterpret_cast<GdkCursor*>(Platform::GetCurrentCursor()));
    }
    if (hidden != nullptr)
        g_object_unref(hidden);
}

SVRESULT LPlatformApp::SetCursorPos(const PointT<int32_t>& screenPoint)
{
    if (!Platform::IsGtkInitialized())
        return E_FAIL;
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr)
        return E_FAIL;
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), screenPoint.x, screenPoint.y);
    // Sends the move at once instead of leaving it in the output buffer until the next flush.
    gdk_display_flush(display);
    return S_OK;
}

int32_t LPlatformApp::GetRendererType()
{
    return kRendererTypeGDI;
}

SVRESULT LPlatformApp::OnPowerBroadcast(uintptr_t, intptr_t)
{
    return 1;
}

SVRESULT LPlatformApp::RunApplicationStartup()
{
    // The test for an existing object keeps a second start-up call from replacing a clipboard that
    // the service still points to.
    if (Platform::IsGtkInitialized() && !clipboardSystem)
    {
        clipboardSystem = std::make_unique<Platform::GtkClipboardSystem>();
        // Another program took the clipboard: the service forgets its
        // object.
        clipboardSystem->SetOwnershipLostHandler([] {
            // The application is looked up when the clipboard is lost and not captured, so the
            // handler finds null and does nothing once there is no application.
            LFrameworkApp* app = GetFrameworkApp();
            if (app == nullptr)
                return;
            if (const RCPtr<LClipboard> service = app->GetClipboard())
                service->SetContents(RCPtr<LRefCountedObject>());
        });
        LClipboard::SetSystem(clipboardSystem.get());
    }
    // Windows and dialogs place themselves on the monitors GDK knows of,
    // from the start-up's main window on.
    if (Platform::IsGtkInitialized() && !monitorSourceInstalled)
    {
        SetMonitorSource(&Platform::ReadMonitors);
        monitorSourceInstalled = true;
    }
    // On failure the clipboard and the monitor source stay installed; the destructor takes them
    // back.
    if (IsFailedResult(LFrameworkApp::RunApplicationStartup()))
        return E_FAIL;
    // Exit requests posted from any thread reach ReceiveNotification.
    RegisterNotification(GetNotificationCenter(), NID_APP_EXIT_REQ);
    const KeyCode altF4 = KeyCode::FromString(WideString(u"Alt+VKEY_F4"));
    if (const RCPtr<LGlobalHotKeyManager>& hotKeys = GetHotKeyManager())
    {
        // The table is checked after the framework's start-up, so a binding of Alt+F4 made by then
        // is kept.
        if (hotKeys->GetTable().FindNotification(altF4) == nullptr)
            hotKeys->GetTable().Register(altF4, NID_APP_EXIT_REQ);
    }
    return S_OK;
}

SVRESULT LPlatformApp::RunMessageLoop()
{
    if (!Platform::IsGtkInitialized())
        return E_FAIL;
    Platform::EventLoop& loop = Platform::EventLoop::Get();
    // The pump must be in place before RunMain. Both functions capture this object: the first lets
    // the loop process notifications, the second tells it whether the application is exiting.
    loop.SetPump([this](bool idle) { return ProcessNotifications(idle); }, [this] { return IsExiting(); });
    // The pump must not outlive the application, whichever way the loop
    // ends.
    struct PumpReset
    {
        // A destructor does the reset so that it also runs when RunMain leaves by an exception.
        ~PumpReset() { Platform::EventLoop::Get().SetPump(nullptr, nullptr); }
    } reset;
    loop.RunMain();
    return S_OK;
}

} // namespace SV
