// LControl: the child list and its orders, the parent link, lookups by name,
// the creation steps (ApplyDescriptor, CreateChildren, Initialize,
// ReadCreateParams, AddChild, PostInitialize), attaching to and detaching from
// a root window.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/render/Font.h"
#include "framework/render/Look.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"

#include <algorithm>
#include <vector>

namespace SV
{

namespace
{

// Drawing-order and tab-order keys of a child.
int32_t ZOrder(const LControl* control)
{
    const RCPtr<LLayoutDescriptor>& layout = control->GetLayout();
    return layout ? layout->GetZOrder() : 0;
}

int32_t TabStop(const LControl* control)
{
    const RCPtr<LLayoutDescriptor>& layout = control->GetLayout();
    return layout ? layout->GetTabStop() : 0;
}

} // namespace

static std::u16string_view NameKey(const WideString& name)
{
    return std::u16string_view(name.GetData(), name.GetLength());
}

// ===========================================================================
// ChildControlList

LControl::ChildControlList::ChildControlList(LControl* ownerControl) : owner(ownerControl) {}

LControl::ChildControlList::~ChildControlList()
{
    // The owner is going: children still listed (which the owner's CanDestroy
    // normally prevents) must not release it again.
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        LControl* child = items.GetItem(unsigned(i)).Get();
        if (child != nullptr && child->parent.Get() == owner)
            (void)child->parent.Detach();
    }
}

void LControl::ChildControlList::AdjustUnclipped(LControl* from, int32_t delta)
{
    if (from != nullptr)
        from->InvalidateHitReach();
    for (LControl* c = from; c != nullptr; c = c->parent.Get())
        c->unclippedDescendants += delta;
}

SVRESULT LControl::ChildControlList::Add(LControl* child)
{
    if (child == nullptr)
        return E_INVALIDARG;
    if (FindByName(child->name) != nullptr)
        return E_FAIL;
    const int32_t unclipped = CountUnclipped(child);
    if (unclipped != 0)
        AdjustUnclipped(owner, unclipped);
    child->parent = owner;
    owner->AdjustSelfRefCount(1);
    items.AddItem(RCPtr<LControl>(child));
    owner->InvalidateHitReach();
    byName.insert_or_assign(std::u16string(NameKey(child->name)), child);
    ++changeCount;
    return S_OK;
}

int32_t LControl::ChildControlList::Remove(LControl* child)
{
    if (child == nullptr)
        return -1;
    int32_t index = -1;
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        if (items.GetItem(unsigned(i)).Get() == child)
        {
            index = i;
            break;
        }
    }
    if (index < 0)
        return -1;

    // The list's reference may be the last one.
    const RCPtr<LControl> keep(child);
    if (!owner->keepingChildren)
    {
        if (const RCPtr<LRootWindow> window = owner->GetRootWindow())
        {
            child->LeaveRootWindow(window.Get());
            // Leaving runs handlers (the end of a capture, hover repair)
            // that may have changed the list: the child's place is looked
            // up again, and a child they removed is gone already.
            index = -1;
            for (int32_t i = items.GetCount() - 1; i >= 0 && index < 0; --i)
            {
                if (items.GetItem(unsigned(i)).Get() == child)
                    index = i;
            }
            if (index < 0)
                return -1;
        }
    }
    const int32_t unclipped = CountUnclipped(child);
    if (unclipped != 0)
        AdjustUnclipped(owner, -unclipped);
    owner->AdjustSelfRefCount(-1);
    child->parent = nullptr;
    const auto named = byName.find(NameKey(child->name));
    if (named != byName.end() && named->second == child)
        byName.erase(named);
    items.RemoveItems(unsigned(index), 1);
    owner->InvalidateHitReach();
    ++changeCount;
    // No focus flags stay behind in the subtree or on the path to it.
    if (!owner->keepingChildren)
        child->DropInputState(owner);
    owner->OnChildRemoved(keep, index);
    return index;
}

SVRESULT LControl::ChildControlList::RemoveAll()
{
    if (items.GetCount() == 0)
        return 1;
    while (items.GetCount() > 0)
    {
        LControl* child = items.GetItem(unsigned(items.GetCount() - 1)).Get();
        if (child == nullptr)
        {
            items.RemoveItems(unsigned(items.GetCount() - 1), 1);
            ++changeCount;
            continue;
        }
        Remove(child);
    }
    return S_OK;
}

