// Cursors by name, the root window's cursor and the busy indicator.
#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;
using namespace ServicesTest;

// The string table below is keyed by "Framework.StatusBar|label1", which joins the class of
// "status" with the name of the label inside it. Renaming either one here without changing that ID
// would leave the label without its default text.
const std::string kSkins =
    Skin("main", Sub("top", Sub("status", Sub("label1", "", "", "Test.Label"), "", "Framework.StatusBar")));
const std::u16string kStrings = u"<StringTable ID=\"Framework.StatusBar|label1\"><String ID=\"LABEL\">"
                                u"<Locale LCID=\"9\">Ready</Locale></String></StringTable>";

// Finds the label by name and dereferences the result unchecked, so it suits windows opened from
// the "top" skin of kSkins, which holds a "label1".
std::u16string LabelText(const RCPtr<LRootWindow>& window)
{
    return U(ServicesFixture::Find(window, u"label1")->GetLabelText());
}

TEST(CursorTest, EveryNameMapsThroughTheApplication)
{
    EXPECT_EQ(22u, kCursorNameCount);
    std::set<std::u16string> names;
    for (const char16_t* name : kCursorNames)
        names.insert(name);
    // A set drops duplicates, so equal sizes prove that no two names are the same.
    EXPECT_EQ(kCursorNameCount, names.size());

    // Without an application there is nobody to ask.
    EXPECT_EQ(0u, GetCursorByName(WideString(UI_CURSOR_WAIT)));

    // The fixture must come after the check above, because from here on there is an application to
    // answer the lookups.
    ServicesFixture fixture(Skin("main", ""));
    for (const char16_t* name : kCursorNames)
        EXPECT_EQ(CursorOf(name), GetCursorByName(WideString(name)));
    // The list holds one entry per load, so 22 lookups leave exactly 22 entries.
    EXPECT_EQ(kCursorNameCount, fixture.services->cursorsLoaded.size());
}

TEST(CursorTest, ZeroStandsForTheArrow)
{
    struct Case
    {
        // The handle passed to SetCursor, then the handle the fake window must end up with, then
        // the cursor names the application is asked for on the way.
        CursorHandle given;
        CursorHandle shown;
        std::vector<std::u16string> loaded;
    };
    const Case cases[] = {
        {0, CursorOf(UI_CURSOR_ARROW), {UI_CURSOR_ARROW}},
        {CursorOf(UI_CURSOR_HAND), CursorOf(UI_CURSOR_HAND), {}},
    };
    for (const Case& c : cases)
    {
        ServicesFixture fixture(Skin("main", ""));
        RCPtr<LRootWindow> window = fixture.OpenWindow(0);
        // An arbitrary handle, different from the ones under test, so that the return value can be
        // recognised as the cursor that was replaced.
        fixture.fakes[0].cursor = 55;
        EXPECT_EQ(55u, window->SetCursor(c.given));
        EXPECT_EQ(c.shown, fixture.fakes[0].cursor);
        EXPECT_EQ(c.loaded, fixture.services->cursorsLoaded);

        // Without a platform window nothing is shown and nothing is asked.
        RCPtr<LRootWindow> headless = LRootWindow::Create(nullptr, nullptr);
        // The call on the real window may have recorded the arrow; without clearing, that entry
        // would be mistaken for one made by the headless window.
        fixture.services->cursorsLoaded.clear();
        EXPECT_EQ(0u, headless->SetCursor(c.given));
        EXPECT_TRUE(fixture.services->cursorsLoaded.empty());
    }
}

TEST(BusyCursorTest, ShowsWaitAndTextThenRestoresTheCursorItReplaced)
{
    struct Case
    {
        CursorHandle before;
        CursorHandle after;
    };
    // A window that still had its default cursor (0) gets the arrow back.
    const Case cases[] = {{0, CursorOf(UI_CURSOR_ARROW)}, {CursorOf(UI_CURSOR_HAND), CursorOf(UI_CURSOR_HAND)}};
    for (const Case& c : cases)
    {
        ServicesFixture fixture(kSkins, kStrings);
        RCPtr<LRootWindow> window = fixture.OpenWindow(0, u"top");
        FakeWindow& fake = fixture.fakes[0];
        fake.cursor = c.before;
        // Registered before the BusyCursor exists, because the idle pass to be counted runs inside
        // its constructor.
        const RCPtr<Recorder> idle = Recorder::Create();
        idle->RegisterNotification(GetNotificationCenter(), NID_IDLE);
        {
            // The block sets the lifetime: the constructor shows text and cursor, and the
            // destructor at the closing brace restores them.
            BusyCursor busy(WideString(u"Loading"));
            EXPECT_EQ(window.Get(), busy.GetWindow().Get());
            EXPECT_EQ(CursorOf(UI_CURSOR_WAIT), fake.cursor);
            // The text is painted at once, and one idle pass has run.
            EXPECT_EQ(u"Loading", LabelText(window));
            EXPECT_EQ(1, fake.Count("UpdateNow"));
            EXPECT_EQ(1, idle->Count(NID_IDLE));
        }
        EXPECT_EQ(c.after, fake.cursor);
        // Still 1: the destructor runs no idle pass of its own, which is why the old text is still
        // showing below.
        EXPECT_EQ(1, idle->Count(NID_IDLE));
        // The default text comes back posted, on the next idle pass.
        EXPECT_EQ(u"Loading", LabelText(window));
        fixture.app->ProcessNotifications(true);
        EXPECT_EQ(u"Ready", LabelText(window));
    }
}

