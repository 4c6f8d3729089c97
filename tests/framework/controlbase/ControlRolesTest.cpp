// The control base knows the standard controls only through what is handed
// down to it: the control types its start-up registers, and the roles a
// context menu, a tool tip, a dialog and a scroll bar play.  These tests use
// controls of the tests' own classes in those roles, so a control base that
// went back to the standard classes themselves would fail them.
#include "MenuTestSupport.h"
#include "ScrollViewTestSupport.h"

#include "framework/controlbase/ControlRoles.h"
#include "framework/controlbase/ScrollbarBase.h"
#include "framework/controls/FrameworkControlTypes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;
using MenuTest::StringTable;
using MenuTest::ToEntries;

std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// A context-menu popup that only records what it was asked.
class RolePopup : public LControl, public IContextMenuPopup
{
public:
    RolePopup(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    SVRESULT OpenContextMenu(LControl& owner, const RCPtr<LMenuDescriptor>& menu) override
    {
        Journal().push_back("open for " + Narrow(owner) + (GetLayout()->IsVisible() ? " shown" : " hidden"));
        openedMenu = menu;
        return 7;
    }

    static std::string Narrow(const LControl& control)
    {
        std::string text;
        for (char16_t c : U(control.GetName()))
            text += char(c);
        return text;
    }

    RCPtr<LMenuDescriptor> openedMenu;

protected:
    ~RolePopup() override = default;
};

// A tool tip that records its start (with its text) and its hiding.
class RoleTip : public LControl, public IToolTipControl
{
public:
    RoleTip(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    SVRESULT Start() override
    {
        std::string text;
        for (char16_t c : U(GetLabelText()))
            text += char(c);
        Journal().push_back("start " + text);
        return S_OK;
    }
    SVRESULT Hide() override
    {
        Journal().push_back("hide");
        return S_OK;
    }

protected:
    ~RoleTip() override = default;
};

// A dialog that records being cancelled and stays open.
class RoleDialog : public LControl, public IDialogControl
{
public:
    RoleDialog(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    SVRESULT CancelDialog() override
    {
        Journal().push_back("cancel");
        return 1;
    }

protected:
    ~RoleDialog() override = default;
};

// A scroll bar that keeps what the scroll view set.
class RoleBar : public LScrollbarBase
{
public:
    RoleBar(const RCPtr<LControl>& parent, const WideString& name) : LScrollbarBase(parent, name) {}

    double GetLineStep() const noexcept override { return line; }
    double GetPageStep() const noexcept override { return page; }
    void SetLineStep(double step) noexcept override { line = step; }
    void SetPageStep(double step) noexcept override { page = step; }
    void SetPageProportion(double value) noexcept override { proportion = value; }
    void UpdateThumbSize() override { ++thumbUpdates; }

    double line = -1;
    double page = -1;
    double proportion = -1;
    int thumbUpdates = 0;

protected:
    ~RoleBar() override = default;
};

void RegisterRoles(LControlFactory& factory)
{
    factory.RegisterControl(WideString(u"Test.RolePopup"), &CreateControlOfClass<RolePopup>);
    factory.RegisterControl(WideString(u"Test.RoleTip"), &CreateControlOfClass<RoleTip>);
    factory.RegisterControl(WideString(u"Test.RoleDialog"), &CreateControlOfClass<RoleDialog>);
}

// ---------------------------------------------------------------------------
// The start-up's control types

void CreateFirst(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<RoleTip>(out, parent, descriptor);
}

void CreateSecond(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<RoleDialog>(out, parent, descriptor);
}

TEST(StartupControlTypesTest, StartupRegistersWhatIsHandedDownAndNothingElse)
{
    const ControlTypeName types[] = {
        {u"Role.First", &CreateFirst},
        {u"Role.First", &CreateSecond},   // a later row of a name is ignored
        {u"Test.Control", &CreateSecond}, // a name registered before keeps its function
    };
    Fixture fixture(Skin("main", Sub("top")));
    // The test application hands the framework's types down, as the
    // program's does; this one hands its own.
    EXPECT_EQ(GetFrameworkControlTypes().data(), fixture.app->GetStartupControlTypes().data());
    fixture.app->SetStartupControlTypes(types);

    ControlCreateFunction function = nullptr;
    EXPECT_THROW(fixture.factory->GetControlCreateFunction(WideString(u"Role.First"), function), std::exception);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());

