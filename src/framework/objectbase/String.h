// The framework's string: a value type whose copies share one
// reference-counted buffer of characters.
//
//   StringT<char16_t, char>   wide text, UTF-16; lengths and indexes count
//                             code units (a surrogate pair counts as 2)
//   StringT<char, char16_t>   narrow text, UTF-8; lengths count bytes
//
// Storage.  The characters live in an LTextBuffer (framework/objectbase/
// Buffer.h) held by a counted pointer that is never null.  The text is the
// buffer's characters up to the first NUL.  The buffer's shareable flag is the
// string's lock state:
//   - unlocked (the normal state): the buffer holds exactly the text and one
//     NUL, and any number of strings may hold it.  A shared buffer is never
//     written: every change builds a new buffer or goes through Lock.
//   - locked (between Lock and Unlock): the buffer belongs to this string
//     alone; its size is the capacity Lock chose and the text ends at the
//     first NUL inside it.  A counted pointer that takes a locked buffer gets
//     a copy, so a locked buffer is never shared.
// Copying an unlocked string shares its buffer; copying a locked string copies
// its text into a new unlocked buffer.
//
// All empty strings share the buffer of EmptyString() (no allocation), except
// a string constructed from the character 0, which owns a buffer of one NUL.
//
// Pointers from GetData and Lock stay valid only while the string holds the
// same buffer, that is until the string is next changed or destroyed.
//
// Locked strings.  Text assigned to a locked string is written into its locked
// area; text that does not fit grows the area to the text (the string stays
// locked, and earlier Lock pointers are then stale).  A narrow string made
// from a byte buffer never changes that buffer.
//
// Conversion.  NarrowFromWide and WideFromNarrow convert between UTF-16 and
// UTF-8 (framework/objectbase/TextConversion.h, lenient mode).  Wide to narrow
// encodes an unpaired surrogate as its own three-byte sequence.  Narrow to
// wide replaces every ill-formed or cut-off sequence of UTF-8 by U+FFFD and goes
// on, so bad input never truncates the text; the routine then reports E_FAIL.
// The constructors and assignments keep the converted text and ignore the
// code.
//
// A string object is used by one thread at a time; strings that share a
// buffer may live on different threads.
#pragma once

