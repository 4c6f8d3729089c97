// LMainControl: the root of the editor's user interface ("mainControl", skin
// class "PresetEditor.MainControl") and, at the same time, the root of the
// panels' module tree.
//
// The panels mirror the engine's device model: every edit or view panel
// implements the generated interface of the block it shows, and the device
// view ("viewDevice") is the IDevice of that tree.  The main control is its
// IRootModule, so the generated routing finds the panel that shows an id as
// it finds the module in the model.  It is where the two directions of the
// value road meet:
//   - engine to screen: the engine's "NID_PARAM_MODULE_STATE_CHANGE" posts
//     (one LParamValuePair, or an LParamValuesWrapper list applied in list
//     order) reach OnParamModuleStateChange on the user-interface thread's
//     pump; each value goes to the owning panel module's SetParamValueLocal
//     with the from-device flag set.  Ids -4 (refresh), -2 (device event)
//     and -8 (all values) are messages of the engine and change nothing; an
//     empty value is not applied; an id no panel owns is skipped; the
//     return of an edit that newer edits of the same descriptor have
//     overtaken is not applied either (PendingEdits.h);
//   - screen to engine: a panel's edit arrives at NotifyChange and goes to
//     the engine's SetParamValue, unless its descriptor (id and qualifier,
//     the value is not looked at) is the one being applied at that moment:
//     that is the echo of the panel's own update and is dropped.  An edit
//     the engine takes is remembered until its change comes back.
//
// The device view is any child named "viewDevice" that implements IDevice;
// without one the main control reports "LMainControl couldn't find
// viewDevice" on the debug output, applies no value and answers an empty
// GetDevice.  The engine is the application's (GetAppEngine) unless one was
// handed in with SetEngine before the creation step (tests and benchmarks).
//
// User-interface thread only: the applied descriptor is set and cleared
// around one synchronous call chain.
#pragma once

#include "device/RootModuleInterface.h"
#include "editor/view/DeviceViewPageHolder.h"
#include "editor/view/PendingEdits.h"
#include "framework/controlbase/Control.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

class IDevice;
class LRootModuleEngine;

namespace SV
{

class LControlDescriptor;
class LPanel;

class LMainControl : public LControl, public IRootModule
{
public:
    // The skin children the main control looks for.
    static constexpr const char16_t* kDeviceViewName = u"viewDevice";
    static constexpr const char16_t* kStatusPanelName = u"viewStatus";
    static constexpr const char16_t* kSelectorPanelName = u"panelDeviceSelector";

    LMainControl(const RCPtr<LControl>& parent, const WideString& name);

    // Both faces have a SetValue, a GetValue and a GetParent; calls without
    // a qualification mean the control's GetParent.
    using LControl::GetParent;
    using LControl::GetValue;
    using LControl::SetValue;
    using IRootModule::GetValue;
    using IRootModule::SetValue;

    // --- LControl ------------------------------------------------------------

    // In this order:
    //   1. LControl::Initialize, whose result is the answer;
    //   2. when it succeeded: the handler table (E_FAIL without one, and on
    //      with step 7);
    //   3. the device view: a missing "viewDevice" (or one that is no
    //      IDevice) raises "Runtime Error : Null Pointer : LMainControl
    //      couldn't find viewDevice", caught here and written to the debug
    //      output; steps 4 and 5 are then skipped;
    //   4. "viewStatus" and "panelDeviceSelector" as panels, when present;
    //   5. the handler of "NID_PARAM_MODULE_STATE_CHANGE" registered with the
    //      default notification centre; a failed registration throws the
    //      "Failed Result" exception, which is not caught;
    //   6. the module tree placed at the engine's first id (no parent,
    //      index 0), which places the device view and the panels below it;
    //   7. in every case, the engine's device discovery switched on.
    SVRESULT Initialize() override;
    // Switches the engine's device discovery on; 0, the window keeps its
    // own rectangle.
    int32_t OnAttachToWindow(RectD& rect) override;

    // Once created: the control's handler table first, then the main
    // control's own.  0 before.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    // Removes the entry from both tables, then the registration.
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    // --- IRootModule ---------------------------------------------------------

    // A panel's edit.  The descriptor being applied from the engine: 0 at
    // once, nothing forwarded.  Otherwise the engine's SetParamValue
    // (descriptor, value) and its result unchanged (E_FAIL without an
    // engine); an edit it takes waits for its change.  The flag is not used.
    int32_t NotifyChange(const ParamDescriptor& descriptor, const Variant& value, int32_t flag) override;
    using IRootModule::GetDevice;
    // The device view's IDevice face; empty without a device view.
    RCPtr<IDevice> GetDevice() override;

    // --- The main control's own ------------------------------------------------

    // The handler of "NID_PARAM_MODULE_STATE_CHANGE": applies the pair, or
    // every entry of the list in list order; any other parameter is
    // ignored.  1 (handled).
    int OnParamModuleStateChange(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);

    // The descriptor being applied from the engine: id -1 and an empty
    // qualifier outside a value application.
    const ParamDescriptor& GetAppliedDescriptor() const noexcept { return appliedDescriptor; }

    // The device view control ("viewDevice"); null when missing.
    const RCPtr<LControl>& GetDeviceView() const noexcept { return deviceView; }
    const RCPtr<LPanel>& GetStatusPanel() const noexcept { return statusPanel; }
    // How the main window shows the device view's pages whole
    // (LDeviceViewPageHolder::GetWindowFit); false without them.
    bool GetPageWindowFit(PageWindowFit& fit) const;
    const RCPtr<LPanel>& GetSelectorPanel() const noexcept { return selectorPanel; }

    // The engine the main control talks to: the one handed in, else the
    // application's (null without an application).
    RCPtr<LRootModuleEngine> GetEngine() const;
    // Hands in the engine to use instead of the application's (null: the
    // application's again).  Before the creation step, for tests and
    // benchmarks that build the control tree themselves.
    void SetEngine(const RCPtr<LRootModuleEngine>& engine);

protected:
    ~LMainControl() override;

private:
    // Applies one value from the engine (see the top of the file).
    void ApplyValue(const ParamDescriptor& descriptor, const Variant& value);
    void EnableDeviceDiscovery();

    RCPtr<LNotificationHandler<LMainControl>> handler;
    ParamDescriptor appliedDescriptor;
    PendingEdits pendingEdits;
    RCPtr<LControl> deviceView;
    RCPtr<IDevice> device;
    RCPtr<LPanel> statusPanel;
    RCPtr<LPanel> selectorPanel;
    RCPtr<LRootModuleEngine> engineOverride;
};

// The create function of "PresetEditor.MainControl".
void CreateMainControl(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
