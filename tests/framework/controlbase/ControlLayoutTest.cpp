// Control layout and geometry: placements against the parent, its client
// area, siblings and the window as a table of attributes and rectangles;
// anchors, docking and scrolling; the minimum and maximum rules (own, text,
// children); the cascades to children, later siblings and parents; the
// geometry queries; a top control measured against its window; trees deep
// and wide enough to need flat cascades.
#include "ControlTestSupport.h"

#include "framework/render/FontText.h"
#include "framework/render/Look.h"
#include "framework/render/LookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

// Turns a rectangle into short text, so that expected frames can be written as plain strings in
// the tables and a mismatch prints readably. Differences below six decimals disappear, because
// std::to_string rounds there.
std::string Describe(const RectD& r)
{
    auto number = [](double v) {
        std::string text = std::to_string(v);
        // std::to_string writes six decimals, so there is always a point to stop at and zeros of
        // the whole part survive: 200.000000 becomes "200." and then "200", while 20.500000
        // becomes "20.5".
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    };
    return number(r.x) + " " + number(r.y) + " " + number(r.width) + " " + number(r.height);
}

std::string Describe(const PointT<double>& p)
{
    // Borrows the rectangle format with a zero size, which adds exactly the four characters " 0 0"
    // cut off below.
    const std::string text = Describe(RectD(p.x, p.y, 0, 0));
    return text.substr(0, text.size() - 4); // less " 0 0"
}

WideString Wide(const std::string& ascii)
{
    // Widens char by char, which is right for ASCII but would not decode UTF-8.
    const std::u16string text(ascii.begin(), ascii.end());
    return WideString(text.c_str());
}

std::string Frame(const RCPtr<LControl>& control)
{
    // A missing control gives a text that no expected frame equals, so the comparison fails with a
    // message instead of reading through a null pointer.
    return control ? Describe(control->GetFrameRect()) : std::string("no control");
}

RCPtr<LControl> Child(const RCPtr<LControl>& parent, const char16_t* name)
{
    // A null parent gives a null child, so lookups can be chained and checked once at the end.
    return parent ? parent->FindChildByName(WideString(name)) : RCPtr<LControl>();
}

// A control that records what the layout asks of it.
class ProbeControl : public LControl
{
public:
    ProbeControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    // Entries stand in call order. Tests compare the whole vector, so they clear it first where
    // earlier calls would get in the way.
    std::vector<std::string> calls;

    // Records the request and does not pass it to the base class, so a test sees who was asked for
    // the focus without the focus really moving.
    SVRESULT SetFocus(bool forward) override
    {
        calls.push_back(forward ? "SetFocus 1" : "SetFocus 0");
        return S_OK;
    }
    SVRESULT OnParentScrolled(const PointT<double>& oldOffset, const PointT<double>& newOffset) override
    {
        // Writes the inherited flag parentScrollDocked down before the base class runs, so the
        // entry shows its value at the moment the call arrives.
        calls.push_back("OnParentScrolled " + Describe(oldOffset) + " -> " + Describe(newOffset) +
                        (parentScrollDocked ? " docked" : ""));
        return LControl::OnParentScrolled(oldOffset, newOffset);
    }
    // Sets the inherited field directly and does not go through SetFocus, so pretending to have
    // the focus leaves no entry in calls.
    void SetHasFocus(bool focus) { hasFocus = focus ? 1 : 0; }

protected:
    // Protected, so the control cannot live on the stack or be deleted from outside; its lifetime
    // belongs to the reference count.
    ~ProbeControl() override = default;
};

// Gives null for a null control and for one that is not a ProbeControl, so callers assert the
// result. The pointer holds no reference: the control must be kept alive by its tree meanwhile.
ProbeControl* Probe(const RCPtr<LControl>& control)
{
    return dynamic_cast<ProbeControl*>(control.Get());
}

// Counts one notification id sent by a control.
class Listener : public LNotificationClient
{
public:
    int count = 0;
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override
    {
        // Counts whatever arrives without looking at the id; the registration decides which
        // notifications get here.
        ++count;
        return 0;
    }

protected:
    ~Listener() override = default;
};

// A look whose client part is inset by the given offsets (right and bottom
// negative inward), optionally with a label area.
RCPtr<LLook> InsetLook(int32_t left, int32_t top, int32_t right, int32_t bottom,
                       const LookTextProperties* text = nullptr)
{
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"inset");
    descriptor->SetClientPart(
        RenderTest::ClientPart(RenderTest::ColorPartDescriptor(u"c", 0xFF0000FF, 4, 4), left, top, right, bottom));
    // Without text the look has no label area at all, which is what the tests of plain client
    // insets need.
    if (text != nullptr)
        descriptor->SetTextProperties(*text, RenderTest::ColorPartDescriptor(u"fg", 0xFF000000, 1, 1));
    return LLook::Create(descriptor, false);
}

// Gives the control the look as its current one, sized to the frame.
void ShowLook(const RCPtr<LControl>& control, const RCPtr<LLook>& look)
{
    // The look has to be added before its index can be selected, and it is sized last from the
    // frame as it is now. The control must therefore have been laid out already. A look can change
    // the client area, so tests that depend on the children's places lay out again afterwards.
    const int32_t index = control->AddLook(look);
    control->SetLookIndex(index, false);
    look->SetSize(RoundToInt32(control->GetFrameRect().width), RoundToInt32(control->GetFrameRect().height));
}

// A window 400 x 300 (client origin at 100, 50 on the screen) showing the
// top control "top" of a skin.
struct Scene
{
    // Builds the skin, the window and the control tree in one go; topChildren is the markup inside
    // "top" and topAttributes its own attributes. The top control is always a ProbeControl, so a
    // test can see the calls it gets.
    explicit Scene(const std::string& topChildren, const std::string& topAttributes = std::string())
        : fixture(Skin("main", Sub("top", topChildren, topAttributes, "Layout.Probe")))
    {
        // Must come before SetRootControlByName, which creates the controls by their class names.
        fixture.factory->RegisterControl(WideString(u"Layout.Probe"), &CreateControlOfClass<ProbeControl>);
        window = LRootWindow::Create(nullptr, &fake);
        window->SetRootControlByName(WideString(u"top"));
        top = window->GetRootControl();
    }

