// IMidiManagerHost: what the MIDI manager needs of the application: the
// parameter engine's value road and the editor kind of the page shown.
//
// The application gives the manager one host when it creates it.  The host
// must not hold the manager (the application holds both).  The value
// operations go to the parameter engine (LPresetEditorAppEngine) and may be
// called on the user-interface thread and on the comm's pool thread, which
// stores a retrieved preset; the engine serialises them under its root
// module's lock.  GetCurrentPresetKind is called only on the thread that
// starts a transfer (the user-interface thread): the manager takes the kind
// once, when the transfer starts, and never asks the user interface from
// its own threads.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class IMidiManagerHost : public virtual LRefCountedObject
{
public:
    // The root module's first parameter id (LRootModuleEngine::GetFirstParamID,
    // 0 in the editor).
    virtual int32_t GetFirstParamID() = 0;

    // The values of ids first to first + count - 1, in id order, into values
    // (emptied first), each a ParamValue with its id and the value the model
    // holds (LRootModuleEngine::GetParamValues with start index -1).  0, or a
    // negative code.
    virtual SVRESULT GetParamValues(int32_t first, int32_t count, Array<ParamValue>& values) = 0;

    // Stores one value through the engine (LPresetEditorAppEngine::
    // SetParamValue); the engine announces the change.  Its result.
    virtual SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value) = 0;

    // The editor page shown: 0 user preset, 1 DAW preset, 2 global settings,
    // -1 none (LApplication::GetCurrentPresetKind).  User-interface thread.
    virtual int32_t GetCurrentPresetKind() = 0;

protected:
    ~IMidiManagerHost() override = default;
};

} // namespace SV
