// The skin-render tool's control mode, run as a program: a control tree of a
// skin folder painted into a PNG, the controls under given points, and the
// exit codes.
#include "PaintTestSupport.h"
#include "framework/render/SkinRenderToolRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef SV_SKIN_RENDER_PATH

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace PaintTest;
namespace fs = std::filesystem;

// Runs the skin-render program as a separate process on a small skin folder and checks what it
// prints, its exit status and the PNG it writes. Before each test a Skins.xml with overlapping
// coloured controls goes into a directory of its own, and afterwards that directory is deleted.
// The tests pass command lines through one helper that launches the tool, collects its output and
// hands back the status. The expected colours and names follow from the positions in that skin, so
// moving a control there changes the probes and pixels below.
class SkinRenderControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id plus test name keeps tests that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() /
              ("skin-render-control-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would bring in old files, such
        // as an x.png that breaks the check for its absence.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The scene of the painting tests, as a skin folder.
        std::ofstream(dir / "Skins.xml")
            << SkinTest::SkinDocument(
                   Material() + "<Skins><Skin Name=\"tool\" FontName=\"Arial\" FontSize=\"9\">" +
                   Ctl("main", 0, 0, 10, 10, "L_white",
                       Ctl("a", 10, 10, 40, 40, "L_red") + Ctl("b", 30, 30, 40, 40, "L_blue") +
                           Ctl("p", 10, 60, 40, 30, "L_gray",
                               Ctl("u", 30, 20, 30, 20, "L_yellow", "", "ClipToParent=\"False\""))) +
                   "</Skin></Skins>");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Appends to out instead of replacing it, so several runs sharing one string pile up their
    // output.
    int Run(const std::vector<std::string>& arguments, std::string& out)
    {
        const Testing::ToolRun run = Testing::RunTool(SV_SKIN_RENDER_PATH, arguments, dir);
        out += run.out;
        return run.status;
    }

    fs::path dir;
};

TEST_F(SkinRenderControlTest, PaintsTheControlTreeAndNamesTheControlsUnderPoints)
{
    const fs::path png = dir / "main.png";
    std::string out;
    ASSERT_EQ(0, Run({"--folder", dir.string(), "--control", "main", "--size", "100x100", "--probe", "15,15",
                      "--probe", "40,40", "--probe", "65,85", "--probe", "150,5", "--out", png.string()},
                     out));
    // Point 40,40 lies in both a (10 to 49) and b (30 to 69), and the later sibling wins. Point
    // 65,85 is right of p, which ends at x 49, but inside u, which starts at 10+30, 60+20. Point
    // 150,5 is off the 100x100 picture, hence the dash and zero colour.
    EXPECT_EQ("a 0xFFFF0000\nb 0xFF0000FF\nu 0xFFFFFF00\n- 0x00000000\n", out);

    Platform::PixelImage image;
    ASSERT_TRUE(Platform::DecodePngFile(png, image));
    ASSERT_EQ(100, image.width);
    ASSERT_EQ(100, image.height);
    EXPECT_EQ(Hex(kWhite), Hex(image.At(5, 5)));
    EXPECT_EQ(Hex(kBlue), Hex(image.At(45, 45)));
    EXPECT_EQ(Hex(kGray), Hex(image.At(15, 65)));
    EXPECT_EQ(Hex(kYellow), Hex(image.At(55, 85))) << "the unclipped control outside its parent";
}

TEST_F(SkinRenderControlTest, ExitCodes)
{
    std::string out;
    // Status 3 stands for a well-formed command whose control or folder cannot be found; status 2
    // below is for arguments the tool rejects.
    EXPECT_EQ(3, Run({"--folder", dir.string(), "--control", "nothing", "--size", "10x10", "--out",
                      (dir / "x.png").string()},
                     out));
    EXPECT_EQ(3, Run({"--folder", (dir / "missing").string(), "--control", "main", "--size", "10x10", "--probe",
                      "1,1"},
                     out));
    EXPECT_EQ(2, Run({"--folder", dir.string(), "--control", "main", "--out", (dir / "x.png").string()}, out))
        << "no size";
    EXPECT_EQ(2, Run({"--folder", dir.string(), "--control", "main", "--look", "red", "--size", "10x10"}, out));
    EXPECT_EQ(2, Run({"--folder", dir.string(), "--control", "main", "--size", "10x10", "--probe", "1.5,2"}, out));
    EXPECT_EQ(2, Run({"--folder", dir.string(), "--control", "main", "--size", "10x10"}, out)) << "nothing to do";
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

} // namespace

#endif // SV_SKIN_RENDER_PATH