    // Follows a path such as "box/c" one name at a time from the top control. An empty path gives
    // the top control itself, and a name that is not found ends the walk with null.
    RCPtr<LControl> Find(const char16_t* path)
    {
        RCPtr<LControl> control = top;
        std::u16string rest(path);
        while (control && !rest.empty())
        {
            const size_t slash = rest.find(u'/');
            // Without a slash the position is npos, and substr then takes the whole rest, so the
            // last name needs no case of its own.
            control = Child(control, WideString(rest.substr(0, slash).c_str()).GetData());
            // An empty rest ends the loop; npos + 1 would wrap to 0 and start the same name over
            // again.
            rest = slash == std::u16string::npos ? std::u16string() : rest.substr(slash + 1);
        }
        return control;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the references
    // to the top control and the window go first, while the fake window and the fixture they were
    // built on still exist.
    Fixture fixture;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> top;
};

// Same as Sub but with the probe class, for children whose calls a test wants to read.
std::string ProbeSub(const std::string& name, const std::string& children, const std::string& attributes)
{
    return Sub(name, children, attributes, "Layout.Probe");
}

// ---------------------------------------------------------------------------
// Placements as a table.  The parent "box" stands at 10, 20 in the window,
// 200 x 100, with a client area inset 5, 7, 3, 4 (so 192 x 89 at 5, 7); the
// sibling "sib" stands at 30, 40, 50 x 20 in the box's content.

struct PlacementCase
{
    // Text for the failure message; gtest itself tells the rows apart just by their index.
    const char* what;
    // Attributes of the child "c" as they would stand in the skin; an empty string leaves it with
    // the defaults.
    const char* attributes;
    const char* expected; // frame in the box's content coordinates
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

// Each row builds its own scene, so no placement can influence the next. The frame is compared in
// the coordinates of the box's content, whose origin is the corner of the client area and not of
// the frame.
TEST_P(PlacementTest, RectangleInTheParentsContent)
{
    const PlacementCase& c = GetParam();
    Scene scene(Sub("box",
                    Sub("sib", "",
                        "XPositionAbs=\"30\" YPositionAbs=\"40\" XSizeAbs=\"50\" YSizeAbs=\"20\"") +
                        Sub("c", "", c.attributes),
                    "XPositionAbs=\"10\" YPositionAbs=\"20\" XSizeAbs=\"200\" YSizeAbs=\"100\""));
    RCPtr<LControl> box = scene.Find(u"box");
    ASSERT_TRUE(box);
    // The children were laid out when the box had no look and its client area was the full 200 x
    // 100. The look cuts that to 200 - 5 - 3 = 192 by 100 - 7 - 4 = 89.
    ShowLook(box, InsetLook(5, 7, -3, -4));
    EXPECT_EQ("5 7 192 89", Describe(box->GetClientArea()));
    // Lays the children out again against the smaller client area; the frames from the creation
    // still belong to the full one.
    scene.top->UpdateLayoutTree();
    EXPECT_EQ(c.expected, Frame(scene.Find(u"box/c"))) << c.what;
}

// Against Self the size is a length; against another target it names where the trailing edge lies.
// Anchor 0.5 at 100 with the edge at 150 leaves 50 for half the control, so it is 100 wide and
// starts at 50. Limits keep the anchor point: 10 wide around 100 with a minimum of 30 becomes
// 85..115. Edges are rounded, not sizes: 7.5..12.5 becomes 8..13.
const PlacementCase kPlacements[] = {
    {"defaults: 0, 0 against the client area, 16 x 40", "", "0 0 16 40"},
    {"Parent from 5 to the parent's width - 10 (frame coordinates 5..190)",
     "XSizeToControl=\"Parent\" XSizeRel=\"1\" XSizeAbs=\"-10\" XPositionToControl=\"Parent\" XPositionAbs=\"5\"",
     "0 0 185 40"},
    {"the same with anchor 1: the edge lies before the position, size 0",
     "XSizeToControl=\"Parent\" XSizeRel=\"1\" XSizeAbs=\"-10\" XPositionToControl=\"Parent\" XPositionAbs=\"5\" "
     "XPlacementAnchor=\"1\"",
     "0 0 0 40"},
    {"anchor 0.5, Self 40 at 100: 80..120", "XPlacementAnchor=\"0.5\" XPositionAbs=\"100\" XSizeAbs=\"40\"",
     "80 0 40 40"},
    {"Parent on Y: the frame's top is 7 above the client area",
     "YPositionToControl=\"Parent\" YSizeToControl=\"Parent\" YSizeRel=\"1\" YSizeAbs=\"0\"", "0 -7 16 100"},
    {"Client relative position and size", "XPositionRel=\"0.5\" XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\"",
     "96 0 96 40"},
    {"relative position rounds half away from zero (89 / 2)", "YPositionRel=\"0.5\"", "0 45 16 40"},
    {"next to a sibling", "XPositionToControl=\"sib\" XPositionRel=\"1\" XPositionAbs=\"2\"", "82 0 16 40"},
    {"sibling on Y", "YPositionToControl=\"sib\" YPositionRel=\"0.5\"", "0 50 16 40"},
    {"size up to a sibling's trailing edge", "XSizeToControl=\"sib\" XSizeRel=\"1\" XSizeAbs=\"0\"", "0 0 80 40"},
    {"a missing sibling counts as 0, 0",
     "XPositionToControl=\"nobody\" XPositionRel=\"1\" XPositionAbs=\"7\" YSizeToControl=\"nobody\" "
     "YSizeRel=\"1\" YSizeAbs=\"30\"",
     "7 0 16 30"},
    {"anchor 1 with the edge before the position: the leading edge lands on it",
     "XPositionAbs=\"100\" XPlacementAnchor=\"1\" XSizeToControl=\"Client\" XSizeAbs=\"40\"", "40 0 60 40"},
    {"anchor 0.5 stretched: the trailing edge lands on it",
     "XPositionAbs=\"100\" XPlacementAnchor=\"0.5\" XSizeToControl=\"Client\" XSizeAbs=\"150\"", "50 0 100 40"},
    {"anchor above 1: no stretched size",
     "XPositionAbs=\"100\" XPlacementAnchor=\"1.5\" XSizeToControl=\"Client\" XSizeAbs=\"150\"", "100 0 0 40"},
    {"negative anchor: no stretched size",
     "XPositionAbs=\"100\" XPlacementAnchor=\"-0.5\" XSizeToControl=\"Client\" XSizeAbs=\"150\"", "100 0 0 40"},
    {"a negative Self size is 0", "XSizeAbs=\"-25\"", "0 0 0 40"},
    {"edges are rounded: anchor 0.5 on an odd size", "XPlacementAnchor=\"0.5\" XPositionAbs=\"10\" XSizeAbs=\"5\"",
     "8 0 5 40"},
    {"minimum grows around the anchor point",
     "XPlacementAnchor=\"0.5\" XPositionAbs=\"100\" XSizeAbs=\"10\" XMinSizeAbs=\"30\"", "85 0 30 40"},
    {"maximum shrinks towards the anchor point",
     "XPlacementAnchor=\"1\" XPositionAbs=\"150\" XSizeAbs=\"100\" XMaxSizeAbs=\"60\"", "90 0 60 40"},
    {"the maximum wins over the minimum", "XSizeAbs=\"20\" XMinSizeAbs=\"80\" XMaxSizeAbs=\"50\"", "0 0 50 40"},
    {"a maximum of 0 is none", "XSizeAbs=\"500\" XMaxSizeAbs=\"0\"", "0 0 500 40"},
    {"a negative maximum is none", "XSizeAbs=\"500\" XMaxSizeAbs=\"-5\"", "0 0 500 40"},
    {"a minimum against a missing child: no change", "XMinSizeToControl=\"nobody\" XMinSizeRel=\"1\"",
     "0 0 16 40"},
};

// The rows get their numbers from their place in the table, so a row added in the middle renames
// the tests after it.
INSTANTIATE_TEST_SUITE_P(Table, PlacementTest, ::testing::ValuesIn(kPlacements));

// ---------------------------------------------------------------------------
// Minimum and maximum against children

struct ChildLimitCase
{
    const char* what;
    const char* attributes; // of the box
    const char* expected;   // the box's frame
    // Written as a positive number here and negated for the look, whose right offset points inward
    // when negative.
    double margin;          // right margin of the box's look (0: no look)
};

class ChildLimitTest : public ::testing::TestWithParam<ChildLimitCase>
{
};

// Checks how the box answers to its children's far edges. The clipped ones end at 50 and 80 and
// the unclipped one at 200, so a result shows which children were counted.
TEST_P(ChildLimitTest, BoxFrame)
{
    const ChildLimitCase& c = GetParam();
    // Children: a 0..50, far 20..80 (the farthest clipped), wide 70..200
    // unclipped.
    Scene scene(Sub("box",
                    Sub("a", "", "XSizeAbs=\"50\" YSizeAbs=\"10\"") +
                        Sub("far", "", "XPositionAbs=\"20\" XSizeAbs=\"60\" YPositionAbs=\"15\" YSizeAbs=\"25\"") +
                        Sub("wide", "",
                            "XPositionAbs=\"70\" XSizeAbs=\"130\" YSizeAbs=\"90\" ClipToParent=\"False\""),
                    c.attributes));
    RCPtr<LControl> box = scene.Find(u"box");
    ASSERT_TRUE(box);
    // Rows with margin 0 stay without a look, which keeps their client area equal to the frame.
    if (c.margin > 0)
        ShowLook(box, InsetLook(0, 0, -int32_t(c.margin), 0));
    // Needed for the rows with a look: the limit was first worked out at creation, before the
    // margin existed.
    scene.top->UpdateLayoutTree();
    EXPECT_EQ(c.expected, Frame(box)) << c.what;
}

// The limit is extent * rel + abs. The clipped children reach 80, so rel 0.5 and abs 3 give 43,
// and a right margin of 6 turns 80 into 86. Naming "wide" takes its own edge, 70 + 130 = 200.
// Anchor 0.5 at 100 keeps the centre, so 80 wide means 60..140.
const ChildLimitCase kChildLimits[] = {
    {"Children rel 1: as wide as the clipped children's far edge", "XSizeAbs=\"10\" XMinSizeToControl=\"Children\" "
                                                                    "XMinSizeRel=\"1\"",
     "0 0 80 40", 0},
    {"plus the look's right margin",
     "XSizeAbs=\"10\" XMinSizeToControl=\"Children\" XMinSizeRel=\"1\"", "0 0 86 40", 6},
    {"a named child counts even when unclipped", "XSizeAbs=\"10\" XMinSizeToControl=\"wide\" XMinSizeRel=\"1\"",
     "0 0 200 40", 0},
    {"a named child alone", "YSizeAbs=\"5\" YMinSizeToControl=\"far\" YMinSizeRel=\"1\"", "0 0 16 40", 0},
    {"rel and abs scale the extent", "XSizeAbs=\"10\" XMinSizeToControl=\"Children\" XMinSizeRel=\"0.5\" "
                                     "XMinSizeAbs=\"3\"",
     "0 0 43 40", 0},
    {"a larger control keeps its size", "XSizeAbs=\"120\" XMinSizeToControl=\"Children\" XMinSizeRel=\"1\"",
     "0 0 120 40", 0},
    {"anchor 0.5: grows around its centre",
     "XSizeAbs=\"20\" XPositionAbs=\"100\" XPlacementAnchor=\"0.5\" XMinSizeToControl=\"Children\" "
     "XMinSizeRel=\"1\"",
     "60 0 80 40", 0},
    {"anchor 1: the trailing edge is the limit already", "XSizeAbs=\"20\" XPositionAbs=\"100\" "
                                                         "XPlacementAnchor=\"1\" XMinSizeToControl=\"Children\" "
                                                         "XMinSizeRel=\"1\"",
     "80 0 20 40", 0},
    {"maximum against the children pulls the trailing edge back",
     "XSizeAbs=\"150\" XMaxSizeToControl=\"Children\" XMaxSizeRel=\"1\"", "0 0 80 40", 0},
    {"maximum against the children with anchor 0.5 keeps the centre",
     "XSizeAbs=\"150\" XPositionAbs=\"100\" XPlacementAnchor=\"0.5\" XMaxSizeToControl=\"Children\" "
     "XMaxSizeRel=\"1\"",
     "60 0 80 40", 0},
    {"maximum against the children: a smaller control stays", "XSizeAbs=\"40\" XMaxSizeToControl=\"Children\" "
                                                               "XMaxSizeRel=\"1\"",
     "0 0 40 40", 0},
};

// One test per row, as for the placements; each builds its own box and children.
INSTANTIATE_TEST_SUITE_P(Table, ChildLimitTest, ::testing::ValuesIn(kChildLimits));

// GetChildrenExtent takes the first and last child index, both included, and the axis. It gives
// the farthest trailing edge in that range: 10 + 50 = 60 for "a" and 30 + 40 = 70 for "docked".
TEST(ChildExtentTest, RangesAndDockedChildren)
{
    Scene scene(Sub("box",
                    Sub("a", "", "XPositionAbs=\"10\" XSizeAbs=\"50\"") +
                        Sub("docked", "", "XPositionAbs=\"30\" XSizeAbs=\"40\" XIsDocked=\"True\""),
                    "XSizeAbs=\"200\" YSizeAbs=\"100\""));
    RCPtr<LControl> box = scene.Find(u"box");
    ASSERT_TRUE(box);
    // A range that starts before the first child or ends before it starts gives 0 instead of
    // failing.
    EXPECT_EQ(0.0, box->GetChildrenExtent(-1, 1, 0));
    EXPECT_EQ(0.0, box->GetChildrenExtent(1, 0, 0));
    EXPECT_EQ(60.0, box->GetChildrenExtent(0, 0, 0));
    EXPECT_EQ(70.0, box->GetChildrenExtent(0, 1, 0));
    // Scrolled by 25: the plain child's edge moves back once, the docked
    // child's (which moved along with the scroll) twice.
    box->SetScrollOffset(PointT<double>(25, 0));
    // The plain child gives 60 - 25 = 35.
    EXPECT_EQ(35.0, box->GetChildrenExtent(0, 0, 0));
    // Docking moved the child's frame to 55..95, and the scroll offset comes off twice: 95 - 50 =
    // 45.
    EXPECT_EQ(45.0, box->GetChildrenExtent(1, 1, 0));
    // A far edge that is not above 0 is no extent: no margin is added.
    box->SetScrollOffset(PointT<double>(200, 0));
    // The edge is 60 - 200 = -140 here. The look has a right margin of 9, so an answer of 0 and
    // not 9 shows that the margin is left out too.
    ShowLook(box, InsetLook(0, 0, -9, 0));
    EXPECT_EQ(0.0, box->GetChildrenExtent(0, 0, 0));
}

// ---------------------------------------------------------------------------
// The label's text: "Expand"

class TextExpandTest : public ::testing::Test
{
protected:
    // The fake measurer has to exist before the scoped object takes it, which the order of the
    // members below ensures.
    TextExpandTest() : measurer(new RenderTest::FakeMeasurer()), scoped(measurer)
    {
        measurer->charWidth = [](char16_t) { return 10.0; };
    }

