// The keyboard pages of the user preset (arpeggiator with its steps, chord
// mode, scale mode, the zones) and the chord-note selector, built from
// their preview element and bound at their real blocks: each child against
// the model, its offset and encoding both ways; what split, mode and type
// show and hide; the chord-note byte table; and the deferred note-order
// check's timing on the fake clock.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/ArpStepEditPanel.h"
#include "editor/panels/user/ChordModeNoteVariantBufferSetterParameterPanel.h"
#include "editor/panels/user/UserPresetArpEditPanel.h"
#include "editor/panels/user/UserPresetChordEditPanel.h"
#include "editor/panels/user/UserPresetScaleEditPanel.h"
#include "editor/panels/user/UserPresetZoneEditPanel.h"
#include "framework/controls/ComboBox.h"

#include <gmock/gmock.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LChordModeNoteVariantBufferSetterParameterPanel;
using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;

constexpr const char* kPreview = "previewUserKeyboardPages";

const std::vector<SV::DeviceModelTableRow>& Model()
{
    static const std::vector<SV::DeviceModelTableRow> rows = SV::BuildDeviceModelTable();
    return rows;
}

enum class Form
{
    Combo,     // a one-parameter control's combo box: the item
    Number,    // its number box: the number
    Value,     // a toggle, slider or multi-state button: its value
    ChordNote, // a chord-note selector: the item
};

struct ChildCase
{
    const char* path; // under the page
    const char* paramName;
    int32_t offset;
    Form form;
    uint8_t down;
    double shown;
    double input;
    uint8_t up;
};

struct PageCase
{
    const char* page;
    const char* ownerClass; // of the page's own ids
    int32_t first;
    int32_t index;
    std::vector<ChildCase> children;
};

