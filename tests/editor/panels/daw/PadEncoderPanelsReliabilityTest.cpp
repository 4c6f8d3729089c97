// The DAW pad's and the encoder's panels driven at random, with fixed
// seeds: the pad edit panel and a pad view rebound to random pads, the two
// encoder edit panels (DAW and user) and an encoder view rebound to the
// encoders, random engine values (0-127) for any id of a bound block,
// random tab switches, picks and entries.  After every step each shown
// child shows its id's engine value, the mode rules hold, header and list
// lengths follow the bound control, the views' texts and colour are the
// test formatter's, and every edit that reached the engine is one byte
// 0-127 for the edited child's id, never while an engine change was being
// applied.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/DawPresetPadEditPanel.h"
#include "editor/panels/daw/DawPresetPadViewPanel.h"
#include "editor/panels/daw/EncoderEditPanel.h"
#include "editor/panels/daw/EncoderPushEditPanel.h"
#include "editor/panels/daw/EncoderTurnEditPanel.h"
#include "editor/panels/shared/EncoderViewPanel.h"
#include "editor/panels/daw/PadEncoderViewTexts.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawPresetPadEditPanel;
using SV::LDawPresetPadViewPanel;
using SV::LEncoderEditPanel;
using SV::LEncoderPushEditPanel;
using SV::LEncoderTurnEditPanel;
using SV::LEncoderViewPanel;
using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;

// Pad blocks lie back to back: pad i takes the 11 ids from 8122 + 11 * i, so the 64 pads end at
// 8825, below the DAW encoder's block (8894 to 8921). The user encoder holds 3737 to 3764. No id
// belongs to two different blocks, so a change aimed at one block cannot alter another's bytes.
constexpr int32_t kFirstPad = 8122;
constexpr int32_t kPadSize = 11;
constexpr int32_t kUserEncoder = 3737;
constexpr int32_t kDawEncoder = 8894;
constexpr int32_t kEncoderSize = 28;

std::string Narrow(const SV::WideString& text)
{
    return PanelHarness::Narrow(text);
}

// The parameter ids first to first + size - 1. The index goes to Bind beside the first id; for a
// pad it is the number 0 to 63 from which the header is worked out, for an encoder it stays 0.
struct Block
{
    int32_t first = 0;
    int32_t index = 0;
    int32_t size = 0;
};

// Draws one of 64 pads. A draw of 17 gives the first id 8122 + 11 * 17 = 8309 and the index 17.
Block RandomPad(std::mt19937& random)
{
    const int32_t i = int32_t(random() % 64);
    return {kFirstPad + kPadSize * i, i, kPadSize};
}

// Walks the tree depth first and appends the selectors in child order. It does not descend into a
// selector, so the controls inside one are not collected. Visibility plays no part here, so
// selectors on hidden pages are in the list too.
void CollectSelectors(const RCPtr<SV::LControl>& control,
                      std::vector<RCPtr<LVariantBufferSetterParameterPanel>>& out)
{
    if (!control)
        return;
    if (auto selector = SV::DynamicCastRCPtr<LVariantBufferSetterParameterPanel>(control))
    {
        out.push_back(selector);
        return;
    }
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        CollectSelectors(control->GetChild(i), out);
}

// One edit panel under test with what the test remembers of it.
struct EditUnderTest
{
    RCPtr<SV::LControl> panel;
    // Points into the object that panel holds, so it is usable only as long as panel keeps its
    // reference.
    LParameterizedModule* module = nullptr;
    Block block;
    std::vector<RCPtr<LVariantBufferSetterParameterPanel>> selectors;
};

// The state a mode rule leaves: shown or not, and the page chosen.
struct RuleState
{
    // These defaults stand until a mode byte moves them. An empty page means that no mode has
    // chosen one yet, and the page is then not checked.
    bool tabs = true;
    bool channel = true;
    std::string page;
};

