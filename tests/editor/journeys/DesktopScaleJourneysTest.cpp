// The skin a desktop scaled to twice the size gets, each way a desktop asks
// for it: the X settings (GNOME's window scale with its unscaled
// resolution, Xfce's window scale alone), the X resource Xft.dpi, and the
// environment's GDK_SCALE and GDK_DPI_SCALE.  The program reads them once,
// as GTK opens the display, so each case starts the built program with the
// desktop set up that way, under a window manager on a 2560 x 1600 screen,
// and reads the size of its window from the X server.
#include "JourneySupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

// X11's macros (None, True ...) come after everything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

#ifdef SV_EDITOR_PATH

// The window each skin opens with on a 2560 x 1600 screen under openbox:
// the large one as wide as its page and the vertical bar, cut in height.
constexpr const char* kLargeSkinsWindow = "2424x1575";
constexpr const char* kStandardSkinsWindow = "1200x850";

// A settings manager (xsettingsd) holding the X settings of the lines,
// while it lives.
class SettingsManager
{
public:
    SettingsManager(const TempHome& home, const std::string& lines)
    {
        const std::filesystem::path file = home.home / "xsettingsd.conf";
        std::ofstream(file) << lines;
        process = ChildProcess({"xsettingsd", "-c", file.string()}, home.Environment(), ChildProcess::Output::kFile,
                               home.home / "xsettingsd.log");
    }
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    // It has taken the screen's settings selection.
    ::testing::AssertionResult Started() const
    {
        const Atom selection = XInternAtom(XDisplay(), "_XSETTINGS_S0", False);
        if (process.Started() &&
            PumpUntil([&] { return XGetSelectionOwner(XDisplay(), selection) != 0; }, kWaitLimitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "xsettingsd did not take the settings selection";
    }

    ChildProcess process;
};

// The X resources (the root window's RESOURCE_MANAGER, as xrdb sets them)
// while it lives.
class XResources
{
public:
    explicit XResources(const std::string& text)
    {
        XChangeProperty(XDisplay(), DefaultRootWindow(XDisplay()), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        int(text.size()));
        XFlush(XDisplay());
    }
    ~XResources()
    {
        XDeleteProperty(XDisplay(), DefaultRootWindow(XDisplay()), XA_RESOURCE_MANAGER);
        XFlush(XDisplay());
    }
    XResources(const XResources&) = delete;
    XResources& operator=(const XResources&) = delete;
};

// "wxh" of a window.
std::string SizeOf(::Window window)
{
    const IgnoreXErrors ignore;
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(XDisplay(), window, &attributes) == 0)
        return "none";
    return std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
}

// The screen under the window, as a PNG in the folder SV_JOURNEY_PICTURES
// names (to look at; nothing compares it); nothing without that variable.
void WriteScreenPicture(::Window window, const std::string& name)
{
    const char* folder = getenv("SV_JOURNEY_PICTURES");
    if (folder == nullptr || *folder == '\0')
        return;
    // The program paints soon after its window shows; a moment for it.
    PumpUntil([] { return false; }, 1500);
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    {
        const IgnoreXErrors ignore;
        if (XGetWindowAttributes(XDisplay(), window, &attributes) == 0)
            return;
        XTranslateCoordinates(XDisplay(), window, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
    }
    GdkPixbuf* picture =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, attributes.width, attributes.height);
    ASSERT_NE(nullptr, picture);
    const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    EXPECT_TRUE(gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr)) << path;
    g_object_unref(picture);
}

// How the desktop asks for its size.
struct Desktop
{
    // The X settings' lines (xsettingsd's form; resolutions in 1024ths),
    // "" for no settings manager.
    std::string settings;
    // The X resources, "" for none.
    std::string resources;
    // GDK_SCALE and GDK_DPI_SCALE: "NAME=value", or "NAME" for unset.
    std::string gdkScale = "GDK_SCALE";
    std::string gdkDpiScale = "GDK_DPI_SCALE";
};

