// Cursors by name and the busy indicator.
//
// Framework code asks for a cursor by one of the fixed names below; the
// application maps the name to a system cursor (LFrameworkApp::LoadCursor).
// Each root window shows one cursor at a time (LRootWindow::SetCursor, whose
// body is in BusyCursor.cpp; 0 stands for the arrow).
//
// BusyCursor is a scoped object that shows the wait cursor and a status text
// while a long operation runs on the user-interface thread:
//
//     {
//         BusyCursor busy(text);
//         ... long work ...
//     }   // the cursor it replaced is back, the status bar's default text
//         // is posted
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/WindowOSServices.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstddef>

namespace SV
{

class LRootWindow;

// The cursor names.  "UI_CURSOR_ARROW" is a window's default cursor,
// "UI_CURSOR_WAIT" the busy indicator's.
inline constexpr char16_t UI_CURSOR_APP_STARTING[] = u"UI_CURSOR_APP_STARTING";
inline constexpr char16_t UI_CURSOR_ARROW[] = u"UI_CURSOR_ARROW";
inline constexpr char16_t UI_CURSOR_IBEAM[] = u"UI_CURSOR_IBEAM";
inline constexpr char16_t UI_CURSOR_WAIT[] = u"UI_CURSOR_WAIT";
inline constexpr char16_t UI_CURSOR_CROSS[] = u"UI_CURSOR_CROSS";
inline constexpr char16_t UI_CURSOR_UP_ARROW[] = u"UI_CURSOR_UP_ARROW";
inline constexpr char16_t UI_CURSOR_SIZE_ALL[] = u"UI_CURSOR_SIZE_ALL";
inline constexpr char16_t UI_CURSOR_SIZE_NWSE[] = u"UI_CURSOR_SIZE_NWSE";
inline constexpr char16_t UI_CURSOR_SIZE_NESW[] = u"UI_CURSOR_SIZE_NESW";
inline constexpr char16_t UI_CURSOR_SIZE_WE[] = u"UI_CURSOR_SIZE_WE";
inline constexpr char16_t UI_CURSOR_SIZE_NS[] = u"UI_CURSOR_SIZE_NS";
inline constexpr char16_t UI_CURSOR_HAND[] = u"UI_CURSOR_HAND";
inline constexpr char16_t UI_CURSOR_HELP[] = u"UI_CURSOR_HELP";
inline constexpr char16_t UI_CURSOR_NO_DROP[] = u"UI_CURSOR_NO_DROP";
inline constexpr char16_t UI_CURSOR_DROP_MOVE[] = u"UI_CURSOR_DROP_MOVE";
inline constexpr char16_t UI_CURSOR_DROP_COPY[] = u"UI_CURSOR_DROP_COPY";
inline constexpr char16_t UI_CURSOR_SPLIT_V[] = u"UI_CURSOR_SPLIT_V";
inline constexpr char16_t UI_CURSOR_SPLIT_H[] = u"UI_CURSOR_SPLIT_H";
inline constexpr char16_t UI_CURSOR_ROTATE[] = u"UI_CURSOR_ROTATE";
inline constexpr char16_t UI_CURSOR_MAG[] = u"UI_CURSOR_MAG";
inline constexpr char16_t UI_CURSOR_MAG_PLUS[] = u"UI_CURSOR_MAG_PLUS";
inline constexpr char16_t UI_CURSOR_MAG_MINUS[] = u"UI_CURSOR_MAG_MINUS";

// Every cursor name, in the order above.
inline constexpr const char16_t* kCursorNames[] = {
    UI_CURSOR_APP_STARTING, UI_CURSOR_ARROW,     UI_CURSOR_IBEAM,     UI_CURSOR_WAIT,      UI_CURSOR_CROSS,
    UI_CURSOR_UP_ARROW,     UI_CURSOR_SIZE_ALL,  UI_CURSOR_SIZE_NWSE, UI_CURSOR_SIZE_NESW, UI_CURSOR_SIZE_WE,
    UI_CURSOR_SIZE_NS,      UI_CURSOR_HAND,      UI_CURSOR_HELP,      UI_CURSOR_NO_DROP,   UI_CURSOR_DROP_MOVE,
    UI_CURSOR_DROP_COPY,    UI_CURSOR_SPLIT_V,   UI_CURSOR_SPLIT_H,   UI_CURSOR_ROTATE,    UI_CURSOR_MAG,
    UI_CURSOR_MAG_PLUS,     UI_CURSOR_MAG_MINUS};
inline constexpr std::size_t kCursorNameCount = sizeof(kCursorNames) / sizeof(kCursorNames[0]);

// The application's cursor for the name (LFrameworkApp::LoadCursor); 0
// without an application.
CursorHandle GetCursorByName(const WideString& cursorName);

class BusyCursor
{
public:
    // Takes the application's active root window, else its first one, and
    // gives it the wait cursor; shows the text at once in the status bar
    // (LFrameworkApp::SetStatusText) and runs one idle pass of the pump, so
    // that both can be seen before the work starts.  Without any root window
    // no cursor changes; the text and the pump pass still happen.  When the
    // pump pass throws, the cursor and the status text are put back before
    // the exception leaves.
    explicit BusyCursor(const WideString& statusText);

    // Gives the window the cursor it showed before (the arrow when that was
    // the default), posts the status bar's default text
    // (LFrameworkApp::RefreshStatusText (false)) and lets the window go.
    // Never throws.
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The window whose cursor was changed; null when there was none.
    const RCPtr<LRootWindow>& GetWindow() const noexcept { return window; }
    CursorHandle GetPreviousCursor() const noexcept { return previousCursor; }

private:
    // The destructor's work (also run when the constructor fails).
    void End() noexcept;

    // Members, in declaration order.
    CursorHandle previousCursor = 0;
    RCPtr<LRootWindow> window;
};

} // namespace SV
