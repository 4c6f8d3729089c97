// VariantEx: a Variant that keeps its owned bytes in a shared buffer and can
// be read as text.
//
// It changes three things of Variant:
//   - the bytes of a Buffer, String or List live in a reference-counted
//     LTextBuffer (framework/objectbase/Buffer.h) that other code may take
//     through GetBuffer and keep: every new owned value gets a new buffer,
//     and a buffer is never written after the value has let go of it;
//   - a String converts to numbers and booleans by parsing its text (not by
//     its length);
//   - every value has a readable text (ToString), lists laid out on lines.
//
// Text parsing is locale-free (StringOperations.h): integers as _wtoi and
// _atoi64 parse them (blanks, sign, decimal digits; out of range gives the
// nearest value of the range), floating point as _wtof (no hexadecimal,
// "inf" or "nan"); text that is no number gives 0.  ToBool of a String is
// true exactly for "True" in any ASCII case.
//
// A VariantEx is a value used by one thread at a time; only its buffer's
// reference count may be touched by several threads.
#pragma once

#include "framework/objectbase/Buffer.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

template <typename T>
class Array;

class VariantEx : public Variant, public IStringable
{
public:
    // Empty, no buffer.
    VariantEx() = default;
    // A copy of value; owned bytes are copied into a new buffer.
    VariantEx(const Variant& value);
    VariantEx(const VariantEx& other);
    ~VariantEx() override;

    VariantEx& operator=(const VariantEx& other)
    {
        Assign(other);
        return *this;
    }
    VariantEx& operator=(const Variant& other)
    {
        Assign(other);
        return *this;
    }

    // --- Conversions: text parsing for a String, Variant's for the rest ------
    bool ToBool() const override;
    int8_t ToInt8() const override;
    int16_t ToInt16() const override;
    int32_t ToInt32() const override;
    int64_t ToInt64() const override;
    uint8_t ToUInt8() const override;
    uint16_t ToUInt16() const override;
    uint32_t ToUInt32() const override;
    uint64_t ToUInt64() const override;
    float ToFloat() const override;
    double ToDouble() const override;

    // --- Storage: a new zero-filled LTextBuffer of n bytes per owned value ----
    uint8_t* AllocateStorage(uint32_t n) override;
    // Releases the buffer (p is not examined; nothing for null).
    void FreeStorage(uint8_t* p) override;

    // The buffer of a Buffer or String value (a Buffer of no bytes gets an
    // empty buffer, never null).  Any other type throws "Runtime Error"
    // (SV::VariantEx::GetBuffer).
    const RCPtr<LIBuffer>& GetBuffer() const;

    // A String holding a copy of the text's buffer; returns String.
    VariantType SetString(const StringT<char, char16_t>& text);
    using Variant::SetString;

    // The text of the value (IStringable): ToString(-1).
    StringT<char16_t, char> ToString() const override;
    // The text of the value:
    //   Empty "<empty>"; Bool "true"/"false"; 8-, 16- and 32-bit integers
    //   "5 (0x05)" with the value sign-extended in both places ("-1
    //   (0xFFFFFFFF)"); Float and Double six decimals; Int64 "-5
    //   (0xFFFFFFFFFFFFFFFB)"; UInt64 hexadecimal only; the buffer types the
    //   data address in hexadecimal; String its text; List ToListString
    //   (indent, negative taken as 0).
    StringT<char16_t, char> ToString(int32_t indent) const;
    // A List laid out on lines: "array(2):", then per entry a line feed, two
    // blanks per level, "[i] " and the entry's text (a nested list opens a
    // deeper block); "<empty array>" without entries; ToString(-1) for any
    // other type.  Lists nested deeper than kMaxListTextDepth show only their
    // entry count.
    virtual StringT<char16_t, char> ToListString(int32_t indent) const;

    static constexpr int32_t kMaxListTextDepth = 32;

    // The entries of list, one value per element, each with its own buffer:
    // 0 (no elements for Empty), or E_INVALIDARG (out empty) when list is
    // neither Empty nor a List.
    static SVRESULT ToArray(const VariantEx& list, Array<VariantEx>& out);

private:
    // The String's text bytes up to its first NUL (never past its size).
    template <typename Parse>
    auto ParseText(Parse parse) const;
    StringT<char16_t, char> ListText(int32_t indent, int32_t depth) const;

    mutable RCPtr<LIBuffer> mBuffer;
};

} // namespace SV
