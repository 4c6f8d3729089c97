// The Help menu as a user uses it: the about box with the program's version
// and legal text, its support button opening the web site once per click
// (or the box telling the user that it cannot be opened), its keys under a
// window manager, and the user guide handed to the desktop's opener (or the
// box telling the user that it cannot be opened).
#include "JourneySupport.h"

#include "framework/runtime/NotificationId.h"
#include "platform/Shell.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <fstream>

namespace Journey
{
namespace SV_TEST_LOCAL
{

const char16_t* const kAbout = LDeviceView::kAboutDialogName;

bool AboutShown()
{
    return WindowReady(kAbout) != nullptr;
}

void ClickInAbout(const char16_t* name)
{
    Platform::OSWindow* window = WindowShowing(kAbout);
    ClickControl(*window, FindNamed(window->GetRootWindow()->GetRootControl(), name));
}

// The name of the about box's focus control ("" without one).
std::string AboutFocus()
{
    Platform::OSWindow* window = WindowShowing(kAbout);
    const RCPtr<LControl> focus = window != nullptr ? window->GetRootWindow()->GetFocusControl() : RCPtr<LControl>();
    return focus ? Narrow(focus->GetName()) : std::string();
}

// Help > About; the box shows, painted, with the keyboard (the window
// manager gives it the focus).
Steps OpenAbout()
{
    return Join({ChooseMenuItem(1, NID_MENU_HELP_ABOUT_REQ),
                 {{[] {
                       return AboutShown() &&
                              gtk_window_has_toplevel_focus(GTK_WINDOW(WindowShowing(kAbout)->GetGtkWindow()));
                   },
                   nullptr}}});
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

// The about box has the keyboard, on OK, its default button: Return or
// Space closes the box and opens nothing; Tab moves on to the support
// button, whose Return and Space open the site (once each), and Escape
// closes the box as OK does; in both skins, under a window manager.
TEST(Journey, J6_TheAboutBoxAnswersReturnSpaceAndEscapeInBothSkins)
{
    SV_REQUIRE_DISPLAY();
    const struct
    {
        const char* skin;
        double resolution;
    } skins[] = {{"Skin1", 96.0}, {"HighDPI", 192.0}};
    for (const auto& skin : skins)
    {
        SCOPED_TRACE(skin.skin);
        TempHome home;
        WindowManager manager(home);
        ASSERT_TRUE(manager.Started());
        InProcessEditor editor(home);
        editor.setup.startup.screenResolution = [&skin] { return skin.resolution; };
        std::string focusAtStart;
        int32_t skinShown = -1;
        const auto closed = [] { return WindowShowing(kAbout) == nullptr; };
        const Steps steps = Join({
            StartSteps(),
            OpenAbout(),
            {{nullptr,
              [&] {
                  skinShown = App()->GetControlFactory()->GetCurrentSkinIndex();
                  focusAtStart = AboutFocus();
                  Tap(XK_Return);
              }}},
            {{closed, nullptr}},
            RefocusMain(),
            OpenAbout(),
            {{[] { return AboutFocus() == "buttonOK"; }, [] { Tap(XK_space); }}},
            {{closed, nullptr}},
            RefocusMain(),
            OpenAbout(),
            {{nullptr, [] { Tap(XK_Tab); }}},
            {{[] { return AboutFocus() == "buttonSupport"; }, [] { Tap(XK_Return); }}},
            {{[&] { return editor.opened.size() == 1; }, [] { Tap(XK_space); }}},
            {{[&] { return editor.opened.size() == 2; }, [] { Tap(XK_Escape); }}},
            {{closed, nullptr}},
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
        EXPECT_EQ(skin.resolution > 96.0 ? 0 : 1, skinShown);
        EXPECT_EQ("buttonOK", focusAtStart);
        const std::vector<std::string> site{"xdg-open", "https://velunar.com/support"};
        EXPECT_EQ((std::vector<std::vector<std::string>>{site, site}), editor.opened)
            << "OK's keys open nothing";
    }
}

// Without an opener that starts (none on the PATH, or one that may not be
// run), the support button says so in a box that gives the address, as the
// user guide's box does; the about box stays.
TEST(Journey, J6_ASupportSiteThatCannotBeOpenedIsSaidInABox)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    const std::filesystem::path empty = home.home / "bin-empty";
    const std::filesystem::path broken = home.home / "bin-broken";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(broken);
    // An opener that is there but may not be run.
    std::ofstream(broken / "xdg-open") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(broken / "xdg-open", std::filesystem::perms::owner_read);
    const char* const pathWas = std::getenv("PATH");
    const std::string savedPath = pathWas != nullptr ? pathWas : "";
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    for (const std::filesystem::path& folder : {empty, broken})
    {
        SCOPED_TRACE(folder.filename().string());
        InProcessEditor editor(home);
        // The real opener, looked for on this PATH.
        Platform::SetShellSpawnFunction(nullptr);
        BoxText support;
        bool aboutStayed = false;
        const Steps steps = Join({
            StartSteps(),
            OpenAbout(),
            {{nullptr,
              [&] {
                  g_setenv("PATH", folder.c_str(), TRUE);
                  ClickInAbout(u"buttonSupport");
              }}},
            CloseMessageBoxByKey(support, XK_Return),
            {{AboutShown,
              [&] {
                  g_setenv("PATH", savedPath.c_str(), TRUE);
                  aboutStayed = true;
                  ClickInAbout(u"buttonOK");
              }}},
            {{[] { return WindowShowing(kAbout) == nullptr; }, nullptr}},
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
        g_setenv("PATH", savedPath.c_str(), TRUE);
        EXPECT_EQ("Support web site", support.title);
        EXPECT_EQ("The support web site could not be opened.\nPlease visit it in your web browser:\n"
                  "https://velunar.com/support",
                  support.text);
        EXPECT_TRUE(aboutStayed);
    }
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

// A variable as this test program was started with it (the process changes
// its own environment later), "unset" when it was not.
std::string StartedWith(const std::string& name)
{
    std::ifstream in("/proc/self/environ", std::ios::binary);
    std::string entry;
    while (std::getline(in, entry, '\0'))
    {
        if (entry.compare(0, name.size() + 1, name + "=") == 0)
            return entry.substr(name.size() + 1);
    }
    return "unset";
}

// The program runs with a window scale of 1, without OpenGL in GDK and
// without the accessibility bridge; the guide's viewer gets those variables
// as the program was given them, so that it shows at the desktop's scale and
// a screen reader reads it.
TEST(Journey, J7_TheUserGuidesViewerGetsTheEnvironmentTheProgramWasGiven)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    std::ofstream(home.program / kGuideName) << "%PDF-1.4\n";
    const std::filesystem::path bin = home.home / "bin";
    const std::filesystem::path seen = home.home / "seen";
    std::filesystem::create_directories(bin);
    // An opener that notes its environment.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"${GDK_SCALE-unset}|${GDK_GL-unset}|${NO_AT_BRIDGE-unset}\" > \""
                                    << seen.string() << ".part\" && mv \"" << seen.string() << ".part\" \""
                                    << seen.string() << "\"\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* const pathWas = std::getenv("PATH");
    const std::string savedPath = pathWas != nullptr ? pathWas : "";
    InProcessEditor editor(home);
    Platform::SetShellSpawnFunction(nullptr);
    g_setenv("PATH", (bin.string() + ":" + savedPath).c_str(), TRUE);
    const Steps steps = Join({
        StartSteps(),
        ChooseMenuItem(1, NID_MENU_HELP_OPEN_USER_GUIDE_REQ),
        {{[&] { return std::filesystem::exists(seen); }, nullptr}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    g_setenv("PATH", savedPath.c_str(), TRUE);
    std::ifstream in(seen);
    std::string environment;
    ASSERT_TRUE(std::getline(in, environment)) << "the opener did not run";
    EXPECT_EQ(StartedWith("GDK_SCALE") + "|" + StartedWith("GDK_GL") + "|" + StartedWith("NO_AT_BRIDGE"), environment);
    EXPECT_STREQ("1", std::getenv("GDK_SCALE")) << "the program's own";
    EXPECT_STREQ("1", std::getenv("NO_AT_BRIDGE")) << "the program's own";
}

} // namespace
} // namespace Journey
