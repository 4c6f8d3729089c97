/*
 * Implements a string whose text lives in a reference-counted buffer, once for char16_t and once
 * for char, with the UTF-16 and UTF-8 conversions between the two. While a string is unlocked its
 * buffer holds exactly the text and one NUL, so copies share it, and empty strings share one
 * common buffer. Lock makes the buffer private and unshareable for writing through a raw pointer;
 * until Unlock trims it back, the text ends at the first NUL and the rest is spare room. Assigning
 * and appending therefore take one path for unlocked strings, which may swap buffers, and another
 * for locked ones, which keep theirs.
 */
#include "framework/objectbase/String.h"

#include "framework/objectbase/TextConversion.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace SV
{

namespace
{

// Never reads text[max], so the text needs no NUL when max bounds it: "abcd" with max 3 gives 3.
template <typename C>
uint32_t LengthUpTo(const C* text, uint32_t max)
{
    uint32_t n = 0;
    while (n < max && text[n] != C(0))
        ++n;
    return n;
}

// A new text buffer of chars characters.
template <typename C>
RCPtr<LIBuffer> NewTextBuffer(uint64_t chars, bool zeroFill)
{
    // The product is formed in 64 bits because 0x80000000 wide characters make 0x100000000 bytes,
    // which would wrap to 0 in 32 bits and pass the test.
    const uint64_t bytes = chars * sizeof(C);
    if (bytes > UINT32_MAX)
        SV_THROW_BAD_ALLOC();
    return LTextBuffer::Create(static_cast<uint32_t>(bytes), 0, zeroFill);
}

template <typename C>
const char* LockFunctionName()
{
    if constexpr (std::is_same_v<C, char16_t>)
        return "SV::StringT<char16_t,char>::Lock";
    else
        return "SV::StringT<char,char16_t>::Lock";
}

// Trims a freshly converted buffer to its text and NUL, or replaces it by the
// shared empty buffer when the text is empty.
template <typename C>
void TrimConverted(RCPtr<LIBuffer>& out, uint64_t capacityChars, const RCPtr<LIBuffer>& empty)
{
    const C* chars = reinterpret_cast<const C*>(out->GetData());
    // The cast loses nothing: NewTextBuffer has already refused a capacity of more than UINT32_MAX
    // bytes.
    const uint32_t len = LengthUpTo(chars, static_cast<uint32_t>(capacityChars));
    if (len == 0)
        out = empty;
    else
        out->SetSize(static_cast<uint32_t>((static_cast<uint64_t>(len) + 1) * sizeof(C)));
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

template <typename C, typename O>
const StringT<C, O>& StringT<C, O>::EmptyString()
{
    // Built on first use and never destroyed, so strings that live in static
    // objects may be copied and released in any order at exit.
    static const StringT* const empty = new StringT(C(0));
    return *empty;
}

template <typename C, typename O>
StringT<C, O>::StringT() : mBuffer(EmptyString().mBuffer)
{
}

// EmptyString builds its string through this constructor, so it must not use EmptyString itself. A
// NUL gives one character, any other c two; the zero fill supplies the closing NUL.
template <typename C, typename O>
StringT<C, O>::StringT(C c) : mBuffer(NewTextBuffer<C>(c == C(0) ? 1 : 2, true))
{
    Chars()[0] = c;
}

// Copies len characters and adds the NUL, so text needs none of its own. With len 0 text is not
// read and may be null.
template <typename C, typename O>
RCPtr<LIBuffer> StringT<C, O>::MakeBuffer(const C* text, uint32_t len)
{
    if (len == 0)
        return EmptyString().mBuffer;
    RCPtr<LIBuffer> buffer = NewTextBuffer<C>(static_cast<uint64_t>(len) + 1, false);
    C* chars = reinterpret_cast<C*>(buffer->GetData());
    std::memcpy(chars, text, static_cast<size_t>(len) * sizeof(C));
    chars[len] = C(0);
    return buffer;
}

template <typename C, typename O>
StringT<C, O>::StringT(const C* text, uint32_t max)
    : mBuffer(MakeBuffer(text, text == nullptr ? 0 : LengthUpTo(text, max)))
{
}

// Assign works on an existing string, so the buffer must be set before it runs.
template <typename C, typename O>
StringT<C, O>::StringT(const O* text, uint32_t max) : mBuffer(EmptyString().mBuffer)
{
    Assign(text, max);
}

// A locked source may still be written through its Lock pointer, so its text up to the first NUL
// is copied instead of sharing the buffer.
template <typename C, typename O>
StringT<C, O>::StringT(const StringT& other)
    : mBuffer(other.IsLocked() ? MakeBuffer(other.Chars(), other.GetLength()) : other.mBuffer)
{
}

template <typename C, typename O>
StringT<C, O>::StringT(const OtherString& other)
{
    if constexpr (kWide)
        WideFromNarrow(mBuffer, other.GetData(), -1);
    else
        NarrowFromWide(mBuffer, other.GetData(), -1);
}

// The text ends at the first zero byte or at the buffer's end. "abc" plus NUL in 4 bytes is shared
// (3 + 1 == 4); "ab" plus two NULs, or "abc" in 3 bytes, is copied. A null buffer gives the empty
// string.
template <typename C, typename O>
RCPtr<LIBuffer> StringT<C, O>::BufferFromBytes(const ConstRCPtr<LIBuffer>& buffer)
{
    const char* bytes = buffer ? buffer->GetData() : nullptr;
    const uint32_t size = bytes != nullptr ? buffer->GetSize() : 0;
    const void* nul = size != 0 ? std::memchr(bytes, 0, size) : nullptr;
    const uint32_t len = nul != nullptr ? static_cast<uint32_t>(static_cast<const char*>(nul) - bytes) : size;
    // Shared only when it already holds exactly the text and its NUL, so the
    // giver's buffer is never changed; any other is copied.
    if (len != 0 && buffer->IsShareable() && len + 1 == size)
        return RCPtr<LIBuffer>(const_cast<LIBuffer*>(buffer.Get()));
    if constexpr (kWide)
        return EmptyString().mBuffer; // not used: only the narrow string reads bytes
    else
        return MakeBuffer(bytes, len);
}

template <typename C, typename O>
StringT<C, O>::~StringT() = default;

// ---------------------------------------------------------------------------
// Assignment

template <typename C, typename O>
StringT<C, O>& StringT<C, O>::operator=(const StringT& other)
{
    // Buffers are shared only when both sides are unlocked. A locked target keeps its own buffer
    // and takes the characters into it, and a locked source has its characters copied.
    if (!IsLocked() && !other.IsLocked())
    {
        mBuffer = other.mBuffer;
        return *this;
    }
    const uint32_t len = other.GetLength();
    if (len == 0)
        Clear();
    else
        Assign(other.Chars(), len);
    return *this;
}

template <typename C, typename O>
StringT<C, O>& StringT<C, O>::operator=(const C* text)
{
    Assign(text, kUpToNul);
    return *this;
}

template <typename C, typename O>
void StringT<C, O>::ShareEmpty()
{
    mBuffer = EmptyString().mBuffer;
}

template <typename C, typename O>
void StringT<C, O>::Clear()
{
    // A locked string keeps its area, so the Lock pointer stays usable. An unlocked one changes
    // buffers instead of writing, since other strings may share the old one.
    if (IsLocked())
        Chars()[0] = C(0);
    else
        ShareEmpty();
}

template <typename C, typename O>
void StringT<C, O>::AssignLocked(const C* text, uint32_t len)
{
    // Strictly less, to leave room for the NUL: with capacity 8, 7 characters fit and 8 make the
    // area grow to 9. After growing, a pointer from an earlier Lock may no longer be valid.
    if (len < CapacityChars())
    {
        std::memmove(Chars(), text, static_cast<size_t>(len) * sizeof(C));
        Chars()[len] = C(0);
        return;
    }
    // The text does not fit: grow the locked area to it.  The text may lie in
    // this very buffer, which the resize can move.
    const uint64_t bytes = (static_cast<uint64_t>(len) + 1) * sizeof(C);
    if (bytes > UINT32_MAX)
        SV_THROW_BAD_ALLOC();
    const std::basic_string<C> copy(text, len);
    mBuffer->SetSize(static_cast<uint32_t>(bytes));
    std::memcpy(Chars(), copy.data(), static_cast<size_t>(len) * sizeof(C));
    Chars()[len] = C(0);
}

template <typename C, typename O>
SVRESULT StringT<C, O>::Assign(const C* text, uint32_t max)
{
    if (text == nullptr || text[0] == C(0) || max == 0)
    {
        Clear();
        return S_OK;
    }
    // When unlocked, the new buffer is filled before the assignment releases the old one, so text
    // may point into this string.
    const uint32_t len = LengthUpTo(text, max);
    if (IsLocked())
        AssignLocked(text, len);
    else
        mBuffer = MakeBuffer(text, len);
    return S_OK;
}

template <typename C, typename O>
SVRESULT StringT<C, O>::Assign(const O* text, uint32_t max)
{
    if (text == nullptr || text[0] == O(0) || max == 0)
    {
        Clear();
        return S_OK;
    }
    // The conversions take an int count and read a negative one as "up to the NUL", so the length
    // is capped before the cast.
    uint32_t len = LengthUpTo(text, max);
    if (len > static_cast<uint32_t>(INT_MAX))
        len = static_cast<uint32_t>(INT_MAX);
    RCPtr<LIBuffer> converted;
    if constexpr (kWide)
        WideFromNarrow(converted, text, static_cast<int>(len));
    else
        NarrowFromWide(converted, text, static_cast<int>(len));
    // Both conversions leave an exact buffer, so the size gives the length: 8 bytes of wide text
    // are 4 characters, less the NUL 3.
    const uint32_t convertedLength = converted->GetSize() / static_cast<uint32_t>(sizeof(C)) - 1;
    if (!IsLocked())
        mBuffer = converted;
    else if (convertedLength == 0)
        Clear();
    else
        AssignLocked(reinterpret_cast<const C*>(converted->GetData()), convertedLength);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Access and locking

template <typename C, typename O>
uint32_t StringT<C, O>::GetLength() const
{
    // An unlocked buffer is exact, so no scan is needed. A locked area without a NUL counts as
    // full to its last character.
    if (!IsLocked())
        return CapacityChars() - 1;
    return LengthUpTo(Chars(), CapacityChars());
}

// n counts characters including the NUL; 0 keeps the present size. Lock(10) on wide "abc" grows 8
// bytes to 20 and zeroes the new 12, while Lock(2) cuts the text to "a". Returns null when already
// locked.
template <typename C, typename O>
C* StringT<C, O>::Lock(uint32_t n)
{
    if (IsLocked())
        return nullptr;
    const uint64_t count = n != 0 ? n : static_cast<uint64_t>(GetLength()) + 1;
    const uint64_t bytes = count * sizeof(C);
    if (bytes > UINT32_MAX)
        SV_THROW_BAD_ALLOC();

    // The copy must come first, because SetUnshareable throws while a second reference exists. It
    // also protects the common empty buffer, on which EmptyString's own string holds a permanent
    // reference.
    if (mBuffer->GetRefCount() > 1)
    {
        RCPtr<LIBuffer> copy = mBuffer->CopyRange(static_cast<uint32_t>(bytes), 0);
        if (!copy)
            SV_THROW_RUNTIME_ERROR_NO_REASON(LockFunctionName<C>());
        mBuffer = std::move(copy);
    }
    mBuffer->SetUnshareable(true);

    // Read only now, since the copy above may have replaced the buffer; zeroing starts where the
    // current one ends.
    const uint32_t oldSize = mBuffer->GetSize();
    mBuffer->SetSize(static_cast<uint32_t>(bytes));
    if (bytes > oldSize)
        std::memset(mBuffer->GetData() + oldSize, 0, static_cast<size_t>(bytes - oldSize));
    Chars()[count - 1] = C(0);
    return Chars();
}

template <typename C, typename O>
SVRESULT StringT<C, O>::Unlock()
{
    if (!IsLocked())
        return S_FALSE;
    // Lock(10) filled with "abcd" shrinks to 5 characters; Lock(4) filled with the same four grows
    // to 5. The buffer becomes shareable only once it is exact again.
    const uint32_t len = GetLength();
    if (len == 0)
    {
        // The private buffer is dropped together with its unshareable mark, so the mark need not
        // be cleared.
        ShareEmpty();
        return S_OK;
    }
    // The area may have been filled to its last character without a NUL;
    // the trimmed buffer always ends in one.
    mBuffer->SetSize(static_cast<uint32_t>((static_cast<uint64_t>(len) + 1) * sizeof(C)));
    Chars()[len] = C(0);
    mBuffer->SetUnshareable(false);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Appending

template <typename C, typename O>
StringT<C, O>& StringT<C, O>::operator+=(const StringT& other)
{
    if (other.IsEmpty())
        return *this;
    // Nothing to join: the assignment can share other's buffer instead of copying.
    if (IsEmpty() && !IsLocked())
        return *this = other;

    const uint32_t len = GetLength();
    const uint32_t otherLen = other.GetLength();
    const uint64_t total = static_cast<uint64_t>(len) + otherLen + 1;
    if (total * sizeof(C) > UINT32_MAX)
        SV_THROW_BAD_ALLOC();

    // A string locked by the caller stays locked; one locked only for this append is unlocked at
    // the end. Appending "ab" to itself gives total 5: the resized area still begins with "ab",
    // which is copied to position 2.
    const bool wasLocked = IsLocked();
    C* p;
    if (!wasLocked)
    {
        p = Lock(static_cast<uint32_t>(total));
    }
    else
    {
        mBuffer->SetSize(static_cast<uint32_t>(total * sizeof(C)));
        p = Chars();
    }
    // other's characters are read only now: other may be this string.
    std::memmove(p + len, other.Chars(), static_cast<size_t>(otherLen) * sizeof(C));
    p[len + otherLen] = C(0);
    if (!wasLocked)
        Unlock();
    return *this;
}

template <typename C, typename O>
StringT<C, O>& StringT<C, O>::operator+=(C c)
{
    if (c == C(0))
        return *this;
    return *this += StringT(c);
}

template <typename C, typename O>
StringT<C, O> StringT<C, O>::operator+(const StringT& other) const
{
    // The result may share this string's buffer at first; the append locks it, which makes a
    // private copy, so this string does not change.
    StringT result(*this);
    result += other;
    return result;
}

// ---------------------------------------------------------------------------
// Conversion

SVRESULT NarrowFromWide(RCPtr<LIBuffer>& out, const char16_t* text, int count)
{
    if (text == nullptr || text[0] == u'\0')
    {
        out = NarrowString::EmptyString().mBuffer;
        return S_OK;
    }
    // A negative count includes the NUL in the units to convert; otherwise exactly count units are
    // read and the text needs no NUL.
    const uint64_t units = count < 0 ? static_cast<uint64_t>(LengthUpTo(text, UINT32_MAX)) + 1
                                     : static_cast<uint64_t>(count);
    // One UTF-16 unit needs at most 3 UTF-8 bytes and a surrogate pair 4, so 4 per unit is enough.
    // A single U+00E9 gets 5 bytes, uses 2 and is trimmed to 3. The zero fill marks where the text
    // ends for TrimConverted.
    const uint64_t capacity = units * 4 + 1;
    out = NewTextBuffer<char>(capacity, true);

    const char16_t* source = text;
    char* target = out->GetData();
    const int result = ConvertUtf16ToUtf8(source, text + units, target, out->GetData() + units * 4,
                                          kConversionLenient);
    out->GetData()[units * 4] = '\0';
    TrimConverted<char>(out, capacity, NarrowString::EmptyString().mBuffer);
    // On E_FAIL, out still holds a usable string with the text converted so far.
    return result == kConversionOk ? S_OK : E_FAIL;
}

SVRESULT WideFromNarrow(RCPtr<LIBuffer>& out, const char* text, int count)
{
    if (text == nullptr || text[0] == '\0')
    {
        out = WideString::EmptyString().mBuffer;
        return S_OK;
    }
    const uint64_t bytes = count < 0 ? static_cast<uint64_t>(LengthUpTo(text, UINT32_MAX)) + 1
                                     : static_cast<uint64_t>(count);
    const uint64_t capacity = bytes + 1;
    out = NewTextBuffer<char16_t>(capacity, true);

    // Every input byte gives at most one unit, a replacement included, so the
    // target never runs out.
    const char* source = text;
    const char* sourceEnd = text + bytes;
    char16_t* begin = reinterpret_cast<char16_t*>(out->GetData());
    char16_t* target = begin;
    char16_t* targetEnd = begin + bytes;
    bool failed = false;
    for (;;)
    {
        // The call moves source and target forward, so after a stop the loop writes one
        // replacement, skips the ill-formed bytes and resumes there. If it stops at FF in 'a', FF,
        // 'b', the result is 'a', a replacement and 'b', returned with E_FAIL.
        const int result = ConvertUtf8ToUtf16(source, sourceEnd, target, targetEnd, kConversionLenient);
        if (result == kConversionOk)
            break;
        failed = true;
        if (result == kTargetFull)
            break; // cannot happen with the target sized as above
        *target++ = kReplacementCharacter;
        source += GetIllFormedUtf8Length(source, sourceEnd);
    }
    begin[bytes] = u'\0';
    TrimConverted<char16_t>(out, capacity, WideString::EmptyString().mBuffer);
    return failed ? E_FAIL : S_OK;
}

// Converts through the constructor, so the caller gets the text but not whether the conversion
// failed.
NarrowString NarrowFromWide(const WideString& text)
{
    return NarrowString(text);
}

WideString WideFromNarrow(const NarrowString& text)
{
    return WideString(text);
}

std::string NarrowStdString(const WideString& text)
{
    // The temporary lives to the end of the full expression, long enough for std::string to copy
    // its characters.
    return std::string(NarrowString(text).GetData());
}

// The members are defined in this source file, so these lines supply the code other files link to.
// They must follow the definitions, because only members defined by this point are instantiated.
template class StringT<char16_t, char>;
template class StringT<char, char16_t>;

} // namespace SV
