// The notification distributor: registrations, delivery order, removal during
// delivery, latest-only registrations and reference accounting.

#include "framework/runtime/NotificationDistributor.h"

#include "framework/objectbase/Locks.h"
#include "framework/runtime/NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using NotificationTest::RecordingClient;

using Log = std::vector<std::string>;

// Three clients registered for NID_VALUE_CHANGE on one distributor in the
// order A, B, C.
class DeliveryFixture : public ::testing::Test
{
public:
    // Registration appends to the pool, so A, B and C get the indexes 0, 1 and 2. Delivery runs
    // from the highest index down, which gives C, B, A.
    void SetUp() override
    {
        distributor = LNotificationDistributor::Create();
        for (const char* name : {"A", "B", "C"})
        {
            RCPtr<RecordingClient> client = RecordingClient::Create(name, &log);
            // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
            // client missing from the pool.
            ASSERT_NE(client->RegisterNotification(distributor, NID_VALUE_CHANGE), nullptr);
            // The map holds the outside reference. Without it the client would unregister and
            // destroy itself at the end of the loop pass.
            clients[name] = client;
        }
    }

    // Goes through the map and not through fixed names, so a client added during a test, such as
    // D, is unregistered too. A client that has no registration left simply returns 0.
    void TearDown() override
    {
        for (auto& entry : clients)
            entry.second->UnregisterAllNotifications();
    }

    // With at() a misspelt name throws; operator[] would insert a null pointer and dereference it.
    RecordingClient& Client(const std::string& name) { return *clients.at(name); }

    SVRESULT SendValueChange() { return distributor->Send(LNotification::Create(NID_VALUE_CHANGE)); }

    RCPtr<LNotificationDistributor> distributor;
    std::map<std::string, RCPtr<RecordingClient>> clients;
    // The clients keep the address of this log and append their names to it, so its contents show
    // the order of delivery across them.
    Log log;
};

// One row of the delivery table: a change made by a receiver while it is called, with the log
// expected from that delivery and from the next one.
struct DeliveryCase
{
    // Also used as the name of the test instance, so it must be unique and consist of letters,
    // digits and underscores.
    const char* title;
    // Installs the actions of the clients.
    std::function<void(DeliveryFixture& f)> arrange;
    Log firstSend;
    // The log is cleared between the two sends, so this holds the second delivery alone and shows
    // the pool as the first one left it.
    Log secondSend;
};

// googletest finds this overload through the argument's namespace. Without it a failure would
// print the raw bytes of the struct.
void PrintTo(const DeliveryCase& c, std::ostream* os)
{
    *os << c.title;
}

// Combines the fixture with WithParamInterface and not with TestWithParam, which would bring in
// testing::Test a second time.
class DeliveryOrderTest : public DeliveryFixture, public ::testing::WithParamInterface<DeliveryCase>
{
};

// Runs action only the first time the client is called.
RecordingClient::Action Once(std::function<void(RecordingClient&)> action)
{
    // Shared and not a plain captured bool: the call operator of the lambda is const, and copies
    // of the std::function must see the same flag.
    auto done = std::make_shared<bool>(false);
    return [done, action](RecordingClient& self, const RCPtr<LNotificationDistributor>&,
                          const RCPtr<LNotification>&) {
        // The flag is set before the action runs. An action that sends again reaches the same
        // client in the nested walk and would otherwise recurse without end.
        if (*done)
            return;
        *done = true;
        action(self);
    };
}

void Unregister(DeliveryFixture& f, const std::string& who)
{
    f.Client(who).UnregisterNotification(f.distributor, NID_VALUE_CHANGE);
}

// Registers an existing client again, or creates one for a name not yet in the map. Either way it
// lands at the end of the pool, behind a walk in progress, and is first in the next send.
void Register(DeliveryFixture& f, const std::string& who)
{
    if (f.clients.find(who) == f.clients.end())
        f.clients[who] = RecordingClient::Create(who, &f.log);
    f.clients[who]->RegisterNotification(f.distributor, NID_VALUE_CHANGE);
}