void LControl::ChildControlList::SortIfNeeded() const
{
    if (sortedAt == changeCount)
        return;
    const uint32_t count = uint32_t(items.GetCount());
    tabOrder.resize(count);
    drawOrder.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        tabOrder[i] = i;
        drawOrder[i] = i;
    }
    const RCPtrArray<LControl>& list = items;
    std::stable_sort(drawOrder.begin(), drawOrder.end(), [&list](uint32_t a, uint32_t b) {
        const LControl* ca = list.GetItem(a).Get();
        const LControl* cb = list.GetItem(b).Get();
        if (ca == nullptr || cb == nullptr)
            return false;
        const bool clipA = ca->ClipsToParent();
        const bool clipB = cb->ClipsToParent();
        if (clipA != clipB)
            return clipA;
        const int32_t dockA = ca->GetDockedAxes();
        const int32_t dockB = cb->GetDockedAxes();
        if (dockA != dockB)
            return dockA < dockB;
        return ZOrder(ca) < ZOrder(cb);
    });
    std::stable_sort(tabOrder.begin(), tabOrder.end(), [&list](uint32_t a, uint32_t b) {
        const LControl* ca = list.GetItem(a).Get();
        const LControl* cb = list.GetItem(b).Get();
        if (ca == nullptr || cb == nullptr)
            return false;
        return TabStop(ca) < TabStop(cb);
    });
    sortedAt = changeCount;
}

const RCPtr<LControl>& LControl::ChildControlList::GetAt(int32_t index, int32_t order) const
{
    if (index < 0 || index >= items.GetCount())
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LControl::ChildControlList::GetAt");
    switch (order)
    {
    case kChildOrderInsertion:
        return items.GetItem(unsigned(index));
    case kChildOrderDrawing:
        SortIfNeeded();
        return items.GetItem(drawOrder[size_t(index)]);
    case kChildOrderTab:
        SortIfNeeded();
        return items.GetItem(tabOrder[size_t(index)]);
    default:
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LControl::ChildControlList::GetAt");
    }
}

RCPtr<LControl>& LControl::ChildControlList::GetAt(int32_t index, int32_t order)
{
    const ChildControlList& self = *this;
    return const_cast<RCPtr<LControl>&>(self.GetAt(index, order));
}

void LControl::ChildControlList::OnChildRenamed(LControl* child, const WideString& oldName)
{
    const auto named = byName.find(NameKey(oldName));
    if (named != byName.end() && named->second == child)
        byName.erase(named);
    byName.insert_or_assign(std::u16string(NameKey(child->name)), child);
}

int32_t LControl::ChildControlList::IndexOf(const LControl* child, int32_t order) const
{
    if (child == nullptr)
        return -1;
    const int32_t count = items.GetCount();
    if (order == kChildOrderInsertion)
    {
        for (int32_t i = count - 1; i >= 0; --i)
        {
            if (items.GetItem(unsigned(i)).Get() == child)
                return i;
        }
        return -1;
    }
    if (order != kChildOrderDrawing && order != kChildOrderTab)
        return -1;
    SortIfNeeded();
    const std::vector<uint32_t>& indexes = order == kChildOrderDrawing ? drawOrder : tabOrder;
    for (int32_t i = count - 1; i >= 0; --i)
    {
        if (items.GetItem(indexes[size_t(i)]).Get() == child)
            return i;
    }
    return -1;
}

LControl* LControl::ChildControlList::FindByName(const WideString& name) const
{
    const auto named = byName.find(NameKey(name));
    if (named == byName.end())
        return nullptr;
    if (named->second->name == name)
        return named->second;
    // The index is out of step (a name changed behind the list's back).
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        LControl* child = items.GetItem(unsigned(i)).Get();
        if (child != nullptr && child->name == name)
            return child;
    }
    return nullptr;
}

// ===========================================================================
// Unclipped counts

int32_t LControl::CountUnclipped(const LControl* control)
{
    if (control == nullptr)
        return 0;
    return control->unclippedDescendants + (control->ClipsToParent() ? 0 : 1);
}

void LControl::AdjustUnclippedCounts(int32_t delta)
{
    ChildControlList::AdjustUnclipped(this, delta);
}

// ===========================================================================
// Parent link and lookups

