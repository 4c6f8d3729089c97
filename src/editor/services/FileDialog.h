// LFileDialog: the system's open and save dialogs for the framework.
//
// It turns a filter written as one text ("description|pattern|description|
// pattern", a pattern being one or more wildcards joined by ";") into the
// dialog's type list, runs the modal dialog over the application's active
// window, and keeps the chosen path and its folder, so that the next dialog
// of the same object opens in the folder last used.
//
// Results keep the Windows codes: 0 when the user chose a file, E_FAIL when
// the user cancelled or the dialog failed (no difference is made), and for
// Save E_INVALIDARG for a maximum name length of 0 and E_FAIL for a name over
// the maximum.
//
// Paths: the separator is "/".  The folder of a path is the text before its
// last "/" (the whole text without one, "/" for a file in the root); the
// name is the text after it.  A chosen name that is no valid UTF-8 keeps its
// bytes in the wide texts too (WidePathFromNative, FileUtilities.h), so that
// they name the same file; GetNativePathName gives the bytes as they are.
//
// The dialog is the platform's file chooser (Platform::GetSystemFileChooser)
// unless another one is installed (SetChooser; tests install a fake).
// User-interface thread only.
#pragma once

#include "framework/containers/StringArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "platform/window/FileChooser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SV
{

// The dialog flags the object carries from one dialog to the next (the
// values of the Windows flags they stand for).
namespace FileDialogFlags
{
enum : uint32_t
{
    kReadOnly = 0x1,
    kOverwritePrompt = 0x2,
    kHideReadOnly = 0x4,
    kAllowMultiSelect = 0x200,
    kFileMustExist = 0x1000,
    kExplorer = 0x80000,
    kEnableSizing = 0x800000,
    // What Open adds to the flags held.
    kOpen = kFileMustExist | kHideReadOnly | kReadOnly,
};
} // namespace FileDialogFlags

// The name Save proposes.
inline constexpr char16_t kFileDialogProposedName[] = u"Untitled";
// The dialog's file-name buffer length in characters: a multiple selection
// lists no name that would begin this far into it.
inline constexpr uint32_t kFileDialogBufferLength = 2600;

// The type list of a filter text: the text cut at every "|" into
// description and pattern, in pairs, up to the first empty description or
// pattern (a filter's "||" end) or a description without a pattern; each
// pattern cut at ";" into wildcards, blanks around them dropped, empty ones
// left out.
std::vector<Platform::FileTypeFilter> ParseFileDialogFilter(const WideString& filter);

// Save: the suffix that makes a typed path the file written: "." and the
// default extension (a leading "." of the extension ignored), only the
// extension when the name ends in "."; empty when the name already ends in
// "." and the extension (ASCII letters in either case), when the path is a
// folder or ends in "/", and for an empty extension.  Any other dot is part
// of the name: "Live 11.3" becomes "Live 11.3.svp".
std::string FileDialogExtensionSuffix(const std::string& path, const WideString& defaultExtension);

class LFileDialog : public virtual LRefCountedObject
{
public:
    // A dialog object opening in initialFolder, owned by the active root
    // window's platform window at this moment; made while none is active,
    // each dialog belongs to the window active when it runs.
    static RCPtr<LFileDialog> Create(const WideString& initialFolder);

    // Runs the open dialog: the files must exist; multiSelect lets several
    // be chosen (and stays on for later Open calls of this object, as every
    // flag Open adds does).  The default extension has no effect here (only
    // an existing file can be chosen).
    //   - one file: GetPathName is its path, the folder its folder (with
    //     multiSelect the path is also appended to GetChosenPaths);
    //   - several files: GetPathName is the folder of the first; with
    //     multiSelect the folder becomes that folder and the paths are
    //     appended to GetChosenPaths while each name would begin less than
    //     kFileDialogBufferLength characters into a list of the folder and
    //     the names; without multiSelect (the dialog allowed several because
    //     an earlier Open asked for them) the folder becomes that folder's
    //     folder and nothing is appended.
    // Cancel: E_FAIL, GetPathName empty, folder and list unchanged.
    SVRESULT Open(const WideString& filter, const WideString& defaultExtension, const WideString& title,
                  bool multiSelect);
    // Runs the save dialog proposing "Untitled" in the folder, asking before
    // an existing file is replaced; a name without extension gets the
    // default extension before that question.  maxNameLength 0: E_INVALIDARG
    // and no dialog.  A chosen name longer than maxNameLength characters
    // (when it is above 0) shows the application's "File Save Error" box and
    // gives E_FAIL, the folder unchanged.  Cancel: E_FAIL, GetPathName
    // "Untitled".
    SVRESULT Save(const WideString& filter, const WideString& defaultExtension, const WideString& title,
                  int32_t maxNameLength);

    // The path chosen last (see Open and Save).
    WideString GetPathName() const;
    // The same as the file system's bytes.
    const std::string& GetNativePathName() const noexcept { return mNativePath; }
    // The folder the next dialog opens in: the initial folder until a dialog
    // succeeds, then the folder of the file chosen last.
    const WideString& GetFolderPath() const noexcept { return mFolder; }
    // Every path a multiple selection chose, in the dialog's order (only
    // ever appended to).
    const StringArray& GetChosenPaths() const noexcept { return mChosenPaths; }
    // The flags the next dialog starts from.
    uint32_t GetFlags() const noexcept { return mFlags; }
    // The platform window taken when the object was made (null for none:
    // the dialogs then belong to the window active when they run).
    void* GetOwnerWindow() const noexcept { return mOwner; }

    // The chooser every dialog object runs; null: the platform's.  The
    // caller keeps it alive while it is installed.
    static void SetChooser(Platform::IFileChooser* chooser) noexcept;

protected:
    explicit LFileDialog(const WideString& initialFolder);
    ~LFileDialog() override = default;

private:
    Platform::FileChooserRequest MakeRequest(const WideString& filter, const WideString& title) const;
    void SetFolderFromNative(const std::string& folder);

    std::string mNativePath;
    WideString mFolder;
    std::string mNativeFolder;
    StringArray mChosenPaths;
    uint32_t mFlags = FileDialogFlags::kExplorer | FileDialogFlags::kEnableSizing;
    void* mOwner = nullptr;
};

} // namespace SV
