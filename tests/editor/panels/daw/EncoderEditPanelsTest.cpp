// The encoder's edit panels (the panel with its push and turn pages) on the
// program's own skins of both pages, with the engine at its defaults: every
// child at its id, the pages' places, the channel lists, the push and turn
// mode rules, Tab inside a page, and the missing children.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/EncoderEditPanel.h"
#include "editor/panels/daw/EncoderPushEditPanel.h"
#include "editor/panels/daw/EncoderTurnEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

namespace VK = SV::VirtualKey;
using SV::LEncoderEditPanel;
using SV::LEncoderPushEditPanel;
using SV::LEncoderTurnEditPanel;
using SV::RCPtr;
using SV::WideString;

// The two paths pair with the two ids below: kDawPanel is bound at kDawEncoder and kUserPanel at
// kUserEncoder. Mixing them would put one page's lists and mode rules against the other's
// parameters.
constexpr const char* kDawPanel = "*/dawPresetEditor/editPanel/encoderEditPanel";
constexpr const char* kUserPanel = "*/userPresetEditor/editPanel/encoder";
// First parameter id of the encoder's block on the user page. Both blocks have the same layout:
// turn parameters start at offset 0 and push parameters at offset 20, so push mode on this page is
// 3737 + 21 = 3758.
constexpr int32_t kUserEncoder = 3737;
constexpr int32_t kDawEncoder = 8894;

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

// The trailing slash lets a child's name be appended directly, as in kPush + "mode".
const std::string kPush = "tabControl/pageHolder/push/";
const std::string kTurn = "tabControl/pageHolder/turn/";

// Path of a page inside the push page, which has a tab control of its own. PushPage("cc") gives
// "tabControl/pageHolder/push/tabControl/pageHolder/cc/", ready for a child's name.
std::string PushPage(const char* page)
{
    return kPush + "tabControl/pageHolder/" + page + "/";
}

std::string TurnPage(const char* page)
{
    return kTurn + "tabControl/pageHolder/" + page + "/";
}

class EncoderEditPanelsTest : public PanelFixture
{
protected:
    // Makes the panel at path and shows it. A failed creation comes back as null, so callers
    // assert on the result before they look up any child.
    RCPtr<LEncoderEditPanel> MakePanel(const char* path)
    {
        auto panel = MakeAs<LEncoderEditPanel>(path);
        if (panel)
            panel->SetVisible(true);
        return panel;
    }

    // Looks the page up by path on each call, so after another MakePanel it gives the new panel's
    // page. A pointer kept from an earlier call still refers to the old one.
    RCPtr<LEncoderPushEditPanel> Push() const
    {
        return Child<LEncoderPushEditPanel>("tabControl/pageHolder/push");
    }
    RCPtr<LEncoderTurnEditPanel> Turn() const
    {
        return Child<LEncoderTurnEditPanel>("tabControl/pageHolder/turn");
    }

    // Hands a mode value straight to a page, without the engine. The mode is the second parameter
    // of either page, so the bound DAW push page, whose first id is 8914, gets it at 8915. The
    // page must be bound first, because the id is derived from its first id.
    static SV::SVRESULT ShowMode(LParameterizedModule& page, const Bytes& bytes)
    {
        return page.SetParamValueLocal(SV::ParamDescriptor(page.GetFirstParamID() + 1),
                                       PanelHarness::BufferOf(bytes), true);
    }

    // Sends a key to the window's focus control.
    void Press(uint32_t virtualKey, uint32_t modifiers)
    {
        bench.window->DispatchKey(SV::LKeyParam::Create(SV::KeyCode(virtualKey, true, 0, modifiers), 1));
        Pump();
    }

    // Whether the window's focus lies inside control.
    bool FocusInside(const SV::LControl& control) const
    {
        // Climbs from the focus control through its parents, so focus on control itself counts as
        // inside as well as focus on anything nested in it. With no focus control the loop does
        // not run and the answer is false.
        for (RCPtr<SV::LControl> node = bench.window->GetFocusControl(); node; node = node->GetParent())
            if (node.Get() == &control)
                return true;
        return false;
    }
};

