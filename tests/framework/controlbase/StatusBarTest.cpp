// The status bar, the framework's status-bar reference and the application's
// status texts.
#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;
using namespace ServicesTest;

// Checks how a status text travels to the label inside a status bar: at once, or queued until an
// idle pass of the application's notifications. Skins are built as strings, a fixture opens a
// window on one of their top controls, and the helpers then fetch the bar and its recording label
// from that window. The other subject is the framework-wide reference to one status bar, which is
// set when a bar is created and must empty itself when that bar dies. Because that reference is
// shared by the whole process, each fixture has to be gone before the next one is built.
std::string StatusBar(const std::string& name, const std::string& params = std::string())
{
    return Sub(name, params + Sub("label1", "", "", "Test.Label"), "", "Framework.StatusBar");
}

// Both "top" and "second" hold a bar under the same name, so one lookup helper serves either
// window; "bare" has none and drives the failure cases.
const std::string kSkins = Skin("main", Sub("top", StatusBar("status") + Sub("other")) + Sub("second", StatusBar("status")) +
                                            Sub("bare", Sub("other")));
// The table is keyed by the bar's type name and the label's name joined with a bar sign. "Ready"
// from here is what the tests expect as the default text.
const std::u16string kStrings = u"<StringTable ID=\"Framework.StatusBar|label1\"><String ID=\"LABEL\">"
                                u"<Locale LCID=\"9\">Ready</Locale></String></StringTable>";

// Finds the bar by the name "status", so the window must have been opened on "top" or "second"
// first.
RCPtr<LStatusBar> BarOf(const RCPtr<LRootWindow>& window)
{
    return DynamicCastRCPtr<LStatusBar>(ServicesFixture::Find(window, u"status"));
}

// Needs a bar whose label is a Test.Label, as the result is dereferenced unchecked. The reference
// does not keep the label alive: it is good only while the control tree exists.
LabelControl& LabelOf(const RCPtr<LStatusBar>& bar)
{
    return *DynamicCastRCPtr<LabelControl>(bar->GetLabel());
}

TEST(StatusBarTest, CreationFindsTheLabelAndBecomesTheFrameworksStatusBar)
{
    {
        ServicesFixture fixture(kSkins, kStrings);
        RCPtr<LRootWindow> window = fixture.OpenWindow(0, u"top");
        const RCPtr<LStatusBar> bar = BarOf(window);
        ASSERT_TRUE(bar);
        EXPECT_EQ(ServicesFixture::Find(window, u"label1").Get(), bar->GetLabel().Get());
        EXPECT_EQ(u"Ready", U(bar->GetDefaultText()));
        EXPECT_TRUE(bar->IsNotFocusable());
        EXPECT_EQ(bar.Get(), GetFrameworkStatusBar().Get());
        EXPECT_EQ(static_cast<LControl*>(bar.Get()), fixture.app->GetStatusBar().Get());
    }
    // The window and bar pointers went out of scope with the fixture, so a reference that still
    // held a bar would show here.
    EXPECT_FALSE(GetFrameworkStatusBar());

    // A status bar never takes the focus, whatever its skin says.
    ServicesFixture fixture(Skin("main", Sub("top", StatusBar("status", Params({{"NOT_FOCUSABLE", "false"}})))),
                            kStrings);
    EXPECT_TRUE(BarOf(fixture.OpenWindow(0, u"top"))->IsNotFocusable());
}

TEST(StatusBarTest, OfTextsPostedBeforeAnIdlePassOnlyTheLastIsShown)
{
    ServicesFixture fixture(kSkins, kStrings);
    RCPtr<LRootWindow> window = fixture.OpenWindow(0, u"top");
    const RCPtr<LStatusBar> bar = BarOf(window);
    LabelControl& label = LabelOf(bar);
    // Drops what the label was given during creation, so the later comparison covers the posted
    // texts alone.
    label.texts.clear();

    EXPECT_EQ(S_OK, bar->PostText(WideString(u"one")));
    EXPECT_EQ(S_OK, bar->PostText(WideString(u"two")));
    // A pass with false is not an idle one and must leave the posted text in the queue.
    fixture.app->ProcessNotifications(false);
    EXPECT_TRUE(label.texts.empty());
    fixture.app->ProcessNotifications(true);
    // The whole list is compared, not just the final text, so "one" may not reach the label even
    // for a moment.
    EXPECT_EQ(std::vector<std::u16string>{u"two"}, label.texts);
    EXPECT_EQ(u"two", U(label.GetLabelText()));
    // A posted text does not paint at once.
    EXPECT_EQ(0, fixture.fakes[0].Count("UpdateNow"));
}

TEST(StatusBarTest, AnImmediateTextStaysOverAnEarlierPostedOne)
{
    ServicesFixture fixture(kSkins, kStrings);
    RCPtr<LRootWindow> window = fixture.OpenWindow(0, u"top");
    const RCPtr<LStatusBar> bar = BarOf(window);
    LabelControl& label = LabelOf(bar);

    bar->PostText(WideString(u"posted"));
    EXPECT_EQ(S_OK, bar->SetTextNow(WideString(u"now")));
    EXPECT_EQ(u"now", U(label.GetLabelText()));
    EXPECT_EQ(1, fixture.fakes[0].Count("UpdateNow"));
    // The first pass would deliver "posted" if it were still queued; the second catches a text
    // that was merely put off by one pass.
    fixture.app->ProcessNotifications(true);
    fixture.app->ProcessNotifications(true);
    EXPECT_EQ(u"now", U(label.GetLabelText()));
}

