// What the renderers need of the application, before and without one.
//
// The OpenGL renderer shows its errors in a message box, takes its error
// texts from the framework string table the application holds, and its text
// falls back to the application's default font.  The framework application
// names its own services here when it is made and takes them back when it
// goes; until then small defaults answer:
//   - the message box writes its caption and text to the standard error
//     stream and answers 1 (OK);
//   - the framework strings are the program's "FRAMEWORK_STRINGS" table,
//     "Framework", read from the program's resources in English (0x0009) on
//     first use;
//   - the default font is "Arial", 8.25 points, regular.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>
#include <functional>

namespace SV
{

class LFont;
class LStringTable;

namespace RenderServices
{

// Message-box types (the platform's values).
inline constexpr uint32_t kMessageBoxOk = 0x00000000;
inline constexpr uint32_t kMessageBoxIconWarning = 0x00000030;

using MessageBoxFunction =
    std::function<int32_t(const WideString& text, const WideString& caption, uint32_t type)>;
using StringTableFunction = std::function<RCPtr<LStringTable>()>;
using FontFunction = std::function<RCPtr<LFont>()>;

// Each setter returns the provider it replaces; an empty function goes back
// to the default.
MessageBoxFunction SetMessageBoxProvider(MessageBoxFunction provider);
StringTableFunction SetFrameworkStringsProvider(StringTableFunction provider);
FontFunction SetDefaultFontProvider(FontFunction provider);

int32_t ShowMessageBox(const WideString& text, const WideString& caption, uint32_t type);
// The framework string of id; the id itself when there is no such string.
WideString GetFrameworkString(const char16_t* id);
// The application's default font; never null.
RCPtr<LFont> GetDefaultFont();

} // namespace RenderServices

} // namespace SV