// To follow a row, start with A, B, C at indexes 0, 1, 2 and let the walk go downwards. A removal
// below the current receiver moves that receiver down by one; an addition goes to the top and is
// not met by the walk under way.
const DeliveryCase kDeliveryCases[] = {
    {"NoChange", [](DeliveryFixture&) {}, {"C", "B", "A"}, {"C", "B", "A"}},
    {"BUnregistersItself",
     [](DeliveryFixture& f) {
         // B leaves index 1 during its own call. C moves down into that place but has been served,
         // so the walk must go on with A at 0.
         f.Client("B").action = Once([&f](RecordingClient&) { Unregister(f, "B"); });
     },
     {"C", "B", "A"},
     {"C", "A"}},
    {"CUnregistersB",
     [](DeliveryFixture& f) {
         // C is at 2 and removes B at 1, so C is now at 1 and the next receiver is A at 0. B is
         // not called although it was registered when the send began.
         f.Client("C").action = Once([&f](RecordingClient&) { Unregister(f, "B"); });
     },
     {"C", "A"},
     {"C", "A"}},
    {"BUnregistersA",
     [](DeliveryFixture& f) {
         // B is at 1 and removes A at 0. B itself moves to 0, and the walk ends there.
         f.Client("B").action = Once([&f](RecordingClient&) { Unregister(f, "A"); });
     },
     {"C", "B"},
     {"C", "B"}},
    {"BUnregistersCAlreadyServed",
     [](DeliveryFixture& f) {
         // C lies above B and has been served. Its removal leaves B at 1 and A at 0, so this
         // delivery is unaffected and the change shows in the second send.
         f.Client("B").action = Once([&f](RecordingClient&) { Unregister(f, "C"); });
     },
     {"C", "B", "A"},
     {"B", "A"}},
    {"CUnregistersEveryoneElse",
     [](DeliveryFixture& f) {
         // The two removals take C from 2 to 1 and then to 0, so nothing is left below it.
         f.Client("C").action = Once([&f](RecordingClient&) {
             Unregister(f, "A");
             Unregister(f, "B");
         });
     },
     {"C"},
     {"C"}},
    {"CRegistersDDuringDelivery",
     [](DeliveryFixture& f) {
         // D is appended at index 3, above C at 2. The walk moves down and does not meet it until
         // the next send.
         f.Client("C").action = Once([&f](RecordingClient&) { Register(f, "D"); });
     },
     {"C", "B", "A"},
     {"D", "C", "B", "A"}},
    {"BReRegistersItself",
     [](DeliveryFixture& f) {
         // The pool becomes A, C, B, with B at index 2. Continuing from B's new place would serve
         // C a second time; the walk must go on below B's old place, with A.
         f.Client("B").action = Once([&f](RecordingClient&) {
             Unregister(f, "B");
             Register(f, "B");
         });
     },
     {"C", "B", "A"},
     {"B", "C", "A"}},
    {"CUnregistersAAndRegistersD",
     [](DeliveryFixture& f) {
         // Removing A puts B at 0 and C at 1, and D is then appended at 2. The walk goes on from
         // C's new index 1 to B.
         f.Client("C").action = Once([&f](RecordingClient&) {
             Unregister(f, "A");
             Register(f, "D");
         });
     },
     {"C", "B"},
     {"D", "C", "B"}},
    // A nested delivery through the same pool neither cuts the outer walk
    // short nor repeats a receiver of it.
    {"CSendsAgainWhileReceiving",
     [](DeliveryFixture& f) {
         // The brackets mark the nested walk in the log. It calls C again, whose action is already
         // spent, then B and A; the outer walk resumes after C and serves B and A itself.
         f.Client("C").action = Once([&f](RecordingClient&) {
             f.log.push_back("(");
             f.distributor->Send(LNotification::Create(NID_VALUE_CHANGE));
             f.log.push_back(")");
         });
     },
     {"C", "(", "C", "B", "A", ")", "B", "A"},
     {"C", "B", "A"}},
    {"NestedSendRemovesAWhileOuterIsAtC",
     [](DeliveryFixture& f) {
         // The nested walk calls C and B, and B removes A, which leaves B at 0 and C at 1. The
         // outer walk still stands at C and has to learn of that shift: it goes on with B at 0 and
         // ends.
         f.Client("C").action = Once([&f](RecordingClient&) {
             f.distributor->Send(LNotification::Create(NID_VALUE_CHANGE));
         });
         f.Client("B").action = Once([&f](RecordingClient&) { Unregister(f, "A"); });
     },
     {"C", "C", "B", "B"},
     {"C", "B"}},
    {"NestedSendFromBRemovesC",
     [](DeliveryFixture& f) {
         // The outer walk has served C and stands at B when the nested walk starts. The nested
         // walk calls C, B and A, and the outer one then adds its own A, so A is logged twice in a
         // row.
         f.Client("B").action = Once([&f](RecordingClient&) {
             f.distributor->Send(LNotification::Create(NID_VALUE_CHANGE));
         });
         // Not wrapped in Once, because C must act at its second call and not at its first. The
         // test relies on received already including the call in progress.
         f.Client("C").action = [&f](RecordingClient& self, const RCPtr<LNotificationDistributor>&,
                                                     const RCPtr<LNotification>&) {
             // C goes at its second call (the nested walk).
             if (self.received == 2)
                 Unregister(f, "C");
         };
     },
     {"C", "B", "C", "B", "A", "A"},
     {"B", "A"}},
};

