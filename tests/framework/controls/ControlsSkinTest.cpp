// The standard controls' test skin (data/Controls.xml): every scene builds
// with the framework's own classes, and a control that lacks an optional
// part of its skin still works.
#include "ListBoxTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using ListBoxTest::Fill;
using ListBoxTest::Selected;
using ListBoxTest::SkinScene;

TEST(ControlsSkinTest, EveryControlOfTheSkinIsBuiltAsItsClass)
{
    struct Case
    {
        const char16_t* scene;
        const char16_t* control;
        const char* kind;
    };
    const Case cases[] = {
        {u"labelScene", u"label", "label"},   {u"labelNoLooks", u"label", "label"},
        {u"barScene", u"bar", "bar"},         {u"barNoArrows", u"bar", "bar"},
        {u"barNoThumb", u"bar", "bar"},       {u"barNoChannel", u"bar", "bar"},
        {u"listScene", u"list", "list"},      {u"listNoScroll", u"list", "list"},
        {u"listNoTemplate", u"list", "list"}, {u"listFramed", u"list", "list"},
        {u"listExpanding", u"list", "list"},  {u"listPlainRows", u"list", "list"},
        {u"listNoLooks", u"list", "list"},
    };
    for (const Case& c : cases)
    {
        SkinScene scene(c.scene);
        ASSERT_GE(scene.loadResult, 0);
        const std::string name = ScrollViewTest::Narrow(c.scene);
        ASSERT_TRUE(scene.window->GetRootControl()) << name;
        const RCPtr<LControl> control = scene.Find(c.control);
        ASSERT_TRUE(control) << name;
        EXPECT_TRUE(control->IsCreated()) << name;
        const std::string kind = c.kind;
        if (kind == "label")
            EXPECT_NE(nullptr, dynamic_cast<LLabel*>(control.Get())) << name;
        else if (kind == "bar")
            EXPECT_NE(nullptr, dynamic_cast<LScrollbar*>(control.Get())) << name;
        else
            EXPECT_NE(nullptr, dynamic_cast<LListBox*>(control.Get())) << name;
    }
    // The tool tip the controls show is a top-level control of its class.
    SkinScene scene(u"labelScene");
    EXPECT_TRUE(scene.factory->FindSkinDescriptor(WideString(u"toolTip")));
}

TEST(ControlsSkinTest, ABarWithoutSomeOfItsPartsStillTakesValues)
{
    struct Case
    {
        const char16_t* scene;
        bool thumb;
        int32_t orientation;
    };
    // Without both arrows the bar keeps its default orientation.
    for (const Case& c : {Case{u"barScene", true, 1}, Case{u"barNoArrows", true, 1},
                          Case{u"barNoThumb", false, 1}, Case{u"barNoChannel", false, 1}})
    {
        SkinScene scene(c.scene);
        const RCPtr<LScrollbar> bar = DynamicCastRCPtr<LScrollbar>(scene.Find(u"bar"));
        ASSERT_TRUE(bar);
        const std::string name = ScrollViewTest::Narrow(c.scene);
        EXPECT_EQ(c.thumb, bool(bar->GetThumb())) << name;
        EXPECT_EQ(c.orientation, bar->GetOrientation()) << name;
        EXPECT_EQ(0.25, bar->SetValue(0.25)) << name;
        // A press anywhere on the bar leaves a valid value.
        scene.Click(18, 120);
        EXPECT_GE(bar->GetValue(), 0.0) << name;
        EXPECT_LE(bar->GetValue(), 1.0) << name;
    }
}

TEST(ControlsSkinTest, ListsWithoutBarsOrRowLooksStillSelectAndScroll)
{
    // (A list without looks of its own shows no rows: children are drawn
    // and hit through their parent's looks.)
    for (const char16_t* sceneName : {u"listNoScroll", u"listPlainRows", u"listFramed"})
    {
        SkinScene scene(sceneName);
        const RCPtr<LListBox> list = scene.List();
        ASSERT_TRUE(list);
        const std::string name = ScrollViewTest::Narrow(sceneName);
        EXPECT_EQ(20, list->GetRowHeight()) << name;
        EXPECT_EQ(40, list->SetItemCount(40)) << name;
        EXPECT_LE(list->GetRowCount(), 6) << name;
        scene.Click(20, 25);
        EXPECT_EQ("1", Selected(*list)) << name;
        // Keys without bars are still handled; the selection moves and the
        // list scrolls to it.
        for (int i = 0; i < 20; ++i)
            list->OnKeyDown(LKeyParam::Create(KeyCode(VK::kDown, true, 0, 0), 1));
        EXPECT_EQ("21", Selected(*list)) << name;
        const int32_t row = list->GetRowIndex(21);
        ASSERT_GE(row, 0) << name;
        EXPECT_EQ(21, list->GetItemIndexOfRow(RCPtr<LControl>(list->GetRowControl(row)))) << name;
        // Page Down goes to the bar, when there is one; the selection stays.
        EXPECT_EQ(S_OK, list->OnKeyDown(LKeyParam::Create(KeyCode(VK::kNext, true, 0, 0), 1))) << name;
        EXPECT_EQ("21", Selected(*list)) << name;
    }
}

} // namespace
