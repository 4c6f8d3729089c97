// The DAW page as a user works it: a fader of bank 2 chosen on the picture,
// its mode and controller set in its edit panel, the edit found in the
// engine, on the picture and in a saved file; a loaded DAW preset shown at
// once; the selection mark following the banks; the metronome's hot key.
#include "JourneySupport.h"

#include "editor/panels/daw/DawPresetPadViewPanel.h"
#include "editor/panels/daw/DawPresetPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <X11/keysym.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;

RCPtr<LControl> DawPage()
{
    const RCPtr<LTabControl> tabs = DeviceView() ? DeviceView()->GetTabControl() : RCPtr<LTabControl>();
    return tabs ? tabs->GetPageByName(WideString(LDeviceView::kDawPageName)) : RCPtr<LControl>();
}

RCPtr<LControl> OnPage(const char16_t* name)
{
    const RCPtr<LControl> page = DawPage();
    return page ? FindNamed(page, name) : RCPtr<LControl>();
}

// The picture's "button" of an item.
RCPtr<LControl> ItemButton(const char16_t* item)
{
    const RCPtr<LControl> found = OnPage(item);
    return found ? found->FindChildByName(WideString(u"button")) : RCPtr<LControl>();
}

// Clicks an item's picture until its mark is on (see ClickUntil).
Steps ClickItem(const char16_t* item)
{
    return ClickUntil([item] { return ItemButton(item); },
                      [item] {
                          const RCPtr<LControl> button = ItemButton(item);
                          return button && button->GetValue() == 1.0;
                      },
                      Narrow(WideString(item)));
}

// Clicks a bank button until it is the active one and the window painted.
Steps ClickBank(int bank)
{
    static const char16_t* const names[] = {u"bank1", u"bank2", u"bank3", u"bank4"};
    const char16_t* name = names[bank - 1];
    return ClickUntil([name] { return OnPage(name); },
                      [name] { return OnPage(name)->GetValue() == 1.0 && Painted(); },
                      Narrow(WideString(name)));
}

bool Shown(const char16_t* panel)
{
    const RCPtr<LControl> found = OnPage(panel);
    return found && found->IsVisible(true);
}

std::string Header(const char16_t* panel)
{
    const RCPtr<LControl> found = OnPage(panel);
    const RCPtr<LControl> label = found ? found->FindChildByName(WideString(u"label")) : RCPtr<LControl>();
    return label ? Narrow(label->GetLabelText()) : std::string();
}

// The marked items of the picture.
std::vector<std::string> Marked()
{
    std::vector<std::string> names;
    RCPtrArray<LControl> buttons;
    OnPage(u"controlNavigation")->FindDescendantsByName(WideString(u"button"), buttons);
    for (int32_t i = 0; i < buttons.GetCount(); ++i)
        if (buttons.GetItem(unsigned(i))->GetValue() >= 0.5)
            names.push_back(Narrow(buttons.GetItem(unsigned(i))->GetParent()->GetName()));
    return names;
}

