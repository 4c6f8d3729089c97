// LScrollView: the framework's scrolling container.
//
// A control whose content (its children) may be larger than its visible
// client area, with an optional horizontal bar, vertical bar and corner piece
// taken from its skin children "hBar", "vBar" and "corner".  It keeps a client
// extent (the size of the scrollable content, set by hand or following the
// children), decides which bar is needed, lays the bars out with their ranges,
// steps and thumb sizes, keeps the bars and the scroll offset in step in both
// directions, and scrolls on the mouse wheel.  Panels, tab controls, list
// boxes and dialogs derive from it.
//
// Skin convention: a "corner" control at the bottom right of the client area
// whose absolute size is the bar thickness, with the bars sized relative to
// it.  A bar is shown or hidden by giving the corner (without a corner, the bar
// itself) its thickness or a size of 0 across the bar; the layout's IsVisible
// is never touched.  A bar counts as shown when its layout is visible and its
// frame is wider and higher than 0.
//
// Each axis scrolls by pixels or, with its step flag set and a step size of at
// least 1 pixel, by whole steps (the list box scrolls by rows); an axis whose
// step size is below 1 scrolls by pixels.
//
// Re-entry: updatingScrollBars, settingScrollOffset and inClientChange keep
// the bar updates, scrolling and client changes from re-entering one another.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ScrollbarBase.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

class LScrollbar;

class LScrollView : public LControl
{
public:
    LScrollView(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // LControl operations.

    // Sets inClientChange, then the control's step.
    SVRESULT BeginClientChange() override;
    // The control's step, clears inClientChange, then the automatic extent
    // and the bars.
    SVRESULT EndClientChange() override;
    // Moves each bar to the new offset (without hearing the bar's own value
    // change), then the control's step.
    SVRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset) override;
    // Unless the view is updating bars, scrolling or changing its client
    // area: a child docked on both axes re-checks the bars, any other child
    // the automatic extent.  Then the control's step.
    SVRESULT InvalidateChildArea(const RCPtr<LControl>& child) override;
    // Per axis: the children's extent when the maximum refers to another
    // control, else the absolute maximum.
    SVRESULT GetMaxSize(double& width, double& height) override;
    // The control's step with settingScrollOffset set.
    SVRESULT SetScrollOffset(const PointT<double>& offset) override;
    // {0, 0, extent less client size (not below 0; 2^52 for an extent not
    // above 0) on each axis}.
    RectD GetScrollRange() override;
    // The look's client part (or the frame) less the shown bars.
    RectD GetClientRect() override;
    // In a live tree, the automatic extent.
    SVRESULT OnChildRemoved(const RCPtr<LControl>& child, int32_t index) override;
    // On a skin change, re-measures and re-lays out the bars.
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // 1 (passed on) without a shown bar; otherwise moves a bar by its line
    // step (Shift: page step; Alt with both bars: the horizontal one); 0.
    SVRESULT OnMouseWheel(LMouseWheelParam& param) override;
    SVRESULT OnMouseWheelHorizontal(LMouseWheelParam& param) override;
    // The control's step, the view's handler table, the bar and corner
    // children, the bars set up.
    SVRESULT Initialize() override;
    // The control's step, then AUTO_CLIENT_EXTENT_X / _Y.
    SVRESULT ReadCreateParams() override;
    // The scroll offset with the client size, cut to the children's bounds.
    RectD GetViewRect() override;

    // =========================================================================
    // The scroll view's own virtual operations, in table order.

    // Brings the bars up to date (and a cached rendering to the new view).
    virtual SVRESULT OnClientExtentChanged();
    // Called when the bars' changes altered the client rectangle; nothing.
    virtual SVRESULT OnClientRectChanged();
    // Called for each bar that appeared or disappeared (axis 1 vertical, 0
    // horizontal); nothing.
    virtual SVRESULT OnScrollBarShown(int32_t axis);

    // =========================================================================
    // LNotificationReceiver: the view's own table first, then the control's.

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    // =========================================================================
    // Non-virtual operations.

    // 1 when both values are within 2.220446049250313e-15 of the extent (no
    // change); otherwise stores them, OnClientExtentChanged, sends
    // "NID_CLIENT_EXTENT_CHANGE" and returns 0.
    SVRESULT SetClientExtent(double width, double height);
    // mode 0 none, 1 the width follows the children, 2 the height, 3 both;
    // the deltas are added to the children's extent.  Applied at once; 0.
    SVRESULT SetAutoClientExtent(int32_t mode, int32_t deltaX, int32_t deltaY);
    // The corner's frame size; without a corner, the vertical bar's width and
    // the horizontal bar's height (0 for a missing bar).
    void GetScrollBarSizes(double& width, double& height) const;
    // Decides which bars are needed, shows or hides them and lays them out;
    // 1 when already running, else 0.
    SVRESULT UpdateScrollBarVisibility();
    // The bars' ranges, steps, thumbs and values from the extent and the
    // client area.
    void LayoutScrollBars();

    // The children's extent (right and bottom edges in whole pixels; an axis
    // on which a child is docked does not count that child).
    PointT<int32_t> GetContentSize() const;
    // Applies the automatic extent: 1 with mode 0, 0 for an unknown mode,
    // else the result of SetClientExtent.
    SVRESULT ApplyAutoClientExtent();

