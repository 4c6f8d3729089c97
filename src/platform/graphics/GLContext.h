// GLContext: an OpenGL rendering context that draws without a window.
//
// Contexts live on the process's one EGL display: Mesa's surfaceless
// platform when it is there, else the default display.  The display is
// opened on first use and stays open until ShutDown, which a program that
// draws through OpenGL calls in main before it exits.  A context is a
// compatibility-profile OpenGL context (the renderer uses OpenGL 1.x,
// display lists and GLU), made current without a surface: everything it
// draws goes into framebuffer objects of its user.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

namespace SV::Platform
{

class GLContext
{
public:
    // Why a context could not be made.
    enum class Failure
    {
        kNone = 0,
        kNoDisplay,     // no EGL display opens, or OpenGL is not offered
        kNoConfig,      // no RGBA 8888 OpenGL configuration
        kNoContext,     // the context could not be created
        kNoMakeCurrent, // it could not be made current
    };

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // A new context, made current; null with the reason in failure.
    static std::unique_ptr<GLContext> Create(Failure& failure);

    // True when the EGL display opens and offers OpenGL (tests skip without).
    static bool IsAvailable();
    // The display's and the driver's description, for messages.
    static std::string Describe();

    // Makes this context current on the calling thread; false on failure.
    bool MakeCurrent();
    // True when this context is current on the calling thread.
    bool IsCurrent() const;
    // Leaves the calling thread without a current context.
    static void ReleaseCurrent();

    // Whatever context is current on the calling thread (none: null); a
    // later RestoreCurrent makes it current again.
    static void* SaveCurrent();
    static void RestoreCurrent(void* saved);

    // Lets go of the display once every context is destroyed: leaves the
    // calling thread without EGL state (eglReleaseThread) and terminates
    // the display, so the driver's threads end before the process exits
    // (LeakSanitizer's check at exit stops every thread, and now and then
    // crashes while the driver's are running).  False, with nothing
    // changed, while a context lives.  Harmless when the display was never
    // opened, and when called again; a later Create opens the display anew.
    static bool ShutDown();

    // Tests: the next Create fails with this reason (kNone: no failure).
    static void FailNextCreateForTesting(Failure failure);

private:
    explicit GLContext(void* context);
    void* mContext;
};

} // namespace SV::Platform
