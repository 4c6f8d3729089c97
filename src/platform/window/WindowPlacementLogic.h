// The display-free parts of keeping a window's normal place.
#pragma once

#include "framework/runtime/Geometry.h"

#include <cstdint>

namespace SV::Platform
{

// The widths of the frame a window manager draws around the client area in
// its normal state (neither maximised, fullscreen nor minimised); zeros
// without one.
struct FrameBorders
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const FrameBorders&) const = default;
};

// The states a window manager puts a window in, as the window keeps them.
struct WindowStates
{
    bool minimized = false;
    bool maximized = false;
    bool fullscreen = false;
    // Maximised in one direction only: a state of its own under some window
    // managers, a step on the way into or out of the maximised state under
    // others (fluxbox).
    bool maximizedOneWay = false;
    // That direction is the vertical one (the width stays the window's).
    bool maximizedVertically = false;
    // Rolled up into its title bar: the frame has other borders then.
    bool shaded = false;

    // The client area shows at the window's own (normal) size, in its
    // normal frame.
    bool IsNormal() const noexcept { return !minimized && !maximized && !fullscreen && !maximizedOneWay && !shaded; }
    // The window manager gives it the work area or the screen.
    bool IsFilled() const noexcept { return maximized || fullscreen; }
    // Maximised in one direction and in no other state: the other
    // direction stays the window's own.
    bool IsOneWayOnly() const noexcept { return maximizedOneWay && !minimized && !IsFilled() && !shaded; }
};

// The whole window around a client rectangle under a frame of those
// borders.
RectL FrameAround(const RectL& client, const FrameBorders& borders);

// Whether borders read from a frame and its client area of that size can
// be a frame's: none negative, and together narrower and lower than the
// client area (a frame read while the window manager changes it may still
// have the size of the state before).
bool AreFrameBordersPlausible(const FrameBorders& borders, int32_t clientWidth, int32_t clientHeight);

// Whether a restored window's client area stands within a frame's reach
// of the place it was asked to come back to.  A window manager that
// misplaces a restored window misses by the borders of one of its frames
// (those of the filled state, or the normal ones counted twice); a user who
// dragged the window out of the maximised state put it where it is on
// purpose, most often farther away.
bool IsWithinFrameReach(const RectL& client, const RectL& asked, const FrameBorders& borders);

// Whether the frame around a client area reaches across the whole work
// area in one direction, as that of a window maximised that way does (a
// few pixels either way: the frame may still have the borders of another
// state).
bool FillsWorkAreaOneWay(const RectL& client, const FrameBorders& borders, const RectL& work);

// Whether a client area a restore came to rest at is a step of the window
// manager's rather than a place it gave the window: its frame reaches
// across the work area one way where the one asked for does not.  A window
// manager that restores one direction at a time (fluxbox) stands so for a
// moment, longer than the window waits on a loaded machine.
bool IsStepOfAFill(const RectL& client, const RectL& asked, const FrameBorders& borders, const RectL& work);

// Client size limits (smallest width, smallest height, largest width,
// largest height; 0 for none on that side) made to take in a size: a
// largest side below it grows to it, a smallest side beyond it shrinks to
// it.  Sides of no limit stay so.
void TakeInSize(int32_t (&limits)[4], int32_t width, int32_t height);

} // namespace SV::Platform
