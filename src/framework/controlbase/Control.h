// LControl: the base of every object of the skinned user interface.
//
// A control is one object in four roles, each a virtual base, with one
// reference count (LRefCountedObject, itself a virtual base of all four):
//   1. LNotificationClient: it registers for notifications (its handler table
//      is notificationHandler);
//   2. LNotificationDistributor: listeners register with the control, and the
//      control's own notifications ("NID_LEFT_CLICK", "NID_VALUE_CHANGE" ...)
//      are sent synchronously through it;
//   3. LTaggableObject: one tag of the caller's choosing;
//   4. UITarget: the input operations the root window calls.
//
// The control factory builds a control from a skin descriptor: construct
// (parent, name), ApplyDescriptor, CreateChildren, Initialize, PostInitialize,
// then `created` is set (see ControlFactory.h and ControlCreation.cpp).  A
// top control becomes live with SetRootWindow; Detach takes a control out of
// its parent or its window.
//
// Ownership: a child holds a counted reference to its parent, the parent's
// child list one to each child; every child adds 1 to its parent's
// self-reference count, so that when only the children keep a control alive,
// Release runs CanDestroy, which removes the children and breaks the cycle.
// A control is never deleted by hand.
//
// Where the operations are defined:
//   ControlBase.cpp      construction, members, the notification roles
//   ControlTree.cpp      the child list, parent link, lookups, creation steps
//                        (ApplyDescriptor, CreateChildren, Initialize, ...),
//                        attach and detach, teardown
//   ControlValue.cpp     the value, its range and the mapping
//   ControlMenus.cpp     edit targets, the menu-item updater, context menus
//                        and tool tips
//   ControlIdle.cpp      idle ticks, the idle handler and deferred removals
//   ControlCreation.cpp  the control factory's creation operations
//   ControlMouse.cpp     hover, presses and releases with the capture, the
//                        drag threshold, clicks, the wheel, dropped files
//   ControlDrag.cpp      drag modes, auto-scrolling, drop targets, flicks
//                        and the animated scroll
//   ControlFocus.cpp     the focus, key routing and tab order
//   ControlConditions.cpp the condition mask, enabling, forced hover and the
//                        hover cursor
//   ControlLayout.cpp    layout and geometry (the solver, SetRect, scrolling,
//                        geometry queries)
//   ControlPaint.cpp     painting, invalidation, looks, label text, fonts and
//                        hit testing
// The marked sections below may grow with helpers of the layout and painting
// files.
//
// Coordinates are doubles in pixels.  A control's frameRect is in its
// parent's content coordinates (the parent's client-area origin moved back by
// the parent's scroll offset); a top control's in window client coordinates.
//
// User-interface thread only.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/LookSlots.h"
#include "framework/controlbase/UITarget.h"
#include "framework/controlbase/WindowOSServices.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationHandler.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/StringTable.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SV
{

class LBitmap;
class LControl;
class LFont;
class LLook;
class LMenuDescriptor;
class LMenuItemDescriptor;
class LNotificationCenter;
class LPopupMenu;
class LRenderContextInfo;
class LRenderer;
class LRootWindow;
class LStringTable;
class LVisualPart;

// Largest coordinate magnitude: values are clamped to +-2^52 wherever
// integers become doubles.
inline constexpr double kMaxCoordinate = 4503599627370496.0;

// Rounds to a whole number, halves away from zero: add or subtract 0.5 by
// sign, then truncate.  Values from 2^52 up are whole already (and a value
// that is not a number stays so).
inline double NearestCoordinate(double v)
{
    if (!(std::fabs(v) < kMaxCoordinate))
        return v;
    return std::trunc(v < 0 ? v - 0.5 : v + 0.5);
}

// A coordinate held within +-2^52; not a number becomes 0.
inline double ClampCoordinate(double v)
{
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

// The orders of ChildControlList::GetAt and IndexOf.
inline constexpr int32_t kChildOrderInsertion = 0;
inline constexpr int32_t kChildOrderDrawing = 1;
inline constexpr int32_t kChildOrderTab = 2;

// The menu-item updater: a counted reference to the control it serves, which
// the control counts as a self-reference (so it does not keep the control
// alive).  Made on first use by LControl::GetMenuItemUpdater.
class LMenuItemUpdater : public virtual LRefCountedObject
{
public:
    explicit LMenuItemUpdater(LControl* control);
    static RCPtr<LMenuItemUpdater> Create(LControl* control);

    const RCPtr<LControl>& GetControl() const noexcept { return control; }
    // Drops the reference to the control.
    void ClearControl();

protected:
    ~LMenuItemUpdater() override;

private:
    RCPtr<LControl> control;
};

// ---------------------------------------------------------------------------

class LControl : public virtual LNotificationClient,
                 public virtual LNotificationDistributor,
                 public virtual LTaggableObject,
                 public virtual UITarget
{
public:
    using Handler = LNotificationHandler<LControl>;

    // The child list: the children in insertion order and two index orders,
    // the drawing order and the tab order, sorted lazily (stable) when an
    // ordered access finds the list changed since the last sort.
    //   drawing order: ClipToParent true before false; then docked on fewer
    //     axes first; then ascending Z_Order; ties keep insertion order;
    //   tab order: ascending TabStop; ties keep insertion order.
    class ChildControlList
    {
    public:
        explicit ChildControlList(LControl* owner);
        virtual ~ChildControlList();

        ChildControlList(const ChildControlList&) = delete;
        ChildControlList& operator=(const ChildControlList&) = delete;

        // E_INVALIDARG for null; E_FAIL when a child of that name (exact
        // comparison) is in the list; otherwise adds the child's unclipped
        // controls (and the child itself when unclipped) to the unclipped
        // counts of the owner and its ancestors, sets the child's parent,
        // adds 1 to the owner's self-reference count, appends the child and
        // returns 0.
        SVRESULT Add(LControl* child);
        // The index the child had, or -1 when it is not a child; undoes what
        // Add did and calls the owner's OnChildRemoved (child, index).
        int32_t Remove(LControl* child);
        // Removes every child, last first; 1 when the list was empty, else 0.
        SVRESULT RemoveAll();

        // The child at index in an order (0 insertion, 1 drawing, 2 tab).
        // Throws "Runtime Error" (SV::LControl::ChildControlList::GetAt) for
        // an index not below the count or another order.
        const RCPtr<LControl>& GetAt(int32_t index, int32_t order) const;
        RCPtr<LControl>& GetAt(int32_t index, int32_t order);

        // Position of the child in the order, searching from the end; -1
        // when it is not a child.
        int32_t IndexOf(const LControl* child, int32_t order) const;
        // The last child of that name, or null.
        LControl* FindByName(const WideString& name) const;
        // Keeps the name index in step with a child's new name.
        void OnChildRenamed(LControl* child, const WideString& oldName);

        int32_t GetCount() const noexcept { return items.GetCount(); }
        bool IsEmpty() const noexcept { return items.GetCount() == 0; }

        // Asks for a re-sort before the next ordered access.
        void MarkChanged() noexcept { ++changeCount; }
        uint32_t GetChangeCount() const noexcept { return changeCount; }
        uint32_t GetSortedAt() const noexcept { return sortedAt; }

        // The children in insertion order.
        const RCPtrArray<LControl>& GetItems() const noexcept { return items; }

        // Adds delta to the unclipped counts of from and its ancestors.
        static void AdjustUnclipped(LControl* from, int32_t delta);

    private:
        void SortIfNeeded() const;

        RCPtrArray<LControl> items;
        // Child name -> child, so that adding to a long list stays cheap.
        // Looked up by a view of the name: finding a child allocates nothing.
        struct NameHash
        {
            using is_transparent = void;
            size_t operator()(std::u16string_view name) const noexcept
            {
                return std::hash<std::u16string_view>{}(name);
            }
        };
        std::unordered_map<std::u16string, LControl*, NameHash, std::equal_to<>> byName;
        mutable std::vector<uint32_t> tabOrder;
        mutable std::vector<uint32_t> drawOrder;
        uint32_t changeCount = 1;
        mutable uint32_t sortedAt = 0;
        LControl* owner;
    };

    // The constructor: members as declared, the pooled conditions parameter,
    // SetParent (parent) when a parent is given (a duplicate name leaves the
    // control without parent), then the control's own string table from the
    // control factory (table "<parent's skin class>|<name>", the application
    // name for a control without parent).
    LControl(const RCPtr<LControl>& parent, const WideString& name);

    LControl(const LControl&) = delete;
    LControl& operator=(const LControl&) = delete;

    // =========================================================================
    // The control's own virtual operations, in table order.

    // Sets the label text (SetLabelText with relayout).            [paint]
    virtual SVRESULT SetText(const WideString& text);
    // Clamps to 0..1; on a change stores it, calls OnValueChanged and sends
    // "NID_VALUE_CHANGE"; returns the stored value.
    virtual double SetValue(double value);
    virtual SVRESULT OnValueChanged();
    // mode 0 linear, 1 exponential; E_INVALIDARG for another mode or for
    // mode 1 with a bound not above 0.
    virtual SVRESULT SetValueRange(double minimum, double maximum, int32_t mode);
    virtual SVRESULT BeginClientChange();                           // [layout]
    virtual SVRESULT EndClientChange();                             // [layout]
    virtual SVRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset,
                                           const PointT<double>& newOffset); // [paint]
    virtual SVRESULT InvalidateChildArea(const RCPtr<LControl>& child); // [paint]
    virtual SVRESULT MeasureMinimumSize(double& width, double& height); // [layout]
    virtual SVRESULT GetMaxSize(double& width, double& height);   // [layout]
    virtual bool SetClipToParent(bool clip);                        // [paint]
    virtual SVRESULT SetScrollOffset(const PointT<double>& offset); // [layout]
    virtual RCPtr<LStringTable> GetStringTable();
    virtual bool IsEditTarget();
    virtual RCPtr<LControl> GetEditTarget();
    virtual bool CanPerformEdit(EditCode code);
    // Throws "Logic Error" ("LControl::PerformEdit must be overridden").
    virtual SVRESULT PerformEdit(EditCode code);
    virtual SVRESULT SetDragMode(int32_t mode, uint32_t flags);
    virtual SVRESULT BeginDrag();
    virtual SVRESULT RebaseDrag();
    virtual SVRESULT DragMove(const RCPtr<LPointWithModifiersParam>& param);
    virtual SVRESULT ApplyDragOffset(const RCPtr<LPointWithModifiersParam>& param);
    virtual SVRESULT EndDrag();
    virtual RCPtr<LControl> FindAcceptingControl(const RCPtr<LControl>& request, const PointT<int32_t>& point);
    virtual bool AcceptsRequest(const RCPtr<LControl>& request);
    virtual uint32_t GetAutoScrollEdges(const RCPtr<LControl>& dragged);
    virtual RectD GetScrollRange();                                 // [layout]
    virtual RectD GetClientRect();                                  // [layout]
    virtual SVRESULT GetDragLimits(RectD& limits);
    virtual SVRESULT OnDragEnter(const RCPtr<LControl>& control);
    virtual SVRESULT OnDragOver(const RCPtr<LControl>& control, const PointT<int32_t>& point);
    virtual SVRESULT OnDragLeave(const RCPtr<LControl>& control);
    virtual SVRESULT OnDrop(const RCPtr<LControl>& control);
    virtual SVRESULT SetFocus(bool forward);
    // Sets the flag and the sign of the layout's TabStop.
    virtual SVRESULT SetNotFocusable(bool notFocusable);
    virtual bool IsFocusable();
    virtual SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param);
    // Takes the control out of its parent (or a top control out of its
    // window); the result of that SetParent or SetRootWindow.
    virtual SVRESULT Detach();
    virtual SVRESULT OnDetachFromRoot();
    virtual SVRESULT OnAttachToRoot();
    virtual SVRESULT OnChildRemoved(const RCPtr<LControl>& child, int32_t index);
    virtual bool SetVisible(bool visible);                          // [paint]
    virtual bool IsTransparentAt(const PointT<int32_t>& point);     // [paint]
    virtual uint32_t GetColorAtPoint(const PointT<int32_t>& point, int32_t lookIndex); // [paint]
    // 1: no opinion, enabled untouched.
    virtual SVRESULT GetMenuItemState(const RCPtr<LMenuDescriptor>& menu, const RCPtr<LMenuItemDescriptor>& item,
                                      NotificationId itemId, bool& enabled);
    virtual RCPtr<LMenuDescriptor> GetContextMenu();
    virtual SVRESULT PrepareContextMenu(const RCPtr<LPopupMenu>& popup);
    virtual SVRESULT SetLookIndex(int32_t index, bool redraw);      // [paint]
    virtual int32_t AddLook(const RCPtr<LLook>& look);              // [paint]
    // 0; a derived class returns 1 to make the window take rect.
    virtual int32_t OnAttachToWindow(RectD& rect);
    virtual SVRESULT SetEnabled(bool enabled);
    virtual SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor);
    // Draws the looks with weight above 0, then the children; collects the
    // unclipped ones in deferred.                                  [paint]
    virtual SVRESULT Paint(LRenderer* renderer, const RectRegion& region, RCPtrArray<LControl>& deferred,
                           bool unclippedPass);
    virtual SVRESULT PropagateInvalidRect(const RectD& rootRect, uint32_t flags, const RectD& localRect); // [paint]
    virtual SVRESULT Invalidate(const RectD& rect, bool clipToParent); // [paint]
    // The deepest visible control under the point (own coordinates, whole
    // pixels).                                                     [paint]
    virtual RCPtr<LControl> FindControlAtPoint(const PointT<int32_t>& point, bool inClip,
                                               PointT<int32_t>& localPoint, int32_t& priority);
    virtual SVRESULT OnFontChanged();                               // [paint]
    virtual SVRESULT FocusFromClick(const RCPtr<LControl>& child);
    // Hooks of the mouse input (the UITarget operations call them).
    virtual SVRESULT OnLeftMouseDown(LMouseButtonParam& param);
    virtual SVRESULT OnLeftMouseUp(LMouseButtonParam& param);
    virtual SVRESULT OnMiddleMouseDown(LMouseButtonParam& param);
    virtual SVRESULT OnMiddleMouseUp(LMouseButtonParam& param);
    virtual SVRESULT OnRightMouseDown(LMouseButtonParam& param);
    virtual SVRESULT OnRightMouseUp(LMouseButtonParam& param);
    virtual SVRESULT OnMouseMove(LPointWithModifiersParam& param);
    // 1: not handled.
    virtual SVRESULT OnMouseWheel(LMouseWheelParam& param);
    virtual SVRESULT OnMouseWheelHorizontal(LMouseWheelParam& param);
    // Button 1, 2, 4 to LeftClick, MiddleClick, RightClick; E_INVALIDARG
    // otherwise.
    virtual SVRESULT Click(const RCPtr<LMouseButtonParam>& param);
    virtual SVRESULT LeftClick(const RCPtr<LMouseButtonParam>& param);
    virtual SVRESULT MiddleClick(const RCPtr<LMouseButtonParam>& param);
    virtual SVRESULT RightClick(const RCPtr<LMouseButtonParam>& param);
    virtual SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param);
    virtual SVRESULT OnMiddleClick(const RCPtr<LMouseButtonParam>& param);
    virtual SVRESULT OnRightClick(const RCPtr<LMouseButtonParam>& param);
    // Inside the frame, left and top inclusive.                    [paint]
    virtual bool HitTest(const PointT<int32_t>& point);
    virtual RCPtr<LControl> GetNextFocusableChild(const RCPtr<LControl>& child, bool backwards);
    // 1: not handled.
    virtual SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key);
    virtual SVRESULT SendSiblingKey(const RCPtr<LKeyParam>& key);
    virtual SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key);
    virtual SVRESULT OnTabKey(const RCPtr<LKeyParam>& key);
    virtual SVRESULT SortSiblingKeyReceivers(const RCPtr<LKeyParam>& key,
                                             LNotificationDistributor::LNotificationClientPool* receivers,
                                             std::vector<uint32_t>& indexes);
    virtual SVRESULT UpdateFont();                                  // [paint]
    virtual SVRESULT OnParentScrolled(const PointT<double>& oldOffset, const PointT<double>& newOffset); // [layout]
    virtual SVRESULT OnChildRectChanged(const RCPtr<LControl>& child); // [layout]
    virtual SVRESULT OnIdle();
    virtual SVRESULT PaintAfterLooks(LRenderer* renderer);          // [paint]
    virtual SVRESULT PaintAfterChildren(LRenderer* renderer);       // [paint]
    virtual SVRESULT CreateChildren(const RCPtr<LControlDescriptor>& descriptor);
    virtual SVRESULT Initialize();
    virtual SVRESULT ReadCreateParams();
    virtual SVRESULT AddChild(const RCPtr<LControl>& child, const RCPtr<LControlDescriptor>& childDescriptor);
    virtual SVRESULT PostInitialize();
    virtual WideString GetTooltipText();
    virtual SVRESULT ShowTooltip(bool show);
    virtual RectD GetViewRect();                                    // [layout]

    // =========================================================================
    // LRefCountedObject, LNotificationReceiver and UITarget.

    // Removes the listeners, drops the menu-item updater, removes the
    // children and the control's own registrations, then the base test.
    SVRESULT CanDestroy() override;

    // To the control's handler table.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    SVRESULT OnMouseEnter() override;
    SVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    SVRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) override;
    SVRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& param) override;
    SVRESULT OnMouseLeave() override;
    SVRESULT BeginMouseCapture(int32_t button, int32_t x, int32_t y) override;
    SVRESULT EndMouseCapture() override;
    SVRESULT OnKey(const RCPtr<LKeyParam>& key) override;
    SVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    SVRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) override;
    SVRESULT OnRectChanged(int32_t width, int32_t height) override; // [layout]
    bool CanLoseFocus() override;
    SVRESULT KillFocus() override;
    bool CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files) override;
    SVRESULT DropFiles(const RCPtr<LFileNameList>& files) override;

    // =========================================================================
    // Tree, creation and teardown.

    // 1 when newParent is the current parent.  Otherwise leaves the old
    // parent (invalidating the frame) or, without one, drops the root-window
    // reference; with a new parent, processes its deferred removals and
    // joins its child list.  0.
    SVRESULT SetParent(const RCPtr<LControl>& newParent);
    // 1 when the name is unchanged; E_FAIL when another child has it;
    // E_INVALIDARG when child is not a child; otherwise renames it and the
    // references to its old name in the layouts of the later siblings.  0.
    SVRESULT RenameChild(const RCPtr<LControl>& child, const WideString& newName);
    // The direct child of that name (last first), or null.
    RCPtr<LControl> FindChildByName(const WideString& name) const;
    // Empties out, then per child from the last: the child when it matches,
    // then the matches below it in reverse order.  The number found.
    int32_t FindDescendantsByName(const WideString& name, RCPtrArray<LControl>& out) const;
    // Empties out, then every descendant depth first in insertion order.
    int32_t GetDescendants(RCPtrArray<LControl>& out) const;
    // Position of child in an order, -1 when it is not a child.
    int32_t IndexOfChild(const RCPtr<LControl>& child, int32_t order) const;
    // The last control up the parent chain.
    RCPtr<LControl> GetTopLevelControl() const;
    // The root window of the top control.
    RCPtr<LRootWindow> GetRootWindow() const;
    // E_FAIL for a control with a parent.  Otherwise stores the window (null
    // detaches); with a window, gives it the label text as its title and
    // calls OnAttachToRoot.  0.
    SVRESULT SetRootWindow(const RCPtr<LRootWindow>& window);
    // The text of id in the control's string table; empty when missing.
    WideString GetStringTableText(const WideString& id) const;
    // Whether the create parameter "DEFER_CREATE" of the child descriptor
    // reads "true" (lower-cased, trimmed).
    static bool IsDeferredCreate(const RCPtr<LControlDescriptor>& childDescriptor);
    // The first key bound to the notification id in the local hot keys, or a
    // code 0x80000000, 0, 0.
    KeyCode GetLocalHotKey(const WideString& notificationId) const;
    bool HasLocalHotKey(const WideString& notificationId) const;

    // Idle ticks and deferred removals (ControlIdle.cpp).  The first request
    // registers HandleIdle with the root window (a failed registration resets
    // the count and is returned); the last release removes it (E_FAIL when
    // no registration was held).  A release at 0 answers E_FAIL and changes
    // nothing.
    SVRESULT RequestIdleTicks();
    SVRESULT ReleaseIdleTicks();
    // Stops the animated scrolls, then releases every outstanding idle-tick
    // request.
    void ReleaseAllIdleTicks();
    // E_INVALIDARG unless child's parent is this control; ends its capture,
    // hides it and queues it (once) for detaching on the next idle pass; the
    // first entry takes an idle-tick request.
    SVRESULT DeferRemoveChild(const RCPtr<LControl>& child);
    // Empties the queue, then detaches each child it held that is still this
    // control's child, and releases the queue's request.  Removals queued
    // meanwhile wait for the next pass.
    void ProcessDeferredRemovals();
    // The "NID_IDLE" handler: the animated scroll of each active axis (x,
    // then y), the deferred removals, then OnIdle.  Always 0.
    int HandleIdle(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    // The "NID_SIBLING_KEY" handler.                               [input]
    int HandleSiblingKey(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    const RCPtr<LMenuItemUpdater>& GetMenuItemUpdater();

    // Number of LControl objects alive in the process (for tests and
    // diagnostics).
    static int64_t GetLiveCount() noexcept { return liveCount.load(std::memory_order_relaxed); }

    // =========================================================================
    // Layout and geometry (ControlLayout.cpp).

    // 0 changed, 1 unchanged, E_FAIL without layout or window to measure
    // against.
    SVRESULT UpdateLayout();
    // 1 when position and size are exactly the current ones, else 0.
    SVRESULT SetRect(const PointT<double>& position, const PointT<double>& size);
    // Stores the axis' records, lays out; false when the layout now holds
    // exactly the given records.
    bool SetAxisPlacement(int32_t axis, const PositionSpec& position, const SizeSpec& size);
    bool SetPlacement(const PositionSpec& xPosition, const SizeSpec& xSize, const PositionSpec& yPosition,
                      const SizeSpec& ySize);
    bool SetAxisSizeLimits(int32_t axis, const SizeLimitSpec& minimum, const SizeLimitSpec& maximum);
    // The client area of a look (-1 the current look), else the frame size.
    RectD GetClientArea(int32_t lookIndex = -1);
    PointT<double> GetRootRect();
    PointT<double> GetOriginInRoot();
    PointT<double> MapPointFromControl(const RCPtr<LControl>& other, const PointT<double>& point);
    PointT<double> GetPositionInParent();
    RectD GetChildrenBounds();
    // --- further layout declarations ---

    // What a layout is measured against (step 2 of UpdateLayout).  For a
    // child: "Parent" references use the parent's frame size with the origin
    // moved back by the parent's client-area origin, "Client" references the
    // parent's client-area size at 0, 0, and docking the parent's scroll
    // offset.  For a top control: "Parent"/"Screen" the desktop's work area
    // seen from the window's client origin, "Client"/"Active Window" the
    // window's client size, and named references the pointer (size 0).
    struct LayoutReference
    {
        PointT<double> parentOrigin;
        PointT<double> parentSize;
        PointT<double> clientSize;
        PointT<double> scroll;
        PointT<double> pointer;
    };
    // Fills reference for this control; false when there is nothing to
    // measure against (no layout; a created top control without root window;
    // no window at all).
    bool GetLayoutReference(LayoutReference& reference);
    // The rectangle the layout's position and size records give against the
    // reference (anchor shift and docking applied, edges rounded), in the
    // parent's content coordinates; E_INVALIDARG without layout.
    SVRESULT ComputeLayoutRect(const LayoutReference& reference, RectD& rect);
    // The minimum and the maximum rules on both axes (X first); the result of
    // the last axis that failed, else 0.  UpdateLayout ignores failures.
    SVRESULT ComputeMinSize(RectD& rect);
    SVRESULT ComputeMaxSize(RectD& rect);
    // The root control of a window that it covers whatever the window's size
    // (LRootWindow::SetRootControlFillsClient): its layout's maximum is not
    // applied.
    bool FillsRootWindow() const;
    // The same for one axis, on its position and size; otherSize is the
    // size on the other axis so far (the label's text rectangle needs it).
    SVRESULT ComputeAxisMinSize(int32_t axis, double& position, double& size, double otherSize);
    SVRESULT ComputeAxisMaxSize(int32_t axis, double& position, double& size);
    // The far edge of the children first..last (insertion order) on an axis,
    // in this control's frame coordinates, plus the current look's trailing
    // margin; 0 for an empty or invalid range.
    double GetChildrenExtent(int32_t first, int32_t last, int32_t axis);
    // Lays this control out, then every descendant, parents before children
    // (an explicit stack: any depth).
    void UpdateLayoutTree();

protected:
    // Set while SetRect lays out the later siblings of one of the children:
    // a sibling that changes then leaves the walk to that loop instead of
    // starting one of its own (the cascade stays flat however many siblings
    // it reaches).
    uint8_t siblingCascade = 0;

public:

    // =========================================================================
    // Painting, invalidation, looks, label and font (ControlPaint.cpp).

    // false without effect when text equals the label text.
    bool SetLabelText(const WideString& text, bool relayout);
    SVRESULT SetFontSpec(const WideString& face, float size, int32_t style, bool sizeIsRelative);
    SVRESULT SetFont(const RCPtr<LFont>& font);
    const RCPtr<LFont>& GetFont() const noexcept { return font; }
    RCPtr<LLook> GetLook(int32_t index);
    int32_t GetCurrentLookIndex() const;
    SVRESULT SetLookWeight(int32_t index, float weight, bool exclusive);
    SVRESULT SetLookRegion(int32_t index, const RectRegion& region);
    SVRESULT ClearLookRegion(int32_t index);
    SVRESULT ClearLookRegions();
    SVRESULT SetLookRegionExcluding(int32_t index, int32_t otherIndex);
    SVRESULT SetLookPart(const RCPtr<LBitmap>& bitmap, int32_t resizeType, int32_t lookIndex, bool hideClient);
    SVRESULT SetLookTextPart(const RCPtr<LVisualPart>& part, int32_t lookIndex);
    // The layout's IsVisible and a non-empty size; with recursive, also for
    // every ancestor.
    bool IsVisible(bool recursive = false) const;
    SVRESULT InvalidateWithUnclipped();
    // The largest Z_Order of this control and its ancestors that do not clip
    // to their parent; INT_MIN when all clip.
    int32_t GetHitPriority() const;
    // --- further painting declarations ---
    // Invalidates the whole frame, clipped as the layout says.
    void InvalidateFrame();
    // The font SetFontSpec starts from: the parent's when the font inherits
    // from the parent and there is one, else the application's default font.
    RCPtr<LFont> GetBaseFont() const;

protected:
    // The children for one look: in drawing order, the undocked ones and
    // those docked on one axis inside the look's client area, then those
    // docked on both axes; the unclipped ones are left to Paint.
    void PaintChildren(LRenderer* renderer, const RectRegion& region, RCPtrArray<LControl>& deferred,
                       int32_t lookIndex);
    // Appends the visible unclipped controls below this one, depth first in
    // drawing order, without descending into hidden or unclipped ones (an
    // unclipped control paints its own subtree).
    void CollectUnclippedBelow(RCPtrArray<LControl>& out) const;
    // The same, descending into unclipped controls too.
    void CollectUnclippedForInvalidation(RCPtrArray<LControl>& out) const;

public:

    // =========================================================================
    // Input, focus, conditions, value (ControlMouse.cpp, ControlFocus.cpp,
    // ControlConditions.cpp, ControlValue.cpp, ControlMenus.cpp).

    ControlConditions GetConditions() const;
    SVRESULT UpdateConditions();
    SVRESULT SetForcedHover(bool forced);
    // The cursor shown while the pointer is over the control (0: none; set
    // while hovered, 0 shows the arrow).
    SVRESULT SetHoverCursor(CursorHandle cursor);
    CursorHandle GetHoverCursor() const noexcept { return hoverCursor; }
    // E_INVALIDARG for a negative value (the threshold stays); else 0.
    SVRESULT SetDragThreshold(int32_t pixels);
    int32_t GetDragThreshold() const noexcept { return dragThreshold; }

    // --- Mouse capture, drags and animated scrolling (ControlMouse.cpp,
    //     ControlDrag.cpp) ---
    // The animated scroll of one axis (0 x, 1 y): the scroll offset moves at
    // speed pixels per second (positive: towards larger offsets), kept within
    // minimum and maximum, one step per idle pass; follower, when set, is a
    // dragged control told about every step.  A running scroll takes the new
    // values; a new one takes an idle-tick request.  E_INVALIDARG for another
    // axis or a speed or limit that is not finite.
    SVRESULT StartScroll(int32_t axis, double speed, double maximum, double minimum,
                         const RCPtr<LControl>& follower);
    // 0 when a scroll ran on the axis and was stopped, 1 when none ran.
    SVRESULT StopFlickScroll(int32_t axis);
    // One idle step of the axis' animated scroll and of a flick's slowing
    // down (the idle handler calls it for x, then y); 1 when none runs.
    SVRESULT StepAnimatedScroll(int32_t axis);
    bool IsScrollAnimating(int32_t axis) const noexcept { return (axis == 0 || axis == 1) && flickActive[axis] != 0; }
    double GetAnimatedScrollSpeed(int32_t axis) const noexcept { return axis == 0 || axis == 1 ? flickSpeed[axis] : 0.0; }
    int32_t GetDragMode() const noexcept { return dragMode; }
    uint32_t GetDragFlags() const noexcept { return dragFlags; }
    const PointT<double>& GetDragOffset() const noexcept { return dragOffset; }
    const PointT<double>& GetFlickVelocity() const noexcept { return flickVelocity; }
    // The layout's enabled flag; with recursive, also every ancestor's.
    bool IsEnabled(bool recursive = false) const;
    // Normalised value -> value in the range (linear or exponential): 0
    // and below the minimum, 1 and above the maximum, never beyond either.
    double GetMappedValue(double normalized) const;
    // Value in the range -> normalised value (0 when min equals max).
    double GetNormalizedValue(double mapped) const;
    double GetValue() const noexcept { return value; }
    // The "CONTEXT_MENU" entries of the string table as menus (one, or one
    // per menu number in code-unit order of the group names), appended to
    // the list; always 1.
    SVRESULT LoadContextMenu(RCPtrArray<LMenuDescriptor>& menus);
    // Creates the skin's "contextMenu" control as a hidden child; a popup
    // menu takes the menu, PrepareContextMenu adjusts it and it opens at the
    // pointer.  0.
    SVRESULT ShowContextMenu(const RCPtr<LMenuDescriptor>& menu);
    // Whether the laid-out label is wider than the current look's text area
    // at the frame's width (without a look: false; a look without label
    // text: whether the label text is not empty).
    bool IsLabelTruncated();
    SVRESULT SetContextMenu(const RCPtr<LMenuDescriptor>& menu);

    // --- Focus and tab order (ControlFocus.cpp) ---
    // The acceptance test of mouse and key input: visible with all
    // ancestors, the own layout enabled, and the parent enabled with all its
    // ancestors.
    bool AcceptsInput() const;
    // The control itself can take the focus: it accepts input, has no child
    // that could take it instead (IsFocusable false), is not flagged not
    // focusable, and no ancestor up to the nearest focus boundary is.
    bool CanTakeFocus();
    // Without recursive, the flag.  With recursive, walks up: true at the
    // first flagged control, false at a top control or a focus boundary.
    bool IsNotFocusable(bool recursive) const;
    // CanTakeFocus or IsFocusable: the control or one of its descendants
    // can take the focus.
    bool CanReceiveFocus();
    // The last child that has or contains the focus, or null.
    RCPtr<LControl> GetFocusChild() const;
    // The first (last) child in tab order that CanReceiveFocus, or null.
    RCPtr<LControl> GetFirstFocusableChild();
    RCPtr<LControl> GetLastFocusableChild();
    // Records that the focus enters this control's subtree through child.
    SVRESULT SetFocusPath(const RCPtr<LControl>& child);
    // The handler of a context-menu item's notification whose id a hot-key
    // table binds: posts the same id and parameter through that table's
    // dispatcher (the window's first, else the application's).  1.
    int HandleMenuCommand(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    // The subtree leaves its tree: the focus flags of the subtree are
    // cleared, and so is the contains-focus flag of every former ancestor
    // (from oldParent up) that no longer leads to the focus.  The hover flag
    // of a hovered control in the subtree is cleared too.
    void DropInputState(LControl* oldParent);

    // =========================================================================
    // Readers.

    const WideString& GetName() const noexcept { return name; }
    const RCPtr<LControlDescriptor>& GetDescriptor() const noexcept { return descriptor; }
    const RCPtr<LLayoutDescriptor>& GetLayout() const noexcept { return layout; }
    // Clipped to the parent: a control without a layout is.
    bool ClipsToParent() const noexcept { return !layout || layout->GetClipToParent(); }
    // The layout docks the axis (0 horizontal, any other vertical); false
    // without a layout.
    bool IsDocked(int32_t axis) const noexcept { return layout && layout->GetPosition(axis).docked; }
    // The number of axes (0 to 2) the layout docks; 0 without a layout.
    int32_t GetDockedAxes() const noexcept
    {
        return layout ? (layout->IsXDocked() ? 1 : 0) + (layout->IsYDocked() ? 1 : 0) : 0;
    }
    const RectD& GetFrameRect() const noexcept { return frameRect; }
    const PointT<double>& GetScrollOffset() const noexcept { return scrollOffset; }
    int32_t GetUnclippedDescendants() const noexcept { return unclippedDescendants; }
    const RCPtr<LConditionsParam>& GetConditionsParam() const noexcept { return conditionsParam; }
    const RCPtr<LNotificationHandler<LControl>>& GetNotificationHandler() const noexcept
    {
        return notificationHandler;
    }
    float GetOpacity() const noexcept { return opacity; }
    void SetOpacity(float value) noexcept { opacity = value; }
    const RCPtr<LControl>& GetParent() const noexcept { return parent; }
    bool IsCreated() const noexcept { return created != 0; }
    void SetCreated(bool value) noexcept { created = value ? 1 : 0; }
    const WideString& GetLabelText() const noexcept { return labelText; }
    const WideString& GetTooltipTextMember() const noexcept { return tooltipText; }
    bool GetUseParentTooltip() const noexcept { return useParentTooltip != 0; }
    bool GetWantsTab() const noexcept { return wantsTab != 0; }
    bool IsNotFocusable() const noexcept { return notFocusable != 0; }
    bool IsFocusBoundary() const noexcept { return focusBoundary != 0; }
    // A boundary stops the upward walk that asks whether an ancestor is not
    // focusable: a focusable control under a bar that is not stays so.
    void SetFocusBoundary(bool boundary) noexcept { focusBoundary = boundary ? 1 : 0; }
    bool HasFocus() const noexcept { return hasFocus != 0; }
    bool ContainsFocus() const noexcept { return containsFocus != 0; }
    bool IsCaptured() const noexcept { return captured != 0; }
    bool IsHitTestExcluded() const noexcept { return hitTestExcluded != 0; }
    void SetHitTestExcluded(bool excluded) noexcept { hitTestExcluded = excluded ? 1 : 0; }
    double GetRangeMin() const noexcept { return rangeMin; }
    double GetRangeMax() const noexcept { return rangeMax; }
    int32_t GetRangeMode() const noexcept { return rangeMode; }
    int32_t GetIdleTickRequests() const noexcept { return idleTickRequests; }
    const RCPtrArray<LControl>& GetDeferredRemovals() const noexcept { return deferredRemovals; }
    // Every look, each made now if it was not yet (looks are made when first
    // needed).
    const RCPtrArray<LLook>& GetLooks() { return looks.All(); }
    int32_t GetLookCount() const noexcept { return looks.GetCount(); }
    // True when look i exists (made or not yet made).
    bool HasLook(int32_t index) const noexcept { return looks.Has(index); }
    bool IsLookMade(int32_t index) const noexcept { return looks.Made(index) != nullptr; }
    const std::vector<float>& GetLookWeights() const noexcept { return lookWeights; }
    const HotKeyTable& GetLocalHotKeys() const noexcept { return localHotKeys; }
    const ChildControlList& GetChildren() const noexcept { return children; }
    ChildControlList& GetChildren() noexcept { return children; }
    int32_t GetChildCount() const noexcept { return children.GetCount(); }
    // The child at index in insertion order (throws like GetAt).
    const RCPtr<LControl>& GetChild(int32_t index) const { return children.GetAt(index, kChildOrderInsertion); }

protected:
    ~LControl() override;

    friend class ChildControlList;
    friend class LRootWindow;
    friend class LControlFactory;

    // Members, in declaration order.
    RCPtr<LNotificationHandler<LControl>> notificationHandler;
    WideString name;
    RCPtr<LControlDescriptor> descriptor;
    RCPtr<LLayoutDescriptor> layout;
    RectD frameRect;
    PointT<double> scrollOffset;
    int32_t unclippedDescendants = 0;
    RCPtr<LConditionsParam> conditionsParam;
    uint8_t hasFocus = 0;
    uint8_t containsFocus = 0;
    uint8_t hover = 0;
    uint8_t captured = 0;
    uint8_t leftDown = 0;
    uint8_t middleDown = 0;
    uint8_t rightDown = 0;
    uint8_t leftDrag = 0;
    uint8_t middleDrag = 0;
    uint8_t rightDrag = 0;
    uint8_t forcedHover = 0;
    uint8_t hitTestExcluded = 0;
    // Press hand-off: declared, never set in the editor.
    uint8_t pressHandOff = 0;
    RCPtr<LControl> pressHandOffControl;
    PointT<int32_t> pressHandOffPoint;
    int32_t pressHandOffPriority = 0;
    RCPtr<LMouseButtonParam> pressParam;
    PointT<double> pressPoint;
    PointT<double> dragStartParentScroll;
    int32_t dragMode = 0;
    uint32_t dragFlags = 0;
    PointT<double> dragStartSize;
    double dragStartPlacement[4] = {0, 0, 0, 0};
    uint8_t dragWasUnclipped = 0;
    uint8_t dragDockedX = 0;
    uint8_t dragDockedY = 0;
    RCPtr<LControl> dropTarget;
    PointT<double> dragOffset;
    int32_t dragThreshold = 1;
    uint32_t moveTick = 0;
    uint32_t lastMoveTick = 0;
    double value = 0;
    double rangeMin = 0;
    double rangeMax = 0;
    int32_t rangeMode = 0;
    LLookSlots looks;
    std::vector<float> lookWeights;
    float opacity = 1.0f;
    RCPtr<LControl> parent;
    RCPtr<LRootWindow> rootWindow;
    RCPtr<LStringTable> stringTable;
    uint8_t wantsTab = 0;
    HotKeyTable localHotKeys;
    uint8_t notFocusable = 1;
    uint8_t focusBoundary = 0;
    uint8_t looksScrollWithContent = 0;
    uint8_t fontInheritsFromParent = 0;
    uint8_t inheritFace = 0;
    uint8_t inheritSize = 0;
    uint8_t inheritStyle = 0;
    uint8_t fontSizeIsRelative = 0;
    float fontSizeFactor = 1.0f;
    RCPtr<LFont> font;
    WideString labelText;
    RCPtr<LMenuDescriptor> contextMenu;
    WideString tooltipText;
    uint8_t useParentTooltip = 0;
    uint8_t created = 0;
    uint8_t layingOutChildren = 0;
    // Set while a new control takes its skin's font (ApplyDescriptor).
    uint8_t applyingNewFont = 0;
    int32_t idleTickRequests = 0;
    // Idle animations: declared and reset, never started in the editor.
    struct IdleAnimation
    {
        uint8_t active = 0;
        uint32_t tick = 0;
    };
    IdleAnimation growAnimation[2];
    IdleAnimation shrinkAnimation[2];
    uint8_t animationsSuspended = 0;
    PointT<double> moveAnimationTarget;
    PointT<double> moveAnimationLast;
    uint32_t moveAnimationTick = 0;
    uint8_t flickActive[2] = {0, 0};
    double flickLastTime[2] = {0, 0};
    double flickSpeed[2] = {0, 0};
    double flickMin[2] = {0, 0};
    double flickMax[2] = {0, 0};
    RCPtr<LControl> flickFollower[2];
    uint32_t pressTick = 0;
    uint32_t releaseTick = 0;
    uint8_t flickDecelerating[2] = {0, 0};
    PointT<double> flickVelocity;
    double flickDeceleration = 1000.0;
    // A mode 1 drag has shown its first drop cursor.
    uint8_t dropCursorShown = 0;
    // Cursor handles are pointer-sized.
    CursorHandle hoverCursor = 0;
    CursorHandle savedCursor = 0;
    RCPtrArray<LControl> deferredRemovals;
    RCPtr<LMenuItemUpdater> menuItemUpdater;
    RCPtr<LNotificationCenter> notificationCenter;
    ChildControlList children;
    uint8_t cachedRendering = 0;
    uint8_t cacheMode = 1;
    RCPtr<LRenderContextInfo> cacheTarget;
    PointT<double> cacheMaxSize;
    RectD cacheRect;
    RectRegion cacheRedraw;
    RectRegion cacheArea;
    uint8_t scrolling = 0;
    uint8_t parentScrollDocked = 0;
    uint8_t clientChangePending = 0;
    RectD savedClientRect;

    // The handler table, made on first use.
    Handler& GetHandler();

    // Marks the hit test's reach of this control and its ancestors stale:
    // called where a frame, a scroll offset, a look's client area, a clip
    // flag or the children change.
    void InvalidateHitReach();

private:
    // Adds delta to the unclipped counts of this control and its ancestors.
    void AdjustUnclippedCounts(int32_t delta);
    // Number of unclipped controls in the subtree of control, itself
    // included.
    static int32_t CountUnclipped(const LControl* control);
    // The subtree of this control leaves window's tree: the window forgets
    // every reference into it, and the subtree's idle registrations with the
    // window are dropped (the requests stay counted, so that a later
    // OnAttachToRoot registers them again).
    void LeaveRootWindow(LRootWindow* window);
    // Removes every "NID_IDLE" registration the control holds, whatever the
    // distributor.
    void DropIdleRegistrations();

    // Set while ApplyDescriptor takes the children out to put them back.
    bool keepingChildren = false;

    // The hit test's reach below this control, in its own coordinates (those
    // of the point FindControlAtPoint is given): reachAll bounds the frames
    // of the whole subtree, reachUnclipped those of the controls that do not
    // clip to their parents and of everything inside them.  A point outside
    // the control's frame and outside its reach can hit nothing below it, so
    // the walk skips the subtree.  Worked out when a hit test needs it after
    // InvalidateHitReach, from the children's reaches.
    struct HitReach
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = -1; // empty while right < left
        int32_t bottom = -1;
        uint8_t unbounded = 0; // too far out to be kept: nothing is skipped
    };
    HitReach reachAll;
    HitReach reachUnclipped;
    uint8_t hitReachValid = 0;
    // Works out the reach from the children's (which must be up to date).
    void ComputeHitReach();
    // Brings the reaches of this control and its stale descendants up to
    // date.
    void UpdateHitReach();
    // Whether a control below this one may be under point (in this
    // control's coordinates) when the point misses this control's frame.
    bool MayHitBelow(const PointT<int32_t>& point);

    // The pointer move behind OnMouseMove; a move that reaches the drag
    // threshold turns a press into a drag only when mayStartDrag is set.
    SVRESULT HandleMouseMove(const RCPtr<LPointWithModifiersParam>& param, bool mayStartDrag);
    // A left release at the end of a mode 6 drag: starts the flick on each
    // enabled axis whose measured velocity is fast enough.
    void StartFlickOnRelease();
    // Mode 6 inside DragMove: measures the pointer's speed and scrolls the
    // content with the pointer; raw is the raw drag offset.
    void ScrollContentWithPointer(const PointT<double>& raw);
    // Shows a named cursor in the control's root window.
    void ShowDragCursor(const char16_t* cursorName);

    static std::atomic<int64_t> liveCount;
};

// The process-wide null control reference.
const RCPtr<LControl>& GetNullControl();

// Steps 3 to 7 of every create function, on a control just constructed with
// its parent and the descriptor's name: ApplyDescriptor, CreateChildren,
// Initialize, PostInitialize, then the created flag.  When a step throws, the
// half-built control is taken out of its parent's child list before the
// exception leaves.
void RunCreationSequence(const RCPtr<LControl>& control, const RCPtr<LControlDescriptor>& descriptor);

// The create function of a control class T (constructible from parent and
// name): constructs it, holds it in out and runs the creation sequence.  An
// exception releases the control and reaches the caller.
template <class T>
void CreateControlOfClass(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor)
{
    out = nullptr;
    if (!descriptor)
        return;
    RCPtr<LControl> control(new T(parent, descriptor->GetName()));
    RunCreationSequence(control, descriptor);
    out = control;
}

} // namespace SV
