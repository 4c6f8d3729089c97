// Stopwatch: a plain microsecond stopwatch over the monotonic clock.
//
// The clock is read in nanoseconds and converted in 64-bit arithmetic that
// cannot overflow, whatever the uptime.
#pragma once

#include <cstdint>

namespace SV
{

struct Stopwatch
{
    int64_t startTime = 0; // microseconds
    int64_t stopTime = 0;  // microseconds
    bool running = false;

    // Start, stop and running all 0.
    void Reset()
    {
        startTime = 0;
        stopTime = 0;
        running = false;
    }

    // Starts (or restarts) measuring from now.
    void Start()
    {
        startTime = Now();
        running = true;
    }

    // While running, the microseconds since Start; otherwise stop - start
    // (0 after Reset).
    int64_t GetElapsedMicroseconds() const { return running ? Now() - startTime : stopTime - startTime; }

    // The monotonic clock in microseconds.
    static int64_t Now();

    // counter ticks of a clock running at frequency ticks per second, in
    // microseconds (truncated).  Exact for every non-negative counter: the
    // whole seconds and the remainder are converted apart.  0 for a
    // frequency of 0 or less.
    static int64_t CounterToMicroseconds(int64_t counter, int64_t frequency);
};

} // namespace SV
