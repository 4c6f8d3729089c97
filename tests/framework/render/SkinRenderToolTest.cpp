// The skin-render tool, run as a program: its options, exit codes and the
// pictures it writes.
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"
#include "framework/render/SkinRenderToolRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef SV_SKIN_RENDER_PATH

namespace SV
{
namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;
using Testing::RunTool;
using Testing::ToolRun;

// Each test works in a folder of its own, which holds its source pictures, its results and the
// error output of the last run. The helpers all build on dir, so they can be used only after
// SetUp.
class SkinRenderToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("skin-render-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted run may have left, since several tests check that a file does
        // not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ToolRun Run(const std::vector<std::string>& arguments) { return RunTool(SV_SKIN_RENDER_PATH, arguments, dir); }

    // A 4 x 2 source: red, green, blue, white / black, 50% red, clear, yellow.
    fs::path MakeSource()
    {
        // Eight different pixels, stored row by row, so that a wrong row, column or channel order
        // shows. The second row holds a half transparent pixel at (1, 1) and a clear one at (2,
        // 1), for the checks of alpha and background.
        Platform::PixelImage image;
        image.width = 4;
        image.height = 2;
        image.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                        0xFF000000, 0x80FF0000, 0x00000000, 0xFFFFFF00};
        // The space in the name checks that the path reaches the tool as one argument.
        const fs::path path = dir / "source image.png";
        EXPECT_TRUE(Platform::EncodePng(image, path));
        return path;
    }

    Platform::PixelImage Load(const fs::path& path)
    {
        Platform::PixelImage image;
        EXPECT_TRUE(Platform::DecodePngFile(path, image)) << path;
        return image;
    }

    fs::path dir;
};

TEST_F(SkinRenderToolTest, UsageErrorsExitWithTwo)
{
    const std::string out = (dir / "o.png").string();
    // Includes the empty command line, an option without its value, and sizes that are refused at
    // both ends, 0 and 16385. The file x.png does not exist, but the answer must still be 2: a bad
    // --resize is found before the image is loaded.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus"},
        {"--image"},
        {"--image", "x.png", "--resize", "zoom", "--out", out},
        {"--text", "Hi", "--size", "10x10", "--out", out},
        {"--text", "Hi", "--font", "Arial", "--size", "10x10", "--out", out},
        {"--text", "Hi", "--font", "Arial:0", "--size", "10x10", "--out", out},
        {"--text", "Hi", "--font", "Arial:9", "--size", "0x10", "--out", out},
        {"--text", "Hi", "--font", "Arial:9", "--size", "16385x1", "--out", out},
        {"--text", "Hi", "--font", "Arial:9", "--out", out},
        {"--text", "Hi", "--font", "Arial:9", "--size", "10x10"},
        {"--text", "Hi", "--font", "Arial:9", "--size", "10x10", "--out", out, "--color", "red"},
        {"--text", "Hi", "--font", "Arial:9", "--size", "10x10", "--out", out, "--at", "3"},
        {"--measure", "Hi"},
        {"--measure", "Hi", "--font", "Arial:9", "--out", out},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        const ToolRun run = Run(arguments);
        std::string shown;
        for (const std::string& a : arguments)
            shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << shown;
        // The usage text belongs on standard error; standard output is kept for results.
        EXPECT_TRUE(run.out.empty()) << shown;
    }
    EXPECT_FALSE(fs::exists(out));
}

