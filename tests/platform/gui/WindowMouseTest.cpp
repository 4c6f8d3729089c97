// The pointer on a window, injected with XTest as a user's: presses,
// releases and double clicks with the window's own button mask, the
// modifier word, leaving the window, the wheel, a press on a window
// that is not active, and the pointer coming in as XWayland needs it.
#include "WindowTestSupport.h"

#include "platform/window/XWaylandProbe.h"

#include <X11/keysym.h>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

class WindowMouseTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        window = Open(u"mainControl", 40, 30, 320, 240);
        ASSERT_NE(nullptr, window);
        log = std::make_unique<Recorder>(window);
        window->SetObserver(log.get());
        ASSERT_TRUE(ShowAndFocus(*window));
    }
    void TearDown() override
    {
        if (window != nullptr && IsOpen(window))
            window->SetObserver(nullptr);
        WindowFixture::TearDown();
    }

    // Moves the pointer to a client point and waits until the window saw it.
    void MoveTo(int32_t x, int32_t y)
    {
        // From a point beside it: X reports no move to where the pointer is.
        const PointT<int32_t> at = OnScreen(*window, x, y);
        MovePointer(at.x + 1, at.y + 1);
        MovePointer(at.x, at.y);
        ASSERT_TRUE(PumpUntil([&] {
            return !log->events.empty() && log->events.back() == "move " + std::to_string(x) + "," + std::to_string(y);
        })) << "the move to " << x << "," << y << " did not arrive";
    }

    bool WaitForButtons(int count)
    {
        return PumpUntil([&] { return log->Count("button") >= count; });
    }

    OSWindow* window = nullptr;
    std::unique_ptr<Recorder> log;
};

TEST_F(WindowMouseTest, PressesAndReleasesCarryTheMaskSetBeforeAndClearedBeforeAndOwnDoubleClicks)
{
    MoveTo(20, 20);
    EXPECT_EQ("redBox", NameOf(window->GetRootWindow()->GetHoverControl())) << "the move reached the root window";

    // Two quick clicks of the left button, then the right button, then a
    // left click far from the last one.
    Click(1);
    Click(1);
    ASSERT_TRUE(WaitForButtons(4));
    Click(3);
    ASSERT_TRUE(WaitForButtons(6));
    MoveTo(200, 150);
    Click(1);
    ASSERT_TRUE(WaitForButtons(8));

    EXPECT_EQ((std::vector<std::string>{
                  "button 0 1 0x00 20,20",
                  "button 1 1 0x00 20,20",
                  "button 2 1 0x00 20,20", // the second press is the double click
                  "button 1 1 0x00 20,20",
                  "button 0 4 0x00 20,20",
                  "button 1 4 0x00 20,20",
                  "button 0 1 0x00 200,150",
                  "button 1 1 0x00 200,150",
              }),
              log->Only("button"));
    // The mask as each event was handed over: set before a press, cleared
    // before a release (GDK's own state still shows the button then).
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 1, 0, 4, 0, 1, 0}), log->masks);
    EXPECT_EQ(0u, window->GetButtonMask());
}

TEST_F(WindowMouseTest, GdksOwnDoublePressIsNotASecondPress)
{
    MoveTo(30, 30);
    // Three quick presses: GTK reports its double and triple presses on top;
    // the window reports press, double click, press.
    Click(1);
    Click(1);
    Click(1);
    ASSERT_TRUE(WaitForButtons(6));
    Settle();
    EXPECT_EQ((std::vector<std::string>{"button 0 1 0x00 30,30", "button 1 1 0x00 30,30", "button 2 1 0x00 30,30",
                                        "button 1 1 0x00 30,30", "button 0 1 0x00 30,30", "button 1 1 0x00 30,30"}),
              log->Only("button"));
}

TEST_F(WindowMouseTest, ModifiersAreCtrlShiftAltOfTheMouseWord)
{
    MoveTo(50, 50);
    const struct
    {
        std::vector<unsigned long> keys;
        uint32_t word;
    } cases[] = {{{}, 0x00},
                 {{XK_Control_L}, 0x01},
                 {{XK_Shift_L}, 0x08},
                 {{XK_Alt_L}, 0x40},
                 {{XK_Control_R, XK_Shift_R}, 0x09},
                 {{XK_Super_L}, 0x00}};
    int buttons = 0;
    for (const auto& c : cases)
    {
        for (unsigned long key : c.keys)
            Key(key, true);
        Click(1);
        for (unsigned long key : c.keys)
            Key(key, false);
        buttons += 2;
        ASSERT_TRUE(WaitForButtons(buttons));
        EXPECT_EQ(c.word, log->modifierWords[size_t(buttons - 2)]) << "press " << buttons / 2;
        EXPECT_EQ(c.word, log->modifierWords[size_t(buttons - 1)]) << "release " << buttons / 2;
    }
}

