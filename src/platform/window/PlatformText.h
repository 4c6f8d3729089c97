// Text between the program (UTF-16) and GTK (UTF-8).
#pragma once

#include "framework/objectbase/String.h"

#include <cstddef>
#include <string>

namespace SV::Platform
{

// Well-formed UTF-8 of UTF-16 text up to its first NUL: an unpaired surrogate
// becomes U+FFFD (GTK refuses ill-formed UTF-8).
std::string Utf8FromWide(const char16_t* text, size_t length);
std::string Utf8FromWide(const WideString& text);

// The program's text from outside UTF-8, up to its first NUL: every
// ill-formed sequence becomes U+FFFD, so nothing is cut.
WideString WideFromUtf8(const char* text, size_t length);

} // namespace SV::Platform