// Keeps a small model beside the real panels: the block each one is bound to and the state its
// mode rules should have left. Run changes one thing per step and checks the edits sent, then
// CheckState compares all panels with the engine and the model.
class PadEncoderPanelsReliabilityTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        pad.panel = CreateInTop("*/dawPresetEditor/editPanel/padEditPanel");
        dawEncoder.panel = CreateInTop("*/dawPresetEditor/editPanel/encoderEditPanel");
        userEncoder.panel = CreateInTop("*/userPresetEditor/editPanel/encoder");
        padView = SV::DynamicCastRCPtr<LDawPresetPadViewPanel>(CreateInTop("previewDawPadViews/pad1"));
        encoderView = SV::DynamicCastRCPtr<LEncoderViewPanel>(CreateInTop("previewDawPadViews/encoder1"));
        // A fatal failure here makes GoogleTest skip the test body but still call TearDown, which
        // therefore has to cope with panels that were never created.
        ASSERT_TRUE(padView);
        ASSERT_TRUE(encoderView);
        for (EditUnderTest* edit : {&pad, &dawEncoder, &userEncoder})
        {
            ASSERT_TRUE(edit->panel);
            // ShownIn looks at the panel's own visibility too. With a hidden panel, CheckSelectors
            // would skip every selector and an edit step would find none to use.
            edit->panel->SetVisible(true);
            edit->module = dynamic_cast<LParameterizedModule*>(edit->panel.Get());
            ASSERT_TRUE(edit->module);
            CollectSelectors(edit->panel, edit->selectors);
        }
        // The sums equal the block sizes, 4 + 3 + 4 = 11 for the pad and 8 + 20 = 28 for an
        // encoder. A selector dropping out of the tree fails here rather than quietly narrowing
        // what the random steps cover.
        ASSERT_EQ(pad.selectors.size(), 4u + 3 + 4);
        ASSERT_EQ(dawEncoder.selectors.size(), (2u + 3 + 3) + (2 + 2 + 6 + 3 + 5 + 2));
        ASSERT_EQ(userEncoder.selectors.size(), dawEncoder.selectors.size());
        dawEncoder.block = {kDawEncoder, 0, kEncoderSize};
        userEncoder.block = {kUserEncoder, 0, kEncoderSize};
    }

    void TearDown() override
    {
        // The selectors and panels are released before the base class takes down its own state, so
        // this fixture no longer holds any control by then.
        for (EditUnderTest* edit : {&pad, &dawEncoder, &userEncoder})
        {
            edit->selectors.clear();
            edit->panel = nullptr;
        }
        padView = nullptr;
        encoderView = nullptr;
        PanelFixture::TearDown();
    }

    // Looks the element up by its path and creates the control with top as parent. An unknown path
    // gives a null pointer, which SetUp catches with its asserts.
    RCPtr<SV::LControl> CreateInTop(const std::string& path)
    {
        RCPtr<SV::LControlDescriptor> parent;
        const auto element = bench.FindElement(path, parent);
        if (!element)
            return {};
        return bench.factory->CreateControl(element, RCPtr<SV::LControl>(top));
    }

    // Binds every panel at its block and publishes the blocks.
    void BindAll()
    {
        top->Bind(pad.module, pad.block.first, pad.block.index, true);
        top->Bind(dawEncoder.module, kDawEncoder, 0, false);
        top->Bind(userEncoder.module, kUserEncoder, 0, false);
        top->Bind(padView.Get(), viewPad.first, viewPad.index, false);
        top->Bind(encoderView.Get(), viewEncoder.first, 0, false);
        // The same block can come up twice: viewEncoder is a copy of one of the two encoder
        // blocks, and viewPad may have drawn the same pad as the edit panel.
        for (const Block& block : {pad.block, dawEncoder.block, userEncoder.block, viewPad, viewEncoder})
        {
            std::vector<int32_t> ids;
            for (int32_t k = 0; k < block.size; ++k)
                ids.push_back(block.first + k);
            bench.Publish(ids);
        }
    }

    // The control and every parent up to the panel are shown.
    static bool ShownIn(const SV::LControl& control, const SV::LControl& panel)
    {
        // Climbs from the control and stops at the panel, so parents above the panel do not count.
        // A control that is not inside the panel reaches the root and gives false.
        for (const SV::LControl* node = &control; node != nullptr; node = node->GetParent().Get())
        {
            if (!node->IsVisible())
                return false;
            if (node == &panel)
                return true;
        }
        return false;
    }

    static std::string PathOf(const RCPtr<LVariantBufferSetterParameterPanel>& selector,
                              const SV::LControl& panel)
    {
        std::string path;
        // Climbs from the selector and puts each name in front of the path so far. The panel's own
        // name is left out, since the path is used relative to bench.panel.
        for (RCPtr<SV::LControl> node(selector.Get()); node && node.Get() != &panel; node = node->GetParent())
            path = Narrow(node->GetName()) + (path.empty() ? "" : "/" + path);
        return path;
    }

    // Hidden selectors are passed over. The id is read from the selector itself, so one still
    // pointing at the previous pad after a rebind fails the range check.
    void CheckSelectors(const EditUnderTest& edit)
    {
        for (const auto& selector : edit.selectors)
        {
            if (!ShownIn(*selector, *edit.panel))
                continue;
            const int32_t id = selector->GetParamDescriptor().paramID;
            ASSERT_GE(id, edit.block.first);
            ASSERT_LT(id, edit.block.first + edit.block.size);
            const Bytes bytes = EngineBytes(id);
            ASSERT_EQ(bytes.size(), 1u) << id;
            // The engine byte is the shown value plus the selector's offset. With an offset of 1,
            // byte 5 would show as 4 and byte 0 as -1.
            const int32_t shown = bytes[0] - int32_t(selector->GetValueOffset());
            if (const auto& combo = selector->GetComboBox())
            {
                // Random bytes go up to 127, well past the end of short lists. A value without an
                // entry must leave the list with no selection (-1): in a list of 17 entries, 16 is
                // the last that selects one.
                const int32_t expected = shown >= 0 && shown < combo->GetItemCount() ? shown : -1;
                ASSERT_EQ(selector->GetSelectedItem(), expected) << id;
            }
            else
            {
                ASSERT_EQ(int32_t(std::lround(selector->GetShownNumber())), shown) << id;
            }
        }
    }

    // Follows a rule's expected state for a mode byte: pages[m] for the
    // modes that choose a page, hide (tabs, and the channel when
    // hideChannel) for those from hideFrom to hideTo; others keep it.
    static void Follow(RuleState& state, int mode, const std::vector<const char*>& pages, int hideFrom,
                       int hideTo, bool hideChannel)
    {
        // For the pad, mode 0 gives page cc and mode 1 page note, both with tabs and channel shown
        // again; mode 2 hides both and keeps the page; modes 3 to 127 change nothing. State
        // therefore depends on earlier modes: 1 followed by 100 still expects note.
        if (mode >= 0 && mode < int(pages.size()))
        {
            state = {true, true, pages[size_t(mode)]};
        }
        else if (mode >= hideFrom && mode <= hideTo)
        {
            state.tabs = false;
            if (hideChannel)
                state.channel = false;
        }
    }

    // Advances the rule states from the current mode bytes before comparing, so it expects the
    // step's changes to have been delivered already.
    void CheckState(int step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        for (const EditUnderTest* edit : {&pad, &dawEncoder, &userEncoder})
        {
            // An ASSERT in a helper leaves only that helper, so the failure has to be looked up
            // here to stop the remaining checks.
            CheckSelectors(*edit);
            if (HasFatalFailure())
                return;
        }
        // The pad: header, lists, mode rule.
        const auto padPanel = SV::DynamicCastRCPtr<LDawPresetPadEditPanel>(pad.panel);
        const int32_t index = pad.block.index;
        // Sixteen pads make a bank and both numbers count from 1: index 17 reads Bank 2, Pad 2,
        // and index 63 reads Bank 4, Pad 16.
        ASSERT_EQ(Narrow(pad.panel->FindChildByName(SV::WideString(u"label"))->GetLabelText()),
                  "Bank " + std::to_string(index / 16 + 1) + ", Pad " + std::to_string(index % 16 + 1));
        ASSERT_EQ(padPanel->GetMidiChannel()->GetComboBox()->GetItemCount(), 17);
        Follow(padRule, EngineBytes(pad.block.first + 3).at(0), {"cc", "note"}, 2, 2, true);
        // The pad's rule hides the channel together with the tabs, so the one flag serves for both
        // colours, the channel and the tab control.
        for (const auto& child : {padPanel->GetColor1(), padPanel->GetColor2(), padPanel->GetMidiChannel()})
            ASSERT_EQ(child->IsVisible(), padRule.tabs);
        ASSERT_EQ(padPanel->GetTabControl()->IsVisible(), padRule.tabs);
        ASSERT_TRUE(padPanel->GetMode()->IsVisible());
        if (!padRule.page.empty())
        {
            ASSERT_EQ(Narrow(padPanel->GetTabControl()->GetSelectedTabName()), padRule.page);
        }
        // The encoders: lists and the push and turn rules.
        const struct
        {
            const EditUnderTest& edit;
            bool user;
            RuleState& push;
            RuleState& turn;
        } encoders[] = {{dawEncoder, false, dawPushRule, dawTurnRule},
                        {userEncoder, true, userPushRule, userTurnRule}};
        for (const auto& e : encoders)
        {
            const auto panel = SV::DynamicCastRCPtr<LEncoderEditPanel>(e.edit.panel);
            // GetPush and GetTurn are first cast to LControl, the type from which the cast to the
            // concrete page starts.
            const auto push = SV::DynamicCastRCPtr<LEncoderPushEditPanel>(
                RCPtr<SV::LControl>(dynamic_cast<SV::LControl*>(panel->GetPush().Get())));
            const auto turn = SV::DynamicCastRCPtr<LEncoderTurnEditPanel>(
                RCPtr<SV::LControl>(dynamic_cast<SV::LControl*>(panel->GetTurn().Get())));
            ASSERT_TRUE(push);
            ASSERT_TRUE(turn);
            const int32_t channels = e.user ? 22 : 17;
            ASSERT_EQ(push->GetMidiChannel()->GetComboBox()->GetItemCount(), channels);
            ASSERT_EQ(turn->GetMidiChannel()->GetComboBox()->GetItemCount(), channels);
            const int32_t first = e.edit.block.first;
            // The push part starts at +20 and the turn part at +0, each with its mode in the
            // second byte, hence +21 and +1. Push modes 2 and 3 hide the DAW encoder's tabs but
            // leave its channel; on the user encoder only mode 2 hides, and takes the channel
            // along.
            Follow(e.push, EngineBytes(first + 21).at(0), {"cc", "program"}, 2, e.user ? 2 : 3, e.user);
            Follow(e.turn, EngineBytes(first + 1).at(0),
                   {"ccRelative", "ccCycle", "ccIncDec", "programCycle", "programIncDec"}, 5, e.user ? 5 : 8,
                   e.user);
            // The pairs copy the rule states, so they must be built after both Follow calls. Push
            // and turn use the same child names, which lets one loop check both.
            for (const auto& [page, rule] : {std::pair{RCPtr<SV::LControl>(push.Get()), e.push},
                                             std::pair{RCPtr<SV::LControl>(turn.Get()), e.turn}})
            {
                const auto tabs = SV::DynamicCastRCPtr<SV::LTabControl>(
                    page->FindChildByName(SV::WideString(u"tabControl")));
                ASSERT_EQ(tabs->IsVisible(), rule.tabs) << Narrow(page->GetName());
                ASSERT_EQ(page->FindChildByName(SV::WideString(u"midiChannel"))->IsVisible(), rule.channel)
                    << Narrow(page->GetName());
                ASSERT_TRUE(page->FindChildByName(SV::WideString(u"mode"))->IsVisible());
                if (!rule.page.empty())
                {
                    ASSERT_EQ(Narrow(tabs->GetSelectedTabName()), rule.page) << Narrow(page->GetName());
                }
            }
        }
        // The views.
        const auto read = PadEncoderViewTexts::EngineReader();
        // The expected texts are built from the engine's present bytes, so a view that missed a
        // change shows up as a difference here.
        ASSERT_EQ(Narrow(padView->GetMessageLabel()->GetLabelText()),
                  PadEncoderViewTexts::PadSummary(viewPad.first, read));
        ASSERT_EQ(Narrow(padView->GetChannelLabel()->GetLabelText()),
                  PadEncoderViewTexts::ChannelLabel(read(viewPad.first)));
        ASSERT_EQ(Narrow(padView->GetTooltipText()),
                  PadEncoderViewTexts::PadHint(viewPad.first, viewPad.index, read));
        ASSERT_EQ(padView->GetColorLabel()->GetCurrentLookIndex(),
                  PadEncoderViewTexts::PadColorLook(read(viewPad.first + 1)));
        ASSERT_EQ(Narrow(encoderView->GetTooltipText()),
                  PadEncoderViewTexts::EncoderHint(viewEncoder.first, read));
    }

    // Every choice comes from this one generator, so a seed repeats the same run. Adding, removing
    // or reordering a draw changes all the steps after it.
    void Run(uint32_t seed, int steps)
    {
        std::mt19937 random(seed);
        pad.block = RandomPad(random);
        viewPad = RandomPad(random);
        viewEncoder = random() % 2 ? dawEncoder.block : userEncoder.block;
        BindAll();
        EditUnderTest* const edits[] = {&pad, &dawEncoder, &userEncoder};
        for (int step = 0; step < steps; ++step)
        {
            top->edits.clear();
            // Stays -1 in steps that make no edit. An edit sent by a rebind, a tab switch or an
            // engine change then fails the id comparison below.
            int32_t editedID = -1;
            int32_t expectedByte = -1;
            // Out of twelve values, 0, 1 and 2 each have their own action, four (3 to 6) change
            // the engine and five (7 to 11) edit through a panel.
            const uint32_t action = random() % 12;
            if (action == 0)
            {
                pad.block = RandomPad(random);
                BindAll();
            }
            else if (action == 1)
            {
                if (random() % 2)
                    viewPad = RandomPad(random);
                else
                    viewEncoder = random() % 2 ? dawEncoder.block : userEncoder.block;
                BindAll();
            }
            else if (action == 2)
            {
                // The user switches between push and turn.
                const auto panel = SV::DynamicCastRCPtr<LEncoderEditPanel>(edits[1 + random() % 2]->panel);
                ASSERT_GE(
                    panel->FindTabControl()->SelectTab(SV::WideString(random() % 2 ? u"push" : u"turn")), 0);
                Pump();
            }
            else if (action <= 6)
            {
                const Block blocks[] = {pad.block, dawEncoder.block, userEncoder.block, viewPad, viewEncoder};
                const Block& block = blocks[random() % 5];
                const int32_t id = block.first + int32_t(random() % uint32_t(block.size));
                // The byte is drawn without regard to what the id's list can show, which brings in
                // values without an entry and modes that no rule covers.
                ASSERT_GE(SetEngineBytes(id, {uint8_t(random() % 128)}), 0);
                Pump();
            }
            else
            {
                const EditUnderTest& edit = *edits[random() % 3];
                std::vector<RCPtr<LVariantBufferSetterParameterPanel>> shown;
                for (const auto& selector : edit.selectors)
                    if (ShownIn(*selector, *edit.panel))
                        shown.push_back(selector);
                // Only shown selectors are edited, as a user could reach no others.
                ASSERT_FALSE(shown.empty());
                const auto& selector = shown[random() % shown.size()];
                editedID = selector->GetParamDescriptor().paramID;
                const int32_t offset = int32_t(selector->GetValueOffset());
                if (const auto& combo = selector->GetComboBox())
                {
                    const int32_t item = int32_t(random() % uint32_t(combo->GetItemCount()));
                    // The engine should receive the item plus the offset, the reverse of the
                    // subtraction in CheckSelectors.
                    expectedByte = item + offset;
                    combo->SetSelectedIndex(item);
                }
                else
                {
                    const int32_t number = int32_t(random() % 128);
                    expectedByte = number + offset;
                    // Enter gets a path relative to this panel, so it has to be set before the
                    // call.
                    bench.panel = edit.panel;
                    ASSERT_TRUE(bench.Enter(PathOf(selector, *edit.panel), number)) << bench.error;
                }
                Pump();
            }
            int sent = 0;
            for (const Edit& e : top->edits)
            {
                // Edits marked as echo are left out of the count and of the checks below.
                if (e.echo)
                    continue;
                ++sent;
                ASSERT_FALSE(e.duringApply) << "step " << step << " id " << e.id;
                ASSERT_EQ(e.bytes.size(), 1u) << "step " << step;
                ASSERT_LE(e.bytes[0], 127) << "step " << step;
                ASSERT_EQ(e.id, editedID) << "step " << step;
                ASSERT_EQ(int32_t(e.bytes[0]), expectedByte) << "step " << step;
            }
            // None is allowed as well as one, because the random pick may equal the value already
            // there. The engine's byte is compared below in either case.
            ASSERT_LE(sent, 1) << "step " << step;
            if (editedID >= 0)
            {
                ASSERT_EQ(int32_t(EngineBytes(editedID).at(0)), expectedByte) << "step " << step;
            }
            CheckState(step);
            if (HasFatalFailure())
                return;
        }
        bench.panel = nullptr;
    }

    EditUnderTest pad;
    EditUnderTest dawEncoder;
    EditUnderTest userEncoder;
    RCPtr<LDawPresetPadViewPanel> padView;
    RCPtr<LEncoderViewPanel> encoderView;
    // Drawn apart from the edit panel's pad, so the view usually follows a different pad and now
    // and then the same one.
    Block viewPad;
    Block viewEncoder;
    // One state per rule, since each depends on its own past modes. GoogleTest builds a new
    // fixture for each test, so both seeds start from the defaults.
    RuleState padRule;
    RuleState dawPushRule;
    RuleState dawTurnRule;
    RuleState userPushRule;
    RuleState userTurnRule;
};

TEST_F(PadEncoderPanelsReliabilityTest, RandomStepsSeed1)
{
    // On average 2500 steps give about 1040 panel edits and 830 engine changes.
    Run(20261215u, 2500);
}

TEST_F(PadEncoderPanelsReliabilityTest, RandomStepsSeed2)
{
    Run(35u, 2500);
}

} // namespace
} // namespace PanelTest