const std::vector<PageCase>& Pages()
{
    static const std::vector<PageCase> pages = {
        {"arp",
         "LUserArp",
         3816,
         0,
         {
             {"midiChannel", "midiChannel", 0, Form::Combo, 3, 3, 16, 16},
             {"arpOnOff", "arpOnOff", 1, Form::Value, 1, 1, 0, 0},
             {"startNote", "startNote", 2, Form::Combo, 48, 12, 48, 84},
             {"endNote", "endNote", 3, Form::Combo, 84, 48, 0, 36},
             {"split", "split", 4, Form::Combo, 1, 1, 0, 0},
             {"octave", "octave", 5, Form::Combo, 3, 3, 1, 1},
             {"latch", "latch", 6, Form::Value, 1, 1, 0, 0},
             {"type", "type", 7, Form::Combo, 3, 3, 6, 6},
             {"gate", "gate", 8, Form::Number, 0, 5, 50, 45},
             {"swing", "swing", 9, Form::Combo, 7, 7, 2, 2},
             {"userArp/arpStep1/note", "note", 10, Form::Value, 0, -12, 12, 24},
             {"userArp/arpStep1/state", "state", 11, Form::Value, 2, 2, 1, 1},
             {"userArp/arpStep9/note", "note", 26, Form::Value, 12, 0, -3, 9},
             {"userArp/arpStep16/note", "note", 40, Form::Value, 24, 12, -12, 0},
             {"userArp/arpStep16/state", "state", 41, Form::Value, 1, 1, 2, 2},
         }},
        {"chord",
         "LUserChord",
         3858,
         0,
         {
             {"midiChannel", "midiChannel", 0, Form::Combo, 21, 21, 17, 17},
             {"chordOnOff", "chordOnOff", 1, Form::Value, 1, 1, 0, 0},
             {"startNote", "startNote", 2, Form::Combo, 40, 4, 10, 46},
             {"endNote", "endNote", 3, Form::Combo, 60, 24, 48, 84},
             {"split", "split", 4, Form::Combo, 1, 1, 0, 0},
             {"smartRootNote", "smartRootNote", 5, Form::Combo, 11, 11, 3, 3},
             {"mode", "mode", 6, Form::Combo, 1, 1, 0, 0},
             {"scale", "scale", 7, Form::Combo, 1, 1, 0, 0},
             {"voicings", "voicings", 8, Form::Combo, 7, 7, 2, 2},
             {"userChordNote1", "userChordNote1", 9, Form::ChordNote, 36, 0, 48, 84},
             {"userChordNote2", "userChordNote2", 10, Form::ChordNote, 84, 48, 0, 36},
             {"userChordNote3", "userChordNote3", 11, Form::ChordNote, 0, 0, 2, 37},
             {"userChordNote4", "userChordNote4", 12, Form::ChordNote, 84, 49, 0, 0},
             {"userChordNote5", "userChordNote5", 13, Form::ChordNote, 60, 25, 49, 84},
             {"userChordNote6", "userChordNote6", 14, Form::ChordNote, 37, 2, 1, 36},
         }},
        {"scale",
         "LUserScale",
         3873,
         0,
         {
             {"midiChannel", "midiChannel", 0, Form::Combo, 18, 18, 21, 21},
             {"scaleOnOff", "scaleOnOff", 1, Form::Value, 1, 1, 0, 0},
             {"startNote", "startNote", 2, Form::Combo, 50, 14, 0, 36},
             {"endNote", "endNote", 3, Form::Combo, 70, 34, 48, 84},
             {"split", "split", 4, Form::Combo, 1, 1, 0, 0},
             {"rootNote", "rootNote", 5, Form::Combo, 6, 6, 11, 11},
             {"scale", "scale", 6, Form::Combo, 15, 15, 0, 0},
         }},
        {"zone3",
         "LUserZone",
         3798,
         2,
         {
             {"midiChannel", "midiChannel", 0, Form::Combo, 16, 16, 1, 1},
             {"enabled", "enabled", 1, Form::Value, 1, 1, 0, 0},
             {"program", "program", 2, Form::Number, 100, 100, 127, 127},
             {"msb", "msb", 3, Form::Number, 5, 5, 0, 0},
             {"lsb", "lsb", 4, Form::Number, 64, 64, 1, 1},
             {"startNote", "startNote", 5, Form::Combo, 36, 0, 1, 37},
             {"endNote", "endNote", 6, Form::Combo, 84, 48, 40, 76},
             {"octave", "octave", 7, Form::Number, 0, -5, -3, 2},
             {"transpose", "transpose", 8, Form::Number, 24, 12, 0, 12},
         }},
    };
    return pages;
}

class UserKeyboardPagesTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(Make(kPreview));
        arp = Child<SV::LUserPresetArpEditPanel>("arp");
        chord = Child<SV::LUserPresetChordEditPanel>("chord");
        scale = Child<SV::LUserPresetScaleEditPanel>("scale");
        for (int n = 1; n <= 3; ++n)
            zones.push_back(Child<SV::LUserPresetZoneEditPanel>("zone" + std::to_string(n)));
        ASSERT_TRUE(arp && chord && scale && zones[0] && zones[1] && zones[2]);
    }

    void TearDown() override
    {
        arp = nullptr;
        chord = nullptr;
        scale = nullptr;
        zones.clear();
        PanelFixture::TearDown();
    }

    // Binds every page at its real block (zones 1 to 3) and lets the
    // note-order checks the published values armed run out.
    void BindAll()
    {
        BindPage("arp", 3816, 0, true);
        BindPage("chord", 3858, 0);
        BindPage("scale", 3873, 0);
        for (int n = 1; n <= 3; ++n)
            BindPage("zone" + std::to_string(n), 3780 + 9 * (n - 1), n - 1);
        Settle();
    }

    void BindPage(const std::string& page, int32_t first, int32_t index, bool alone = false)
    {
        auto* module = dynamic_cast<LParameterizedModule*>(bench.Resolve(page).Get());
        ASSERT_NE(module, nullptr) << page;
        bench.Publish(top->Bind(module, first, index, alone));
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            bench.Wait(101);
        top->edits.clear();
    }

    void Store(int32_t id, uint8_t byte)
    {
        ASSERT_GE(SetEngineBytes(id, {byte}), 0) << id;
        Pump();
    }

    static double Shown(const RCPtr<SV::LControl>& control, Form form)
    {
        if (form == Form::ChordNote)
        {
            const auto note = SV::DynamicCastRCPtr<LChordModeNoteVariantBufferSetterParameterPanel>(control);
            return note && note->GetComboBox() ? note->GetComboBox()->GetSelectedIndex() : -100;
        }
        const auto child = SV::DynamicCastRCPtr<LVariantBufferSetterParameterPanel>(control);
        if (!child)
            return -100;
        return form == Form::Combo ? child->GetSelectedItem() : child->GetShownNumber();
    }

    std::string Text(const std::string& path) const
    {
        const auto control = Child(path);
        return control ? PanelHarness::Narrow(control->GetLabelText()) : "<none>";
    }

    bool Visible(const std::string& path) const
    {
        const auto control = Child(path);
        return control && control->IsVisible();
    }

    RCPtr<SV::LUserPresetArpEditPanel> arp;
    RCPtr<SV::LUserPresetChordEditPanel> chord;
    RCPtr<SV::LUserPresetScaleEditPanel> scale;
    std::vector<RCPtr<SV::LUserPresetZoneEditPanel>> zones;
};

