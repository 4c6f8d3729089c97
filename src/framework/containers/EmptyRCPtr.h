// EmptyRCPtr<T>(): one process-wide null counted pointer per type, for code
// that hands out a counted pointer by reference and has nothing to hand out
// (a lookup that found nothing, an accessor of an empty list).
//
// The pointer is read-only and stays null for the life of the process: it is
// constant-initialised and never destroyed, so it may be read from any
// thread, before main and during the exit of the process.
#pragma once

#include "framework/objectbase/RefCountedObject.h"

namespace SV
{

namespace Detail
{
// Holds a null RCPtr<T> whose destructor never runs.
template <class T>
union EmptyRCPtrHolder
{
    constexpr EmptyRCPtrHolder() noexcept : pointer() {}
    ~EmptyRCPtrHolder() {}

    RCPtr<T> pointer;
};
} // namespace Detail

template <class T>
const RCPtr<T>& EmptyRCPtr() noexcept
{
    static constinit const Detail::EmptyRCPtrHolder<T> holder;
    return holder.pointer;
}

} // namespace SV
