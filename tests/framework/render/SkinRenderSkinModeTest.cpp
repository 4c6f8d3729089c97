// The skin-render tool's skin options, run as a program on the tests' skin
// document and on a small skin written here: lists of names, every part and
// look drawn, colours at points, the label options, and the exit codes.
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"
#include "framework/render/SkinRenderToolRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(SV_SKIN_RENDER_PATH) && defined(SV_TEST_SKIN_DIR)

namespace SV
{
namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;
using Testing::RunTool;
using Testing::ToolRun;

// Splits on newlines and keeps blank lines in between. A newline at the end adds no extra entry,
// and empty text gives an empty list, so comparing with an expected list also catches a missing,
// extra or misplaced line.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The bounding box of the pixels that differ from the background.
struct Ink
{
    // The starting values are inside out, so the first pixel found sets all four edges through min
    // and max. With no ink they stay that way, right below left, and pixels is 0. The edges are
    // inclusive: right and bottom are the last inked column and row.
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int pixels = 0;
};

// Compares whole ARGB values, so a pixel that is off by one step in one channel counts as ink. The
// background may be any colour; the tests below pass the face colour, which makes the button's
// frame count as ink too.
Ink FindInk(const Platform::PixelImage& image, uint32_t background)
{
    Ink ink;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.At(x, y) != background)
            {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class SkinRenderSkinModeTest : public ::testing::Test
{
protected:
    // Must run before Run, whose standard error file goes into dir. The process id and the test
    // name keep runs side by side apart, and clearing first stops a leftover picture from passing
    // for a new one. The "out" folder is made here so that the pictures have a place to go.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("skin-render-skin-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each call overwrites stderr.txt in dir, so runs within a test go one after another. The file
    // stays out of dir / "out", where the pictures are.
    ToolRun Run(const std::vector<std::string>& arguments) { return RunTool(SV_SKIN_RENDER_PATH, arguments, dir); }

    // The tests' skin document with the images it names beside it: its two
    // images under the names the skin uses, and a made-up "strip.png".
    fs::path TestSkin()
    {
        // The space in the folder name makes each run on this skin check that paths survive the
        // shell's quoting.
        const fs::path skin = dir / "test skin";
        const fs::path data(SV_TEST_SKIN_DIR);
        fs::create_directories(skin);
        // copy_file fails when the target exists, so a test can call TestSkin only once.
        fs::copy_file(data / "Skins.xml", skin / "Skins.xml");
        fs::copy_file(data / "images" / "button_normal.png", skin / "button_normal.png");
        fs::copy_file(data / "images" / "Strip Mask.png", skin / "strip_mask.png");
        Platform::PixelImage strip;
        strip.width = 24;
        strip.height = 32;
        strip.pixels.assign(size_t(24 * 32), 0xFF336699u);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a path.
        EXPECT_TRUE(Platform::EncodePng(strip, skin / "strip.png"));
        return skin;
    }

    // A small skin of our own: a framed button whose label is drawn in white,
    // and a look whose label is drawn in an image (no text).
    fs::path ButtonSkin()
    {
        const fs::path skin = dir / "button skin";
        fs::create_directories(skin);
        // A 12 x 12 sheet with a frame 3 pixels wide around a 6 x 6 face. The parts below cut it
        // at these borders: the face at (3, 3), the sides from x = 0 and x = 9, the top and bottom
        // from y = 0 and y = 9. Changing the sheet means changing their ImageLoc and size values
        // as well.
        Platform::PixelImage sheet;
        sheet.width = 12;
        sheet.height = 12;
        // Rows on the outside, columns inside, since pixels are stored row by row.
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x)
                sheet.pixels.push_back((x < 3 || y < 3 || x >= 9 || y >= 9) ? kFrame : kFace);
        EXPECT_TRUE(Platform::EncodePng(sheet, skin / "sheet.png"));
        // The stream is a temporary, closed at the end of this statement, so the whole document is
        // on disk before the tool is started.
        std::ofstream(skin / "Skins.xml") << R"(<?xml version="1.0" encoding="UTF-8"?>
<Sorvane_Skin_Definitions>
  <Application Name="Demo">
    <Colorizers>
      <Colorizer Name="white" ColorType="SolidFill" Color="0xFFFFFFFF"/>
    </Colorizers>
    <Parts>
      <Part Name="face" Width="6" Height="6" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="3" ImageLocY="3"/>
      <Part Name="left" Width="3" Height="6" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="0" ImageLocY="3"/>
      <Part Name="right" Width="3" Height="6" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="9" ImageLocY="3"/>
      <Part Name="top" Width="12" Height="3" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="0" ImageLocY="0"/>
      <Part Name="bottom" Width="12" Height="3" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="0" ImageLocY="9"/>
      <Part Name="ink" Width="1" Height="1" ResizeType="Stretch" ColorizerName="white"/>
    </Parts>
    <Looks>
      <Look Name="button">
        <ClientPart Name="face" OffsetLeft="3" OffsetTop="3" OffsetRight="-3" OffsetBottom="-3"/>
        <TextProperties TextLeftRel="0" TextLeftAbs="6" TextRightRel="1" TextRightAbs="-6" TextHAlign="0.5"
                        TextTopRel="0" TextTopAbs="3" TextBottomRel="1" TextBottomAbs="-3" TextVAlign="0.5"
                        TextForegroundPart="ink"/>
        <NonClientParts Name="frame">
          <NonClientPart Name="left" OffsetLeft="0" OffsetTop="3" OffsetBottom="-3"/>
          <NonClientPart Name="right" OffsetRight="0" OffsetTop="3" OffsetBottom="-3"/>
          <NonClientPart Name="top" OffsetLeft="0" OffsetTop="0" OffsetRight="0"/>
          <NonClientPart Name="bottom" OffsetLeft="0" OffsetBottom="0" OffsetRight="0"/>
        </NonClientParts>
      </Look>
      <Look Name="imageText">
        <ClientPart Name="face" OffsetLeft="0" OffsetTop="0" OffsetRight="0" OffsetBottom="0"/>
        <TextProperties TextLeftRel="0" TextLeftAbs="0" TextRightRel="1" TextRightAbs="0" TextHAlign="0"
                        TextTopRel="0" TextTopAbs="0" TextBottomRel="1" TextBottomAbs="0" TextVAlign="0"
                        TextForegroundPart="top"/>
      </Look>
    </Looks>
    <Skins>
      <Skin Name="Skin1" FontName="Arial" FontSize="9.75" FontStyle="1"/>
    </Skins>
  </Application>
</Sorvane_Skin_Definitions>
)";
        return skin;
    }

