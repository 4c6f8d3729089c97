// The framework application, the root window's bookkeeping and the input
// parameter objects.
#include "ControlTestSupport.h"

#include "framework/render/Font.h"
#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

// The inner block destroys the fixture, and both lookups must then answer null. They follow the
// lifetime of the objects and do not keep them alive.
TEST(FrameworkAppTest, ProcessWidePointerFollowsTheObject)
{
    {
        Fixture fixture(Skin("main", ""));
        EXPECT_EQ(fixture.app.Get(), GetFrameworkApp());
        EXPECT_EQ(fixture.factory.Get(), GetAppControlFactory());
        EXPECT_EQ(std::string("test"), std::string(fixture.app->GetCommandLine().GetData()));
    }
    EXPECT_EQ(nullptr, GetFrameworkApp());
    EXPECT_EQ(nullptr, GetAppControlFactory());
}

TEST(FrameworkAppTest, WithoutRootWindowsTheSystemStateAnswers)
{
    Fixture fixture(Skin("main", ""));
    TestApp& app = *fixture.app;
    EXPECT_EQ(0u, app.GetMouseButtons());
    app.keysDown[VirtualKey::kLeftButton] = true;
    app.keysDown[VirtualKey::kRightButton] = true;
    // The held buttons form a bit mask: left is 1 and right is 4, which makes 5. The middle button
    // adds 2, for the 7 below.
    EXPECT_EQ(5u, app.GetMouseButtons());
    app.keysDown[VirtualKey::kMiddleButton] = true;
    EXPECT_EQ(7u, app.GetMouseButtons());
    EXPECT_FALSE(app.GetRenderer());
    EXPECT_FALSE(app.GetActiveRootWindow());
    // With no active window to ask, the position falls back to (0, 0).
    const PointT<int32_t> position = app.GetCursorPosition();
    EXPECT_EQ(0, position.x);
    EXPECT_EQ(0, position.y);
}

TEST(FrameworkAppTest, ActiveWindowAnswersPointerAndButtons)
{
    Fixture fixture(Skin("main", ""));
    FakeWindow first;
    FakeWindow second;
    first.active = false;
    second.active = true;
    // A value that the key table could not give here, since no key is down: a 2 from the
    // application must have come from the active window.
    second.buttons = 2;
    second.pointer = PointT<int32_t>(7, 9);
    RCPtr<LRootWindow> one = LRootWindow::Create(nullptr, &first);
    RCPtr<LRootWindow> two = LRootWindow::Create(nullptr, &second);
    EXPECT_EQ(0, fixture.app->AddRootWindow(one));
    EXPECT_EQ(1, fixture.app->AddRootWindow(two));
    // Adding a window that is already listed answers its existing index, 0, and leaves the count
    // at 2.
    EXPECT_EQ(0, fixture.app->AddRootWindow(one));
    EXPECT_EQ(2, fixture.app->GetRootWindows().GetCount());
    EXPECT_EQ(two.Get(), fixture.app->GetActiveRootWindow().Get());
    EXPECT_EQ(2u, fixture.app->GetMouseButtons());
    const PointT<int32_t> screen = fixture.app->GetCursorPosition();
    // The active window's pointer (7, 9) is in client coordinates and the application answers in
    // screen coordinates. The fake's client origin adds (100, 50), which gives (107, 59).
    EXPECT_EQ(107, screen.x);
    EXPECT_EQ(59, screen.y);

    // An inactive window asks the application and converts to its client.
    first.clientOrigin = PointT<int32_t>(10, 20);
    // Goes through the application to the active window and back: the screen position (107, 59)
    // less this window's own origin (10, 20) is (97, 39).
    const PointT<int32_t> client = one->GetCursorPosition();
    EXPECT_EQ(97, client.x);
    EXPECT_EQ(39, client.y);
    fixture.app->keysDown[VirtualKey::kLeftButton] = true;
    // Still 2 although the left button is now down in the key table: while a window is active its
    // own answer wins over the system state, and the inactive window passes that answer on.
    EXPECT_EQ(2u, one->GetMouseButtons());

    EXPECT_EQ(S_OK, fixture.app->RemoveRootWindow(two));
    // Removing a window that is no longer listed answers a negative result, the HRESULT form of
    // failure, and does not disturb the remaining window.
    EXPECT_GT(0, fixture.app->RemoveRootWindow(two));
    EXPECT_EQ(1, fixture.app->GetRootWindows().GetCount());
    // The fakes are destroyed before the fixture, so a window left in the application would
    // outlive the fake that it points to.
    fixture.app->RemoveRootWindow(one);
}

