// The DAW page on the real main control: the edit-panel host, the screen's
// start-up, the click and hot-key tables, the banks and the value router.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/DawPresetEditPanel.h"
#include "editor/panels/daw/DawPresetPanel.h"
#include "framework/controlbase/Button.h"
#include "framework/controls/Label.h"
#include "framework/runtime/ScratchFolder.h"

#include <cstdio>

#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawPresetEditPanel;
using SV::LDawPresetPanel;
using SV::RCPtr;
using PanelHarness::BufferOf;
using PanelHarness::Narrow;

// Checks the page through the bench's text commands, such as "click", "bank", "shown" and
// "highlighted", and compares the answers with ids written out in tables. The fixture opens the
// page and keeps its two halves: the screen with the clickable items, and the host that shows one
// edit panel at a time. A click binds an item's block of ids to a panel and marks the item; a bank
// change binds the views anew while the open panel keeps its block. The device model, built on
// first use and then shared, serves as a second source for where a block starts. The closing tests
// call the screen directly for its names, getters and value routing.
const std::vector<SV::DeviceModelTableRow>& Model()
{
    static const std::vector<SV::DeviceModelTableRow> rows = SV::BuildDeviceModelTable();
    return rows;
}

class DawPageTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Opening the page comes before the lookups, because both paths are resolved inside it.
        ASSERT_TRUE(bench.OpenPage(SV::WideString(u"dawPresetEditor"))) << bench.error;
        screen = Child<LDawPresetPanel>("controlNavigation");
        host = Child<LDawPresetEditPanel>("editPanel");
        ASSERT_TRUE(screen);
        ASSERT_TRUE(host);
    }

    void TearDown() override
    {
        // Both pointers are let go before the base class tears down, as they would otherwise keep
        // the controls alive beyond it.
        screen = nullptr;
        host = nullptr;
        PanelFixture::TearDown();
    }

    // Returns the command's answer as text. A bank change or a click that works answers with
    // nothing, a query with one line that ends in a line break, which is why the expected texts
    // below carry "\n".
    std::string Run(const std::string& line) { return bench.Execute(line); }
    std::string Text(const std::string& path) const
    {
        const RCPtr<SV::LControl> control = bench.Resolve(path);
        return control ? Narrow(control->GetLabelText()) : std::string("<none>");
    }

    RCPtr<LDawPresetPanel> screen;
    RCPtr<LDawPresetEditPanel> host;
};

// --- The host ------------------------------------------------------------------

TEST_F(DawPageTest, HostShowsOnePanelPerKindAndNoneForOtherKinds)
{
    // The position in this list is the kind's number, so the order is part of the test.
    const char* names[] = {"buttonEditPanel",      "channelModeButtonEditPanel", "dawButtonEditPanel",
                           "encoderEditPanel",     "hotKeyGroupEditPanel",       "knobEditPanel",
                           "padEditPanel",         "sliderEditPanel"};
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        EXPECT_EQ(SV::S_OK, host->ShowEditPanel(kind)) << kind;
        // The answer goes on after the panel's name, so just the first part is compared: "shown "
        // has 6 characters and "padEditPanel" 12, which makes 18 for kind 6.
        EXPECT_EQ("shown " + std::string(names[kind]), Run("shown").substr(0, 6 + std::string(names[kind]).size()))
            << kind;
        // Counts the host's children directly, which also catches a former panel left visible
        // behind the new one.
        int visible = 0;
        for (int32_t i = 0; i < host->GetChildCount(); ++i)
            visible += host->GetChild(i)->IsVisible(false) ? 1 : 0;
        EXPECT_EQ(1, visible) << kind;
        EXPECT_TRUE(host->GetEditPanel(kind)->wrapsFocus) << kind;
        // Focus may rest on the panel itself or on something inside it.
        EXPECT_TRUE(host->GetEditPanel(kind)->ContainsFocus() || host->GetEditPanel(kind)->HasFocus()) << kind;
    }
    // Kind 8 is answered with S_OK although it has no panel; the others are errors. In both cases
    // the open panel goes away.
    for (const int32_t kind : {8, 9, -1, 1000})
    {
        // Opens a panel first, so that "shown none" means it was closed and not that none had been
        // open.
        host->ShowEditPanel(3);
        EXPECT_EQ(kind == 8 ? SV::S_OK : SV::E_FAIL, host->ShowEditPanel(kind)) << kind;
        EXPECT_EQ("shown none bank=1\n", Run("shown")) << kind;
        EXPECT_FALSE(host->GetEditPanel(kind)) << kind;
    }
    // Kind 4 is the group, not a hot key inside it.
    EXPECT_EQ(SV::WideString(u"hotKeyGroupEditPanel"), host->GetEditPanel(4)->GetName());
}

