// Notification clients: registration bookkeeping, self-references and the
// lifetime of registered clients.

#include "framework/runtime/NotificationClient.h"

#include "framework/runtime/NotificationTestSupport.h"

#include <gtest/gtest.h>

using namespace SV;
using NotificationTest::RecordingClient;

// Each registration holds one reference to its client and counts it as a self-reference. Three
// registrations plus the local pointer give a reference count of 4, of which 3 are
// self-references.
TEST(NotificationClientTest, RegistrationsCountAsSelfReferences)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr);

    // A successful registration returns the interned form of the id, so the result is compared
    // with InternNotificationId; nullptr stands for failure.
    EXPECT_EQ(client->RegisterNotification(distributor, NID_IDLE), InternNotificationId(NID_IDLE));
    EXPECT_NE(client->RegisterNotification(distributor, NID_VALUE_CHANGE), nullptr);
    EXPECT_NE(client->RegisterNotification(distributor, NID_MOUSE_MOVE), nullptr);
    EXPECT_EQ(client->GetRegistrationCount(), 3);
    EXPECT_EQ(client->GetSelfRefCount(), 3);
    EXPECT_EQ(client->GetRefCount(), 4);
    // An assertion, since GetItem(0) below needs an entry. The three registrations share one
    // distributor, which is listed once.
    ASSERT_EQ(client->GetDistributors().GetCount(), 1);
    EXPECT_EQ(client->GetDistributors().GetItem(0), distributor.Get());

    // The result is the number of registrations removed, so the repeated call at the end returns
    // 0.
    EXPECT_EQ(client->UnregisterAllNotifications(), 3);
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    EXPECT_EQ(client->GetSelfRefCount(), 0);
    // The count falls from 4 to 1 and not to 0: the local pointer still holds the client, so the
    // calls below may use it.
    EXPECT_EQ(client->GetRefCount(), 1);
    EXPECT_EQ(client->GetDistributors().GetCount(), 0);
    EXPECT_EQ(distributor->GetRegistrationCount(), 0);
    EXPECT_EQ(client->UnregisterAllNotifications(), 0);
}

// Distributor and id together identify a registration. Registering the same pair again succeeds
// with the same id but adds neither a registration nor a self-reference on either side.
TEST(NotificationClientTest, RegisteringTwiceReplacesTheFlags)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr);

    client->RegisterNotification(distributor, NID_SET_STATUS_TEXT, 0);
    EXPECT_EQ(client->RegisterNotification(distributor, NID_SET_STATUS_TEXT, LNotificationDistributor::kLatestOnly),
              InternNotificationId(NID_SET_STATUS_TEXT));
    EXPECT_EQ(client->GetRegistrationCount(), 1);
    EXPECT_EQ(client->GetSelfRefCount(), 1);
    EXPECT_EQ(distributor->GetRegistrationCount(), 1);
    // Starts with the first call's flags, so a variable left unwritten would not pass for the
    // second call's value.
    int flags = 0;
    EXPECT_EQ(distributor->GetClientFlags(client.Get(), NID_SET_STATUS_TEXT, flags), S_OK);
    EXPECT_EQ(flags, LNotificationDistributor::kLatestOnly);
    client->UnregisterAllNotifications();
}

// A client lists a distributor as long as at least one id is registered with it. Here the first
// distributor has two ids and the second has one, so the first leaves the list at its second
// removal.
TEST(NotificationClientTest, DistributorListFollowsTheLastRegistration)
{
    RCPtr<LNotificationDistributor> first = LNotificationDistributor::Create();
    RCPtr<LNotificationDistributor> second = LNotificationDistributor::Create();
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr);
    client->RegisterNotification(first, NID_IDLE);
    client->RegisterNotification(first, NID_VALUE_CHANGE);
    client->RegisterNotification(second, NID_IDLE);
    ASSERT_EQ(client->GetDistributors().GetCount(), 2);

    EXPECT_EQ(client->UnregisterNotification(first, NID_IDLE), S_OK);
    EXPECT_EQ(client->GetDistributors().GetCount(), 2) << "one of two ids left with the first";
    EXPECT_EQ(client->UnregisterNotification(first, NID_VALUE_CHANGE), S_OK);
    ASSERT_EQ(client->GetDistributors().GetCount(), 1);
    EXPECT_EQ(client->GetDistributors().GetItem(0), second.Get());
    EXPECT_EQ(client->GetSelfRefCount(), 1);
    // Back to the local pointer alone: the references held for the two registrations went with
    // them.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(first->GetSelfRefCount(), 0);

    // Removing the same pair again reports S_FALSE and must not drop another self-reference. The 1
    // that remains belongs to the registration with the second distributor.
    EXPECT_EQ(client->UnregisterNotification(first, NID_VALUE_CHANGE), S_FALSE) << "not registered";
    EXPECT_EQ(client->GetSelfRefCount(), 1);
    client->UnregisterAllNotifications();
}

