// LControl: the keyboard focus, the road of a key and the tab order.
//
// Focus state along the tree: the focus control has hasFocus, each of its
// ancestors containsFocus, every other control neither.  A focus move from A
// to B sets hasFocus on B and walks up from B setting containsFocus
// (SetFocusPath) until the first ancestor that already contains the focus;
// that ancestor kills the focus in its other branch (KillFocus walks down to
// A clearing the flags).  Every flag change runs UpdateConditions.
//
// A key travels from the focus control through its local hot keys
// ("NID_SIBLING_KEY" delivered to itself), OnKeyDown, then either the Tab
// walk (the parent's OnTabKey) or the parent's OnChildKeyUnhandled, which
// offers it to the siblings' local hot keys and then to the window's and the
// application's hot keys.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/RootWindow.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace SV
{

namespace
{

// Everything CanTakeFocus asks except IsFocusable.
bool CanTakeFocusItself(const LControl& control)
{
    if (control.IsNotFocusable() || !control.AcceptsInput())
        return false;
    const RCPtr<LControl>& parent = control.GetParent();
    return !parent || control.IsFocusBoundary() || !parent->IsNotFocusable(true);
}

bool IsTabKey(const KeyCode& key)
{
    const uint32_t code = key.GetCode();
    return (code & KeyCode::kKeyMessage) != 0 && (code & KeyCode::kNoKeyPart) == 0 &&
           key.GetVirtualKey() == VirtualKey::kTab;
}

// The window's hot keys, then (no match or no window) the application's.
SVRESULT OfferToHotKeys(const RCPtr<LRootWindow>& window, const KeyCode& key)
{
    if (window)
    {
        if (const RCPtr<LGlobalHotKeyManager>& manager = window->GetHotKeyManager())
        {
            if (manager->HandleKey(key) != 1)
                return S_OK;
        }
    }
    if (LFrameworkApp* app = GetFrameworkApp())
    {
        if (const RCPtr<LGlobalHotKeyManager>& manager = app->GetHotKeyManager())
            return manager->HandleKey(key);
    }
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------
// LSiblingKeyParam

LSiblingKeyParam::LSiblingKeyParam(const KeyCode& key, LControl* originControl)
    : code(key.GetCode()), side(key.GetSide()), data(uint8_t(key.GetData() & 0xFFu)), origin(originControl)
{
}

LSiblingKeyParam::~LSiblingKeyParam() = default;

RCPtr<LSiblingKeyParam> LSiblingKeyParam::Create(const KeyCode& key, LControl* origin)
{
    return RCPtr<LSiblingKeyParam>(new LSiblingKeyParam(key, origin));
}

LControl* LSiblingKeyParam::GetOrigin() const noexcept
{
    return origin.Get();
}

// ---------------------------------------------------------------------------
// Focusability

bool LControl::AcceptsInput() const
{
    if (!IsVisible(true) || !IsEnabled(false))
        return false;
    return !parent || parent->IsEnabled(true);
}

bool LControl::IsNotFocusable(bool recursive) const
{
    if (!recursive)
        return notFocusable != 0;
    for (const LControl* c = this; c != nullptr; c = c->parent.Get())
    {
        if (c->notFocusable)
            return true;
        if (!c->parent || c->focusBoundary)
            return false;
    }
    return false;
}

bool LControl::CanTakeFocus()
{
    return CanTakeFocusItself(*this) && !IsFocusable();
}

bool LControl::CanReceiveFocus()
{
    // CanTakeFocus or IsFocusable, asking IsFocusable once.
    return IsFocusable() || CanTakeFocusItself(*this);
}

bool LControl::IsFocusable()
{
    if (notFocusable || !AcceptsInput())
        return false;
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        if (i >= items.GetCount())
            continue;
        const RCPtr<LControl> child = items.GetItem(unsigned(i));
        if (child && child->CanReceiveFocus())
            return true;
    }
    return false;
}

SVRESULT LControl::SetNotFocusable(bool flag)
{
    const int32_t tab = layout ? layout->GetTabStop() : 0;
    const bool signAgrees = !layout || ((tab < 0) == flag);
    if ((notFocusable != 0) == flag && signAgrees)
        return 1;
    const RCPtr<LControl> keep(this);
    notFocusable = flag ? 1 : 0;
    if (!signAgrees)
        layout->SetTabStop(tab == 0 ? -1 : -tab);
    if (parent)
        parent->children.MarkChanged();
    if (parent && parent->hasFocus && CanReceiveFocus())
    {
        SetFocus(true);
        return S_OK;
    }
    if (notFocusable && hasFocus && parent)
        parent->SetFocus(true);
    return S_OK;
}

// ---------------------------------------------------------------------------
// The tab order

RCPtr<LControl> LControl::GetFocusChild() const
{
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        const RCPtr<LControl>& child = items.GetItem(unsigned(i));
        if (child && (child->hasFocus || child->containsFocus))
            return child;
    }
    return RCPtr<LControl>();
}

RCPtr<LControl> LControl::GetNextFocusableChild(const RCPtr<LControl>& child, bool backwards)
{
    if (!child || child->parent.Get() != this)
        return RCPtr<LControl>();
    const int32_t count = children.GetCount();
    const int32_t start = children.IndexOf(child.Get(), kChildOrderTab);
    if (start < 0 || count == 0)
        return RCPtr<LControl>();
    const int32_t step = backwards ? count - 1 : 1;
    int32_t position = (start + step) % count;
    if (position == start)
        return child->AcceptsInput() ? child : RCPtr<LControl>();
    while (position != start)
    {
        const RCPtr<LControl>& candidate = children.GetAt(position, kChildOrderTab);
        if (candidate && candidate->AcceptsInput())
            return candidate;
        position = (position + step) % count;
    }
    return RCPtr<LControl>();
}

namespace
{

// The first child that can receive the focus when stepping through the tab
// order from the child at position start (that child included).
RCPtr<LControl> FindFocusableFrom(LControl& owner, int32_t start, bool backwards)
{
    const int32_t count = owner.GetChildren().GetCount();
    if (count == 0)
        return RCPtr<LControl>();
    const RCPtr<LControl> first = owner.GetChildren().GetAt(start, kChildOrderTab);
    if (first && first->CanReceiveFocus())
        return first;
    // GetNextFocusableChild passes over controls that refuse input, so the
    // walk may never meet its start again: it ends after one round.
    RCPtr<LControl> candidate = owner.GetNextFocusableChild(first, backwards);
    for (int32_t steps = 0; candidate && candidate.Get() != first.Get() && steps < count; ++steps)
    {
        if (candidate->CanReceiveFocus())
            return candidate;
        candidate = owner.GetNextFocusableChild(candidate, backwards);
    }
    return RCPtr<LControl>();
}

} // namespace

RCPtr<LControl> LControl::GetFirstFocusableChild()
{
    return FindFocusableFrom(*this, 0, false);
}

RCPtr<LControl> LControl::GetLastFocusableChild()
{
    return FindFocusableFrom(*this, children.GetCount() - 1, true);
}

// ---------------------------------------------------------------------------
// Focus moves

SVRESULT LControl::SetFocus(bool forward)
{
    const RCPtr<LControl> keep(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    // Outside every window there is no focus to take: flags set here would
    // come back with the subtree into a tree whose focus is elsewhere.
    if (!window)
        return 1;

    // 1. The control that has the focus may refuse to give it up.
    if (!hasFocus && window)
    {
        if (const RCPtr<LControl> current = window->GetFocusControl())
        {
            if (!current->CanLoseFocus())
                return E_FAIL;
        }
    }

    const bool focusable = IsFocusable();
    const bool takesItself = !focusable && CanTakeFocusItself(*this);

    // 2. A control that still carries the focus from before the window
    //    named none (it was the focus when it was made, before it became
    //    the root control) is the window's focus control again.
    if (hasFocus && takesItself)
    {
        if (window && !window->GetFocusControl())
            window->SetFocusControl(RCPtr<LControl>(this));
        return S_OK;
    }

    // 3. A container passes the focus on to a child.
    if (focusable)
    {
        if (containsFocus)
        {
            const RCPtr<LControl> child = GetFocusChild();
            if (!child)
                return E_FAIL;
            if (child->CanReceiveFocus())
                return child->SetFocus(forward);
        }
        const RCPtr<LControl> child = forward ? GetFirstFocusableChild() : GetLastFocusableChild();
        return child ? child->SetFocus(forward) : E_FAIL;
    }

    // 4. The control takes the focus itself.
    if (takesItself)
    {
        SVRESULT result = S_OK;
        if (containsFocus)
        {
            hasFocus = 1;
            containsFocus = 0;
            const RCPtr<LControl> child = GetFocusChild();
            result = child ? child->KillFocus() : E_FAIL;
        }
        else
        {
            hasFocus = 1;
            if (parent)
                result = parent->SetFocusPath(RCPtr<LControl>(this));
        }
        // The calls above may have moved the focus on (a handler of the
        // old focus control's condition change): the window names this
        // control only while it still has the focus.
        if (window && hasFocus)
            window->SetFocusControl(RCPtr<LControl>(this));
        UpdateConditions();
        return result;
    }

    // 5. Nobody here can take it: the window's first focusable control does,
    //    when the focus is in this window's tree at all.
    const RCPtr<LControl> top = GetTopLevelControl();
    if (hasFocus || top.Get() == this)
        return E_FAIL;
    if (top->hasFocus || top->containsFocus)
        return top->SetFocus(true);
    return 1;
}

SVRESULT LControl::SetFocusPath(const RCPtr<LControl>& child)
{
    const RCPtr<LControl> keep(this);
    if (containsFocus)
    {
        // The focus moves between two branches of this control.
        RCPtr<LControl> other;
        const RCPtrArray<LControl>& items = children.GetItems();
        for (int32_t i = items.GetCount() - 1; i >= 0 && !other; --i)
        {
            const RCPtr<LControl>& item = items.GetItem(unsigned(i));
            if (item && item.Get() != child.Get() && (item->hasFocus || item->containsFocus))
                other = item;
        }
        if (!other)
            return 0;
        return IsFailedResult(other->KillFocus()) ? 0 : 1;
    }
    containsFocus = 1;
    if (hasFocus)
    {
        hasFocus = 0;
        UpdateConditions();
        return 1;
    }
    SVRESULT result = S_OK;
    if (parent)
        result = parent->SetFocusPath(RCPtr<LControl>(this));
    UpdateConditions();
    return result;
}

SVRESULT LControl::KillFocus()
{
    const RCPtr<LControl> keep(this);
    if (hasFocus)
    {
        hasFocus = 0;
        UpdateConditions();
        // Unless the focus moved on (or came back) while the change was
        // announced.
        if (const RCPtr<LRootWindow> window = GetRootWindow())
        {
            if (!hasFocus && window->GetFocusControl().Get() == this)
                window->SaveAndClearFocus();
        }
        return 1;
    }
    containsFocus = 0;
    const RCPtr<LControl> child = GetFocusChild();
    const SVRESULT result = child ? child->KillFocus() : E_FAIL;
    UpdateConditions();
    return IsFailedResult(result) ? result : 1;
}

bool LControl::CanLoseFocus()
{
    return true;
}

void LControl::DropInputState(LControl* oldParent)
{
    const bool hadFocus = hasFocus || containsFocus;
    if (!hadFocus)
        return;
    const RCPtr<LControl> keep(this);
    // Down the focus path of the subtree.
    RCPtr<LControl> control(this);
    while (control && (control->hasFocus || control->containsFocus))
    {
        const RCPtr<LControl> next = control->containsFocus ? control->GetFocusChild() : RCPtr<LControl>();
        control->hasFocus = 0;
        control->containsFocus = 0;
        control->UpdateConditions();
        control = next;
    }
    // Up the former ancestors that led only here.
    RCPtr<LControl> ancestor(oldParent);
    while (ancestor && ancestor->containsFocus && !ancestor->GetFocusChild())
    {
        ancestor->containsFocus = 0;
        ancestor->UpdateConditions();
        ancestor = ancestor->parent;
    }
}

// ---------------------------------------------------------------------------
// The road of a key

SVRESULT LControl::OnKey(const RCPtr<LKeyParam>& key)
{
    if (!key || !AcceptsInput())
        return 1;
    const RCPtr<LControl> keep(this);

    // 2. The control's own local hot keys.
    {
        const RCPtr<LSiblingKeyParam> param = LSiblingKeyParam::Create(key->key, this);
        ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(NID_SIBLING_KEY, param));
        if (param->unhandled == 0)
            return S_OK;
    }

    // 3. The key hook.
    if (OnKeyDown(key) != 1)
        return S_OK;

    // 4.
    key->seenBy.AddItem(RCPtr<LControl>(this));

    // 5. Tab moves the focus unless the control wants it.
    if (IsTabKey(key->key))
    {
        if (wantsTab)
            return S_OK;
        if (parent)
            return parent->OnTabKey(key);
        if (const RCPtr<LRootWindow> window = GetRootWindow())
            return window->OnTabKey(key);
        return 1;
    }

    // 6. Any other key climbs.
    if (parent)
        return parent->OnChildKeyUnhandled(key);
    return OfferToHotKeys(GetRootWindow(), key->key);
}

SVRESULT LControl::OnKeyDown(const RCPtr<LKeyParam>&)
{
    return 1;
}

SVRESULT LControl::OnChildKeyUnhandled(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const RCPtr<LControl> keep(this);
    const SVRESULT result = SendSiblingKey(key);
    if (result != 1)
        return result;
    return OfferToHotKeys(GetRootWindow(), key->key);
}

SVRESULT LControl::SendSiblingKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const NotificationId id = FindNotificationId(NID_SIBLING_KEY);
    const RCPtr<LNotificationClientPool> pool = id != nullptr ? FindClientPool(id) : nullptr;
    if (!pool)
        return 1;
    const int count = pool->GetCount();
    if (count <= 0)
        return 1;

    const RCPtr<LControl> keep(this);
    LControl* origin = key->GetLastSeenBy();
    std::vector<uint32_t> order;
    SortSiblingKeyReceivers(key, pool.Get(), order);
    // The receivers as they are now; one that unregisters before its turn is
    // skipped.
    std::vector<RCPtr<LNotificationReceiver>> receivers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        receivers[size_t(i)] = pool->GetReceiverAt(i);

    const RCPtr<LSiblingKeyParam> param = LSiblingKeyParam::Create(key->key, origin);
    const RCPtr<LNotification> notification = LNotification::Create(id, param);
    const RCPtr<LNotificationDistributor> sender(this);
    const LNotificationReceiver* originReceiver = origin;
    for (size_t k = order.size(); k-- > 0;)
    {
        if (order[k] >= receivers.size())
            continue;
        const RCPtr<LNotificationReceiver>& receiver = receivers[order[k]];
        if (!receiver || (origin != nullptr && receiver.Get() == originReceiver))
            continue;
        // A receiver unregistered by an earlier one is skipped.
        if (pool->GetCount() != count && pool->IndexOf(receiver.Get()) < 0)
            continue;
        receiver->ReceiveNotification(sender, notification);
        if (param->unhandled == 0)
            return S_OK;
    }
    return 1;
}

