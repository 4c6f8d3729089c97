// LRootWindow: the framework's side of one platform window.
//
// The platform window creates one root window when it gets its renderer
// (Create), hands it its services (IWindowOSServices) and every input, focus,
// size and paint event, and sets its root control.  The root window holds the
// top of a control tree, decides which control gets each event (hit test,
// hover, capture, focus, drop target), keeps the window's update region and
// paints the tree.  It is also a notification distributor with a queue of its
// own (the queue's distributor is the window itself), which the idle pump
// drains; controls register with it for "NID_IDLE".
//
// Self-references: the queue's link back to the window and the root control's
// reference back to the window are each counted as one, so a window held only
// by its platform window goes when that reference goes; CanDestroy drops the
// root control and shuts the queue down.
//
// Where the operations are defined:
//   RootWindow.cpp       creation, the root control, hover, hit test entry,
//                        capture, focus bookkeeping, pointer state, teardown
//   RootWindowPaint.cpp  client rectangle, invalidation, the update region
//                        and the painting pass
//   RootWindowInput.cpp  the platform window's events: mouse, wheel, keys,
//                        focus, Tab between windows, file drags, closing
//
// User-interface thread only, except Invalidate (any thread, under
// updateLock) and posting into the queue.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/containers/RCPtrQueue.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/UITarget.h"
#include "framework/controlbase/WindowOSServices.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationQueue.h"

#include <cstdint>
#include <memory>

namespace SV
{

class LControl;
class LGlobalHotKeyManager;

class LRootWindow : public LNotificationDistributor, public LNotificationQueue
{
public:
    // A new window with the renderer and the platform window's services
    // (either may be null in tests), attached to its own queue as
    // distributor.
    static RCPtr<LRootWindow> Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* osServices);

    LRootWindow(const LRootWindow&) = delete;
    LRootWindow& operator=(const LRootWindow&) = delete;

    // --- The root control ---------------------------------------------------

    // Detaches the old root control, installs c (null: none), makes it fill
    // the window and gives it the focus; 0.
    SVRESULT SetRootControl(const RCPtr<LControl>& control);
    // The named top-level control of the current skin (empty name: none) as
    // the root control.
    SVRESULT SetRootControlByName(const WideString& name);
    const RCPtr<LControl>& GetRootControl() const noexcept { return rootControl; }
    // Whether the root control covers the whole client area however large
    // the window is, whatever maximum its layout sets (its minimum still
    // holds).  Off by default: a root control keeps to its maximum, and a
    // window larger than that is asked back to the control's size.  A window
    // whose size is not always its own to choose (the main window: a tiling
    // window manager gives it its tile, another program may size it) turns
    // it on, so that nothing of a larger window is left unpainted.  A change
    // lays the root control out again.
    void SetRootControlFillsClient(bool fills);
    bool GetRootControlFillsClient() const noexcept { return rootControlFillsClient != 0; }

    // --- Hit testing and hover ----------------------------------------------

    // The deepest control under the point (client coordinates), with the
    // point in its coordinates in local; with updateHover, also the new hover
    // control.  Null without a root control.
    virtual RCPtr<LControl> GetControlAtPoint(const PointT<int32_t>& point, PointT<int32_t>& local,
                                              bool updateHover);
    SVRESULT SetHoverControl(const RCPtr<LControl>& control);

    // --- Events from the platform window (RootWindowInput.cpp) ----------------
    // Points are in client coordinates; modifiers is the mouse modifier word
    // (Ctrl 0x01, Shift 0x08, Alt 0x40).

