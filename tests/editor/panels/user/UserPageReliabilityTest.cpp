// The user page under a long random mix (fixed seeds): clicks on every
// picture, bank changes, edits in the shown panel, random bytes stored at
// random ids 0..3879 through the engine, and preset files loaded.  After
// each step: every knob, fader and sustain view shows what a formatter of
// the test's own makes from the engine; the shown knob, fader, wheel or
// sustain panel shows its ids' values; exactly one bank is on; at most one
// picture is marked, and only the bound control's while its bank shows;
// every edit that reached the engine lies in the shown panel's block, holds
// one byte 0..127 and did not come while its own change was applied.
#include "editor/panels/user/UserPageFixture.h"
#include "editor/panels/user/UserPresetKnobEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "editor/presets/PresetManager.h"
#include "framework/controls/ComboBox.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LVariantBufferSetterParameterPanel;

constexpr int kSteps = 5000;

// Reads straight from the engine, past the views under test. An id without bytes counts as 0, and
// of a longer value only the first byte is seen.
uint32_t Byte(int32_t id)
{
    const Bytes bytes = PanelHarness::Bench::EngineBytes(id);
    return bytes.empty() ? 0u : uint32_t(bytes[0]);
}

// Expected text after "CH: ". Bytes 1 to 16 stand as plain numbers and 17 gives "Z1". The steps
// store bytes up to 255, which take the zone form too: 255 gives "Z239".
std::string ChannelShort(uint32_t c)
{
    if (c == 0)
        return "G";
    if (c <= 16)
        return std::to_string(c);
    // 21 has to be picked out before the zone fallback, which would turn it into "Z5".
    if (c == 21)
        return "O";
    return "Z" + std::to_string(c - 16);
}

std::string ChannelLine(uint32_t c)
{
    if (c == 0)
        return "Channel: Global";
    if (c <= 16)
        return "Channel: " + std::to_string(c);
    if (c == 21)
        return "Channel: Omni";
    return "Channel: Zone " + std::to_string(c - 16);
}

// Drives the page from one generator per seed and compares it with the engine after each step.
// targets holds the view paths to click, files the presets to load. The Check methods read the
// page; CheckEdits also empties the edit record.
class UserPageReliabilityTest : public UserPageFixture, public ::testing::WithParamInterface<uint32_t>
{
protected:
    void SetUp() override
    {
        UserPageFixture::SetUp();
        // An ASSERT in the base SetUp returns from that function alone, so its failure has to be
        // asked for here.
        if (HasFatalFailure())
            return;
        for (int n = 1; n <= 8; ++n)
            targets.push_back("knobGroup/knob" + std::to_string(n));
        for (int n = 1; n <= 9; ++n)
            targets.push_back("sliderGroup/slider" + std::to_string(n));
        for (int n = 1; n <= 8; ++n)
            targets.push_back("buttonGroup/button" + std::to_string(n));
        for (int n = 1; n <= 16; n += 5)
            targets.push_back("padGroup/pad" + std::to_string(n));
        for (const char* single : {"clipGroup/clipButton1", "clipGroup/clipButton2", "encoderGroup/encoder1",
                                   "backButtonGroup/backButton1", "keyboardGroup/keyboard1", "wheelGroup/wheel",
                                   "sustainGroup/sustain1"})
            targets.push_back(single);
    }

    void TearDown() override
    {
        for (const std::string& file : files)
            std::remove(file.c_str());
        UserPageFixture::TearDown();
    }

    // Two preset files of random bytes (the engine keeps what it accepts).
    void MakeFiles(std::mt19937& random)
    {
        for (int f = 0; f < 2; ++f)
        {
            // Nothing is reset between the two rounds, so the second file still holds the first
            // round's values wherever the second did not overwrite them.
            for (int n = 0; n < 400; ++n)
                SetEngineBytes(int32_t(random() % 3880), {uint8_t(random() % 128)});
            // Process id, seed and file number make the name unique, so seeds run in parallel
            // processes do not overwrite each other's presets.
            const std::string file = (std::filesystem::temp_directory_path() /
                                      ("userpage-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()) +
                                       "-" + std::to_string(f)))
                                         .string();
            ASSERT_TRUE(bench.Save(file));
            files.push_back(file);
        }
        Pump();
    }