TEST(FrameworkAppTest, ExitRequestClosesEveryWindowButTheFirst)
{
    Fixture fixture(Skin("main", ""));
    FakeWindow fakes[3];
    RCPtr<LRootWindow> windows[3];
    for (int i = 0; i < 3; ++i)
    {
        windows[i] = LRootWindow::Create(nullptr, &fakes[i]);
        fixture.app->AddRootWindow(windows[i]);
    }
    RCPtr<LNotificationCenter> center = GetNotificationCenter();
    // The application hears the exit request as an ordinary client of the default centre. Without
    // this registration the post below would not reach it.
    fixture.app->RegisterNotification(center, NID_APP_EXIT_REQ);
    center->PostNotification(NID_APP_EXIT_REQ);
    // Posting merely queues the request; nothing changes until a pass delivers it.
    EXPECT_FALSE(fixture.app->IsExiting());

    // One pass is enough because the centres are drained before the windows: the application
    // receives the request first and marks windows 1 and 2 for closing, and their own turn later
    // in the same pass ends their modal loops with code 0.
    fixture.app->ProcessNotifications(true);
    EXPECT_TRUE(fixture.app->IsExiting());
    // The windows' pass of the same pump ended the requested modal loops.
    EXPECT_EQ(0, fakes[0].Count("EndModal"));
    EXPECT_EQ(1, fakes[1].Count("EndModal 0"));
    EXPECT_EQ(1, fakes[2].Count("EndModal 0"));
    // Carrying out a close also clears the request, so the next pass does not end the modal loop a
    // second time.
    EXPECT_FALSE(windows[1]->IsCloseRequested());
    for (auto& window : windows)
        fixture.app->RemoveRootWindow(window);
}

// Covers the two quiet cases, no window at all and one window with an empty queue. Both must
// answer false, since true means that work is waiting.
TEST(FrameworkAppTest, PumpAnswersWhetherSomethingIsLeft)
{
    Fixture fixture(Skin("main", ""));
    EXPECT_FALSE(fixture.app->ProcessNotifications(true));
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    fixture.app->AddRootWindow(window);
    EXPECT_FALSE(fixture.app->ProcessNotifications(false));
    fixture.app->RemoveRootWindow(window);
}

TEST(FrameworkAppTest, StartupAppliesTheSavedSkinClampedToTheSkins)
{
    // One skin, no settings file (saved index 0): skin 0.
    Fixture fixture(Skin("only", ""));
    EXPECT_EQ(S_OK, fixture.app->RunApplicationStartup());
    EXPECT_EQ(0, fixture.factory->GetCurrentSkinIndex());
    ASSERT_TRUE(fixture.app->GetDefaultFont());
    EXPECT_EQ(u"Arial", U(fixture.app->GetDefaultFont()->GetFace()));
    EXPECT_EQ(9.0f, fixture.app->GetDefaultFont()->GetSize());

    // A failing system-font query makes start-up fail.
    fixture.app->systemFontResult = E_FAIL;
    // Start-up turns the font failure into its return value, while SetSkin called directly, as
    // below, throws for the same failure. A caller has to be ready for both forms.
    EXPECT_EQ(E_FAIL, fixture.app->RunApplicationStartup());
    try
    {
        fixture.app->SetSkin(0);
        // Reached only if SetSkin did not throw. FAIL records a fatal failure and returns from the
        // test.
        FAIL();
    }
    catch (const std::exception& error)
    {
        // The exception text has to name the function it came from, which is what makes the
        // reported error traceable.
        EXPECT_NE(std::string::npos, std::string(error.what()).find("SV::LFrameworkApp::SetSkin")) << error.what();
    }
}

TEST(FrameworkAppTest, SetSkinReappliesTheSkinToEveryWindow)
{
    // Both skins define "top", so the same control can be found in each. They differ in Z order
    // and in the child, which makes the applied skin visible.
    Fixture fixture(Skin("one", Sub("top", Sub("a"), "Z_Order=\"1\"")) + Skin("two", Sub("top", Sub("b"), "Z_Order=\"2\"")));
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    fixture.app->AddRootWindow(window);
    window->SetRootControlByName(WideString(u"top"));
    RCPtr<LControl> top = window->GetRootControl();
    EXPECT_EQ(S_OK, fixture.app->SetSkin(1));
    // The switch works on the existing control and does not build a new one, so references to a
    // window's root control stay valid across it.
    EXPECT_EQ(top.Get(), window->GetRootControl().Get());
    EXPECT_EQ(2, top->GetLayout()->GetZOrder());
    // The child "a" is not in skin two and goes away, while "b" is not created for the existing
    // control: a switch can leave "top" with no children.
    EXPECT_EQ(0, top->GetChildCount());
    EXPECT_EQ(1, fixture.factory->GetCurrentSkinIndex());
    fixture.app->RemoveRootWindow(window);
}

