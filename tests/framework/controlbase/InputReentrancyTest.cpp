// The control base when handlers change the tree in the middle of an event:
// a focus, hover or capture change, a drag or a skin re-application whose
// notifications move the focus, detach a control or re-parent one.  The
// window's references (focus, saved focus, hover, capture) and the
// controls' own (drop target, idle ticks, local hot keys) stay inside the
// tree and agree with the controls' flags.  The seeded random driver
// (InputRandomDriverTest.cpp) found each of these.
#include "PaintTestSupport.h"

#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::TestApp;
using ControlTest::U;
using Lines = std::vector<std::string>;

std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::string Narrow(const WideString& text)
{
    std::string out;
    for (char16_t c : U(text))
        out += char(c);
    return out;
}

// A control whose condition changes run a hook the test sets, and that
// writes what it gets as a drop target and as a receiver of direct
// notifications into the journal: "t OnDragEnter x", "a got NID_A".
class HookControl : public LControl
{
public:
    HookControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    // Runs on every condition change (old mask, new mask) until it answers
    // true.
    std::function<bool(HookControl&, ControlConditions, ControlConditions)> onConditions;
    int32_t modeOnDrag = 0;
    bool accepts = false;
    bool logMoves = false;
    int idles = 0;

    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override
    {
        if ((param->newMask & ~param->oldMask & kConditionLeftDrag) != 0 && modeOnDrag != 0)
            SetDragMode(modeOnDrag, 0x3);
        if (onConditions)
        {
            const auto hook = onConditions;
            if (hook(*this, param->oldMask, param->newMask))
                onConditions = nullptr;
        }
        return LControl::OnConditionsChanged(param);
    }
    bool AcceptsRequest(const RCPtr<LControl>&) override { return accepts; }
    SVRESULT OnDragEnter(const RCPtr<LControl>& c) override { return Note("OnDragEnter", c); }
    SVRESULT OnDragLeave(const RCPtr<LControl>& c) override { return Note("OnDragLeave", c); }
    SVRESULT OnDrop(const RCPtr<LControl>& c) override { return Note("OnDrop", c); }
    SVRESULT OnMouseMove(LPointWithModifiersParam& param) override
    {
        if (logMoves)
            Journal().push_back(Narrow(GetName()) + " OnMouseMove");
        return LControl::OnMouseMove(param);
    }
    SVRESULT OnIdle() override
    {
        ++idles;
        return S_OK;
    }
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        if (!sender && notification)
        {
            std::string id;
            for (char16_t c : GetNotificationIdText(notification->GetId()))
                id += char(c);
            if (id != "NID_SIBLING_KEY")
                Journal().push_back(Narrow(GetName()) + " got " + id);
        }
        return LControl::ReceiveNotification(sender, notification);
    }

    bool Hovered() const { return hover != 0; }
    const RCPtr<LControl>& CarriedOver() const { return dropTarget; }

protected:
    ~HookControl() override = default;

private:
    SVRESULT Note(const char* what, const RCPtr<LControl>& c)
    {
        Journal().push_back(Narrow(GetName()) + " " + what + " " + (c ? Narrow(c->GetName()) : "-"));
        return S_OK;
    }
};

// Hooks that act once, when the control loses a condition.
using Hook = std::function<bool(HookControl&, ControlConditions, ControlConditions)>;

Hook OnLoss(ControlConditions bit, std::function<void()> action)
{
    return [bit, action](HookControl&, ControlConditions oldMask, ControlConditions newMask)
    {
        if ((oldMask & bit) == 0 || (newMask & bit) != 0)
            return false;
        action();
        return true;
    };
}

// <SubControl Class="Test.Hook" ...> at (x, y) of size w x h with a flat look.
std::string Ctl(const std::string& name, int x, int y, int w, int h,
                const std::string& children = std::string(), const std::string& attributes = std::string())
{
    return "<SubControl Class=\"Test.Hook\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) + "\" " + attributes + "><Skin Name=\"s_" + name +
           "\" LookList=\"L_white\"/>" + children + "</SubControl>";
}

