// Notification handler tables.
//
// A class that listens to many notifications owns an LNotificationHandler<T>
// that maps a (sending distributor, notification id) pair to one of its
// member functions.  RegisterHandler registers the owner with the
// distributor (LNotificationClient::RegisterNotification) and stores the
// member function; the owner's ReceiveNotification hands every delivery to
// Dispatch, which calls the right member function.  The pattern an owner
// follows:
//
//   int ReceiveNotification(sender, notification) override
//       { return mHandlers->Dispatch(sender, notification); }
//   int UnregisterNotification(distributor, idText) override
//       { mHandlers->RemoveHandler(distributor, idText);
//         return LNotificationClient::UnregisterNotification(distributor, idText); }
//
// so that clearing a distributor (RemoveAllClients) also clears the table's
// entries for it.
//
// CAutoNotificationDisabler<T> silences one handler for a scope, while the
// owner changes the sender itself: it saves the handler and the
// registration's flags, removes both, and registers them again when it is
// destroyed (the registration then comes last in the pool, so the owner is
// the first to receive that id from that sender).
//
// A table has no lock: its owner registers, removes and dispatches on one
// thread at a time.  Dispatch holds no lock while the member function runs.
#pragma once

#include "framework/containers/ConstRCPtrArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationId.h"

#include <cstdint>
#include <map>
#include <string>

namespace SV
{

// The key of a handler table: the sending distributor (no reference; null
// for direct deliveries) and the notification id.  Ordered by sender, then
// id, both as addresses.
class Receivable
{
public:
    Receivable(const LNotificationDistributor* sender, NotificationId id) noexcept : mSender(sender), mId(id) {}
    virtual ~Receivable() = default;

    Receivable(const Receivable&) = default;
    Receivable& operator=(const Receivable&) = default;

    const LNotificationDistributor* GetSender() const noexcept { return mSender; }
    NotificationId GetId() const noexcept { return mId; }

    bool operator<(const Receivable& other) const noexcept
    {
        const auto sender = reinterpret_cast<uintptr_t>(mSender);
        const auto otherSender = reinterpret_cast<uintptr_t>(other.mSender);
        if (sender != otherSender)
            return sender < otherSender;
        return reinterpret_cast<uintptr_t>(mId) < reinterpret_cast<uintptr_t>(other.mId);
    }

    bool operator==(const Receivable& other) const noexcept
    {
        return mSender == other.mSender && mId == other.mId;
    }

private:
    const LNotificationDistributor* mSender;
    NotificationId mId;
};

template <class T>
class LNotificationHandler : public virtual LRefCountedObject
{
public:
    // A member function of the owner: (sender, null for direct deliveries;
    // notification) -> result.
    using HandlerMemberFunction = int (T::*)(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&);

    // A new, empty table for owner (no reference is taken: the owner holds
    // the table).
    static RCPtr<LNotificationHandler> Create(T* owner)
    {
        return RCPtr<LNotificationHandler>(new LNotificationHandler(owner));
    }

    // Registers the owner with distributor for idText (with flags) and
    // stores function for (distributor, id).  When the key has an entry
    // already, that entry stays (the first function keeps answering) but the
    // registration's flags are replaced.  0; E_INVALIDARG for a null
    // distributor; E_FAIL for a null or empty idText.
    SVRESULT RegisterHandler(HandlerMemberFunction function, const RCPtr<LNotificationDistributor>& distributor,
                             const char16_t* idText, int flags = 0)
    {
        if (!distributor)
            return E_INVALIDARG;
        LNotificationClient* client = mOwner;
        const NotificationId id = client->RegisterNotification(distributor, idText, flags);
        if (id == nullptr)
            return E_FAIL;
        mHandlers.emplace(Receivable(distributor.Get(), id), function);
        return S_OK;
    }

    // Stores function for direct deliveries (null sender) of idText; no
    // registration.  0; E_FAIL for a null or empty idText.
    SVRESULT RegisterDirectHandler(HandlerMemberFunction function, const char16_t* idText)
    {
        const NotificationId id = InternNotificationId(idText);
        if (id == nullptr)
            return E_FAIL;
        mHandlers.emplace(Receivable(nullptr, id), function);
        return S_OK;
    }

    // Calls the owner's member function for (sender, the notification's id)
    // and returns its result; 0 when the table has no such entry.
    int Dispatch(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification)
    {
        if (!notification)
            return 0;
        const auto found = mHandlers.find(Receivable(sender.Get(), notification->GetId()));
        if (found == mHandlers.end())
            return 0;
        const HandlerMemberFunction function = found->second;
        // The member function may drop the owner's table.
        const RCPtr<LNotificationHandler> self(this);
        return (mOwner->*function)(sender, notification);
    }

