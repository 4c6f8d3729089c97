// LToolTip: the small text shown near the pointer while it rests on a
// control with tool-tip text ("Framework.ToolTip").  The hovered control
// makes it as its own child from the skin's "toolTip" descriptor, sets its
// text and calls Start; it is a control of the window's own tree, drawn
// above the others, not a window of its own.
//
// Life of a tool tip: waiting (hidden) until the pointer has rested more
// than 500 ms, then shown 20 px below the pointer for more than 5,000 ms,
// then hidden and removed.  A tool tip started within 50 ms of another
// visible one hiding shows at once.  Times are the application's tick count
// in milliseconds, compared as unsigned 32-bit differences.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlRoles.h"

namespace SV
{

class LToolTip : public LControl, public IToolTipControl
{
public:
    enum State : int32_t
    {
        kIdle = 0,
        kWaiting = 1,
        kShown = 2,
    };

    static constexpr uint32_t kShowDelay = 500;
    static constexpr uint32_t kShowTime = 5000;
    static constexpr uint32_t kReshowWindow = 50;
    static constexpr int32_t kPointerGap = 20;
    static constexpr int32_t kWindowMargin = 8;

    LToolTip(const RCPtr<LControl>& parent, const WideString& name);

    // Begins the tool tip's life once its text is set: limits its width to
    // the window's client width less 8, then waits, or shows at once when a
    // tool tip was hidden less than 50 ms ago.  Holds idle ticks until Hide.
    // 0.
    SVRESULT Start() override;
    // Ends its life (a shown tool tip records the hide time) and has the
    // parent remove it on the next idle pass.  0.
    SVRESULT Hide() override;
    // Puts the top-left corner at the pointer's x and 20 px below it, moved
    // left or up to stay inside the window, never beyond its left or top
    // edge.  Nothing without a root window or a parent.
    void PlaceNearPointer();

    // Hit everywhere.
    bool IsTransparentAt(const PointT<int32_t>& point) override;
    // The show delay and the show time.
    SVRESULT OnIdle() override;
    // Reads no create parameter; only marks the tool tip not focusable.
    SVRESULT ReadCreateParams() override;
    // Hides the tool tip until it is due.
    SVRESULT PostInitialize() override;

    int32_t GetState() const noexcept { return state; }
    uint32_t GetStateTime() const noexcept { return stateTime; }

    // When a visible tool tip was last hidden (shared by all tool tips; 0 at
    // start).
    static uint32_t GetLastHideTime() noexcept;
    static void SetLastHideTime(uint32_t ticks) noexcept;

protected:
    ~LToolTip() override = default;

private:
    int32_t state = kIdle;
    uint32_t stateTime = 0;
};

void CreateToolTip(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
