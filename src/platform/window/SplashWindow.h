// The splash window: an image shown while the program starts, with a
// progress bar over its lower edge.
//
// ISplashWindow is what the program's splash-screen controller asks of the
// platform; it decides where the image and the bar go and drives the bar.
// GtkSplashWindow is a GTK popup: undecorated, kept above, never taking the
// focus, showing the image (shaped by its alpha where the screen composites
// windows, over black elsewhere) and the bar drawn with Cairo.  Tests of the
// controller use a fake.
//
// User-interface thread only.
#pragma once

#include "framework/runtime/Geometry.h"
#include "platform/graphics/PixelImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct _GtkWidget;
struct _cairo;

namespace SV::Platform
{

class Canvas;

class ISplashWindow
{
public:
    virtual ~ISplashWindow() = default;

    // The work area of the primary monitor, in screen coordinates.
    virtual RectL GetWorkArea() = 0;
    // Shows the image with its top-left corner at position (screen
    // coordinates), without taking the focus; the title (UTF-8) names the
    // window.  False when the window cannot be made.
    virtual bool Open(const PixelImage& image, const PointT<int32_t>& position, const std::string& title) = 0;
    // Shows the progress bar at rect (screen coordinates) filled to
    // position out of 100; the first call makes the bar.
    virtual void ShowProgress(const RectL& rect, int32_t position) = 0;
    // Calls tick every periodMs until StopTimer (a running timer is
    // replaced).
    virtual void StartTimer(uint32_t periodMs, std::function<void()> tick) = 0;
    virtual void StopTimer() = 0;
    // Stops the timer and removes the window and the bar.
    virtual void Close() = 0;
};

class GtkSplashWindow final : public ISplashWindow
{
public:
    GtkSplashWindow();
    ~GtkSplashWindow() override;
    GtkSplashWindow(const GtkSplashWindow&) = delete;
    GtkSplashWindow& operator=(const GtkSplashWindow&) = delete;

    RectL GetWorkArea() override;
    // False without a display, off the user-interface thread, for an empty
    // image, or when a window is open already.
    bool Open(const PixelImage& image, const PointT<int32_t>& position, const std::string& title) override;
    void ShowProgress(const RectL& rect, int32_t position) override;
    void StartTimer(uint32_t periodMs, std::function<void()> tick) override;
    void StopTimer() override;
    void Close() override;

    // The popup while it is open (tests).
    _GtkWidget* GetGtkWindow() const noexcept { return mWindow; }

private:
    friend struct SplashCallbacks;
    void Draw(_cairo* cr);

    _GtkWidget* mWindow = nullptr;
    // The image, premultiplied.
    std::unique_ptr<Canvas> mImage;
    bool mTranslucent = false;
    PointT<int32_t> mOrigin{0, 0};
    bool mHasBar = false;
    RectL mBar{0, 0, 0, 0};
    int32_t mPosition = 0;
    unsigned mTimer = 0;
    unsigned mTimerGeneration = 0;
    std::function<void()> mTick;
    // Cleared when the window goes, for a timer tick already under way.
    std::shared_ptr<GtkSplashWindow*> mAlive;
};

// A new GtkSplashWindow.
std::unique_ptr<ISplashWindow> CreateSplashWindow();

} // namespace SV::Platform
