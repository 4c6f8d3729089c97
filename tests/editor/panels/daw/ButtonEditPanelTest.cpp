// The seven-mode button's edit panel on the program's own skin with the
// engine at its defaults: every child at its id, the page chosen by the
// mode, the header, the trimmed lists and the missing children.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/ButtonEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LCommonButtonEditPanel;
using SV::RCPtr;
using SV::WideString;

constexpr const char* kDawPanel = "*/dawPresetEditor/editPanel/buttonEditPanel";
constexpr const char* kUserPanel = "*/userPresetEditor/editPanel/button";
constexpr const char* kUserClipPanel = "*/userPresetEditor/editPanel/clipButton";
constexpr int32_t kFirstRecordButton = 4062;

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

std::string Page(const char* name)
{
    return std::string("tabControl/pageHolder/") + name + "/";
}

class ButtonEditPanelTest : public PanelFixture
{
protected:
    RCPtr<LCommonButtonEditPanel> MakePanel(const char* path)
    {
        auto panel = MakeAs<LCommonButtonEditPanel>(path);
        if (panel)
            panel->SetVisible(true);
        return panel;
    }

    std::string Header() const
    {
        const auto label = Child("label");
        return label ? Narrow(label->GetLabelText()) : std::string("<no label>");
    }

    int32_t ComboItems(const char* selector) const
    {
        const auto combo = Child<SV::LComboBox>(std::string(selector) + "/comboBox");
        return combo ? combo->GetItemCount() : -1;
    }

    // Sends the mode byte straight to the panel, as the main control does.
    SV::SVRESULT ShowMode(LCommonButtonEditPanel& panel, const Bytes& bytes)
    {
        return panel.SetParamValueLocal(SV::ParamDescriptor(panel.GetFirstParamID() + 1),
                                        PanelHarness::BufferOf(bytes), true);
    }

    std::string SelectedPage(const LCommonButtonEditPanel& panel) const
    {
        return Narrow(panel.GetTabControl()->GetSelectedTabName());
    }
};

// Each child edits its own id: the user's edit reaches the engine as one
// byte at the offset the device model gives that parameter.
TEST_F(ButtonEditPanelTest, EveryChildEditsItsParameter)
{
    const auto panel = MakePanel(kDawPanel);
    ASSERT_TRUE(panel);
    Bind(kFirstRecordButton, 0);
    const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();

    const struct
    {
        std::string child;
        bool pick;  // pick an item, else enter a number
        int32_t input;
        int32_t offset;
        uint8_t byte;
        const char* owner;
        const char* parameter;
    } cases[] = {
        {"midiChannel", true, 5, 0, 5, "LCommonButton", "midiChannel"},
        {"mode", true, 2, 1, 2, "LCommonButton", "mode"},
        {Page("cc") + "cc", false, 74, 2, 74, "LCCMode", "cc"},
        {Page("cc") + "max", false, 100, 4, 100, "LCCMode", "max"},
        {Page("ccCycle") + "cc", false, 12, 5, 12, "LCCCycleMode", "cc"},
        {Page("ccCycle") + "type", true, 2, 6, 3, "LCCCycleMode", "type"},
        {Page("ccCycle") + "ccValue1", false, 9, 7, 9, "LCCCycleMode", "ccValue1"},
        {Page("ccIncDec") + "min", false, 3, 12, 3, "LCCIncDecMode", "min"},
        {Page("ccIncDec") + "type", true, 1, 14, 1, "LCCIncDecMode", "type"},
        {Page("program") + "program", false, 127, 15, 127, "LProgramMode", "program"},
        {Page("program") + "lsb", false, 6, 17, 6, "LProgramMode", "lsb"},
        {Page("programCycle") + "type", true, 1, 18, 2, "LProgramCycleMode", "type"},
        {Page("programCycle") + "program1", false, 44, 19, 44, "LProgramCycleMode", "program1"},
        {Page("programIncDec") + "max", false, 90, 24, 90, "LProgramIncDecMode", "max"},
        {Page("programIncDec") + "type", true, 1, 25, 1, "LProgramIncDecMode", "type"},
        {Page("note") + "note", false, 61, 26, 61, "LNoteMode", "note"},
        {Page("note") + "offVelocity", false, 5, 28, 5, "LNoteMode", "offVelocity"},
        {Page("note") + "mode", true, 1, 29, 1, "LNoteMode", "mode"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.child);
        const int32_t id = kFirstRecordButton + c.offset;
        ASSERT_LT(size_t(id), model.size());
        EXPECT_EQ(model[size_t(id)].ownerClass, c.owner);
        EXPECT_EQ(model[size_t(id)].paramName, c.parameter);

        const auto child = Child<SV::LVariantBufferSetterParameterPanel>(c.child);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->GetParamDescriptor().paramID, id);
        top->edits.clear();
        ASSERT_TRUE(c.pick ? bench.Pick(c.child, c.input) : bench.Enter(c.child, c.input)) << bench.error;
        const std::vector<Edit> sent = SentEdits();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, id);
        EXPECT_EQ(sent[0].bytes, Bytes{c.byte});
        EXPECT_FALSE(sent[0].duringApply);
        EXPECT_EQ(EngineBytes(id), Bytes{c.byte});
    }
}