TEST_P(DeliveryOrderTest, LastRegisteredFirstWithChangesDuringDelivery)
{
    const DeliveryCase& c = GetParam();
    // The actions are installed after SetUp has registered the clients, so they change the pool
    // from within the delivery and not before it.
    c.arrange(*this);
    EXPECT_EQ(SendValueChange(), S_OK);
    EXPECT_EQ(log, c.firstSend);
    log.clear();
    // The actions wrapped in Once are spent by now, so this send shows the lasting effect of the
    // changes.
    SendValueChange();
    EXPECT_EQ(log, c.secondSend);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliveryOrderTest, ::testing::ValuesIn(kDeliveryCases),
                         [](const ::testing::TestParamInfo<DeliveryCase>& info) { return info.param.title; });

TEST_F(DeliveryFixture, SendResults)
{
    EXPECT_EQ(distributor->Send(RCPtr<LNotification>()), E_INVALIDARG);
    // The fixture registers nothing for this id, so no pool was created for it.
    EXPECT_EQ(distributor->Send(LNotification::Create(NID_MOUSE_MOVE)), S_FALSE) << "no pool for the id";
    EXPECT_TRUE(log.empty());

    // Unregistering changes the pool, not the map, so the loop stays valid and the clients live on
    // through the map's pointers.
    for (auto& entry : clients)
        entry.second->UnregisterNotification(distributor, NID_VALUE_CHANGE);
    EXPECT_EQ(distributor->GetPoolCount(), 1) << "an emptied pool stays";
    EXPECT_EQ(SendValueChange(), S_FALSE) << "empty pool";
    EXPECT_TRUE(log.empty());
}

TEST_F(DeliveryFixture, ReceiversGetTheSenderAndTheNotification)
{
    // Kept in a local pointer, so the notification outlives the send and its address can be
    // compared with the one the client noted.
    RCPtr<LNotification> notification = LNotification::Create(NID_VALUE_CHANGE);
    distributor->Send(notification);
    EXPECT_EQ(Client("A").lastSender, distributor.Get());
    EXPECT_EQ(Client("A").lastNotification, notification.Get());
    // One outside reference, one per registration and the list entry; the
    // walk's temporaries are gone.
    EXPECT_EQ(distributor->GetRefCount(), 5);
    EXPECT_EQ(distributor->GetSelfRefCount(), 4);
}

TEST_F(DeliveryFixture, DeliveryFromASecondThreadDoesNotDisturbAWalkInProgress)
{
    // The first thread's walk waits inside C while a second thread walks the
    // same pool from start to end; the first walk then goes on from C.
    Event inside(false);
    // The two events fix the order: inside tells the second thread that the first walk has reached
    // C, and release lets the first walk continue once the second has finished.
    Event release(false);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::map<std::thread::id, Log> perThread;
    // Guards perThread, which both walks write to from the clients' actions.
    Mutex perThreadLock;
    for (auto& entry : clients)
    {
        RecordingClient* client = entry.second.Get();
        // The shared log is switched off: two threads would append to one vector without a lock.
        // The action records the names per thread instead.
        client->log = nullptr;
        // client is captured by value because the loop variable ends with each pass. The other
        // locals are captured by reference, which holds as both walks are over before the test
        // body ends.
        client->action = [&, client, mainThread](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                                                 const RCPtr<LNotification>&) {
            {
                // The guard has its own block and is released before the wait below. If the first
                // thread waited with the lock held, the second could not record its calls and
                // would never set release.
                MutexGuard guard(perThreadLock);
                perThread[std::this_thread::get_id()].push_back(client->name);
            }
            // The second walk also calls C, but on the other thread, and passes without waiting;
            // otherwise nobody would be left to set release.
            if (client->name == "C" && std::this_thread::get_id() == mainThread)
            {
                inside.Set();
                release.Wait(INFINITE);
            }
        };
    }

    // Written by the second thread and read by this one after join, which orders the two accesses.
    std::thread::id secondThread;
    std::thread second([&] {
        secondThread = std::this_thread::get_id();
        // Holds the second walk back until the first one is inside C, so that the two overlap on
        // each run.
        inside.Wait(INFINITE);
        SendValueChange();
        release.Set();
    });
    // Returns after the second walk has ended, as C's action waits for release in the middle of
    // this call.
    SendValueChange();
    second.join();

    // Each thread must have served the three clients once, in the usual order: the second walk
    // moved neither the position nor the end of the first.
    const Log expected{"C", "B", "A"};
    EXPECT_EQ(perThread[mainThread], expected);
    EXPECT_EQ(perThread[secondThread], expected);
    EXPECT_EQ(perThread.size(), 2u);
}

