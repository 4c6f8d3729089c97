// LComboMenu: a title of the menu bar and its drop-down menu.
#include "framework/controls/ComboMenu.h"

#include "framework/controls/PopupMenu.h"

#include <cmath>

namespace SV
{

namespace
{

// Runs a menu title whose drop-down is a child control looked up by name at each use, so no
// pointer to it is stored. Initialize must succeed first: it creates the handler table without
// which SetOpen does nothing. PostInitialize then records the horizontal offset from which each
// opening starts. Input arrives in OnConditionsChanged, which stores the press point and may move
// the open state from one title to another, while the drop-down's own notifications come through
// ReceiveNotification to the two handlers. Both paths end in UpdateLook, which works out the look
// from the current state.
constexpr const char16_t kPopupMenuName[] = u"popupMenu";

} // namespace

// A null control, a missing child and a child of another class all end as a null result, so
// callers need just one test.
RCPtr<LPopupMenu> GetPopupMenu(const RCPtr<LControl>& control)
{
    if (!control)
        return RCPtr<LPopupMenu>();
    return DynamicCastRCPtr<LPopupMenu>(control->FindChildByName(WideString(kPopupMenuName)));
}

LComboMenu::LComboMenu(const RCPtr<LControl>& parent, const WideString& name) : LDropDownControl(parent, name)
{
}

LComboMenu::~LComboMenu()
{
    // The table was created with a plain pointer to this title, so it is let go before the rest of
    // the object is torn down.
    menuHandler = nullptr;
}

bool LComboMenu::IsOpen()
{
    const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(this));
    if (!dropDown || !dropDown->GetLayout())
        return false;
    // Visibility alone is not enough: a drop-down whose layout is visible but whose frame is 120
    // by 0 counts as closed.
    const RectD& frame = dropDown->GetFrameRect();
    return dropDown->GetLayout()->IsVisible() && frame.width > 0 && frame.height > 0;
}

void LComboMenu::UpdateLook()
{
    // Disabled wins over open and hover, so it is tested first.
    if (!IsEnabled(true))
    {
        SetLookIndex(kLookDisabled, true);
        return;
    }
    SetLookIndex(IsOpen() ? kLookOpen : (hover != 0 ? kLookHover : kLookNormal), true);
}

SVRESULT LComboMenu::SetOpen(bool open)
{
    // Holds a reference for the whole call, because showing, hiding and focusing can run handlers
    // that drop other references to this title.
    const RCPtr<LControl> keep(this);
    const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(this));
    // Doing nothing still gives S_OK, so a caller that must know whether the menu opened has to
    // ask IsOpen.
    if (!dropDown || !menuHandler)
        return S_OK;
    if (open && dropDown->GetLayout())
    {
        // Kept inside the top-level control on X.
        double x = dropDownOffsetX;
        // Starts from the recorded offset, not the current position, so an earlier shift does not
        // add up and the menu returns once there is room.
        const RCPtr<LControl> top = GetTopLevelControl();
        if (top && top.Get() != this)
        {
            const PointT<double> inTop =
                top->MapPointFromControl(RCPtr<LControl>(this), PointT<double>(x, 0));
            const double width = dropDown->GetFrameRect().width;
            const double topWidth = top->GetFrameRect().width;
            // With offset 0, the title at 700, a menu 200 wide and a top-level width of 800, 900
            // exceeds 800: shifted is 600 and x becomes -100, relative to the title. A menu wider
            // than the top-level control gets shifted 0 and starts at its left edge.
            if (inTop.x + width > topWidth)
            {
                double shifted = topWidth - width;
                if (shifted < 0)
                    shifted = 0;
                x += shifted - inTop.x;
            }
        }
        PositionSpec position = dropDown->GetLayout()->GetPosition(0);
        // Only the absolute part is replaced; the rest of the position and the size are passed
        // back as they were.
        if (x != position.abs)
        {
            position.abs = x;
            dropDown->SetAxisPlacement(0, position, dropDown->GetLayout()->GetSize(0));
        }
    }
    dropDown->SetVisible(open);
    if (open)
    {
        dropDown->SetFocus(true);
        // Set directly, not through UpdateLook, which would ask IsOpen and get false for a menu
        // without a size.
        SetLookIndex(kLookOpen, true);
        // The press that opened the menu goes on as a drag in the drop-down:
        // releasing over a row chooses it.
        if (leftDown != 0)
            dropDown->BeginMouseCapture(kMouseButtonLeft, int32_t(NearestCoordinate(pressPoint.x)),
                                        int32_t(NearestCoordinate(pressPoint.y)));
    }
    else
        UpdateLook();
    return S_OK;
}

