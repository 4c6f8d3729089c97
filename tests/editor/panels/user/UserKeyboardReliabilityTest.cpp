// The keyboard pages under a long random mix (fixed seeds) on the fake
// clock: picks, numbers, step values and switches on every page, random
// bytes for the ids 3777..3879 stored through the engine, random time
// steps.  After each step every child shows its id's engine value by its
// own rule (FIRST and LAST shown while split is on, the chord's smart or
// custom controls by the mode), every edit that reached the engine is one
// byte of 0..127 and none came while a value was being shown.  300 ms
// after the last input no page holds idle ticks and every first note is at
// most its last note where both are keys.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/ChordModeNoteVariantBufferSetterParameterPanel.h"
#include "editor/panels/user/UserPresetArpEditPanel.h"
#include "editor/panels/user/UserPresetChordEditPanel.h"
#include "editor/panels/user/UserPresetScaleEditPanel.h"
#include "editor/panels/user/UserPresetZoneEditPanel.h"
#include "framework/controls/ComboBox.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LChordModeNoteVariantBufferSetterParameterPanel;
using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;

// Loop count for each seed. The loop numbers its steps 0..4999, so "step 5000" in a failure
// message means the last check, made after the closing waits.
constexpr int kSteps = 5000;

// The kind decides how a step edits the control and how Expected and Shown read it, so a new kind
// has to be handled in all three places.
enum class Kind
{
    Combo,
    Number,
    Value,
    ChordNote,
};

struct Setting
{
    std::string path;
    int32_t id;
    Kind kind;
    // Taken from the byte to get the shown value. With 12, byte 0 shows -12 and byte 24 shows 12;
    // a negative offset adds, so with -5 byte 0 shows 5.
    double offset = 0.0;
    double lowest = 0.0;  // numbers and values
    double highest = 0.0; // numbers and values
    // A byte that gives an item outside 0..items-1 must leave the box without a selection, which
    // reads as -1.
    int32_t items = 0;    // combo boxes
};

// A page with a first and a last note and, where it has one, a split.
struct NotePair
{
    std::string page;
    int32_t first;
    int32_t last;
    int32_t split; // -1: none
};

