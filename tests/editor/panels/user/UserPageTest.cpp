// The user page: the edit-panel host, the screen's creation and attachment,
// selection by click, the banks, and the routing of values to the panels.
#include "editor/panels/shared/CCEditPanel.h"
#include "editor/panels/user/UserPageFixture.h"
#include "editor/panels/user/UserPresetKnobEditPanel.h"
#include "editor/panels/user/UserPresetKnobViewPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/RootWindow.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <typeinfo>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using ::LParameterizedModule;

class UserPageTest : public UserPageFixture
{
protected:
    LParameterizedModule* EditModule(int32_t kind) const { return screen->GetEditModule(kind); }
    // The wheels panel holds two modules with separate first ids, so they are reached by name
    // instead of by kind. The result is null when the child is missing or is no module.
    LParameterizedModule* WheelChild(const char* name) const
    {
        return dynamic_cast<LParameterizedModule*>(Child(std::string("editPanel/wheels/") + name).Get());
    }
};

// Consecutive ids: Range(1217, 4) is 1217 to 1220. A negative count is raised to 0 and gives an
// empty list.
std::vector<int32_t> Range(int32_t first, int32_t count)
{
    std::vector<int32_t> ids(size_t(std::max(count, 0)));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// ---------------------------------------------------------------------------
// The host.

TEST_F(UserPageTest, HostShowsOneEditPanelByKind)
{
    // The position in the list is the kind's number, so the order must match the host's.
    const char* const names[] = {"backButton", "button", "clipButton", "encoder", "keyboard",
                                 "knob",       "pad",    "slider",     "sustain", "wheels"};
    for (int32_t kind = 0; kind < 10; ++kind)
    {
        SCOPED_TRACE(names[kind]);
        const auto panel = host->GetEditPanel(kind);
        ASSERT_TRUE(panel);
        EXPECT_EQ(PanelHarness::Narrow(panel->GetName()), names[kind]);
    }
    for (const int32_t kind : {10, 11, -1, 0x7FFFFFFF})
        EXPECT_FALSE(host->GetEditPanel(kind)) << kind;
    // Buttons and clip buttons share a class but have a panel each. typeid on the dereferenced
    // pointers compares the objects' real classes.
    const auto* knob1 = host->GetEditPanel(1).Get();
    const auto* knob2 = host->GetEditPanel(2).Get();
    EXPECT_NE(knob1, knob2);
    EXPECT_EQ(typeid(*knob1), typeid(*knob2));

    // The second pass shows a panel that is already on show, which must succeed and leave it
    // visible.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(SV::S_OK, host->ShowEditPanel(SV::kUserEditKnob));
        EXPECT_EQ(Shown(), std::vector<std::string>{"knob"});
        EXPECT_TRUE(host->GetEditPanel(SV::kUserEditKnob)->wrapsFocus);
    }
    ASSERT_EQ(SV::S_OK, host->ShowEditPanel(SV::kUserEditSlider));
    ASSERT_EQ(SV::S_OK, host->ShowEditPanel(SV::kUserEditPad));
    EXPECT_EQ(Shown(), std::vector<std::string>{"pad"});
    // The slider panel was hidden when the pad panel came, yet keeps its focus wrapping.
    EXPECT_TRUE(host->GetEditPanel(SV::kUserEditSlider)->wrapsFocus);

    // An unknown kind reports E_FAIL but still hides the pad panel; kUserEditNone hides in the
    // same way and reports success.
    EXPECT_EQ(SV::E_FAIL, host->ShowEditPanel(11));
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(SV::S_OK, host->ShowEditPanel(SV::kUserEditSustain));
    EXPECT_EQ(SV::S_OK, host->ShowEditPanel(SV::kUserEditNone));
    EXPECT_TRUE(Shown().empty());
}

// ---------------------------------------------------------------------------
// Creation and attachment.

