/*
 * Throws a std::runtime_error-based exception whose function name spells out the queue's template
 * arguments, passed in as plain values.
 */
#include "framework/containers/RCPtrQueue.h"

#include <charconv>

namespace SV
{
namespace Detail
{

void ThrowQueueEmpty(const std::string& itemName, unsigned n, const std::string& lockName, const char* file,
                     int line)
{
    char digits[16];
    // A 32-bit n needs at most ten digits, so this fits; no terminator is written, so
    // converted.ptr marks the end.
    const auto converted = std::to_chars(digits, digits + sizeof(digits), n);

    std::string function("SV::RCPtrQueue<");
    function += itemName;
    function += ',';
    function.append(digits, converted.ptr);
    function += ',';
    function += lockName;
    function += ">::Dequeue";
    throw Exception<std::runtime_error>(
        BuildExceptionMessage(ExceptionKind::RuntimeError, false, "", function, file, line));
}

} // namespace Detail
} // namespace SV