SVRESULT LControl::SortSiblingKeyReceivers(const RCPtr<LKeyParam>& key,
                                           LNotificationDistributor::LNotificationClientPool* receivers,
                                           std::vector<uint32_t>& indexes)
{
    indexes.clear();
    const int count = receivers != nullptr ? receivers->GetCount() : 0;
    if (count <= 0)
        return S_OK;

    struct Record
    {
        uint32_t index;
        int32_t position;
        bool focusable;
    };
    // The children's tab positions, looked up by address.
    const int32_t childCount = children.GetCount();
    std::vector<std::pair<const LControl*, int32_t>> positions;
    positions.reserve(size_t(childCount));
    for (int32_t p = 0; p < childCount; ++p)
        positions.emplace_back(children.GetAt(p, kChildOrderTab).Get(), p);
    std::sort(positions.begin(), positions.end());
    auto positionOf = [&positions](const LControl* control)
    {
        const auto found = std::lower_bound(positions.begin(), positions.end(),
                                            std::pair<const LControl*, int32_t>(control, INT32_MIN));
        return found != positions.end() && found->first == control ? found->second : -1;
    };

    std::vector<Record> records;
    records.reserve(size_t(count));
    // Receivers that are not children come first, in registration order.
    int32_t outsider = INT32_MIN;
    for (int i = 0; i < count; ++i)
    {
        const RCPtr<LNotificationReceiver> receiver = receivers->GetReceiverAt(i);
        const LControl* control = dynamic_cast<const LControl*>(receiver.Get());
        if (control != nullptr && control->parent.Get() == this)
            records.push_back({uint32_t(i), positionOf(control), control->notFocusable == 0});
        else
            records.push_back({uint32_t(i), outsider++, false});
    }
    std::sort(records.begin(), records.end(),
              [](const Record& a, const Record& b) { return a.position < b.position; });

    const LControl* origin = key ? key->GetLastSeenBy() : nullptr;
    const int32_t originPosition = origin != nullptr ? positionOf(origin) : -1;

    size_t k = 0;
    while (k < records.size() && !records[k].focusable)
        indexes.push_back(records[k++].index);
    for (size_t i = k; i < records.size(); ++i)
    {
        if (records[i].position > originPosition)
            indexes.push_back(records[i].index);
    }
    for (size_t i = k; i < records.size(); ++i)
    {
        if (records[i].position <= originPosition)
            indexes.push_back(records[i].index);
    }
    return S_OK;
}

