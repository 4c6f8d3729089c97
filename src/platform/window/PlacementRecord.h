// A window's placement as a sequence of text lines: what the window handed
// its PlacementMachine and what the machine answered.  A window records its
// sequence when SV_PLACEMENT_RECORD names a file (the journeys under each
// window manager do so), and a test replays the files: the same inputs
// must give the same answers and the same placement to save.
//
// One line per event, each with the window's number first:
//   <n> window <client>                     a window is made
//   <n> configure <client> <states> <borders> <monitors>
//   <n> state <minimised> <maximised> <fullscreen> <pointer held>
//                                           GDK's word, and a button down
//   <n> map <borders>
//   <n> rest <states> <borders> <monitors>
//   <n> ask <client>                        the program asked for it
//   <n> place <frame> <expected borders> <framed 0|1>
//   <n> placer <borders> <client>           the placer's answer
//   <n> destroy
//   <n> => <actions>                        the answer to the input before
//   <n> saved <client> <frame> <minimised> <maximised> <fullscreen>
// A rectangle is x,y,w,h; borders l,t,r,b or - for none; states a word of
// the letters m M F V H S (minimised, maximised, fullscreen, maximised
// vertically or horizontally only, shaded), - for none; monitors are
// bounds:workarea:p (p for the primary) joined by ; (- for none).  Actions
// are - for none, else "rest <ms>" and "ask <client>" or
// "ask-if-moved <client>", in that order.  Lines starting with # are
// comments.
#pragma once

#include "platform/window/PlacementMachine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SV::Platform
{

std::string FormatRect(const RectL& rect);
std::string FormatBorders(const std::optional<FrameBorders>& borders);
std::string FormatStates(const WindowStates& states);
std::string FormatMonitors(const std::vector<MonitorArea>& monitors);
std::string FormatActions(const PlacementActions& actions);
std::string FormatSnapshot(const PlacementSnapshot& snapshot);

// The outcome of replaying a recorded sequence: how many windows and steps
// it held, and the first difference, if any ("" when it replayed the same).
struct PlacementReplay
{
    int32_t windows = 0;
    int32_t steps = 0;
    std::string difference;
};

// Replays the lines of a record on one machine per window.  A line that
// cannot be read is a difference too.
PlacementReplay ReplayPlacementRecord(std::string_view text);

// Appends the lines of the windows of this process to the file
// SV_PLACEMENT_RECORD names, when it names one; each window gets the next
// number.  Thread: the user-interface thread's.
class PlacementRecorder
{
public:
    // Records a new window's first line and gives it its number; false
    // when nothing is recorded.
    static bool StartWindow(const RectL& client, int32_t& number);
    // One line for the window.
    static void Write(int32_t number, const std::string& line);
};

} // namespace SV::Platform
