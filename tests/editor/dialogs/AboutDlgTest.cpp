// The about box on the program's own skin: the version and the copyright
// from the program's version block, the support button that hands exactly
// the support address to the desktop's opener (one argument, no shell) once
// per click with the hand cursor over it, or says in a box that it cannot,
// and OK and Escape, which end it with 1; it opens with the focus on OK.
#include "DialogsTestSupport.h"

#include "editor/dialogs/AboutDlg.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace DialogsTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;

// Records what would be started instead of starting it, and answers as
// the spawn would (0: started, else an errno value).
class SpawnRecorder
{
public:
    explicit SpawnRecorder(int answer = 0)
    {
        previous = Platform::SetShellSpawnFunction([this, answer](const std::vector<std::string>& arguments) {
            calls.push_back(arguments);
            return answer;
        });
    }
    ~SpawnRecorder() { Platform::SetShellSpawnFunction(previous); }
    SpawnRecorder(const SpawnRecorder&) = delete;
    SpawnRecorder& operator=(const SpawnRecorder&) = delete;

    std::vector<std::vector<std::string>> calls;

private:
    Platform::SpawnFunction previous;
};

using AboutDialog = DialogFixture;

TEST_F(AboutDialog, ShowsTheProductVersionAndTheCopyright)
{
    ASSERT_TRUE(OpenDialog(u"dialogAbout"));
    ASSERT_NE(dynamic_cast<LAboutDlg*>(dialog.Get()), nullptr);
    ASSERT_TRUE(Child(u"labelProduct"));
    ASSERT_TRUE(Child(u"labelCopyright"));
    // The version, not the product name.
    EXPECT_EQ(Narrow(Child(u"labelProduct")->GetLabelText()), "1.0.4");
    EXPECT_EQ(Narrow(Child(u"labelCopyright")->GetLabelText()), "Copyright (C) 2026 Sorvane. All rights reserved.");
}

TEST_F(AboutDialog, TheSupportButtonOpensTheSupportAddressOncePerClickAndStaysOpen)
{
    SpawnRecorder spawns;
    ASSERT_TRUE(OpenDialog(u"dialogAbout"));
    Click(u"buttonSupport");
    const std::vector<std::string> expected = {"xdg-open", "https://velunar.com/support"};
    ASSERT_EQ(spawns.calls.size(), 1u);
    EXPECT_EQ(spawns.calls[0], expected);
    Click(u"buttonSupport");
    ASSERT_EQ(spawns.calls.size(), 2u);
    EXPECT_EQ(spawns.calls[1], expected);
    EXPECT_TRUE(services.endings.empty()) << "the about box stays open";
    EXPECT_TRUE(boxes.empty()) << "nothing is shown about the opener";

    // A click from another control opens nothing; OK ends the run with 1.
    Click(u"labelProduct");
    Click(u"buttonOK");
    EXPECT_EQ(spawns.calls.size(), 2u);
    EXPECT_EQ(services.endings, std::vector<int32_t>{LDialog::kResultOK});
}

TEST_F(AboutDialog, AnOpenerThatCannotStartIsSaidInABoxThatGivesTheAddress)
{
    // No opener on the PATH, or one that may not be run.
    for (const int answer : {ENOENT, EACCES})
    {
        SCOPED_TRACE(answer);
        SpawnRecorder spawns(answer);
        boxes.clear();
        ASSERT_TRUE(OpenDialog(u"dialogAbout"));
        Click(u"buttonSupport");
        EXPECT_EQ(spawns.calls.size(), 1u);
        ASSERT_EQ(boxes.size(), 1u);
        // As the user guide's failure is shown: an OK button, no icon.
        EXPECT_EQ(boxes[0].caption, "Support web site");
        EXPECT_NE(boxes[0].text.find("https://velunar.com/support"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].type, 0u);
        EXPECT_TRUE(services.endings.empty()) << "the about box stays open";
    }
}

TEST_F(AboutDialog, EscapeEndsItAsOkDoes)
{
    ASSERT_TRUE(OpenDialog(u"dialogAbout"));
    window->DispatchKey(LKeyParam::Create(KeyCode(VK::kEscape, true, 0, 0), 1));
    window->ProcessQueuedInput(false);
    EXPECT_EQ(services.endings, std::vector<int32_t>{LDialog::kResultOK});
    EXPECT_EQ(Narrow(window->GetFocusControl() ? window->GetFocusControl()->GetName() : WideString()), "buttonOK");
}

// It opens on OK, its default button: Return closes it and opens nothing;
// Tab moves on to the support button, whose Return opens the site, and Tab
// comes back round to OK.
TEST_F(AboutDialog, ItOpensWithTheFocusOnOkSoReturnClosesItAndTabReachesTheSupportButton)
{
    SpawnRecorder spawns;
    // A key goes down; a button it presses shows pressed for a moment
    // before it clicks, on an idle pass of the pump.
    const auto press = [this](uint32_t virtualKey)
    {
        window->DispatchKey(LKeyParam::Create(KeyCode(virtualKey, true, 0, 0), 1));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < until)
        {
            app->ProcessNotifications(true);
            window->ProcessQueuedInput(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        app->ProcessNotifications(true);
        window->ProcessQueuedInput(false);
    };
    const auto focus = [this]
    { return Narrow(window->GetFocusControl() ? window->GetFocusControl()->GetName() : WideString()); };

    ASSERT_TRUE(OpenDialog(u"dialogAbout"));
    EXPECT_EQ(focus(), "buttonOK");
    press(VK::kReturn);
    EXPECT_EQ(services.endings, std::vector<int32_t>{LDialog::kResultOK});
    EXPECT_TRUE(spawns.calls.empty()) << "Return opened the support site";

    ASSERT_TRUE(OpenDialog(u"dialogAbout"));
    press(VK::kTab);
    EXPECT_EQ(focus(), "buttonSupport");
    press(VK::kReturn);
    EXPECT_EQ(spawns.calls,
              (std::vector<std::vector<std::string>>{{"xdg-open", "https://velunar.com/support"}}));
    EXPECT_TRUE(services.endings.empty()) << "the about box stays open";
    press(VK::kTab);
    EXPECT_EQ(focus(), "buttonOK");
}

TEST_F(AboutDialog, ThePointerShowsTheHandOverTheSupportButtonOnly)
{
    ASSERT_TRUE(OpenDialog(u"dialogAbout"));
    const CursorHandle hand = app->LoadCursor(WideString(u"UI_CURSOR_HAND"));
    ASSERT_NE(hand, CursorHandle(0));
    EXPECT_EQ(Child(u"buttonSupport")->GetHoverCursor(), hand);
    EXPECT_NE(Child(u"buttonOK")->GetHoverCursor(), hand);
}

} // namespace
} // namespace DialogsTest
