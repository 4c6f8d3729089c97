// The hot-key group in a real window on the display, its first panel bound
// to the metronome's hot key, edited by X input as a user would: pick "CC"
// in the mode box, type 64 into the controller box.  The engine and a saved
// preset file then hold the new mode and controller.
#include "editor/panels/PanelWindowFixture.h"
#include "editor/panels/daw/HotKeyEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <X11/keysym.h>

#include <cmath>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;
using PanelHarness::Bytes;

constexpr int32_t kMetronomeKey = 8890;
constexpr int32_t kMetronomeIndex = 16;
constexpr const char* kGroup = "*/dawPresetEditor/editPanel/hotKeyGroupEditPanel";

using HotKeyGuiTest = PanelTest::PanelWindowFixture;

TEST_F(HotKeyGuiTest, MetronomeKeyToCCSixtyFour)
{
    const RCPtr<LControl> group = bench.Create(kGroup);
    ASSERT_TRUE(group) << bench.error;
    group->SetVisible(true);
    const auto hotKey = DynamicCastRCPtr<LHotKeyEditPanel>(group->FindChildByName(WideString(u"hotkey1")));
    ASSERT_TRUE(hotKey);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kGroup, 860, 340));
    group->SetVisible(true);

    // The screen binds the group's first panel to the metronome's key.
    const std::vector<int32_t> ids = bench.top->Bind(hotKey.Get(), kMetronomeKey, kMetronomeIndex);
    ASSERT_EQ(ids.size(), 4u);
    bench.Publish(ids);
    ASSERT_TRUE(ShowAndFocus(*window));
    ASSERT_EQ(NarrowFromWide(hotKey->FindChildByName(WideString(u"label"))->GetLabelText()),
              NarrowFromWide(WideString(u"Metronome Hot Key")));
    ASSERT_FALSE(hotKey->GetColor()->IsVisible());
    // The default: the key "g", no controller box.
    ASSERT_EQ(EngineBytes(kMetronomeKey + 1), Bytes{19});
    ASSERT_FALSE(hotKey->GetCCNumber()->IsVisible());

    // Pick "CC" in the mode box.
    const RCPtr<LComboBox> modes = hotKey->GetMode()->GetComboBox();
    ASSERT_TRUE(modes && modes->IsVisible(true));
    ASSERT_NO_FATAL_FAILURE(PickItem(modes, 0, XK_Home));
    ASSERT_TRUE(Until([&] { return EngineBytes(kMetronomeKey + 1) == Bytes{0}; }));
    ASSERT_TRUE(Until([&] { return hotKey->GetCCNumber()->IsVisible(); }));
    EXPECT_FALSE(hotKey->GetKey()->IsVisible());

    // Type 64 into the controller box.
    const auto& cc = hotKey->GetCCNumber();
    ASSERT_TRUE(cc->GetParameterControl());
    const auto box = DynamicCastRCPtr<LNumericUpDown>(
        cc->GetParameterControl()->FindChildByName(WideString(u"numericUpDown")));
    ASSERT_TRUE(box && box->GetTextBox());
    ASSERT_NO_FATAL_FAILURE(TypeInto(box->GetTextBox(), {XK_6, XK_4}));
    ASSERT_TRUE(Until([&] { return EngineBytes(kMetronomeKey + 2) == Bytes{0x40}; }));
    EXPECT_EQ(EngineBytes(kMetronomeKey + 1), Bytes{0x00});
    EXPECT_EQ(int(std::lround(cc->GetShownNumber())), 64);

    // The saved preset file holds both.
    Bytes bytes;
    ASSERT_NO_FATAL_FAILURE(SaveAndRead("hotkey.VelunarPro49DawPreset", bytes));
    ASSERT_GT(bytes.size(), 222350u);
    EXPECT_EQ(bytes[222325], 0x00);
    EXPECT_EQ(bytes[222350], 0x40);
}

} // namespace