TEST_F(DeliveryFixture, DeliverToClientReturnsWhereTheWalkGoesOn)
{
    auto pool = distributor->FindClientPool(InternNotificationId(NID_VALUE_CHANGE));
    ASSERT_TRUE(pool);
    RCPtr<LNotification> notification = LNotification::Create(NID_VALUE_CHANGE);

    // C (index 2) removes A (index 0) while it is called: C is now index 1.
    Client("C").action = Once([this](RecordingClient&) { Unregister(*this, "A"); });
    // The result is the receiver's own index after the call: C was called at 2 and is now at 1. A
    // walk that steps one down from there reaches B at 0.
    EXPECT_EQ(pool->DeliverToClient(distributor, 2, notification), 1);
    EXPECT_EQ(log, (Log{"C"}));

    // B and C are left, so the count is 2. An index past the end calls nobody, and stepping down
    // from the count leads to the last receiver.
    EXPECT_EQ(pool->DeliverToClient(distributor, 5, notification), 2) << "past the end: the count";
    // A negative index is returned unchanged and nobody is called.
    EXPECT_EQ(pool->DeliverToClient(distributor, -1, notification), -1);
    // With A gone, index 0 belongs to B, which the log confirms. B does not move, so the result is
    // 0 again.
    EXPECT_EQ(pool->DeliverToClient(distributor, 0, notification), 0);
    EXPECT_EQ(log, (Log{"C", "B"}));
}