// Every child against the model: its id is the parameter of its offset, the
// engine's byte shows as the table says and is not sent back, and the
// user's edit stores the table's byte at that id alone.
TEST_F(UserKeyboardPagesTest, ChildrenShowAndEditTheParameterOfTheirOffset)
{
    BindAll();
    for (const PageCase& page : Pages())
    {
        SCOPED_TRACE(page.page);
        for (const ChildCase& c : page.children)
        {
            SCOPED_TRACE(c.path);
            const int32_t id = page.first + c.offset;
            const std::string owner = c.offset >= 10 && page.first == 3816 ? "LArpStep" : page.ownerClass;
            EXPECT_EQ(Model()[size_t(id)].ownerClass, owner);
            EXPECT_EQ(Model()[size_t(id)].paramName, c.paramName);
            const std::string path = std::string(page.page) + "/" + c.path;
            const auto control = Child(path);
            ASSERT_TRUE(control);
            const auto child = SV::DynamicCastRCPtr<SV::LParameterChildPanel>(control);
            ASSERT_TRUE(child);
            const auto* setter = dynamic_cast<const LVariantBufferSetterParameterPanel*>(child.Get());
            const auto* note =
                dynamic_cast<const LChordModeNoteVariantBufferSetterParameterPanel*>(child.Get());
            EXPECT_EQ(setter ? setter->GetParamDescriptor().paramID : note->GetParamDescriptor().paramID, id);

            top->edits.clear();
            Store(id, c.down);
            EXPECT_EQ(Shown(control, c.form), c.shown);
            EXPECT_TRUE(SentEdits().empty()) << "a shown value is not sent back";
            EXPECT_EQ(EngineBytes(id), Bytes{c.down});

            top->edits.clear();
            switch (c.form)
            {
            case Form::Combo:
                ASSERT_TRUE(bench.Pick(path, int32_t(c.input))) << bench.error;
                break;
            case Form::ChordNote:
                ASSERT_TRUE(bench.Pick(path + "/comboBox", int32_t(c.input))) << bench.error;
                break;
            case Form::Number:
                ASSERT_TRUE(bench.Enter(path, c.input)) << bench.error;
                break;
            case Form::Value:
                ASSERT_TRUE(bench.SetUserValue(path + "/parameterControl", c.input)) << bench.error;
                break;
            }
            const std::vector<Edit> sent = SentEdits();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, id);
            EXPECT_EQ(sent[0].bytes, Bytes{c.up});
            EXPECT_EQ(EngineBytes(id), Bytes{c.up});
        }
    }
}

