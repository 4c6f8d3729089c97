#include "platform/graphics/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

namespace SV::Platform
{

namespace
{

struct DisplayState
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool hasConfig = false;
    std::string description;
};

GLContext::Failure gNextFailure = GLContext::Failure::kNone;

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

// The process's display, opened once and never terminated.
DisplayState& GetDisplay()
{
    static DisplayState state;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       EGLDisplay display = OpenDisplay();
                       if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
                           return;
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
                       state.hasConfig =
                           eglChooseConfig(display, attributes, &state.config, 1, &count) && count > 0;
                       const char* vendor = eglQueryString(display, EGL_VENDOR);
                       const char* version = eglQueryString(display, EGL_VERSION);
                       state.description = std::string("EGL ") + (version ? version : "?") + " (" +
                                           (vendor ? vendor : "?") + ")";
                   });
    return state;
}

} // namespace

GLContext::~GLContext()
{
    DisplayState& state = GetDisplay();
    if (IsCurrent())
        ReleaseCurrent();
    eglDestroyContext(state.display, static_cast<EGLContext>(mContext));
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

void GLContext::FailNextCreateForTesting(Failure failure)
{
    gNextFailure = failure;
}

} // namespace SV::Platform
