// The font folders and family names of the system's font configuration
// (fontconfig's current configuration).
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace SV::Platform
{

// The font folders fontconfig knows, in its order: the configured folders
// and the folders found below them.  Empty when fontconfig has none (or
// cannot be initialised).
std::vector<std::string> GetFontFolders();

// The family of fontconfig's best match for a face name (UTF-8), e.g.
// "Liberation Sans" for "Arial" where that alias is configured.  Empty for
// an empty face or when nothing matches.
std::string MatchFontFamily(const std::string& face);

} // namespace SV::Platform
