// Shared by the editor's benchmarks on its engine.
#pragma once

#include "editor/app/Application.h"

#include <cstdint>
#include <vector>

namespace EditorBench
{

// Every user-page value changed in each byte (7-bit), or back with the
// opposite step.
inline void ShiftUserPage(int step)
{
    const SV::RCPtr<SV::LPresetEditorAppEngine> engine = SV::GetAppEngine();
    for (int32_t id = 0; id < 3880; ++id)
    {
        SV::Variant value;
        engine->GetParamValue(SV::ParamDescriptor(id), value);
        uint32_t size = 0;
        const uint8_t* data = value.GetData(size);
        std::vector<uint8_t> bytes(data, data + size);
        for (uint8_t& byte : bytes)
            byte = uint8_t((byte + step) & 0x7F);
        value.SetBuffer(bytes.data(), size);
        engine->SetParamValue(SV::ParamDescriptor(id), value);
    }
}

} // namespace EditorBench