    // Takes the ids from each view's own module, so the expected texts follow the bank on show.
    // This tests that texts and binding agree, not that the binding is the right one for the bank.
    void CheckViews()
    {
        for (const auto list : {SV::LUserPresetPanel::kFaderViews, SV::LUserPresetPanel::kKnobViews})
        {
            for (const auto& view : screen->GetViews(list))
            {
                ASSERT_NE(view.module, nullptr);
                const int32_t first = view.module->GetFirstParamID();
                const uint32_t channel = Byte(first);
                const uint32_t cc = Byte(first + 1);
                const std::string name = PanelHarness::Narrow(view.control->GetName());
                EXPECT_EQ(PanelHarness::Narrow(view.control->FindChildByName(SV::WideString(u"ccLabel"))
                                                   ->GetLabelText()),
                          "CC: " + std::to_string(cc))
                    << name;
                EXPECT_EQ(PanelHarness::Narrow(view.control->FindChildByName(SV::WideString(u"channelLabel"))
                                                   ->GetLabelText()),
                          "CH: " + ChannelShort(channel))
                    << name;
                // Ids from 1177 up are knobs, the faders lie below at 13 to 156. The tooltip
                // counts from 1: the knob at 1217 has index 10 and reads "Knob: 11".
                EXPECT_EQ(PanelHarness::Narrow(view.control->GetTooltipText()),
                          std::string(first >= 1177 ? "Knob: " : "Fader: ") +
                              std::to_string(view.module->GetIndex() + 1) + "\n" + ChannelLine(channel) +
                              "\nCC: " + std::to_string(cc))
                    << name;
            }
        }
        // The sustain block does not move with the bank, so channel and CC are read at the fixed
        // ids 8 and 9.
        EXPECT_EQ(PanelHarness::Narrow(screen->GetSustainView().control->GetTooltipText()),
                  "Sustain\n" + ChannelLine(Byte(8)) + "\nCC: " + std::to_string(Byte(9)));
    }

    // The parameter children of a shown panel and the offsets they show.
    static void Children(const std::string& panel, std::vector<std::pair<std::string, int32_t>>& out)
    {
        // The offsets run from 0 without gaps, and CheckEdits relies on that when it takes the
        // list's size as the block's length. The pitch bend wheel has no CC, so its min is at
        // offset 1, not 2.
        if (panel == "knob" || panel == "slider" || panel == "wheels/modWheel")
            out = {{panel + "/midiChannel", 0}, {panel + "/cc/cc", 1}, {panel + "/cc/min", 2}, {panel + "/cc/max", 3}};
        else if (panel == "wheels/pitchBendWheel")
            out = {{panel + "/midiChannel", 0}, {panel + "/min", 1}, {panel + "/max", 2}};
        else if (panel == "sustain")
            out = {{"sustain/midiChannel", 0},
                   {"sustain/cc", 1},
                   {"sustain/pressed", 2},
                   {"sustain/released", 3},
                   {"sustain/latch", 4}};
        else
            out.clear();
    }

    // Decides whether a byte can be compared at all. A combo box can show bytes below its item
    // count: with 22 items, 21 passes and 22 does not.
    static bool Showable(const LVariantBufferSetterParameterPanel& child, int32_t byte)
    {
        if (child.GetComboBox())
            return byte < child.GetComboBox()->GetItemCount();
        SV::RCPtr<SV::LControl> number = child.GetParameterControl();
        if (number)
            if (const SV::RCPtr<SV::LControl> inner = number->FindChildByName(SV::WideString(u"numericUpDown")))
                number = inner;
        if (!number)
            return false;
        // The range is in the control's own numbers, so the offset is taken off first: with an
        // offset of 1, byte 5 is tested as 4.
        const double shown = double(byte) - child.GetValueOffset();
        return shown >= number->GetRangeMin() && shown <= number->GetRangeMax();
    }

