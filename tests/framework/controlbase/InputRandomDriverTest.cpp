// The control base's input under a seeded random driver: a generated tree in
// a window over a fake platform window and the fake clock, fed pointer,
// wheel, key and Tab events through the root window's entry points, mixed
// with enabling, hiding, detaching and re-attaching controls, re-applying
// the skin, and changes the controls' own handlers make in the middle of an
// event.  After every event no focus, saved focus, hover, tool tip, capture
// or drop target is left on a control outside the tree, and the controls'
// flags agree with the window; at rest (buttons up, two seconds of idle
// passes) no idle tick is registered or held, but by a control below a
// detached one, which keeps its requests for when its subtree comes back.
// Runs under AddressSanitizer in the test command too.
#include "InputDriverSupport.h"

#include <gtest/gtest.h>

#include <deque>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace InputDriver;

// The run: eight seeds of 12,500 events make 100,000; a rest after every
// kRestEvery events and at the end.  The seeds were picked so that each
// fault this driver found in the control base (see InputReentrancyTest.cpp)
// is found again by at least one of them when its mend is taken out;
// faults found only by longer runs have their own tests there.
constexpr int64_t kEventsPerSeed = 12500;
constexpr int64_t kRestEvery = 2500;

struct RunCase
{
    uint64_t seed;
    // Size of the generated tree.
    int controls;
};

class InputRandomDriverTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(InputRandomDriverTest, NoInputStateOutlivesItsControlsPlaceInTheTree)
{
    const int64_t liveBefore = LControl::GetLiveCount();
    {
        Driver driver(GetParam().seed, GetParam().controls);
        ASSERT_EQ(S_OK, driver.loadResult);
        ASSERT_TRUE(driver.window->GetRootControl());
        ASSERT_EQ(GetParam().controls, driver.pool.GetCount());

        std::deque<std::string> recent;
        // Steps that ended with the state the run is meant to stress.
        int64_t captured = 0;
        int64_t focused = 0;
        int64_t hovered = 0;
        int64_t outside = 0;
        int64_t carried = 0;
        std::string failure;
        for (int64_t i = 1; i <= kEventsPerSeed && failure.empty(); ++i)
        {
            driver.Step();
            recent.push_back(std::to_string(i) + ": " + driver.last);
            if (recent.size() > 16)
                recent.pop_front();
            failure = driver.CheckReferences();
            if (failure.empty() && (i % kRestEvery == 0 || i == kEventsPerSeed))
            {
                failure = driver.Rest();
                recent.push_back(std::to_string(i) + ": rest");
            }
            captured += driver.window->GetCaptureControl() ? 1 : 0;
            focused += driver.window->GetFocusControl() ? 1 : 0;
            hovered += driver.window->GetHoverControl() ? 1 : 0;
            outside += driver.CountOutside() > 0 ? 1 : 0;
            carried += driver.CountCarried() > 0 ? 1 : 0;
        }
        std::string trail;
        for (const std::string& line : recent)
            trail += "  " + line + "\n";
        EXPECT_EQ("", failure) << "seed " << GetParam().seed << ", the last events:\n" << trail;

        if (failure.empty())
        {
            int64_t hotKeys = 0;
            for (int32_t i = 0; i < driver.pool.GetCount(); ++i)
            {
                if (DriveControl* control = AsDrive(driver.pool.GetItem(unsigned(i))))
                    hotKeys += control->hotKeys;
            }
            EXPECT_LT(0, captured);
            EXPECT_LT(0, focused);
            EXPECT_LT(0, hovered);
            EXPECT_LT(0, outside);
            EXPECT_LT(0, carried);
            EXPECT_LT(0, hotKeys);
            EXPECT_LT(0, driver.meddles);
        }
    }
    // Nothing is kept alive by a cycle the run left behind.
    EXPECT_EQ(liveBefore, LControl::GetLiveCount());
}

INSTANTIATE_TEST_SUITE_P(Seeds, InputRandomDriverTest,
                         ::testing::Values(RunCase{0x5EED0006u, 48}, RunCase{0x5EED00AFu, 64},
                                           RunCase{0x5EED00EDu, 24}, RunCase{0x5EED0084u, 14},
                                           RunCase{0x5EED0056u, 48}, RunCase{0x5EED004Cu, 14},
                                           RunCase{0x5EED002Au, 48}, RunCase{0x5EED0072u, 48}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return "Seed" + std::to_string(info.param.seed) + "Controls" +
                                    std::to_string(info.param.controls);
                         });

// The checker itself: state left on a control outside the tree is seen.
TEST(InputDriverCheckerTest, SeesFocusHoverAndIdleTicksLeftOutsideTheTree)
{
    Driver driver(0x5EED0001u, 12);
    ASSERT_EQ(S_OK, driver.loadResult);
    const RCPtr<LControl> leaf = driver.pool.GetItem(unsigned(driver.pool.GetCount() - 1));
    ASSERT_TRUE(leaf->GetParent());
    leaf->Detach();
    EXPECT_EQ("", driver.CheckReferences());
    EXPECT_EQ("", driver.Rest());

    // A window whose focus is a detached control that believes it is
    // hovered.
    const RCPtr<LControl> focus = driver.window->GetFocusControl();
    driver.window->SetFocusControl(leaf);
    leaf->OnMouseEnter();
    const std::string stale = driver.CheckReferences();
    EXPECT_NE(std::string::npos, stale.find("window focus on " + Driver::Name(leaf) + " outside the tree"))
        << stale;
    EXPECT_NE(std::string::npos, stale.find("flags left on " + Driver::Name(leaf))) << stale;
    driver.window->SetFocusControl(focus);
    leaf->OnMouseLeave();
    EXPECT_EQ("", driver.CheckReferences());

    // A detached control that still holds idle ticks.
    ASSERT_EQ(S_OK, leaf->RequestIdleTicks());
    const std::string rest = driver.Rest();
    EXPECT_NE(std::string::npos, rest.find("idle ticks held by " + Driver::Name(leaf) + " outside the tree"))
        << rest;
    leaf->ReleaseIdleTicks();

    // One held in the tree, registered with the window.
    const RCPtr<LControl> root = driver.window->GetRootControl();
    ASSERT_EQ(S_OK, root->RequestIdleTicks());
    const std::string registered = driver.Rest();
    EXPECT_NE(std::string::npos, registered.find("1 idle registration(s) left")) << registered;
    root->ReleaseIdleTicks();
    EXPECT_EQ("", driver.Rest());
}

} // namespace