// Labels, item counts and the arpeggiator's step bindings.
TEST_F(UserKeyboardPagesTest, LabelsItemsAndSteps)
{
    BindAll();
    for (const char* page : {"arp", "chord", "scale", "zone1", "zone3"})
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(Text(std::string(page) + "/startNote/controlNameLabel"), "FIRST");
        EXPECT_EQ(Text(std::string(page) + "/endNote/controlNameLabel"), "LAST");
        const auto first = Child<LVariantBufferSetterParameterPanel>(std::string(page) + "/startNote");
        EXPECT_EQ(first->GetComboBox()->GetItemCount(), 49);
        EXPECT_EQ(PanelHarness::Narrow(first->GetComboBox()->GetItemText(0)), "C (1)");
        EXPECT_EQ(PanelHarness::Narrow(first->GetComboBox()->GetItemText(48)), "C (5)");
        EXPECT_EQ(first->GetValueOffset(), 36.0);
    }
    const struct
    {
        const char* page;
        int32_t channels;
    } channels[] = {{"arp", 17}, {"chord", 22}, {"scale", 22}, {"zone2", 17}};
    for (const auto& c : channels)
        EXPECT_EQ(Child<LVariantBufferSetterParameterPanel>(std::string(c.page) + "/midiChannel")
                      ->GetComboBox()
                      ->GetItemCount(),
                  c.channels)
            << c.page;
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(Text("chord/userChordNote" + std::to_string(n) + "/controlNameLabel"),
                  "NOTE " + std::to_string(n));

    for (int32_t k = 0; k < 16; ++k)
    {
        const RCPtr<IArpStep> step = arp->GetArpStep(k);
        ASSERT_TRUE(step) << k;
        EXPECT_EQ(step->GetFirstParamID(), 3826 + 2 * k);
        EXPECT_EQ(step->GetIndex(), k);
        EXPECT_EQ(Text("arp/userArp/arpStep" + std::to_string(k + 1) + "/label"), std::to_string(k + 1));
        EXPECT_EQ(top->FindModule(3827 + 2 * k).Get(), static_cast<LParameterizedModule*>(step.Get()));
    }
    EXPECT_FALSE(arp->GetArpStep(16));
    EXPECT_FALSE(arp->GetArpStep(-1));
    // A value for 3826 is the first step's: the page's own settings keep
    // theirs.
    Store(3816, 5);
    Store(3826, 0);
    EXPECT_EQ(Child<LVariantBufferSetterParameterPanel>("arp/userArp/arpStep1/note")->GetShownNumber(),
              -12.0);
    EXPECT_EQ(arp->GetSetting(0)->GetSelectedItem(), 5);
    // Gate's ends; a zone's octave and transpose ends.
    Store(3824, 95);
    EXPECT_EQ(arp->GetSetting(8)->GetShownNumber(), 100.0);
    Store(3787, 10);
    EXPECT_EQ(zones[0]->GetSetting(7)->GetShownNumber(), 5.0);
    Store(3788, 0);
    EXPECT_EQ(zones[0]->GetSetting(8)->GetShownNumber(), -12.0);
}

// In either chord mode every row of the chord page's settings starts at
// its left: the notes of the custom mode take the place of the smart
// settings it hides, so no column is left empty between shown ones.
TEST_F(UserKeyboardPagesTest, EachChordRowIsFilledFromTheLeftInEitherMode)
{
    BindAll();
    Store(3862, 1); // split: FIRST and LAST shown
    // The columns of the page: every setting's left edge, in either mode.
    std::set<double> columns;
    for (int32_t i = 0; i < chord->GetChildCount(); ++i)
        if (chord->GetChild(i)->GetName() != SV::WideString(u"chordGroup"))
            columns.insert(chord->GetChild(i)->GetFrameRect().x);
    for (const uint8_t mode : {uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(mode));
        Store(3864, mode);
        std::map<double, std::set<size_t>> rows; // top -> shown columns
        for (int32_t i = 0; i < chord->GetChildCount(); ++i)
        {
            const SV::LControl* child = chord->GetChild(i).Get();
            if (child->GetName() == SV::WideString(u"chordGroup") || !child->IsVisible())
                continue;
            const SV::RectD frame = child->GetFrameRect();
            rows[frame.y].insert(size_t(std::distance(columns.begin(), columns.find(frame.x))));
        }
        for (const auto& [top, shown] : rows)
        {
            EXPECT_EQ(*shown.rbegin() + 1, shown.size()) << "a hole in the row at " << top;
        }
    }
}

