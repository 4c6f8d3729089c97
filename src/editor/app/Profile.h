// LProfile: the program's profile, as MFC keeps one per application: named
// values (text, numbers, raw bytes) in sections.
//
// On Linux it is one small key file in the per-user settings folder
// ($XDG_CONFIG_HOME/<Company>/<Product>/Profile.ini):
//
//     [SectionName]
//     Text=a line\nwith escapes
//     Number=42
//     WP=hex:2c000000...
//
// Section and value names are UTF-8 and compared exactly; text values keep
// "\\", "\n", "\r" and "\t" escaped; raw bytes are "hex:" and two lower-case
// hex digits a byte.  The file is read on first use; every write that really
// changes a value replaces the whole file through WriteFileAtomically (a
// linked profile is written through to the file the link names).  A file
// that cannot be parsed, or a pipe, device or socket in its place, is read
// as empty and kept (".bad", KeepDamagedFile) before the first write; a
// write that could not keep it fails.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/String.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace SV
{

class LProfile
{
public:
    // The profile in the file at path (a native byte path); nothing is read
    // yet.
    explicit LProfile(std::string path);

    const std::string& GetPath() const noexcept { return path; }

    // The bytes of a "hex:" value; false (out emptied) when there is none or
    // the value holds no bytes.
    bool GetProfileBinary(const WideString& section, const WideString& entry, std::vector<uint8_t>& out);
    // Stores the bytes; false when the file could not be written.
    bool WriteProfileBinary(const WideString& section, const WideString& entry, const void* data, size_t size);

    // The text of a value; defaultValue when there is none.
    WideString GetProfileString(const WideString& section, const WideString& entry,
                                const WideString& defaultValue = WideString());
    bool WriteProfileString(const WideString& section, const WideString& entry, const WideString& value);

    // A decimal value; defaultValue when there is none or it is no number.
    int32_t GetProfileInt(const WideString& section, const WideString& entry, int32_t defaultValue);
    bool WriteProfileInt(const WideString& section, const WideString& entry, int32_t value);

    // The text of the file these values would give (tests, the fuzz target).
    std::string Format() const;
    // Reads text as the file's contents; false (and nothing kept) when it
    // cannot be parsed.
    bool Parse(const std::string& text);

private:
    void Load();
    bool Store(const std::string& section, const std::string& entry, std::string raw);
    const std::string* Find(const WideString& section, const WideString& entry);

    std::string path;
    bool loaded = false;
    bool damaged = false;
    // section -> entry -> raw (still escaped) value text
    std::map<std::string, std::map<std::string, std::string>> values;
};

} // namespace SV
