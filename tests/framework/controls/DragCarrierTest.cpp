// The drag carriers: shown and never focused; a press arms a drag of mode 1
// with threshold 0; a release without movement keeps the carrier; a drag
// ending by release or by the loss of the capture puts the carrier back,
// hands it to the accepting control and has it removed on the next idle pass,
// whatever the target answers; a carrier without a parent; the payloads.
#include "MetersTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using MetersTest::DropTarget;
using MetersTest::Scene;

// In the window: "fileDropper" covers (30, 30)-(70, 60), "dropper"
// (80, 30)-(120, 60), "target" (250, 20)-(350, 120), "other"
// (250, 150)-(350, 250).
const PointT<int32_t> kFileDropper(50, 45);
const PointT<int32_t> kDropper(100, 45);
const PointT<int32_t> kOverTarget(300, 70);
const PointT<int32_t> kOverOther(300, 200);

// Counts the objects alive and destroyed.
class Payload : public LRefCountedObject
{
public:
    explicit Payload(int& destroyed) : destroyed(destroyed) {}

protected:
    ~Payload() override { ++destroyed; }

private:
    int& destroyed;
};

TEST(DragCarrierTest, ACarrierIsShownAndNeverTakesTheFocus)
{
    Scene s(u"carrierScene");
    const RCPtr<LFileDropper> file = s.Get<LFileDropper>(u"fileDropper");
    const RCPtr<LDropper> dropper = s.Get<LDropper>(u"dropper");
    ASSERT_TRUE(file);
    ASSERT_TRUE(dropper);
    for (const RCPtr<LDragCarrier>& carrier : {RCPtr<LDragCarrier>(file), RCPtr<LDragCarrier>(dropper)})
    {
        SCOPED_TRACE(MetersTest::Narrow(carrier->GetName()));
        // The skin hides "fileDropper" and gives both a tab stop.
        EXPECT_TRUE(carrier->IsVisible(true));
        EXPECT_TRUE(carrier->IsNotFocusable());
        EXPECT_EQ(0, carrier->GetDragMode());
        EXPECT_EQ(1, carrier->GetDragThreshold());
    }
    EXPECT_TRUE(file->GetPayloadText().IsEmpty());
    file->SetPayloadText(WideString(u"/tmp/preset file.svp"));
    EXPECT_EQ(WideString(u"/tmp/preset file.svp"), file->GetPayloadText());
    EXPECT_FALSE(dropper->GetPayload());
    // A press does not move the focus to it.
    s.Press(kFileDropper.x, kFileDropper.y);
    s.Release();
    EXPECT_FALSE(file->HasFocus());
}

TEST(DragCarrierTest, APressArmsTheDragAndAReleaseWithoutMovementKeepsTheCarrier)
{
    Scene s(u"carrierScene");
    const RCPtr<LControl> shelf = s.Find(u"shelf");
    const RCPtr<LFileDropper> file = s.Get<LFileDropper>(u"fileDropper");
    const RCPtr<DropTarget> target = s.Get<DropTarget>(u"target");
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        s.Press(kFileDropper.x, kFileDropper.y);
        EXPECT_EQ(1, file->GetDragMode());
        EXPECT_EQ(0x3u, file->GetDragFlags());
        EXPECT_EQ(0, file->GetDragThreshold());
        EXPECT_FALSE(file->HasMoved());
        s.Release();
        s.IdleAt(20000 + 100 * round);
        // Where it was, still the shelf's, visible, clipped to the shelf.
        EXPECT_EQ(shelf.Get(), file->GetParent().Get());
        EXPECT_TRUE(file->IsVisible(true));
        EXPECT_EQ(10.0, file->GetFrameRect().x);
        EXPECT_EQ(10.0, file->GetFrameRect().y);
        EXPECT_TRUE(file->GetLayout()->GetClipToParent());
        EXPECT_EQ(1, file->GetDragMode());
        EXPECT_EQ(0, shelf->GetDeferredRemovals().GetCount());
        EXPECT_EQ(0, shelf->GetIdleTickRequests());
        EXPECT_EQ("", target->Take());
    }
}

