// The global-settings panel alone in a real window on the display, bound
// at 9010, edited by X input as a user would: pick "Channel 16" in MIDI
// CHANNEL, type -3 into OCTAVE.  The engine then holds 0x10 at 9010 and
// 0x00 at 9014.  (The journey GlobalPageEndToEnd does the same in the
// program itself.)
#include "editor/panels/PanelWindowFixture.h"
#include "editor/panels/user/GlobalPresetEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;
using PanelHarness::Bytes;

constexpr int32_t kFirst = 9010;
constexpr const char* kPage = "mainControl/viewDevice/tabControl/pageHolder/globalPresetEditor";

using GlobalPageGuiTest = PanelTest::PanelWindowFixture;

TEST_F(GlobalPageGuiTest, ChannelPickedAndOctaveTypedInAWindowOfItsOwn)
{
    const auto panel = DynamicCastRCPtr<LGlobalPresetEditPanel>(bench.Create(kPage));
    ASSERT_TRUE(panel) << bench.error;
    panel->SetVisible(true);
    // The top control takes the layout of the page's holder, so that it is
    // shown (and hit) like the holder in the program.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kPage, 640, 420));
    panel->SetVisible(true);
    ASSERT_TRUE(bench.Bind(kFirst, 0)) << bench.error;
    ASSERT_TRUE(ShowAndFocus(*window));
    ASSERT_EQ(EngineBytes(kFirst), Bytes{1});
    ASSERT_EQ(EngineBytes(kFirst + 4), Bytes{3});

    // Pick "Channel 16", the last item, in MIDI CHANNEL.
    const RCPtr<LComboBox> channels = panel->GetSetting(0)->GetComboBox();
    ASSERT_TRUE(bench.top->IsVisible(true));
    ASSERT_TRUE(panel->IsVisible(true));
    ASSERT_TRUE(panel->GetSetting(0)->IsVisible(true));
    ASSERT_TRUE(channels && channels->IsVisible(true));
    ASSERT_NO_FATAL_FAILURE(PickItem(channels, 15, XK_End));
    ASSERT_TRUE(Until([&] { return EngineBytes(kFirst) == Bytes{0x10}; }));

    // Type -3 into OCTAVE.
    const auto box = DynamicCastRCPtr<LNumericUpDown>(panel->GetSetting(4)->GetParameterControl());
    ASSERT_TRUE(box && box->GetTextBox());
    ASSERT_NO_FATAL_FAILURE(TypeInto(box->GetTextBox(), {XK_minus, XK_3}));
    ASSERT_TRUE(Until([&] { return EngineBytes(kFirst + 4) == Bytes{0x00}; }));
    EXPECT_EQ(EngineBytes(kFirst), Bytes{0x10});
    EXPECT_EQ(panel->GetSetting(4)->GetShownNumber(), -3.0);
}

} // namespace
