// The window's focus with the controls' own focus handling: the focus a
// window gives up when it is deactivated comes back to the same control, and
// Ctrl+Tab, which leaves the top control, wraps around inside the only
// window.
#include "FocusTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace FocusTest;

std::string Scene()
{
    return Key("root", "",
               Key("a", "TabStop=\"1\"") +
                   Key("box", "TabStop=\"2\"", Key("c1", "TabStop=\"1\"") + Key("c2", "TabStop=\"2\"")) +
                   Key("d", "TabStop=\"3\""));
}

TEST(RootWindowFocus, TheFocusGivenUpOnDeactivationComesBackToTheSameControl)
{
    FocusFixture f(Scene());
    ASSERT_TRUE(f.Show(u"root"));
    ASSERT_GE(f.Find("c2")->SetFocus(true), 0);
    ASSERT_EQ("root:C box:C c2:F | window:c2", f.FocusState());

    f.window->OnKillFocus();
    EXPECT_EQ("| window:-", f.FocusState());
    EXPECT_EQ(f.Find("c2").Get(), f.window->GetSavedFocusControl().Get());

    f.window->RestoreFocus();
    EXPECT_EQ("root:C box:C c2:F | window:c2", f.FocusState());

    // A saved control that left the tree is not brought back: the window's
    // first control takes the focus.
    f.window->OnKillFocus();
    f.Find("box")->Detach();
    f.window->RestoreFocus();
    EXPECT_EQ("root:C a:F | window:a", f.FocusState());
}

// The window may come to name no focus control while a control still
// carries the focus mark (a tree made with the focus becomes the root
// control, which starts the window without a focus control).  The focus
// given to the tree then, or restored, names that control again, so that
// keys reach it.
TEST(RootWindowFocus, AControlStillMarkedWithTheFocusBecomesTheWindowsFocusControlAgain)
{
    FocusFixture f(Scene());
    ASSERT_TRUE(f.Show(u"root"));
    struct Case
    {
        const char* name;
        std::function<void()> focus;
    };
    const Case cases[] = {
        {"the root control takes the focus", [&f] { f.window->GetRootControl()->SetFocus(true); }},
        {"the window's focus is restored", [&f] { f.window->RestoreFocus(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_GE(f.Find("c2")->SetFocus(true), 0);
        f.window->SaveAndClearFocus();
        ASSERT_EQ("root:C box:C c2:F | window:-", f.FocusState());
        c.focus();
        EXPECT_EQ("root:C box:C c2:F | window:c2", f.FocusState());
    }
}

TEST(RootWindowFocus, CtrlTabOutOfTheTopControlWrapsAroundInTheOnlyWindow)
{
    FocusFixture f(Scene());
    ASSERT_TRUE(f.Show(u"root"));
    const uint32_t ctrl = KeyCode::kModCtrl;
    const uint32_t shift = KeyCode::kModShift;
    struct Case
    {
        const char* from;
        uint32_t modifiers;
        const char* to;
    };
    const Case cases[] = {
        {"d", ctrl, "a"},         // the window's first focusable control
        {"a", ctrl | shift, "d"}, // backwards: its last
        {"c2", ctrl, "d"},        // leaving the container is the controls' own walk
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        ASSERT_GE(f.Find(c.from)->SetFocus(true), 0);
        f.window->DispatchKey(KeyOf(VK::kTab, c.modifiers));
        ASSERT_TRUE(f.window->GetFocusControl());
        EXPECT_EQ(c.to, Narrow(f.window->GetFocusControl()->GetName()));
    }

    // An inactive or modal window keeps its focus where it is.
    for (const bool modal : {false, true})
    {
        ASSERT_GE(f.Find("d")->SetFocus(true), 0);
        f.fake.active = modal;
        f.fake.modal = modal;
        f.window->DispatchKey(KeyOf(VK::kTab, ctrl));
        EXPECT_EQ("root:C d:F | window:d", f.FocusState()) << (modal ? "modal" : "inactive");
    }
}

} // namespace