TEST(NotificationDistributorTest, AddClientResults)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr);
    // Points to the same object as client, through its receiver base. The test calls the
    // distributor directly and does not go through RegisterNotification.
    const RCPtr<LNotificationReceiver> receiver(client);

    EXPECT_EQ(distributor->AddClient(RCPtr<LNotificationReceiver>(), NID_IDLE), E_INVALIDARG);
    // A missing receiver is an error, while a null or empty id merely yields S_FALSE. Neither
    // creates a pool.
    EXPECT_EQ(distributor->AddClient(receiver, nullptr), S_FALSE);
    EXPECT_EQ(distributor->AddClient(receiver, u""), S_FALSE);
    EXPECT_EQ(distributor->GetPoolCount(), 0);

    EXPECT_EQ(distributor->AddClient(receiver, NID_IDLE, 0), S_OK);
    // S_FALSE here means that the receiver was already registered, not that the call had no
    // effect: the flags are still replaced.
    EXPECT_EQ(distributor->AddClient(receiver, NID_IDLE, LNotificationDistributor::kLatestOnly), S_FALSE);
    EXPECT_EQ(distributor->GetRegistrationCount(), 1);
    // Starts at a value that neither AddClient call passed, so an unwritten result would show.
    int flags = -1;
    EXPECT_EQ(distributor->GetClientFlags(receiver.Get(), NID_IDLE, flags), S_OK);
    EXPECT_EQ(flags, LNotificationDistributor::kLatestOnly) << "the second call's flags win";
    auto pool = distributor->FindClientPool(InternNotificationId(NID_IDLE));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->GetCount(), 1);
    EXPECT_EQ(pool->GetFlags(), LNotificationDistributor::kLatestOnly);
    EXPECT_EQ(distributor->AddClient(receiver, NID_IDLE, 0), S_FALSE);
    EXPECT_EQ(pool->GetFlags(), 0) << "recomputed when flags are replaced";

    // Asking for flags under an empty id, or one without a pool, fails with E_FAIL.
    EXPECT_EQ(distributor->GetClientFlags(receiver.Get(), u"", flags), E_FAIL);
    EXPECT_EQ(distributor->GetClientFlags(receiver.Get(), NID_MOUSE_MOVE, flags), E_FAIL);
    EXPECT_TRUE(distributor->HasClient(receiver.Get()));

    // Removal is stricter than adding: a null or empty id is E_INVALIDARG here, where AddClient
    // returns S_FALSE. A valid id without a matching registration gives S_FALSE.
    EXPECT_EQ(distributor->RemoveClient(nullptr, NID_IDLE), E_INVALIDARG);
    EXPECT_EQ(distributor->RemoveClient(receiver.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(distributor->RemoveClient(receiver.Get(), u""), E_INVALIDARG);
    EXPECT_EQ(distributor->RemoveClient(receiver.Get(), NID_MOUSE_MOVE), S_FALSE);
    EXPECT_EQ(distributor->RemoveClient(receiver.Get(), u"NID_TEST_NEVER_REGISTERED_ANYWHERE"), S_FALSE);
    EXPECT_EQ(distributor->RemoveClient(receiver.Get(), NID_IDLE), S_OK);
    // The emptied pool still exists, so this covers a receiver missing from a pool, while the
    // MOUSE_MOVE call above covers an id without a pool.
    EXPECT_EQ(distributor->RemoveClient(receiver.Get(), NID_IDLE), S_FALSE);
    EXPECT_FALSE(distributor->HasClient(receiver.Get()));
    EXPECT_EQ(distributor->RemoveClientFromAllPools(nullptr), E_INVALIDARG);
}

TEST(NotificationDistributorTest, RegistrationsHoldTheDistributorAsSelfReferences)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr);
    const RCPtr<LNotificationReceiver> receiver(client);
    // Taken before the first registration. The list is shared by the whole process, so the test
    // checks the difference and not an absolute number.
    const std::size_t listed = GetRegisteredDistributorCount();

    ASSERT_EQ(distributor->AddClient(receiver, NID_IDLE), S_OK);
    ASSERT_EQ(distributor->AddClient(receiver, NID_VALUE_CHANGE), S_OK);
    EXPECT_TRUE(IsRegisteredDistributor(distributor.Get()));
    EXPECT_EQ(GetRegisteredDistributorCount(), listed + 1);
    // Two registrations and the list entry.
    EXPECT_EQ(distributor->GetSelfRefCount(), 3);
    EXPECT_EQ(distributor->GetRefCount(), 4);

    // The result is the number of registrations removed. The last of them also takes the list
    // entry away, so the self-references drop from 3 to 0.
    EXPECT_EQ(distributor->RemoveClientFromAllPools(receiver.Get()), 2);
    EXPECT_FALSE(IsRegisteredDistributor(distributor.Get()));
    EXPECT_EQ(GetRegisteredDistributorCount(), listed);
    EXPECT_EQ(distributor->GetSelfRefCount(), 0);
    EXPECT_EQ(distributor->GetRefCount(), 1);
}

// A distributor behaves differently from a client here: losing its last outside pointer does not
// make it drop its registrations. It stays alive until the last of them is removed.
TEST(NotificationDistributorTest, ADistributorHeldOnlyByRegistrationsLivesUntilTheyGo)
{
    bool destroyed = false;
    // Reports its destruction through a flag that outlives it, as the object cannot be asked once
    // it is gone.
    struct TrackedDistributor : LNotificationDistributor
    {
        explicit TrackedDistributor(bool* flag) : destroyed(flag) {}
        ~TrackedDistributor() override { *destroyed = true; }
        bool* destroyed;
    };
    RCPtr<LNotificationDistributor> distributor(new TrackedDistributor(&destroyed));
    // For use after the counted pointer is cleared. It stays valid as long as the registration
    // holds the distributor, so it must not be touched after UnregisterAllNotifications.
    LNotificationDistributor* const raw = distributor.Get();
    RCPtr<RecordingClient> client = RecordingClient::Create("A", nullptr);
    client->RegisterNotification(distributor, NID_IDLE);

    distributor = nullptr;
    EXPECT_FALSE(destroyed) << "the base CanDestroy keeps the registrations";
    EXPECT_EQ(raw->GetRegistrationCount(), 1);

    // The receiver unregisters itself; the last reference goes with it.
    EXPECT_EQ(client->UnregisterAllNotifications(), 1);
    // Removing the registration released the last reference, so the distributor was destroyed
    // within that call.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(client->GetSelfRefCount(), 0);
}