TEST(FrameworkAppTest, MessageLoopExceptionShowsTheErrorAndRequestsExit)
{
    Fixture fixture(Skin("main", ""));
    fixture.app->throwInMessageLoop = true;
    RCPtr<LNotificationCenter> center = GetNotificationCenter();
    // The exit request travels as a posted notification, so the application must be registered
    // before Startup or IsExiting would stay false.
    fixture.app->RegisterNotification(center, NID_APP_EXIT_REQ);
    fixture.app->Startup();
    // The loop is entered once and is not started again after the exception.
    EXPECT_EQ(1, fixture.app->messageLoops);
    ASSERT_EQ(1u, fixture.app->messageBoxes.size());
    // Startup's last pump pass delivered the exit request.
    EXPECT_TRUE(fixture.app->IsExiting());
}

TEST(FrameworkAppTest, ShutdownDropsTheFactory)
{
    Fixture fixture(Skin("main", ""));
    EXPECT_TRUE(fixture.app->GetHotKeyManager());
    // Called while the fixture still holds the application, so the empty answers below come from
    // the shutdown itself and not from the object's destruction.
    EXPECT_EQ(S_OK, fixture.app->RunApplicationShutdown());
    EXPECT_FALSE(fixture.app->GetControlFactory());
    EXPECT_FALSE(fixture.app->GetHotKeyManager());
    EXPECT_EQ(nullptr, GetAppControlFactory());
}

// ---------------------------------------------------------------------------
// Root window bookkeeping

TEST(RootWindowTest, CloseTakesEffectInTheNextPass)
{
    Fixture fixture(Skin("main", ""));
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    // Stores the code 3 and returns. EndModal must not be called from here, which the zero count
    // in the next line checks.
    EXPECT_EQ(S_OK, window->RequestClose(3));
    EXPECT_EQ(0, fake.Count("EndModal"));
    window->ProcessQueuedInput(false);
    EXPECT_EQ(1, fake.Count("EndModal 3"));
    // The first pass used the request up, so the second must not call EndModal again and the total
    // stays at 1.
    window->ProcessQueuedInput(false);
    EXPECT_EQ(1, fake.Count("EndModal"));

    // A window without a platform window has no modal loop to end, so the request fails with
    // E_FAIL. Its input queries answer zeros instead of following the null pointer.
    RCPtr<LRootWindow> headless = LRootWindow::Create(nullptr, nullptr);
    EXPECT_EQ(E_FAIL, headless->RequestClose(1));
    EXPECT_EQ(0u, headless->GetMouseButtons());
    EXPECT_EQ(0, headless->GetCursorPosition().x);
}

TEST(RootWindowTest, ModifierKeysComeFromTheApplication)
{
    Fixture fixture(Skin("main", ""));
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, nullptr);
    EXPECT_EQ(0u, window->GetModifierKeys());
    fixture.app->keysDown[VirtualKey::kControl] = true;
    fixture.app->keysDown[VirtualKey::kMenu] = true;
    // Control and Alt (the "menu" key) together give 0x41. Shift adds the bit 0x08, which makes
    // the 0x49 below.
    EXPECT_EQ(0x41u, window->GetModifierKeys());
    fixture.app->keysDown[VirtualKey::kShift] = true;
    EXPECT_EQ(0x49u, window->GetModifierKeys());
}

TEST(RootWindowTest, NotificationsPostedToTheWindowReachItsClientsOnTheNextPass)
{
    Fixture fixture(Skin("main", Sub("top")));
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, nullptr);
    RCPtr<LControl> top = fixture.Create(u"top", window);
    ASSERT_EQ(S_OK, top->RequestIdleTicks());
    TestControl::Journal().clear();
    // A pass without the idle flag must not tick the control, although it has asked for ticks. The
    // same call with true delivers exactly one.
    window->ProcessQueuedInput(false);
    EXPECT_TRUE(TestControl::Journal().empty());
    window->ProcessQueuedInput(true);
    const std::vector<std::u16string> idle = {u"Idle top"};
    EXPECT_EQ(idle, TestControl::Journal());
    top->Detach();
}

TEST(RootWindowTest, WindowGoesWhenItsPlatformReferenceGoes)
{
    Fixture fixture(Skin("main", Sub("top", Sub("a"))));
    // Both counts are process-wide, so the test compares with their values at this point and not
    // with zero.
    const int64_t controls = LControl::GetLiveCount();
    const std::size_t distributors = GetRegisteredDistributorCount();
    FakeWindow fake;
    {
        RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
        window->SetRootControlByName(WideString(u"top"));
        RCPtr<LControl> a = window->GetRootControl()->FindChildByName(WideString(u"a"));
        // Gives the window three more ties to the control besides the tree: idle ticks, hover and
        // capture. If one of them formed a reference cycle, the counts after the block would not
        // return to their starting values.
        a->RequestIdleTicks();
        window->SetHoverControl(a);
        window->SetCapture(a);
        // Two more controls are alive: "top" and its child "a".
        EXPECT_EQ(controls + 2, LControl::GetLiveCount());
        EXPECT_LT(distributors, GetRegisteredDistributorCount());
    }
    // Leaving the block drops the local references, first "a" and then the window. The window was
    // not added to the application, so nothing else may keep it or its controls alive.
    EXPECT_EQ(controls, LControl::GetLiveCount());
    EXPECT_EQ(distributors, GetRegisteredDistributorCount());
}

