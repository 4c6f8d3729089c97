// The program on a Wayland desktop: sway (headless, its X server XWayland
// on, the program's window floating), the pointer driven through the
// compositor as a user's mouse is, with the wlroots virtual-pointer
// protocol, and what the screen shows read back with grim.
//
// sway refuses to run as root: a test run as root runs sway, and the
// program (XWayland lets in only the programs of its own user), as a user
// of its own, a user id no account and no process has, with a home and a
// runtime folder of its own.  XWayland looks its user's name up to let
// that user in: nss_wrapper gives the id a name.
#include "JourneySupport.h"

#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include <wayland-client.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

#ifdef SV_EDITOR_PATH

// The output sway shows and the window's class.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;
constexpr const char* kEditorClass = "Velunar-pro49-editor";

// Points of the window's client area (the standard skin): the File title,
// the menu bar's first (the bar is 20 pixels high, the title 4 to 41
// across), and the page's background below its panels.
constexpr int kFileX = 20;
constexpr int kFileY = 10;
constexpr int kPageX = 600;
constexpr int kPageY = 830;
// A point of the desktop left of and above the window.
constexpr int kDesktopX = 40;
constexpr int kDesktopY = 40;
// Where the File menu opens: the client area below the bar's left end.  The
// open menu (about 190 by 140 pixels) changes well over kOpenMenuPixels of
// its pixels; a title's or a focus frame's look changes a few hundred.
constexpr int kMenuAreaX = 0;
constexpr int kMenuAreaY = 20;
constexpr int kMenuAreaWidth = 240;
constexpr int kMenuAreaHeight = 160;
constexpr int kOpenMenuPixels = 15000;
// The moment a user's pointer rests on a target before the click.
constexpr int kRestMs = 500;

int64_t NowMs()
{
    return g_get_monotonic_time() / 1000;
}

