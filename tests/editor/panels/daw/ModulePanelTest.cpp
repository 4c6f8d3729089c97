// The machinery every panel shares: texts and formats, the channel short
// form, the children and exceptions, the dispatch and the up road with its
// echo rule, on the program's own skins with the engine at its defaults.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"

#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::FormatArgument;
using SV::WideString;

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

// --- Formats -----------------------------------------------------------------

struct FormatCase
{
    const char16_t* format;
    // Numbers or texts. A number fits only %d and a text only %s, and their count must equal that
    // of the conversions.
    std::vector<FormatArgument> arguments;
    const char* expected;
};

// A format is filled in whole or returned untouched. Width, zero padding and left alignment work
// with %d, and %% becomes one percent sign once the format is filled in; %f, %ld and a width given
// by * count as no match.
TEST(ModulePanelFormat, PutsArgumentsInOnlyWhenConversionsMatch)
{
    const FormatCase cases[] = {
        {u"Bank %d, Button %d", {1, 2}, "Bank 1, Button 2"},
        // One number for two conversions: the text as it stands, never a
        // number read from nowhere.
        {u"Bank %d, Button %d", {5}, "Bank %d, Button %d"},
        {u"CLIP BUTTON %d", {3, 4}, "CLIP BUTTON %d"},
        {u"Clip Button %d", {32}, "Clip Button 32"},
        {u"CH: %s", {WideString(u"Z1")}, "CH: Z1"},
        {u"CH: %s", {7}, "CH: %s"},
        {u"CC: %d", {WideString(u"7")}, "CC: %d"},
        {u"%03d%%", {7}, "007%"},
        {u"%-4d|", {-3}, "-3  |"},
        {u"%f", {1}, "%f"},
        {u"%ld", {1}, "%ld"},
        {u"%*d", {1, 2}, "%*d"},
        {u"50%", {}, "50%"},
        {u"MODE", {}, "MODE"},
        {u"MODE", {1}, "MODE"},
    };
    for (const FormatCase& c : cases)
    {
        const WideString format(c.format);
        WideString result;
        // The arguments go in as a braced list, whose length is fixed when compiling, so the count
        // picks the call. The default passes two; a row with three needs a case of its own.
        switch (c.arguments.size())
        {
        case 0: result = SV::FormatTableText(format, {}); break;
        case 1: result = SV::FormatTableText(format, {c.arguments[0]}); break;
        default: result = SV::FormatTableText(format, {c.arguments[0], c.arguments[1]}); break;
        }
        EXPECT_EQ(Narrow(result), c.expected) << Narrow(format);
    }
}

TEST(ModulePanelFormat, ChannelShortForm)
{
    const struct
    {
        // 0 is "G", 1 to 16 stand as they are, and above that it is "Z" with byte - 16, so 17
        // gives "Z1" and 127 gives "Z111". 21 is "O" but still takes its place: 22 is "Z6".
        // Negative bytes are printed as plain numbers.
        int32_t byte;
        const char* shortForm;
    } cases[] = {{0, "G"}, {1, "1"}, {16, "16"}, {17, "Z1"}, {20, "Z4"}, {21, "O"},
                 {22, "Z6"}, {127, "Z111"}, {-1, "-1"}, {-128, "-128"}};
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(SV::ChannelShortForm(c.byte)), c.shortForm) << c.byte;
    EXPECT_EQ(Narrow(SV::FormatChannelLabel(WideString(u"CH: %s"), 20)), "CH: Z4");
    // The short form is a text even when it looks like a number, so %d does not match and the
    // format stays.
    EXPECT_EQ(Narrow(SV::FormatChannelLabel(WideString(u"CH: %d"), 20)), "CH: %d");
}

TEST(ModulePanelTexts, SortedEntriesCountByPlaceNotByListing)
{
    SV::StringMap strings;
    // Put in out of order and with gaps in the numbers, so that neither the order of insertion nor
    // the number in the key can pass for the place.
    strings[WideString(u"ITEM.10")] = WideString(u"k");
    strings[WideString(u"ITEM.02")] = WideString(u"c");
    strings[WideString(u"ITEM.00")] = WideString(u"a");
    strings[WideString(u"LABEL")] = WideString(u"x");
    const auto table = SV::LStringTable::Create(strings);
    WideString text(u"kept");
    // The prefixed keys sort as ITEM.00, ITEM.02, ITEM.10, so place 1 is ITEM.02, "c", and place 2
    // is ITEM.10, "k".
    EXPECT_TRUE(SV::GetSortedEntryText(table, 1, text, u"ITEM."));
    EXPECT_EQ(Narrow(text), "c");
    EXPECT_TRUE(SV::GetSortedEntryText(table, 2, text, u"ITEM."));
    EXPECT_EQ(Narrow(text), "k");
    text = WideString(u"kept");
    // Three entries have the prefix, so 3 is one too far. This, a negative place and a null table
    // all answer false and leave the text alone.
    EXPECT_FALSE(SV::GetSortedEntryText(table, 3, text, u"ITEM."));
    EXPECT_FALSE(SV::GetSortedEntryText(table, -1, text));
    EXPECT_FALSE(SV::GetSortedEntryText(nullptr, 0, text));
    EXPECT_EQ(Narrow(text), "kept");
    // Without a prefix every entry counts.
    EXPECT_TRUE(SV::GetSortedEntryText(table, 3, text));
    // LABEL sorts after the three ITEM keys, which makes it place 3.
    EXPECT_EQ(Narrow(text), "x");
}

