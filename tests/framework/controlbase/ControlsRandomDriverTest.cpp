// The framework's own controls under the seeded random input driver: a
// generated window of buttons (plain, toggle, radio groups, auto-repeat,
// multi-state), nested panels, tab controls and scroll views with bars, fed
// the input driver's events plus presses held on buttons, Enter,
// "NID_SIMULATE_CLICK", tab selections, wrapsFocus flips, Tab walks, wheel
// steps with Shift and Alt, client extent and step-scrolling changes and skin
// changes.  Listeners redirect and veto tab selections (to other tabs, back,
// out of range, from tab to tab), select tabs from inside selections, and
// detach, drop, hide or disable buttons from their click handlers.
//
// Checked after every event: the input driver's window and flag invariants,
// listeners never nested deeper than a small bound nor called without end,
// parent chains that end and agree with the child lists, scroll views out of
// their update and client-change states with their bars in range, selected
// tabs inside the tabs, Tab keeping the focus inside a panel that wraps it,
// a simulated click that ends in an idle pass clicking only a button in the
// window, visible and enabled.  At rest (buttons up, two seconds of idle
// passes): no idle tick held or registered, no button still pressing or
// clicking.  At the end no control is kept alive.
//
// The seeds were picked so that each of these faults, put back on purpose,
// fails every one of them: an auto-repeat press that does not release its
// idle ticks, a simulated click restarted while running that requests ticks
// twice, a simulated click that does not look at its button again, one that
// keeps its self-reference, and a tab redirect followed without limit.
#include "InputDriverSupport.h"
#include "ScrollViewTestSupport.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/TabControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>
#include <map>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using InputDriver::Driver;
using InputDriver::Narrow;
using InputDriver::Random;
using InputDriver::Wide;
using ControlTest::U;

// ---------------------------------------------------------------------------
// The generated window.

enum class Kind
{
    Drive,
    Button,
    MultiState,
    Panel,
    ScrollView,
    // Written as a Framework.TabControl holding two inner panels, buttonHolder and pageHolder. Its
    // parts come from tabButtons and pages, while children stays empty.
    Tabs,
};

// A plain description of one control. Generator fills it, then the skins, the string tables and
// the button flags are each derived from it. The name ties these together, so it must be unique
// within the tree.
struct Item
{
    Kind kind = Kind::Drive;
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    int tabStop = 0;
    // Left out of the second skin.
    bool onlyFirstSkin = false;
    // Panels and scroll views: a corner and both bars.
    bool bars = false;
    // Create parameters (name, text).
    std::vector<std::pair<std::string, std::string>> params;
    // Buttons: repeat while held, passive, sticky press.
    bool autoRepeat = false;
    // These two and autoRepeat are not written to the skin. CollectButtonFlags gathers them by
    // name and Configure sets them on the live button.
    bool passive = false;
    bool sticky = false;
    // Test.Drive: the DRIVE parameter and its local hot key (0 none).
    std::string drive;
    int hotKey = 0;
    // Tab controls: the tab buttons and the pages (each a panel).
    std::vector<Item> tabButtons;
    std::vector<Item> pages;
    std::vector<Item> children;
};

// Builds the Item tree from one random sequence, so the same seed and budget give the same window.
// One more or one less draw anywhere shifts everything generated after it, including the hot keys
// that are drawn later from the same sequence.
class Generator
{
public:
    Generator(Random& random, int budget) : random(random), budget(budget) {}

    Item Root()
    {
        Item root;
        root.kind = Kind::Panel;
        root.name = "root";
        root.w = Driver::kWidth;
        root.h = Driver::kHeight;
        // At least one tab control, scroll view and radio group.
        root.children.push_back(Tabs(root.w, root.h, 0, false, 3));
        root.children.push_back(Container(Kind::ScrollView, root.w, root.h, 0, false));
        root.children.push_back(RadioGroup(root.w, root.h, false));
        Fill(root, 0, root.w, root.h);
        return root;
    }

private:
    // One counter serves all prefixes, so no two names are equal (b1, p2, b3). The flag map, the
    // tab modes and the string tables are keyed by these names.
    std::string Name(const char* prefix) { return prefix + std::to_string(++counter); }

    void Place(Item& item, int parentW, int parentH, int minW, int minH, bool beyond)
    {
        // In a scroll view, children reach past its size: the bars come and go.
        const int reachW = beyond ? parentW * 2 : parentW;
        const int reachH = beyond ? parentH * 2 : parentH;
        // With a parent 300 wide and a minimum of 10 the width is 10 to 199. In a parent 40 wide
        // with a minimum of 40 the difference is negative, so the floor of 4 takes over and gives
        // 40 to 43; Below is never asked for a number under zero or less.
        item.w = minW + int(random.Below(uint32_t(std::max(4, parentW * 2 / 3 - minW))));
        item.h = minH + int(random.Below(uint32_t(std::max(4, parentH * 2 / 3 - minH))));
        // Up to about half of a control may stick out on the right or at the bottom: 100 wide in a
        // reach of 300, x is at most 249. Clipped and partly covered controls are part of the
        // test.
        item.x = int(random.Below(uint32_t(std::max(1, reachW - item.w / 2))));
        item.y = int(random.Below(uint32_t(std::max(1, reachH - item.h / 2))));
        // Only six values, so siblings often share a tab stop and the order between equal ones is
        // exercised too.
        item.tabStop = int(random.Below(6));
        item.onlyFirstSkin = random.Percent(6);
    }

    // A button in a radio group gets both parameters and never repeats. The tests on radio come
    // first and skip the draw after them, so radio and plain buttons use up different amounts of
    // the random sequence.
    Item Button(int parentW, int parentH, bool beyond, bool radio)
    {
        Item item;
        item.kind = Kind::Button;
        item.name = Name("b");
        Place(item, parentW, parentH, 10, 8, beyond);
        item.w = std::min(item.w, 60);
        item.h = std::min(item.h, 24);
        if (radio || random.Percent(50))
            item.params.push_back({"AUTO_VALUE_SET", random.Percent(90) ? "true" : "TRUE"});
        if (radio || random.Percent(10))
            item.params.push_back({"IS_RADIO", "true"});
        item.autoRepeat = !radio && random.Percent(45);
        item.passive = random.Percent(4);
        item.sticky = random.Percent(10);
        return item;
    }

    Item MultiState(int parentW, int parentH, bool beyond)
    {
        // Usable counts next to padded, zero, negative, very large, non-numeric and empty texts.
        // Whatever the control makes of them, Step checks that its state lies between 0 and
        // GetStateCount() - 1.
        static const char* const kCounts[] = {"3", "2", "1", "4", " 5 ", "0", "-2", "abc", "70000", "65536", "3x", ""};
        Item item;
        item.kind = Kind::MultiState;
        item.name = Name("m");
        Place(item, parentW, parentH, 10, 8, beyond);
        item.w = std::min(item.w, 60);
        item.h = std::min(item.h, 24);
        item.params.push_back({"NUMBER_OF_STATES", kCounts[random.Below(sizeof kCounts / sizeof kCounts[0])]});
        if (random.Percent(85))
            item.params.push_back({"AUTO_VALUE_SET", "true"});
        item.autoRepeat = random.Percent(15);
        return item;
    }

    Item Drive(int parentW, int parentH, bool beyond)
    {
        Item item;
        item.kind = Kind::Drive;
        item.name = Name("d");
        Place(item, parentW, parentH, 8, 8, beyond);
        // No drag modes: the input driver covers them; here the leaves take
        // keys and wheel steps and change the tree from their handlers.
        const int keyHandled = random.Percent(10) ? 1 : 0;
        const int wheelHandled = random.Percent(15) ? 1 : 0;
        const uint32_t meddle = random.Percent(35) ? random.Below(128) : 0u;
        // Eleven numbers in a fixed order. Only the sixth, seventh and eighth vary here: key
        // handled, wheel handled, and the meddle number, which is 0 for about two thirds of the
        // controls and otherwise drawn from 0 to 127.
        item.drive = "0 0 0 0 1 " + std::to_string(keyHandled) + " " + std::to_string(wheelHandled) + " " +
                     std::to_string(meddle) + " 0 0 0";
        // The number of a function key: 2 to 7 stand for VKEY_F2 to VKEY_F7.
        item.hotKey = random.Percent(40) ? 2 + int(random.Below(6)) : 0;
        return item;
    }

