// The seven-mode button's view on the program's own skin with the engine at
// its defaults: summary, channel label and tool tip for the buttons of both
// presets, refreshed by every value of the block, and never an edit.
#include "editor/services/PresetEditorAppEngine.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/shared/ButtonViewPanel.h"
#include "editor/panels/daw/ButtonViewTexts.h"

#include <string>
#include <utility>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LCommonButtonViewPanel;
using SV::RCPtr;
using SV::WideString;

constexpr const char* kButtonView = "previewButtonViews/button1";
constexpr const char* kClipButtonView = "previewButtonViews/clipButton2";

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

class ButtonViewPanelTest : public PanelFixture
{
protected:
    // The view bound at (first, index) after the engine took the bytes
    // (offset, bytes) of the block.
    RCPtr<LCommonButtonViewPanel> Show(const char* element, int32_t first, int32_t index,
                                       const std::vector<std::pair<int32_t, Bytes>>& values)
    {
        for (const auto& [offset, bytes] : values)
            EXPECT_GE(SetEngineBytes(first + offset, bytes), 0) << offset;
        Pump();
        auto view = MakeAs<LCommonButtonViewPanel>(element);
        if (view)
            Bind(first, index);
        return view;
    }

    static std::string Summary(const LCommonButtonViewPanel& view)
    {
        return Narrow(view.GetMessageLabel()->GetLabelText());
    }
    static std::string Channel(const LCommonButtonViewPanel& view)
    {
        return Narrow(view.GetChannelLabel()->GetLabelText());
    }
    static std::string Hint(LCommonButtonViewPanel& view) { return Narrow(view.GetTooltipText()); }
};

TEST_F(ButtonViewPanelTest, ShowsWhatTheButtonSends)
{
    const int32_t solo6 = 6942 + 30 * 5;
    const struct
    {
        const char* element;
        int32_t first;
        int32_t index;
        std::vector<std::pair<int32_t, Bytes>> values;
        const char* summary;
        const char* channel;
        const char* hint;
    } cases[] = {
        {kButtonView, 157, 0, {{0, {0}}, {1, {0}}, {2, {36}}}, "CC: 36", "CH: G", "Button: 1\nChannel: Global\nCC: 36"},
        {kButtonView, solo6, 5, {{0, {16}}, {1, {1}}, {5, {20}}, {6, {2}}, {7, {1}}, {8, {2}}, {9, {3}}, {10, {4}}},
         "CC: 20", "CH: 16", "Solo Button: 6\nChannel: 16\nCC Cycle: 20 | Values: 1 2 3"},
        {kButtonView, 4062, 0, {{0, {17}}, {1, {2}}, {11, {7}}, {12, {8}}, {13, {9}}}, "CC: 7", "CH: Z1",
         "Record Button: 1\nChannel: Zone 1\nCC Inc/Dec: 7 | Min: 8 Max: 9"},
        {kButtonView, 5022 + 30, 1, {{0, {20}}, {1, {3}}, {15, {0}}, {16, {1}}, {17, {2}}}, "PG: 0", "CH: Z4",
         "Select Button: 2\nChannel: Zone 4\nProgram: 0 MSB: 1 LSB: 2"},
        {kButtonView, 5982, 0, {{0, {21}}, {1, {4}}, {18, {3}}, {19, {0}}, {20, {1}}, {21, {2}}, {22, {3}}}, "PG: C",
         "CH: O", "Mute Button: 1\nChannel: Omni\nProgram Cycle:  0 1 2 3"},
        {kButtonView, 187, 1, {{0, {1}}, {1, {5}}, {23, {10}}, {24, {20}}}, "PG: ID", "CH: 1",
         "Button: 2\nChannel: 1\nProgram Inc/Dec Min: 10 Max: 20"},
        {kButtonView, 217, 2, {{0, {127}}, {1, {6}}, {26, {60}}}, "NT: 60", "CH: Z111",
         "Button: 3\nChannel: Zone 111\nNote: 60"},
        {kButtonView, 4092, 1, {{0, {0}}, {1, {7}}}, "M", "CH: G", "Record Button: 2\nChannel: Global\nMackie"},
        {kButtonView, 4122, 2, {{0, {0}}, {1, {8}}}, "HUI", "CH: G", "Record Button: 3\nChannel: Global\nMackie/HUI"},
        {kButtonView, 4152, 3, {{0, {0}}, {1, {9}}}, "HUI", "CH: G", "Record Button: 4\nChannel: Global"},
        {kClipButtonView, 7932, 1, {{0, {2}}, {1, {0}}, {2, {74}}}, "CC: 74", "CH: 2",
         "Clip Button: 2\nChannel: 2\nCC: 74"},
        {kClipButtonView, 1147, 1, {{0, {0}}, {1, {0}}, {2, {1}}}, "CC: 1", "CH: G",
         "Clip Button: 2\nChannel: Global\nCC: 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first));
        const auto view = Show(c.element, c.first, c.index, c.values);
        ASSERT_TRUE(view);
        EXPECT_EQ(Summary(*view), c.summary);
        EXPECT_EQ(Channel(*view), c.channel);
        EXPECT_EQ(Hint(*view), c.hint);
        // The picture's button has no tool tip of its own: it shows the
        // view's.
        const auto button = Child("button");
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->GetUseParentTooltip());
        EXPECT_TRUE(button->GetTooltipText().IsEmpty());
        EXPECT_TRUE(top->edits.empty());
    }
}

