// LUserPresetPanel: the module face (the sub-modules it hands out) and the
// routing of the values that reach its own parameter modules.
#include "editor/panels/user/UserPresetPanel.h"
#include "editor/panels/user/UserPresetBlocks.h"

#include "framework/controlbase/TabControl.h"

#include <iterator>

namespace SV
{

namespace
{

// The item of a list of modules as the interface; null at or beyond the
// list's count (and for a negative index).
template <class Interface, class List>
RCPtr<Interface> ItemOf(const List& list, int32_t index)
{
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so the one
    // comparison guards both ends.
    if (uint32_t(index) >= list.size())
        return RCPtr<Interface>();
    return RCPtr<Interface>(list[size_t(index)].Get());
}

// A missing control and a control of another class both come out as null, so a caller cannot tell
// the two apart.
template <class Interface>
RCPtr<Interface> As(const RCPtr<LControl>& control)
{
    return RCPtr<Interface>(dynamic_cast<Interface*>(control.Get()));
}

// One row of the routing table: ids first..last go to the edit panel of
// kind (the wheels' child childName for the wheel rows) and to the views.
struct Route
{
    // Both ends are inclusive.
    int32_t first;
    int32_t last;
    int32_t kind;
    const char16_t* wheelChild;
    // Number of ids of a single control, not of the whole row; Deliver compares offsets with it.
    int32_t width;
};

// The whole block goes to the panel of kind, one control's ids at a time.
constexpr Route RouteOf(UserPresetBlockKind block, int32_t kind, const char16_t* wheelChild = nullptr)
{
    const UserPresetBlock& ids = kUserPresetBlocks[block];
    // End() lies one past the block's last id, hence the minus 1 for an inclusive last.
    return {ids.first, ids.End() - 1, kind, wheelChild, ids.size};
}

// The position of a row matters: KeepEditPanels stores one module per row in routeModules, and
// SetParamValue uses the row it found here as the index there. The kind could not serve as that
// index, because both wheel rows share one.
constexpr Route kRoutes[] = {
    RouteOf(kUserBlockPitchBend, kUserEditWheels, u"pitchBendWheel"),
    RouteOf(kUserBlockModWheel, kUserEditWheels, u"modWheel"),
    RouteOf(kUserBlockSustain, kUserEditSustain),
    RouteOf(kUserBlockFaders, kUserEditSlider),
    RouteOf(kUserBlockButtons, kUserEditButton),
    RouteOf(kUserBlockClipButtons, kUserEditClipButton),
    RouteOf(kUserBlockKnobs, kUserEditKnob),
    RouteOf(kUserBlockPads, kUserEditPad),
    RouteOf(kUserBlockEncoder, kUserEditEncoder),
    RouteOf(kUserBlockBackButton, kUserEditBackButton),
};

} // namespace

// Hands a value to the module inside the given one that owns the id. A null module, or an id that
// no inner module claims, drops the value silently, so callers pass their pointers unchecked.
void LUserPresetPanel::Deliver(LParameterizedModule* module, const ParamDescriptor& descriptor, const Variant& value,
                               int32_t width, bool rangeTest)
{
    if (module == nullptr)
        return;
    // Panels and views of one kind are offered the values of every control in the block, and this
    // test keeps those of the control the module is bound to. With a width of 3, offsets 0 to 2
    // pass and offset 3 belongs to the next control.
    if (rangeTest && module->GetParamOffset(descriptor.paramID) >= uint32_t(width))
        return;
    if (const RCPtr<LParameterizedModule> owner = module->FindModule(descriptor.paramID))
        owner->SetParamValueLocal(descriptor, value, false);
}

// Looks up the host's edit panels once and keeps them, their modules and the keyboard's tab
// control for the other methods. The panels come first because the route modules and the tabs are
// taken from them. Without a host all of them become null.
void LUserPresetPanel::KeepEditPanels()
{
    for (int32_t kind = 0; kind < kUserEditNone; ++kind)
    {
        editPanels[size_t(kind)] = host ? host->GetEditPanel(kind) : RCPtr<LPanel>();
        editModules[size_t(kind)] = dynamic_cast<LParameterizedModule*>(editPanels[size_t(kind)].Get());
    }
    // Cleared so that a repeated call rebuilds the rows instead of appending a second set, which
    // would leave the old modules in front.
    routeModules.clear();
    for (const Route& route : kRoutes)
    {
        RCPtr<LControl> target(editPanels[size_t(route.kind)]);
        // Each wheel has its own ids, so its row needs the named child rather than the panel that
        // holds both wheels.
        if (target && route.wheelChild != nullptr)
            target = target->FindChildByName(WideString(route.wheelChild));
        // Pushed even when null, since leaving a row out would shift all later ones against
        // kRoutes; Deliver skips the null.
        routeModules.push_back(dynamic_cast<LParameterizedModule*>(target.Get()));
    }
    const RCPtr<LPanel>& keyboard = editPanels[kUserEditKeyboard];
    keyboardTabs = keyboard ? FindChildAs<LTabControl>(*keyboard, u"tabControl") : RCPtr<LTabControl>();
}

const RCPtr<LPanel>& LUserPresetPanel::GetEditPanel(int32_t kind) const noexcept
{
    // The method returns a reference, so a kind outside the range needs a null pointer that
    // outlives the call.
    static const RCPtr<LPanel> none;
    return kind >= 0 && kind < kUserEditNone ? editPanels[size_t(kind)] : none;
}

LParameterizedModule* LUserPresetPanel::GetEditModule(int32_t kind) const noexcept
{
    return kind >= 0 && kind < kUserEditNone ? editModules[size_t(kind)] : nullptr;
}

// Finds the row whose id range holds the parameter, then passes the value to that row's edit
// module and to the views of the same kind.
SVRESULT LUserPresetPanel::SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool /*fromDevice*/)
{
    const uint32_t id = uint32_t(descriptor.paramID);
    size_t row = 0;
    while (row < std::size(kRoutes) && !(id >= uint32_t(kRoutes[row].first) && id <= uint32_t(kRoutes[row].last)))
        ++row;
    // An id that no row covers is accepted and dropped, and so is any value while there is no host
    // or routeModules has no entry for the row.
    if (row == std::size(kRoutes) || row >= routeModules.size() || !host)
        return S_OK;
    const Route* const route = &kRoutes[row];

    // The edit panel bound to the block, shown or not.
    Deliver(routeModules[row], descriptor, value, route->width, true);

    // The views bound to it.
    switch (route->kind)
    {
    case kUserEditSustain:
        // No range test for the three single controls: their block has one control, so an id that
        // matched the row is already theirs.
        Deliver(sustainView.module, descriptor, value, route->width, false);
        break;
    case kUserEditEncoder:
        Deliver(encoderView.module, descriptor, value, route->width, false);
        break;
    case kUserEditBackButton:
        Deliver(backButtonView.module, descriptor, value, route->width, false);
        break;
    case kUserEditSlider:
    case kUserEditButton:
    case kUserEditClipButton:
    case kUserEditKnob:
    case kUserEditPad:
        for (int32_t l = 0; l < kViewListCount; ++l)
        {
            // The layout links a list of views to its kind; the other lists are passed over.
            if (GetLayout(ViewList(l)).kind != route->kind)
                continue;
            for (const View& view : views[size_t(l)])
                Deliver(view.module, descriptor, value, route->width, true);
        }
        break;
    // The wheel rows end here: their values go to the edit panel's child alone.
    default:
        break;
    }
    return S_OK;
}

