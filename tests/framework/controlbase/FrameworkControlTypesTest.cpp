// The framework's control types: the application's start-up registers them,
// and a skin then builds each name as its class.
#include "ControlTestSupport.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/StatusBar.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/ComboSlider.h"
#include "framework/controls/DragCarrier.h"
#include "framework/controls/Knob.h"
#include "framework/controls/LevelMeter.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/MultiColumnListBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/Scrollbar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/Splitter.h"
#include "framework/controls/TextBox.h"
#include "framework/controls/TreeView.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

// The class of a control, most derived first.
std::string ClassOf(const RCPtr<LControl>& control)
{
    // A null handle, such as the result of a lookup that found nothing, becomes "-", so a missing
    // control shows up as a plain text mismatch instead of a null dereference.
    if (!control)
        return "-";
    LControl* c = control.Get();
    // The order of these casts matters: dynamic_cast also succeeds for a class derived from the
    // one asked for, so a base class asked first would hide its derived classes. A new class must
    // go above its bases.
    if (dynamic_cast<LMultiStateButton*>(c) != nullptr)
        return "LMultiStateButton";
    if (dynamic_cast<LButton*>(c) != nullptr)
        return "LButton";
    if (dynamic_cast<LTabControl*>(c) != nullptr)
        return "LTabControl";
    if (dynamic_cast<LPanel*>(c) != nullptr)
        return "LPanel";
    if (dynamic_cast<LScrollView*>(c) != nullptr)
        return "LScrollView";
    if (dynamic_cast<LStatusBar*>(c) != nullptr)
        return "LStatusBar";
    if (dynamic_cast<TestControl*>(c) != nullptr)
        return "TestControl";
    // Reaching this line means only that none of the classes above matched. A control of a class
    // missing from the list, for example a slider, is not told apart from a plain LControl unless
    // it derives from one of the listed classes.
    return "LControl";
}

// Builds a child by type and name with no attributes. Tests that need a size or a row height call
// Sub directly, because the attribute string is left empty here.
std::string FrameworkSub(const std::string& type, const std::string& name, const std::string& children = "")
{
    // Sub takes the type last and the attributes before it, while this helper takes the type
    // first; the empty string fills the attribute place.
    return Sub(name, children, "", type);
}

// One child of each framework type that exists so far, in the order of the
// start-up's table; the tab control with one tab and its page.
const std::string kEveryType = Skin(
    "main",
    Sub("top",
        FrameworkSub("Framework.Button", "button") + FrameworkSub("Framework.ScrollChannel", "channel") +
            FrameworkSub("Framework.ComboSlider.DropDownPanel", "dropDown") +
            FrameworkSub("Framework.TabControl", "tabs",
                         FrameworkSub("Framework.Panel", "buttonHolder", FrameworkSub("Framework.Button", "tab1")) +
                             FrameworkSub("Framework.Panel", "pageHolder", FrameworkSub("Framework.Panel", "page1"))) +
            FrameworkSub("Framework.Panel", "panel") +
            FrameworkSub("Framework.StatusBar", "status", Sub("label1")) +
            FrameworkSub("Framework.CenteredSliderBounds", "bounds")));

// Runs the same skin before and after the start-up, so the change from a throw to a built tree can
// only come from the registration done in between.
TEST(FrameworkControlTypesTest, StartupRegistersTheFrameworkClassesUnderTheirNames)
{
    // Loading the skin does not need the type names to be known. The load succeeds here before any
    // start-up, and the names matter only once a control is created.
    Fixture fixture(kEveryType);
    ASSERT_GE(fixture.loadResult, 0);
    // Before start-up the names are unknown: building them throws.
    EXPECT_THROW(fixture.Create(u"top"), std::exception);

    // The registration happens inside this call, so it has to come before the Create that is meant
    // to succeed. The failed attempt above does not stop the second one from working.
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    // Joins the class names in child order with single spaces. After the first two children the
    // text is "LButton LPanel", so one comparison checks the classes, their order and their
    // number.
    std::string built;
    for (int32_t i = 0; i < top->GetChildCount(); ++i)
        built += (i != 0 ? " " : "") + ClassOf(top->GetChild(i));
    // The seven words stand for button, channel, dropDown, tabs, panel, status and bounds. The
    // scroll channel, the drop-down panel and the slider bounds read as LPanel because ClassOf has
    // no closer entry for them.
    EXPECT_EQ("LButton LPanel LPanel LTabControl LPanel LStatusBar LPanel", built);

    // The tab control works as one: its first tab is selected.
    const RCPtr<LTabControl> tabs = DynamicCastRCPtr<LTabControl>(top->FindChildByName(WideString(u"tabs")));
    ASSERT_TRUE(tabs);
    // Nothing in the test selects a tab, so this name comes from the control's own set-up: "tab1"
    // is the one button inside "buttonHolder".
    EXPECT_EQ(u"tab1", U(tabs->GetSelectedTabName()));
    // Index 0 addresses both halves of a tab: the button is the first child of "buttonHolder" and
    // the page the first child of "pageHolder".
    EXPECT_EQ("LButton", ClassOf(tabs->GetTabButtonAt(0)));
    EXPECT_EQ("LPanel", ClassOf(tabs->GetPageAt(0)));
    // The tree is detached while the fixture still exists. The locals then go in reverse order of
    // declaration, so the handles to the controls are released before the fixture is destroyed.
    top->Detach();
}

