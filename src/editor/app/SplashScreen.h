// SplashScreen: the controller of the image shown while the program starts,
// centred in the work area, with a progress bar along its lower edge.
//
// The application creates it when it finds a splash image, gives it the
// image, starts it and sets the progress range 0 to 100 over 8 seconds; it
// sets the progress to 100 and deletes it once the main window shows.
//
// The window (Platform::ISplashWindow, a GTK popup unless another is given)
// lives on the user-interface thread, like every window of the program; its
// bar advances by a timer of the event loop, so it moves while the loop
// runs.  The controller keeps the bar's arithmetic:
//   - the bar's range is 0..100; a position is held to it;
//   - SetProgressRange (low, high, seconds) puts the bar at low and advances
//     it every 250 ms by (high - low) / (4 x seconds) (an integer division),
//     4 x seconds times; a step past 100 starts the bar again at 0 (one
//     before 0 at 100), so 0..100 over 8 seconds climbs by 3 to 96 and
//     stays there;
//   - SetProgress stops the advance and puts the bar at the position.
// The bar appears with the first of these calls.
//
// Failures (no image, no window) go to the debug output as texts and the
// start-up goes on without a splash screen; calls on a controller whose
// window is not up do nothing.  User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/render/Bitmap.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"
#include "platform/window/SplashWindow.h"

#include <cstdint>
#include <memory>

namespace SV
{

class SplashScreen
{
public:
    // The bar's range, the timer's period and the steps per second.
    static constexpr int32_t kProgressMin = 0;
    static constexpr int32_t kProgressMax = 100;
    static constexpr uint32_t kStepPeriodMs = 250;
    static constexpr int32_t kStepsPerSecond = 4;

    // No image; the platform's window once started.
    SplashScreen();
    // With the window to use (tests); null: the platform's.
    explicit SplashScreen(std::unique_ptr<Platform::ISplashWindow> window);
    // Closes the window when it is up (the bar and the timer with it).
    ~SplashScreen();

    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // Keeps the image the bitmap draws from (its owner's whole image for a
    // rectangle of another bitmap), unless an image is kept already or the
    // bitmap has none.
    void SetImage(const RCPtr<LBitmap>& bitmap);
    // Shows the window with the image centred in the work area.  Once
    // started, a controller is never started again, even when its window
    // could not be shown.
    void Start();
    // low and high are 16-bit values; seconds below 1 count as 1.
    void SetProgressRange(uint16_t low, uint16_t high, int32_t seconds);
    void SetProgress(int32_t position);

    // --- State, for the application and tests ----------------------------------

    bool IsStarted() const noexcept { return mStarted; }
    // The window is up.
    bool IsShown() const noexcept { return mShown; }
    bool HasImage() const noexcept { return mImageOwner != nullptr; }
    // Screen rectangles of the image and the bar (while shown).
    const RectL& GetImageRect() const noexcept { return mImageRect; }
    const RectL& GetBarRect() const noexcept { return mBarRect; }
    // The bar's position; -1 while there is no bar.
    int32_t GetPosition() const noexcept { return mPosition; }
    int32_t GetStep() const noexcept { return mStep; }
    // Steps the advance still makes; 0 when it is not running.
    int32_t GetStepsLeft() const noexcept { return mTimerRunning ? mStepsLeft : 0; }

    // Where an image of that size goes in the work area: centred, the
    // divisions signed and truncated.
    static RectL CenterInWorkArea(const RectL& workArea, int32_t width, int32_t height);
    // The bar's rectangle under an image rectangle: a margin of a 25th of
    // the width on either side, 16 high, its top 20 above the image's
    // bottom.
    static RectL BarRectFor(const RectL& imageRect);

private:
    void SetBarPosition(int32_t position);
    void StepIt();
    void StopAdvance();

    std::unique_ptr<Platform::ISplashWindow> mWindow;
    // The bitmap whose image is shown (kept alive with it).
    RCPtr<LBitmap> mImageOwner;
    WideString mTitle;
    bool mStarted = false;
    bool mShown = false;
    RectL mImageRect{0, 0, 0, 0};
    RectL mBarRect{0, 0, 0, 0};
    int32_t mPosition = -1;
    int32_t mStep = 10;
    int32_t mStepsLeft = 0;
    bool mTimerRunning = false;
};

} // namespace SV