    // A control "label" (attributes given) with a look whose label area is
    // text, showing the text in a font 10 pixels high.
    RCPtr<LControl> Label(const std::string& attributes, const LookTextProperties& text, const char16_t* label)
    {
        // Replaces the scene of the call before, so a label from an earlier call no longer has its
        // window or tree behind it; use each label before asking for the next.
        scene = std::make_unique<Scene>(Sub("label", "", attributes));
        RCPtr<LControl> control = scene->Find(u"label");
        if (!control)
            return control;
        // The label area comes from the look, so the look goes in before the font and the text.
        // The layout runs last, because Expand needs the area, the font and the text together.
        ShowLook(control, InsetLook(0, 0, 0, 0, &text));
        control->SetFont(RenderTest::FakeFont(10.0f));
        control->SetLabelText(WideString(label), false);
        control->UpdateLayout();
        return control;
    }

    // Reads the label of the first look, so the control must have one already. The bare pointer is
    // good only as long as the look keeps its label.
    static LFontText* TextOf(const RCPtr<LControl>& control)
    {
        return control->GetLook(0)->GetLabel().Get();
    }

    // Destruction runs from the bottom up: the scene with its labels goes first, then the scoped
    // measurer, then this reference.
    RCPtr<RenderTest::FakeMeasurer> measurer;
    RenderTest::ScopedMeasurer scoped;
    std::unique_ptr<Scene> scene;
};

// The missing width is divided by the share of the control's width that the text area spans,
// because just that share of the growth reaches the text. Where the share is 0 or negative the
// division makes no sense, and the missing width is added as it is.
TEST_F(TextExpandTest, WidthGrowsByTheMissingWidthOverTheTextSpan)
{
    struct Case
    {
        const char* what;
        // The first four numbers are the left and right edges of the text area, each as a share of
        // the width plus pixels; the sixth to ninth do the same for top and bottom.
        LookTextProperties text;
        // Traced: inset 4 leaves 42 of 50, so 58 are missing and 108 results. Half the width
        // leaves 25, so 75 / 0.5 = 150 are added. The fixed area of 20 lacks 80. The shrinking one
        // runs from 50 - 60 = -10 to 0, so it is 10 wide and lacks 90.
        const char* expected;
    } cases[] = {
        // Ten characters, 100 pixels wide; the control is 50 wide.
        {"full span, inset 4 on each side: 58 missing", RenderTest::TextProperties(0, 4, 1, -4, 0, 0, 0, 1, 0, 0),
         "0 0 108 40"},
        {"half the width: twice the missing width", RenderTest::TextProperties(0.25f, 0, 0.75f, 0, 0, 0, 0, 1, 0, 0),
         "0 0 200 40"},
        // A text area that does not grow with the control grows it one for
        // one: 80 missing.
        {"span 0", RenderTest::TextProperties(0, 0, 0, 20, 0, 0, 0, 1, 0, 0), "0 0 130 40"},
        // One that shrinks as the control grows, likewise: 90 missing.
        {"negative span", RenderTest::TextProperties(1, -60, 0, 0, 0, 0, 0, 1, 0, 0), "0 0 140 40"},
    };
    for (const Case& c : cases)
    {
        RCPtr<LControl> label =
            Label("XSizeAbs=\"50\" TextOverflowXType=\"Expand\"", c.text, u"abcdefghij");
        ASSERT_TRUE(label);
        EXPECT_EQ(c.expected, Frame(label)) << c.what;
        // The control could grow as far as the text needs, so there is no reason to wrap.
        EXPECT_FALSE(TextOf(label)->GetWordWrap()) << c.what;
    }
}

// Uses the same text and width as the growing cases, 100 pixels in 50, so the overflow type alone
// makes the difference.
TEST_F(TextExpandTest, ClipAndWrapDoNotGrowTheWidth)
{
    for (const char* overflow : {"Clip", "Wrap"})
    {
        RCPtr<LControl> label = Label(std::string("XSizeAbs=\"50\" TextOverflowXType=\"") + overflow + "\"",
                                      RenderTest::TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0), u"abcdefghij");
        ASSERT_TRUE(label);
        EXPECT_EQ("0 0 50 40", Frame(label)) << overflow;
    }
}

TEST_F(TextExpandTest, SelfMaximumStopsTheGrowthAndWrapsTheLabel)
{
    // The text needs 110 pixels in a control of 50. The maximum stops the growth at 80, and since
    // 30 are still missing the label has to wrap.
    RCPtr<LControl> label = Label("XSizeAbs=\"50\" XMaxSizeAbs=\"80\" TextOverflowXType=\"Expand\"",
                                  RenderTest::TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0), u"abcde fghij");
    ASSERT_TRUE(label);
    EXPECT_EQ("0 0 80 40", Frame(label));
    EXPECT_TRUE(TextOf(label)->GetWordWrap());

