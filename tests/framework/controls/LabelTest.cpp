// The label: never focusable, and its cut-off text as its tool tip.
#include "LabelTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ControlTest::U;
using LabelTest::Label;
using LabelTest::Scene;
using MenuTest::StringTable;

// Tries three ways for the label to gain focus: a mouse click, a direct SetFocus call and a second
// pass of its skin descriptor. The button at the end shows that a click in this scene can move the
// focus at all.
TEST(LabelTest, NeverTakesTheFocusThoughTheSkinMarksItAsATabStop)
{
    // The label covers y 10 to 40 and the button y 60 to 90, so the clicks at (20, 20) and (20,
    // 70) each land on one of them.
    Scene s(Label("lab", 10, 10, 100, 30) + ButtonTest::Btn("b", 10, 60, 100, 30));
    const RCPtr<LControl> label = s.Find(u"lab");
    ASSERT_TRUE(dynamic_cast<LLabel*>(label.Get()));
    EXPECT_FALSE(label->IsFocusable());
    s.Click(20, 20);
    EXPECT_NE(label.Get(), s.window->GetFocusControl().Get());
    label->SetFocus(true);
    EXPECT_NE(label.Get(), s.window->GetFocusControl().Get());
    // The skin applied again runs PostInitialize again.
    label->ApplyDescriptor(label->GetDescriptor());
    EXPECT_FALSE(label->IsFocusable());
    // The button beside it, from the same kind of skin line, does take it.
    s.Click(20, 70);
    EXPECT_EQ(s.Find(u"b").Get(), s.window->GetFocusControl().Get());
}

TEST(LabelTest, ACutOffTextIsTheToolTip)
{
    struct Case
    {
        int width;
        const char16_t* text;
        bool tooltipText;
        const char16_t* tip; // empty: no tool tip
    };
    // Cut-off text wins over the TOOLTIP string, as row one shows; text that fits falls back to
    // that string, or to no tip without one.
    const Case cases[] = {
        {30, u"A rather long label text", true, u"A rather long label text"},
        {30, u"A rather long label text", false, u"A rather long label text"},
        {300, u"A rather long label text", true, u"Tip"},
        {300, u"A rather long label text", false, u""},
        {30, u"Hi", true, u"Tip"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + (c.tooltipText ? " with TOOLTIP" : ""));
        const std::u16string strings =
            c.tooltipText ? StringTable(u"Test.Plain|lab", {{u"TOOLTIP", u"Tip"}}) : std::u16string();
        Scene s(Label("lab", 10, 10, c.width, 30), strings);
        const RCPtr<LControl> label = s.Find(u"lab");
        label->SetText(WideString(c.text));
        EXPECT_EQ(std::u16string(c.tip), U(label->GetTooltipText()));
        // Scene leaves the pointer at (399, 299), so this move enters the label, which even at
        // width 30 spans x 10 to 40.
        s.MoveAt(0, 15, 20);
        const RCPtr<LToolTip> tip = s.Tip(u"lab");
        EXPECT_EQ(*c.tip != 0, bool(tip));
        if (tip)
        {
            EXPECT_EQ(std::u16string(c.tip), U(tip->GetLabelText()));
        }
    }
}

} // namespace

namespace SV_TEST_LOCAL
{

// Builds its own factory because Scene registers these classes itself, which would hide a startup
// that did not.
TEST(LabelTest, StartupRegistersTheLabelAndToolTipClasses)
{
    const RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"TestApp"));
    const RCPtr<ButtonTest::TestApp> app = ButtonTest::TestApp::Create(factory);
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    const std::pair<const char16_t*, ControlCreateFunction> rows[] = {{u"Framework.Label", &CreateLabel},
                                                                      {u"Framework.ToolTip", &CreateToolTip}};
    for (const auto& row : rows)
    {
        // Reset for each row, so a failed lookup cannot pass on the previous row's function.
        ControlCreateFunction function = nullptr;
        factory->GetControlCreateFunction(WideString(row.first), function);
        EXPECT_EQ(row.second, function) << ButtonTest::Narrow(WideString(row.first));
    }
}

} // namespace
