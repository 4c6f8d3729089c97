// Edits faster than the engine's changes come back: on the user page of the
// real main control, keys go into the preset name and the tempo box while
// the engine's changes of earlier keys are held back and handed to the main
// control at chosen moments between the keys, as a busy pump hands them on.
#include "editor/panels/PanelTestSupport.h"
#include "editor/view/DeviceView.h"
#include "editor/view/MainControl.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <deque>
#include <string>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using PanelHarness::Narrow;
namespace VK = SV::VirtualKey;

constexpr const char* kNameBox = "controlNavigation/presetName/textBox";
constexpr const char* kTempo = "controlNavigation/tempoGroup/tempo";
// Knob 3 of bank 2: its controller number.
constexpr const char* kKnobController = "editPanel/knob/cc/cc/parameterControl/numericUpDown";
constexpr int32_t kNameId = 0;
constexpr int32_t kKnobControllerId = 1218;
constexpr int32_t kTempoId = 3774;

// Keeps the engine's posted changes until the test hands them on.
class HeldChanges : public SV::LNotificationClient
{
public:
    static SV::RCPtr<HeldChanges> Make() { return SV::RCPtr<HeldChanges>(new HeldChanges()); }

    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>&,
                            const SV::RCPtr<SV::LNotification>& notification) override
    {
        held.push_back(notification);
        return 1;
    }

    std::deque<SV::RCPtr<SV::LNotification>> held;

protected:
    HeldChanges() = default;
    ~HeldChanges() override = default;
};

class FastEditsTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(bench.OpenPage(SV::WideString(LDeviceView::kUserPageName))) << bench.error;
        main = SV::DynamicCastRCPtr<SV::LMainControl>(bench.mainControl);
        ASSERT_TRUE(main);
        const SV::RCPtr<SV::LNotificationDistributor> center(SV::GetNotificationCenter());
        main->UnregisterNotification(center, SV::NID_PARAM_MODULE_STATE_CHANGE);
        changes = HeldChanges::Make();
        changes->RegisterNotification(center, SV::NID_PARAM_MODULE_STATE_CHANGE);
    }

    void TearDown() override
    {
        if (changes)
            changes->UnregisterAllNotifications();
        changes = nullptr;
        main = nullptr;
        PanelFixture::TearDown();
    }

    // Hands the oldest held change to the main control; false when none is
    // held.
    bool DeliverOne()
    {
        SV::GetNotificationCenter()->Process(false);
        if (changes->held.empty())
            return false;
        const SV::RCPtr<SV::LNotification> notification = changes->held.front();
        changes->held.pop_front();
        main->OnParamModuleStateChange(nullptr, notification);
        return true;
    }

    void DeliverAll()
    {
        while (DeliverOne())
        {
        }
    }

    void Key(const SV::KeyCode& key) { bench.pageWindow->DispatchKey(SV::LKeyParam::Create(key, 1)); }
    void VirtualKey(uint32_t code) { Key(SV::KeyCode(code, true, 0, 0)); }

    // Runs a script: "." hands on one held change, "*" every held change,
    // "<" is Backspace, "^" the Up key, "~" lets 160 ms pass (a step of
    // the Up key is taken once its button's press ends), "=" Return, "#"
    // selects the focused
    // box's whole text, "!" a name stored from elsewhere (as a load stores
    // it), anything else is typed.  Every held
    // change is handed on at the end.
    void Run(const std::string& script)
    {
        for (const char c : script)
        {
            if (c == '.')
                DeliverOne();
            else if (c == '*')
                DeliverAll();
            else if (c == '<')
                VirtualKey(VK::kBack);
            else if (c == '^')
                VirtualKey(VK::kUp);
            else if (c == '~')
                ASSERT_EQ(bench.Execute("wait 160"), "");
            else if (c == '=')
                VirtualKey(VK::kReturn);
            else if (c == '#')
                SV::DynamicCastRCPtr<SV::LTextBox>(bench.pageWindow->GetFocusControl())->SelectRange(0, -1);
            else if (c == '!')
                ASSERT_GE(SetEngineBytes(kNameId, {'L', 'O', 'A', 'D', 0, 0, 0}), 0);
            else
                Key(SV::KeyCode(char16_t(c), 0));
        }
        DeliverAll();
    }

    // The box focused as a click focuses it, its whole text selected as
    // Ctrl+A selects it.
    void FocusAndSelectAll(const SV::RCPtr<SV::LTextBox>& box)
    {
        bench.pageWindow->SetFocusControl(SV::RCPtr<SV::LControl>(box));
        box->SelectRange(0, -1);
    }

    SV::RCPtr<SV::LMainControl> main;
    SV::RCPtr<HeldChanges> changes;
};

