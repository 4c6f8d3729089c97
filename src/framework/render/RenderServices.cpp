/*
 * Answers the renderers' requests for message boxes, framework strings and a default font. Each
 * service has a replaceable function object: when one is set the request goes to it, otherwise a
 * built-in default answers. The setters hand back the function they replace, so a caller can put
 * it back later.
 */
#include "framework/render/RenderServices.h"

#include "framework/render/Font.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"

#include <cstdio>
#include <utility>

namespace SV::RenderServices
{

namespace
{

MessageBoxFunction& MessageBoxProvider()
{
    static MessageBoxFunction provider;
    return provider;
}

StringTableFunction& StringsProvider()
{
    static StringTableFunction provider;
    return provider;
}

FontFunction& FontProvider()
{
    static FontFunction provider;
    return provider;
}

// The program's own framework strings, read once.
RCPtr<LStringTable> DefaultFrameworkStrings()
{
    static RCPtr<LStringTable> table;
    static bool loaded = false;
    if (!loaded)
    {
        // Set before the attempt, so a failed load is not tried again: the null table is kept, and
        // GetFrameworkString then answers with ids.
        loaded = true;
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Renderer"));
        const WideString resource = WideString(LControlFactory::kResourceFolder) +
                                    WideString(LControlFactory::kFrameworkStringsResource);
        try
        {
            if (factory->LoadStringTables(WideString(u"::NO_APPLICATION_STRINGS"), resource,
                                          LControlFactory::kLocaleEnglish) >= 0)
                table = factory->GetFrameworkStringTable();
        }
        catch (...)
        {
            // An exception from the load ends here, since callers may be asking for the text of an
            // error they are about to show.
            table = nullptr;
        }
    }
    return table;
}

} // namespace

MessageBoxFunction SetMessageBoxProvider(MessageBoxFunction provider)
{
    return std::exchange(MessageBoxProvider(), std::move(provider));
}

StringTableFunction SetFrameworkStringsProvider(StringTableFunction provider)
{
    return std::exchange(StringsProvider(), std::move(provider));
}

FontFunction SetDefaultFontProvider(FontFunction provider)
{
    return std::exchange(FontProvider(), std::move(provider));
}

int32_t ShowMessageBox(const WideString& text, const WideString& caption, uint32_t type)
{
    if (MessageBoxProvider())
        return MessageBoxProvider()(text, caption, type);
    // The default ignores type. Caption "Error" with text "No context" prints "Error: No context".
    std::fprintf(stderr, "%s: %s\n", NarrowFromWide(caption).GetData(), NarrowFromWide(text).GetData());
    return 1;
}

WideString GetFrameworkString(const char16_t* id)
{
    // A provider that returns null does not lead to the built-in table; the id is returned
    // instead.
    const RCPtr<LStringTable> table = StringsProvider() ? StringsProvider()() : DefaultFrameworkStrings();
    WideString text;
    if (table && table->GetString(id, text))
        return text;
    return WideString(id);
}

RCPtr<LFont> GetDefaultFont()
{
    RCPtr<LFont> font;
    if (FontProvider())
        font = FontProvider()();
    // Covers both a missing provider and one that returns null.
    if (!font)
        font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    return font;
}

} // namespace SV::RenderServices