// Starts the program on the desktop, reads its window's size once it has
// the one expected (or at the wait's end), ends it, and checks the skin it
// kept in its settings.
void ExpectWindowOn(const Desktop& desktop, const std::string& picture, const std::string& expectedSize,
                    int32_t expectedSkin)
{
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    std::unique_ptr<SettingsManager> settings;
    if (!desktop.settings.empty())
    {
        settings = std::make_unique<SettingsManager>(home, desktop.settings);
        ASSERT_TRUE(settings->Started());
    }
    std::unique_ptr<XResources> resources;
    if (!desktop.resources.empty())
        resources = std::make_unique<XResources>(desktop.resources);

    EditorProcess editor(home, {"-DEBUG_CONSOLE"}, "", {desktop.gdkScale, desktop.gdkDpiScale});
    ASSERT_GT(editor.pid, 0);
    ASSERT_TRUE(editor.WaitFor(kMainWindowShownLine)) << editor.output;
    ::Window client = 0;
    ASSERT_TRUE(PumpUntil([&] { return (client = ClientOf(editor.pid)) != 0; }, kWaitLimitMs));
    ASSERT_TRUE(PumpUntil([&] { return SizeOf(client) == expectedSize; }, kWaitLimitMs))
        << "waited for the window at " << expectedSize << "; it stands at " << SizeOf(client);
    WriteScreenPicture(client, picture);
    ASSERT_EQ(0, ::kill(editor.pid, SIGTERM));
    EXPECT_EQ(0, editor.Wait()) << editor.output;
    std::ifstream in(home.UserSettings());
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos,
              kept.find("<key>CurrentSkinIndex</key><integer>" + std::to_string(expectedSkin) + "</integer>"))
        << kept;
}

void ExpectLargeSkinOn(const Desktop& desktop, const std::string& picture)
{
    ExpectWindowOn(desktop, picture, kLargeSkinsWindow, 0);
}

// GNOME at 200 %: text at 192 dots per inch, windows scaled by 2, and the
// resolution a scaled window's text takes (96).
TEST(Journey, OnA2560By1600ScreenGnomesWindowScaleOf2OpensTheLargeSkin)
{
    SV_REQUIRE_DISPLAY();
    ExpectLargeSkinOn({"Xft/DPI 196608\nGdk/UnscaledDPI 98304\nGdk/WindowScalingFactor 2\n", ""},
                      "scale-gnome");
}

// Xfce's window scaling: text at 96 dots per inch in windows scaled by 2.
TEST(Journey, OnA2560By1600ScreenXfcesWindowScalingOf2OpensTheLargeSkin)
{
    SV_REQUIRE_DISPLAY();
    ExpectLargeSkinOn({"Xft/DPI 98304\nGdk/WindowScalingFactor 2\n", ""}, "scale-xfce");
}

// No settings manager: the X resource alone.
TEST(Journey, OnA2560By1600ScreenTheXResourceXftDpiOf192OpensTheLargeSkin)
{
    SV_REQUIRE_DISPLAY();
    ExpectLargeSkinOn({"", "Xft.dpi:\t192\n"}, "scale-xft-dpi");
}

// How some desktops start GTK programs at 200 %: the X resource at 192, the
// windows scaled by 2 and their text halved back.
TEST(Journey, OnA2560By1600ScreenXftDpi192WithGdkScale2AndGdkDpiScaleHalfOpensTheLargeSkin)
{
    SV_REQUIRE_DISPLAY();
    ExpectLargeSkinOn({"", "Xft.dpi:\t192\n", "GDK_SCALE=2", "GDK_DPI_SCALE=0.5"},
                      "scale-gdk-scale-dpi-scale");
}

TEST(Journey, OnA2560By1600ScreenGdkScale2AloneOpensTheLargeSkin)
{
    SV_REQUIRE_DISPLAY();
    ExpectLargeSkinOn({"", "", "GDK_SCALE=2"}, "scale-gdk-scale");
}

// A desktop at 96 dots per inch that scales nothing, with a settings
// manager that says so.
TEST(Journey, OnA2560By1600ScreenAPlainDesktopKeepsTheStandardSkin)
{
    SV_REQUIRE_DISPLAY();
    ExpectWindowOn({"Xft/DPI 98304\nGdk/WindowScalingFactor 1\n", ""}, "scale-plain", kStandardSkinsWindow,
                   1);
}

// Xfce's window scaling of 2 with GDK_SCALE=0 in the environment: GTK takes
// the set variable as a fixed scale of 1, so its programs stay at their
// plain size, and so does the editor.
TEST(Journey, OnA2560By1600ScreenGdkScale0OverXfcesWindowScalingOf2KeepsTheStandardSkin)
{
    SV_REQUIRE_DISPLAY();
    ExpectWindowOn({"Xft/DPI 98304\nGdk/WindowScalingFactor 2\n", "", "GDK_SCALE=0"}, "scale-xfce-gdk-scale-0",
                   kStandardSkinsWindow, 1);
}

#endif

} // namespace SV_TEST_LOCAL
} // namespace Journey