    // A shorter text fits again: the label no longer wraps.
    label->SetLabelText(WideString(u"abc"), false);
    // The layout starts again from the control's own size of 50 and not from the 80 reached
    // before; otherwise the control could grow but not shrink back.
    label->UpdateLayout();
    EXPECT_EQ("0 0 50 40", Frame(label));
    EXPECT_FALSE(TextOf(label)->GetWordWrap());
}

// The same rule as for the width, with the number of lines in place of the characters. The lines
// are counted at the width left by the X axis, so that axis has to be settled first.
TEST_F(TextExpandTest, HeightGrowsForTheLinesAtTheCurrentWidth)
{
    struct Case
    {
        const char* what;
        const char* attributes;
        LookTextProperties text;
        // Three lines need 30. Half the height of 12 gives an area of 6, so 24 / 0.5 = 48 are
        // added and 60 results; an area fixed at 12 lacks 18, which are added one for one. The
        // single letters are 10 wide and fit the default width of 16.
        const char* expected;
    } cases[] = {
        {"three lines of 10 in 12: 18 missing", "YSizeAbs=\"12\" TextOverflowYType=\"Expand\"",
         RenderTest::TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0), "0 0 16 30"},
        {"half the height: twice the missing height", "YSizeAbs=\"12\" TextOverflowYType=\"Expand\"",
         RenderTest::TextProperties(0, 0, 1, 0, 0, 0.25f, 0, 0.75f, 0, 0), "0 0 16 60"},
        {"span 0 grows one for one", "YSizeAbs=\"12\" TextOverflowYType=\"Expand\"",
         RenderTest::TextProperties(0, 0, 1, 0, 0, 0, 0, 0, 12, 0), "0 0 16 30"},
        {"Clip keeps the height", "YSizeAbs=\"12\" TextOverflowYType=\"Clip\"",
         RenderTest::TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0), "0 0 16 12"},
    };
    for (const Case& c : cases)
    {
        RCPtr<LControl> label = Label(c.attributes, c.text, u"a\nb\nc");
        ASSERT_TRUE(label);
        EXPECT_EQ(c.expected, Frame(label)) << c.what;
    }

    // Wrapped at the width the X rule leaves: "aa bb cc" in a wrapping label
    // 50 wide (three words of 20) takes two lines.
    RCPtr<LControl> label =
        Label("XSizeAbs=\"50\" YSizeAbs=\"5\" TextOverflowXType=\"Wrap\" TextOverflowYType=\"Expand\"",
              RenderTest::TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0), u"aa bb cc");
    ASSERT_TRUE(label);
    // Label() has laid the control out once without this flag, so the layout must run again to
    // count wrapped lines. "aa bb" is 50 wide and just fits the control, "cc" goes to the second
    // line, and two lines are 20 high.
    TextOf(label)->SetWordWrap(true);
    label->UpdateLayout();
    EXPECT_EQ("0 0 50 20", Frame(label));
}

// The control is larger than its text on both axes, so the answer cannot simply be the current
// frame.
TEST_F(TextExpandTest, MeasureMinimumSizeGivesTheTextsSizeAndRestoresTheLayout)
{
    RCPtr<LControl> label = Label("XSizeAbs=\"300\" YSizeAbs=\"60\" TextOverflowXType=\"Expand\" "
                                  "TextOverflowYType=\"Expand\"",
                                  RenderTest::TextProperties(0, 4, 1, -4, 0, 0, 0, 1, 0, 0), u"abcdefghij\nx");
    ASSERT_TRUE(label);
    // Start values that no measurement gives, so an output left unwritten shows up.
    double width = -1, height = -1;
    EXPECT_EQ(S_OK, label->MeasureMinimumSize(width, height));
    // Ten characters are 100, plus the inset of 4 on each side; the two lines below give 20.
    EXPECT_EQ(108.0, width);
    EXPECT_EQ(20.0, height);
    // Measuring must leave no trace: the frame and the layout's own records, size 300 and target
    // Self, have to be as before, or the next layout would shrink the control to its text.
    EXPECT_EQ("0 0 300 60", Frame(label));
    EXPECT_EQ(300.0, label->GetLayout()->GetSize(0).abs);
    EXPECT_EQ(kSizeToSelf, label->GetLayout()->GetSize(1).target);
}

// ---------------------------------------------------------------------------
// Measuring and the setters

TEST(MeasureTest, MinimumAndMaximumSizes)
{
    // Three ways to answer: "plain" has no limits and no expanding text, "limited" has fixed ones
    // on both axes, and "relative" has an X maximum that depends on its children.
    Scene scene(Sub("plain", "", "XSizeToControl=\"Client\" XSizeRel=\"0.5\" XSizeAbs=\"0\" YSizeAbs=\"33\"") +
                Sub("limited", "", "XMinSizeAbs=\"25\" YMinSizeAbs=\"12\" XMaxSizeAbs=\"90\" YMaxSizeAbs=\"70\"") +
                Sub("relative", "", "XMaxSizeToControl=\"Children\" XMaxSizeAbs=\"90\" YMaxSizeAbs=\"70\""));
    RCPtr<LControl> plain = scene.Find(u"plain");
    RCPtr<LControl> limited = scene.Find(u"limited");
    RCPtr<LControl> relative = scene.Find(u"relative");
    ASSERT_TRUE(plain && limited && relative);

    double width = -1, height = -1;
    EXPECT_EQ(S_OK, plain->MeasureMinimumSize(width, height));
    // Without limits or text the minimum is 0, although the control is laid out 200 wide, half of
    // the window's 400.
    EXPECT_EQ(0.0, width);
    EXPECT_EQ(0.0, height);
    EXPECT_EQ("0 0 200 33", Frame(plain));
    // The size still refers to the client area, so measuring has not left a size of its own in the
    // layout.
    EXPECT_EQ(kPlaceToClient, plain->GetLayout()->GetSize(0).target);

    EXPECT_EQ(S_OK, limited->MeasureMinimumSize(width, height));
    EXPECT_EQ(25.0, width);
    EXPECT_EQ(12.0, height);
    // The minimum of 25 widens the default 16, while the default height of 40 is already above the
    // minimum of 12.
    EXPECT_EQ("0 0 25 40", Frame(limited));

    EXPECT_EQ(S_OK, limited->GetMaxSize(width, height));
    EXPECT_EQ(90.0, width);
    EXPECT_EQ(70.0, height);
    EXPECT_EQ(S_OK, relative->GetMaxSize(width, height));
    // A maximum that depends on the children is no fixed number, so it is reported as 0, that is
    // none, even though an absolute part of 90 is given. The Y axis is answered on its own.
    EXPECT_EQ(0.0, width);
    EXPECT_EQ(70.0, height);
}