int LControl::HandleSiblingKey(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification)
{
    const RCPtr<LSiblingKeyParam> param =
        notification ? notification->GetParameterAs<LSiblingKeyParam>() : RCPtr<LSiblingKeyParam>();
    if (!param || !AcceptsInput())
        return 1;
    // The registration with the parent stays when the control leaves it: a
    // key a former parent offers its children is no longer a sibling's.
    if (sender && sender.Get() != static_cast<LNotificationDistributor*>(parent.Get()))
        return 1;
    const NotificationId bound = localHotKeys.FindNotification(param->GetKey());
    if (bound == nullptr)
        return 1;
    const RCPtr<LControl> keep(this);
    param->unhandled = 0;
    ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(bound, param));
    return 1;
}

SVRESULT LControl::OnTabKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const RCPtr<LControl> keep(this);
    const uint32_t code = key->key.GetCode();

    // Passes a key up: this control joins its seen-list first.
    auto passUp = [this](const RCPtr<LKeyParam>& up) -> SVRESULT
    {
        up->seenBy.AddItem(RCPtr<LControl>(this));
        if (parent)
            return parent->OnTabKey(up);
        if (const RCPtr<LRootWindow> window = GetRootWindow())
            return window->OnTabKey(up);
        return 1;
    };

    // 1. Ctrl+Tab leaves this container: a plain Tab character (with Shift
    //    when it was held) goes up as a key passed on by a child container.
    if ((code & KeyCode::kCtrl) != 0)
    {
        const uint32_t upCode = uint32_t(u'\t') | (code & KeyCode::kShift);
        return passUp(LKeyParam::Create(KeyCode::FromWords(upCode, 0, 0), 0));
    }

    // 2.
    const bool backwards = (code & KeyCode::kShift) != 0;
    RCPtr<LControl> last(key->GetLastSeenBy());
    RCPtr<LControl> candidate = GetNextFocusableChild(last, backwards);

    // 3.
    while (candidate && candidate.Get() != last.Get())
    {
        if (key->origin == 0)
        {
            const int32_t u = children.IndexOf(last.Get(), kChildOrderTab);
            const int32_t i = children.IndexOf(candidate.Get(), kChildOrderTab);
            if ((!backwards && u >= i) || (backwards && u <= i))
                return passUp(key);
        }
        if (candidate->CanReceiveFocus())
            return candidate->SetFocus(!backwards);
        if (!last->AcceptsInput())
            last = candidate;
        candidate = GetNextFocusableChild(candidate, backwards);
    }

    // 4.
    if (key->origin == 0)
        return passUp(key);
    return 1;
}

