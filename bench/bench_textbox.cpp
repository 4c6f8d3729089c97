// The text box with a long text, headless: a window of 400 x 100 with the
// Cairo-backed renderer, a text box of 300 x 24 (Arial 10) holding 10,000
// characters (words of 3 to 9 letters between single spaces), focused.
//
// Goals (each goal benchmark and its reference run in the same program):
//   BM_InsertCharacterInTheMiddle  typing one character at the middle of the
//       text within 4x BM_MeasureWholeText (this includes measuring where
//       every character stands, which each text change does once for the
//       caret);
//   BM_ClickPlacesCaret            a press and release over the text placing
//       the caret (the positions kept from the last change), scrolled to the
//       middle of the text, within 4x BM_MeasureWholeText.
// BM_MeasureWholeText: one MeasureText of the whole 10,000 characters, two
// texts measured in turn so that each measurement lays its text out anew.
#include "BenchScene.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/TextBox.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace SV;

namespace
{

constexpr int kLength = 10000;

std::u16string LongText()
{
    std::mt19937 random(21);
    std::u16string text;
    while (text.size() < size_t(kLength))
    {
        const int letters = 3 + int(random() % 7);
        for (int i = 0; i < letters; ++i)
            text += char16_t(u'a' + random() % 26);
        text += u' ';
    }
    text.resize(size_t(kLength));
    return text;
}

std::string Skins()
{
    std::string material = "<Colorizers>";
    const char* colours[][2] = {
        {"white", "0xFFFFFFFF"}, {"black", "0xFF000000"}, {"blue", "0xFF3050C0"}, {"gray", "0xFFC0C0C0"}};
    for (const auto& c : colours)
        material +=
            std::string("<Colorizer Name=\"") + c[0] + "\" ColorType=\"SolidFill\" Color=\"" + c[1] + "\"/>";
    material += "</Colorizers><Parts>";
    for (const auto& c : colours)
        material += std::string("<Part Name=\"p_") + c[0] +
                    "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + c[0] + "\"/>";
    material +=
        "</Parts><Looks><Look Name=\"gray\"><ClientPart Name=\"p_gray\" OffsetLeft=\"0\" OffsetTop=\"0\" "
        "OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    for (const auto& [name, back, text] :
         {std::tuple{"box", "p_white", "p_black"}, std::tuple{"boxSelected", "p_blue", "p_white"}})
        material +=
            std::string("<Look Name=\"") + name + "\"><ClientPart Name=\"" + back +
            "\" OffsetLeft=\"2\" OffsetTop=\"2\" OffsetRight=\"-2\" OffsetBottom=\"-2\"/><TextProperties "
            "TextLeftRel=\"0\" TextLeftAbs=\"2\" TextRightRel=\"1\" TextRightAbs=\"-2\" TextHAlign=\"0\" "
            "TextTopRel=\"0\" TextTopAbs=\"2\" TextBottomRel=\"1\" TextBottomAbs=\"-2\" TextVAlign=\"0\" "
            "TextForegroundPart=\"" +
            text + "\"/></Look>";
    material +=
        "</Looks><LookLists><LookList Name=\"L_gray\" NumLooks=\"1\"><Look Name=\"gray\" Index=\"0\"/>"
        "</LookList><LookList Name=\"L_box\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        material += std::string("<Look Name=\"") + (i == 10 || i == 11 ? "boxSelected" : "box") +
                    "\" Index=\"" + std::to_string(i) + "\"/>";
    material += "</LookList></LookLists>";
    const std::string box =
        "<SubControl Class=\"Framework.TextBox\" Name=\"box\" XPositionAbs=\"10\" "
        "YPositionAbs=\"10\" XSizeAbs=\"300\" YSizeAbs=\"24\" TabStop=\"1\" FontName=\"Arial\" "
        "FontSize=\"10\"><Skin Name=\"s_box\" LookList=\"L_box\"/></SubControl>";
    const std::string root =
        "<SubControl Class=\"Bench.Plain\" Name=\"root\" XSizeAbs=\"400\" YSizeAbs=\"100\">"
        "<Skin Name=\"s_root\" LookList=\"L_gray\"/>" +
        box + "</SubControl>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">" +
           material + "<Skins><Skin Name=\"boxes\">" + root +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices platformWindow{400, 100};
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LRootWindow> window;
    RCPtr<LTextBox> box;
    std::u16string text = LongText();

    Scene()
    {
        BenchScene::RegisterDocument("BENCH_TEXTBOX_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_TEXTBOX_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Framework.TextBox"), &CreateTextBox);
        app = BenchScene::CreateApp(factory, u"root");
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        renderer = LGDIRenderer::Create();
        renderer->InitRenderContextInfo(RectL(0, 0, 400, 100), nullptr, false, context);
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        RCPtrArray<LControl> found;
        window->GetRootControl()->FindDescendantsByName(WideString(u"box"), found);
        if (found.GetCount() > 0)
            box = DynamicCastRCPtr<LTextBox>(found.GetItem(0));
        box->SetFocus(true);
        box->SetText(WideString(text.c_str(), uint32_t(text.size())));
    }

    ~Scene()
    {
        box = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        context = nullptr;
        renderer = nullptr;
        app = nullptr;
    }

    void Click(int32_t x)
    {
        platformWindow.pointer = PointT<int32_t>(x, 22);
        window->OnMouseMove(platformWindow.pointer, 0);
        window->OnMouseButton(0, kMouseButtonLeft, 0, platformWindow.pointer);
        window->OnMouseButton(1, kMouseButtonLeft, 0, platformWindow.pointer);
    }
};

void BM_MeasureWholeText(benchmark::State& state)
{
    Scene scene;
    std::u16string other = scene.text;
    other[size_t(kLength / 2)] = u'#';
    const WideString texts[2] = {WideString(scene.text.c_str(), uint32_t(kLength)),
                                 WideString(other.c_str(), uint32_t(kLength))};
    int turn = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.renderer->MeasureText(texts[turn], scene.box->GetFont()));
        turn ^= 1;
    }
}
BENCHMARK(BM_MeasureWholeText)->Unit(benchmark::kMicrosecond);

void BM_InsertCharacterInTheMiddle(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.box->SetCaretPosition(kLength / 2, true);
        state.ResumeTiming();
        scene.box->InsertCharacter(u'x');
        state.PauseTiming();
        scene.box->DeleteRange(kLength / 2, 1);
        state.ResumeTiming();
    }
    if (scene.box->GetLength() != kLength)
        state.SkipWithError("the text changed");
}
BENCHMARK(BM_InsertCharacterInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_ClickPlacesCaret(benchmark::State& state)
{
    Scene scene;
    // Halfway through the text, so that the search runs over all of it.
    scene.box->SetScrollOffset(PointT<double>(20000, 0));
    int32_t x = 20;
    for (auto _ : state)
    {
        scene.Click(x);
        x = x >= 300 ? 20 : x + 7;
    }
    state.counters["caret"] = scene.box->GetCaretPosition();
}
BENCHMARK(BM_ClickPlacesCaret)->Unit(benchmark::kMicrosecond);

} // namespace
