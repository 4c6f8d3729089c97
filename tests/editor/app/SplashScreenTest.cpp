// The splash-screen controller over a fake window: where the image and the
// bar go, the bar's automatic advance and explicit positions, which image is
// shown, and the start and end of the window.
#include "editor/app/SplashScreen.h"

#include "framework/render/Bitmap.h"
#include "framework/skin/SkinTestSupport.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/SplashWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// What the window was asked to do; it outlives the window the controller
// owns.
struct WindowJournal
{
    RectL workArea{0, 0, 1920, 1040};
    bool openSucceeds = true;

    int opens = 0;
    int closes = 0;
    Platform::PixelImage image;
    PointT<int32_t> position{0, 0};
    std::vector<int32_t> positions;
    RectL barRect{0, 0, 0, 0};
    uint32_t timerPeriod = 0;
    int timerStarts = 0;
    bool timerRunning = false;
    std::function<void()> tick;

    // Fires the timer n times while it runs.
    void Tick(int n)
    {
        for (int i = 0; i < n && timerRunning; ++i)
        {
            const std::function<void()> callback = tick;
            callback();
        }
    }
};

class FakeSplashWindow : public Platform::ISplashWindow
{
public:
    explicit FakeSplashWindow(WindowJournal& journal) : mJournal(journal) {}

    RectL GetWorkArea() override { return mJournal.workArea; }
    bool Open(const Platform::PixelImage& image, const PointT<int32_t>& position, const std::string&) override
    {
        ++mJournal.opens;
        mJournal.image = image;
        mJournal.position = position;
        return mJournal.openSucceeds;
    }
    void ShowProgress(const RectL& rect, int32_t position) override
    {
        mJournal.barRect = rect;
        mJournal.positions.push_back(position);
    }
    void StartTimer(uint32_t periodMs, std::function<void()> tick) override
    {
        mJournal.timerPeriod = periodMs;
        ++mJournal.timerStarts;
        mJournal.timerRunning = true;
        mJournal.tick = std::move(tick);
    }
    void StopTimer() override { mJournal.timerRunning = false; }
    void Close() override
    {
        ++mJournal.closes;
        mJournal.timerRunning = false;
    }

private:
    WindowJournal& mJournal;
};

// A solid image of the size with one marked corner pixel.
std::string SplashPng(int32_t width, int32_t height, uint32_t colour)
{
    Platform::PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), colour);
    image.pixels[0] = 0xFF00FF00;
    std::vector<uint8_t> png;
    Platform::EncodePngToMemory(image, png);
    return std::string(png.begin(), png.end());
}

class SplashScreenTest : public ::testing::Test
{
protected:
    SplashScreenTest()
        : resources({{"GDIPLUS", "SPLASH_PNG", SplashPng(250, 120, 0xFF3366CC)},
                     {"GDIPLUS", "OTHER_PNG", SplashPng(40, 30, 0xFFCC6633)}})
    {
    }

    std::unique_ptr<SplashScreen> Make()
    {
        return std::make_unique<SplashScreen>(std::make_unique<FakeSplashWindow>(journal));
    }

    // A started controller showing the program's splash image.
    std::unique_ptr<SplashScreen> Started()
    {
        std::unique_ptr<SplashScreen> splash = Make();
        splash->SetImage(LBitmap::GetBitmap(WideString(u"::Splash.png")));
        splash->Start();
        EXPECT_TRUE(splash->IsShown());
        return splash;
    }

    SkinTest::MemoryResources resources;
    WindowJournal journal;
};

// Positions of an arithmetic run: first, first + step, ... (count values).
std::vector<int32_t> Sequence(int32_t first, int32_t step, int count)
{
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + i * step);
    return values;
}

// --- Where the window goes -------------------------------------------------------

