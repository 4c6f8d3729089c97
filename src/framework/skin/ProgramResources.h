// The program's embedded resources: files built into the executable and
// found by (type, name).
//
// The build embeds files with sv_embed_resources (cmake/EmbedResources.cmake):
// each call generates one source file for its target that holds the bytes of
// the files and one ProgramResourceTable, registered with
// RegisterProgramResources when the program starts.  The types in use:
//
//     "SVXML"    the XML documents "APP_SKINS", "APP_STRINGS" and
//                "FRAMEWORK_STRINGS"
//     "GDIPLUS"  PNG images, named after their file names by the rule of
//                MakeProgramResourceName ("combobox_normal.png" is
//                "COMBOBOX_NORMAL_PNG")
//
// A name written with "::" in front ("::app.skins") names a resource: the rest
// goes through MakeProgramResourceName ("APP_SKINS").
//
// Resource bytes stay in place for the life of the process and are never
// copied or freed.  Registration and lookups may come from any thread.
#pragma once

#include "framework/objectbase/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace SV
{

inline constexpr char kProgramResourceTypeXML[] = "SVXML";
inline constexpr char kProgramResourceTypeImage[] = "GDIPLUS";

// The prefix that makes a path name a program resource.
inline constexpr char16_t kProgramResourcePrefix[] = u"::";

// One embedded file: its type and name (ASCII) and its bytes [begin, end).
struct ProgramResource
{
    const char* type;
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};

// A table of resources; the entries stay valid while the table is registered.
struct ProgramResourceTable
{
    const ProgramResource* resources;
    size_t count;
};

// Adds a table to the tables searched by FindProgramResource.  Tables
// registered later are searched first, so a later table can stand in for a
// resource of an earlier one.  Registering a table twice has no effect.
void RegisterProgramResources(const ProgramResourceTable& table);
// Removes a table registered before (nothing when it is not registered).
void UnregisterProgramResources(const ProgramResourceTable& table);

// Registers a table for the life of the object.
class ProgramResourceRegistration
{
public:
    explicit ProgramResourceRegistration(const ProgramResourceTable& table) : mTable(table)
    {
        RegisterProgramResources(mTable);
    }
    ~ProgramResourceRegistration() { UnregisterProgramResources(mTable); }

    ProgramResourceRegistration(const ProgramResourceRegistration&) = delete;
    ProgramResourceRegistration& operator=(const ProgramResourceRegistration&) = delete;

private:
    const ProgramResourceTable& mTable;
};

// The resource of that type and name (both compared exactly): true with its
// bytes, which may be none (an empty file embeds as an empty resource); false,
// leaving data and size untouched, when there is none.
bool FindProgramResource(std::string_view type, std::string_view name, const uint8_t*& data, uint32_t& size);
// The same with a wide name; a name that is not plain ASCII names no resource.
bool FindProgramResource(std::string_view type, const WideString& name, const uint8_t*& data, uint32_t& size);

// The resource name of a file name: ASCII letters upper-cased, every "." and
// every blank turned into "_", everything else unchanged.
WideString MakeProgramResourceName(const WideString& fileName);

// True when the path begins with "::".
bool IsProgramResourcePath(const WideString& path);

} // namespace SV