TEST_F(UserPageTest, AttachedScreenShowsBankOneAndBindsTheFixedPanels)
{
    EXPECT_EQ(screen->GetRegistrationCount(), 52);
    EXPECT_EQ(screen->GetModuleCount(), 171);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(screen->GetActiveBank(), 1);
    EXPECT_TRUE(Marked().empty());

    // These panels are bound by the attachment itself, with no click before. Their blocks lie
    // below the banked ones: pitch bend 1 to 3, mod wheel 4 to 7, sustain 8 to 12.
    const struct
    {
        LParameterizedModule* module;
        int32_t first;
    } fixed[] = {{EditModule(SV::kUserEditSustain), 8}, {WheelChild("modWheel"), 4}, {WheelChild("pitchBendWheel"), 1}};
    for (const auto& f : fixed)
    {
        ASSERT_NE(f.module, nullptr) << f.first;
        EXPECT_EQ(f.module->GetFirstParamID(), f.first);
        EXPECT_EQ(f.module->GetIndex(), 0);
        EXPECT_EQ(f.module->GetParentModule(), static_cast<LParameterizedModule*>(screen.Get()));
    }

    const struct
    {
        SV::LUserPresetPanel::ViewList list;
        int32_t first;
    } views[] = {{SV::LUserPresetPanel::kFaderViews, 13},
                 {SV::LUserPresetPanel::kKnobViews, 1177},
                 {SV::LUserPresetPanel::kButtonViews, 157},
                 {SV::LUserPresetPanel::kClipButtonViews, 1117}};
    for (const auto& v : views)
    {
        const auto& list = screen->GetViews(v.list);
        ASSERT_FALSE(list.empty());
        ASSERT_NE(list.front().module, nullptr) << v.first;
        EXPECT_EQ(list.front().module->GetFirstParamID(), v.first);
    }
    EXPECT_EQ(screen->GetSustainView().module->GetFirstParamID(), 8);
    EXPECT_EQ(screen->GetEncoderView().module->GetFirstParamID(), 3737);

    // "bank1" already on: attaching again changes no value and rebinds nothing.
    EXPECT_EQ(SV::S_OK, host->ShowEditPanel(SV::kUserEditNone));
    // 1181 is the second knob's block, put on the first view on purpose. A rebind of the bank
    // would bring back 1177.
    screen->GetViews(SV::LUserPresetPanel::kKnobViews).front().module->SetFirstParamID(screen.Get(), 1181, 1);
    screen->OnAttachToRoot();
    EXPECT_EQ(screen->GetViews(SV::LUserPresetPanel::kKnobViews).front().module->GetFirstParamID(), 1181);
}

TEST_F(UserPageTest, StandInViewsAndPanelsAreSkipped)
{
    // A view enters its list only as a twin of its control (a stand-in,
    // as the pads and the back button may still be, twins nothing), and an
    // edit panel is used as a module only when it is one.
    for (const auto& view : screen->GetViews(SV::LUserPresetPanel::kPadViews))
    {
        ASSERT_TRUE(view.control);
        // The module must be there exactly when the control has the interface; either one without
        // the other fails.
        EXPECT_EQ(view.module != nullptr, dynamic_cast<IUserPad*>(view.control.Get()) != nullptr);
    }
    const auto& back = screen->GetBackButtonView();
    ASSERT_TRUE(back.control);
    EXPECT_EQ(back.module != nullptr, dynamic_cast<IUserBackButton*>(back.control.Get()) != nullptr);
    ASSERT_TRUE(host->GetEditPanel(SV::kUserEditPad));
    EXPECT_EQ(EditModule(SV::kUserEditPad),
              dynamic_cast<LParameterizedModule*>(host->GetEditPanel(SV::kUserEditPad).Get()));

    Click("padGroup/pad16");
    EXPECT_EQ(Shown(), std::vector<std::string>{"pad"});
    EXPECT_EQ(Marked(), std::vector<std::string>{"padGroup/pad16"});
    // Pad 16 has index 15, so its 38 ids are 1875 to 1912. The click publishes that whole block
    // and nothing else.
    EXPECT_EQ(TakePublished(), Range(1305 + 15 * 38, 38));
    Bank(4);
    // 3700 lies in the last pad's block, 3699 to 3736. What the bank change and this store publish
    // is taken away before the click, so that the list below holds the back button's 8 ids alone,
    // 3765 to 3772.
    ASSERT_GE(SetEngineBytes(3700, {5}), 0);
    Pump();
    TakePublished();
    Click("backButtonGroup/backButton1");
    EXPECT_EQ(Shown(), std::vector<std::string>{"backButton"});
    EXPECT_EQ(TakePublished(), Range(3765, 8));
}

