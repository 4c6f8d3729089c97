/*
 * Lets a value's bytes through only when each is at most 127.
 */
#include "editor/panels/user/UserPageSupport.h"

namespace SV
{

std::optional<std::span<const uint8_t>> DeviceBytes(const Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data == nullptr)
        return std::nullopt;
    const std::span<const uint8_t> bytes(data, size);
    for (const uint8_t byte : bytes)
        if (byte > 127)
            return std::nullopt;
    // The span borrows the memory GetData returned and must not outlive it.
    return bytes;
}

} // namespace SV