// The application over one skin per entry of skins (each holding "root"),
// a fake platform window of 400 x 300 at (100, 50) on the screen and the
// root window showing "root".
class Scene
{
public:
    explicit Scene(const std::vector<std::string>& skins, const std::u16string& strings = std::u16string())
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        std::string body;
        for (size_t i = 0; i < skins.size(); ++i)
            body += "<Skin Name=\"skin" + std::to_string(i) + "\">" + skins[i] + "</Skin>";
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "RE_SKINS",
                  SkinTest::SkinDocument(PaintTest::Material() + "<Skins>" + body + "</Skins>")},
                 {"SVXML", "RE_STRINGS", SkinTest::StringTableDocument(strings)}});
            if (!strings.empty())
                factory->LoadStringTables(WideString(u"::RE_STRINGS"), WideString(u"::RE_NONE"), 9);
            factory->LoadSkins(WideString(u"::RE_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Hook"), &CreateControlOfClass<HookControl>);
        app = TestApp::Create(factory);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        Journal().clear();
    }

    ~Scene()
    {
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
        Journal().clear();
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The control of that name in the tree, or one found earlier (held).
    HookControl* H(const char16_t* name)
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        RCPtr<LControl> found;
        if (root && root->GetName() == name)
            found = root;
        else if (root)
        {
            RCPtrArray<LControl> all;
            root->FindDescendantsByName(WideString(name), all);
            if (all.GetCount() > 0)
                found = all.GetItem(0);
        }
        if (found)
            held.AddItem(found);
        for (int32_t i = held.GetCount() - 1; i >= 0 && !found; --i)
        {
            if (held.GetItem(unsigned(i))->GetName() == name)
                found = held.GetItem(unsigned(i));
        }
        return dynamic_cast<HookControl*>(found.Get());
    }
    RCPtr<LControl> R(const char16_t* name) { return RCPtr<LControl>(H(name)); }

    bool InTree(const LControl* control) const
    {
        const LControl* top = control;
        while (top != nullptr && top->GetParent())
            top = top->GetParent().Get();
        return top != nullptr && top == window->GetRootControl().Get();
    }

    void Move(int32_t x, int32_t y)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, 0);
    }
    void Press(int32_t x, int32_t y)
    {
        Move(x, y);
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
    }
    void Release()
    {
        fake.buttons &= ~uint32_t(kMouseButtonLeft);
        window->OnMouseButton(1, kMouseButtonLeft, 0, fake.pointer);
    }
    void Idle(int passes = 1)
    {
        for (int i = 0; i < passes; ++i)
        {
            app->ticks += 50;
            app->ProcessNotifications(true);
        }
    }
    int32_t IdleClients() const
    {
        const NotificationId id = FindNotificationId(NID_IDLE);
        const RCPtr<LNotificationDistributor::LNotificationClientPool> clients =
            id != nullptr ? window->FindClientPool(id) : nullptr;
        return clients ? clients->GetCount() : 0;
    }

    // The focus as the window and the flags of the tree see it: "window
    // focus / controls with the flag", e.g. "c / c".
    std::string Focus()
    {
        std::string flagged;
        RCPtrArray<LControl> all;
        if (const RCPtr<LControl>& root = window->GetRootControl())
        {
            root->GetDescendants(all);
            all.AddItem(root);
        }
        for (int32_t i = 0; i < all.GetCount(); ++i)
        {
            if (all.GetItem(unsigned(i))->HasFocus())
                flagged += (flagged.empty() ? "" : ",") + Narrow(all.GetItem(unsigned(i))->GetName());
        }
        const RCPtr<LControl>& focus = window->GetFocusControl();
        return (focus ? Narrow(focus->GetName()) + (InTree(focus.Get()) ? "" : "(outside)")
                      : std::string("-")) +
               " / " + (flagged.empty() ? std::string("-") : flagged);
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtrArray<LControl> held;
};

