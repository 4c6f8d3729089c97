/*
 * Builds the out-of-range error of the pointer arrays in plain functions outside the templates:
 * the item type becomes text first, then the thrower joins it with the array name and both step
 * values.
 */
#include "framework/containers/ConstRCPtrArray.h"

#include <charconv>

namespace SV
{
namespace Detail
{

namespace
{
void AppendNumber(std::string& text, unsigned value)
{
    // Ten digits suffice for the largest 32-bit value, 4294967295, so the conversion cannot fail;
    // it writes no terminator, so converted.ptr marks the end.
    char digits[16];
    const auto converted = std::to_chars(digits, digits + sizeof(digits), value);
    text.append(digits, converted.ptr);
}
} // namespace

std::string TemplateArgumentName(const std::type_info& type, bool isClass, bool isEnum)
{
    std::string name;
    if (isClass)
        name = "class ";
    else if (isEnum)
        name = "enum ";
    name += GetTypeName(type);
    return name;
}

void ThrowPointerArrayOutOfRange(const char* arrayName, const std::string& itemName, unsigned growBy,
                                 unsigned shrinkBy, const char* file, int line)
{
    std::string function(arrayName);
    function += '<';
    function += itemName;
    function += ',';
    AppendNumber(function, growBy);
    function += ',';
    AppendNumber(function, shrinkBy);
    function += ">::RemoveItem";
    // file and line come from the caller, so the message points at the array method that refused
    // the range.
    throw Exception<std::out_of_range>(
        BuildExceptionMessage(ExceptionKind::OutOfRange, false, "", function, file, line));
}

} // namespace Detail
} // namespace SV
