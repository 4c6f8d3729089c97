// LControl: input, focus, drags, conditions, edit commands, menus and tool
// tips.
//
// Only what the rest of the control base needs is complete here: the
// condition mask and its notifications, enabling, the click dispatch and its
// notifications, the edit-target walk, focusability bookkeeping and the
// parent walks of the dropped-file questions.  Mouse capture, drags, the
// focus moves, key routing, context menus and tool tips come with the input
// code; until then their bodies do the least that keeps a control usable
// (answer "not handled", change nothing).
#include "framework/controlbase/Control.h"

#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Font.h"
#include "framework/render/Look.h"

namespace SV
{

// ---------------------------------------------------------------------------
// Conditions and enabling

ControlConditions LControl::GetConditions() const
{
    ControlConditions mask = 0;
    if (hasFocus)
        mask |= kConditionHasFocus;
    if (containsFocus)
        mask |= kConditionContainsFocus;
    if (hover)
        mask |= kConditionHover;
    if (captured)
        mask |= kConditionCapture;
    if (leftDown)
        mask |= kConditionLeftDown;
    if (middleDown)
        mask |= kConditionMiddleDown;
    if (rightDown)
        mask |= kConditionRightDown;
    if (leftDrag)
        mask |= kConditionLeftDrag;
    if (middleDrag)
        mask |= kConditionMiddleDrag;
    if (rightDrag)
        mask |= kConditionRightDrag;
    // Asked with the whole ancestor chain, as visibility is below, so a change on a parent alters
    // the masks of its descendants. UpdateConditions carries it down for that reason.
    if (IsEnabled(true))
        mask |= kConditionEnabled;
    if (IsVisible(true))
        mask |= kConditionVisible;
    // Real hover sets both hover bits, forced hover this one alone. Hover ending while forcedHover
    // stays set therefore leaves this bit on.
    if (hover || forcedHover)
        mask |= kConditionHoverOrForced;
    return mask;
}

// Call this after changing any flag GetConditions reads. It compares a fresh mask with the last
// one announced, tells the hook first and the listeners second, then refreshes the children where
// needed. The result is 1 when the mask is unchanged and S_OK when a change was announced.
SVRESULT LControl::UpdateConditions()
{
    const ControlConditions mask = GetConditions();
    // The shared parameter doubles as the memory of the last mask, so there is no separate field
    // to keep in step.
    const ControlConditions previous = conditionsParam->newMask;
    if (mask == previous)
        return 1;
    // The hook and the handlers below run foreign code that may drop the last outside reference to
    // this control.
    const RCPtr<LControl> keep(this);
    const RCPtr<LConditionsParam> param = conditionsParam;
    param->Set(previous, mask, pressPoint);
    OnConditionsChanged(param);

    // Worked out from the two local masks, so a nested update made by the hook does not alter
    // which reports go out here. Example: a control that goes from hasFocus to containsFocus has
    // both bits in the XOR and sends three notifications: the general one, the has-focus one and
    // the contains-focus one.
    const ControlConditions changed = previous ^ mask;
    struct Report
    {
        ControlConditions bits;
        const char16_t* id;
    };
    // Table order is sending order. The first row matches every change, so the general
    // notification precedes the specific ones. A button's down and drag bits share a row: pressing
    // and starting to drag are both reported under the same id. The plain hover bit has no row of
    // its own, so real hover changing under forced hover sends only the general notification.
    static const Report reports[] = {
        {~0u, u"NID_CONDITION_CHANGE"},
        {kConditionHasFocus, u"NID_HAS_FOCUS_CONDITION_CHANGE"},
        {kConditionContainsFocus, u"NID_CONTAINS_FOCUS_CONDITION_CHANGE"},
        {kConditionHoverOrForced, u"NID_HOVER_CONDITION_CHANGE"},
        {kConditionCapture, u"NID_CAPTURE_CONDITION_CHANGE"},
        {kConditionLeftDown | kConditionLeftDrag, u"NID_LEFT_DRAG_CONDITION_CHANGE"},
        {kConditionMiddleDown | kConditionMiddleDrag, u"NID_MIDDLE_DRAG_CONDITION_CHANGE"},
        {kConditionRightDown | kConditionRightDrag, u"NID_RIGHT_DRAG_CONDITION_CHANGE"},
        {kConditionEnabled, u"NID_ENABLED_CONDITION_CHANGE"},
        {kConditionVisible, u"NID_VISIBLITY_CONDITION_CHANGE"},
    };
    for (const Report& report : reports)
    {
        if ((changed & report.bits) != 0)
            Send(LNotification::Create(report.id, param));
    }

    // Only these two bits are inherited. The descent stops at a child whose own mask stays the
    // same: one that was disabled already does not change when its parent is disabled, and neither
    // do the controls below it.
    if ((changed & (kConditionEnabled | kConditionVisible)) != 0)
    {
        // A copy, since a child's handlers may add or remove children while the loop runs.
        const RCPtrArray<LControl> items(children.GetItems());
        for (int32_t i = items.GetCount() - 1; i >= 0; --i)
        {
            if (LControl* child = items.GetItem(unsigned(i)).Get())
                child->UpdateConditions();
        }
    }
    return S_OK;
}

SVRESULT LControl::OnConditionsChanged(const RCPtr<LConditionsParam>&)
{
    return S_OK;
}

// A control without a layout counts as enabled. With recursive set, one disabled ancestor is
// enough for false; without it only this control's own setting is read.
bool LControl::IsEnabled(bool recursive) const
{
    for (const LControl* c = this; c != nullptr; c = c->parent.Get())
    {
        if (c->layout && !c->layout->IsEnabled())
            return false;
        if (!recursive)
            break;
    }
    return true;
}

SVRESULT LControl::SetEnabled(bool enabled)
{
    if (!layout || layout->IsEnabled() == enabled)
        return 1;
    // The layout has to change before UpdateConditions, because the new mask is read from it.
    layout->SetEnabled(enabled);
    UpdateConditions();
    // Repainted even when the mask did not change, as happens under a disabled ancestor. The
    // rectangle starts at 0,0 and takes only its size from the frame.
    Invalidate(RectD(0, 0, frameRect.width, frameRect.height), layout->GetClipToParent());
    InvalidateWithUnclipped();
    return S_OK;
}

SVRESULT LControl::SetForcedHover(bool forced)
{
    if ((forcedHover != 0) == forced)
        return 1;
    forcedHover = forced ? 1 : 0;
    // May return 1 although the flag was stored: while the mouse really hovers, the forced flag
    // makes no difference to the mask.
    return UpdateConditions();
}

SVRESULT LControl::SetHoverCursor(uint32_t cursor)
{
    hoverCursor = cursor;
    return S_OK;
}

SVRESULT LControl::SetDragThreshold(int32_t pixels)
{
    dragThreshold = pixels;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Focus

SVRESULT LControl::SetFocus(bool)
{
    return E_FAIL;
}

// Keeps the flag and the sign of the layout's tab stop in agreement: negative means not focusable,
// zero or positive means focusable. Returns 1 only when both already match the request.
SVRESULT LControl::SetNotFocusable(bool flag)
{
    const int32_t tab = layout ? layout->GetTabStop() : 0;
    const bool signAgrees = !layout || ((tab < 0) == flag);
    if ((notFocusable != 0) == flag && signAgrees)
        return 1;
    notFocusable = flag ? 1 : 0;
    // Only the sign flips, so the position survives a round trip: 3 becomes -3 and then 3 again.
    // Zero has no sign and becomes -1, which turns into 1 when the flag is cleared, not back into
    // 0.
    if (!signAgrees)
        layout->SetTabStop(tab == 0 ? -1 : -tab);
    // The tab stop belongs to the child but the order built from it belongs to the parent's list,
    // which has to hear of the change.
    if (parent)
        parent->children.MarkChanged();
    return S_OK;
}

bool LControl::IsFocusable()
{
    return false;
}

RCPtr<LControl> LControl::GetNextFocusableChild(const RCPtr<LControl>&, bool)
{
    return RCPtr<LControl>();
}

SVRESULT LControl::FocusFromClick(const RCPtr<LControl>&)
{
    return S_OK;
}

// ---------------------------------------------------------------------------
// Mouse hooks and clicks

SVRESULT LControl::OnLeftMouseDown(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnLeftMouseUp(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMiddleMouseDown(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMiddleMouseUp(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnRightMouseDown(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnRightMouseUp(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMouseMove(LPointWithModifiersParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMouseWheel(LMouseWheelParam&)
{
    // Wheel hooks answer 1, not handled, by default, while the button and move hooks above answer
    // S_OK.
    return 1;
}

SVRESULT LControl::OnMouseWheelHorizontal(LMouseWheelParam&)
{
    return 1;
}

SVRESULT LControl::Click(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    // Picks the handler by the button stored in the parameter; a value outside the three known
    // buttons is refused and nothing is sent.
    switch (param->button)
    {
    case kMouseButtonLeft:
        return LeftClick(param);
    case kMouseButtonMiddle:
        return MiddleClick(param);
    case kMouseButtonRight:
        return RightClick(param);
    default:
        return E_INVALIDARG;
    }
}

SVRESULT LControl::LeftClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    // The control's own hook runs before the listeners. Its result is ignored, so it cannot hold
    // the notification back, but both receive the same parameter object.
    OnLeftClick(param);
    Send(LNotification::Create(u"NID_LEFT_CLICK", param));
    return S_OK;
}

SVRESULT LControl::MiddleClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    OnMiddleClick(param);
    Send(LNotification::Create(u"NID_MIDDLE_CLICK", param));
    return S_OK;
}

SVRESULT LControl::RightClick(const RCPtr<LMouseButtonParam>& param)
{
    OnRightClick(param);
    Send(LNotification::Create(u"NID_RIGHT_CLICK", param));
    // The menu is fetched after the hook and the notification, so a handler of this very click can
    // still set or replace it. Without a menu the click ends here.
    if (const RCPtr<LMenuDescriptor> menu = GetContextMenu())
        ShowContextMenu(menu);
    return S_OK;
}

SVRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>&)
{
    return S_OK;
}

SVRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>&)
{
    return S_OK;
}

SVRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>&)
{
    return S_OK;
}

// ---------------------------------------------------------------------------
// UITarget

SVRESULT LControl::OnMouseEnter()
{
    return S_OK;
}

SVRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    // Passes on to the overload taking a reference, which is the hook; hence the null check first.
    return OnMouseMove(*param);
}

SVRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

SVRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

SVRESULT LControl::OnMouseLeave()
{
    return S_OK;
}

SVRESULT LControl::BeginMouseCapture(int32_t, int32_t, int32_t)
{
    return 1;
}

SVRESULT LControl::EndMouseCapture()
{
    if (!captured)
        return 1;
    // Cleared before the window is told, so a call that comes back here during the release returns
    // 1 at once.
    captured = 0;
    leftDown = middleDown = rightDown = 0;
    leftDrag = middleDrag = rightDrag = 0;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        window->ReleaseCapture(RCPtr<LControl>(this));
    // Runs once all the capture, button and drag flags are down, so handlers see the finished
    // state and not a half-released one. The press parameter is dropped only afterwards.
    UpdateConditions();
    pressParam = nullptr;
    return S_OK;
}

SVRESULT LControl::OnKey(const RCPtr<LKeyParam>&)
{
    return 1;
}

SVRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>& param)
{
    if (!param)
        return -1;
    return 1;
}

SVRESULT LControl::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param)
{
    if (!param)
        return -1;
    return 1;
}

bool LControl::CanLoseFocus()
{
    return true;
}

SVRESULT LControl::KillFocus()
{
    return S_OK;
}

bool LControl::CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files)
{
    // The question climbs parent by parent, and a root without an answer of its own says false.
    // DropFiles climbs the same way and ends with 1.
    return parent ? parent->CanAcceptDroppedFiles(files) : false;
}

