// Modal loops of windows and the program's ways out: a modal loop opened
// from an input handler takes the input until it ends; an exit request
// during two nested modal loops ends them all; a window that destroys
// itself in its own handler; an exception in a handler or in painting ends
// in one error box and an orderly exit.
#include "WindowTestSupport.h"

#include "framework/runtime/NotificationCenter.h"

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

using WindowModalTest = WindowFixture;

// The dialog's modal loop runs inside the main window's press handler, so that handler stays on
// the stack until the dialog ends. The script's later steps therefore have to run from within the
// nested loop, and they drive the dialog from there.
TEST_F(WindowModalTest, AModalLoopOpenedFromAHandlerTakesTheInputUntilItEnds)
{
    OSWindow* main = Open(u"mainControl", 40, 30, 320, 240);
    OSWindow* dialog = Open(u"dialog", 420, 30, 200, 120, main);
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, dialog);
    Recorder mainLog(main);
    Recorder dialogLog(dialog);
    main->SetObserver(&mainLog);
    dialog->SetObserver(&dialogLog);
    ASSERT_TRUE(ShowAndFocus(*main));

    std::vector<std::string> record;
    mainLog.onButton = [&](int32_t action, int32_t) {
        // The guard on an empty record keeps the click at the end of the test from opening the
        // dialog a second time, when its window is already destroyed.
        if (action == 0 && record.empty())
        {
            record.push_back("opening");
            const int32_t result = dialog->RunModalLoop();
            // This runs only once the loop has returned, so a record of two entries tells the
            // script that the handler has come back, with the code given to EndModal (5 gives
            // "modal 5").
            record.push_back("modal " + std::to_string(result));
        }
    };
    dialogLog.onButton = [&](int32_t action, int32_t) {
        // Ending on the release, not the press, lets the dialog log both halves of the click.
        if (action == 1)
            dialog->EndModal(5);
    };
    // Input the main window handed on (focus changes are no input).
    const auto mainInput = [&] { return mainLog.Count("button") + mainLog.Count("move") + mainLog.Count("wheel"); };
    int mainEventsInModal = 0;
    Script script({
        {nullptr,
         [&] {
             const PointT<int32_t> at = OnScreen(*main, 20, 20);
             MovePointer(at.x, at.y);
             Click(1);
         }},
        {[&] {
             // The click must wait for a dialog that is mapped, painted and active, or it could be
             // injected before the dialog can take it.
             return EventLoop::Get().GetModalDepth() == 1 && gtk_widget_get_mapped(dialog->GetDrawingArea()) &&
                    !dialog->IsPaintPending() && dialog->IsActive();
         },
         [&] {
             // The count already holds the move and the press that opened the dialog, so the later
             // check compares against this number and not against zero.
             mainEventsInModal = mainInput();
             // The main window takes nothing while the dialog runs.
             const PointT<int32_t> mainPoint = OnScreen(*main, 150, 20);
             MovePointer(mainPoint.x, mainPoint.y);
             Click(1);
             const PointT<int32_t> okBox = OnScreen(*dialog, 50, 40);
             MovePointer(okBox.x, okBox.y);
             Click(1);
         }},
        {[&] { return record.size() == 2; }, nullptr},
    });
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }, 40000));
    EXPECT_FALSE(script.TimedOut());

    EXPECT_EQ((std::vector<std::string>{"opening", "modal 5"}), record);
    // This has to be checked before the click below, which adds to the main window's count again.
    EXPECT_EQ(mainEventsInModal, mainInput()) << "input reached the main window during the dialog";
    // Neither the release of the opening click nor the click aimed at the main window may show up
    // here as a button event of the dialog.
    EXPECT_EQ((std::vector<std::string>{"button 0 1 0x00 50,40", "button 1 1 0x00 50,40"}), dialogLog.Only("button"));
    EXPECT_FALSE(IsOpen(dialog)) << "the modal loop's end destroys its window";
    EXPECT_EQ(1, app->GetRootWindows().GetCount());
    EXPECT_EQ(0u, main->GetButtonMask()) << "the release the dialog took is not held as pressed";
    EXPECT_FALSE(main->GetRootWindow()->GetCaptureControl())
        << "the control that took the press is not left holding the capture";

    // The main window takes input again.
    const size_t before = mainLog.Count("button");
    const PointT<int32_t> at = OnScreen(*main, 21, 21);
    MovePointer(at.x, at.y);
    Click(1);
    EXPECT_TRUE(PumpUntil([&] { return size_t(mainLog.Count("button")) == before + 2; }));
    // The recorder is a local of the test and is gone before the fixture tears down, while the
    // main window is still open, so it is detached first.
    main->SetObserver(nullptr);
}

