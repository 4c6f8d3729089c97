// The system's dialog for choosing a file to open or a name to save under.
//
// IFileChooser is what the program's file dialog asks of the platform: run
// one modal dialog and hand back the chosen paths.  FileChooserDialog runs a
// GtkFileChooserDialog on the user-interface thread; tests of the callers
// install a fake.
//
// Paths travel as native byte strings (the file system's names as they are,
// valid UTF-8 or not); titles, descriptions, patterns and the proposed name
// are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace SV::Platform
{

// One entry of the dialog's type list: its description and the patterns it
// shows ("*.svp", "*.*"), matched against each name as MatchFileNamePattern
// does (ASCII letters in either case; "*.*" also matches names without a
// dot).
struct FileTypeFilter
{
    std::string description;
    std::vector<std::string> patterns;
};

struct FileChooserRequest
{
    // Save: a name to save under (it need not exist); else files to open
    // (they must exist).
    bool save = false;
    // The window title; empty: "Open" or "Save As".
    std::string title;
    // The folder the dialog opens in; empty, or not a folder: the dialog's
    // own choice.
    std::string folder;
    // Save: the name proposed in the name field.
    std::string proposedName;
    // The type list, the first entry chosen; empty: every file shows.
    std::vector<FileTypeFilter> filters;
    // Open: several files may be chosen.
    bool selectMultiple = false;
    // Save: asks before an existing file is replaced.
    bool confirmOverwrite = false;
    // Save: what to append to the name the user accepted (the full path is
    // given), before the dialog asks about replacing a file, so that the
    // question names the file really written; empty for nothing.  May be
    // unset.
    std::function<std::string(const std::string& path)> suffixFor;
    // The window the dialog belongs to: a platform window's native handle
    // (IWindowOSServices::GetHWND); ignored unless it is an open window of
    // the program.
    void* owner = nullptr;
};

class IFileChooser
{
public:
    virtual ~IFileChooser() = default;
    // Runs the dialog until the user closes it.  True with the chosen full
    // paths (at least one) when the user accepted; false, with paths empty,
    // when the user cancelled or the dialog could not run.
    virtual bool Run(const FileChooserRequest& request, std::vector<std::string>& paths) = 0;
};

// GtkFileChooserDialog, modal over its owner on the event loop (the
// program's windows take no input while it runs).  It opens at nine tenths
// of its owner's client area in each direction (at least its own least
// size), its frame centred over the owner's and kept on the owner's
// monitor; without an owner, over that monitor's work area.  Each type-list
// entry is a GtkFileFilter that matches without regard to case.
// User-interface thread only; false without a display.
class FileChooserDialog final : public IFileChooser
{
public:
    bool Run(const FileChooserRequest& request, std::vector<std::string>& paths) override;
};

// The process's FileChooserDialog.
IFileChooser& GetSystemFileChooser();

} // namespace SV::Platform
