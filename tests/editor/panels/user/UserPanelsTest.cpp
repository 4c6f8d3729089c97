// The global-settings page, the pitch-bend and aftertouch panels: each
// child against the model (owner and name of its id), its offset and its
// encoding, both ways, bound at the panel's real block; and their edges.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/GlobalPresetEditPanel.h"
#include "editor/panels/user/KeyboardSizeMarker.h"
#include "editor/panels/user/UserPresetAftertouchEditPanel.h"
#include "editor/panels/user/UserPresetPitchBendEditPanel.h"
#include "framework/controls/ComboBox.h"

#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LVariantBufferSetterParameterPanel;

// Checks three user panels child by child against the parameter model and the engine, in both
// directions, and tests the helpers that derive keyboard size, note base and octave range. The
// first test runs from the table in Panels(): it stores a byte and reads what the child shows,
// then makes a user edit and reads the byte sent. The later tests build single panels and push
// them to the ends of their ranges. Each panel must be made and then bound to its first id before
// its children are read, and top->edits is cleared before an action whose edits are counted.
constexpr const char* kGlobalPage = "mainControl/viewDevice/tabControl/pageHolder/globalPresetEditor";
constexpr const char* kPitchBend = "previewUserPanels/pitchBendWheel";
constexpr const char* kAftertouch = "previewUserPanels/aftertouch";

// The table is built on the first call and shared by the later ones. The tests index it directly
// by parameter id, so a row's position must equal its id.
const std::vector<SV::DeviceModelTableRow>& Model()
{
    static const std::vector<SV::DeviceModelTableRow> rows = SV::BuildDeviceModelTable();
    return rows;
}

// Selects both how a child is read (shown number or selected item) and how the test edits it
// (Enter or Pick).
enum class Form
{
    Number,
    Combo,
};

// One child with a value for each direction. For the octave, stored byte 7 must show 4, and typing
// -3 must send byte 0, since that child adds 3 when it encodes.
struct ChildCase
{
    const char* name;      // the child's skin name
    const char* paramName; // the parameter's name in the model
    int32_t offset;
    Form form;
    uint8_t downByte; // a byte the engine stores
    int32_t shown;    // the number or item that shows it
    double input;     // the number typed or the item picked
    uint8_t upByte;   // the byte that edit sends
};

// A child's id is first plus its offset. The list must hold the whole block without gaps, because
// its size is used to find the first id past the end.
struct PanelCase
{
    const char* element;
    const char* ownerClass;
    int32_t first;
    std::vector<ChildCase> children;
};

const std::vector<PanelCase>& Panels()
{
    // In each row the edit's byte differs from the byte stored before it, so the edit is a real
    // change. The global midiChannel shows an encoding offset of 1: byte 1 is item 0, and item 15
    // sends 16.
    static const std::vector<PanelCase> panels = {
        {kGlobalPage,
         "LGlobalPreset",
         9010,
         {
             {"midiChannel", "midiChannel", 0, Form::Combo, 1, 0, 15, 16},
             {"program", "program", 1, Form::Number, 100, 100, 5, 5},
             {"programMSB", "programMSB", 2, Form::Number, 127, 127, 0, 0},
             {"programLSB", "programLSB", 3, Form::Number, 64, 64, 127, 127},
             {"octave", "octave", 4, Form::Number, 7, 4, -3, 0},
             {"transpose", "transpose", 5, Form::Combo, 12, 12, 24, 24},
             {"keyboardSensitivity", "keyboardSensitivity", 6, Form::Combo, 6, 6, 3, 3},
             {"padSensitivity", "padSensitivity", 7, Form::Combo, 9, 9, 2, 2},
             {"chordMode", "chordMode", 8, Form::Combo, 2, 2, 1, 1},
             {"encoderAcceleration", "encoderAcceleration", 9, Form::Combo, 3, 3, 1, 1},
             {"midiDinOut", "midiDinOut", 10, Form::Combo, 3, 3, 0, 0},
             {"operatingSystem", "operatingSystem", 11, Form::Combo, 1, 1, 0, 0},
         }},
        {kPitchBend,
         "LUserPitchbend",
         1,
         {
             {"midiChannel", "midiChannel", 0, Form::Combo, 21, 21, 17, 17},
             {"min", "min", 1, Form::Number, 10, 10, 63, 63},
             {"max", "max", 2, Form::Number, 100, 100, 65, 65},
         }},
        {kAftertouch,
         "LUserAftertouch",
         3777,
         {
             {"channel", "channel", 0, Form::Combo, 17, 17, 21, 21},
             {"min", "min", 1, Form::Number, 90, 90, 120, 120},
             {"max", "max", 2, Form::Number, 5, 5, 0, 0},
         }},
    };
    return panels;
}