SVRESULT LControl::SetParent(const RCPtr<LControl>& newParent)
{
    if (newParent.Get() == parent.Get())
        return 1;
    if (parent)
    {
        // The old parent's list may hold the last reference.
        const RCPtr<LControl> keep(this);
        const RCPtr<LControl> oldParent = parent;
        Invalidate(RectD(0, 0, frameRect.width, frameRect.height), ClipsToParent());
        oldParent->children.Remove(this);
    }
    else
    {
        rootWindow = nullptr;
    }
    if (newParent)
    {
        newParent->ProcessDeferredRemovals();
        newParent->children.Add(this);
        // The subtree kept the idle-tick requests whose registrations it
        // dropped when it left a window; joining a tree that has one
        // registers them again (as OnAttachToRoot does for a top control).
        const RCPtr<LRootWindow> window = parent.Get() == newParent.Get() ? GetRootWindow() : RCPtr<LRootWindow>();
        std::vector<LControl*> pending;
        if (window)
            pending.push_back(this);
        while (!pending.empty())
        {
            LControl* control = pending.back();
            pending.pop_back();
            if (control->idleTickRequests > 0)
            {
                const bool registered = control->notificationHandler &&
                                        control->notificationHandler->HasHandler(window.Get(), NID_IDLE);
                if (!registered && IsFailedResult(control->GetHandler().RegisterHandler(&LControl::HandleIdle,
                                                                                        window, NID_IDLE)))
                    control->idleTickRequests = 0;
            }
            const RCPtrArray<LControl>& items = control->children.GetItems();
            for (int32_t i = 0; i < items.GetCount(); ++i)
            {
                if (LControl* child = items.GetItem(unsigned(i)).Get())
                    pending.push_back(child);
            }
        }
    }
    return S_OK;
}

SVRESULT LControl::AddChild(const RCPtr<LControl>& child, const RCPtr<LControlDescriptor>& childDescriptor)
{
    if (!child || !childDescriptor)
        return E_FAIL;
    const SVRESULT result = child->SetParent(RCPtr<LControl>(this));
    if (!IsFailedResult(result))
        child->ApplyDescriptor(childDescriptor);
    return result;
}

SVRESULT LControl::RenameChild(const RCPtr<LControl>& child, const WideString& newName)
{
    if (!child)
        return E_INVALIDARG;
    if (child->name == newName)
        return 1;
    LControl* other = children.FindByName(newName);
    if (other != nullptr && other != child.Get())
        return E_FAIL;
    const int32_t index = children.IndexOf(child.Get(), kChildOrderInsertion);
    if (index < 0)
        return E_INVALIDARG;
    const WideString oldName = child->name;
    child->name = newName;
    children.OnChildRenamed(child.Get(), oldName);
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = index + 1; i < items.GetCount(); ++i)
    {
        LControl* sibling = items.GetItem(unsigned(i)).Get();
        if (sibling == nullptr || !sibling->layout)
            continue;
        LLayoutDescriptor& siblingLayout = *sibling->layout;
        for (int axis = 0; axis < 2; ++axis)
        {
            PositionSpec position = siblingLayout.GetPosition(axis);
            if (position.controlName == oldName)
            {
                position.controlName = newName;
                siblingLayout.SetPosition(axis, position);
            }
            SizeSpec size = siblingLayout.GetSize(axis);
            if (size.controlName == oldName)
            {
                size.controlName = newName;
                siblingLayout.SetSize(axis, size);
            }
        }
    }
    return S_OK;
}

RCPtr<LControl> LControl::FindChildByName(const WideString& childName) const
{
    return RCPtr<LControl>(children.FindByName(childName));
}

namespace
{
void CollectByName(const LControl& control, const WideString& name, std::vector<LControl*>& out)
{
    const RCPtrArray<LControl>& items = control.GetChildren().GetItems();
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        LControl* child = items.GetItem(unsigned(i)).Get();
        if (child == nullptr)
            continue;
        if (child->GetName() == name)
            out.push_back(child);
        std::vector<LControl*> below;
        CollectByName(*child, name, below);
        out.insert(out.end(), below.rbegin(), below.rend());
    }
}