TEST(Journey, DawFaderOfBank2SetToCC74ReachesEnginePictureAndFile)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const fs::path before = home.documents / (std::string("before") + kDawExtension);
    const fs::path after = home.documents / (std::string("after") + kDawExtension);
    auto mode = std::make_shared<RCPtr<LComboBox>>();
    auto ccText = std::make_shared<RCPtr<LControl>>();
    std::string header;
    std::string summary;
    std::string hint;
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kDawPageName),
        // The file of the defaults, for the comparison.
        {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}},
        AnswerChooser("before"),
        {{[&] { return Chooser() == nullptr && fs::exists(before); }, nullptr}},
        RefocusMain(),
        ClickBank(2),
        ClickItem(u"slider3"),
        // The panel shows the fader's values once the engine's answer to the
        // click has come back: its mode box then shows the stored mode.
        {{[] {
              return Shown(u"sliderEditPanel") && Painted() &&
                     ListShowsStoredValue(FindNamed(FindNamed(OnPage(u"sliderEditPanel"), u"mode"), u"comboBox"), 3937);
          },
          [&] {
              header = Header(u"sliderEditPanel");
              *mode = DynamicCastRCPtr<LComboBox>(FindNamed(FindNamed(OnPage(u"sliderEditPanel"), u"mode"), u"comboBox"));
              ASSERT_TRUE(*mode);
          }}},
        ClickUntil([mode] { return RCPtr<LControl>(*mode); },
                   [mode] { return (*mode)->IsOpen() && (*mode)->GetListBox() && Painted(); }, "the mode box"),
        // "CC", the first row of the list.
        {{nullptr,
          [mode] {
              if ((*mode)->GetListBox()->GetRowIndex(0) < 0)
                  Tap(XK_Home);
          }},
         {[mode] { return (*mode)->GetListBox()->GetRowIndex(0) >= 0 && Painted(); }, nullptr}},
        ClickUntil(
            [mode] {
                const RCPtr<LListBox> list = (*mode)->IsOpen() ? (*mode)->GetListBox() : RCPtr<LListBox>();
                return list ? RCPtr<LControl>(list->GetRowControl(list->GetRowIndex(0))) : RCPtr<LControl>();
            },
            [mode] { return !(*mode)->IsOpen() && ValueOf(3937) == Bytes{0x00} && Painted(); }, "the mode list's CC row"),
        {{nullptr, [ccText] { *ccText = FindNamed(FindNamed(OnPage(u"sliderEditPanel"), u"cc"), u"textBox"); }}},
        ClickUntil([ccText] { return *ccText; }, [ccText] { return (*ccText)->HasFocus(); }, "the CC box"),
        {{nullptr,
          [] {
              Tap(XK_End);
              for (int i = 0; i < 4; ++i)
                  Tap(XK_BackSpace);
              Type("74");
              Tap(XK_Return);
          }},
         // The change comes back to the picture on a later pass.
         {[] { return ValueOf(3938) == Bytes{0x4A} && Narrow(FindNamed(OnPage(u"slider3"), u"messageLabel")->GetLabelText()) != "CC: 11"; },
          [&] {
              const RCPtr<LControl> view = OnPage(u"slider3");
              summary = Narrow(FindNamed(view, u"messageLabel")->GetLabelText());
              hint = Narrow(view->GetTooltipText());
          }}},
        RefocusMain(),
        {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}},
        AnswerChooser("after"),
        {{[&] { return Chooser() == nullptr && fs::exists(after); }, nullptr}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ("Bank 2 Fader 3", header);
    EXPECT_EQ("CC: 74", summary);
    EXPECT_EQ("Slider: 12\nChannel: Global\nCC: 74", hint);
    const Bytes defaults = ReadFile(before);
    const Bytes saved = ReadFile(after);
    ASSERT_EQ(defaults.size(), saved.size());
    ASSERT_GT(saved.size(), 98500u);
    EXPECT_EQ(0x00, saved[98475]);
    EXPECT_EQ(0x4A, saved[98500]);
    for (size_t i = 0; i < saved.size(); ++i)
    {
        if (i == 98475 || i == 98500)
            continue;
        ASSERT_EQ(defaults[i], saved[i]) << "byte " << i;
    }
}

TEST(Journey, DawLoadShowsAtOnceMarksFollowTheBanksAndTheMetronomeKeyStandsAlone)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    // Lower case: the name is typed into the chooser.
    const fs::path file = home.documents / "shifted.velunarpro49dawpreset";
    std::vector<std::string> beforeLoad;
    std::vector<std::string> afterLoad;
    std::vector<std::string> expected;
    std::vector<std::string> onBank3;
    std::vector<std::string> backOnBank2;
    std::vector<bool> hotKeysShown;
    std::string metronomeHeader;
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kDawPageName),
        {{nullptr,
          [&] {
              for (const char16_t* pad : {u"pad1", u"pad2", u"pad16"})
                  beforeLoad.push_back(Narrow(OnPage(pad)->GetTooltipText()));
              WriteFile(file, EncodePresetFile(Shifted(Snapshot(), 5)));
              Chord({XK_Control_L}, XK_o);
          }}},
        AnswerChooser("shifted.velunarpro49dawpreset"),
        // The views of the shown bank read the loaded values at once.
        {{[&] { return Chooser() == nullptr && Narrow(OnPage(u"pad1")->GetTooltipText()) != beforeLoad[0] && Painted(); },
          [&] {
              for (const char16_t* pad : {u"pad1", u"pad2", u"pad16"})
              {
                  afterLoad.push_back(Narrow(OnPage(pad)->GetTooltipText()));
                  // The pad's own view rebuilt from the engine.
                  auto* view = dynamic_cast<LDawPresetPadViewPanel*>(OnPage(pad).Get());
                  ASSERT_NE(nullptr, view);
                  expected.push_back(Narrow(view->BuildHintText()));
              }
          }}},
        RefocusMain(),
        ClickBank(2),
        ClickItem(u"pad3"),
        ClickBank(3),
        {{nullptr, [&] { onBank3 = Marked(); }}},
        ClickBank(2),
        {{nullptr, [&] { backOnBank2 = Marked(); }}},
        ClickItem(u"metronome"),
        {{[] { return Shown(u"hotKeyGroupEditPanel"); },
          [&] {
              for (const char16_t* key : {u"hotkey1", u"hotkey2", u"hotkey3", u"hotkey4"})
                  hotKeysShown.push_back(Shown(key));
              metronomeHeader = Narrow(FindNamed(OnPage(u"hotkey1"), u"label")->GetLabelText());
          }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ(expected, afterLoad);
    EXPECT_EQ(std::vector<std::string>{}, onBank3);
    EXPECT_EQ(std::vector<std::string>{"pad3"}, backOnBank2);
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), hotKeysShown);
    EXPECT_EQ("Metronome Hot Key", metronomeHeader);
}

} // namespace
} // namespace Journey