// The mode that comes back from the engine chooses the page; the Mackie
// modes hide the pages; anything else leaves them as they were.
TEST_F(ButtonEditPanelTest, ModeChoosesPageOrHidesTabs)
{
    const auto panel = MakePanel(kDawPanel);
    ASSERT_TRUE(panel);
    Bind(kFirstRecordButton, 0);
    const auto& tabs = panel->GetTabControl();
    ASSERT_TRUE(tabs);
    // The DAW default mode is Mackie: no pages.
    EXPECT_FALSE(tabs->IsVisible());

    const struct
    {
        Bytes mode;
        bool visible;
        const char* page;
    } steps[] = {
        {{0}, true, "cc"},          {{1}, true, "ccCycle"},  {{2}, true, "ccIncDec"},
        {{3}, true, "program"},     {{4}, true, "programCycle"}, {{5}, true, "programIncDec"},
        {{6}, true, "note"},        {{7}, false, "note"},    {{3}, true, "program"},
        {{8}, false, "program"},    {{9}, false, "program"}, {{5}, true, "programIncDec"},
        {{9}, true, "programIncDec"}, {{0x80}, true, "programIncDec"}, {{0xFF}, true, "programIncDec"},
        // Not one byte: no mode at all.
        {{0, 0}, true, "programIncDec"}, {{}, true, "programIncDec"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(PanelHarness::Hex(step.mode));
        EXPECT_EQ(ShowMode(*panel, step.mode), SV::S_OK);
        EXPECT_EQ(tabs->IsVisible(), step.visible);
        EXPECT_EQ(SelectedPage(*panel), step.page);
        // Only the selected page is shown.
        for (const char16_t* name : LCommonButtonEditPanel::kPageNames)
        {
            const auto page = tabs->GetPageByName(WideString(name));
            ASSERT_TRUE(page);
            EXPECT_EQ(page->IsVisible(), Narrow(WideString(name)) == step.page) << Narrow(WideString(name));
        }
    }
    // The value still reaches the "mode" child: 9 is item 9, none in the list.
    ShowMode(*panel, {4});
    EXPECT_EQ(panel->GetMode()->GetSelectedItem(), 4);
    ShowMode(*panel, {0x80});
    EXPECT_EQ(panel->GetMode()->GetSelectedItem(), 4);  // refused by the child

    // Through the engine, as the user sees it: the values shown are the
    // engine's own, so nothing goes back.
    top->edits.clear();
    ASSERT_GE(SetEngineBytes(kFirstRecordButton + 1, {6}), 0);
    Pump();
    EXPECT_TRUE(tabs->IsVisible());
    EXPECT_EQ(SelectedPage(*panel), "note");
    EXPECT_TRUE(SentEdits().empty());
}

TEST_F(ButtonEditPanelTest, OnlyItsOwnTwoIdsReachThePanel)
{
    const auto panel = MakePanel(kDawPanel);
    ASSERT_TRUE(panel);
    Bind(kFirstRecordButton, 0);
    const SV::Variant value = PanelHarness::BufferOf({3});
    for (const int32_t offset : {-1, 2, 29, 30})
    {
        const SV::ParamDescriptor descriptor(kFirstRecordButton + offset);
        EXPECT_EQ(panel->SetParamValueLocal(descriptor, value, true), SV::E_FAIL) << offset;
    }
    EXPECT_EQ(SelectedPage(*panel), "cc");
    EXPECT_FALSE(panel->GetTabControl()->IsVisible());
    EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(kFirstRecordButton), value, true), SV::S_OK);
    EXPECT_EQ(panel->GetMidiChannel()->GetSelectedItem(), 3);
}

