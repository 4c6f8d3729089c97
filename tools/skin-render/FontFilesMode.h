// skin-render's font-files mode: scans the system's font folders as the
// OpenGL renderer's text does and lists what it found.
#pragma once

#include <ostream>

namespace SkinRender
{

// Scans fontconfig's font folders and prints one line per file the family
// table names: family (UTF-8), tab, style ("regular", "bold", "italic" or
// "bold italic"), tab, path; families in the order found, each family's
// styles in that order.  0, or 1 with a message on standard error when the
// scan fails (no font folder).
int RunFontFilesMode(std::ostream& out);

} // namespace SkinRender
