// PlacementMachine: where a window is and what it asks the window manager
// for, as one display-free state machine.
//
// The platform window reads the X server (the client rectangle of a
// configuration, the window manager's states as the server has them, the
// frame's borders, the monitors) and hands what it read here as inputs; it
// carries out what comes back (a rectangle to ask for, the rest timer to
// arm) and saves the placement this machine gives.  Nothing here touches a
// display, so a sequence of inputs recorded under a window manager replays
// the same way in a test (see PlacementRecord.h).
//
// The window's course, one phase at a time:
//   Unshown        made, not yet mapped; a placement by the frame may be
//                  planned (PlaceByFrame);
//   AwaitingFrame  shown, but not yet in its normal frame (shown maximised,
//                  or no frame could be read when it mapped): the planned
//                  placement runs at the first restore, again for each new
//                  frame until the window stands where it was asked to be;
//   Placed         the normal course: configurations in the normal state
//                  are taken as the normal rectangle once they rest;
//   Restoring      the window left the filled state (maximised or
//                  fullscreen): once the configurations rest in the normal
//                  state it asks for the size it had before, where the
//                  window manager (or the user's drag) put it.
// The states the window manager gives the window (minimised, maximised,
// fullscreen) are GDK's word, kept beside the phase.
#pragma once

#include "framework/controlbase/Monitors.h"
#include "framework/runtime/Geometry.h"
#include "platform/window/WindowPlacementLogic.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace SV::Platform
{

// What the window reads of one configuration.
struct PlacementConfiguration
{
    // The client rectangle in screen coordinates (0 sizes: none given).
    RectL client{0, 0, 0, 0};
    // The window manager's states as the server has them now.
    WindowStates states;
    // The frame's borders, when they could be read and can be a frame's.
    std::optional<FrameBorders> borders;
    // The monitors now (needed, and read, only with borders: a
    // configuration in the normal state).
    std::vector<MonitorArea> monitors;
};

// What the window reads when the rest timer fires.
struct PlacementRest
{
    WindowStates states;
    std::optional<FrameBorders> borders;
    std::vector<MonitorArea> monitors;
};

// GDK's word of the window's state.
struct PlacementStateWord
{
    bool minimized = false;
    bool maximized = false;
    bool fullscreen = false;
    bool operator==(const PlacementStateWord&) const = default;
};

// What the window is to do after an input.
struct PlacementActions
{
    // A client rectangle to ask for; when onlyIfMoved, only when the window
    // is not there already.
    std::optional<RectL> ask;
    bool onlyIfMoved = false;
    // Arm the rest timer for this many milliseconds (replacing one armed
    // before).
    std::optional<unsigned> armRestMs;
    bool operator==(const PlacementActions&) const = default;
};

// Where the window is, to be saved: its client area in screen coordinates
// while it is neither minimised nor maximised (the last such rectangle while
// it is), the whole window's rectangle then, frame included (the client area
// without a window manager), and whether it is minimised or maximised now.
struct PlacementSnapshot
{
    RectL normalClientRect{0, 0, 0, 0};
    RectL normalFrameRect{0, 0, 0, 0};
    bool minimized = false;
    // Maximised, or to be maximised when it leaves the other states (a
    // maximised window made fullscreen or minimised).
    bool maximized = false;
    bool fullscreen = false;
    bool operator==(const PlacementSnapshot&) const = default;
};

class PlacementMachine
{
public:
    enum class Phase : uint8_t
    {
        Unshown,
        AwaitingFrame,
        Placed,
        Restoring,
    };

    // How long the configurations must have stopped before they count, and
    // how long when the last one's frame reached across the work area one
    // way (a step of a maximise: fluxbox stands so before it names a state).
    static constexpr unsigned kRestMs = 100;
    static constexpr unsigned kStepRestMs = 1000;

    // Gives the client rectangle for the frame's borders (see PlaceByFrame).
    using FramePlacer = std::function<RectL(const FrameBorders& borders)>;

    // A new window's client rectangle.
    explicit PlacementMachine(const RectL& client);

    // --- Inputs -----------------------------------------------------------
    // The window manager configured the window.
    PlacementActions Configured(const PlacementConfiguration& configuration);
    // GDK says the window's state changed; pointerHeld: a pointer button
    // was down then (the user drags the window, or its frame).
    PlacementActions StateChanged(const PlacementStateWord& word, bool pointerHeld = false);
    // The window mapped; borders: the normal frame's, when one could be read
    // (none while GDK holds the window filled or minimised).
    PlacementActions Mapped(const std::optional<FrameBorders>& borders);
    // The rest timer fired.
    PlacementActions RestElapsed(const PlacementRest& rest);
    // The program asked for a client rectangle (the window asks for it at
    // once; its origin and size answer so).
    void Asked(const RectL& client);
    // Places the window by its whole rectangle (see OSWindow::PlaceByFrame):
    // borders are those expected (the window manager's word before the
    // window shows, else the last run's), or none; framed: a window manager
    // runs, so a frame will go around the window.  Returns the client
    // rectangle to ask for now.
    RectL PlaceByFrame(const RectL& frame, FramePlacer place, const std::optional<FrameBorders>& expected,
                       bool framed);
    // The window goes: nothing more is asked.
    void Destroyed();

    // --- What the window reads back -----------------------------------------
    PlacementSnapshot Snapshot() const;
    const FrameBorders& Borders() const noexcept { return mBorders; }
    bool IsFrameKnown() const noexcept { return mFrameKnown; }
    // The borders a placement made before the frame was known expected
    // (none where no window manager runs).
    const FrameBorders& PlacedBorders() const noexcept { return mPlacedBorders; }
    // The client size of the last configuration in a filled state.
    PointT<int32_t> FilledSize() const noexcept { return mFilledSize; }
    const PlacementStateWord& StateWord() const noexcept { return mWord; }
    bool IsMinimized() const noexcept { return mWord.minimized; }
    // Maximised or fullscreen, by GDK's word.
    bool IsFilled() const noexcept { return mWord.maximized || mWord.fullscreen; }
    // A restore under way still has to ask for the size it had before.
    bool IsRestoring() const noexcept { return mPhase == Phase::Restoring; }

private:
    // The configurations stopped: what they mean.
    PlacementActions Rest(const PlacementRest& rest);
    PlacementActions AwaitRest();
    PlacementActions FinishRestore(const RectL& client, const RectL& work);
    PlacementActions PlaceOnFirstRestore(const RectL& client, const RectL& work);
    PlacementActions FinishFramePlacement();
    bool IsNormalConfigurationPending() const;
    bool IsFilledSize(const RectL& client) const;
    // The work area of the monitor the client area's frame belongs to.
    RectL WorkAreaOf(const RectL& client, const std::vector<MonitorArea>& monitors) const;

    Phase mPhase = Phase::Unshown;
    bool mDestroyed = false;
    PlacementStateWord mWord;
    // Fullscreen leaves for the state it was entered from.
    bool mMaximizedUnderFullscreen = false;
    // The window left the filled state last with a pointer button down:
    // the user dragged it out.
    bool mLeftByDrag = false;

    // The client area in the normal state, and the one the window had when
    // it was last filled.
    RectL mNormalRect;
    RectL mUnfilledRect{0, 0, 0, 0};
    PointT<int32_t> mFilledSize{0, 0};

    // The frame.
    FrameBorders mBorders;
    bool mFrameKnown = false;
    FrameBorders mPlacedBorders;
    // The planned placement: the frame asked for and how to place the
    // client area for the borders; the rectangle the first restore asked
    // for last.
    FramePlacer mPlacer;
    RectL mPlacedFrame{0, 0, 0, 0};
    RectL mFirstRestoreAsked{0, 0, 0, 0};

    // The last configuration: whether it was one in the normal state not yet
    // taken (until the configurations rest or another state comes), whether
    // its frame reached across the work area one way, and the borders read
    // for it (the rest takes them only once they hold).
    RectL mLastConfigured{0, 0, 0, 0};
    bool mLastNormal = false;
    // Or one maximised one way only, and which way.
    bool mLastOneWay = false;
    bool mLastVertical = false;
    bool mLastFillsOneWay = false;
    FrameBorders mLastBorders;
    bool mRestArmed = false;
};

} // namespace SV::Platform