    // Step scrolling of one axis: flag 0 scrolls by pixels, otherwise by steps
    // of stepSize pixels (a size below 1 scrolls by pixels).
    void SetStepScrollX(uint32_t flag) noexcept { stepScrollX = flag; }
    void SetStepScrollY(uint32_t flag) noexcept { stepScrollY = flag; }
    void SetStepSizeX(int32_t size) noexcept { stepSizeX = size; }
    void SetStepSizeY(int32_t size) noexcept { stepSizeY = size; }
    // Both at once, then the bars laid out again.
    void SetStepScroll(int32_t axis, bool enabled, int32_t size);

    // Readers.
    const RCPtr<LNotificationHandler<LScrollView>>& GetScrollHandler() const noexcept { return scrollHandler; }
    bool IsUpdatingScrollBars() const noexcept { return updatingScrollBars != 0; }
    bool IsSettingScrollOffset() const noexcept { return settingScrollOffset != 0; }
    bool IsInClientChange() const noexcept { return inClientChange != 0; }
    // The bars as the standard scroll bar class (the caller includes its
    // header; the view itself knows them only as LScrollbarBase).
    template <class Bar = LScrollbar> RCPtr<Bar> GetHBar() const { return StaticCastRCPtr<Bar>(hBar); }
    template <class Bar = LScrollbar> RCPtr<Bar> GetVBar() const { return StaticCastRCPtr<Bar>(vBar); }
    const RCPtr<LControl>& GetCorner() const noexcept { return corner; }
    const PointT<double>& GetClientExtent() const noexcept { return clientExtent; }
    const PointT<double>& GetBarThickness() const noexcept { return barThickness; }
    uint32_t GetStepScrollX() const noexcept { return stepScrollX; }
    uint32_t GetStepScrollY() const noexcept { return stepScrollY; }
    int32_t GetStepSizeX() const noexcept { return stepSizeX; }
    int32_t GetStepSizeY() const noexcept { return stepSizeY; }
    int32_t GetAutoExtentMode() const noexcept { return autoExtentMode; }
    int32_t GetAutoExtentDeltaX() const noexcept { return autoExtentDeltaX; }
    int32_t GetAutoExtentDeltaY() const noexcept { return autoExtentDeltaY; }
    // Whether the bar of an axis (0 horizontal, 1 vertical) is present and
    // shown.
    bool IsScrollBarShown(int32_t axis) const;

    // Scrolls the least distance that shows the rectangle (in the view's
    // content coordinates) whole, or its left and top edges when it is
    // larger than the client area.  Only an axis whose bar is shown and
    // that scrolls by pixels moves.  Whether the offset changed.
    bool ScrollRectIntoView(const RectD& rect);
    // Brings a control into view in every scroll view it lies in, the
    // innermost first (a control reached with the keyboard).
    static void BringIntoView(const RCPtr<LControl>& control);
    // Whether the axis (0 x, 1 y) scrolls by whole steps: its flag is set and
    // its step size is at least 1.
    bool IsStepScrolling(int32_t axis) const noexcept;

protected:
    // Releases corner, vBar, hBar and scrollHandler, then the control.
    ~LScrollView() override;

    // The bar thickness from the corner's skin size (else the bars' current
    // size), the bars' value handlers (once per bar), then the bars'
    // visibility.
    void SetUpScrollBars();
    // Finds the direct children "corner", "hBar" and "vBar" (a bar that is
    // not an LScrollbarBase counts as absent).
    void FindScrollParts();
    // Registers OnScrollBarValueChanged for the bar's "NID_VALUE_CHANGE"
    // unless it is registered already.
    void ListenToBar(const RCPtr<LScrollbarBase>& bar);
    // Shows or hides the bar of an axis (0 horizontal, 1 vertical) by sizing
    // the corner (or the bar) across it.
    void ShowScrollBar(int32_t axis, bool show);
    // The "NID_VALUE_CHANGE" handler of both bars: scrolls to the bar's
    // value; 1.
    int OnScrollBarValueChanged(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification);
    // The wheel on one bar: adds (towards) or subtracts the line or page
    // step.
    void StepBar(const RCPtr<LScrollbarBase>& bar, bool add, bool page);
    // The bar of an axis (0 horizontal, 1 vertical).
    const RCPtr<LScrollbarBase>& GetBar(int32_t axis) const noexcept { return axis == 0 ? hBar : vBar; }

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LScrollView>> scrollHandler;
    uint8_t updatingScrollBars = 0;
    uint8_t settingScrollOffset = 0;
    uint8_t inClientChange = 0;
    RCPtr<LScrollbarBase> hBar;
    RCPtr<LScrollbarBase> vBar;
    RCPtr<LControl> corner;
    PointT<double> clientExtent;
    PointT<double> barThickness;
    uint32_t stepScrollX = 0;
    uint32_t stepScrollY = 0;
    int32_t stepSizeX = 0;
    int32_t stepSizeY = 0;
    int32_t autoExtentMode = 0;
    int32_t autoExtentDeltaX = 0;
    int32_t autoExtentDeltaY = 0;
};

// The create function of the scroll view.
void CreateScrollView(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                      const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
