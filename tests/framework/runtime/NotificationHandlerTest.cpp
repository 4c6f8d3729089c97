// Notification handler tables and CAutoNotificationDisabler.

#include "framework/runtime/NotificationHandler.h"

#include "framework/runtime/NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace SV;
using NotificationTest::RecordingClient;

// An owner following the table pattern.  Outside any namespace, so that its
// name reads "class HandlerTestOwner" in the disabler's messages.
class HandlerTestOwner : public LNotificationClient
{
public:
    // Two steps, because the table needs the address of a finished owner. An owner built without
    // its table would dereference a null pointer at its first notification.
    static RCPtr<HandlerTestOwner> Create()
    {
        RCPtr<HandlerTestOwner> owner(new HandlerTestOwner());
        // The table gets a plain pointer and takes no counted reference to the owner; two counted
        // pointers to each other would keep both alive.
        owner->handlers = LNotificationHandler<HandlerTestOwner>::Create(owner.Get());
        return owner;
    }

    // The distributor calls the owner, and the table picks the member function by sender and id.
    // The handler's result is passed on unchanged.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        return handlers->Dispatch(sender, notification);
    }

    // Requests to unregister, including those a distributor makes while it clears itself, arrive
    // here. Overriding it keeps the table and the registrations in step.
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override
    {
        handlers->RemoveHandler(distributor, idText);
        // The qualified name is needed: an unqualified call would come back to this override
        // without end.
        return LNotificationClient::UnregisterNotification(distributor, idText);
    }

    // The handlers return different numbers, 11, 22 and 33, so the result of Dispatch tells which
    // one ran.
    int OnFirst(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
    {
        calls.push_back("first");
        return 11;
    }
    int OnSecond(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
    {
        calls.push_back("second");
        return 22;
    }
    int OnDirect(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
    {
        // Notes whether a sender was given, since a direct delivery comes without one.
        calls.push_back(sender ? "direct with sender" : "direct");
        return 33;
    }

    RCPtr<LNotificationHandler<HandlerTestOwner>> handlers;
    std::vector<std::string> calls;

protected:
    // Protected, so an owner cannot live on the stack or be deleted from outside the class; its
    // life ends through its reference count.
    ~HandlerTestOwner() override = default;
};

namespace SV_TEST_LOCAL
{

using Table = LNotificationHandler<HandlerTestOwner>;
using Disabler = CAutoNotificationDisabler<HandlerTestOwner>;

class HandlerFixture : public ::testing::Test
{
protected:
    // Unregisters while both clients are still held. A test may have removed some registrations
    // already, which does no harm here.
    void TearDown() override
    {
        owner->UnregisterAllNotifications();
        other->UnregisterAllNotifications();
    }

    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<LNotificationDistributor> otherDistributor = LNotificationDistributor::Create();
    RCPtr<HandlerTestOwner> owner = HandlerTestOwner::Create();
    RCPtr<RecordingClient> other = RecordingClient::Create("other", nullptr);
};

TEST_F(HandlerFixture, TheFirstHandlerOfAKeyStaysAndTheLastFlagsWin)
{
    Table& table = *owner->handlers;
    EXPECT_EQ(table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_VALUE_CHANGE), S_OK);
    // A second registration for the same key returns S_OK like the first, but changes just the
    // flags. The handler passed with it is not used.
    EXPECT_EQ(table.RegisterHandler(&HandlerTestOwner::OnSecond, distributor, NID_VALUE_CHANGE,
                                    LNotificationDistributor::kLatestOnly),
              S_OK);
    EXPECT_EQ(table.GetHandlerCount(), 1u);
    EXPECT_EQ(owner->GetRegistrationCount(), 1);

    // Both results start at values the table would not return for this entry, so unwritten ones
    // would show.
    Table::HandlerMemberFunction function = nullptr;
    int flags = -1;
    EXPECT_EQ(table.GetHandler(distributor, NID_VALUE_CHANGE, function, flags), S_OK);
    EXPECT_EQ(function, &HandlerTestOwner::OnFirst);
    EXPECT_EQ(flags, LNotificationDistributor::kLatestOnly);

    // Calls the table directly and not through the distributor, where the latest-only registration
    // would ignore a plain send. The result 11 comes from OnFirst.
    EXPECT_EQ(table.Dispatch(distributor, LNotification::Create(NID_VALUE_CHANGE)), 11);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"first"}));
}

