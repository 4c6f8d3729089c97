// The DAW button edit panel in a real window on the display, bound to the
// first record button, edited by X input as a user would: pick "CC" in the
// mode box, type 74 into the controller box.  The engine and a saved
// preset file then hold the new mode and controller.
#include "editor/panels/PanelWindowFixture.h"
#include "editor/panels/daw/ButtonEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <X11/keysym.h>

#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;
using PanelHarness::Bytes;

constexpr int32_t kFirst = 4062;
constexpr const char* kPanel = "*/dawPresetEditor/editPanel/buttonEditPanel";

using ButtonEditPanelGuiTest = PanelTest::PanelWindowFixture;

TEST_F(ButtonEditPanelGuiTest, PickCCAndTypeControllerNumber)
{
    // The panel under the bench's top control, which a real window shows.
    const auto panel = DynamicCastRCPtr<LCommonButtonEditPanel>(bench.Create(kPanel));
    ASSERT_TRUE(panel) << bench.error;
    panel->SetVisible(true);
    // The top control takes the layout of the panel's host, so that it is
    // shown (and hit) like the host in the program.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kPanel, 700, 220));
    panel->SetVisible(true);
    ASSERT_TRUE(panel->GetMode()->GetComboBox()->IsVisible(true));
    ASSERT_TRUE(bench.Bind(kFirst, 0)) << bench.error;
    ASSERT_TRUE(ShowAndFocus(*window));
    // The DAW default: Mackie, no pages.
    ASSERT_EQ(EngineBytes(kFirst + 1), Bytes{7});
    ASSERT_FALSE(panel->GetTabControl()->IsVisible());

    // Pick "CC" in the mode box.
    const RCPtr<LComboBox> modes = panel->GetMode()->GetComboBox();
    ASSERT_TRUE(modes);
    // Item 0 ("CC"); the open list may have scrolled to the chosen
    // "Mackie", so it is scrolled to the top first.
    ASSERT_NO_FATAL_FAILURE(PickItem(modes, 0, XK_Home));
    ASSERT_TRUE(Until([&] { return EngineBytes(kFirst + 1) == Bytes{0}; }));
    ASSERT_TRUE(Until([&] { return panel->GetTabControl()->IsVisible(); }));
    ASSERT_EQ(NarrowFromWide(panel->GetTabControl()->GetSelectedTabName()), NarrowFromWide(WideString(u"cc")));

    // Type 74 into the controller box of the CC page.
    const auto cc = SV::DynamicCastRCPtr<LVariantBufferSetterParameterPanel>(
        bench.Resolve("tabControl/pageHolder/cc/cc"));
    ASSERT_TRUE(cc && cc->GetParameterControl());
    const auto box = SV::DynamicCastRCPtr<LNumericUpDown>(
        cc->GetParameterControl()->FindChildByName(WideString(u"numericUpDown")));
    ASSERT_TRUE(box && box->GetTextBox());
    ASSERT_NO_FATAL_FAILURE(TypeInto(box->GetTextBox(), {XK_7, XK_4}));
    ASSERT_TRUE(Until([&] { return EngineBytes(kFirst + 2) == Bytes{0x4A}; }));
    EXPECT_EQ(EngineBytes(kFirst + 1), Bytes{0x00});
    EXPECT_EQ(int(std::lround(cc->GetShownNumber())), 74);

    // The saved preset file holds both.
    Bytes bytes;
    ASSERT_NO_FATAL_FAILURE(SaveAndRead("panel.VelunarPro49DawPreset", bytes));
    ASSERT_GT(bytes.size(), 101650u);
    EXPECT_EQ(bytes[101625], 0x00);
    EXPECT_EQ(bytes[101650], 0x4A);
}

} // namespace