    // action 0 press, 1 release, 2 double click; button 1 left, 2 middle,
    // 4 right.
    SVRESULT OnMouseButton(int32_t action, int32_t button, uint32_t modifiers, const PointT<int32_t>& point,
                           int32_t pointerIndex = 0);
    SVRESULT OnMouseMove(const PointT<int32_t>& point, uint32_t modifiers, int32_t pointerIndex = 0);
    // direction 0 towards the user, 1 away, 2 left, 3 right.  A step the
    // target answers 1 to goes on to the focus control (unless that is the
    // target).
    SVRESULT OnMouseWheel(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction);
    // The key goes to the focus control (and up from it); Escape that
    // nothing took goes to a dialog as root control (IDialogControl).
    SVRESULT DispatchKey(const RCPtr<LKeyParam>& key);
    SVRESULT OnKillFocus();
    SVRESULT RestoreFocus();
    // The end of the Tab route: the focus wraps in the only window, or moves
    // to the next (previous with Shift) root window.
    SVRESULT OnTabKey(const RCPtr<LKeyParam>& key);
    // A drag of files enters: keeps the names, forgets the last drag's target.
    SVRESULT OnDragEnter(const RCPtr<LFileNameList>& files);
    // Whether the control under the point takes the files (asked once per
    // control it passes over).
    bool OnDragOver(const PointT<int32_t>& point);
    SVRESULT OnDragLeave();
    // The files go to the drop target only when it accepted them: its
    // answer; 1 when nothing was delivered.  The drag is over either way.
    SVRESULT OnDrop();
    // The window's close command: a dialog as root control ends as its
    // Cancel button would (EndDialog 2); any other window closes with code 0
    // on the next pump pass.
    SVRESULT OnSystemClose();
    SVRESULT SetTextInputActive(bool active, LControl* control);

    // --- Cursors (BusyCursor.cpp) ----------------------------------------------

    // Makes cursor the window's cursor (0: the arrow); the previous one.  0
    // without a platform window.
    CursorHandle SetCursor(CursorHandle cursor);

    // --- Controls' requests --------------------------------------------------

    // E_INVALIDARG for null; ends the current capture (also when it is c),
    // then c holds it; 0.
    SVRESULT SetCapture(const RCPtr<LControl>& control);
    // Clears the capture control whoever asks; 0.
    SVRESULT ReleaseCapture(const RCPtr<LControl>& control);
    // The system took the capture away: the capture control is told.
    SVRESULT CancelCapture();
    void SetFocusControl(const RCPtr<LControl>& control);
    void SaveAndClearFocus();
    // Modifier word from the application's key state: VK_CONTROL 0x01,
    // VK_SHIFT 0x08, VK_MENU 0x40.
    uint32_t GetModifierKeys();
    // 0 without a platform window; the platform window's buttons when it is
    // active; else the application's.
    uint32_t GetMouseButtons();
    // 0, 0 without a platform window; the platform window's pointer when it
    // is active; else the application's, converted to client coordinates.
    PointT<int32_t> GetCursorPosition();
    // E_FAIL without a platform window; else the close takes effect in the
    // next ProcessQueuedInput.
    SVRESULT RequestClose(int32_t code);
    // Delivers queued keys, processes the window's queue (idle), ends the
    // modal loop when a close was requested.  Whether notifications are left.
    bool ProcessQueuedInput(bool idle);
    // The window's title (a top control's label text); nothing without a
    // platform window.
    SVRESULT SetTitle(const WideString& title);

    // A control and its subtree left the window's tree: every reference the
    // window holds into that subtree (focus, saved focus, hover, tool tip,
    // capture, drop target) is dropped.
    void ForgetControl(const LControl* control);

    // --- Layout, invalidation and painting (RootWindowPaint.cpp) ---------------

    // Refreshes clientRect from the platform window (origin on screen).
    RectL GetClientRectOnScreen();
    void GetClientSize(int32_t& width, int32_t& height);
    // Fits a proposed client size to the root control's layout and limits
    // (not its maximum when it fills the client area); true when it changed.
    bool ConstrainClientSize(int32_t& width, int32_t& height);
    SVRESULT SetClientRect(const RectL& rect);
    SVRESULT OnResize(int32_t width, int32_t height);
    // Adds the part of r inside the client area to the update region and
    // asks the platform window to repaint it.  Any thread.
    SVRESULT Invalidate(const RectL& rect);
    SVRESULT RedrawNow();
    // Moves the update region into out (laying the tree out first when a
    // relayout is pending).
    SVRESULT TakeUpdateRegion(RectRegion& out);
    // Paints the tree over the region, between the renderer's RenderStart and
    // RenderFinish.
    SVRESULT PaintRegion(const RectRegion& region);
    // --- further painting declarations ---
    // The last paint found saved drawing states and was put off.
    bool IsPaintPostponed() const noexcept { return paintPostponed != 0; }

protected:
    // Paints control (in the pass unclippedPass names), then the unclipped
    // controls it collected, lowest Z_Order first, each at its place in the
    // window with its own opacity (and, recursively, those they collect).
    void PaintTree(const RCPtr<LControl>& control, const RectRegion& region, bool unclippedPass);