SVRESULT LControl::DropFiles(const RCPtr<LFileNameList>& files)
{
    return parent ? parent->DropFiles(files) : 1;
}

// ---------------------------------------------------------------------------
// Keys

SVRESULT LControl::OnKeyDown(const RCPtr<LKeyParam>&)
{
    return 1;
}

SVRESULT LControl::SendSiblingKey(const RCPtr<LKeyParam>&)
{
    return 1;
}

SVRESULT LControl::OnChildKeyUnhandled(const RCPtr<LKeyParam>&)
{
    return 1;
}

SVRESULT LControl::OnTabKey(const RCPtr<LKeyParam>&)
{
    return 1;
}

SVRESULT LControl::SortSiblingKeyReceivers(const RCPtr<LKeyParam>&,
                                           LNotificationDistributor::LNotificationClientPool* receivers,
                                           std::vector<uint32_t>& indexes)
{
    // The caller's vector is emptied first, so a null or empty pool yields no indexes. Otherwise
    // the order is that of registration: three receivers give 0, 1, 2.
    indexes.clear();
    const int count = receivers != nullptr ? receivers->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        indexes.push_back(uint32_t(i));
    return S_OK;
}

int LControl::HandleSiblingKey(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    return 1;
}

// ---------------------------------------------------------------------------
// Drags

