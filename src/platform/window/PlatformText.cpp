/*
 * Converts text both ways between UTF-16 and UTF-8, treating a NUL as the end in either direction.
 * Towards UTF-8, surrogates are paired or replaced here, and each resulting code point is then
 * encoded by one helper. Towards UTF-16, this code only settles the length and leaves the decoding
 * to the WideString constructor.
 */
#include "platform/window/PlatformText.h"

#include <cstring>

namespace SV::Platform
{

namespace
{

// Expects a code point that is not a surrogate and not above U+10FFFF, since nothing is checked
// here. For example, U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendCodePoint(std::string& out, uint32_t c)
{
    if (c < 0x80)
    {
        out.push_back(char(c));
    }
    else if (c < 0x800)
    {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::string Utf8FromWide(const char16_t* text, size_t length)
{
    std::string out;
    if (text == nullptr)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length && text[i] != 0; ++i)
    {
        const uint32_t c = text[i];
        // The test of i + 1 against length comes before the read of the next unit, so a high
        // surrogate in the last place is never paired past the end. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            AppendCodePoint(out, 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00));
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
        {
            AppendCodePoint(out, 0xFFFD);
        }
        else
        {
            AppendCodePoint(out, c);
        }
    }
    return out;
}

std::string Utf8FromWide(const WideString& text)
{
    return Utf8FromWide(text.GetData(), text.GetLength());
}

WideString WideFromUtf8(const char* text, size_t length)
{
    if (text == nullptr || length == 0)
        return WideString();
    const void* nul = std::memchr(text, 0, length);
    if (nul != nullptr)
        length = size_t(static_cast<const char*>(nul) - text);
    // Stays one below kUpToNul, so that no real length reaches the constructor as that value.
    if (length > WideString::kUpToNul - 1)
        length = WideString::kUpToNul - 1;
    return WideString(text, uint32_t(length));
}

} // namespace SV::Platform