TEST(PlacementSetterTest, AnswerWhetherTheRecordsChangedAndMarkTheDrawingOrder)
{
    Scene scene(Sub("a") + Sub("b"));
    RCPtr<LControl> a = scene.Find(u"a");
    ASSERT_TRUE(a);
    // These are copies. Changing them does nothing to the control until they are handed back
    // through a setter.
    PositionSpec position = a->GetLayout()->GetPosition(0);
    SizeSpec size = a->GetLayout()->GetSize(0);
    // Writing back exactly what the layout holds counts as no change.
    EXPECT_FALSE(a->SetAxisPlacement(0, position, size));

    position.abs = 12;
    size.abs = 30;
    EXPECT_TRUE(a->SetAxisPlacement(0, position, size));
    EXPECT_EQ("12 0 30 40", Frame(a));
    EXPECT_FALSE(a->SetAxisPlacement(0, position, size));

    // Another axis changes nothing.
    EXPECT_FALSE(a->SetAxisPlacement(2, PositionSpec(), SizeSpec()));
    EXPECT_EQ("12 0 30 40", Frame(a));

    // Docking re-sorts the parent's drawing order; other changes do not.
    const uint32_t changes = scene.top->GetChildren().GetChangeCount();
    position.abs = 13;
    a->SetAxisPlacement(0, position, size);
    EXPECT_EQ(changes, scene.top->GetChildren().GetChangeCount());
    position.docked = true;
    a->SetAxisPlacement(0, position, size);
    EXPECT_EQ(changes + 1, scene.top->GetChildren().GetChangeCount());

    PositionSpec yPosition = a->GetLayout()->GetPosition(1);
    SizeSpec ySize = a->GetLayout()->GetSize(1);
    // X was already set to these values one step above, and Y is as read, so setting both axes
    // together also finds nothing new.
    EXPECT_FALSE(a->SetPlacement(position, size, yPosition, ySize));
    yPosition.docked = true;
    ySize.abs = 22;
    EXPECT_TRUE(a->SetPlacement(position, size, yPosition, ySize));
    // One more than after docking X: setting both axes in one call marks the order once, and the
    // new height adds nothing to that.
    EXPECT_EQ(changes + 2, scene.top->GetChildren().GetChangeCount());
    EXPECT_EQ("13 0 30 22", Frame(a));

    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    a->GetLayout()->GetAxisSizeLimits(0, minimum, maximum);
    EXPECT_FALSE(a->SetAxisSizeLimits(0, minimum, maximum));
    maximum.abs = 20;
    EXPECT_TRUE(a->SetAxisSizeLimits(0, minimum, maximum));
    // The setter lays the control out at once, and the maximum of 20 cuts the width of 30 down
    // with the position kept at 13.
    EXPECT_EQ("13 0 20 22", Frame(a));
    EXPECT_FALSE(a->SetAxisSizeLimits(-1, minimum, maximum));
}

// ---------------------------------------------------------------------------
// SetRect

TEST(SetRectTest, AnswersAndLooks)
{
    Scene scene(Sub("a"));
    RCPtr<LControl> a = scene.Find(u"a");
    ASSERT_TRUE(a);
    // The rectangle is the one the control already has; 1 says that nothing changed, as opposed to
    // S_OK.
    EXPECT_EQ(1, a->SetRect(PointT<double>(0, 0), PointT<double>(16, 40)));
    // A move alone sticks; a new size is laid out again at once, so the
    // layout's own size comes back.
    EXPECT_EQ(S_OK, a->SetRect(PointT<double>(3, 4), PointT<double>(16, 40)));
    EXPECT_EQ("3 4 16 40", Frame(a));
    EXPECT_EQ(S_OK, a->SetRect(PointT<double>(3, 4), PointT<double>(50, 60)));
    EXPECT_EQ("0 0 16 40", Frame(a));

    // Without a layout nothing undoes it; the looks get the size rounded.
    RCPtr<LControl> free(new Fixture::LControlAccess(nullptr, WideString(u"free")));
    RCPtr<LLook> look = InsetLook(1, 1, -1, -1);
    ShowLook(free, look);
    // Fractions stay in the frame, while the look works in whole pixels: 20.5 becomes 21 and 30.4
    // becomes 30.
    EXPECT_EQ(S_OK, free->SetRect(PointT<double>(3, 4), PointT<double>(20.5, 30.4)));
    EXPECT_EQ("3 4 20.5 30.4", Frame(free));
    EXPECT_EQ(21, look->GetWidth());
    EXPECT_EQ(30, look->GetHeight());
    // The client rectangle comes from the look's rounded size, not from the frame: 21 - 1 - 1 = 19
    // and 30 - 1 - 1 = 28.
    EXPECT_EQ("0 0 19 28", Describe(free->GetClientRect()));
}

TEST(SetRectTest, ATopControlMovesAndSizesItsWindow)
{
    Scene scene("");
    // Drops the calls made while the window was set up, so the count below covers this SetRect
    // alone.
    scene.fake.calls.clear();
    EXPECT_EQ(S_OK, scene.top->SetRect(PointT<double>(10, 20), PointT<double>(300, 200)));
    // The window is moved in screen coordinates: the client origin 100, 50 plus the new position
    // 10, 20 gives 110, 70.
    EXPECT_EQ(1, scene.fake.Count("SetClientRect 110 70 300 200"));
}

TEST(SetRectTest, ShrinkingToNothingPassesTheFocusToTheParent)
{
    Scene scene(ProbeSub("inner", "", "") + ProbeSub("other", "", ""));
    ProbeControl* top = Probe(scene.top);
    ProbeControl* inner = Probe(scene.Find(u"inner"));
    ProbeControl* other = Probe(scene.Find(u"other"));
    ASSERT_TRUE(top && inner && other);

    // Without the focus nothing moves.
    top->calls.clear();
    // The record is read from "other" and used again for "inner" further down; both were created
    // with the same defaults, so it fits either.
    SizeSpec size = other->GetLayout()->GetSize(0);
    size.abs = 0;
    other->SetAxisPlacement(0, other->GetLayout()->GetPosition(0), size);
    // Zero on one axis is enough to count as nothing; the height is still 40.
    EXPECT_EQ("0 0 0 40", Frame(scene.Find(u"other")));
    EXPECT_TRUE(top->calls.empty());

    inner->SetHasFocus(true);
    inner->SetAxisPlacement(0, inner->GetLayout()->GetPosition(0), size);
    // The call arrives once, at the parent, with forward set. The probe records it without taking
    // the focus.
    EXPECT_EQ(std::vector<std::string>{"SetFocus 1"}, top->calls);
}

TEST(SetRectTest, ATopControlWithTheFocusShrinkingToNothingHasNoParentToAsk)
{
    Scene scene("");
    ProbeControl* top = Probe(scene.top);
    ASSERT_TRUE(top);
    top->SetHasFocus(true);
    top->calls.clear();
    // The fake window has to report the new size itself as well, since the top control is measured
    // against its window and the message alone would not change that.
    scene.fake.client = RectL(0, 0, 0, 300);
    EXPECT_EQ(S_OK, scene.window->OnResize(0, 300));
    EXPECT_EQ("0 0 0 300", Frame(scene.top));
    // No parent exists to take the focus, and the control must not ask itself instead.
    EXPECT_TRUE(top->calls.empty());
}

// ---------------------------------------------------------------------------
// Cascades

