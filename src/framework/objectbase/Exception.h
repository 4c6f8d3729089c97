// Result codes and the framework's exceptions.
//
// An operation whose failure is an ordinary outcome returns an SVRESULT: a
// signed 32-bit code in the HRESULT convention, a failure exactly when it is
// negative.  A broken precondition, a missing object that must exist or a
// failed call that the caller cannot answer with a code is thrown as one of
// the seven exception types below.
//
// Every framework exception except the allocation failure carries one message
// format, the parts joined by " : ":
//
//     Kind : [Reason : ]Function : file : Line N
//
// e.g. "Logic Error : Undo() not implemented for RefCountedObject :
// SV::LRefCountedObject::Undo : src/framework/objectbase/RefCountedObject.cpp :
// Line 42".  The file is __FILE__ of the throw site (the build maps it to a
// path relative to the repository) and N is __LINE__.
//
// Kinds and the classes that carry them:
//
//     "Logic Error"      Exception<std::logic_error>
//     "Runtime Error"    Exception<std::runtime_error>
//     "Out of Range"     Exception<std::out_of_range>
//     "Domain Error"     Exception<std::domain_error>
//     "Invalid Argument" Exception<std::invalid_argument>
//     "Failed Result"    Exception<FailedResultException>
//     (no kind)          Exception<std::bad_alloc>, text "bad allocation"
//
// Each can be caught as itself, as any of its standard bases or as
// ExceptionBase.  Catch sites catch by const reference and never parse the
// text.
//
// Throw-site macros (each is a throw-expression; `reason` and `function` may
// be a const char* or a std::string; `function` is the qualified name as the
// program names it, e.g. "SV::LRefCountedObject::Undo"):
//
//     SV_THROW_LOGIC_ERROR(reason, function)
//     SV_THROW_LOGIC_ERROR_NO_REASON(function)
//     SV_THROW_RUNTIME_ERROR(reason, function)
//     SV_THROW_RUNTIME_ERROR_NO_REASON(function)
//     SV_THROW_OUT_OF_RANGE(reason, function)
//     SV_THROW_OUT_OF_RANGE_NO_REASON(function)
//     SV_THROW_DOMAIN_ERROR(reason, function)
//     SV_THROW_DOMAIN_ERROR_NO_REASON(function)
//     SV_THROW_INVALID_ARGUMENT(reason, function)
//     SV_THROW_INVALID_ARGUMENT_NO_REASON(function)
//     SV_THROW_FAILED_RESULT(code, function)
//         "Failed Result : SVRESULT = 80004005 : function : file : Line N"
//     SV_THROW_NULL_POINTER(description, function)
//         "Runtime Error : Null Pointer : description : function : file : Line N"
//     SV_THROW_BAD_ALLOC()
//         Exception<std::bad_alloc>, text "bad allocation"
//
// and one statement macro for a failed call:
//
//     SV_THROW_IF_FAILED(expression, function);
//         evaluates the expression once; when IsFailedResult holds for the
//         code, throws it as SV_THROW_FAILED_RESULT does.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace SV
{

// ---------------------------------------------------------------------------
// Result codes

using SVRESULT = int32_t;

inline constexpr SVRESULT S_OK = 0;
inline constexpr SVRESULT S_FALSE = 1;
inline constexpr SVRESULT E_FAIL = static_cast<SVRESULT>(0x80004005u);
inline constexpr SVRESULT E_INVALIDARG = static_cast<SVRESULT>(0x80070057u);
inline constexpr SVRESULT E_NOTIMPL = static_cast<SVRESULT>(0x80004001u);
inline constexpr SVRESULT E_OUTOFMEMORY = static_cast<SVRESULT>(0x8007000Eu);
inline constexpr SVRESULT E_NOINTERFACE = static_cast<SVRESULT>(0x80004002u);

// True when the code is a failure (negative).
constexpr bool IsFailedResult(SVRESULT code) noexcept
{
    return code < 0;
}

// "SVRESULT = " followed by the code's 32-bit pattern in upper-case
// hexadecimal without prefix, padding or leading zeros ("SVRESULT = 80004005",
// "SVRESULT = A", "SVRESULT = 0").
std::string FormatResultCode(SVRESULT code);

// ---------------------------------------------------------------------------
// Exceptions

// Common second base of every framework exception.
struct ExceptionBase
{
    virtual ~ExceptionBase() = default;

    // The message of the exception this is part of: the same text as what().
    virtual const char* What() const noexcept;
};

// E of the "Failed Result" kind.  Its std::exception base carries no text;
// the message lives in the exception's own string.
class FailedResultException : public std::exception
{
public:
    explicit FailedResultException(const std::string& message) : mMessage(message) {}
    explicit FailedResultException(const char* message) : mMessage(message != nullptr ? message : "") {}

    const char* what() const noexcept override { return mMessage.c_str(); }

private:
    std::string mMessage;
};

// Every thrown framework exception: E first, ExceptionBase second.
template <class E>
class Exception : public E, public ExceptionBase
{
public:
    explicit Exception(const char* message) : E(message != nullptr ? message : "") {}
    explicit Exception(const std::string& message) : E(message) {}
};

// The allocation failure carries only the text "bad allocation".
template <>
class Exception<std::bad_alloc> : public std::bad_alloc, public ExceptionBase
{
public:
    Exception() noexcept = default;

    const char* what() const noexcept override { return "bad allocation"; }
};

// ---------------------------------------------------------------------------
// Message building (used by the throw-site macros)

// A piece of message text: a const char* (null reads as empty), a
// std::string or a std::string_view.
class ExceptionText
{
public:
    ExceptionText(const char* text) noexcept : mText(text != nullptr ? std::string_view(text) : std::string_view()) {}
    ExceptionText(const std::string& text) noexcept : mText(text) {}
    ExceptionText(std::string_view text) noexcept : mText(text) {}

    std::string_view View() const noexcept { return mText; }

private:
    std::string_view mText;
};

// "kind : reason : function : file : Line N"; the reason part is left out
// when hasReason is false.
std::string BuildExceptionMessage(std::string_view kind, bool hasReason, ExceptionText reason,
                                  ExceptionText function, const char* file, int line);

// The reason of a null-pointer failure: "Null Pointer : description".
std::string NullPointerReason(ExceptionText description);

namespace ExceptionKind
{
inline constexpr const char* LogicError = "Logic Error";
inline constexpr const char* RuntimeError = "Runtime Error";
inline constexpr const char* OutOfRange = "Out of Range";
inline constexpr const char* DomainError = "Domain Error";
inline constexpr const char* InvalidArgument = "Invalid Argument";
inline constexpr const char* FailedResult = "Failed Result";
} // namespace ExceptionKind

} // namespace SV

