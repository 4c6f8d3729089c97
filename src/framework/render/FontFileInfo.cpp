#include "framework/render/FontFileInfo.h"

#include "framework/render/RenderServices.h"
#include "framework/render/TrueTypeNames.h"
#include "framework/runtime/ProgramStatics.h"
#include "platform/graphics/FontFolders.h"

#include <algorithm>
#include <dirent.h>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace SV
{

namespace
{

constexpr const char* kGetFileIDFunction = "SV::LFontFileInfo::GetFileID";

using FamilyList = std::vector<RCPtr<LFontFileInfo>>;

struct MappedFont
{
    RCPtr<LFont> font; // keeps the key's object alive
    RCPtr<LFontFileInfo> family;
};
using FontMap = std::unordered_map<const LFont*, MappedFont>;

ProgramStatic<FamilyList> gFamilies(StaticStep::kFontFileList, "font-file list");
ProgramStatic<FontMap> gFontMap(StaticStep::kFontMap, "font map");

// For each style, the styles whose path stands in for a missing one, in
// order.
constexpr int32_t kFillOrder[4][3] = {
    {1, 2, 3}, // regular: bold, italic, bold italic
    {3, 0, 2}, // bold: bold italic, regular, italic
    {3, 0, 1}, // italic: bold italic, regular, bold
    {1, 2, 0}, // bold italic: bold, italic, regular
};

// True when name ends in suffix (lower-case ASCII) in any case.
bool EndsWithNoCase(std::string_view name, std::string_view suffix)
{
    if (name.size() < suffix.size())
        return false;
    const size_t start = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
    {
        char c = name[start + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// The folder as the start of its files' paths.
std::string FolderPrefix(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

// The last family named exactly name, or null.
RCPtr<LFontFileInfo> FindFamily(const WideString& name)
{
    if (name.IsEmpty())
        return nullptr;
    const FamilyList& families = gFamilies.Get();
    for (auto it = families.rbegin(); it != families.rend(); ++it)
        if ((*it)->family == name)
            return *it;
    return nullptr;
}

// The family of fontconfig's match for a face, when the list has it.
RCPtr<LFontFileInfo> FindMatchedFamily(const WideString& face)
{
    if (face.IsEmpty())
        return nullptr;
    const std::string match = Platform::MatchFontFamily(NarrowFromWide(face).GetData());
    if (match.empty())
        return nullptr;
    return FindFamily(WideString(match.c_str()));
}

} // namespace

LFontFileInfo::~LFontFileInfo() = default;

const std::string& LFontFileInfo::GetPath(int32_t style) const
{
    switch (style & 3)
    {
    case 1:
        return boldPath;
    case 2:
        return italicPath;
    case 3:
        return boldItalicPath;
    default:
        return regularPath;
    }
}

std::string& LFontFileInfo::PathSlot(int32_t style)
{
    return const_cast<std::string&>(GetPath(style));
}

SVRESULT LFontFileInfo::Scan()
{
    const std::vector<std::string> folders = Platform::GetFontFolders();
    if (folders.empty())
    {
        ClearTables();
        return E_FAIL;
    }
    return ScanFolders(folders);
}

std::vector<std::string> LFontFileInfo::ListFontFiles(const std::vector<std::string>& folders)
{
    std::vector<std::string> files;
    std::vector<std::string> collections;
    for (const std::string& folder : folders)
    {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        // The paths share the folder's prefix, so they sort as the names.
        const std::string prefix = FolderPrefix(folder);
        const size_t firstFile = files.size();
        collections.clear();
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string_view name(entry->d_name);
            if (EndsWithNoCase(name, ".ttf"))
                files.emplace_back(prefix).append(name);
            else if (EndsWithNoCase(name, ".ttc"))
                collections.emplace_back(prefix).append(name);
        }
        ::closedir(dir);
        std::sort(files.begin() + std::ptrdiff_t(firstFile), files.end());
        std::sort(collections.begin(), collections.end());
        for (std::string& path : collections)
            files.push_back(std::move(path));
    }
    return files;
}

SVRESULT LFontFileInfo::ScanFolders(const std::vector<std::string>& folders)
{
    ClearTables();
    FamilyList& families = gFamilies.Get();
    // The families' names as read, to find a family without making a
    // string of the framework's for every name.
    std::vector<std::u16string> names;
    for (const std::string& path : ListFontFiles(folders))
    {
        TrueType::FileSource source(path);
        if (!source.IsOpen())
            continue;
        for (const TrueType::FaceName& name : TrueType::ReadFaceNames(source))
        {
            // The last family of that name (the names are unique, so the
            // only one).
            const auto found = std::find(names.rbegin(), names.rend(), name.family);
            LFontFileInfo* info = nullptr;
            if (found != names.rend())
            {
                info = families[size_t(names.rend() - found) - 1].Get();
            }
            else
            {
                RCPtr<LFontFileInfo> added(new LFontFileInfo());
                added->family = WideString(name.family.c_str());
                added->index = static_cast<int32_t>(families.size());
                families.push_back(added);
                names.push_back(name.family);
                info = added.Get();
            }
            info->PathSlot(TrueType::StyleOfSubfamily(name.subfamily)) = path;
        }
    }
    return S_OK;
}

int32_t LFontFileInfo::GetFileID(const RCPtr<LFont>& font)
{
    if (!font)
        SV_THROW_NULL_POINTER("font", kGetFileIDFunction);
    FontMap& map = gFontMap.Get();
    RCPtr<LFontFileInfo> info;
    const auto mapped = map.find(font.Get());
    if (mapped != map.end())
    {
        info = mapped->second.family;
    }
    else
    {
        info = FindFamily(font->GetFace());
        RCPtr<LFont> defaultFont;
        if (!info)
        {
            defaultFont = RenderServices::GetDefaultFont();
            if (defaultFont)
                info = FindFamily(defaultFont->GetFace());
        }
        if (!info)
            info = FindMatchedFamily(font->GetFace());
        if (!info && defaultFont)
            info = FindMatchedFamily(defaultFont->GetFace());
        if (!info)
            SV_THROW_RUNTIME_ERROR_NO_REASON(kGetFileIDFunction);
        map.emplace(font.Get(), MappedFont{font, info});
    }

    const int32_t style = font->GetStyle() & 3;
    std::string& path = info->PathSlot(style);
    if (path.empty())
    {
        for (const int32_t other : kFillOrder[style])
        {
            const std::string& candidate = info->GetPath(other);
            if (!candidate.empty())
            {
                path = candidate;
                break;
            }
        }
    }
    return info->index * 4 + style;
}

std::string LFontFileInfo::GetFilePath(int32_t faceId)
{
    if (faceId < 0)
        return std::string();
    const FamilyList& families = gFamilies.Get();
    const size_t family = static_cast<size_t>(faceId / 4);
    if (family >= families.size())
        return std::string();
    return families[family]->GetPath(faceId % 4);
}

void LFontFileInfo::ClearTables()
{
    // The map first: its entries hold families.  The fonts are released
    // after the map is empty, so nothing they do on release meets it half
    // cleared.
    if (FontMap* map = gFontMap.Peek())
    {
        FontMap released;
        released.swap(*map);
    }
    if (FamilyList* families = gFamilies.Peek())
        families->clear();
}

const std::vector<RCPtr<LFontFileInfo>>& LFontFileInfo::GetFamilies()
{
    return gFamilies.Get();
}

} // namespace SV