TEST(CascadeTest, ChildrenFollowTheWindowsSize)
{
    // Two levels of dependence: 400 - 20 = 380 for "fill" and half of that, 190, for "half". After
    // the resize 800 - 20 = 780 and 390 must come out, so the new size has to travel through
    // "fill" before "half" is worked out.
    Scene scene(Sub("fill", Sub("half", "", "XSizeToControl=\"Client\" XSizeRel=\"0.5\" XSizeAbs=\"0\""),
                    "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"-20\" YSizeToControl=\"Client\" "
                    "YSizeRel=\"1\" YSizeAbs=\"0\""));
    EXPECT_EQ("0 0 400 300", Frame(scene.top));
    EXPECT_EQ("0 0 380 300", Frame(scene.Find(u"fill")));
    EXPECT_EQ("0 0 190 40", Frame(scene.Find(u"fill/half")));

    scene.fake.client = RectL(0, 0, 800, 500);
    scene.window->OnResize(800, 500);
    EXPECT_EQ("0 0 800 500", Frame(scene.top));
    EXPECT_EQ("0 0 780 500", Frame(scene.Find(u"fill")));
    EXPECT_EQ("0 0 390 40", Frame(scene.Find(u"fill/half")));
}

TEST(CascadeTest, LaterSiblingsFollowAnEarlierOneOnly)
{
    // "before" hangs on "a" but comes first: it is not laid out again when
    // "a" moves.
    Scene scene(Sub("before", "", "XPositionToControl=\"a\" XPositionRel=\"1\"") +
                Sub("a", "", "XPositionAbs=\"10\" XSizeAbs=\"20\"") +
                Sub("b", "", "XPositionToControl=\"a\" XPositionRel=\"1\" XSizeAbs=\"5\"") +
                Sub("c", "", "XPositionToControl=\"b\" XPositionRel=\"1\" XSizeAbs=\"5\"") +
                Sub("free", "", "XPositionAbs=\"300\""));
    EXPECT_EQ("30 0 5 40", Frame(scene.Find(u"b")));
    EXPECT_EQ("30 0 16 40", Frame(scene.Find(u"before")));
    RCPtr<LControl> a = scene.Find(u"a");
    PositionSpec position = a->GetLayout()->GetPosition(0);
    position.abs = 100;
    // The layout goes on from "a" to the siblings after it that depend on it, and from those to
    // theirs: "b" lands at 100 + 20 = 120 and "c" at 120 + 5 = 125. "free" has no reference to any
    // of them and stays.
    a->SetAxisPlacement(0, position, a->GetLayout()->GetSize(0));
    EXPECT_EQ("120 0 5 40", Frame(scene.Find(u"b")));
    EXPECT_EQ("125 0 5 40", Frame(scene.Find(u"c")));
    EXPECT_EQ("300 0 16 40", Frame(scene.Find(u"free")));
    // Keeps its old place until it is laid out for another reason. A control that refers to a
    // sibling should therefore come after it in the skin if it is to follow its moves.
    EXPECT_EQ("30 0 16 40", Frame(scene.Find(u"before")));
}

TEST(CascadeTest, AParentSizedByItsChildrenFollowsThem)
{
    Scene scene(Sub("box", Sub("a", "", "XSizeAbs=\"50\"") + Sub("b", "", "XPositionToControl=\"a\" XPositionRel=\"1\""),
                    "XSizeAbs=\"1\" XMinSizeToControl=\"Children\" XMinSizeRel=\"1\""));
    // The box's own width is 1; the minimum raises it to the children's far edge, 50 + 16 = 66.
    EXPECT_EQ("0 0 66 40", Frame(scene.Find(u"box")));
    RCPtr<LControl> a = scene.Find(u"box/a");
    SizeSpec size = a->GetLayout()->GetSize(0);
    size.abs = 120;
    // The change runs sideways first and then up: "b" moves to 120, and only then is the
    // children's far edge 120 + 16 = 136 known to the box.
    a->SetAxisPlacement(0, a->GetLayout()->GetPosition(0), size);
    EXPECT_EQ("120 0 16 40", Frame(scene.Find(u"box/b")));
    EXPECT_EQ("0 0 136 40", Frame(scene.Find(u"box")));
}

TEST(CascadeTest, AChainOfManySiblingsMovesWithoutNesting)
{
    // 6,000 siblings each placed after the previous one: moving the first
    // moves all of them in one flat walk.
    Fixture fixture(Skin("main", Sub("top")));
    RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    RCPtr<LControlDescriptor> first = LControlDescriptor::Create(u"Test.Plain", u"s0", nullptr);
    RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    PositionSpec position = layout->GetPosition(0);
    SizeSpec size = layout->GetSize(0);
    size.abs = 2;
    layout->SetAxisSpecs(0, position, size);
    first->SetLayoutDescriptor(layout);
    // Large enough that a layout calling itself once per sibling would go thousands of calls deep.
    constexpr int kCount = 6000;
    std::vector<RCPtr<LControl>> chain;
    for (int i = 0; i < kCount; ++i)
    {
        RCPtr<LControlDescriptor> descriptor =
            LControlDescriptor::Create(u"Test.Plain", Wide("s" + std::to_string(i)), nullptr);
        // Each control needs a layout descriptor of its own. Writing the sibling's name into a
        // shared one would change the placement of the others as well.
        RCPtr<LLayoutDescriptor> own = layout->Clone();
        if (i > 0)
        {
            PositionSpec after = position;
            after.target = kPositionToSibling;
            // Refers to the control created just before, and rel 1 takes its trailing edge, so the
            // controls stand side by side 2 pixels apart.
            after.controlName = chain.back()->GetName();
            after.rel = 1;
            own->SetAxisSpecs(0, after, size);
        }
        descriptor->SetLayoutDescriptor(own);
        RCPtr<LControl> control;
        // Calls the creating function directly, with no skin entry for the thousands of controls.
        CreateControlOfClass<Fixture::LControlAccess>(control, top, descriptor);
        ASSERT_TRUE(control);
        chain.push_back(control);
    }
    // The last control has 5999 others of width 2 before it, so it starts at 11998; after the
    // first one moves to 7 it must be at 12005.
    EXPECT_EQ(2.0 * (kCount - 1), chain.back()->GetFrameRect().x);

    position.abs = 7;
    chain.front()->SetAxisPlacement(0, position, size);
    EXPECT_EQ(7.0 + 2.0 * (kCount - 1), chain.back()->GetFrameRect().x);
    // Takes the children out of the parent in one step. The vector still holds a reference to
    // each, so none is destroyed during the removal.
    top->GetChildren().RemoveAll();
}

TEST(CascadeTest, ATreeTwoHundredAndFiftySixLevelsDeepLaysOut)
{
    // Each level fills its parent less one pixel on each axis, and each is
    // at least as large as its children (so a change at the bottom climbs
    // all the way up again).
    constexpr int kDepth = 255; // with the top control, the reader's 256 levels
    std::string tree;
    // Built from the inside out: each round wraps the tree so far, so level254 is the innermost
    // and level0 ends up directly below the top control.
    for (int level = kDepth - 1; level >= 0; --level)
        tree = Sub("level" + std::to_string(level), tree,
                   "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"-1\" YSizeToControl=\"Client\" "
                   "YSizeRel=\"1\" YSizeAbs=\"-1\" XMinSizeToControl=\"Children\" XMinSizeRel=\"1\"");
    Scene scene(tree);
    RCPtr<LControl> deepest = scene.top;
    // Stops as soon as a level is missing; the assertion after the loop then reports it.
    for (int level = 0; level < kDepth && deepest; ++level)
        deepest = deepest->FindChildByName(Wide("level" + std::to_string(level)));
    ASSERT_TRUE(deepest);
    // One pixel is lost on each of the 255 levels: 400 - 255 = 145 and 300 - 255 = 45. With the
    // larger window below it is 1000 - 255 = 745 and 700 - 255 = 445.
    EXPECT_EQ("0 0 145 45", Frame(deepest));

    scene.fake.client = RectL(0, 0, 1000, 700);
    scene.window->OnResize(1000, 700);
    EXPECT_EQ("0 0 745 445", Frame(deepest));

    // The leaf grows wider than the window: every level grows with it.
    SizeSpec size = deepest->GetLayout()->GetSize(0);
    // The leaf must stop following its parent's client area; otherwise the absolute part would be
    // added to that width instead of being the size.
    size.target = kSizeToSelf;
    size.abs = 2000;
    deepest->SetAxisPlacement(0, deepest->GetLayout()->GetPosition(0), size);
    EXPECT_EQ("0 0 2000 445", Frame(deepest));
    // The minimum against the children carries 2000 up to the outermost level, past the window's
    // own width of 1000. The height has no such rule and stays at 445.
    EXPECT_EQ(2000.0, scene.Find(u"level0")->GetFrameRect().width);

    // And the pending relayout walks the whole depth too.
    scene.window->SetRelayoutPending(true);
    // S_OK means that a relayout was pending and has run; with nothing pending the answer would be
    // 1.
    EXPECT_EQ(S_OK, scene.window->RunPendingRelayout());
}

