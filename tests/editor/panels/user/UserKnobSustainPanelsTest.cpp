// The user knob, fader and mod-wheel panels and the sustain panels, on the
// page as the screen binds them: headers, view labels and tool tips, the
// routing of each id to its child, edits up, and the missing children.
#include "editor/panels/shared/CCEditPanel.h"
#include "editor/panels/user/UserPageFixture.h"
#include "editor/panels/user/UserPresetKnobEditPanel.h"
#include "editor/panels/user/UserPresetKnobViewPanel.h"
#include "editor/panels/user/UserPresetSustainEditPanel.h"
#include "editor/panels/user/UserPresetSustainViewPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/StringTable.h"

#include <gmock/gmock.h>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LUserPresetKnobEditPanel;
using SV::LVariantBufferSetterParameterPanel;

class UserKnobSustainPanelsTest : public UserPageFixture
{
protected:
    // Serves the knob, the fader and the mod-wheel panel alike, since all three are of this one
    // class; the path is taken below editPanel.
    SV::RCPtr<LUserPresetKnobEditPanel> KnobPanel(const std::string& path) const
    {
        return Child<LUserPresetKnobEditPanel>("editPanel/" + path);
    }
};

TEST_F(UserKnobSustainPanelsTest, HeadersNumberByTheBankOfTheFirstID)
{
    // The index counts from 0 over all banks: bank = index / size + 1 and number = index % size +
    // 1. Index 31 in eights is 3 remainder 7, Bank 4 Knob 8; index 17 in nines is 1 remainder 8,
    // Bank 2 Fader 9.
    const struct
    {
        const char* panel;
        int32_t first;
        int32_t index;
        const char* header;
    } cases[] = {
        {"knob", 1213, 9, "Bank 2 Knob 2"},
        {"knob", 1301, 31, "Bank 4 Knob 8"},
        {"slider", 81, 17, "Bank 2 Fader 9"},
        {"slider", 85, 18, "Bank 3 Fader 1"},
        {"slider", 13, 0, "Bank 1 Fader 1"},
        {"wheels/modWheel", 4, 0, "Mod Wheel"},
        // The bank size follows the id, not the skin: the fader panel (9 a
        // bank in its skin) numbers a knob in eights, the knob panel a fader
        // in nines.
        {"slider", 1213, 9, "Bank 2 Fader 2"},
        {"knob", 81, 17, "Bank 2 Knob 9"},
        // An id outside the three ranges keeps the size last set.
        {"knob", 2000, 9, "Bank 2 Knob 1"},
    };
    // The order of the rows matters, as the panels live through the whole loop. The last row
    // expects Knob 1 because the row before it left the knob panel at nines: 9 / 9 is 1 remainder
    // 0. In eights it would be Knob 2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.panel) + " " + std::to_string(c.first));
        const auto panel = KnobPanel(c.panel);
        ASSERT_TRUE(panel);
        panel->SetFirstParamID(screen.Get(), c.first, c.index);
        EXPECT_EQ(Text(std::string("editPanel/") + c.panel + "/label"), c.header);
        // The first id is the channel's and the CC panel starts one above it, so 1213 gives 1213
        // and 1214.
        EXPECT_EQ(panel->GetMidiChannel()->GetParamDescriptor().paramID, c.first);
        EXPECT_EQ(panel->GetCCPanel()->GetFirstParamID(), c.first + 1);
    }
}

// The skin's count is taken only as a whole number 1..64: never a divisor
// of zero, for a first id of neither kind.
TEST_F(UserKnobSustainPanelsTest, ControlsPerBankFromTheSkinIsChecked)
{
    // Refused texts fall back to 8 and not to the fader skin's usual 9. Index 9 is then 1
    // remainder 1, Bank 2 Fader 2, while the accepted 4 gives 2 remainder 1, Bank 3 Fader 2.
    const struct
    {
        const char16_t* text;
        uint32_t perBank;
        const char* header; // index 9 at an id of no kind
    } skins[] = {{u"0", 8, "Bank 2 Fader 2"}, {u"-1", 8, "Bank 2 Fader 2"}, {u"x", 8, "Bank 2 Fader 2"},
                 {u"4", 4, "Bank 3 Fader 2"}, {u"65", 8, "Bank 2 Fader 2"}};
    for (const auto& s : skins)
    {
        SCOPED_TRACE(PanelHarness::Narrow(SV::WideString(s.text)));
        SV::RCPtr<SV::LControlDescriptor> parent;
        const auto element = bench.FindElement(std::string(kPage) + "/editPanel/slider", parent);
        ASSERT_TRUE(element && element->GetCreateParams());
        // Changes the skin element and not the panel, so the page must be built again for the text
        // to be read, and the panel fetched anew after that. Each row overwrites the text of the
        // row before.
        element->GetCreateParams()->SetString(SV::WideString(u"CONTROLS_PER_BANK"), SV::WideString(s.text));
        BuildPage();
        const auto panel = KnobPanel("slider");
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->GetControlsPerBank(), s.perBank);
        // 2000 is neither a knob's nor a fader's id, so the size from the skin is still in force
        // when the header is made.
        panel->SetFirstParamID(screen.Get(), 2000, 9);
        EXPECT_EQ(Text("editPanel/slider/label"), s.header);
    }
}

