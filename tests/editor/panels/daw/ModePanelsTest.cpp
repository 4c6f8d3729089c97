// The message-mode edit panels (CC, CC cycle, CC inc/dec, program, program
// cycle, program inc/dec, note, and the encoder turn's relative CC, CC
// inc/dec and program inc/dec), built from the program's own skin and bound
// at real blocks of the engine at its defaults.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/CCCycleEditPanel.h"
#include "editor/panels/shared/CCEditPanel.h"
#include "editor/panels/daw/ProgramCycleEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

#include "device/DeviceModelTable.h"
#include "framework/skin/ControlDescriptor.h"

#include <array>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;
using SV::WideString;

constexpr const char* kPreview = "previewModePanels/";

const std::vector<SV::DeviceModelTableRow>& Model()
{
    static const std::vector<SV::DeviceModelTableRow> rows = SV::BuildDeviceModelTable();
    return rows;
}

// How a child edits its parameter: a number box (shown number = byte), or
// a combo box whose item is byte - offset.
enum class Form
{
    Number,
    Combo,
};

struct ChildCase
{
    const char* name; // also the parameter's name in the model
    int32_t offset;
    Form form;
    int32_t itemOffset;  // the combo box's display offset
    uint8_t downByte;    // a byte the engine sends, shown by the child
    int32_t userInput;   // the number typed or the item picked
    uint8_t upByte;      // the byte that edit sends
    bool innerNumberBox; // a selector whose own number box the panel opens
};

struct PanelCase
{
    const char* element; // in the preview
    const char* ownerClass;
    int32_t first; // a block of that kind in the model
    std::vector<ChildCase> children;
};

// Numbers: the engine's 100 + offset shown, 5 + offset typed.  Controller
// and note numbers: 127 shown and 0 typed, the two ends of their range.
ChildCase Number(const char* name, int32_t offset)
{
    return {name, offset, Form::Number, 0, uint8_t(100 + offset), 5 + offset, uint8_t(5 + offset), false};
}

ChildCase Selector(const char* name, int32_t offset)
{
    return {name, offset, Form::Number, 0, 127, 0, 0, true};
}

ChildCase Combo(const char* name, int32_t offset, int32_t itemOffset, uint8_t downByte, int32_t item)
{
    return {name, offset, Form::Combo, itemOffset, downByte, item, uint8_t(item + itemOffset), false};
}

const std::vector<PanelCase>& Panels()
{
    static const std::vector<PanelCase> panels = {
        {"cc", "LCCMode", 4064, {Selector("cc", 0), Number("min", 1), Number("max", 2)}},
        {"ccCycle",
         "LCCCycleMode",
         4067,
         {Selector("cc", 0), Combo("type", 1, 1, 3, 0), Number("ccValue1", 2), Number("ccValue2", 3),
          Number("ccValue3", 4), Number("ccValue4", 5)}},
        {"ccIncDec",
         "LCCIncDecMode",
         4073,
         {Selector("cc", 0), Number("min", 1), Number("max", 2), Combo("type", 3, 0, 1, 0)}},
        {"program", "LProgramMode", 4077, {Number("program", 0), Number("msb", 1), Number("lsb", 2)}},
        {"programCycle",
         "LProgramCycleMode",
         4080,
         {Combo("type", 0, 1, 3, 0), Number("program1", 1), Number("program2", 2), Number("program3", 3),
          Number("program4", 4)}},
        {"programIncDec", "LProgramIncDecMode", 4085, {Number("min", 0), Number("max", 1), Combo("type", 2, 0, 1, 0)}},
        {"note",
         "LNoteMode",
         4088,
         {Selector("note", 0), Number("onVelocity", 1), Number("offVelocity", 2), Combo("mode", 3, 0, 1, 0)}},
        // The user encoder's turn, and the DAW encoder's.
        {"ccRelative", "LEncoderRelativeMessageMode", 3739, {Selector("cc", 0), Combo("mode", 1, 0, 3, 1)}},
        {"encoderCCIncDec", "LEncoderCCIncDecMode", 8904, {Selector("cc", 0), Number("min", 1), Number("max", 2)}},
        {"encoderProgramIncDec", "LEncoderProgramIncDecMode", 3755, {Number("min", 0), Number("max", 1)}},
    };
    return panels;
}

class ModePanelsTest : public PanelFixture
{
protected:
    RCPtr<LVariantBufferSetterParameterPanel> Param(const std::string& path) const
    {
        return Child<LVariantBufferSetterParameterPanel>(path);
    }

    // What a child shows: its number, or its item (-1: none).
    static int32_t Shown(const LVariantBufferSetterParameterPanel& child, Form form)
    {
        return form == Form::Number ? int32_t(child.GetShownNumber()) : child.GetSelectedItem();
    }

    std::array<bool, 4> Visible(const char* const (&names)[4]) const
    {
        std::array<bool, 4> visible{};
        for (int k = 0; k < 4; ++k)
        {
            const auto child = Child(names[k]);
            visible[size_t(k)] = child && child->IsVisible();
        }
        return visible;
    }
};