// ---------------------------------------------------------------------------
// Scrolling and docking

TEST(ScrollTest, OffsetIsRoundedAndAnnouncedOnChange)
{
    Scene scene(Sub("box", Sub("a"), "XSizeAbs=\"100\" YSizeAbs=\"100\""));
    RCPtr<LControl> box = scene.Find(u"box");
    RCPtr<Listener> listener(new Listener());
    listener->RegisterNotification(RCPtr<LNotificationDistributor>(box.Get()), NID_SCROLL_OFFSET_CHANGE);

    // Halves are rounded away from zero on both sides, so 10.5 becomes 11 and -10.5 becomes -11.
    EXPECT_EQ(S_OK, box->SetScrollOffset(PointT<double>(10.5, -10.5)));
    EXPECT_EQ("11 -11", Describe(box->GetScrollOffset()));
    EXPECT_EQ(1, listener->count);
    // These values round to the same 11, -11. The comparison is made after rounding, so no second
    // notification goes out.
    box->SetScrollOffset(PointT<double>(11.2, -10.6));
    EXPECT_EQ(1, listener->count);
    // The visible part of the content: it starts at the scroll offset and has the size of the
    // client area.
    EXPECT_EQ("11 -11 100 100", Describe(box->GetViewRect()));
    // Ends the registration while both the listener and the box are still there.
    listener->UnregisterAllNotifications();
}

TEST(ScrollTest, DockedChildrenKeepTheirPlaceInTheView)
{
    Scene scene(ProbeSub("box",
                         ProbeSub("docked", "", "YIsDocked=\"True\" YPositionAbs=\"20\"") +
                             ProbeSub("plain", "", "YPositionAbs=\"20\"") +
                             ProbeSub("after", "", "YPositionToControl=\"docked\" YPositionRel=\"1\""),
                      "XSizeAbs=\"100\" YSizeAbs=\"100\" XPositionAbs=\"5\" YPositionAbs=\"6\""));
    RCPtr<LControl> box = scene.Find(u"box");
    RCPtr<LControl> docked = scene.Find(u"box/docked");
    RCPtr<LControl> plain = scene.Find(u"box/plain");
    ASSERT_TRUE(box && docked && plain);
    // The docked control covers 20..60 before any scrolling, so its follower starts at 60.
    EXPECT_EQ("0 60 16 40", Frame(scene.Find(u"box/after")));

    box->SetScrollOffset(PointT<double>(0, 50));
    // Frames are in content coordinates, so to stay in view the docked child's frame moves with
    // the offset, 20 + 50 = 70, while the plain one keeps 20.
    EXPECT_EQ("0 70 16 40", Frame(docked));
    EXPECT_EQ("0 20 16 40", Frame(plain));
    // Position in the view is the frame less the scroll offset: 70 - 50 = 20 for the docked child
    // and 20 - 50 = -30 for the plain one. The box's origin 5, 6 then gives 26 and -24 in the
    // window.
    EXPECT_EQ("0 20", Describe(docked->GetPositionInParent()));
    EXPECT_EQ("0 -30", Describe(plain->GetPositionInParent()));
    EXPECT_EQ("5 26", Describe(docked->GetOriginInRoot()));
    EXPECT_EQ("5 -24", Describe(plain->GetRootRect()));
    // A sibling placed after a docked one sees it where it shows.
    EXPECT_EQ("0 60 16 40", Frame(scene.Find(u"box/after")));

    // Both children are told about the scroll exactly once, with the old and the new offset; only
    // the docked one sees the flag set during the call.
    const std::vector<std::string> dockedCalls = {"OnParentScrolled 0 0 -> 0 50 docked"};
    const std::vector<std::string> plainCalls = {"OnParentScrolled 0 0 -> 0 50"};
    EXPECT_EQ(dockedCalls, Probe(docked)->calls);
    EXPECT_EQ(plainCalls, Probe(plain)->calls);
}

TEST(ScrollTest, HoverFollowsTheMovedContent)
{
    // Controls are found only where their looks are: every control gets an
    // opaque one.
    Scene scene(Sub("box",
                    Sub("a", "", "XSizeAbs=\"100\" YSizeAbs=\"40\"") +
                        Sub("b", "", "YPositionAbs=\"40\" XSizeAbs=\"100\" YSizeAbs=\"40\""),
                    "XSizeAbs=\"100\" YSizeAbs=\"100\""));
    // The empty path stands for the top control.
    for (const char16_t* path : {u"", u"box", u"box/a", u"box/b"})
    {
        RCPtr<LControl> control = *path ? scene.Find(path) : scene.top;
        ASSERT_TRUE(control);
        ShowLook(control, InsetLook(0, 0, 0, 0));
    }
    RCPtr<LControl> box = scene.Find(u"box");
    // At y = 50 the pointer is over "b", which covers 40..80 while nothing is scrolled.
    scene.fake.pointer = PointT<int32_t>(10, 50);
    PointT<int32_t> local;
    // The last argument is true here, so the query also makes "b" the hover control the scroll can
    // replace.
    EXPECT_EQ(scene.Find(u"box/b").Get(), scene.window->GetControlAtPoint(scene.fake.pointer, local, true).Get());
    EXPECT_EQ(scene.Find(u"box/b").Get(), scene.window->GetHoverControl().Get());

    // A negative offset moves the content down by 20: "a" now shows at 20..60 and lies under the
    // pointer, which has not moved itself.
    box->SetScrollOffset(PointT<double>(0, -20));
    EXPECT_EQ(scene.Find(u"box/a").Get(), scene.window->GetHoverControl().Get());

    // A pointer outside the scrolled control leaves the hover alone.
    scene.fake.pointer = PointT<int32_t>(150, 50);
    // The box is 100 wide and the pointer is at x = 150. Scrolling back would put "b" under the
    // old place, but the hover stays with "a" because the search is not made.
    box->SetScrollOffset(PointT<double>(0, 0));
    EXPECT_EQ(scene.Find(u"box/a").Get(), scene.window->GetHoverControl().Get());
}

// ---------------------------------------------------------------------------
// Geometry queries

