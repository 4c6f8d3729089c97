// The create function shared by the control classes: a control whose
// creation throws in any step after its construction leaves no trace in the
// parent it was being built into.
#include "LabelTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ButtonTest::Box;
using ControlTest::U;
using LabelTest::Scene;

// A label that throws in one step of its creation (3 ApplyDescriptor,
// 4 CreateChildren, 5 Initialize, 6 PostInitialize) when its name is the
// chosen one.
class ThrowingLabel : public LLabel
{
public:
    using LLabel::LLabel;

    // Shared by every ThrowingLabel, as the factory creates the objects and the test has no
    // instance to configure beforehand. 0 disarms the fault, because ThrowAt is only called with 3
    // to 6.
    static int& Step()
    {
        static int step = 0;
        return step;
    }
    static std::u16string& Target()
    {
        static std::u16string target;
        return target;
    }

    // Each override throws before calling its base, so the failing step has done none of LLabel's
    // work while the earlier steps are complete.
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& d) override
    {
        ThrowAt(3);
        return LLabel::ApplyDescriptor(d);
    }
    SVRESULT CreateChildren(const RCPtr<LControlDescriptor>& d) override
    {
        ThrowAt(4);
        return LLabel::CreateChildren(d);
    }
    SVRESULT Initialize() override
    {
        ThrowAt(5);
        return LLabel::Initialize();
    }
    SVRESULT PostInitialize() override
    {
        ThrowAt(6);
        return LLabel::PostInitialize();
    }

private:
    // Both the step and the name must match. With target "inner" and step 3, probe passes its own
    // step 3 and only the nested label throws. The name has to be set by construction, since step
    // 3 reads it before LLabel::ApplyDescriptor runs.
    void ThrowAt(int step)
    {
        if (Step() == step && U(GetName()) == Target())
            throw std::runtime_error("creation step failed");
    }
};

// Two nested labels of the throwing class, so a fault can hit either the control being created or
// a child inside it.
std::string Probe()
{
    return "<SubControl Class=\"Test.Throwing\" Name=\"probe\" XSizeAbs=\"50\" YSizeAbs=\"50\">"
           "<Skin Name=\"s_probe\" LookList=\"L_white\"/>"
           "<SubControl Class=\"Test.Throwing\" Name=\"inner\" XSizeAbs=\"20\" YSizeAbs=\"20\">"
           "<Skin Name=\"s_inner\" LookList=\"L_white\"/></SubControl></SubControl>";
}

TEST(CreateFunctionTest, AThrowingStepLeavesNothingHalfBuiltInTheParent)
{
    struct Case
    {
        const char16_t* target;
        int step;
    };
    const Case cases[] = {{u"probe", 3}, {u"probe", 4}, {u"probe", 5},
                          {u"probe", 6}, {u"inner", 3}, {u"inner", 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.step) + (c.target[0] == u'p' ? " probe" : " inner"));
        Scene s(Box("host", 0, 0, 200, 200, ""), std::u16string(), Probe());
        s.factory->RegisterControl(WideString(u"Test.Throwing"), &CreateControlOfClass<ThrowingLabel>);
        const RCPtr<LControl> host = s.Find(u"host");
        ASSERT_TRUE(host);
        const int32_t children = host->GetChildCount();
        // Both counts are taken once the scene stands and before the fault is armed, so any later
        // difference comes from the failed creation alone.
        const int64_t live = LControl::GetLiveCount();
        ThrowingLabel::Step() = c.step;
        ThrowingLabel::Target() = c.target;
        EXPECT_THROW(s.factory->CreateControl(s.factory->FindSkinDescriptor(WideString(u"probe")), host),
                     std::runtime_error);
        // Disarmed at once, or the second creation below would throw too. The target may stay, as
        // step 0 matches no call.
        ThrowingLabel::Step() = 0;
        EXPECT_EQ(children, host->GetChildCount());
        EXPECT_FALSE(host->FindChildByName(WideString(u"probe")));
        PointT<int32_t> local;
        // The point lies inside the 200 by 200 host; a probe left at the host's origin would be
        // hit instead.
        EXPECT_EQ(host.Get(), s.window->GetControlAtPoint(PointT<int32_t>(10, 10), local, false).Get());
        // Catches a control that left the parent but is still kept alive by a reference, which the
        // child count cannot show.
        EXPECT_EQ(live, LControl::GetLiveCount()) << "the half-built controls are gone";

        // Built again without the fault, it joins the parent complete.
        const RCPtr<LControl> probe =
            s.factory->CreateControl(s.factory->FindSkinDescriptor(WideString(u"probe")), host);
        ASSERT_TRUE(probe);
        EXPECT_TRUE(probe->IsCreated());
        EXPECT_EQ(probe.Get(), host->FindChildByName(WideString(u"probe")).Get());
        const RCPtr<LControl> inner = probe->FindChildByName(WideString(u"inner"));
        ASSERT_TRUE(inner);
        EXPECT_TRUE(inner->IsCreated());
    }
}

} // namespace