TEST_F(SplashScreenTest, TheImageIsCentredInTheWorkAreaAndTheBarSitsOverItsLowerEdge)
{
    struct Case
    {
        RectL workArea;
        int32_t width, height;
        RectL image;
        RectL bar;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1040}, 250, 120, {835, 460, 250, 120}, {845, 560, 230, 16}},
        {{100, 50, 800, 600}, 250, 120, {375, 290, 250, 120}, {385, 390, 230, 16}},
        // Larger than the work area: centred all the same, partly off the
        // screen, the divisions truncated towards zero.
        {{0, 0, 201, 101}, 250, 120, {-24, -9, 250, 120}, {-14, 91, 230, 16}},
        // A narrow image: no margin.
        {{0, 0, 100, 100}, 24, 30, {38, 35, 24, 30}, {38, 45, 24, 16}},
    };
    for (const Case& c : cases)
    {
        const RectL image = SplashScreen::CenterInWorkArea(c.workArea, c.width, c.height);
        const RectL bar = SplashScreen::BarRectFor(image);
        EXPECT_EQ(c.image, image) << c.workArea.x << "," << c.workArea.y << " " << c.width;
        EXPECT_EQ(c.bar, bar) << c.workArea.x << "," << c.workArea.y << " " << c.width;
    }

    journal.workArea = RectL(100, 50, 800, 600);
    std::unique_ptr<SplashScreen> splash = Started();
    EXPECT_EQ(1, journal.opens);
    EXPECT_EQ(PointT<int32_t>(375, 290), journal.position);
    splash->SetProgress(10);
    EXPECT_EQ(RectL(385, 390, 230, 16), journal.barRect);
}

// --- The image ---------------------------------------------------------------------

TEST_F(SplashScreenTest, TheFirstImageIsKeptWholeAndAlive)
{
    std::unique_ptr<SplashScreen> splash = Make();
    {
        const RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(WideString(u"::Splash.png"));
        ASSERT_TRUE(bitmap);
        // A rectangle of the image stands for the whole image.
        splash->SetImage(bitmap->CreateSubBitmap(10, 10, 20, 20));
        splash->SetImage(LBitmap::GetBitmap(WideString(u"::Other.png")));
    }
    // Nobody else holds the bitmap now: the controller's image must live on.
    EXPECT_TRUE(splash->HasImage());
    splash->Start();
    ASSERT_EQ(1, journal.opens);
    EXPECT_EQ(250, journal.image.width);
    EXPECT_EQ(120, journal.image.height);
    ASSERT_EQ(size_t(250 * 120), journal.image.pixels.size());
    EXPECT_EQ(0xFF00FF00u, journal.image.At(0, 0));
    EXPECT_EQ(0xFF3366CCu, journal.image.At(249, 119));
}

TEST_F(SplashScreenTest, WithoutAnImageNothingShowsAndNothingStartsLater)
{
    std::unique_ptr<SplashScreen> splash = Make();
    splash->SetImage(RCPtr<LBitmap>());
    splash->SetImage(LBitmap::GetBitmap(WideString(u"::Missing.png")));
    EXPECT_FALSE(splash->HasImage());
    splash->Start();
    EXPECT_TRUE(splash->IsStarted());
    EXPECT_FALSE(splash->IsShown());
    EXPECT_EQ(0, journal.opens);

    splash->SetProgressRange(0, 100, 8);
    splash->SetProgress(50);
    EXPECT_TRUE(journal.positions.empty());
    EXPECT_EQ(0, journal.timerStarts);

    // Started once is started: an image given now is not shown.
    splash->SetImage(LBitmap::GetBitmap(WideString(u"::Splash.png")));
    splash->Start();
    EXPECT_EQ(0, journal.opens);
    splash.reset();
    EXPECT_EQ(0, journal.closes);
}

TEST_F(SplashScreenTest, AWindowThatCannotOpenTakesNoProgress)
{
    journal.openSucceeds = false;
    std::unique_ptr<SplashScreen> splash = Make();
    splash->SetImage(LBitmap::GetBitmap(WideString(u"::Splash.png")));
    splash->Start();
    EXPECT_EQ(1, journal.opens);
    EXPECT_FALSE(splash->IsShown());
    splash->SetProgressRange(0, 100, 8);
    EXPECT_TRUE(journal.positions.empty());
    EXPECT_EQ(0, journal.timerStarts);
}

// --- The bar -------------------------------------------------------------------------

