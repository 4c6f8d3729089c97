// The splitters: a bar between sibling controls that the user drags to share
// the space between them.  LSplitterH ("Framework.SplitterH") is a horizontal
// bar that moves up and down, LSplitterV ("Framework.SplitterV") a vertical
// bar that moves left and right; LSplitterBase holds the behaviour.
//
// A splitter works through the placement records of the skin.  On its moving
// axis it is placed after a named sibling, the attached sibling (position
// relative to that sibling).  A left drag moves the splitter along its axis
// (drag mode 3) and gives the attached sibling the distance moved as extra
// absolute size, so the splitter, placed after it, stays under the pointer.
// While the drag runs the splitter is placed absolutely where it stood; at
// its end its own position record names the sibling again with the offsets it had.
//
// Limits: the attached sibling stays between its minimum and maximum size,
// and so does every later sibling (in layout order) whose size or position
// on the axis is measured against the splitter.  When the parent's layout
// changes so that such a sibling is held at a limit, the splitter is pushed
// back by resizing the attached sibling.
//
// A splitter whose position is not relative to an existing sibling is moved
// by the drag alone, limited only by the later siblings.
//
// The hover cursor is "UI_CURSOR_SIZE_NS" for a horizontal bar and
// "UI_CURSOR_SIZE_WE" for a vertical one.  Looks: 0 normal, 1 hovered (or
// dragged off the bar), 2 dragged over the bar, the same plus 3 with the
// focus, 6 disabled.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"

#include <cstdint>

namespace SV
{

class LSplitterBase : public LControl
{
public:
    // orientation 0: a horizontal bar moving along Y; 1: a vertical bar
    // moving along X.
    LSplitterBase(const RCPtr<LControl>& parent, const WideString& name, int32_t orientation);

    // =========================================================================
    // LControl operations.

    // The limits of this drag, the attached sibling made absolute, then the
    // control's own start of the drag.
    SVRESULT BeginDrag() override;
    // With an attached sibling: its absolute size on the axis becomes the
    // size it had at the start plus the drag offset.  Otherwise nothing.
    SVRESULT ApplyDragOffset(const RCPtr<LPointWithModifiersParam>& param) override;
    // With an attached sibling: the splitter's position record names it again
    // with the offsets it had before the drag.  Then the control's end.
    SVRESULT EndDrag() override;
    // On the moving axis, the pointer's limits of this drag, within the
    // rectangle given (the parent's visible client area); the other axis
    // keeps the rectangle given.  0.
    SVRESULT GetDragLimits(RectD& limits) override;
    // Drag mode 3 along the axis when the left drag begins, the sibling
    // released when it ends, and the look for the state.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // The control's steps, then the hover cursor; their result.
    SVRESULT Initialize() override;
    // The control's layout; then, when a later sibling measured against the
    // splitter is held at its minimum or maximum size, or the attached
    // sibling would have to leave its limits, the attached sibling is resized
    // so that the splitter stands at the nearer limit.
    SVRESULT OnRectChanged(int32_t width, int32_t height) override;

    // =========================================================================
    // Readers.

    int32_t GetOrientation() const noexcept { return orientation; }
    // The moving axis: 1 (Y) for a horizontal bar, 0 (X) for a vertical one.
    int32_t GetMovingAxis() const noexcept { return orientation == 0 ? 1 : 0; }
    // The pointer's limits of the running (or last) drag, in the parent's
    // content coordinates.
    double GetLowLimit() const noexcept { return lowLimit; }
    double GetHighLimit() const noexcept { return highLimit; }
    // The sibling resized by the running drag; null otherwise.
    const RCPtr<LControl>& GetAttachedSibling() const noexcept { return attachedSibling; }

    // A control's smallest size on an axis as its layout gives it (laid out
    // with a requested size of 0 and held by its minimum-size rule), worked
    // out without moving it; 0 when it has nothing to be measured against.
    static double MinimumExtent(LControl& control, int32_t axis);
    // A control's maximum size on an axis; 0 for none.
    static double MaximumExtent(LControl& control, int32_t axis);

protected:
    ~LSplitterBase() override;

    // The limits the siblings give the splitter's position (not the
    // pointer's): from the attached sibling (whose size on the axis is
    // attachedSize) when there is one, and from every later sibling measured
    // against the splitter.  With solved, a later sibling counts only while
    // the layout holds it at a limit, and its size is the one the layout
    // gives it; otherwise its current size counts.
    void CollectLimits(LControl* attached, double attachedSize, bool solved, double& low, double& high);

    // Members, in declaration order.
    int32_t orientation = 0;
    double lowLimit = 0;
    double highLimit = 0;
    double savedPositionAbs = 0;
    float savedPositionRel = 0;
    RCPtr<LControl> attachedSibling;
    double savedAttachedSize = 0;
    // Set while OnRectChanged resizes the attached sibling: the layouts that
    // follow do not push again.
    bool pushingBack = false;
};

// The horizontal bar ("Framework.SplitterH"): moves up and down.
class LSplitterH : public LSplitterBase
{
public:
    LSplitterH(const RCPtr<LControl>& parent, const WideString& name) : LSplitterBase(parent, name, 0) {}

protected:
    ~LSplitterH() override = default;
};

// The vertical bar ("Framework.SplitterV"): moves left and right.
class LSplitterV : public LSplitterBase
{
public:
    LSplitterV(const RCPtr<LControl>& parent, const WideString& name) : LSplitterBase(parent, name, 1) {}

protected:
    ~LSplitterV() override = default;
};

// The create functions.
void CreateSplitterH(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor);
void CreateSplitterV(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