void CollectDescendants(const LControl& control, RCPtrArray<LControl>& out)
{
    const RCPtrArray<LControl>& items = control.GetChildren().GetItems();
    for (int32_t i = 0; i < items.GetCount(); ++i)
    {
        const RCPtr<LControl>& child = items.GetItem(unsigned(i));
        if (!child)
            continue;
        out.AddItem(child);
        CollectDescendants(*child, out);
    }
}
} // namespace

int32_t LControl::FindDescendantsByName(const WideString& wanted, RCPtrArray<LControl>& out) const
{
    out.RemoveAll();
    std::vector<LControl*> found;
    CollectByName(*this, wanted, found);
    for (LControl* control : found)
        out.AddItem(RCPtr<LControl>(control));
    return out.GetCount();
}

int32_t LControl::GetDescendants(RCPtrArray<LControl>& out) const
{
    out.RemoveAll();
    CollectDescendants(*this, out);
    return out.GetCount();
}

int32_t LControl::IndexOfChild(const RCPtr<LControl>& child, int32_t order) const
{
    return children.IndexOf(child.Get(), order);
}

RCPtr<LControl> LControl::GetTopLevelControl() const
{
    const LControl* top = this;
    while (top->parent)
        top = top->parent.Get();
    return RCPtr<LControl>(const_cast<LControl*>(top));
}

RCPtr<LRootWindow> LControl::GetRootWindow() const
{
    const LControl* top = this;
    while (top->parent)
        top = top->parent.Get();
    return top->rootWindow;
}

SVRESULT LControl::SetRootWindow(const RCPtr<LRootWindow>& window)
{
    if (parent)
        return E_FAIL;
    if (rootWindow && rootWindow.Get() != window.Get())
    {
        const RCPtr<LRootWindow> oldWindow = rootWindow;
        LeaveRootWindow(oldWindow.Get());
        DropInputState(nullptr);
    }
    rootWindow = window;
    if (window)
    {
        window->SetTitle(labelText);
        OnAttachToRoot();
    }
    return S_OK;
}

void LControl::LeaveRootWindow(LRootWindow* window)
{
    if (window == nullptr)
        return;
    window->ForgetControl(this);
    // A control carried over a target in this subtree (the capture holder)
    // lets go of it as a move away from it would: no drop can reach it.
    if (const RCPtr<LControl> carried = window->GetCaptureControl())
    {
        if (const RCPtr<LControl> target = carried->dropTarget)
        {
            bool inside = false;
            for (const LControl* c = target.Get(); c != nullptr && !inside; c = c->parent.Get())
                inside = c == this;
            if (inside)
            {
                carried->dropTarget = nullptr;
                target->StopFlickScroll(0);
                target->StopFlickScroll(1);
                target->OnDragLeave(carried);
            }
        }
    }
    // Idle registrations of the subtree with the window; the requests stay
    // counted for a later attach.  A hovered control gets no OnMouseLeave
    // from the window any more: its hover flag goes here.
    std::vector<LControl*> pending{this};
    RCPtrArray<LControl> hovered;
    while (!pending.empty())
    {
        LControl* control = pending.back();
        pending.pop_back();
        if (control->idleTickRequests > 0)
            control->DropIdleRegistrations();
        if (control->hover)
        {
            control->hover = 0;
            hovered.AddItem(RCPtr<LControl>(control));
        }
        const RCPtrArray<LControl>& items = control->children.GetItems();
        for (int32_t i = 0; i < items.GetCount(); ++i)
        {
            if (LControl* child = items.GetItem(unsigned(i)).Get())
                pending.push_back(child);
        }
    }
    for (int32_t i = 0; i < hovered.GetCount(); ++i)
        hovered.GetItem(unsigned(i))->UpdateConditions();
    // Handlers that ran above (the end of the capture, the drag leaving,
    // the hover's end) may have given the window references into the
    // subtree again (a control shown and focused on the way out).
    window->ForgetControl(this);
}

WideString LControl::GetStringTableText(const WideString& id) const
{
    WideString text;
    if (stringTable)
        stringTable->GetString(id, text);
    return text;
}

bool LControl::IsDeferredCreate(const RCPtr<LControlDescriptor>& childDescriptor)
{
    WideString text;
    return ReadCreateParam(childDescriptor, u"DEFER_CREATE", text) && IsTrueText(text);
}

KeyCode LControl::GetLocalHotKey(const WideString& notificationId) const
{
    const KeyCodeArray codes = localHotKeys.GetKeyCodes(notificationId);
    if (codes.GetCount() == 0)
        return KeyCode::FromWords(KeyCode::kNoKeyPart, 0, 0);
    return codes.GetItem(0);
}