// Renames one child per case, so that the lookup by name misses it, and runs Initialize. A missing
// group, view or host is named in a null pointer error, while a missing bank button or a view's
// missing picture gives a failed result.
TEST_F(UserPageTest, MissingGroupsAndViewsAreNamed)
{
    const struct
    {
        const char* path;
        const char* text;
    } cases[] = {
        {"controlNavigation/buttonGroup", "Runtime Error : Null Pointer : Cannot find child buttonGroup : "},
        {"controlNavigation/wheelGroup/wheel", "Runtime Error : Null Pointer : Cannot find child wheel : "},
        {"controlNavigation/knobGroup/knob5", "Runtime Error : Null Pointer : Cannot find child knob5 : "},
        {"controlNavigation/sustainGroup/sustain1", "Runtime Error : Null Pointer : Cannot find child sustain1 : "},
        {"controlNavigation/bankButtons/bank3", "Failed Result : "},
        {"controlNavigation/knobGroup/knob5/button", "Failed Result : "},
        {"editPanel", "Runtime Error : Null Pointer : Cannot find child editPanel : "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A fresh page for each case, as the rename of the case before would otherwise still be
        // there and could be reported first.
        BuildPage();
        const auto child = Child(c.path);
        ASSERT_TRUE(child && child->GetParent());
        ASSERT_GE(child->GetParent()->RenameChild(child, SV::WideString(u"renamed")), 0);
        try
        {
            screen->Initialize();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            EXPECT_THAT(thrown.what(), ::testing::StartsWith(c.text));
            EXPECT_THAT(thrown.what(), ::testing::HasSubstr("LUserPresetPanel::Initialize"));
        }
    }
}

TEST_F(UserPageTest, ShownAgainFocusesTheFirstMarkedView)
{
    // The focused control's path below the screen, empty without a window or a focus. For a focus
    // outside the screen the walk goes on to the root, so the path starts with some other name and
    // the prefix checks do not match.
    const auto focused = [&] {
        const SV::RCPtr<SV::LRootWindow> window = screen->GetRootWindow();
        std::string path;
        for (SV::RCPtr<SV::LControl> c = window ? window->GetFocusControl() : nullptr; c && c.Get() != screen.Get();
             c = c->GetParent())
            path = PanelHarness::Narrow(c->GetName()) + (path.empty() ? "" : "/" + path);
        return path;
    };
    // Two marks at once, so that the order in which the screen looks for a marked view shows.
    OnScreen("knobGroup/knob4/button")->SetValue(1.0);
    OnScreen("sliderGroup/slider2/button")->SetValue(1.0);
    const auto conditions = [&](uint32_t oldMask, uint32_t newMask) {
        screen->OnConditionsChanged(SV::LConditionsParam::Create(oldMask, newMask));
    };
    // The page on show in its window, as in the program.
    SV::RCPtr<SV::LControlDescriptor> holder;
    // Builds a visible chain from the window down; the loop after it names an ancestor that is
    // still hidden.
    ASSERT_TRUE(bench.FindElement(kPage, holder) && holder);
    top->ApplyDescriptor(holder);
    top->SetRect(SV::PointT<double>(0, 0), SV::PointT<double>(1200, 806));
    top->SetVisible(true);
    page->SetVisible(true);
    for (SV::RCPtr<SV::LControl> c = OnScreen("sliderGroup/slider2"); c; c = c->GetParent())
        ASSERT_TRUE(c->IsVisible(false)) << PanelHarness::Narrow(c->GetName());
    conditions(0x800, 0x800); // stays visible: nothing moves
    EXPECT_EQ(focused().rfind("sliderGroup", 0), std::string::npos) << focused();
    // The 0x800 bit goes from clear to set, so the screen moves the focus. slider2 wins although
    // knob4 is marked as well: sliders are searched before knobs.
    conditions(0, 0x801);
    EXPECT_EQ(focused().rfind("sliderGroup/slider2", 0), 0u) << focused();
    // With slider2 unmarked, the bit drops and rises again to start a new search, which then finds
    // knob4.
    OnScreen("sliderGroup/slider2/button")->SetValue(0.0);
    conditions(0x800, 0);
    conditions(0, 0x800);
    EXPECT_EQ(focused().rfind("knobGroup/knob4", 0), 0u) << focused();
}

// ---------------------------------------------------------------------------
// Clicks.

TEST_F(UserPageTest, ClickShowsMarksBindsAndPublishes)
{
    // One click per row. A banked first id is the kind's base plus block size times index: knob3
    // in bank 2 has index 8 * 1 + 2 = 10, so 1177 + 4 * 10 = 1217; slider9 in bank 4 has 9 * 3 + 8
    // = 35, so 13 + 4 * 35 = 153.
    struct Case
    {
        int32_t bank;
        const char* view;
        int32_t kind;
        const char* ownerClass; // the model's class at the first id ("" binds nothing): the
                                // control's own, or its first child's (the encoder's turn)
        int32_t first;
        int32_t index;
        int32_t published;      // ids from first (-1: none)
    };
    // clipButton2 comes up in banks 1 and 4 with the same ids, because clip buttons are not
    // banked. The wheel publishes just the mod wheel's four ids, 4 to 7, and the keyboard none.
    const Case cases[] = {
        {2, "knobGroup/knob3", SV::kUserEditKnob, "LUserKnob", 1217, 10, 4},
        {1, "knobGroup/knob1", SV::kUserEditKnob, "LUserKnob", 1177, 0, 4},
        {4, "sliderGroup/slider9", SV::kUserEditSlider, "LUserKnob", 153, 35, 4},
        {3, "sliderGroup/slider1", SV::kUserEditSlider, "LUserKnob", 85, 18, 4},
        {4, "buttonGroup/button8", SV::kUserEditButton, "LCommonButton", 1087, 31, 30},
        {1, "clipGroup/clipButton2", SV::kUserEditClipButton, "LCommonButton", 1147, 1, 30},
        {4, "clipGroup/clipButton2", SV::kUserEditClipButton, "LCommonButton", 1147, 1, 30},
        {3, "encoderGroup/encoder1", SV::kUserEditEncoder, "LEncoderTurn", 3737, 0, 28},
        {2, "sustainGroup/sustain1", SV::kUserEditSustain, "", 8, 0, 5},
        {2, "wheelGroup/wheel", SV::kUserEditWheels, "", 4, 0, 4},
        {2, "keyboardGroup/keyboard1", SV::kUserEditKeyboard, "", 0, 0, -1},
    };
    const char* const kindNames[] = {"backButton", "button", "clipButton", "encoder", "keyboard",
                                     "knob",       "pad",    "slider",     "sustain", "wheels"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view);
        Bank(c.bank);
        // The bank change rebinds the views and publishes their ids; those are dropped so that the
        // list below shows what the click alone caused.
        TakePublished();
        Click(c.view);
        EXPECT_EQ(Shown(), std::vector<std::string>{kindNames[c.kind]});
        EXPECT_EQ(Marked(), std::vector<std::string>{c.view});
        EXPECT_EQ(TakePublished(), c.published < 0 ? std::vector<int32_t>() : Range(c.first, c.published));
        // Rows without a class also skip the check of the panel's module, so for them the test
        // ends with the published ids.
        if (*c.ownerClass == 0)
            continue;
        // The first id starts a block of the class the panel edits.
        ASSERT_LT(size_t(c.first), UserPageModel().size());
        EXPECT_EQ(UserPageModel()[size_t(c.first)].ownerClass, c.ownerClass);
        EXPECT_EQ(UserPageModel()[size_t(c.first)].paramName, "midiChannel");
        LParameterizedModule* const panel = EditModule(c.kind);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetFirstParamID(), c.first);
        EXPECT_EQ(panel->GetIndex(), c.index);
    }
}