// Here the loop starts from a script step and not from the press handler, so the press has been
// handled completely and redBox holds the capture when the dialog takes over.
TEST_F(WindowModalTest, AModalLoopThatBeginsWhileAButtonIsHeldEndsTheCapture)
{
    OSWindow* main = Open(u"mainControl", 40, 30, 320, 240);
    OSWindow* dialog = Open(u"dialog", 420, 30, 200, 120, main);
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, dialog);
    Recorder mainLog(main);
    main->SetObserver(&mainLog);
    ASSERT_TRUE(ShowAndFocus(*main));

    // The press on redBox gives it the capture; the button stays down.
    const PointT<int32_t> at = OnScreen(*main, 20, 20);
    MovePointer(at.x, at.y);
    Button(1, true);
    // Without this wait the dialog could begin before the press was handled, and there would be no
    // capture to lose.
    ASSERT_TRUE(PumpUntil([&] { return NameOf(main->GetRootWindow()->GetCaptureControl()) == "redBox"; }));

    int32_t result = 0;
    // The first step returns only when the third calls EndModal, so the second and third run while
    // the first is still on the stack.
    Script script({
        {nullptr, [&] { result = dialog->RunModalLoop(); }},
        {[&] { return EventLoop::Get().GetModalDepth() == 1 && dialog->IsActive(); },
         [&] { Button(1, false); }},
        {[&] { return mainLog.Count("capture lost") > 0; }, [&] { dialog->EndModal(7); }},
    });
    ASSERT_TRUE(PumpUntil([&] { return script.Done() && !IsOpen(dialog); }, 40000));
    EXPECT_EQ(7, result);
    EXPECT_EQ(0, mainLog.Count("button 1")) << "the release is not delivered during the dialog";
    EXPECT_FALSE(main->GetRootWindow()->GetCaptureControl()) << "the capture ended with the release it missed";
    EXPECT_EQ(0u, main->GetButtonMask());
    main->SetObserver(nullptr);
}

// Each dialog is opened by a script step that blocks in RunModalLoop, so the second loop is nested
// in the first. An entry is recorded after its loop returns, which makes the order of the record
// the order in which the loops ended.
TEST_F(WindowModalTest, AnExitRequestDuringTwoModalLoopsEndsThemAllInnermostFirst)
{
    OSWindow* main = Open(u"mainControl", 40, 30, 320, 240);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(ShowAndFocus(*main));
    OSWindow* first = nullptr;
    OSWindow* second = nullptr;
    std::vector<std::string> record;
    Script script({
        {nullptr,
         [&] {
             first = Open(u"dialog", 420, 30, 200, 120, main);
             record.push_back("first " + std::to_string(first->RunModalLoop()));
         }},
        {[&] { return EventLoop::Get().GetModalDepth() == 1 && gtk_widget_get_mapped(first->GetDrawingArea()); },
         [&] {
             second = Open(u"dialog", 420, 200, 200, 120, first);
             record.push_back("second " + std::to_string(second->RunModalLoop()));
         }},
        {[&] { return EventLoop::Get().GetModalDepth() == 2 && gtk_widget_get_mapped(second->GetDrawingArea()); },
         [&] {
             // The main window and both dialogs are open at the moment the exit is requested.
             EXPECT_EQ(3, app->GetRootWindows().GetCount());
             GetNotificationCenter()->PostNotification(NID_APP_EXIT_REQ);
         }},
    });
    // The program's own loop: start-up's message loop until the exit.
    app->Startup();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_TRUE(app->IsExiting());
    EXPECT_EQ((std::vector<std::string>{"second 0", "first 0"}), record)
        << "each dialog is asked to close (code 0), the inner one first";
    EXPECT_FALSE(IsOpen(first));
    EXPECT_FALSE(IsOpen(second));
    // The exit request ends the loops and the dialogs but leaves the main window open.
    EXPECT_TRUE(IsOpen(main));
    EXPECT_EQ(0, EventLoop::Get().GetModalDepth());
    EXPECT_FALSE(EventLoop::Get().IsRunning());
    EXPECT_TRUE(app->messageBoxes.empty());
}