// ---------------------------------------------------------------------------
// Input parameters

TEST(InputParamTest, TextForms)
{
    EXPECT_EQ(u"point(3, -4)", U(LPointParam::Create(PointT<int32_t>(3, -4))->ToString()));
    EXPECT_EQ(u"point(1, 2)  modifiers: 0x00000049",
              U(LPointWithModifiersParam::Create(PointT<int32_t>(1, 2), 0x49, 0)->ToString()));
    // The arguments after the position are the modifiers 1, the double-click flag and the held
    // buttons 5. The text form shows just the point and the modifiers, so the other values are
    // read from the fields.
    const RCPtr<LMouseButtonParam> button = LMouseButtonParam::Create(4, PointT<int32_t>(5, 6), 1, true, 5, 0);
    EXPECT_EQ(u"point(5, 6)  modifiers: 0x00000001", U(button->ToString()));
    EXPECT_EQ(4, button->button);
    EXPECT_EQ(1, button->doubleClick);
    EXPECT_EQ(5u, button->buttonsHeld);
    // The last argument sets the wheel direction: 0 is written as "down", and the 2 in the next
    // check as "up".
    EXPECT_EQ(u"point(0, 0)  modifiers: 0x00000000  direction: down",
              U(LMouseWheelParam::Create(PointT<int32_t>(0, 0), 0, 0)->ToString()));
    EXPECT_EQ(u"point(0, 0)  modifiers: 0x00000000  direction: up",
              U(LMouseWheelParam::Create(PointT<int32_t>(0, 0), 0, 2)->ToString()));
    EXPECT_EQ(u"Ctrl+VKEY_D", U(LKeyParam::Create(KeyCode::FromString(WideString(u"Ctrl+VKEY_D")), 1)->ToString()));
    // The two number formats differ: a point drops trailing zeros, so -2 stays "-2", while a value
    // parameter is written with six decimals, 0.25 as "0.250000".
    EXPECT_EQ(u"(1.5, -2)", U(LConditionsParam::Create(0, 0, PointT<double>(1.5, -2))->ToString()));
    EXPECT_EQ(u"ValueParam = 0.250000", U(LValueParam::Create(0.25, 3)->ToString()));
}

TEST(InputParamTest, PooledParametersComeFromTheirClassPools)
{
    // Steady pointer movement allocates no new block once one exists.
    auto& buttons = LMouseButtonParam::GetPool();
    { RCPtr<LMouseButtonParam> warm = LMouseButtonParam::Create(1, PointT<int32_t>(0, 0), 0, false, 1, 0); }
    // Read after the warm-up object has been released, so the pool owns at least one block and has
    // a free slot in it.
    const uint32_t buttonBlocks = buttons.GetBlockCount();
    EXPECT_LT(0u, buttonBlocks);
    for (int i = 0; i < 100; ++i)
    {
        RCPtr<LMouseButtonParam> param = LMouseButtonParam::Create(1, PointT<int32_t>(i, i), 0, false, 1, 0);
        // The parameter is released at the end of each turn, so one slot serves all 100 creations.
        // A growing block count would mean that slots are not being reused.
        EXPECT_EQ(buttonBlocks, buttons.GetBlockCount());
    }
    auto& moves = LPointWithModifiersParam::GetPool();
    { RCPtr<LPointWithModifiersParam> warm = LPointWithModifiersParam::Create(PointT<int32_t>(0, 0), 0, 0); }
    const uint32_t moveBlocks = moves.GetBlockCount();
    // For this pool and the two after it the test checks just that Create took its memory from the
    // class pool, which then owns at least one block; reuse is measured on the button pool alone.
    EXPECT_LT(0u, moveBlocks);
    auto& wheels = LMouseWheelParam::GetPool();
    { RCPtr<LMouseWheelParam> warm = LMouseWheelParam::Create(PointT<int32_t>(0, 0), 0, 1); }
    EXPECT_LT(0u, wheels.GetBlockCount());
    auto& conditions = LConditionsParam::GetPool();
    { RCPtr<LConditionsParam> warm = LConditionsParam::Create(); }
    EXPECT_LT(0u, conditions.GetBlockCount());
}

} // namespace