TEST(DragCarrierTest, ADragHandsTheCarrierOverAndRemovesItOnTheNextIdlePass)
{
    // Over the target (which accepts and takes it, or refuses the drop),
    // over a control that accepts nothing, and ended by the loss of the
    // mouse capture instead of a release.
    struct Case
    {
        const char* why;
        PointT<int32_t> to;
        SVRESULT dropResult;
        bool cancelCapture;
        const char* targetSaw;
        CursorHandle cursorOver;
    };
    const Case cases[] = {
        {"dropped on the target", kOverTarget, S_OK, false,
         "enter fileDropper; drop fileDropper in shelf, clipped; leave fileDropper",
         MetersTest::kCursorDropMove},
        {"refused by the target", kOverTarget, E_FAIL, false,
         "enter fileDropper; drop fileDropper in shelf, clipped; leave fileDropper",
         MetersTest::kCursorDropMove},
        {"released over nothing that accepts", kOverOther, S_OK, false, "", MetersTest::kCursorNoDrop},
        {"the capture lost over the target", kOverTarget, S_OK, true,
         "enter fileDropper; drop fileDropper in shelf, clipped; leave fileDropper",
         MetersTest::kCursorDropMove},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        Scene s(u"carrierScene");
        const RCPtr<LControl> shelf = s.Find(u"shelf");
        RCPtr<LFileDropper> file = s.Get<LFileDropper>(u"fileDropper");
        const RCPtr<DropTarget> target = s.Get<DropTarget>(u"target");
        target->dropResult = c.dropResult;
        s.Press(kFileDropper.x, kFileDropper.y);
        s.Move(c.to.x, c.to.y);
        EXPECT_TRUE(file->HasMoved());
        EXPECT_EQ(c.cursorOver, s.fake.cursor);
        // Carried outside the shelf, under the pointer.
        EXPECT_FALSE(file->GetLayout()->GetClipToParent());
        EXPECT_EQ(c.to.x - 20 - 20, file->GetFrameRect().x);
        if (c.cancelCapture)
            s.window->CancelCapture();
        else
            s.Release();
        EXPECT_EQ(c.targetSaw, target->Take());
        EXPECT_EQ(MetersTest::kCursorArrow, s.fake.cursor);
        // Hidden at once, still the shelf's until the idle pass.
        EXPECT_FALSE(file->IsVisible(false));
        EXPECT_FALSE(file->IsCaptured());
        EXPECT_EQ(shelf.Get(), file->GetParent().Get());
        ASSERT_EQ(1, shelf->GetDeferredRemovals().GetCount());
        EXPECT_EQ(file.Get(), shelf->GetDeferredRemovals().GetItem(0).Get());
        s.IdleAt(20000);
        EXPECT_FALSE(file->GetParent());
        EXPECT_FALSE(s.Find(u"fileDropper"));
        EXPECT_EQ(1, shelf->GetChildCount());
        EXPECT_EQ(0, shelf->GetIdleTickRequests());
        // The other carrier is untouched.
        EXPECT_TRUE(s.Find(u"dropper")->IsVisible(true));
    }
}

TEST(DragCarrierTest, ACarrierWithoutAParentHasNothingToLeave)
{
    Scene s(u"carrierAlone");
    const RCPtr<LFileDropper> file = s.Get<LFileDropper>(u"carrierAlone");
    ASSERT_TRUE(file);
    ASSERT_EQ(file.Get(), s.Root().Get());
    EXPECT_FALSE(file->GetParent());
    s.Press(50, 50);
    EXPECT_EQ(1, file->GetDragMode());
    s.Move(150, 120);
    EXPECT_TRUE(file->HasMoved());
    s.Release();
    s.IdleAt(20000);
    EXPECT_EQ(file.Get(), s.Root().Get());
    EXPECT_FALSE(file->IsCaptured());
    EXPECT_EQ(MetersTest::kCursorArrow, s.fake.cursor);
    // And again, ended by the loss of the capture.
    s.Press(100, 100);
    s.Move(120, 90);
    s.window->CancelCapture();
    s.IdleAt(20100);
    EXPECT_EQ(file.Get(), s.Root().Get());
}

TEST(DragCarrierTest, ADropperReleasesItsPayloadOnceWhenItGoes)
{
    int destroyed = 0;
    {
        Scene s(u"carrierScene");
        RCPtr<LDropper> dropper = s.Get<LDropper>(u"dropper");
        {
            const RCPtr<LRefCountedObject> payload(new Payload(destroyed));
            dropper->SetPayload(payload);
            EXPECT_EQ(payload.Get(), dropper->GetPayload().Get());
        }
        s.Press(kDropper.x, kDropper.y);
        s.Move(kOverTarget.x, kOverTarget.y);
        s.Release();
        EXPECT_EQ("enter dropper; drop dropper in shelf, clipped; leave dropper",
                  s.Get<DropTarget>(u"target")->Take());
        s.IdleAt(20000);
        EXPECT_FALSE(dropper->GetParent());
        EXPECT_EQ(0, destroyed);
        dropper = nullptr;
        EXPECT_EQ(1, destroyed);
        // A dropper without a payload goes with the scene.
    }
    EXPECT_EQ(1, destroyed);
}

} // namespace
