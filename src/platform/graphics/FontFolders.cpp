/*
 * Asks fontconfig's current configuration which folders hold fonts and which family best matches a
 * face name, and copies the answers into standard strings, so callers hold no fontconfig objects.
 */
#include "platform/graphics/FontFolders.h"

#include <fontconfig/fontconfig.h>

namespace SV::Platform
{

std::vector<std::string> GetFontFolders()
{
    std::vector<std::string> folders;
    FcConfig* config = FcConfigGetCurrent();
    if (config == nullptr)
        return folders;
    FcStrList* list = FcConfigGetFontDirs(config);
    if (list == nullptr)
        return folders;
    // The strings remain fontconfig's, so each is copied before the list is released.
    while (FcChar8* folder = FcStrListNext(list))
        folders.emplace_back(reinterpret_cast<const char*>(folder));
    FcStrListDone(list);
    return folders;
}

std::string MatchFontFamily(const std::string& face)
{
    std::string family;
    if (face.empty())
        return family;
    FcConfig* config = FcConfigGetCurrent();
    FcPattern* pattern = FcPatternCreate();
    if (config == nullptr || pattern == nullptr)
    {
        if (pattern != nullptr)
            FcPatternDestroy(pattern);
        return family;
    }
    // The name goes in as a family, not through the name parser, so that
    // characters such as '-' or ':' in it stay part of the name.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Both substitutions must precede the match: the first applies the configured aliases, the
    // second fills in what the pattern leaves unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return family;
    FcChar8* name = nullptr;
    // The name points into the match, so it has to be copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
        family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
    return family;
}

} // namespace SV::Platform
