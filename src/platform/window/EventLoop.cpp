// The user-interface thread's event loop on GTK 3: the pump, the main loop
// and the modal loops, posting from other threads, escaped exceptions.
//
// Sources:
//   - the idle source (made once, ready only while a period is due) runs
//     one idle period after each burst of events: the
//     first pass with the idle flag, then further passes while the pump
//     answers true, at most three; a new event during the period starts a
//     new one.  It also keeps the 33 ms tick that turns the loop while any
//     loop runs: each tick counts as an event.  A tick and the idle pass it
//     starts take one turn of the loop; a timer source of their own would
//     take two, and wake the loop once more each time it is set again;
//   - the post source runs the jobs other threads posted, one at a time, in
//     the order they were posted.
// A modal loop opened by a handler that one of these sources called must see
// the same sources run again, so both may recurse.
#include "platform/window/EventLoop.h"

#include "platform/Shell.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace SV::Platform
{

namespace
{

constexpr guint kTimerPeriodMs = 33;
constexpr int kMaxIdlePasses = 3;

std::atomic<bool> gGtkInitialized{false};

// The user-interface thread, fixed by the first ClaimUiThread.
std::mutex gUiThreadLock;
std::atomic<bool> gUiThreadKnown{false};
std::thread::id gUiThread;

void ClaimUiThread()
{
    std::lock_guard<std::mutex> guard(gUiThreadLock);
    if (!gUiThreadKnown.load(std::memory_order_relaxed))
    {
        gUiThread = std::this_thread::get_id();
        gUiThreadKnown.store(true, std::memory_order_release);
    }
}

// ---------------------------------------------------------------------------
// Posting from any thread: a queue and one source on the default context
// that runs its jobs.

struct PostQueue
{
    GSource base;
};

struct PostState
{
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
    std::atomic<size_t> pending{0};
    GSource* source = nullptr;
};

PostState& Posts();

gboolean PostPrepare(GSource*, gint* timeout)
{
    *timeout = -1;
    return Posts().pending.load(std::memory_order_acquire) != 0;
}

gboolean PostCheck(GSource*)
{
    return Posts().pending.load(std::memory_order_acquire) != 0;
}

// One job per dispatch, as a message loop takes one message at a time: a
// loop that a job ended stops before the next job, which the loop around it
// then runs.
gboolean PostDispatch(GSource*, GSourceFunc, gpointer)
{
    PostState& posts = Posts();
    std::function<void()> job;
    {
        std::lock_guard<std::mutex> guard(posts.lock);
        if (posts.jobs.empty())
            return G_SOURCE_CONTINUE;
        job = std::move(posts.jobs.front());
        posts.jobs.pop_front();
        posts.pending.store(posts.jobs.size(), std::memory_order_release);
    }
    try
    {
        if (job)
            job();
    }
    catch (...)
    {
        EventLoop::Get().CaptureException(std::current_exception());
    }
    // A posted message is an event like any other.
    EventLoop::Get().NoteEvent();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs gPostFuncs = {PostPrepare, PostCheck, PostDispatch, nullptr, nullptr, nullptr};

// Never destroyed: posts may come from threads that outlive every loop.
PostState& Posts()
{
    static PostState* const state = [] {
        auto* s = new PostState();
        s->source = g_source_new(&gPostFuncs, sizeof(PostQueue));
        g_source_set_priority(s->source, G_PRIORITY_DEFAULT);
        g_source_set_can_recurse(s->source, TRUE);
        g_source_set_name(s->source, "SV posted jobs");
        g_source_attach(s->source, nullptr);
        return s;
    }();
    return *state;
}

// GDK's events pass here: GTK handles each, then the loop notes it.
void EventHook(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
    EventLoop::Get().NoteEvent();
}

} // namespace

void PrepareDisplayEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Whole pixels everywhere: one device pixel per logical pixel.  The
        // scale the user or the desktop asked for still counts where the
        // skin is chosen (GetScreenResolution), and the programs the editor
        // starts get it as it was given.
        SetForThisProcessOnly("GDK_SCALE", "1");
        // The windows are one drawing area each; they offer nothing to the
        // accessibility bus, so GTK need not connect to it.  Only for this
        // process: a screen reader must still read what the editor starts
        // (the user guide's viewer).
        if (g_getenv("NO_AT_BRIDGE") == nullptr)
            SetForThisProcessOnly("NO_AT_BRIDGE", "1");
        // The windows draw with Cairo, never with OpenGL: GDK need not load
        // the GL driver and ask it about the screen while it opens the
        // display (a large part of the start-up, and of the memory the
        // driver's libraries take).  Only for this process: the programs the
        // editor starts get the environment without it.
        if (g_getenv("GDK_GL") == nullptr)
            SetForThisProcessOnly("GDK_GL", "disable");
    });
}