std::string Children(const LControl& control)
{
    std::string names;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        names += (i != 0 ? "," : "") + Narrow(control.GetChild(i)->GetName());
    return names;
}

// ---------------------------------------------------------------------------
// Focus

TEST(InputReentrancyTest, TheWindowsFocusFollowsAHandlerThatMovesTheFocusWhenItIsLost)
{
    // a has the focus; when it loses it to b, its handler gives it to
    // another control (c) or takes it back.
    struct Case
    {
        const char16_t* handlerFocuses;
        std::string focus;
    };
    for (const Case& c : {Case{u"c", "c / c"}, Case{u"a", "a / a"}})
    {
        Scene s({Ctl("root", 0, 0, 10, 10,
                     Ctl("a", 10, 10, 40, 40, "", "TabStop=\"1\"") +
                         Ctl("b", 60, 10, 40, 40, "", "TabStop=\"2\"") +
                         Ctl("c", 110, 10, 40, 40, "", "TabStop=\"3\""))});
        ASSERT_EQ("a / a", s.Focus());
        const RCPtr<LControl> target = s.R(c.handlerFocuses);
        s.H(u"a")->onConditions = OnLoss(kConditionHasFocus, [target] { target->SetFocus(true); });

        s.H(u"b")->SetFocus(true);
        EXPECT_EQ(c.focus, s.Focus()) << Narrow(WideString(c.handlerFocuses));
        EXPECT_TRUE(s.H(u"root")->ContainsFocus());
    }
}

TEST(InputReentrancyTest, OutsideEveryWindowNoControlTakesTheFocus)
{
    Scene s({Ctl("root", 0, 0, 10, 10, Ctl("a", 10, 10, 40, 40) + Ctl("b", 60, 10, 40, 40))});
    ASSERT_EQ("a / a", s.Focus());
    const RCPtr<LControl> b = s.R(u"b");
    b->Detach();
    b->SetVisible(true);

    EXPECT_EQ(1, b->SetFocus(true));
    EXPECT_FALSE(b->HasFocus());
    // Back in the tree it brings no second focus along.
    b->SetParent(s.R(u"root"));
    EXPECT_EQ("a / a", s.Focus());
}

TEST(InputReentrancyTest, AControlShownAndFocusedOnItsWayOutLeavesTheWindowNoFocusOnIt)
{
    // x is hovered; while it moves to q its hover ends, and its handler
    // shows it and gives it the focus (its parent p held the focus).
    Scene s({Ctl("root", 0, 0, 10, 10,
                 Ctl("p", 10, 10, 150, 150, Ctl("x", 10, 10, 50, 50), "TabStop=\"1\"") +
                     Ctl("q", 200, 10, 150, 150, "", "TabStop=\"2\""))});
    s.H(u"x")->SetNotFocusable(true);
    s.H(u"p")->SetFocus(true);
    s.Move(30, 30);
    ASSERT_TRUE(s.H(u"x")->Hovered());
    ASSERT_EQ("p / p", s.Focus());
    HookControl* x = s.H(u"x");
    x->onConditions = OnLoss(kConditionHover,
                             [x]
                             {
                                 x->SetNotFocusable(false);
                                 x->SetFocus(true);
                             });

    x->SetParent(s.R(u"q"));
    const std::string focus = s.Focus();
    EXPECT_TRUE(focus == "- / -" || focus == "x / x") << focus;
    EXPECT_FALSE(s.window->GetHoverControl().Get() == x);
}

// ---------------------------------------------------------------------------
// Hover