    // Used for panels and scroll views alone. A scroll view has bars in every case and a panel in
    // three of ten; with bars, Fill lets the children reach beyond the size, so that there is
    // something to scroll.
    Item Container(Kind kind, int parentW, int parentH, int depth, bool beyond)
    {
        Item item;
        item.kind = kind;
        item.name = Name(kind == Kind::Panel ? "p" : "s");
        Place(item, parentW, parentH, 40, 36, beyond);
        item.bars = kind == Kind::ScrollView || random.Percent(30);
        if (item.bars)
        {
            if (random.Percent(50))
                item.params.push_back({"AUTO_CLIENT_EXTENT_X", "true"});
            if (random.Percent(50))
                item.params.push_back({"AUTO_CLIENT_EXTENT_Y", random.Percent(80) ? "true" : " True "});
        }
        // One level deeper for the contents. Fill stops nesting at depth 3, which bounds the
        // recursion between these two methods.
        Fill(item, depth + 1, item.w, item.h);
        return item;
    }

    Item Tabs(int parentW, int parentH, int depth, bool beyond, int minTabs = 1)
    {
        Item item;
        item.kind = Kind::Tabs;
        item.name = Name("t");
        Place(item, parentW, parentH, 60, 50, beyond);
        // minTabs to 4 tabs: three or four for the first tab control in the root, one to four
        // elsewhere.
        const int tabs = minTabs + int(random.Below(uint32_t(5 - minTabs)));
        // Now and then a page more or less than there are tabs.
        int pages = tabs;
        // The page count may therefore differ from the tab count by one, down to no page at all
        // for a single tab.
        if (random.Percent(10))
            pages += random.Percent(50) ? 1 : -1;
        const int tabWidth = std::max(8, item.w / tabs);
        for (int i = 0; i < tabs; ++i)
        {
            Item button;
            button.kind = Kind::Button;
            button.name = Name("tb");
            button.x = i * tabWidth;
            button.w = tabWidth - 2;
            button.h = 14;
            // The tab order decides the position of a tab.
            button.tabStop = random.Percent(80) ? i + 1 : int(random.Below(5));
            button.params = {{"AUTO_VALUE_SET", "true"}, {"IS_RADIO", "true"}};
            item.tabButtons.push_back(button);
        }
        for (int i = 0; i < pages; ++i)
        {
            Item page;
            page.kind = Kind::Panel;
            page.name = Name("pg");
            page.w = item.w;
            // 18 is the height of the button holder, 16, and a gap of 2. ItemXml places the page
            // holder with the same numbers, so both places must change together.
            page.h = std::max(8, item.h - 18);
            page.tabStop = i + 1;
            Fill(page, depth + 1, page.w, page.h);
            item.pages.push_back(page);
        }
        return item;
    }

    // A panel of radio buttons.
    Item RadioGroup(int parentW, int parentH, bool beyond)
    {
        Item group;
        group.kind = Kind::Panel;
        group.name = Name("g");
        Place(group, parentW, parentH, 40, 30, beyond);
        const int buttons = 2 + int(random.Below(3));
        for (int k = 0; k < buttons; ++k)
            group.children.push_back(Button(group.w, group.h, false, true));
        // Taken off after the buttons are made, so the budget can fall below zero: with 1 left,
        // Fill takes 1 for the group and four buttons bring it to -4. The test for budget > 0 in
        // Fill then ends the filling at all levels.
        budget -= buttons;
        return group;
    }

    void Fill(Item& container, int depth, int w, int h)
    {
        const bool beyond = container.bars;
        // Six to nine attempts in the root and one to four in deeper containers, fewer once the
        // budget is used up.
        const int count = depth == 0 ? 6 + int(random.Below(4)) : 1 + int(random.Below(4));
        for (int i = 0; i < count && budget > 0; ++i)
        {
            --budget;
            // Shares in percent: 26 plain buttons, 8 multi-state, 12 drives, 12 radio groups, 16
            // panels, 12 scroll views, and the rest tab controls. Where nesting is not possible,
            // everything from 46 up falls through to a plain button.
            const uint32_t r = random.Below(100);
            // Small or deep containers take leaves only. 50 by 44 leaves a little room around the
            // 40 by 36 that Container asks for; tab controls need 60 by 50 and so have a stricter
            // test below.
            const bool nest = depth < 3 && w >= 50 && h >= 44;
            if (r < 26)
                container.children.push_back(Button(w, h, beyond, false));
            else if (r < 34)
                container.children.push_back(MultiState(w, h, beyond));
            else if (r < 46)
                container.children.push_back(Drive(w, h, beyond));
            else if (r < 58 && nest)
                container.children.push_back(RadioGroup(w, h, beyond));
            else if (r < 74 && nest)
                container.children.push_back(Container(Kind::Panel, w, h, depth, beyond));
            else if (r < 86 && nest)
                container.children.push_back(Container(Kind::ScrollView, w, h, depth, beyond));
            else if (nest && w >= 70 && h >= 60)
                container.children.push_back(Tabs(w, h, depth, beyond));
            else
                container.children.push_back(Button(w, h, beyond, false));
        }
    }

    Random& random;
    int budget;
    int counter = 0;
};

std::string Attributes(const Item& item, int skin)
{
    // In the second skin each generated control sits 3 further right and is 3 higher, so a skin
    // change moves and resizes the controls that exist in both.
    const int shift = skin == 0 ? 0 : 3;
    std::string text = "XPositionAbs=\"" + std::to_string(item.x + shift) + "\" YPositionAbs=\"" +
                       std::to_string(item.y) + "\" XSizeAbs=\"" + std::to_string(item.w) + "\" YSizeAbs=\"" +
                       std::to_string(item.h + shift) + "\"";
    if (item.name != "root")
        text += " TabStop=\"" + std::to_string(item.tabStop) + "\"";
    return text;
}

std::string ParamsXml(const Item& item)
{
    std::vector<std::pair<std::string, std::string>> params = item.params;
    if (!item.drive.empty())
        params.push_back({"DRIVE", item.drive});
    // Without parameters no element is written at all, rather than an empty one.
    return params.empty() ? std::string() : ScrollViewTest::Params(params);
}

std::string ItemXml(const Item& item, int skin);

std::string ChildrenXml(const std::vector<Item>& items, int skin)
{
    std::string xml;
    for (const Item& child : items)
    {
        // Leaves out the child with everything below it. Tab buttons and pages do not come through
        // here, so a tab control that is present in the second skin has all of its tabs.
        if (skin == 1 && child.onlyFirstSkin)
            continue;
        xml += ItemXml(child, skin);
    }
    return xml;
}

// Attributes and body are inserted as they are, without escaping, so callers must pass text that
// is already valid XML. The generated names are letters and digits.
std::string Element(const std::string& type, const std::string& name, const std::string& attributes,
                    const std::string& lookList, const std::string& body)
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s_" + name +
           "\" LookList=\"" + lookList + "\"/>" + body + "</SubControl>";
}

std::string ItemXml(const Item& item, int skin)
{
    switch (item.kind)
    {
    case Kind::Drive:
        return Element("Test.Drive", item.name, Attributes(item, skin), "L_white", ParamsXml(item));
    case Kind::Button:
        return Element("Framework.Button", item.name, Attributes(item, skin), "L_button", ParamsXml(item));
    case Kind::MultiState:
        return Element("Test.MultiState", item.name, Attributes(item, skin), "L_button", ParamsXml(item));
    case Kind::Panel:
    case Kind::ScrollView:
    {
        // The second skin has thicker bars.
        std::string parts;
        if (item.bars)
            parts = ScrollViewTest::Corner(skin == 0 ? 10 : 14) + ScrollViewTest::Bar(true) +
                    ScrollViewTest::Bar(false);
        return Element(item.kind == Kind::Panel ? "Framework.Panel" : "Test.ScrollView", item.name,
                       Attributes(item, skin), "L_white", ParamsXml(item) + parts + ChildrenXml(item.children, skin));
    }
    case Kind::Tabs:
    {
        std::string buttons;
        for (const Item& button : item.tabButtons)
            buttons += ItemXml(button, skin);
        std::string pages;
        for (const Item& page : item.pages)
            pages += ItemXml(page, skin);
        // A tab control gets its buttons and pages through two panels with these names. The
        // constructor of ControlsDriver looks for the same names when it records which parts
        // belong to which parent.
        const std::string holders =
            Element("Framework.Panel", "buttonHolder",
                    "XSizeAbs=\"" + std::to_string(item.w) + "\" YSizeAbs=\"16\" TabStop=\"1\"", "L_white",
                    buttons) +
            Element("Framework.Panel", "pageHolder",
                    "YPositionAbs=\"18\" XSizeAbs=\"" + std::to_string(item.w) + "\" YSizeAbs=\"" +
                        std::to_string(std::max(8, item.h - 18)) + "\" TabStop=\"2\"",
                    "L_white", pages);
        return Element("Framework.TabControl", item.name, Attributes(item, skin), "L_white", holders);
    }
    }
    // No Kind gets here, since each case above returns.
    return std::string();
}