TEST_F(UserPageTest, ClickOnAViewNumberedBeyondItsBankIsIgnored)
{
    Click("knobGroup/knob2");
    ASSERT_EQ(EditModule(SV::kUserEditKnob)->GetFirstParamID(), 1181);
    TakePublished();
    // Renamed views: a number past the bank (a knob panel would land on pad
    // ids), none at all, and a clip button past the two.
    const struct
    {
        // What the names would give in bank 1 if their numbers were used: knob9 1209, the first
        // knob of bank 2; knob0 1173, inside a clip button's block; clipButton3 1117 + 2 * 30 =
        // 1177, the first knob. knobX has no number.
        const char* view;
        const char* renamed;
    } cases[] = {{"knobGroup/knob3", "knob9"}, {"knobGroup/knob4", "knob0"}, {"knobGroup/knob5", "knobX"},
                 {"clipGroup/clipButton1", "clipButton3"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renamed);
        const auto view = OnScreen(c.view);
        ASSERT_TRUE(view);
        ASSERT_GE(view->GetParent()->RenameChild(view, PanelHarness::Wide(c.renamed)), 0);
        // Clicked through the pointer held above, since Click takes a path and the old one no
        // longer leads to the view.
        view->FindChildByName(SV::WideString(u"button"))
            ->LeftClick(SV::LMouseButtonParam::Create(1, SV::PointT<int32_t>(1, 1), 0, false, 1, 0));
        Pump();
        EXPECT_EQ(Marked(), std::vector<std::string>{"knobGroup/knob2"});
        EXPECT_EQ(EditModule(SV::kUserEditKnob)->GetFirstParamID(), 1181);
        EXPECT_TRUE(TakePublished().empty());
    }
}