// Each child edits its own id on both pages: the user's edit reaches the
// engine as one byte at the offset the device model gives that parameter.
TEST_F(EncoderEditPanelsTest, EveryChildEditsItsParameter)
{
    // The table is indexed by parameter id, which lets each row below be checked against the owner
    // class and parameter name the device model gives.
    const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();
    // Offsets count from the block's first id, so the same rows serve both pages: offset 5 is 8899
    // on the DAW page and 3742 on the user page. For a picked item, input is the item and byte the
    // value expected from it. The two differ for the cycle types, where item 2 sends 3 and item 1
    // sends 2.
    const struct
    {
        std::string child;
        bool pick; // pick an item, else enter a number
        int32_t input;
        int32_t offset;
        uint8_t byte;
        const char* owner;
        const char* parameter;
    } cases[] = {
        {kTurn + "midiChannel", true, 16, 0, 16, "LEncoderTurn", "midiChannel"},
        {kTurn + "mode", true, 4, 1, 4, "LEncoderTurn", "mode"},
        {TurnPage("ccRelative") + "cc", false, 20, 2, 20, "LEncoderRelativeMessageMode", "cc"},
        {TurnPage("ccRelative") + "mode", true, 3, 3, 3, "LEncoderRelativeMessageMode", "mode"},
        {TurnPage("ccCycle") + "cc", false, 21, 4, 21, "LCCCycleMode", "cc"},
        {TurnPage("ccCycle") + "type", true, 2, 5, 3, "LCCCycleMode", "type"},
        {TurnPage("ccCycle") + "ccValue4", false, 99, 9, 99, "LCCCycleMode", "ccValue4"},
        {TurnPage("ccIncDec") + "cc", false, 22, 10, 22, "LEncoderCCIncDecMode", "cc"},
        {TurnPage("ccIncDec") + "max", false, 90, 12, 90, "LEncoderCCIncDecMode", "max"},
        {TurnPage("programCycle") + "type", true, 1, 13, 2, "LProgramCycleMode", "type"},
        {TurnPage("programCycle") + "program1", false, 44, 14, 44, "LProgramCycleMode", "program1"},
        {TurnPage("programCycle") + "program4", false, 47, 17, 47, "LProgramCycleMode", "program4"},
        {TurnPage("programIncDec") + "min", false, 3, 18, 3, "LEncoderProgramIncDecMode", "min"},
        {TurnPage("programIncDec") + "max", false, 100, 19, 100, "LEncoderProgramIncDecMode", "max"},
        {kPush + "midiChannel", true, 9, 20, 9, "LEncoderPush", "midiChannel"},
        {kPush + "mode", true, 1, 21, 1, "LEncoderPush", "mode"},
        {PushPage("cc") + "cc", false, 64, 22, 64, "LCCMode", "cc"},
        {PushPage("cc") + "max", false, 11, 24, 11, "LCCMode", "max"},
        {PushPage("program") + "program", false, 127, 25, 127, "LProgramMode", "program"},
        {PushPage("program") + "lsb", false, 6, 27, 6, "LProgramMode", "lsb"},
    };
    for (const auto& [element, first] :
         {std::pair{kDawPanel, kDawEncoder}, std::pair{kUserPanel, kUserEncoder}})
    {
        ASSERT_TRUE(MakePanel(element));
        // Binding comes before the cases because the ids the children are checked for are counted
        // from the first id given here.
        Bind(first, 0);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(element) + " " + c.child);
            const int32_t id = first + c.offset;
            // Guards the two lookups below. A negative id would turn into a huge size_t and fail
            // here as well.
            ASSERT_LT(size_t(id), model.size());
            EXPECT_EQ(model[size_t(id)].ownerClass, c.owner);
            EXPECT_EQ(model[size_t(id)].paramName, c.parameter);

            const auto child = Child<SV::LVariantBufferSetterParameterPanel>(c.child);
            ASSERT_TRUE(child);
            EXPECT_EQ(child->GetParamDescriptor().paramID, id);
            // Drops the edits recorded so far, so the count of one below belongs to this input
            // alone.
            top->edits.clear();
            ASSERT_TRUE(c.pick ? bench.Pick(c.child, c.input) : bench.Enter(c.child, c.input)) << bench.error;
            const std::vector<Edit> sent = SentEdits();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, id);
            EXPECT_EQ(sent[0].bytes, Bytes{c.byte});
            EXPECT_FALSE(sent[0].duringApply);
            // Reads the value back from the engine, which shows that the edit was taken up there
            // and not merely sent.
            EXPECT_EQ(EngineBytes(id), Bytes{c.byte});
        }
    }
}

