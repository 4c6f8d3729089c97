// LClipboard: edit commands and the system clipboard.
#include "framework/controlbase/Clipboard.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/runtime/NotificationCenter.h"

#include <atomic>
#include <exception>

namespace SV
{

namespace
{

// Shared by all clipboards and not owned: nothing here deletes the object, so whoever sets it must
// keep it alive while it is in use.
std::atomic<IClipboardSystem*> gSystem{nullptr};

// The edit target of the active root window's focus control, when it says it
// is one; else null.
RCPtr<LControl> FindEditTarget()
{
    // Each step may come up empty, and then no edit command has a target. The control with the
    // focus may name another control as the target, and that one has to confirm it.
    LFrameworkApp* app = GetFrameworkApp();
    if (app == nullptr)
        return RCPtr<LControl>();
    const RCPtr<LRootWindow> window = app->GetActiveRootWindow();
    if (!window)
        return RCPtr<LControl>();
    const RCPtr<LControl> focus = window->GetFocusControl();
    if (!focus)
        return RCPtr<LControl>();
    RCPtr<LControl> target = focus->GetEditTarget();
    if (!target || !target->IsEditTarget())
        return RCPtr<LControl>();
    return target;
}

// Clears a flag when the scope ends, however it ends.
class FlagGuard
{
public:
    // A plain flag, not a counter: an inner guard on the same flag would clear it too early, so
    // SetContents tests the flag before making one.
    explicit FlagGuard(uint8_t& flag) noexcept : mFlag(flag) { mFlag = 1; }
    ~FlagGuard() { mFlag = 0; }
    // A copy would clear the flag when it went away, while the first guard was still in force.
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    uint8_t& mFlag;
};

} // namespace

RCPtr<LClipboard> LClipboard::Create()
{
    return RCPtr<LClipboard>(new LClipboard());
}

LClipboard::~LClipboard() = default;

void LClipboard::SetSystem(IClipboardSystem* system) noexcept
{
    // Pairs with the acquire load in GetSystem, so a thread that sees the pointer also sees what
    // was written to the object before it was stored.
    gSystem.store(system, std::memory_order_release);
}

IClipboardSystem* LClipboard::GetSystem() noexcept
{
    return gSystem.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------------------
// Edit commands

SVRESULT LClipboard::Initialize()
{
    // Stays 0 until all four handlers are registered. If one fails, those already registered have
    // no effect, because ReceiveNotification answers 0 while this is unset.
    initialized = 0;
    try
    {
        notificationHandler = LNotificationHandler<LClipboard>::Create(this);
        const RCPtr<LNotificationDistributor> center(GetNotificationCenter());
        SV_THROW_IF_FAILED(
            notificationHandler->RegisterHandler(&LClipboard::OnEditCut, center, NID_EDIT_CUT_REQ),
            "SV::LClipboard::Initialize");
        SV_THROW_IF_FAILED(
            notificationHandler->RegisterHandler(&LClipboard::OnEditCopy, center, NID_EDIT_COPY_REQ),
            "SV::LClipboard::Initialize");
        SV_THROW_IF_FAILED(
            notificationHandler->RegisterHandler(&LClipboard::OnEditPaste, center, NID_EDIT_PASTE_REQ),
            "SV::LClipboard::Initialize");
        SV_THROW_IF_FAILED(
            notificationHandler->RegisterHandler(&LClipboard::OnEditDelete, center, NID_EDIT_DELETE_REQ),
            "SV::LClipboard::Initialize");
    }
    catch (const std::exception&)
    {
        return E_FAIL;
    }
    initialized = 1;
    return S_OK;
}

bool LClipboard::CanPerformEdit(EditCode code)
{
    const RCPtr<LControl> target = FindEditTarget();
    return target && target->CanPerformEdit(code);
}

SVRESULT LClipboard::PerformEdit(EditCode code)
{
    const RCPtr<LControl> target = FindEditTarget();
    // The target is asked again here, so callers need not call CanPerformEdit first. 1 means that
    // nothing was done.
    if (target && target->CanPerformEdit(code))
        return target->PerformEdit(code);
    return 1;
}

// This handler and the next three ignore the result of PerformEdit and return 1 even when there
// was no target.
int LClipboard::OnEditCut(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    PerformEdit(kEditCut);
    return 1;
}

int LClipboard::OnEditCopy(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    PerformEdit(kEditCopy);
    return 1;
}

int LClipboard::OnEditPaste(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    PerformEdit(kEditPaste);
    return 1;
}

int LClipboard::OnEditDelete(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    PerformEdit(kEditDelete);
    return 1;
}

int LClipboard::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification)
{
    if (!initialized || !notificationHandler)
        return 0;
    return notificationHandler->Dispatch(sender, notification);
}

int LClipboard::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
{
    // May run before Initialize has made the table, hence the test; the base class is told in
    // either case.
    if (notificationHandler)
        notificationHandler->RemoveHandler(distributor, idText);
    return LNotificationClient::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------
// Contents

RCPtr<LRefCountedObject> LClipboard::GetContents()
{
    IClipboardSystem* system = GetSystem();
    // Without a system clipboard the object stays inside the program.
    if (system == nullptr)
        return contents;
    // The stored object is current if the clipboard has not changed since the last read or write:
    // with 41 remembered, 41 returns it and 42 reads on. The private marker also means the stored
    // object, which was not put there as text. sequenceKnown keeps a number that was never set out
    // of the comparison.
    if ((sequenceKnown && system->GetSequenceNumber() == sequenceNumber) || system->HasPrivateMarker())
        return contents;
    if (!system->HasText())
    {
        // Something other than text has replaced what was there, so the old object must not be
        // handed out any more.
        contents = nullptr;
        return contents;
    }
    WideString text;
    // Text that cannot be had now may be had later: nothing changes, and
    // the next call reads again.
    if (!system->GetText(text))
        return contents;
    contents = RCPtr<LRefCountedObject>(LWrapperStringable::Create(text));
    // Remembering the number lets later calls return this same object until the clipboard changes
    // again.
    sequenceNumber = system->GetSequenceNumber();
    sequenceKnown = 1;
    return contents;
}

SVRESULT LClipboard::SetContents(const RCPtr<LRefCountedObject>& object)
{
    // Putting something on the clipboard may tell the program that it lost
    // what it had put there before: that call changes nothing.
    if (writing)
        return 1;
    // Clears the flag on every way out below, including the failures; otherwise later calls would
    // all be turned away.
    const FlagGuard guard(writing);
    // Stored before the system is tried, so the object remains available inside the program even
    // when E_FAIL is returned.
    contents = object;
    // A null object empties the program's own contents and leaves the system clipboard as it is.
    if (!object)
        return S_OK;
    IClipboardSystem* system = GetSystem();
    if (system == nullptr)
        return E_FAIL;
    const RCPtr<LWrapperStringable> text = DynamicCastRCPtr<LWrapperStringable>(object);
    // Only wrapped text can be passed to other programs. Any other object leaves just the marker,
    // by which GetContents knows to return the stored object.
    const SVRESULT result = text ? system->SetText(text->GetValue()) : system->SetPrivateMarker();
    if (IsFailedResult(result))
        return E_FAIL;
    // The program's own write must not make GetContents read it back.
    sequenceNumber = system->GetSequenceNumber();
    sequenceKnown = 1;
    return S_OK;
}

} // namespace SV