    // A paint was put off because the render context held saved states; the
    // next one that finds them unwinds them.
    uint8_t paintPostponed = 0;
    // The unwinding was reported on the debug output.
    uint8_t savedStatesReported = 0;

public:

    // --- Relayout (ControlLayout.cpp) ------------------------------------------

    // Asks for the control tree to be laid out again before the next paint
    // (the platform window sets it after a resize, and after a move that
    // brings the window back from beyond the work area).
    void SetRelayoutPending(bool pending) noexcept { relayoutPending = pending ? 1 : 0; }
    bool IsRelayoutPending() const noexcept { return relayoutPending != 0; }
    // When a relayout is pending: clears the flag and lays the root control's
    // tree out again (LControl::UpdateLayoutTree); 0.  1 when none was
    // pending.  TakeUpdateRegion runs it first.
    SVRESULT RunPendingRelayout();

    // --- Readers ---------------------------------------------------------------

    const RCPtr<LRenderer>& GetRenderer() const noexcept { return renderer; }
    IWindowOSServices* GetOSServices() const noexcept { return osServices; }
    const RectL& GetCachedClientRect() const noexcept { return clientRect; }
    const RCPtr<LGlobalHotKeyManager>& GetHotKeyManager() const noexcept { return hotKeyManager; }
    const RCPtr<LControl>& GetFocusControl() const noexcept { return focusControl; }
    const RCPtr<LControl>& GetSavedFocusControl() const noexcept { return savedFocusControl; }
    const RCPtr<LControl>& GetHoverControl() const noexcept { return hoverControl; }
    const RCPtr<LControl>& GetDropTarget() const noexcept { return dropTarget; }
    const RCPtr<LControl>& GetTooltipControl() const noexcept { return tooltipControl; }
    const RCPtr<LControl>& GetCaptureControl() const noexcept { return captureControl; }
    bool IsCloseRequested() const noexcept { return closeRequested != 0; }
    int32_t GetCloseCode() const noexcept { return closeCode; }
    bool IsFullInvalidatePending() const noexcept { return fullInvalidatePending != 0; }
    void SetFullInvalidatePending(bool pending) noexcept { fullInvalidatePending = pending ? 1 : 0; }

    // Removes the clients, forgets the platform window, drops the root
    // control, shuts the queue down, then the base test.
    SVRESULT CanDestroy() override;

protected:
    LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* osServices);
    ~LRootWindow() override;

    friend class LControl;

    // Members, in declaration order.
    RCPtr<LRenderer> renderer;
    IWindowOSServices* osServices = nullptr;
    RectL clientRect{0, 0, 1024, 768};
    RCPtr<LControl> rootControl;
    RectRegion updateRegion;
    Mutex updateLock;
    uint8_t fullInvalidatePending = 0;
    uint32_t doubleClickButtons = 0;
    RCPtr<LGlobalHotKeyManager> hotKeyManager;
    RCPtr<LControl> focusControl;
    RCPtr<LControl> savedFocusControl;
    RCPtr<LControl> hoverControl;
    RCPtr<LControl> dropTarget;
    RCPtr<LControl> tooltipControl;
    RCPtr<LControl> captureControl;
    uint8_t closeRequested = 0;
    int32_t closeCode = 0;
    Mutex keyQueueLock;
    RCPtrQueue<LKeyParam, 256, Mutex> keyQueue;
    RCPtr<LFileNameList> droppedFiles;
    uint8_t dropAccepted = 0;

private:
    // The self-reference for the root control's link back to the window.
    bool rootControlCounted = false;
    bool queueCounted = false;
    // A relayout waits for the next TakeUpdateRegion.
    uint8_t relayoutPending = 0;
    // SetRootControlFillsClient.
    uint8_t rootControlFillsClient = 0;
};

} // namespace SV