    ASSERT_EQ(S_OK, fixture.factory->GetControlCreateFunction(WideString(u"Role.First"), function));
    EXPECT_EQ(&CreateFirst, function);
    ASSERT_EQ(S_OK, fixture.factory->GetControlCreateFunction(WideString(u"Test.Control"), function));
    EXPECT_EQ(&CreateControlOfClass<TestControl>, function);
    // The control base itself registers no class: the framework's types were
    // not handed down.
    EXPECT_THROW(fixture.factory->GetControlCreateFunction(WideString(u"Framework.Button"), function),
                 std::exception);
    EXPECT_THROW(fixture.factory->GetControlCreateFunction(WideString(u"Framework.Panel"), function),
                 std::exception);
}

// ---------------------------------------------------------------------------
// Context menus and tool tips

// A window whose root control "top" holds "target"; the skin's
// "contextMenu" and "toolTip" are of the role classes.
class RoleFixture
{
public:
    RoleFixture()
        : fixture(Skin("main", Sub("top", Sub("target")) + Sub("contextMenu", "", "", "Test.RolePopup") +
                                   Sub("toolTip", "", "", "Test.RoleTip")),
                  StringTable(u"Test.Control|target", {{u"TOOLTIP", u"Target tip"}}))
    {
        RegisterRoles(*fixture.factory);
        window = LRootWindow::Create(nullptr, &fake);
        window->SetRootControlByName(WideString(u"top"));
        target = window->GetRootControl()->FindChildByName(WideString(u"target"));
        Journal().clear();
    }

    ~RoleFixture()
    {
        window->SetRootControl(nullptr);
        Journal().clear();
    }