class UserPanelsTest : public PanelFixture
{
protected:
    SV::RCPtr<LVariantBufferSetterParameterPanel> Param(const std::string& path) const
    {
        return Child<LVariantBufferSetterParameterPanel>(path);
    }

    static int32_t Shown(const LVariantBufferSetterParameterPanel& child, Form form)
    {
        // The number is cut to a whole one, so this suits only cases whose expected value has no
        // fraction.
        return form == Form::Number ? int32_t(child.GetShownNumber()) : child.GetSelectedItem();
    }

    std::string ComboText(const std::string& path) const
    {
        const auto combo = Child<SV::LComboBox>(path + "/comboBox");
        // A missing combo gives empty text, so the caller's comparison fails with a message
        // instead of dereferencing null.
        return combo ? PanelHarness::Narrow(combo->GetLabelText()) : "";
    }
};

// Every child against the model, the engine's byte shown, the user's edit
// sent as the one byte of its id; a value one past the block changes
// nothing.
TEST_F(UserPanelsTest, ChildrenShowAndEditTheParameterOfTheirOffset)
{
    for (const PanelCase& panel : Panels())
    {
        SCOPED_TRACE(panel.element);
        const auto made = Make(panel.element);
        ASSERT_TRUE(made);
        // SetParamValueLocal is called through this interface further down. The raw pointer stays
        // valid because made holds the panel for the whole round of the loop.
        auto* module = dynamic_cast<LParameterizedModule*>(made.Get());
        ASSERT_NE(module, nullptr);
        Bind(panel.first);
        for (const ChildCase& c : panel.children)
        {
            SCOPED_TRACE(c.name);
            const int32_t id = panel.first + c.offset;
            // Owner and name are both compared because names such as midiChannel, min and max
            // occur in more than one block.
            EXPECT_EQ(Model()[size_t(id)].ownerClass, panel.ownerClass);
            EXPECT_EQ(Model()[size_t(id)].paramName, c.paramName);
            const auto child = Param(c.name);
            ASSERT_TRUE(child);
            EXPECT_EQ(child->GetParamDescriptor().paramID, id);

            top->edits.clear();
            // A negative result means the store failed, and the checks after it would then say
            // nothing about the panel.
            ASSERT_GE(SetEngineBytes(id, {c.downByte}), 0);
            Pump();
            EXPECT_EQ(Shown(*child, c.form), c.shown);
            EXPECT_TRUE(SentEdits().empty()) << "a shown value is not sent back";

            // Cleared again so that the count below covers the user's edit alone and not the store
            // above.
            top->edits.clear();
            if (c.form == Form::Combo)
                ASSERT_TRUE(bench.Pick(c.name, int32_t(c.input))) << bench.error;
            else
                ASSERT_TRUE(bench.Enter(c.name, c.input)) << bench.error;
            const std::vector<Edit> sent = SentEdits();
            // Exactly one edit is required: none would mean a dead control, and two would mean
            // that the panel answered its own change.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, id);
            EXPECT_EQ(sent[0].bytes, Bytes{c.upByte});
            EXPECT_EQ(EngineBytes(id), Bytes{c.upByte});
        }
        std::vector<int32_t> before;
        for (const ChildCase& c : panel.children)
            before.push_back(Shown(*Param(c.name), c.form));
        // For the global page this is 9010 + 12 = 9022, for pitch bend 1 + 3 = 4. Together with
        // first - 1 it probes both borders of the block; the panel must answer 0 for each and
        // leave its children as they were.
        const int32_t past = panel.first + int32_t(panel.children.size());
        EXPECT_EQ(module->SetParamValueLocal(SV::ParamDescriptor(past), PanelHarness::BufferOf({1}), true),
                  0);
        EXPECT_EQ(module->SetParamValueLocal(SV::ParamDescriptor(panel.first - 1),
                                             PanelHarness::BufferOf({1}), true),
                  0);
        // Compares with the values taken before the two foreign ids, so a value that slipped into
        // a neighbouring child would show up here.
        for (size_t k = 0; k < panel.children.size(); ++k)
            EXPECT_EQ(Shown(*Param(panel.children[k].name), panel.children[k].form), before[k]);
    }
}

