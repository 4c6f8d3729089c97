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
#include <vector>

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
    using namespace BenchScene;
    const TextPlace inset{.left = 2, .right = -2, .top = 2, .bottom = -2, .vAlign = "0", .inset = 2};
    std::vector<std::string> boxLooks;
    for (int i = 0; i < 14; ++i)
        boxLooks.push_back(i == 10 || i == 11 ? "boxSelected" : "box");
    const std::vector<Colour> colours{kWhite, kBlack, kBlue, kGray};
    const std::string material = Material(colours,
                                          PlainLooks({kGray}) + TextLook("box", "p_white", "p_black", inset) +
                                              TextLook("boxSelected", "p_blue", "p_white", inset),
                                          OneLookLists({"gray"}) + LookList("L_box", boxLooks));
    const std::string box =
        Control("Framework.TextBox", "box",
                "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"300\" YSizeAbs=\"24\" "
                "TabStop=\"1\" FontName=\"Arial\" FontSize=\"10\"",
                "L_box");
    const std::string root =
        Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"100\"", "L_gray", box);
    return Document(material, "boxes", root);
}

struct Scene : BenchScene::Scene<>
{
    RCPtr<LTextBox> box;
    std::u16string text = LongText();

    Scene()
        : BenchScene::Scene<>(BenchScene::CreateFactory("BENCH_TEXTBOX_SKINS", Skins(),
                                                        {{u"Bench.Plain", &CreateControlOfClass<LControl>},
                                                         {u"Framework.TextBox", &CreateTextBox}}),
                              400, 100, BenchScene::Painter::SoftwarePainted)
    {
        box = Find<LTextBox>(u"box");
        box->SetFocus(true);
        box->SetText(WideString(text.c_str(), uint32_t(text.size())));
    }

    ~Scene() { box = nullptr; }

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