// Keeps two exit codes apart: 3 when the input cannot be loaded, whether absent or not a PNG, and
// 4 when the picture cannot be written.
TEST_F(SkinRenderToolTest, LoadAndWriteFailures)
{
    ToolRun run = Run({"--image", (dir / "missing.png").string(), "--out", (dir / "o.png").string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("missing.png"), std::string::npos);

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the tool opens it.
    std::ofstream(dir / "garbage.png") << "not a png";
    run = Run({"--image", (dir / "garbage.png").string(), "--out", (dir / "o.png").string()});
    EXPECT_EQ(run.status, 3);

    // The input is good here, so only writing can fail. The tool is expected to report the absent
    // folder and not to create it.
    run = Run({"--image", MakeSource().string(), "--out", (dir / "no such folder" / "o.png").string()});
    EXPECT_EQ(run.status, 4);
    EXPECT_FALSE(run.err.empty());
}

TEST_F(SkinRenderToolTest, ImagesInEachResizeType)
{
    // The points follow from the 4 x 2 source. Stretched to 8 x 4, each pixel doubles, so (7, 3)
    // shows source (3, 1), yellow. Tiled, (9, 0) is column 9 mod 4 = 1, green, and (6, 1) is the
    // clear pixel (2, 1), where the background shows. Centred in 7 x 4, the image covers x 1 to 4
    // and y 1 to 2, so (5, 2) and (1, 3) are background.
    const std::string source = MakeSource().string();
    struct Case
    {
        std::vector<std::string> extra;
        int32_t width, height;
        std::vector<std::array<uint32_t, 3>> pixels; // x, y, straight ARGB
    } cases[] = {
        // Its own size by default, transparent background, straight alpha kept.
        {{}, 4, 2, {{0, 0, 0xFFFF0000}, {1, 1, 0x80FF0000}, {2, 1, 0}, {3, 1, 0xFFFFFF00}}},
        {{"--resize", "stretch", "--size", "8x4"}, 8, 4, {{1, 1, 0xFFFF0000}, {2, 0, 0xFF00FF00}, {7, 3, 0xFFFFFF00}}},
        {{"--resize", "tile", "--size", "10x3", "--background", "0xFF808080"},
         10,
         3,
         {{4, 0, 0xFFFF0000}, {9, 0, 0xFF00FF00}, {8, 2, 0xFFFF0000}, {6, 1, 0xFF808080}}},
        // (7 - 4) / 2 = 1 whole pixel in.
        {{"--resize", "center", "--size", "7x4", "--background", "0xFF0000FF"},
         7,
         4,
         {{0, 1, 0xFF0000FF}, {1, 1, 0xFFFF0000}, {4, 2, 0xFFFFFF00}, {5, 2, 0xFF0000FF}, {1, 3, 0xFF0000FF}}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        // The index is raised only after the trace has taken it, so the number in a failure
        // message matches the file name.
        const fs::path out = dir / ("out" + std::to_string(index++) + ".png");
        std::vector<std::string> arguments = {"--image", source, "--out", out.string()};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const ToolRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const Platform::PixelImage image = Load(out);
        // Checked with ASSERT, because the points read below must lie inside the picture.
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        for (const auto& p : c.pixels)
            EXPECT_EQ(image.At(int32_t(p[0]), int32_t(p[1])), p[2]) << p[0] << "," << p[1];
    }
}

TEST_F(SkinRenderToolTest, TextIsDrawnAtItsPositionInItsColour)
{
    const fs::path out = dir / "text.png";
    const ToolRun run = Run({"--text", "Hello", "--font", "Arial:15.75:1", "--color", "0xFF0000C0", "--at", "20,10",
                             "--size", "120x40", "--out", out.string(), "--background", "0xFFFFFFFF"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Platform::PixelImage image = Load(out);
    ASSERT_EQ(image.width, 120);
    ASSERT_EQ(image.height, 40);
    // Starts inside out. If no text were drawn, left would stay at 120 and the upper limit on left
    // below would fail.
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    bool sawInkColour = false;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
        {
            const uint32_t p = image.At(x, y);
            // The background is opaque, so drawing text over it must leave each pixel opaque.
            ASSERT_EQ(p >> 24, 0xFFu);
            if (p != 0xFFFFFFFF)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // Ink lies between white and the colour: red and green drop together.
                EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
                // At least one pixel has to carry the full colour; the smoothed edges alone would
                // not prove it.
                sawInkColour |= p == 0xFF0000C0;
            }
        }
    EXPECT_TRUE(sawInkColour);
    // The cell's top is one pixel above y = 10; "H" starts near x = 20.
    EXPECT_GE(left, 20);
    EXPECT_LE(left, 23);
    EXPECT_GE(top, 10);
    // The cell starts at row 10 - 1 = 9. Its height of 25 is the 20 above and 5 below the baseline
    // that the next test expects for regular Arial at this size.
    EXPECT_LE(bottom, 10 - 1 + 25);
    EXPECT_LT(right, 20 + 55);
}

TEST_F(SkinRenderToolTest, MeasurePrintsTheBoxAndTheMetrics)
{
    // Arial is Liberation Sans here: these are its figures.
    ToolRun run = Run({"--measure", "Hello", "--font", "Arial:8.25"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0 -10 29 13 -10 3\n");
    // The empty text still reaches the tool as an argument, because it is quoted. Its box is all
    // zeros, but the metrics are printed, as they depend on the font alone.
    run = Run({"--measure", "", "--font", "Arial:15.75:0"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0 0 0 0 -20 5\n");
}

} // namespace
} // namespace SV

#endif
