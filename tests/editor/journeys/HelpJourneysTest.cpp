// The Help menu as a user uses it: the about box with the program's version
// and legal text, its support button opening the web site once per click,
// and the user guide handed to the desktop's opener (or the box telling the
// user that it cannot be opened).
#include "JourneySupport.h"

#include "framework/runtime/NotificationId.h"
#include "platform/Shell.h"

#include <fstream>

namespace Journey
{
namespace SV_TEST_LOCAL
{

const char16_t* const kAbout = LDeviceView::kAboutDialogName;

bool AboutShown()
{
    Platform::OSWindow* window = WindowShowing(kAbout);
    return window != nullptr && gtk_widget_get_mapped(window->GetDrawingArea()) && !window->IsPaintPending();
}

void ClickInAbout(const char16_t* name)
{
    Platform::OSWindow* window = WindowShowing(kAbout);
    ClickControl(*window, FindNamed(window->GetRootWindow()->GetRootControl(), name));
}

std::string LabelOf(const char16_t* name)
{
    Platform::OSWindow* window = WindowShowing(kAbout);
    const RCPtr<LControl> label = FindNamed(window->GetRootWindow()->GetRootControl(), name);
    return label ? Narrow(label->GetLabelText()) : "(none)";
}

TEST(Journey, J6_AboutShowsTheVersionAndLegalTextAndEachSupportClickOpensTheSiteOnce)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    std::string version;
    std::string legal;
    size_t openedAfterFirst = 0;
    const Steps steps = Join({
        StartSteps(),
        ChooseMenuItem(1, NID_MENU_HELP_ABOUT_REQ),
        {{AboutShown,
          [&] {
              version = LabelOf(u"labelProduct");
              legal = LabelOf(u"labelCopyright");
              ClickInAbout(u"buttonSupport");
          }}},
        {{[&] { return editor.opened.size() == 1; },
          [&] {
              openedAfterFirst = editor.opened.size();
              ClickInAbout(u"buttonSupport");
          }}},
        {{[&] { return editor.opened.size() == 2 && AboutShown(); }, [] { ClickInAbout(u"buttonOK"); }}},
        {{[] { return WindowShowing(kAbout) == nullptr; }, nullptr}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ("1.0.4", version);
    EXPECT_EQ("Copyright (C) 2026 Sorvane. All rights reserved.", legal);
    EXPECT_EQ(1u, openedAfterFirst);
    const std::vector<std::string> site{"xdg-open", "https://velunar.com/support"};
    EXPECT_EQ((std::vector<std::vector<std::string>>{site, site}), editor.opened);
}

TEST(Journey, J7_TheUserGuideGoesToTheOpenerAndAMissingGuideGivesItsBox)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const std::filesystem::path guide = home.program / kGuideName;
    std::ofstream(guide) << "%PDF-1.4\n";
    BoxText missing;
    const Steps steps = Join({
        StartSteps(),
        ChooseMenuItem(1, NID_MENU_HELP_OPEN_USER_GUIDE_REQ),
        {{[&] { return editor.opened.size() == 1; }, [&] { std::filesystem::remove(guide); }}},
        RefocusMain(),
        ChooseMenuItem(1, NID_MENU_HELP_OPEN_USER_GUIDE_REQ),
        CloseMessageBox(missing),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    ASSERT_EQ(1u, editor.opened.size()) << "the missing guide is not handed on";
    EXPECT_EQ((std::vector<std::string>{"xdg-open", Platform::FileUri(guide.string())}), editor.opened[0]);
    EXPECT_EQ("User Guide", missing.title);
    EXPECT_NE(std::string::npos, missing.text.find(kGuideName)) << missing.text;
}

} // namespace
} // namespace Journey
