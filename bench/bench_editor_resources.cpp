// The editor's own resources as the program embeds them:
// - loading "APP_SKINS" and "APP_STRINGS" with the control factory, against
//   Expat alone parsing the same bytes with empty handlers (the floor; the
//   goal is at most twice the floor);
// - the skins as the editor reads them at start-up, against Expat alone
//   over the skin document (goal: at most 1.2x);
// - decoding every image the first paint of "Skin1" needs (the main
//   control's tree), through the decoder the bitmap store uses.
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using namespace SV;

struct Bytes
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

Bytes Resource(const char* type, const char* name)
{
    Bytes b;
    FindProgramResource(std::string_view(type), std::string_view(name), b.data, b.size);
    return b;
}

// The locale the program's English texts are written for: one pass over the
// application tables.  ("en-US" takes a second pass, measured below too.)
constexpr int32_t kEnglish = 0x0009;
constexpr int32_t kEnglishUnitedStates = 0x0409;

// How a load reads the resources.
struct LoadWay
{
    // As the editor starts on a normal screen: only "Skin1" built.
    bool onDemand = false;
    // The editor's own document trusted: the body of the skin that waits is
    // passed over.
    bool trusted = false;
    // The string tables too (before the skins).
    bool strings = true;
};

void Load(benchmark::State& state, int32_t locale, LoadWay way = {})
{
    const Bytes skins = Resource("SVXML", "APP_SKINS");
    const Bytes strings = Resource("SVXML", "APP_STRINGS");
    if (!skins.size || !strings.size)
    {
        state.SkipWithError("the editor's resources are not embedded");
        return;
    }
    for (auto _ : state)
    {
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"PresetEditor"));
        factory->SetTrustBuiltInDocuments(way.trusted);
        if (way.onDemand)
            factory->SetSkinsOnDemand(true, [] { return int32_t(1); });
        if ((way.strings && factory->LoadStringTables(WideString(u"::APP_STRINGS"),
                                                      WideString(u"::NO_FRAMEWORK_STRINGS"), locale) != S_OK) ||
            factory->LoadSkins(WideString(u"::APP_SKINS")) != S_OK)
            state.SkipWithError("load failed");
        state.PauseTiming();
        factory = nullptr;
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(skins.size + (way.strings ? strings.size : 0));
}

void BM_EditorResourcesLoad(benchmark::State& state)
{
    Load(state, kEnglish);
}
BENCHMARK(BM_EditorResourcesLoad)->Unit(benchmark::kMillisecond);

void BM_EditorResourcesLoadOnDemand(benchmark::State& state)
{
    Load(state, kEnglish, {.onDemand = true});
}
BENCHMARK(BM_EditorResourcesLoadOnDemand)->Unit(benchmark::kMillisecond);

void BM_EditorResourcesLoadEnUs(benchmark::State& state)
{
    Load(state, kEnglishUnitedStates);
}
BENCHMARK(BM_EditorResourcesLoadEnUs)->Unit(benchmark::kMillisecond);

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

bool ParseOnly(const Bytes& bytes)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    const bool ok = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data), int(bytes.size), 1) ==
                    XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

void BM_EditorResourcesExpatFloor(benchmark::State& state)
{
    const Bytes skins = Resource("SVXML", "APP_SKINS");
    const Bytes strings = Resource("SVXML", "APP_STRINGS");
    for (auto _ : state)
    {
        if (!ParseOnly(strings) || !ParseOnly(skins))
            state.SkipWithError("parse failed");
    }
}
BENCHMARK(BM_EditorResourcesExpatFloor)->Unit(benchmark::kMillisecond);

// The skins alone, read as the editor reads them at start-up on a normal
// screen: its own document trusted, only "Skin1" built, the body of the
// skin that waits passed over; against Expat alone over the same bytes
// (goal: at most 1.2x).
void BM_EditorSkinsAtStartUp(benchmark::State& state)
{
    Load(state, kEnglish, {.onDemand = true, .trusted = true, .strings = false});
}
BENCHMARK(BM_EditorSkinsAtStartUp)->Unit(benchmark::kMillisecond);

void BM_EditorSkinsExpatFloor(benchmark::State& state)
{
    const Bytes skins = Resource("SVXML", "APP_SKINS");
    for (auto _ : state)
    {
        if (!ParseOnly(skins))
            state.SkipWithError("parse failed");
    }
}
BENCHMARK(BM_EditorSkinsExpatFloor)->Unit(benchmark::kMillisecond);

void AddPartImage(const LVisualPartDescriptor* part, std::set<std::string>& files)
{
    if (part && !part->GetImage().file.IsEmpty())
    {
        const NarrowString narrow = NarrowFromWide(part->GetImage().file);
        files.insert(std::string(narrow.GetData(), narrow.GetLength()));
    }
}

// The image files of every look the main control's tree of one skin can show.
std::set<std::string> FirstPaintImages(const LControlFactory& factory, int32_t skin)
{
    std::set<std::string> files;
    std::vector<const LControlDescriptor*> pending;
    const RCPtr<LControlDescriptor>& root = factory.GetSkinSet().GetItem(unsigned(skin));
    for (int32_t i = 0; i < root->GetChildren().GetCount(); ++i)
        if (root->GetChildren().GetItem(unsigned(i))->GetName() == WideString(u"mainControl"))
            pending.push_back(root->GetChildren().GetItem(unsigned(i)).Get());
    while (!pending.empty())
    {
        const LControlDescriptor* d = pending.back();
        pending.pop_back();
        if (d->GetSkin() && d->GetSkin()->GetLookList())
        {
            const LLookList& list = *d->GetSkin()->GetLookList();
            for (int32_t i = 0; i < list.GetCount(); ++i)
            {
                const LLookDescriptor* look = list.GetItem(unsigned(i)).Get();
                if (!look)
                    continue;
                if (look->GetClientPart())
                    AddPartImage(look->GetClientPart()->GetPart().Get(), files);
                for (int32_t p = 0; p < look->GetDockedParts().GetCount(); ++p)
                    AddPartImage(look->GetDockedParts().GetItem(unsigned(p))->GetPart().Get(), files);
                AddPartImage(look->GetTextForegroundPart().Get(), files);
            }
        }
        for (int32_t i = 0; i < d->GetChildren().GetCount(); ++i)
            pending.push_back(d->GetChildren().GetItem(unsigned(i)).Get());
    }
    return files;
}

void BM_DecodeFirstPaintImages(benchmark::State& state)
{
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"PresetEditor"));
    if (factory->Load(WideString(u"::"), kEnglish) != S_OK || factory->GetSkinSet().GetCount() != 2)
    {
        state.SkipWithError("the editor's resources are not embedded");
        return;
    }
    std::vector<Bytes> images;
    for (const std::string& file : FirstPaintImages(*factory, 1))
    {
        Bytes b;
        if (FindProgramResource("GDIPLUS", MakeProgramResourceName(WideFromNarrow(NarrowString(file.substr(2).c_str()))),
                                b.data, b.size))
            images.push_back(b);
    }
    int64_t pixels = 0;
    for (auto _ : state)
    {
        pixels = 0;
        for (const Bytes& b : images)
        {
            Platform::PixelImage image;
            if (!Platform::DecodePng(b.data, b.size, image))
                state.SkipWithError("decode failed");
            pixels += int64_t(image.width) * image.height;
            benchmark::DoNotOptimize(image.pixels.data());
        }
    }
    state.counters["images"] = double(images.size());
    state.counters["pixels"] = double(pixels);
}
BENCHMARK(BM_DecodeFirstPaintImages)->Unit(benchmark::kMillisecond);

} // namespace