class UserKeyboardReliabilityTest : public PanelFixture, public ::testing::WithParamInterface<uint32_t>
{
protected:
    // A fatal failure in here keeps the test body from running. Describe must be done before the
    // body starts, because the body keeps pointers into settings.
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(Make("previewUserKeyboardPages"));
        Bind("arp", 3816, 0, true);
        Bind("chord", 3858, 0);
        Bind("scale", 3873, 0);
        // Each zone takes nine ids, so the pages start at 3780, 3789 and 3798 and the last zone
        // ends at 3806.
        for (int n = 1; n <= 3; ++n)
            Bind("zone" + std::to_string(n), 3780 + 9 * (n - 1), n - 1);
        Describe();
    }

    void Bind(const std::string& page, int32_t first, int32_t index, bool alone = false)
    {
        // The cast fails both for a missing page and for a control that is no parameterized
        // module; the assert then names the page and leaves before Bind could get a null module.
        auto* module = dynamic_cast<LParameterizedModule*>(bench.Resolve(page).Get());
        ASSERT_NE(module, nullptr) << page;
        bench.Publish(top->Bind(module, first, index, alone));
    }

    void Add(const std::string& path, int32_t id, Kind kind, double offset, double lowest, double highest,
             int32_t items = 0)
    {
        settings.push_back({path, id, kind, offset, lowest, highest, items});
    }
    void AddCombo(const std::string& path, int32_t id, int32_t items, double offset = 0.0)
    {
        Add(path, id, Kind::Combo, offset, 0, 0, items);
    }
    // The last note's id follows the first's. 49 items at offset 36 cover bytes 36..84: byte 60 is
    // item 24, while 35 and 85 have no item.
    void AddKeys(const std::string& page, int32_t first)
    {
        AddCombo(page + "/startNote", first, 49, 36.0);
        AddCombo(page + "/endNote", first + 1, 49, 36.0);
    }

    // The expected ranges are written out here by hand and not read from the controls, so a
    // changed range or item count in a panel must be changed here too.
    void Describe()
    {
        AddCombo("arp/midiChannel", 3816, 17);
        Add("arp/arpOnOff", 3817, Kind::Value, 0, 0, 1);
        AddKeys("arp", 3818);
        AddCombo("arp/split", 3820, 2);
        AddCombo("arp/octave", 3821, 4);
        Add("arp/latch", 3822, Kind::Value, 0, 0, 1);
        AddCombo("arp/type", 3823, 7);
        // Byte 0 shows 5 and byte 95 shows 100; the bytes 96..127 are held at 100 by the clamp in
        // Expected.
        Add("arp/gate", 3824, Kind::Number, -5, 5, 100);
        AddCombo("arp/swing", 3825, 8);
        for (int k = 0; k < 16; ++k)
        {
            // Note and state alternate, two ids a step: step 1 has 3826 and 3827, step 16 has 3856
            // and 3857, just below the chord page's 3858.
            const std::string step = "arp/userArp/arpStep" + std::to_string(k + 1);
            Add(step + "/note", 3826 + 2 * k, Kind::Value, 12, -12, 12);
            Add(step + "/state", 3827 + 2 * k, Kind::Value, 0, 0, 2);
        }
        AddCombo("chord/midiChannel", 3858, 22);
        Add("chord/chordOnOff", 3859, Kind::Value, 0, 0, 1);
        AddKeys("chord", 3860);
        AddCombo("chord/split", 3862, 2);
        AddCombo("chord/smartRootNote", 3863, 12);
        AddCombo("chord/mode", 3864, 2);
        AddCombo("chord/scale", 3865, 2);
        AddCombo("chord/voicings", 3866, 8);
        for (int n = 1; n <= 6; ++n)
            Add("chord/userChordNote" + std::to_string(n), 3866 + n, Kind::ChordNote, 0, 0, 0);
        AddCombo("scale/midiChannel", 3873, 22);
        Add("scale/scaleOnOff", 3874, Kind::Value, 0, 0, 1);
        AddKeys("scale", 3875);
        AddCombo("scale/split", 3877, 2);
        AddCombo("scale/rootNote", 3878, 12);
        AddCombo("scale/scale", 3879, 16);
        for (int n = 1; n <= 3; ++n)
        {
            const std::string zone = "zone" + std::to_string(n);
            const int32_t first = 3780 + 9 * (n - 1);
            AddCombo(zone + "/midiChannel", first, 17);
            Add(zone + "/enabled", first + 1, Kind::Value, 0, 0, 1);
            Add(zone + "/program", first + 2, Kind::Number, 0, 0, 127);
            Add(zone + "/msb", first + 3, Kind::Number, 0, 0, 127);
            Add(zone + "/lsb", first + 4, Kind::Number, 0, 0, 127);
            AddKeys(zone, first + 5);
            Add(zone + "/octave", first + 7, Kind::Number, 5, -5, 5);
            Add(zone + "/transpose", first + 8, Kind::Number, 12, -12, 12);
            pairs.push_back({zone, first + 5, first + 6, -1});
        }
        pairs.push_back({"chord", 3860, 3861, 3862});
        pairs.push_back({"scale", 3875, 3876, 3877});
        pairs.push_back({"arp", 3818, 3819, 3820});
    }

    // 0xFF stands for a value that is not exactly one byte. It lies above the 0..127 this test
    // stores, so a combo box is then expected to show no item.
    static uint8_t Engine(int32_t id)
    {
        const Bytes bytes = EngineBytes(id);
        return bytes.size() == 1 ? bytes[0] : 0xFF;
    }

    // What the setting must show for the engine's byte.
    static double Expected(const Setting& s, uint8_t byte)
    {
        switch (s.kind)
        {
        case Kind::Combo:
        {
            // For a key box byte 36 gives item 0 and byte 84 item 48; byte 30 gives -6 and byte 89
            // gives 53, and both become -1.
            const double item = double(byte) - s.offset;
            return item >= 0 && item < s.items ? item : -1;
        }
        // The item order depends on the id's group, so the panel's own conversion is asked. This
        // compares the box with that conversion and puts no second table beside it.
        case Kind::ChordNote:
            return LChordModeNoteVariantBufferSetterParameterPanel::ByteToItem(
                LChordModeNoteVariantBufferSetterParameterPanel::IsGroupA(SV::ParamDescriptor(s.id)), byte);
        case Kind::Number:
        case Kind::Value:
            return std::clamp(double(byte) - s.offset, s.lowest, s.highest);
        }
        return 0;
    }

    // A chord note wraps its combo box in a panel of another class, so it needs its own cast; the
    // other kinds share one class and differ only in the getter.
    double Shown(const Setting& s) const
    {
        const auto control = Child(s.path);
        if (s.kind == Kind::ChordNote)
            return SV::DynamicCastRCPtr<LChordModeNoteVariantBufferSetterParameterPanel>(control)
                ->GetComboBox()
                ->GetSelectedIndex();
        const auto child = SV::DynamicCastRCPtr<LVariantBufferSetterParameterPanel>(control);
        return s.kind == Kind::Combo ? child->GetSelectedItem() : child->GetShownNumber();
    }

    bool Visible(const std::string& path) const { return Child(path)->IsVisible(); }

    void CheckShown(int step)
    {
        for (const Setting& s : settings)
        {
            const uint8_t byte = Engine(s.id);
            // The type byte 7 has no item and leaves the type as it was.
            if (s.id == 3823 && byte == 7)
                continue;
            // A typed fraction stays in the box; its byte is the whole part.
            const double shown =
                s.kind == Kind::Number ? std::trunc(Shown(s) + s.offset + 1e-9) - s.offset : Shown(s);
            // The fraction is cut on the byte's scale, not the shown one. An octave of -1.5 is 3.5
            // with its offset 5, cut to 3, and so compares as -2, which is what byte 3 shows;
            // cutting -1.5 itself would give -1. The 1e-9 keeps a sum a hair under a whole number
            // from losing one.
            ASSERT_EQ(shown, Expected(s, byte)) << "step " << step << " " << s.path << " byte " << int(byte);
        }
        for (const NotePair& p : pairs)
        {
            if (p.split < 0)
                continue;
            // Any byte but 0 counts as on. Byte 50 has no item in the split box, yet both note
            // boxes must be visible.
            const bool on = Engine(p.split) != 0;
            ASSERT_EQ(Visible(p.page + "/startNote"), on) << "step " << step << " " << p.page;
            ASSERT_EQ(Visible(p.page + "/endNote"), on) << "step " << step << " " << p.page;
        }
        const bool custom = Engine(3864) != 0;
        for (int n = 1; n <= 6; ++n)
            ASSERT_EQ(Visible("chord/userChordNote" + std::to_string(n)), custom) << "step " << step;
        for (const char* smart : {"chord/smartRootNote", "chord/scale", "chord/voicings"})
            ASSERT_EQ(Visible(smart), !custom) << "step " << step << " " << smart;
        ASSERT_TRUE(Visible("arp/userArp")) << "step " << step;
    }

    // Looks at the edits recorded since the last call and empties the list, so a bad edit is
    // reported at the step that made it.
    void CheckEdits(int step)
    {
        for (const Edit& edit : top->edits)
        {
            if (edit.echo)
                continue;
            ASSERT_FALSE(edit.duringApply) << "step " << step << " id " << edit.id;
            ASSERT_EQ(edit.bytes.size(), 1u) << "step " << step << " id " << edit.id;
            ASSERT_LE(edit.bytes[0], 127) << "step " << step << " id " << edit.id;
            // Narrower than the ids the steps store: 3777..3779 get engine values too, but no
            // control may send an edit for them.
            ASSERT_TRUE(edit.id >= 3780 && edit.id <= 3879) << "step " << step << " id " << edit.id;
        }
        top->edits.clear();
    }

    std::vector<Setting> settings;
    std::vector<NotePair> pairs;
};