SVRESULT LControl::SetDragMode(int32_t mode, uint32_t flags)
{
    dragMode = mode;
    dragFlags = flags;
    return S_OK;
}

SVRESULT LControl::BeginDrag()
{
    return S_OK;
}

SVRESULT LControl::RebaseDrag()
{
    return S_OK;
}

SVRESULT LControl::DragMove(const RCPtr<LPointWithModifiersParam>&)
{
    return S_OK;
}

SVRESULT LControl::ApplyDragOffset(const RCPtr<LPointWithModifiersParam>&)
{
    return S_OK;
}

SVRESULT LControl::EndDrag()
{
    return S_OK;
}

RCPtr<LControl> LControl::FindAcceptingControl(const RCPtr<LControl>& request, const PointT<int32_t>&)
{
    // Starts with this control and goes outwards, so the innermost accepting control wins; null
    // when none up to the root accepts.
    for (LControl* c = this; c != nullptr; c = c->parent.Get())
    {
        if (c->AcceptsRequest(request))
            return RCPtr<LControl>(c);
    }
    return RCPtr<LControl>();
}

bool LControl::AcceptsRequest(const RCPtr<LControl>&)
{
    return false;
}

uint32_t LControl::GetAutoScrollEdges(const RCPtr<LControl>&)
{
    return 0;
}

