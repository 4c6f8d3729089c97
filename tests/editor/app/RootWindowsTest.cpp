// The editor's windows without a display: the placement record the main
// window keeps ("WP"), which saved records it takes, the window styles
// chosen from a control's layout, and where the main window and the dialogs
// land on the desktop.
#include "editor/app/ApplicationBase.h"
#include "editor/app/MainWindow.h"
#include "editor/app/Profile.h"
#include "editor/app/RootWindowLayout.h"
#include "framework/controlbase/Control.h"
#include "framework/skin/ControlDescriptor.h"
#include "platform/window/OSWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// A folder of the test's own, removed with what it holds.
struct Scratch
{
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sv-root-windows-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::u16string U(const WideString& text)
{
    return std::u16string(text.GetData(), size_t(text.GetLength()));
}

std::string Hex(std::span<const uint8_t> bytes)
{
    std::string text;
    char pair[3];
    for (const uint8_t byte : bytes)
    {
        std::snprintf(pair, sizeof pair, "%02x", unsigned(byte));
        text += pair;
    }
    return text;
}

std::string Text(const RectL& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

WindowPlacementRecord Record(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             uint32_t show = WindowPlacementRecord::kShowNormal)
{
    WindowPlacementRecord record;
    record.showCommand = show;
    record.left = left;
    record.top = top;
    record.right = right;
    record.bottom = bottom;
    return record;
}

std::vector<uint8_t> Bytes(const WindowPlacementRecord& record)
{
    const auto encoded = record.Encode();
    return std::vector<uint8_t>(encoded.begin(), encoded.end());
}

// ---------------------------------------------------------------------------
// The record

TEST(WindowPlacementRecordTest, IsWindowsLayoutOfElevenLittleEndianWords)
{
    WindowPlacementRecord record = Record(-8, 100, 1192, 950, WindowPlacementRecord::kShowMaximized);
    record.flags = 2;
    record.minPosition = PointT<int32_t>(-1, -1);
    record.maxPosition = PointT<int32_t>(-8, -31);
    const auto bytes = record.Encode();
    ASSERT_EQ(44u, bytes.size());
    EXPECT_EQ("2c000000"   // length 44
              "02000000"   // flags
              "03000000"   // show command: maximised
              "ffffffff"   // minimised position x
              "ffffffff"   //                    y
              "f8ffffff"   // maximised position x
              "e1ffffff"   //                    y
              "f8ffffff"   // normal left -8
              "64000000"   //        top 100
              "a8040000"   //        right 1192
              "b6030000",  //        bottom 950
              Hex(bytes));

    WindowPlacementRecord back;
    ASSERT_TRUE(WindowPlacementRecord::Decode(bytes, back));
    EXPECT_EQ(Hex(bytes), Hex(back.Encode()));
    EXPECT_EQ("-8,100 1200x850", Text(back.GetNormalRect()));
    EXPECT_TRUE(back.IsMaximized());
    EXPECT_FALSE(back.IsMinimized());
}

// A saved value is taken only when it is a whole, sane record; anything else
// leaves the default placement.  Where it lies does not count: a window
// whose monitor is gone comes back on the nearest.
TEST(WindowPlacementRecordTest, OnlyWholeSaneRecordsAreTakenWhereverTheyLie)
{
    auto withLength = [](uint32_t length) {
        WindowPlacementRecord record = Record(100, 80, 500, 380);
        record.length = length;
        return Bytes(record);
    };
    auto cut = [](size_t size) {
        std::vector<uint8_t> bytes = Bytes(Record(100, 80, 500, 380));
        bytes.resize(size, 0);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool taken;
    };
    const Case cases[] = {
        {"a normal window on the work area", Bytes(Record(100, 80, 500, 380)), true},
        {"maximised", Bytes(Record(100, 80, 500, 380, WindowPlacementRecord::kShowMaximized)), true},
        {"minimised", Bytes(Record(100, 80, 500, 380, WindowPlacementRecord::kShowMinimized)), true},
        {"partly left of and above the work area", Bytes(Record(-300, -200, 100, 100)), true},
        {"one pixel on the work area", Bytes(Record(1279, 1023, 1600, 1300)), true},
        {"the largest side", Bytes(Record(0, 0, kMaxPlacementSide, kMaxPlacementSide)), true},
        {"no bytes", {}, false},
        {"one byte short", cut(43), false},
        {"one byte more", cut(45), false},
        {"the length of an older record", withLength(40), false},
        {"no length", withLength(0), false},
        {"empty width", Bytes(Record(100, 80, 100, 380)), false},
        {"empty height", Bytes(Record(100, 80, 500, 80)), false},
        {"right left of left", Bytes(Record(500, 80, 100, 380)), false},
        {"bottom above top", Bytes(Record(100, 380, 500, 80)), false},
        {"wider than any screen", Bytes(Record(0, 0, kMaxPlacementSide + 1, 600)), false},
        {"edges at the ends of the range", Bytes(Record(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)), false},
        {"on a monitor now gone", Bytes(Record(1280, 100, 1680, 400)), true},
        {"far away", Bytes(Record(-50000, -50000, -49000, -49000)), true},
    };
    for (const Case& c : cases)
    {
        const std::optional<WindowPlacementRecord> taken = ReadUsablePlacement(c.bytes);
        EXPECT_EQ(c.taken, taken.has_value()) << c.name;
        if (taken && c.bytes.size() == 44)
        {
            EXPECT_EQ(Hex(c.bytes), Hex(taken->Encode())) << c.name;
        }
    }
}

// The record holds the whole window, frame included, as the frame goes
// back there at the next start.  A fullscreen window is kept as the state it
// left for fullscreen; a minimised one that was maximised comes back
// maximised (Windows' restore-to-maximised flag).
TEST(WindowPlacementRecordTest, AWindowsPlacementBecomesARecordTheNextStartTakes)
{
    struct Case
    {
        bool minimized;
        bool maximized;
        bool fullscreen;
        uint32_t show;
        uint32_t flags;
        bool comesBackMaximized;
    };
    for (const Case c : {Case{false, false, false, 1, 0, false}, Case{true, false, false, 2, 0, false},
                         Case{false, true, false, 3, 0, true}, Case{true, true, false, 2, 2, true},
                         Case{false, false, true, 1, 0, false}, Case{false, true, true, 3, 0, true},
                         Case{true, false, true, 2, 0, false}})
    {
        SCOPED_TRACE(std::to_string(c.minimized) + std::to_string(c.maximized) + std::to_string(c.fullscreen));
        Platform::OSWindowPlacement placement;
        placement.normalClientRect = RectL(215, 187, 640, 480);
        placement.normalFrameRect = RectL(210, 160, 650, 512);
        placement.minimized = c.minimized;
        placement.maximized = c.maximized;
        placement.fullscreen = c.fullscreen;
        const WindowPlacementRecord record = MakePlacementRecord(placement);
        EXPECT_EQ(44u, record.length);
        EXPECT_EQ(c.show, record.showCommand);
        EXPECT_EQ(c.flags, record.flags);
        const std::optional<WindowPlacementRecord> next = ReadUsablePlacement(Bytes(record));
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ("210,160 650x512", Text(next->GetNormalRect()));
        EXPECT_EQ(c.minimized, next->IsMinimized());
        EXPECT_EQ(c.comesBackMaximized, next->IsMaximized());
    }
}

// "WP" lives in the profile section named by the window class name, as
// raw bytes; a value that is not a usable record reads as none.
TEST(WindowPlacementRecordTest, TheProfileKeepsItUnderTheWindowClassName)
{
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = (scratch.path / "Profile.ini").string();
    const WideString& section = LApplicationBase::GetWindowClassName();
    EXPECT_EQ(u"Sorvane_Velunar Pro 49 Preset Editor", U(section));
    EXPECT_EQ(&section, &LApplicationBase::GetWindowClassName()) << "one text for the program's life";
    {
        LProfile profile(path);
        EXPECT_FALSE(LoadWindowPlacement(profile, section).has_value());
        const std::vector<uint8_t> bytes = Bytes(Record(30, 40, 830, 640));
        ASSERT_TRUE(profile.WriteProfileBinary(section, WideString(kWindowPlacementEntry), bytes.data(), bytes.size()));
    }
    {
        LProfile profile(path);
        const std::optional<WindowPlacementRecord> saved = LoadWindowPlacement(profile, section);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ("30,40 800x600", Text(saved->GetNormalRect()));
        // Another section is not the main window's.
        EXPECT_FALSE(LoadWindowPlacement(profile, WideString(u"Sorvane")).has_value());
        // A damaged value: the default placement.
        const std::vector<uint8_t> shortValue(40, 0x2c);
        ASSERT_TRUE(
            profile.WriteProfileBinary(section, WideString(kWindowPlacementEntry), shortValue.data(), shortValue.size()));
        EXPECT_FALSE(LoadWindowPlacement(profile, section).has_value());
    }
}

// The frame's borders of the last run, for the next start's first
// placement: only a whole, sane value is taken, zeros too (no window manager
// framed the window).
TEST(WindowPlacementRecordTest, TheProfileKeepsTheFramesBordersBesideThePlacement)
{
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    LProfile profile((scratch.path / "Profile.ini").string());
    const WideString& section = LApplicationBase::GetWindowClassName();
    EXPECT_FALSE(LoadFrameBorders(profile, section).has_value()) << "none saved";
    const auto words = [](std::initializer_list<int32_t> sides)
    {
        std::vector<uint8_t> bytes;
        for (const int32_t side : sides)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(uint8_t(uint32_t(side) >> shift));
        return bytes;
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected; // "left,top,right,bottom", or "" for none
    } cases[] = {
        {"openbox's", words({1, 20, 1, 5}), "1,20,1,5"},
        {"the largest", words({kMaxFrameBorder, 0, 0, 0}), "1024,0,0,0"},
        {"too wide", words({kMaxFrameBorder + 1, 20, 1, 5}), ""},
        {"negative", words({1, -20, 1, 5}), ""},
        {"no frame", words({0, 0, 0, 0}), "0,0,0,0"},
        {"short", std::vector<uint8_t>(12, 1), ""},
        {"long", std::vector<uint8_t>(20, 1), ""},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(profile.WriteProfileBinary(section, WideString(kFrameBordersEntry), c.bytes.data(), c.bytes.size()))
            << c.name;
        const auto borders = LoadFrameBorders(profile, section);
        const std::string shown = borders ? std::to_string(borders->left) + "," + std::to_string(borders->top) + "," +
                                                std::to_string(borders->right) + "," + std::to_string(borders->bottom)
                                          : "";
        EXPECT_EQ(c.expected, shown) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Styles

SizeLimitSpec Self(double abs, float rel = 0)
{
    SizeLimitSpec limit;
    limit.abs = abs;
    limit.rel = rel;
    return limit;
}

SizeLimitSpec Relative(const char16_t* name, double abs, float rel = 0)
{
    SizeLimitSpec limit = Self(abs, rel);
    limit.relative = true;
    limit.controlName = WideString(name);
    return limit;
}

RCPtr<LLayoutDescriptor> Layout(const SizeLimitSpec& minX, const SizeLimitSpec& minY, const SizeLimitSpec& maxX,
                                const SizeLimitSpec& maxY)
{
    RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    layout->SetMinSize(0, minX);
    layout->SetMinSize(1, minY);
    layout->SetMaxSize(0, maxX);
    layout->SetMaxSize(1, maxY);
    return layout;
}

TEST(WindowStyleTest, TheMainWindowsStyleFollowsItsControlsSizeLimits)
{
    struct Case
    {
        const char* name;
        RCPtr<LLayoutDescriptor> layout;
        bool fixed;
        uint32_t style;
    };
    const Case cases[] = {
        // "HighDPI": no limits at all.
        {"no limits", Layout(Self(0), Self(0), Self(0), Self(0)), false, 0x00CF0000},
        // "Skin1": 260 x 100 up to 1200 x 850.
        {"a range", Layout(Self(260), Self(100), Self(1200), Self(850)), false, 0x00CE0000},
        {"minimum equals maximum", Layout(Self(400), Self(300), Self(400), Self(300)), true, 0x00CA0000},
        {"equal relative limits", Layout(Self(0, 0.5f), Self(0), Self(0, 0.5f), Self(0)), true, 0x00CA0000},
        {"equal limits of differently named controls",
         Layout(Relative(u"Children", 10), Relative(u"Children", 10), Relative(u"list", 10), Relative(u"list", 10)),
         true, 0x00CA0000},
        {"all four relative, whatever their sizes",
         Layout(Relative(u"Children", 0), Relative(u"Children", 5), Relative(u"a", 900), Relative(u"b", 0)), true,
         0x00CA0000},
        {"a minimum alone", Layout(Self(260), Self(100), Self(0), Self(0)), false, 0x00CF0000},
        {"a maximum on one axis", Layout(Self(0), Self(0), Self(0), Self(850)), false, 0x00CE0000},
        {"a relative maximum of 0", Layout(Self(0), Self(0), Relative(u"Children", 0), Self(0)), false, 0x00CE0000},
        {"Self against relative with the same sizes",
         Layout(Self(400), Self(300), Relative(u"Children", 400), Self(300)), false, 0x00CE0000},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.fixed, IsFixedSizeLayout(*c.layout)) << c.name;
        EXPECT_EQ(c.style, GetMainWindowStyle(*c.layout)) << c.name;
        Platform::OSWindowSetup setup;
        ApplyWindowStyle(GetMainWindowStyle(*c.layout), false, setup);
        EXPECT_EQ(!c.fixed, setup.resizable) << c.name;
        EXPECT_TRUE(setup.systemMenu && setup.minimizeBox) << c.name;
        EXPECT_EQ((c.style & 0x00010000u) != 0, setup.maximizeBox) << c.name;
        EXPECT_FALSE(setup.dialogFrame) << c.name;
    }
}

TEST(WindowStyleTest, OtherRootWindowsArePopUpsWithTheBoxesAskedFor)
{
    struct Case
    {
        bool systemMenu, minimizeBox, maximizeBox, resizable;
        uint32_t style;
    };
    const Case cases[] = {
        {false, false, false, false, 0x80C00000}, {true, false, false, false, 0x80C80000},
        {false, true, false, false, 0x80CA0000},  {false, false, true, false, 0x80C90000},
        {true, true, true, true, 0x80CF0000},     {false, false, false, true, 0x80C40000},
    };
    for (const Case& c : cases)
    {
        const uint32_t style = GetRootWindowStyle(c.systemMenu, c.minimizeBox, c.maximizeBox, c.resizable);
        EXPECT_EQ(c.style, style) << c.systemMenu << c.minimizeBox << c.maximizeBox << c.resizable;
        Platform::OSWindowSetup setup;
        ApplyWindowStyle(style, true, setup);
        EXPECT_EQ(c.resizable, setup.resizable);
        EXPECT_EQ(c.systemMenu || c.minimizeBox || c.maximizeBox, setup.systemMenu);
        EXPECT_EQ(c.minimizeBox, setup.minimizeBox);
        EXPECT_EQ(c.maximizeBox, setup.maximizeBox);
        EXPECT_TRUE(setup.dialogFrame);
    }
}

TEST(WindowStyleTest, OnlySelfLimitsWithASizeLimitTheClient)
{
    EXPECT_EQ((ClientSizeLimits{260, 100, 1200, 850}),
              GetClientSizeLimits(*Layout(Self(260.7), Self(100), Self(1200), Self(850))));
    EXPECT_EQ(ClientSizeLimits{},
              GetClientSizeLimits(*Layout(Relative(u"Children", 300), Self(0), Self(-5), Relative(u"x", 9))));
}

// ---------------------------------------------------------------------------
// Where the windows land

TEST(WindowRectTest, TheMainWindowIsCutToTheDesktopLimitedAndMovedOntoIt)
{
    const RectL desktop(0, 0, 1280, 1024);
    const ClientSizeConstraint none;
    auto limits = [](int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) -> ClientSizeConstraint {
        return [=](int32_t& w, int32_t& h) {
            w = std::clamp(w, minW, maxW);
            h = std::clamp(h, minH, maxH);
        };
    };
    struct Case
    {
        const char* name;
        RectL rect;
        RectL desktop;
        ClientSizeConstraint constrain;
        const char* expected;
    };
    const Case cases[] = {
        {"HighDPI on a small screen", RectL(0, 0, 2400, 1700), desktop, none, "0,0 1280x1024"},
        {"Skin1 fits", RectL(0, 0, 1200, 850), desktop, limits(260, 100, 1200, 850), "0,0 1200x850"},
        {"left of the desktop", RectL(-300, 50, 800, 600), desktop, none, "0,50 800x600"},
        {"above the desktop", RectL(200, -90, 800, 600), desktop, none, "200,0 800x600"},
        {"beyond the right and bottom edges", RectL(1000, 900, 800, 600), desktop, none, "480,424 800x600"},
        {"larger than the desktop after its limits", RectL(500, 400, 1200, 900), desktop,
         limits(1500, 1100, 2000, 2000), "0,0 1500x1100"},
        {"cut by its maximum", RectL(100, 100, 1280, 1000), desktop, limits(260, 100, 1200, 850), "80,100 1200x850"},
        {"a desktop below a top panel", RectL(40, 0, 800, 600), RectL(0, 27, 1280, 997), none, "40,27 800x600"},
        {"a desktop right of a side panel, window too wide", RectL(0, 0, 1300, 600), RectL(64, 0, 1216, 1024),
         limits(1250, 100, 4000, 4000), "64,0 1250x600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Text(FitMainWindowRect(c.rect, c.desktop, c.constrain))) << c.name;
}

// A page that scrolls: the window's largest size follows its other side,
// so that it never holds more than the page and the bars it shows, and a
// window cut in one direction only opens with the room of its one bar.
TEST(WindowRectTest, AWindowWhosePageScrollsIsNoLargerThanThePageAndItsBarsNeed)
{
    const PageWindowFit skin1{1200, 850, 12, 12};
    const PageWindowFit highDpi{2400, 1700, 24, 24};
    struct Limits
    {
        const char* name;
        PageWindowFit fit;
        int32_t width, height, maxWidth, maxHeight;
        int32_t expectedWidth, expectedHeight;
    };
    const Limits limits[] = {
        // "Skin1": the layout allows the page and a bar each way.
        {"full size", skin1, 1200, 850, 1212, 862, 1200, 850},
        {"cut in height: the vertical bar's room", skin1, 1200, 743, 1212, 862, 1212, 850},
        {"cut in height, widened", skin1, 1212, 743, 1212, 862, 1212, 850},
        {"cut in width: the horizontal bar's room", skin1, 1022, 850, 1212, 862, 1200, 862},
        {"cut both ways", skin1, 1022, 743, 1212, 862, 1212, 862},
        {"as high as the page and a bar, cut in width", skin1, 1188, 862, 1212, 862, 1200, 862},
        {"the smallest", skin1, 260, 100, 1212, 862, 1212, 862},
        {"one pixel short of the page's height", skin1, 1200, 849, 1212, 862, 1212, 850},
        // "HighDPI" keeps no limits: none appear.
        {"no limits stay none", highDpi, 2400, 1575, 0, 0, 0, 0},
        {"no limits, full size", highDpi, 2400, 1700, 0, 0, 0, 0},
    };
    for (const Limits& c : limits)
    {
        int32_t maxWidth = c.maxWidth;
        int32_t maxHeight = c.maxHeight;
        TrimMaxSizeToPage(c.fit, c.width, c.height, maxWidth, maxHeight);
        EXPECT_EQ(c.expectedWidth, maxWidth) << c.name;
        EXPECT_EQ(c.expectedHeight, maxHeight) << c.name;
    }

    struct Opening
    {
        const char* name;
        PageWindowFit fit;
        RectL rect;
        RectL desktop;
        const char* expected;
    };
    // What the window manager leaves of a screen under a title bar.
    const Opening openings[] = {
        {"1366 x 768: cut in height, the bar beside the page", skin1, RectL(0, 0, 1200, 850),
         RectL(0, 0, 1366, 743), "0,0 1212x743"},
        {"1024 x 768: cut both ways, as it was", skin1, RectL(0, 0, 1200, 850), RectL(0, 0, 1022, 743),
         "0,0 1022x743"},
        {"a screen with room: full size", skin1, RectL(0, 0, 1200, 850), RectL(0, 0, 1920, 1055),
         "0,0 1200x850"},
        {"room for part of the bar only", skin1, RectL(0, 0, 1200, 850), RectL(0, 0, 1205, 743),
         "0,0 1205x743"},
        {"cut in width: the bar below the page", skin1, RectL(0, 0, 1200, 850), RectL(0, 0, 1100, 1000),
         "0,0 1100x862"},
        {"2560 x 1600 in HighDPI", highDpi, RectL(0, 0, 2400, 1700), RectL(0, 0, 2560, 1575),
         "0,0 2424x1575"},
        {"a saved narrower window stays", skin1, RectL(40, 30, 1000, 700), RectL(0, 0, 1366, 743),
         "40,30 1000x700"},
        {"a saved window as wide as the page, cut in height", skin1, RectL(100, 0, 1200, 700),
         RectL(0, 0, 1366, 743), "100,0 1212x700"},
    };
    for (const Opening& c : openings)
    {
        const PageWindowFit fit = c.fit;
        // "Skin1"'s layout allows the page and a bar each way, "HighDPI"'s
        // sets no limits.
        const ClientSizeLimits layout =
            fit.fullWidth == 1200 ? ClientSizeLimits{0, 0, 1212, 862} : ClientSizeLimits{};
        const ClientSizeConstraint constrain = [fit, layout](int32_t& w, int32_t& h)
        { KeepWithinLimits(GetMainWindowLimits(layout, &fit, w, h), w, h); };
        EXPECT_EQ(c.expected, Text(FitMainWindowRect(c.rect, c.desktop, constrain, &fit))) << c.name;
    }
}

// "Skin1"'s page (1200 x 850, bars 12 pixels wide) and its layout's limits,
// which allow the page and a bar each way; the main window's size kept
// within the limits of the size it has.
const PageWindowFit kSkin1Fit{1200, 850, 12, 12};
const ClientSizeLimits kSkin1Layout{260, 100, 1212, 862};

void KeepSkin1Size(int32_t& width, int32_t& height)
{
    KeepWithinLimits(GetMainWindowLimits(kSkin1Layout, &kSkin1Fit, width, height), width, height);
}

// A window placed by the frame it left: the client area is the frame's
// inside, kept on the desktop by the rules of a first start.  Before the
// window manager has framed the window the borders are unknown (zeros): the
// frame's size is the client's, and the placement is made again once they
// are known, so nothing grows from one start to the next.
TEST(WindowRectTest, AWindowPlacedByItsFrameKeepsItsClientSizeAndTheBarsItNeeds)
{
    const Platform::OSWindow::FrameBorders openbox{1, 20, 1, 5};
    const Platform::OSWindow::FrameBorders xfwm4{5, 29, 5, 5};
    const Platform::OSWindow::FrameBorders unknown{};
    const RectL screen1366(0, 0, 1366, 768);
    const RectL screen1024(0, 0, 1024, 768);
    const struct
    {
        const char* name;
        RectL frame;
        Platform::OSWindow::FrameBorders borders;
        RectL desktop;
        const char* expected;
    } cases[] = {
        {"a frame ending at the screen's bottom", RectL(100, 43, 1002, 725), openbox, screen1366,
         "101,63 1000x700"},
        {"the same before the frame is known", RectL(100, 43, 1002, 725), unknown, screen1366, "100,43 1002x725"},
        {"a page-sized window left on a larger screen", RectL(600, 300, 1202, 875), openbox, screen1366,
         "153,20 1212x743"},
        {"the same left at the corner", RectL(0, 0, 1202, 875), openbox, screen1366, "1,20 1212x743"},
        {"a window with the vertical bar's room", RectL(0, 0, 1214, 725), openbox, RectL(0, 0, 1600, 1000),
         "1,20 1212x700"},
        {"a window with the horizontal bar's room", RectL(40, 30, 1002, 887), openbox, RectL(0, 0, 1600, 1000),
         "41,50 1000x862"},
        {"a frame beyond the screen's right and bottom edges moves onto it", RectL(900, 100, 1002, 725), openbox,
         screen1366,
         "365,63 1000x700"},
        // A frame covering the whole work area is a maximised window to
        // xfwm4: it stops a pixel short of the bottom.
        {"a first start cut both ways on a 1024 x 768 screen", RectL(-5, -29, 1210, 884), xfwm4, screen1024,
         "5,29 1014x733"},
        {"a frame left covering the whole screen", RectL(0, 0, 1024, 768), xfwm4, screen1024, "5,29 1014x733"},
        {"a frame covering the screen's width only", RectL(0, 0, 1024, 700), xfwm4, screen1024, "5,29 1014x666"},
        {"a frame covering the screen's height only", RectL(0, 0, 1000, 768), xfwm4, screen1024, "5,29 990x734"},
        {"the least height allows no pixel less", RectL(0, 0, 300, 134), xfwm4, RectL(0, 0, 300, 134),
         "5,29 290x100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected,
                  Text(PlaceMainWindowByFrame(c.frame, c.borders, c.desktop, KeepSkin1Size, &kSkin1Fit)))
            << c.name;
}

// The limits after each change of size are those of the size the window
// has then: a window manager that keeps each asked size within them lets
// a window cut in one direction take the one bar's room on the next ask,
// and never leaves it larger than the page and the bars it shows.
TEST(WindowRectTest, AfterEachChangeOfSizeTheLimitsAreThoseOfTheNewSize)
{
    struct Ask
    {
        const char* name;
        int32_t width, height;
        int32_t expectedWidth, expectedHeight;
        ClientSizeLimits expectedLimits;
    };
    // From the full size, 1200 x 850.
    const Ask asks[] = {
        {"larger than the page", 1250, 900, 1200, 850, {260, 100, 1200, 850}},
        {"narrower and higher: cut in width, no higher than the page yet",
         1000,
         1000,
         1000,
         850,
         {260, 100, 1200, 862}},
        {"the same again: the horizontal bar's room", 1000, 1000, 1000, 862, {260, 100, 1200, 862}},
        {"wider and lower: no wider than the page yet", 1210, 700, 1200, 700, {260, 100, 1212, 850}},
        {"wider again: the vertical bar's room", 1250, 700, 1212, 700, {260, 100, 1212, 850}},
        {"as high as the page: no room for a bar", 1212, 900, 1200, 850, {260, 100, 1200, 850}},
        {"smaller than the smallest", 10, 10, 260, 100, {260, 100, 1212, 862}},
    };
    int32_t width = 1200;
    int32_t height = 850;
    ClientSizeLimits limits = GetMainWindowLimits(kSkin1Layout, &kSkin1Fit, width, height);
    EXPECT_EQ((ClientSizeLimits{260, 100, 1200, 850}), limits) << "at the start";
    for (const Ask& a : asks)
    {
        width = a.width;
        height = a.height;
        KeepWithinLimits(limits, width, height);
        limits = GetMainWindowLimits(kSkin1Layout, &kSkin1Fit, width, height);
        // A size beyond the new limits asks for the size they allow.
        KeepWithinLimits(limits, width, height);
        limits = GetMainWindowLimits(kSkin1Layout, &kSkin1Fit, width, height);
        EXPECT_EQ(a.expectedWidth, width) << a.name;
        EXPECT_EQ(a.expectedHeight, height) << a.name;
        EXPECT_EQ(a.expectedLimits, limits) << a.name;
    }
}

// A saved window goes back to the monitor its frame overlaps most (the
// nearest where it overlaps none), cut to that monitor's work area only; one
// across two monitors stays as it was while its title bar is on one.
TEST(WindowRectTest, ASavedWindowGoesBackOnItsOwnMonitor)
{
    const Platform::OSWindow::FrameBorders openbox{1, 20, 1, 5};
    // Two 1920 x 1080 monitors side by side, a panel along the primary's
    // top; and a 1368 x 768 laptop screen with a larger monitor to its
    // right.
    const std::vector<MonitorArea> sideBySide = {
        {RectL(0, 0, 1920, 1080), RectL(0, 30, 1920, 1050), true},
        {RectL(1920, 0, 1920, 1080), RectL(1920, 0, 1920, 1080), false},
    };
    const std::vector<MonitorArea> laptop = {
        {RectL(0, 0, 1368, 768), RectL(0, 0, 1368, 768), true},
        {RectL(1368, 0, 1920, 1080), RectL(1368, 0, 1920, 1080), false},
    };
    const std::vector<MonitorArea> laptopAlone(laptop.begin(), laptop.begin() + 1);
    const struct
    {
        const char* name;
        RectL frame;
        const std::vector<MonitorArea>& monitors;
        const char* expected;
    } cases[] = {
        {"on the primary", RectL(100, 200, 1202, 875), sideBySide, "101,220 1200x850"},
        {"on the right monitor, above the primary's panel's height", RectL(2300, 0, 1202, 875), sideBySide,
         "2301,20 1200x850"},
        {"beyond the right monitor's edge, moved onto it", RectL(3000, 100, 1202, 875), sideBySide,
         "2639,120 1200x850"},
        {"across both, the title bar over the primary's panel and on the right monitor", RectL(1500, 0, 1202, 875),
         sideBySide, "1501,20 1200x850"},
        {"on a third monitor now gone: whole on the nearest", RectL(4200, 300, 1202, 875), sideBySide,
         "2639,225 1200x850"},
        {"across the laptop and the monitor, mostly on the monitor", RectL(1000, 98, 1202, 875), laptop,
         "1001,118 1200x850"},
        {"across both, mostly on the laptop: cut to the laptop, left where it was", RectL(600, 0, 1202, 875), laptop,
         "601,20 1212x743"},
        {"across both, the title bar above them: moved onto its monitor", RectL(1000, -200, 1202, 875), laptop,
         "1369,20 1200x850"},
        {"the monitor taken away: whole on the laptop, cut to it", RectL(1000, 98, 1202, 875), laptopAlone,
         "155,20 1212x743"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected,
                  Text(PlaceSavedMainWindow(c.frame, openbox, c.monitors, KeepSkin1Size, &kSkin1Fit)))
            << c.name;
    // Before the frame is known the title bar is a nominal strip: a frame
    // whose top 20 pixels are off every monitor is moved.
    const Platform::OSWindow::FrameBorders unknown{};
    EXPECT_EQ("1000,-19 1200x850", Text(PlaceSavedMainWindow(RectL(1000, -19, 1200, 850), unknown, laptop,
                                                             KeepSkin1Size, &kSkin1Fit)));
    EXPECT_EQ("1368,0 1200x850", Text(PlaceSavedMainWindow(RectL(1000, -20, 1200, 850), unknown, laptop,
                                                           KeepSkin1Size, &kSkin1Fit)));
}

TEST(WindowRectTest, ADialogStaysInsideTheWorkAreaWithItsSize)
{
    const RectL work(0, 27, 1280, 997); // a panel on top
    struct Case
    {
        const char* name;
        RectL rect;
        const char* expected;
    };
    const Case cases[] = {
        {"inside", RectL(400, 300, 320, 168), "400,300 320x168"},
        {"partly right of the work area", RectL(1100, 300, 320, 168), "960,300 320x168"},
        {"partly below", RectL(400, 900, 320, 168), "400,856 320x168"},
        {"left of and above", RectL(-50, 0, 320, 168), "0,27 320x168"},
        {"larger than the work area", RectL(-10, -10, 1400, 1100), "-120,-76 1400x1100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Text(KeepInsideWorkArea(c.rect, work))) << c.name;
}

} // namespace SV_TEST_LOCAL