    void CheckShownPanel()
    {
        const std::vector<std::string> shown = Shown();
        ASSERT_LE(shown.size(), 1u);
        if (shown.empty())
            return;
        std::vector<std::string> panels = {shown[0]};
        // The wheels panel is two modules with separate first ids, 4 and 1, so each is checked by
        // itself.
        if (shown[0] == "wheels")
            panels = {"wheels/modWheel", "wheels/pitchBendWheel"};
        for (const std::string& panel : panels)
        {
            std::vector<std::pair<std::string, int32_t>> children;
            Children(panel, children);
            const auto module = dynamic_cast<LParameterizedModule*>(Child("editPanel/" + panel).Get());
            for (const auto& [path, offset] : children)
            {
                const auto child = Child<LVariantBufferSetterParameterPanel>("editPanel/" + path);
                ASSERT_TRUE(child && module) << path;
                const int32_t id = module->GetFirstParamID() + offset;
                // Checked apart from the value: two ids may hold equal bytes, so an equal value
                // alone would not show that the child is bound right.
                EXPECT_EQ(child->GetParamDescriptor().paramID, id) << path;
                // A byte the control cannot show (the engine keeps any byte)
                // leaves it as it was.
                const int32_t byte = int32_t(Byte(id));
                if (!Showable(*child, byte))
                    continue;
                const int32_t shownValue =
                    child->GetComboBox() ? child->GetSelectedItem() : int32_t(child->GetShownNumber());
                EXPECT_EQ(shownValue, byte) << path << " id " << id;
            }
        }
    }

    // Ties the mark to the panel. With the panel bound to knob3 of bank 1 at 1185, a mark left on
    // knob3 in bank 2 would fail, since that view is then at 1217. No mark at all is accepted, as
    // after a bank change.
    void CheckMarks()
    {
        int32_t on = 0;
        for (int32_t bank = 1; bank <= 4; ++bank)
            on += screen->GetBankButton(bank)->GetValue() == 1.0 ? 1 : 0;
        EXPECT_EQ(on, 1);
        const std::vector<std::string> marked = Marked();
        ASSERT_LE(marked.size(), 1u);
        if (marked.empty())
            return;
        const std::vector<std::string> shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << marked[0];
        const auto view = OnScreen(marked[0]);
        const auto* const viewModule = dynamic_cast<LParameterizedModule*>(view.Get());
        // Kinds outside these four, such as pads or wheels, fall to kUserEditNone; a null module
        // on either side skips the comparison.
        const auto* const panelModule = dynamic_cast<LParameterizedModule*>(host->GetEditPanel(
            shown[0] == "knob"       ? SV::kUserEditKnob
            : shown[0] == "slider"   ? SV::kUserEditSlider
            : shown[0] == "button"   ? SV::kUserEditButton
            : shown[0] == "clipButton" ? SV::kUserEditClipButton
                                       : SV::kUserEditNone).Get());
        if (viewModule != nullptr && panelModule != nullptr)
        {
            EXPECT_EQ(viewModule->GetFirstParamID(), panelModule->GetFirstParamID()) << marked[0];
        }
    }

    // Takes the panel shown before the step, because a click in the step may already have replaced
    // it by the time this runs.
    void CheckEdits(const std::string& shownBefore)
    {
        std::vector<std::string> panels = {shownBefore};
        if (shownBefore == "wheels")
            panels = {"wheels/modWheel", "wheels/pitchBendWheel"};
        for (const Edit& edit : top->edits)
        {
            if (edit.echo)
                continue;
            EXPECT_FALSE(edit.duringApply) << edit.id;
            ASSERT_EQ(edit.bytes.size(), 1u) << edit.id;
            EXPECT_LE(edit.bytes[0], 127) << edit.id;
            bool inBlock = false;
            for (const std::string& panel : panels)
            {
                const auto module = dynamic_cast<LParameterizedModule*>(Child("editPanel/" + panel).Get());
                std::vector<std::pair<std::string, int32_t>> children;
                Children(panel, children);
                // The size is unsigned, so a negative offset would convert to a huge number and
                // count as outside. For panels without a child list the size is 0, and any edit
                // that is not an echo fails.
                if (module != nullptr && module->GetParamOffset(edit.id) < children.size())
                    inBlock = true;
            }
            EXPECT_TRUE(inBlock) << edit.id << " from " << shownBefore;
        }
        top->edits.clear();
    }

