// The hot-key group in a real window on the display, its first panel bound
// to the metronome's hot key, edited by X input as a user would: pick "CC"
// in the mode box, type 64 into the controller box.  The engine and a saved
// preset file then hold the new mode and controller.
#include "editor/panels/PanelHarness.h"
#include "editor/panels/daw/HotKeyEditPanel.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"
#include "framework/runtime/ScratchFolder.h"
#include "platform/gui/WindowTestSupport.h"

#include <X11/keysym.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;
using PanelHarness::Bytes;

constexpr int32_t kMetronomeKey = 8890;
constexpr int32_t kMetronomeIndex = 16;
constexpr const char* kGroup = "*/dawPresetEditor/editPanel/hotKeyGroupEditPanel";

class HotKeyGuiTest : public ::testing::Test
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
        hotKey = nullptr;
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

    bool Until(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            bench.Pump();
            return done();
        });
    }

    PanelHarness::Bench bench;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LHotKeyEditPanel> hotKey;
};

TEST_F(HotKeyGuiTest, MetronomeKeyToCCSixtyFour)
{
    const RCPtr<LControl> group = bench.Create(kGroup);
    ASSERT_TRUE(group) << bench.error;
    group->SetVisible(true);
    hotKey = DynamicCastRCPtr<LHotKeyEditPanel>(group->FindChildByName(WideString(u"hotkey1")));
    ASSERT_TRUE(hotKey);
    Platform::OSWindowSetup setup;
    setup.title = WideString(u"hotKeyGroupEditPanel");
    setup.clientRect = RectL(40, 30, 860, 340);
    OSWindow* window = OSWindow::Create(RCPtr<LRenderer>(renderer), setup);
    ASSERT_NE(window, nullptr);
    bench.window->SetRootControl(nullptr);
    window->GetRootWindow()->SetRootControl(RCPtr<LControl>(bench.top));
    RCPtr<LControlDescriptor> host;
    ASSERT_TRUE(bench.FindElement(kGroup, host) && host);
    bench.top->ApplyDescriptor(host);
    bench.top->SetRect(PointT<double>(0, 0), PointT<double>(860, 340));
    bench.top->SetVisible(true);
    bench.top->SetLookIndex(0, true);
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
    ASSERT_EQ(PanelHarness::Bench::EngineBytes(kMetronomeKey + 1), Bytes{19});
    ASSERT_FALSE(hotKey->GetCCNumber()->IsVisible());

    // Pick "CC" in the mode box.
    const RCPtr<LComboBox> modes = hotKey->GetMode()->GetComboBox();
    ASSERT_TRUE(modes && modes->IsVisible(true));
    ClickOn(*window, RCPtr<LControl>(modes));
    ASSERT_TRUE(Until([&] { return modes->IsOpen(); }));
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
    ASSERT_TRUE(Until([&] { return PanelHarness::Bench::EngineBytes(kMetronomeKey + 1) == Bytes{0}; }));
    ASSERT_TRUE(Until([&] { return hotKey->GetCCNumber()->IsVisible(); }));
    EXPECT_FALSE(hotKey->GetKey()->IsVisible());

    // Type 64 into the controller box.
    const auto& cc = hotKey->GetCCNumber();
    ASSERT_TRUE(cc->GetParameterControl());
    const auto box = DynamicCastRCPtr<LNumericUpDown>(
        cc->GetParameterControl()->FindChildByName(WideString(u"numericUpDown")));
    ASSERT_TRUE(box && box->GetTextBox());
    ClickOn(*window, RCPtr<LControl>(box->GetTextBox()));
    ASSERT_TRUE(Until([&] { return box->GetTextBox()->HasFocus(); }));
    Press(XK_End);
    for (int i = 0; i < 4; ++i)
        Press(XK_BackSpace);
    Press(XK_6);
    Press(XK_4);
    Press(XK_Return);
    ASSERT_TRUE(Until([&] { return PanelHarness::Bench::EngineBytes(kMetronomeKey + 2) == Bytes{0x40}; }));
    EXPECT_EQ(PanelHarness::Bench::EngineBytes(kMetronomeKey + 1), Bytes{0x00});
    EXPECT_EQ(int(std::lround(cc->GetShownNumber())), 64);

    // The saved preset file holds both.
    TestSupport::ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::filesystem::path file = folder.path / "hotkey.VelunarPro49DawPreset";
    ASSERT_TRUE(bench.Save(file.string())) << bench.error;
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 222350u);
    EXPECT_EQ(bytes[222325], 0x00);
    EXPECT_EQ(bytes[222350], 0x40);
}

} // namespace
