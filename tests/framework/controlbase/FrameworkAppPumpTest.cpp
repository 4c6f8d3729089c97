// The application's idle pump and exit request: the order in which a pass
// drains the notification centres and the root windows' queues, "NID_IDLE",
// what a pass answers, and which windows an exit request closes.
#include "DispatchTestSupport.h"

#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace DispatchTest;

using Lines = std::vector<std::string>;

constexpr char16_t kPing[] = u"NID_TEST_PING";
constexpr char16_t kLate[] = u"NID_TEST_LATE";

// Writes "<tag> <notification id>" into the journal and runs a hook.
class Recorder : public LNotificationClient
{
public:
    explicit Recorder(std::string name) : tag(std::move(name)) {}

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        Journal().push_back(tag + " " + Narrow(std::u16string(GetNotificationIdText(notification->GetId()))));
        if (onReceive)
            onReceive(notification);
        return 0;
    }

    std::string tag;
    std::function<void(const RCPtr<LNotification>&)> onReceive;

protected:
    ~Recorder() override = default;
};

RCPtr<Recorder> Listen(const std::string& tag, const RCPtr<LNotificationDistributor>& distributor,
                       std::initializer_list<const char16_t*> ids)
{
    RCPtr<Recorder> recorder(new Recorder(tag));
    for (const char16_t* id : ids)
        recorder->RegisterNotification(distributor, id);
    return recorder;
}

// The fixture with three windows without controls and a recorder on each
// window's queue and on the default centre, for kPing and "NID_IDLE".
struct PumpScene
{
    DispatchFixture f;
    RCPtr<LNotificationCenter> center = GetNotificationCenter();
    RCPtr<Recorder> centreRecorder;
    RCPtr<Recorder> windowRecorders[3];

    PumpScene()
    {
        centreRecorder = Listen("centre", center, {kPing, kLate, NID_IDLE});
        for (int i = 0; i < 3; ++i)
        {
            f.Open(i, u"");
            windowRecorders[i] = Listen("w" + std::to_string(i), f.windows[i], {kPing, NID_IDLE});
        }
        Journal().clear();
    }
    ~PumpScene()
    {
        centreRecorder->UnregisterAllNotifications();
        for (RCPtr<Recorder>& recorder : windowRecorders)
            recorder->UnregisterAllNotifications();
    }

    void PostEverywhere()
    {
        center->PostNotification(kPing);
        for (RCPtr<LRootWindow>& window : f.windows)
            window->PostNotification(kPing);
    }
};

TEST(FrameworkAppPumpTest, CentresGoFirstThenTheWindowsFromTheLastToTheFirst)
{
    PumpScene scene;
    scene.PostEverywhere();
    EXPECT_FALSE(scene.f.app->ProcessNotifications(true));
    EXPECT_EQ((Lines{"centre NID_TEST_PING", "centre NID_IDLE", "w2 NID_TEST_PING", "w2 NID_IDLE",
                     "w1 NID_TEST_PING", "w1 NID_IDLE", "w0 NID_TEST_PING", "w0 NID_IDLE"}),
              Journal());

    // Without the idle flag nobody hears "NID_IDLE".
    Journal().clear();
    scene.PostEverywhere();
    EXPECT_FALSE(scene.f.app->ProcessNotifications(false));
    EXPECT_EQ((Lines{"centre NID_TEST_PING", "w2 NID_TEST_PING", "w1 NID_TEST_PING", "w0 NID_TEST_PING"}),
              Journal());

    // An empty pass delivers nothing and answers false.
    Journal().clear();
    EXPECT_FALSE(scene.f.app->ProcessNotifications(false));
    EXPECT_EQ(Lines{}, Journal());
}

TEST(FrameworkAppPumpTest, APostToACentreDuringAWindowsPassWaitsForTheNextPass)
{
    PumpScene scene;
    RCPtr<LNotificationCenter> center = scene.center;
    scene.windowRecorders[1]->onReceive = [center](const RCPtr<LNotification>& n) {
        if (n->GetId() == InternNotificationId(kPing))
            center->PostNotification(kLate);
    };
    scene.f.windows[1]->PostNotification(kPing);
    scene.f.app->ProcessNotifications(false);
    EXPECT_EQ(Lines{"w1 NID_TEST_PING"}, Journal());

    Journal().clear();
    EXPECT_FALSE(scene.f.app->ProcessNotifications(false));
    EXPECT_EQ(Lines{"centre NID_TEST_LATE"}, Journal());
}

