#include "framework/runtime/Stopwatch.h"

#include <time.h>

namespace SV
{

int64_t Stopwatch::CounterToMicroseconds(int64_t counter, int64_t frequency)
{
    if (frequency <= 0)
        return 0;
    const int64_t seconds = counter / frequency;
    const int64_t rest = counter % frequency;
    // rest < frequency; the product is formed in 128 bits so that no
    // frequency can make it overflow.
    const int64_t restMicroseconds = static_cast<int64_t>(static_cast<__int128>(rest) * 1000000 / frequency);
    return seconds * 1000000 + restMicroseconds;
}

int64_t Stopwatch::Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t nanoseconds = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return CounterToMicroseconds(nanoseconds, 1000000000);
}

} // namespace SV