TEST(NotificationClientTest, FailureResults)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr);

    // Without any registration the first test answers, whatever the arguments.
    EXPECT_EQ(client->UnregisterNotification(RCPtr<LNotificationDistributor>(), nullptr), S_FALSE);

    // A missing distributor, an empty id and a null id are each refused with nullptr, before a
    // pool is created or the client's count changes.
    EXPECT_EQ(client->RegisterNotification(RCPtr<LNotificationDistributor>(), NID_IDLE), nullptr);
    EXPECT_EQ(client->RegisterNotification(distributor, u""), nullptr);
    EXPECT_EQ(client->RegisterNotification(distributor, nullptr), nullptr);
    EXPECT_EQ(distributor->GetPoolCount(), 0) << "the distributor was not touched";
    EXPECT_EQ(client->GetRegistrationCount(), 0);

    // One live registration takes the calls below past the first test, so the arguments are now
    // examined: the null distributor that gave S_FALSE above gives E_INVALIDARG here.
    client->RegisterNotification(distributor, NID_IDLE);
    EXPECT_EQ(client->UnregisterNotification(RCPtr<LNotificationDistributor>(), NID_IDLE), E_INVALIDARG);
    EXPECT_EQ(client->UnregisterNotification(distributor, nullptr), E_INVALIDARG);
    EXPECT_EQ(client->UnregisterNotification(distributor, u""), E_INVALIDARG);
    // The refused calls left the valid registration and its self-reference in place.
    EXPECT_EQ(client->GetRegistrationCount(), 1);
    EXPECT_EQ(client->GetSelfRefCount(), 1);
    client->UnregisterAllNotifications();
}

// The registrations refer back to the client, so plain counting would stop at 3 and keep it
// forever. Once the remaining references are all self-references, the client unregisters itself
// and is destroyed.
TEST(NotificationClientTest, ReleasingTheOnlyPointerUnregistersAndDestroys)
{
    RCPtr<LNotificationDistributor> first = LNotificationDistributor::Create();
    RCPtr<LNotificationDistributor> second = LNotificationDistributor::Create();
    bool destroyed = false;
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr, &destroyed);
    client->RegisterNotification(first, NID_IDLE);
    client->RegisterNotification(first, NID_VALUE_CHANGE);
    client->RegisterNotification(second, NID_IDLE);

    // The count goes from 4 to 3, which equals the self-references, and this starts the removal
    // from both distributors.
    client = nullptr;
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(first->GetRegistrationCount(), 0);
    EXPECT_EQ(second->GetRegistrationCount(), 0);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetSelfRefCount(), 0);
    // A distributor leaves the list of registered distributors with its last registration.
    EXPECT_FALSE(IsRegisteredDistributor(first.Get()));
}

// Two outside pointers and one registration make 3 references. The first release leaves 2, one of
// them an outside pointer, so nothing is unregistered; the second leaves just the self-reference,
// and the client goes.
TEST(NotificationClientTest, AClientWithAnotherHolderSurvivesTheRelease)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    bool destroyed = false;
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr, &destroyed);
    RCPtr<RecordingClient> other = client;
    client->RegisterNotification(distributor, NID_IDLE);

    client = nullptr;
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(other->GetRegistrationCount(), 1) << "only the last outside release unregisters";

    other = nullptr;
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(distributor->GetRegistrationCount(), 0);
}

TEST(NotificationClientTest, AClientMayDropItsLastPointerWhileItIsDelivered)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    bool destroyed = false;
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr, &destroyed);
    client->RegisterNotification(distributor, NID_IDLE);
    // The action gets the address of the test's own pointer. A captured copy would be one more
    // outside reference, stored inside the client itself, and would keep it alive.
    RCPtr<RecordingClient>* holder = &client;
    client->action = [holder](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                              const RCPtr<LNotification>&) { *holder = nullptr; };

    // The action clears the last outside pointer in the middle of the client's own call, so the
    // delivery has to hold the client until the call returns. Afterwards client is null and must
    // not be used.
    distributor->Send(LNotification::Create(NID_IDLE));
    EXPECT_TRUE(destroyed) << "gone once the delivery let go of it";
    EXPECT_EQ(distributor->GetRegistrationCount(), 0);
}

// The self-reference count drops to 0 inside the client's own call. That alone must not destroy
// the client, because the test still holds a pointer to it.
TEST(NotificationClientTest, UnregisteringTheLastRegistrationDuringDeliveryKeepsTheClient)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    bool destroyed = false;
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr, &destroyed);
    client->RegisterNotification(distributor, NID_IDLE);
    client->action = [](RecordingClient& self, const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>&) { self.UnregisterNotification(sender, NID_IDLE); };

    distributor->Send(LNotification::Create(NID_IDLE));
    EXPECT_FALSE(destroyed);
    // Just the test's pointer is left; the reference the delivery held for the call has been given
    // back.
    EXPECT_EQ(client->GetRefCount(), 1);
    EXPECT_EQ(client->GetSelfRefCount(), 0);
    EXPECT_EQ(client->received, 1);
}
