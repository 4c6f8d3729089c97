/*
 * Joins the panel tree to the engine and carries values both ways. Initialize finds the device
 * view and panels, registers for the engine's change notification and numbers the module tree.
 * Incoming notifications are split into single values that go through ApplyValue to the owning
 * panel, while a panel's own edit leaves through NotifyChange. The two paths share
 * appliedDescriptor, which marks the value being applied so that its echo is not sent back, and
 * pendingEdits, which NotifyChange fills and ApplyValue consumes to hold back outdated returns.
 */
#include "editor/view/MainControl.h"

#include "device/ParamChangeNotification.h"
#include "device/RootModule.h"
#include "device/RootModuleEngine.h"
#include "device/generated/Device.h"
#include "editor/services/EditorServices.h"
#include "editor/view/DeviceView.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/runtime/DebugOutput.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"

#include <stdexcept>

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "SV::LMainControl::Initialize";

// Puts the applied descriptor back to "none" when the application of a
// value ends, also when a panel throws.
class AppliedDescriptorReset
{
public:
    explicit AppliedDescriptorReset(ParamDescriptor& descriptor) noexcept : mDescriptor(descriptor) {}
    ~AppliedDescriptorReset()
    {
        mDescriptor.paramID = -1;
        mDescriptor.qualifier.Clear();
    }

    // A copy would clear the descriptor when it went away, while the value was still being
    // applied.
    AppliedDescriptorReset(const AppliedDescriptorReset&) = delete;
    AppliedDescriptorReset& operator=(const AppliedDescriptorReset&) = delete;

private:
    ParamDescriptor& mDescriptor;
};

} // namespace

// The panel tree keeps no values of its own: it is an online root, whose
// SetValue goes to the panel that owns the id.
LMainControl::LMainControl(const RCPtr<LControl>& parent, const WideString& name)
    : LControl(parent, name), IRootModule(false)
{
}

LMainControl::~LMainControl() = default;

SVRESULT LMainControl::Initialize()
{
    // Holds the control for the whole call, so a step that drops another reference cannot destroy
    // it midway.
    const RCPtr<LControl> keep(this);
    SVRESULT result = LControl::Initialize();
    if (!IsFailedResult(result))
    {
        handler = LNotificationHandler<LMainControl>::Create(this);
        if (!handler)
            result = E_FAIL;
    }
    // Tested again because a missing handler turns a successful base step into E_FAIL, and the
    // registration below dereferences handler.
    if (!IsFailedResult(result))
    {
        bool found = false;
        try
        {
            // A missing child and a child that is no IDevice end alike: dynamic_cast of a null
            // pointer gives null, so both reach the throw before deviceView or device is set.
            const RCPtr<LControl> view = FindChildByName(WideString(kDeviceViewName));
            IDevice* const viewDevice = dynamic_cast<IDevice*>(view.Get());
            if (viewDevice == nullptr)
                SV_THROW_NULL_POINTER("LMainControl couldn't find viewDevice", kInitializeFunction);
            deviceView = view;
            device = RCPtr<IDevice>(viewDevice);
            found = true;
        }
        catch (const Exception<std::runtime_error>& error)
        {
            // The skin always holds the device view; without it the editor
            // still runs, showing no values.
            DebugOutput::Get().Narrow() << error.what() << std::endl;
        }
        if (found)
        {
            statusPanel = DynamicCastRCPtr<LPanel>(FindChildByName(WideString(kStatusPanelName)));
            selectorPanel = DynamicCastRCPtr<LPanel>(FindChildByName(WideString(kSelectorPanelName)));
            SV_THROW_IF_FAILED(handler->RegisterHandler(&LMainControl::OnParamModuleStateChange,
                                                        RCPtr<LNotificationDistributor>(GetNotificationCenter()),
                                                        NID_PARAM_MODULE_STATE_CHANGE),
                               kInitializeFunction);
        }
        const RCPtr<LRootModuleEngine> engine = GetEngine();
        // Runs without a device view too; with no engine the ids start at 0.
        SetFirstParamID(nullptr, engine ? engine->GetFirstParamID() : 0, 0);
    }
    EnableDeviceDiscovery();
    return result;
}

int32_t LMainControl::OnAttachToWindow(RectD&)
{
    EnableDeviceDiscovery();
    return 0;
}

int LMainControl::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification)
{
    if (!IsCreated())
        return 0;
    const int handled = LControl::ReceiveNotification(sender, notification);
    // The main control's own table is asked only when the base answered 0; handler is null if
    // Initialize stopped before creating it.
    if (handled != 0 || !handler)
        return handled;
    return handler->Dispatch(sender, notification);
}