    Fixture fixture;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> target;
};

TEST(ControlRolesTest, AContextMenuOpensThroughThePopupsRole)
{
    RoleFixture f;
    ASSERT_TRUE(f.target);
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(ToEntries({{u"00.NID_X", u"x"}}));
    // The control's answer stays 0 whatever the popup answers.
    EXPECT_EQ(S_OK, f.target->ShowContextMenu(menu));
    EXPECT_EQ(std::vector<std::string>({"open for target hidden"}), Journal());
    const RCPtr<RolePopup> popup =
        DynamicCastRCPtr<RolePopup>(f.target->FindChildByName(WideString(u"contextMenu")));
    ASSERT_TRUE(popup);
    EXPECT_EQ(menu.Get(), popup->openedMenu.Get()) << "the menu itself, handed to the popup";
}

TEST(ControlRolesTest, AToolTipWithTheRoleStartsAndHidesItself)
{
    RoleFixture f;
    ASSERT_TRUE(f.target);
    EXPECT_EQ(S_OK, f.target->ShowTooltip(true));
    const RCPtr<LControl> first = f.target->FindChildByName(WideString(u"toolTip"));
    ASSERT_TRUE(first);
    // A second one hides the first before it starts.
    EXPECT_EQ(S_OK, f.target->ShowTooltip(true));
    const RCPtr<LControl> second = f.target->FindChildByName(WideString(u"toolTip"));
    EXPECT_NE(first.Get(), second.Get());
    // Hiding is the tool tip's own business: the control removes nothing.
    EXPECT_EQ(S_OK, f.target->ShowTooltip(false));
    EXPECT_EQ(0, f.target->GetDeferredRemovals().GetCount());
    EXPECT_EQ(second.Get(), f.target->FindChildByName(WideString(u"toolTip")).Get());
    EXPECT_EQ(std::vector<std::string>({"start Target tip", "hide", "start Target tip", "hide"}), Journal());
}

// ---------------------------------------------------------------------------
// The close command

TEST(ControlRolesTest, TheCloseCommandCancelsADialogThroughItsRole)
{
    struct Case
    {
        const char* root;
        std::vector<std::string> journal;
        int endModal;
    };
    const Case cases[] = {
        {"dialog", {"cancel"}, 0}, // the dialog decides (this one stays open)
        {"plain", {}, 1},          // anything else closes on the next pass
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.root);
        Fixture fixture(Skin("main", Sub("dialog", "", "", "Test.RoleDialog") + Sub("plain")));
        RegisterRoles(*fixture.factory);
        FakeWindow fake;
        const RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
        fixture.app->AddRootWindow(window);
        const std::string name = c.root;
        window->SetRootControlByName(WideString(std::u16string(name.begin(), name.end()).c_str()));
        ASSERT_TRUE(window->GetRootControl());
        Journal().clear();

        EXPECT_EQ(S_OK, window->OnSystemClose());
        fixture.app->ProcessNotifications(false);
        EXPECT_EQ(c.journal, Journal());
        EXPECT_EQ(c.endModal, fake.Count("EndModal 0"));

        window->SetRootControl(nullptr);
        fixture.app->RemoveRootWindow(window);
    }
}

// ---------------------------------------------------------------------------
// Scroll bars

TEST(ControlRolesTest, AScrollViewDrivesAnyBarOfTheScrollBarRole)
{
    using namespace ScrollViewTest;
    // The scroll-view tests' vertical bar, of the role class; a plain control
    // as the horizontal bar counts as absent.
    std::string bar = Bar(true);
    const std::string standard = "Framework.ScrollBar";
    bar.replace(bar.find(standard), standard.size(), "Test.RoleBar");
    const std::string view = "<SubControl Class=\"Test.ScrollView\" Name=\"view\" XSizeAbs=\"200\" YSizeAbs=\"100\">"
                             "<Skin Name=\"s_view\" LookList=\"L_white\"/>" +
                             Corner(10) + bar + Plain("hBar", 0, 0, 10, 10) + "</SubControl>";

    const RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"TestApp"));
    {
        SkinTest::MemoryResources resources(
            {{"SVXML", "ROLE_SKINS",
              SkinTest::SkinDocument(PaintTest::Material() + "<Skins><Skin Name=\"skin0\">" + Root(view) +
                                     "</Skin></Skins>")}});
        ASSERT_GE(factory->LoadSkins(WideString(u"::ROLE_SKINS")), 0);
    }
    factory->RegisterControl(WideString(u"Test.Plain"), &CreateControlOfClass<Fixture::LControlAccess>);
    factory->RegisterControl(WideString(u"Test.ScrollView"), &CreateControlOfClass<RecordingScrollView>);
    factory->RegisterControl(WideString(u"Test.RoleBar"), &CreateControlOfClass<RoleBar>);
    const RCPtr<TestApp> app = TestApp::Create(factory);
    FakeWindow fake;
    const RCPtr<LRootWindow> window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
    app->AddRootWindow(window);
    window->SetRootControlByName(WideString(u"root"));

    RCPtrArray<LControl> found;
    window->GetRootControl()->FindDescendantsByName(WideString(u"view"), found);
    ASSERT_EQ(1, found.GetCount());
    const RCPtr<LScrollView> scrollView = DynamicCastRCPtr<LScrollView>(found.GetItem(0));
    ASSERT_TRUE(scrollView);
    const RCPtr<RoleBar> vBar = scrollView->GetVBar<RoleBar>();
    ASSERT_TRUE(vBar);
    EXPECT_FALSE(scrollView->GetHBar<LControl>());

    // Content four times the view's height: a quarter shows, a page is a
    // third of the range, a line a tenth of that.
    scrollView->SetClientExtent(100, 400);
    EXPECT_TRUE(scrollView->IsScrollBarShown(1));
    EXPECT_DOUBLE_EQ(0.25, vBar->proportion);
    EXPECT_NEAR(1.0 / 3.0, vBar->page, 1e-6);
    EXPECT_NEAR(1.0 / 30.0, vBar->line, 1e-6);
    EXPECT_GE(vBar->thumbUpdates, 1);

    // The wheel moves the bar by its line step, and the view follows the bar
    // (a line of the 300 px range is 10 px).
    fake.pointer = PointT<int32_t>(50, 50);
    window->OnMouseMove(fake.pointer, 0);
    EXPECT_EQ(S_OK, window->OnMouseWheel(fake.pointer, 0, kWheelTowardsUser));
    EXPECT_NEAR(1.0 / 30.0, vBar->GetValue(), 1e-6);
    EXPECT_NEAR(10.0, scrollView->GetScrollOffset().y, 1e-6);

    window->SetRootControl(nullptr);
    app->RemoveRootWindow(window);
}

} // namespace