bool LControl::HasLocalHotKey(const WideString& notificationId) const
{
    return localHotKeys.HasHotKey(notificationId);
}

// ===========================================================================
// Creation steps

SVRESULT LControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& newDescriptor)
{
    if (!newDescriptor)
        return E_INVALIDARG;
    // Children released below may hold the last references to this control
    // through nothing; keep it for the call.
    const RCPtr<LControl> keep(this);

    // 1. Take the unclipped counts back before the layout is replaced.
    bool rememberedVisible = true;
    bool rememberedEnabled = true;
    if (created)
    {
        if (layout)
        {
            rememberedVisible = layout->IsVisible();
            rememberedEnabled = layout->IsEnabled();
        }
        SetClipToParent(true);
    }

    // 2. The descriptor and a private copy of its layout.
    descriptor = newDescriptor;
    const RCPtr<LLayoutDescriptor>& sharedLayout = newDescriptor->GetLayoutDescriptor();
    layout = sharedLayout ? sharedLayout->Clone() : LLayoutDescriptor::Create();

    // 3. A top control in a window is always visible and keeps its window
    //    rectangle.
    if (!parent && rootWindow)
    {
        layout->SetVisible(true);
        if (created)
        {
            const RectL client = rootWindow->GetClientRectOnScreen();
            RectD rect(std::clamp(double(client.x), -kMaxCoordinate, kMaxCoordinate),
                       std::clamp(double(client.y), -kMaxCoordinate, kMaxCoordinate),
                       std::clamp(frameRect.width, -kMaxCoordinate, kMaxCoordinate),
                       std::clamp(frameRect.height, -kMaxCoordinate, kMaxCoordinate));
            if (OnAttachToWindow(rect) == 1)
                rootWindow->SetClientRect(RectD::Round(rect));
            // The rectangle is on the screen; the layout holds a top
            // control's place in the window's client coordinates (taken as
            // they stand, SetRect would move the window by its own offset).
            const RectL origin = rootWindow->GetClientRectOnScreen();
            PositionSpec positions[2] = {layout->GetPosition(0), layout->GetPosition(1)};
            SizeSpec sizes[2] = {layout->GetSize(0), layout->GetSize(1)};
            positions[0].rel = 0;
            positions[0].abs = rect.x - double(origin.x);
            positions[1].rel = 0;
            positions[1].abs = rect.y - double(origin.y);
            sizes[0].rel = 0;
            sizes[0].abs = rect.width;
            sizes[1].rel = 0;
            sizes[1].abs = rect.height;
            SetPlacement(positions[0], sizes[0], positions[1], sizes[1]);
        }
    }

    // 4. Visibility and focusability of a live control.
    if (created)
    {
        const bool newVisible = layout->IsVisible();
        if (rememberedVisible != newVisible)
        {
            layout->SetVisible(rememberedVisible);
            SetVisible(newVisible);
        }
        layout->SetEnabled(rememberedEnabled);
        WideString text;
        if (ReadCreateParam(newDescriptor, u"NOT_FOCUSABLE", text))
            SetNotFocusable(IsTrueText(text));
        else
            SetNotFocusable(layout->GetTabStop() < 0);
    }

    // 5. Looks, one per entry of the skin's look list (null entries too),
    //    each made when first needed.
    InvalidateHitReach();
    const RCPtr<LSkinDescriptor>& skin = newDescriptor->GetSkin();
    looks.Reset(skin ? skin->GetLookList() : RCPtr<LLookList>(), layout->GetTextOverflowX() == kTextOverflowWrap);
    if (lookWeights.size() < size_t(looks.GetCount()))
        lookWeights.resize(size_t(looks.GetCount()), 0.0f);

    // 6. Font.
    if (skin)
    {
        fontInheritsFromParent = skin->GetFontInherits() ? 1 : 0;
        fontSizeIsRelative = skin->GetFontSizeIsRelative() ? 1 : 0;
        // A new control is laid out in step 9, from an empty frame: the font
        // need not lay it out before.
        applyingNewFont = created ? 0 : 1;
        SetFontSpec(skin->GetFontName(), skin->GetFontSize(), skin->GetFontStyle(), fontSizeIsRelative != 0);
        applyingNewFont = 0;
    }

    // 7. Label.
    if (created)
    {
        const WideString text = labelText;
        labelText = u"~";
        SetLabelText(text, false);
    }
    else if (stringTable)
    {
        WideString label;
        if (stringTable->GetString(u"LABEL", label))
            SetLabelText(label, false);
    }

    // 8. An unclipped control counts in its ancestors.
    if (!layout->GetClipToParent() && parent)
        parent->AdjustUnclippedCounts(1);

    // 9. The children come out; on re-application those the new descriptor
    //    does not name leave the tree like any removed child.  Leaving runs
    //    handlers that may give this control new children: the children are
    //    sorted again until none is left to drop (a few rounds at most), so
    //    that every child that comes out below is one that goes back.
    const RCPtr<LRootWindow> windowBefore = created ? GetRootWindow() : RCPtr<LRootWindow>();
    RCPtrArray<LControl> kept;
    for (int32_t round = 0; created && round < 8; ++round)
    {
        kept.RemoveAll();
        const ControlDescriptorArray& childDescriptors = newDescriptor->GetChildren();
        RCPtrArray<LControl> dropped;
        const RCPtrArray<LControl>& items = children.GetItems();
        for (int32_t i = 0; i < items.GetCount(); ++i)
        {
            const RCPtr<LControl>& child = items.GetItem(unsigned(i));
            if (!child)
                continue;
            bool named = false;
            for (int32_t d = 0; d < childDescriptors.GetCount() && !named; ++d)
            {
                const RCPtr<LControlDescriptor>& childDescriptor = childDescriptors.GetItem(unsigned(d));
                named = childDescriptor && childDescriptor->GetName() == child->name;
            }
            if (named)
                kept.AddItem(child);
            else
                dropped.AddItem(child);
        }
        if (dropped.GetCount() == 0)
            break;
        for (int32_t i = 0; i < dropped.GetCount(); ++i)
            dropped.GetItem(unsigned(i))->Detach();
    }
    keepingChildren = true;
    children.RemoveAll();
    keepingChildren = false;
    frameRect = RectD(0, 0, 0, 0);
    InvalidateHitReach();
    UpdateLayout();

    // 10. The kept children take their new descriptors.
    if (created)
    {
        layingOutChildren = 1;
        const ControlDescriptorArray& childDescriptors = newDescriptor->GetChildren();
        for (int32_t d = 0; d < childDescriptors.GetCount(); ++d)
        {
            const RCPtr<LControlDescriptor>& childDescriptor = childDescriptors.GetItem(unsigned(d));
            if (!childDescriptor)
                continue;
            for (int32_t i = 0; i < kept.GetCount(); ++i)
            {
                const RCPtr<LControl> child = kept.GetItem(unsigned(i));
                if (child && child->name == childDescriptor->GetName())
                {
                    kept.RemoveItems(unsigned(i), 1);
                    AddChild(child, childDescriptor);
                    break;
                }
            }
        }
        layingOutChildren = 0;
        kept.RemoveAll();
        // A handler that ran meanwhile may have taken this control out of
        // its window while children were out of the list: the window
        // forgets them too, and no focus flags stay behind.
        if (windowBefore && GetRootWindow().Get() != windowBefore.Get())
        {
            LeaveRootWindow(windowBefore.Get());
            DropInputState(nullptr);
        }
        if (children.GetCount() > 0)
            UpdateLayout();
        UpdateConditions();
    }
    else
    {
        // 11. A new control shows its first look.
        SetLookIndex(0, true);
        conditionsParam->Set(conditionsParam->newMask, GetConditions(), pressPoint);
    }

    // 12. A re-applied control finishes like a new one.
    if (created)
    {
        PostInitialize();
        children.MarkChanged();
        if (!parent && rootWindow)
        {
            PositionSpec positions[2] = {layout->GetPosition(0), layout->GetPosition(1)};
            SizeSpec sizes[2] = {layout->GetSize(0), layout->GetSize(1)};
            for (int axis = 0; axis < 2; ++axis)
            {
                positions[axis].target = kPlaceToClient;
                positions[axis].anchor = 0;
                positions[axis].rel = 0;
                positions[axis].abs = 0;
                sizes[axis].target = kPlaceToClient;
                sizes[axis].rel = 1.0f;
                sizes[axis].abs = 0;
            }
            SetPlacement(positions[0], sizes[0], positions[1], sizes[1]);
            UpdateLayout();
            Invalidate(RectD(0, 0, frameRect.width, frameRect.height), layout->GetClipToParent());
        }
    }
    return S_OK;
}