// The pages' places, the channel lists, the mode lists of each page.
TEST_F(EncoderEditPanelsTest, PagesPlacesAndLists)
{
    // Expected item counts after binding. They also set which mode values are in range: 3 push
    // modes on the user page means 0 to 2, while 9 turn modes on the DAW page means 0 to 8.
    const struct
    {
        const char* element;
        int32_t first;
        int32_t channels;
        int32_t pushModes;
        int32_t turnModes;
    } cases[] = {{kUserPanel, kUserEncoder, 22, 3, 6}, {kDawPanel, kDawEncoder, 17, 4, 9}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        const auto panel = MakePanel(c.element);
        ASSERT_TRUE(panel);
        // Has to run before Bind: an unbound panel lists 22 channels on either page, and binding
        // to the DAW block cuts the list to 17.
        EXPECT_EQ(Push()->GetMidiChannel()->GetComboBox()->GetItemCount(), 22);
        Bind(c.first, 0);
        // The page is cast to the interface before the pointers are compared, since a base class's
        // address can differ from the address of the whole object.
        EXPECT_EQ(panel->GetTurn().Get(), static_cast<IEncoderTurn*>(Turn().Get()));
        EXPECT_EQ(panel->GetPush().Get(), static_cast<IEncoderPush*>(Push().Get()));
        EXPECT_EQ(Turn()->GetFirstParamID(), c.first);
        EXPECT_EQ(Push()->GetFirstParamID(), c.first + 20);
        // The inner pages take their places from the same block: cycle mode starts 4 ids after the
        // turn page's first, and program mode 5 ids after the push page's, which is 25 from the
        // start of the block.
        EXPECT_EQ(Turn()->GetCCCycleMode()->GetFirstParamID(), c.first + 4);
        EXPECT_EQ(Push()->GetProgramMode()->GetFirstParamID(), c.first + 25);
        EXPECT_EQ(Push()->GetMidiChannel()->GetComboBox()->GetItemCount(), c.channels);
        EXPECT_EQ(Turn()->GetMidiChannel()->GetComboBox()->GetItemCount(), c.channels);
        EXPECT_EQ(Push()->GetMode()->GetComboBox()->GetItemCount(), c.pushModes);
        EXPECT_EQ(Turn()->GetMode()->GetComboBox()->GetItemCount(), c.turnModes);
        // The push tab is on at the start.
        EXPECT_EQ(Narrow(panel->FindTabControl()->GetSelectedTabName()), "push");
    }
}