TEST_F(UserPageTest, NoBankOnCountsAsBankOne)
{
    // Bank 3 first, so that slider2 is at 89 (index 19) and has to move to reach 17.
    Bank(3);
    for (int32_t bank = 1; bank <= 4; ++bank)
        screen->GetBankButton(bank)->SetValue(0.0);
    Pump();
    // With no bank on, 0 is reported, but the click below binds as in bank 1: slider2 gets index
    // 1, so 13 + 4 = 17, for the panel and for the view alike.
    EXPECT_EQ(screen->GetActiveBank(), 0);
    Click("sliderGroup/slider2");
    EXPECT_EQ(EditModule(SV::kUserEditSlider)->GetFirstParamID(), 17);
    EXPECT_EQ(screen->GetViews(SV::LUserPresetPanel::kFaderViews)[1].module->GetFirstParamID(), 17);
}

// ---------------------------------------------------------------------------
// Banks.

TEST_F(UserPageTest, BankChangeRebindsEveryViewAndRestoresTheMark)
{
    // The layout expected of a list: base id, ids per control and controls per bank. A perBank of
    // 0 keeps the index the same in each bank, as clip buttons need.
    struct ListCase
    {
        SV::LUserPresetPanel::ViewList list;
        const char* ownerClass;
        int32_t first;
        int32_t block;
        int32_t perBank;
    };
    const ListCase lists[] = {
        {SV::LUserPresetPanel::kFaderViews, "LUserKnob", 13, 4, 9},
        {SV::LUserPresetPanel::kKnobViews, "LUserKnob", 1177, 4, 8},
        {SV::LUserPresetPanel::kButtonViews, "LCommonButton", 157, 30, 8},
        {SV::LUserPresetPanel::kClipButtonViews, "LCommonButton", 1117, 30, 0},
    };
    // Starts at 3 because bank 1 is already on: each entry is a real change, and the last one
    // returns to the start.
    for (int32_t bank : {3, 2, 4, 1})
    {
        SCOPED_TRACE(bank);
        Bank(bank);
        std::set<int32_t> published;
        for (const int32_t id : TakePublished())
            published.insert(id);
        for (const ListCase& l : lists)
        {
            const auto& views = screen->GetViews(l.list);
            for (size_t p = 0; p < views.size(); ++p)
            {
                // For the first fader in bank 3 this is 9 * 2 + 0 = 18, so its first id is 13 + 4
                // * 18 = 85.
                const int32_t index = l.perBank * (bank - 1) + int32_t(p);
                const int32_t first = l.first + l.block * index;
                ASSERT_NE(views[p].module, nullptr);
                EXPECT_EQ(views[p].module->GetFirstParamID(), first);
                EXPECT_EQ(views[p].module->GetIndex(), index);
                EXPECT_EQ(UserPageModel()[size_t(first)].ownerClass, l.ownerClass);
                EXPECT_EQ(UserPageModel()[size_t(first)].paramName, "midiChannel");
                // The clip buttons' ids are expected too, although their binding stays the same.
                for (int32_t id = first; id < first + l.block; ++id)
                    EXPECT_EQ(published.count(id), 1u) << id;
            }
        }
    }
    EXPECT_EQ(screen->GetViews(SV::LUserPresetPanel::kFaderViews)[0].module->GetFirstParamID(), 13);

    // knob3 of bank 1 is at 1185. In bank 2 that view stands for another knob, so the mark goes
    // while the panel stays open on 1185; the mark returns with bank 1.
    Click("knobGroup/knob3");
    Bank(2);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(EditModule(SV::kUserEditKnob)->GetFirstParamID(), 1185);
    EXPECT_EQ(Shown(), std::vector<std::string>{"knob"});
    Bank(1);
    EXPECT_EQ(Marked(), std::vector<std::string>{"knobGroup/knob3"});
    // Clip buttons and the keyboard stay the same control in each bank, so their mark outlasts the
    // change. The wheel, clicked last, loses its mark.
    Click("clipGroup/clipButton1");
    Bank(3);
    EXPECT_EQ(Marked(), std::vector<std::string>{"clipGroup/clipButton1"});
    Click("keyboardGroup/keyboard1");
    Bank(2);
    EXPECT_EQ(Marked(), std::vector<std::string>{"keyboardGroup/keyboard1"});
    Click("wheelGroup/wheel");
    Bank(4);
    EXPECT_TRUE(Marked().empty());
}