std::string ButtonLookList()
{
    std::string list = "<LookList Name=\"L_button\" NumLooks=\"21\">";
    for (int i = 0; i < 21; ++i)
        list += "<Look Name=\"label\" Index=\"" + std::to_string(i) + "\"/>";
    return list + "</LookList>";
}

std::string SkinsXml(const Item& root)
{
    std::string material = PaintTest::Material();
    // Puts the button looks inside the existing list, just before its last closing tag. The
    // material must contain that tag: without it rfind gives npos and insert throws.
    material.insert(material.rfind("</LookLists>"), ButtonLookList());
    std::string skins = material + "<Skins>";
    // Both skins come from the same tree and are chosen later by index, 0 or 1. Each also holds a
    // toolTip and a contextMenu beside the generated root.
    for (int skin = 0; skin < 2; ++skin)
        skins += "<Skin Name=\"skin" + std::to_string(skin) + "\">" + ItemXml(root, skin) +
                 "<SubControl Class=\"Test.Drive\" Name=\"toolTip\" XPositionAbs=\"6\" YPositionAbs=\"6\" "
                 "XSizeAbs=\"40\" YSizeAbs=\"12\"><Skin Name=\"s_tip\" LookList=\"L_yellow\"/></SubControl>"
                 "<SubControl Class=\"Test.Drive\" Name=\"contextMenu\" XPositionAbs=\"2\" YPositionAbs=\"2\" "
                 "XSizeAbs=\"30\" YSizeAbs=\"30\"><Skin Name=\"s_menu\" LookList=\"L_gray\"/></SubControl>"
                 "</Skin>";
    return skins + "</Skins>";
}

void CollectStrings(const Item& item, std::u16string& xml)
{
    const auto entry = [](const std::u16string& id, const std::u16string& text)
    { return u"<String ID=\"" + id + u"\"><Locale LCID=\"9\">" + text + u"</Locale></String>"; };
    if (item.hotKey != 0)
        xml += u"<StringTable ID=\"Test.Drive|" + Wide(item.name) + u"\">" +
               entry(u"LHK.NID_HK_" + Wide(item.name), u"VKEY_F" + Wide(std::to_string(item.hotKey))) +
               u"</StringTable>";
    // Some buttons click on a key their siblings pass on.
    if (item.kind == Kind::Button && item.hotKey != 0)
        xml += u"<StringTable ID=\"Framework.Button|" + Wide(item.name) + u"\">" +
               entry(u"LHK.NID_SIMULATE_CLICK", u"VKEY_F" + Wide(std::to_string(item.hotKey))) + u"</StringTable>";
    // The children of an item lie in three lists. This walk, GiveButtonsHotKeys and
    // CollectButtonFlags each go through all three, and a further list in Item would have to be
    // added to each of them.
    for (const std::vector<Item>* list : {&item.children, &item.tabButtons, &item.pages})
    {
        for (const Item& child : *list)
            CollectStrings(child, xml);
    }
}

std::u16string StringsXml(const Item& root)
{
    // F6 is a global key of the root. The local hot keys are drawn from F2 to F7, so some of them
    // compete with it.
    std::u16string xml = u"<StringTable ID=\"TestApp|root\"><String ID=\"GHK.NID_WIN_F6\"><Locale LCID=\"9\">"
                         u"VKEY_F6</Locale></String></StringTable>";
    CollectStrings(root, xml);
    return xml;
}

// Buttons that click on a hot key: a few of those without a Drive's.
void GiveButtonsHotKeys(Item& item, Random& random)
{
    // Goes on with the random sequence that built the tree. It has to run after the tree is
    // complete and before ControlsDriver turns it into XML, or the new keys would miss the string
    // tables.
    if (item.kind == Kind::Button && random.Percent(15))
        item.hotKey = 2 + int(random.Below(6));
    for (std::vector<Item>* list : {&item.children, &item.tabButtons, &item.pages})
    {
        for (Item& child : *list)
            GiveButtonsHotKeys(child, random);
    }
}

void CollectButtonFlags(const Item& item, std::map<std::string, uint8_t>& flags)
{
    // One bit per flag: 1 repeats, 2 passive, 4 sticky. A repeating sticky button is stored as 5,
    // and Configure takes the bits apart again.
    if (item.kind == Kind::Button || item.kind == Kind::MultiState)
        flags[item.name] = uint8_t((item.autoRepeat ? 1 : 0) | (item.passive ? 2 : 0) | (item.sticky ? 4 : 0));
    for (const std::vector<Item>* list : {&item.children, &item.tabButtons, &item.pages})
    {
        for (const Item& child : *list)
            CollectButtonFlags(child, flags);
    }
}

// ---------------------------------------------------------------------------
// The driver.

class ControlsDriver;

// Hears the buttons', tab controls' and scroll views' notifications for the
// driver.
class Listener : public LNotificationClient
{
public:
    // The index tells the two listeners of a driver apart. Both hear a tab becoming unselected,
    // and Unselecting treats them differently.
    Listener(ControlsDriver& driver, int index) : driver(&driver), index(index) {}

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;

    // Not owned. The driver sets it to null in its destructor, after which a notification is
    // answered with 0 and does not touch the driver.
    ControlsDriver* driver;
    int index;

protected:
    ~Listener() override = default;
};

// Counts of what a run actually did. The test requires several of them to be above zero at the
// end, so a change to the generator or to the odds that no longer reaches a path shows up as a
// failure.
struct Stats
{
    int64_t repeats = 0;
    int64_t clicks = 0;
    int64_t idleClicks = 0;
    int64_t simulated = 0;
    int64_t drops = 0;
    int64_t vetoes = 0;
    int64_t redirects = 0;
    int64_t outOfRange = 0;
    int64_t refused = 0;
    int64_t nestedSelections = 0;
    int64_t selected = 0;
    int64_t wheelScrolls = 0;
    int64_t wraps = 0;
    int64_t ctrlTabs = 0;
    int64_t wrappedTabs = 0;
    int64_t extents = 0;
    int64_t skins = 0;
    int64_t multiStates = 0;
};

// Adds control-specific events and checks to the input driver. Step does one event; the
// notifications it sets off come back through Heard, whose handlers may change the tree again
// while the event is still running. Those handlers write into note, which Step appends to last for
// its own events, so the printed trail shows causes as well as events.
class ControlsDriver : public Driver
{
public:
    // Listeners nested deeper than this, or called more often than this in
    // one event, fail the run (a selection redirected without end, values
    // bouncing between controls).
    static constexpr int kMaxDepth = 12;
    static constexpr int64_t kMaxCallsPerEvent = 400;

    ControlsDriver(uint64_t seed, const Item& root)
        : Driver(seed, SkinsXml(root), StringsXml(root),
                 [](LControlFactory& factory)
                 {
                     // The constructor body already walks the controls in the pool, so the classes
                     // are registered from a callback handed to the base constructor; in the body
                     // it would be too late.
                     factory.RegisterControl(WideString(u"Test.Plain"), &CreateControlOfClass<LControl>);
                     factory.RegisterControl(WideString(u"Test.ScrollView"), &CreateScrollView);
                     factory.RegisterControl(WideString(u"Test.MultiState"), &CreateMultiStateButton);
                     factory.RegisterControl(WideString(u"Framework.ScrollBar"), &CreateScrollbar);
                     factory.RegisterControl(WideString(kButtonTypeName), &CreateButton);
                     factory.RegisterControl(WideString(kPanelTypeName), &CreatePanel);
                     factory.RegisterControl(WideString(kTabControlTypeName), &CreateTabControl);
                 })
    {
        // The flags and the listeners must both exist before Configure is called at the end,
        // because it reads the one and registers the other.
        CollectButtonFlags(root, buttonFlags);
        // Keys carried into sibling panels reach their children.
        checkStrayHotKeys = false;
        for (int i = 0; i < 2; ++i)
            listeners[i] = RCPtr<Listener>(new Listener(*this, i));
        // The parts their owners hold (holders, bars, corners, thumbs, and
        // what leads from a bar to its thumb) only go back to their own
        // parent: with one moved into the subtree below its owner, the two
        // would hold each other for ever.
        for (int32_t i = 0; i < pool.GetCount(); ++i)
        {
            const LControl* control = pool.GetItem(unsigned(i)).Get();
            const std::u16string name(U(control->GetName()));
            for (const char16_t* part : {u"buttonHolder", u"pageHolder", u"hBar", u"vBar", u"corner", u"thumb", u"channel",
                                      u"dec", u"inc"})
            {
                // Recorded before the first event, while each part still sits in the parent it was
                // made in.
                if (name == part)
                    homes[control] = control->GetParent().Get();
            }
        }
        // The base class asks this for a control's home. A null answer means that the control is
        // not one of the recorded parts.
        homeOf = [this](const LControl& head)
        {
            const auto found = homes.find(&head);
            return found != homes.end() ? RCPtr<LControl>(found->second) : RCPtr<LControl>();
        };
        Configure();
    }