// The push and turn rules by page; the mode selector always stays shown.
TEST_F(EncoderEditPanelsTest, ModeRulesByPage)
{
    // What must hold after one mode value is shown: whether the tab control and the channel
    // selector are visible, and which tab is selected. The tab is checked even while the tab
    // control is hidden, because hiding it must not change the selection.
    struct Step
    {
        Bytes mode;
        bool tabs;
        bool channel;
        const char* page;
    };
    // Runs the steps in order on one page without resetting it between them. Each step starts from
    // the state the last one left, so reordering the rows changes what they prove.
    const auto run = [&](LParameterizedModule& page, const SV::RCPtr<SV::LTabControl>& tabs,
                         const SV::LControl& channel, const SV::LControl& mode,
                         const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            SCOPED_TRACE(PanelHarness::Hex(step.mode));
            // S_OK is expected even for a mode outside the list or a value of two bytes. Such a
            // value is accepted but must leave the visibility and the selected tab as they were.
            EXPECT_EQ(ShowMode(page, step.mode), SV::S_OK);
            EXPECT_EQ(tabs->IsVisible(), step.tabs);
            EXPECT_EQ(channel.IsVisible(), step.channel);
            EXPECT_TRUE(mode.IsVisible());
            EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), step.page);
        }
    };
    {
        SCOPED_TRACE("user");
        ASSERT_TRUE(MakePanel(kUserPanel));
        Bind(kUserEncoder, 0);
        const auto push = Push();
        // Modes 0 and 1 show a page, and 2 hides both the pages and the channel. Values 3 and 0x80
        // are out of range and are tried while hidden; 3 is tried again after mode 0, where the cc
        // page must stay shown. The two-byte value ends the list with the same demand.
        run(*push, push->GetTabControl(), *push->GetMidiChannel(), *push->GetMode(),
            {{{2}, false, false, "cc"},
             {{0}, true, true, "cc"},
             {{1}, true, true, "program"},
             {{2}, false, false, "program"},
             {{3}, false, false, "program"},
             {{0x80}, false, false, "program"},
             {{0}, true, true, "cc"},
             {{3}, true, true, "cc"},
             {{4, 4}, true, true, "cc"}});
        const auto turn = Turn();
        // Here 5 is the last mode and hides everything, while 0 to 4 each select a page. Values 6,
        // 8 and 9 are out of range on this page, though 6 and 8 are real modes on the DAW page.
        run(*turn, turn->GetTabControl(), *turn->GetMidiChannel(), *turn->GetMode(),
            {{{5}, false, false, "ccRelative"},
             {{0}, true, true, "ccRelative"},
             {{1}, true, true, "ccCycle"},
             {{5}, false, false, "ccCycle"},
             {{6}, false, false, "ccCycle"},
             {{2}, true, true, "ccIncDec"},
             {{3}, true, true, "programCycle"},
             {{8}, true, true, "programCycle"},
             {{4}, true, true, "programIncDec"},
             {{9}, true, true, "programIncDec"}});
    }
    {
        SCOPED_TRACE("daw");
        ASSERT_TRUE(MakePanel(kDawPanel));
        Bind(kDawEncoder, 0);
        const auto push = Push();
        // The DAW default (Mackie) hides the pages but not the channel.
        EXPECT_FALSE(push->GetTabControl()->IsVisible());
        EXPECT_FALSE(Turn()->GetTabControl()->IsVisible());
        // Modes 2 and 3 hide the pages but keep the channel, unlike mode 2 on the user page. Value
        // 4 is out of range, so it is tried once after a hiding mode and once after mode 0, and
        // must keep the state each time.
        run(*push, push->GetTabControl(), *push->GetMidiChannel(), *push->GetMode(),
            {{{0}, true, true, "cc"},
             {{3}, false, true, "cc"},
             {{1}, true, true, "program"},
             {{2}, false, true, "program"},
             {{4}, false, true, "program"},
             {{0}, true, true, "cc"},
             {{4}, true, true, "cc"}});
        const auto turn = Turn();
        // Modes 5 to 8 hide the pages and keep the channel. Value 9 is the first out of range:
        // after 8 the pages stay hidden, and after 1 the ccCycle page stays shown.
        run(*turn, turn->GetTabControl(), *turn->GetMidiChannel(), *turn->GetMode(),
            {{{3}, true, true, "programCycle"},
             {{5}, false, true, "programCycle"},
             {{0}, true, true, "ccRelative"},
             {{6}, false, true, "ccRelative"},
             {{4}, true, true, "programIncDec"},
             {{7}, false, true, "programIncDec"},
             {{2}, true, true, "ccIncDec"},
             {{8}, false, true, "ccIncDec"},
             {{9}, false, true, "ccIncDec"},
             {{1}, true, true, "ccCycle"},
             {{9}, true, true, "ccCycle"}});
        // Through the engine: the page follows, nothing goes back.
        top->edits.clear();
        // The steps above ended on ccCycle for turn and cc for push, so turn mode 3 and push mode
        // 1 both call for another page. A panel that ignored the engine would fail the checks
        // below.
        ASSERT_GE(SetEngineBytes(kDawEncoder + 1, {3}), 0);
        ASSERT_GE(SetEngineBytes(kDawEncoder + 21, {1}), 0);
        Pump();
        EXPECT_EQ(Narrow(turn->GetTabControl()->GetSelectedTabName()), "programCycle");
        EXPECT_EQ(Narrow(push->GetTabControl()->GetSelectedTabName()), "program");
        EXPECT_EQ(turn->GetMode()->GetSelectedItem(), 3);
        EXPECT_TRUE(SentEdits().empty());
    }
}

