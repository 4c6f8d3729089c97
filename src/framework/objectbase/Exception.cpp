/*
 * Builds the text that the throw macros put into exceptions and lets a handler read it back
 * through ExceptionBase. A result code or null-pointer description is first turned into a reason
 * string, which BuildExceptionMessage then joins with the throw site.
 */
#include "framework/objectbase/Exception.h"

#include <charconv>

namespace SV
{

std::string FormatResultCode(SVRESULT code)
{
    char digits[16];
    // Unsigned, so a negative code prints its bit pattern, not a minus sign: E_FAIL gives
    // 80004005.
    const auto pattern = static_cast<uint32_t>(code);
    const auto converted = std::to_chars(digits, digits + sizeof(digits), pattern, 16);
    std::string text("SVRESULT = ");
    for (const char* p = digits; p != converted.ptr; ++p)
    {
        const char c = *p;
        text.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return text;
}

const char* ExceptionBase::What() const noexcept
{
    // Cross-cast to the sibling base of the thrown object; it yields null when there is no
    // std::exception part.
    const auto* standard = dynamic_cast<const std::exception*>(this);
    return standard != nullptr ? standard->what() : "";
}

std::string BuildExceptionMessage(std::string_view kind, bool hasReason, ExceptionText reason,
                                  ExceptionText function, const char* file, int line)
{
    static constexpr std::string_view separator(" : ");

    char lineDigits[16];
    const auto converted = std::to_chars(lineDigits, lineDigits + sizeof(lineDigits), line);
    const std::string_view fileText = file != nullptr ? std::string_view(file) : std::string_view();

    std::string message;
    // The 40 covers four separators (12), "Line " (5) and at most 11 characters of line number.
    message.reserve(kind.size() + reason.View().size() + function.View().size() + fileText.size() + 40);
    message.append(kind);
    if (hasReason)
    {
        message.append(separator);
        message.append(reason.View());
    }
    message.append(separator);
    message.append(function.View());
    message.append(separator);
    message.append(fileText);
    message.append(separator);
    message.append("Line ");
    // to_chars writes no terminator, so the end pointer bounds the digits.
    message.append(lineDigits, converted.ptr);
    return message;
}

std::string NullPointerReason(ExceptionText description)
{
    std::string reason("Null Pointer : ");
    reason.append(description.View());
    return reason;
}

} // namespace SV