TEST(InputReentrancyTest, TheHoverStaysInTheTreeWhenTheLeaveHandlerDetachesTheNewTarget)
{
    Scene s({Ctl("root", 0, 0, 10, 10, Ctl("a", 10, 10, 50, 50) + Ctl("b", 100, 10, 50, 50))});
    s.Move(20, 20);
    ASSERT_TRUE(s.H(u"a")->Hovered());
    const RCPtr<LControl> b = s.R(u"b");
    s.H(u"a")->onConditions = OnLoss(kConditionHover, [b] { b->Detach(); });

    s.H(u"b")->logMoves = true;
    Journal().clear();
    s.Move(120, 20);
    EXPECT_FALSE(s.window->GetHoverControl()) << Narrow(s.window->GetHoverControl()->GetName());
    EXPECT_FALSE(s.H(u"b")->Hovered());
    EXPECT_FALSE(s.H(u"a")->Hovered());
    // Nor does the detached control get the move that found it.
    EXPECT_EQ(Lines{}, Journal());
}

TEST(InputReentrancyTest, AHoverTheLeaveHandlerCausesStandsOverTheOneDecidedBefore)
{
    // a holds the capture; when the pointer leaves it, its handler ends the
    // capture, so that the hover goes at once to b under the pointer.
    Scene s({Ctl("root", 0, 0, 10, 10, Ctl("a", 10, 10, 50, 50) + Ctl("b", 100, 10, 50, 50))});
    s.Press(20, 20);
    HookControl* a = s.H(u"a");
    ASSERT_TRUE(a->IsCaptured());
    a->onConditions = OnLoss(kConditionHover, [a] { a->EndMouseCapture(); });

    s.Move(120, 20);
    EXPECT_EQ(s.H(u"b"), s.window->GetHoverControl().Get());
    EXPECT_TRUE(s.H(u"b")->Hovered());
    EXPECT_FALSE(a->Hovered());
    EXPECT_FALSE(s.window->GetCaptureControl());
}

// ---------------------------------------------------------------------------
// Carrying a control

TEST(InputReentrancyTest, ACarriedControlLetsGoOfATargetThatLeavesTheTree)
{
    Scene s({Ctl("root", 0, 0, 10, 10,
                 Ctl("x", 10, 10, 40, 40) + Ctl("box", 200, 10, 150, 150, Ctl("t", 10, 10, 100, 100)))});
    s.H(u"x")->modeOnDrag = 1;
    s.H(u"t")->accepts = true;
    s.Press(20, 20);
    s.Move(25, 25);
    s.Move(250, 60);
    ASSERT_EQ(s.H(u"t"), s.H(u"x")->CarriedOver().Get());

    s.H(u"box")->Detach();
    EXPECT_FALSE(s.H(u"x")->CarriedOver());
    s.Release();
    EXPECT_EQ((Lines{"t OnDragEnter x", "t OnDragLeave x"}), Journal());
}

TEST(InputReentrancyTest, ACarryEndedByAHoverHandlerTakesNoTarget)
{
    // x lies over the accepting t; once the carry leaves x out of the hit
    // test, the hover goes from x, and x's handler detaches it.
    Scene s({Ctl("root", 0, 0, 10, 10,
                 Ctl("t", 30, 30, 100, 100) + Ctl("x", 10, 10, 60, 60, "", "Z_Order=\"1\""))});
    HookControl* x = s.H(u"x");
    x->modeOnDrag = 1;
    s.H(u"t")->accepts = true;
    s.Press(20, 20);
    ASSERT_TRUE(x->Hovered());
    x->onConditions = OnLoss(kConditionHover, [x] { x->Detach(); });

    s.Move(40, 40);
    EXPECT_FALSE(s.InTree(x));
    EXPECT_FALSE(x->CarriedOver());
    EXPECT_FALSE(x->IsCaptured());
    EXPECT_EQ(Lines{}, Journal());
}

// ---------------------------------------------------------------------------
// Leaving the tree