bool InitializeGtk(std::string* error)
{
    if (gGtkInitialized.load())
        return true;
    ClaimUiThread();
    PrepareDisplayEnvironment();
    gdk_set_allowed_backends("x11");
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr))
    {
        if (error != nullptr)
        {
            const char* display = g_getenv("DISPLAY");
            *error = std::string("cannot open the X display") +
                     (display != nullptr ? std::string(" \"") + display + "\"" : std::string(" (DISPLAY is not set)"));
        }
        return false;
    }
    gdk_event_handler_set(EventHook, nullptr, nullptr);
    // The settings and the theme they name, which GTK reads when the first
    // window or clipboard asks for them: read now, while a program that
    // opens the display early (the editor reads its skins meanwhile) has
    // nothing else to do.
    gtk_settings_get_default();
    gGtkInitialized.store(true);
    EventLoop::Get();
    Posts();
    return true;
}

bool IsGtkInitialized() noexcept
{
    return gGtkInitialized.load();
}

bool IsUiThread() noexcept
{
    // The thread is written once, before the flag.
    return !gUiThreadKnown.load(std::memory_order_acquire) || gUiThread == std::this_thread::get_id();
}

// ---------------------------------------------------------------------------

struct EventLoop::State
{
    struct Frame
    {
        const void* owner = nullptr;
        GMainLoop* loop = nullptr;
        int result = -1;
        bool ended = false;
    };

    PumpFunction pump;
    ExitingFunction isExiting;

    GMainLoop* mainLoop = nullptr;
    std::vector<Frame*> frames; // modal loops, innermost last
    int runningLoops = 0;
    bool quitPending = false;
    int quitCode = 0;
    std::exception_ptr error;

    // The idle source stays attached once made and is ready only while an
    // idle period is due (armed) or a tick is: every tick starts a period,
    // and making and attaching a source for each would cost more than the
    // period itself.
    struct IdleSource
    {
        GSource base;
        bool armed;
        State* state;
    };
    IdleSource* idle = nullptr;
    // When the next tick is due (monotonic microseconds); 0 while no loop
    // runs.
    gint64 nextTick = 0;
    // Passes run in the current idle period; 0 when a new one is due.
    int idlePass = 0;

    void EndEveryLoop()
    {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        {
            Frame& frame = **it;
            if (!frame.ended)
            {
                frame.ended = true;
                frame.result = -1;
                g_main_loop_quit(frame.loop);
            }
        }
        if (mainLoop != nullptr)
            g_main_loop_quit(mainLoop);
    }

    // Counts the idle periods ended, so that a pass can tell whether a
    // nested loop ended its period (and perhaps began another) meanwhile.
    unsigned idlePeriodsEnded = 0;

    // Ends the idle period; the source stays for the next one.
    void DropIdle()
    {
        if (idle != nullptr && idle->armed)
        {
            idle->armed = false;
            ++idlePeriodsEnded;
        }
    }

    static gboolean IdlePrepare(GSource* source, gint* timeout)
    {
        *timeout = -1;
        const IdleSource& idle = *reinterpret_cast<IdleSource*>(source);
        if (idle.armed)
            return TRUE;
        const gint64 tick = idle.state->nextTick;
        if (tick == 0)
            return FALSE;
        const gint64 now = g_source_get_time(source);
        if (now >= tick)
            return TRUE;
        *timeout = static_cast<gint>((tick - now + 999) / 1000);
        return FALSE;
    }

    static gboolean IdleCheck(GSource* source)
    {
        const IdleSource& idle = *reinterpret_cast<IdleSource*>(source);
        const gint64 tick = idle.state->nextTick;
        return idle.armed || (tick != 0 && g_source_get_time(source) >= tick) ? TRUE : FALSE;
    }

