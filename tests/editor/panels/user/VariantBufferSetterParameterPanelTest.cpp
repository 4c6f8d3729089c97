// The one-parameter control: the user's edits encoded into the engine's
// bytes, the engine's bytes shown, and what is refused either way; on the
// program's own skin elements, bound at a real id.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/TextBox.h"

#include <optional>
#include <string>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LVariantBufferSetterParameterPanel;

// The parameter id that the bench binds and that the engine bytes are read back from, so sent and
// held values can be compared at one place.
constexpr int32_t kId = 4064;
// 17 differs from every byte the send cases expect, so an engine still holding it proves that
// nothing was sent. In the receive cases it doubles as the item or number shown before a refusal.
constexpr uint8_t kBefore = 0x11;

// Prepares one control per case from the skin's preview. Bound puts the engine, the control and
// the edit log into a known state; a test then edits the control and looks at the log and the
// engine, or hands it bytes and looks at what it shows.
class ParameterControlFixture : public PanelFixture
{
protected:
    // The preview's control at name, bound at kId with the engine holding
    // kBefore, then given its owner's offset and number range.
    SV::RCPtr<LVariantBufferSetterParameterPanel> Bound(const std::string& name, double offset,
                                                        std::optional<std::pair<double, double>> range = {})
    {
        // A control that cannot be made comes back as null, so callers assert on the result before
        // using it.
        const auto control = MakeAs<LVariantBufferSetterParameterPanel>("previewParameterControls/" + name);
        if (!control)
            return control;
        // Seeded before the bind, so that a refused edit has a known engine byte to be compared
        // with.
        EXPECT_GE(SetEngineBytes(kId, {kBefore}), 0);
        Pump();
        // Offset and range come before Bind, so that whatever the bind shows is already converted
        // with them.
        control->SetValueOffset(offset);
        if (range && control->GetParameterControl())
            control->GetParameterControl()->SetValueRange(range->first, range->second, 0);
        Bind(kId);
        // Edits logged while setting up are dropped; the tests count only what follows.
        top->edits.clear();
        return control;
    }
};

// The byte sent is the picked index or typed number plus the offset: item 2 with offset 1 sends 3,
// and 100 with offset -5 sends 95. A sum above 127 is not sent at all, as with 120 + 10 = 130, or
// 150 typed into a control whose own range would allow it.
TEST_F(ParameterControlFixture, UserEditsBecomeOneDeviceByte)
{
    const struct
    {
        const char* name;
        double offset;
        std::optional<std::pair<double, double>> range;
        // True picks item n of a combo box; false enters n as a number.
        bool pick;
        int32_t n;
        int sent; // the byte, or -1: nothing sent
    } cases[] = {
        {"midiChannel", 0, {}, true, 0, 0x00},
        {"midiChannel", 0, {}, true, 21, 21},
        // The global channel counted from 1: the first item sends 1.
        {"midiChannel", 1, {}, true, 0, 0x01},
        {"cycleType", 1, {}, true, 2, 0x03},
        // Past the device's range: never wrapped into the low eight bits.
        {"midiChannel", 120, {}, true, 10, -1},
        {"min", 0, {}, false, 127, 0x7F},
        {"min", 0, {}, false, 0, 0x00},
        // The arpeggiator gate: 5..100 shown, offset -5.
        {"min", -5, std::pair{5.0, 100.0}, false, 5, 0x00},
        {"min", -5, std::pair{5.0, 100.0}, false, 100, 95},
        {"min", 0, std::pair{0.0, 200.0}, false, 150, -1},
        {"cc", 0, {}, false, 74, 0x4A},
        {"note", 0, {}, false, 60, 0x3C},
        {"latch", 0, std::pair{0.0, 1.0}, false, 0, 0x00},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.n) + " offset " + std::to_string(c.offset));
        // A fresh bind per case puts kBefore back into the engine, so no case sees the byte of the
        // one before.
        const auto control = Bound(c.name, c.offset, c.range);
        ASSERT_TRUE(control);
        ASSERT_TRUE(c.pick ? bench.Pick(".", c.n) : bench.Enter(".", c.n)) << bench.error;
        if (c.sent < 0)
        {
            // The log and the engine are both checked: a refused edit must neither be announced
            // nor change the held byte.
            EXPECT_TRUE(SentEdits().empty());
            EXPECT_EQ(EngineBytes(kId), Bytes{kBefore});
            continue;
        }
        // Exactly one edit, so a single entry is not sent twice.
        ASSERT_EQ(SentEdits().size(), 1u);
        EXPECT_EQ(SentEdits()[0].id, kId);
        EXPECT_EQ(SentEdits()[0].bytes, Bytes{uint8_t(c.sent)});
        EXPECT_EQ(EngineBytes(kId), Bytes{uint8_t(c.sent)});
    }
}