TEST(InputReentrancyTest, RemovingAChildWhoseCaptureEndRemovesASiblingRemovesTheRightOne)
{
    // y (inside x) holds the capture; when x leaves, y's capture ends and
    // its handler detaches a, an earlier sibling of x.
    Scene s(
        {Ctl("root", 0, 0, 10, 10,
             Ctl("p", 10, 10, 380, 280,
                 Ctl("a", 10, 10, 40, 40) + Ctl("b", 60, 10, 40, 40) +
                     Ctl("x", 110, 10, 100, 100, Ctl("y", 10, 10, 50, 50)) + Ctl("d", 250, 10, 40, 40)))});
    s.Press(140, 40);
    HookControl* y = s.H(u"y");
    ASSERT_TRUE(y->IsCaptured());
    const RCPtr<LControl> a = s.R(u"a");
    y->onConditions = OnLoss(kConditionCapture, [a] { a->Detach(); });

    const RCPtr<LControl> x = s.R(u"x");
    EXPECT_NO_THROW(x->Detach());
    EXPECT_EQ("b,d", Children(*s.H(u"p")));
    EXPECT_FALSE(x->GetParent());
    EXPECT_FALSE(a->GetParent());
}

TEST(InputReentrancyTest, ADetachedControlLetsItsQueuedChildrenGo)
{
    Scene s({Ctl("root", 0, 0, 10, 10, Ctl("p", 10, 10, 150, 150, Ctl("t", 10, 10, 40, 40)))});
    const RCPtr<LControl> p = s.R(u"p");
    const RCPtr<LControl> t = s.R(u"t");
    ASSERT_EQ(S_OK, p->DeferRemoveChild(t));

    p->Detach();
    EXPECT_FALSE(t->GetParent());
    EXPECT_EQ(0, p->GetDeferredRemovals().GetCount());
    EXPECT_EQ(0, p->GetIdleTickRequests());
    // Back in the tree nothing is left waiting.
    p->SetParent(s.R(u"root"));
    s.Idle(3);
    EXPECT_EQ(0, p->GetChildCount());
    EXPECT_EQ(0, s.IdleClients());
}

TEST(InputReentrancyTest, ASubtreeThatJoinsTheTreeAgainGetsItsIdleTicks)
{
    // c holds idle ticks when its parent p leaves for q: detached first, or
    // moved directly.
    for (const bool detachFirst : {true, false})
    {
        Scene s({Ctl("root", 0, 0, 10, 10,
                     Ctl("p", 10, 10, 150, 150, Ctl("c", 10, 10, 40, 40)) + Ctl("q", 200, 10, 150, 150))});
        HookControl* c = s.H(u"c");
        ASSERT_EQ(S_OK, c->RequestIdleTicks());
        s.Idle();
        ASSERT_EQ(1, c->idles);

        const RCPtr<LControl> p = s.R(u"p");
        if (detachFirst)
        {
            p->Detach();
            s.Idle();
            EXPECT_EQ(1, c->idles);
        }
        p->SetParent(s.R(u"q"));
        p->SetVisible(true);
        s.Idle();
        EXPECT_EQ(2, c->idles) << detachFirst;
        EXPECT_EQ(S_OK, c->ReleaseIdleTicks()) << detachFirst;
        EXPECT_EQ(0, s.IdleClients()) << detachFirst;
    }
}

TEST(InputReentrancyTest, ALocalHotKeyAnswersTheKeysOfItsSiblingsOnly)
{
    // a's F2 is a local hot key; a moves from p to q.
    Scene s({Ctl("root", 0, 0, 10, 10,
                 Ctl("p", 10, 10, 150, 150, Ctl("a", 10, 10, 40, 40) + Ctl("b", 60, 10, 40, 40)) +
                     Ctl("q", 200, 10, 150, 150))},
            u"<StringTable ID=\"Test.Hook|a\"><String ID=\"LHK.NID_A\"><Locale LCID=\"9\">VKEY_F2</Locale>"
            u"</String></StringTable>");
    const auto press = [&s](const char16_t* focus)
    {
        Journal().clear();
        s.H(focus)->SetFocus(true);
        s.window->DispatchKey(LKeyParam::Create(KeyCode::FromString(WideString(u"VKEY_F2")), 1));
        return Journal();
    };
    EXPECT_EQ(Lines{"a got NID_A"}, press(u"b"));

    const RCPtr<LControl> a = s.R(u"a");
    a->Detach();
    a->SetParent(s.R(u"q"));
    a->SetVisible(true);
    EXPECT_EQ(Lines{}, press(u"b"));
    EXPECT_EQ(Lines{"a got NID_A"}, press(u"a"));
}

