// Helpers of the skin tests: documents held in memory as program resources,
// UTF-16 documents, temporary folders.
#pragma once

#include "framework/objectbase/String.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace SkinTest
{

// Resources registered while the object lives; they stand in for embedded
// resources of the same type and name.
class MemoryResources
{
public:
    struct Item
    {
        std::string type;
        std::string name;
        std::string bytes;
    };

    explicit MemoryResources(std::vector<Item> items) : mItems(std::move(items))
    {
        for (const Item& item : mItems)
        {
            const auto* begin = reinterpret_cast<const unsigned char*>(item.bytes.data());
            mEntries.push_back({item.type.c_str(), item.name.c_str(), begin, begin + item.bytes.size()});
        }
        mTable = {mEntries.data(), mEntries.size()};
        SV::RegisterProgramResources(mTable);
    }

    ~MemoryResources() { SV::UnregisterProgramResources(mTable); }

    MemoryResources(const MemoryResources&) = delete;
    MemoryResources& operator=(const MemoryResources&) = delete;

private:
    std::vector<Item> mItems;
    std::vector<SV::ProgramResource> mEntries;
    SV::ProgramResourceTable mTable{};
};

// UTF-16LE with a byte-order mark, as the string-table resources are stored.
inline std::string Utf16Document(const std::u16string& text)
{
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : text)
    {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

// A string-table document around the given body (UTF-16).
inline std::string StringTableDocument(const std::u16string& body)
{
    return Utf16Document(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Sorvane_StringTable_Definitions>" +
                         body + u"</Sorvane_StringTable_Definitions>");
}

// A skin document around the given body (UTF-8).
inline std::string SkinDocument(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"TestApp\">" +
           body + "</Application></Sorvane_Skin_Definitions>";
}

// The bytes of a registered resource.
inline std::string ResourceBytes(const char* type, const char* name)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!SV::FindProgramResource(type, std::string_view(name), data, size))
        return std::string();
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A fresh folder removed with the object.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/skin-test-XXXXXX";
        char* made = mkdtemp(pattern);
        mPath = made != nullptr ? made : "";
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    SV::WideString WidePath() const { return SV::WideString(mPath.c_str()); }
    std::string File(const std::string& name) const { return mPath + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::string mPath;
};

inline SV::WideString W(const char16_t* text)
{
    return SV::WideString(text);
}

// The text of a string of a loaded table, or "<absent>".
inline std::u16string TableText(const SV::LControlFactory& factory, const char16_t* table, const char16_t* id)
{
    auto found = factory.GetStringTables().find(SV::WideString(table));
    if (found == factory.GetStringTables().end())
        return u"<no table>";
    auto text = found->second.find(SV::WideString(id));
    if (text == found->second.end())
        return u"<absent>";
    return std::u16string(text->second.GetData(), text->second.GetLength());
}

inline std::u16string U(const SV::WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

} // namespace SkinTest