TEST_F(WindowMouseTest, LeavingWithNoButtonHeldGivesOneMoveOutside)
{
    MoveTo(200, 200);
    ASSERT_EQ("mainControl", NameOf(window->GetRootWindow()->GetHoverControl()));
    const size_t before = log->events.size();
    MovePointer(5, 5); // left of and above the window
    ASSERT_TRUE(PumpUntil([&] { return log->events.size() > before; }));
    Settle();
    const std::vector<std::string> after(log->events.begin() + long(before), log->events.end());
    EXPECT_EQ(std::vector<std::string>{"move -35,-25"}, after);
    EXPECT_EQ("-", NameOf(window->GetRootWindow()->GetHoverControl())) << "the hover ends";
}

TEST_F(WindowMouseTest, APressDraggedOutsideIsReleasedThereAndTheMaskEndsEmpty)
{
    MoveTo(20, 20);
    Button(1, true);
    ASSERT_TRUE(WaitForButtons(1));
    MovePointer(5, 5);
    ASSERT_TRUE(PumpUntil([&] { return !log->events.empty() && log->events.back() == "move -35,-25"; }))
        << "moves go on outside while the button is held";
    Button(1, false);
    ASSERT_TRUE(WaitForButtons(2));
    EXPECT_EQ("button 1 1 0x00 -35,-25", log->Only("button").back());
    EXPECT_EQ(0u, window->GetButtonMask());
    EXPECT_EQ(0u, window->GetMouseButtons());
}

TEST_F(WindowMouseTest, EachWheelNotchIsOneStepInItsDirection)
{
    MoveTo(60, 60);
    // X's buttons 4 to 7: up, down, left, right.
    for (unsigned button : {4u, 5u, 6u, 7u})
        Click(button);
    ASSERT_TRUE(PumpUntil([&] { return log->Count("wheel") >= 4; }));
    Settle();
    EXPECT_EQ((std::vector<std::string>{"wheel 1", "wheel 0", "wheel 2", "wheel 3"}), log->Only("wheel"));
    EXPECT_EQ(0, log->Count("button")) << "wheel buttons are no presses";
}

TEST_F(WindowMouseTest, APressOnAWindowThatIsNotActiveActivatesItAndIsDelivered)
{
    OSWindow* other = Open(u"dialog", 400, 30, 200, 120);
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(ShowAndFocus(*other));
    ASSERT_TRUE(PumpUntil([&] { return !window->IsActive(); }));
    ASSERT_EQ("focus 0", log->Only("focus").back());

    const PointT<int32_t> at = OnScreen(*window, 20, 20);
    MovePointer(at.x, at.y);
    Click(1);
    ASSERT_TRUE(WaitForButtons(2));
    EXPECT_EQ("button 0 1 0x00 20,20", log->Only("button")[0]);
    EXPECT_EQ("redBox", NameOf(window->GetRootWindow()->GetHoverControl()))
        << "the root window took the press although X gives the focus later";
    EXPECT_TRUE(PumpUntil([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(window->GetGtkWindow())) != FALSE; }))
        << "the window became active";
    EXPECT_TRUE(PumpUntil([&] { return !other->IsActive(); }));
}

// XWayland puts the first presses after the pointer comes back into a
// window where the pointer was a while before, until the pointer moves,
// unless the window has it put right as it comes in (OSWindow::HandleEnter):
// once each time the pointer comes in with no button held; not on moves
// inside, nor when a drag comes back in.
TEST_F(WindowMouseTest, EachTimeThePointerComesInWithNoButtonHeldTheWindowHasItPutRight)
{
    int resyncs = 0;
    struct Restore
    {
        ~Restore() { OSWindow::SetPointerResync(nullptr); }
    } restore;
    OSWindow::SetPointerResync([&] { ++resyncs; });
    MovePointer(5, 5);
    Settle();
    resyncs = 0;

    MoveTo(20, 20);
    EXPECT_EQ(1, resyncs) << "the pointer came in";
    MoveTo(200, 150);
    EXPECT_EQ(1, resyncs) << "a move inside";

    // Out and back in with the button held, then let go inside.
    Button(1, true);
    ASSERT_TRUE(WaitForButtons(1));
    MovePointer(5, 5);
    ASSERT_TRUE(PumpUntil([&] { return !log->events.empty() && log->events.back() == "move -35,-25"; }));
    MoveTo(60, 60);
    Button(1, false);
    ASSERT_TRUE(WaitForButtons(2));
    Settle();
    EXPECT_EQ(1, resyncs) << "a drag came back in";

    MovePointer(5, 5);
    ASSERT_TRUE(PumpUntil([&] { return !log->events.empty() && log->events.back() == "move -35,-25"; }));
    MoveTo(30, 30);
    EXPECT_EQ(2, resyncs) << "the pointer came in again";
}

// Xvfb is no XWayland: the window leaves the pointer alone there (a warp on
// a real X server would move the user's pointer).
TEST_F(WindowMouseTest, AnXServerOfItsOwnIsNoXWayland)
{
    EXPECT_FALSE(SV::Platform::IsXWaylandDisplay());
}

} // namespace
