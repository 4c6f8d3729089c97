// panel-tool scripts on the DAW page of the real main control, run
// in-process through the bench's interpreter: the page and the tabs chosen
// through their tab buttons as a click chooses them (the button marked in
// the picture is the page shown), and the counters counting the page's own
// edits.
#include "editor/panels/PanelTestSupport.h"
#include "framework/runtime/ScratchFolder.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <cstdio>

#include <string>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

#define TABS "/viewDevice/tabControl/buttonHolder/"
#define ENCODER_TABS "editPanel/encoderEditPanel/tabControl/"

class PanelToolDawPageScriptsTest : public PanelFixture
{
protected:
    std::string Run(const std::string& line) { return bench.Execute(line); }

    // The value= field of "show PATH" ("" when the line has none).
    std::string ShownValue(const std::string& path)
    {
        const std::string line = Run("show " + path);
        const size_t start = line.find(" value=");
        if (start == std::string::npos)
            return {};
        return line.substr(start + 7, line.find(' ', start + 7) - start - 7);
    }

    // The colour (no alpha) of a point just inside the tab button's corner
    // in a picture of the window.
    uint32_t TabColour(const std::string& file, const std::string& tab)
    {
        int x = 0, y = 0, w = 0, h = 0;
        const std::string rect = Run("rect " TABS + tab);
        EXPECT_EQ(4, std::sscanf(rect.c_str(), "rect %d %d %d %d", &x, &y, &w, &h)) << rect;
        SV::Platform::PixelImage picture;
        EXPECT_TRUE(SV::Platform::DecodePngFile(file, picture)) << file;
        if (picture.width <= x + 6 || picture.height <= y + 4)
            return 0;
        return picture.At(x + 6, y + 4) & 0xFFFFFFu;
    }

    TestSupport::ScratchFolder scratch{"paneltool-dawpage"};
};

// "page" chooses the DAW page through its tab button: that button is on and
// marked in the picture, the user page's off.  Choosing the user page's tab
// button shows that page (paths then name its controls) and moves the mark.
TEST_F(PanelToolDawPageScriptsTest, PageAndTabButtonsShowThePageTheyMark)
{
    const std::string daw = (scratch.path / "daw.png").string();
    const std::string user = (scratch.path / "user.png").string();
    ASSERT_EQ("", Run("page"));
    EXPECT_EQ("1", ShownValue(TABS "dawPresetEditor"));
    EXPECT_EQ("0", ShownValue(TABS "userPresetEditor"));
    ASSERT_EQ("", Run("picture " + daw));
    const uint32_t dawMarked = TabColour(daw, "dawPresetEditor");
    const uint32_t userUnmarked = TabColour(daw, "userPresetEditor");
    EXPECT_NE(dawMarked, userUnmarked);
    EXPECT_EQ("error no control at controlNavigation/padGroup/pad1/colorLabel\n",
              Run("show controlNavigation/padGroup/pad1/colorLabel"));

    ASSERT_EQ("", Run("value " TABS "userPresetEditor 1"));
    EXPECT_EQ("0", ShownValue(TABS "dawPresetEditor"));
    EXPECT_EQ("1", ShownValue(TABS "userPresetEditor"));
    ASSERT_EQ("", Run("picture " + user));
    EXPECT_EQ(dawMarked, TabColour(user, "userPresetEditor"));
    EXPECT_EQ(userUnmarked, TabColour(user, "dawPresetEditor"));
    EXPECT_NE("", Run("show controlNavigation/padGroup/pad1/colorLabel"));
    EXPECT_EQ("", Run("bank 2"));
    EXPECT_EQ("shown none bank=2\n", Run("shown"));

    // "page" again: the DAW tab is chosen by its button once more.
    ASSERT_EQ("", Run("page"));
    EXPECT_EQ("1", ShownValue(TABS "dawPresetEditor"));
    EXPECT_EQ("0", ShownValue(TABS "userPresetEditor"));
}

// The encoder panel's tab buttons choose its pages as a click does; a tab
// is left only by choosing another.
TEST_F(PanelToolDawPageScriptsTest, TabButtonValueShowsItsPage)
{
    ASSERT_EQ("", Run("page"));
    ASSERT_EQ("", Run("click controlNavigation/encoderGroupPanel/encoder1"));
    const struct
    {
        const char* command;
        const char* output;
    } script[] = {
        {"show " ENCODER_TABS "pageHolder/push", ENCODER_TABS "pageHolder/push visible=1 text=\"\" tip=\"\"\n"},
        {"show " ENCODER_TABS "pageHolder/turn", ENCODER_TABS "pageHolder/turn visible=0 text=\"\" tip=\"\"\n"},
        {"value " ENCODER_TABS "buttonHolder/turn 1", ""},
        {"show " ENCODER_TABS "pageHolder/push", ENCODER_TABS "pageHolder/push visible=0 text=\"\" tip=\"\"\n"},
        {"show " ENCODER_TABS "pageHolder/turn", ENCODER_TABS "pageHolder/turn visible=1 text=\"\" tip=\"\"\n"},
        {"value " ENCODER_TABS "buttonHolder/turn 0",
         "error a tab is left by choosing another: " ENCODER_TABS "buttonHolder/turn\n"},
        {"value " ENCODER_TABS "buttonHolder/push 1", ""},
        {"show " ENCODER_TABS "pageHolder/push", ENCODER_TABS "pageHolder/push visible=1 text=\"\" tip=\"\"\n"},
        {"show " ENCODER_TABS "pageHolder/turn", ENCODER_TABS "pageHolder/turn visible=0 text=\"\" tip=\"\"\n"},
    };
    for (const auto& line : script)
        EXPECT_EQ(Run(line.command), line.output) << line.command;
    EXPECT_EQ("0", ShownValue(ENCODER_TABS "buttonHolder/turn"));
    EXPECT_EQ("1", ShownValue(ENCODER_TABS "buttonHolder/push"));
}

// The page's edits reach the engine through the main control and are
// counted with the values "set" stores.
TEST_F(PanelToolDawPageScriptsTest, CountsCountThePagesEdits)
{
    const struct
    {
        const char* command;
        const char* output;
    } script[] = {
        {"page", ""},
        {"counts", "changes 0 refused 0\n"},
        {"click controlNavigation/encoderGroupPanel/encoder1", ""},
        {"shown", "shown encoderEditPanel first=8894 index=0 bank=1\n"},
        {"pick " ENCODER_TABS "pageHolder/turn/midiChannel 3", ""},
        {"get 8894", "8894 03\n"},
        {"counts", "changes 1 refused 0\n"},
        {"set 8894 05", ""},
        {"counts", "changes 2 refused 0\n"},
        {"show " ENCODER_TABS "pageHolder/turn/midiChannel",
         ENCODER_TABS "pageHolder/turn/midiChannel visible=1 text=\"\" tip=\"\" id=8894 item=5 items=17\n"},
    };
    for (const auto& line : script)
        EXPECT_EQ(Run(line.command), line.output) << line.command;
}

#undef ENCODER_TABS
#undef TABS

} // namespace
} // namespace PanelTest
