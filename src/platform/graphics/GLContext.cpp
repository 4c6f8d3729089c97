#include "platform/graphics/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace SV::Platform
{

namespace
{

struct DisplayState
{
    bool opened = false; // tried since the start or the last ShutDown
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool hasConfig = false;
    std::string description;
    // The shared objects loaded before the display was opened.
    std::set<std::string> loadedBefore;
};

GLContext::Failure gNextFailure = GLContext::Failure::kNone;
std::mutex gDisplayMutex;
// Contexts made and not yet destroyed.
std::atomic<int> gLiveContexts{0};

// The display's state, made on first use.
DisplayState& DisplayStateOfProcess()
{
    static DisplayState state;
    return state;
}

// The paths of the shared objects loaded now.
std::set<std::string> LoadedObjects()
{
    std::set<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &paths);
    return paths;
}

// Keeps the shared objects loaded since then (the driver and the libraries
// it links) in memory for the rest of the process.  Terminating the display
// unloads the driver, and what the driver keeps for the process's life in
// its own variables would then be reachable from nowhere: LeakSanitizer
// reports it as leaked at exit.  A later display finds the driver loaded.
void KeepLoadedSince(const std::set<std::string>& before)
{
    for (const std::string& path : LoadedObjects())
    {
        if (before.count(path) == 0)
            dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

EGLDisplay OpenDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr)
    {
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
            return display;
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// The process's display, opened on first use (and again after ShutDown);
// one that does not open is not tried again until then.
DisplayState& GetDisplay()
{
    const std::lock_guard<std::mutex> lock(gDisplayMutex);
    DisplayState& state = DisplayStateOfProcess();
    if (state.opened)
        return state;
    state.opened = true;
    state.loadedBefore = LoadedObjects();
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return state;
    state.display = display;
    const EGLint attributes[] = {EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_SURFACE_TYPE,
                                 0, // every surface type: we draw into framebuffer objects
                                 EGL_NONE};
    EGLint count = 0;
    state.hasConfig = eglChooseConfig(display, attributes, &state.config, 1, &count) && count > 0;
    const char* vendor = eglQueryString(display, EGL_VENDOR);
    const char* version = eglQueryString(display, EGL_VERSION);
    state.description =
        std::string("EGL ") + (version ? version : "?") + " (" + (vendor ? vendor : "?") + ")";
    return state;
}

} // namespace

GLContext::GLContext(void* context) : mContext(context)
{
    ++gLiveContexts;
}

GLContext::~GLContext()
{
    DisplayState& state = GetDisplay();
    if (IsCurrent())
        ReleaseCurrent();
    eglDestroyContext(state.display, static_cast<EGLContext>(mContext));
    --gLiveContexts;
}

std::unique_ptr<GLContext> GLContext::Create(Failure& failure)
{
    const Failure forced = gNextFailure;
    gNextFailure = Failure::kNone;

    DisplayState& state = GetDisplay();
    failure = Failure::kNone;
    if (state.display == EGL_NO_DISPLAY || forced == Failure::kNoDisplay)
    {
        failure = Failure::kNoDisplay;
        return nullptr;
    }
    if (!state.hasConfig || forced == Failure::kNoConfig)
    {
        failure = Failure::kNoConfig;
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_API);
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = forced == Failure::kNoContext
                             ? EGL_NO_CONTEXT
                             : eglCreateContext(state.display, state.config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        failure = Failure::kNoContext;
        return nullptr;
    }
    std::unique_ptr<GLContext> result(new GLContext(context));
    if (forced == Failure::kNoMakeCurrent || !result->MakeCurrent())
    {
        failure = Failure::kNoMakeCurrent;
        return nullptr;
    }
    return result;
}

bool GLContext::IsAvailable()
{
    const DisplayState& state = GetDisplay();
    return state.display != EGL_NO_DISPLAY && state.hasConfig;
}

std::string GLContext::Describe()
{
    return GetDisplay().description;
}

bool GLContext::MakeCurrent()
{
    DisplayState& state = GetDisplay();
    if (IsCurrent())
        return true;
    return eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(mContext)) ==
           EGL_TRUE;
}

bool GLContext::IsCurrent() const
{
    return eglGetCurrentContext() == static_cast<EGLContext>(mContext);
}

void GLContext::ReleaseCurrent()
{
    DisplayState& state = GetDisplay();
    if (state.display != EGL_NO_DISPLAY)
        eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void* GLContext::SaveCurrent()
{
    return eglGetCurrentContext();
}

void GLContext::RestoreCurrent(void* saved)
{
    DisplayState& state = GetDisplay();
    if (state.display == EGL_NO_DISPLAY || eglGetCurrentContext() == static_cast<EGLContext>(saved))
        return;
    eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(saved));
}

bool GLContext::ShutDown()
{
    if (gLiveContexts > 0)
        return false;
    const std::lock_guard<std::mutex> lock(gDisplayMutex);
    DisplayState& state = DisplayStateOfProcess();
    if (!state.opened)
        return true;
    if (state.display != EGL_NO_DISPLAY)
    {
        // The thread's current context and bound API go first; with no
        // context left, terminating the display ends the driver's threads.
        KeepLoadedSince(state.loadedBefore);
        eglReleaseThread();
        eglTerminate(state.display);
    }
    state = DisplayState();
    return true;
}

void GLContext::FailNextCreateForTesting(Failure failure)
{
    gNextFailure = failure;
}

} // namespace SV::Platform
