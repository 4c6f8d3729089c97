// LPanel: the framework's plain container, a scroll view that takes part in
// keyboard navigation as a unit.
//
// What a panel adds is key handling:
//   - keys its children did not use climb from panel to panel
//     (OnChildKeyUnhandled): each panel offers the key to its children's
//     local hot keys, joins the key's seen-list and hands it to its parent;
//     the top panel gives it to the application's global hot keys;
//   - sibling keys reach the children of sibling panels: a panel with a
//     parent listens to the parent's "NID_SIBLING_KEY" and offers the key to
//     its own children (OnSiblingKey);
//   - Tab and Shift+Tab move the focus through the panel's children in tab
//     order and, at the panel's end, climb to the parent, which carries on
//     with the panel's next sibling; with wrapsFocus set the focus cycles
//     inside the panel instead.  Ctrl+Tab always leaves the panel: the parent
//     carries on after the panel as for a Tab at the panel's end.
//
// Notifications are offered to the panel's own table, then to the scroll
// view's, then to the control's, stopping at the first that handles them.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/ScrollView.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

// The framework type names created as plain panels.
inline constexpr char16_t kPanelTypeName[] = u"Framework.Panel";

class LPanel : public LScrollView
{
public:
    LPanel(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // LControl operations.

    // The control's walk (the next child in tab order that accepts input,
    // wrapping around); a panel with a parent answers null where that walk
    // wrapped, unless it wraps the focus.  A top panel always wraps.
    RCPtr<LControl> GetNextFocusableChild(const RCPtr<LControl>& child, bool backwards) override;
    // 0 (used) for Tab without Ctrl while wrapsFocus is set; otherwise 1.
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The children's local hot keys; then the parent (the panel joins the
    // key's seen-list), or for a top panel the application's hot keys.
    SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key) override;
    // Moves the focus to the next (Shift: previous) focusable child after the
    // last control of the key's seen-list; at the panel's end, or for
    // Ctrl+Tab, the key climbs to the parent.
    SVRESULT OnTabKey(const RCPtr<LKeyParam>& key) override;
    // The scroll view's steps; a panel with a parent then listens to the
    // parent's "NID_SIBLING_KEY" (a failed registration throws).  The result
    // of the scroll view's steps.
    SVRESULT Initialize() override;

    // =========================================================================
    // LNotificationReceiver: the panel's table, the scroll view's, the
    // control's.

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    // The handler of the parent's "NID_SIBLING_KEY": offers the key to the
    // panel's own children and reports in the parameter whether one used it.
    // 1.
    int OnSiblingKey(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    const RCPtr<LNotificationHandler<LPanel>>& GetPanelHandler() const noexcept { return panelHandler; }

protected:
    // Releases panelHandler, then the scroll view.
    ~LPanel() override;

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LPanel>> panelHandler;

public:
    // Tab keeps the focus inside the panel instead of leaving it at either
    // end.  A plain flag: it takes effect on the next Tab.
    uint8_t wrapsFocus = 0;
};

// The create function of the panel.
void CreatePanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
