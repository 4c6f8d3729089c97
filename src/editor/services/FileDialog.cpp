#include "editor/services/FileDialog.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/runtime/FileUtilities.h"
#include "platform/window/PlatformApp.h"
#include "platform/window/PlatformText.h"

#include <atomic>
#include <string>
#include <string_view>

namespace SV
{

namespace
{

std::atomic<Platform::IFileChooser*> gChooser{nullptr};

Platform::IFileChooser& Chooser()
{
    Platform::IFileChooser* chooser = gChooser.load(std::memory_order_acquire);
    return chooser != nullptr ? *chooser : Platform::GetSystemFileChooser();
}

WideString Wide(const std::string& native)
{
    return WidePathFromNative(native);
}

// The wildcards of one pattern text ("*.svp; *.syx").
std::vector<std::string> SplitPatterns(std::u16string_view text)
{
    std::vector<std::string> patterns;
    while (!text.empty())
    {
        const size_t end = text.find(u';');
        std::u16string_view one = text.substr(0, end);
        while (!one.empty() && (one.front() == u' ' || one.front() == u'\t'))
            one.remove_prefix(1);
        while (!one.empty() && (one.back() == u' ' || one.back() == u'\t'))
            one.remove_suffix(1);
        if (!one.empty())
            patterns.push_back(Platform::Utf8FromWide(one.data(), one.size()));
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return patterns;
}

// The native path of a folder given as wide text.
std::string Native(const WideString& text)
{
    return NativePathFromWide(text);
}

// The platform window of the active root window, or null.
void* ActiveWindowHandle()
{
    if (LFrameworkApp* app = GetFrameworkApp())
    {
        if (const RCPtr<LRootWindow> active = app->GetActiveRootWindow())
        {
            if (IWindowOSServices* services = active->GetOSServices())
                return services->GetHWND();
        }
    }
    return nullptr;
}

} // namespace

std::vector<Platform::FileTypeFilter> ParseFileDialogFilter(const WideString& filter)
{
    std::vector<Platform::FileTypeFilter> filters;
    std::u16string_view rest = View(filter);
    while (!rest.empty())
    {
        const size_t descriptionEnd = rest.find(u'|');
        if (descriptionEnd == 0 || descriptionEnd == std::u16string_view::npos)
            break;
        const std::u16string_view description = rest.substr(0, descriptionEnd);
        rest.remove_prefix(descriptionEnd + 1);
        const size_t patternEnd = rest.find(u'|');
        const std::u16string_view pattern = rest.substr(0, patternEnd);
        if (pattern.empty())
            break;
        filters.push_back({Platform::Utf8FromWide(description.data(), description.size()), SplitPatterns(pattern)});
        if (patternEnd == std::u16string_view::npos)
            break;
        rest.remove_prefix(patternEnd + 1);
    }
    return filters;
}

std::string FileDialogExtensionSuffix(const std::string& path, const WideString& defaultExtension)
{
    std::u16string_view extension = View(defaultExtension);
    if (!extension.empty() && extension.front() == u'.')
        extension.remove_prefix(1);
    if (extension.empty())
        return std::string();
    if (path.empty() || path.back() == '/' || NativePath::FolderExists(path))
        return std::string();
    const std::string name = NativePath::GetFileNamePart(path);
    // A dot in the name ("Live 11.3") does not make it a preset file: only
    // the extension itself does, in any case of its letters.
    // A char, not ".": GCC 12 warns wrongly (-Wrestrict) on a string
    // literal put before a temporary string once -O3 inlines it.
    const std::string dotted = '.' + Platform::Utf8FromWide(extension.data(), extension.size());
    if (name.size() >= dotted.size() &&
        CompareNoCase(name.c_str() + (name.size() - dotted.size()), dotted.c_str()) == 0)
        return std::string();
    // A name that ends in a dot takes the extension after that dot.
    return name.back() == '.' ? dotted.substr(1) : dotted;
}

RCPtr<LFileDialog> LFileDialog::Create(const WideString& initialFolder)
{
    return RCPtr<LFileDialog>(new LFileDialog(initialFolder));
}

LFileDialog::LFileDialog(const WideString& initialFolder)
    : mFolder(initialFolder), mNativeFolder(Native(initialFolder)), mOwner(ActiveWindowHandle())
{
}

void LFileDialog::SetChooser(Platform::IFileChooser* chooser) noexcept
{
    gChooser.store(chooser, std::memory_order_release);
}

WideString LFileDialog::GetPathName() const
{
    return Wide(mNativePath);
}

void LFileDialog::SetFolderFromNative(const std::string& folder)
{
    mNativeFolder = folder;
    mFolder = Wide(folder);
}

Platform::FileChooserRequest LFileDialog::MakeRequest(const WideString& filter, const WideString& title) const
{
    Platform::FileChooserRequest request;
    request.title = Platform::Utf8FromWide(title);
    request.folder = mNativeFolder;
    request.filters = ParseFileDialogFilter(filter);
    // An object made while no window was active (the device view's, made
    // before the main window shows) belongs to the window active when the
    // dialog runs: never an unowned dialog behind the program's window.
    request.owner = mOwner != nullptr ? mOwner : ActiveWindowHandle();
    return request;
}

SVRESULT LFileDialog::Open(const WideString& filter, const WideString& /*defaultExtension*/, const WideString& title,
                           bool multiSelect)
{
    mNativePath.clear();
    mFlags |= FileDialogFlags::kOpen;
    if (multiSelect)
        mFlags |= FileDialogFlags::kAllowMultiSelect;

    Platform::FileChooserRequest request = MakeRequest(filter, title);
    request.save = false;
    request.selectMultiple = (mFlags & FileDialogFlags::kAllowMultiSelect) != 0;
    std::vector<std::string> paths;
    if (!Chooser().Run(request, paths) || paths.empty())
        return E_FAIL;

    if (paths.size() == 1)
    {
        mNativePath = paths.front();
        if (multiSelect)
            mChosenPaths.AddItem(Wide(mNativePath));
        SetFolderFromNative(NativePath::GetFolderPart(mNativePath));
        return S_OK;
    }

    // Several files (the dialog allows them after any multiple Open of this
    // object): the text is their folder; the list takes the paths while
    // each name would begin inside the file-name buffer, after the folder
    // and the names before it.
    const std::string folder = NativePath::GetFolderPart(paths.front());
    mNativePath = folder;
    if (!multiSelect)
    {
        SetFolderFromNative(NativePath::GetFolderPart(folder));
        return S_OK;
    }
    uint32_t offset = Wide(folder).GetLength() + 1;
    for (const std::string& path : paths)
    {
        if (offset >= kFileDialogBufferLength)
            break;
        mChosenPaths.AddItem(Wide(path));
        offset += Wide(NativePath::GetFileNamePart(path)).GetLength() + 1;
    }
    SetFolderFromNative(folder);
    return S_OK;
}

SVRESULT LFileDialog::Save(const WideString& filter, const WideString& defaultExtension, const WideString& title,
                           int32_t maxNameLength)
{
    if (maxNameLength == 0)
        return E_INVALIDARG;
    mNativePath = Native(WideString(kFileDialogProposedName));
    mFlags = FileDialogFlags::kOverwritePrompt;

    Platform::FileChooserRequest request = MakeRequest(filter, title);
    request.save = true;
    request.proposedName = mNativePath;
    request.confirmOverwrite = (mFlags & FileDialogFlags::kOverwritePrompt) != 0;
    request.suffixFor = [defaultExtension](const std::string& path) {
        return FileDialogExtensionSuffix(path, defaultExtension);
    };
    std::vector<std::string> paths;
    if (!Chooser().Run(request, paths) || paths.empty())
        return E_FAIL;

    mNativePath = paths.front();
    if (maxNameLength > 0 && Wide(NativePath::GetFileNamePart(mNativePath)).GetLength() > uint32_t(maxNameLength))
    {
        if (LFrameworkApp* app = GetFrameworkApp())
        {
            const std::string limit = std::to_string(maxNameLength);
            const std::u16string text = u"The file length is larger than the maximum limit of " +
                                        std::u16string(limit.begin(), limit.end()) + u" characters ";
            app->MessageBox(WideString(text.c_str()), WideString(u"File Save Error"), MessageBoxType::kIconError);
        }
        return E_FAIL;
    }
    SetFolderFromNative(NativePath::GetFolderPart(mNativePath));
    return S_OK;
}

} // namespace SV