// Split shows FIRST and LAST on each page that has it; the chord mode
// switches between the smart settings and the six notes; a zone hides
// nothing.
TEST_F(UserKeyboardPagesTest, SplitAndModeShowAndHide)
{
    BindAll();
    const struct
    {
        const char* page;
        int32_t splitID;
    } splits[] = {{"arp", 3820}, {"chord", 3862}, {"scale", 3877}};
    for (const auto& s : splits)
    {
        SCOPED_TRACE(s.page);
        const std::string page = s.page;
        for (const uint8_t byte : {uint8_t(0), uint8_t(1), uint8_t(0), uint8_t(9)})
        {
            Store(s.splitID, byte);
            EXPECT_EQ(Visible(page + "/startNote"), byte != 0) << int(byte);
            EXPECT_EQ(Visible(page + "/endNote"), byte != 0) << int(byte);
            EXPECT_TRUE(Visible(page + "/split"));
        }
    }
    const char* smart[] = {"chord/smartRootNote", "chord/scale", "chord/voicings"};
    for (const uint8_t mode : {uint8_t(1), uint8_t(0), uint8_t(2)})
    {
        SCOPED_TRACE(int(mode));
        Store(3864, mode);
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(Visible("chord/userChordNote" + std::to_string(n)), mode != 0);
        for (const char* path : smart)
            EXPECT_EQ(Visible(path), mode == 0) << path;
        EXPECT_TRUE(Visible("chord/mode"));
    }
    Store(3781, 0);
    Store(3780, 0);
    for (const char* child : {"midiChannel", "enabled", "program", "startNote", "endNote", "transpose"})
        EXPECT_TRUE(Visible(std::string("zone1/") + child)) << child;
}

// The arpeggiator's type: every value keeps the steps on show (they are
// 32 parameters that could not be edited otherwise); byte 7, which has no
// item, changes nothing.
TEST_F(UserKeyboardPagesTest, ArpTypeKeepsTheStepsAndIgnoresSeven)
{
    BindAll();
    EXPECT_TRUE(Visible("arp/userArp"));
    Store(3823, 3);
    EXPECT_EQ(arp->GetSetting(7)->GetSelectedItem(), 3);
    EXPECT_EQ(Text("arp/type/comboBox"), "Exclusive");
    EXPECT_TRUE(Visible("arp/userArp"));
    EXPECT_TRUE(Visible("arp/userArp/arpStep16/state"));
    top->edits.clear();
    Store(3823, 7);
    EXPECT_EQ(arp->GetSetting(7)->GetSelectedItem(), 3);
    EXPECT_TRUE(Visible("arp/userArp"));
    EXPECT_TRUE(top->edits.empty());
    EXPECT_EQ(EngineBytes(3823), Bytes{7});
    // The first step edited after any type: stored.
    for (const uint8_t type : {uint8_t(0), uint8_t(6)})
    {
        Store(3823, type);
        ASSERT_TRUE(bench.SetUserValue("arp/userArp/arpStep1/note/parameterControl", -12));
        EXPECT_EQ(EngineBytes(3826), Bytes{0});
        ASSERT_TRUE(bench.SetUserValue("arp/userArp/arpStep1/note/parameterControl", 3));
        EXPECT_EQ(EngineBytes(3826), Bytes{15});
    }
}