// --- Start-up ------------------------------------------------------------------

TEST_F(DawPageTest, StartsWithBankOneNothingSelectedAndTheFixedHotKeyTexts)
{
    EXPECT_EQ("shown none bank=1\n", Run("shown"));
    EXPECT_EQ("highlighted\n", Run("highlighted"));
    const char* items[] = {"pads1to4", "pads5to8", "pads9to12", "pads13to16", "metronome"};
    const char* texts[] = {"PADS 1 - 4", "PADS 5 - 8", "PADS 9 - 12", "PADS 13 - 16", "METRONOME"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(texts[i], Text(std::string("controlNavigation/hotKeyGroupPanel/") + items[i] + "/button"));
    // Every view is bound to bank 1.
    EXPECT_EQ(3881, dynamic_cast<LParameterizedModule*>(screen->GetViews(LDawPresetPanel::kSliders)[0].Get())
                        ->GetFirstParamID());
    // The views count from 0, so entry 15 is pad 16, whose block starts at 8122 + 11 * 15 = 8287.
    EXPECT_EQ(8122 + 11 * 15, dynamic_cast<LParameterizedModule*>(screen->GetViews(LDawPresetPanel::kPads)[15].Get())
                                  ->GetFirstParamID());
}

// --- The click table -------------------------------------------------------------

struct ClickCase
{
    // Set before the click, because it decides which of a banked group's blocks the item stands
    // for.
    int bank;
    const char* item;   // under the screen
    const char* panel;  // shown in the host
    // Expected first id: the group's first id + block * index, so slider 3 of bank 2 has 3881 + 5
    // * 11 = 3936.
    int32_t first;
    // Counts from 0 through the banks: slider 3 of bank 2 is 9 + 2 = 11, since a bank holds nine
    // sliders.
    int32_t index;
    // Number of ids that one item of the group takes up.
    int32_t block;
};

// Banked groups appear with a bank above 1 to show the step: button 5 of the mute group in bank 4
// is 3 * 8 + 4 = 28. The clip buttons, the encoder and the back button are clicked in higher banks
// as well, where their index must not move.
const ClickCase kClicks[] = {
    {2, "sliderGroupPanel/slider3", "sliderEditPanel", 3936, 11, 5},
    {1, "sliderGroupPanel/slider1", "sliderEditPanel", 3881, 0, 5},
    {4, "sliderGroupPanel/slider9", "sliderEditPanel", 3881 + 5 * 35, 35, 5},
    {4, "buttonGroupPanel/muteGroup/button5", "buttonEditPanel", 6822, 28, 30},
    {1, "buttonGroupPanel/recordGroup/button1", "buttonEditPanel", 4062, 0, 30},
    {3, "buttonGroupPanel/selectGroup/button8", "buttonEditPanel", 5022 + 30 * 23, 23, 30},
    {2, "buttonGroupPanel/soloGroup/button2", "buttonEditPanel", 6942 + 30 * 9, 9, 30},
    {3, "clipGroupPanel/clipButton2", "buttonEditPanel", 7932, 1, 30},
    {2, "knobGroupPanel/knob8", "knobEditPanel", 7962 + 5 * 15, 15, 5},
    {4, "padGroupPanel/pad16", "padEditPanel", 8815, 63, 11},
    {3, "encoderGroupPanel/encoder1", "encoderEditPanel", 8894, 0, 28},
    {2, "backButtonGroup/backButton1", "dawButtonEditPanel", 8922, 0, 8},
    {1, "bankButtonGroupPanel/leftBankButton", "dawButtonEditPanel", 8930, 0, 8},
    {1, "bankButtonGroupPanel/rightBankButton", "dawButtonEditPanel", 8938, 1, 8},
    {1, "modeButtonGroup/dawModeButton", "dawButtonEditPanel", 8946, 0, 8},
    {1, "modeButtonGroup/userPresetModeButton", "dawButtonEditPanel", 8954, 1, 8},
    {1, "transportButtonGroupPanel/rewindButton", "dawButtonEditPanel", 8962, 0, 8},
    {1, "transportButtonGroupPanel/forwardButton", "dawButtonEditPanel", 8970, 1, 8},
    {1, "transportButtonGroupPanel/playButton", "dawButtonEditPanel", 8994, 4, 8},
    {1, "transportButtonGroupPanel/recordButton", "dawButtonEditPanel", 9002, 5, 8},
};

TEST_F(DawPageTest, ClickTableShowsMarksAndBindsTheItemsBlock)
{
    for (const ClickCase& c : kClicks)
    {
        SCOPED_TRACE(c.item);
        // An empty answer means the command was carried out; otherwise the row stops here with the
        // error text.
        ASSERT_EQ("", Run("bank " + std::to_string(c.bank)));
        ASSERT_EQ("", Run(std::string("click controlNavigation/") + c.item));
        EXPECT_EQ("shown " + std::string(c.panel) + " first=" + std::to_string(c.first) +
                      " index=" + std::to_string(c.index) + " bank=" + std::to_string(c.bank) + "\n",
                  Run("shown"));
        EXPECT_EQ("highlighted controlNavigation/" + std::string(c.item) + "\n", Run("highlighted"));
        // The first id starts a block of the item's kind: the same owner
        // class and parameter as the group's first block, and the block ends
        // inside the DAW preset.
        const auto& rows = Model();
        // Goes back to the block of the group's item 0: 3936 - 5 * 11 = 3881. It is wrong if any
        // of the row's three numbers is.
        const int32_t base = c.first - c.block * c.index;
        EXPECT_EQ(rows[size_t(base)].ownerClass, rows[size_t(c.first)].ownerClass);
        EXPECT_EQ(rows[size_t(base)].paramName, rows[size_t(c.first)].paramName);
        // The row just before must differ, or the base would lie inside a run of equal rows and
        // not at the start of a block.
        EXPECT_NE(rows[size_t(base - 1)].paramName + rows[size_t(base - 1)].ownerClass,
                  rows[size_t(base)].paramName + rows[size_t(base)].ownerClass);
        // 9010 is the first id past the DAW preset. The record button's block, 9002 + 8, ends
        // exactly there.
        EXPECT_LE(c.first + c.block, 9010);
    }
}

struct HotKeyCase
{
    const char* item;
    // Counts from 0, and the keys follow each other over the groups: 4 is pad 5, and 16 is the
    // metronome.
    int32_t firstKey;
    // How many of the four hot-key panels stay visible: four for a group of pads, one for the
    // metronome.
    int32_t shown;
};

TEST_F(DawPageTest, HotKeyTableBindsTheFourPanelsOrOnlyTheMetronomesKey)
{
    // "pads1to4" comes again after the metronome, to see that the three panels hidden for it
    // return.
    const HotKeyCase cases[] = {{"pads1to4", 0, 4}, {"pads5to8", 4, 4}, {"pads9to12", 8, 4},
                                {"pads13to16", 12, 4}, {"metronome", 16, 1}, {"pads1to4", 0, 4}};
    for (const HotKeyCase& c : cases)
    {
        SCOPED_TRACE(c.item);
        Run(std::string("click controlNavigation/hotKeyGroupPanel/") + c.item);
        EXPECT_EQ("highlighted controlNavigation/hotKeyGroupPanel/" + std::string(c.item) + "\n", Run("highlighted"));
        // The label counts pads from 1, so first key 4 reads "Pad 5 Hot Key"; the metronome has a
        // text of its own.
        EXPECT_EQ(c.firstKey == 16 ? std::string("Metronome Hot Key") : "Pad " + std::to_string(c.firstKey + 1) + " Hot Key",
                  Text("editPanel/hotKeyGroupEditPanel/hotkey1/label"));
        for (int k = 0; k < 4; ++k)
        {
            const RCPtr<SV::LControl> panel = bench.Resolve("editPanel/hotKeyGroupEditPanel/hotkey" + std::to_string(k + 1));
            ASSERT_TRUE(panel);
            EXPECT_EQ(k < c.shown, panel->IsVisible(false)) << k;
            // A hidden panel's binding is left open; only the visible ones must hold the right
            // key.
            if (k < c.shown)
            {
                auto* module = dynamic_cast<LParameterizedModule*>(panel.Get());
                ASSERT_NE(nullptr, module);
                // Each key takes four ids from 8826 on, so the metronome's are 8826 + 4 * 16 =
                // 8890 to 8893, right before the encoder's block at 8894.
                EXPECT_EQ(8826 + 4 * (c.firstKey + k), module->GetFirstParamID());
                EXPECT_EQ(c.firstKey + k, module->GetIndex());
            }
        }
    }
}

TEST_F(DawPageTest, ChannelModeButtonOnlyMarks)
{
    // Opens the pad's panel first, so the next click has a panel to replace and a mark to move.
    Run("click controlNavigation/padGroupPanel/pad2");
    Run("click controlNavigation/channelModeButtonGroupPanel/channelModeButton1");
    EXPECT_EQ("shown channelModeButtonEditPanel first=4061 index=0 bank=1\n", Run("shown"));
    EXPECT_EQ("highlighted controlNavigation/channelModeButtonGroupPanel/channelModeButton1\n", Run("highlighted"));
    // A bank change leaves it open, unmarked.
    Run("bank 2");
    EXPECT_EQ("highlighted\n", Run("highlighted"));
    // The first id and index stay as they were; only the bank in the answer changes.
    EXPECT_EQ("shown channelModeButtonEditPanel first=4061 index=0 bank=2\n", Run("shown"));
}

// The four rows of the fader buttons are named by labels of the group that
// holds them, each beside its own row, clear of every button.
TEST_F(DawPageTest, TheButtonRowsAreNamedBesideThem)
{
    const RCPtr<SV::LControl> panel = bench.Resolve("controlNavigation/buttonGroupPanel");
    ASSERT_TRUE(panel);
    struct Row
    {
        const char* group;
        const char* text;
    };
    for (const Row row : {Row{"recordGroup", "REC"}, Row{"selectGroup", "SEL"}, Row{"muteGroup", "MUTE"},
                          Row{"soloGroup", "SOLO"}})
    {
        SCOPED_TRACE(row.group);
        const RCPtr<SV::LControl> group = bench.Resolve(std::string("controlNavigation/buttonGroupPanel/") + row.group);
        ASSERT_TRUE(group);
        const SV::RectD frame = group->GetFrameRect();
        // Stays null when no label has the row's text, and the check after the loop stops the row
        // before it is used.
        const SV::LControl* named = nullptr;
        for (int32_t i = 0; i < panel->GetChildCount(); ++i)
        {
            const SV::LControl* child = panel->GetChild(i).Get();
            // Found by class and text, not by name, so a button with the same text doesn't count.
            if (dynamic_cast<const SV::LLabel*>(child) != nullptr && Narrow(child->GetLabelText()) == row.text)
                named = child;
        }
        ASSERT_NE(nullptr, named);
        EXPECT_TRUE(named->IsVisible(true));
        const SV::RectD label = named->GetFrameRect();
        // Both frames belong to children of the same panel, so they can be compared as they are.
        // The label's middle has to lie within the row, which allows a label taller than the row.
        const double middle = label.y + label.height / 2;
        EXPECT_GT(middle, frame.y);
        EXPECT_LT(middle, frame.y + frame.height);
        EXPECT_LE(label.x + label.width, frame.x) << "left of the row's first button";
        EXPECT_GE(label.x, 0.0) << "inside the group panel";
    }
}

TEST_F(DawPageTest, BankChangeMarksTheBoundControlOnlyOnItsBank)
{
    Run("bank 2");
    Run("click controlNavigation/padGroupPanel/pad3");
    Run("bank 3");
    EXPECT_EQ("highlighted\n", Run("highlighted"));
    // The panel keeps the pad it was opened for: pad 3 of bank 2 has index 16 + 2 = 18 and first
    // id 8122 + 11 * 18 = 8320, although the screen now shows bank 3.
    EXPECT_EQ("shown padEditPanel first=8320 index=18 bank=3\n", Run("shown"));
    Run("bank 2");
    EXPECT_EQ("highlighted controlNavigation/padGroupPanel/pad3\n", Run("highlighted"));
    // The encoder follows no bank: marked again at once.
    Run("click controlNavigation/encoderGroupPanel/encoder1");
    Run("bank 4");
    EXPECT_EQ("highlighted controlNavigation/encoderGroupPanel/encoder1\n", Run("highlighted"));
    // The views follow the bank.
    EXPECT_EQ(3881 + 5 * 27, dynamic_cast<LParameterizedModule*>(screen->GetViews(LDawPresetPanel::kSliders)[0].Get())
                                 ->GetFirstParamID());
}

TEST_F(DawPageTest, ToolLoadsThroughThePageAndGivesRectsInTheWindow)
{
    TestSupport::ScratchFolder folder("dawpage-tool");
    const std::string file = (folder.path / "a.VelunarPro49DawPreset").string();
    // Saved into the file with 5, then overwritten with 9 below, so the load has something to
    // bring back.
    ASSERT_GE(SetEngineBytes(8125, {5}), 0);
    ASSERT_EQ(SV::S_OK, bench.deviceView->GetDawPresetManager()->SaveFile(SV::WideString(file.c_str())));
    ASSERT_GE(SetEngineBytes(8125, {9}), 0);
    ASSERT_GE(SetEngineBytes(3, {9}), 0);
    // Id 3 lies outside the DAW ids. Its value is read back after the set, to be compared again
    // after the load.
    const Bytes userByte = EngineBytes(3);
    EXPECT_EQ("result 0\n", Run("load " + file));
    EXPECT_EQ(Bytes{5}, EngineBytes(8125));
    EXPECT_EQ(userByte, EngineBytes(3)); // the DAW page loads only its own values
    // pad1 lies in the picture, under the menu and the tabs.
    int x = 0, y = 0, w = 0, h = 0;
    // All four numbers must be read; a "rect" answer that is an error text gives fewer and stops
    // the test.
    ASSERT_EQ(4, std::sscanf(Run("rect controlNavigation/padGroupPanel/pad1").c_str(), "rect %d %d %d %d", &x, &y, &w, &h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_GT(y, 0);
    EXPECT_EQ("error no control at controlNavigation/nothing\n", Run("rect controlNavigation/nothing"));
}

// --- Mended faults -------------------------------------------------------------

TEST(DawPresetPanelItemIndex, NumbersOutsideTheGroupAreIgnoredAndBankZeroIsBankOne)
{
    struct Case
    {
        int32_t group;
        const char16_t* name;
        int32_t bank;
        int32_t index;
    };
    // Slider 3 in bank 2 is 9 + 3 - 1 = 11, and bank 0 counts as bank 1, so slider 9 there is 8. A
    // number missing or outside the group gives -1. The clip buttons ignore the bank,
    // "clipbutton1" shows that upper and lower case don't matter, and an unknown transport name
    // gives 0, not -1.
    const Case cases[] = {
        {LDawPresetPanel::kSliders, u"slider3", 2, 11},   {LDawPresetPanel::kSliders, u"slider0", 1, -1},
        {LDawPresetPanel::kSliders, u"slider10", 1, -1},  {LDawPresetPanel::kSliders, u"slider9", 0, 8},
        {LDawPresetPanel::kSliders, u"slider", 1, -1},    {LDawPresetPanel::kSliders, u"slider-1", 1, -1},
        {LDawPresetPanel::kPads, u"pad16", 4, 63},        {LDawPresetPanel::kPads, u"pad17", 1, -1},
        {LDawPresetPanel::kKnobs, u"knob9", 1, -1},       {LDawPresetPanel::kMute, u"button9", 1, -1},
        {LDawPresetPanel::kClip, u"clipButton2", 3, 1},   {LDawPresetPanel::kClip, u"clipButton3", 1, -1},
        {LDawPresetPanel::kClip, u"clipbutton1", 1, 0},   {LDawPresetPanel::kRecord, u"button8", 0, 7},
        {LDawPresetPanel::kTransport, u"recordButton", 1, 5}, {LDawPresetPanel::kTransport, u"other", 1, 0},
        {LDawPresetPanel::kMode, u"userPresetModeButton", 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, LDawPresetPanel::ItemIndex(c.group, SV::WideString(c.name), c.bank))
            << Narrow(SV::WideString(c.name)) << " bank " << c.bank;
}

// The screen alone, outside its page: no sibling host.
class DawScreenAloneTest : public PanelFixture
{
};

TEST_F(DawScreenAloneTest, MissingHostIsNamedInTheError)
{
    // The screen looks for its host among its siblings while it is initialized. Made alone it has
    // none, so creation fails and the reason is left in the bench's error.
    EXPECT_FALSE(bench.Create("*/dawPresetEditor/controlNavigation"));
    EXPECT_NE(std::string::npos,
              bench.error.find("Runtime Error : Null Pointer : Cannot find child editPanel : LDawPresetPanel::Initialize"))
        << bench.error;
}

TEST_F(DawPageTest, IndexedGettersAnswerNullAtOrBeyondTheirCount)
{
    struct Case
    {
        const char* name;
        // Counts the items of every bank, not just those on screen: 4 banks of 9 sliders make 36,
        // and 4 of 16 pads make 64.
        int32_t count;
        // The lambdas capture nothing, so they convert to this plain function pointer, and getters
        // of different names fit into one table.
        bool (*at)(LDawPresetPanel&, int32_t);
    };
    const Case cases[] = {
        {"slider", 36, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetSlider(i)); }},
        {"record", 32, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetRecordButton(i)); }},
        {"select", 32, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetSelectButton(i)); }},
        {"mute", 32, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetMuteButton(i)); }},
        {"solo", 32, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetSoloButton(i)); }},
        {"clip", 2, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetClipButton(i)); }},
        {"knob", 32, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetKnob(i)); }},
        {"pad", 64, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetPad(i)); }},
        {"hotKey", 17, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetHotKey(i)); }},
        {"bank", 2, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetBankButton(i)); }},
        {"mode", 2, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetModeButton(i)); }},
        {"transport", 6, [](LDawPresetPanel& s, int32_t i) { return bool(s.GetTransportButton(i)); }},
    };
    for (const Case& c : cases)
    {
        // The first and last valid index, then the nearest invalid one on either side.
        EXPECT_TRUE(c.at(*screen, 0)) << c.name;
        EXPECT_TRUE(c.at(*screen, c.count - 1)) << c.name;
        EXPECT_FALSE(c.at(*screen, c.count)) << c.name;
        EXPECT_FALSE(c.at(*screen, -1)) << c.name;
    }
    // These three stand for one control each and take no index.
    EXPECT_TRUE(screen->GetChannelModeButton());
    EXPECT_TRUE(screen->GetEncoder());
    EXPECT_TRUE(screen->GetBackButton());
}

