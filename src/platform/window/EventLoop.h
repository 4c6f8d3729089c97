// The user-interface thread's event loop on GTK 3 (X11).
//
// One process-wide loop drives every platform window:
//   - the pump: the application's ProcessNotifications, run by a 33 ms
//     tick and, after each burst of events, by one idle period of at most
//     three passes (idle flag on the first only, further passes while the
//     pump answers true); never once the application is exiting;
//   - the main loop and the modal loops, nested GMainLoops kept on a stack;
//     the windows that own an outer loop take no input while an inner one
//     runs; EndModal ends one loop with its result; Quit ends each running
//     modal loop with -1, innermost first, then the main loop;
//   - escaped exceptions: a callback that catches one hands it here
//     (CaptureException); the first one ends every loop and RunMain rethrows
//     it on the user-interface thread.
//
// GTK is called only on the user-interface thread.  Other threads reach it by
// posting (PostToUiThread).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace SV::Platform
{

// Opens the display once per process: X11 backend, no setlocale, window
// scale 1.  False (with the reason in error) when there is no display.
// Sets what the process's environment must say before GTK opens the display
// (whole pixels, no accessibility bus, no OpenGL in GDK).  Called once before
// any other thread starts, since changing the environment races with threads
// that read it; InitializeGtk calls it too.
void PrepareDisplayEnvironment();
bool InitializeGtk(std::string* error = nullptr);
bool IsGtkInitialized() noexcept;
// The calling thread is the user-interface thread: the one that initialised
// GTK, or (before that) the one that first asked for the event loop.
bool IsUiThread() noexcept;

class EventLoop
{
public:
    // The process-wide loop (created on first use, user-interface thread).
    static EventLoop& Get();

    // The pump and the exiting test it consults; either may be empty.
    using PumpFunction = std::function<bool(bool idle)>;
    using ExitingFunction = std::function<bool()>;
    void SetPump(PumpFunction pump, ExitingFunction isExiting);

    // Runs the main loop until Quit (or an escaped exception, rethrown
    // here).  Its answer is Quit's code.
    int RunMain();
    // Ends every running modal loop with -1, innermost first, then the main
    // loop with code.
    void Quit(int code);
    bool IsRunning() const noexcept;

    // Runs a nested loop for owner (an opaque window key) until EndModal of
    // the same owner or Quit; the windows of outer loops take no input
    // meanwhile.  The result EndModal gave, -1 after Quit.
    int RunModal(const void* owner);
    // Ends owner's modal loop with result; false when owner runs none.
    bool EndModal(const void* owner, int result);
    // owner runs a modal loop (anywhere on the stack).
    bool IsModal(const void* owner) const noexcept;
    // owner may take input: no modal loop runs, or owner's loop is the
    // innermost one.
    bool AcceptsInput(const void* owner) const noexcept;

    // A platform window saw an event: schedules one idle period.
    void NoteEvent();

    // A callback caught an exception: the first ends every loop and is
    // rethrown by RunMain.  From another thread it is handed over by a post.
    void CaptureException(std::exception_ptr error) noexcept;
    // An exception is waiting for RunMain.
    bool HasCapturedException() const noexcept;

    // Number of modal loops running.
    int GetModalDepth() const noexcept;
    // A Quit has not yet been taken by RunMain: modal loops started now
    // return -1 at once, and the next RunMain returns at once.
    bool IsQuitPending() const noexcept;
    // Forgets a pending Quit and a captured exception (between tests; no
    // loop may be running).
    void Reset() noexcept;

    // Runs job on the user-interface thread (from any thread).
    static void PostToUiThread(std::function<void()> job);

    // User-interface thread: runs job every intervalMs (the first time after
    // intervalMs) while it answers true.  An id for RemoveTimer (never 0).
    // An exception job throws ends the timer and is handed to
    // CaptureException.
    static unsigned AddTimer(uint32_t intervalMs, std::function<bool()> job);
    // Ends a timer that has not ended; nothing for 0.
    static void RemoveTimer(unsigned id);

    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

private:
    EventLoop();
    ~EventLoop();
    struct State;
    State* mState;
};

} // namespace SV::Platform