    // Erases the entry for (distributor, idText): true, or false when there
    // was none.  Does not unregister from the distributor.
    bool RemoveHandler(const LNotificationDistributor* distributor, const char16_t* idText)
    {
        const NotificationId id = FindNotificationId(idText);
        if (id == nullptr)
            return false;
        return mHandlers.erase(Receivable(distributor, id)) != 0;
    }
    bool RemoveHandler(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
    {
        return RemoveHandler(distributor.Get(), idText);
    }

    bool HasHandler(const LNotificationDistributor* distributor, const char16_t* idText) const
    {
        const NotificationId id = FindNotificationId(idText);
        return id != nullptr && mHandlers.find(Receivable(distributor, id)) != mHandlers.end();
    }
    bool HasHandler(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) const
    {
        return HasHandler(distributor.Get(), idText);
    }

    // E_FAIL when there is no entry for (distributor, idText); otherwise
    // copies its member function to function and returns
    // GetClientFlags of the owner's registration (0 with flags stored, or
    // E_FAIL when the owner has no registration there).
    SVRESULT GetHandler(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText,
                        HandlerMemberFunction& function, int& flags) const
    {
        const NotificationId id = FindNotificationId(idText);
        if (id == nullptr)
            return E_FAIL;
        const auto found = mHandlers.find(Receivable(distributor.Get(), id));
        if (found == mHandlers.end())
            return E_FAIL;
        function = found->second;
        if (!distributor)
            return E_FAIL;
        const LNotificationReceiver* receiver = mOwner;
        return distributor->GetClientFlags(receiver, id, flags);
    }

    T* GetOwner() const noexcept { return mOwner; }
    std::size_t GetHandlerCount() const noexcept { return mHandlers.size(); }

protected:
    // Frees the entries; unregisters nothing (the owner's CanDestroy has
    // dropped its registrations already).
    ~LNotificationHandler() override = default;

private:
    explicit LNotificationHandler(T* owner) : mOwner(owner) {}

    T* mOwner;
    std::map<Receivable, HandlerMemberFunction> mHandlers;
};

// Silences one handler of a table for the lifetime of the object.
template <class T>
class CAutoNotificationDisabler
{
public:
    using HandlerMemberFunction = typename LNotificationHandler<T>::HandlerMemberFunction;

    // Saves the handler of (distributor, idText) and the owner's
    // registration flags, then removes the registration and the entry.
    // Throws the "Failed Result" exception when there is no handler or
    // registration to save (nothing changed then), or when a removal failed
    // (whichever removal succeeded stays done).
    CAutoNotificationDisabler(const RCPtr<LNotificationHandler<T>>& handler,
                              const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
        : mHandler(handler), mDistributor(distributor), mId(InternNotificationId(idText))
    {
        if (!mHandler)
            SV_THROW_FAILED_RESULT(E_INVALIDARG, FunctionName(false));
        SVRESULT result = mHandler->GetHandler(mDistributor, mId, mMemberFunction, mFlags);
        if (IsFailedResult(result))
            SV_THROW_FAILED_RESULT(result, FunctionName(false));

        LNotificationClient* client = mHandler->GetOwner();
        const int unregistered = client->LNotificationClient::UnregisterNotification(mDistributor, mId);
        result = mHandler->RemoveHandler(mDistributor, mId) ? unregistered : E_FAIL;
        if (IsFailedResult(result))
            SV_THROW_FAILED_RESULT(result, FunctionName(false));
        mActive = true;
    }

    // Registers the saved handler again with the saved flags.  Never
    // throws: use Restore to see a failure.
    ~CAutoNotificationDisabler() noexcept
    {
        try
        {
            Restore();
        }
        catch (...)
        {
        }
    }

    CAutoNotificationDisabler(const CAutoNotificationDisabler&) = delete;
    CAutoNotificationDisabler& operator=(const CAutoNotificationDisabler&) = delete;

    // Registers the saved handler again now (the destructor then does
    // nothing).  Throws the "Failed Result" exception, naming the
    // destructor, when the registration fails.  Does nothing the second
    // time.
    void Restore()
    {
        if (!mActive)
            return;
        mActive = false;
        const SVRESULT result = mHandler->RegisterHandler(mMemberFunction, mDistributor, mId, mFlags);
        if (IsFailedResult(result))
            SV_THROW_FAILED_RESULT(result, FunctionName(true));
    }

private:
    // "SV::CAutoNotificationDisabler<class SV::LScrollView>::CAutoNotificationDisabler"
    // or "...::~CAutoNotificationDisabler".
    static std::string FunctionName(bool destructor)
    {
        std::string name("SV::CAutoNotificationDisabler<");
        name += Detail::TemplateArgumentName<T>();
        name += destructor ? ">::~CAutoNotificationDisabler" : ">::CAutoNotificationDisabler";
        return name;
    }

    RCPtr<LNotificationHandler<T>> mHandler;
    RCPtr<LNotificationDistributor> mDistributor;
    NotificationId mId;
    int mFlags = 0;
    HandlerMemberFunction mMemberFunction = nullptr;
    bool mActive = false;
};

} // namespace SV