// --- Children and exceptions -------------------------------------------------

class ModulePanelFixture : public PanelFixture
{
};

TEST_F(ModulePanelFixture, MissingChildThrowsNamingChildAndFunction)
{
    const auto preview = Make("previewParameterControls");
    ASSERT_TRUE(preview);
    EXPECT_TRUE(SV::FindChildAs<SV::LVariantBufferSetterParameterPanel>(*preview, u"midiChannel"));
    // A child of another class counts as missing.
    EXPECT_FALSE(SV::FindChildAs<SV::LComboBox>(*preview, u"midiChannel"));
    // The first name does not exist, the second exists with another class; both must give the same
    // message.
    for (const char16_t* name : {u"noSuchChild", u"midiChannel"})
    {
        try
        {
            // The function name is only text for the message and need not belong to the panel
            // passed in.
            SV::RequireChild<SV::LComboBox>(*preview, name, "LCommonButtonEditPanel::Initialize");
            ADD_FAILURE() << "no exception";
        }
        catch (const SV::Exception<std::runtime_error>& error)
        {
            const std::string expected = "Runtime Error : Null Pointer : Cannot find child " +
                                         Narrow(WideString(name)) + " : LCommonButtonEditPanel::Initialize : ";
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
        }
    }
    try
    {
        SV::ThrowIfFailedAt(SV::E_FAIL, "LCCEditPanel::Initialize");
        ADD_FAILURE() << "no exception";
    }
    catch (const SV::Exception<SV::FailedResultException>& error)
    {
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Failed Result : SVRESULT = 80004005 : LCCEditPanel::Initialize : ", 0),
                  0u)
            << error.what();
    }
    // A result of 1 is not S_OK but still a success, so the check must not treat every nonzero
    // value as a failure.
    EXPECT_NO_THROW(SV::ThrowIfFailedAt(1, "LCCEditPanel::Initialize"));
}

// A panel of the pattern with one handler, to watch the dispatch.
class ProbePanel : public SV::TModulePanel<ProbePanel>
{
public:
    ProbePanel(const SV::RCPtr<SV::LControl>& parent, const WideString& name) : TModulePanel(parent, name) {}

    // The child is looked up by name here, so it must already exist under the panel when this is
    // called.
    SV::SVRESULT Initialize() override
    {
        bool tableMade = false;
        const SV::SVRESULT result = InitializeModulePanel(tableMade);
        child = SV::FindChildAs<SV::LControl>(*this, u"child");
        RegisterOrThrow(&ProbePanel::OnChildValue, child, SV::NID_VALUE_CHANGE, "ProbePanel::Initialize");
        return result;
    }
    int OnChildValue(const SV::RCPtr<SV::LNotificationDistributor>&, const SV::RCPtr<SV::LNotification>&)
    {
        // Counting the calls is all the probe does, so a test can tell a handled notification from
        // a dropped one.
        ++calls;
        return 1;
    }

    SV::RCPtr<SV::LControl> child;
    int calls = 0;

protected:
    // Protected, so a probe cannot live on the stack or be deleted directly; the counted
    // references decide when it goes.
    ~ProbePanel() override = default;
};

TEST_F(ModulePanelFixture, HandlersAnswerOnlyOnceCreatedAndGoWithUnregistration)
{
    const SV::RCPtr<ProbePanel> probe(new ProbePanel(SV::RCPtr<SV::LControl>(top), WideString(u"probe")));
    // Made with the probe as its parent, and before Initialize, which looks for it under this
    // name.
    const SV::RCPtr<SV::LControl> child(new SV::LControl(SV::RCPtr<SV::LControl>(probe), WideString(u"child")));
    child->SetValueRange(0, 1, 0);
    ASSERT_EQ(probe->Initialize(), SV::S_OK);
    ASSERT_TRUE(probe->GetHandlerTable());
    // The handler is registered by now, so only the created flag holds the call back.
    child->SetValue(1.0);
    EXPECT_EQ(probe->calls, 0) << "handled before the created flag was set";
    probe->SetCreated(true);
    // Back to 0, because only a change of value notifies; the 1.0 above was stored although nobody
    // handled it.
    child->SetValue(0.0);
    EXPECT_EQ(probe->calls, 1);
    // The distributor dropping the panel takes the entry out of its table.
    probe->UnregisterNotification(SV::RCPtr<SV::LNotificationDistributor>(child), SV::NID_VALUE_CHANGE);
    child->SetValue(1.0);
    EXPECT_EQ(probe->calls, 1);
    // The probe was put under the fixture's shared top, so it is taken out again.
    probe->Detach();
}