    // A picture that cannot be decoded is recorded as a failure with its path, but the test goes
    // on with whatever image holds then.
    Platform::PixelImage Load(const fs::path& path)
    {
        Platform::PixelImage image;
        EXPECT_TRUE(Platform::DecodePngFile(path, image)) << path;
        return image;
    }

    // Opaque ARGB values, both different from each other and from the white of the label, so that
    // frame, face and text can be told apart by exact comparison.
    static constexpr uint32_t kFrame = 0xFF1E3278;
    static constexpr uint32_t kFace = 0xFF78AAC8;
    // Set by SetUp and deleted with all its contents by TearDown; the skins, the pictures and the
    // error output are kept under it.
    fs::path dir;
};

// The names are expected in alphabetical order. The part "noResizeType", which the reader skips,
// must not show up among them.
TEST_F(SkinRenderSkinModeTest, ListsTheNamesOfTheSkin)
{
    const std::string skin = TestSkin().string();
    struct Case
    {
        const char* what;
        std::vector<std::string> names;
    } cases[] = {
        {"parts", {"button_normal", "fill", "imageWithoutLocY", "strip", "textColor"}},
        {"looks", {"buttonNormal", "buttonPressed", "incompleteClient"}},
        {"look-lists", {"buttonLooks", "single"}},
    };
    for (const Case& c : cases)
    {
        const ToolRun run = Run({"--folder", skin, "--list", c.what});
        // Stops at the first failing run and shows the tool's own message, as the list of names
        // would mean nothing then.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(LinesOf(run.out), c.names) << c.what;
    }
}