// ---------------------------------------------------------------------------
// Context-menu commands take the road of their hot keys

namespace
{

// The dispatcher whose table binds id: the window's first, else the
// application's; null when neither does.
LGlobalHotKeyManager* FindBindingManager(const RCPtr<LRootWindow>& window, const char16_t* id)
{
    if (window)
    {
        const RCPtr<LGlobalHotKeyManager>& manager = window->GetHotKeyManager();
        if (manager && manager->GetTable().HasHotKey(id))
            return manager.Get();
    }
    if (LFrameworkApp* app = GetFrameworkApp())
    {
        const RCPtr<LGlobalHotKeyManager>& manager = app->GetHotKeyManager();
        if (manager && manager->GetTable().HasHotKey(id))
            return manager.Get();
    }
    return nullptr;
}

// Every notification id of the menu's items, sub-items included.
std::vector<WideString> CollectMenuIds(const LMenuDescriptor& menu)
{
    std::vector<WideString> ids;
    std::vector<const LMenuDescriptor*> pending{&menu};
    while (!pending.empty())
    {
        const LMenuDescriptor* current = pending.back();
        pending.pop_back();
        for (int32_t i = current->GetItemCount() - 1; i >= 0; --i)
        {
            const RCPtr<LMenuItemDescriptor>& item = current->GetItems().GetItem(unsigned(i));
            if (!item)
                continue;
            if (!item->GetNotificationId().IsEmpty())
                ids.push_back(item->GetNotificationId());
            if (item->IsSubmenu())
                pending.push_back(item.Get());
        }
    }
    return ids;
}

} // namespace

