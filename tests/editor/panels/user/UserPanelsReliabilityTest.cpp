// The user panels under a long random mix of user edits and engine values
// (fixed seeds): picks, numbers (fractions, out of range), latch toggles,
// typed and pasted names (control characters, accents, pairs), random bytes
// of any length stored through the engine.  After each step every child
// shows its id's engine value, every edit that reached the engine has its
// parameter's length and bytes 0..127 and none came while its own change
// was applied, and every name sent is seven bytes of codes 32..126 followed
// only by zeros.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/GlobalPresetEditPanel.h"
#include "editor/panels/user/PresetNameEditPanel.h"
#include "editor/panels/user/UserPresetAftertouchEditPanel.h"
#include "editor/panels/user/UserPresetNoteRepeatEditPanel.h"
#include "editor/panels/user/UserPresetPitchBendEditPanel.h"
#include "editor/panels/user/UserPresetTempoEditPanel.h"
#include "framework/controlbase/Button.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;

// Drives six user panels and the engine with seeded random actions and checks after each one that
// both sides still agree. SetUp builds the panels, binds each to its block of ids and lists the
// single-byte children in params. Step then performs one action, CheckEdits judges and clears the
// edits recorded in top->edits, and CheckShown compares the children with the engine's bytes. The
// state shared between steps is the engine's values, the panels and that edit list, so a failure
// depends on all earlier steps of the same seed.
constexpr int kSteps = 5000;

