// The keyboard's chord and arpeggiator pages as a user works them, X events
// only: a custom chord note, a first note set above the last and put right
// by the page a moment later, and an arpeggiator step moved to its lowest
// note.
#include "UserPageSteps.h"

namespace Journey
{
namespace SV_TEST_LOCAL
{

constexpr const char* kChord = "editPanel/keyboard/tabControl/pageHolder/chord";
constexpr const char* kArp = "editPanel/keyboard/tabControl/pageHolder/arp";

std::string Under(const char* page, const char* path)
{
    return std::string(page) + "/" + path;
}

std::string ShownItem(const std::string& path)
{
    const RCPtr<LComboBox> combo = DynamicCastRCPtr<LComboBox>(OnPage(path));
    return combo && combo->GetSelectedIndex() >= 0 ? Narrow(combo->GetItemText(combo->GetSelectedIndex()))
                                                   : std::string();
}

TEST(Journey, UserKeyboardEndToEnd)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    std::string firstAfterCheck;
    bool stepsShown = false;

    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        ClickOnPageUntil("controlNavigation/keyboardGroup/keyboard1/button",
                         [] { return OnPage("editPanel/keyboard")->IsVisible(true); }),
        ClickOnPageUntil("editPanel/keyboard/tabControl/buttonHolder/chord", [] { return OnPage(kChord)->IsVisible(true); }),
        // Mode "Custom" shows the six notes; NOTE 3 "Db (1)" (item 2 after
        // "Off" and "C (1)") stores 37.
        ChooseOnPage(Under(kChord, "mode/comboBox"), 1),
        {{[] { return ValueOf(3864) == Bytes{0x01} && OnPage(Under(kChord, "userChordNote3"))->IsVisible(true); },
          nullptr}},
        ChooseOnPage(Under(kChord, "userChordNote3/comboBox"), 2),
        {{[] { return ValueOf(3869) == Bytes{0x25}; }, nullptr}},
        // Split on; LAST "C (4)", then FIRST "C (5)": the page puts the
        // first note back to the last one a moment later.
        ChooseOnPage(Under(kChord, "split/comboBox"), 1),
        {{[] { return OnPage(Under(kChord, "startNote"))->IsVisible(true); }, nullptr}},
        ChooseOnPage(Under(kChord, "endNote/comboBox"), 36),
        {{[] { return ValueOf(3861) == Bytes{0x48}; }, nullptr}},
        ChooseOnPage(Under(kChord, "startNote/comboBox"), 48),
        {{[] { return ValueOf(3860) == Bytes{0x48} && ShownItem(Under(kChord, "startNote/comboBox")) == "C (4)"; },
          [&] { firstAfterCheck = ShownItem(Under(kChord, "startNote/comboBox")); }}},
        // The arpeggiator's steps; step 1 down to -12.
        ClickOnPageUntil("editPanel/keyboard/tabControl/buttonHolder/arp", [] { return OnPage(kArp)->IsVisible(true); }),
        {{[] { return OnPage(kArp)->IsVisible(true); },
          [&] { stepsShown = OnPage(Under(kArp, "userArp/arpStep1"))->IsVisible(true); }}},
        // Step 1's thumb dragged below the slider's end.
        {{Painted,
          [] {
              const RCPtr<LControl> thumb = OnPage(Under(kArp, "userArp/arpStep1/note/parameterControl/thumb"));
              ASSERT_TRUE(thumb);
              const PointT<double> origin = thumb->GetOriginInRoot();
              const RectD frame = thumb->GetFrameRect();
              const PointT<int32_t> at = WindowTest::OnScreen(*MainWindow(), int32_t(origin.x + frame.width / 2),
                                                              int32_t(origin.y + frame.height / 2));
              MovePointer(at.x, at.y);
              Button(1, true);
          }},
         {Painted,
          [] {
              const RCPtr<LControl> slider = OnPage(Under(kArp, "userArp/arpStep1/note/parameterControl"));
              const PointT<double> origin = slider->GetOriginInRoot();
              const RectD frame = slider->GetFrameRect();
              const PointT<int32_t> below = WindowTest::OnScreen(
                  *MainWindow(), int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height + 40));
              MovePointer(below.x, below.y - 20);
              MovePointer(below.x, below.y);
          }},
         {Painted, [] { Button(1, false); }}},
        {{[] { return ValueOf(3826) == Bytes{0x00}; }, nullptr}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ(firstAfterCheck, "C (4)");
    EXPECT_TRUE(stepsShown);
}

} // namespace
} // namespace Journey
