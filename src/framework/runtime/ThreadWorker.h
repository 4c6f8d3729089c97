// LThreadWorker: the job interface of the threaders and the thread pool.
//
// A job is a worker object and a piece of user data; the thread that runs
// the job calls DoWork with a reference to the user data (possibly null).
// The threaders and the pool keep a reference to both while the job is
// pending or running.  The result is the worker's own; the threaders keep it
// for diagnostics and do not act on it.
#pragma once

#include "framework/objectbase/RefCountedObject.h"

#include <cstdint>

namespace SV
{

class LThreadWorker : public virtual LRefCountedObject
{
public:
    virtual int32_t DoWork(RCPtr<LRefCountedObject>& userData) = 0;

protected:
    LThreadWorker() = default;
    ~LThreadWorker() override = default;
};

} // namespace SV
