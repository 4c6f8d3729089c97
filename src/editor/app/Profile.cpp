/*
 * Keeps named sections of name=value entries in a text file and in a map of the same shape. Reads
 * go through Find, which loads the file on first use; writes go through Store, which loads it too,
 * changes the map and replaces the whole file with the formatted map. Values sit in the map in
 * their file form, so the typed methods encode before Store and decode after Find. A file whose
 * reading breaks off or whose text does not parse is marked damaged, and Store sets it aside
 * before writing.
 */
#include "editor/app/Profile.h"

#include "framework/runtime/AtomicFile.h"
#include "framework/runtime/FileUtilities.h"

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace SV
{

namespace
{

constexpr std::string_view kHexPrefix = "hex:";
// A profile larger than this is not ours.
constexpr std::size_t kMaxProfileSize = 1u << 20;

// Strips a carriage return only at the end, where a CRLF line leaves one after Parse has split at
// the newline. The result is a view into the caller's text.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A name must survive the trip through the file unchanged.
bool IsValidName(std::string_view name, bool section)
{
    if (name.empty())
        return false;
    // Parse trims entry names, so a padded one would come back under a different key.
    if (Trim(name).size() != name.size())
        return false;
    for (const char c : name)
    {
        if (c == '\n' || c == '\r' || c == '\0')
            return false;
        if (section && c == ']')
            return false;
        // Parse splits an entry at its first '=', so a name holding one would be cut short.
        if (!section && c == '=')
            return false;
    }
    // Parse would take such a line for a section header or a comment.
    if (!section && (name.front() == '[' || name.front() == '#' || name.front() == ';'))
        return false;
    return true;
}

// Keeps a string on one line of the file. The backslash is doubled so that Unescape can tell a
// real one from an escape: a newline becomes a backslash and n, while a backslash followed by n
// becomes two backslashes and n.
std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // A lone backslash at the end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == text.size())
        {
            out += c;
            continue;
        }
        const char next = text[++i];
        switch (next)
        {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += next;
            break;
        }
    }
    return out;
}

} // namespace

LProfile::LProfile(std::string filePath) : path(std::move(filePath)) {}

void LProfile::Load()
{
    if (loaded)
        return;
    // Set before the attempt, so a failed load is not repeated by later calls.
    loaded = true;
    int fd = -1;
    const int opened = OpenRegularFile(path, O_RDONLY, fd);
    if (opened == EINVAL)
    {
        // A pipe, a device or a socket in its place: never waited on, set
        // aside as a damaged file before the first write.
        damaged = true;
        return;
    }
    if (opened != 0)
        return;
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A partial text must not be parsed: the next write would replace the file with only
            // the entries read so far.
            if (n < 0)
                damaged = true;
            break;
        }
        text.append(buffer, size_t(n));
        if (text.size() > kMaxProfileSize)
        {
            damaged = true;
            break;
        }
    }
    ::close(fd);
    if (!damaged && !Parse(text))
        damaged = true;
}

