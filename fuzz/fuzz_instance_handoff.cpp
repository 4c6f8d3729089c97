// The message a second start hands to the running instance, as any peer
// could send it: the reader takes exactly one whole message of at most
// 64 KiB, reads nothing outside it, and answers well-formed UTF-8 without a
// zero byte, each input byte giving at most one U+FFFD, and a startup id
// only when it is a usable one, taken unchanged.  What it answers reads back
// unchanged from its own message.
#include "platform/SingleInstance.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace SV::Platform;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<Handoff> handoff = ReadHandoffMessage(std::span<const uint8_t>(data, size));
    if (!handoff)
        return 0;
    const std::string* text = &handoff->commandLine;
    const std::string& id = handoff->startupId;
    Check(size >= 4 && size <= kHandoffMaxMessageBytes);
    uint32_t length = 0;
    std::memcpy(&length, data, 4); // little-endian machine
    Check(id.empty() ? length == size - 4 : length + 8 + id.size() == size);
    Check(text->size() <= 3 * std::size_t(length));
    Check(text->find('\0') == std::string::npos);
    if (!id.empty())
    {
        Check(IsUsableStartupId(id));
        Check(std::memcmp(id.data(), data + size - id.size(), id.size()) == 0);
    }

    // Well-formed text passes unchanged: what came out is its own reading.
    if (const std::optional<std::vector<uint8_t>> again = EncodeHandoffMessage(*text, id))
        Check(ReadHandoffMessage(*again) == handoff);
    // Text that needed no replacement is the input itself.
    if (text->size() == length && text->find("\xEF\xBF\xBD") == std::string::npos)
        Check(std::memcmp(text->data(), data + 4, length) == 0);
    return 0;
}
