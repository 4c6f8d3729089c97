// The DAW button, channel-mode, hot-key, knob and fader panels driven at
// random with fixed seeds, all under one top control: rebound to random
// blocks of their kind, random engine bytes (0-127) at random ids of the
// bound blocks, random picks and entries in visible children.  After every
// step each visible child shows its id's engine value (as its encoding
// reads it), the mode rules hold, headers and list lengths follow the bound
// control, the views' texts are the test formatter's, and every edit that
// reached the engine is one byte 0-127 for an id of a bound block, never
// while an engine change was being applied; a rebinding or an engine
// change sends nothing at all.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/shared/CCEditPanel.h"
#include "editor/panels/daw/DawButtonEditPanel.h"
#include "editor/panels/daw/DawButtonViewPanel.h"
#include "editor/panels/daw/DawChannelModeButtonEditPanel.h"
#include "editor/panels/daw/DawControlTexts.h"
#include "editor/panels/daw/DawPresetKnobEditPanel.h"
#include "editor/panels/daw/DawPresetKnobViewPanel.h"
#include "editor/panels/daw/HotKeyEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;

std::string Narrow(const SV::WideString& text)
{
    return PanelHarness::Narrow(text);
}

// A run of consecutive parameter ids, first to first + size - 1. The index is handed to Bind
// together with the first id and picks the number or name in headers and hints, such as index 3
// for "Pad 4 Hot Key".
struct Block
{
    int32_t first = 0;
    int32_t index = 0;
    int32_t size = 0;
};

// One panel of the bench and the blocks it may be bound to.
struct Slot
{
    RCPtr<SV::LControl> control;
    // The same object as control, seen through its other base by dynamic_cast. It owns nothing, so
    // it is valid only while control holds its reference.
    LParameterizedModule* module = nullptr;
    std::vector<Block> blocks;
    // The bench's own record of the binding. Changing it does nothing to the panel until BindAll
    // runs, yet the checks read their ids from it, so the two must change together.
    Block bound;
    bool edits = true;  // an edit panel (views never edit)
};

// Eleven blocks of eight ids, first ids 8922 to 9002. The index starts again at 0 for each group:
// one block at 8922, two from 8930, two from 8946 and six from 8962. DawButtonTexts splits the ids
// at the same borders, so a change here needs one there.
std::vector<Block> DawButtons()
{
    const int32_t indices[] = {0, 0, 1, 0, 1, 0, 1, 2, 3, 4, 5};
    std::vector<Block> blocks;
    for (int32_t n = 0; n < 11; ++n)
        blocks.push_back({8922 + 8 * n, indices[n], 8});
    return blocks;
}

// Block n starts at first + size * n and has index n. Series(3881, 5, 36) ends with the block at
// 4056, whose last id is 4060, just below the single channel-mode id 4061.
std::vector<Block> Series(int32_t first, int32_t size, int32_t count)
{
    std::vector<Block> blocks;
    for (int32_t n = 0; n < count; ++n)
        blocks.push_back({first + size * n, n, size});
    return blocks;
}

// Shown: the control and every parent up to the panel are visible.
bool ShownIn(const RCPtr<SV::LControl>& control, const SV::LControl* panel)
{
    // The panel itself is not tested, only what lies below it. The walk also ends at a control
    // without a parent, so a control outside the panel is judged by its whole chain.
    for (RCPtr<SV::LControl> c = control; c && c.Get() != panel; c = c->GetParent())
        if (!c->IsVisible())
            return false;
    return true;
}

// Walks the tree depth first and appends to out without clearing it. A selector is not searched
// further, so its inner combo box or number box is never listed on its own.
void CollectSelectors(const RCPtr<SV::LControl>& control, std::vector<RCPtr<LVariantBufferSetterParameterPanel>>& out)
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

class DawControlPanelsReliabilityTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Makes one slot from a skin element and binds it at first to the front of its block list.
        // The order of the calls below fixes the slot numbers: 0 is the button panel, 1 the
        // channel-mode panel, 2 to 5 the hot keys, 6 and 7 the knob and fader panels, 8 to 10 the
        // views. HotKeyTaken and Run count on 2 to 5, so a new panel belongs at the end.
        const auto add = [&](const char* path, std::vector<Block> blocks, bool edits)
        {
            RCPtr<SV::LControlDescriptor> parent;
            const auto element = bench.FindElement(path, parent);
            ASSERT_TRUE(element) << path;
            Slot slot;
            slot.control = bench.factory->CreateControl(element, RCPtr<SV::LControl>(top));
            ASSERT_TRUE(slot.control) << path;
            slot.control->SetVisible(true);
            slot.module = dynamic_cast<LParameterizedModule*>(slot.control.Get());
            ASSERT_NE(slot.module, nullptr) << path;
            slot.blocks = std::move(blocks);
            slot.bound = slot.blocks.front();
            slot.edits = edits;
            slots.push_back(slot);
        };
        add("*/dawPresetEditor/editPanel/dawButtonEditPanel", DawButtons(), true);
        add("*/dawPresetEditor/editPanel/channelModeButtonEditPanel", {{4061, 0, 1}}, true);
        for (int n = 1; n <= 4; ++n)
            add(("*/dawPresetEditor/editPanel/hotKeyGroupEditPanel/hotkey" + std::to_string(n)).c_str(),
                Series(8826, 4, 17), true);
        add("*/dawPresetEditor/editPanel/knobEditPanel", Series(7962, 5, 32), true);
        add("*/dawPresetEditor/editPanel/sliderEditPanel", Series(3881, 5, 36), true);
        add("previewDawControlViews/stopButton", DawButtons(), false);
        add("previewDawControlViews/knob1", Series(7962, 5, 32), false);
        add("previewDawControlViews/slider1", Series(3881, 5, 36), false);
        // The four hot keys start on four different keys.
        for (int n = 0; n < 4; ++n)
            slots[2 + n].bound = slots[2 + n].blocks[size_t(n)];
        BindAll();
        for (const Slot& slot : slots)
            Publish(slot.bound);
    }

    void TearDown() override
    {
        // The top control lets go of the modules while the slots still hold the controls. The
        // slots are then emptied before the base fixture takes down what the controls were made
        // from.
        top->Unbind();
        slots.clear();
        PanelFixture::TearDown();
    }

    // Binds each slot again, not just a changed one. Only the first call passes alone as true; the
    // later ones pass false, so that the panels stay bound side by side under the one top control.
    void BindAll()
    {
        bool alone = true;
        for (Slot& slot : slots)
        {
            top->Bind(slot.module, slot.bound.first, slot.bound.index, alone);
            alone = false;
        }
    }

    // Sends the whole block in one call, ids first to first + size - 1.
    void Publish(const Block& block)
    {
        std::vector<int32_t> ids;
        for (int32_t k = 0; k < block.size; ++k)
            ids.push_back(block.first + k);
        bench.Publish(ids);
    }

    // Views do not count: an edit for a block that only a view is bound to is reported as foreign.
    // The upper bound is exclusive, so a block of 5 at 7962 covers 7962 to 7966.
    bool IsBoundEditID(int32_t id) const
    {
        for (const Slot& slot : slots)
            if (slot.edits && id >= slot.bound.first && id < slot.bound.first + slot.bound.size)
                return true;
        return false;
    }

    // The hot keys other than slot s are bound to these keys.
    bool HotKeyTaken(size_t s, int32_t first) const
    {
        // Slot s is left out of the comparison, so a hot key may draw the block it already has.
        for (size_t k = 2; k < 6; ++k)
            if (k != s && slots[k].bound.first == first)
                return true;
        return false;
    }

    // What the selector should show for the engine byte b.
    static void CheckSelector(const LVariantBufferSetterParameterPanel& selector, int32_t b, int32_t offset,
                              const std::string& where)
    {
        // A list shows the item b - offset, and no item (-1) when the byte lies outside the list.
        // With offset 2, byte 5 is item 3 and byte 1 is no item; with offset 0 and 17 items, byte
        // 40 is no item. A number box must show the byte itself, rounded to a whole number.
        if (const auto& combo = selector.GetComboBox())
        {
            const int32_t item = b - offset;
            const int32_t expected = item >= 0 && item < combo->GetItemCount() ? item : -1;
            EXPECT_EQ(combo->GetSelectedIndex(), expected) << where << " byte " << b;
        }
        else
        {
            EXPECT_EQ(std::lround(selector.GetShownNumber()), b) << where;
        }
    }

    // Compares each slot with the engine. tabsVisible has one entry per slot: -1 for a hidden tab
    // control, 0 for the "cc" tab, 1 for "program". It is updated here and carried from step to
    // step, because for some modes the right answer depends on what was shown before.
    void CheckAll(std::vector<int>& tabsVisible)
    {
        for (size_t s = 0; s < slots.size(); ++s)
        {
            const Slot& slot = slots[s];
            const std::string where = Narrow(slot.control->GetName()) + "@" + std::to_string(slot.bound.first);
            const int32_t first = slot.bound.first;
            if (auto button = SV::DynamicCastRCPtr<SV::LDawButtonEditPanel>(slot.control))
            {
                const int32_t kind = SV::LDawButtonEditPanel::KindOfFirstParamID(first);
                EXPECT_EQ(button->GetMode()->GetComboBox()->GetItemCount(), kind == 2 ? 5 : 4) << where;
                EXPECT_EQ(button->GetMidiChannel()->GetComboBox()->GetItemCount(), 17);
                // Modes 0 and 1 show their tab and 2 to 4 hide the tab control. A byte of 5 or
                // more leaves the entry as it was, so the panel must keep its last state, even
                // when that state came from a block bound earlier.
                const int32_t mode = EngineByte(first + 1);
                if (mode == 0 || mode == 1)
                    tabsVisible[s] = mode;
                else if (mode >= 2 && mode <= 4)
                    tabsVisible[s] = -1;
                EXPECT_EQ(button->GetTabControl()->IsVisible(), tabsVisible[s] >= 0) << where;
                if (tabsVisible[s] >= 0)
                {
                    EXPECT_EQ(Narrow(button->GetTabControl()->GetSelectedTabName()), tabsVisible[s] ? "program" : "cc");
                }
            }
            else if (auto hotKey = SV::DynamicCastRCPtr<SV::LHotKeyEditPanel>(slot.control))
            {
                const int32_t byte = EngineByte(first + 1);
                // One byte carries both mode and key: 0 is CC, 1 is a note, and from 2 on it is a
                // key. Bytes 2 to 127 therefore all select the third mode item and show the key
                // and modifier selectors.
                EXPECT_EQ(hotKey->GetMode()->GetSelectedItem(), std::min(byte, 2)) << where;
                EXPECT_EQ(hotKey->GetKey()->IsVisible(), byte >= 2) << where;
                EXPECT_EQ(hotKey->GetCCNumber()->IsVisible(), byte == 0) << where;
                EXPECT_EQ(hotKey->GetNote()->IsVisible(), byte == 1) << where;
                EXPECT_EQ(hotKey->GetWinModifierKey()->IsVisible(), byte >= 2) << where;
                // Index 16 is the metronome key, the last of the 17 blocks; it has no colour and a
                // header of its own.
                EXPECT_EQ(hotKey->GetColor()->IsVisible(), slot.bound.index < 16) << where;
                const std::string header = Narrow(hotKey->FindChildByName(SV::WideString(u"label"))->GetLabelText());
                EXPECT_EQ(header, slot.bound.index < 16 ? "Pad " + std::to_string(slot.bound.index + 1) + " Hot Key"
                                                        : std::string("Metronome Hot Key"));
            }
            else if (auto knob = SV::DynamicCastRCPtr<SV::LDawPresetKnobEditPanel>(slot.control))
            {
                // Knobs come eight to a bank and faders nine. Index 10 is "Bank 2 Knob 3" (10 / 8
                // = 1, remainder 2) but "Bank 2 Fader 2" (10 / 9 = 1, remainder 1).
                const int32_t perBank = first >= 7962 ? 8 : 9;
                const std::string header = Narrow(knob->FindChildByName(SV::WideString(u"label"))->GetLabelText());
                EXPECT_EQ(header, "Bank " + std::to_string(slot.bound.index / perBank + 1) +
                                      (first >= 7962 ? " Knob " : " Fader ") +
                                      std::to_string(slot.bound.index % perBank + 1));
                const int32_t mode = EngineByte(first + 1);
                // A mode above 2 leaves the CC panel as it was. No history is kept for it here, so
                // those bytes are passed over; ModeShowsOrHidesTheCCPanel covers them.
                if (mode <= 2)
                {
                    EXPECT_EQ(knob->GetCCPanel()->IsVisible(), mode == 0) << where;
                }
            }
            else if (auto buttonView = SV::DynamicCastRCPtr<SV::LDawButtonViewPanel>(slot.control))
            {
                const ViewTexts texts = DawButtonTexts(first, slot.bound.index);
                EXPECT_EQ(Narrow(buttonView->GetMessageLabel()->GetLabelText()), texts.summary) << where;
                EXPECT_EQ(Narrow(buttonView->GetChannelLabel()->GetLabelText()), texts.channel) << where;
                EXPECT_EQ(Narrow(buttonView->GetTooltipText()), texts.hint) << where;
            }
            else if (auto knobView = SV::DynamicCastRCPtr<SV::LDawPresetKnobViewPanel>(slot.control))
            {
                const ViewTexts texts = DawKnobTexts(first, slot.bound.index);
                EXPECT_EQ(Narrow(knobView->GetMessageLabel()->GetLabelText()), texts.summary) << where;
                EXPECT_EQ(Narrow(knobView->GetChannelLabel()->GetLabelText()), texts.channel) << where;
                EXPECT_EQ(Narrow(knobView->GetTooltipText()), texts.hint) << where;
            }
            if (!slot.edits)
                continue;
            std::vector<RCPtr<LVariantBufferSetterParameterPanel>> selectors;
            CollectSelectors(slot.control, selectors);
            for (const auto& selector : selectors)
            {
                // Hidden selectors are passed over: what they hold is not compared with the engine
                // until they are shown again.
                if (!ShownIn(RCPtr<SV::LControl>(selector), slot.control.Get()))
                    continue;
                const int32_t id = selector->GetParamDescriptor().paramID;
                // A selector bound outside the slot's block ends CheckAll at once; Run then stops
                // at its HasFailure test.
                ASSERT_TRUE(id >= first && id < first + slot.bound.size) << where << " " << id;
                const std::string name = Narrow(selector->GetName());
                // "mode" of a hot key shows ASCII for every key: checked above.
                if (SV::DynamicCastRCPtr<SV::LHotKeyEditPanel>(slot.control) && name == "mode")
                    continue;
                // The key list leaves out bytes 0 and 1, which mean CC and note, so its item 0
                // stands for byte 2.
                const int32_t offset = name == "key" ? 2 : 0;
                CheckSelector(*selector, EngineByte(id), offset, where + "/" + name);
            }
        }
    }

    void Run(uint32_t seed, int steps)
    {
        // The standard fixes the output of mt19937, and the draws use plain remainders instead of
        // library distributions. A seed therefore gives the same sequence of draws with any
        // standard library.
        std::mt19937 random(seed);
        std::vector<int> tabsVisible(slots.size(), -1);
        // Start from what the panels show.
        for (size_t s = 0; s < slots.size(); ++s)
            if (auto button = SV::DynamicCastRCPtr<SV::LDawButtonEditPanel>(slots[s].control))
                tabsVisible[s] = button->GetTabControl()->IsVisible()
                                     ? (Narrow(button->GetTabControl()->GetSelectedTabName()) == "program" ? 1 : 0)
                                     : -1;
        int sentTotal = 0;
        int rebinds = 0;
        for (int step = 0; step < steps; ++step)
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            // The log holds the edits of one step only, so whatever is found in it below was
            // caused by this step.
            top->edits.clear();
            // Of eight values, 0 and 1 rebind, 2 to 4 change an engine byte and 5 to 7 make an
            // edit. An edit step that falls on a view changes nothing but still runs the checks.
            const uint32_t action = random() % 8;
            const size_t s = random() % slots.size();
            Slot& slot = slots[s];
            bool quiet = true;  // no edit may reach the engine
            if (action < 2)
            {
                Block block = slot.blocks[random() % slot.blocks.size()];
                // Keeps the four hot-key panels on different keys. Three of the 17 keys are held
                // by the others, so 14 stay free and the loop comes to an end.
                if (s >= 2 && s < 6)
                    while (HotKeyTaken(s, block.first))
                        block = slot.blocks[random() % slot.blocks.size()];
                // Must be set before BindAll, which reads the binding from the slot.
                slot.bound = block;
                ++rebinds;
                BindAll();
                Publish(block);
            }
            else if (action < 5)
            {
                // The id may belong to a view's block, or to a block that a view and an edit panel
                // share.
                const int32_t id = slot.bound.first + int32_t(random() % uint32_t(slot.bound.size));
                ASSERT_GE(SetEngineBytes(id, {uint8_t(random() % 128)}), 0);
                Pump();
            }
            else if (slot.edits)
            {
                std::vector<RCPtr<LVariantBufferSetterParameterPanel>> selectors, visible;
                CollectSelectors(slot.control, selectors);
                for (const auto& selector : selectors)
                    if (ShownIn(RCPtr<SV::LControl>(selector), slot.control.Get()))
                        visible.push_back(selector);
                // Nothing has been changed or sent at this point, so leaving out the checks of
                // this step loses nothing.
                if (visible.empty())
                    continue;
                const auto& selector = visible[random() % visible.size()];
                // Lifted only once a selector has been chosen. In every other kind of step, an
                // edit that is not an echo is a failure.
                quiet = false;
                if (const auto& combo = selector->GetComboBox())
                {
                    combo->SetSelectedIndex(int32_t(random() % uint32_t(combo->GetItemCount())));
                }
                else if (const auto box = SV::DynamicCastRCPtr<SV::LNumericUpDown>(
                             selector->GetParameterControl()->FindChildByName(SV::WideString(u"numericUpDown"))
                                 ? selector->GetParameterControl()->FindChildByName(SV::WideString(u"numericUpDown"))
                                 : selector->GetParameterControl()))
                {
                    box->GetTextBox()->SetEditText(SV::WideString(std::to_string(random() % 128).c_str()), false);
                    box->GetTextBox()->Validate();
                }
                Pump();
                size_t sent = 0;
                for (const Edit& edit : top->edits)
                    if (!edit.echo)
                    {
                        ++sent;
                        EXPECT_EQ(edit.id, selector->GetParamDescriptor().paramID);
                    }
                // None is allowed as well as one, since the random value may be the one already
                // there. More than one would mean that a single pick was sent twice or set off
                // another edit.
                EXPECT_LE(sent, 1u);
                sentTotal += int(sent);
            }
            for (const Edit& edit : top->edits)
            {
                // While an engine change is being applied, an entry in the log has to be an echo;
                // a true edit there would send the engine's own value back to it.
                if (edit.duringApply)
                {
                    EXPECT_TRUE(edit.echo) << "an edit during the change of " << edit.id;
                }
                if (edit.echo)
                    continue;
                EXPECT_FALSE(quiet) << "an edit of " << edit.id << " with nothing picked";
                // Asserted, not just expected, because the next line reads the first byte.
                ASSERT_EQ(edit.bytes.size(), 1u);
                EXPECT_LE(edit.bytes[0], 127);
                EXPECT_TRUE(IsBoundEditID(edit.id)) << edit.id;
            }
            // Looks at all the slots, not just the one drawn, since several may show the same ids
            // and a rebinding touches each of them.
            CheckAll(tabsVisible);
            // Stops at the first bad step, so the trace names the seed and step where it began and
            // later steps do not bury it.
            if (HasFailure())
                return;
        }
        // The run did what it is for: many edits, many rebindings.
        EXPECT_GT(sentTotal, steps / 8);
        EXPECT_GT(rebinds, steps / 8);
    }

    std::vector<Slot> slots;
};

TEST_F(DawControlPanelsReliabilityTest, RandomStepsSeed1)
{
    // The seed is the only input that varies, so a failing step can be reached again by running
    // the same seed.
    Run(1, 2500);
}

TEST_F(DawControlPanelsReliabilityTest, RandomStepsSeed2)
{
    Run(20261215, 2500);
}

} // namespace
} // namespace PanelTest
