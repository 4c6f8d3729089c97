// LComboMenu: one title of the menu bar, a drop-down control whose
// drop-down is a popup menu, its skin child "popupMenu" (class
// "Framework.PopupMenu"), made with the title and kept for its whole life:
// hidden, not removed, when the menu closes.  Skin class
// "Framework.ComboMenu".
//
// The title opens its drop-down on a left press (the drop-down control's
// rule), on entering the title while another title of the same bar is open,
// and on a drag from another title's drop-down; it closes on an item's
// activation, when another title opens, on a press on the open title and
// when the focus leaves the title and its drop-down.  Esc in the drop-down
// does not close it (the drop-down is not closeable).
//
// Looks: 0 normal, 1 pointer over it, 2 open, 3 disabled.
//
// A title without "popupMenu": Initialize gives E_FAIL and the title stays
// inert (it never opens; nothing is registered).
//
// User-interface thread only.
#pragma once

#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"

#include <cstdint>

namespace SV
{

class LPopupMenu;

class LComboMenu : public LDropDownControl, public IDropDownListOwner
{
public:
    static constexpr int32_t kLookNormal = 0;
    static constexpr int32_t kLookHover = 1;
    static constexpr int32_t kLookOpen = 2;
    static constexpr int32_t kLookDisabled = 3;

    LComboMenu(const RCPtr<LControl>& parent, const WideString& name);

    // The drop-down's layout says visible and it has a size.
    bool IsOpen() override;
    // Opens (kept inside the top-level control on X, with the focus, and
    // with the press going on as a drag in the drop-down) or closes.
    SVRESULT SetOpen(bool open) override;

    // The drop-down control's initialisation, the title's table with the
    // drop-down's visibility and activation handlers, the drop-down made
    // not closeable.  E_FAIL without "popupMenu".
    SVRESULT Initialize() override;
    // Keeps the absolute part of the drop-down's X position.
    SVRESULT PostInitialize() override;
    // Looks, switching the open title of the bar on hover, the press point;
    // then the drop-down control's step.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // The open title among the parent's combo menus (last to first), or
    // null.
    RCPtr<LComboMenu> FindOpenSibling() const;
    double GetDropDownOffsetX() const noexcept { return dropDownOffsetX; }

protected:
    ~LComboMenu() override;

    int OnDropDownVisibilityChanged(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification);
    int OnItemActivated(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);
    // Look 2 when open, else 1 under the pointer, else 0.
    void UpdateLook();

    RCPtr<LNotificationHandler<LComboMenu>> menuHandler;
    double dropDownOffsetX = 0;
    PointT<double> pressPoint;
};

// The control's child "popupMenu" as a popup menu, or null.
RCPtr<LPopupMenu> GetPopupMenu(const RCPtr<LControl>& control);

// The create function of "Framework.ComboMenu".
void CreateComboMenu(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
