// Free functions on paths: existence tests, folder creation, file removal,
// folder listing, cutting a path into folder and name, valid file names, and
// the safe replacement of a whole file.
//
// Paths are wide strings handed to the system as UTF-8 (a name that is no
// valid UTF-8 kept through WidePathFromNative); the separator is "/"
// (a backslash is an ordinary character of a Linux file name).  The functions
// in namespace SV::NativePath take and give native byte paths unchanged, for
// names that are no valid UTF-8.
//
// None of these functions throws for a system failure: they report by result
// code or false.  They are used from one thread at a time per path; nothing
// is locked.
#pragma once

#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SV
{

// A native path (the file system's bytes) as a wide path and back, byte for
// byte.  Well-formed UTF-8 is decoded as usual; each byte of anything else
// becomes one of U+DC80..U+DCFF, an unpaired surrogate no decoded text
// holds, which the way back turns into that byte again.  So a name that is
// no valid UTF-8 reaches the disk unchanged through every wide-path function
// here, through File and through the settings files.  Any other unpaired
// surrogate is written as its own three-byte sequence, as NarrowFromWide
// writes it.
WideString WidePathFromNative(std::string_view native);
std::string NativePathFromWide(const WideString& path);

// True when the path exists and is not a folder (links are followed).
bool FileExists(const WideString& path);
// True when the path exists and is a folder.  One trailing "/" is ignored,
// except that "/" itself stays the root.
bool FolderExists(const WideString& path);
// S_FALSE when the path already is a folder, E_FAIL when it exists as
// something else; otherwise creates it with its missing parents: S_OK when the
// folder exists afterwards, else E_FAIL.
SVRESULT CreateFolder(const WideString& path);
// Creates the folder named by the text before each "/" after the first
// character (failures ignored).  lastPartIsFile false: also creates the whole
// path and returns whether it is a folder now.  lastPartIsFile true: returns
// true when the path has no separator after its first character, else
// whether the folder part is a folder now.
bool CreateFolderTree(const WideString& path, bool lastPartIsFile);
// Removes a file (a link itself, not its target): S_OK, or E_FAIL when the
// path does not exist, is a folder, or the removal fails.
SVRESULT RemoveFile(const WideString& path);
// The long form of a path.  Linux has no short names: the path as given,
// never cut.
WideString GetLongPath(const WideString& path);

// Fills out with folder + "/" + name for each entry of folder whose name
// matches pattern and that is not a folder (links are followed; sub-folders
// are not entered; names in byte order).  Returns the count (0 when nothing
// matches), E_NOTIMPL when folder is not a folder, or E_FAIL when reading
// the folder fails.  out is emptied first in every case.
int32_t ListFiles(const WideString& folder, const WideString& pattern, IIterableModifiable<WideString>& out);

// Matches a name against a wildcard pattern: "*" any run of characters, "?"
// one character (a whole UTF-8 sequence), ASCII letters without regard to
// case, and a pattern ending in ".*" also matches names without a dot (so
// "*.*" matches every name).
bool MatchFileNamePattern(std::string_view pattern, std::string_view name);

// The text before the last "/"; the whole text when there is none; "/" when
// the only separator is the first character.
WideString GetFolderPart(const WideString& path);
// The text after the last "/"; the whole text when there is none or when the
// separator is the last character.
WideString GetFileNamePart(const WideString& path);
// A copy with each of \ / : * ? " < > | & ; , ^ ( ) replaced by "_"; nothing
// else changes.
WideString MakeValidFileName(const WideString& text);

// Replaces the file at path by exactly size bytes of data through the one
// routine for the user's files (WriteFileAtomically, AtomicFile.h): a new
// file in the same folder, synced and renamed over the target, the folder
// synced after; a link is followed to the file it names and stays; a new
// file takes the umask, an existing one keeps its permission bits.  S_OK,
// or a failure with the old file untouched and no temporary file left
// behind: kNameTooLongResult when the name (or the whole path) is longer
// than the file system takes, E_FAIL for anything else.
SVRESULT WriteWholeFile(const WideString& path, const void* data, uint32_t size);
// WriteWholeFile's failure for a name the file system cannot hold: the
// Windows code of a file name out of range (ERROR_FILENAME_EXCED_RANGE).
inline constexpr SVRESULT kNameTooLongResult = static_cast<SVRESULT>(0x800700CEu);

namespace NativePath
{
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
SVRESULT CreateFolder(const std::string& path);
bool CreateFolderTree(const std::string& path, bool lastPartIsFile);
SVRESULT RemoveFile(const std::string& path);
int32_t ListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& out);
std::string GetFolderPart(const std::string& path);
std::string GetFileNamePart(const std::string& path);
SVRESULT WriteWholeFile(const std::string& path, const void* data, uint32_t size);
} // namespace NativePath

} // namespace SV