void Rest(int ms = kRestMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls done up to the common limit; fails naming what it waited for and,
// when given, what it found.
::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& done,
                                     const std::function<std::string()>& found = {})
{
    const int64_t end = NowMs() + kWaitLimitMs;
    while (!done())
    {
        if (NowMs() > end)
            return ::testing::AssertionFailure() << "waited " << kWaitLimitMs / 1000 << " s for " << what
                                                 << (found ? "; found " + found() : std::string());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionSuccess();
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The last lines of a log, for a failure's message.
std::string Tail(const std::filesystem::path& path)
{
    const std::string text = ReadText(path);
    return text.size() > 2000 ? "..." + text.substr(text.size() - 2000) : text;
}

// The program of that name on the PATH, or empty.
std::string FindProgram(const std::string& name)
{
    const char* path = getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Whether any process runs as uid.
bool UidRunsAProcess(uid_t uid)
{
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return true;
    bool found = false;
    while (const dirent* entry = ::readdir(proc))
    {
        struct stat info = {};
        const std::string path = std::string("/proc/") + entry->d_name;
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9' && ::stat(path.c_str(), &info) == 0 &&
            info.st_uid == uid)
            found = true;
    }
    ::closedir(proc);
    return found;
}

// A user id that no account names and no process runs as; 0 when none.
uid_t UnusedUid()
{
    for (uid_t uid = 59400; uid < 59500; ++uid)
    {
        if (::getpwuid(uid) == nullptr && UidRunsAProcess(uid) == false)
            return uid;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The wlroots virtual-pointer protocol (its requests only: neither of its
// interfaces has events), and a pointer of it.

const wl_interface* gNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
extern const wl_interface gVirtualPointerInterface;
const wl_interface* gCreateTypes[] = {&wl_seat_interface, &gVirtualPointerInterface};
const wl_message gVirtualPointerRequests[] = {
    {"motion", "uff", gNoTypes},   {"motion_absolute", "uuuuu", gNoTypes},
    {"button", "uuu", gNoTypes},   {"axis", "uuf", gNoTypes},
    {"frame", "", gNoTypes},       {"axis_source", "u", gNoTypes},
    {"axis_stop", "uu", gNoTypes}, {"axis_discrete", "uufi", gNoTypes},
    {"destroy", "", gNoTypes},
};
const wl_interface gVirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                               gVirtualPointerRequests,   0, nullptr};
const wl_message gVirtualPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", gCreateTypes},
    {"destroy", "", gNoTypes},
};
const wl_interface gVirtualPointerManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2,
                                                      gVirtualPointerManagerRequests,    0, nullptr};

enum VirtualPointerRequest : uint32_t
{
    kMotionAbsolute = 1,
    kButton = 2,
    kFrame = 4,
    kDestroyPointer = 8,
};
enum ManagerRequest : uint32_t
{
    kCreatePointer = 0,
    kDestroyManager = 1,
};
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

// A mouse of the compositor's seat: moves and clicks go through sway as a
// real mouse's do (to whichever window is under it, with sway's focus
// rules), not into one X server.
class VirtualPointer
{
public:
    explicit VirtualPointer(const std::string& socket)
    {
        mDisplay = wl_display_connect(socket.c_str());
        if (mDisplay == nullptr)
        {
            error = "cannot connect to " + socket;
            return;
        }
        mRegistry = wl_display_get_registry(mDisplay);
        static const wl_registry_listener listener = {&VirtualPointer::Global, &VirtualPointer::GlobalRemove};
        wl_registry_add_listener(mRegistry, &listener, this);
        if (!Roundtrip())
            return;
        if (mManager == nullptr || mSeat == nullptr)
        {
            error = "sway offers no virtual pointers";
            return;
        }
        mPointer =
            wl_proxy_marshal_constructor(mManager, kCreatePointer, &gVirtualPointerInterface, mSeat, nullptr);
        Roundtrip();
    }
    ~VirtualPointer()
    {
        if (mPointer != nullptr)
        {
            wl_proxy_marshal(mPointer, kDestroyPointer);
            wl_proxy_destroy(mPointer);
        }
        if (mManager != nullptr)
        {
            wl_proxy_marshal(mManager, kDestroyManager);
            wl_proxy_destroy(mManager);
        }
        if (mSeat != nullptr)
            wl_seat_destroy(mSeat);
        if (mRegistry != nullptr)
            wl_registry_destroy(mRegistry);
        if (mDisplay != nullptr)
        {
            wl_display_flush(mDisplay);
            wl_display_disconnect(mDisplay);
        }
    }
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool Ready() const { return mPointer != nullptr && error.empty(); }

    // To a point of the screen, in one jump.
    bool MoveTo(int x, int y)
    {
        wl_proxy_marshal(mPointer, kMotionAbsolute, NextTime(), uint32_t(x), uint32_t(y),
                         uint32_t(kScreenWidth), uint32_t(kScreenHeight));
        wl_proxy_marshal(mPointer, kFrame);
        return Roundtrip();
    }
    // The left button down and up again, a moment apart.
    bool Click()
    {
        wl_proxy_marshal(mPointer, kButton, NextTime(), kLeftButton,
                         uint32_t(WL_POINTER_BUTTON_STATE_PRESSED));
        wl_proxy_marshal(mPointer, kFrame);
        if (!Roundtrip())
            return false;
        Rest(100);
        wl_proxy_marshal(mPointer, kButton, NextTime(), kLeftButton,
                         uint32_t(WL_POINTER_BUTTON_STATE_RELEASED));
        wl_proxy_marshal(mPointer, kFrame);
        return Roundtrip();
    }

    std::string error;

private:
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        auto* self = static_cast<VirtualPointer*>(data);
        if (std::strcmp(interface, gVirtualPointerManagerInterface.name) == 0 && self->mManager == nullptr)
            self->mManager =
                static_cast<wl_proxy*>(wl_registry_bind(registry, name, &gVirtualPointerManagerInterface, 1));
        else if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->mSeat == nullptr)
            self->mSeat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}

    uint32_t NextTime() { return uint32_t(NowMs()); }

    // Sends what is queued and waits, up to the common limit, until sway
    // has handled it.
    bool Roundtrip()
    {
        bool done = false;
        wl_callback* callback = wl_display_sync(mDisplay);
        static const wl_callback_listener listener = {[](void* data, wl_callback*, uint32_t)
                                                      { *static_cast<bool*>(data) = true; }};
        wl_callback_add_listener(callback, &listener, &done);
        const int64_t end = NowMs() + kWaitLimitMs;
        while (!done && error.empty())
        {
            while (wl_display_prepare_read(mDisplay) != 0)
                wl_display_dispatch_pending(mDisplay);
            wl_display_flush(mDisplay);
            pollfd fd{wl_display_get_fd(mDisplay), POLLIN, 0};
            const int64_t left = end - NowMs();
            if (left <= 0 || ::poll(&fd, 1, int(left)) <= 0)
            {
                wl_display_cancel_read(mDisplay);
                error = "sway did not answer within " + std::to_string(kWaitLimitMs / 1000) + " s";
                break;
            }
            if (wl_display_read_events(mDisplay) != 0 || wl_display_dispatch_pending(mDisplay) < 0)
                error = "the connection to sway broke";
        }
        wl_callback_destroy(callback);
        return done;
    }

    wl_display* mDisplay = nullptr;
    wl_registry* mRegistry = nullptr;
    wl_seat* mSeat = nullptr;
    wl_proxy* mManager = nullptr;
    wl_proxy* mPointer = nullptr;
};