#define SV_DETAIL_THROW(E, kind, hasReason, reason, function) \
    throw ::SV::Exception<E>(                                 \
        ::SV::BuildExceptionMessage((kind), (hasReason), (reason), (function), __FILE__, __LINE__))

#define SV_THROW_LOGIC_ERROR(reason, function) \
    SV_DETAIL_THROW(std::logic_error, ::SV::ExceptionKind::LogicError, true, reason, function)
#define SV_THROW_LOGIC_ERROR_NO_REASON(function) \
    SV_DETAIL_THROW(std::logic_error, ::SV::ExceptionKind::LogicError, false, "", function)

#define SV_THROW_RUNTIME_ERROR(reason, function) \
    SV_DETAIL_THROW(std::runtime_error, ::SV::ExceptionKind::RuntimeError, true, reason, function)
#define SV_THROW_RUNTIME_ERROR_NO_REASON(function) \
    SV_DETAIL_THROW(std::runtime_error, ::SV::ExceptionKind::RuntimeError, false, "", function)

#define SV_THROW_OUT_OF_RANGE(reason, function) \
    SV_DETAIL_THROW(std::out_of_range, ::SV::ExceptionKind::OutOfRange, true, reason, function)
#define SV_THROW_OUT_OF_RANGE_NO_REASON(function) \
    SV_DETAIL_THROW(std::out_of_range, ::SV::ExceptionKind::OutOfRange, false, "", function)

#define SV_THROW_DOMAIN_ERROR(reason, function) \
    SV_DETAIL_THROW(std::domain_error, ::SV::ExceptionKind::DomainError, true, reason, function)
#define SV_THROW_DOMAIN_ERROR_NO_REASON(function) \
    SV_DETAIL_THROW(std::domain_error, ::SV::ExceptionKind::DomainError, false, "", function)

#define SV_THROW_INVALID_ARGUMENT(reason, function) \
    SV_DETAIL_THROW(std::invalid_argument, ::SV::ExceptionKind::InvalidArgument, true, reason, function)
#define SV_THROW_INVALID_ARGUMENT_NO_REASON(function) \
    SV_DETAIL_THROW(std::invalid_argument, ::SV::ExceptionKind::InvalidArgument, false, "", function)

#define SV_THROW_FAILED_RESULT(code, function)                                                 \
    SV_DETAIL_THROW(::SV::FailedResultException, ::SV::ExceptionKind::FailedResult, true,      \
                    ::SV::FormatResultCode(code), function)

#define SV_THROW_NULL_POINTER(description, function)                                           \
    SV_DETAIL_THROW(std::runtime_error, ::SV::ExceptionKind::RuntimeError, true,               \
                    ::SV::NullPointerReason(description), function)

#define SV_THROW_BAD_ALLOC() throw ::SV::Exception<std::bad_alloc>()

#define SV_THROW_IF_FAILED(expression, function)                    \
    do                                                              \
    {                                                               \
        const ::SV::SVRESULT svThrowIfFailedCode_ = (expression);   \
        if (::SV::IsFailedResult(svThrowIfFailedCode_))             \
            SV_THROW_FAILED_RESULT(svThrowIfFailedCode_, function); \
    } while (false)