// Every part and look of the tests' skin, at a size of its own and at a
// given size.  Two parts cannot be built (an image with a mask, a gradient
// fill): they exit with 3 and say so.
TEST_F(SkinRenderSkinModeTest, DrawsEveryPartAndLookOfTheTestSkin)
{
    const std::string skin = TestSkin().string();
    // The names come from the tool itself, so a part added to the skin document is drawn here too.
    // An empty list would skip the loop without a failure; the test of the lists above guards
    // against that. LinesOf returns copies, so the run's result may go away before the loop body
    // starts.
    for (const std::string& part : LinesOf(Run({"--folder", skin, "--list", "parts"}).out))
    {
        SCOPED_TRACE(part);
        const fs::path out = dir / "out" / ("part " + part + ".png");
        const ToolRun run = Run({"--folder", skin, "--part", part, "--size", "20x10", "--out", out.string()});
        if (part == "strip" || part == "textColor")
        {
            EXPECT_EQ(run.status, 3);
            EXPECT_NE(run.err.find("cannot be built"), std::string::npos) << run.err;
            // A part that fails must not leave a picture behind, not even an empty one.
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        const Platform::PixelImage image = Load(out);
        EXPECT_EQ(image.width, 20);
        EXPECT_EQ(image.height, 10);
    }
    // Each look has to succeed, "incompleteClient" included, and with a label.
    for (const std::string& look : LinesOf(Run({"--folder", skin, "--list", "looks"}).out))
    {
        SCOPED_TRACE(look);
        const fs::path out = dir / "out" / ("look " + look + ".png");
        const ToolRun run = Run(
            {"--folder", skin, "--look", look, "--size", "40x20", "--label", "Text", "--out", out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const Platform::PixelImage image = Load(out);
        EXPECT_EQ(image.width, 40);
        EXPECT_EQ(image.height, 20);
    }
    // Entry 1 of this list is null and entry 3 is past its end; both are checked as errors in
    // NamesThatAreNotDefinedExitWithThree.
    for (const char* index : {"0", "2"})
    {
        const fs::path out = dir / "out" / ("list " + std::string(index) + ".png");
        const ToolRun run = Run({"--folder", skin, "--look-list", "buttonLooks", "--index", index, "--size",
                                 "30x12", "--out", out.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::exists(out));
    }

    // "buttonPressed": a black fill of alpha 0.01, natural size 10 x 12,
    // centred in its client area.
    const fs::path pressed = dir / "out" / "look buttonPressed.png";
    // Reads the picture that the loop over the looks wrote at 40 x 20. The fill starts at (40 -
    // 10) / 2 = 15 and (20 - 12) / 2 = 4, so it covers x 15 to 24 and y 4 to 15. Its alpha is 0.01
    // * 255 = 2.55, rounded to 3.
    const Platform::PixelImage image = Load(pressed);
    EXPECT_EQ(image.At(15, 4), 0x03000000u);
    EXPECT_EQ(image.At(24, 15), 0x03000000u);
    // One pixel left of the first corner and one right of the last: both have to be clear, which
    // fixes the width at exactly 10.
    EXPECT_EQ(image.At(14, 4), 0u);
    EXPECT_EQ(image.At(25, 15), 0u);
}

// Two kinds of clear result are kept apart in the table: 0x00FFFFFF where nothing is drawn, such
// as (0, 0) of "buttonNormal", and 0x00000000 inside a drawn area whose image has no colour there,
// such as (39, 19). For the 10 x 12 fill, 9.4 rounds to column 9, the last one, while 9.5 rounds
// to 10 and misses; -0.4 rounds to 0 and hits.
TEST_F(SkinRenderSkinModeTest, ProbesPrintColoursInTheOrderGiven)
{
    const std::string skin = TestSkin().string();
    struct Case
    {
        std::vector<std::string> arguments;
        std::vector<std::string> lines;
    } cases[] = {
        // A centred fill at its own size: points rounded half away from zero.
        {{"--part", "fill", "--probe", "9.4,0", "--probe", "9.5,0", "--probe", "0,11.49", "--probe",
          "-0.4,0"},
         {"0x03000000", "0x00FFFFFF", "0x03000000", "0x03000000"}},
        // Drawn larger: centred at (15, 6) of 40 x 24.
        {{"--part", "fill", "--size", "40x24", "--probe", "20,12", "--probe", "14.4,6", "--probe", "15,6"},
         {"0x03000000", "0x00FFFFFF", "0x03000000"}},
        {{"--part", "imageWithoutLocY", "--probe", "0,0", "--probe", "5,0"}, {"0xFF000000", "0x00FFFFFF"}},
        {{"--part", "button_normal", "--probe", "0,0", "--probe", "2,0"}, {"0xFFFF0000", "0x00000000"}},
        // "buttonNormal" at 40 x 20: the fill docked right (32, 4, 8, 12),
        // the client area (1, 2, 39, 18) of a red 2 x 2 image cut 40 x 20.
        {{"--look", "buttonNormal", "--size", "40x20", "--probe", "35,10", "--probe", "0,0", "--probe", "1,2",
          "--probe", "39,19"},
         {"0x03000000", "0x00FFFFFF", "0xFFFF0000", "0x00000000"}},
        {{"--look-list", "single", "--index", "0", "--size", "5x5", "--probe", "2,2"}, {"0x00FFFFFF"}},
    };
    // No --out is given, so these runs also show that probes work without writing a picture.
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = {"--folder", skin};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun run = Run(arguments);
        // The second argument is the name of the part, look or list, which tells the cases apart
        // in a failure message. Each case therefore has to start with an option and its name.
        SCOPED_TRACE(c.arguments[1]);
        ASSERT_EQ(run.status, 0) << run.err;
        // The whole output is compared, so anything printed besides the colours fails as well.
        EXPECT_EQ(LinesOf(run.out), c.lines);
    }
}

TEST_F(SkinRenderSkinModeTest, LooksAreDrawnAsAControlDrawsThem)
{
    const std::string skin = ButtonSkin().string();
    const fs::path plain = dir / "out" / "plain.png";
    ToolRun run = Run({"--folder", skin, "--look", "button", "--size", "120x30", "--out", plain.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    Platform::PixelImage image = Load(plain);
    // Frame around, face inside, no text.
    EXPECT_EQ(image.At(0, 0), kFrame);
    // At 120 x 30 the face ends 3 pixels before the right and bottom edges, so it covers x 3 to
    // 116 and y 3 to 26. The points checked are the outer edges of the frame and the two opposite
    // corners of the face.
    EXPECT_EQ(image.At(119, 15), kFrame);
    EXPECT_EQ(image.At(60, 29), kFrame);
    EXPECT_EQ(image.At(3, 3), kFace);
    EXPECT_EQ(image.At(116, 26), kFace);
    EXPECT_EQ(FindInk(image, kFace).left, 0); // only the frame differs from the face
    // The count for the look without text: 120 * 30 - 114 * 24 = 864 frame pixels. The labelled
    // picture is compared with it below.
    const Ink frameOnly = FindInk(image, kFace);

    // The label in white, in the skin's font (Arial 9.75 bold) unless one is
    // given, inside the label area (6, 3) .. (114, 27).
    const fs::path labelled = dir / "out" / "label.png";
    run = Run({"--folder", skin, "--look", "button", "--size", "120x30", "--label", "Send", "--out",
               labelled.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    image = Load(labelled);
    int white = 0;
    Ink text;
    // The loop covers just the label area: 0 * 120 + 6 = 6 to 1 * 120 - 6 = 114 across, 3 to 30 -
    // 3 = 27 down. It lies within the face, so a pixel of another colour can only be text.
    for (int32_t y = 3; y < 27; ++y)
        for (int32_t x = 6; x < 114; ++x)
            if (image.At(x, y) != kFace)
            {
                // Only fully covered pixels are pure white; the smoothed edges of the letters mix
                // with the face. They count for the bounds but not here.
                white += image.At(x, y) == 0xFFFFFFFFu ? 1 : 0;
                text.left = std::min(text.left, x);
                text.right = std::max(text.right, x);
                text.top = std::min(text.top, y);
                text.bottom = std::max(text.bottom, y);
            }
    EXPECT_GT(white, 10);
    // The middle of the label area is x = 60, so text within 41 to 79 is neither left nor right
    // aligned.
    EXPECT_GT(text.left, 40); // centred
    EXPECT_LT(text.right, 80);
    EXPECT_EQ(FindInk(image, kFace).pixels - frameOnly.pixels > 0, true);

    const fs::path explicitFont = dir / "out" / "explicit.png";
    run = Run({"--folder", skin, "--look", "button", "--size", "120x30", "--label", "Send", "--font",
               "Arial:9.75:1", "--out", explicitFont.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The font given matches the skin's name, size and style, so equality of every pixel shows
    // that the run without --font took all three from the skin.
    EXPECT_EQ(Load(explicitFont).pixels, image.pixels);

    // Less the text offset: (0, -4) moves the text 4 pixels down.
    const fs::path moved = dir / "out" / "moved.png";
    run = Run({"--folder", skin, "--look", "button", "--size", "120x30", "--label", "Send", "--text-offset",
               "0,-4", "--out", moved.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Platform::PixelImage movedImage = Load(moved);
    // Both rows compared stay in the label area: y runs from 3 to 22 and y + 4 from 7 to 26. One
    // row more would compare the face with the frame. ASSERT stops at the first difference instead
    // of reporting up to 20 * 108 = 2160 of them.
    for (int32_t y = 3; y + 4 < 27; ++y)
        for (int32_t x = 6; x < 114; ++x)
            ASSERT_EQ(movedImage.At(x, y + 4), image.At(x, y)) << x << ", " << y;

    // Wrapped, a long label takes more lines.
    const fs::path wrapped = dir / "out" / "wrapped.png";
    // The label area is 70 - 12 = 58 pixels wide and 60 - 6 = 54 high, narrow for this label but
    // with height for several lines. The second run differs only in leaving out --wrap.
    run = Run({"--folder", skin, "--look", "button", "--size", "70x60", "--label", "Send the preset now",
               "--wrap", "--out", wrapped.string(), "--background", "0xFF000000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path single = dir / "out" / "single.png";
    run = Run({"--folder", skin, "--look", "button", "--size", "70x60", "--label", "Send the preset now",
               "--out", single.string(), "--background", "0xFF000000"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Counts the rows with at least one pure white pixel. Gaps between lines add nothing, so the
    // count grows with the lines of text and not with the space they take up.
    auto whiteRows = [](const Platform::PixelImage& picture)
    {
        int rows = 0;
        for (int32_t y = 0; y < picture.height; ++y)
        {
            bool any = false;
            for (int32_t x = 0; x < picture.width; ++x)
                any |= picture.At(x, y) == 0xFFFFFFFFu;
            rows += any ? 1 : 0;
        }
        return rows;
    };
    // Two lines with as many white rows as the single one would only reach twice its count, so
    // this asks for more than that.
    EXPECT_GT(whiteRows(Load(wrapped)), 2 * whiteRows(Load(single)));

    // A label whose text part is an image draws no text; the look is drawn.
    const fs::path imageText = dir / "out" / "image text.png";
    run = Run({"--folder", skin, "--look", "imageText", "--size", "60x20", "--label", "Hidden", "--out",
               imageText.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Platform::PixelImage noText = Load(imageText);
    // The face fills this look to its edges. Zero pixels of another colour proves both that no
    // text was drawn and that the look was, since a clear pixel would count as ink.
    EXPECT_EQ(FindInk(noText, kFace).pixels, 0);
}

TEST_F(SkinRenderSkinModeTest, NamesThatAreNotDefinedExitWithThree)
{
    const std::string skin = TestSkin().string();
    const std::string out = (dir / "out" / "o.png").string();
    // These command lines are well formed, so the tool must get as far as looking up the name or
    // index. That holds for index -1 too: it is a number, and fails as an entry that does not
    // exist (3), not as a usage error (2).
    const std::vector<std::vector<std::string>> cases = {
        {"--part", "nope", "--out", out},
        {"--part", "noResizeType", "--out", out}, // skipped by the reader
        {"--look", "nope", "--size", "10x10", "--out", out},
        {"--look-list", "nope", "--index", "0", "--size", "10x10", "--out", out},
        {"--look-list", "buttonLooks", "--index", "1", "--size", "10x10", "--out", out}, // a null entry
        {"--look-list", "buttonLooks", "--index", "3", "--size", "10x10", "--out", out},
        {"--look-list", "buttonLooks", "--index", "-1", "--size", "10x10", "--probe", "0,0"},
    };
    for (const std::vector<std::string>& c : cases)
    {
        std::vector<std::string> arguments = {"--folder", skin};
        arguments.insert(arguments.end(), c.begin(), c.end());
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.status, 3) << c[1];
        EXPECT_FALSE(run.err.empty());
        // Standard output stays empty on failure, so a message can never be taken for a colour or
        // a name.
        EXPECT_TRUE(run.out.empty());
        // The cases share one output path; checking it after each run shows which one wrote a
        // file.
        EXPECT_FALSE(fs::exists(out));
    }

    // No skin to read: a folder without Skins.xml, and the program's own
    // resources, which hold none.
    ToolRun run = Run({"--folder", (dir / "out").string(), "--list", "parts"});
    EXPECT_EQ(run.status, 3);
    // Without --folder the tool turns to its own resources, and the message has to say so.
    run = Run({"--list", "parts"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("resources"), std::string::npos) << run.err;
}

TEST_F(SkinRenderSkinModeTest, UsageErrorsExitWithTwo)
{
    const std::string out = (dir / "o.png").string();
    // The folder "x" and the names "a", "b" and "c" do not exist, yet the expected code is 2 and
    // not 3: the arguments have to be checked before a skin is read. Keep each case wrong in its
    // usage, or it will end with another code.
    const std::vector<std::vector<std::string>> cases = {
        {"--folder", "x"},
        {"--part", "a", "--look", "b", "--size", "4x4", "--out", out},
        {"--part", "a"},                               // nothing to do
        {"--part", "a", "--label", "x", "--out", out}, // a part has no label
        {"--part", "a", "--probe", "1", "--out", out},
        {"--part", "a", "--probe", "1,x"},
        {"--part", "a", "--image", "i.png", "--out", out},
        {"--look", "b", "--out", out},                            // no size
        {"--look", "b", "--size", "4x4", "--probe", "1.5,2"},     // looks take whole pixels
        {"--look", "b", "--size", "4x4", "--out", out, "--wrap"}, // no label
        {"--look", "b", "--size", "4x4", "--out", out, "--label", "x", "--text-offset", "1"},
        {"--look-list", "c", "--size", "4x4", "--out", out}, // no index
        {"--look", "b", "--index", "0", "--size", "4x4", "--out", out},
        {"--look-list", "c", "--index", "x", "--size", "4x4", "--out", out},
        {"--list", "colours"},
        {"--list", "parts", "--out", out},
        {"--label", "x"},
        {"--probe", "1,1", "--image", "i.png", "--out", out},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        const ToolRun run = Run(arguments);
        // Joins the arguments so that a failure shows the command line it belongs to.
        std::string shown;
        for (const std::string& a : arguments)
            shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << shown;
        EXPECT_TRUE(run.out.empty()) << shown;
    }
    // One check after the loop is enough, because the cases that name an output file share this
    // path.
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
} // namespace SV

#endif