TEST_F(UserKnobSustainPanelsTest, KnobPanelRoutesItsIDsAndSendsEdits)
{
    // Knobs are four ids apart from 1177. Knob 3 of bank 2 has index 10, so its channel is 1217
    // and its CC 1218.
    Bank(2);
    Click("knobGroup/knob3");
    const auto panel = KnobPanel("knob");
    ASSERT_TRUE(panel);
    // The panel takes only its channel id itself; the CC id belongs to the CC panel inside it and
    // is refused here with E_FAIL.
    EXPECT_EQ(SV::E_FAIL, panel->SetParamValueLocal(SV::ParamDescriptor(1218), PanelHarness::BufferOf({3}), false));
    EXPECT_EQ(SV::S_OK, panel->SetParamValueLocal(SV::ParamDescriptor(1217), PanelHarness::BufferOf({21}), false));
    EXPECT_EQ(panel->GetMidiChannel()->GetSelectedItem(), 21);

    // Drops what choosing the bank and the knob recorded, so that the two edits below are the only
    // ones counted.
    top->edits.clear();
    ASSERT_TRUE(bench.Pick("editPanel/knob/midiChannel", 5));
    ASSERT_TRUE(bench.Enter("editPanel/knob/cc/cc", 74));
    const auto sent = SentEdits();
    // Fatal, because the lines below index the list. The edits must also come in the order they
    // were made, channel first.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, 1217);
    EXPECT_EQ(sent[0].bytes, Bytes{5});
    EXPECT_EQ(sent[1].id, 1218);
    EXPECT_EQ(sent[1].bytes, Bytes{74});
    EXPECT_EQ(EngineBytes(1218), Bytes{74});
    // The small view in the navigation must follow edits made in the edit panel, though neither
    // was made through the view.
    EXPECT_EQ(Text("controlNavigation/knobGroup/knob3/ccLabel"), "CC: 74");
    EXPECT_EQ(Text("controlNavigation/knobGroup/knob3/channelLabel"), "CH: 5");
    for (const Edit& edit : top->edits)
        EXPECT_FALSE(edit.duringApply && !edit.echo) << edit.id;
}

TEST_F(UserKnobSustainPanelsTest, ViewLabelsAndTipFollowTheStoredValues)
{
    // Channel byte 0 is Global, 1..16 are plain channels, 17..20 are zones 1..4 (byte - 16) and 21
    // is Omni. The label uses the short forms G, Z and O, the tip the full words.
    const struct
    {
        const char* view;
        int32_t first;
        uint8_t channel;
        uint8_t cc;
        const char* channelLabel;
        const char* tip;
    } cases[] = {
        {"knobGroup/knob1", 1177, 1, 74, "CH: 1", "Knob: 1\nChannel: 1\nCC: 74"},
        {"knobGroup/knob8", 1205, 0, 0, "CH: G", "Knob: 8\nChannel: Global\nCC: 0"},
        {"sliderGroup/slider1", 13, 16, 127, "CH: 16", "Fader: 1\nChannel: 16\nCC: 127"},
        {"sliderGroup/slider2", 17, 17, 7, "CH: Z1", "Fader: 2\nChannel: Zone 1\nCC: 7"},
        {"sliderGroup/slider9", 45, 20, 1, "CH: Z4", "Fader: 9\nChannel: Zone 4\nCC: 1"},
        {"knobGroup/knob2", 1181, 21, 64, "CH: O", "Knob: 2\nChannel: Omni\nCC: 64"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.view);
        // Both values are stored before the one Pump, and the tip holds both, so it must come out
        // right whatever it showed for the row before.
        ASSERT_GE(SetEngineBytes(c.first + 1, {c.cc}), 0);
        ASSERT_GE(SetEngineBytes(c.first, {c.channel}), 0);
        Pump();
        const std::string view = std::string("controlNavigation/") + c.view;
        EXPECT_EQ(Text(view + "/channelLabel"), c.channelLabel);
        EXPECT_EQ(Text(view + "/ccLabel"), "CC: " + std::to_string(c.cc));
        EXPECT_EQ(Tip(view), c.tip);
        // The button lies inside the view, so it has to pass on the view's tip for the pointer to
        // find it there.
        EXPECT_TRUE(Child(view + "/button")->GetUseParentTooltip());
    }

    // A byte beyond the channels reads unsigned, as the tip does.
    const auto view = Child<SV::LUserPresetKnobViewPanel>("controlNavigation/knobGroup/knob1");
    ASSERT_TRUE(view);
    // Given to the view directly, so the engine keeps its own channel. 200 - 16 is 184; read as a
    // signed byte it would be -56.
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(1177), PanelHarness::BufferOf({200}), false), SV::S_OK);
    EXPECT_EQ(Text("controlNavigation/knobGroup/knob1/channelLabel"), "CH: Z184");
    // Not one byte: the label stays, the tip is rebuilt from the engine.
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(1177), PanelHarness::BufferOf({3, 4}), false), SV::S_OK);
    EXPECT_EQ(Text("controlNavigation/knobGroup/knob1/channelLabel"), "CH: Z184");

    // min and max: the tip only.
    ASSERT_GE(SetEngineBytes(1177, {2}), 0);
    Pump();
    // The count belongs to the class and not to this view, so the test asks only that it grew and
    // not by how much.
    const uint64_t rebuilds = SV::LUserPresetKnobViewPanel::GetRebuildCount();
    ASSERT_GE(SetEngineBytes(1179, {9}), 0);
    Pump();
    EXPECT_GT(SV::LUserPresetKnobViewPanel::GetRebuildCount(), rebuilds);
    EXPECT_EQ(Text("controlNavigation/knobGroup/knob1/ccLabel"), "CC: 74");
    // The channel stored just before has replaced the Z184 that was set past the engine.
    EXPECT_EQ(Text("controlNavigation/knobGroup/knob1/channelLabel"), "CH: 2");
    // The min id has no label in the view, so the direct call reports failure even though a change
    // of that value renews the tip.
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(1179), PanelHarness::BufferOf({1}), false), SV::E_FAIL);
}

