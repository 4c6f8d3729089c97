// sway for the journeys on a Wayland desktop (see SwaySupport.h).
#include "SwaySupport.h"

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
#include <sstream>
#include <string_view>
#include <thread>

namespace Journey
{

// An unopened stream yields no characters, so a missing file and an empty one both give "". The
// stream-buffer iterators keep blanks and line ends, which the formatted >> would skip.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FindProgram(const std::string& name)
{
    const char* path = getenv("PATH");
    // A std::string cannot be built from a null pointer, so an unset PATH is read as an empty one
    // and the loop finds nothing.
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // The first match in PATH order wins, as in a shell. An empty entry, such as the middle
        // one of "/bin::/usr/bin", is passed over; joined with the name it would give a path
        // relative to the working directory.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

namespace
{

// Whether any process runs as uid.
bool UidRunsAProcess(uid_t uid)
{
    // When /proc cannot be read, the id counts as taken. UnusedUid then ends at 0 and the Sway
    // constructor skips instead of sharing an id with a running process.
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return true;
    bool found = false;
    while (const dirent* entry = ::readdir(proc))
    {
        struct stat info = {};
        const std::string path = std::string("/proc/") + entry->d_name;
        // Process folders have numeric names; the rest of /proc is passed over. A process may end
        // between readdir and stat, and the failed stat then simply doesn't count.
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
    // Tries 59400 to 59499 and takes the first free id. Returning 0 for "none" is unambiguous,
    // because root's id lies outside that range.
    for (uid_t uid = 59400; uid < 59500; ++uid)
    {
        if (::getpwuid(uid) == nullptr && UidRunsAProcess(uid) == false)
            return uid;
    }
    return 0;
}

// The number after key (a quoted name) from offset on in a text without
// blanks; -1 when there is none.
int NumberAfter(const std::string& text, size_t from, const std::string& key)
{
    // The 3 covers the key's two quotes and the colon. For key "x" and text "x":12, the number
    // starts 1 + 3 = 4 characters after the match; atoi stops at the comma or brace behind it.
    const size_t at = text.find("\"" + key + "\":", from);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 3);
}

} // namespace

int64_t NowMs()
{
    // GLib's monotonic clock counts microseconds. It doesn't jump when the system time is set, so
    // deadlines built on it hold.
    return g_get_monotonic_time() / 1000;
}

void Rest(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& done,
                                     const std::function<std::string()>& found)
{
    // done is asked before the clock is looked at, so it runs at least once, and a condition that
    // comes true during the last sleep still passes. found is called only on failure.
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

std::string Tail(const std::filesystem::path& path)
{
    const std::string text = ReadText(path);
    // The cut is by bytes, not lines: a log of 2500 bytes gives "..." and its last 2000, which may
    // begin in the middle of a line.
    return text.size() > 2000 ? "..." + text.substr(text.size() - 2000) : text;
}

// ---------------------------------------------------------------------------
// sway's IPC and tree

std::string SwayMessage(const std::string& socket, uint32_t type, const std::string& payload)
{
    // Each message gets a connection of its own. A failed connect, a short send, a timeout or an
    // early close leaves answer empty, and callers treat that as no answer.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the closing zero, so a path exactly as long as the array is refused
    // too. The memcpy below copies size + 1 bytes and relies on this.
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
        // The message is the 6 bytes "i3-ipc", the payload's length and the type, 4 bytes each in
        // the machine's own byte order, then the payload. That makes a header of 14 bytes, and the
        // answer has the same form.
        const uint32_t header[2] = {uint32_t(payload.size()), type};
        message.append(reinterpret_cast<const char*>(header), sizeof header);
        message += payload;
        std::string received;
        const int64_t end = NowMs() + kWaitLimitMs;
        // MSG_NOSIGNAL turns a connection closed by sway into an error here; without it SIGPIPE
        // would end the test program.
        if (::send(fd, message.data(), message.size(), MSG_NOSIGNAL) == ssize_t(message.size()))
        {
            for (;;)
            {
                if (received.size() >= 14)
                {
                    uint32_t length = 0;
                    // The length follows the 6 magic bytes, at an offset not aligned for a
                    // uint32_t, hence memcpy. A stream may deliver the answer in pieces: with a
                    // length of 20, reading goes on until 34 bytes are there.
                    std::memcpy(&length, received.data() + 6, sizeof length);
                    if (received.size() >= 14 + size_t(length))
                    {
                        answer = received.substr(14, length);
                        break;
                    }
                }
                pollfd wait{fd, POLLIN, 0};
                // The time left is worked out anew for each piece, so the whole answer shares one
                // limit. The check for left <= 0 also keeps a negative timeout from poll, which
                // would wait without end.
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

// Searches the JSON as text instead of parsing it: it finds the class, then looks backwards for
// the nearest keys of the same node. The tree is taken by value because the blanks are erased from
// it.
TreeWindow FindWindow(std::string tree, const std::string& windowClass)
{
    // Blanks go (also inside strings: no name read here has any).
    std::erase_if(tree, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    TreeWindow window;
    const size_t at = tree.find("\"class\":\"" + windowClass + "\"");
    if (at == std::string::npos)
        return window;
    // A window's node holds no other node: its last "type", "rect",
    // "window_rect" and "focused" before its class are its own.
    const size_t type = tree.rfind("\"type\":", at);
    // The opening quote in the search text matters: without it, this would also match the end of
    // "window_rect".
    const size_t rect = tree.rfind("\"rect\":{", at);
    const size_t inner = tree.rfind("\"window_rect\":{", at);
    const size_t focused = tree.rfind("\"focused\":", at);
    if (type == std::string::npos || rect == std::string::npos || inner == std::string::npos ||
        focused == std::string::npos)
        return window;
    window.found = true;
    window.focused = std::string_view(tree).substr(focused).starts_with("\"focused\":true");
    window.floating = std::string_view(tree).substr(type).starts_with("\"type\":\"floating_con\"");
    window.containerX = NumberAfter(tree, rect, "x");
    window.containerY = NumberAfter(tree, rect, "y");
    window.containerWidth = NumberAfter(tree, rect, "width");
    window.containerHeight = NumberAfter(tree, rect, "height");
    // window_rect is relative to the container, so the two are added: a container at x 100 with an
    // inner x of 5 puts the client area at 105.
    window.x = window.containerX + NumberAfter(tree, inner, "x");
    window.y = window.containerY + NumberAfter(tree, inner, "y");
    window.width = NumberAfter(tree, inner, "width");
    window.height = NumberAfter(tree, inner, "height");
    return window;
}

std::string Describe(const TreeWindow& window)
{
    if (!window.found)
        return "no window";
    // A floating window that fills its container reads, for example, "10,20 800x600 floating in
    // 10,20 800x600".
    return std::to_string(window.x) + "," + std::to_string(window.y) + " " + std::to_string(window.width) +
           "x" + std::to_string(window.height) + (window.floating ? " floating" : " tiled") + " in " +
           std::to_string(window.containerX) + "," + std::to_string(window.containerY) + " " +
           std::to_string(window.containerWidth) + "x" + std::to_string(window.containerHeight);
}

// ---------------------------------------------------------------------------
// sway

Sway::Sway(const TempHome& home, Layout layout) : mHome(home)
{
    // A non-empty skip means the constructor returned before starting sway, so a test has to look
    // at skip before it calls Started.
    if (FindProgram("sway").empty() || FindProgram("Xwayland").empty() || FindProgram("grim").empty())
    {
        skip = "sway, Xwayland or grim is not installed";
        return;
    }
    // The headless backend needs no screen, pixman draws without a GPU, and
    // WLR_LIBINPUT_NO_DEVICES lets wlroots start with no input device present.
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
        // Loading the library here is just a probe that the dynamic loader can find it; sway gets
        // it through LD_PRELOAD below.
        void* wrapper = ::dlopen("libnss_wrapper.so", RTLD_LAZY | RTLD_LOCAL);
        if (wrapper == nullptr)
        {
            skip = "running as root, and nss_wrapper (a name for sway's user) is not installed";
            return;
        }
        ::dlclose(wrapper);
        // uid stays 0 when the test doesn't run as root, and that value later decides whether the
        // home is handed over.
        uid = UnusedUid();
        if (uid == 0)
        {
            skip = "running as root, and no user id is free to run sway as";
            return;
        }
        const std::string id = std::to_string(uid);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // sway starts.
        std::ofstream(home.home / "passwd")
            << "root:x:0:0:root:/root:/bin/sh\n"
            << "svjourney:x:" << id << ":" << id << ":journey:" << home.home.string() << ":/bin/sh\n";
        std::ofstream(home.home / "group") << "root:x:0:\nsvjourney:x:" << id << ":\n";
        environment.push_back("LD_PRELOAD=libnss_wrapper.so");
        environment.push_back("NSS_WRAPPER_PASSWD=" + (home.home / "passwd").string());
        environment.push_back("NSS_WRAPPER_GROUP=" + (home.home / "group").string());
        // This prefix goes in front of sway's command line and of programs run by Start. setpriv
        // replaces itself with the program, so the child process is the program itself.
        // --clear-groups drops root's supplementary groups.
        mAsUser = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
    }

    // sway names its X display, its Wayland socket and its IPC socket in a
    // file once it runs.
    std::filesystem::create_directories(home.config / "sway");
    const std::filesystem::path session = home.home / "session";
    std::ofstream config(home.config / "sway" / "config");
    // "force" starts Xwayland together with sway instead of at the first X client.
    config << "xwayland force\n"
           << "output HEADLESS-1 resolution " << kSwayWidth << "x" << kSwayHeight << " position 0 0\n"
           << "default_border none\n"
           << "default_floating_border none\n"
           << "focus_follows_mouse no\n";
    if (layout == Layout::kFloating)
        config << "for_window [class=\".*\"] floating enable\n";
    // The names are written to session.part and then renamed. A rename within one folder is
    // atomic, so Started, which waits for session to exist, cannot read a half-written file.
    config << "exec echo $DISPLAY $WAYLAND_DISPLAY $SWAYSOCK > " << session.string() << ".part && mv "
           << session.string() << ".part " << session.string() << "\n";
    // Closing flushes the configuration, which must be on disk before sway reads it. The handover
    // comes after, so that it covers the files written above.
    config.close();
    if (uid != 0)
        GiveHomeToUser();

    std::vector<std::string> arguments = mAsUser;
    arguments.insert(arguments.end(), {"sway", "-c", (home.config / "sway" / "config").string()});
    log = home.home / "sway.log";
    process = ChildProcess(arguments, environment, ChildProcess::Output::kFile, log);
}

::testing::AssertionResult Sway::Started()
{
    if (!process.Started())
        return ::testing::AssertionFailure() << "sway could not be started: " << process.Error();
    const std::filesystem::path session = mHome.home / "session";
    // The wait also ends when sway does, so a crash at start is reported at once with the log's
    // tail instead of after the full limit.
    const ::testing::AssertionResult named =
        WaitUntil("sway to start", [&] { return std::filesystem::exists(session) || process.Ended(); });
    if (!named || !std::filesystem::exists(session))
        return ::testing::AssertionFailure() << (named ? "sway ended" : named.message()) << "; its log:\n"
                                             << Tail(log);
    // The order matches the echo in the configuration. If one name is missing, the later ones move
    // up and ipcSocket stays empty, which the check below catches.
    std::istringstream(ReadText(session)) >> xDisplay >> waylandSocket >> ipcSocket;
    // sway gives a bare name such as wayland-1, which clients look up in XDG_RUNTIME_DIR. The full
    // path works whatever a client has there.
    if (!waylandSocket.empty() && waylandSocket[0] != '/')
        waylandSocket = (mHome.run / waylandSocket).string();
    if (xDisplay.empty() || waylandSocket.empty() || ipcSocket.empty())
        return ::testing::AssertionFailure() << "sway named no X display or sockets: " << ReadText(session);
    return ::testing::AssertionSuccess();
}

// Needs a successful Started first, since that fills xDisplay and waylandSocket.
ChildProcess Sway::Start(std::vector<std::string> arguments) const
{
    std::vector<std::string> environment = mHome.Environment();
    environment.insert(environment.end(), {"DISPLAY=" + xDisplay, "WAYLAND_DISPLAY=" + waylandSocket,
                                           "XAUTHORITY", "LD_PRELOAD"});
    arguments.insert(arguments.begin(), mAsUser.begin(), mAsUser.end());
    return ChildProcess(arguments, environment, ChildProcess::Output::kPipe);
}

TreeWindow Sway::Window(const std::string& windowClass) const
{
    // With no answer the tree is empty and the result has found false, so this can be polled in
    // WaitUntil.
    return FindWindow(SwayMessage(ipcSocket, 4 /* GET_TREE */, ""), windowClass);
}

::testing::AssertionResult Sway::Command(const std::string& command) const
{
    std::string answer = SwayMessage(ipcSocket, 0 /* RUN_COMMAND */, command);
    // The copy without blanks is for matching; the answer as received goes into the failure's
    // message. Of two commands, one true and one false make the whole call fail.
    std::string compact = answer;
    std::erase_if(compact, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    // One result for each command of the text; each must have succeeded.
    if (compact.find("\"success\":true") == std::string::npos ||
        compact.find("\"success\":false") != std::string::npos)
        return ::testing::AssertionFailure()
               << "sway did not carry out \"" << command << "\": " << (answer.empty() ? "no answer" : answer);
    return ::testing::AssertionSuccess();
}

Platform::PixelImage Sway::Picture(int x, int y, int width, int height) const
{
    const std::filesystem::path file = mHome.home / "picture.png";
    // Removes the picture of an earlier call, so that an old one cannot be decoded in place of the
    // new.
    std::filesystem::remove(file);
    // grim takes the region as "x,y wxh", for example "100,50 640x480". It runs without the
    // mAsUser prefix, as the test's own user.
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

void Sway::GiveHomeToUser() const
{
    // The iterator doesn't yield the top folder, hence the separate chown. lchown changes a
    // symbolic link itself and not what it points to.
    std::error_code ignored;
    ::chown(mHome.home.c_str(), uid, uid);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mHome.home, ignored))
        ::lchown(entry.path().c_str(), uid, uid);
}

// ---------------------------------------------------------------------------
// Pictures

int64_t DifferentPixels(const Platform::PixelImage& a, const Platform::PixelImage& b)
{
    // -1 keeps "not comparable" apart from 0, "no difference"; two empty pictures also give -1.
    if (a.width != b.width || a.height != b.height || a.IsEmpty())
        return -1;
    int64_t different = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        different += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return different;
}

void KeepPicture(const Platform::PixelImage& picture, const std::string& name)
{
    // An empty variable counts as unset, and an empty picture, as Picture returns on failure, is
    // not written.
    const char* folder = getenv("SV_JOURNEY_PICTURES");
    if (folder != nullptr && *folder != '\0' && !picture.IsEmpty())
        Platform::EncodePng(picture, std::filesystem::path(folder) / (name + ".png"));
}

} // namespace Journey