int LMainControl::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
{
    if (handler)
        handler->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

int32_t LMainControl::NotifyChange(const ParamDescriptor& descriptor, const Variant& value, int32_t)
{
    // The echo of the value being applied: the panel only followed the
    // engine.
    if (descriptor == appliedDescriptor)
        return S_OK;
    const RCPtr<LRootModuleEngine> engine = GetEngine();
    if (!engine)
        return E_FAIL;
    const int32_t result = engine->SetParamValue(descriptor, value);
    // Recorded only after the engine accepted the edit, so a refused one leaves nothing waiting.
    // An empty value is left out because ApplyValue returns on empty values before asking
    // pendingEdits, so its return could not clear the entry.
    if (result >= 0 && !value.IsEmpty())
        pendingEdits.Sent(descriptor, value);
    return result;
}

RCPtr<IDevice> LMainControl::GetDevice()
{
    return device;
}

int LMainControl::OnParamModuleStateChange(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>& notification)
{
    if (!notification)
        return 1;
    if (const RCPtr<LParamValuePair> pair = notification->GetParameterAs<LParamValuePair>())
    {
        ApplyValue(pair->first, pair->second);
        return 1;
    }
    if (const RCPtr<LParamValuesWrapper> list = notification->GetParameterAs<LParamValuesWrapper>())
    {
        // In list order; the reader walks the packed list once (reading
        // entry i by index would walk it from its start each time).
        ParamValues::Reader reader(list->GetValue());
        while (reader.HasNext())
        {
            ParamDescriptor descriptor;
            Variant value;
            reader.Next(value, descriptor.paramID, descriptor.qualifier);
            ApplyValue(descriptor, value);
        }
    }
    return 1;
}

RCPtr<LRootModuleEngine> LMainControl::GetEngine() const
{
    if (engineOverride)
        return engineOverride;
    return RCPtr<LRootModuleEngine>(GetAppEngine());
}

// Only stores the engine: the tree's first id and the discovery request are not repeated here,
// which is why the call belongs before Initialize.
void LMainControl::SetEngine(const RCPtr<LRootModuleEngine>& engine)
{
    engineOverride = engine;
}

void LMainControl::ApplyValue(const ParamDescriptor& descriptor, const Variant& value)
{
    appliedDescriptor = descriptor;
    // Clears the mark on every return below. The mark has to stand until SetParamValueLocal
    // returns, since a NotifyChange made from inside that call is recognised as an echo by it.
    const AppliedDescriptorReset reset(appliedDescriptor);
    switch (descriptor.paramID)
    {
    case LRootModule::RefreshParamID:
    case LRootModule::DeviceEventParamID:
    case LRootModule::AllValuesParamID:
        // Messages of the engine, not parameters.
        return;
    default:
        break;
    }
    // Leaves before ShouldShow, so an empty value neither uses up nor forgets a waiting edit.
    if (value.IsEmpty())
        return;
    // The return of an edit that newer edits have overtaken: the panel
    // shows a newer value already.
    if (!pendingEdits.ShouldShow(descriptor, value))
        return;
    // By now ShouldShow has updated the waiting edits, even when no panel is found for the id.
    if (const RCPtr<LParameterizedModule> module = FindModule(descriptor.paramID))
        module->SetParamValueLocal(appliedDescriptor, value, true);
}

void LMainControl::EnableDeviceDiscovery()
{
    if (const RCPtr<LRootModuleEngine> engine = GetEngine())
        engine->EnableDeviceDiscovery(true);
}

void CreateMainControl(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LMainControl>(out, parent, descriptor);
}

// Follows device view, tab control and page holder in turn; a null at one link makes the next
// null, so the answer is false and fit stays unwritten. A device view that is an IDevice but no
// LDeviceView ends the same way.
bool LMainControl::GetPageWindowFit(PageWindowFit& fit) const
{
    const LDeviceView* view = dynamic_cast<const LDeviceView*>(deviceView.Get());
    const RCPtr<LTabControl> tabs = view != nullptr ? view->GetTabControl() : RCPtr<LTabControl>();
    const RCPtr<LDeviceViewPageHolder> holder =
        tabs ? DynamicCastRCPtr<LDeviceViewPageHolder>(tabs->FindChildByName(WideString(u"pageHolder")))
             : RCPtr<LDeviceViewPageHolder>();
    return holder && holder->GetWindowFit(fit);
}

} // namespace SV