TEST(FrameworkControlTypesTest, StartupRegistersTheScrollBar)
{
    Fixture fixture(Skin("main", Sub("top", FrameworkSub("Framework.ScrollBar", "bar"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    // One check covers two failures: if no child is called "bar" the handle is empty, and a
    // dynamic_cast of a null pointer is null again, just as it is for a child of the wrong class.
    EXPECT_NE(nullptr, dynamic_cast<LScrollbar*>(top->FindChildByName(WideString(u"bar")).Get()));
    top->Detach();
}

TEST(FrameworkControlTypesTest, StartupRegistersTheListBoxAndItsRow)
{
    // Both list names build a list box; its "templateItem" and a loose
    // "Framework.OverlayButton" build the row class.
    const std::string row = Sub("templateItem", "", "YSizeAbs=\"20\"", "Framework.ListBoxItem");
    // The same row text is placed in both lists, so any difference between them must come from the
    // list's own type name. The overlay button stands beside the lists as a direct child of "top".
    Fixture fixture(
        Skin("main", Sub("top", Sub("list", row, "XSizeAbs=\"100\" YSizeAbs=\"100\"", "Framework.ListBox") +
                                    Sub("plainList", row, "XSizeAbs=\"100\" YSizeAbs=\"100\"",
                                        "Framework.listboxNoScroll") +
                                    FrameworkSub("Framework.OverlayButton", "overlay"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    // Both lists go through the same checks, which is why they share one size and one template.
    for (const char16_t* name : {u"list", u"plainList"})
    {
        const RCPtr<LListBox> list = DynamicCastRCPtr<LListBox>(top->FindChildByName(WideString(name)));
        // The failure message is made from the first four characters, giving "list" and "plai".
        // Four is the length of the shorter name, so the range stays inside both strings.
        ASSERT_TRUE(list) << std::string(name, name + 4);
        EXPECT_TRUE(list->IsCreated());
        EXPECT_TRUE(list->GetTemplateDescriptor());
        // The 20 comes from the YSizeAbs of "templateItem", not from the list, whose own height is
        // 100. The list has no items here, so the height is known from the template alone.
        EXPECT_EQ(20, list->GetRowHeight());
    }
    // This control is not part of a list, so the check shows that the row class can also be built
    // by itself under the overlay name.
    EXPECT_NE(nullptr, dynamic_cast<LListBoxItem*>(top->FindChildByName(WideString(u"overlay")).Get()));
    top->Detach();
}

TEST(FrameworkControlTypesTest, StartupRegistersTheCheckedListBoxAndItsRow)
{
    // Both checked names build a checked list box whose template builds the
    // checked row (with its check box); the row's name alone builds one too.
    const std::string row = Sub("templateItem", FrameworkSub("Framework.Button", "checkBox"),
                                "YSizeAbs=\"20\"", "Framework.CheckedListBoxItem");
    // The two lists share a template that contains a "checkBox" button, while the loose "row" is
    // declared without one. That difference decides what can be checked on each of them below.
    Fixture fixture(Skin(
        "main",
        Sub("top", Sub("checked", row, "XSizeAbs=\"100\" YSizeAbs=\"100\"", "Framework.CheckedListBox") +
                       Sub("icons", row, "XSizeAbs=\"100\" YSizeAbs=\"100\"", "Framework.ListBoxWithIcons") +
                       FrameworkSub("Framework.CheckedListBoxItem", "row"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    for (const char16_t* name : {u"checked", u"icons"})
    {
        const RCPtr<LCheckedListBox> list =
            DynamicCastRCPtr<LCheckedListBox>(top->FindChildByName(WideString(name)));
        // Five characters are the whole of "icons" and give "check" for the other name, so the
        // range does not run past the shorter string.
        ASSERT_TRUE(list) << std::string(name, name + 5);
        EXPECT_TRUE(list->IsCreated());
        EXPECT_EQ(20, list->GetRowHeight());
        // The row is built straight from the list's own template descriptor, with an empty control
        // handle as the second argument. This tests the template's type without having to add an
        // item to the list first.
        const RCPtr<LControl> made =
            fixture.factory->CreateControl(list->GetTemplateDescriptor(), RCPtr<LControl>());
        // The class is checked before the check box is asked for, because the cast gives an empty
        // handle for any other class and the next lines would then have nothing to call.
        const RCPtr<LCheckedListBoxItem> checkedRow = DynamicCastRCPtr<LCheckedListBoxItem>(made);
        ASSERT_TRUE(checkedRow);
        // The check box found here is the "checkBox" button declared inside the template, so
        // building from the descriptor has to create the row's children as well as the row.
        EXPECT_TRUE(checkedRow->GetCheckBox());
    }
    // Only the class is tested, since this row was declared with no "checkBox" child.
    EXPECT_NE(nullptr, dynamic_cast<LCheckedListBoxItem*>(top->FindChildByName(WideString(u"row")).Get()));
    top->Detach();
}

TEST(FrameworkControlTypesTest, StartupRegistersTheTextBox)
{
    Fixture fixture(Skin("main", Sub("top", FrameworkSub("Framework.TextBox", "text"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    const RCPtr<LTextBox> box = DynamicCastRCPtr<LTextBox>(top->FindChildByName(WideString(u"text")));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsCreated());
    EXPECT_TRUE(box->IsEditTarget());
    // The text box accepts text as soon as it is built, with no other set-up by the test. Success
    // is the value 0 here.
    EXPECT_EQ(0, box->SetText(WideString(u"abc")));
    // Setting "abc" leaves the caret in front of the first character; it does not move to position
    // 3 behind the text.
    EXPECT_EQ(0, box->GetCaretPosition());
    top->Detach();
}

TEST(FrameworkControlTypesTest, StartupRegistersThePopupMenuAndItsRow)
{
    // The popup builds its template as a menu row and starts hidden.
    const std::string row = Sub("templateItem", FrameworkSub("Framework.Button", "checkBox"),
                                "YSizeAbs=\"20\"", "Framework.MenuItem");
    Fixture fixture(Skin(
        "main", Sub("top", Sub("menu", row, "XSizeAbs=\"100\" YSizeAbs=\"20\"", "Framework.PopupMenu"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    const RCPtr<LPopupMenu> menu = DynamicCastRCPtr<LPopupMenu>(top->FindChildByName(WideString(u"menu")));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->IsCreated());
    EXPECT_TRUE(menu->IsPopupMode());
    // Visibility is read from the layout. IsCreated is true at the same time, so a popup that has
    // been built but not shown is the expected state, not a failed creation.
    EXPECT_FALSE(menu->GetLayout()->IsVisible());
    // The row class of a popup can be seen only through an item, so a menu with a single entry is
    // made and handed over.
    const RCPtr<LMenuDescriptor> items = LMenuDescriptor::Create();
    items->AddItem(0, WideString(u"A"), WideString(u"NID_A"), true, false);
    EXPECT_EQ(S_OK, menu->SetMenu(items));
    // The count is one, so 0 is the index of the one row asked for next.
    EXPECT_EQ(1, menu->GetItemCount());
    // The row control must be the menu's own row class, which comes from the "Framework.MenuItem"
    // type of the template and not from the popup's type.
    EXPECT_NE(nullptr, dynamic_cast<LMenuListBoxItem*>(menu->GetRowControl(0).Get()));
    top->Detach();
}

TEST(FrameworkControlTypesTest, StartupRegistersTheComboMenu)
{
    // A title with its drop-down, and one without (inert).
    const std::string row = Sub("templateItem", "", "YSizeAbs=\"20\"", "Framework.MenuItem");
    // The parts nest by fixed names: the combo menu holds "popupMenu", and that holds
    // "templateItem". The same drop-down text with a different parent is used for the main menu.
    const std::string dropDown =
        Sub("popupMenu", row, "XSizeAbs=\"100\" YSizeAbs=\"20\"", "Framework.PopupMenu");
    const std::string size = "XSizeAbs=\"60\" YSizeAbs=\"20\"";
    Fixture fixture(Skin("main", Sub("top", Sub("file", dropDown, size, "Framework.ComboMenu") +
                                                Sub("bare", "", size, "Framework.ComboMenu"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    const RCPtr<LComboMenu> file = DynamicCastRCPtr<LComboMenu>(top->FindChildByName(WideString(u"file")));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->IsCreated());
    // The helper takes a handle to the base class, so the combo menu's handle is converted
    // explicitly. The popup it returns is the "popupMenu" child declared in the skin.
    const RCPtr<LPopupMenu> popup = GetPopupMenu(RCPtr<LControl>(file));
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->IsCloseable());
    const RCPtr<LComboMenu> bare = DynamicCastRCPtr<LComboMenu>(top->FindChildByName(WideString(u"bare")));
    ASSERT_TRUE(bare);
    // This title has no "popupMenu" child. It still has to be built and to answer a state query,
    // and with no drop-down the answer is closed.
    EXPECT_FALSE(bare->IsOpen());
    top->Detach();
}

TEST(FrameworkControlTypesTest, StartupRegistersTheMainMenu)
{
    // A bar whose template title is taken out of the tree.
    const std::string row = Sub("templateItem", "", "YSizeAbs=\"20\"", "Framework.MenuItem");
    const std::string dropDown =
        Sub("popupMenu", row, "XSizeAbs=\"100\" YSizeAbs=\"20\"", "Framework.PopupMenu");
    // Three levels are nested here: the bar holds "templateMenu", a combo menu, which holds the
    // popup, which holds the row. Each level is named by its role and typed separately.
    const std::string title =
        Sub("templateMenu", dropDown, "XSizeAbs=\"60\" YSizeAbs=\"20\"", "Framework.ComboMenu");
    Fixture fixture(Skin(
        "main", Sub("top", Sub("bar", title, "XSizeAbs=\"300\" YSizeAbs=\"20\"", "Framework.MainMenu"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    const RCPtr<LMainMenu> bar = DynamicCastRCPtr<LMainMenu>(top->FindChildByName(WideString(u"bar")));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->IsCreated());
    // This has to be checked together with the failed lookup below. Without it, a bar that had not
    // recognised its template at all could pass as one that had taken it out of the tree.
    EXPECT_TRUE(bar->IsTemplateFound());
    EXPECT_FALSE(bar->FindChildByName(WideString(u"templateMenu")));
    // The template itself does not count as a title, and no menu has been set, so the bar starts
    // with none.
    EXPECT_EQ(0, bar->CountTitles());
    top->Detach();
}

// Each name builds its class, whatever parts its skin leaves out.
TEST(FrameworkControlTypesTest, EachNameBuildsItsClass)
{
    // Pairs a type name with a test for its class. The test is a plain function pointer, which the
    // lambdas below can convert to because they capture nothing.
    struct Case
    {
        const char* type;
        bool (*is)(LControl*);
    };
    // The slider's test also rules out LCenteredSlider, since a dynamic_cast to LSlider alone
    // would accept a derived class too. With that, the two slider names cannot be swapped or share
    // one class unnoticed.
    const Case cases[] = {
        {"Framework.ComboSlider", [](LControl* c) { return dynamic_cast<LComboSlider*>(c) != nullptr; }},
        {"Framework.Slider", [](LControl* c)
         { return dynamic_cast<LSlider*>(c) != nullptr && dynamic_cast<LCenteredSlider*>(c) == nullptr; }},
        {"Framework.NumericUpDown", [](LControl* c) { return dynamic_cast<LNumericUpDown*>(c) != nullptr; }},
        {"Framework.CenteredSlider",
         [](LControl* c) { return dynamic_cast<LCenteredSlider*>(c) != nullptr; }},
        {"Framework.Knob", [](LControl* c) { return dynamic_cast<LKnob*>(c) != nullptr; }},
        {"Framework.FileDropper", [](LControl* c) { return dynamic_cast<LFileDropper*>(c) != nullptr; }},
        {"Framework.SplitterH", [](LControl* c) { return dynamic_cast<LSplitterH*>(c) != nullptr; }},
        {"Framework.SplitterV", [](LControl* c) { return dynamic_cast<LSplitterV*>(c) != nullptr; }},
        {"Framework.LevelMeter", [](LControl* c) { return dynamic_cast<LLevelMeter*>(c) != nullptr; }},
        {"Framework.ProgressBar", [](LControl* c) { return dynamic_cast<LProgressBar*>(c) != nullptr; }},
        {"Framework.Dropper", [](LControl* c) { return dynamic_cast<LDropper*>(c) != nullptr; }},
        {"Framework.listbox2ColumnSortable",
         [](LControl* c) { return dynamic_cast<LMultiColumnListBox*>(c) != nullptr; }},
        {"Framework.TreeView", [](LControl* c) { return dynamic_cast<LTreeView*>(c) != nullptr; }},
        {"Framework.TreeViewItem", [](LControl* c) { return dynamic_cast<LTreeViewItem*>(c) != nullptr; }},
    };
    std::string children;
    // The children are named by position, "c0" to "c13" for the fourteen cases, and added in table
    // order. The checks below rely on that order and not on the names.
    for (size_t i = 0; i < std::size(cases); ++i)
        children += FrameworkSub(cases[i].type, "c" + std::to_string(i));
    Fixture fixture(Skin("main", Sub("top", children)));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    // The loop below matches case i with child i, so a missing or extra child would compare the
    // wrong pairs. The test stops here if the numbers differ.
    ASSERT_EQ(int32_t(std::size(cases)), top->GetChildCount());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_TRUE(cases[i].is(top->GetChild(int32_t(i)).Get())) << cases[i].type;
        // The skin gives these controls no children and no sizes, so being created shows that they
        // come up without their optional parts.
        EXPECT_TRUE(top->GetChild(int32_t(i))->IsCreated()) << cases[i].type;
    }
    top->Detach();
}

// The start-up registers every framework type name; none is left to the
// factory's "Runtime Error".
TEST(FrameworkControlTypesTest, StartupRegistersEveryFrameworkName)
{
    // The list is written out by hand, so a name added to the start-up is covered only after it is
    // added here as well.
    const char16_t* const names[] = {u"Framework.Button",
                                     u"Framework.OverlayButton",
                                     u"Framework.ListBox",
                                     u"Framework.listboxNoScroll",
                                     u"Framework.ListBoxItem",
                                     u"Framework.CheckedListBox",
                                     u"Framework.CheckedListBoxItem",
                                     u"Framework.ListBoxWithIcons",
                                     u"Framework.listbox2ColumnSortable",
                                     u"Framework.ScrollBar",
                                     u"Framework.ScrollChannel",
                                     u"Framework.ComboBox",
                                     u"Framework.ComboTextBox",
                                     u"Framework.CheckedComboBox",
                                     u"Framework.ComboBoxWithIcons",
                                     u"Framework.ComboSlider",
                                     u"Framework.ComboSlider.DropDownPanel",
                                     u"Framework.Slider",
                                     u"Framework.Knob",
                                     u"Framework.TabControl",
                                     u"Framework.Label",
                                     u"Framework.TextBox",
                                     u"Framework.NumericUpDown",
                                     u"Framework.Panel",
                                     u"Framework.ToolTip",
                                     u"Framework.PopupMenu",
                                     u"Framework.MenuItem",
                                     u"Framework.ComboMenu",
                                     u"Framework.MainMenu",
                                     u"Framework.FileDropper",
                                     u"Framework.StatusBar",
                                     u"Framework.SplitterH",
                                     u"Framework.SplitterV",
                                     u"Framework.LevelMeter",
                                     u"Framework.ProgressBar",
                                     u"Framework.TreeView",
                                     u"Framework.TreeViewItem",
                                     u"Framework.Dropper",
                                     u"Framework.CenteredSlider",
                                     u"Framework.CenteredSliderBounds"};
    // The skin holds none of the names. They are looked up in the factory directly, so only the
    // registration is tested and no control is built.
    Fixture fixture(Skin("main", Sub("top")));
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    for (const char16_t* name : names)
    {
        std::string narrow;
        // Copies the name one character at a time for the failure messages. Dropping the upper
        // byte loses nothing, because the names are plain ASCII.
        for (const char16_t* c = name; *c != 0; ++c)
            narrow += char(*c);
        // Reset for every name, so that a lookup which returns without filling it in is caught by
        // the null check and cannot pass with the function of the name before.
        ControlCreateFunction function = nullptr;
        EXPECT_NO_THROW(fixture.factory->GetControlCreateFunction(WideString(name), function)) << narrow;
        EXPECT_NE(nullptr, function) << narrow;
    }
}

TEST(FrameworkControlTypesTest, StartupRegistersTheComboBoxes)
{
    const std::string row = Sub("templateItem", "", "YSizeAbs=\"14\"", "Framework.ListBoxItem");
    const std::string checkedRow = Sub("templateItem", "", "YSizeAbs=\"14\"", "Framework.CheckedListBoxItem");
    const std::string list = Sub("listBox", row, "XSizeAbs=\"100\"", "Framework.ListBox");
    const std::string checkedList =
        Sub("listBox", checkedRow, "XSizeAbs=\"100\"", "Framework.CheckedListBox");
    const std::string size = "XSizeAbs=\"100\" YSizeAbs=\"20\"";
    // The four boxes differ in two ways only: which list and row classes they hold, and whether a
    // "textBox" child is present. The table below states both for each name.
    Fixture fixture(
        Skin("main", Sub("top", Sub("combo", list, size, "Framework.ComboBox") +
                                    Sub("comboText", list + FrameworkSub("Framework.TextBox", "textBox"),
                                        size, "Framework.ComboTextBox") +
                                    Sub("checked", checkedList, size, "Framework.CheckedComboBox") +
                                    Sub("icons", checkedList, size, "Framework.ComboBoxWithIcons"))));
    ASSERT_GE(fixture.loadResult, 0);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    struct Case
    {
        const char16_t* name;
        bool checked;
        bool textBox;
    };
    // The first flag says whether the combo box is the checked class, the second whether it has a
    // text box. Only "comboText" has the second one set.
    for (const Case& c : {Case{u"combo", false, false}, Case{u"comboText", false, true},
                          Case{u"checked", true, false}, Case{u"icons", true, false}})
    {
        const RCPtr<LComboBox> combo = DynamicCastRCPtr<LComboBox>(top->FindChildByName(WideString(c.name)));
        ASSERT_TRUE(combo) << U(c.name).size();
        EXPECT_TRUE(combo->IsCreated());
        ASSERT_TRUE(combo->GetListBox());
        // The inner list is an ordinary list box in the skin, without any attribute that makes it
        // a popup, so this mode has been set by the combo box that owns it.
        EXPECT_TRUE(combo->GetListBox()->IsPopupMode());
        EXPECT_EQ(0, combo->AddItem(WideString(u"one")));
        EXPECT_EQ(0, combo->SetSelectedIndex(0));
        // The expected flag is compared with the result of the cast, so the test fails both when a
        // checked box is missing and when a plain name builds the checked class.
        EXPECT_EQ(c.checked, dynamic_cast<LCheckedComboBox*>(combo.Get()) != nullptr);
        EXPECT_EQ(c.textBox, bool(combo->GetTextBox()));
    }
    top->Detach();
}

// Registration by the application comes first and wins: the start-up must leave a name that is
// already taken alone and still succeed.
TEST(FrameworkControlTypesTest, ANameTheApplicationRegisteredFirstKeepsItsClass)
{
    Fixture fixture(Skin("main", Sub("top", FrameworkSub("Framework.Panel", "panel") +
                                                FrameworkSub("Framework.Button", "button"))));
    // This has to run before the start-up. TestControl is a class the start-up would not use for a
    // panel, which makes it visible whose registration was kept.
    fixture.factory->RegisterControl(WideString(kPanelTypeName), &CreateControlOfClass<TestControl>);
    ASSERT_EQ(S_OK, fixture.app->RunApplicationStartup());
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    EXPECT_EQ("TestControl", ClassOf(top->FindChildByName(WideString(u"panel"))));
    // The button was not registered by the test, so its class shows that the start-up still
    // registers the other names when one of them is already taken.
    EXPECT_EQ("LButton", ClassOf(top->FindChildByName(WideString(u"button"))));
    top->Detach();
}

} // namespace
