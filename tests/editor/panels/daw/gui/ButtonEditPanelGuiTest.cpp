// The DAW button edit panel in a real window on the display, bound to the
// first record button, edited by X input as a user would: pick "CC" in the
// mode box, type 74 into the controller box.  The engine and a saved
// preset file then hold the new mode and controller.
#include "editor/panels/PanelHarness.h"
#include "editor/panels/daw/ButtonEditPanel.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"
#include "framework/runtime/ScratchFolder.h"
#include "platform/gui/WindowTestSupport.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;
using PanelHarness::Bytes;

constexpr int32_t kFirst = 4062;

class ButtonEditPanelGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no X display";
        EventLoop::Get().Reset();
        ASSERT_TRUE(bench.Start()) << bench.error;
        renderer = LGDIRenderer::Create();
        EventLoop::Get().SetPump([this](bool idle) { return bench.app->ProcessNotifications(idle); },
                                 [this] { return bench.app->IsExiting(); });
    }

    void TearDown() override
    {
        if (!HasDisplay())
            return;
        panel = nullptr;
        if (bench.top)
            bench.top->Unbind();
        OSWindow::DestroyAll();
        Settle();
        EventLoop::Get().SetPump(nullptr, nullptr);
        EventLoop::Get().Reset();
        bench.Stop();
        renderer = nullptr;
        Settle();
    }

    void ClickOn(OSWindow& window, const RCPtr<LControl>& control)
    {
        const PointT<double> origin = control->GetOriginInRoot();
        const RectD frame = control->GetFrameRect();
        const PointT<int32_t> at =
            OnScreen(window, int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height / 2));
        MovePointer(at.x, at.y);
        Click(1);
        Settle();
    }

    static void Press(unsigned long keysym)
    {
        Key(keysym, true);
        Key(keysym, false);
    }

    // Runs the loop and the panels' pump until done.
    bool Until(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            bench.Pump();
            return done();
        });
    }

    PanelHarness::Bench bench;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LCommonButtonEditPanel> panel;
};

TEST_F(ButtonEditPanelGuiTest, PickCCAndTypeControllerNumber)
{
    // The panel under the bench's top control, which a real window shows.
    panel = DynamicCastRCPtr<LCommonButtonEditPanel>(bench.Create("*/dawPresetEditor/editPanel/buttonEditPanel"));
    ASSERT_TRUE(panel) << bench.error;
    panel->SetVisible(true);
    Platform::OSWindowSetup setup;
    setup.title = WideString(u"buttonEditPanel");
    setup.clientRect = RectL(40, 30, 700, 220);
    OSWindow* window = OSWindow::Create(RCPtr<LRenderer>(renderer), setup);
    ASSERT_NE(window, nullptr);
    bench.window->SetRootControl(nullptr);
    window->GetRootWindow()->SetRootControl(RCPtr<LControl>(bench.top));
    // The top control takes the layout of the panel's host, so that it is
    // shown (and hit) like the host in the program.
    RCPtr<LControlDescriptor> host;
    ASSERT_TRUE(bench.FindElement("*/dawPresetEditor/editPanel/buttonEditPanel", host) && host);
    bench.top->ApplyDescriptor(host);
    bench.top->SetRect(PointT<double>(0, 0), PointT<double>(700, 220));
    bench.top->SetVisible(true);
    bench.top->SetLookIndex(0, true);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->GetMode()->GetComboBox()->IsVisible(true));
    ASSERT_TRUE(bench.Bind(kFirst, 0)) << bench.error;
    ASSERT_TRUE(ShowAndFocus(*window));
    // The DAW default: Mackie, no pages.
    ASSERT_EQ(PanelHarness::Bench::EngineBytes(kFirst + 1), Bytes{7});
    ASSERT_FALSE(panel->GetTabControl()->IsVisible());

    // Pick "CC" in the mode box.
    const RCPtr<LComboBox> modes = panel->GetMode()->GetComboBox();
    ASSERT_TRUE(modes);
    ClickOn(*window, RCPtr<LControl>(modes));
    ASSERT_TRUE(Until([&] { return modes->IsOpen(); }));
    // The row of item 0 ("CC"); the open list may have scrolled to the
    // chosen "Mackie", so scroll it to the top first.
    const RCPtr<LListBox> list = modes->GetListBox();
    ASSERT_TRUE(list);
    if (list->GetRowIndex(0) < 0)
    {
        Press(XK_Home);
        ASSERT_TRUE(Until([&] { return list->GetRowIndex(0) >= 0; }));
    }
    const RCPtr<LListBoxItem> first = list->GetRowControl(list->GetRowIndex(0));
    ASSERT_TRUE(first);
    ClickOn(*window, RCPtr<LControl>(first));
    ASSERT_TRUE(Until([&] { return PanelHarness::Bench::EngineBytes(kFirst + 1) == Bytes{0}; }));
    ASSERT_TRUE(Until([&] { return panel->GetTabControl()->IsVisible(); }));
    ASSERT_EQ(NarrowFromWide(panel->GetTabControl()->GetSelectedTabName()), NarrowFromWide(WideString(u"cc")));

    // Type 74 into the controller box of the CC page.
    const auto cc = SV::DynamicCastRCPtr<LVariantBufferSetterParameterPanel>(
        bench.Resolve("tabControl/pageHolder/cc/cc"));
    ASSERT_TRUE(cc && cc->GetParameterControl());
    const auto box = SV::DynamicCastRCPtr<LNumericUpDown>(
        cc->GetParameterControl()->FindChildByName(WideString(u"numericUpDown")));
    ASSERT_TRUE(box && box->GetTextBox());
    ClickOn(*window, RCPtr<LControl>(box->GetTextBox()));
    ASSERT_TRUE(Until([&] { return box->GetTextBox()->HasFocus(); }));
    Press(XK_End);
    for (int i = 0; i < 4; ++i)
        Press(XK_BackSpace);
    Press(XK_7);
    Press(XK_4);
    Press(XK_Return);
    ASSERT_TRUE(Until([&] { return PanelHarness::Bench::EngineBytes(kFirst + 2) == Bytes{0x4A}; }));
    EXPECT_EQ(PanelHarness::Bench::EngineBytes(kFirst + 1), Bytes{0x00});
    EXPECT_EQ(int(std::lround(cc->GetShownNumber())), 74);

    // The saved preset file holds both.
    TestSupport::ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::filesystem::path file = folder.path / "panel.VelunarPro49DawPreset";
    ASSERT_TRUE(bench.Save(file.string())) << bench.error;
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 101650u);
    EXPECT_EQ(bytes[101625], 0x00);
    EXPECT_EQ(bytes[101650], 0x4A);
}

} // namespace