TEST(FrameworkAppPumpTest, AWindowWithSomethingLeftMakesThePassAnswerTrue)
{
    PumpScene scene;
    // Window 1 posts to itself while its queue is being drained: that post
    // waits, so the window answers true; windows 0 and 2 are still drained.
    RCPtr<LRootWindow> one = scene.f.windows[1];
    int reposts = 0;
    scene.windowRecorders[1]->onReceive = [one, &reposts](const RCPtr<LNotification>& n) {
        if (n->GetId() == InternNotificationId(kPing) && reposts++ == 0)
            one->PostNotification(kPing);
    };
    scene.PostEverywhere();
    EXPECT_TRUE(scene.f.app->ProcessNotifications(false));
    EXPECT_EQ((Lines{"centre NID_TEST_PING", "w2 NID_TEST_PING", "w1 NID_TEST_PING", "w0 NID_TEST_PING"}),
              Journal());

    Journal().clear();
    EXPECT_FALSE(scene.f.app->ProcessNotifications(false));
    EXPECT_EQ(Lines{"w1 NID_TEST_PING"}, Journal());
}

TEST(FrameworkAppPumpTest, AWindowThatGoesAwayInItsOwnPassLeavesThePassIntact)
{
    PumpScene scene;
    // Window 1's handler closes it: the application lets it go and so does
    // the test; the pass goes on with window 0.
    LFrameworkApp* app = scene.f.app.Get();
    RCPtr<LRootWindow>* slot = &scene.f.windows[1];
    scene.windowRecorders[1]->onReceive = [app, slot](const RCPtr<LNotification>&) {
        app->RemoveRootWindow(*slot);
        *slot = nullptr;
    };
    scene.PostEverywhere();
    scene.f.app->ProcessNotifications(false);
    EXPECT_EQ((Lines{"centre NID_TEST_PING", "w2 NID_TEST_PING", "w1 NID_TEST_PING", "w0 NID_TEST_PING"}),
              Journal());
    EXPECT_EQ(2, scene.f.app->GetRootWindows().GetCount());
    EXPECT_FALSE(scene.f.windows[1]);
}

TEST(FrameworkAppPumpTest, AnExitRequestClosesEveryWindowButTheFirst)
{
    for (int count = 1; count <= 3; ++count)
    {
        SCOPED_TRACE(std::to_string(count) + " windows");
        DispatchFixture f;
        for (int i = 0; i < count; ++i)
            f.Open(i, u"");
        RCPtr<LNotificationCenter> center = GetNotificationCenter();
        f.app->RegisterNotification(center, NID_APP_EXIT_REQ);
        center->PostNotification(NID_APP_EXIT_REQ);
        f.app->ProcessNotifications(true);
        EXPECT_TRUE(f.app->IsExiting());
        EXPECT_EQ(0, f.fakes[0].Count("EndModal"));
        for (int i = 1; i < count; ++i)
            EXPECT_EQ(1, f.fakes[i].Count("EndModal 0")) << "window " << i;
        // Other notifications leave the application as it is.
        f.app->ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(kPing));
        EXPECT_TRUE(f.app->IsExiting());
    }
    DispatchFixture f;
    f.app->ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(kPing));
    EXPECT_FALSE(f.app->IsExiting());
}

TEST(FrameworkAppPumpTest, AnExceptionInTheMessageLoopShowsOneErrorBoxAndExits)
{
    DispatchFixture f({Scene()}, u"<StringTable ID=\"Framework\">"
                              u"<String ID=\"STARTUP_ERROR\"><Locale LCID=\"9\">It broke.</Locale></String>"
                              u"<String ID=\"STARTUP_ERROR_CAPTION\"><Locale LCID=\"9\">Editor</Locale></String>"
                              u"</StringTable>");
    f.Open(0, u"");
    f.Open(1, u"");
    RCPtr<LNotificationCenter> center = GetNotificationCenter();
    f.app->RegisterNotification(center, NID_APP_EXIT_REQ);
    f.app->throwInMessageLoop = true;
    f.app->Startup();
    EXPECT_EQ(1, f.app->messageLoops);
    EXPECT_EQ(std::vector<std::u16string>{u"Editor: It broke."}, f.app->messageBoxes);
    EXPECT_EQ(std::vector<uint32_t>{0x10u}, f.app->messageBoxTypes);
    // Startup's last pass delivered the exit request.
    EXPECT_TRUE(f.app->IsExiting());
    EXPECT_EQ(1, f.fakes[1].Count("EndModal 0"));
    EXPECT_EQ(0, f.fakes[0].Count("EndModal"));
    // The first window was painted before the loop began.
    EXPECT_EQ(1, f.fakes[0].Count("UpdateNow"));

    // A loop that ends normally shows nothing and requests no exit.
    DispatchFixture calm;
    calm.Open(0, u"");
    calm.app->RegisterNotification(GetNotificationCenter(), NID_APP_EXIT_REQ);
    calm.app->Startup();
    EXPECT_EQ(1, calm.app->messageLoops);
    EXPECT_TRUE(calm.app->messageBoxes.empty());
    EXPECT_FALSE(calm.app->IsExiting());
}

} // namespace