    ~ControlsDriver()
    {
        for (RCPtr<Listener>& listener : listeners)
        {
            // Cut off first, then unregistered: a notification sent while the rest is being torn
            // down must not reach a driver that is already partly destroyed.
            listener->driver = nullptr;
            listener->UnregisterAllNotifications();
            listener = nullptr;
        }
    }

    // Every control of the tree of a class, held.
    template <class T>
    std::vector<RCPtr<T>> LiveOf()
    {
        std::vector<RCPtr<T>> out;
        for (LControl* control : Live())
        {
            // The cast also accepts derived classes, so asking for LButton returns multi-state
            // buttons too. The RCPtr keeps each control alive even if a handler takes it out of
            // the tree while the list is in use.
            if (T* typed = dynamic_cast<T*>(control))
                out.push_back(RCPtr<T>(typed));
        }
        return out;
    }

    // A random control of the class, or null if the tree has none at the moment. Handlers can
    // remove the last one, so callers must check.
    template <class T>
    RCPtr<T> PickOf()
    {
        const std::vector<RCPtr<T>> all = LiveOf<T>();
        return all.empty() ? RCPtr<T>() : all[random.Below(uint32_t(all.size()))];
    }

    // Mostly a scroll view with bars.
    RCPtr<LScrollView> PickView()
    {
        std::vector<RCPtr<LScrollView>> all = LiveOf<LScrollView>();
        // Views without bars are left out in 85 of 100 calls, unless that would leave nothing to
        // pick from.
        if (random.Percent(85))
        {
            std::vector<RCPtr<LScrollView>> withBars;
            for (const RCPtr<LScrollView>& view : all)
            {
                if (view->GetVBar() || view->GetHBar())
                    withBars.push_back(view);
            }
            if (!withBars.empty())
                all.swap(withBars);
        }
        return all.empty() ? RCPtr<LScrollView>() : all[random.Below(uint32_t(all.size()))];
    }

    // The buttons' flags and the listeners, for the controls a skin made.
    void Configure()
    {
        // Needed after construction and after each skin change, since controls made anew have
        // neither flags nor listeners. The array holds references to the controls while it is
        // walked.
        RCPtrArray<LControl> all;
        Live(all);
        for (int32_t i = 0; i < all.GetCount(); ++i)
        {
            const RCPtr<LControl>& control = all.GetItem(unsigned(i));
            const RCPtr<LNotificationDistributor> sender(control.Get());
            if (LButton* button = dynamic_cast<LButton*>(control.Get()))
            {
                const auto found = buttonFlags.find(Narrow(control->GetName()));
                // A button the generator did not describe is not in the map and gets all flags
                // off.
                const uint8_t flags = found != buttonFlags.end() ? found->second : 0;
                button->autoRepeat = flags & 1;
                button->passive = (flags & 2) != 0 ? 1 : 0;
                button->stickyPress = (flags & 4) != 0 ? 1 : 0;
                for (const char16_t* id : {NID_LEFT_CLICK, NID_BUTTON_AUTOREPEAT, NID_VALUE_CHANGE})
                    listeners[0]->RegisterNotification(sender, id);
            }
            else if (dynamic_cast<LTabControl*>(control.Get()) != nullptr)
            {
                const std::string name = Narrow(control->GetName());
                // Drawn once per name, so a tab control keeps its mode across a skin change until
                // an event sets another.
                if (tabModes.find(name) == tabModes.end())
                    tabModes[name] = int(random.Below(4));
                // Both listeners get the same parameter object, so the later one sees the index
                // that the earlier one left in it.
                for (const RCPtr<Listener>& listener : listeners)
                    listener->RegisterNotification(sender, NID_TAB_BECOMING_UNSELECTED);
                listeners[0]->RegisterNotification(sender, NID_TAB_SELECTED);
                listeners[1]->RegisterNotification(sender, NID_TAB_BUTTON_CLICKED);
            }
            else if (dynamic_cast<LScrollView*>(control.Get()) != nullptr)
            {
                listeners[0]->RegisterNotification(sender, NID_CLIENT_EXTENT_CHANGE);
            }
        }
    }

    // Listeners cannot stop the run, so they leave text here and Check returns it after the event.
    // Once 600 characters are reached, further messages are dropped.
    void Fail(const std::string& text)
    {
        if (failure.size() < 600)
            failure += text + "; ";
    }

    // The window point at the middle of a control.
    static PointT<int32_t> Middle(LControl& control)
    {
        const PointT<double> origin = control.GetOriginInRoot();
        const RectD& frame = control.GetFrameRect();
        // Rounded down, not towards zero, because scrolled controls can lie at negative positions:
        // origin -10.5 and width 14 give -3.5, which must become -4, while a plain cast would give
        // -3.
        return PointT<int32_t>(int32_t(std::floor(origin.x + frame.width / 2)),
                               int32_t(std::floor(origin.y + frame.height / 2)));
    }

    // A random number a listener or a step picks for a tab outside the tabs.
    int32_t OutOfRange(int32_t count)
    {
        static const int32_t kWild[] = {-1, -7, INT_MIN, INT_MAX};
        const uint32_t r = random.Below(6);
        // Four of six draws take a number from the table. The other two are the first index past
        // the end and one five further: with 3 tabs, 3 or 8.
        return r < 4 ? kWild[r] : count + int32_t(r - 4) * 5;
    }

    // --- Listeners ---

