// Files dragged onto a window from another window, through GTK's
// drag-and-drop as a file manager's drag comes: the names reach the control
// that takes them; a refused drop delivers nothing; the leave GTK sends
// before each drop is not taken for one.
#include "WindowTestSupport.h"

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

const char kUris[] = "file:///tmp/sv%20drag/a%20b.vp49\r\n"
                     "http://example.org/not-a-file\r\n"
                     "file:///tmp/sv%20drag/c.txt\r\n";

class WindowDragTest : public WindowFixture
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
        source = std::make_unique<DragSourceWindow>(450, 300, 100, 100, kUris);
        ASSERT_TRUE(source->IsShown());
    }
    void TearDown() override
    {
        source.reset();
        if (window != nullptr && IsOpen(window))
            window->SetObserver(nullptr);
        WindowFixture::TearDown();
    }

    // The drag events in order, a run of equal ones as one.
    std::vector<std::string> DragEvents() const
    {
        std::vector<std::string> out;
        for (const std::string& e : log->events)
        {
            if ((e.rfind("drag", 0) == 0 || e == "drop") && (out.empty() || out.back() != e))
                out.push_back(e);
        }
        return out;
    }

    OSWindow* window = nullptr;
    std::unique_ptr<Recorder> log;
    std::unique_ptr<DragSourceWindow> source;
};

TEST_F(WindowDragTest, DroppedFilesReachTheControlThatTakesThem)
{
    // dropBox (10, 100, 100 x 60) takes files.
    const PointT<int32_t> target = OnScreen(*window, 60, 130);
    ASSERT_TRUE(DragTo(*source, target.x, target.y, [&] { return log->Count("drag-over 1") > 0; }));
    ASSERT_TRUE(PumpUntil([&] { return log->Count("drop") > 0; }));
    Settle();

    EXPECT_EQ((std::vector<std::string>{"drag-enter /tmp/sv drag/a b.vp49 /tmp/sv drag/c.txt", "drag-over 1", "drop"}),
              DragEvents())
        << "no leave before the drop";
    ASSERT_EQ(1u, ReceivedDrops().size());
    EXPECT_EQ((std::vector<std::string>{"/tmp/sv drag/a b.vp49", "/tmp/sv drag/c.txt"}), ReceivedDrops()[0]);
    EXPECT_GE(source->dataRequests, 1);
}

TEST_F(WindowDragTest, AControlThatRefusesFilesGetsNoDrop)
{
    // redBox takes no files (nor does anything above it).
    const PointT<int32_t> target = OnScreen(*window, 40, 40);
    ASSERT_TRUE(DragTo(*source, target.x, target.y, [&] { return log->Count("drag-over 0") > 0; }))
        << "drags begun " << source->dragBegins << ", data asked " << source->dataRequests << ", events "
        << log->events.size();
    ASSERT_TRUE(PumpUntil([&] { return log->Count("drag-leave") > 0; }));
    Settle();

    EXPECT_EQ((std::vector<std::string>{"drag-enter /tmp/sv drag/a b.vp49 /tmp/sv drag/c.txt", "drag-over 0",
                                        "drag-leave"}),
              DragEvents());
    EXPECT_TRUE(ReceivedDrops().empty());
}

TEST_F(WindowDragTest, ADragThatLeavesTheWindowEndsThere)
{
    const PointT<int32_t> target = OnScreen(*window, 60, 130);
    const int fromX = source->x + source->width / 2;
    const int fromY = source->y + source->height / 2;
    ASSERT_TRUE(PressOnSource(*source));
    for (int step = 1; step <= 4; ++step)
    {
        MovePointer(fromX + step * 6, fromY + step * 3);
        Settle();
    }
    MovePointer(target.x, target.y);
    int wiggle = 0;
    EXPECT_TRUE(PumpUntil([&] {
        MovePointer(target.x + (++wiggle % 2), target.y);
        return log->Count("drag-over 1") > 0;
    }));
    // Back to the source window, and the drop there.
    MovePointer(fromX, fromY);
    EXPECT_TRUE(PumpUntil([&] { return log->Count("drag-leave") > 0; }));
    Button(1, false);
    PumpUntil([&] { return source->dragEnds >= source->dragBegins; });
    Settle();

    EXPECT_EQ((std::vector<std::string>{"drag-enter /tmp/sv drag/a b.vp49 /tmp/sv drag/c.txt", "drag-over 1",
                                        "drag-leave"}),
              DragEvents());
    EXPECT_TRUE(ReceivedDrops().empty());
}

} // namespace