TEST(GeometryTest, OriginsThroughClientAreasAndScrollOffsets)
{
    Scene scene(Sub("outer",
                    Sub("inner", Sub("leaf", "", "XPositionAbs=\"3\" YPositionAbs=\"4\""),
                        "XPositionAbs=\"20\" YPositionAbs=\"30\" XSizeAbs=\"100\" YSizeAbs=\"100\""),
                    "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"300\" YSizeAbs=\"200\""));
    RCPtr<LControl> outer = scene.Find(u"outer");
    RCPtr<LControl> inner = scene.Find(u"outer/inner");
    RCPtr<LControl> leaf = scene.Find(u"outer/inner/leaf");
    ASSERT_TRUE(outer && inner && leaf);
    // The inset moves the origin of the children's coordinates without changing their frames, so
    // the inner positions below must pick it up from the look.
    ShowLook(outer, InsetLook(2, 3, -2, -3));
    outer->SetScrollOffset(PointT<double>(5, 7));

    // leaf: 3 + inner 20 - 5 + 2 + outer 10 = 30; 4 + 30 - 7 + 3 + 10 = 40.
    struct Case
    {
        const char* what;
        // Worked out while the table is built, before the first check. Mapping goes through the
        // window: leaf's (1, 1) is (31, 41) there, and less outer's origin 10, 10 that is (21,
        // 31), in outer's frame coordinates and not in its content.
        std::string actual;
        const char* expected;
    } cases[] = {
        {"top", Describe(scene.top->GetOriginInRoot()), "0 0"},
        {"outer", Describe(outer->GetOriginInRoot()), "10 10"},
        {"inner", Describe(inner->GetOriginInRoot()), "27 36"},
        {"leaf", Describe(leaf->GetOriginInRoot()), "30 40"},
        {"leaf root rect", Describe(leaf->GetRootRect()), "30 40"},
        {"inner in its parent", Describe(inner->GetPositionInParent()), "17 26"},
        {"top in its parent", Describe(scene.top->GetPositionInParent()), "0 0"},
        {"leaf point into outer", Describe(outer->MapPointFromControl(leaf, PointT<double>(1, 1))), "21 31"},
        {"outer point into leaf", Describe(leaf->MapPointFromControl(outer, PointT<double>(21, 31))), "1 1"},
        {"outer's client area", Describe(outer->GetClientArea()), "2 3 296 194"},
        {"outer's client rect", Describe(outer->GetClientRect()), "0 0 296 194"},
        {"outer's view", Describe(outer->GetViewRect()), "5 7 296 194"},
        {"a control without look", Describe(inner->GetClientArea()), "0 0 100 100"},
        {"scroll range", Describe(leaf->GetScrollRange()), "0 0 4503599627370496 4503599627370496"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.what;
}

TEST(GeometryTest, ChildrenBoundsLeaveDockedChildrenOut)
{
    Scene scene(Sub("box",
                    Sub("a", "", "XPositionAbs=\"10\" YPositionAbs=\"5\" XSizeAbs=\"20\" YSizeAbs=\"10\"") +
                        Sub("b", "", "XPositionAbs=\"-4\" YPositionAbs=\"30\" XSizeAbs=\"8\" YSizeAbs=\"4\"") +
                        Sub("dock", "", "XPositionAbs=\"500\" YIsDocked=\"True\""),
                    "XSizeAbs=\"300\" YSizeAbs=\"200\"") +
                Sub("empty") + Sub("onlyDocked", Sub("d", "", "XIsDocked=\"True\"")));
    // The union of "a" and "b": from -4 to 30 is 34 wide, and from 5 to 34 is 29 high. "dock" at
    // 500 is left out although it is docked on one axis only.
    EXPECT_EQ("-4 5 34 29", Describe(scene.Find(u"box")->GetChildrenBounds()));
    // This rectangle is the answer when no child counts, so callers must be ready for it. A parent
    // whose children are all docked gives the same one as a parent without children.
    EXPECT_EQ("2147483647 2147483647 1 1", Describe(scene.Find(u"empty")->GetChildrenBounds()));
    EXPECT_EQ("2147483647 2147483647 1 1", Describe(scene.Find(u"onlyDocked")->GetChildrenBounds()));
}

// ---------------------------------------------------------------------------
// Top controls

TEST(TopControlTest, MeasuredAgainstTheScreenTheWindowAndThePointer)
{
    // A top control being created measures against the application's
    // active window; once created, only a root window of its own will do.
    struct Case
    {
        const char* what;
        const char* attributes;
        const char* expected;
    } cases[] = {
        {"Screen: the work area seen from the client origin (100, 50)",
         "XPositionToControl=\"Screen\" YPositionToControl=\"Parent\" XSizeToControl=\"Screen\" XSizeRel=\"1\" "
         "XSizeAbs=\"0\"",
         "-100 -50 1920 40"},
        {"Active Window: the client area", "XPositionToControl=\"Active Window\" XPositionRel=\"0.5\"",
         "200 0 16 40"},
        {"a named reference: the pointer (client 30, 40)",
         "XPositionToControl=\"pointer\" XPositionAbs=\"5\" YPositionToControl=\"pointer\" YPositionAbs=\"20\"",
         "35 60 16 40"},
    };
    for (const Case& c : cases)
    {
        Fixture fixture(Skin("main", Sub("popup", "", c.attributes)));
        FakeWindow fake;
        fake.pointer = PointT<int32_t>(30, 40);
        RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
        // Has to happen before the control is created, because its first layout looks for the
        // application's window.
        fixture.app->AddRootWindow(window);
        RCPtr<LControl> popup = fixture.Create(u"popup");
        ASSERT_TRUE(popup) << c.what;
        // The expected places are relative to the client origin: half of the width 400 is 200, the
        // pointer at 30, 40 plus 5, 20 gives 35, 60, and the screen's left edge lies 100 to the
        // left.
        EXPECT_EQ(c.expected, Frame(popup)) << c.what;
        // After its creation the control has no window of its own yet, so the layout refuses; the
        // frame is compared again further down.
        EXPECT_EQ(E_FAIL, popup->UpdateLayout()) << c.what;
        EXPECT_EQ(S_OK, popup->SetRootWindow(window)) << c.what;
        // Now measured against its own window, the control gets the same rectangle as at creation,
        // and 1 says so.
        EXPECT_EQ(1, popup->UpdateLayout()) << c.what;
        EXPECT_EQ(c.expected, Frame(popup)) << c.what;
        // Undoes the attachment before the window is taken from the application, so the next row
        // starts clean with its own fixture.
        popup->SetRootWindow(nullptr);
        fixture.app->RemoveRootWindow(window);
    }
}

TEST(TopControlTest, WithoutAnyWindowTheRectangleStays)
{
    Fixture fixture(Skin("main", Sub("popup", "", "XPositionAbs=\"5\"")));
    RCPtr<LControl> popup = fixture.Create(u"popup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(E_FAIL, popup->UpdateLayout());
    // With nothing to measure against, not even the default size of 16 x 40 is given; the frame
    // stays empty.
    EXPECT_EQ("0 0 0 0", Frame(popup));
}

TEST(TopControlTest, AWindowTakesTheSizeItsRootControlInsistsOn)
{
    Scene scene("", "XMaxSizeAbs=\"300\"");
    // The window is 400 wide, but the maximum holds the root control at 300.
    EXPECT_EQ("0 0 300 300", Frame(scene.top));
    // The user drags the window wider: it snaps back.
    scene.fake.client = RectL(0, 0, 400, 300);
    // The window was already fitted once during the set-up; clearing the calls makes the count
    // below about this resize.
    scene.fake.calls.clear();
    scene.window->OnResize(400, 300);
    // The size goes back to the window with its origin on the screen, 100, 50, unchanged. Exactly
    // one call shows that fitting the window does not start the resizing over again.
    EXPECT_EQ(1, scene.fake.Count("SetClientRect 100 50 300 300"));
    EXPECT_EQ(300, scene.fake.client.width);
}

TEST(TopControlTest, APendingRelayoutRunsOnce)
{
    Scene scene(Sub("half", "", "XSizeToControl=\"Client\" XSizeRel=\"0.5\" XSizeAbs=\"0\""));
    // Nothing is pending yet, so the call reports 1 and lays nothing out.
    EXPECT_EQ(1, scene.window->RunPendingRelayout());
    // The window changes without OnResize, so the new width can only reach the controls through
    // the pending relayout.
    scene.fake.client = RectL(0, 0, 600, 300);
    scene.window->SetRelayoutPending(true);
    EXPECT_TRUE(scene.window->IsRelayoutPending());
    EXPECT_EQ(S_OK, scene.window->RunPendingRelayout());
    // The flag is cleared by the run, which is why the same call answers 1 again a few lines
    // below.
    EXPECT_FALSE(scene.window->IsRelayoutPending());
    EXPECT_EQ("0 0 600 300", Frame(scene.top));
    EXPECT_EQ("0 0 300 40", Frame(scene.Find(u"half")));
    EXPECT_EQ(1, scene.window->RunPendingRelayout());

    // The paint handler's first call runs it.
    scene.fake.client = RectL(0, 0, 500, 300);
    scene.window->SetRelayoutPending(true);
    RectRegion region;
    // Fetching the update region runs the pending relayout first, so painting works with current
    // frames: half of the new width 500 is 250.
    scene.window->TakeUpdateRegion(region);
    EXPECT_FALSE(scene.window->IsRelayoutPending());
    EXPECT_EQ("0 0 250 40", Frame(scene.Find(u"half")));
}

} // namespace