TEST_F(SplashScreenTest, TheApplicationsRangeClimbsByThreeTo96AndWaitsForTheEnd)
{
    std::unique_ptr<SplashScreen> splash = Started();
    EXPECT_EQ(-1, splash->GetPosition()) << "no bar before the first position";
    splash->SetProgressRange(0, 100, 8);
    EXPECT_EQ(std::vector<int32_t>{0}, journal.positions);
    EXPECT_EQ(3, splash->GetStep());
    EXPECT_EQ(32, splash->GetStepsLeft());
    EXPECT_EQ(250u, journal.timerPeriod);
    ASSERT_TRUE(journal.timerRunning);

    journal.Tick(40);
    std::vector<int32_t> expected = Sequence(0, 3, 33);
    EXPECT_EQ(expected, journal.positions);
    EXPECT_EQ(96, splash->GetPosition());
    EXPECT_FALSE(journal.timerRunning) << "the advance ends after 4 x seconds steps";

    splash->SetProgress(100);
    EXPECT_EQ(100, journal.positions.back());
    splash.reset();
    EXPECT_EQ(1, journal.closes);
}

TEST_F(SplashScreenTest, StepsComeFromTheSpanSecondsAndTheBarsWrap)
{
    struct Case
    {
        uint16_t low, high;
        int32_t seconds;
        std::vector<int32_t> positions; // the range's own, then each step
    };
    const Case cases[] = {
        // A span under 4 x seconds: a step of 0, the bar stays at low.
        {10, 30, 8, std::vector<int32_t>(33, 10)},
        {20, 60, 1, {20, 30, 40, 50, 60}},
        // Seconds below 1 count as 1.
        {0, 100, 0, {0, 25, 50, 75, 100}},
        // Past the end the bar starts again at 0.
        {0, 400, 1, {0, 100, 0, 100, 0}},
        {50, 250, 1, {50, 100, 0, 50, 100}},
        // A position outside the range is held to it.
        {150, 150, 1, {100, 100, 100, 100, 100}},
        // Falling.
        {100, 0, 1, {100, 75, 50, 25, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + " in " + std::to_string(c.seconds));
        journal = WindowJournal();
        std::unique_ptr<SplashScreen> splash = Started();
        splash->SetProgressRange(c.low, c.high, c.seconds);
        journal.Tick(100);
        EXPECT_EQ(c.positions, journal.positions);
        EXPECT_FALSE(journal.timerRunning);
    }
}

TEST_F(SplashScreenTest, AnExplicitPositionStopsTheAdvance)
{
    std::unique_ptr<SplashScreen> splash = Started();
    splash->SetProgressRange(0, 100, 8);
    journal.Tick(5);
    EXPECT_EQ(15, splash->GetPosition());

    splash->SetProgress(40);
    EXPECT_FALSE(journal.timerRunning);
    EXPECT_EQ(0, splash->GetStepsLeft());
    // A tick already on its way changes nothing.
    journal.tick();
    EXPECT_EQ(40, splash->GetPosition());
    EXPECT_EQ(40, journal.positions.back());

    // Positions now come only from calls; out of range they are held.
    splash->SetProgress(-5);
    splash->SetProgress(250);
    EXPECT_EQ((std::vector<int32_t>{40, 0, 100}),
              std::vector<int32_t>(journal.positions.end() - 3, journal.positions.end()));

    // A new range starts a new advance from its low value.
    splash->SetProgressRange(10, 50, 1);
    journal.Tick(10);
    EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 40, 50}),
              std::vector<int32_t>(journal.positions.end() - 5, journal.positions.end()));
}

// --- Start and end -----------------------------------------------------------------------

TEST_F(SplashScreenTest, StartingTwiceOpensOneWindowAndTheEndClosesIt)
{
    std::unique_ptr<SplashScreen> splash = Started();
    splash->Start();
    EXPECT_EQ(1, journal.opens);
    splash->SetProgressRange(0, 100, 8);
    ASSERT_TRUE(journal.timerRunning);
    splash.reset();
    EXPECT_EQ(1, journal.closes);
    EXPECT_FALSE(journal.timerRunning);

    // A controller never started opens and closes nothing.
    journal = WindowJournal();
    std::unique_ptr<SplashScreen> idle = Make();
    idle->SetImage(LBitmap::GetBitmap(WideString(u"::Splash.png")));
    idle->SetProgress(50);
    idle.reset();
    EXPECT_EQ(0, journal.opens);
    EXPECT_EQ(0, journal.closes);
    EXPECT_TRUE(journal.positions.empty());
}

} // namespace
