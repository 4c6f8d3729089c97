// The editor's frame in a real window: skinview shows "mainControl" of the
// editor's own skins, at both sizes, and what the window shows has the menu
// bar, the chosen tab and the keyboard picture where they belong.
#include "WindowTestSupport.h"

#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(SV_SKINVIEW_PATH) && defined(SV_EDITOR_RESOURCE_DIR)

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

// Runs skinview to its end; true when it exited with 0.
bool RunSkinview(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    std::string program = SV_SKINVIEW_PATH;
    argv.push_back(program.data());
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    gint status = -1;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr,
                                  nullptr, nullptr, &status, &error) != FALSE;
    if (error != nullptr)
    {
        ADD_FAILURE() << "cannot start skinview: " << error->message;
        g_error_free(error);
    }
    return ran && g_spawn_check_wait_status(status, nullptr) != FALSE;
}

TEST(EditorFrameWindowTest, BothSkinsShowTheFrameInAWindow)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no X display";
    struct Case
    {
        int skin;
        int scale;
    };
    for (const Case c : {Case{1, 1}, Case{0, 2}})
    {
        const std::filesystem::path snapshot =
            std::filesystem::temp_directory_path() /
            ("editor-frame-" + std::to_string(::getpid()) + "-" + std::to_string(c.skin) + ".png");
        std::filesystem::remove(snapshot);
        const int w = 1200 * c.scale, h = 850 * c.scale;
        ASSERT_TRUE(RunSkinview({"--folder", SV_EDITOR_RESOURCE_DIR, "--control", "mainControl", "--skin",
                                 std::to_string(c.skin), "--size", std::to_string(w) + "x" + std::to_string(h),
                                 "--quit-after", "1500", "--snapshot", snapshot.string()}))
            << "skin " << c.skin;
        SV::Platform::PixelImage picture;
        ASSERT_TRUE(SV::Platform::DecodePngFile(snapshot, picture)) << "skin " << c.skin;
        std::filesystem::remove(snapshot);
        ASSERT_EQ(w, picture.width);
        ASSERT_EQ(h, picture.height);
        auto at = [&](int x, int y) { return picture.At(x * c.scale, y * c.scale) & 0xFFFFFFu; };
        // The chosen tab, "User Preset", in the accent colour; the others not.
        EXPECT_EQ(0x3FA7F5u, at(18, 24)) << "skin " << c.skin;
        EXPECT_NE(0x3FA7F5u, at(160, 24)) << "skin " << c.skin;
        // The menu bar in the panel colour, the keys.
        EXPECT_EQ(0x272B31u, at(600, 4)) << "skin " << c.skin;
        // A white key of the keyboard picture (0xF4F4F2), under the keyboard
        // view's all but invisible hit tint.
        const uint32_t key = at(155, 450);
        for (int shift : {0, 8, 16})
        {
            const int channel = int((key >> shift) & 0xFFu);
            const int drawn = int((0xF4F4F2u >> shift) & 0xFFu);
            EXPECT_LE(std::abs(channel - drawn), 4) << "skin " << c.skin << " key " << std::hex << key;
        }
        std::filesystem::remove(snapshot);
    }
}

} // namespace

#endif