TEST(NotificationDistributorTest, RemoveAllClientsAsksEveryReceiverLastFirst)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    std::vector<std::string> log;
    RCPtr<RecordingClient> a = RecordingClient::Create("A", &log);
    RCPtr<RecordingClient> b = RecordingClient::Create("B", &log);
    // Makes the clients log each request to unregister, which shows that the distributor goes
    // through the receivers and does not just empty its pools.
    a->logUnregisterRequests = true;
    b->logUnregisterRequests = true;
    a->RegisterNotification(distributor, NID_IDLE);
    b->RegisterNotification(distributor, NID_IDLE);
    a->RegisterNotification(distributor, NID_VALUE_CHANGE);
    b->RegisterNotification(distributor, NID_VALUE_CHANGE);
    // The value before any registration. The four registrations and the list entry had raised it,
    // and clearing must bring it back to 0.
    const int selfBefore = 0;

    EXPECT_EQ(distributor->RemoveAllClients(), S_OK);
    // The pool created last comes first, and within a pool the receiver registered last comes
    // first: VALUE_CHANGE before IDLE, and B before A in both.
    EXPECT_EQ(log, (std::vector<std::string>{"unregister B NID_VALUE_CHANGE", "unregister A NID_VALUE_CHANGE",
                                             "unregister B NID_IDLE", "unregister A NID_IDLE"}));
    EXPECT_EQ(distributor->GetRegistrationCount(), 0);
    EXPECT_EQ(distributor->GetPoolCount(), 2) << "the pools stay, empty";
    EXPECT_EQ(distributor->GetSelfRefCount(), selfBefore);
    EXPECT_EQ(distributor->GetRefCount(), 1);
    // Each client took part in the removal, so its own count and distributor list are cleared as
    // well.
    EXPECT_EQ(a->GetRegistrationCount(), 0);
    EXPECT_EQ(b->GetSelfRefCount(), 0);
    EXPECT_TRUE(a->GetDistributors().GetCount() == 0);
}

TEST(NotificationDistributorTest, LatestOnlyRegistrationIgnoresDirectSends)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    std::vector<std::string> log;
    RCPtr<RecordingClient> latest = RecordingClient::Create("latest", &log);
    RCPtr<RecordingClient> every = RecordingClient::Create("every", &log);
    latest->RegisterNotification(distributor, NID_SET_STATUS_TEXT, LNotificationDistributor::kLatestOnly);
    every->RegisterNotification(distributor, NID_SET_STATUS_TEXT);

    // A plain send reaches the ordinary registration. The latest-only one takes a notification
    // that was stored for it, and none has been stored yet.
    EXPECT_EQ(distributor->Send(LNotification::Create(NID_SET_STATUS_TEXT)), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"every"}));

    // A notification stored as latest is delivered once, then cleared.
    auto pool = distributor->FindClientPool(InternNotificationId(NID_SET_STATUS_TEXT));
    RCPtr<LNotification> stored = LNotification::Create(NID_SET_STATUS_TEXT);
    // Done on the pool directly, so the test can set up the stored state itself.
    pool->StoreLatest(stored);
    log.clear();
    // The first send serves every, which registered last, and then latest, which takes the stored
    // notification. That clears it, so the second send reaches every alone.
    distributor->Send(stored);
    distributor->Send(stored);
    EXPECT_EQ(log, (std::vector<std::string>{"every", "latest", "every"}));
    EXPECT_EQ(stored->GetRefCount(), 1) << "the registration let go of it";
    latest->UnregisterAllNotifications();
    every->UnregisterAllNotifications();
}

TEST(NotificationDistributorTest, AnExceptionFromAReceiverReachesTheSender)
{
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    std::vector<std::string> log;
    RCPtr<RecordingClient> a = RecordingClient::Create("A", &log);
    RCPtr<RecordingClient> b = RecordingClient::Create("B", &log);
    a->RegisterNotification(distributor, NID_IDLE);
    b->RegisterNotification(distributor, NID_IDLE);
    // B registered last and is therefore called first, so its exception ends the walk before A is
    // reached.
    b->action = [](RecordingClient&, const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        throw std::runtime_error("receiver failed");
    };
    RCPtr<LNotification> notification = LNotification::Create(NID_IDLE);
    EXPECT_THROW(distributor->Send(notification), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    EXPECT_EQ(notification->GetRefCount(), 1);
    // The test's pointer and the one registration make 2. The reference the walk held for the call
    // must be released on the way out of the exception as well.
    EXPECT_EQ(b->GetRefCount(), 2) << "no reference left behind by the walk";

    // The pool is usable again.
    b->action = nullptr;
    log.clear();
    // Both clients are served again, which shows that the aborted walk left no position behind
    // that would disturb a new one.
    distributor->Send(notification);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
    a->UnregisterAllNotifications();
    b->UnregisterAllNotifications();
}

} // namespace
