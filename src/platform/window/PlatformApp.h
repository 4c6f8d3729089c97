// LPlatformApp: the framework application's system services on Linux.
//
// It supplies the operations LFrameworkApp leaves to the system:
//   - the system font from GTK's "gtk-font-name" (never failing: Arial 9
//     when GTK has none or it cannot be read);
//   - the work area of the primary (else the first) monitor;
//   - the key state: keys from the key translator's shared state, Caps,
//     Num and Scroll Lock toggles and the pointer buttons from GDK;
//   - modal message boxes with Windows' types and answers;
//   - the clock: GetTickCount (a monotonic millisecond counter truncated to
//     32 bits), GetTime (the running time in seconds, summed from tick
//     differences so that the counter's wrap does no harm) and GetLocalTime,
//     all from an injectable clock;
//   - cursors by name, the pointer (SetCursorPos, ShowCursor's display
//     counter), the message loop (the event loop's main loop with the idle
//     pump), the renderer type (GDI, 1), the language id.
// At start-up it installs GTK's clipboard as the clipboard service's system
// clipboard (losing it to another program makes the service forget its
// object), registers for the exit request and binds Alt+F4 to it unless the
// key is taken; the exit request, once the framework has handled it, ends
// the message loop.
//
// The program's own parts (names, folders, settings files, its windows)
// stay for the program's application class.
#pragma once

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/Monitors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SV
{

namespace Platform
{
class GtkClipboardSystem;
}

// The clock the application reads.
class IAppClock
{
public:
    virtual ~IAppClock() = default;
    // A monotonic millisecond counter, truncated to 32 bits (it wraps).
    virtual uint32_t GetMilliseconds() = 0;
    // The local wall-clock time.
    virtual LocalTime GetLocalTime() = 0;
};

// CLOCK_MONOTONIC and the local time zone's wall clock.
class SystemAppClock final : public IAppClock
{
public:
    uint32_t GetMilliseconds() override;
    LocalTime GetLocalTime() override;
};

// Windows' message-box types and answers.
namespace MessageBoxType
{
inline constexpr uint32_t kOk = 0x0;
inline constexpr uint32_t kOkCancel = 0x1;
inline constexpr uint32_t kAbortRetryIgnore = 0x2;
inline constexpr uint32_t kYesNoCancel = 0x3;
inline constexpr uint32_t kYesNo = 0x4;
inline constexpr uint32_t kRetryCancel = 0x5;
inline constexpr uint32_t kCancelTryContinue = 0x6;
inline constexpr uint32_t kIconError = 0x10;
inline constexpr uint32_t kIconQuestion = 0x20;
inline constexpr uint32_t kIconWarning = 0x30;
inline constexpr uint32_t kIconInformation = 0x40;
inline constexpr uint32_t kDefaultButton2 = 0x100;
inline constexpr uint32_t kDefaultButton3 = 0x200;
} // namespace MessageBoxType

namespace MessageBoxAnswer
{
inline constexpr int32_t kOk = 1;
inline constexpr int32_t kCancel = 2;
inline constexpr int32_t kAbort = 3;
inline constexpr int32_t kRetry = 4;
inline constexpr int32_t kIgnore = 5;
inline constexpr int32_t kYes = 6;
inline constexpr int32_t kNo = 7;
inline constexpr int32_t kTryAgain = 10;
inline constexpr int32_t kContinue = 11;
} // namespace MessageBoxAnswer

// What a message box of a type shows and answers.
struct MessageBoxLayout
{
    enum class Icon
    {
        kNone,
        kError,
        kQuestion,
        kWarning,
        kInformation,
    };

    // Labels (with GTK mnemonics) and answers, left to right.
    std::vector<std::pair<std::string, int32_t>> buttons;
    int32_t defaultAnswer = MessageBoxAnswer::kOk;
    // The answer of the close box and Escape: Cancel when the box has it, OK
    // for a box with OK alone, else 0 (the box cannot be closed so).
    int32_t escapeAnswer = MessageBoxAnswer::kOk;
    // The answer when the box cannot be shown or its loop is ended from
    // outside: the escape answer, else No, else Abort.
    int32_t fallbackAnswer = MessageBoxAnswer::kOk;
    Icon icon = Icon::kNone;
};

// The layout of a type (buttons from its low four bits, an unknown set of
// buttons as OK; icon from bits 4-7; default button from bits 8-11, the first
// when the box has no such button).
MessageBoxLayout GetMessageBoxLayout(uint32_t type);

// A GTK font name ("Cantarell Bold 11", "Sans 10", "Noto Sans, Sans 10px") as
// face (the first family), size in points (pixel sizes at 96 dpi; 9 when the
// name gives none) and style (1 bold for weights from 700 on, 2 italic or
// oblique).  E_FAIL, with the outputs cleared, when it names no family.
SVRESULT ParseSystemFontName(const char* name, WideString& face, float& size, int32_t& style);

// The Windows language id of a POSIX locale name ("de_DE.UTF-8" 0x0407,
// "fr" 0x040C, "zh_TW" 0x0404); 0x0409 for "C", "POSIX", an empty name and
// languages it does not know.
int32_t LanguageIdFromLocaleName(const char* name);
// The user's language id from LC_ALL, LC_MESSAGES or LANG (the first set).
int32_t UserLanguageId();

// A modal message box without owner (the start-up error box, before any
// application exists): the GTK dialog, kept above other windows; without a
// display the message goes to the standard error ("caption: text") and the
// layout's fallback answer comes back.
int32_t ShowUnownedMessageBox(const WideString& text, const WideString& caption, uint32_t type);

namespace Platform
{
// The work area of the primary monitor (the first without one); a
// 1920 x 1040 area at the origin without a display.
RectL PrimaryWorkArea();
// The display's monitors as GDK has them now, each with its work area;
// empty without a display.
std::vector<MonitorArea> ReadMonitors();
} // namespace Platform

class LPlatformApp : public LFrameworkApp
{
public:
    // languageId -1: the user's (UserLanguageId).  The framework's control
    // types (GetFrameworkControlTypes) become the start-up control types.
    LPlatformApp(const RCPtr<LControlFactory>& controlFactory, const RCPtr<LStringTable>& frameworkStrings,
                 const NarrowString& commandLine, int32_t languageId = -1);

    // On the exit request: nothing unless CanExit; else the framework's
    // handling, then OnExitRequest.  Other notifications go to the
    // framework.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;

    // The cursor of a framework cursor name; the arrow for other names.
    CursorHandle LoadCursor(const WideString& cursorName) override;
    int32_t GetLanguageId() override;
    // Never fails.
    SVRESULT GetSystemFont(WideString& face, float& size, int32_t& style) override;
    RectL GetWorkArea() override;
    double GetTime() override;
    uint32_t GetTickCount() override;
    void GetLocalTime(LocalTime& time) override;
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override;
    // The hook when one is set; else a modal GTK message dialog over the
    // active (else the first) root window's window; without a display the
    // message goes to the standard error and the layout's fallback answer
    // comes back.
    int32_t MessageBox(const WideString& text, const WideString& caption, uint32_t type) override;
    // The factory's CreateNamedControl, outside any root window.
    RCPtr<LControl> CreateControl(const WideString& skinName) override;
    // Windows' display counter: the pointer is hidden over the program's
    // windows while it is negative.
    void ShowCursor(bool show) override;
    // Moves the pointer; E_FAIL without a display.
    SVRESULT SetCursorPos(const PointT<int32_t>& screenPoint) override;
    // 1 (GDI).
    int32_t GetRendererType() override;
    // 1.
    SVRESULT OnPowerBroadcast(uintptr_t wParam, intptr_t lParam) override;
    // With a display, the system clipboard; the framework's start-up (a
    // failure gives E_FAIL); then the exit request's registration and
    // Alt+F4.
    SVRESULT RunApplicationStartup() override;
    // The event loop's main loop with ProcessNotifications as its pump;
    // rethrows an exception a callback caught.  E_FAIL without a display.
    SVRESULT RunMessageLoop() override;

    // Whether the exit request goes ahead (always, unless a program says
    // otherwise).
    virtual bool CanExit();
    // After the framework handled the exit request: ends the main loop once
    // the events already waiting are handled.
    virtual void OnExitRequest();

    // The clock (null: the system's).  Set it before other threads read the
    // tick count; the running time goes on from its value.
    void SetClock(std::shared_ptr<IAppClock> clock);

    // Message boxes go to hook instead of the screen (tests); null restores
    // the dialog.
    using MessageBoxHook = std::function<int32_t(const WideString& text, const WideString& caption, uint32_t type)>;
    void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook = std::move(hook); }

    int32_t GetCursorDisplayCount() const noexcept { return cursorDisplayCount; }
    // The system clipboard installed at start-up; null before, or without a
    // display.
    Platform::GtkClipboardSystem* GetClipboardSystem() const noexcept { return clipboardSystem.get(); }

protected:
    ~LPlatformApp() override;

    // The modal GTK dialog.
    virtual int32_t ShowMessageDialog(const WideString& text, const WideString& caption, uint32_t type);

private:
    std::shared_ptr<IAppClock> clock;
    uint32_t lastTick = 0;
    double runningTime = 0;
    int32_t languageId = 0x0409;
    int32_t cursorDisplayCount = 0;
    MessageBoxHook messageBoxHook;
    // Whether the start-up handed GDK's monitors down (SetMonitorSource).
    bool monitorSourceInstalled = false;
    std::unique_ptr<Platform::GtkClipboardSystem> clipboardSystem;
};

} // namespace SV
