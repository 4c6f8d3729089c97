/*
 * Implements the base of shared objects whose lifetime is a count of references, some of which may
 * be self references. Both counts sit in one atomic word, so a single load gives a matching pair.
 * AddRef and Release move the total, and the Release that brings it to zero deletes the object.
 */
#include "framework/objectbase/RefCountedObject.h"

#include <cstdlib>
#include <cxxabi.h>

#if __has_include("framework/objectbase/String.h")
#include "framework/objectbase/String.h"
#define SV_HAVE_STRING_HEADER 1
#endif

namespace SV
{

std::string GetTypeName(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (demangled == nullptr)
        return std::string(mangled);
    std::string name(demangled);
    // __cxa_demangle allocates the buffer with malloc, so it is freed here, after name has copied
    // the text.
    std::free(demangled);
    return name;
}

#ifdef SV_HAVE_STRING_HEADER
StringT<char16_t, char> LRefCountedObject::ToString() const
{
    std::string text("LRefCountedObject::ToString() not overridden. Returning TypeName: ");
    text += GetTypeName(typeid(*this));
    return StringT<char16_t, char>(text.c_str());
}
#endif

void LRefCountedObject::Undo()
{
    SV_THROW_LOGIC_ERROR("Undo() not implemented for RefCountedObject", "SV::LRefCountedObject::Undo");
}

int32_t LRefCountedObject::AddRef() noexcept
{
    return RefsOf(mCounts.fetch_add(1, std::memory_order_relaxed)) + 1;
}

int32_t LRefCountedObject::Release()
{
    const uint64_t counts = mCounts.load(std::memory_order_acquire);
    // True when one reference beyond the self references is left: with 3 references, 2 of them
    // self references, 3 - 2 == 1.
    if (RefsOf(counts) - SelfRefsOf(counts) == 1)
    {
        int32_t expected = 0;
        if (mCanDestroyGuard.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        {
            // The result is discarded; what counts is the total read again below. If it is not 1,
            // the guard reopens for a later Release.
            if (GetSelfRefCount() > 0)
                (void)CanDestroy();
            if (GetRefCount() != 1)
            {
                expected = 1;
                mCanDestroyGuard.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
            }
        }
    }

    const int32_t remaining = RefsOf(mCounts.fetch_sub(1, std::memory_order_acq_rel)) - 1;
    if (remaining == 0)
        delete this;
    // The object may be gone by now, so only the local is read.
    return remaining;
}

SVRESULT LRefCountedObject::CanDestroy()
{
    const uint64_t counts = mCounts.load(std::memory_order_acquire);
    if (SelfRefsOf(counts) != 0)
        return E_FAIL;
    return RefsOf(counts) == 1 ? S_OK : E_FAIL;
}

ConstRCPtr<LRefCountedObject> LRefCountedObject::CreateCopy() const
{
    SV_THROW_LOGIC_ERROR("CreateCopy() not implemented for RefCountedObject", "SV::LRefCountedObject::CreateCopy");
}

void LRefCountedObject::SetUnshareable(bool unshareable)
{
    // Throws before mShareable changes, so a refused call leaves the flag as it was.
    if (unshareable && GetRefCount() > 1)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LRefCountedObject::SetUnshareable");
    mShareable = !unshareable;
}

namespace Detail
{
void ThrowUnshareFailed(const std::type_info& type, const char* file, int line)
{
    const std::string name = GetTypeName(type);
    std::string function("SV::ConstRCPtr<");
    function += name;
    function += ',';
    function += name;
    function += " *>::Unshare";
    throw Exception<std::logic_error>(
        BuildExceptionMessage(ExceptionKind::LogicError, true, name, function, file, line));
}
} // namespace Detail

} // namespace SV