TEST_F(WindowModalTest, AWindowDestroyedByItsOwnHandlerGoesQuietly)
{
    OSWindow* main = Open(u"mainControl", 40, 30, 320, 240);
    // No owner is passed, and RunModalLoop is not called on this window.
    OSWindow* other = Open(u"dialog", 420, 30, 200, 120);
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(ShowAndFocus(*main));
    // This window is focused last, so the press below comes to the active window.
    ASSERT_TRUE(ShowAndFocus(*other));
    Recorder log(other);
    other->SetObserver(&log);
    // The press ends the window (a modeless window's EndModal destroys it),
    // while its handler, and GTK's, are still on the stack.
    log.onButton = [&](int32_t action, int32_t) {
        if (action == 0)
            other->EndModal(0);
    };
    const PointT<int32_t> at = OnScreen(*other, 30, 30);
    MovePointer(at.x, at.y);
    Click(1);
    ASSERT_TRUE(PumpUntil([&] { return !IsOpen(other); }));
    Settle();
    // Click injects a press and a release; the press destroys the window, so only one button event
    // is logged.
    EXPECT_EQ(1, log.Count("button")) << "nothing after the window went";
    EXPECT_EQ(1, app->GetRootWindows().GetCount());
    // By now the press handler has returned, so no call into the destroyed window is left on the
    // stack.
    OSWindow::ReleaseDestroyed();
}

class WindowFaultTest : public WindowFixture, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(WindowFaultTest, AnExceptionGivesOneErrorBoxAndAnOrderlyExit)
{
    const Fault fault = GetParam();
    OSWindow* main = Open(u"mainControl", 40, 30, 320, 240);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(ShowAndFocus(*main));
    Script script({
        {nullptr,
         [&] {
             // The fault is armed only once the window is shown, so the painting done by
             // ShowAndFocus does not throw.
             CurrentFault() = fault;
             if (fault == Fault::kThrowInPaint)
             {
                 // The paint fault needs a repaint and no click, so invalidating a corner is
                 // enough.
                 main->GetRootWindow()->Invalidate(RectL(0, 0, 50, 50));
                 return;
             }
             const PointT<int32_t> at = OnScreen(*main, 20, 20);
             MovePointer(at.x, at.y);
             Click(1);
         }},
    });
    // The program's own loop: start-up's message loop, whose exception
    // start-up shows and turns into the exit request.
    app->Startup();
    // Disarmed before anything else, so that neither the teardown nor a later test meets the
    // fault.
    CurrentFault() = Fault::kNone;
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(1u, app->messageBoxes.size());
    EXPECT_TRUE(app->IsExiting()) << "the error box is followed by the exit request";
    // The event loop is shared through Get(), so an exception still held there would carry over
    // into the next test.
    EXPECT_FALSE(EventLoop::Get().HasCapturedException());
    EXPECT_FALSE(EventLoop::Get().IsRunning());
    EXPECT_TRUE(IsOpen(main));
}

INSTANTIATE_TEST_SUITE_P(HandlerAndPaint, WindowFaultTest,
                         ::testing::Values(Fault::kThrowOnMouseDown, Fault::kThrowInPaint),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // Any value other than kThrowOnMouseDown is named "InPainting".
                             // GoogleTest requires unique names, so another Fault in the list
                             // needs its own branch here.
                             return std::string(info.param == Fault::kThrowOnMouseDown ? "InAMouseHandler"
                                                                                       : "InPainting");
                         });

} // namespace