    static gboolean IdleDispatch(GSource*, GSourceFunc callback, gpointer data)
    {
        return callback != nullptr ? callback(data) : G_SOURCE_CONTINUE;
    }

    void EnterLoop()
    {
        if (runningLoops++ == 0)
        {
            MakeIdleSource();
            nextTick = g_get_monotonic_time() + gint64(kTimerPeriodMs) * 1000;
        }
    }

    void LeaveLoop()
    {
        if (--runningLoops == 0)
            nextTick = 0;
    }

    void MakeIdleSource()
    {
        if (idle != nullptr)
            return;
        static GSourceFuncs funcs = {&State::IdlePrepare, &State::IdleCheck, &State::IdleDispatch, nullptr,
                                     nullptr, nullptr};
        GSource* source = g_source_new(&funcs, sizeof(IdleSource));
        idle = reinterpret_cast<IdleSource*>(source);
        idle->armed = false;
        idle->state = this;
        g_source_set_priority(source, G_PRIORITY_DEFAULT_IDLE);
        g_source_set_callback(source, &State::OnIdle, this, nullptr);
        g_source_set_can_recurse(source, TRUE);
        g_source_set_name(source, "SV idle pump");
        g_source_attach(source, nullptr);
    }

    void NoteEvent()
    {
        idlePass = 0;
        MakeIdleSource();
        idle->armed = true;
    }

    static gboolean OnIdle(gpointer data)
    {
        State& state = *static_cast<State*>(data);
        // A due tick is an event; the next one follows a period after it.
        if (state.nextTick != 0 && state.idle != nullptr)
        {
            const gint64 now = g_source_get_time(&state.idle->base);
            if (now >= state.nextTick)
            {
                state.nextTick = now + gint64(kTimerPeriodMs) * 1000;
                state.NoteEvent();
            }
        }
        if (state.idle == nullptr || !state.idle->armed)
            return G_SOURCE_CONTINUE;
        // The main loop stops pumping once the application exits; modal
        // loops pump to the end.
        bool skip = !state.pump || state.error != nullptr;
        if (!skip && state.frames.empty() && state.isExiting)
        {
            try
            {
                skip = state.isExiting();
            }
            catch (...)
            {
                EventLoop::Get().CaptureException(std::current_exception());
                skip = true;
            }
        }
        if (skip)
        {
            state.DropIdle();
            return G_SOURCE_CONTINUE;
        }
        const unsigned period = state.idlePeriodsEnded;
        const int pass = state.idlePass++;
        bool more = false;
        try
        {
            more = state.pump(pass == 0);
        }
        catch (...)
        {
            EventLoop::Get().CaptureException(std::current_exception());
            more = false;
        }
        // A nested loop may have ended this period, and begun another that
        // is its own business.
        if (state.idlePeriodsEnded != period)
            return G_SOURCE_CONTINUE;
        // An event during the pass starts a new period.
        if (state.error == nullptr && (state.idlePass == 0 || (more && state.idlePass < kMaxIdlePasses)))
            return G_SOURCE_CONTINUE;
        state.DropIdle();
        return G_SOURCE_CONTINUE;
    }
};

EventLoop::EventLoop() : mState(new State())
{
    ClaimUiThread();
}

EventLoop::~EventLoop()
{
    delete mState;
}

EventLoop& EventLoop::Get()
{
    // Never destroyed: no behaviour depends on static destruction order.
    static EventLoop* const loop = new EventLoop();
    return *loop;
}

void EventLoop::SetPump(PumpFunction pump, ExitingFunction isExiting)
{
    mState->pump = std::move(pump);
    mState->isExiting = std::move(isExiting);
}

int EventLoop::RunMain()
{
    State& s = *mState;
    if (s.error != nullptr)
    {
        std::exception_ptr error = std::exchange(s.error, nullptr);
        std::rethrow_exception(error);
    }
    if (s.mainLoop != nullptr)
        throw std::logic_error("SV::Platform::EventLoop::RunMain: the main loop is already running");
    if (!s.quitPending)
    {
        s.mainLoop = g_main_loop_new(nullptr, FALSE);
        s.EnterLoop();
        s.NoteEvent();
        g_main_loop_run(s.mainLoop);
        s.LeaveLoop();
        g_main_loop_unref(s.mainLoop);
        s.mainLoop = nullptr;
    }
    s.quitPending = false;
    if (s.error != nullptr)
    {
        std::exception_ptr error = std::exchange(s.error, nullptr);
        std::rethrow_exception(error);
    }
    return s.quitCode;
}