SVRESULT LControl::GetDragLimits(RectD&)
{
    return S_OK;
}

SVRESULT LControl::OnDragEnter(const RCPtr<LControl>&)
{
    return S_OK;
}

SVRESULT LControl::OnDragOver(const RCPtr<LControl>&, const PointT<int32_t>&)
{
    return S_OK;
}

SVRESULT LControl::OnDragLeave(const RCPtr<LControl>&)
{
    return S_OK;
}

SVRESULT LControl::OnDrop(const RCPtr<LControl>&)
{
    // Unlike the other drag hooks this one fails by default: a control that accepts requests needs
    // its own OnDrop for the drop to succeed.
    return E_FAIL;
}

// ---------------------------------------------------------------------------
// Edit commands, menus and tool tips

bool LControl::IsEditTarget()
{
    return false;
}

RCPtr<LControl> LControl::GetEditTarget()
{
    // The nearest control that calls itself an edit target is chosen, this one included. The
    // result is null when the walk passes the root.
    if (IsEditTarget())
        return RCPtr<LControl>(this);
    if (parent)
        return parent->GetEditTarget();
    return RCPtr<LControl>();
}

bool LControl::CanPerformEdit(EditCode)
{
    return false;
}

SVRESULT LControl::PerformEdit(EditCode)
{
    // Throws where other defaults quietly return a code. CanPerformEdit answers false here, so a
    // class that starts answering true must override both.
    SV_THROW_LOGIC_ERROR("LControl::PerformEdit must be overridden", "SV::LControl::PerformEdit");
}

SVRESULT LControl::GetMenuItemState(const RCPtr<LMenuDescriptor>&, const RCPtr<LMenuItemDescriptor>&,
                                    NotificationId, bool&)
{
    return 1;
}

RCPtr<LMenuDescriptor> LControl::GetContextMenu()
{
    return contextMenu;
}

SVRESULT LControl::PrepareContextMenu(const RCPtr<LPopupMenu>&)
{
    return S_OK;
}

SVRESULT LControl::SetContextMenu(const RCPtr<LMenuDescriptor>& menu)
{
    contextMenu = menu;
    return S_OK;
}

SVRESULT LControl::LoadContextMenu(RCPtrArray<LMenuDescriptor>& menus)
{
    // The caller's list is emptied even though the answer is 1, so no earlier entries remain in
    // it.
    menus.RemoveAll();
    return 1;
}

SVRESULT LControl::ShowContextMenu(const RCPtr<LMenuDescriptor>&)
{
    return S_OK;
}

WideString LControl::GetTooltipText()
{
    return tooltipText;
}

SVRESULT LControl::ShowTooltip(bool)
{
    return S_OK;
}

} // namespace SV
