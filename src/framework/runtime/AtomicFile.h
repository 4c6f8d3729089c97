// The one routine that replaces a file the user owns: settings files,
// presets, exports.  Everything that saves a whole file goes through
// WriteFileAtomically (XNode::SaveFile and WriteWholeFile do), so that all of
// them follow links, keep permissions and survive a crash alike.
//
// Paths are native byte paths.  Nothing here throws.
#pragma once

#include <cstddef>
#include <string>

namespace SV
{

// The file that path names once the symbolic links of its last part are
// followed: a link to a link is followed on (at most 40 links), a relative
// link is taken from the folder of the link itself.  The file need not
// exist: a link to a missing file names that missing file.  A path that is
// no link names itself.  0, ELOOP when the links go round, or the error of
// reading a link.
int ResolveFileLink(const std::string& path, std::string& target);

// Opens the regular file at path (links followed) with the given open flags
// (O_CLOEXEC is added) and puts its descriptor in fd.  The open never waits:
// a named pipe, a device or a socket is refused (EINVAL) as soon as it is
// seen, a folder too (EISDIR), where a plain open would block on a pipe until
// some other program opened its other end.  0, or an errno value with fd -1.
int OpenRegularFile(const std::string& path, int flags, int& fd);

// Keeps a damaged file (one that could not be read as what it should be)
// before a fresh one replaces it.  The file path names, through its links,
// is kept beside path itself under the first free name of "<path>.bad",
// "<path>.bad1", "<path>.bad2" and so on: an earlier copy is never
// overwritten, and a linked file stays where its owner keeps it.  A regular
// file is kept as a second name of itself, or as a copy where that cannot
// be; a pipe, device or socket in its place is moved there, so that a
// regular file can take its place.  0 (also when there is nothing to keep),
// or an errno value when nothing could be kept.
int KeepDamagedFile(const std::string& path);

// Replaces the file at path by the size bytes at data:
//  1. a link is followed to the file it names (ResolveFileLink), which is
//     then replaced; the link stays as it is;
//  2. the bytes go to a new temporary file in that file's folder, created
//     with mode 0666 less the process umask, so a new file gets the user's
//     usual permissions; when the file exists, the temporary file takes its
//     permission bits (and, best effort, its owner and group).  It is named
//     "<file>.tmp-<pid>-<count>", the file's name cut short where the whole
//     would be longer than the folder's file system takes (pathconf's
//     _PC_NAME_MAX), so that every name the folder takes can be saved;
//  3. the temporary file is written whole, synced to disk and closed, then
//     renamed over the file, and the folder is synced so that the rename
//     itself lasts.
// A save beyond the process's file-size limit fails with EFBIG rather than
// ending the program: SIGXFSZ is ignored from the first save on, unless a
// handler of its own was set.  Before the temporary file is made, the
// temporary files that saves killed outright left in that folder are
// removed: only names of exactly that form ("<file>.tmp-<pid>-<count>",
// the file's name whole or cut) whose process has ended, plain files of
// this user with no other name.  0 on success; otherwise an errno value
// (EIO when the system named none; ENAMETOOLONG for a name or path longer
// than the file system takes), with the old file untouched and no
// temporary file left behind.  A path that names a folder or anything else
// that is no regular file is refused (EISDIR, EINVAL).  Only a failure of
// the final folder sync is reported after the new file is already in place.
int WriteFileAtomically(const std::string& path, const void* data, size_t size);

} // namespace SV