// A cycle lists type + 1 values, never more than four: a type above 3
// counts as 3 and nothing of the next block is read.
TEST_F(ButtonViewPanelTest, CycleListsAtMostFourValues)
{
    const struct
    {
        int32_t mode;
        int32_t type;
        const char* line;
    } cases[] = {
        {1, 0, "CC Cycle: 5 | Values: 1"},
        {1, 3, "CC Cycle: 5 | Values: 1 2 3 4"},
        {1, 4, "CC Cycle: 5 | Values: 1 2 3 4"},
        {1, 127, "CC Cycle: 5 | Values: 1 2 3 4"},
        {4, 0, "Program Cycle:  11"},
        {4, 9, "Program Cycle:  11 12 13 14"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.type));
        // The next blocks start with a tell-tale 99.
        const auto view = Show(kButtonView, 157, 0,
                               {{0, {0}}, {1, {uint8_t(c.mode)}}, {5, {5}}, {6, {uint8_t(c.type)}}, {7, {1}}, {8, {2}},
                                {9, {3}}, {10, {4}}, {11, {99}}, {18, {uint8_t(c.type)}}, {19, {11}}, {20, {12}},
                                {21, {13}}, {22, {14}}, {23, {99}}});
        ASSERT_TRUE(view);
        EXPECT_EQ(Hint(*view), std::string("Button: 1\nChannel: Global\n") + c.line);
    }
}

// Every value of the block rebuilds summary and tool tip; only a channel
// value rewrites the channel label; the view never sends anything.
TEST_F(ButtonViewPanelTest, EveryValueOfTheBlockRefreshes)
{
    const auto view = Show(kButtonView, 4062, 0, {{0, {3}}, {1, {0}}, {2, {10}}});
    ASSERT_TRUE(view);
    ASSERT_EQ(Summary(*view), "CC: 10");
    const struct
    {
        int32_t offset;
        uint8_t byte;
        const char* summary;
        const char* channel;
    } steps[] = {
        {2, 11, "CC: 11", "CH: 3"},   {1, 3, "PG: 0", "CH: 3"},  {15, 42, "PG: 42", "CH: 3"},
        {0, 21, "PG: 42", "CH: O"},   {1, 6, "NT: 0", "CH: O"},  {26, 127, "NT: 127", "CH: O"},
        {29, 1, "NT: 127", "CH: O"},  {1, 2, "CC: 0", "CH: O"},  {11, 64, "CC: 64", "CH: O"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.offset);
        ASSERT_GE(SetEngineBytes(4062 + step.offset, {step.byte}), 0);
        Pump();
        EXPECT_EQ(Summary(*view), step.summary);
        EXPECT_EQ(Channel(*view), step.channel);
        EXPECT_EQ(Hint(*view), ButtonViewTexts::Hint(4062, 0, ButtonViewTexts::EngineReader()));
    }
    // Straight to the view: its own two ids answer 0, any other E_FAIL; all
    // refresh; a channel value of another size leaves the label.
    const SV::Variant two = PanelHarness::BufferOf({1, 2});
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(4062), two, true), SV::S_OK);
    EXPECT_EQ(Channel(*view), "CH: O");
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(4063), two, true), SV::S_OK);
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(4064), two, true), SV::E_FAIL);
    EXPECT_EQ(view->SetParamValue(SV::ParamDescriptor(4064), two, true), SV::S_OK);
    EXPECT_EQ(PanelHarness::Bench::EngineBytes(4064), Bytes{11});
    EXPECT_TRUE(top->edits.empty());
}

// An engine that cannot read shows nothing for what it could not read.
TEST_F(ButtonViewPanelTest, FailedReadsShowNothing)
{
    const auto view = Show(kButtonView, 157, 0, {{0, {4}}, {1, {0}}, {2, {36}}});
    ASSERT_TRUE(view);
    ASSERT_EQ(Summary(*view), "CC: 36");

    const RCPtr<SV::LPresetEditorAppEngine> silent = SV::LPresetEditorAppEngine::Create();
    SV::Variant probe;
    ASSERT_LT(silent->GetParamValue(SV::ParamDescriptor(157), probe), 0);
    view->SetEngine(RCPtr<LRootModuleEngine>(silent.Get()));
    view->RefreshTexts();
    EXPECT_EQ(Summary(*view), "");
    EXPECT_EQ(Hint(*view), "Button: 1");
    // The channel label shows the value that arrived, not a read.
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(157), PanelHarness::BufferOf({5}), true), SV::S_OK);
    EXPECT_EQ(Channel(*view), "CH: 5");
    EXPECT_EQ(Hint(*view), "Button: 1");

    view->SetEngine(nullptr);
    view->RefreshTexts();
    EXPECT_EQ(Summary(*view), "CC: 36");
}

// Without its labels the view still twins its block: the summary and the
// channel are skipped, the tool tip is kept.
TEST_F(ButtonViewPanelTest, MissingLabelsAreSkipped)
{
    const auto view = Show(kButtonView, 157, 0, {{0, {0}}, {1, {0}}, {2, {36}}});
    ASSERT_TRUE(view);
    const auto message = view->GetMessageLabel();
    const auto channel = view->GetChannelLabel();
    ASSERT_GE(view->RenameChild(message, WideString(u"gone1")), 0);
    ASSERT_GE(view->RenameChild(channel, WideString(u"gone2")), 0);
    EXPECT_GE(view->Initialize(), 0);
    EXPECT_FALSE(view->GetMessageLabel());
    EXPECT_FALSE(view->GetChannelLabel());
    Bind(157, 0);
    ASSERT_GE(SetEngineBytes(157, {9}), 0);
    ASSERT_GE(SetEngineBytes(159, {37}), 0);
    Pump();
    EXPECT_EQ(Narrow(message->GetLabelText()), "CC: 36");
    EXPECT_EQ(Narrow(channel->GetLabelText()), "CH: G");
    EXPECT_EQ(Hint(*view), "Button: 1\nChannel: 9\nCC: 37");
}

} // namespace
} // namespace PanelTest
