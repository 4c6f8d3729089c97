// Idle ticks and deferred removals: the request count never goes below 0,
// the idle handler's order, removals queued while removals are processed,
// and children that moved elsewhere before their removal came.
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

RCPtr<LControl> Child(const RCPtr<LControl>& parent, const char16_t* name)
{
    return parent->FindChildByName(WideString(name));
}

// A control that, when a child leaves it, queues the removal of the child
// named in its chain (as a closing popup may close the one it opened).
class Chain : public TestControl
{
public:
    Chain(const RCPtr<LControl>& parent, const WideString& name) : TestControl(parent, name) {}

    SVRESULT OnChildRemoved(const RCPtr<LControl>& child, int32_t index) override
    {
        TestControl::OnChildRemoved(child, index);
        const auto next = chain.find(U(child->GetName()));
        if (next != chain.end())
        {
            if (const RCPtr<LControl> follower = FindChildByName(WideString(next->second.c_str())))
                DeferRemoveChild(follower);
        }
        return S_OK;
    }

    std::map<std::u16string, std::u16string> chain;

protected:
    ~Chain() override = default;
};

// A window whose root control "top" (a Chain) holds the children a, b and c.
struct IdleFixture
{
    Fixture fixture{Skin("main", Sub("top", Sub("a") + Sub("b") + Sub("c"), "", "Test.Chain"))};
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> top;

    IdleFixture()
    {
        fixture.factory->RegisterControl(WideString(u"Test.Chain"), &CreateControlOfClass<Chain>);
        window = LRootWindow::Create(nullptr, &fake);
        window->SetRootControlByName(WideString(u"top"));
        top = window->GetRootControl();
        TestControl::Journal().clear();
    }
    ~IdleFixture()
    {
        if (window)
            window->SetRootControl(nullptr);
    }

    Chain& TopChain() { return static_cast<Chain&>(*top); }
    void Idle() { window->ProcessQueuedInput(true); }
};

// ---------------------------------------------------------------------------

TEST(IdleTicksTest, AReleaseAfterDetachLeavesTheCountAtZeroAndTicksWorkAgain)
{
    IdleFixture f;
    const RCPtr<LControl> a = Child(f.top, u"a");
    ASSERT_EQ(S_OK, a->RequestIdleTicks());
    ASSERT_TRUE(f.window->HasClient(a.Get()));

    // Detach releases every request; the owner then lets go of its own.
    ASSERT_EQ(S_OK, a->Detach());
    EXPECT_EQ(0, a->GetIdleTickRequests());
    EXPECT_EQ(E_FAIL, a->ReleaseIdleTicks());
    EXPECT_EQ(E_FAIL, a->ReleaseIdleTicks());
    EXPECT_EQ(0, a->GetIdleTickRequests());

    // Back in the tree, a new request registers and ticks.
    ASSERT_EQ(S_OK, a->SetParent(f.top));
    EXPECT_EQ(S_OK, a->RequestIdleTicks());
    EXPECT_EQ(1, a->GetIdleTickRequests());
    EXPECT_TRUE(f.window->HasClient(a.Get()));
    TestControl::Journal().clear();
    f.Idle();
    const std::vector<std::u16string> ticked = {u"Idle a"};
    EXPECT_EQ(ticked, TestControl::Journal());
    EXPECT_EQ(S_OK, a->ReleaseIdleTicks());
    EXPECT_FALSE(f.window->HasClient(a.Get()));
}

TEST(IdleHandlerTest, RemovalsComeBeforeTheHookAndTheRequestGoesWithThem)
{
    IdleFixture f;
    ASSERT_EQ(S_OK, f.top->RequestIdleTicks());
    ASSERT_EQ(S_OK, f.top->DeferRemoveChild(Child(f.top, u"b")));
    EXPECT_EQ(2, f.top->GetIdleTickRequests());
    TestControl::Journal().clear();

    f.Idle();
    const std::vector<std::u16string> first = {u"Removed top:b@1", u"Idle top"};
    EXPECT_EQ(first, TestControl::Journal());
    EXPECT_EQ(1, f.top->GetIdleTickRequests());
    EXPECT_EQ(u"a,c", ChildNames(*f.top));

    TestControl::Journal().clear();
    f.Idle();
    const std::vector<std::u16string> second = {u"Idle top"};
    EXPECT_EQ(second, TestControl::Journal());
    EXPECT_EQ(S_OK, f.top->ReleaseIdleTicks());
    EXPECT_FALSE(f.window->HasClient(f.top.Get()));
}