bool LProfile::Parse(const std::string& text)
{
    // Collected aside and moved into values only at the end, so a bad line leaves no half-read
    // profile.
    std::map<std::string, std::map<std::string, std::string>> parsed;
    std::string section;
    bool inSection = false;
    std::string_view rest(text);
    while (!rest.empty())
    {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        line = Trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[')
        {
            // Three characters are the least a header can have, as in [a]; an empty [] fails the
            // whole parse.
            if (line.back() != ']' || line.size() < 3)
                return false;
            section.assign(line.substr(1, line.size() - 2));
            if (!IsValidName(section, true))
                return false;
            inSection = true;
            parsed[section];
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos)
            return false;
        const std::string_view name = Trim(line.substr(0, equals));
        if (!IsValidName(name, false))
            return false;
        // Only the first '=' splits: a=b=c stores b=c under a. A repeated name keeps its last
        // value, and a section that appears twice is merged.
        parsed[section][std::string(name)] = std::string(Trim(line.substr(equals + 1)));
    }
    values = std::move(parsed);
    return true;
}

// The file's comments and order are not kept: the maps list sections and entries sorted by name.
std::string LProfile::Format() const
{
    std::string out;
    for (const auto& [section, entries] : values)
    {
        if (!out.empty())
            out += '\n';
        out += '[' + section + "]\n";
        for (const auto& [name, raw] : entries)
            out += name + '=' + raw + '\n';
    }
    return out;
}

const std::string* LProfile::Find(const WideString& section, const WideString& entry)
{
    Load();
    const auto s = values.find(NarrowStdString(section));
    if (s == values.end())
        return nullptr;
    const auto e = s->second.find(NarrowStdString(entry));
    return e == s->second.end() ? nullptr : &e->second;
}

bool LProfile::Store(const std::string& section, const std::string& entry, std::string raw)
{
    if (!IsValidName(section, true) || !IsValidName(entry, false))
        return false;
    // Needed before the change, since the file is rewritten from the map as a whole and entries
    // not yet loaded would be lost.
    Load();
    if (damaged)
    {
        // Never overwrite what could not be kept.
        if (KeepDamagedFile(path) != 0)
            return false;
        // A damaged file left the map empty, so the new file starts with this entry alone.
        damaged = false;
    }
    auto& entries = values[section];
    const auto found = entries.find(entry);
    const bool existed = found != entries.end();
    // An unchanged value costs no write, unless the file has gone since; then it is written again.
    if (existed && found->second == raw && NativePath::FileExists(path))
        return true;
    const std::string previous = existed ? found->second : std::string();
    entries[entry] = std::move(raw);
    NativePath::CreateFolderTree(path, true);
    const std::string text = Format();
    if (WriteFileAtomically(path, text.data(), text.size()) != 0)
    {
        // Puts the entry back as it was, so that a later read does not report a value the file
        // never received, nor a later Store take it for saved.
        if (existed)
            entries[entry] = previous;
        else
            entries.erase(entry);
        if (entries.empty() && !existed)
            values.erase(section);
        return false;
    }
    return true;
}

bool LProfile::GetProfileBinary(const WideString& section, const WideString& entry, std::vector<uint8_t>& out)
{
    out.clear();
    const std::string* raw = Find(section, entry);
    if (raw == nullptr || raw->compare(0, kHexPrefix.size(), kHexPrefix) != 0)
        return false;
    const std::string_view digits = std::string_view(*raw).substr(kHexPrefix.size());
    if (digits.size() % 2 != 0)
        return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2)
    {
        const int high = HexDigitValue(digits[i]);
        const int low = HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(uint8_t(high * 16 + low));
    }
    // A bare prefix counts as no value, so data written with size 0 is not found again.
    if (bytes.empty())
        return false;
    out = std::move(bytes);
    return true;
}

bool LProfile::WriteProfileBinary(const WideString& section, const WideString& entry, const void* data, size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string raw(kHexPrefix);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        raw += kDigits[bytes[i] >> 4];
        raw += kDigits[bytes[i] & 0xF];
    }
    return Store(NarrowStdString(section), NarrowStdString(entry), std::move(raw));
}

WideString LProfile::GetProfileString(const WideString& section, const WideString& entry,
                                      const WideString& defaultValue)
{
    const std::string* raw = Find(section, entry);
    // An entry that is present but empty gives an empty string, not the default.
    if (raw == nullptr)
        return defaultValue;
    return WideString(Unescape(*raw).c_str());
}

bool LProfile::WriteProfileString(const WideString& section, const WideString& entry, const WideString& value)
{
    return Store(NarrowStdString(section), NarrowStdString(entry), Escape(NarrowStdString(value)));
}

int32_t LProfile::GetProfileInt(const WideString& section, const WideString& entry, int32_t defaultValue)
{
    const std::string* raw = Find(section, entry);
    if (raw == nullptr || raw->empty())
        return defaultValue;
    int32_t value = 0;
    const char* first = raw->data();
    const char* last = raw->data() + raw->size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be a number in range: 12x and 2147483648 both give the default.
    if (error != std::errc() || end != last)
        return defaultValue;
    return value;
}

bool LProfile::WriteProfileInt(const WideString& section, const WideString& entry, int32_t value)
{
    return Store(NarrowStdString(section), NarrowStdString(entry), std::to_string(value));
}

} // namespace SV
