/*
 * Registers a receiver with distributors and removes those registrations singly or all together.
 * The client counts its registrations and lists each distributor once, whatever the number of ids.
 * Each new registration is matched by one self-reference, which is taken back before the
 * distributor drops the real reference. CanDestroy uses the same bookkeeping to detach the client
 * before the base class decides.
 */
#include "framework/runtime/NotificationClient.h"

namespace SV
{

LNotificationClient::LNotificationClient() = default;

LNotificationClient::~LNotificationClient() = default;

int LNotificationClient::ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    return 0;
}

NotificationId LNotificationClient::RegisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                                         const char16_t* idText, int flags)
{
    if (!distributor)
        return nullptr;
    const NotificationId id = InternNotificationId(idText);
    if (id == nullptr)
        return nullptr;

    const SVRESULT result = distributor->AddClient(RCPtr<LNotificationReceiver>(this), id, flags);
    // Only S_OK means that a registration was added; S_FALSE means an existing one got new flags.
    // Two ids with one distributor therefore give a count of 2 and a single list entry.
    if (result == S_OK)
    {
        AdjustSelfRefCount(+1);
        ++mRegistrationCount;
    }
    if ((result == S_OK || result == S_FALSE) && mDistributors.IndexOf(distributor.Get()) < 0)
        mDistributors.AddItem(distributor.Get());
    return id;
}

void LNotificationClient::ForgetDistributor(const LNotificationDistributor* distributor)
{
    // The list holds no duplicates, so the first match is the only one.
    for (int i = mDistributors.GetCount() - 1; i >= 0; --i)
    {
        if (mDistributors.GetItem(static_cast<unsigned>(i)) == distributor)
        {
            mDistributors.RemoveItems(static_cast<unsigned>(i), 1);
            return;
        }
    }
}

int LNotificationClient::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                                const char16_t* idText)
{
    // Tested before the arguments, so a client without registrations gets S_FALSE even for a null
    // distributor.
    if (mRegistrationCount == 0)
        return S_FALSE;
    if (!distributor || idText == nullptr || idText[0] == u'\0')
        return E_INVALIDARG;

    // The removal may release the last reference the bus held on this
    // client.
    const RCPtr<LNotificationClient> self(this);

    // The self-reference leaves before the reference it stands for, so the
    // distributor's release of its reference only decrements.  It comes back
    // when nothing was removed.
    AdjustSelfRefCount(-1);
    const SVRESULT result = distributor->RemoveClient(this, idText);
    if (result != S_OK)
    {
        AdjustSelfRefCount(+1);
        return result;
    }

    --mRegistrationCount;
    // Other ids may still be registered with this distributor, so it stays listed until the last
    // of them is gone.
    if (!distributor->HasClient(this))
        ForgetDistributor(distributor.Get());
    return result;
}

int LNotificationClient::UnregisterAllNotifications()
{
    const int registrations = mRegistrationCount;
    if (registrations < 1)
        return 0;

    // All self-references leave first, so the releases below only decrement.
    AdjustSelfRefCount(-registrations);
    const RCPtr<LNotificationClient> self(this);

    int total = 0;
    for (int i = mDistributors.GetCount() - 1; i >= 0; --i)
    {
        if (i >= mDistributors.GetCount())
            continue;
        // Removing the last registration can drop the distributor's own references; this one keeps
        // it valid until it is off the list.
        const RCPtr<LNotificationDistributor> distributor(mDistributors.GetItem(static_cast<unsigned>(i)));
        const int removed = distributor->RemoveClientFromAllPools(this);
        if (removed > 0)
            total += removed;
        ForgetDistributor(distributor.Get());
    }
    // Three registrations over two distributors took three self-references away above, and the
    // walk has now removed the three registrations behind them.
    mRegistrationCount = 0;
    return total;
}

SVRESULT LNotificationClient::CanDestroy()
{
    try
    {
        UnregisterAllNotifications();
    }
    catch (...)
    {
        // An exception from unregistering becomes a refusal to destroy and does not leave the
        // release.
        return E_FAIL;
    }
    return LRefCountedObject::CanDestroy();
}

} // namespace SV