// ---------------------------------------------------------------------------
// sway

// Sends one message of sway's IPC and returns the answer's text (empty when
// there is none within the common limit).
std::string SwayMessage(const std::string& socket, uint32_t type, const std::string& payload)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || socket.size() >= sizeof address.sun_path)
    {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    {
        std::string message = "i3-ipc";
        const uint32_t header[2] = {uint32_t(payload.size()), type};
        message.append(reinterpret_cast<const char*>(header), sizeof header);
        message += payload;
        std::string received;
        const int64_t end = NowMs() + kWaitLimitMs;
        if (::send(fd, message.data(), message.size(), MSG_NOSIGNAL) == ssize_t(message.size()))
        {
            for (;;)
            {
                if (received.size() >= 14)
                {
                    uint32_t length = 0;
                    std::memcpy(&length, received.data() + 6, sizeof length);
                    if (received.size() >= 14 + size_t(length))
                    {
                        answer = received.substr(14, length);
                        break;
                    }
                }
                pollfd wait{fd, POLLIN, 0};
                const int64_t left = end - NowMs();
                char buffer[65536];
                ssize_t got = 0;
                if (left <= 0 || ::poll(&wait, 1, int(left)) <= 0 ||
                    (got = ::read(fd, buffer, sizeof buffer)) <= 0)
                    break;
                received.append(buffer, size_t(got));
            }
        }
    }
    ::close(fd);
    return answer;
}

// The program's window as sway's tree shows it.
struct TreeWindow
{
    bool found = false;
    bool focused = false;
    int x = 0; // the client area on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

// The number after key (a quoted name) from offset on in a text without
// blanks; -1 when there is none.
int NumberAfter(const std::string& text, size_t from, const std::string& key)
{
    const size_t at = text.find("\"" + key + "\":", from);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 3);
}