#include "framework/objectbase/Buffer.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/StringOperations.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace SV
{

template <typename CharT, typename OtherCharT>
class StringT : public StringOperations<CharT, OtherCharT>
{
    static_assert((std::is_same_v<CharT, char16_t> && std::is_same_v<OtherCharT, char>) ||
                      (std::is_same_v<CharT, char> && std::is_same_v<OtherCharT, char16_t>),
                  "StringT exists as StringT<char16_t, char> and StringT<char, char16_t>");

    static constexpr bool kWide = std::is_same_v<CharT, char16_t>;

public:
    using CharType = CharT;
    using OtherCharType = OtherCharT;
    using OtherString = StringT<OtherCharT, CharT>;

    // A character count that means "up to the terminating NUL".
    static constexpr uint32_t kUpToNul = 0x7FFFFFFE;

    // The empty string whose buffer all empty strings share.
    static const StringT& EmptyString();

    // Empty, sharing EmptyString's buffer.
    StringT();
    // The one-character text c in a new buffer; for c = 0 an empty string
    // with a buffer of its own.
    explicit StringT(CharT c);
    // The characters of text up to its NUL, at most max of them; a null or
    // empty text gives the shared empty buffer.
    StringT(const CharT* text, uint32_t max = kUpToNul);
    StringT(std::nullptr_t) : StringT() {}
    // Text of the other width (UTF-8 for the wide string, UTF-16 for the
    // narrow one), converted; max counts the other width's characters.
    StringT(const OtherCharT* text, uint32_t max = kUpToNul);
    // Shares other's buffer when it is unlocked, else copies its text.
    StringT(const StringT& other);
    // The other width's text, converted.
    StringT(const OtherString& other);
    // Narrow only: the bytes of buffer up to its first NUL (or all of them).
    // An unlocked buffer that already ends in its only NUL is shared; any
    // other is copied.  The given buffer never changes.  Null gives empty.
    explicit StringT(const ConstRCPtr<LIBuffer>& buffer)
        requires(!kWide)
        : mBuffer(BufferFromBytes(buffer))
    {
    }

    virtual ~StringT();

    // Shares other's buffer when both strings are unlocked; otherwise copies
    // other's text (into the locked area when this string is locked).
    StringT& operator=(const StringT& other);
    StringT& operator=(const CharT* text);

    // The characters of text up to its NUL, at most max of them.  Null, empty
    // or max 0 give the empty text (a locked string keeps its area).
    SVRESULT Assign(const CharT* text, uint32_t max = kUpToNul);
    // The same for text of the other width; max counts its characters.
    SVRESULT Assign(const OtherCharT* text, uint32_t max = kUpToNul);

    // The empty text: an unlocked string shares EmptyString's buffer; a locked
    // string gets NUL at its first position and stays locked.
    void Clear();

    // The NUL-terminated characters; never null.
    const CharT* GetData() const { return Chars(); }
    // Characters before the terminator.
    uint32_t GetLength() const;
    bool IsEmpty() const { return Chars()[0] == CharT(0); }
    bool IsLocked() const { return !mBuffer->IsShareable(); }

    // A writable area of n characters (n = 0: length + 1) holding the text,
    // cut to n - 1 characters when longer, and NUL-terminated; the rest of
    // the area is NUL.  Gives the string a private buffer first when it
    // shares one.  Null when the string is locked already.  The caller may
    // write up to n - 1 characters and a NUL.
    CharT* Lock(uint32_t n = 0);
    // Ends a lock: 0, or 1 when the string was not locked.  The buffer is
    // trimmed to the text; an empty text shares EmptyString's buffer again.
    SVRESULT Unlock();

    // The buffer, for code that hands the characters on as bytes.  A locked
    // buffer comes back as a copy.
    ConstRCPtr<LIBuffer> GetBuffer() const { return mBuffer; }

    // The other width's form of the text.
    OtherString ToNarrow() const
        requires(kWide)
    {
        return OtherString(*this);
    }
    OtherString ToWide() const
        requires(!kWide)
    {
        return OtherString(*this);
    }

    // Appends other's text.  An unlocked string ends with a buffer of exactly
    // the joined text; a locked one stays locked with an area of exactly the
    // joined text and its NUL.  Appending a string to itself doubles it.
    StringT& operator+=(const StringT& other);
    // Appends one character (nothing for 0).
    StringT& operator+=(CharT c);
    // Wide string only: appends c taken as one byte of UTF-8 text, as Append
    // does (the ASCII character; nothing for a byte of 0x80 or above).
    template <typename Byte>
        requires(kWide && std::is_same_v<Byte, char>)
    StringT& operator+=(Byte c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 ? (*this += static_cast<CharT>(byte)) : *this;
    }
    // This text followed by other's.
    StringT operator+(const StringT& other) const;

private:
    friend SVRESULT NarrowFromWide(RCPtr<LIBuffer>& out, const char16_t* text, int count);
    friend SVRESULT WideFromNarrow(RCPtr<LIBuffer>& out, const char* text, int count);

    CharT* Chars() const { return reinterpret_cast<CharT*>(mBuffer->GetData()); }
    uint32_t CapacityChars() const { return mBuffer->GetSize() / static_cast<uint32_t>(sizeof(CharT)); }
    // A buffer holding len characters of text and a NUL (the shared empty
    // buffer for len 0).
    static RCPtr<LIBuffer> MakeBuffer(const CharT* text, uint32_t len);
    // The buffer of a narrow string made from a byte buffer.
    static RCPtr<LIBuffer> BufferFromBytes(const ConstRCPtr<LIBuffer>& buffer);
    void ShareEmpty();
    void AssignLocked(const CharT* text, uint32_t len);

    RCPtr<LIBuffer> mBuffer;
};

using WideString = StringT<char16_t, char>;
using NarrowString = StringT<char, char16_t>;

// out receives a buffer holding the UTF-8 form of the first count UTF-16
// units of text (count < 0: the whole text with its NUL), trimmed to the
// converted text and its NUL.  0, or E_FAIL when the conversion stopped early
// (the range ends on a high surrogate); what came before is kept.  A null or
// empty text gives the narrow EmptyString's buffer.
SVRESULT NarrowFromWide(RCPtr<LIBuffer>& out, const char16_t* text, int count);

// out receives a buffer holding the UTF-16 form of the first count bytes of
// UTF-8 text (count < 0: the whole text with its NUL), trimmed to the
// converted text and its NUL.  Every ill-formed or cut-off sequence of UTF-8
// becomes U+FFFD and conversion goes on; then the result is E_FAIL, else 0.
// A null or empty text gives the wide EmptyString's buffer.
SVRESULT WideFromNarrow(RCPtr<LIBuffer>& out, const char* text, int count);

// The same conversions from string to string.
NarrowString NarrowFromWide(const WideString& text);
WideString WideFromNarrow(const NarrowString& text);
// The narrow form of text up to its first NUL, as a standard string.
std::string NarrowStdString(const WideString& text);

// The characters of text (its whole length) as a standard view or string.
inline std::u16string_view View(const WideString& text)
{
    return std::u16string_view(text.GetData(), text.GetLength());
}
inline std::u16string ToU16(const WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

// The text of a string (a copy sharing its buffer).
inline WideString StringToString(const WideString& text)
{
    return text;
}

extern template class StringT<char16_t, char>;
extern template class StringT<char, char16_t>;

} // namespace SV