TEST(StatusBarTest, TheApplicationShowsTextsInTheFrameworksStatusBar)
{
    {
        // No root window, or no status bar: nothing to show the text in.
        ServicesFixture fixture(kSkins, kStrings);
        EXPECT_EQ(E_FAIL, fixture.app->SetStatusText(WideString(u"x"), true));
        EXPECT_EQ(E_FAIL, fixture.app->RefreshStatusText(false));
        fixture.OpenWindow(0, u"bare");
        EXPECT_FALSE(fixture.app->GetStatusBar());
        // A window alone is not enough: with no status bar in it, both calls still fail.
        EXPECT_EQ(E_FAIL, fixture.app->SetStatusText(WideString(u"x"), false));
        EXPECT_EQ(E_FAIL, fixture.app->RefreshStatusText(true));
    }

    ServicesFixture fixture(kSkins, kStrings);
    RCPtr<LRootWindow> window = fixture.OpenWindow(0, u"top");
    LabelControl& label = LabelOf(BarOf(window));
    struct Step
    {
        const char16_t* text; // null: the default text (RefreshStatusText)
        bool immediate;
        const char16_t* before; // the label before the next idle pass
        const char16_t* after;
    };
    // The steps share one label and depend on their order. A posted step starts from the text the
    // step before left, so "later" still shows "now" until the pass; an immediate step has the
    // same text before and after.
    const Step steps[] = {
        {u"now", true, u"now", u"now"},
        {u"later", false, u"now", u"later"},
        {nullptr, false, u"later", u"Ready"},
        {u"again", true, u"again", u"again"},
        {nullptr, true, u"Ready", u"Ready"},
    };
    for (const Step& step : steps)
    {
        const SVRESULT result = step.text != nullptr
                                    ? fixture.app->SetStatusText(WideString(step.text), step.immediate)
                                    : fixture.app->RefreshStatusText(step.immediate);
        EXPECT_EQ(S_OK, result);
        EXPECT_EQ(std::u16string(step.before), U(label.GetLabelText()));
        fixture.app->ProcessNotifications(true);
        EXPECT_EQ(std::u16string(step.after), U(label.GetLabelText()));
    }
}

TEST(StatusBarTest, TextsPostedFromOtherThreadsArriveOnTheNextPass)
{
    ServicesFixture fixture(kSkins, kStrings);
    RCPtr<LRootWindow> window = fixture.OpenWindow(0, u"top");
    const RCPtr<LStatusBar> bar = BarOf(window);
    LabelControl& label = LabelOf(bar);
    label.texts.clear();

    constexpr int kThreads = 4;
    constexpr int kPosts = 200;
    std::vector<std::thread> threads;
    std::set<std::u16string> lastTexts;
    for (int t = 0; t < kThreads; ++t)
    {
        const std::u16string prefix = u"t" + std::u16string(1, char16_t(u'0' + t)) + u"-";
        lastTexts.insert(prefix + u"last");
        // The prefix is copied because it ends with each loop turn, while the bar is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back(
            [&bar, prefix]()
            {
                for (int i = 0; i < kPosts; ++i)
                {
                    const std::u16string text = prefix + (i + 1 == kPosts ? u"last" : u"n");
                    EXPECT_EQ(S_OK, bar->PostText(WideString(text.c_str())));
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // All 800 posts are queued by now, since the threads were joined first; a pass during posting
    // could show more than one text.
    fixture.app->ProcessNotifications(true);
    // Only the very last post is shown, and that is some thread's last.
    ASSERT_EQ(1u, label.texts.size());
    // Whichever thread posts last overall, that post is its own final one, for example "t2-last",
    // so an "n" text here would mean the order was lost.
    EXPECT_EQ(1u, lastTexts.count(label.texts[0]));
    // The superseded posts must leave the queue too, not only the one that was shown.
    EXPECT_EQ(0u, bar->GetQueue()->GetQueuedCount());
}

TEST(StatusBarTest, TheFrameworksReferenceNeverKeepsAStatusBarAlive)
{
    ServicesFixture fixture(kSkins, kStrings);
    const int64_t controls = LControl::GetLiveCount();
    RCPtr<LRootWindow> first = fixture.OpenWindow(0, u"top");
    const int64_t afterFirst = LControl::GetLiveCount();
    RCPtr<LRootWindow> second = fixture.OpenWindow(1, u"second");
    // Size of the second window's tree alone, needed below to tell which of the two trees has
    // gone.
    const int64_t secondTree = LControl::GetLiveCount() - afterFirst;
    RCPtr<LStatusBar> secondBar = BarOf(second);

    // The first status bar initialised is the framework's; a later one is
    // not, until it is made so.
    EXPECT_EQ(BarOf(first).Get(), GetFrameworkStatusBar().Get());
    SetFrameworkStatusBar(secondBar);
    EXPECT_EQ(secondBar.Get(), GetFrameworkStatusBar().Get());

    // A window held by nobody else goes with its whole tree.
    fixture.app->RemoveRootWindow(first);
    first = nullptr;
    // Exactly the second tree is left over the starting count, so having once been the framework's
    // bar did not keep the first one.
    EXPECT_EQ(controls + secondTree, LControl::GetLiveCount());
    EXPECT_EQ(secondBar.Get(), GetFrameworkStatusBar().Get());

    // The framework's status bar outlives its tree only while someone else
    // holds it.
    fixture.app->RemoveRootWindow(second);
    second = nullptr;
    // The tree is gone, but the local pointer still holds the bar; clearing it on the next line
    // removes the last owner.
    EXPECT_EQ(secondBar.Get(), GetFrameworkStatusBar().Get());
    secondBar = nullptr;
    EXPECT_FALSE(GetFrameworkStatusBar());
    EXPECT_FALSE(fixture.app->GetStatusBar());
    EXPECT_EQ(controls, LControl::GetLiveCount());
}

} // namespace
