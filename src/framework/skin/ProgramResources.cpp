/*
 * Keeps a process-wide list of resource tables and looks up embedded bytes in them by type and
 * name. Tables are registered and unregistered by address, and lookups walk the same list under
 * one mutex. The wide-string lookup narrows its name and hands over to the narrow one, which
 * compares case-sensitively.
 */
#include "framework/skin/ProgramResources.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace SV
{

namespace
{

struct Registry
{
    std::mutex lock;
    // Holds borrowed pointers in registration order, so a table must outlive its registration.
    std::vector<const ProgramResourceTable*> tables;
};

// Constructed on first use, so tables registered by static initialisers of
// other files always find it.
Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void RegisterProgramResources(const ProgramResourceTable& table)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Compares addresses, not contents, so registering the same table twice leaves one entry.
    if (std::find(registry.tables.begin(), registry.tables.end(), &table) == registry.tables.end())
        registry.tables.push_back(&table);
}

void UnregisterProgramResources(const ProgramResourceTable& table)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = std::find(registry.tables.begin(), registry.tables.end(), &table);
    if (found != registry.tables.end())
        registry.tables.erase(found);
}

bool FindProgramResource(std::string_view type, std::string_view name, const uint8_t*& data, uint32_t& size)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Walks backwards so that the table registered last wins when two hold the same type and name.
    for (auto table = registry.tables.rbegin(); table != registry.tables.rend(); ++table)
    {
        for (size_t i = 0; i < (*table)->count; ++i)
        {
            const ProgramResource& resource = (*table)->resources[i];
            if (resource.type != nullptr && resource.name != nullptr && type == resource.type &&
                name == resource.name)
            {
                // An end at or before begin counts as an empty resource, which is still found,
                // with size 0.
                const size_t length =
                    resource.end > resource.begin ? size_t(resource.end - resource.begin) : 0;
                if (length > UINT32_MAX)
                    return false;
                // Points into the table's own bytes; nothing is copied.
                data = resource.begin;
                size = uint32_t(length);
                return true;
            }
        }
    }
    return false;
}

bool FindProgramResource(std::string_view type, const WideString& name, const uint8_t*& data, uint32_t& size)
{
    std::string narrow;
    const uint32_t length = name.GetLength();
    narrow.reserve(length);
    const char16_t* text = name.GetData();
    for (uint32_t i = 0; i < length; ++i)
    {
        // Rejects non-ASCII names, since the cast to char would otherwise cut 0x0141 down to 0x41,
        // 'A', and match the wrong resource.
        if (text[i] >= 0x80)
            return false;
        narrow.push_back(char(text[i]));
    }
    return FindProgramResource(type, std::string_view(narrow), data, size);
}

WideString MakeProgramResourceName(const WideString& fileName)
{
    // For example, "main page.xml" becomes "MAIN_PAGE_XML".
    WideString name = fileName.ToUpper();
    name.ReplaceAny(u". ", u'_');
    return name;
}

bool IsProgramResourcePath(const WideString& path)
{
    const char16_t* text = path.GetData();
    return text[0] == u':' && text[1] == u':';
}

} // namespace SV