TEST_F(HandlerFixture, DispatchMatchesSenderAndId)
{
    Table& table = *owner->handlers;
    table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_VALUE_CHANGE);
    table.RegisterHandler(&HandlerTestOwner::OnSecond, otherDistributor, NID_VALUE_CHANGE);
    // A direct entry has no distributor. Its key is the id together with a null sender.
    table.RegisterDirectHandler(&HandlerTestOwner::OnDirect, NID_SIMULATE_CLICK);

    // Through the distributors (the owner's ReceiveNotification dispatches).
    distributor->Send(LNotification::Create(NID_VALUE_CHANGE));
    // The same id from the other distributor leads to OnSecond, so the sender is part of the key.
    otherDistributor->Send(LNotification::Create(NID_VALUE_CHANGE));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"first", "second"}));

    // The right id from a sender without an entry, or an id without one.
    EXPECT_EQ(table.Dispatch(otherDistributor, LNotification::Create(NID_SIMULATE_CLICK)), 0);
    // The sender is known but has no entry for this id. A notification without a match gives 0, as
    // does a null notification.
    EXPECT_EQ(table.Dispatch(distributor, LNotification::Create(NID_MOUSE_MOVE)), 0);
    EXPECT_EQ(table.Dispatch(distributor, RCPtr<LNotification>()), 0);

    // A direct delivery reaches only the direct entry.
    EXPECT_EQ(table.Dispatch(RCPtr<LNotificationDistributor>(), LNotification::Create(NID_SIMULATE_CLICK)), 33);
    // A null sender does not stand for an arbitrary one: the id has entries under both
    // distributors, yet nothing is called.
    EXPECT_EQ(table.Dispatch(RCPtr<LNotificationDistributor>(), LNotification::Create(NID_VALUE_CHANGE)), 0);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"first", "second", "direct"}));
}

TEST_F(HandlerFixture, RegistrationFailures)
{
    Table& table = *owner->handlers;
    EXPECT_EQ(table.RegisterHandler(&HandlerTestOwner::OnFirst, RCPtr<LNotificationDistributor>(), NID_IDLE),
              E_INVALIDARG);
    // A bad id gives E_FAIL, unlike the missing distributor above, which gives E_INVALIDARG.
    EXPECT_EQ(table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, u""), E_FAIL);
    EXPECT_EQ(table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, nullptr), E_FAIL);
    EXPECT_EQ(table.RegisterDirectHandler(&HandlerTestOwner::OnFirst, u""), E_FAIL);
    // The refused calls left neither a table entry nor a pool in the distributor.
    EXPECT_EQ(table.GetHandlerCount(), 0u);
    EXPECT_EQ(distributor->GetPoolCount(), 0);

    EXPECT_FALSE(table.RemoveHandler(distributor, NID_IDLE));
    EXPECT_FALSE(table.HasHandler(distributor, NID_IDLE));
    Table::HandlerMemberFunction function = nullptr;
    int flags = 0;
    EXPECT_EQ(table.GetHandler(distributor, NID_IDLE, function, flags), E_FAIL);

    // An entry without a registration behind it.
    table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_IDLE);
    // The qualified call bypasses the owner's override, so the registration goes while the table
    // entry stays.
    owner->LNotificationClient::UnregisterNotification(distributor, NID_IDLE);
    EXPECT_TRUE(table.HasHandler(distributor, NID_IDLE));
    // HasHandler looks at the table alone, but GetHandler also reports the flags, which belong to
    // the registration. Without one it fails although the entry exists.
    EXPECT_EQ(table.GetHandler(distributor, NID_IDLE, function, flags), E_FAIL);
}

TEST_F(HandlerFixture, ClearingADistributorClearsTheTableEntries)
{
    Table& table = *owner->handlers;
    table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_VALUE_CHANGE);
    table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_IDLE);
    table.RegisterHandler(&HandlerTestOwner::OnSecond, otherDistributor, NID_IDLE);
    // The distributor asks the owner to unregister each id, and the owner's override drops the
    // matching table entry. The entry for the other distributor is not touched.
    distributor->RemoveAllClients();
    EXPECT_FALSE(table.HasHandler(distributor, NID_VALUE_CHANGE));
    EXPECT_FALSE(table.HasHandler(distributor, NID_IDLE));
    EXPECT_TRUE(table.HasHandler(otherDistributor, NID_IDLE));
    EXPECT_EQ(owner->GetRegistrationCount(), 1);
}