    int Heard(Listener& listener, const RCPtr<LNotificationDistributor>& sender,
              const RCPtr<LNotification>& notification)
    {
        if (!notification)
            return 0;
        ++callsThisEvent;
        // Counts this call while it runs. The destructor lowers the count on each of the returns
        // below, so a new early return needs no extra care.
        struct Depth
        {
            int& depth;
            explicit Depth(int& d) : depth(d) { ++depth; }
            ~Depth() { --depth; }
        } nested(depth);
        const std::string id = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId()));
        if (depth > kMaxDepth)
        {
            Fail("listeners nested " + std::to_string(depth) + " deep at " + id);
            return 0;
        }
        // Past the limit the listeners stop reacting, which lets an endless chain run dry if they
        // were what drove it. The message is written on the first call over the limit and not
        // repeated.
        if (callsThisEvent > kMaxCallsPerEvent)
        {
            if (callsThisEvent == kMaxCallsPerEvent + 1)
                Fail("listeners called more than " + std::to_string(kMaxCallsPerEvent) + " times by one event (" +
                     id + ")");
            return 0;
        }
        // Held for the whole call, since the handlers below may drop the control from the tree and
        // from the pool.
        RCPtr<LControl> control(dynamic_cast<LControl*>(sender.Get()));
        if (!control)
            return 0;
        if (id == "NID_TAB_BECOMING_UNSELECTED")
            Unselecting(listener, control, notification);
        else if (id == "NID_TAB_SELECTED")
            Selected(control);
        else if (id == "NID_TAB_BUTTON_CLICKED")
            Act(*control, "tab clicked", 10);
        else if (id == "NID_LEFT_CLICK")
            Clicked(control);
        else if (id == "NID_BUTTON_AUTOREPEAT")
        {
            ++stats.repeats;
            ButtonAction(control, "repeat", 12);
        }
        else if (id == "NID_VALUE_CHANGE")
        {
            // The depth already includes this call, so a reaction that sets off more notifications
            // is allowed on the first and second level. From the third level on the chain has to
            // end by itself.
            if (random.Percent(4) && depth < 3)
            {
                // A listener turns on another button of the group.
                const RCPtr<LControl> parentControl = control->GetParent();
                const int32_t count = parentControl ? parentControl->GetChildCount() : 0;
                if (count > 0)
                {
                    const RCPtr<LControl> other = parentControl->GetChild(int32_t(random.Below(uint32_t(count))));
                    // The child picked may be no button, or the sender itself; the cast passes
                    // over the first and the second is simply turned on again.
                    if (LButton* button = dynamic_cast<LButton*>(other.Get()))
                    {
                        note += " [value in " + Name(control) + ": check " + Name(other) + "]";
                        button->SetChecked(true);
                    }
                }
            }
            else
                Act(*control, "value", 3);
        }
        else if (id == "NID_CLIENT_EXTENT_CHANGE")
        {
            LScrollView* view = dynamic_cast<LScrollView*>(control.Get());
            if (view != nullptr && depth < 3 && random.Percent(10))
            {
                note += " [extent of " + Name(control) + " changed again]";
                // Changes the extent while the view is still reporting the last change, which
                // tests that its update states survive being entered again.
                view->SetClientExtent(double(random.Between(0, 900)), double(random.Between(0, 900)));
            }
            else if (view != nullptr && random.Percent(5))
                view->SetScrollOffset(PointT<double>(random.Between(-20, 400), random.Between(-20, 400)));
        }
        return 0;
    }

    // A change of the tree by a handler (the input driver's), percent of the
    // time.
    void Act(LControl& control, const char* where, uint32_t percent)
    {
        if (random.Percent(percent))
        {
            // A count above zero tells Clicked and the Tab check in Step that the tree may have
            // changed during this event, so they do not judge by the state before it.
            ++actions;
            Meddle(control, where);
        }
    }

    void Unselecting(Listener& listener, const RCPtr<LControl>& control, const RCPtr<LNotification>& notification)
    {
        const RCPtr<LTabBecomingUnselectedParams> params =
            notification->GetParameterAs<LTabBecomingUnselectedParams>();
        LTabControl* tabs = dynamic_cast<LTabControl*>(control.Get());
        if (!params || tabs == nullptr)
        {
            Fail("a tab notification without its parameter");
            return;
        }
        // Read on each call, because an earlier handler may have added or removed tabs.
        const int32_t count = tabs->GetTabCount();
        const std::string before = std::to_string(params->oldTabIndex) + "->" + std::to_string(params->newTabIndex);
        // The listeners of a tab control keep to one manner for a while:
        // both quiet; both doing anything; the first always on to the tab
        // after the new one but never back to the old (a chain that never
        // settles by itself) and the second quiet; or the first always
        // outside the tabs and the second quiet.
        const int mode = tabModes[Narrow(control->GetName())];
        if (mode == 0 || (mode >= 2 && listener.index == 1))
            return;
        if (mode == 3)
        {
            ++stats.outOfRange;
            params->newTabIndex = OutOfRange(count);
            note += " [outside " + Name(control) + ": " + before + " now " + std::to_string(params->newTabIndex) + "]";
            return;
        }
        if (mode == 2)
        {
            // With two tabs there is nowhere else to go: for 0->1 the next tab is 0, the old one,
            // and the one after that is 1, which was chosen already.
            if (count < 3)
                return;
            ++stats.redirects;
            // Example with 4 tabs and 0->3: (3 + 1) % 4 is 0, the old tab, so it moves on to 1.
            // The max turns a negative index into 0 before the step, so the remainder is never
            // negative.
            int32_t next = (std::max(0, params->newTabIndex) + 1) % count;
            if (next == params->oldTabIndex)
                next = (next + 1) % count;
            params->newTabIndex = next;
            note += " [forward " + Name(control) + ": " + before + " now " + std::to_string(next) + "]";
            return;
        }
        // In mode 1, out of 100: 35 do nothing, 15 veto, 18 redirect to a random tab, 12 redirect
        // to the next one, 10 leave the range, and 10 select from inside.
        const uint32_t r = random.Below(100);
        if (r < 35)
            return;
        if (r < 50)
        {
            ++stats.vetoes;
            // Naming the old tab as the new one is the veto: the selection is asked to stay where
            // it is.
            params->newTabIndex = params->oldTabIndex;
        }
        else if (r < 68 && count > 0)
        {
            ++stats.redirects;
            params->newTabIndex = int32_t(random.Below(uint32_t(count)));
        }
        else if (r < 80 && count > 0)
        {
            // Always on to the next tab: a chain that never settles by
            // itself.
            ++stats.redirects;
            params->newTabIndex = (std::max(0, params->newTabIndex) + 1) % count;
        }
        else if (r < 90)
        {
            ++stats.outOfRange;
            params->newTabIndex = OutOfRange(count);
        }
        else if (depth < 3 && count > 0)
        {
            // A selection made from inside the notification.
            ++stats.nestedSelections;
            ++actions;
            // Can be -1, which is no tab. A refusal is a normal answer here and Checked accepts
            // it.
            const int32_t position = random.Between(-1, count);
            note += " [unselect " + before + " in " + Name(control) + ": select " + std::to_string(position) + "]";
            Checked(tabs->SelectTabAt(position), "a nested selection");
            // Leaves before the shared note below. This branch wrote its own note before
            // selecting, so it stands in the trail ahead of whatever the nested selection caused.
            return;
        }
        else
            return;
        note += " [listener " + std::to_string(listener.index) + " of " + Name(control) + ": " + before + " now " +
                std::to_string(params->newTabIndex) + "]";
    }

    void Selected(const RCPtr<LControl>& control)
    {
        ++stats.selected;
        LTabControl* tabs = dynamic_cast<LTabControl*>(control.Get());
        if (tabs == nullptr)
            return;
        if (depth < 3 && random.Percent(6) && tabs->GetTabCount() > 0)
        {
            ++stats.nestedSelections;
            ++actions;
            const int32_t position = int32_t(random.Below(uint32_t(tabs->GetTabCount())));
            // Written before the call, so that the trail lists this selection ahead of the
            // reactions to it.
            note += " [selected in " + Name(control) + ": select " + std::to_string(position) + "]";
            Checked(tabs->SelectTabAt(position), "a selection from a selection");
        }
        else
            Act(*control, "selected", 6);
    }

    void Clicked(const RCPtr<LControl>& control)
    {
        ++stats.clicks;
        // idling is set by IdleFor, so this separates clicks that come out of idle passes from
        // those made by a mouse release or a key.
        if (idling)
            ++stats.idleClicks;
        // The clicks of idle passes are the ends of simulated clicks, which
        // look at the button again: it is in the window, visible and
        // enabled (unless a handler changed that in this event).
        if (idling && actions == 0 && meddles == meddlesAtStart &&
            (!InTree(control.Get()) || !control->IsVisible(true) || !control->IsEnabled(true)))
            Fail(Name(control) + " clicked " + (InTree(control.Get()) ? "hidden or disabled" : "outside the tree"));
        ButtonAction(control, "click", 30);
    }

    // What a button's handler does to it: detaches it, drops it (the last
    // reference goes but for the running call), hides or disables it,
    // clicks it again or another, or changes the tree.
    void ButtonAction(const RCPtr<LControl>& control, const char* where, uint32_t percent)
    {
        if (!random.Percent(percent))
            return;
        ++actions;
        LButton* button = dynamic_cast<LButton*>(control.Get());
        // Out of 100: 20 detach, 12 drop, 10 hide, 10 disable, 12 click the same button again, 10
        // click another, and the rest meddle. While resting the two click branches are closed and
        // their share goes to meddling; otherwise handlers could keep starting new clicks and the
        // buttons would not come to rest.
        const uint32_t r = random.Below(100);
        std::string what;
        if (r < 20)
        {
            what = "detach";
            DetachControl(control);
        }
        else if (r < 32)
        {
            what = "drop";
            Drop(control);
        }
        else if (r < 42)
        {
            what = "hide";
            Hide(control);
        }
        else if (r < 52)
        {
            what = "disable";
            Enable(control, false);
        }
        else if (r < 64 && button != nullptr && !resting && depth < 3)
        {
            what = "simulate";
            button->SimulateClick();
        }
        else if (r < 74 && !resting && depth < 3)
        {
            const RCPtr<LButton> other = PickOf<LButton>();
            what = "simulate " + Name(RCPtr<LControl>(other.Get()));
            if (other)
                SimulateClickNotification(RCPtr<LControl>(other.Get()));
        }
        else
        {
            what = "meddle";
            Meddle(*control, where);
        }
        note += std::string(" [") + where + " of " + Name(control) + ": " + what + "]";
    }

    // Takes the control out of the tree and lets go of it: nothing but the
    // running calls hold it then.
    void Drop(const RCPtr<LControl>& control)
    {
        if (!control)
            return;
        ++stats.drops;
        if (control->GetParent())
            control->Detach();
        // Gives up the registrations that Configure made for a button. The pool entry goes next,
        // so neither the listeners nor the pool name the control any more.
        for (const RCPtr<Listener>& listener : listeners)
        {
            for (const char16_t* id : {NID_LEFT_CLICK, NID_BUTTON_AUTOREPEAT, NID_VALUE_CHANGE})
                listener->UnregisterNotification(RCPtr<LNotificationDistributor>(control.Get()), id);
        }
        // Backwards, because removing an entry shifts those behind it; the ones still to be
        // visited keep their places.
        for (int32_t i = pool.GetCount() - 1; i >= 0; --i)
        {
            if (pool.GetItem(unsigned(i)).Get() == control.Get())
            {
                // Takes over the reference leaving the pool and releases it at the end of this
                // block.
                RCPtr<LControl> out;
                pool.RemoveItem(unsigned(i), out);
            }
        }
    }

    static void SimulateClickNotification(const RCPtr<LControl>& control)
    {
        // Sent without a sender, using the id that the string tables bind to the hot keys of some
        // buttons.
        control->ReceiveNotification(RCPtr<LNotificationDistributor>(),
                                     LNotification::Create(NID_SIMULATE_CLICK));
    }

    void Checked(SVRESULT result, const char* what)
    {
        // Refusing a selection is allowed, as listeners veto and positions lie out of range. Any
        // answer besides these three fails the run.
        if (result != S_OK && result != E_FAIL && result != E_INVALIDARG)
            Fail(std::string(what) + " answered " + std::to_string(result));
    }

    // --- Events ---

    void Step()
    {
        // These belong to a single event and must be reset before anything is sent. meddlesAtStart
        // is a snapshot, because the base class's count of meddles keeps growing over the run.
        callsThisEvent = 0;
        actions = 0;
        meddlesAtStart = meddles;
        // In thousandths: 560 go to the input driver's own step and the rest are divided among the
        // control events below. Moving a limit changes what each seed does from then on.
        const uint32_t r = random.Below(1000);
        if (r < 560)
        {
            Driver::Step();
            // The base step reports what it did in last, and a text starting with "skin" means
            // that it changed the skin. The controls then need their flags and listeners again, so
            // this depends on the wording of the base class.
            if (last.compare(0, 4, "skin") == 0)
            {
                ++stats.skins;
                Configure();
            }
            return;
        }
        note.clear();
        fake.calls.clear();
        // Lets 0 to 29 ticks pass before the event, so that events do not all fall on the same
        // moment.
        app->ticks += random.Below(30);
        if (r < 640)
            PressButton();
        else if (r < 680)
        {
            const RCPtr<LButton> button = PickOf<LButton>();
            last = "enter on " + Name(RCPtr<LControl>(button.Get()));
            if (button)
            {
                button->SetFocus(true);
                window->DispatchKey(LKeyParam::Create(KeyCode(VK::kReturn, true, 0, 0), 1));
            }
        }
        else if (r < 710)
        {
            // Now and then a button outside the tree.
            RCPtr<LControl> control;
            if (random.Percent(20) && pool.GetCount() > 0)
                control = pool.GetItem(random.Below(uint32_t(pool.GetCount())));
            else
                control = RCPtr<LControl>(PickOf<LButton>().Get());
            last = "simulate click " + Name(control);
            ++stats.simulated;
            // A control from the pool may be no button; then the event does nothing but count.
            if (dynamic_cast<LButton*>(control.Get()) != nullptr)
            {
                // A simulated click can start from the notification or from a direct call, and
                // half of the events take each way.
                if (random.Percent(50))
                    SimulateClickNotification(control);
                else
                    dynamic_cast<LButton*>(control.Get())->SimulateClick();
            }
        }
        else if (r < 760)
            SelectTab();
        else if (r < 765)
        {
            const RCPtr<LTabControl> tabs = PickOf<LTabControl>();
            const int mode = int(random.Below(4));
            last = "listener of " + Name(RCPtr<LControl>(tabs.Get())) + " mode " + std::to_string(mode);
            if (tabs)
                tabModes[Narrow(tabs->GetName())] = mode;
        }
        else if (r < 780)
        {
            const RCPtr<LPanel> panel = PickOf<LPanel>();
            last = "wraps focus " + Name(RCPtr<LControl>(panel.Get()));
            if (panel)
            {
                ++stats.wraps;
                panel->wrapsFocus = panel->wrapsFocus ? 0 : 1;
            }
        }
        else if (r < 820)
        {
            // Two bits pick the modifiers: 1 for Shift, 2 for Ctrl, so 3 is both.
            const uint32_t m = random.Below(4);
            const uint32_t modifiers =
                (m & 1 ? KeyCode::kModShift : 0u) | (m & 2 ? KeyCode::kModCtrl : 0u);
            stats.ctrlTabs += (m & 2) != 0 ? 1 : 0;
            last = "tab m" + std::to_string(modifiers);
            // The panels around the focus that keep it inside: those that
            // wrap it and have another child to move it to (a walk that
            // finds no other child ends at the panel's end).
            std::vector<RCPtr<LControl>> wrapping;
            if (const RCPtr<LControl> focus = window->GetFocusControl())
            {
                // Collected before the key is sent, since the walk has to start from the focus as
                // it was. The loop stops short of the topmost control, the one without a parent.
                for (RCPtr<LControl> up = focus->GetParent(); up && up->GetParent(); up = up->GetParent())
                {
                    const LPanel* panel = dynamic_cast<const LPanel*>(up.Get());
                    if (panel == nullptr || !panel->wrapsFocus)
                        continue;
                    int32_t focusable = 0;
                    for (int32_t i = 0; i < up->GetChildCount(); ++i)
                        focusable += up->GetChild(i)->CanReceiveFocus() ? 1 : 0;
                    if (focusable >= 2)
                        wrapping.push_back(up);
                }
            }
            window->DispatchKey(LKeyParam::Create(KeyCode(VK::kTab, true, 0, modifiers), 1));
            // Ctrl+Tab is not held to this rule, and neither is an event in which a handler
            // changed the tree, as that may have moved the focus by itself.
            if ((m & 2) == 0 && actions == 0 && meddles == meddlesAtStart)
            {
                const RCPtr<LControl> focus = window->GetFocusControl();
                for (const RCPtr<LControl>& panel : wrapping)
                {
                    bool inside = false;
                    // Climbs from the new focus towards the root in search of the panel. Without
                    // any focus the loop does not run and the panel counts as left.
                    for (const LControl* c = focus.Get(); c != nullptr && !inside; c = c->GetParent().Get())
                        inside = c == panel.Get();
                    ++stats.wrappedTabs;
                    if (!inside)
                        Fail("Tab took the focus out of " + Name(panel) + ", which wraps it, to " + Name(focus));
                }
            }
        }
        else if (r < 830)
        {
            // A Tab handed straight to a panel, as a dialog's code may.
            const RCPtr<LPanel> panel = PickOf<LPanel>();
            const uint32_t m = random.Below(4);
            const uint32_t modifiers = (m & 1 ? KeyCode::kModShift : 0u) | (m & 2 ? KeyCode::kModCtrl : 0u);
            last = "tab to " + Name(RCPtr<LControl>(panel.Get())) + " m" + std::to_string(modifiers);
            if (panel)
                panel->OnTabKey(LKeyParam::Create(KeyCode(VK::kTab, true, 0, modifiers), 1));
        }
        else if (r < 870)
            Wheel();
        else if (r < 905)
            ChangeExtent();
        else if (r < 925)
        {
            const RCPtr<LScrollView> view = PickView();
            // Includes a negative size and zero, which a caller could pass just as well as a
            // usable step.
            static const int32_t kSizes[] = {-3, 0, 1, 7, 17, 40};
            const int32_t axis = int32_t(random.Below(2));
            const bool enabled = random.Percent(70);
            const int32_t size = kSizes[random.Below(6)];
            last = "step scroll " + Name(RCPtr<LControl>(view.Get())) + " axis " + std::to_string(axis) + " " +
                   std::to_string(int(enabled)) + " size " + std::to_string(size);
            if (view)
                view->SetStepScroll(axis, enabled, size);
        }
        else if (r < 945)
        {
            const RCPtr<LScrollView> view = PickView();
            const double x = random.Between(-30, 700);
            const double y = random.Between(-30, 700);
            last = "scroll " + Name(RCPtr<LControl>(view.Get()));
            if (view)
                view->SetScrollOffset(PointT<double>(x, y));
        }
        else if (r < 955)
        {
            const int32_t skin = int32_t(random.Below(2));
            last = "skin " + std::to_string(skin);
            ++stats.skins;
            // The change can make controls anew, so Configure has to follow at once, before the
            // next event looks for flags or listeners.
            app->SetSkin(skin);
            Configure();
        }
        else if (r < 985)
        {
            last = "idle";
            IdleFor(random.Between(60, 400));
        }
        else
        {
            const RCPtr<LButton> button = PickOf<LButton>();
            // Half of the time exactly 0 or 1, otherwise tenths that can lie outside 0 to 1, such
            // as -1.0 or 2.5, to test the clamping.
            const double value = random.Percent(50) ? double(random.Below(2)) : random.Between(-10, 30) / 10.0;
            last = "value " + Name(RCPtr<LControl>(button.Get())) + " " + std::to_string(value);
            if (button)
                button->SetValue(value);
            // The number of states comes from odd texts in the skin, so the state is checked right
            // after a value was set. A null or plain button skips this.
            if (LMultiStateButton* multi = dynamic_cast<LMultiStateButton*>(button.Get()))
            {
                ++stats.multiStates;
                const int32_t state = multi->GetState();
                if (state < 0 || state >= multi->GetStateCount())
                    Fail(Name(RCPtr<LControl>(button.Get())) + " in state " + std::to_string(state) + " of " +
                         std::to_string(multi->GetStateCount()));
            }
        }
        // Adds what the listeners did during the event, so that the trail printed on a failure
        // shows it beside the event itself.
        last += note;
        ++steps;
    }

    void IdleFor(int32_t milliseconds)
    {
        idling = true;
        // Passes of 20 milliseconds, rounded up: 50 takes three of them, and 0 takes none. The
        // flag around them tells Clicked where its clicks come from.
        for (int32_t left = milliseconds; left > 0; left -= 20)
            Idle(20);
        idling = false;
    }

    // A press held on a button, some idle passes, now and then the release.
    void PressButton()
    {
        // Mostly a shown button, half of the time one that repeats.
        std::vector<RCPtr<LButton>> buttons = LiveOf<LButton>();
        // In the other fifth of the events hidden buttons can be picked too. If no button passes
        // the filter, the whole list is kept.
        if (random.Percent(80))
        {
            const bool repeating = random.Percent(50);
            std::vector<RCPtr<LButton>> shown;
            for (const RCPtr<LButton>& candidate : buttons)
            {
                if (candidate->IsVisible(true) && (!repeating || candidate->autoRepeat))
                    shown.push_back(candidate);
            }
            if (!shown.empty())
                buttons.swap(shown);
        }
        const RCPtr<LButton> button =
            buttons.empty() ? RCPtr<LButton>() : buttons[random.Below(uint32_t(buttons.size()))];
        last = "press on " + Name(RCPtr<LControl>(button.Get()));
        if (!button)
            return;
        // A left button still down from an earlier event is released first, so that what follows
        // is a new press.
        if (fake.buttons & uint32_t(kMouseButtonLeft))
            Release(kMouseButtonLeft);
        Move(Middle(*button));
        // The fake mouse state has to agree with the event sent, because later events and Release
        // go by it. Whatever control lies on top at this point gets the press, which need not be
        // the button picked.
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
        const int32_t held = random.Between(0, 700);
        last += " held " + std::to_string(held);
        IdleFor(held);
        // Moves the pointer away now and then while the button is held, so that some releases
        // happen off the control.
        if (random.Percent(25))
            Move(NearPoint());
        // In four of ten events the button stays down, and the events after this one run with a
        // press still held.
        if (random.Percent(60))
            Release(kMouseButtonLeft);
    }

    void SelectTab()
    {
        const RCPtr<LTabControl> tabs = PickOf<LTabControl>();
        if (!tabs)
        {
            last = "select -";
            return;
        }
        const int32_t count = tabs->GetTabCount();
        // Out of ten: six select a position in range, one a position outside, two select by name,
        // and one clicks the tab button with the mouse.
        const uint32_t r = random.Below(10);
        int32_t position = 0;
        SVRESULT result = S_OK;
        if (r < 6)
        {
            // Without tabs the upper end would be -1; the max makes it 0, so position 0 of an
            // empty control is tried as well.
            position = random.Between(0, std::max(0, count - 1));
            last = "select at " + std::to_string(position);
            result = tabs->SelectTabAt(position);
        }
        else if (r < 7)
        {
            position = OutOfRange(count);
            last = "select at " + std::to_string(position);
            result = tabs->SelectTabAt(position);
        }
        else if (r < 9)
        {
            const RCPtr<LControl> button = tabs->GetTabButtonAt(random.Between(0, std::max(0, count - 1)));
            last = "select " + Name(button);
            // If there is no such button a name that no generated control has is used, which tests
            // the search that finds nothing.
            result = tabs->SelectTab(button ? button->GetName() : WideString(u"none"));
        }
        else
        {
            // A click on a tab button.
            const RCPtr<LControl> button = tabs->GetTabButtonAt(random.Between(0, std::max(0, count - 1)));
            last = "click tab " + Name(button);
            if (button && InTree(button.Get()))
            {
                Move(Middle(*button));
                fake.buttons |= uint32_t(kMouseButtonLeft);
                window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
                Release(kMouseButtonLeft);
            }
        }
        last += " of " + Name(RCPtr<LControl>(tabs.Get()));
        Checked(result, "a selection");
        if (result == E_INVALIDARG)
            ++stats.refused;
        const int32_t selected = tabs->GetSelectedTabIndex();
        // -1 stands for no selection. With 3 tabs the valid results are -1 to 2, and without tabs
        // just -1. The count is read again, since listeners may have changed the tabs during the
        // selection.
        if (selected < -1 || selected >= std::max(0, tabs->GetTabCount()))
            Fail(Name(RCPtr<LControl>(tabs.Get())) + " selected tab " + std::to_string(selected) + " of " +
                 std::to_string(tabs->GetTabCount()));
    }

    void Wheel()
    {
        const RCPtr<LScrollView> view = PickView();
        const uint32_t m = random.Below(4);
        const uint32_t modifiers = (m & 1 ? kMouseModShift : 0u) | (m & 2 ? kMouseModAlt : 0u);
        // Directions 0 and 1 are treated as vertical and 2 and 3 as horizontal, as the direct
        // calls below show.
        const int32_t direction = int32_t(random.Below(4));
        last = "wheel " + std::to_string(direction) + " m" + std::to_string(modifiers) + " over " +
               Name(RCPtr<LControl>(view.Get()));
        const PointT<double> before = view ? view->GetScrollOffset() : PointT<double>();
        if (view && InTree(view.Get()) && view->IsVisible(true) && random.Percent(70))
        {
            Move(Middle(*view));
            window->OnMouseWheel(fake.pointer, modifiers, direction);
        }
        else if (view)
        {
            // Straight to the view (one hidden, or under children that take
            // the wheel).
            last += " direct";
            const RCPtr<LMouseWheelParam> param = LMouseWheelParam::Create(PointT<int32_t>(2, 2), modifiers, direction);
            if (direction < 2)
                view->OnMouseWheel(*param);
            else
                view->OnMouseWheelHorizontal(*param);
        }
        // Counts a wheel step only if the view really moved; one at its end, or a step taken by a
        // child, does not count.
        if (view && !(view->GetScrollOffset() == before))
            ++stats.wheelScrolls;
    }

    void ChangeExtent()
    {
        const RCPtr<LScrollView> view = PickView();
        last = "extent " + Name(RCPtr<LControl>(view.Get()));
        if (!view)
            return;
        ++stats.extents;
        const uint32_t r = random.Below(10);
        if (r < 6)
        {
            // An empty, a negative, a huge and a fractional extent, each tried for width and
            // height independently.
            static const double kOdd[] = {0, -5, 1e7, 0.5};
            const double w = random.Percent(85) ? random.Between(0, 900) : kOdd[random.Below(4)];
            const double h = random.Percent(85) ? random.Between(0, 900) : kOdd[random.Below(4)];
            last += " " + std::to_string(w) + " x " + std::to_string(h);
            view->SetClientExtent(w, h);
        }
        else if (r < 9)
        {
            // The mode may be a number such as -1, and the two distances may be negative; the view
            // has to cope with whatever it is given.
            const int32_t mode = random.Between(-1, 4);
            const int32_t dx = random.Between(-50, 200);
            const int32_t dy = random.Between(-50, 200);
            last += " auto " + std::to_string(mode);
            view->SetAutoClientExtent(mode, dx, dy);
        }
        else
        {
            // A child moves and grows.
            const int32_t count = view->GetChildCount();
            if (count == 0)
                return;
            const RCPtr<LControl> child = view->GetChild(int32_t(random.Below(uint32_t(count))));
            last += " child " + Name(child);
            // Begin and End must come in pairs, with no return between them: Check reports a view
            // that is still in a client change after the event.
            view->BeginClientChange();
            child->SetRect(PointT<double>(random.Between(0, 500), random.Between(0, 500)),
                           PointT<double>(random.Between(4, 300), random.Between(4, 300)));
            view->EndClientChange();
        }
    }

    // --- Checks ---

    std::string Check()
    {
        std::string problems = CheckReferences();
        // Every generated control: its parent chain ends, and its parent
        // lists it among its children.
        for (int32_t i = 0; i < pool.GetCount(); ++i)
        {
            const LControl* control = pool.GetItem(unsigned(i)).Get();
            int steps = 0;
            // A control moved below itself would make this walk endless, so it gives up after 64
            // steps and reports the cycle.
            for (const LControl* up = control; up != nullptr && steps <= 64; up = up->GetParent().Get())
                ++steps;
            if (steps > 64)
                problems += Name(control) + " is its own ancestor; ";
            const LControl* parentControl = control->GetParent().Get();
            if (parentControl != nullptr)
            {
                bool listed = false;
                const RCPtrArray<LControl>& items = parentControl->GetChildren().GetItems();
                // Compares addresses, not names. A child whose parent does not list it would be
                // missing from walks that go down the tree.
                for (int32_t k = 0; k < items.GetCount() && !listed; ++k)
                    listed = items.GetItem(unsigned(k)).Get() == control;
                if (!listed)
                    problems += Name(control) + " is not among the children of its parent " + Name(parentControl) + "; ";
            }
        }
        for (LControl* control : Live())
        {
            if (LScrollView* view = dynamic_cast<LScrollView*>(control))
            {
                if (view->IsUpdatingScrollBars() || view->IsSettingScrollOffset() || view->IsInClientChange())
                    problems += Name(control) + " left updating its bars, scrolling or changing its client; ";
                // Checked for finiteness because the extents and offsets fed in can be extreme,
                // and a NaN would pass unnoticed through later comparisons.
                const PointT<double>& offset = view->GetScrollOffset();
                if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
                    problems += Name(control) + " scrolled to a number that is none; ";
                for (int32_t axis = 0; axis < 2; ++axis)
                {
                    const LScrollbar* bar = axis == 0 ? view->GetHBar().Get() : view->GetVBar().Get();
                    // Written as a negated range test so that NaN fails too: both comparisons are
                    // false for it, whereas "below 0 or above 1" would let it through.
                    if (bar != nullptr && !(bar->GetValue() >= 0 && bar->GetValue() <= 1))
                        problems += Name(control) + "'s bar at " + std::to_string(bar->GetValue()) + "; ";
                }
            }
        }
        // What the listeners reported during the event. The text is not cleared, as the run ends
        // with the first problem.
        problems += failure;
        return problems;
    }

    std::string RestAndCheck()
    {
        // Keeps ButtonAction from starting simulated clicks while the base class waits for
        // everything to settle.
        resting = true;
        std::string problems = Rest();
        resting = false;
        problems += failure;
        // Finds buttons that still think they are pressed or in a simulated click after the rest,
        // when neither should be so any more.
        const auto buttonState = [&problems](const LControl* control, const char* where)
        {
            const LButton* button = dynamic_cast<const LButton*>(control);
            if (button != nullptr && (button->IsRepeatPressed() || button->IsSimulatedClickActive()))
                problems += Name(control) + (button->IsRepeatPressed() ? " still repeating " : " still clicking ") +
                            where + "; ";
        };
        for (const LControl* control : Live())
            buttonState(control, "in the tree");
        for (int32_t i = 0; i < pool.GetCount(); ++i)
        {
            // Detached controls are not reached by Live but can still have been pressed or
            // clicking when they left the tree, so the pool is searched for them.
            if (!InTree(pool.GetItem(unsigned(i)).Get()))
                buttonState(pool.GetItem(unsigned(i)).Get(), "outside the tree");
        }
        return problems;
    }

    RCPtr<Listener> listeners[2];
    std::map<std::string, uint8_t> buttonFlags;
    // The parts and the parents they came with.
    std::map<const LControl*, LControl*> homes;
    // The manner of each tab control's first listener (by name).
    std::map<std::string, int> tabModes;
    Stats stats;
    // Grows through Fail and is read by Check and RestAndCheck.
    std::string failure;
    int depth = 0;
    int64_t callsThisEvent = 0;
    int64_t actions = 0;
    int64_t meddlesAtStart = 0;
    bool idling = false;
    bool resting = false;
};