TEST_P(UserKeyboardReliabilityTest, RandomEditsValuesAndTime)
{
    // The standard fixes the numbers mt19937 gives for a seed but not those of its distributions,
    // hence the plain remainder in pick. pick(n) gives 0..n-1 and needs n above zero.
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    // These point into settings, so nothing may be added to it from here on. The key boxes are in
    // both combos and keys and are therefore picked more often.
    std::vector<const Setting*> combos, numbers, values, keys;
    for (const Setting& s : settings)
    {
        if (s.kind == Kind::Combo || s.kind == Kind::ChordNote)
            combos.push_back(&s);
        if (s.kind == Kind::Number)
            numbers.push_back(&s);
        if (s.kind == Kind::Value)
            values.push_back(&s);
        if (s.path.find("startNote") != std::string::npos || s.path.find("endNote") != std::string::npos)
            keys.push_back(&s);
    }
    for (int step = 0; step < kSteps; ++step)
    {
        switch (pick(9))
        {
        case 0:
        case 1:
        {
            const Setting& s = *combos[size_t(pick(int(combos.size())))];
            const std::string path = s.kind == Kind::ChordNote ? s.path + "/comboBox" : s.path;
            // The count comes from the box itself: a chord note's items field is 0, which pick
            // could not divide by.
            const int32_t count =
                s.kind == Kind::ChordNote
                    ? Child<SV::LComboBox>(path)->GetItemCount()
                    : Child<LVariantBufferSetterParameterPanel>(s.path)->GetComboBox()->GetItemCount();
            const int item = pick(count);
            ASSERT_TRUE(bench.Pick(path, item)) << bench.error;
            break;
        }
        case 2:
        {
            const Setting& s = *numbers[size_t(pick(int(numbers.size())))];
            // Whole numbers from 8 below the range to 8 above it, one in four with a half added.
            // The octave's -5..5 gives -13..13, so clamping and cutting are both tried.
            const double n = s.lowest - 8 + pick(int(s.highest - s.lowest) + 17) + (pick(4) == 0 ? 0.5 : 0.0);
            ASSERT_TRUE(bench.Enter(s.path, n)) << bench.error;
            break;
        }
        case 3:
        {
            const Setting& s = *values[size_t(pick(int(values.size())))];
            ASSERT_TRUE(bench.SetUserValue(s.path + "/parameterControl",
                                           s.lowest + pick(int(s.highest - s.lowest) + 1)))
                << bench.error;
            break;
        }
        case 4:
        {
            // A first or last note picked: the check's favourite input.
            const Setting& s = *keys[size_t(pick(int(keys.size())))];
            ASSERT_TRUE(bench.Pick(s.path, pick(49))) << bench.error;
            break;
        }
        case 5:
        case 6:
        {
            // One time in three a first or last note of some page, otherwise any of the 103 ids,
            // including some that no listed setting shows, such as 3807..3815.
            const int32_t id = pick(3) == 0 ? pairs[size_t(pick(int(pairs.size())))].first + pick(2)
                                            : 3777 + pick(3879 - 3777 + 1);
            // Mostly values the controls can show, now and then any byte.
            const uint8_t byte = uint8_t(pick(2) == 0 ? 30 + pick(60) : pick(128));
            ASSERT_GE(SetEngineBytes(id, {byte}), 0) << id;
            // CheckShown follows at once and compares with the engine, so the stored byte has to
            // reach the controls first.
            Pump();
            break;
        }
        default:
            // One wait in four is 0..2 ms and the rest 0..159 ms, so inputs come both close
            // together and well apart.
            bench.Wait(uint32_t(pick(4) == 0 ? pick(3) : pick(160)));
            break;
        }
        CheckShown(step);
        CheckEdits(step);
        // A fatal assert in a helper leaves only that helper; without this the loop would go on
        // and repeat the failure at every later step.
        if (HasFatalFailure())
            return;
    }
    // 303 ms in three parts, just past the 300 ms by which the pages must be at rest. Edits sent
    // in that time are checked below like the others.
    for (int i = 0; i < 3; ++i)
        bench.Wait(101);
    CheckShown(kSteps);
    CheckEdits(kSteps);
    EXPECT_EQ(bench.CountIdlers(), 0);
    for (const NotePair& p : pairs)
    {
        if (p.page == "arp")
            continue;
        const uint8_t first = Engine(p.first);
        const uint8_t last = Engine(p.last);
        // The order is compared only where both bytes are keys of the boxes, 36..84; a pair such
        // as 100 and 40 passes unexamined.
        if (first >= 36 && first <= 84 && last >= 36 && last <= 84)
        {
            EXPECT_LE(first, last) << p.page;
        }
    }
}

// Each seed is a test of its own with a newly built page, so a failing seed can be run alone.
INSTANTIATE_TEST_SUITE_P(Seeds, UserKeyboardReliabilityTest, ::testing::Values(40u, 4040u));

} // namespace
} // namespace PanelTest