TreeWindow FindWindow(std::string tree, const std::string& windowClass)
{
    // Blanks go (also inside strings: no name read here has any).
    std::erase_if(tree, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    TreeWindow window;
    const size_t at = tree.find("\"class\":\"" + windowClass + "\"");
    if (at == std::string::npos)
        return window;
    // A window's node holds no other node: its last "rect", "window_rect"
    // and "focused" before its class are its own.
    const size_t rect = tree.rfind("\"rect\":{", at);
    const size_t inner = tree.rfind("\"window_rect\":{", at);
    const size_t focused = tree.rfind("\"focused\":", at);
    if (rect == std::string::npos || inner == std::string::npos || focused == std::string::npos)
        return window;
    window.found = true;
    window.focused = std::string_view(tree).substr(focused).starts_with("\"focused\":true");
    window.x = NumberAfter(tree, rect, "x") + NumberAfter(tree, inner, "x");
    window.y = NumberAfter(tree, rect, "y") + NumberAfter(tree, inner, "y");
    window.width = NumberAfter(tree, inner, "width");
    window.height = NumberAfter(tree, inner, "height");
    return window;
}

// sway on a headless output of its own with XWayland, as the test's user
// (above), until the end of the scope.
class Sway
{
public:
    explicit Sway(const TempHome& home) : mHome(home)
    {
        if (FindProgram("sway").empty() || FindProgram("Xwayland").empty() || FindProgram("grim").empty())
        {
            skip = "sway, Xwayland or grim is not installed";
            return;
        }
        std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + home.run.string(),
                                                "HOME=" + home.home.string(),
                                                "WLR_BACKENDS=headless",
                                                "WLR_LIBINPUT_NO_DEVICES=1",
                                                "WLR_RENDERER=pixman",
                                                "DISPLAY",
                                                "WAYLAND_DISPLAY",
                                                "XAUTHORITY",
                                                "SWAYSOCK",
                                                "I3SOCK"};
        if (::geteuid() == 0)
        {
            if (FindProgram("setpriv").empty())
            {
                skip = "running as root, and setpriv (to run sway as another user) is not installed";
                return;
            }
            void* wrapper = ::dlopen("libnss_wrapper.so", RTLD_LAZY | RTLD_LOCAL);
            if (wrapper == nullptr)
            {
                skip = "running as root, and nss_wrapper (a name for sway's user) is not installed";
                return;
            }
            ::dlclose(wrapper);
            uid = UnusedUid();
            if (uid == 0)
            {
                skip = "running as root, and no user id is free to run sway as";
                return;
            }
            const std::string id = std::to_string(uid);
            std::ofstream(home.home / "passwd")
                << "root:x:0:0:root:/root:/bin/sh\n"
                << "svjourney:x:" << id << ":" << id << ":journey:" << home.home.string() << ":/bin/sh\n";
            std::ofstream(home.home / "group") << "root:x:0:\nsvjourney:x:" << id << ":\n";
            environment.push_back("LD_PRELOAD=libnss_wrapper.so");
            environment.push_back("NSS_WRAPPER_PASSWD=" + (home.home / "passwd").string());
            environment.push_back("NSS_WRAPPER_GROUP=" + (home.home / "group").string());
            mAsUser = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
        }

        // No bar, no borders; every X window floats where sway puts it; a
        // click (not the pointer passing by) gives the focus.  sway names
        // its X display, its Wayland socket and its IPC socket in a file
        // once it runs.
        std::filesystem::create_directories(home.config / "sway");
        const std::filesystem::path session = home.home / "session";
        std::ofstream(home.config / "sway" / "config")
            << "xwayland force\n"
            << "output HEADLESS-1 resolution " << kScreenWidth << "x" << kScreenHeight << " position 0 0\n"
            << "default_border none\n"
            << "default_floating_border none\n"
            << "focus_follows_mouse no\n"
            << "for_window [class=\".*\"] floating enable\n"
            << "exec echo $DISPLAY $WAYLAND_DISPLAY $SWAYSOCK > " << session.string() << ".part && mv "
            << session.string() << ".part " << session.string() << "\n";
        if (uid != 0)
            GiveHomeToUser();

        std::vector<std::string> arguments = mAsUser;
        arguments.insert(arguments.end(), {"sway", "-c", (home.config / "sway" / "config").string()});
        log = home.home / "sway.log";
        process = ChildProcess(arguments, environment, ChildProcess::Output::kFile, log);
    }
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // sway runs and has named its sockets.
    ::testing::AssertionResult Started()
    {
        if (!process.Started())
            return ::testing::AssertionFailure() << "sway could not be started: " << process.Error();
        const std::filesystem::path session = mHome.home / "session";
        const ::testing::AssertionResult named =
            WaitUntil("sway to start", [&] { return std::filesystem::exists(session) || process.Ended(); });
        if (!named || !std::filesystem::exists(session))
            return ::testing::AssertionFailure() << (named ? "sway ended" : named.message()) << "; its log:\n"
                                                 << Tail(log);
        std::istringstream(ReadText(session)) >> xDisplay >> waylandSocket >> ipcSocket;
        if (!waylandSocket.empty() && waylandSocket[0] != '/')
            waylandSocket = (mHome.run / waylandSocket).string();
        if (xDisplay.empty() || waylandSocket.empty() || ipcSocket.empty())
            return ::testing::AssertionFailure()
                   << "sway named no X display or sockets: " << ReadText(session);
        return ::testing::AssertionSuccess();
    }

    // The program (with its arguments) as the test's user, on sway's X
    // display, with the home's folders.
    ChildProcess Start(std::vector<std::string> arguments) const
    {
        std::vector<std::string> environment = mHome.Environment();
        environment.insert(environment.end(), {"DISPLAY=" + xDisplay, "WAYLAND_DISPLAY=" + waylandSocket,
                                               "XAUTHORITY", "LD_PRELOAD"});
        arguments.insert(arguments.begin(), mAsUser.begin(), mAsUser.end());
        return ChildProcess(arguments, environment, ChildProcess::Output::kPipe);
    }

    TreeWindow Window(const std::string& windowClass) const
    {
        return FindWindow(SwayMessage(ipcSocket, 4 /* GET_TREE */, ""), windowClass);
    }

    // A picture of a part of the screen (empty when grim fails).
    Platform::PixelImage Picture(int x, int y, int width, int height) const
    {
        const std::filesystem::path file = mHome.home / "picture.png";
        std::filesystem::remove(file);
        ChildProcess grim({"grim", "-g",
                           std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                               std::to_string(height),
                           file.string()},
                          {"WAYLAND_DISPLAY=" + waylandSocket, "XDG_RUNTIME_DIR=" + mHome.run.string()},
                          ChildProcess::Output::kFile, mHome.home / "grim.log");
        Platform::PixelImage picture;
        if (grim.WaitForEnd(kWaitLimitMs) && grim.ExitCode() == 0)
            Platform::DecodePngFile(file, picture);
        return picture;
    }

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
    void GiveHomeToUser() const
    {
        std::error_code ignored;
        ::chown(mHome.home.c_str(), uid, uid);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mHome.home, ignored))
            ::lchown(entry.path().c_str(), uid, uid);
    }

    const TempHome& mHome;
    std::vector<std::string> mAsUser;
};

