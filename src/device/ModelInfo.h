// Names of the generated module kinds and of their own parameters, for
// diagnostics and the model's table tool.  The table is generated with the
// module classes (ModelInfo.cpp in the generated sources).
#pragma once

#include "device/ParameterizedModule.h"

#include <cstddef>
#include <cstdint>

namespace SV
{

struct ModuleKindInfo
{
    const char* className;     // "LCCMode"
    const char* interfaceName; // "ICCMode"
    int32_t ownParamCount;
    int32_t blockSize;
    const char* const* paramNames; // ownParamCount names in id order; null when none
    const uint32_t* paramLengths;  // byte length of each own parameter's value
};

// Every generated kind, in the description's order.
const ModuleKindInfo* GetModuleKindInfos(size_t& count);

// The kind of a model-class object (SV::L...); null for any other module,
// such as a panel that implements a generated interface.
const ModuleKindInfo* FindModuleKindInfo(const LParameterizedModule& module);

} // namespace SV
