// The user preset's pads and back button as a user works them, X events
// only: a pad of bank 4 set to Note 40 and coloured red, seen on its
// picture and in its tool tip; the back button set to follow the DAW.
#include "UserPageSteps.h"

#include "framework/controls/TextBox.h"

namespace Journey
{
namespace SV_TEST_LOCAL
{

constexpr const char* kPadPicture = "controlNavigation/padGroup/pad16";
constexpr const char* kNoteBox = "editPanel/pad/tabControl/pageHolder/note/note/parameterControl/numericUpDown/textBox";

TEST(Journey, UserPadsEndToEnd)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    std::string header;
    std::string tip;
    std::string backSummary;
    bool notePageShown = false;
    bool backPagesHidden = false;
    int32_t swatchLook = -1;

    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        ClickOnPageUntil("controlNavigation/bankButtons/bank4", [] { return Screen()->GetActiveBank() == 4; }),
        ClickOnPageUntil(std::string(kPadPicture) + "/button", [] { return OnPage("editPanel/pad")->IsVisible(true); }),
        {{[] { return OnPage("editPanel/pad")->IsVisible(true) && Painted(); },
          [&] { header = TextOf("editPanel/pad/label"); }}},
        // The panel shows the pad's values once the engine's answer to the
        // click has come back (the stored mode is "Note").
        {{[] { return ListShowsStoredValue(OnPage("editPanel/pad/mode/comboBox"), 3702); }, nullptr}},
        // Mode "CC", then "Note"; the note page follows the stored mode.
        ChooseOnPage("editPanel/pad/mode/comboBox", 0),
        {{[] { return ValueOf(3702) == Bytes{0x00}; }, nullptr}},
        ChooseOnPage("editPanel/pad/mode/comboBox", 6),
        {{[] { return ValueOf(3702) == Bytes{0x06} && OnPage(kNoteBox) && OnPage(kNoteBox)->IsVisible(true); },
          [&] { notePageShown = true; }}},
        ClickOnPageUntil(kNoteBox, [] { return OnPage(kNoteBox)->HasFocus(); }),
        {{[] { return OnPage(kNoteBox)->HasFocus(); },
          [] {
              Tap(XK_End);
              for (int i = 0; i < 4; ++i)
                  Tap(XK_BackSpace);
              Type("40");
              Tap(XK_Return);
          }}},
        {{[] { return ValueOf(3727) == Bytes{0x28} && TextOf(std::string(kPadPicture) + "/messageLabel") == "NT: 40"; },
          nullptr}},
        ReadToolTip(kPadPicture, tip),
        // Colour "Red" (item 10): the swatch shows its look.
        ChooseOnPage("editPanel/pad/color1/comboBox", 10),
        // (The engine holds the value at once; the picture shows it once the
        // change has come back.)
        {{[] {
              return ValueOf(3700) == Bytes{0x0A} &&
                     OnPage(std::string(kPadPicture) + "/colorLabel")->GetCurrentLookIndex() == 10;
          },
          [&] { swatchLook = OnPage(std::string(kPadPicture) + "/colorLabel")->GetCurrentLookIndex(); }}},
        // The back button follows the DAW: no pages, "DAW" on its picture.
        ClickOnPageUntil("controlNavigation/backButtonGroup/backButton1/button",
                         [] { return OnPage("editPanel/backButton")->IsVisible(true); }),
        {{[] { return OnPage("editPanel/backButton")->IsVisible(true); }, nullptr}},
        ChooseOnPage("editPanel/backButton/mode/comboBox", 2),
        {{[] { return ValueOf(3766) == Bytes{0x02} && TextOf("controlNavigation/backButtonGroup/backButton1/messageLabel") == "DAW"; },
          [&] {
              backPagesHidden = !OnPage("editPanel/backButton/tabControl")->IsVisible(true);
              backSummary = TextOf("controlNavigation/backButtonGroup/backButton1/messageLabel");
          }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ(header, "Bank 4, Pad 16");
    EXPECT_TRUE(notePageShown);
    EXPECT_NE(tip.find("Pad: 64"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Channel: Global"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Note: 40"), std::string::npos) << tip;
    EXPECT_EQ(swatchLook, 10);
    EXPECT_TRUE(backPagesHidden);
    EXPECT_EQ(backSummary, "DAW");
}

} // namespace
} // namespace Journey