// ---------------------------------------------------------------------------
// Routing.

TEST_F(UserPageTest, ValuesReachTheBoundPanelAndTheViewsShowingThem)
{
    Bank(2);
    Click("knobGroup/knob3"); // knob 10, 1217..1220
    const auto panel = Child<SV::LUserPresetKnobEditPanel>("editPanel/knob");
    ASSERT_TRUE(panel);
    const auto ccBox = panel->GetCCPanel();
    ASSERT_TRUE(ccBox);

    // The CC number box of the knob panel, and the two knob views.
    const auto panelCC = [&] {
        const auto cc = SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(
            ccBox->FindChildByName(SV::WideString(u"cc")));
        return cc ? int32_t(cc->GetShownNumber()) : -1;
    };
    struct Row
    {
        int32_t bank;
        int32_t id;
        uint8_t byte;
        bool panel;        // the knob edit panel shows it
        const char* view;  // the view whose CC label shows it ("" none)
    };
    // The second id of a knob's block is its CC. 1218 belongs to the bound knob 10, whose panel
    // takes it in bank 1 as well, where no view shows it. 1222 and 1214 are the knobs beside it,
    // and 1302 is the last knob's: 1177 + 4 * 31 + 1.
    const Row rows[] = {
        {2, 1218, 74, true, "knobGroup/knob3"},
        {1, 1218, 75, true, ""},
        {2, 1222, 76, false, "knobGroup/knob4"},
        {2, 1214, 77, false, "knobGroup/knob2"},
        {1, 1178, 78, false, "knobGroup/knob1"},
        {4, 1302, 79, false, "knobGroup/knob8"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.id);
        Bank(r.bank);
        // Read after the bank change and before the store, so that a row for another knob shows
        // the panel kept its number.
        const int32_t before = panelCC();
        ASSERT_GE(SetEngineBytes(r.id, {r.byte}), 0);
        Pump();
        EXPECT_EQ(panelCC(), r.panel ? int32_t(r.byte) : before);
        if (*r.view)
        {
            EXPECT_EQ(Text(std::string("controlNavigation/") + r.view + "/ccLabel"), "CC: " + std::to_string(r.byte));
        }
    }

    // The edges of the rows: the wheel and sustain panels take their ids
    // shown or not; a fader value reaches slider1 only in bank 1.
    Bank(1);
    ASSERT_GE(SetEngineBytes(3, {100}), 0);  // pitch bend max
    ASSERT_GE(SetEngineBytes(7, {101}), 0);  // mod wheel max
    ASSERT_GE(SetEngineBytes(12, {1}), 0);   // sustain latch
    ASSERT_GE(SetEngineBytes(14, {102}), 0); // fader 0 cc
    // The last fader id, just below the first button at 157. Fader 35 is not on show in bank 1, so
    // slider1 must keep the 102 stored before.
    ASSERT_GE(SetEngineBytes(156, {103}), 0); // fader 35 max
    Pump();
    // The knob panel is still the one on show, so these reads also test that hidden panels take
    // their values.
    EXPECT_EQ(int32_t(Child<SV::LVariantBufferSetterParameterPanel>("editPanel/wheels/pitchBendWheel/max")
                          ->GetShownNumber()),
              100);
    EXPECT_EQ(int32_t(Child<SV::LVariantBufferSetterParameterPanel>("editPanel/wheels/modWheel/cc/max")
                          ->GetShownNumber()),
              101);
    EXPECT_EQ(Child("editPanel/sustain/latch/parameterControl")->GetValue(), 1.0);
    EXPECT_EQ(Text("controlNavigation/sliderGroup/slider1/ccLabel"), "CC: 102");

    // Ids 0 and 3773.. reach their own panels; the screen routes nothing there.
    ASSERT_GE(SetEngineBytes(0, {'U', 'S', 'E', 'R', '-', '3', '8'}), 0);
    Pump();
    const auto name = bench.TextBoxAt("controlNavigation/presetName");
    ASSERT_TRUE(name);
    EXPECT_EQ(PanelHarness::Narrow(name->GetText()), "USER-38");
    // Ids the screen does not route still return S_OK, even 3880, one past the last id, and a
    // negative one.
    for (const int32_t id : {0, 3773, 3800, 3879, 3880, -5})
        EXPECT_EQ(screen->SetParamValue(SV::ParamDescriptor(id), PanelHarness::BufferOf({1}), false), SV::S_OK);
}