class UserPanelsReliabilityTest : public PanelFixture, public ::testing::WithParamInterface<uint32_t>
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because bench and top are used from here on.
        PanelFixture::SetUp();
        const auto preview = Make("previewUserPanels");
        ASSERT_TRUE(preview);
        SV::RCPtr<SV::LControlDescriptor> parent;
        const auto page =
            bench.FindElement("mainControl/viewDevice/tabControl/pageHolder/globalPresetEditor", parent);
        ASSERT_TRUE(page);
        // The global page is not part of the preview element, so the factory creates it separately
        // under top. TearDown therefore has to detach it by hand.
        global = SV::DynamicCastRCPtr<SV::LGlobalPresetEditPanel>(
            bench.factory->CreateControl(page, SV::RCPtr<SV::LControl>(top)));
        ASSERT_TRUE(global);
        name = Child<SV::LPresetNameEditPanel>("presetName");
        tempo = Child<SV::LUserPresetTempoEditPanel>("tempoGroup");
        noteRepeat = Child<SV::LUserPresetNoteRepeatEditPanel>("presetNoteRepeat");
        pitchBend = Child<SV::LUserPresetPitchBendEditPanel>("pitchBendWheel");
        aftertouch = Child<SV::LUserPresetAftertouchEditPanel>("aftertouch");
        ASSERT_TRUE(name && tempo && noteRepeat && pitchBend && aftertouch);
        // The second argument is the first id of the panel's block, and the children's ids count
        // up from it. The ids used in params, CheckShown and Step must stay in line with these
        // numbers.
        top->Bind(name.Get(), 0, 0, true);
        top->Bind(tempo.Get(), 3773, 0, false);
        top->Bind(noteRepeat.Get(), 3775, 0, false);
        top->Bind(pitchBend.Get(), 1, 0, false);
        top->Bind(aftertouch.Get(), 3777, 0, false);
        top->Bind(global.Get(), 9010, 0, false);
        for (const int32_t first : {0, 3773, 1, 3777, 9010})
            bench.Publish({first, first + (first == 9010 ? 11 : 2)});
        // The page's twelve settings take the consecutive ids 9010 to 9021, in the index order of
        // GetSetting.
        for (int32_t i = 0; i < 12; ++i)
            params.push_back({9010 + i, global->GetSetting(i)});
        params.push_back({1, pitchBend->GetChannel().Get()});
        params.push_back({2, pitchBend->GetMin().Get()});
        params.push_back({3, pitchBend->GetMax().Get()});
        params.push_back({3777, aftertouch->GetChannel().Get()});
        params.push_back({3778, aftertouch->GetMin().Get()});
        params.push_back({3779, aftertouch->GetMax().Get()});
        for (const auto& p : params)
            ASSERT_NE(p.control, nullptr) << p.id;
        // Drops whatever binding and publishing recorded, so the first CheckEdits sees only the
        // edits of step 0.
        top->edits.clear();
    }

    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when global may still be null. The
        // page is detached while the base fixture's objects still exist.
        if (global)
            global->Detach();
        global = nullptr;
        PanelFixture::TearDown();
    }

    // Pairs an id with the child that shows it. The pointer does not own the child; the panels
    // held by the fixture must outlive its use.
    struct Param
    {
        int32_t id;
        LVariantBufferSetterParameterPanel* control;
    };

    // The name (id 0) takes seven bytes, the tempo (3774) three, and each other id used here one.
    static int32_t LengthOf(int32_t id) { return id == 0 ? 7 : id == 3774 ? 3 : 1; }

    // Every child against the engine (see the top of the file).
    void CheckShown(int step)
    {
        for (const Param& p : params)
        {
            const Bytes bytes = EngineBytes(p.id);
            // Step may store anything from zero to eight bytes under a one-byte id, yet the engine
            // must still report exactly one.
            ASSERT_EQ(bytes.size(), 1u) << p.id;
            // The offset is what the child adds when it encodes, so it is subtracted here: byte 7
            // with offset 3 is shown as 4.
            const double wanted = double(bytes[0]) - p.control->GetValueOffset();
            if (const auto& combo = p.control->GetComboBox())
            {
                // A byte with no matching item must leave the combo without a selection. With
                // offset 1, byte 0 gives -1 and so no item.
                const int32_t item = wanted >= 0 && wanted < combo->GetItemCount() ? int32_t(wanted) : -1;
                ASSERT_EQ(combo->GetSelectedIndex(), item) << "step " << step << " id " << p.id;
            }
            else
            {
                const auto& number = p.control->GetParameterControl();
                // The range may be given with its ends in either order, and std::clamp is
                // undefined when low exceeds high.
                const double low = std::min(number->GetRangeMin(), number->GetRangeMax());
                const double high = std::max(number->GetRangeMin(), number->GetRangeMax());
                const double shown = p.control->GetShownNumber();
                ASSERT_GE(shown, low) << "step " << step << " id " << p.id;
                ASSERT_LE(shown, high) << "step " << step << " id " << p.id;
                const double clamped = std::clamp(wanted, low, high);
                // A typed fraction may stay visible while the engine holds a whole byte, so only
                // whole parts are compared. The offset is added before truncating because
                // truncation goes towards zero: -0.5 with offset 3 gives 2, while truncating first
                // would give 3.
                ASSERT_EQ(std::trunc(shown + p.control->GetValueOffset()),
                          std::trunc(clamped + p.control->GetValueOffset()))
                    << "step " << step << " id " << p.id;
            }
        }
        const Bytes clock = EngineBytes(3773);
        ASSERT_EQ(tempo->GetClockSource()->GetSelectedIndex(), clock[0] < 2 ? int32_t(clock[0]) : -1) << step;
        const Bytes t = EngineBytes(3774);
        ASSERT_EQ(t.size(), 3u);
        const double stored = SV::LUserPresetTempoEditPanel::DecodeTempo({t[0], t[1], t[2]});
        const auto& box = tempo->GetTempoBox();
        const double shown = box->GetMappedValue(box->GetValue());
        // Inside 20 to 240 the shown tempo is encoded again and compared as bytes, so differences
        // finer than the encoding do not count. Outside it the box must stand at the nearer end: a
        // stored 250 shows 240.
        if (stored >= 20.0 && stored <= 240.0)
        {
            const auto again = SV::LUserPresetTempoEditPanel::EncodeTempo(shown);
            ASSERT_TRUE(again);
            ASSERT_EQ(Bytes(again->begin(), again->end()), t) << "step " << step;
        }
        else
            ASSERT_DOUBLE_EQ(shown, std::clamp(stored, 20.0, 240.0)) << "step " << step;
        // The button knows only 0 and 1, so a stored byte of 1 or more must show as latched.
        ASSERT_EQ(noteRepeat->GetLatchButton()->GetValue(), std::min(1.0, double(EngineBytes(3775)[0])))
            << step;
        const Bytes division = EngineBytes(3776);
        ASSERT_EQ(noteRepeat->GetTimeDivision()->GetSelectedIndex(),
                  division[0] < 8 ? int32_t(division[0]) : -1);
        const Bytes stored_name = EngineBytes(0);
        SV::WideString text;
        ASSERT_TRUE(
            SV::LPresetNameEditPanel::DecodeName(stored_name.data(), uint32_t(stored_name.size()), text));
        ASSERT_EQ(PanelHarness::Narrow(name->GetTextBox()->GetText()), PanelHarness::Narrow(text)) << step;
    }

    void CheckEdits(int step)
    {
        // Entries marked as echo are skipped; the rules below apply to the edits that the panels
        // sent. An edit sent while an engine value is being applied would feed that value straight
        // back.
        for (const Edit& edit : top->edits)
        {
            if (edit.echo)
                continue;
            ASSERT_FALSE(edit.duringApply) << "step " << step << " id " << edit.id;
            ASSERT_EQ(int32_t(edit.bytes.size()), LengthOf(edit.id)) << "step " << step << " id " << edit.id;
            for (const uint8_t b : edit.bytes)
                ASSERT_LE(b, 127) << "step " << step;
            if (edit.id == 0)
            {
                // Once a zero is met, each later byte must be zero too: 65 66 0 0 0 0 0 passes, 65
                // 0 66 0 0 0 0 fails.
                bool ended = false;
                for (const uint8_t b : edit.bytes)
                {
                    if (b == 0)
                        ended = true;
                    else
                        ASSERT_TRUE(!ended && b >= 32 && b <= 126) << "step " << step;
                }
            }
        }
        top->edits.clear();
    }

    SV::WideString RandomText(std::mt19937& random)
    {
        // The two surrogate halves are separate entries, so the text can hold proper pairs as well
        // as lone or reversed halves. The length is 0 to 9 units, which covers empty text and text
        // longer than the seven-byte name.
        static const char16_t kPool[] = {u'A', u'z',  u' ',   u'~',   u'0', u'\t',  u'\n', 0x7F, 0x01,
                                         0xE9, 0x10A, 0xD83D, 0xDE00, u'é', 0xFEFF, u'Q',  u'-'};
        std::u16string text;
        const int length = int(random() % 10);
        for (int i = 0; i < length; ++i)
            text += kPool[random() % std::size(kPool)];
        return SV::WideString(text.c_str(), uint32_t(text.size()));
    }

    void Step(std::mt19937& random)
    {
        // Remainders 0 to 4 each choose one kind of user edit. 5 and 6 both fall to default, so
        // two steps in seven on average store engine bytes.
        switch (random() % 7)
        {
        case 0: // a pick
        {
            std::vector<RCPtr<SV::LComboBox>> combos = {tempo->GetClockSource(),
                                                        noteRepeat->GetTimeDivision()};
            for (const Param& p : params)
                if (p.control->GetComboBox())
                    combos.push_back(p.control->GetComboBox());
            const auto& combo = combos[random() % combos.size()];
            // The remainder stays between 0 and the item count less one, so this never clears a
            // selection. Each combo needs at least one item, or the division would be by zero.
            combo->SetSelectedIndex(int32_t(random() % uint32_t(combo->GetItemCount())));
            Pump();
            break;
        }
        case 1: // a number, maybe a fraction, maybe out of range
        {
            // Gives whole numbers from -50 to 249, half of the time with 0.0 to 0.9 added. That
            // reaches past both ends of the tempo range and below zero for the other number
            // children.
            const double number =
                double(int32_t(random() % 300) - 50) + (random() % 2 ? 0.0 : (random() % 10) / 10.0);
            std::vector<RCPtr<SV::LControl>> targets = {RCPtr<SV::LControl>(tempo->GetTempoBox())};
            for (const Param& p : params)
                if (!p.control->GetComboBox())
                    targets.push_back(RCPtr<SV::LControl>(p.control));
            bench.EnterInto(targets[random() % targets.size()], number);
            break;
        }
        case 2: // the latch
            noteRepeat->GetLatchButton()->SetValue(double(random() % 2));
            Pump();
            break;
        case 3:
            bench.TypeInto(name->GetTextBox(), RandomText(random));
            break;
        case 4:
            bench.PasteInto(name->GetTextBox(), RandomText(random));
            break;
        default: // bytes stored through the engine, any length
        {
            static const int32_t kIds[] = {0,    1,    2,    3,    3773, 3774, 3775, 3776,
                                           3777, 3778, 3779, 9010, 9011, 9012, 9013, 9014,
                                           9015, 9016, 9017, 9018, 9019, 9020, 9021};
            const int32_t id = kIds[random() % std::size(kIds)];
            size_t length = size_t(LengthOf(id));
            // About one store in four gets a length of 0 to 8 instead of the id's own, so empty,
            // short and overlong values all occur.
            if (random() % 4 == 0)
                length = random() % 9;
            Bytes bytes(length);
            for (uint8_t& b : bytes)
                b = uint8_t(random() % 8 == 0 ? random() % 256 : random() % 128);
            SetEngineBytes(id, bytes);
            Pump();
            break;
        }
        }
    }

    RCPtr<SV::LGlobalPresetEditPanel> global;
    RCPtr<SV::LPresetNameEditPanel> name;
    RCPtr<SV::LUserPresetTempoEditPanel> tempo;
    RCPtr<SV::LUserPresetNoteRepeatEditPanel> noteRepeat;
    RCPtr<SV::LUserPresetPitchBendEditPanel> pitchBend;
    RCPtr<SV::LUserPresetAftertouchEditPanel> aftertouch;
    std::vector<Param> params;
};

TEST_P(UserPanelsReliabilityTest, RandomEditsAndValuesKeepPanelsAndEngineAgreed)
{
    // The generator's sequence is fixed by its seed, so a reported step can be reached again by
    // running the same parameter.
    std::mt19937 random(GetParam());
    // Step -1 stands for the state right after SetUp. The wrapper is needed because an ASSERT
    // inside a helper only leaves that helper; without it the loop would run on after a failure.
    ASSERT_NO_FATAL_FAILURE(CheckShown(-1));
    for (int step = 0; step < kSteps; ++step)
    {
        Step(random);
        ASSERT_NO_FATAL_FAILURE(CheckEdits(step));
        ASSERT_NO_FATAL_FAILURE(CheckShown(step));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UserPanelsReliabilityTest, ::testing::Values(1u, 20261215u));

} // namespace
} // namespace PanelTest