// The push and turn pages answer only for their own first two ids. The ids of their inner pages,
// and those just outside their own range, must be refused and must change nothing.
TEST_F(EncoderEditPanelsTest, OnlyChannelAndModeReachThePages)
{
    ASSERT_TRUE(MakePanel(kDawPanel));
    Bind(kDawEncoder, 0);
    // The value 1 is a valid mode that would show a page, so the final checks would notice if one
    // of the refused calls had been applied.
    const SV::Variant value = PanelHarness::BufferOf({1});
    // Counted from the push page's first id: -1 is the turn page's last parameter, 2 the first of
    // the cc page, 7 the program page's lsb, and 8 lies just past it.
    for (const int32_t offset : {-1, 2, 7, 8})
        EXPECT_EQ(Push()->SetParamValueLocal(SV::ParamDescriptor(kDawEncoder + 20 + offset), value, true),
                  SV::E_FAIL)
            << offset;
    // Counted from the turn page's first id: -1 lies before the block, 2 belongs to ccRelative, 13
    // to programCycle, 19 is the last turn parameter and 20 is already the push page's channel.
    for (const int32_t offset : {-1, 2, 13, 19, 20})
        EXPECT_EQ(Turn()->SetParamValueLocal(SV::ParamDescriptor(kDawEncoder + offset), value, true),
                  SV::E_FAIL)
            << offset;
    EXPECT_FALSE(Push()->GetTabControl()->IsVisible());
    EXPECT_FALSE(Turn()->GetTabControl()->IsVisible());
    // Item 2 is the push mode the engine's defaults give, so the selector has not moved to 1.
    EXPECT_EQ(Push()->GetMode()->GetSelectedItem(), 2);
}

// Tab and Shift+Tab go round the shown page's controls and never leave it;
// without the page's flag Tab leaves the page (so the walk is a real one).
// The panels sit in their preview, the window's top control here, as the
// panels of a page sit in the main control.
TEST_F(EncoderEditPanelsTest, TabStaysInsideThePage)
{
    RCPtr<SV::LControlDescriptor> parent;
    const auto element = bench.FindElement("previewPadEncoderEditPanels", parent);
    ASSERT_TRUE(element);
    const RCPtr<SV::LControl> preview = bench.factory->CreateControl(element, RCPtr<SV::LControl>());
    ASSERT_TRUE(preview);
    // Keys are dispatched through the window and focus is read from it, so the preview has to be
    // its root control before any focus is set.
    bench.window->SetRootControl(preview);
    for (const char* name : {"previewDawEncoder", "previewUserEncoder"})
    {
        const auto panel =
            SV::DynamicCastRCPtr<LEncoderEditPanel>(preview->FindChildByName(PanelHarness::Wide(name)));
        ASSERT_TRUE(panel) << name;
        for (const char* pageName : {"push", "turn"})
        {
            SCOPED_TRACE(std::string(name) + " " + pageName);
            // The page is brought to the front first, because the walk below needs its controls to
            // take the focus.
            ASSERT_GE(panel->FindTabControl()->SelectTab(PanelHarness::Wide(pageName)), 0);
            const auto page = SV::DynamicCastRCPtr<SV::LPanel>(
                panel->FindTabControl()->GetPageByName(PanelHarness::Wide(pageName)));
            ASSERT_TRUE(page);
            // The flag is expected to be set already when the preview is created; the test sets it
            // only after clearing it further down.
            EXPECT_TRUE(page->wrapsFocus);
            const auto start = page->FindChildByName(SV::WideString(u"midiChannel"));
            ASSERT_TRUE(start);
            for (const uint32_t modifiers : {0u, uint32_t(SV::KeyCode::kModShift)})
            {
                ASSERT_GE(start->SetFocus(true), 0);
                ASSERT_TRUE(FocusInside(*page));
                // Remembers the control the window reports instead of start, since the focus may
                // rest on a control nested in the channel selector.
                const RCPtr<SV::LControl> first = bench.window->GetFocusControl();
                std::vector<SV::LControl*> seen;
                bool wrapped = false;
                // The limit of 40 presses ends the walk if the focus never comes back to where it
                // began.
                for (int i = 0; i < 40 && !wrapped; ++i)
                {
                    Press(VK::kTab, modifiers);
                    ASSERT_TRUE(FocusInside(*page)) << i;
                    SV::LControl* focus = bench.window->GetFocusControl().Get();
                    wrapped = focus == first.Get();
                    seen.push_back(focus);
                }
                EXPECT_TRUE(wrapped);
                // The return to the first control is recorded too, so the size equals the number
                // of presses. Focus that never moved would count as wrapped after one press, and
                // this check rules that out.
                EXPECT_GE(seen.size(), 3u);
            }
            // The counter-check: with the flag cleared, the same key from the same start must get
            // out of the page within 40 presses. Losing the focus altogether counts as leaving
            // too.
            page->wrapsFocus = 0;
            ASSERT_GE(start->SetFocus(true), 0);
            bool left = false;
            for (int i = 0; i < 40 && !left; ++i)
            {
                Press(VK::kTab, 0);
                left = !FocusInside(*page);
            }
            EXPECT_TRUE(left);
            page->wrapsFocus = 1;
        }
    }
    // Gives the window the fixture's top control as its root again before the local preview
    // pointer goes out of scope.
    bench.window->SetRootControl(RCPtr<SV::LControl>(top));
}