TEST_F(UserKnobSustainPanelsTest, SustainPanelsRouteAndDescribe)
{
    // In the order of the ids 8..12. The loop uses the same k for the model entry, the panel's
    // child and the name, so the order must not be changed here alone.
    const char* const names[] = {"midiChannel", "cc", "pressed", "released", "latch"};
    const auto panel = Child<SV::LUserPresetSustainEditPanel>("editPanel/sustain");
    ASSERT_TRUE(panel);
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(UserPageModel()[size_t(8 + k)].ownerClass, "LUserSustain");
        EXPECT_EQ(UserPageModel()[size_t(8 + k)].paramName, names[k]);
        EXPECT_EQ(panel->GetChild(k)->GetParamDescriptor().paramID, 8 + k);
    }
    const struct
    {
        int32_t id;
        uint8_t byte;
        const char* child;
        int32_t shown; // item, number or check value
    } downs[] = {{8, 3, "midiChannel", 3}, {9, 11, "cc", 11}, {10, 100, "pressed", 100}, {11, 5, "released", 5},
                 {12, 1, "latch", 1}};
    for (const auto& d : downs)
    {
        SCOPED_TRACE(d.child);
        ASSERT_GE(SetEngineBytes(d.id, {d.byte}), 0);
        Pump();
        const auto child = Child<LVariantBufferSetterParameterPanel>(std::string("editPanel/sustain/") + d.child);
        // Only a child with a combo box has a selected item; the others give their number or check
        // value, so one loop can serve all five.
        const int32_t shown = child->GetComboBox() ? child->GetSelectedItem() : int32_t(child->GetShownNumber());
        EXPECT_EQ(shown, d.shown);
    }
    // Beyond the block nothing changes.
    panel->SetParamValueLocal(SV::ParamDescriptor(13), PanelHarness::BufferOf({9}), false);
    panel->SetParamValueLocal(SV::ParamDescriptor(7), PanelHarness::BufferOf({9}), false);
    // 7 and 13 are the ids on either side of the block. An index off by one would most likely hit
    // the first or the last child, so those two are read again, and neither may show the 9.
    EXPECT_EQ(Child<LVariantBufferSetterParameterPanel>("editPanel/sustain/latch")->GetShownNumber(), 1);
    EXPECT_EQ(Child<LVariantBufferSetterParameterPanel>("editPanel/sustain/midiChannel")->GetSelectedItem(), 3);

    // Follows the same channel rule as the knob tips, one byte further: 21 is Omni, but 22 is
    // again counted as a zone, 22 - 16 = 6.
    const struct
    {
        uint8_t channel;
        uint8_t cc;
        const char* tip;
    } tips[] = {{1, 64, "Sustain\nChannel: 1\nCC: 64"},     {0, 0, "Sustain\nChannel: Global\nCC: 0"},
                {16, 127, "Sustain\nChannel: 16\nCC: 127"}, {17, 1, "Sustain\nChannel: Zone 1\nCC: 1"},
                {20, 2, "Sustain\nChannel: Zone 4\nCC: 2"}, {21, 3, "Sustain\nChannel: Omni\nCC: 3"},
                {22, 4, "Sustain\nChannel: Zone 6\nCC: 4"}};
    const auto view = Child<SV::LUserPresetSustainViewPanel>("controlNavigation/sustainGroup/sustain1");
    ASSERT_TRUE(view);
    for (const auto& t : tips)
    {
        SCOPED_TRACE(t.tip);
        ASSERT_GE(SetEngineBytes(9, {t.cc}), 0);
        ASSERT_GE(SV::GetAppEngine()->SetParamValue(SV::ParamDescriptor(8), PanelHarness::BufferOf({t.channel})),
                  0);
        Pump();
        EXPECT_EQ(Tip("controlNavigation/sustainGroup/sustain1"), t.tip);
        EXPECT_TRUE(Child("controlNavigation/sustainGroup/sustain1/button")->GetUseParentTooltip());
    }
    // pressed, released or latch rebuild it from the stored values too.
    ASSERT_GE(SV::GetAppEngine()->SetParamValue(SV::ParamDescriptor(8), PanelHarness::BufferOf({2})), 0);
    // The byte 0 given here is not part of the tip. Channel 2 comes from the store just above and
    // CC 4 from the last row of the loop.
    view->SetParamValueLocal(SV::ParamDescriptor(11), PanelHarness::BufferOf({0}), false);
    EXPECT_EQ(Tip("controlNavigation/sustainGroup/sustain1"), "Sustain\nChannel: 2\nCC: 4");

    // Edits: the latch check box and the CC box.
    top->edits.clear();
    ASSERT_TRUE(bench.Enter("editPanel/sustain/cc", 66));
    // The latch was stored as 1 earlier, so 0 is a real change and has to be sent.
    ASSERT_TRUE(bench.SetUserValue("editPanel/sustain/latch/parameterControl", 0));
    const auto sent = SentEdits();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, 9);
    EXPECT_EQ(sent[0].bytes, Bytes{66});
    EXPECT_EQ(sent[1].id, 12);
    EXPECT_EQ(sent[1].bytes, Bytes{0});
}

