// LControl: idle ticks, the idle handler and deferred removals.
//
// A control that needs a steady tick holds an idle-tick request; while it
// holds at least one, HandleIdle is registered for "NID_IDLE" with its root
// window, which sends it once per idle pass.  The count never goes below 0.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/RootWindow.h"

#include <vector>

namespace SV
{

SVRESULT LControl::RequestIdleTicks()
{
    if (idleTickRequests++ == 0)
    {
        if (const RCPtr<LRootWindow> window = GetRootWindow())
        {
            const SVRESULT result = GetHandler().RegisterHandler(&LControl::HandleIdle, window, NID_IDLE);
            if (IsFailedResult(result))
            {
                idleTickRequests = 0;
                return result;
            }
        }
    }
    return S_OK;
}

SVRESULT LControl::ReleaseIdleTicks()
{
    // A release nobody asked for (an owner letting go of its request after
    // Detach dropped them all) changes nothing: below 0 the next request
    // would never register.
    if (idleTickRequests <= 0)
        return E_FAIL;
    if (--idleTickRequests > 0)
        return S_OK;
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!window)
    {
        // Registered with a window this control no longer reaches.
        DropIdleRegistrations();
        return S_OK;
    }
    const bool registered = notificationHandler && notificationHandler->HasHandler(window.Get(), NID_IDLE);
    UnregisterNotification(window, NID_IDLE);
    return registered ? S_OK : E_FAIL;
}

void LControl::ReleaseAllIdleTicks()
{
    // An animated scroll holds a request of its own and would go on
    // believing it runs.
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (flickActive[axis])
            StopFlickScroll(axis);
    }
    while (idleTickRequests > 0)
        ReleaseIdleTicks();
}

void LControl::DropIdleRegistrations()
{
    // Copy: unregistering changes the client's distributor list.
    const Array<LNotificationDistributor*>& distributors = GetDistributors();
    std::vector<RCPtr<LNotificationDistributor>> targets;
    for (int i = 0; i < int(distributors.GetCount()); ++i)
        targets.emplace_back(distributors.GetItem(unsigned(i)));
    for (const RCPtr<LNotificationDistributor>& distributor : targets)
        UnregisterNotification(distributor, NID_IDLE);
}

SVRESULT LControl::DeferRemoveChild(const RCPtr<LControl>& child)
{
    if (!child || child->parent.Get() != this)
        return E_INVALIDARG;
    if (child->captured)
        child->EndMouseCapture();
    child->SetVisible(false);
    // Asked twice (a tool tip hiding itself while its control hides it), it
    // still leaves once.
    for (int32_t i = 0; i < deferredRemovals.GetCount(); ++i)
    {
        if (deferredRemovals.GetItem(unsigned(i)).Get() == child.Get())
            return S_OK;
    }
    if (deferredRemovals.AddItem(child) < 0)
        return E_INVALIDARG;
    if (deferredRemovals.GetCount() == 1)
        RequestIdleTicks();
    return S_OK;
}

void LControl::ProcessDeferredRemovals()
{
    if (deferredRemovals.GetCount() == 0)
        return;
    // From a copy: a detached child's teardown may queue further removals,
    // which make their own request and wait for the next pass.
    const RCPtr<LControl> keep(this);
    RCPtrArray<LControl> queued(deferredRemovals);
    deferredRemovals.RemoveAll();
    for (int32_t i = 0; i < queued.GetCount(); ++i)
    {
        const RCPtr<LControl>& child = queued.GetItem(unsigned(i));
        // Only a child that is still this control's own leaves through it.
        if (child && child->parent.Get() == this)
            child->Detach();
    }
    ReleaseIdleTicks();
}

int LControl::HandleIdle(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (flickActive[axis])
            StepAnimatedScroll(axis);
    }
    ProcessDeferredRemovals();
    OnIdle();
    return 0;
}

SVRESULT LControl::OnIdle()
{
    return S_OK;
}

} // namespace SV
