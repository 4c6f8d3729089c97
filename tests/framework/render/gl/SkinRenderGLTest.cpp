// The skin-render tool through the OpenGL renderer: the same pictures and
// measurements as through the Cairo renderer, and its font-file list.
#include "framework/render/RenderTestSupport.h"
#include "framework/render/SkinRenderToolRun.h"
#include "framework/render/gl/GLTestSupport.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/PngDecoder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#if defined(SV_SKIN_RENDER_PATH) && defined(SV_TEST_SKIN_DIR)

namespace SV
{
namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;
using SV::Test::ChannelDistance;
using Testing::RunTool;
using Testing::ToolRun;

// Runs the skin render tool as a separate program and checks its OpenGL output against its Cairo
// output: pictures pixel by pixel, text measurements by their last two numbers. Each test gets its
// own scratch folder holding a small skin, which SetUp fills and TearDown deletes. Run starts the
// tool and hands back its status and output, and Picture builds on it to decode the PNG that the
// tool wrote. The last test needs no pictures and checks the font list and the refused renderer
// options.
class SkinRenderGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so the test body does not run and dir stays empty.
        if (!Platform::GLContext::IsAvailable())
            GTEST_SKIP() << "No EGL display with OpenGL opens here; the OpenGL tests need Mesa's EGL.";
        // Process id and test name together keep test programs running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("skin-render-gl-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover folder under a reused process id would make copy_file throw, since it refuses
        // to overwrite.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path data(SV_TEST_SKIN_DIR);
        fs::copy_file(data / "Skins.xml", dir / "Skins.xml");
        fs::copy_file(data / "images" / "button_normal.png", dir / "button_normal.png");
        fs::copy_file(data / "images" / "Strip Mask.png", dir / "strip_mask.png");
    }
    void TearDown() override
    {
        // An empty dir means SetUp skipped before creating anything.
        if (!dir.empty())
            fs::remove_all(dir);
    }

    ToolRun Run(const std::vector<std::string>& arguments)
    {
        return RunTool(SV_SKIN_RENDER_PATH, arguments, dir);
    }

    // Fatal assertions need a void function, so a failure here is only recorded and the caller
    // carries on with whatever image was decoded.
    Platform::PixelImage Picture(const std::vector<std::string>& arguments, const std::string& name)
    {
        std::vector<std::string> all = arguments;
        all.push_back("--out");
        all.push_back((dir / name).string());
        const ToolRun run = Run(all);
        EXPECT_EQ(run.status, 0) << run.err;
        Platform::PixelImage image;
        EXPECT_TRUE(Platform::DecodePngFile(dir / name, image)) << name;
        return image;
    }

    fs::path dir;
};

TEST_F(SkinRenderGLTest, PartsAndLooksAtTheirOwnSizeLookTheSameThroughBothRenderers)
{
    struct Case
    {
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        // Images 1:1 and tiled (stretched ones filter differently).
        {{"--image", std::string(SV_TEST_SKIN_DIR) + "/images/button_normal.png", "--size", "2x2"}},
        {{"--image", std::string(SV_TEST_SKIN_DIR) + "/images/button_normal.png", "--resize", "tile", "--size", "7x5"}},
        {{"--part", "fill", "--size", "30x30"}},
        {{"--look", "buttonPressed", "--size", "40x20"}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = {"--folder", dir.string(), "--background", "0xFF808080"};
        // An image case names its file by full path, so it replaces the arguments and drops the
        // skin folder.
        if (c.arguments[0] == "--image")
            arguments = {"--background", "0xFF808080"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> withGL = arguments;
        // The renderer option is the only difference in what is drawn; without it the tool is
        // expected to use Cairo.
        withGL.insert(withGL.end(), {"--renderer", "gl"});
        const Platform::PixelImage a = Picture(arguments, "cairo" + std::to_string(n) + ".png");
        const Platform::PixelImage b = Picture(withGL, "gl" + std::to_string(n) + ".png");
        ++n;
        // Sizes must match before the loop, which uses one index for both pixel arrays.
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int differing = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
        {
            // A distance of 1 is tolerated as rounding. Every pixel beyond it is counted, but only
            // the first three are printed. In the 7x5 case index 16 is reported as pixel 2,2.
            if (ChannelDistance(a.pixels[i], b.pixels[i]) > 1 && ++differing <= 3)
                ADD_FAILURE() << c.arguments[1] << " pixel " << i % a.width << "," << i / a.width
                              << ": cairo 0x" << std::hex << a.pixels[i] << ", gl 0x" << b.pixels[i]
                              << std::dec;
        }
        EXPECT_EQ(differing, 0) << c.arguments[1];
    }
}

TEST_F(SkinRenderGLTest, MeasuresThroughFreeTypeWithTheCairoMetrics)
{
    const ToolRun cairo = Run({"--measure", "Velunar", "--font", "Arial:8.25"});
    const ToolRun gl = Run({"--measure", "Velunar", "--font", "Arial:8.25", "--renderer", "gl"});
    ASSERT_EQ(cairo.status, 0) << cairo.err;
    ASSERT_EQ(gl.status, 0) << gl.err;
    // The last two numbers: ascent and descent.
    auto tail = [](const std::string& line) { return line.substr(line.rfind(' ', line.rfind(' ') - 1)); };
    EXPECT_EQ(tail(gl.out), tail(cairo.out));
    // Agreement alone would still pass if both renderers drifted together, so the values are
    // pinned too.
    EXPECT_EQ(tail(gl.out), " -10 3\n");
}

TEST_F(SkinRenderGLTest, ListsTheFontFilesAndRefusesUnknownRenderers)
{
    const ToolRun files = Run({"--font-files"});
    ASSERT_EQ(files.status, 0) << files.err;
    std::istringstream lines(files.out);
    bool regular = false;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t tab = line.find('\t');
        const size_t tab2 = line.find('\t', tab + 1);
        // One check covers both tabs: if the first is missing, tab + 1 wraps to 0 and the second
        // search fails as well.
        ASSERT_NE(tab2, std::string::npos) << line;
        const std::string style = line.substr(tab + 1, tab2 - tab - 1);
        EXPECT_TRUE(style == "regular" || style == "bold" || style == "italic" || style == "bold italic")
            << line;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        regular |= line.rfind("Liberation Sans\tregular\t/", 0) == 0;
    }
    EXPECT_TRUE(regular) << files.out;

    EXPECT_EQ(Run({"--measure", "x", "--font", "Arial:8", "--renderer", "vulkan"}).status, 2);
    // The same listing succeeded above without a renderer, so the added option is what gets
    // refused.
    EXPECT_EQ(Run({"--font-files", "--renderer", "gl"}).status, 2);
}

} // namespace
} // namespace SV

#endif