// Each case hides one child by renaming it, runs the panel's Initialize again and compares the
// start of the error text.
TEST_F(UserKnobSustainPanelsTest, MissingChildrenAreNamed)
{
    const struct
    {
        const char* path;
        const char* text;
    } cases[] = {
        {"editPanel/knob/cc", "Cannot find child cc : LUserPresetKnobEditPanel::Initialize : "},
        {"editPanel/slider/midiChannel", "Cannot find child midiChannel : LUserPresetKnobEditPanel::Initialize : "},
        {"editPanel/sustain/midiChannel",
         "Cannot find child midiChannel : LUserPresetSustainEditPanel::Initialize : "},
        {"editPanel/sustain/released", "Cannot find child released : LUserPresetSustainEditPanel::Initialize : "},
        {"editPanel/sustain/latch", "Cannot find child latch : LUserPresetSustainEditPanel::Initialize : "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto child = Child(c.path);
        ASSERT_TRUE(child && child->GetParent());
        const auto panel = child->GetParent();
        // The old name is kept because the child must get it back; the cases share one page, and
        // later ones look up children of the same panels.
        const SV::WideString name = child->GetName();
        ASSERT_GE(panel->RenameChild(child, SV::WideString(u"renamed")), 0);
        try
        {
            panel->Initialize();
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the child still gets its name back.
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            // Only the beginning is compared; what follows the last colon of the expected text is
            // left open.
            EXPECT_THAT(thrown.what(),
                        ::testing::StartsWith(std::string("Runtime Error : Null Pointer : ") + c.text));
        }
        ASSERT_GE(panel->RenameChild(child, name), 0);
    }

    // The label is looked up when the header is written and not in Initialize, so its absence
    // shows at SetFirstParamID. It is not renamed back, as nothing uses the page afterwards.
    const auto panel = KnobPanel("knob");
    ASSERT_GE(panel->RenameChild(Child("editPanel/knob/label"), SV::WideString(u"renamed")), 0);
    try
    {
        panel->SetFirstParamID(screen.Get(), 1177, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& thrown)
    {
        EXPECT_THAT(thrown.what(), ::testing::StartsWith("Runtime Error : Null Pointer : Couldn't find child label : "
                                                         "LUserPresetKnobEditPanel::SetHeaderLabelText : "));
    }
}

} // namespace
} // namespace PanelTest
