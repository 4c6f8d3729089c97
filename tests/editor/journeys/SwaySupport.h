// The program on a Wayland desktop: sway, headless, with XWayland, which the
// program reaches as an X server; sway's tree and commands through its IPC
// socket, and what the screen shows read back with grim.
//
// sway refuses to run as root: a test run as root runs sway, and the
// program (XWayland lets in only the programs of its own user), as a user
// of its own, a user id no account and no process has, with a home and a
// runtime folder of its own.  XWayland looks its user's name up to let
// that user in: nss_wrapper gives the id a name.
#pragma once

#include "JourneySupport.h"

#include "platform/graphics/PixelImage.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Journey
{

// The output sway shows and the program's window class.
inline constexpr int kSwayWidth = 1600;
inline constexpr int kSwayHeight = 1200;
inline constexpr const char* kEditorClass = "Velunar-pro49-editor";

int64_t NowMs();
// The moment a user's pointer rests on a target before the click.
void Rest(int ms = 500);
// Polls done up to the common limit; fails naming what it waited for and,
// when given, what it found.
::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& done,
                                     const std::function<std::string()>& found = {});
// A file's whole text ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& path);
// The last lines of a log, for a failure's message.
std::string Tail(const std::filesystem::path& path);
// The program of that name on the PATH, or "".
std::string FindProgram(const std::string& name);

// Sends one message of sway's IPC and returns the answer's text (empty when
// there is none within the common limit).
std::string SwayMessage(const std::string& socket, uint32_t type, const std::string& payload);

// The program's window as sway's tree shows it.
struct TreeWindow
{
    bool found = false;
    bool focused = false;
    bool floating = false;
    int x = 0; // the client area on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    // The container sway gives it (its tile, when tiled).
    int containerX = 0;
    int containerY = 0;
    int containerWidth = 0;
    int containerHeight = 0;
};
// The first window of that class in a tree sway's IPC gave.
TreeWindow FindWindow(std::string tree, const std::string& windowClass);
// "x,y wxh" of the client area.
std::string Describe(const TreeWindow& window);

// sway on a headless output of its own with XWayland, as the test's user
// (above), until the end of the scope.  No bar and no borders; a click (not
// the pointer passing by) gives the focus.  Floating: every X window floats
// where sway puts it; tiled: sway's own default, each window a tile.
class Sway
{
public:
    enum class Layout
    {
        kFloating,
        kTiled,
    };
    explicit Sway(const TempHome& home, Layout layout = Layout::kFloating);
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // sway runs and has named its sockets.
    ::testing::AssertionResult Started();

    // The program (with its arguments) as the test's user, on sway's X
    // display, with the home's folders.
    ChildProcess Start(std::vector<std::string> arguments) const;

    TreeWindow Window(const std::string& windowClass) const;
    // Runs a command of sway's (as swaymsg does); whether sway carried it
    // out.
    ::testing::AssertionResult Command(const std::string& command) const;

    // A picture of a part of the screen (empty when grim fails).
    Platform::PixelImage Picture(int x, int y, int width, int height) const;

    std::string skip;
    uid_t uid = 0;
    std::string xDisplay;
    std::string waylandSocket;
    std::string ipcSocket;
    std::filesystem::path log;
    ChildProcess process;

private:
    // The home (settings, runtime folder, sway's configuration) becomes the
    // test's user's.
    void GiveHomeToUser() const;

    const TempHome& mHome;
    std::vector<std::string> mAsUser;
};

// How many pixels of two pictures of one size differ (-1 when they cannot
// be compared).
int64_t DifferentPixels(const Platform::PixelImage& a, const Platform::PixelImage& b);

// Keeps a picture as NAME.png in the folder SV_JOURNEY_PICTURES names (to
// look at); nothing without that variable.
void KeepPicture(const Platform::PixelImage& picture, const std::string& name);

} // namespace Journey