// The global page at the engine's defaults, then its edges: channel 0
// selects nothing, the octave clamps at the ends of -3..4, transpose's
// middle item is "0", the hidden child, the labels.
TEST_F(UserPanelsTest, GlobalPageShowsDefaultsAndEdges)
{
    ASSERT_TRUE(MakeAs<SV::LGlobalPresetEditPanel>(kGlobalPage));
    Bind(9010);
    EXPECT_EQ(ComboText("midiChannel"), "Channel 1");
    EXPECT_EQ(ComboText("transpose"), "0");
    EXPECT_EQ(ComboText("midiDinOut"), "Keys/USB");
    // An octave of 0 corresponds to stored byte 3, not byte 0, because of the child's offset.
    EXPECT_EQ(Param("octave")->GetShownNumber(), 0.0);
    EXPECT_EQ(Param("midiChannel")->GetComboBox()->GetItemCount(), 16);
    // The items run from -12 to 12, which makes 25 and puts "0" at item 12.
    EXPECT_EQ(Param("transpose")->GetComboBox()->GetItemCount(), 25);
    // Only the visibility differs: the table test still expects this child to show stored bytes
    // and to send edits.
    EXPECT_FALSE(Child("encoderAcceleration")->IsVisible());
    EXPECT_TRUE(Child("midiDinOut")->IsVisible());

    const struct
    {
        const char* label;
        const char* text;
    } labels[] = {{"midiChannel", "MIDI CHANNEL"}, {"octave", "OCTAVE"},
                  {"transpose", "KEY TRANSPOSE"},  {"chordMode", "CHORD MODE"},
                  {"midiDinOut", "MIDI DIN OUT"},  {"operatingSystem", "OPERATING SYSTEM"},
                  {"programMSB", "MSB"},           {"keyboardSensitivity", "KEY SENSITIVITY"}};
    for (const auto& l : labels)
        EXPECT_EQ(PanelHarness::Narrow(Child(std::string(l.label) + "/controlNameLabel")->GetLabelText()),
                  l.text)
            << l.label;

    // Stored values the child cannot show as they are: nothing selected or
    // clamped, nothing sent, the model keeps them.
    const struct
    {
        int32_t id;
        uint8_t byte;
        const char* child;
        Form form;
        int32_t shown;
    } edges[] = {
        {9010, 0, "midiChannel", Form::Combo, -1}, {9010, 17, "midiChannel", Form::Combo, -1},
        {9014, 7, "octave", Form::Number, 4},      {9014, 9, "octave", Form::Number, 4},
        {9014, 127, "octave", Form::Number, 4},    {9015, 25, "transpose", Form::Combo, -1},
        {9020, 4, "midiDinOut", Form::Combo, -1},  {9021, 2, "operatingSystem", Form::Combo, -1},
    };
    // Channel byte 0 becomes item -1 and byte 17 becomes item 16, one past the last of sixteen.
    // Octave byte 7 is exactly the top, 7 - 3 = 4, while 9 would be 6 and is held at 4. Transpose
    // byte 25 lies one past its last item, 24. In each case the engine must keep the byte, since
    // showing a value must not rewrite it.
    for (const auto& e : edges)
    {
        SCOPED_TRACE(e.child + std::string(" ") + std::to_string(e.byte));
        top->edits.clear();
        ASSERT_GE(SetEngineBytes(e.id, {e.byte}), 0);
        Pump();
        EXPECT_EQ(Shown(*Param(e.child), e.form), e.shown);
        EXPECT_TRUE(SentEdits().empty());
        EXPECT_EQ(EngineBytes(e.id), Bytes{e.byte});
    }

    // The octave's range: 5 typed shows 4 and sends 7; picks and entries at
    // the ends.
    ASSERT_TRUE(bench.Enter("octave", 0));
    // Typed 0 plus the offset 3 gives byte 3.
    EXPECT_EQ(EngineBytes(9014), Bytes{3});
    ASSERT_TRUE(bench.Enter("octave", 5));
    EXPECT_EQ(Param("octave")->GetShownNumber(), 4.0);
    EXPECT_EQ(EngineBytes(9014), Bytes{7});
    ASSERT_TRUE(bench.Pick("transpose", 0));
    EXPECT_EQ(EngineBytes(9015), Bytes{0});
    EXPECT_EQ(ComboText("transpose"), "-12");
}