// --- The up road ---------------------------------------------------------------

TEST_F(ModulePanelFixture, ByteEditsReachTheRootOnlyWhenSendable)
{
    const auto control = MakeAs<SV::LVariantBufferSetterParameterPanel>("previewParameterControls/min");
    ASSERT_TRUE(control);
    const struct
    {
        int32_t id;
        // Wide enough to hold values that are no byte. Cut to eight bits too early, 256 would
        // become 0 and -1 would become 255. Only 0 to 127 may be sent, and only with a valid id.
        int64_t byte;
        bool sent;
    } cases[] = {{4064, 0, true}, {4064, 127, true}, {4064, 128, false}, {4064, 256, false},
                 {4064, -1, false}, {-1, 5, false}};
    for (const auto& c : cases)
    {
        top->edits.clear();
        SV::SendByteEdit(*control, SV::ParamDescriptor(c.id), c.byte);
        ASSERT_EQ(top->edits.size(), c.sent ? 1u : 0u) << c.id << " " << c.byte;
        if (c.sent)
        {
            EXPECT_EQ(top->edits[0].id, c.id);
            EXPECT_EQ(top->edits[0].bytes, Bytes{uint8_t(c.byte)});
        }
    }
    Pump();
    // 127 was the last edit let through; the refused ones after it left no trace in the engine.
    EXPECT_EQ(EngineBytes(4064), Bytes{127});
}

TEST_F(ModulePanelFixture, WithoutRootModuleAboveEditIsDropped)
{
    // The element under a plain panel, as in a window of its own: no root
    // module, so the edit goes nowhere, and nothing breaks.
    SV::RCPtr<SV::LControlDescriptor> parent;
    const auto element = bench.FindElement("previewParameterControls/midiChannel", parent);
    ASSERT_TRUE(element);
    const SV::RCPtr<SV::LControl> plainTop(new SV::LPanel(nullptr, WideString(u"plainTop")));
    const auto control =
        SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(bench.factory->CreateControl(element, plainTop));
    ASSERT_TRUE(control);
    // Set by hand, as this control hangs outside the fixture's top and is not bound through it.
    control->SetParamDescriptor(SV::ParamDescriptor(4062));
    const Bytes before = EngineBytes(4062);
    EXPECT_EQ(SV::FindRootModule(*control), nullptr);
    // The first way an edit starts, through the control's own handler; the next line calls the
    // sender directly to see its answer.
    control->GetComboBox()->SetSelectedIndex(9);
    // A dropped edit is reported as S_FALSE, which is not an error, so callers need not handle it.
    EXPECT_EQ(SV::SendByteEdit(*control, SV::ParamDescriptor(4062), 9), SV::S_FALSE);
    Pump();
    EXPECT_EQ(EngineBytes(4062), before);
    // The fixture's root exists all along and must not receive edits from a control that is not
    // below it.
    EXPECT_TRUE(top->edits.empty());
}

TEST_F(ModulePanelFixture, EchoOfShownEngineValueStopsAtTheRoot)
{
    ASSERT_TRUE(Make("previewParameterControls/midiChannel"));
    Bind(4062);
    // The panel that Make built just before.
    const auto control = SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(bench.panel);
    top->edits.clear();
    ASSERT_GE(SetEngineBytes(4062, {9}), 0);
    Pump();
    EXPECT_EQ(control->GetSelectedItem(), 9);
    // Showing it fired the child's handler: one edit, during the change,
    // with its descriptor, and the engine received nothing.
    ASSERT_EQ(top->edits.size(), 1u);
    EXPECT_TRUE(top->edits[0].duringApply);
    EXPECT_TRUE(top->edits[0].echo);
    EXPECT_TRUE(SentEdits().empty());
    // The same value again changes nothing and sends nothing.
    top->edits.clear();
    // Given straight to the control, which already shows 9. Not even an echo may be logged, so the
    // whole log is checked.
    control->SetBufferValue(PanelHarness::BufferOf({9}));
    EXPECT_TRUE(top->edits.empty());
    // The user's own pick does go to the engine, once.
    control->GetComboBox()->SetSelectedIndex(3);
    Pump();
    ASSERT_EQ(SentEdits().size(), 1u);
    // The same handler ran as for the engine's 9, but outside an engine update, and that is what
    // lets this edit through.
    EXPECT_FALSE(SentEdits()[0].duringApply);
    EXPECT_EQ(EngineBytes(4062), Bytes{3});
}

} // namespace
} // namespace PanelTest