// The chord-note byte table, both ways, for both groups.
TEST(ChordNoteTable, ItemsAndBytesBothWays)
{
    using Note = LChordModeNoteVariantBufferSetterParameterPanel;
    ASSERT_EQ(Note::NoteBase(), 36);
    const struct
    {
        bool groupA;
        int32_t item;
        int32_t byte;
    } picks[] = {
        {true, 0, 36},  {true, 1, 37},  {true, 48, 84},  {true, 49, -1},  {true, -1, -1},  {false, 0, 0},
        {false, 1, 36}, {false, 2, 37}, {false, 49, 84}, {false, 50, -1}, {false, -1, -1},
    };
    for (const auto& p : picks)
        EXPECT_EQ(Note::ItemToByte(p.groupA, p.item), p.byte) << p.groupA << " " << p.item;
    const struct
    {
        bool groupA;
        uint8_t byte;
        int32_t item;
    } shows[] = {
        {true, 36, 0},   {true, 84, 48},   {true, 20, 0},   {true, 0, 0},     {true, 85, -1},
        {true, 200, -1}, {false, 0, 0},    {false, 36, 1},  {false, 37, 2},   {false, 30, 0},
        {false, 84, 49}, {false, 100, -1}, {false, 85, -1}, {false, 200, -1},
    };
    for (const auto& s : shows)
        EXPECT_EQ(Note::ByteToItem(s.groupA, s.byte), s.item) << s.groupA << " " << int(s.byte);
    // Every key round-trips.
    for (int32_t b = 36; b <= 84; ++b)
        for (const bool groupA : {true, false})
            EXPECT_EQ(Note::ItemToByte(groupA, Note::ByteToItem(groupA, uint8_t(b))), b);
    EXPECT_TRUE(Note::IsGroupA(SV::ParamDescriptor(3867)));
    EXPECT_TRUE(Note::IsGroupA(SV::ParamDescriptor(3868)));
    EXPECT_FALSE(Note::IsGroupA(SV::ParamDescriptor(3869)));
    EXPECT_FALSE(Note::IsGroupA(SV::ParamDescriptor(3867, SV::Variant(int32_t(1)))));
}

// The selector only shows: a stored byte it cannot show as it is stays in
// the model; binding again keeps "C (1)"; a group-B selector gets "Off"
// back; a byte above 127 is refused.
TEST_F(UserKeyboardPagesTest, ChordNoteSelectorNeverSendsWhatItShows)
{
    BindAll();
    const auto note1 = chord->GetUserNote(1);
    const auto note3 = chord->GetUserNote(3);
    const struct
    {
        int32_t id;
        uint8_t byte;
        const char* child;
        int32_t item;
        const char* text;
    } cases[] = {
        {3867, 20, "userChordNote1", 0, "C (1)"},  {3867, 84, "userChordNote1", 48, "C (5)"},
        {3868, 0, "userChordNote2", 0, "C (1)"},   {3869, 30, "userChordNote3", 0, "Off"},
        {3869, 37, "userChordNote3", 2, "Db (1)"}, {3869, 100, "userChordNote3", -1, ""},
        {3867, 100, "userChordNote1", -1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.byte));
        top->edits.clear();
        Store(c.id, c.byte);
        const auto note =
            Child<LChordModeNoteVariantBufferSetterParameterPanel>(std::string("chord/") + c.child);
        EXPECT_EQ(note->GetComboBox()->GetSelectedIndex(), c.item);
        EXPECT_EQ(Text(std::string("chord/") + c.child + "/comboBox"), c.text);
        EXPECT_TRUE(top->edits.empty());
        EXPECT_EQ(EngineBytes(c.id), Bytes{c.byte});
    }
    for (int bind = 0; bind < 3; ++bind)
        BindPage("chord", 3858, 0);
    EXPECT_EQ(note1->GetComboBox()->GetItemCount(), 49);
    EXPECT_EQ(PanelHarness::Narrow(note1->GetComboBox()->GetItemText(0)), "C (1)");
    EXPECT_EQ(note3->GetComboBox()->GetItemCount(), 50);
    EXPECT_EQ(PanelHarness::Narrow(note3->GetComboBox()->GetItemText(0)), "Off");
    // The same selector moved from a group-A id to a group-B id: the new
    // list, nothing shown until a value comes.
    note1->SetParamDescriptor(SV::ParamDescriptor(3870));
    EXPECT_EQ(note1->GetComboBox()->GetItemCount(), 50);
    EXPECT_EQ(note1->GetComboBox()->GetSelectedIndex(), -1);
    EXPECT_EQ(Text("chord/userChordNote1/comboBox"), "");
    note1->SetParamDescriptor(SV::ParamDescriptor(3867));
    EXPECT_EQ(note1->GetComboBox()->GetItemCount(), 49);

    Store(3869, 40);
    EXPECT_EQ(note3->SetBufferValue(PanelHarness::BufferOf({200})), SV::E_FAIL);
    EXPECT_EQ(note3->SetBufferValue(PanelHarness::BufferOf({40, 1})), SV::E_FAIL);
    EXPECT_EQ(note3->GetComboBox()->GetSelectedIndex(), 5);
    // Picks go up through the top control like every child's edit.
    top->edits.clear();
    ASSERT_TRUE(bench.Pick("chord/userChordNote3/comboBox", 0));
    ASSERT_EQ(top->edits.size(), 1u);
    EXPECT_FALSE(top->edits[0].echo);
    EXPECT_EQ(top->edits[0].id, 3869);
    EXPECT_EQ(EngineBytes(3869), Bytes{0});
}