TEST(BusyCursorTest, TakesTheActiveWindowElseTheFirst)
{
    struct Case
    {
        bool firstActive;
        bool secondActive;
        int chosen;
    };
    // The active window is the last active one in the list.
    const Case cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 0}, {true, true, 1}};
    for (const Case& c : cases)
    {
        ServicesFixture fixture(Skin("main", ""));
        RCPtr<LRootWindow> windows[2] = {fixture.OpenWindow(0), fixture.OpenWindow(1)};
        fixture.fakes[0].active = c.firstActive;
        fixture.fakes[1].active = c.secondActive;
        // Both windows start with the same cursor, neither wait nor arrow, so a change to the
        // wrong window or a wrong restore shows up.
        fixture.fakes[0].cursor = fixture.fakes[1].cursor = CursorOf(UI_CURSOR_IBEAM);
        {
            BusyCursor busy(WideString(u"Busy"));
            EXPECT_EQ(windows[c.chosen].Get(), busy.GetWindow().Get());
            EXPECT_EQ(CursorOf(UI_CURSOR_WAIT), fixture.fakes[c.chosen].cursor);
            // With two windows, 1 - chosen is the index of the other one.
            EXPECT_EQ(CursorOf(UI_CURSOR_IBEAM), fixture.fakes[1 - c.chosen].cursor);
        }
        EXPECT_EQ(CursorOf(UI_CURSOR_IBEAM), fixture.fakes[c.chosen].cursor);
    }
}

TEST(BusyCursorTest, WithoutRootWindowsStillRunsThePumpAndChangesNoCursor)
{
    ServicesFixture fixture(kSkins, kStrings);
    // A window the application does not list is none of its windows.
    RCPtr<LRootWindow> unlisted = LRootWindow::Create(nullptr, &fixture.fakes[0]);
    // The hand would be lost if the unlisted window were picked by mistake.
    fixture.fakes[0].cursor = CursorOf(UI_CURSOR_HAND);
    const RCPtr<Recorder> idle = Recorder::Create();
    idle->RegisterNotification(GetNotificationCenter(), NID_IDLE);
    {
        BusyCursor busy(WideString(u"Busy"));
        EXPECT_FALSE(busy.GetWindow());
        EXPECT_EQ(1, idle->Count(NID_IDLE));
    }
    EXPECT_EQ(CursorOf(UI_CURSOR_HAND), fixture.fakes[0].cursor);
    EXPECT_TRUE(fixture.services->cursorsLoaded.empty());
    EXPECT_EQ(1, idle->Count(NID_IDLE));
}

TEST(BusyCursorTest, AFailingPumpPassPutsTheCursorBack)
{
    ServicesFixture fixture(kSkins, kStrings);
    RCPtr<LRootWindow> window = fixture.OpenWindow(0, u"top");
    fixture.fakes[0].cursor = CursorOf(UI_CURSOR_HAND);
    const RCPtr<Recorder> failing = Recorder::Create();
    failing->throwOn = u"NID_TEST_FAILURE";
    failing->RegisterNotification(GetNotificationCenter(), u"NID_TEST_FAILURE");
    // Posting only queues the notification; it is delivered, and throws, in the pump pass that the
    // BusyCursor constructor runs.
    GetNotificationCenter()->PostNotification(u"NID_TEST_FAILURE");

    // The exception leaves the constructor, so the destructor of `busy` never runs. The cursor and
    // text checked below must therefore be restored while construction is being undone.
    EXPECT_THROW({ BusyCursor busy(WideString(u"Busy")); }, std::runtime_error);
    EXPECT_EQ(CursorOf(UI_CURSOR_HAND), fixture.fakes[0].cursor);
    // The status bar's default text was posted back.
    fixture.app->ProcessNotifications(true);
    EXPECT_EQ(u"Ready", LabelText(window));
}

} // namespace
