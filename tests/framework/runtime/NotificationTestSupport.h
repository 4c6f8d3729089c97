// Receivers and helpers shared by the notification tests.
#pragma once

#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationDistributor.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace NotificationTest
{

using SV::LNotification;
using SV::LNotificationClient;
using SV::LNotificationDistributor;
using SV::RCPtr;

// Sets a flag when destroyed.
class DestructionFlag : public virtual SV::LRefCountedObject
{
public:
    // The pointer may be null, which turns the flag off. Otherwise the bool must outlive this
    // object, because the destructor writes through it.
    explicit DestructionFlag(bool* destroyed) : mDestroyed(destroyed) {}
    ~DestructionFlag() override
    {
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }

private:
    bool* mDestroyed;
};

// A client that writes "<name>" (or "<name>:<text of the id>" with
// logIds) into a shared log for every delivery and then runs an optional
// action.
class RecordingClient : public LNotificationClient
{
public:
    using Action = std::function<void(RecordingClient& self, const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification)>;

    // The constructor is private and the destructor protected, so clients are made here and held
    // by RCPtr. The log and the flag are borrowed: either may be null, and otherwise must outlive
    // the client.
    static RCPtr<RecordingClient> Create(std::string name, std::vector<std::string>* log, bool* destroyed = nullptr)
    {
        return RCPtr<RecordingClient>(new RecordingClient(std::move(name), log, destroyed));
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        ++received;
        // Both pointers are kept without a reference, so they serve to compare identities after a
        // delivery, not to reach the objects, which may be gone by then.
        lastSender = sender.Get();
        lastNotification = notification.Get();
        if (log != nullptr)
        {
            std::string entry = name;
            if (logIds)
            {
                entry += ':';
                // Each UTF-16 unit is cut to one char, which keeps the text intact only for ASCII
                // ids.
                for (char16_t c : SV::GetNotificationIdText(notification->GetId()))
                    entry += static_cast<char>(c);
            }
            log->push_back(entry);
        }
        // The action runs last, so it can read the new counts and pointers through self, and
        // whatever it logs comes after this delivery's own entry.
        if (action)
            action(*this, sender, notification);
        return 0;
    }

    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override
    {
        // Counting and logging come before the base call, so the entry precedes anything the base
        // class does in response.
        ++unregisterRequests;
        if (log != nullptr && logUnregisterRequests)
        {
            std::string entry = "unregister " + name + " ";
            for (char16_t c : SV::GetNotificationIdText(idText))
                entry += static_cast<char>(c);
            log->push_back(entry);
        }
        return LNotificationClient::UnregisterNotification(distributor, idText);
    }

    std::string name;
    std::vector<std::string>* log;
    Action action;
    bool logIds = false;
    // Off by default, so a log compared for deliveries holds no unregister lines;
    // unregisterRequests counts in either case.
    bool logUnregisterRequests = false;
    int received = 0;
    int unregisterRequests = 0;
    const LNotificationDistributor* lastSender = nullptr;
    const LNotification* lastNotification = nullptr;

protected:
    ~RecordingClient() override
    {
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }

private:
    RecordingClient(std::string clientName, std::vector<std::string>* clientLog, bool* destroyed)
        : name(std::move(clientName)), log(clientLog), mDestroyed(destroyed)
    {
    }

    bool* mDestroyed;
};

// A centre that sets a flag when destroyed.
class TrackedCenter : public SV::LNotificationCenter
{
public:
    static RCPtr<SV::LNotificationCenter> Create(const SV::WideString& name, bool* destroyed)
    {
        // The centre passes through Initialize before a caller gets it, and is returned as the
        // base type so that tests use it like an ordinary one.
        return Initialize(RCPtr<SV::LNotificationCenter>(new TrackedCenter(name, destroyed)));
    }

protected:
    // There is no null check here, unlike in the other flag classes above: destroyed must point to
    // a bool that outlives the centre.
    ~TrackedCenter() override { *mDestroyed = true; }

private:
    TrackedCenter(const SV::WideString& name, bool* destroyed) : LNotificationCenter(name), mDestroyed(destroyed) {}
    bool* mDestroyed;
};

// Narrow form of an ASCII id text, for messages.
inline std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow += static_cast<char>(c);
    return narrow;
}

} // namespace NotificationTest