// --- The router ------------------------------------------------------------------

TEST_F(DawPageTest, RouterReachesOnlyTheBoundPanelsAtTheRowEdges)
{
    // Slider 3 of bank 2 (3936): no view on bank 1; the slider panel only
    // while bound to it.
    const std::string slider3 = "controlNavigation/sliderGroupPanel/slider3/messageLabel";
    // On bank 1 this view shows slider 3 of bank 1, first id 3891, so the sets below must leave
    // its text alone.
    const std::string before = Text(slider3);
    // 3937 and 3938 are offsets 1 and 2 of the block at 3936.
    ASSERT_GE(SetEngineBytes(3937, {0}), 0);
    ASSERT_GE(SetEngineBytes(3938, {74}), 0);
    Pump();
    EXPECT_EQ(before, Text(slider3));
    Run("bank 2");
    // No view was bound to the value when it was set; the text appears because the bank change
    // binds the view to 3936 and reads the engine then.
    EXPECT_EQ("CC: 74", Text(slider3));
    Run("click controlNavigation/sliderGroupPanel/slider3");
    // Set once more with view and panel both bound to the block, so this time the change itself
    // has to reach the view.
    ASSERT_GE(SetEngineBytes(3938, {75}), 0);
    Pump();
    EXPECT_EQ("CC: 75", Text(slider3));

    // Pad 1's second id (8123) on bank 1 reaches "pad1".
    Run("bank 1");
    const std::string pad1 = "controlNavigation/padGroupPanel/pad1/colorLabel";
    ASSERT_GE(SetEngineBytes(8123, {5}), 0);
    Pump();
    // The byte is used directly as the label's look index.
    EXPECT_EQ(5, bench.Resolve(pad1)->GetCurrentLookIndex());

    // Ids outside 3880..9009 and offsets 0 and 181 are ignored, answering 0.
    for (const int32_t id : {3879, 3880, 4061, 9010, 9021, -5})
        EXPECT_EQ(SV::S_OK, screen->SetParamValue(SV::ParamDescriptor(id), BufferOf({1}), true)) << id;
}

} // namespace
} // namespace PanelTest
