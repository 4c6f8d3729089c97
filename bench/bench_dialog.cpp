// Running a dialog, headless: the application's DoModal puts the dialog as
// root control into a new root window over a fake platform window, whose
// modal loop clicks "buttonOK" (pointer move, press, release) before its
// first pump pass and pumps the application until the window is told
// EndModal.  A main window stays open behind the dialog.
//
// Goal:
//   BM_RunDialog   a dialog (400 x 300: a text box holding the focus, a
//       label, "buttonOK" and "buttonCancel") created by its skin name, run
//       with LDialog::DoModal, ended by the click on "buttonOK" and
//       returned (the window taken down, the dialog released) at most 2 ms
//       per iteration.
// Counters: "result", DoModal's answer (1, or the click missed); "passes",
// the pump passes of the last modal loop (1).
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/Dialog.h"
#include "framework/controls/Label.h"
#include "framework/controls/Scrollbar.h"
#include "framework/controls/TextBox.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;

namespace
{

using BenchScene::Control;

std::string Place(int x, int y, int w, int h)
{
    return "XPositionAbs=\"" + std::to_string(x) + "\" YPositionAbs=\"" + std::to_string(y) +
           "\" XSizeAbs=\"" + std::to_string(w) + "\" YSizeAbs=\"" + std::to_string(h) +
           "\" FontName=\"Arial\" FontSize=\"10\"";
}

std::string Skins()
{
    using namespace BenchScene;
    // A text on a colour: the text box, the label and the buttons.
    const std::string material =
        Material({kWhite, kGray, kBlack},
                 TextLook("text", "p_white", "p_black") + TextLook("textGray", "p_gray", "p_black"),
                 LookList("L_white", {"text"}) + FourteenLooks("L_fourteen", "text", "textGray", "text"));

    const std::string dialog = Control(
        "Bench.Dialog", "dialog", Place(0, 0, 400, 300), "L_white",
        Control("Framework.TextBox", "textBox", Place(10, 10, 200, 20) + " TabStop=\"1\"", "L_fourteen") +
            Control("Framework.Label", "labelInfo", Place(10, 40, 200, 20), "L_white") +
            Control("Framework.Button", "buttonOK", Place(230, 260, 70, 24) + " TabStop=\"2\"",
                    "L_fourteen") +
            Control("Framework.Button", "buttonCancel", Place(310, 260, 70, 24) + " TabStop=\"3\"",
                    "L_fourteen"));
    const std::string root = Control("Bench.Plain", "root", "XSizeAbs=\"800\" YSizeAbs=\"600\"", "L_white");
    return Document(material, "dialogs", root + dialog);
}

// The dialog's platform window: a client area of 400 x 300 whose modal loop
// clicks at (265, 272), the middle of "buttonOK", then pumps.
class ModalWindow : public NullWindowServices
{
public:
    ModalWindow(LFrameworkApp& owner, LRootWindow*& shown)
        : NullWindowServices(400, 300), app(owner), window(shown)
    {
    }

    bool ended = false;
    int32_t code = 0;
    uint32_t buttons = 0;
    int32_t passes = 0;

    SVRESULT EndModal(int32_t result) override
    {
        ended = true;
        code = result;
        return S_OK;
    }
    bool IsModal() override { return true; }
    uint32_t GetMouseButtons() override { return buttons; }
    int32_t RunModalLoop() override
    {
        for (passes = 0; !ended && passes < 10; ++passes)
        {
            if (passes == 0 && window != nullptr)
            {
                pointer = PointT<int32_t>(265, 272);
                window->OnMouseMove(pointer, 0);
                buttons = uint32_t(kMouseButtonLeft);
                window->OnMouseButton(0, kMouseButtonLeft, 0, pointer);
                buttons = 0;
                window->OnMouseButton(1, kMouseButtonLeft, 0, pointer);
            }
            app.ProcessNotifications(true);
        }
        return ended ? code : -1;
    }

private:
    LFrameworkApp& app;
    LRootWindow*& window;
};

// The headless application with a DoModal of the program's kind.
class DialogApp : public LHeadlessApp
{
public:
    using LHeadlessApp::LHeadlessApp;

    RCPtr<LRenderer> renderer;
    int32_t lastPasses = 0;

    int32_t DoModal(const RCPtr<LControl>& control) override
    {
        LRootWindow* shown = nullptr;
        ModalWindow platformWindow(*this, shown);
        int32_t answer = E_FAIL;
        {
            const RCPtr<LRootWindow> window = LRootWindow::Create(renderer, &platformWindow);
            AddRootWindow(window);
            window->SetRootControl(control);
            shown = window.Get();
            answer = platformWindow.RunModalLoop();
            shown = nullptr;
            window->SetRootControl(nullptr);
            RemoveRootWindow(window);
        }
        lastPasses = platformWindow.passes;
        return answer;
    }

protected:
    ~DialogApp() override = default;
};

// The main window over a platform window of 800 x 600; dialogs are painted
// by the same software renderer.
struct Scene : BenchScene::Scene<DialogApp>
{
    Scene()
        : BenchScene::Scene<DialogApp>(
              BenchScene::CreateFactory("BENCH_DIALOG_SKINS", Skins(),
                                        {{u"Bench.Plain", &CreateControlOfClass<LControl>},
                                         {u"Bench.Dialog", &CreateDialog},
                                         {u"Framework.Button", &CreateButton},
                                         {u"Framework.Label", &CreateLabel},
                                         {u"Framework.TextBox", &CreateTextBox},
                                         {u"Framework.ScrollBar", &CreateScrollbar}}),
              800, 600, BenchScene::Painter::Software)
    {
        app->renderer = RCPtr<LRenderer>(renderer);
    }
};

void BM_RunDialog(benchmark::State& state)
{
    Scene scene;
    int32_t result = 0;
    for (auto _ : state)
    {
        RCPtr<LDialog> dialog = DynamicCastRCPtr<LDialog>(scene.app->CreateControl(WideString(u"dialog")));
        result = dialog ? dialog->DoModal() : E_FAIL;
        dialog = nullptr;
        benchmark::DoNotOptimize(result);
    }
    state.counters["result"] = result;
    state.counters["passes"] = scene.app->lastPasses;
}
BENCHMARK(BM_RunDialog)->Unit(benchmark::kMicrosecond);

} // namespace