void EventLoop::Quit(int code)
{
    State& s = *mState;
    s.quitCode = code;
    s.quitPending = true;
    s.EndEveryLoop();
}

bool EventLoop::IsRunning() const noexcept
{
    return mState->mainLoop != nullptr;
}

int EventLoop::RunModal(const void* owner)
{
    State& s = *mState;
    if (s.quitPending || s.error != nullptr)
        return -1;
    State::Frame frame;
    frame.owner = owner;
    frame.loop = g_main_loop_new(nullptr, FALSE);
    s.frames.push_back(&frame);
    s.EnterLoop();
    s.NoteEvent();
    g_main_loop_run(frame.loop);
    s.LeaveLoop();
    s.frames.erase(std::find(s.frames.begin(), s.frames.end(), &frame));
    g_main_loop_unref(frame.loop);
    return frame.result;
}

bool EventLoop::EndModal(const void* owner, int result)
{
    State& s = *mState;
    for (auto it = s.frames.rbegin(); it != s.frames.rend(); ++it)
    {
        State::Frame& frame = **it;
        if (frame.owner == owner && !frame.ended)
        {
            frame.ended = true;
            frame.result = result;
            g_main_loop_quit(frame.loop);
            return true;
        }
    }
    return false;
}

bool EventLoop::IsModal(const void* owner) const noexcept
{
    for (const State::Frame* frame : mState->frames)
    {
        if (frame->owner == owner && !frame->ended)
            return true;
    }
    return false;
}

bool EventLoop::AcceptsInput(const void* owner) const noexcept
{
    const std::vector<State::Frame*>& frames = mState->frames;
    return frames.empty() || frames.back()->owner == owner;
}

void EventLoop::NoteEvent()
{
    mState->NoteEvent();
}

void EventLoop::CaptureException(std::exception_ptr error) noexcept
{
    if (error == nullptr)
        return;
    if (!IsUiThread())
    {
        try
        {
            PostToUiThread([error] { EventLoop::Get().CaptureException(error); });
        }
        catch (...)
        {
            // Out of memory while handing it over: nothing more can be done.
        }
        return;
    }
    State& s = *mState;
    if (s.error != nullptr)
        return;
    s.error = error;
    s.EndEveryLoop();
}

bool EventLoop::HasCapturedException() const noexcept
{
    return mState->error != nullptr;
}

int EventLoop::GetModalDepth() const noexcept
{
    return int(mState->frames.size());
}

bool EventLoop::IsQuitPending() const noexcept
{
    return mState->quitPending;
}

void EventLoop::Reset() noexcept
{
    mState->quitPending = false;
    mState->quitCode = 0;
    mState->error = nullptr;
    mState->DropIdle();
    mState->idlePass = 0;
}

void EventLoop::PostToUiThread(std::function<void()> job)
{
    PostState& posts = Posts();
    {
        std::lock_guard<std::mutex> guard(posts.lock);
        posts.jobs.push_back(std::move(job));
        posts.pending.store(posts.jobs.size(), std::memory_order_release);
    }
    g_main_context_wakeup(nullptr);
}

namespace
{

gboolean RunTimer(gpointer data)
{
    auto& job = *static_cast<std::function<bool()>*>(data);
    try
    {
        return job() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    catch (...)
    {
        EventLoop::Get().CaptureException(std::current_exception());
        return G_SOURCE_REMOVE;
    }
}

void DeleteTimerJob(gpointer data)
{
    delete static_cast<std::function<bool()>*>(data);
}

} // namespace

unsigned EventLoop::AddTimer(uint32_t intervalMs, std::function<bool()> job)
{
    auto* held = new std::function<bool()>(std::move(job));
    return g_timeout_add_full(G_PRIORITY_DEFAULT, intervalMs, RunTimer, held, DeleteTimerJob);
}

void EventLoop::RemoveTimer(unsigned id)
{
    if (id == 0)
        return;
    if (GSource* source = g_main_context_find_source_by_id(nullptr, id))
        g_source_destroy(source);
}

} // namespace SV::Platform
