/*
 * Scans for font files and writes one tab-separated line of family, style and path for each style
 * that has a file, with errors kept to stderr.
 */
#include "FontFilesMode.h"

#include "framework/objectbase/String.h"
#include "framework/render/FontFileInfo.h"

#include <cstdio>

namespace SkinRender
{

int RunFontFilesMode(std::ostream& out)
{
    using SV::LFontFileInfo;
    if (SV::IsFailedResult(LFontFileInfo::Scan()))
    {
        std::fprintf(stderr, "skin-render: no font folder to scan (fontconfig names none)\n");
        return 1;
    }
    static const char* const kStyles[4] = {"regular", "bold", "italic", "bold italic"};
    for (const SV::RCPtr<LFontFileInfo>& info : LFontFileInfo::GetFamilies())
    {
        const SV::NarrowString family = SV::NarrowFromWide(info->family);
        // The style number also indexes kStyles, so both orders must agree: 3 is "bold italic".
        for (int32_t style = 0; style < 4; ++style)
        {
            const std::string& path = info->GetPath(style);
            if (!path.empty())
                out << family.GetData() << '\t' << kStyles[style] << '\t' << path << '\n';
        }
    }
    // Flushed before the test below, so that a write failing only now still returns 1.
    out.flush();
    LFontFileInfo::ClearTables();
    if (!out)
    {
        std::fprintf(stderr, "skin-render: the list could not be written\n");
        return 1;
    }
    return 0;
}

} // namespace SkinRender
