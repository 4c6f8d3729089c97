// The panel window tests' fixture: the panels' bench (PanelHarness.h) with
// its top control in a real window on the display, driven by X input as a
// user would drive it.
//
//   OpenWindow("*/editPanel/buttonEditPanel", 700, 220)
//                          a window of that client size, titled after the
//                          element, showing the bench's top control laid
//                          out like the element (shown and hit like it is
//                          in the program); not yet shown
//   ShowAndFocus(*window)  (WindowTestSupport.h) shows it and focuses it
//   ClickOn(control)       a left click on the control's middle
//   Press(XK_Return)       a key pressed and released
//   PickItem(combo, item, XK_Home)
//                          the combo box opened by a click, its list
//                          scrolled by the key when the item's row is not
//                          shown, the row clicked
//   TypeInto(textBox, {XK_7, XK_4})
//                          a click into the text box, End and four
//                          Backspaces, the keys, Return
//   Until(done)            runs the loop and the bench's pump until done
//   SaveAndRead(name, bytes)
//                          the bench's preset saved as a file of that name
//                          in a scratch folder, and read back
//
// The test keeps its panels in locals, released before the window and the
// bench go.
#pragma once

#include "editor/panels/PanelHarness.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/TextBox.h"
#include "framework/runtime/ScratchFolder.h"
#include "platform/gui/WindowTestSupport.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

namespace PanelTest
{

class PanelWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WindowTest::HasDisplay())
            GTEST_SKIP() << "no X display";
        WindowTest::EventLoop::Get().Reset();
        ASSERT_TRUE(bench.Start()) << bench.error;
        renderer = SV::LGDIRenderer::Create();
        WindowTest::EventLoop::Get().SetPump([this](bool idle) { return bench.app->ProcessNotifications(idle); },
                                             [this] { return bench.app->IsExiting(); });
    }

    void TearDown() override
    {
        if (!WindowTest::HasDisplay())
            return;
        if (bench.top)
            bench.top->Unbind();
        WindowTest::OSWindow::DestroyAll();
        window = nullptr;
        WindowTest::Settle();
        WindowTest::EventLoop::Get().SetPump(nullptr, nullptr);
        WindowTest::EventLoop::Get().Reset();
        bench.Stop();
        renderer = nullptr;
        WindowTest::Settle();
    }

    // Sets window (see the top of the file); the element's path is the
    // bench's (Bench::FindElement).
    void OpenWindow(const std::string& element, int32_t width, int32_t height)
    {
        SV::Platform::OSWindowSetup setup;
        setup.title = SV::WideFromNarrow(SV::NarrowString(element.substr(element.rfind('/') + 1).c_str()));
        setup.clientRect = SV::RectL(40, 30, width, height);
        window = WindowTest::OSWindow::Create(SV::RCPtr<SV::LRenderer>(renderer), setup);
        ASSERT_NE(window, nullptr);
        bench.window->SetRootControl(nullptr);
        window->GetRootWindow()->SetRootControl(SV::RCPtr<SV::LControl>(bench.top));
        SV::RCPtr<SV::LControlDescriptor> host;
        ASSERT_TRUE(bench.FindElement(element, host) && host);
        bench.top->ApplyDescriptor(host);
        bench.top->SetRect(SV::PointT<double>(0, 0), SV::PointT<double>(width, height));
        bench.top->SetVisible(true);
        bench.top->SetLookIndex(0, true);
    }

    void ClickOn(const SV::RCPtr<SV::LControl>& control)
    {
        const SV::PointT<double> origin = control->GetOriginInRoot();
        const SV::RectD frame = control->GetFrameRect();
        const SV::PointT<int32_t> at = WindowTest::OnScreen(*window, int32_t(origin.x + frame.width / 2),
                                                            int32_t(origin.y + frame.height / 2));
        WindowTest::MovePointer(at.x, at.y);
        WindowTest::Click(1);
        WindowTest::Settle();
    }

    static void Press(unsigned long keysym)
    {
        WindowTest::Key(keysym, true);
        WindowTest::Key(keysym, false);
    }

    void PickItem(const SV::RCPtr<SV::LComboBox>& combo, int32_t item, unsigned long scrollKey)
    {
        ClickOn(SV::RCPtr<SV::LControl>(combo));
        ASSERT_TRUE(Until([&] { return combo->IsOpen(); }));
        const SV::RCPtr<SV::LListBox> list = combo->GetListBox();
        ASSERT_TRUE(list);
        if (list->GetRowIndex(item) < 0)
        {
            Press(scrollKey);
            ASSERT_TRUE(Until([&] { return list->GetRowIndex(item) >= 0; }));
        }
        const SV::RCPtr<SV::LListBoxItem> row = list->GetRowControl(list->GetRowIndex(item));
        ASSERT_TRUE(row);
        ClickOn(SV::RCPtr<SV::LControl>(row));
    }

    void TypeInto(const SV::RCPtr<SV::LTextBox>& box, std::initializer_list<unsigned long> keys)
    {
        ClickOn(SV::RCPtr<SV::LControl>(box));
        ASSERT_TRUE(Until([&] { return box->HasFocus(); }));
        Press(XK_End);
        for (int i = 0; i < 4; ++i)
            Press(XK_BackSpace);
        for (const unsigned long key : keys)
            Press(key);
        Press(XK_Return);
    }

    bool Until(const std::function<bool()>& done)
    {
        return WindowTest::PumpUntil([&] {
            bench.Pump();
            return done();
        });
    }

    void SaveAndRead(const std::string& name, PanelHarness::Bytes& bytes)
    {
        TestSupport::ScratchFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::filesystem::path file = folder.path / name;
        ASSERT_TRUE(bench.Save(file.string())) << bench.error;
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static PanelHarness::Bytes EngineBytes(int32_t id) { return PanelHarness::Bench::EngineBytes(id); }

    PanelHarness::Bench bench;
    SV::RCPtr<SV::LGDIRenderer> renderer;
    WindowTest::OSWindow* window = nullptr;
};

} // namespace PanelTest
