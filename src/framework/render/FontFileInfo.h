// LFontFileInfo: one font family found in the system's font files, with the
// file of each of its styles; and the process-wide tables the OpenGL
// renderer's text uses to open the file that serves an LFont.
//
// The family list holds the families in the order the scan found them (a
// family's index is its position).  The scan reads every ".ttf" file, then
// every ".ttc" file, of each font folder (not its sub-folders; fontconfig's
// folder list already names them), matching the extension in any case, and
// takes each family/subfamily pair from the file's name tables
// (framework/render/TrueTypeNames.h).  The subfamily picks the slot: "bold";
// "italic" or "oblique"; "bold italic" or "bold oblique"; anything else is
// regular.  A later file of the same family and style replaces an earlier
// one.  Files that cannot be read are skipped.
//
// The font map remembers, for each LFont asked about (keyed by the font
// object, which it holds a reference to), the family that serves it.  A font
// not in the map is served by the last family whose name equals its face
// exactly (case included); failing that, the default font's face
// (RenderServices::GetDefaultFont), then fontconfig's match for the font's
// face (e.g. "Arial" -> "Liberation Sans"), then fontconfig's match for the
// default font's face.
//
// Face ids name one file: index * 4 + style, style being the font's bold (1)
// and italic (2) bits; underline and strike-out do not change the file.
//
// Paths are the file system's bytes, never converted.  User-interface thread
// only; the tables are not locked.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/render/Font.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SV
{

class LFontFileInfo : public virtual LRefCountedObject
{
public:
    WideString family;
    std::string regularPath, boldPath, italicPath, boldItalicPath;
    int32_t index = 0;

    LFontFileInfo() = default;

    // Rebuilds both tables from fontconfig's folders: 0, or E_FAIL without a
    // folder (the tables are then empty).
    static SVRESULT Scan();
    // Rebuilds both tables from the given folders: 0.
    static SVRESULT ScanFolders(const std::vector<std::string>& folders);
    // index * 4 + (style & 3) of the family serving the font; a missing path
    // of that style is first filled in from the family's other styles (and
    // kept):
    //   regular:     bold, italic, bold italic
    //   bold:        bold italic, regular, italic
    //   italic:      bold italic, regular, bold
    //   bold italic: bold, italic, regular
    // Throws "Runtime Error" when no family serves the font, "Runtime Error"
    // ("Null Pointer") for a null font.
    static int32_t GetFileID(const RCPtr<LFont>& font);
    // The path of a face id; empty for an unknown id or an empty slot.
    static std::string GetFilePath(int32_t faceId);
    // Empties both tables.
    static void ClearTables();
    static const std::vector<RCPtr<LFontFileInfo>>& GetFamilies();

    // The files a scan of the folders reads, in its order: for each folder,
    // its ".ttf" files sorted by name, then its ".ttc" files sorted by name.
    static std::vector<std::string> ListFontFiles(const std::vector<std::string>& folders);

    // The path of style & 3 (0 regular, 1 bold, 2 italic, 3 bold italic).
    const std::string& GetPath(int32_t style) const;

protected:
    ~LFontFileInfo() override;

private:
    std::string& PathSlot(int32_t style);
};

} // namespace SV