RCPtr<IPresetName> LUserPresetPanel::GetPresetName()
{
    return As<IPresetName>(FindChildByName(WideString(u"presetName")));
}

RCPtr<IUserPitchbend> LUserPresetPanel::GetPitchbend()
{
    return RCPtr<IUserPitchbend>(pitchBendModule.Get());
}

RCPtr<IUserKnob> LUserPresetPanel::GetModWheel()
{
    return RCPtr<IUserKnob>(modWheelModule.Get());
}

RCPtr<IUserSustain> LUserPresetPanel::GetSustain()
{
    return RCPtr<IUserSustain>(sustainModule.Get());
}

RCPtr<IUserKnob> LUserPresetPanel::GetSlider(int32_t index)
{
    return ItemOf<IUserKnob>(faderModules, index);
}

RCPtr<ICommonButton> LUserPresetPanel::GetButton(int32_t index)
{
    return ItemOf<ICommonButton>(buttonModules, index);
}

RCPtr<ICommonButton> LUserPresetPanel::GetClipButton(int32_t index)
{
    return ItemOf<ICommonButton>(clipButtonModules, index);
}

RCPtr<IUserKnob> LUserPresetPanel::GetKnob(int32_t index)
{
    return ItemOf<IUserKnob>(knobModules, index);
}

RCPtr<IUserPad> LUserPresetPanel::GetPad(int32_t index)
{
    return ItemOf<IUserPad>(padModules, index);
}

RCPtr<ICommonEncoder> LUserPresetPanel::GetEncoder()
{
    return RCPtr<ICommonEncoder>(encoderModule.Get());
}

RCPtr<IUserBackButton> LUserPresetPanel::GetBackButton()
{
    return RCPtr<IUserBackButton>(backButtonModule.Get());
}

RCPtr<IUserTempo> LUserPresetPanel::GetTempo()
{
    return As<IUserTempo>(FindChildByName(WideString(u"tempoGroup")));
}

RCPtr<IUserNoteRepeat> LUserPresetPanel::GetNoteRepeat()
{
    return As<IUserNoteRepeat>(FindChildByName(WideString(u"presetNoteRepeat")));
}

// Null as long as KeepEditPanels has found no tab control, and the getters for aftertouch, zones,
// arp, chord and scale then return null too.
RCPtr<LControl> LUserPresetPanel::FindKeyboardPage(const char16_t* name) const
{
    return keyboardTabs ? keyboardTabs->GetPageByName(WideString(name)) : RCPtr<LControl>();
}

RCPtr<IUserAftertouch> LUserPresetPanel::GetAftertouch()
{
    return As<IUserAftertouch>(FindKeyboardPage(u"aftertouch"));
}

RCPtr<IUserZone> LUserPresetPanel::GetZone(int32_t index)
{
    static constexpr const char16_t* kZones[] = {u"zone1", u"zone2", u"zone3", u"zone4"};
    // Must equal the number of names in kZones. The index counts from 0, so 0 is "zone1", and the
    // cast rejects negative values.
    if (uint32_t(index) >= 4)
        return RCPtr<IUserZone>();
    return As<IUserZone>(FindKeyboardPage(kZones[index]));
}

RCPtr<IUserArp> LUserPresetPanel::GetArp()
{
    return As<IUserArp>(FindKeyboardPage(u"arp"));
}

RCPtr<IUserChord> LUserPresetPanel::GetChord()
{
    return As<IUserChord>(FindKeyboardPage(u"chord"));
}

RCPtr<IUserScale> LUserPresetPanel::GetScale()
{
    return As<IUserScale>(FindKeyboardPage(u"scale"));
}

} // namespace SV
