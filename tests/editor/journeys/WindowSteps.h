// The journeys' look at a top-level window through X, as a pager or a
// window manager's own keys see it (EWMH):
//
//   - where its client area and its frame stand on the screen, and the work
//     area;
//   - the states the window manager names on it (_NET_WM_STATE);
//   - the requests a pager sends about it (a state, a place and size);
//   - waits that check a condition still holds a moment later;
//   - the built program as a child process, and its window.
//
// Windows and atoms are X's ids (unsigned long), so that this header needs
// none of Xlib's macros.
#pragma once

#include "JourneySupport.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Journey
{

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// "x,y wxh".
std::string Text(const Rect& r);
bool Within(const Rect& inner, const Rect& outer);

// The client area of a window on the screen (empty when the window is gone).
Rect ClientOnScreen(unsigned long window);
// The 32-bit items of a window's property, as many as it holds (up to 64),
// when the property is set with that type (a cardinal by default).
std::vector<long> Cardinals(unsigned long window, const char* property);
std::vector<long> Cardinals(unsigned long window, const char* property, unsigned long type);
// The frame around the client area, by the borders the window manager
// names (_NET_FRAME_EXTENTS: left, right, top, bottom); the client area
// itself without them.
Rect FrameOnScreen(unsigned long window);
// The first work area the window manager names, else the screen.
Rect WorkArea();

// Whether the window manager names the state on the window.
bool HasState(unsigned long window, const char* state);
// Maximised both ways.
bool Maximised(unsigned long window);

// A request to the window manager about a client window, as a pager or the
// window manager's own keys send it.
void SendToRoot(unsigned long window, const char* type, std::initializer_list<long> data);
// _NET_WM_STATE: 1 adds, 0 removes; from a pager (source 2).
void AskState(unsigned long window, long action, const char* first, const char* second = nullptr);
void AskMaximised(unsigned long window, bool maximised);
// The frame's corner and the client's size, as a window manager's keyboard
// move and resize or a pager asks (_NET_MOVERESIZE_WINDOW, the window's own
// gravity); without a place, the window keeps its own.
void AskMoveResize(unsigned long window, std::optional<std::pair<int, int>> frame, int width, int height);

// Waits for the condition, then checks it still holds a second later (a
// placement on its way, or a fight over it, shows then); what names the
// condition and state() tells what was found instead.
::testing::AssertionResult Holds(const std::function<bool()>& condition, const std::string& what,
                                 const std::function<std::string()>& state);
// The client area stands there, and stays.
::testing::AssertionResult ClientStandsAt(unsigned long client, const Rect& expected);
// The frame stands within the area, and stays; name names the area.
::testing::AssertionResult FrameStandsWithin(unsigned long client, const Rect& area, const std::string& name);

#ifdef SV_EDITOR_PATH
// The built program started with "-DEBUG_CONSOLE" and the environment
// entries given (as EditorProcess takes them), and its window.
struct EditorRun
{
    explicit EditorRun(const TempHome& home, std::vector<std::string> environment = {});

    // It started and its main window shows on the screen (client).
    ::testing::AssertionResult Shown();
    // SIGTERM, as a session's end sends it; it ends at once and cleanly.
    ::testing::AssertionResult Ended();

    EditorProcess editor;
    unsigned long client = 0;
};
#endif

} // namespace Journey