// How many pixels of two pictures of one size differ.
int64_t DifferentPixels(const Platform::PixelImage& a, const Platform::PixelImage& b)
{
    if (a.width != b.width || a.height != b.height || a.IsEmpty())
        return -1;
    int64_t different = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        different += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return different;
}

// Keeps a picture as NAME.png in the folder SV_JOURNEY_PICTURES names (to
// look at); nothing without that variable.
void KeepPicture(const Platform::PixelImage& picture, const std::string& name)
{
    const char* folder = getenv("SV_JOURNEY_PICTURES");
    if (folder != nullptr && *folder != '\0' && !picture.IsEmpty())
        Platform::EncodePng(picture, std::filesystem::path(folder) / (name + ".png"));
}

// On X11 a click on the menu bar of a window that has just got the focus
// back opens its menu at once.  Under XWayland the X server kept, from the
// moment the pointer left the window, a motion of the pointer it had not
// yet applied, applied it once the pointer came back without moving, and
// put the clicks that followed outside the window: File opened nothing,
// click after click, until the pointer moved.
TEST(Journey, UnderSwayThroughXWaylandTheFirstClickOnTheMenuBarAfterTheFocusCameBackOpensItsMenu)
{
    TempHome home;
    Sway sway(home);
    if (!sway.skip.empty())
        GTEST_SKIP() << "sway cannot run here: " << sway.skip;
    ASSERT_TRUE(sway.Started());

    ChildProcess editor = sway.Start({SV_EDITOR_PATH, "-DEBUG_CONSOLE"});
    ASSERT_TRUE(editor.Started()) << editor.Error();
    ASSERT_TRUE(WaitUntil(
        "the program's window",
        [&] { return editor.ReadOutput().find(kMainWindowShownLine) != std::string::npos || editor.Ended(); },
        [&] { return editor.ReadOutput(); }));
    ASSERT_FALSE(editor.Ended()) << "the program ended: " << editor.ReadOutput();
    TreeWindow window;
    ASSERT_TRUE(WaitUntil("sway to show the program's window",
                          [&] { return (window = sway.Window(kEditorClass)).found && window.width > 0; }));
    const auto onScreen = [&](int x, int y) { return std::pair{window.x + x, window.y + y}; };
    const auto menuArea = [&]
    { return sway.Picture(window.x + kMenuAreaX, window.y + kMenuAreaY, kMenuAreaWidth, kMenuAreaHeight); };

    VirtualPointer pointer(sway.waylandSocket);
    ASSERT_TRUE(pointer.Ready()) << pointer.error;
    // The pointer to a point, a moment there, and a click.
    const auto clickAt = [&](std::pair<int, int> at)
    {
        const bool moved = pointer.MoveTo(at.first, at.second);
        Rest();
        return moved && pointer.Click() ? ::testing::AssertionSuccess()
                                        : ::testing::AssertionFailure() << pointer.error;
    };
    const auto editorFocused = [&] { return sway.Window(kEditorClass).focused; };

    // A click in the page, then on File: the menu opens.
    ASSERT_TRUE(clickAt(onScreen(kPageX, kPageY)));
    ASSERT_TRUE(WaitUntil("sway to give the program the focus", editorFocused));
    ASSERT_TRUE(pointer.MoveTo(onScreen(kFileX, kFileY).first, onScreen(kFileX, kFileY).second))
        << pointer.error;
    Rest();
    const Platform::PixelImage closed = menuArea();
    ASSERT_FALSE(closed.IsEmpty()) << "grim took no picture: " << Tail(home.home / "grim.log");
    KeepPicture(closed, "sway-menu-closed");
    ASSERT_TRUE(pointer.Click()) << pointer.error;
    int64_t changed = 0;
    Platform::PixelImage seen;
    ASSERT_TRUE(WaitUntil(
        "the File menu to open at the first click after a click in the page",
        [&] { return (changed = DifferentPixels(closed, seen = menuArea())) >= kOpenMenuPixels; },
        [&] { return std::to_string(changed) + " pixels changed under the File title"; }));
    KeepPicture(seen, "sway-menu-open");

    // A click on the desktop: the program loses the focus, the menu closes.
    ASSERT_TRUE(clickAt({kDesktopX, kDesktopY}));
    ASSERT_TRUE(WaitUntil("sway to take the focus from the program", [&] { return !editorFocused(); }));
    ASSERT_TRUE(WaitUntil(
        "the File menu to close",
        [&]
        { return (changed = DifferentPixels(closed, seen = menuArea())) >= 0 && changed < kOpenMenuPixels; },
        [&] { return std::to_string(changed) + " pixels changed under the File title"; }));

    // The first click on File after that gives the program the focus back
    // and opens the menu.
    ASSERT_TRUE(clickAt(onScreen(kFileX, kFileY)));
    EXPECT_TRUE(WaitUntil("sway to give the program the focus back", editorFocused));
    EXPECT_TRUE(WaitUntil(
        "the File menu to open at the first click after the focus came back",
        [&] { return (changed = DifferentPixels(closed, seen = menuArea())) >= kOpenMenuPixels; },
        [&] { return std::to_string(changed) + " pixels changed under the File title"; }));
    KeepPicture(seen, "sway-menu-after-focus");

    EXPECT_FALSE(editor.Ended()) << editor.ReadOutput();
    // The program, sway and its XWayland end with the test (the pointer
    // first, then the program, then sway and its group).
}

#endif

} // namespace SV_TEST_LOCAL
} // namespace Journey