SVRESULT LControl::CreateChildren(const RCPtr<LControlDescriptor>& parentDescriptor)
{
    children.RemoveAll();
    if (parentDescriptor)
    {
        LControlFactory* factory = GetAppControlFactory();
        const ControlDescriptorArray& childDescriptors = parentDescriptor->GetChildren();
        for (int32_t i = 0; i < childDescriptors.GetCount(); ++i)
        {
            const RCPtr<LControlDescriptor>& childDescriptor = childDescriptors.GetItem(unsigned(i));
            if (!childDescriptor || IsDeferredCreate(childDescriptor))
                continue;
            if (factory == nullptr)
                return E_FAIL;
            // The child joins this control through its constructor; the
            // factory's reference is dropped here.
            factory->CreateControl(childDescriptor, RCPtr<LControl>(this));
        }
    }
    UpdateLayout();
    return S_OK;
}

SVRESULT LControl::Initialize()
{
    notificationCenter = GetNotificationCenter();
    GetHandler();
    ReadCreateParams();
    if (!stringTable)
        return S_OK;
    stringTable->GetString(u"TOOLTIP", tooltipText);
    localHotKeys.Load(stringTable.Get(), u"LHK");
    if (parent && !localHotKeys.IsEmpty())
    {
        notificationHandler->RegisterHandler(&LControl::HandleSiblingKey, parent, NID_SIBLING_KEY);
        notificationHandler->RegisterDirectHandler(&LControl::HandleSiblingKey, NID_SIBLING_KEY);
    }
    return S_OK;
}