// Each child the panels use, missing or of another class, stops Initialize
// with its name.
TEST_F(EncoderEditPanelsTest, MissingChildrenAreNamed)
{
    // The named column is the text expected in the message, which can differ from the path: a
    // child of a child is written with an arrow, and a renamed tab button is reported as the page
    // missing from the tab control.
    const struct
    {
        std::string owner; // the page below the panel, or "" for the panel
        const char* path;  // below the owner
        const char* named;
        const char* function;
    } required[] = {
        {"", "tabControl", "tabControl", "LEncoderEditPanel::Initialize"},
        // A page is found through its tab.
        {"", "tabControl/buttonHolder/turn", "tabControl->turn", "LEncoderEditPanel::Initialize"},
        {"", "tabControl/buttonHolder/push", "tabControl->push", "LEncoderEditPanel::Initialize"},
        {kPush, "tabControl", "tabControl", "LEncoderPushEditPanel::Initialize"},
        {kPush, "midiChannel", "midiChannel", "LEncoderPushEditPanel::Initialize"},
        {kPush, "midiChannel/comboBox", "midiChannel->comboBox", "LEncoderPushEditPanel::Initialize"},
        {kPush, "mode", "mode", "LEncoderPushEditPanel::Initialize"},
        {kTurn, "midiChannel", "midiChannel", "LEncoderTurnEditPanel::Initialize"},
        {kTurn, "midiChannel/comboBox", "midiChannel->comboBox", "LEncoderTurnEditPanel::Initialize"},
        {kTurn, "mode", "mode", "LEncoderTurnEditPanel::Initialize"},
        {kTurn, "tabControl", "tabControl", "LEncoderTurnEditPanel::Initialize"},
    };
    for (const auto& r : required)
    {
        SCOPED_TRACE(r.owner + r.path);
        // Each row needs a fresh panel, because the rename below leaves the previous one without a
        // child it requires.
        const auto panel = MakePanel(kDawPanel);
        ASSERT_TRUE(panel);
        const auto owner = r.owner.empty() ? RCPtr<SV::LControl>(panel) : Child(r.owner);
        ASSERT_TRUE(owner);
        const auto child = Child(r.owner + r.path);
        ASSERT_TRUE(child);
        // Renaming keeps the control in the tree but makes the lookup by name miss it. It goes
        // through the direct parent, which for "midiChannel/comboBox" is the channel selector and
        // not the page.
        ASSERT_GE(child->GetParent()->RenameChild(child, WideString(u"renamed")), 0);
        try
        {
            // Called on the owner alone, so the exception comes from the class whose lookup is
            // under test. For a row with an empty owner that is the whole panel.
            owner->Initialize();
            // Reached only if Initialize accepts the missing child. The failure is not fatal, so
            // the remaining rows still run.
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            // Only the start of the text is compared, up to the separator after the function's
            // name, so whatever follows it is left open.
            EXPECT_THAT(thrown.what(),
                        ::testing::StartsWith("Runtime Error : Null Pointer : Cannot find child " +
                                              std::string(r.named) + " : " + r.function + " : "));
        }
    }
    // Of another class: the channel selector named "tabControl".
    ASSERT_TRUE(MakePanel(kDawPanel));
    const auto push = Push();
    // The real tab control gives up its name first, so the lookup can only meet the control
    // renamed in the next line.
    ASSERT_GE(push->RenameChild(Child(kPush + "tabControl"), WideString(u"renamed")), 0);
    ASSERT_GE(push->RenameChild(Child(kPush + "mode"), WideString(u"tabControl")), 0);
    // A control is found under the name this time, but it is no tab control, and Initialize must
    // still throw. The message is not checked here.
    EXPECT_THROW(push->Initialize(), std::exception);
}

} // namespace
} // namespace PanelTest
