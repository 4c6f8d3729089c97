/*
 * Turns wide paths into the bytes the system takes and back, and runs the file and folder
 * operations on those bytes. The work on the disk sits in NativePath; its wide counterparts
 * convert their paths and hand them over, while the wide functions that cut a path at its
 * separator stay on wide text. A listing goes both ways: folder and pattern become bytes, names
 * are matched and sorted as bytes, and the found paths come back as wide text. Nothing is kept
 * between calls, so an answer about the disk holds only for the moment it was asked.
 */
#include "framework/runtime/FileUtilities.h"

#include "framework/runtime/AtomicFile.h"
#include "framework/objectbase/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace SV
{

namespace
{

// The length of the UTF-8 sequence a lead byte begins (0: none).
int SequenceLength(unsigned char lead)
{
    // C0 and C1 could begin only overlong forms, and F5 upwards only codes above U+10FFFF, so
    // neither counts as a lead byte. Continuation bytes (80..BF) give 0 as well.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// An undecodable byte is stored as this base plus its value, so FF becomes U+DCFF. Both
// conversions rely on it and must change together.
constexpr char16_t kEscapedByteBase = 0xDC00;

bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One UTF-8 character: a lead byte and its continuation bytes.
size_t CharacterLength(std::string_view text, size_t at)
{
    // The first byte is taken unseen, so the result is at least 1 and a caller moves forward even
    // through malformed text.
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

// Wildcard match without the ".*" rule; iterative, with one saved star
// (linear backtracking, no recursion).
bool MatchWildcards(std::string_view pattern, std::string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size())
    {
        // The star is tested before the literal comparison; otherwise a "*" inside the name would
        // use up the pattern's star as one plain character.
        if (p < pattern.size() && pattern[p] == '*')
        {
            // A star first stands for nothing. One saved star is enough: once a later star is
            // reached, the earlier one never needs to grow.
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?')
        {
            ++p;
            n += CharacterLength(name, n);
            continue;
        }
        if (p < pattern.size() && ToLowerAscii(pattern[p]) == ToLowerAscii(name[n]))
        {
            ++p;
            ++n;
            continue;
        }
        if (starP == std::string_view::npos)
            return false;
        // On a mismatch the star takes one more character and matching restarts behind it. For
        // "*ab" on "aab", "b" fails against the second "a", the star takes the first "a", and "ab"
        // then fits the rest.
        p = starP + 1;
        starN += CharacterLength(name, starN);
        n = starN;
    }
    // The name is used up, and only stars can still match nothing: "ab*" fits "ab", "ab?" does
    // not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

WideString WidePathFromNative(std::string_view native)
{
    std::u16string wide;
    wide.reserve(native.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(native.data());
    size_t at = 0;
    // A zero byte ends the text, since the result is built from a terminated string at the end.
    while (at < native.size() && bytes[at] != 0)
    {
        const unsigned char lead = bytes[at];
        if (lead < 0x80)
        {
            wide += char16_t(lead);
            ++at;
            continue;
        }
        const int length = SequenceLength(lead);
        // The length is compared with the text before CheckUtf8Sequence reads the bytes. After a
        // refusal just one byte is escaped and decoding resumes at the next, so for the two bytes
        // E2 41 the result is U+DCE2 followed by a normal "A".
        if (length == 0 || at + size_t(length) > native.size() || !CheckUtf8Sequence(bytes + at, length))
        {
            wide += char16_t(kEscapedByteBase + lead);
            ++at;
            continue;
        }
        // The mask keeps the payload bits of the lead: 1F, 0F or 07 for two, three or four bytes.
        // C3 A9 gives 03, then (03 << 6) | 29 = U+00E9.
        char32_t code = lead & (0xFF >> (length + 1));
        for (int i = 1; i < length; ++i)
            code = (code << 6) | (bytes[at + size_t(i)] & 0x3F);
        if (code >= 0x10000)
        {
            // Codes beyond 16 bits become a surrogate pair: U+1F600 leaves F600, which splits into
            // D83D and DE00.
            code -= 0x10000;
            wide += char16_t(0xD800 + (code >> 10));
            wide += char16_t(0xDC00 + (code & 0x3FF));
        }
        else
        {
            wide += char16_t(code);
        }
        at += size_t(length);
    }
    return WideString(wide.c_str());
}

std::string NativePathFromWide(const WideString& path)
{
    const size_t count = path.GetLength();
    const char16_t* units = count != 0 ? path.GetData() : nullptr;
    std::string native;
    native.reserve(count);
    const auto append = [&native](char32_t code)
    {
        if (code < 0x80)
        {
            native += char(code);
        }
        else if (code < 0x800)
        {
            native += char(0xC0 | (code >> 6));
            native += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            native += char(0xE0 | (code >> 12));
            native += char(0x80 | ((code >> 6) & 0x3F));
            native += char(0x80 | (code & 0x3F));
        }
        else
        {
            native += char(0xF0 | (code >> 18));
            native += char(0x80 | ((code >> 12) & 0x3F));
            native += char(0x80 | ((code >> 6) & 0x3F));
            native += char(0x80 | (code & 0x3F));
        }
    };
    for (size_t i = 0; i < count; ++i)
    {
        const char16_t unit = units[i];
        // Pairs must be recognised before escaped bytes, because the low half of a real pair may
        // itself lie in DC80..DCFF and would otherwise be written as a raw byte.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            append(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        }
        else if (unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF)
        {
            native += char(unit - kEscapedByteBase);
        }
        else
        {
            append(unit);
        }
    }
    return native;
}

bool MatchFileNamePattern(std::string_view pattern, std::string_view name)
{
    // The pattern is tried as it stands first. "*.*" fails on "Makefile" here, then matches below
    // as "*" once its last two characters are dropped.
    if (MatchWildcards(pattern, name))
        return true;
    // "name.*" also matches a name without an extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchWildcards(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

namespace NativePath
{

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    // The size test keeps "/" whole; cut down to an empty text, it would be refused by IsFolder.
    if (path.size() > 1 && path.back() == '/')
        return IsFolder(path.substr(0, path.size() - 1));
    return IsFolder(path);
}

SVRESULT CreateFolder(const std::string& path)
{
    if (FolderExists(path))
        return S_FALSE;
    struct stat st;
    if (!path.empty() && ::stat(path.c_str(), &st) == 0)
        return E_FAIL;
    return CreateFolderTree(path, false) ? S_OK : E_FAIL;
}

bool CreateFolderTree(const std::string& path, bool lastPartIsFile)
{
    // Starting at 1 skips a leading "/", which would give an empty name. "a/b/c" makes "a", then
    // "a/b", parents first. The result of mkdir is not read because it also fails for a folder
    // that exists; the folder test at the end decides.
    for (size_t i = 1; i < path.size(); ++i)
    {
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0777);
    }
    if (!lastPartIsFile)
    {
        if (!path.empty())
            ::mkdir(path.c_str(), 0777);
        return FolderExists(path);
    }
    const size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0)
        return true;
    return IsFolder(path.substr(0, last));
}

SVRESULT RemoveFile(const std::string& path)
{
    struct stat st;
    // With stat instead of lstat, a link to a folder would be refused and a dangling link would
    // not be found.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return E_FAIL;
    return ::unlink(path.c_str()) == 0 ? S_OK : E_FAIL;
}

int32_t ListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& out)
{
    out.clear();
    if (!FolderExists(folder))
        return E_NOTIMPL;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return E_FAIL;
    // Owned by dir and closed with it. Entries are queried relative to this descriptor, so no full
    // path has to be built for each one.
    const int dirFd = ::dirfd(dir);
    std::vector<std::string> names;
    bool failed = false;
    for (;;)
    {
        // A null from readdir means either the end or an error, and errno alone tells them apart.
        // It is cleared on each round because a failed fstatat below may leave a value in it.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr)
        {
            failed = errno != 0;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !MatchFileNamePattern(pattern, name))
            continue;
        struct stat st;
        // An entry that cannot be queried, such as a dangling link, is left out like a folder and
        // does not fail the listing.
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
            continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    // Names gathered before the error are dropped, so a failure leaves out empty instead of half
    // filled.
    if (failed)
        return E_FAIL;
    std::sort(names.begin(), names.end());
    // The count is returned in the same signed value as the failure codes, so it has to stay
    // within the positive range.
    if (names.size() > static_cast<size_t>(INT32_MAX))
        return E_FAIL;
    // A folder that ends in "/" gets no second one: "/" gives "/name".
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    out.reserve(names.size());
    for (const std::string& name : names)
        out.push_back(prefix + name);
    return static_cast<int32_t>(out.size());
}

std::string GetFolderPart(const std::string& path)
{
    const size_t last = path.rfind('/');
    if (last == std::string::npos)
        return path;
    if (last == 0)
        return "/";
    return path.substr(0, last);
}

std::string GetFileNamePart(const std::string& path)
{
    const size_t last = path.rfind('/');
    if (last == std::string::npos || last + 1 == path.size())
        return path;
    return path.substr(last + 1);
}

SVRESULT WriteWholeFile(const std::string& path, const void* data, uint32_t size)
{
    // The result is an errno value, with 0 for success; only ENAMETOOLONG keeps a code of its own.
    const int error = WriteFileAtomically(path, data, size);
    if (error == 0)
        return S_OK;
    return error == ENAMETOOLONG ? kNameTooLongResult : E_FAIL;
}

} // namespace NativePath

bool FileExists(const WideString& path)
{
    return NativePath::FileExists(NativePathFromWide(path));
}

bool FolderExists(const WideString& path)
{
    return NativePath::FolderExists(NativePathFromWide(path));
}

SVRESULT CreateFolder(const WideString& path)
{
    return NativePath::CreateFolder(NativePathFromWide(path));
}

bool CreateFolderTree(const WideString& path, bool lastPartIsFile)
{
    return NativePath::CreateFolderTree(NativePathFromWide(path), lastPartIsFile);
}

SVRESULT RemoveFile(const WideString& path)
{
    return NativePath::RemoveFile(NativePathFromWide(path));
}

WideString GetLongPath(const WideString& path)
{
    return path;
}

int32_t ListFiles(const WideString& folder, const WideString& pattern, IIterableModifiable<WideString>& out)
{
    out.RemoveAll();
    std::vector<std::string> paths;
    const int32_t result =
        NativePath::ListFiles(NativePathFromWide(folder), NativePathFromWide(pattern), paths);
    // Failure codes are negative and counts are not, so the sign alone separates them.
    if (result < 0)
        return result;
    for (const std::string& path : paths)
        out.AddItem(WidePathFromNative(path));
    return out.GetCount();
}

WideString GetFolderPart(const WideString& path)
{
    const int32_t last = path.ReverseFind('/');
    if (last < 0)
        return path;
    if (last == 0)
        return WideString(u"/");
    return path.Left(static_cast<uint32_t>(last));
}

WideString GetFileNamePart(const WideString& path)
{
    const int32_t last = path.ReverseFind('/');
    if (last < 0 || static_cast<uint32_t>(last) + 1 == path.GetLength())
        return path;
    return path.Mid(last + 1);
}

WideString MakeValidFileName(const WideString& text)
{
    WideString copy = text.Copy();
    // Separators are replaced too, so this is meant for a single name and not a path: "a/b?.txt"
    // becomes "a_b_.txt". An empty text stays empty.
    copy.ReplaceAny(u"\\/:*?\"<>|&;,^()", u'_');
    return copy;
}

SVRESULT WriteWholeFile(const WideString& path, const void* data, uint32_t size)
{
    return NativePath::WriteWholeFile(NativePathFromWide(path), data, size);
}

} // namespace SV