// The deferred check: armed by a first or last note, run on the first
// idle pass more than 100 ms later from the engine's values; one check per
// burst; the returning change checks once more; idle ticks held exactly
// while armed.
TEST_F(UserKeyboardPagesTest, NoteOrderCheckTiming)
{
    BindAll();
    EXPECT_EQ(bench.CountIdlers(), 0);
    // 99 ms: nothing yet; 101 ms: the first note becomes the last.
    Store(3861, 48);
    Store(3860, 60);
    EXPECT_TRUE(chord->GetNoteOrderCheck().IsArmed());
    EXPECT_EQ(chord->GetIdleTickRequests(), 1);
    bench.Wait(99);
    EXPECT_EQ(EngineBytes(3860), Bytes{60});
    EXPECT_TRUE(SentEdits().empty());
    bench.Wait(2);
    EXPECT_EQ(EngineBytes(3860), Bytes{48});
    EXPECT_EQ(chord->GetSetting(2)->GetSelectedItem(), 12);
    ASSERT_EQ(SentEdits().size(), 1u);
    // The returning change armed it again; that check finds them in order.
    EXPECT_TRUE(chord->GetNoteOrderCheck().IsArmed());
    bench.Wait(101);
    EXPECT_FALSE(chord->GetNoteOrderCheck().IsArmed());
    EXPECT_EQ(chord->GetIdleTickRequests(), 0);
    EXPECT_EQ(SentEdits().size(), 1u);

    // In order and equal notes stay.
    for (const uint8_t first : {uint8_t(40), uint8_t(48)})
    {
        top->edits.clear();
        Store(3860, first);
        bench.Wait(101);
        bench.Wait(101);
        EXPECT_EQ(EngineBytes(3860), Bytes{first});
        EXPECT_TRUE(SentEdits().empty());
    }

    // A burst within 100 ms of its first value: one check, 101 ms after the
    // first value (not after the last).
    top->edits.clear();
    Store(3875, 80);
    bench.Wait(50);
    Store(3876, 50);
    bench.Wait(40);
    Store(3875, 84);
    bench.Wait(10);
    EXPECT_EQ(EngineBytes(3875), Bytes{84});
    bench.Wait(1);
    EXPECT_EQ(EngineBytes(3875), Bytes{50});
    bench.Wait(101);
    EXPECT_EQ(SentEdits().size(), 1u);
    EXPECT_EQ(scale->GetIdleTickRequests(), 0);

    // Both notes in one clock tick: one request, one release.
    Store(3785, 70);
    Store(3786, 60);
    Store(3785, 72);
    EXPECT_EQ(zones[0]->GetIdleTickRequests(), 1);
    bench.Wait(101);
    bench.Wait(101);
    EXPECT_EQ(EngineBytes(3785), Bytes{60});
    EXPECT_EQ(zones[0]->GetIdleTickRequests(), 0);
    EXPECT_EQ(bench.CountIdlers(), 0);

    // A last note off the keyboard: the first note keeps its key (handing
    // it a byte it has no item for would only blank it).
    top->edits.clear();
    Store(3803, 40);
    Store(3804, 30);
    bench.Wait(101);
    EXPECT_EQ(EngineBytes(3803), Bytes{40});
    EXPECT_EQ(zones[2]->GetSetting(5)->GetSelectedItem(), 4);
    EXPECT_TRUE(SentEdits().empty());
    EXPECT_EQ(zones[2]->GetIdleTickRequests(), 0);
}