TEST(DeferredRemovalTest, RemovalsQueuedWhileRemovingWaitForTheNextPass)
{
    IdleFixture f;
    f.TopChain().chain = {{u"a", u"b"}, {u"b", u"c"}};
    ASSERT_EQ(S_OK, f.top->DeferRemoveChild(Child(f.top, u"a")));

    struct Pass
    {
        std::u16string children;
        int32_t requests;
        bool registered;
    };
    const Pass passes[] = {
        {u"b,c", 1, true},  // a left and queued b, which is hidden and waits
        {u"c", 1, true},    // b left and queued c
        {u"", 0, false},    // c left: nothing queued, the request is gone
        {u"", 0, false},
    };
    for (const Pass& pass : passes)
    {
        f.Idle();
        EXPECT_EQ(pass.children, ChildNames(*f.top));
        EXPECT_EQ(pass.requests, f.top->GetIdleTickRequests());
        EXPECT_EQ(pass.registered, f.window->HasClient(f.top.Get()));
    }
    const std::vector<std::u16string> removed = {u"Removed top:a@0", u"Idle top", u"Removed top:b@0", u"Idle top",
                                                 u"Removed top:c@0", u"Idle top"};
    EXPECT_EQ(removed, TestControl::Journal());
}

TEST(DeferredRemovalTest, AChildQueuedTwiceLeavesOnce)
{
    IdleFixture f;
    const RCPtr<LControl> a = Child(f.top, u"a");
    EXPECT_EQ(S_OK, f.top->DeferRemoveChild(a));
    EXPECT_EQ(S_OK, f.top->DeferRemoveChild(a));
    EXPECT_EQ(1, f.top->GetDeferredRemovals().GetCount());
    EXPECT_EQ(1, f.top->GetIdleTickRequests());
    f.Idle();
    const std::vector<std::u16string> removed = {u"Removed top:a@0", u"Idle top"};
    EXPECT_EQ(removed, TestControl::Journal());
    EXPECT_EQ(0, f.top->GetIdleTickRequests());
    EXPECT_FALSE(f.window->HasClient(f.top.Get()));
}

TEST(DeferredRemovalTest, AChildThatMovedAwayStaysWithItsNewParent)
{
    IdleFixture f;
    const RCPtr<LControl> a = Child(f.top, u"a");
    const RCPtr<LControl> b = Child(f.top, u"b");
    ASSERT_EQ(S_OK, f.top->DeferRemoveChild(a));
    ASSERT_EQ(S_OK, a->SetParent(b));
    f.Idle();
    EXPECT_EQ(b.Get(), a->GetParent().Get());
    EXPECT_EQ(u"a", ChildNames(*b));
    EXPECT_EQ(0, f.top->GetIdleTickRequests());
    EXPECT_FALSE(f.window->HasClient(f.top.Get()));
}

TEST(DeferredRemovalTest, DetachingTheParentDropsItsRequestAndAReleaseThenChangesNothing)
{
    IdleFixture f;
    const RCPtr<LControl> holder = Child(f.top, u"a");
    const RCPtr<LControl> inner(new Fixture::LControlAccess(holder, WideString(u"inner")));
    ASSERT_EQ(S_OK, holder->DeferRemoveChild(inner));
    ASSERT_EQ(1, holder->GetIdleTickRequests());
    ASSERT_EQ(S_OK, holder->Detach());
    EXPECT_EQ(0, holder->GetIdleTickRequests());
    // The queued child leaves when a new one joins; the release that goes
    // with it finds no request and leaves the count at 0.
    const RCPtr<LControl> fresh(new Fixture::LControlAccess(holder, WideString(u"fresh")));
    EXPECT_FALSE(inner->GetParent());
    EXPECT_EQ(u"fresh", ChildNames(*holder));
    EXPECT_EQ(0, holder->GetIdleTickRequests());
    EXPECT_EQ(S_OK, holder->RequestIdleTicks());
    EXPECT_EQ(1, holder->GetIdleTickRequests());
}

} // namespace
