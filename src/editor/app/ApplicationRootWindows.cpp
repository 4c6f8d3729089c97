// LApplicationBase: the window class name, the main window with its saved
// placement, the other root windows and the modal dialogs, and the command
// line a second start hands over.
//
// Every window is a platform window (Platform::OSWindow) showing one control
// tree.  This program is never hosted in another program's window: a host
// window given to CreateRootWindow is refused.
#include "editor/app/ApplicationBase.h"

#include "editor/app/MainWindow.h"
#include "editor/app/Profile.h"
#include "editor/app/RootWindowLayout.h"
#include "editor/view/MainControl.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Renderer.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/ControlFactory.h"
#include "platform/window/EventLoop.h"
#include "platform/window/OSWindow.h"
#include "platform/window/PlatformText.h"
#include "platform/window/StartupNotification.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace SV
{

namespace
{

int32_t Truncate(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int32_t(std::clamp(std::trunc(value), -1.0e9, 1.0e9));
}

// The root window a new window opens over: the active one, else the first.
RCPtr<LRootWindow> ReferenceRootWindow(LFrameworkApp& app)
{
    RCPtr<LRootWindow> reference = app.GetActiveRootWindow();
    if (!reference && app.GetRootWindows().GetCount() > 0)
        reference = app.GetRootWindows().GetItem(0);
    return reference;
}

// The main control's fit of its pages in the window (LMainControl), when
// the window shows it.
bool FindPageWindowFit(const RCPtr<LRootWindow>& root, PageWindowFit& fit)
{
    const RCPtr<LControl> control = root ? root->GetRootControl() : RCPtr<LControl>();
    const LMainControl* main = dynamic_cast<const LMainControl*>(control.Get());
    return main != nullptr && main->GetPageWindowFit(fit);
}

} // namespace

const WideString& LApplicationBase::GetWindowClassName()
{
    // Fixed in the program (not read from the version block), so that it
    // never changes between starts.
    static const WideString* const name = new WideString(u"Sorvane" u"_" u"Velunar Pro 49 Preset Editor");
    return *name;
}

void* LApplicationBase::GetApplicationIcon()
{
    const std::vector<Platform::PixelImage>& icons = GetProgramIcons();
    return icons.empty() ? nullptr : const_cast<std::vector<Platform::PixelImage>*>(&icons);
}

SVRESULT LApplicationBase::CreateMainWindow(int32_t rendererType)
{
    static constexpr char kFunction[] = "SV::LApplicationBase<class LApplication>::CreateMainWindow";
    const RCPtr<LControlFactory>& factory = GetControlFactory();
    if (!factory)
        SV_THROW_NULL_POINTER("Invalid Control Name", kFunction);
    const RCPtr<LControlDescriptor>& descriptor = factory->FindSkinDescriptor(GetMainControlName());
    if (!descriptor || !descriptor->GetLayoutDescriptor())
        SV_THROW_NULL_POINTER("Invalid Control Name", kFunction);
    const LLayoutDescriptor& layout = *descriptor->GetLayoutDescriptor();

    // The skin's place and size of the main control, cut to whole pixels.
    Platform::OSWindowSetup setup;
    setup.title = GetCompanyName();
    setup.clientRect = RectL(Truncate(layout.GetPosition(0).abs), Truncate(layout.GetPosition(1).abs),
                             std::max(1, Truncate(layout.GetSize(0).abs)), std::max(1, Truncate(layout.GetSize(1).abs)));
    ApplyWindowStyle(GetMainWindowStyle(layout), false, setup);

    const RCPtr<LRenderer> renderer = LRenderer::Create(rendererType, setup.clientRect, nullptr);
    Platform::OSWindow* window = Platform::OSWindow::Create(renderer, setup);
    mainWindow = window;
    if (window == nullptr)
        return E_FAIL;

    window->SetIcons(GetProgramIcons());
    // The main window is not always the size it asks for: a tiling window
    // manager gives it its tile, and another program (or the user, without
    // a window manager) may size it beyond its limits.  The main control
    // then covers it all (the menu bar and the tabs along its whole width,
    // the room beyond the page in the window's background); dialogs keep
    // to their controls' sizes.
    if (const RCPtr<LRootWindow>& root = window->GetRootWindow())
        root->SetRootControlFillsClient(true);
    const ClientSizeLimits layoutLimits = GetClientSizeLimits(layout);
    if (setup.resizable)
    {
        // The layout's limits, applied at once; once the page is there, the
        // largest size follows the window's: no wider or higher than the
        // page and the bars it shows need.
        window->SetClientSizeLimitsRule(
            [window, layoutLimits](int32_t width, int32_t height, int32_t& outMinWidth, int32_t& outMinHeight,
                                   int32_t& outMaxWidth, int32_t& outMaxHeight)
            {
                PageWindowFit fit;
                const bool found = FindPageWindowFit(window->GetRootWindow(), fit);
                const ClientSizeLimits limits =
                    GetMainWindowLimits(layoutLimits, found ? &fit : nullptr, width, height);
                outMinWidth = limits.minWidth;
                outMinHeight = limits.minHeight;
                outMaxWidth = limits.maxWidth;
                outMaxHeight = limits.maxHeight;
            });
    }

    // The placement is saved once, when the window goes, whoever destroys
    // it; the application forgets the window then.
    window->SetDestroyHandler([](Platform::OSWindow& closing) {
        auto* app = dynamic_cast<LApplicationBase*>(GetFrameworkApp());
        if (app == nullptr)
            return;
        if (app->mainWindow == &closing)
            app->mainWindow = nullptr;
        SaveWindowPlacement(closing, app->GetProfile(), GetWindowClassName());
    });

    RestoreWindowPlacement();
    return S_OK;
}

void LApplicationBase::RestoreWindowPlacement()
{
    Platform::OSWindow* window = mainWindow;
    if (window == nullptr || window->IsDestroyed())
        return;
    const std::optional<WindowPlacementRecord> saved = LoadWindowPlacement(GetProfile(), GetWindowClassName());
    // A window minimised when the program ended comes back restored; one
    // maximised comes back so on the monitor its normal place is on, where
    // the window manager maximises it.
    if (saved)
        window->SetMaximized(saved->IsMaximized());

    // The main control's layout gives the limits.  A page that scrolls
    // (once the main control is there) keeps a limited window no larger than
    // the page and the bars it shows need, and a window cut in one direction
    // only grows by the one bar it shows.
    ClientSizeLimits layoutLimits;
    if (const RCPtr<LControlFactory>& factory = GetControlFactory())
    {
        const RCPtr<LControlDescriptor>& descriptor = factory->FindSkinDescriptor(GetMainControlName());
        if (descriptor && descriptor->GetLayoutDescriptor())
            layoutLimits = GetClientSizeLimits(*descriptor->GetLayoutDescriptor());
    }
    const RCPtr<LRootWindow>& root = window->GetRootWindow();
    std::optional<PageWindowFit> fit;
    if (PageWindowFit found; FindPageWindowFit(root, found))
        fit = found;
    const ClientSizeConstraint constrain = [=](int32_t& width, int32_t& height) {
        KeepWithinLimits(GetMainWindowLimits(layoutLimits, fit ? &*fit : nullptr, width, height), width,
                         height);
    };
    // The borders the window manager drew in the last run, when they fit
    // the frame they go around.
    std::optional<Platform::OSWindow::FrameBorders> lastBorders =
        LoadFrameBorders(GetProfile(), GetWindowClassName());
    using Borders = Platform::OSWindow::FrameBorders;
    // The frame goes around a client rectangle: the skin's at a first
    // start, the saved one where no frame was drawn around it in the last
    // run (so that a frame that comes back does not shrink the window).
    // The monitors are read when the place is: one added or taken away
    // meanwhile counts.
    if (!saved)
    {
        // A first start opens on the primary monitor, never under a panel.
        const RectL client = window->GetPlacement().normalClientRect;
        window->PlaceByFrame(
            Platform::FrameAround(client, lastBorders.value_or(Borders())),
            [client, constrain, fit](const Borders& borders) {
                return PlaceMainWindowByFrame(Platform::FrameAround(client, borders), borders, PrimaryMonitorWorkArea(),
                                              constrain, fit ? &*fit : nullptr);
            },
            lastBorders ? &*lastBorders : nullptr);
        window->RefreshClientSizeLimits();
        return;
    }
    // The record holds the whole window: the frame goes back where it was,
    // on the monitor it belongs to, the client area within it keeps to the
    // limits.
    const RectL frame = saved->GetNormalRect();
    if (lastBorders && (int64_t(lastBorders->left) + lastBorders->right >= frame.width ||
                        int64_t(lastBorders->top) + lastBorders->bottom >= frame.height))
        lastBorders.reset();
    // No frame was drawn in the last run: the record is the client area.
    const bool unframed = lastBorders && *lastBorders == Borders();
    window->PlaceByFrame(
        frame,
        [frame, unframed, constrain, fit](const Borders& borders) {
            const RectL whole = unframed ? Platform::FrameAround(frame, borders) : frame;
            return PlaceSavedMainWindow(whole, borders, GetMonitors(), constrain, fit ? &*fit : nullptr);
        },
        lastBorders ? &*lastBorders : nullptr);
    // The limits of the size it opens at, now that the page is there.
    window->RefreshClientSizeLimits();
}

int32_t LApplicationBase::CreateRootWindow(const RCPtr<LControl>& control, bool separate, bool systemMenu,
                                           bool minimizeBox, bool maximizeBox, void* hostWindow,
                                           const WideString& skinControlName)
{
    static constexpr char kFunction[] = "SV::LApplicationBase<class LApplication>::CreateRootWindow";
    if (hostWindow != nullptr)
        return E_FAIL;
    const int32_t index = int32_t(GetRootWindows().GetCount());

    // Only a separate window may be resizable; a dialog never is.
    bool resizable = false;
    if (separate)
    {
        RCPtr<LControlDescriptor> descriptor;
        if (control)
            descriptor = control->GetDescriptor();
        else if (const RCPtr<LControlFactory>& factory = GetControlFactory())
            descriptor = factory->FindSkinDescriptor(skinControlName);
        if (!descriptor || !descriptor->GetLayoutDescriptor())
            SV_THROW_NULL_POINTER("Control descriptor is null", kFunction);
        resizable = !IsFixedSizeLayout(*descriptor->GetLayoutDescriptor());
    }
    const RCPtr<LControl> shown = control ? control : CreateControl(skinControlName);
    if (!shown)
        return E_FAIL;

    const RCPtr<LRootWindow> reference = ReferenceRootWindow(*this);
    if (!reference || reference->GetOSServices() == nullptr)
        return E_FAIL;

    // The control's rectangle, in the reference window's client
    // coordinates, gives the place on the screen; the client area gets the
    // control's size exactly.
    const RectD& frame = shown->GetFrameRect();
    const PointT<int32_t> origin =
        reference->GetOSServices()->ClientToScreen(PointT<int32_t>(RoundToInt32(frame.x), RoundToInt32(frame.y)));
    const RectL wanted(origin.x, origin.y, std::max(1, RoundToInt32(frame.width)),
                       std::max(1, RoundToInt32(frame.height)));

    Platform::OSWindowSetup setup;
    setup.title = shown->GetLabelText();
    // Inside the work area of the monitor its owner is on.
    const RectL workArea = WorkAreaFor(reference->GetClientRectOnScreen());
    setup.clientRect = KeepInsideWorkArea(wanted, workArea);
    setup.owner = separate ? nullptr : Platform::OSWindow::FromRootWindow(reference.Get());
    ApplyWindowStyle(GetRootWindowStyle(systemMenu, minimizeBox, maximizeBox, resizable), !separate, setup);

    // The new window draws with the renderer of the window it opens over.
    Platform::OSWindow* window = Platform::OSWindow::Create(reference->GetRenderer(), setup);
    if (window == nullptr)
        return E_FAIL;
    // The client area goes where the control is, the frame around it
    // inside the work area: the window manager puts the frame's corner
    // where it is asked, so the window is placed by its frame, with the
    // borders the window manager names before the window shows.
    window->PlaceByFrame(wanted, [wanted, workArea](const Platform::OSWindow::FrameBorders& b) {
        const RectL frame = KeepInsideWorkArea(Platform::FrameAround(wanted, b), workArea);
        return RectL(frame.x + b.left, frame.y + b.top, wanted.width, wanted.height);
    });
    window->SetIcons(GetProgramIcons());
    if (int32_t(GetRootWindows().GetCount()) != index + 1 || GetRootWindows().GetItem(unsigned(index)).Get() !=
                                                                   window->GetRootWindow().Get())
    {
        window->Destroy();
        return E_FAIL;
    }
    // Hidden until its modal loop (or its caller) shows it.
    window->GetRootWindow()->SetRootControl(shown);
    return index;
}

SVRESULT LApplicationBase::OpenRootWindow(const RCPtr<LControl>& control)
{
    return CreateRootWindow(control, true, true, false, false, nullptr, WideString());
}

int32_t LApplicationBase::DoModal(const RCPtr<LControl>& control)
{
    const int32_t index = CreateRootWindow(control, false, true, false, false, nullptr, WideString());
    if (IsFailedResult(index))
        return E_FAIL;
    const RCPtr<LRootWindow> root = GetRootWindows().GetItem(unsigned(index));
    Platform::OSWindow* window = root ? Platform::OSWindow::FromRootWindow(root.Get()) : nullptr;
    if (window == nullptr)
        return E_FAIL;
    // The loop shows the window, and destroys it before it returns.
    return window->RunModalLoop();
}

void LApplicationBase::CloseMainWindow()
{
    if (Platform::OSWindow* window = mainWindow)
        window->Destroy();
    mainWindow = nullptr;
}

void LApplicationBase::HandOffCommandLine(std::string_view commandLine, std::string_view startupId)
{
    // The text ends at its first zero byte, and never beyond the message.
    const size_t end = commandLine.find('\0');
    if (end != std::string_view::npos)
        commandLine = commandLine.substr(0, end);

    Platform::OSWindow* main = mainWindow;
    if (main != nullptr && !main->IsDestroyed())
    {
        main->BringToFront(startupId);
        // The window last opened over the main window (a dialog running its
        // loop, or one of its own) stays above it.
        const std::vector<Platform::OSWindow*> windows = Platform::OSWindow::GetWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        {
            Platform::OSWindow* candidate = *it;
            bool over = false;
            for (Platform::OSWindow* owner = candidate->GetOwner(); owner != nullptr && !over;
                 owner = owner->GetOwner())
                over = owner == main;
            if (over && candidate->IsOnScreen())
            {
                candidate->BringToFront(startupId);
                break;
            }
        }
    }
    // The launcher stops showing the start as pending, also when there was
    // no window to show.
    Platform::CompleteStartup(startupId);
    // A dialog's modal loop disables the main window: the command line is
    // dropped then.
    if (main == nullptr || main->IsDestroyed() || !Platform::EventLoop::Get().AcceptsInput(main))
        return;
    ProcessCommandLine(Platform::WideFromUtf8(commandLine.data(), commandLine.size()));
}

} // namespace SV
