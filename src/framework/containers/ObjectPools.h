// The program's object pools: which classes take their memory from a pool of
// their own (ReuseAllocator.h), with which grow step and whether the pool is
// thread-safe.
//
//   class                      base                        grow  lock
//   LPointWithModifiersParam   PointerEventPooled<T>        32   no
//   LMouseButtonParam          PointerEventPooled<T>        32   no
//   LMouseWheelParam           ControlParamPooled<T>         4   no
//   LConditionsParam           ControlParamPooled<T>         4   no
//   LValueParam                ControlParamPooled<T>         4   no
//   LMenuActivationParam       ControlParamPooled<T>         4   no
//   LMidiCaptureNotificationData  MidiCapturePooled<T>       4   yes
//   LThreadPool::LWorkerParams ThreadPoolJobPooled<T>        1   yes
//
// The pools without a lock serve the user-interface thread only.  A class
// derived from a pooled class without a pool of its own (LItemConditionsParam)
// takes the heap path when it is larger.
//
// Each pool is built on first use and never destroyed, so an object released
// late (by a detached thread, during the exit of the process) still finds
// it.  The program-wide statics (framework/runtime/ProgramStatics.h) build
// the pools in their place in the start-up order and, at shut-down, report
// pooled objects that are still alive (GetPoolFigures).
#pragma once

#include "framework/containers/ReuseAllocator.h"

#include <cstdint>

namespace SV
{

template <class T>
using PointerEventPooled = PoolAllocated<T, 32, false>;
template <class T>
using ControlParamPooled = PoolAllocated<T, 4, false>;
template <class T>
using MidiCapturePooled = PoolAllocated<T, 4, true>;
template <class T>
using ThreadPoolJobPooled = PoolAllocated<T, 1, true>;

// A pool's figures at one moment.
struct PoolFigures
{
    uint32_t blocks = 0;   // blocks made (the most objects alive at one time)
    uint32_t free = 0;     // blocks on the free stack
    uint32_t live = 0;     // objects alive now: blocks - free
};

template <class T, unsigned GrowBy>
PoolFigures GetPoolFigures(const ReuseAllocator<T, GrowBy>& pool)
{
    PoolFigures figures;
    figures.blocks = pool.GetBlockCount();
    figures.free = pool.GetFreeCount();
    figures.live = figures.blocks >= figures.free ? figures.blocks - figures.free : 0;
    return figures;
}

// The figures of the pool of a pooled class (one derived from
// PoolAllocated).
template <class T>
PoolFigures GetPoolFigures()
{
    return GetPoolFigures(T::GetPool());
}

} // namespace SV
