// Notification centres and the pump.
//
// An LNotificationCenter is a named distributor and queue in one object: its
// queue delivers through the centre itself.  Receivers register on a centre
// like on any distributor; any thread posts into it; the pump delivers.
//
// LNotificationCenterManager keeps the process's centres in creation order.
// The default centre, named "application" (GetDefaultNotificationCenterName),
// is where the engine, the MIDI layer, the application, the clipboard, the
// hot keys and the controls post or register; GetNotificationCenter returns
// it, creating it (and the manager) on first use.
//
// The pump: the framework application's idle handler calls
// LNotificationCenterManager::ProcessAll(idle) (and each root window's own
// queue) on the user-interface thread; one idle period has at most three
// passes and "NID_IDLE" goes out only in the first.
//
// A centre's final release asks every receiver to unregister
// (RemoveAllClients), shuts its queue down and lets the centre go.
// LNotificationCenterManager::ReleaseInstance releases the manager and with
// it the centres; the framework application calls it before it switches
// notification pooling off.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationQueue.h"

#include <atomic>

namespace SV
{

class LNotificationCenter : public LNotificationDistributor, public LNotificationQueue
{
public:
    // A new centre whose queue delivers through the centre itself.
    static RCPtr<LNotificationCenter> Create(const WideString& name);

    const WideString& GetName() const noexcept { return mName; }

    // Runs on the last outside release: RemoveAllClients, Shutdown, drops
    // the self-reference of its own distributor; then the base test.  Never
    // throws.
    SVRESULT CanDestroy() override;

protected:
    explicit LNotificationCenter(const WideString& name);
    ~LNotificationCenter() override;

    // Attaches a new centre as its own queue's distributor (one
    // self-reference for that) and returns it.
    static RCPtr<LNotificationCenter> Initialize(RCPtr<LNotificationCenter> center);

private:
    WideString mName;
    // True while the queue's reference on the centre itself is counted as a
    // self-reference.
    std::atomic<bool> mSelfDistributorCounted{false};
};

class LNotificationCenterManager : public virtual LRefCountedObject
{
public:
    // The process-wide manager, created on first use.  Any thread.
    static RCPtr<LNotificationCenterManager> GetInstance();

    // Releases the process-wide manager (and, unless someone else holds
    // them, its centres).  A later GetInstance creates a new one.
    static void ReleaseInstance();

    // The first centre, in creation order, whose name has the same text
    // (case-sensitive), or null.
    RCPtr<LNotificationCenter> FindCenter(const WideString& name) const;

    // Null for an empty name; else the centre of that name, created and
    // appended when there is none.
    RCPtr<LNotificationCenter> FindOrCreateCenter(const WideString& name);

    // Runs LNotificationQueue::Process(idle) on every centre, the last
    // created first; true when any centre still holds notifications.
    bool ProcessAll(bool idle);

    int GetCenterCount() const;

protected:
    ~LNotificationCenterManager() override;

private:
    LNotificationCenterManager();

    mutable Mutex mMutex;
    RCPtrArray<LNotificationCenter, 1, 0> mCenters;
};

// "application".
const WideString& GetDefaultNotificationCenterName();

// The default centre: FindOrCreateCenter of the default name on the manager.
RCPtr<LNotificationCenter> GetNotificationCenter();

} // namespace SV