SVRESULT LControl::SetContextMenu(const RCPtr<LMenuDescriptor>& menu)
{
    const RCPtr<LControl> keep(this);
    if (contextMenu && notificationHandler)
    {
        // Only the handlers the old menu put there go.
        for (const WideString& id : CollectMenuIds(*contextMenu))
        {
            Handler::HandlerMemberFunction function = nullptr;
            int flags = 0;
            notificationHandler->GetHandler(RCPtr<LNotificationDistributor>(), id.GetData(), function, flags);
            if (function == &LControl::HandleMenuCommand)
                notificationHandler->RemoveHandler(static_cast<const LNotificationDistributor*>(nullptr),
                                                   id.GetData());
        }
    }
    contextMenu = menu;
    if (menu)
    {
        const RCPtr<LRootWindow> window = GetRootWindow();
        for (const WideString& id : CollectMenuIds(*menu))
        {
            if (FindBindingManager(window, id.GetData()) != nullptr)
                GetHandler().RegisterDirectHandler(&LControl::HandleMenuCommand, id.GetData());
        }
    }
    return S_OK;
}

int LControl::HandleMenuCommand(const RCPtr<LNotificationDistributor>&,
                                const RCPtr<LNotification>& notification)
{
    if (!notification)
        return 1;
    LGlobalHotKeyManager* manager = FindBindingManager(GetRootWindow(), notification->GetId());
    if (manager != nullptr && manager->GetReceiver())
    {
        const RCPtr<LNotificationReceiver> receiver = manager->GetReceiver();
        receiver->ReceiveNotification(
            RCPtr<LNotificationDistributor>(),
            LNotification::Create(notification->GetId(), notification->GetParameter()));
    }
    return 1;
}

} // namespace SV
