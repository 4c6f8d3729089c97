// Where the program's files live on Linux (the XDG base and user folders).
// Paths are native byte strings (UTF-8 in practice), never re-encoded.
#pragma once

#include <string>

namespace SV::Platform
{

// $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigFolder();
// The first entry of $XDG_CONFIG_DIRS, else /etc/xdg (read only for us).
std::string AllUsersConfigFolder();
// XDG_DOCUMENTS_DIR from the user-dirs file, else $HOME.
std::string DocumentsFolder();
// The folder of the running executable.
std::string ProgramFolder();

// base/company/product, made safe as folder names ("/" and control
// characters become "_", "." and ".." are refused).  With create, the
// folders are made (mode 0700) when missing; an empty result means failure.
std::string ApplicationFolder(const std::string& base, const std::string& company, const std::string& product,
                              bool create);

} // namespace SV::Platform
