// LApplicationBase: names, folders, settings and the exit request.  The root
// windows and the main window are in ApplicationRootWindows.cpp.
#include "editor/app/ApplicationBase.h"

#include "editor/app/Profile.h"
#include "editor/services/Version.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/skin/ControlFactory.h"
#include "platform/Folders.h"
#include "platform/window/EventLoop.h"

namespace SV
{

namespace
{

// The folder of the company and product below base: each name made a valid
// file name first, the levels made when create is set.
std::string CompanyProductFolder(const std::string& base, const WideString& company, const WideString& product,
                                 bool create)
{
    return Platform::ApplicationFolder(base, NarrowStdString(MakeValidFileName(company)),
                                       NarrowStdString(MakeValidFileName(product)), create);
}

} // namespace

LApplicationBase::LApplicationBase(const RCPtr<LControlFactory>& controlFactory,
                                   const RCPtr<LStringTable>& frameworkStrings, const NarrowString& commandLine,
                                   int32_t languageId)
    : LPlatformApp(controlFactory, frameworkStrings, commandLine, languageId), settings(LIniFileManager::Create())
{
    settings->Reserved(0);
}

LApplicationBase::~LApplicationBase()
{
    // The changed settings files are written now.
    if (settings)
        settings->SaveAll();
    settings = nullptr;
}

const WideString& LApplicationBase::GetResourceFolderName()
{
    static const WideString* const name = new WideString(LControlFactory::kResourceFolder);
    return *name;
}

WideString LApplicationBase::GetCompanyName()
{
    return Version().GetCompanyName();
}

WideString LApplicationBase::GetProductName()
{
    return Version().GetProductName();
}

WideString LApplicationBase::GetVersionString()
{
    return Version().GetProductVersion();
}

WideString LApplicationBase::GetApplicationName()
{
    return GetProductName();
}

void LApplicationBase::SetFolders(const ApplicationFolders& given)
{
    folders = given;
    profile.reset();
}

WideString LApplicationBase::GetFolder(int32_t folderId)
{
    switch (folderId)
    {
    case FolderId::kProgram:
        return WidePathFromNative(folders.program.empty() ? Platform::ProgramFolder() : folders.program);
    case FolderId::kResources:
        return GetResourceFolderName();
    case FolderId::kAllUsersData:
    {
        // Read only: never made here.
        const std::string base =
            folders.allUsersConfigBase.empty() ? Platform::AllUsersConfigFolder() : folders.allUsersConfigBase;
        return WidePathFromNative(CompanyProductFolder(base, GetCompanyName(), GetProductName(), false));
    }
    case FolderId::kUserData:
    {
        const std::string base = folders.userConfigBase.empty() ? Platform::UserConfigFolder() : folders.userConfigBase;
        return WidePathFromNative(CompanyProductFolder(base, GetCompanyName(), GetProductName(), true));
    }
    case FolderId::kDocuments:
        return WidePathFromNative(folders.documents.empty() ? Platform::DocumentsFolder()
                                                            : folders.documents);
    default:
        SV_THROW_OUT_OF_RANGE("Unknown Path ID.", "SV::MFCFrameworkApp<class LApplication>::GetFolder");
    }
}

IIniFileManager* LApplicationBase::GetIniFileManager() const
{
    return settings.Get();
}

LProfile& LApplicationBase::GetProfile()
{
    if (!profile)
    {
        // Made without the folder when it cannot be made: reads find
        // nothing, writes fail.
        const std::string base = folders.userConfigBase.empty() ? Platform::UserConfigFolder() : folders.userConfigBase;
        const std::string folder = CompanyProductFolder(base, GetCompanyName(), GetProductName(), true);
        profile = std::make_unique<LProfile>(folder.empty() ? std::string() : folder + "/Profile.ini");
    }
    return *profile;
}

SVRESULT LApplicationBase::RunApplicationStartup()
{
    // The class name is fixed for the program's life; asking for it here
    // makes it exist before any window or profile section needs it.
    GetWindowClassName();
    return IsFailedResult(LPlatformApp::RunApplicationStartup()) ? E_FAIL : S_OK;
}

SVRESULT LApplicationBase::RunApplicationShutdown()
{
    LPlatformApp::RunApplicationShutdown();
    return S_OK;
}

void LApplicationBase::OnExitRequest()
{
    if (!Platform::IsGtkInitialized())
        return;
    // The main window closes (saving its placement) before the loop ends,
    // both after the events already waiting.
    Platform::EventLoop::PostToUiThread([] {
        if (auto* app = dynamic_cast<LApplicationBase*>(GetFrameworkApp()))
            app->CloseMainWindow();
    });
    LPlatformApp::OnExitRequest();
}

} // namespace SV