    // Makes one random entry in the shown panel. The step passes without an edit when no panel is
    // shown or Children has no list for it.
    void EditShown(std::mt19937& random, const std::string& shown)
    {
        std::string panel = shown;
        if (shown == "wheels")
            panel = random() % 2 ? "wheels/modWheel" : "wheels/pitchBendWheel";
        std::vector<std::pair<std::string, int32_t>> children;
        Children(panel, children);
        if (children.empty())
            return;
        const auto& [path, offset] = children[random() % children.size()];
        const auto child = Child<LVariantBufferSetterParameterPanel>("editPanel/" + path);
        if (!child)
            return;
        if (child->GetComboBox())
            bench.Pick("editPanel/" + path, int32_t(random() % uint32_t(child->GetComboBox()->GetItemCount())));
        else if (path == "sustain/latch")
            bench.SetUserValue("editPanel/sustain/latch/parameterControl", double(random() % 2));
        else
        {
            // Gives -10 to 139, beyond 0 to 127 at both ends, while CheckEdits demands a byte in
            // range. The cast comes before the subtraction because the generator's type is
            // unsigned: 3 - 10 would wrap instead of giving -7.
            const double n = double(int32_t(random() % 150) - 10);
            if (std::getenv("USERPAGE_TRACE"))
                std::fprintf(stderr, "  enter %s %g\n", path.c_str(), n);
            bench.Enter("editPanel/" + path, n);
        }
    }

    std::vector<std::string> targets;
    std::vector<std::string> files;
};

TEST_P(UserPageReliabilityTest, RandomStepsKeepThePageTrue)
{
    // One generator serves the files and the steps, so a seed replays the same draws; adding or
    // removing a draw changes everything after it.
    std::mt19937 random(GetParam());
    MakeFiles(random);
    ASSERT_FALSE(HasFatalFailure());
    const SV::RCPtr<SV::LPresetManager> manager = SV::LPresetManager::Create();
    // HasFailure also counts failed EXPECTs, so the run stops at the step that broke the page.
    for (int step = 0; step < kSteps && !HasFailure(); ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<std::string> shown = Shown();
        const std::string shownBefore = shown.empty() ? std::string() : shown[0];
        top->edits.clear();
        // Out of 100 draws: 25 clicks, 10 bank changes, 30 edits, 33 rounds of engine stores and 2
        // file loads.
        const uint32_t kind = random() % 100;
        if (std::getenv("USERPAGE_TRACE"))
            std::fprintf(stderr, "step %d kind %u shown %s\n", step, kind, shownBefore.c_str());
        if (kind < 25)
            Click(targets[random() % targets.size()]);
        else if (kind < 35)
            Bank(int32_t(random() % 4) + 1);
        else if (kind < 65)
            EditShown(random, shownBefore);
        else if (kind < 98)
        {
            // Counts down to and including 0, so a draw of 0 to 3 gives one to four stores before
            // the pump.
            for (int n = int(random() % 4); n >= 0; --n)
            {
                const int32_t id = int32_t(random() % 3880);
                // The full 0 to 255 here, unlike the files' 0 to 127, which also reaches bytes the
                // controls cannot show.
                SetEngineBytes(id, {uint8_t(random() % 256)});
            }
        }
        else
        {
            manager->LoadFile(PanelHarness::Wide(files[random() % files.size()]));
        }
        Pump();
        CheckEdits(shownBefore);
        CheckMarks();
        CheckShownPanel();
        CheckViews();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UserPageReliabilityTest, ::testing::Values(11u, 3880u));

} // namespace
} // namespace PanelTest