TEST_F(ParameterControlFixture, NoSelectionAndUnboundControlSendNothing)
{
    auto control = Bound("midiChannel", 0);
    ASSERT_TRUE(control);
    // Index -1 means no selection, which has no byte to encode.
    control->GetComboBox()->SetSelectedIndex(-1);
    EXPECT_TRUE(SentEdits().empty());
    // Not bound yet: the constructed descriptor, id -1, sends nothing.
    control = MakeAs<LVariantBufferSetterParameterPanel>("previewParameterControls/midiChannel");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetParamDescriptor().paramID, -1);
    // Index 4 is an ordinary choice, so the missing id is what holds the edit back.
    control->GetComboBox()->SetSelectedIndex(4);
    EXPECT_TRUE(top->edits.empty());
}

// The reverse direction: shown value = byte - offset. Byte 1 with offset 1 selects item 0, and
// byte 0 with offset -5 shows 5. A valid byte without a matching item, such as 0 with offset 1 or
// 22 with offset 0, still gives S_OK but clears the selection.
TEST_F(ParameterControlFixture, ReceivedBytesShownOrRefused)
{
    const struct
    {
        const char* name;
        double offset;
        std::optional<std::pair<double, double>> range;
        Bytes bytes;
        SV::SVRESULT result;
        int32_t item;   // combo forms
        int32_t number; // number forms
    } cases[] = {
        {"midiChannel", 1, {}, {1}, SV::S_OK, 0, 0},
        {"midiChannel", 1, {}, {0}, SV::S_OK, -1, 0},
        {"midiChannel", 0, {}, {21}, SV::S_OK, 21, 0},
        {"midiChannel", 0, {}, {22}, SV::S_OK, -1, 0},
        // Above 127: refused like a wrong size, the shown value kept.
        {"midiChannel", 0, {}, {200}, SV::E_FAIL, kBefore, 0},
        {"midiChannel", 0, {}, {1, 2}, SV::E_FAIL, kBefore, 0},
        {"midiChannel", 0, {}, {}, SV::E_FAIL, kBefore, 0},
        {"min", 0, {}, {127}, SV::S_OK, -1, 127},
        {"min", 0, {}, {200}, SV::E_FAIL, -1, kBefore},
        {"min", 0, {}, {0x80}, SV::E_FAIL, -1, kBefore},
        {"min", -5, std::pair{5.0, 100.0}, {0}, SV::S_OK, -1, 5},
        {"cc", 0, {}, {74}, SV::S_OK, -1, 74},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " offset " + std::to_string(c.offset) + " bytes " +
                     PanelHarness::Hex(c.bytes));
        const auto control = Bound(c.name, c.offset, c.range);
        ASSERT_TRUE(control);
        // A known value is shown first, so a refusal has something to keep. The ranged case gets
        // 17 + 5 = 22, shown as 27 with offset -5: inside 5..100 and different from the 5 expected
        // later.
        if (!c.range)
            control->SetBufferValue(PanelHarness::BufferOf({kBefore}));
        else
            control->SetBufferValue(PanelHarness::BufferOf({uint8_t(kBefore + c.range->first)}));
        // Refused number cases are compared with this value; their number column is not read.
        const int32_t numberBefore = int32_t(control->GetShownNumber());
        top->edits.clear();
        EXPECT_EQ(control->SetBufferValue(PanelHarness::BufferOf(c.bytes)), c.result);
        // A refused value shows nothing, so nothing follows it either.
        if (c.result != SV::S_OK)
        {
            EXPECT_TRUE(top->edits.empty());
        }
        // Number forms have no combo box, so this tells the two kinds of control apart.
        if (control->GetComboBox())
            EXPECT_EQ(control->GetSelectedItem(), c.item);
        else if (c.result == SV::S_OK)
            EXPECT_EQ(int32_t(control->GetShownNumber()), c.number);
        else
            EXPECT_EQ(int32_t(control->GetShownNumber()), numberBefore);
    }
}