TEST_F(HandlerFixture, ADisablerSilencesOneHandlerForItsScope)
{
    Table& table = *owner->handlers;
    table.RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_VALUE_CHANGE,
                          LNotificationDistributor::kLatestOnly);
    table.RegisterHandler(&HandlerTestOwner::OnSecond, distributor, NID_IDLE);
    // Registered after the owner, so the pool holds the owner at index 0 and other at index 1.
    other->RegisterNotification(distributor, NID_VALUE_CHANGE);
    std::vector<std::string> order;
    other->log = &order;
    auto pool = distributor->FindClientPool(InternNotificationId(NID_VALUE_CHANGE));
    // The owner registered first: it is the last to receive.
    ASSERT_EQ(pool->GetReceiverAt(0).Get(), static_cast<LNotificationReceiver*>(owner.Get()));

    {
        // The constructor takes the entry out of the table and the owner out of the pool, and
        // remembers handler and flags for the end of the scope.
        Disabler disabler(owner->handlers, distributor, NID_VALUE_CHANGE);
        EXPECT_FALSE(table.HasHandler(distributor, NID_VALUE_CHANGE));
        EXPECT_EQ(pool->IndexOf(owner.Get()), -1) << "unregistered";
        // Without a stored notification a latest-only registration would ignore the send anyway,
        // and the check would prove nothing about the disabler.
        pool->StoreLatest(LNotification::Create(NID_VALUE_CHANGE));
        distributor->Send(LNotification::Create(NID_VALUE_CHANGE));
        distributor->Send(LNotification::Create(NID_IDLE));
        EXPECT_EQ(owner->calls, (std::vector<std::string>{"second"})) << "only the silenced key is off";
    }

    EXPECT_TRUE(table.HasHandler(distributor, NID_VALUE_CHANGE));
    // The pool now holds other at 0 and the owner at 1. Silencing a handler for a while therefore
    // changes its place in the order of delivery.
    EXPECT_EQ(pool->GetReceiverAt(pool->GetCount() - 1).Get(), static_cast<LNotificationReceiver*>(owner.Get()))
        << "registered again at the end: now the first to receive";
    Table::HandlerMemberFunction function = nullptr;
    int flags = 0;
    EXPECT_EQ(table.GetHandler(distributor, NID_VALUE_CHANGE, function, flags), S_OK);
    EXPECT_EQ(function, &HandlerTestOwner::OnFirst);
    EXPECT_EQ(flags, LNotificationDistributor::kLatestOnly) << "the saved flags";
    // The IDLE registration, which was not touched, and the restored one; neither was counted
    // twice.
    EXPECT_EQ(owner->GetRegistrationCount(), 2);
    EXPECT_EQ(owner->GetSelfRefCount(), 2);

    // Latest-only again, so give it one to take.
    RCPtr<LNotification> latest = LNotification::Create(NID_VALUE_CHANGE);
    // Stored after the scope has ended, as the owner must be registered again to take it.
    pool->StoreLatest(latest);
    owner->calls.clear();
    order.clear();
    distributor->Send(latest);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(order, (std::vector<std::string>{"other"}));
}

TEST_F(HandlerFixture, ADisablerWithoutAHandlerThrowsAndChangesNothing)
{
    owner->handlers->RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_IDLE);
    // Written with try and catch and not with EXPECT_THROW, because the text of the exception is
    // checked too.
    try
    {
        Disabler disabler(owner->handlers, distributor, NID_VALUE_CHANGE);
        // Reached just when the constructor returns normally.
        FAIL() << "no exception";
    }
    catch (const Exception<FailedResultException>& e)
    {
        const std::string message = e.what();
        // rfind with start position 0 matches at the beginning or not at all, so this compares the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(message.rfind("Failed Result : SVRESULT = 80004005 : "
                                "SV::CAutoNotificationDisabler<class HandlerTestOwner>::CAutoNotificationDisabler : ",
                                0),
                  0u)
            << message;
    }
    // The failed constructor changed neither the table nor the registrations; the handler for the
    // other id is still in place.
    EXPECT_TRUE(owner->handlers->HasHandler(distributor, NID_IDLE));
    EXPECT_EQ(owner->GetRegistrationCount(), 1);
}

TEST_F(HandlerFixture, TheDisablersDestructorNeverThrows)
{
    // Checked at compile time. An exception that left the destructor while another was being
    // handled would end the program.
    static_assert(std::is_nothrow_destructible_v<Disabler>);
    owner->handlers->RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_IDLE);
    {
        Disabler disabler(owner->handlers, distributor, NID_IDLE);
        // Make the re-registration fail: a counted pointer that takes an
        // unshareable object with another holder must copy it, and a client
        // cannot be copied.
        ASSERT_EQ(owner->GetRefCount(), 1);
        // Set inside the scope, so the destructor at the closing brace meets the failure while it
        // registers the handler again.
        owner->SetUnshareable(true);
    }
    // Reset right away, since the registration further down needs a second holder of the owner.
    owner->SetUnshareable(false);
    EXPECT_EQ(owner->GetRefCount(), 1);
    // The destructor swallowed the failure, so the handler stays off and the caller gets no report
    // of it.
    EXPECT_FALSE(owner->handlers->HasHandler(distributor, NID_IDLE));

    // Restore reports the same failure to a caller who asks.
    owner->handlers->RegisterHandler(&HandlerTestOwner::OnFirst, distributor, NID_IDLE);
    // Built while the owner can be shared, so that the failure comes from Restore and not from the
    // constructor.
    Disabler disabler(owner->handlers, distributor, NID_IDLE);
    owner->SetUnshareable(true);
    EXPECT_THROW(disabler.Restore(), std::exception);
    owner->SetUnshareable(false);
    // The owner can be shared again, so a new attempt could succeed, but Restore acts once even if
    // that attempt failed. For the same reason the destructor does nothing afterwards.
    EXPECT_NO_THROW(disabler.Restore()) << "the second time does nothing";
}

} // namespace
