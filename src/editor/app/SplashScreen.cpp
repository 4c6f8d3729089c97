/*
 * Shows a start-up image with a progress bar and moves the bar either directly or by timer. The
 * image has to be set before Start, which tries only once; the progress calls take effect only
 * after it has opened the window. Both ways of moving the bar end in SetBarPosition, and the
 * timer's ticks arrive through StepIt until the steps run out or a direct position stops them.
 */
#include "editor/app/SplashScreen.h"

#include "framework/runtime/DebugOutput.h"
#include "platform/window/PlatformText.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace SV
{

namespace
{

void Trace(const char* text)
{
    DebugOutput::Get().Narrow() << text << std::flush;
}

} // namespace

SplashScreen::SplashScreen() = default;

SplashScreen::SplashScreen(std::unique_ptr<Platform::ISplashWindow> window) : mWindow(std::move(window)) {}

SplashScreen::~SplashScreen()
{
    if (mShown && mWindow)
        mWindow->Close();
    mShown = false;
    mTimerRunning = false;
}

RectL SplashScreen::CenterInWorkArea(const RectL& workArea, int32_t width, int32_t height)
{
    // Adding both edges before halving includes the work area's own offset: 0 to 1920 with an
    // image 600 wide gives 660.
    const int32_t left = (workArea.x + workArea.Right() - width) / 2;
    const int32_t top = (workArea.y + workArea.Bottom() - height) / 2;
    return RectL(left, top, width, height);
}

RectL SplashScreen::BarRectFor(const RectL& imageRect)
{
    // An image 500 wide gets margins of 20 and a bar 460 wide.
    const int32_t margin = imageRect.width / 25;
    return RectL(imageRect.x + margin, imageRect.Bottom() - 20, imageRect.width - 2 * margin, 16);
}

void SplashScreen::SetImage(const RCPtr<LBitmap>& bitmap)
{
    if (mImageOwner || !bitmap || bitmap->GetImage() == nullptr)
        return;
    mImageOwner = bitmap->GetSource() ? bitmap->GetSource() : bitmap;
}

void SplashScreen::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    const Platform::PixelImage* image = mImageOwner ? mImageOwner->GetImage() : nullptr;
    if (image == nullptr || image->IsEmpty())
    {
        Trace("Error starting SplashThread\n");
        return;
    }
    if (!mWindow)
        mWindow = Platform::CreateSplashWindow();
    mImageRect = CenterInWorkArea(mWindow->GetWorkArea(), image->width, image->height);
    mBarRect = BarRectFor(mImageRect);
    if (!mWindow->Open(*image, PointT<int32_t>(mImageRect.x, mImageRect.y), Platform::Utf8FromWide(mTitle)))
    {
        Trace("Unable to create SplashWnd\n");
        Trace("Error starting SplashThread\n");
        return;
    }
    // Set only after Open succeeds; the progress methods rely on it before they use mWindow.
    mShown = true;
}

void SplashScreen::SetBarPosition(int32_t position)
{
    // Callers check mShown first, as the window is used here without a test.
    mPosition = std::clamp(position, kProgressMin, kProgressMax);
    mWindow->ShowProgress(mBarRect, mPosition);
}

void SplashScreen::StopAdvance()
{
    if (!mTimerRunning)
        return;
    mTimerRunning = false;
    mWindow->StopTimer();
}

void SplashScreen::SetProgressRange(uint16_t low, uint16_t high, int32_t seconds)
{
    if (!mShown)
        return;
    const int32_t steps = kStepsPerSecond * std::max(seconds, 1);
    SetBarPosition(low);
    // A range smaller than the step count gives 0: 0 to 20 over 8 seconds is 20 / 32, and the bar
    // stands still.
    mStep = (int32_t(high) - int32_t(low)) / steps;
    mStepsLeft = steps;
    mTimerRunning = true;
    mWindow->StartTimer(kStepPeriodMs, [this] { StepIt(); });
}

void SplashScreen::SetProgress(int32_t position)
{
    if (!mShown)
        return;
    StopAdvance();
    SetBarPosition(position);
}

void SplashScreen::StepIt()
{
    // Ignores a tick that comes after the advance has stopped.
    if (!mShown || !mTimerRunning)
        return;
    int32_t position = std::max(mPosition, kProgressMin) + mStep;
    if (position > kProgressMax)
        position = kProgressMin;
    else if (position < kProgressMin)
        position = kProgressMax;
    SetBarPosition(position);
    if (--mStepsLeft <= 0)
        StopAdvance();
}

} // namespace SV
