// Cursors by the framework's names on GDK.
#include "platform/window/Cursors.h"

#include "platform/window/EventLoop.h"

#include <gdk/gdk.h>

#include <cstring>
#include <map>
#include <string>

namespace SV::Platform
{

namespace
{

// Turns a framework cursor name into a GDK cursor and remembers which cursor is current. A load
// looks the name up in a fixed table, then tries its first GDK name, its fallback and finally the
// arrow, creating a cursor only when the cache has none. The cache holds on to what it creates, so
// a handle stays valid and equal names give equal handles. Exchanging the current cursor relies on
// that, since it compares handles only.
struct CursorName
{
    const char16_t* ui;
    // The GDK names to try, best first.
    const char* gdk;
    const char* fallback;
};

// Every name the framework uses, with the nearest cursor of the CSS set.
constexpr CursorName kCursorNames[] = {
    {u"UI_CURSOR_APP_STARTING", "progress", "wait"},
    {u"UI_CURSOR_ARROW", "default", nullptr},
    {u"UI_CURSOR_IBEAM", "text", nullptr},
    {u"UI_CURSOR_WAIT", "wait", nullptr},
    {u"UI_CURSOR_CROSS", "crosshair", nullptr},
    {u"UI_CURSOR_UP_ARROW", "n-resize", nullptr},
    {u"UI_CURSOR_SIZE_ALL", "move", "all-scroll"},
    {u"UI_CURSOR_SIZE_NWSE", "nwse-resize", "se-resize"},
    {u"UI_CURSOR_SIZE_NESW", "nesw-resize", "ne-resize"},
    {u"UI_CURSOR_SIZE_WE", "ew-resize", "e-resize"},
    {u"UI_CURSOR_SIZE_NS", "ns-resize", "s-resize"},
    {u"UI_CURSOR_HAND", "pointer", nullptr},
    {u"UI_CURSOR_HELP", "help", nullptr},
    {u"UI_CURSOR_NO_DROP", "no-drop", "not-allowed"},
    {u"UI_CURSOR_DROP_MOVE", "move", "grabbing"},
    {u"UI_CURSOR_DROP_COPY", "copy", nullptr},
    {u"UI_CURSOR_SPLIT_V", "col-resize", "ew-resize"},
    {u"UI_CURSOR_SPLIT_H", "row-resize", "ns-resize"},
    {u"UI_CURSOR_ROTATE", "grab", "move"},
    {u"UI_CURSOR_MAG", "zoom-in", "crosshair"},
    {u"UI_CURSOR_MAG_PLUS", "zoom-in", "crosshair"},
    {u"UI_CURSOR_MAG_MINUS", "zoom-out", "crosshair"},
};

// Linear scan for an exact, case-sensitive match. Lengths are compared first, so
// "UI_CURSOR_SIZE_N" does not match "UI_CURSOR_SIZE_NS".
const CursorName* Find(const WideString& uiName) noexcept
{
    for (const CursorName& entry : kCursorNames)
    {
        const size_t length = std::char_traits<char16_t>::length(entry.ui);
        if (size_t(uiName.GetLength()) == length &&
            std::char_traits<char16_t>::compare(uiName.GetData(), entry.ui, length) == 0)
            return &entry;
    }
    return nullptr;
}

// Made once per GDK name, kept for the life of the process.
std::map<std::string, GdkCursor*>& Cache()
{
    static auto* const cache = new std::map<std::string, GdkCursor*>();
    return *cache;
}

// Failures are not cached: a name asked for before the display opens, or one the theme lacks, is
// tried again on the next call.
GdkCursor* MakeCursor(const char* gdkName)
{
    // Table entries without a fallback arrive here as null.
    if (gdkName == nullptr)
        return nullptr;
    auto found = Cache().find(gdkName);
    if (found != Cache().end())
        return found->second;
    GdkDisplay* display = IsGtkInitialized() ? gdk_display_get_default() : nullptr;
    if (display == nullptr)
        return nullptr;
    GdkCursor* cursor = gdk_cursor_new_from_name(display, gdkName);
    if (cursor != nullptr)
        Cache().emplace(gdkName, cursor);
    return cursor;
}

CursorHandle gCurrent = 0;

} // namespace

const char* GdkCursorNameOf(const WideString& uiCursorName) noexcept
{
    const CursorName* entry = Find(uiCursorName);
    return entry != nullptr ? entry->gdk : nullptr;
}

CursorHandle GetArrowCursor()
{
    GdkCursor* cursor = MakeCursor("default");
    // Null also means there is no display; only with a display is the X arrow worth trying.
    if (cursor == nullptr && IsGtkInitialized() && gdk_display_get_default() != nullptr)
    {
        // A theme without the name: X's own arrow.
        auto found = Cache().find("left_ptr");
        // Cached under its own key, so repeated calls return the same handle although "default"
        // keeps failing.
        if (found != Cache().end())
            return reinterpret_cast<CursorHandle>(found->second);
        cursor = gdk_cursor_new_for_display(gdk_display_get_default(), GDK_LEFT_PTR);
        if (cursor != nullptr)
            Cache().emplace("left_ptr", cursor);
    }
    return reinterpret_cast<CursorHandle>(cursor);
}

// UI_CURSOR_SPLIT_V tries "col-resize", then "ew-resize", then the arrow.
CursorHandle LoadNamedCursor(const WideString& uiCursorName)
{
    const CursorName* entry = Find(uiCursorName);
    if (entry == nullptr)
        return GetArrowCursor();
    GdkCursor* cursor = MakeCursor(entry->gdk);
    if (cursor == nullptr)
        cursor = MakeCursor(entry->fallback);
    if (cursor == nullptr)
        return GetArrowCursor();
    return reinterpret_cast<CursorHandle>(cursor);
}

CursorHandle GetCurrentCursor() noexcept
{
    return gCurrent;
}

// Where the theme has "move", going from UI_CURSOR_SIZE_ALL to UI_CURSOR_DROP_MOVE leaves changed
// false, as both share one cached cursor.
CursorHandle ExchangeCurrentCursor(CursorHandle cursor, bool& changed) noexcept
{
    const CursorHandle previous = gCurrent;
    changed = cursor != previous;
    gCurrent = cursor;
    return previous;
}

} // namespace SV::Platform