TEST_F(UserPageTest, IndexedGettersStopAtTheirCount)
{
    // The counts cover all four banks: 9 * 4 sliders, 8 * 4 buttons and 8 * 4 knobs. Asking for
    // the last index and the one after it catches a limit that is off by one either way.
    const struct
    {
        const char* what;
        std::function<bool(int32_t)> present;
        int32_t count;
    } getters[] = {
        {"slider", [&](int32_t i) { return bool(screen->GetSlider(i)); }, 36},
        {"button", [&](int32_t i) { return bool(screen->GetButton(i)); }, 32},
        {"clip", [&](int32_t i) { return bool(screen->GetClipButton(i)); }, 2},
        {"knob", [&](int32_t i) { return bool(screen->GetKnob(i)); }, 32},
        {"pad", [&](int32_t i) { return bool(screen->GetPad(i)); }, 64},
    };
    for (const auto& g : getters)
    {
        SCOPED_TRACE(g.what);
        EXPECT_TRUE(g.present(0));
        EXPECT_TRUE(g.present(g.count - 1));
        EXPECT_FALSE(g.present(g.count));
        EXPECT_FALSE(g.present(-1));
    }
    EXPECT_FALSE(screen->GetZone(4));
    EXPECT_FALSE(screen->GetZone(-1));
    EXPECT_TRUE(screen->GetAftertouch());
    EXPECT_TRUE(screen->GetPresetName());
    EXPECT_TRUE(screen->GetTempo());
    EXPECT_TRUE(screen->GetNoteRepeat());
    // Base plus block size times index: 1177 + 4 * 9 = 1213 and 1305 + 38 * 63 = 3699.
    EXPECT_EQ(screen->GetKnob(9)->GetFirstParamID(), 1213);
    EXPECT_EQ(screen->GetPad(63)->GetFirstParamID(), 3699);
}

} // namespace
} // namespace PanelTest
