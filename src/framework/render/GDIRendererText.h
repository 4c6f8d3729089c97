// Shut-down of the GDI renderer's text: the prepared fonts the text
// operations keep, and the platform's text engine with them.
#pragma once

namespace SV
{

// Drops the prepared fonts; the next text operation prepares them again.
void ReleaseGDITextFonts();

} // namespace SV