// ---------------------------------------------------------------------------
// Re-applying the skin

TEST(InputReentrancyTest, ReapplyingTheSkinLeavesTheWindowWhereItIs)
{
    const std::string controls = Ctl("root", 0, 0, 10, 10, Ctl("a", 10, 10, 40, 40));
    Scene s({controls, controls});
    const PointT<int32_t> origin = s.fake.clientOrigin;
    for (const int32_t skin : {1, 0, 1})
    {
        ASSERT_EQ(S_OK, s.app->SetSkin(skin));
        EXPECT_EQ(origin.x, s.fake.clientOrigin.x) << skin;
        EXPECT_EQ(origin.y, s.fake.clientOrigin.y) << skin;
        const RectD& frame = s.H(u"root")->GetFrameRect();
        EXPECT_EQ(RectD(0, 0, 400, 300), frame) << frame.x << "," << frame.y;
    }
}

TEST(InputReentrancyTest, AChildMovedInWhileTheSkinIsReappliedLeavesLikeAnyOther)
{
    // The second skin drops d from p; as d leaves, its handler moves x into
    // p and gives it the focus.  p's new skin does not name x: x leaves too.
    const auto skin = [](bool withD)
    {
        return Ctl(
            "root", 0, 0, 10, 10,
            Ctl("p", 10, 10, 150, 150, Ctl("k", 10, 10, 40, 40) + (withD ? Ctl("d", 60, 10, 40, 40) : "")) +
                Ctl("x", 200, 10, 40, 40));
    };
    Scene s({skin(true), skin(false)});
    s.fake.active = false;
    const RCPtr<LControl> x = s.R(u"x");
    const RCPtr<LControl> p = s.R(u"p");
    s.H(u"d")->onConditions = OnLoss(kConditionVisible,
                                     [x, p]
                                     {
                                         x->SetParent(p);
                                         x->SetFocus(true);
                                     });

    ASSERT_EQ(S_OK, s.app->SetSkin(1));
    EXPECT_EQ("k", Children(*p));
    EXPECT_FALSE(x->HasFocus());
    const std::string focus = s.Focus();
    EXPECT_EQ(std::string::npos, focus.find("outside")) << focus;
    EXPECT_EQ(std::string::npos, focus.find('x')) << focus;
}

TEST(InputReentrancyTest, AControlDetachedWhileTheSkinIsReappliedTakesAllItsChildrenOut)
{
    // m is the window's saved focus.  While p takes its new skin (its
    // children out of the list until each is back), dropping d from k
    // detaches p.
    const auto skin = [](bool withD)
    {
        return Ctl("root", 0, 0, 10, 10,
                   Ctl("p", 10, 10, 300, 200,
                       Ctl("k", 10, 10, 100, 100, withD ? Ctl("d", 10, 10, 40, 40) : "") +
                           Ctl("m", 150, 10, 40, 40)));
    };
    Scene s({skin(true), skin(false)});
    s.fake.active = false;
    s.H(u"m")->SetFocus(true);
    s.window->OnKillFocus();
    ASSERT_EQ(s.H(u"m"), s.window->GetSavedFocusControl().Get());
    const RCPtr<LControl> p = s.R(u"p");
    s.H(u"d")->onConditions = OnLoss(kConditionVisible, [p] { p->Detach(); });

    ASSERT_EQ(S_OK, s.app->SetSkin(1));
    EXPECT_FALSE(s.InTree(p.Get()));
    EXPECT_FALSE(s.window->GetSavedFocusControl()) << Narrow(s.window->GetSavedFocusControl()->GetName());
}

} // namespace