// Every child against the model (owner and name of its id), the value the
// engine sends shown, the user's edit sent as the one byte of its id; a
// value for the first id past the block changes nothing.
TEST_F(ModePanelsTest, ChildrenShowAndEditTheParameterOfTheirOffset)
{
    for (const PanelCase& panel : Panels())
    {
        SCOPED_TRACE(panel.element);
        const auto made = Make(kPreview + std::string(panel.element));
        ASSERT_TRUE(made);
        auto* module = dynamic_cast<LParameterizedModule*>(made.Get());
        ASSERT_NE(module, nullptr);
        Bind(panel.first);
        for (const ChildCase& c : panel.children)
        {
            SCOPED_TRACE(c.name);
            const int32_t id = panel.first + c.offset;
            EXPECT_EQ(Model()[size_t(id)].ownerClass, panel.ownerClass);
            EXPECT_EQ(Model()[size_t(id)].paramName, c.name);
            const auto child = Param(c.name);
            ASSERT_TRUE(child);
            EXPECT_EQ(child->GetParamDescriptor().paramID, id);

            ASSERT_GE(SetEngineBytes(id, {c.downByte}), 0);
            Pump();
            EXPECT_EQ(Shown(*child, c.form), int32_t(c.downByte) - c.itemOffset);
            if (c.innerNumberBox)
            {
                const auto box = Child(std::string(c.name) + "/parameterControl/numericUpDown");
                ASSERT_TRUE(box);
                EXPECT_EQ(box->GetMappedValue(box->GetValue()), double(c.downByte));
            }

            top->edits.clear();
            if (c.form == Form::Combo)
                ASSERT_TRUE(bench.Pick(c.name, c.userInput)) << bench.error;
            else
                ASSERT_TRUE(bench.Enter(c.name, c.userInput)) << bench.error;
            const std::vector<Edit> sent = SentEdits();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, id);
            EXPECT_EQ(sent[0].bytes, Bytes{c.upByte});
            EXPECT_EQ(EngineBytes(id), Bytes{c.upByte});
        }

        // One past the block: nothing shown changes, the answer is 0.
        std::vector<int32_t> before;
        for (const ChildCase& c : panel.children)
            before.push_back(Shown(*Param(c.name), c.form));
        const int32_t past = panel.first + int32_t(panel.children.size());
        EXPECT_EQ(module->SetParamValueLocal(SV::ParamDescriptor(past), PanelHarness::BufferOf({64}), true), 0);
        for (size_t k = 0; k < panel.children.size(); ++k)
            EXPECT_EQ(Shown(*Param(panel.children[k].name), panel.children[k].form), before[k]);
    }
}

// The CC panel's value labels by the block's first id, at both edges of
// every range, rebinding one panel from block to block.
TEST_F(ModePanelsTest, CCPanelLabelsFollowTheBlockOfPressedControls)
{
    const auto panel = MakeAs<SV::LCCEditPanel>(kPreview + std::string("cc"));
    ASSERT_TRUE(panel);
    const auto minLabel = Child("min/controlNameLabel");
    const auto maxLabel = Child("max/controlNameLabel");
    ASSERT_TRUE(minLabel && maxLabel);
    EXPECT_EQ(PanelHarness::Narrow(minLabel->GetLabelText()), "MIN");
    const struct
    {
        int32_t first;
        bool pressed;
    } cases[] = {
        {156, false},  {157, true},  {1176, true},  {1177, false}, {1304, false}, {1305, true},
        {3879, true},  {3880, false}, {4061, false}, {4062, true},  {7961, true},  {7962, false},
        {8121, false}, {8122, true},  {8825, true},  {8826, false}, {8913, false}, {8914, true},
        {8918, true},  {8919, false}, {8921, false}, {8922, true},  {9009, true},  {9010, false},
    };
    for (const auto& c : cases)
    {
        panel->SetFirstParamID(top.Get(), c.first, 0);
        EXPECT_EQ(PanelHarness::Narrow(minLabel->GetLabelText()), c.pressed ? "PRESS" : "MIN") << c.first;
        EXPECT_EQ(PanelHarness::Narrow(maxLabel->GetLabelText()), c.pressed ? "RELEASE" : "MAX") << c.first;
    }
}