// Each zone checks its own notes only.
TEST_F(UserKeyboardPagesTest, EachZoneChecksItsOwnNotes)
{
    BindAll();
    Store(3780 + 9 + 5, 84);
    Store(3780 + 9 + 6, 36);
    // A value for zone 2's first note is shown by zone 2 alone.
    EXPECT_EQ(zones[1]->GetSetting(5)->GetSelectedItem(), 48);
    EXPECT_EQ(zones[0]->GetSetting(5)->GetSelectedItem(), 0);
    EXPECT_EQ(zones[2]->GetSetting(5)->GetSelectedItem(), 0);
    EXPECT_FALSE(zones[0]->GetNoteOrderCheck().IsArmed());
    EXPECT_TRUE(zones[1]->GetNoteOrderCheck().IsArmed());
    EXPECT_FALSE(zones[2]->GetNoteOrderCheck().IsArmed());
    bench.Wait(101);
    EXPECT_EQ(EngineBytes(3780 + 9 + 5), Bytes{36});
    for (const int32_t first : {3780, 3798})
    {
        EXPECT_EQ(EngineBytes(first + 5), Bytes{36});
        EXPECT_EQ(EngineBytes(first + 6), Bytes{84});
    }
    const std::vector<Edit> sent = SentEdits();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 3794);
}

// A page that leaves its window while armed gives its idle ticks back and
// rests.
TEST_F(UserKeyboardPagesTest, PageDetachedWhileArmedReleasesItsTicks)
{
    BindAll();
    Store(3875, 80);
    Store(3876, 40);
    ASSERT_EQ(scale->GetIdleTickRequests(), 1);
    scale->Detach();
    EXPECT_EQ(scale->GetIdleTickRequests(), 0);
    EXPECT_FALSE(scale->GetNoteOrderCheck().IsArmed());
    bench.Wait(101);
    EXPECT_EQ(EngineBytes(3875), Bytes{80});
    EXPECT_TRUE(SentEdits().empty());
}

// A missing child is named, with the page's own Initialize.
TEST_F(UserKeyboardPagesTest, MissingChildrenAreNamed)
{
    const struct
    {
        const char* path;  // the child taken away
        const char* owner; // the page whose Initialize looks for it
        const char* text;
    } cases[] = {
        {"arp/midiChannel", "arp", "Cannot find child midiChannel : LUserPresetArpEditPanel::Initialize : "},
        {"arp/userArp/arpStep3/state", "arp/userArp/arpStep3",
         "Cannot find child state : LArpStepEditPanel::Initialize : "},
        {"chord/userChordNote4", "chord",
         "Cannot find child userChordNote4 : LUserPresetChordEditPanel::Initialize : "},
        {"scale/rootNote", "scale", "Cannot find child rootNote : LUserPresetScaleEditPanel::Initialize : "},
        {"zone1/transpose", "zone1", "Cannot find child transpose : LUserPresetZoneEditPanel::Initialize : "},
        {"zone1/endNote/controlNameLabel", "zone1",
         "Cannot find child endNote->controlNameLabel : LUserPresetZoneEditPanel::Initialize : "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto child = Child(c.path);
        ASSERT_TRUE(child && child->GetParent());
        const auto parent = child->GetParent();
        const SV::WideString name = child->GetName();
        ASSERT_GE(parent->RenameChild(child, SV::WideString(u"renamed")), 0);
        try
        {
            Child(c.owner)->Initialize();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            EXPECT_THAT(thrown.what(),
                        ::testing::StartsWith(std::string("Runtime Error : Null Pointer : ") + c.text));
        }
        ASSERT_GE(parent->RenameChild(child, name), 0);
    }
}

} // namespace
} // namespace PanelTest