int Listener::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification)
{
    return driver != nullptr ? driver->Heard(*this, sender, notification) : 0;
}

// ---------------------------------------------------------------------------
// The run.

struct RunCase
{
    // Used twice, for the shape of the window and for the events, each with a random sequence of
    // its own.
    uint64_t seed;
    // Controls the generator places (tab buttons, holders and bar parts
    // come on top).
    int budget;
    int64_t events;
};

// The runs of 4000 events rest 16 times, the last time right after the final event.
constexpr int64_t kRestEvery = 250;

class ControlsRandomDriverTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(ControlsRandomDriverTest, ControlsKeepTheirStateAndLetGoOfEverythingAtRest)
{
    const RunCase run = GetParam();
    // Taken before the window exists and compared after the inner block has closed. The driver and
    // all it holds must be destroyed by then, which is what the extra braces are for.
    const int64_t liveBefore = LControl::GetLiveCount();
    {
        // Mixed with a constant so that the window and the events do not draw the same numbers. As
        // the sequences are separate, a change in the generator does not shift the random numbers
        // of the events.
        Random shape(run.seed ^ 0xC0DEull);
        Generator generator(shape, run.budget);
        Item root = generator.Root();
        GiveButtonsHotKeys(root, shape);
        ControlsDriver driver(run.seed, root);
        ASSERT_EQ(S_OK, driver.loadResult);
        ASSERT_TRUE(driver.window->GetRootControl());
        // A skin that loaded without tab controls or scroll bars would leave much of the run
        // without a target, so the test stops here in that case.
        ASSERT_FALSE(driver.LiveOf<LTabControl>().empty());
        ASSERT_FALSE(driver.LiveOf<LScrollbar>().empty());

        std::deque<std::string> recent;
        std::string failure;
        for (int64_t i = 1; i <= run.events && failure.empty(); ++i)
        {
            driver.Step();
            // Added before the check, so that the event that broke something is the last line of
            // the trail. Only about a dozen entries are kept.
            recent.push_back(std::to_string(i) + ": " + driver.last);
            if (recent.size() > 12)
                recent.pop_front();
            failure = driver.Check();
            if (failure.empty() && (i % kRestEvery == 0 || i == run.events))
            {
                failure = driver.RestAndCheck();
                // The idle passes of a rest run handlers too, so the checks made after each event
                // are repeated on the settled tree.
                if (failure.empty())
                    failure = driver.Check();
                recent.push_back(std::to_string(i) + ": rest");
            }
        }
        std::string trail;
        for (const std::string& line : recent)
            trail += "  " + line + "\n";
        EXPECT_EQ("", failure) << "seed " << run.seed << ", the last events:\n" << trail;

        // A run that stopped early may not have come to all of these, and its counts would only
        // hide the real failure.
        if (failure.empty())
        {
            // The run reached what it is meant to stress.
            const Stats& s = driver.stats;
            EXPECT_LT(0, s.repeats);
            EXPECT_LT(0, s.idleClicks);
            EXPECT_LT(0, s.drops);
            EXPECT_LT(0, s.vetoes);
            EXPECT_LT(0, s.redirects);
            EXPECT_LT(0, s.outOfRange);
            EXPECT_LT(0, s.refused);
            EXPECT_LT(0, s.nestedSelections);
            EXPECT_LT(0, s.wheelScrolls);
            EXPECT_LT(0, s.ctrlTabs);
            EXPECT_LT(0, s.wrappedTabs);
            EXPECT_LT(0, s.skins);
        }
    }
    // Nothing is kept alive by a cycle or a self-reference the run left.
    EXPECT_EQ(liveBefore, LControl::GetLiveCount());
}

// Different budgets give windows from sparse to crowded. The names consist of letters and digits,
// because GoogleTest does not accept other characters such as spaces or dashes in them.
INSTANTIATE_TEST_SUITE_P(Seeds, ControlsRandomDriverTest,
                         ::testing::Values(RunCase{0xB077011Fu, 60, 4000}, RunCase{0xB0770104u, 30, 4000},
                                           RunCase{0xB0770115u, 40, 4000}, RunCase{0xB077010Au, 50, 4000}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return "Seed" + std::to_string(info.param.seed) + "Budget" +
                                    std::to_string(info.param.budget);
                         });

} // namespace

