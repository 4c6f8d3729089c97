#include "platform/window/PlacementMachine.h"

#include <utility>

namespace SV::Platform
{

namespace
{

PlacementActions Ask(const RectL& rect, bool onlyIfMoved = false)
{
    PlacementActions actions;
    actions.ask = rect;
    actions.onlyIfMoved = onlyIfMoved;
    return actions;
}

} // namespace

PlacementMachine::PlacementMachine(const RectL& client) : mNormalRect(client) {}

RectL PlacementMachine::WorkAreaOf(const RectL& client, const std::vector<MonitorArea>& monitors) const
{
    const int32_t index = MonitorFromRect(monitors, FrameAround(client, mBorders));
    return index >= 0 ? monitors[size_t(index)].workArea : RectL(0, 0, 0, 0);
}

bool PlacementMachine::IsFilledSize(const RectL& client) const
{
    return PointT<int32_t>(client.width, client.height) == mFilledSize;
}

bool PlacementMachine::IsNormalConfigurationPending() const
{
    return mLastNormal && mRestArmed && !IsFilled() && !mWord.minimized;
}

PlacementActions PlacementMachine::Configured(const PlacementConfiguration& configuration)
{
    const RectL& client = configuration.client;
    const bool sized = client.width > 0 && client.height > 0;
    const bool normal = sized && configuration.states.IsNormal() && configuration.borders.has_value();
    mLastConfigured = client;
    mLastNormal = normal;
    mLastOneWay = sized && configuration.states.IsOneWayOnly();
    mLastVertical = configuration.states.maximizedVertically;
    if (normal)
        mLastBorders = *configuration.borders;
    mLastFillsOneWay =
        normal && FillsWorkAreaOneWay(client, mLastBorders, WorkAreaOf(client, configuration.monitors));
    if (sized && configuration.states.IsFilled())
        mFilledSize = PointT<int32_t>(client.width, client.height);
    // Taken as the normal rectangle once the configurations have stopped;
    // what it asks of a restore waits for GDK's word of the state too.
    if ((normal || mLastOneWay) && !IsFilled() && !mWord.minimized)
        return AwaitRest();
    return {};
}

PlacementActions PlacementMachine::AwaitRest()
{
    // The window manager may change the decorations and the size in
    // several steps, and the frame read in between may be half of each:
    // what a restore asks for waits until the configurations have stopped
    // for a moment.  A frame across the work area one way may be the first
    // step of a maximise, which some window managers (fluxbox) take before
    // they name any state: it waits longer.
    if (mDestroyed || (mPhase != Phase::AwaitingFrame && mPhase != Phase::Restoring && !mLastNormal && !mLastOneWay))
        return {};
    PlacementActions actions;
    actions.armRestMs = mLastNormal && mLastFillsOneWay ? kStepRestMs : kRestMs;
    mRestArmed = true;
    return actions;
}

PlacementActions PlacementMachine::StateChanged(const PlacementStateWord& word, bool pointerHeld)
{
    // A configuration in the normal state, not undone by one in another
    // state since, is the normal rectangle the window leaves.
    if (IsNormalConfigurationPending() && !mLastFillsOneWay)
        mNormalRect = mLastConfigured;
    const bool wasFilled = IsFilled();
    const bool wasFullscreen = mWord.fullscreen;
    const bool wasMaximized = mWord.maximized;
    mWord = word;
    if (IsFilled() || mWord.minimized)
    {
        mLastNormal = false;
        mLastOneWay = false;
    }
    // Fullscreen leaves for the state it was entered from; some window
    // managers drop the maximised state meanwhile.
    if (!wasFullscreen && mWord.fullscreen)
        mMaximizedUnderFullscreen = wasMaximized || mWord.maximized;
    else if (mWord.fullscreen && mWord.maximized)
        mMaximizedUnderFullscreen = true;
    // The window manager restores a maximised window within the limits of
    // the maximised size (a page-sized window has room for no bar), so the
    // window asks for its own size again once it is restored.  A window
    // shown maximised is placed by its frame at its first restore instead.
    if (wasFilled && !IsFilled())
        mLeftByDrag = pointerHeld;
    if (!wasFilled && IsFilled())
    {
        mUnfilledRect = mNormalRect;
        if (mPhase == Phase::Restoring)
            mPhase = Phase::Placed;
    }
    else if (wasFilled && !IsFilled() && mPhase == Phase::Placed && mUnfilledRect.width > 0 &&
             mUnfilledRect.height > 0 && !IsFilledSize(mUnfilledRect))
    {
        // Asked for once the configurations rest in the normal state: until
        // then the frame may still be the maximised one.
        mPhase = Phase::Restoring;
    }
    // Some window managers restore the window before they say so (its last
    // configuration was the restored one), some not at all (it keeps the
    // filled size).
    if (wasFilled && !IsFilled() && !mWord.minimized)
        return AwaitRest();
    return {};
}

PlacementActions PlacementMachine::RestElapsed(const PlacementRest& rest)
{
    mRestArmed = false;
    if (mDestroyed)
        return {};
    return Rest(rest);
}

PlacementActions PlacementMachine::Rest(const PlacementRest& rest)
{
    const bool leftAlone = !mWord.minimized && !IsFilled();
    if (!rest.states.IsNormal() || !leftAlone || !rest.borders)
    {
        if (!leftAlone)
            return {};
        // A new state came before GDK's word of it (the user maximised the
        // window just after moving it): the configuration in the normal
        // state before it is the normal rectangle the window leaves, as it
        // is when GDK's word comes first (StateChanged).
        if (mLastNormal && !mLastFillsOneWay)
            mNormalRect = mLastConfigured;
        // Maximised one way only, at rest: the other direction is the
        // window's own, given by the user or the program (kwin keeps a
        // window as high as the work area maximised vertically), and a
        // restore that ended so has nothing more to ask for (the window
        // manager goes back to its own size when the user restores the
        // rest, and a size given meanwhile is the user's).
        else if (mLastOneWay && rest.states.IsOneWayOnly())
        {
            if (mLastVertical)
            {
                mNormalRect.x = mLastConfigured.x;
                mNormalRect.width = mLastConfigured.width;
            }
            else
            {
                mNormalRect.y = mLastConfigured.y;
                mNormalRect.height = mLastConfigured.height;
            }
            if (mPhase == Phase::Restoring)
                mPhase = Phase::Placed;
        }
        return {};
    }
    // Borders other than the last ones read may be those of the frame of a
    // state not yet named (openbox changes the frame before it names the
    // maximised state), or of the filled frame a restore has not yet
    // changed (its configuration may come well after the state's word):
    // the rest waits until they hold.
    if (!(*rest.borders == mLastBorders))
    {
        mLastBorders = *rest.borders;
        PlacementActions actions;
        actions.armRestMs = kRestMs;
        mRestArmed = true;
        return actions;
    }
    mBorders = *rest.borders;
    mFrameKnown = true;
    const RectL client = mLastConfigured;
    if (mLastNormal)
        mNormalRect = client;
    const RectL work = WorkAreaOf(client, rest.monitors);
    if (mPhase == Phase::AwaitingFrame)
        return PlaceOnFirstRestore(client, work);
    return FinishRestore(client, work);
}

PlacementActions PlacementMachine::FinishRestore(const RectL& client, const RectL& work)
{
    if (mPhase != Phase::Restoring)
        return {};
    mPhase = Phase::Placed;
    // The size it had, where the window manager (or the user, dragging it
    // out of the maximised state) put it: the window manager knows the
    // window's place in this run.  One that kept the window at the filled
    // size, or that rests at a step of its restore, put it nowhere: the
    // window goes back to its place too.  Asked for even when the window
    // seems to have that size: the client size the program knows may still
    // be the maximised one.
    RectL rect = mUnfilledRect;
    if (!IsFilledSize(client) && !IsStepOfAFill(client, rect, mBorders, work))
    {
        rect.x = client.x;
        rect.y = client.y;
    }
    return Ask(rect);
}

PlacementActions PlacementMachine::PlaceOnFirstRestore(const RectL& client, const RectL& work)
{
    if (!mPlacer)
    {
        mPhase = Phase::Placed;
        return {};
    }
    // The window manager restores the window to the client size it was
    // shown at (the frame's whole size, when its borders were not known),
    // and some put it lower by the filled frame's title; some at a place
    // and size of their own (kwin, for a window shown maximised as high as
    // the work area).  Its frame may reach its normal borders in steps (the
    // decorations change with the state): the window is placed again for
    // each new frame, until it stands where it is asked to.  Where the user
    // dragged it out of the maximised state far from that, it keeps that
    // place and takes only the size; a step of the window manager's
    // restore is no such place.
    RectL rect = mPlacer(mBorders);
    if (mLeftByDrag && !IsFilledSize(client) && !IsWithinFrameReach(client, rect, mBorders) &&
        !IsStepOfAFill(client, rect, mBorders, work))
    {
        rect.x = client.x;
        rect.y = client.y;
    }
    if (rect == client || rect == mFirstRestoreAsked)
    {
        mPhase = Phase::Placed;
        mPlacer = nullptr;
        return {};
    }
    mFirstRestoreAsked = rect;
    return Ask(rect);
}

PlacementActions PlacementMachine::Mapped(const std::optional<FrameBorders>& borders)
{
    if (borders)
    {
        mBorders = *borders;
        mFrameKnown = true;
    }
    if (mPhase != Phase::Unshown && mPhase != Phase::AwaitingFrame)
        return {};
    // A window shown maximised (or whose frame could not be read yet) keeps
    // its placement for its first restore in its normal frame.
    if (!borders)
    {
        mPhase = mPlacer ? Phase::AwaitingFrame : Phase::Placed;
        return {};
    }
    mPhase = Phase::Placed;
    return FinishFramePlacement();
}

PlacementActions PlacementMachine::FinishFramePlacement()
{
    if (!mPlacer)
        return {};
    const FramePlacer place = std::move(mPlacer);
    mPlacer = nullptr;
    // Without a frame the window stands where it was placed.  With one, it
    // is placed again whatever the window manager made of the first
    // placement, which may have taken the frame's size for the client's: a
    // frame then too large for the screen was moved or cut to fit it, and
    // would grow from one start to the next.
    if (mBorders == FrameBorders())
        return {};
    return Ask(place(mBorders), true);
}

void PlacementMachine::Asked(const RectL& client)
{
    // What the window asks for now beats a configuration not yet at rest.
    mLastNormal = false;
    mLastOneWay = false;
    if (!mWord.minimized && !IsFilled())
        mNormalRect = client;
}

RectL PlacementMachine::PlaceByFrame(const RectL& frame, FramePlacer place, const std::optional<FrameBorders>& expected,
                                     bool framed)
{
    // With the borders right from the start, the window manager keeps the
    // right normal size for a window it shows maximised, and the placement
    // made once the frame is known changes nothing.
    const FrameBorders borders = mFrameKnown || !expected ? mBorders : *expected;
    const RectL rect = place(borders);
    // Where no window manager runs, no frame will go around the window: the
    // client area goes where the borders expected of it put it (those of the
    // last run's frame keep it where it was then).
    mPlacedBorders = framed ? borders : FrameBorders();
    // Until the frame is known, the placement gives the frame as the
    // window's normal rectangle, as it was asked for.
    mPlacedFrame = frame;
    mPlacer = mFrameKnown ? nullptr : std::move(place);
    return rect;
}

void PlacementMachine::Destroyed()
{
    // A configuration still short of its rest stays pending: the placement
    // saved now takes it as it stands.
    mDestroyed = true;
}

PlacementSnapshot PlacementMachine::Snapshot() const
{
    PlacementSnapshot snapshot;
    // A configuration still short of its rest counts as it stands: the
    // window may go before it rests.
    const RectL normal = IsNormalConfigurationPending() && !mLastFillsOneWay ? mLastConfigured : mNormalRect;
    snapshot.normalClientRect = normal;
    // A window not yet seen in its normal frame (shown maximised and never
    // restored) keeps the frame it was placed by.
    snapshot.normalFrameRect = mPlacer ? mPlacedFrame : FrameAround(normal, mBorders);
    snapshot.minimized = mWord.minimized;
    snapshot.maximized = mWord.maximized || (mWord.fullscreen && mMaximizedUnderFullscreen);
    snapshot.fullscreen = mWord.fullscreen;
    return snapshot;
}

} // namespace SV::Platform