// The name ends as typed, the caret after it, in whatever order the
// engine's changes of the earlier keys come back; a name stored from
// elsewhere shows, and the field always ends with the engine's name.
TEST_F(FastEditsTest, TheNameEndsAsTypedWhereverTheEnginesChangesArrive)
{
    const struct
    {
        const char* script;
        const char* shown;
        int32_t caret;
    } cases[] = {
        {"abcdefg", "abcdefg", 7},
        {"a.b.c.d.e.f.g.", "abcdefg", 7},
        {"ab.c.d.e.f.g.", "abcdefg", 7},
        {"abc*defg", "abcdefg", 7},
        {"abc.d..efg.", "abcdefg", 7},
        {"abcdef...g", "abcdefg", 7},
        {"XY.Z", "XYZ", 3},
        {"abc<.d", "abd", 3},
        {"ab.<.c*", "ac", 2},
        // From elsewhere: after the keys, and between them.
        {"ab!", "LOAD", 2},
        {"ab.!c", "abc", 3},
    };
    const auto box = SV::DynamicCastRCPtr<SV::LTextBox>(bench.Resolve(kNameBox));
    ASSERT_TRUE(box);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        ASSERT_GE(SetEngineBytes(kNameId, {'P', 'R', 'E', 'S', 'E', 'T', 0}), 0);
        DeliverAll();
        ASSERT_EQ(Narrow(box->GetText()), "PRESET");
        FocusAndSelectAll(box);
        Run(c.script);
        EXPECT_EQ(Narrow(box->GetText()), c.shown);
        EXPECT_EQ(box->GetCaretPosition(), c.caret);
        EXPECT_FALSE(box->HasSelection());
        Bytes name(7, 0);
        for (size_t i = 0; c.shown[i] != 0; ++i)
            name[i] = uint8_t(c.shown[i]);
        EXPECT_EQ(EngineBytes(kNameId), name);
    }
}

// Every Up key steps a number box once, and a typed number is taken whole,
// wherever the changes of the earlier steps arrive: the tempo and a
// one-parameter control's box (knob 3's controller number in bank 2).
TEST_F(FastEditsTest, NumberBoxesTakeEveryStepAndTypedNumberWhereverTheEnginesChangesArrive)
{
    const struct
    {
        const char* box;
        int32_t id;
        Bytes start;
        const char* script;
        const char* shown;
        Bytes stored;
    } cases[] = {
        {kTempo, kTempoId, {1, 20, 0}, "^~^~^~", "123.0", {1, 23, 0}},
        {kTempo, kTempoId, {1, 20, 0}, "^~^~.^~..", "123.0", {1, 23, 0}},
        {kTempo, kTempoId, {1, 20, 0}, "^~.^~^~.^~^~", "125.0", {1, 25, 0}},
        {kTempo, kTempoId, {1, 20, 0}, "^~^~^~.*", "123.0", {1, 23, 0}},
        {kTempo, kTempoId, {1, 20, 0}, "^~^~#13.5=", "135.0", {1, 35, 0}},
        {kTempo, kTempoId, {1, 20, 0}, "^~#13.5=", "135.0", {1, 35, 0}},
        {kKnobController, kKnobControllerId, {20}, "^~^~.^~..", "23", {23}},
        {kKnobController, kKnobControllerId, {20}, "^~.^~^~.^~^~", "25", {25}},
        {kKnobController, kKnobControllerId, {20}, "^~^~#64.=", "64", {64}},
    };
    ASSERT_EQ(bench.Execute("click controlNavigation/bankButtons/bank2"), "");
    ASSERT_EQ(bench.Execute("click controlNavigation/knobGroup/knob3"), "");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.box) + " " + c.script);
        const auto box = SV::DynamicCastRCPtr<SV::LNumericUpDown>(bench.Resolve(c.box));
        ASSERT_TRUE(box && box->GetTextBox());
        ASSERT_GE(SetEngineBytes(c.id, c.start), 0);
        DeliverAll();
        FocusAndSelectAll(box->GetTextBox());
        Run(c.script);
        EXPECT_EQ(Narrow(box->GetTextBox()->GetText()), c.shown);
        EXPECT_EQ(EngineBytes(c.id), c.stored);
    }
}

} // namespace SV_TEST_LOCAL
} // namespace PanelTest
