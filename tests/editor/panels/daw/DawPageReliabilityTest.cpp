// The DAW page driven at random with fixed seeds on the real main control:
// clicks on random items, bank changes, random picks and entries in the
// shown edit panel, random bytes (0-127) at random DAW ids and loads of
// random DAW presets.  After every step each view shows the test
// formatter's texts for its bank's block, the shown panel's visible
// controls show their ids' engine values, at most one item is marked (the
// bound control's, where its bank is shown), and the engine changed only
// as the step should: an edit changes only one-byte values 0-127 of the
// bound block, a click or bank change changes nothing, a set only its id.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/ButtonViewTexts.h"
#include "editor/panels/daw/DawControlTexts.h"
#include "editor/panels/daw/DawPresetEditPanel.h"
#include "editor/panels/daw/DawPresetPanel.h"
#include "editor/panels/daw/PadEncoderViewTexts.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/runtime/ScratchFolder.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawPresetPanel;
using SV::RCPtr;
using PanelHarness::Narrow;

// Drives the page with a seeded random sequence and checks it against the engine after every step.
// SetUp collects the clickable items and the one-byte ids; Run draws an action, notes which ids it
// may change, pumps, and compares a snapshot of the engine's values with the one taken before.
// Three checks then compare the views, the open edit panel and the marks with the engine and with
// each other. They only read, which lets one step's closing snapshot serve as the next step's
// opening one. The run ends at the first step that fails.
constexpr int32_t kFirst = 3880;
// The ids run from 3880 to 3880 + 5130 - 1 = 9009. In a snapshot, entry k stands for id 3880 + k.
constexpr int32_t kCount = 5130;

class DawPageReliabilityTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the page is opened on the bench right after it.
        PanelFixture::SetUp();
        ASSERT_TRUE(bench.OpenPage(SV::WideString(u"dawPresetEditor"))) << bench.error;
        screen = Child<LDawPresetPanel>("controlNavigation");
        ASSERT_TRUE(screen);
        const auto rows = SV::BuildDeviceModelTable();
        // Starts one past 3880, so that id is never set at random. The size of a parameter's
        // default value decides whether it counts as a one-byte value.
        for (int32_t id = kFirst + 1; id < kFirst + kCount; ++id)
            if (rows[size_t(id)].defaultBytes.size() == 1)
                byteIds.push_back(id);
        // Names count from 1: add("knobGroupPanel", "knob", 8) appends ".../knob1" to ".../knob8".
        auto add = [this](const std::string& group, const char* prefix, int n)
        {
            for (int i = 1; i <= n; ++i)
                items.push_back("controlNavigation/" + group + "/" + prefix + std::to_string(i));
        };
        add("sliderGroupPanel", "slider", 9);
        // The four groups use the same names button1 to button8, so the group must be part of the
        // path; this adds 32 items.
        for (const char* role : {"recordGroup", "selectGroup", "muteGroup", "soloGroup"})
            add(std::string("buttonGroupPanel/") + role, "button", 8);
        add("clipGroupPanel", "clipButton", 2);
        add("knobGroupPanel", "knob", 8);
        add("padGroupPanel", "pad", 16);
        // Items named one by one because their names follow no common count. With these 15 the
        // list holds 82 items, each equally likely to be clicked.
        for (const char* name : {"hotKeyGroupPanel/pads1to4", "hotKeyGroupPanel/pads5to8", "hotKeyGroupPanel/pads9to12",
                                 "hotKeyGroupPanel/pads13to16", "hotKeyGroupPanel/metronome",
                                 "encoderGroupPanel/encoder1", "backButtonGroup/backButton1",
                                 "bankButtonGroupPanel/leftBankButton", "bankButtonGroupPanel/rightBankButton",
                                 "modeButtonGroup/dawModeButton", "modeButtonGroup/userPresetModeButton",
                                 "transportButtonGroupPanel/rewindButton", "transportButtonGroupPanel/recordButton",
                                 "transportButtonGroupPanel/playButton",
                                 "channelModeButtonGroupPanel/channelModeButton1"})
            items.push_back(std::string("controlNavigation/") + name);
    }

    void TearDown() override
    {
        // Let go before the base class tears down, since this pointer would otherwise keep the
        // control alive beyond it.
        screen = nullptr;
        PanelFixture::TearDown();
    }

    // The first byte of each id's value (-1 for none), read in one pass.
    std::vector<int> Snapshot() const
    {
        SV::ParamRange range;
        range.first = kFirst;
        range.count = kCount;
        SV::Array<SV::ParamValue> values;
        // Starts as all -1, so an id without a value stays apart from one whose byte is 0. A
        // failed read returns the list like this.
        std::vector<int> bytes(static_cast<size_t>(kCount), -1);
        if (SV::GetAppEngine()->GetParamValues(range, values, -1) < 0)
            return bytes;
        // Bounded by both counts, in case the engine answers with fewer values than were asked
        // for.
        for (int32_t k = 0; k < kCount && k < values.GetCount(); ++k)
        {
            uint32_t size = 0;
            const uint8_t* data = values.GetItem(unsigned(k)).value.GetData(size);
            if (data != nullptr && size > 0)
                bytes[size_t(k)] = data[0];
        }
        return bytes;
    }

    // The shown edit panel and its module part (null when none).
    RCPtr<SV::LControl> ShownPanel(LParameterizedModule*& module) const
    {
        // Cleared first, so a caller never keeps an old pointer when no panel is shown. It is a
        // plain pointer into the returned control, so the caller must hold on to the result while
        // using it.
        module = nullptr;
        const RCPtr<SV::LControl> host = bench.Resolve("editPanel");
        for (int32_t i = 0; i < host->GetChildCount(); ++i)
            if (host->GetChild(i)->IsVisible(false))
            {
                // The cast can give null for a panel that is shown, so a returned control doesn't
                // promise a module; CheckMarks tests the two separately.
                module = dynamic_cast<LParameterizedModule*>(host->GetChild(i).Get());
                return host->GetChild(i);
            }
        return {};
    }

    // Works out, for each view on the screen, which block it should be bound to in the active
    // bank, and compares its label and tooltip with texts formatted afresh from the engine. A view
    // that missed an update or kept the binding of the former bank fails here.
    void CheckViews(int step)
    {
        const int32_t bank = screen->GetActiveBank();
        // Banks count from 1, and the index below subtracts 1.
        ASSERT_GE(bank, 1);
        const auto buttonRead = ButtonViewTexts::EngineReader();
        const auto padRead = PadEncoderViewTexts::EngineReader();
        for (int32_t group = 0; group < LDawPresetPanel::kGroupCount; ++group)
        {
            const auto& layout = LDawPresetPanel::Layout(group);
            const auto& views = screen->GetViews(group);
            for (size_t i = 0; i < views.size(); ++i)
            {
                const RCPtr<SV::LControl>& view = views[i];
                auto* module = dynamic_cast<LParameterizedModule*>(view.Get());
                // Views of a banked group move on by perBank for each bank: slider 3 in bank 2 is
                // (2 - 1) * 9 + 2 = 11. Where perBank is 0 the view keeps its position as index in
                // every bank.
                const int32_t index = layout.perBank > 0 ? (bank - 1) * layout.perBank + int32_t(i) : int32_t(i);
                const int32_t first = LDawPresetPanel::FirstIdOf(group, index);
                const std::string where = "step " + std::to_string(step) + " " + Narrow(view->GetName());
                // The binding is settled before any text: with a wrong first id the text
                // comparisons below would only repeat the same failure.
                ASSERT_EQ(first, module->GetFirstParamID()) << where;
                ASSERT_EQ(index, module->GetIndex()) << where;
                auto text = [&view](const char16_t* child)
                {
                    const RCPtr<SV::LControl> label = view->FindChildByName(SV::WideString(child));
                    return label ? Narrow(label->GetLabelText()) : std::string("<none>");
                };
                const std::string tip = Narrow(view->GetTooltipText());
                // The groups take their expected texts from different formatters; those not named
                // here fall to the default and use the common button texts.
                switch (group)
                {
                case LDawPresetPanel::kPads:
                    EXPECT_EQ(PadEncoderViewTexts::PadSummary(first, padRead), text(u"messageLabel")) << where;
                    EXPECT_EQ(PadEncoderViewTexts::PadHint(first, index, padRead), tip) << where;
                    break;
                case LDawPresetPanel::kSliders:
                case LDawPresetPanel::kKnobs:
                {
                    const ViewTexts texts = DawKnobTexts(first, index);
                    EXPECT_EQ(texts.summary, text(u"messageLabel")) << where;
                    EXPECT_EQ(texts.hint, tip) << where;
                    break;
                }
                // The encoder's view is compared by its tooltip alone.
                case LDawPresetPanel::kEncoder:
                    EXPECT_EQ(PadEncoderViewTexts::EncoderHint(first, padRead), tip) << where;
                    break;
                case LDawPresetPanel::kTransport:
                case LDawPresetPanel::kBankButtons:
                case LDawPresetPanel::kBack:
                case LDawPresetPanel::kMode:
                {
                    const ViewTexts texts = DawButtonTexts(first, index);
                    EXPECT_EQ(texts.summary, text(u"messageLabel")) << where;
                    EXPECT_EQ(texts.hint, tip) << where;
                    break;
                }
                default:
                    EXPECT_EQ(ButtonViewTexts::Summary(first, buttonRead), text(u"messageLabel")) << where;
                    EXPECT_EQ(ButtonViewTexts::Hint(first, index, buttonRead), tip) << where;
                    break;
                }
            }
        }
    }

    // Compares what the open panel's selectors show with the engine's bytes, each by the id the
    // selector itself reports. Without an open panel there is nothing to compare.
    void CheckShownPanel(int step)
    {
        LParameterizedModule* module = nullptr;
        const RCPtr<SV::LControl> shown = ShownPanel(module);
        if (!shown)
            return;
        PanelHarness::Bench::Walk(shown, "", [&](const RCPtr<SV::LControl>& control, const std::string& path)
        {
            auto* selector = dynamic_cast<SV::LVariantBufferSetterParameterPanel*>(control.Get());
            // The return leaves only this control; the walk goes on. Selectors that are hidden,
            // such as those a mode has switched off, are not compared.
            if (selector == nullptr || !control->IsVisible(true))
                return;
            const int32_t id = selector->GetParamDescriptor().paramID;
            // An id below 3880 lies outside the snapshot's range.
            if (id < kFirst)
                return;
            const int32_t byte = EngineByte(id);
            // The control shows the byte less this offset: with an offset of 1, byte 5 is shown as
            // 4. It is rounded to a whole number so that the comparisons are made between
            // integers.
            const int32_t offset = int32_t(std::lround(selector->GetValueOffset()));
            const std::string where = "step " + std::to_string(step) + " " + path + " id " + std::to_string(id);
            if (const auto& combo = selector->GetComboBox())
            {
                // A byte past the list is each panel's own rule (the hot
                // keys' modes, for one), tested with the panel.
                const int32_t item = byte - offset;
                if (item >= 0 && item < combo->GetItemCount())
                {
                    EXPECT_EQ(item, combo->GetSelectedIndex()) << where;
                }
            }
            else if (SV::DynamicCastRCPtr<SV::LNumericUpDown>(selector->GetParameterControl()))
            {
                // The number is rounded before it is compared, so a tiny fraction in the shown
                // value doesn't count as a difference.
                EXPECT_EQ(byte - offset, std::lround(selector->GetShownNumber())) << where;
            }
        });
    }

    // Finds the marked items and holds them against the open panel. A mark needs an open panel
    // after any step; the reverse, that the bound control must be marked where its bank shows it,
    // is asked only after a bank change.
    void CheckMarks(int step, bool afterBank)
    {
        std::vector<RCPtr<SV::LControl>> marked;
        PanelHarness::Bench::Walk(bench.Resolve("controlNavigation"), "",
                                  [&](const RCPtr<SV::LControl>& control, const std::string&)
                                  {
                                      // An item is marked when its child named "button" has a
                                      // value of at least 0.5, so the parent is what gets
                                      // collected.
                                      if (control->GetName() == SV::WideString(u"button") && control->GetValue() >= 0.5)
                                          marked.push_back(control->GetParent());
                                  });
        ASSERT_LE(marked.size(), 1u) << "step " << step;
        LParameterizedModule* shownModule = nullptr;
        const RCPtr<SV::LControl> shown = ShownPanel(shownModule);
        if (!marked.empty())
        {
            ASSERT_TRUE(shown) << "step " << step;
            // A marked item that isn't a parameterized module has no first id to compare; for it,
            // an open panel is enough.
            if (auto* view = dynamic_cast<LParameterizedModule*>(marked[0].Get()))
            {
                ASSERT_NE(nullptr, shownModule);
                EXPECT_EQ(shownModule->GetFirstParamID(), view->GetFirstParamID()) << "step " << step;
            }
        }
        // The channel mode button is left out because a bank change leaves its panel open without
        // a mark.
        if (afterBank && shownModule != nullptr && shown->GetName() != SV::WideString(u"channelModeButtonEditPanel"))
        {
            // The bound control's view, where the bank shows it, is marked.
            bool onScreen = false;
            // The bound control is on screen when some view has both the panel's first id and the
            // kind of control that this panel edits. Every view is looked at, and one match is
            // enough.
            for (int32_t group = 0; group < LDawPresetPanel::kGroupCount; ++group)
                for (const auto& view : screen->GetViews(group))
                    onScreen |= dynamic_cast<LParameterizedModule*>(view.Get())->GetFirstParamID() ==
                                    shownModule->GetFirstParamID() &&
                                SV::WideString(SV::LDawPresetEditPanel::EditPanelName(LDawPresetPanel::Layout(group).kind)) ==
                                    shown->GetName();
            // Compared as an equality, so it fails both ways: on screen without a mark, and marked
            // without being on screen.
            EXPECT_EQ(onScreen, marked.size() == 1) << "step " << step;
        }
    }

    // Random visible selectors of the shown panel, by path from the page.
    std::vector<std::string> VisibleSelectors() const
    {
        // Stays empty when no panel is open, which callers must expect.
        std::vector<std::string> paths;
        LParameterizedModule* module = nullptr;
        const RCPtr<SV::LControl> shown = ShownPanel(module);
        if (!shown)
            return paths;
        // The walk starts with "editPanel/" and the panel's name, so the collected paths can be
        // given to the bench as they are.
        PanelHarness::Bench::Walk(shown, "editPanel/" + Narrow(shown->GetName()),
                                  [&](const RCPtr<SV::LControl>& control, const std::string& path)
                                  {
                                      if (dynamic_cast<SV::LVariantBufferSetterParameterPanel*>(control.Get()) &&
                                          control->IsVisible(true))
                                          paths.push_back(path);
                                  });
        return paths;
    }

    void Run(uint32_t seed, int steps)
    {
        // One seed gives one sequence of draws, so a failing step can be repeated. The numbers of
        // the distribution depend on the standard library, so another library may take other
        // steps.
        std::mt19937 random(seed);
        // Gives 0 to n - 1. n must be at least 1: for 0 the subtraction wraps round to the largest
        // size_t.
        auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
        // Lives as long as the run, since the steps load the presets saved in it.
        TestSupport::ScratchFolder folder("dawpage");
        std::vector<std::string> files;
        for (int k = 0; k < 3; ++k)
        {
            // The 300 random bytes go on top of those of the preset before, so the three files
            // differ but build on each other, and the steps begin with the third preset's values
            // in the engine.
            for (int n = 0; n < 300; ++n)
                SetEngineBytes(byteIds[pick(byteIds.size())], {uint8_t(pick(128))});
            files.push_back((folder.path / ("preset" + std::to_string(k) + ".VelunarPro49DawPreset")).string());
            ASSERT_EQ(SV::S_OK, bench.deviceView->GetDawPresetManager()->SaveFile(SV::WideString(files.back().c_str())));
        }
        // Lets the changes made so far arrive before the first snapshot, so that they aren't
        // counted against step 0.
        Pump();
        // Each step's values before it are the last step's after it: the
        // checks between them only read.
        std::vector<int> before = Snapshot();
        for (int step = 0; step < steps; ++step)
        {
            // Out of ten draws, three click, one changes the bank, three edit in the panel, two
            // set a byte in the engine and one loads a preset.
            const size_t action = pick(10);
            // Left empty by a click or a bank change, so any changed value fails such a step.
            std::vector<int32_t> allowed; // ids the step may change
            bool edit = false;
            bool load = false;
            bool bankStep = false;
            if (action < 3)
                bench.Execute("click " + items[pick(items.size())]);
            else if (action < 4)
            {
                // 1 + pick(4) gives banks 1 to 4.
                bench.Execute("bank " + std::to_string(1 + pick(4)));
                bankStep = true;
            }
            else if (action < 7)
            {
                const std::vector<std::string> selectors = VisibleSelectors();
                // Takes the ids of every visible selector, not just the picked one, and takes them
                // before the edit, because an edit of a mode can change which selectors are
                // visible.
                for (const std::string& path : selectors)
                    allowed.push_back(SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(bench.Resolve(path))
                                          ->GetParamDescriptor()
                                          .paramID);
                // With nothing to edit the step does nothing; edit stays false and the list empty,
                // so the engine must be unchanged.
                if (!selectors.empty())
                {
                    const std::string& path = selectors[pick(selectors.size())];
                    const auto selector = SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(bench.Resolve(path));
                    ASSERT_TRUE(selector);
                    // What a user can do: pick a listed item, or type a number.
                    if (const auto& combo = selector->GetComboBox())
                        bench.Execute("pick " + path + " " + std::to_string(pick(size_t(std::max(1, combo->GetItemCount())))));
                    else
                        bench.Execute("enter " + path + " " + std::to_string(pick(130)));
                    edit = true;
                }
            }
            else if (action < 9)
            {
                const int32_t id = byteIds[pick(byteIds.size())];
                // Changes the engine behind the page's back, so the views and the open panel have
                // to follow by themselves.
                SetEngineBytes(id, {uint8_t(pick(128))});
                allowed.push_back(id);
            }
            else
            {
                bench.LoadPage(files[pick(files.size())]);
                // A preset may change any id of the page, so the comparison of snapshots is
                // skipped; the three checks below still run.
                load = true;
            }
            Pump();
            std::vector<int> after = Snapshot();
            for (int32_t k = 0; k < kCount && !load; ++k)
            {
                if (before[size_t(k)] == after[size_t(k)])
                    continue;
                const int32_t id = kFirst + k;
                // An edit: a one-byte value 0-127 of a control the shown
                // panel shows.
                const bool listed = std::find(allowed.begin(), allowed.end(), id) != allowed.end();
                // For an edit the value must also still be exactly one byte long. An emptied value
                // reads as -1, which would pass the limit of 127, and fails on its size instead.
                const bool ok = edit ? listed && after[size_t(k)] <= 127 && EngineBytes(id).size() == 1 : listed;
                ASSERT_TRUE(ok) << "step " << step << " action " << action << " changed id " << id;
            }
            CheckViews(step);
            CheckShownPanel(step);
            CheckMarks(step, bankStep);
            // A failed EXPECT doesn't stop a test, and a failed ASSERT inside a helper leaves only
            // that helper, so the run has to be ended here. The output then holds the first bad
            // step alone.
            if (HasFatalFailure() || HasFailure())
                return;
            before = std::move(after);
        }
    }

    RCPtr<LDawPresetPanel> screen;
    // Ids whose default value is one byte long, filled by SetUp; random sets draw from these
    // alone, so a set never shortens a longer value.
    std::vector<int32_t> byteIds;
    // Paths of the clickable items, starting at the page, as the bench's click command takes them.
    std::vector<std::string> items;
};

// Two seeds of 2,500 steps each, as two tests so that they can run side by
// side.
TEST_F(DawPageReliabilityTest, RandomStepsKeepViewsPanelsMarksAndEngineInStepSeed3)
{
    Run(3u, 2500);
}

TEST_F(DawPageReliabilityTest, RandomStepsKeepViewsPanelsMarksAndEngineInStepSeed17)
{
    Run(17u, 2500);
}

} // namespace
} // namespace PanelTest
