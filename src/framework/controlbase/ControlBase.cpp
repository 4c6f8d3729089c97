// LControl: construction, destruction and the notification roles.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Font.h"
#include "framework/render/Look.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"

#include <algorithm>
#include <cmath>

namespace SV
{

std::atomic<int64_t> LControl::liveCount{0};

// The function-local static outlives the call, so the returned reference does not dangle as one to
// a temporary would.
const RCPtr<LControl>& GetNullControl()
{
    static const RCPtr<LControl> nullControl;
    return nullControl;
}

// ---------------------------------------------------------------------------

LControl::LControl(const RCPtr<LControl>& parentControl, const WideString& controlName)
    : name(controlName), children(this)
{
    // Relaxed ordering keeps the count itself exact across threads but orders no other memory
    // access around it.
    liveCount.fetch_add(1, std::memory_order_relaxed);
    // UpdateConditions dereferences this object without a null check and compares against its new
    // mask, so it has to exist before the first update.
    conditionsParam = LConditionsParam::Create(0, 0, PointT<double>());
    // The parent's list takes the first reference; while nobody holds the
    // control it must not be handed to a counted pointer here.
    if (parentControl)
        SetParent(parentControl);
    // Without an application factory the string table is left unset, and GetStringTable returns it
    // that way.
    if (LControlFactory* factory = GetAppControlFactory())
        stringTable = factory->GetControlStringTable(parentControl, name);
}

LControl::~LControl()
{
    liveCount.fetch_sub(1, std::memory_order_relaxed);
}

LControl::Handler& LControl::GetHandler()
{
    // Created on first request; ReceiveNotification and UnregisterNotification test the member
    // directly, so they never create one.
    if (!notificationHandler)
        notificationHandler = Handler::Create(this);
    return *notificationHandler;
}

SVRESULT LControl::CanDestroy()
{
    // Listeners registered with this control as their distributor.
    RemoveAllClients();
    if (menuItemUpdater)
    {
        // The local reference keeps the updater alive through ClearControl, while the member is
        // already null should that call lead back here.
        RCPtr<LMenuItemUpdater> updater = menuItemUpdater;
        menuItemUpdater = nullptr;
        updater->ClearControl();
        // Runs once per attached updater, since the member was cleared above.
        AdjustSelfRefCount(-1);
    }
    children.RemoveAll();
    LNotificationClient::UnregisterAllNotifications();
    return LRefCountedObject::CanDestroy();
}

int LControl::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification)
{
    if (!notificationHandler)
        return 0;
    return notificationHandler->Dispatch(sender, notification);
}

int LControl::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
{
    // The handler entry goes first; only the base class's result is returned.
    if (notificationHandler)
        notificationHandler->RemoveHandler(distributor, idText);
    return LNotificationClient::UnregisterNotification(distributor, idText);
}

RCPtr<LStringTable> LControl::GetStringTable()
{
    return stringTable;
}

} // namespace SV