// A combo selection of -1 is never encoded: clearing the selection sends
// nothing (not 255, not the offset less one).
TEST_F(UserPanelsTest, ClearedSelectionSendsNothing)
{
    // The global channel is the telling case: its offset of 1 would turn -1 into 0, which looks
    // like an ordinary byte. The other three have no offset, so -1 cast to a byte would become
    // 255.
    for (const auto& [element, first, child] :
         {std::tuple{kGlobalPage, 9010, "midiChannel"}, std::tuple{kGlobalPage, 9010, "transpose"},
          std::tuple{kPitchBend, 1, "midiChannel"}, std::tuple{kAftertouch, 3777, "channel"}})
    {
        SCOPED_TRACE(child);
        ASSERT_TRUE(Make(element));
        Bind(first);
        top->edits.clear();
        Param(child)->GetComboBox()->SetSelectedIndex(-1);
        Pump();
        // The recorded list itself must be empty, not just what SentEdits returns from it.
        EXPECT_TRUE(top->edits.empty());
    }
}

// Pitch bend: minimum 0..63, maximum 65..127, clamped when shown, the
// stored value kept; aftertouch: both 0..127, the minimum may lie above
// the maximum; the channel items.
TEST_F(UserPanelsTest, WheelAndAftertouchRanges)
{
    ASSERT_TRUE(MakeAs<SV::LUserPresetPitchBendEditPanel>(kPitchBend));
    Bind(1);
    EXPECT_EQ(PanelHarness::Narrow(Child("label")->GetLabelText()), "Pitch Bend");
    const struct
    {
        int32_t id;
        uint8_t byte;
        const char* child;
        double shown;
    } clamps[] = {
        {2, 100, "min", 63}, {2, 64, "min", 63}, {3, 64, "max", 65}, {3, 0, "max", 65}, {3, 127, "max", 127}};
    // Byte 64 lies in neither range: as a minimum it shows 63, as a maximum 65. The last row, 127,
    // is inside the range and must pass unchanged.
    for (const auto& c : clamps)
    {
        SCOPED_TRACE(c.child + std::to_string(c.byte));
        top->edits.clear();
        ASSERT_GE(SetEngineBytes(c.id, {c.byte}), 0);
        Pump();
        EXPECT_EQ(Param(c.child)->GetShownNumber(), c.shown);
        EXPECT_TRUE(SentEdits().empty());
        EXPECT_EQ(EngineBytes(c.id), Bytes{c.byte});
    }
    ASSERT_TRUE(bench.Enter("min", 10));
    EXPECT_EQ(EngineBytes(2), Bytes{10});
    // Unlike a stored value, a typed one is clamped before it is sent, so the engine receives 63
    // and not 80.
    ASSERT_TRUE(bench.Enter("min", 80));
    EXPECT_EQ(EngineBytes(2), Bytes{63});
    ASSERT_TRUE(bench.Enter("max", 100));
    // The maximum is first moved to 100 so that the clamped 65 has to come from the second entry.
    ASSERT_TRUE(bench.Enter("max", 64));
    EXPECT_EQ(EngineBytes(3), Bytes{65});

    // From here on the child paths refer to this new panel, whose min and max share names with
    // those of the wheel but have ids 3778 and 3779.
    ASSERT_TRUE(MakeAs<SV::LUserPresetAftertouchEditPanel>(kAftertouch));
    Bind(3777);
    // A minimum of 120 with a maximum of 3 must survive: neither child may correct the other.
    ASSERT_TRUE(bench.Enter("min", 120));
    ASSERT_TRUE(bench.Enter("max", 3));
    EXPECT_EQ(EngineBytes(3778), Bytes{120});
    EXPECT_EQ(EngineBytes(3779), Bytes{3});
    EXPECT_EQ(Param("min")->GetShownNumber(), 120.0);

    const auto channel = Param("channel")->GetComboBox();
    ASSERT_EQ(channel->GetItemCount(), SV::kChannelItemCount);
    // The channel has no offset, so item n must store byte n. Each item is picked in turn, which
    // also covers the first and the last.
    for (int32_t n = 0; n < SV::kChannelItemCount; ++n)
    {
        ASSERT_TRUE(bench.Pick("channel", n));
        EXPECT_EQ(ComboText("channel"), PanelHarness::Narrow(SV::ChannelItemText(n))) << n;
        EXPECT_EQ(EngineBytes(3777), Bytes{uint8_t(n)});
    }
    // The loop compares the combo with ChannelItemText itself and would pass even if that function
    // were wrong. These two fixed texts tie it to known wording.
    EXPECT_EQ(PanelHarness::Narrow(SV::ChannelItemText(17)), "Zone 1");
    EXPECT_EQ(PanelHarness::Narrow(SV::ChannelItemText(21)), "Omni");
}