RCPtr<LComboMenu> LComboMenu::FindOpenSibling() const
{
    const RCPtr<LControl>& bar = GetParent();
    if (!bar)
        return RCPtr<LComboMenu>();
    // The title this is called on is among the children too, so the result can be the caller
    // itself; OnConditionsChanged checks for that.
    for (int32_t i = bar->GetChildCount() - 1; i >= 0; --i)
    {
        const RCPtr<LComboMenu> title = DynamicCastRCPtr<LComboMenu>(bar->GetChild(i));
        if (title && title->IsOpen())
            return title;
    }
    return RCPtr<LComboMenu>();
}

SVRESULT LComboMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    if (param)
    {
        const ControlConditions oldMask = param->oldMask;
        const ControlConditions newMask = param->newMask;
        if (IsEnabled(true))
        {
            UpdateLook();
            // True just on the change from outside to inside: the XOR finds a changed hover bit
            // and the second test rules out leaving. Moves within the title therefore do not
            // switch menus again.
            const bool entered =
                ((oldMask ^ newMask) & kConditionHover) != 0 && (newMask & kConditionHover) != 0;
            if (entered)
            {
                const RCPtr<LComboMenu> open = FindOpenSibling();
                if (open && open.Get() != this)
                {
                    // The old menu closes before the new one opens, so the two are not open
                    // together. With no open title, hovering changes only the look.
                    open->SetOpen(false);
                    SetOpen(true);
                }
            }
        }
        else
            SetLookIndex(kLookDisabled, true);
        // Picks the moment the left button goes down. This must come before the base class step at
        // the end, which can open the menu, since SetOpen reads pressPoint to start the drag.
        if ((newMask & ~oldMask & kConditionLeftDown) != 0)
        {
            // The press point in the drop-down's coordinates.
            PointT<double> at = param->point;
            if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(this)))
            {
                const PointT<double> position = dropDown->GetPositionInParent();
                const PointT<double> own = GetPositionInParent();
                // Takes off the title's position, then the drop-down's position within the title:
                // a point (110, 30) with the title at (100, 0) and the drop-down at (0, 24) gives
                // (10, 6).
                at = PointT<double>(at.x - own.x - position.x, at.y - own.y - position.y);
            }
            pressPoint = at;
        }
    }
    return LDropDownControl::OnConditionsChanged(param);
}

int LComboMenu::OnDropDownVisibilityChanged(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>&)
{
    UpdateLook();
    // Zero lets ReceiveNotification go on to the base class, whereas OnItemActivated returns 1 to
    // end the handling there.
    return 0;
}

int LComboMenu::OnItemActivated(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(this)))
        dropDown->SetVisible(false);
    UpdateLook();
    return 1;
}

SVRESULT LComboMenu::Initialize()
{
    const RCPtr<LControl> keep(this);
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(this));
    // Fails before the table exists, which is what keeps SetOpen and the notification methods from
    // acting on a title without a menu.
    if (!dropDown)
        return E_FAIL;
    menuHandler = LNotificationHandler<LComboMenu>::Create(this);
    const RCPtr<LNotificationDistributor> from(dropDown.Get());
    menuHandler->RegisterHandler(&LComboMenu::OnDropDownVisibilityChanged, from,
                                 NID_VISIBLITY_CONDITION_CHANGE);
    menuHandler->RegisterHandler(&LComboMenu::OnItemActivated, from, NID_ITEM_ACTIVATED);
    dropDown->SetCloseable(false);
    return S_OK;
}

SVRESULT LComboMenu::PostInitialize()
{
    // The base class step runs first and its result is returned unchanged; without a drop-down
    // layout the offset stays 0.
    const SVRESULT result = LDropDownControl::PostInitialize();
    if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(this)))
    {
        if (dropDown->GetLayout())
            dropDownOffsetX = dropDown->GetLayout()->GetPosition(0).abs;
    }
    return result;
}

int LComboMenu::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification)
{
    if (menuHandler && IsCreated())
    {
        const int handled = menuHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LDropDownControl::ReceiveNotification(sender, notification);
}

int LComboMenu::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                       const char16_t* idText)
{
    // The registration is removed from this table and then from the base class, which gets the
    // call in either case.
    if (menuHandler)
        menuHandler->RemoveHandler(distributor, idText);
    return LDropDownControl::UnregisterNotification(distributor, idText);
}

void CreateComboMenu(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LComboMenu>(out, parent, descriptor);
}

} // namespace SV
