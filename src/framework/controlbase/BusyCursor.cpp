// Cursors by name, the root window's cursor and the busy indicator.
#include "framework/controlbase/BusyCursor.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"

namespace SV
{

// Turns cursor names into handles through the application and applies them to root windows.
// BusyCursor builds on both: its constructor keeps the handle SetCursor returns, and End passes it
// back.
CursorHandle GetCursorByName(const WideString& cursorName)
{
    LFrameworkApp* app = GetFrameworkApp();
    return app != nullptr ? app->LoadCursor(cursorName) : 0;
}

CursorHandle LRootWindow::SetCursor(CursorHandle cursor)
{
    if (osServices == nullptr)
        return 0;
    // Because 0 becomes the arrow, End can pass back a previousCursor of 0 unchanged.
    if (cursor == 0)
        cursor = GetCursorByName(WideString(UI_CURSOR_ARROW));
    return osServices->SetCursor(cursor);
}

// ---------------------------------------------------------------------------

BusyCursor::BusyCursor(const WideString& statusText)
{
    LFrameworkApp* app = GetFrameworkApp();
    if (app == nullptr)
        return;
    window = app->GetActiveRootWindow();
    if (!window && app->GetRootWindows().GetCount() > 0)
        window = app->GetRootWindows().GetItem(0);
    try
    {
        // No window, no cursor to change (and none to restore).
        if (window)
            previousCursor = window->SetCursor(GetCursorByName(WideString(UI_CURSOR_WAIT)));
        app->SetStatusText(statusText, true);
        app->ProcessNotifications(true);
    }
    catch (...)
    {
        // C++ runs no destructor for an object whose constructor throws, so End must be called
        // here.
        End();
        throw;
    }
}

BusyCursor::~BusyCursor()
{
    End();
}

void BusyCursor::End() noexcept
{
    // Each step has its own try block, so a failure to restore the cursor still lets the status
    // text be refreshed and the window released.
    try
    {
        if (window)
            window->SetCursor(previousCursor);
    }
    catch (...)
    {
    }
    try
    {
        if (LFrameworkApp* app = GetFrameworkApp())
            app->RefreshStatusText(false);
    }
    catch (...)
    {
    }
    try
    {
        window = nullptr;
    }
    catch (...)
    {
    }
}

} // namespace SV
