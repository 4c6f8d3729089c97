// LControl: construction, destruction, the notification roles, the value and
// its range, and the menu-item updater.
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

const RCPtr<LControl>& GetNullControl()
{
    static const RCPtr<LControl> nullControl;
    return nullControl;
}

// ---------------------------------------------------------------------------

LMenuItemUpdater::LMenuItemUpdater(LControl* controlToServe) : control(controlToServe) {}

RCPtr<LMenuItemUpdater> LMenuItemUpdater::Create(LControl* control)
{
    return RCPtr<LMenuItemUpdater>(new LMenuItemUpdater(control));
}

void LMenuItemUpdater::ClearControl()
{
    control = nullptr;
}

LMenuItemUpdater::~LMenuItemUpdater() = default;

// ---------------------------------------------------------------------------

LControl::LControl(const RCPtr<LControl>& parentControl, const WideString& controlName)
    : name(controlName), children(this)
{
    liveCount.fetch_add(1, std::memory_order_relaxed);
    conditionsParam = LConditionsParam::Create(0, 0, PointT<double>());
    // The parent's list takes the first reference; while nobody holds the
    // control it must not be handed to a counted pointer here.
    if (parentControl)
        SetParent(parentControl);
    if (LControlFactory* factory = GetAppControlFactory())
        stringTable = factory->GetControlStringTable(parentControl, name);
}

LControl::~LControl()
{
    liveCount.fetch_sub(1, std::memory_order_relaxed);
}

LControl::Handler& LControl::GetHandler()
{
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
        RCPtr<LMenuItemUpdater> updater = menuItemUpdater;
        menuItemUpdater = nullptr;
        updater->ClearControl();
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
    if (notificationHandler)
        notificationHandler->RemoveHandler(distributor, idText);
    return LNotificationClient::UnregisterNotification(distributor, idText);
}

RCPtr<LStringTable> LControl::GetStringTable()
{
    return stringTable;
}

// ---------------------------------------------------------------------------
// Value and range.

double LControl::SetValue(double newValue)
{
    double clamped = newValue;
    if (!(clamped >= 0.0))
        clamped = 0.0; // below 0, and not a number
    else if (clamped > 1.0)
        clamped = 1.0;
    if (clamped == value)
        return value;
    value = clamped;
    OnValueChanged();
    const RCPtr<LValueParam> param = LValueParam::Create(value, GetMappedValue(value));
    Send(LNotification::Create(u"NID_VALUE_CHANGE", param));
    return value;
}

SVRESULT LControl::OnValueChanged()
{
    return S_OK;
}

SVRESULT LControl::SetValueRange(double minimum, double maximum, int32_t mode)
{
    if (mode == 1)
    {
        if (!(minimum > 0.0) || !(maximum > 0.0))
            return E_INVALIDARG;
    }
    else if (mode != 0)
    {
        return E_INVALIDARG;
    }
    rangeMin = minimum;
    rangeMax = maximum;
    rangeMode = mode;
    return S_OK;
}

double LControl::GetMappedValue(double normalized) const
{
    if (rangeMode == 1)
        return rangeMin * std::pow(rangeMax / rangeMin, normalized);
    return rangeMin + (rangeMax - rangeMin) * normalized;
}

double LControl::GetNormalizedValue(double mapped) const
{
    const double low = std::min(rangeMin, rangeMax);
    const double high = std::max(rangeMin, rangeMax);
    double x = mapped;
    if (x < low)
        x = low;
    if (x > high)
        x = high;
    if (rangeMin == rangeMax)
        return 0.0;
    if (rangeMode == 1)
        return std::log(x / rangeMin) / std::log(rangeMax / rangeMin);
    return (x - rangeMin) / (rangeMax - rangeMin);
}

const RCPtr<LMenuItemUpdater>& LControl::GetMenuItemUpdater()
{
    if (!menuItemUpdater)
    {
        menuItemUpdater = LMenuItemUpdater::Create(this);
        AdjustSelfRefCount(1);
    }
    return menuItemUpdater;
}

} // namespace SV