SVRESULT LControl::ReadCreateParams()
{
    WideString text;
    if (ReadCreateParam(descriptor, u"INITIAL_VALUE", text))
        SetValue(ParseLeadingDouble(text.GetData()));
    if (ReadCreateParam(descriptor, u"NOT_FOCUSABLE", text))
        SetNotFocusable(IsTrueText(text));
    else
        SetNotFocusable(layout && layout->GetTabStop() < 0);
    if (ReadCreateParam(descriptor, u"USE_PARENT_TOOLTIP", text))
        useParentTooltip = IsTrueText(text) ? 1 : 0;
    if (ReadCreateParam(descriptor, u"WANTS_TAB", text))
        wantsTab = IsTrueText(text) ? 1 : 0;
    return S_OK;
}

SVRESULT LControl::PostInitialize()
{
    return S_OK;
}

SVRESULT LControl::OnChildRemoved(const RCPtr<LControl>&, int32_t)
{
    return S_OK;
}

int32_t LControl::OnAttachToWindow(RectD&)
{
    return 0;
}

// ===========================================================================
// Attach and detach

SVRESULT LControl::OnAttachToRoot()
{
    if (idleTickRequests > 0)
    {
        const RCPtr<LRootWindow> window = GetRootWindow();
        const SVRESULT registered =
            window ? GetHandler().RegisterHandler(&LControl::HandleIdle, window, NID_IDLE) : E_FAIL;
        if (IsFailedResult(registered))
            idleTickRequests = 0;
    }
    SVRESULT result = S_OK;
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        if (LControl* child = items.GetItem(unsigned(i)).Get())
            result = child->OnAttachToRoot();
    }
    return result;
}

SVRESULT LControl::OnDetachFromRoot()
{
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        if (LControl* child = items.GetItem(unsigned(i)).Get())
            child->OnDetachFromRoot();
    }
    return S_OK;
}

SVRESULT LControl::Detach()
{
    const RCPtr<LControl> keep(this);
    if (!parent)
        OnDetachFromRoot();
    SetVisible(false);
    SetClipToParent(true);
    if (captured)
        EndMouseCapture();
    // Children queued for removal leave now: the queue's idle-tick request
    // goes below, and nothing else would ever process it.
    ProcessDeferredRemovals();
    // The animated scrolls hold idle-tick requests of their own.
    ReleaseAllIdleTicks();
    if (parent)
        return SetParent(RCPtr<LControl>());
    return SetRootWindow(RCPtr<LRootWindow>());
}

} // namespace SV