TEST(KeyboardSizeMarkerTest, FirstMarkerOfTheOrderDecides)
{
    using SV::KeyboardSizeMarker;
    // The order of the marker list decides, not the position in the name. "Pro 88 with 25 pads"
    // gives 25 because that marker is tried before 88, and "Pro 2561" gives 25 although it also
    // contains 61, so digits match inside a longer number. "Mini 49" depends on the list: with the
    // mini marker it is Mini, without it 49.
    const struct
    {
        const char16_t* name;
        bool withMini;
        int expected; // -1: none
    } cases[] = {
        {u"Velunar Pro 49 Preset Editor", true, int(KeyboardSizeMarker::Keys49)},
        {u"Velunar Pro 49 Preset Editor", false, int(KeyboardSizeMarker::Keys49)},
        {u"Velunar Mini 49", true, int(KeyboardSizeMarker::Mini)},
        {u"Velunar Mini 49", false, int(KeyboardSizeMarker::Keys49)},
        {u"Pro 88 with 25 pads", true, int(KeyboardSizeMarker::Keys25)},
        {u"Pro 61", false, int(KeyboardSizeMarker::Keys61)},
        {u"Pro 2561", false, int(KeyboardSizeMarker::Keys25)},
        {u"Velunar", true, -1},
    };
    for (const auto& c : cases)
    {
        const auto found = SV::FindKeyboardSizeMarker(
            SV::WideString(c.name), c.withMini ? SV::MarkersWithMini() : SV::MarkersWithoutMini());
        // The result is optional; an empty one is mapped to -1 so that it can be compared with the
        // table.
        EXPECT_EQ(found ? int(*found) : -1, c.expected) << PanelHarness::Narrow(SV::WideString(c.name));
    }
    // The product's own name must resolve to 49 keys. The octave limits of -3 to 4 expected by the
    // global page tests are those of this size.
    EXPECT_EQ(SV::FindKeyboardSizeMarker(SV::KeyboardProductName(), SV::MarkersWithMini()),
              KeyboardSizeMarker::Keys49);
    // In each row the offset is the lowest octave with its sign reversed, so the lowest octave is
    // stored as byte 0. For 49 keys, -3 to 4 becomes bytes 0 to 7; for 88 keys, -2 to 2 becomes 0
    // to 4. A new size has to keep this relation.
    const struct
    {
        KeyboardSizeMarker marker;
        int32_t base;
        double lowest, highest, offset;
    } sizes[] = {{KeyboardSizeMarker::Mini, 48, -4, 5, 4},
                 {KeyboardSizeMarker::Keys25, 48, -4, 5, 4},
                 {KeyboardSizeMarker::Keys49, 36, -3, 4, 3},
                 {KeyboardSizeMarker::Keys61, 36, -3, 3, 3},
                 {KeyboardSizeMarker::Keys88, 21, -2, 2, 2}};
    for (const auto& s : sizes)
    {
        EXPECT_EQ(SV::KeyboardNoteBase(s.marker), s.base);
        const SV::OctaveRange range = SV::GlobalOctaveRange(s.marker);
        EXPECT_EQ(range.lowest, s.lowest);
        EXPECT_EQ(range.highest, s.highest);
        EXPECT_EQ(range.offset, s.offset);
    }
}

} // namespace
} // namespace PanelTest
