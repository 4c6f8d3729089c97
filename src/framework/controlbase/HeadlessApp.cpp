/*
 * Answers the framework's questions about its host with constants or with the setup copied at
 * construction, so controls can be built with no desktop behind them. Apart from that copy the
 * class adds no state, so no answer depends on an earlier call. CreateControl passes its request
 * on to the control factory. RegisterEverySkinClass stands apart from the class: it prepares a
 * factory by walking the skin descriptors the factory already holds, so the skins must be loaded
 * first.
 */
#include "framework/controlbase/HeadlessApp.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Renderer.h"
#include "framework/skin/ControlFactory.h"

#include <vector>

namespace SV
{

// The base takes the command line from setup, not from answers, because bases are initialised
// before members and answers does not exist yet at that point.
LHeadlessApp::LHeadlessApp(const RCPtr<LControlFactory>& factory, const HeadlessAppSetup& setup,
                           const RCPtr<LStringTable>& frameworkStrings)
    : LFrameworkApp(factory, frameworkStrings, setup.commandLine), answers(setup)
{
}

WideString LHeadlessApp::GetCompanyName() { return answers.companyName; }
WideString LHeadlessApp::GetProductName() { return answers.productName; }
WideString LHeadlessApp::GetVersionString() { return answers.versionString; }
WideString LHeadlessApp::GetSettingsVersion() { return WideString(u"1"); }
WideString LHeadlessApp::GetApplicationName() { return answers.applicationName; }
WideString LHeadlessApp::GetMainControlName() { return answers.mainControlName; }
CursorHandle LHeadlessApp::LoadCursor(const WideString&) { return 0; }
int32_t LHeadlessApp::GetLanguageId() { return 0x0409; }

SVRESULT LHeadlessApp::GetSystemFont(WideString& face, float& size, int32_t& style)
{
    face = WideString(u"Arial");
    size = answers.systemFontSize;
    style = 0;
    return S_OK;
}

RectL LHeadlessApp::GetWorkArea() { return answers.workArea; }
WideString LHeadlessApp::GetFolder(int32_t) { return WideString(); }
// An interval taken as the difference of two readings is 0 unless a subclass supplies a moving
// clock.
double LHeadlessApp::GetTime() { return 0; }
uint32_t LHeadlessApp::GetTickCount() { return 0; }
void LHeadlessApp::GetLocalTime(LocalTime& time) { time = LocalTime(); }

void LHeadlessApp::GetKeyState(int32_t, bool& down, bool& toggled)
{
    // Both outputs are written, so a caller may pass uninitialised flags.
    down = false;
    toggled = false;
}

int32_t LHeadlessApp::MessageBox(const WideString&, const WideString&, uint32_t) { return 1; }
IIniFileManager* LHeadlessApp::GetIniFileManager() const { return nullptr; }
IniFileHandle LHeadlessApp::GetIniFile(int32_t) { return nullptr; }

RCPtr<LControl> LHeadlessApp::CreateControl(const WideString& skinName)
{
    return GetControlFactory()->CreateNamedControl(skinName, RCPtr<LRootWindow>());
}

int32_t LHeadlessApp::DoModal(const RCPtr<LControl>&) { return 0; }
SVRESULT LHeadlessApp::OpenRootWindow(const RCPtr<LControl>&) { return E_FAIL; }
void LHeadlessApp::ShowCursor(bool) {}
SVRESULT LHeadlessApp::SetCursorPos(const PointT<int32_t>&) { return E_FAIL; }
int32_t LHeadlessApp::GetRendererType() { return kRendererTypeGDI; }
SVRESULT LHeadlessApp::OnPowerBroadcast(uintptr_t, intptr_t) { return S_OK; }
SVRESULT LHeadlessApp::CreateMainWindow(int32_t) { return E_FAIL; }
SVRESULT LHeadlessApp::RunMessageLoop() { return S_OK; }

void RegisterEverySkinClass(LControlFactory& factory, ControlCreateFunction create)
{
    const ControlDescriptorArray& skins = factory.GetSkinSet();
    // An explicit stack of borrowed pointers replaces recursion, so deeply nested skins do not use
    // up the call stack. The descriptors must stay alive and unchanged until the loop ends.
    std::vector<const LControlDescriptor*> pending;
    for (int32_t i = 0; i < skins.GetCount(); ++i)
        if (const LControlDescriptor* skin = skins.GetItem(unsigned(i)).Get())
            pending.push_back(skin);
    while (!pending.empty())
    {
        // Take the descriptor off before pushing its children, or pop_back would remove a child
        // instead. A skin A with children B and C is handled as A, C, B.
        const LControlDescriptor* d = pending.back();
        pending.pop_back();
        factory.RegisterControl(d->GetTypeName(), create);
        const ControlDescriptorArray& children = d->GetChildren();
        for (int32_t i = 0; i < children.GetCount(); ++i)
            if (const LControlDescriptor* child = children.GetItem(unsigned(i)).Get())
                pending.push_back(child);
    }
}

} // namespace SV