TEST_F(ButtonEditPanelTest, HeaderNamesTheButton)
{
    const struct
    {
        const char* element;
        int32_t first;
        int32_t index;
        const char* header;
    } cases[] = {
        {kDawPanel, 4062, 0, "Bank 1, Button 1"},
        {kDawPanel, 4062 + 30 * 7, 7, "Bank 1, Button 8"},
        {kDawPanel, 4062 + 30 * 8, 8, "Bank 2, Button 1"},
        {kDawPanel, 4062 + 30 * 31, 31, "Bank 4, Button 8"},
        {kDawPanel, 4062 + 30 * 41, 9, "Bank 2, Button 2"},
        {kDawPanel, 7902, 0, "Clip Button 1"},
        {kDawPanel, 7932, 1, "Clip Button 2"},
        {kUserPanel, 157, 0, "Bank 1, Button 1"},
        {kUserPanel, 157 + 30 * 31, 31, "Bank 4, Button 8"},
        {kUserClipPanel, 1117, 0, "CLIP BUTTON 1"},
        {kUserClipPanel, 1147, 1, "CLIP BUTTON 2"},
        // A clip-button id on the common panel: its two-number format gets
        // one number, so it is shown as it stands.
        {kUserPanel, 1147, 1, "Bank %d, Button %d"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.first));
        ASSERT_TRUE(MakePanel(c.element));
        Bind(c.first, c.index);
        EXPECT_EQ(Header(), c.header);
    }
}

TEST_F(ButtonEditPanelTest, ListsAreCutForTheirPreset)
{
    // A DAW button: nine modes, no zones and no Omni.
    ASSERT_TRUE(MakePanel(kDawPanel));
    EXPECT_EQ(ComboItems("mode"), 9);
    EXPECT_EQ(ComboItems("midiChannel"), 22);
    Bind(4062, 0);
    EXPECT_EQ(ComboItems("mode"), 9);
    EXPECT_EQ(ComboItems("midiChannel"), 17);
    Bind(7932, 1);
    EXPECT_EQ(ComboItems("mode"), 9);

    // A user button: seven modes (never fewer), every channel.
    ASSERT_TRUE(MakePanel(kUserPanel));
    Bind(157, 0);
    EXPECT_EQ(ComboItems("mode"), 7);
    EXPECT_EQ(ComboItems("midiChannel"), 22);
    Bind(187, 1);
    EXPECT_EQ(ComboItems("mode"), 7);
    EXPECT_EQ(ComboItems("midiChannel"), 22);

    // A selector without its combo box is left alone.
    const auto panel = MakePanel(kDawPanel);
    ASSERT_TRUE(panel);
    const auto combo = Child("midiChannel/comboBox");
    ASSERT_TRUE(combo);
    ASSERT_GE(panel->GetMidiChannel()->RenameChild(combo, WideString(u"elsewhere")), 0);
    EXPECT_NO_THROW(Bind(4062, 0));
    EXPECT_EQ(SV::DynamicCastRCPtr<SV::LComboBox>(combo)->GetItemCount(), 22);
}

// Each required child, missing or of another class, stops Initialize with
// its name; the header's label is looked up when it is written.
TEST_F(ButtonEditPanelTest, MissingChildrenAreNamed)
{
    const char* const required[] = {"midiChannel", "mode", "tabControl"};
    for (const char* name : required)
    {
        SCOPED_TRACE(name);
        const auto panel = MakePanel(kDawPanel);
        ASSERT_TRUE(panel);
        const auto child = Child(name);
        ASSERT_TRUE(child);
        ASSERT_GE(panel->RenameChild(child, WideString(u"renamed")), 0);
        try
        {
            panel->Initialize();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            EXPECT_THAT(thrown.what(), ::testing::StartsWith("Runtime Error : Null Pointer : Cannot find child " +
                                                             std::string(name) +
                                                             " : LCommonButtonEditPanel::Initialize : "));
        }
    }

    // Of another class: the header label named "tabControl".
    auto panel = MakePanel(kDawPanel);
    ASSERT_TRUE(panel);
    ASSERT_GE(panel->RenameChild(Child("tabControl"), WideString(u"renamed")), 0);
    ASSERT_GE(panel->RenameChild(Child("label"), WideString(u"tabControl")), 0);
    EXPECT_THROW(panel->Initialize(), std::exception);

    panel = MakePanel(kDawPanel);
    ASSERT_TRUE(panel);
    ASSERT_GE(panel->RenameChild(Child("label"), WideString(u"renamed")), 0);
    try
    {
        panel->SetFirstParamID(top.Get(), kFirstRecordButton, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& thrown)
    {
        EXPECT_THAT(thrown.what(), ::testing::StartsWith("Runtime Error : Null Pointer : Couldn't find child label : "
                                                         "LCommonButtonEditPanel::SetLabelText : "));
    }
}

} // namespace
} // namespace PanelTest