// The value is split by 128 with division toward zero, and each half is stored as a byte. 300
// gives 2 and 44; -300 gives -2 and -44, stored as 254 and 212; -1 gives 0 and -1, stored as 0 and
// 255.
TEST_F(ParameterControlFixture, FourteenBitHalves)
{
    const struct
    {
        int16_t value;
        uint8_t high;
        uint8_t low;
    } splits[] = {{300, 2, 44}, {-1, 0, 255}, {16383, 127, 127}, {0, 0, 0}, {-300, 254, 212}};
    for (const auto& c : splits)
    {
        const auto bytes = LVariantBufferSetterParameterPanel::SplitFourteenBit(c.value);
        EXPECT_EQ(bytes[0], c.high) << c.value;
        EXPECT_EQ(bytes[1], c.low) << c.value;
    }
    EXPECT_EQ(LVariantBufferSetterParameterPanel::JoinFourteenBit(127, 127), 16383);
    // The high half is read as a signed byte: 128 becomes -128, and -128 * 128 = -16384.
    EXPECT_EQ(LVariantBufferSetterParameterPanel::JoinFourteenBit(128, 0), -16384);
    EXPECT_EQ(LVariantBufferSetterParameterPanel::JoinFourteenBit(2, 44), 300);

    // Each mode takes only its own size.
    const auto control = Bound("min", 0);
    ASSERT_TRUE(control);
    control->SetTwoByteMode(true);
    EXPECT_EQ(control->SetBufferValue(PanelHarness::BufferOf({5})), SV::E_FAIL);
    // High half 0 and low half 100 join to 100.
    EXPECT_EQ(control->SetBufferValue(PanelHarness::BufferOf({0, 100})), SV::S_OK);
    EXPECT_EQ(int32_t(control->GetShownNumber()), 100);
    control->SetTwoByteMode(false);
    EXPECT_EQ(control->SetBufferValue(PanelHarness::BufferOf({0, 5})), SV::E_FAIL);
    // The two refused bytes would have shown 5; the earlier 100 stays.
    EXPECT_EQ(int32_t(control->GetShownNumber()), 100);
}

TEST_F(ParameterControlFixture, NumberTextTakesThreeCharactersAndRangesAreSet)
{
    const auto number = Bound("min", 0);
    ASSERT_TRUE(number);
    const auto text = Child<SV::LTextBox>("parameterControl/textBox");
    ASSERT_TRUE(text);
    // Three characters are enough for 127, the top of the default range.
    EXPECT_EQ(text->GetMaxLength(), 3);
    EXPECT_EQ(number->GetParameterControl()->GetRangeMin(), 0.0);
    EXPECT_EQ(number->GetParameterControl()->GetRangeMax(), 127.0);
    EXPECT_EQ(number->GetRangeMax(), 127.0);

    const auto combo = MakeAs<LVariantBufferSetterParameterPanel>("previewParameterControls/midiChannel");
    ASSERT_TRUE(combo);
    // Combo forms answer for their range too, and do so here without having been bound.
    EXPECT_EQ(combo->GetRangeMin(), 0.0);
    EXPECT_EQ(combo->GetRangeMax(), 22.0);
}

} // namespace
} // namespace PanelTest
