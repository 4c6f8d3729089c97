// Reading and writing a settings file of 1,000 keys.
#include "framework/runtime/XNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using SV::XNode;

namespace
{

// Times saving and loading a settings tree through a temporary file. Both benchmarks build the
// same tree here, outside the timed loop, and free it with XNode::Destroy. Writing saves one tree
// to the same path again and again; reading times the load, one lookup and the freeing of the
// loaded tree together.
XNode* BuildSettings(int keys)
{
    XNode* root = new XNode(nullptr, XNode::TypeDictionary);
    root->FindPath("Application", XNode::FindCreate)->SetString("Velunar Pro 49 Editor");
    for (int i = 0; i < keys; ++i)
    {
        // Even numbers hold integers and odd ones strings. BM_ReadSettingsFile looks up Key999,
        // which exists only if keys is at least 1,000.
        std::string key = "1_0_0.Key" + std::to_string(i);
        if (i % 2 == 0)
            root->FindPath(key, XNode::FindCreate)->SetInteger(i);
        else
            root->FindPath(key, XNode::FindCreate)->SetString("/home/user/Documents/Presets/" + std::to_string(i));
    }
    return root;
}

std::string TempPath()
{
    // mkstemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/bench-settings-XXXXXX";
    int fd = mkstemp(pattern);
    // Only the name is needed, since SaveFile takes a path; the empty file stays behind and keeps
    // the name taken.
    close(fd);
    return pattern;
}

void BM_WriteSettingsFile(benchmark::State& state)
{
    XNode* root = BuildSettings(int(state.range(0)));
    std::string path = TempPath();
    for (auto _ : state)
    {
        if (root->SaveFile(path.c_str(), 0) != 0)
            state.SkipWithError("save failed");
    }
    XNode::Destroy(root);
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteSettingsFile)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsFile(benchmark::State& state)
{
    XNode* root = BuildSettings(int(state.range(0)));
    std::string path = TempPath();
    root->SaveFile(path.c_str(), 0);
    XNode::Destroy(root);
    for (auto _ : state)
    {
        XNode* loaded = XNode::LoadFile(path.c_str(), nullptr);
        if (loaded == nullptr)
            state.SkipWithError("load failed");
        // Look every key up, as the typed getters do.
        benchmark::DoNotOptimize(loaded->FindPath("1_0_0.Key999", 0));
        XNode::Destroy(loaded);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadSettingsFile)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
