// The panel tests' fixture: the bench of PanelHarness.h (the application
// headless on the program's own skins and tables, the engine at its
// defaults, a test top control implementing IRootModule over the engine)
// started for each test.
//
//   PanelFixture::Make("*/buttonEditPanel")   a real skin element, built
//                                              under the test top control
//   Bind(first, index)                         binds it, publishes its block
//   Child<T>("cc/comboBox")                    a control under the panel
//   top->edits                                 every edit that reached the
//                                              top (echoes marked)
//   EngineBytes(id), SetEngineBytes(id, b)     the engine's values
//   Pump()                                     delivers the posted changes
#pragma once

#include "editor/panels/PanelHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace PanelTest
{

using PanelHarness::Bytes;
using PanelHarness::Edit;
using PanelHarness::LTestTopControl;

class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bench.Start()) << bench.error;
        top = bench.top;
    }

    void TearDown() override
    {
        top = nullptr;
        bench.Stop();
    }

    // The element at path (see Bench::FindElement), built; fails the test
    // when it does not build.
    SV::RCPtr<SV::LControl> Make(const std::string& path)
    {
        const SV::RCPtr<SV::LControl> made = bench.Create(path);
        EXPECT_TRUE(made) << path << ": " << bench.error;
        top->edits.clear();
        return made;
    }

    template <class T>
    SV::RCPtr<T> MakeAs(const std::string& path)
    {
        const SV::RCPtr<T> made = SV::DynamicCastRCPtr<T>(Make(path));
        EXPECT_TRUE(made) << path << " is not of the expected class";
        return made;
    }

    // Binds the panel at (top, first, index) and publishes its block.
    void Bind(int32_t first, int32_t index = 0)
    {
        ASSERT_TRUE(bench.Bind(first, index)) << bench.error;
    }

    template <class T = SV::LControl>
    SV::RCPtr<T> Child(const std::string& path) const
    {
        return SV::DynamicCastRCPtr<T>(bench.Resolve(path));
    }

    void Pump() { bench.Pump(); }

    static Bytes EngineBytes(int32_t id) { return PanelHarness::Bench::EngineBytes(id); }
    static SV::SVRESULT SetEngineBytes(int32_t id, const Bytes& bytes)
    {
        return PanelHarness::Bench::SetEngineBytes(id, bytes);
    }

    // The edits that went on to the engine (not echoes).
    std::vector<Edit> SentEdits() const
    {
        std::vector<Edit> sent;
        for (const Edit& edit : top->edits)
            if (!edit.echo)
                sent.push_back(edit);
        return sent;
    }

    PanelHarness::Bench bench;
    SV::RCPtr<LTestTopControl> top;
};

} // namespace PanelTest