// The cycle panels show as many values as the type byte coming from the
// engine says (byte + 1); a byte of 4 or more leaves them as they are.
TEST_F(ModePanelsTest, CycleValuesShownFollowTheEngineType)
{
    const char* const ccValues[4] = {"ccValue1", "ccValue2", "ccValue3", "ccValue4"};
    const char* const programs[4] = {"program1", "program2", "program3", "program4"};
    const struct
    {
        const char* element;
        int32_t first;
        int32_t typeOffset;
        const char* const (&values)[4];
        uint8_t defaults[2]; // the model's first two values
    } panels[] = {
        {"ccCycle", 4067, 1, ccValues, {1, 2}},
        {"programCycle", 4080, 0, programs, {0, 1}},
    };
    using Shown4 = std::array<bool, 4>;
    const struct
    {
        uint8_t type;
        Shown4 visible;
    } steps[] = {
        {0, {true, false, false, false}}, {3, {true, true, true, true}},  {4, {true, true, true, true}},
        {2, {true, true, true, false}},   {127, {true, true, true, false}}, {1, {true, true, false, false}},
    };
    for (const auto& p : panels)
    {
        SCOPED_TRACE(p.element);
        ASSERT_TRUE(Make(kPreview + std::string(p.element)));
        // Before any value: one value shown.
        EXPECT_EQ(Visible(p.values), (Shown4{true, false, false, false}));
        Bind(p.first);
        // The model's default cycle: type 1, "2 Values", two values shown.
        const auto type = Param("type");
        ASSERT_TRUE(type);
        EXPECT_EQ(type->GetSelectedItem(), 0);
        EXPECT_EQ(Visible(p.values), (Shown4{true, true, false, false}));
        EXPECT_EQ(Param(p.values[0])->GetShownNumber(), p.defaults[0]);
        EXPECT_EQ(Param(p.values[1])->GetShownNumber(), p.defaults[1]);
        for (const auto& step : steps)
        {
            ASSERT_GE(SetEngineBytes(p.first + p.typeOffset, {step.type}), 0);
            Pump();
            EXPECT_EQ(Visible(p.values), step.visible) << int(step.type);
        }
    }
}

// A copy of the element whose descendant at path (a "->"-joined chain of
// names) is renamed, so that the panel does not find it.
RCPtr<SV::LControlDescriptor> WithoutDescendant(const RCPtr<SV::LControlDescriptor>& element, const std::string& path)
{
    const size_t arrow = path.find("->");
    const std::string name = path.substr(0, arrow);
    const RCPtr<SV::LControlDescriptor> copy = element->Clone(WideString());
    auto& children = copy->GetChildren();
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        RCPtr<SV::LControlDescriptor>& child = children.GetItem(unsigned(i));
        if (PanelHarness::Narrow(child->GetName()) != name)
            continue;
        child = arrow == std::string::npos ? child->Clone(PanelHarness::Wide(name + "Gone"))
                                           : WithoutDescendant(child, path.substr(arrow + 2));
        return copy;
    }
    ADD_FAILURE() << "the skin has no " << path;
    return copy;
}

// Every child a panel uses is checked: without it the panel's Initialize
// throws "Cannot find child" naming the child (and the path to it).
TEST_F(ModePanelsTest, MissingChildStopsInitializeNamingIt)
{
    const struct
    {
        const char* element;
        const char* function;
        std::vector<std::string> children;
    } panels[] = {
        {"cc",
         "LCCEditPanel::Initialize",
         {"min", "max", "cc", "cc->parameterControl->numericUpDown", "min->controlNameLabel",
          "max->controlNameLabel"}},
        {"ccCycle",
         "LCCCycleEditPanel::Initialize",
         {"cc", "type", "ccValue1", "ccValue2", "ccValue3", "ccValue4", "cc->parameterControl->numericUpDown"}},
        {"ccIncDec",
         "LCCIncDecEditPanel::Initialize",
         {"min", "max", "cc", "type", "cc->parameterControl->numericUpDown"}},
        {"program", "LProgramEditPanel::Initialize", {"lsb", "msb", "program"}},
        {"programCycle",
         "LProgramCycleEditPanel::Initialize",
         {"type", "program1", "program2", "program3", "program4"}},
        {"programIncDec", "LProgramIncDecEditPanel::Initialize", {"min", "max", "type"}},
        {"note",
         "LNoteEditPanel::Initialize",
         {"offVelocity", "onVelocity", "note", "mode", "note->parameterControl->numericUpDown"}},
        {"ccRelative",
         "LEncoderTurnCCRelativeEditPanel::Initialize",
         {"cc", "mode", "cc->parameterControl->numericUpDown"}},
        {"encoderCCIncDec",
         "LEncoderCCIncDecEditPanel::Initialize",
         {"min", "max", "cc", "cc->parameterControl->numericUpDown"}},
        {"encoderProgramIncDec", "LEncoderProgramIncDecEditPanel::Initialize", {"min", "max"}},
    };
    for (const auto& p : panels)
    {
        RCPtr<SV::LControlDescriptor> parent;
        const auto element = bench.FindElement(kPreview + std::string(p.element), parent);
        ASSERT_TRUE(element) << p.element;
        for (const std::string& missing : p.children)
        {
            const auto broken = WithoutDescendant(element, missing);
            try
            {
                bench.factory->CreateControl(broken, RCPtr<SV::LControl>(top));
                ADD_FAILURE() << p.element << " without " << missing << ": no exception";
            }
            catch (const SV::Exception<std::runtime_error>& error)
            {
                const std::string expected =
                    "Runtime Error : Null Pointer : Cannot find child " + missing + " : " + p.function + " : ";
                EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
            }
        }
        // The whole element builds.
        EXPECT_NO_THROW({
            const auto whole = bench.factory->CreateControl(element, RCPtr<SV::LControl>(top));
            EXPECT_TRUE(whole) << p.element;
            if (whole)
                whole->Detach();
        });
    }
}

} // namespace
} // namespace PanelTest
