/*
 * Runs the DAW preset page: a click on the keyboard picture chooses what the edit panel beside it
 * edits, a bank button moves the pictures to other id blocks, and incoming values are routed to
 * whatever is bound to their id. Initialize has to succeed first, since it finds the edit host,
 * registers the handlers and fills the view lists. Two tables tie these paths together: one turns
 * a group and an index into a first id, the other leads an id back to its group and edit-panel
 * kind, so they must agree on offsets and block widths.
 */
#include "editor/panels/daw/DawPresetPanel.h"

#include "device/RootModuleEngine.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "editor/panels/daw/DawPresetEditPanel.h"
#include "editor/panels/shared/ScreenSelection.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/InputParams.h"
#include "framework/runtime/NotificationId.h"

#include <string>

namespace SV
{

namespace
{

constexpr const char* kInitialize = "LDawPresetPanel::Initialize";

// Indexed by LDawPresetPanel::Group.
constexpr LDawPresetPanel::GroupLayout kGroupLayouts[LDawPresetPanel::kGroupCount] = {
    {4242, 11, 6, 16, 16, 3, 11}, // pads
    {1, 5, 7, 9, 9, 6, 5},        // sliders
    {4082, 5, 5, 8, 8, 4, 5},     // knobs
    {3062, 30, 0, 8, 8, 6, 30},   // solo
    {2102, 30, 0, 8, 8, 6, 30},   // mute
    {182, 30, 0, 8, 8, 6, 30},    // record
    {1142, 30, 0, 8, 8, 6, 30},   // select
    {4022, 30, 0, 0, 2, 10, 30},  // clip buttons
    {5082, 8, 2, 0, 6, 0, 5},     // transport
    {5050, 8, 2, 0, 2, 0, 5},     // bank buttons
    {5042, 8, 2, 0, 1, 0, 5},     // back button
    {5066, 8, 2, 0, 2, 0, 5},     // mode buttons
    {5014, 28, 3, 0, 1, 0, 28},   // encoder
};

// The items of the groups whose items are named, in list order.
constexpr const char16_t* kTransportNames[] = {u"rewindButton", u"forwardButton", u"loopButton",
                                               u"stopButton",   u"playButton",    u"recordButton"};
// Position is index: ItemIndex compares with entry 1 and Initialize adds the views in this order,
// so swapping names would swap the id blocks the buttons edit. The same holds for kModeNames and
// kTransportNames.
constexpr const char16_t* kBankButtonNames[] = {u"leftBankButton", u"rightBankButton"};
constexpr const char16_t* kModeNames[] = {u"dawModeButton", u"userPresetModeButton"};

constexpr const char16_t* kButtonName = u"button";
constexpr int32_t kHotKeyKind = 4;
constexpr int32_t kChannelModeKind = 1;
constexpr int32_t kHotKeyBlock = 4;
// With 4 ids per key, 17 keys take the offsets 4946 to 4946 + 17 * 4 - 1 = 5013, which is the
// hot-key row of kRouteRows.
constexpr int32_t kHotKeyOffset = 4946;
// The edit group's children "hotkey1" to "hotkey4", as many as the largest item in kHotKeyItems
// needs.
constexpr int32_t kHotKeyPanels = 4;

// The hot-key items: the first hot key each stands for, and how many.
struct HotKeyItem
{
    const char16_t* name;
    int32_t firstKey;
    int32_t keys;
};
// The key ranges join without gaps and cover keys 0 to 16, the 17 that CreateModelChildren makes.
// kHotKeyTexts is read with the same index, so the two lists need the same order and length.
constexpr HotKeyItem kHotKeyItems[] = {
    {u"pads1to4", 0, 4}, {u"pads5to8", 4, 4}, {u"pads9to12", 8, 4}, {u"pads13to16", 12, 4}, {u"metronome", 16, 1},
};
constexpr const char16_t* kHotKeyTexts[] = {u"PADS 1 - 4", u"PADS 5 - 8", u"PADS 9 - 12", u"PADS 13 - 16",
                                            u"METRONOME"};

// A row of the router: an offset range, its edit-panel kind, the width of
// one block and the views handed the value (-1: none).
struct RouteRow
{
    int32_t first;
    int32_t last;
    int32_t kind;
    int32_t width;
    int32_t group;
};
// Both ends belong to the range and no two ranges overlap, so an offset matches at most one row; 0
// and 181 match none. Each range holds whole blocks: 4242 to 4945 is 704 ids, or 64 pads of 11.
// Apart from the hot-key row, the first offsets, kinds and widths repeat those in kGroupLayouts
// and must change together with them.
constexpr RouteRow kRouteRows[] = {
    {1, 180, 7, 5, LDawPresetPanel::kSliders},
    {182, 1141, 0, 30, LDawPresetPanel::kRecord},
    {1142, 2101, 0, 30, LDawPresetPanel::kSelect},
    {2102, 3061, 0, 30, LDawPresetPanel::kMute},
    {3062, 4021, 0, 30, LDawPresetPanel::kSolo},
    {4022, 4081, 0, 30, LDawPresetPanel::kClip},
    {4082, 4241, 5, 5, LDawPresetPanel::kKnobs},
    {4242, 4945, 6, 11, LDawPresetPanel::kPads},
    {4946, 5013, 4, 4, -1},
    {5014, 5041, 3, 28, LDawPresetPanel::kEncoder},
    {5042, 5049, 2, 8, LDawPresetPanel::kBack},
    {5050, 5065, 2, 8, LDawPresetPanel::kBankButtons},
    {5066, 5081, 2, 8, LDawPresetPanel::kMode},
    {5082, 5129, 2, 8, LDawPresetPanel::kTransport},
};

// The number at the name's end from position start on: an optional sign
// and the leading digits; none gives 0.
int64_t ReadNumber(const WideString& name, uint32_t start)
{
    const char16_t* text = name.GetData();
    const uint32_t length = name.GetLength();
    // The characters before start are not checked. A name that ends before start gives 0, which
    // ItemIndex turns down.
    uint32_t i = start;
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t number = 0;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        // number is at most 1000000 at this point, as a larger one has already left the loop, so
        // the product cannot overflow.
        number = number * 10 + (text[i] - u'0');
        if (number > 1000000)
            break; // far beyond any group: the click is ignored anyway
    }
    return negative ? -number : number;
}

// The upper end is excluded: first 8012 with width 5 takes 8012 to 8016. The 64-bit arguments keep
// the sum from overflowing for large 32-bit ids.
bool InRange(int64_t id, int64_t first, int64_t width)
{
    return first <= id && id < first + width;
}

// Null for a null item as well as for an item without a "button", so callers have one test to
// make.
RCPtr<LControl> ButtonOf(const RCPtr<LControl>& item)
{
    return item ? item->FindChildByName(WideString(kButtonName)) : RCPtr<LControl>();
}

// Gives null for a negative index or one past the end, and so for every index while the list is
// still empty. The getters at the end of the page rely on this instead of checking for themselves.
template <class T>
RCPtr<T> ItemAt(const std::vector<RCPtr<T>>& list, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return {};
    return list[static_cast<size_t>(index)];
}

// Fills the list with count separate new objects. Clearing first means a second call replaces the
// old ones instead of adding to them.
template <class T>
void CreateList(std::vector<RCPtr<T>>& list, int32_t count)
{
    list.clear();
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        list.push_back(T::Create());
}

} // namespace

// There is no range check: group must lie in 0 to kGroupCount - 1.
const LDawPresetPanel::GroupLayout& LDawPresetPanel::Layout(int32_t group) noexcept
{
    return kGroupLayouts[group];
}

LDawPresetPanel::LDawPresetPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LDawPresetPanel, LScrollView>(parent, name)
{
}

LDawPresetPanel::~LDawPresetPanel() = default;

void LDawPresetPanel::DeselectAllButtons(LControl* control)
{
    // The qualifier is needed: without it the name would find this member first and the call would
    // recurse.
    SV::DeselectAllButtons(control);
}

// Turns an item's name into its index over all banks, or -1 when the name gives none. Groups with
// named items compare names; the others read the number behind the prefix and add the items of the
// banks before. "pad5" in bank 2 gives (2 - 1) * 16 + 5 - 1 = 20.
int32_t LDawPresetPanel::ItemIndex(int32_t group, const WideString& itemName, int32_t bank)
{
    if (group < 0 || group >= kGroupCount)
        return -1;
    const GroupLayout& layout = kGroupLayouts[group];
    switch (group)
    {
    case kTransport:
        // Entry 0 is not compared, because an unlisted name gets the same result 0 as
        // "rewindButton".
        for (int32_t i = 1; i < 6; ++i)
            if (itemName == WideString(kTransportNames[i]))
                return i;
        return 0;
    case kBankButtons:
        return itemName == WideString(kBankButtonNames[1]) ? 1 : 0;
    case kMode:
        return itemName == WideString(kModeNames[1]) ? 1 : 0;
    case kBack:
    case kEncoder:
        return 0;
    default:
        break;
    }
    const int64_t n = ReadNumber(itemName, static_cast<uint32_t>(layout.prefixLength));
    // A group without banks has perBank 0 and is limited by its item count instead, which is 2 for
    // the clip buttons.
    const int64_t limit = layout.perBank > 0 ? layout.perBank : layout.itemCount;
    if (n < 1 || n > limit)
        return -1;
    if (layout.perBank == 0)
        return static_cast<int32_t>(n - 1);
    // A bank outside the valid range, 0 included, counts as bank 1, so the index cannot become
    // negative.
    const int32_t b = bank < 1 || bank > kBankCount ? 1 : bank;
    return (b - 1) * layout.perBank + static_cast<int32_t>(n) - 1;
}

// Blocks of a group lie back to back, so the index is simply multiplied by the block size: knob
// index 10 starts at 4082 + 5 * 10 = 4132 past kDawFirstParamID. Neither argument is checked here.
int32_t LDawPresetPanel::FirstIdOf(int32_t group, int32_t index) noexcept
{
    return kDawFirstParamID + kGroupLayouts[group].offset + kGroupLayouts[group].block * index;
}

// ---------------------------------------------------------------------------
// Initialize and its neighbours.

SVRESULT LDawPresetPanel::Initialize()
{
    bool tableMade = false;
    // A failure of the shared set-up is returned to the caller; a missing handler table, child or
    // button further down throws instead.
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        ThrowNullPointerAt(kCannotCreateHandlerText, kInitialize);

    // The edit host is not a child but a sibling, sought under this panel's parent, so it must
    // already exist when this runs.
    const RCPtr<LControl> page = LControl::GetParent();
    host = page ? FindChildAs<LDawPresetEditPanel>(*page, u"editPanel") : RCPtr<LDawPresetEditPanel>();
    if (!host)
        ThrowMissingChild(WideString(u"editPanel"), kInitialize);
    for (int32_t kind = 0; kind < LDawPresetEditPanel::kKindCount; ++kind)
    {
        // Both arrays are indexed by kind. editModules holds plain pointers into the panels that
        // editPanels keeps alive, and an entry stays null when its panel is no parameter module;
        // whoever calls EditModule has to test for that.
        editPanels[size_t(kind)] = host->GetEditPanel(kind);
        editModules[size_t(kind)] = dynamic_cast<LParameterizedModule*>(editPanels[size_t(kind)].Get());
    }
    if (const RCPtr<LPanel>& group = editPanels[kHotKeyKind])
    {
        // The hot-key edit panel holds several small modules, one per key, so its children are
        // collected here for SetParamValue to search. Children of other types are left out.
        for (int32_t i = 0; i < group->GetChildCount(); ++i)
            if (auto* module = dynamic_cast<LParameterizedModule*>(group->GetChild(i).Get()))
                hotKeyModules.push_back(module);
    }

    // Registers the click handler on the item's "button"; an item without
    // one is a failed registration (E_INVALIDARG), unless skipped.
    auto registerItem = [this](const RCPtr<LControl>& item, bool skipWithoutButton)
    {
        const RCPtr<LControl> button = ButtonOf(item);
        if (!button)
        {
            if (skipWithoutButton)
                return;
            ThrowIfFailedAt(E_INVALIDARG, kInitialize);
        }
        // This uses the handler table directly, which is why the table is checked before any item
        // is registered.
        ThrowIfFailedAt(handlerTable->RegisterHandler(&LDawPresetPanel::OnControlClicked,
                                                      RCPtr<LNotificationDistributor>(button), NID_LEFT_CLICK),
                        kInitialize);
    };
    auto registerGroup = [&](const RCPtr<LControl>& group, bool skipWithoutButton)
    {
        for (int32_t i = 0; i < group->GetChildCount(); ++i)
            if (const RCPtr<LControl>& item = group->GetChild(i))
                registerItem(item, skipWithoutButton);
    };

    // The single items.
    const RCPtr<LControl> backGroup = RequireChild<LControl>(*this, u"backButtonGroup", kInitialize);
    const RCPtr<LControl> encoderGroup = RequireChild<LControl>(*this, u"encoderGroupPanel", kInitialize);
    channelModeGroup = RequireChild<LControl>(*this, u"channelModeButtonGroupPanel", kInitialize);
    // These three are registered by name, so further children of their groups get no click handler
    // from here.
    registerItem(RequireChild<LControl>(*backGroup, u"backButton1", kInitialize), false);
    registerItem(RequireChild<LControl>(*encoderGroup, u"encoder1", kInitialize), false);
    registerItem(RequireChild<LControl>(*channelModeGroup, u"channelModeButton1", kInitialize), false);

    // The groups.
    const RCPtr<LControl> clipGroup = RequireChild<LControl>(*this, u"clipGroupPanel", kInitialize);
    registerGroup(clipGroup, false);
    const RCPtr<LControl> sliderGroup = RequireChild<LControl>(*this, u"sliderGroupPanel", kInitialize);
    registerGroup(sliderGroup, false);
    const RCPtr<LControl> buttonGroup = RequireChild<LControl>(*this, u"buttonGroupPanel", kInitialize);
    // The record, select, solo and mute groups lie one level deeper, inside "buttonGroupPanel".
    const RCPtr<LControl> recordGroup = RequireChild<LControl>(*buttonGroup, u"recordGroup", kInitialize);
    registerGroup(recordGroup, false);
    const RCPtr<LControl> selectGroup = RequireChild<LControl>(*buttonGroup, u"selectGroup", kInitialize);
    registerGroup(selectGroup, false);
    const RCPtr<LControl> soloGroup = RequireChild<LControl>(*buttonGroup, u"soloGroup", kInitialize);
    registerGroup(soloGroup, false);
    const RCPtr<LControl> muteGroup = RequireChild<LControl>(*buttonGroup, u"muteGroup", kInitialize);
    registerGroup(muteGroup, false);
    const RCPtr<LControl> bankGroup = RequireChild<LControl>(*this, u"bankButtonGroupPanel", kInitialize);
    // The bank, transport and mode groups may contain children without a "button", which are
    // passed over. In the groups registered with false such a child ends Initialize with an
    // exception.
    registerGroup(bankGroup, true);
    const RCPtr<LControl> transportGroup = RequireChild<LControl>(*this, u"transportButtonGroupPanel", kInitialize);
    registerGroup(transportGroup, true);
    const RCPtr<LControl> modeGroup = RequireChild<LControl>(*this, u"modeButtonGroup", kInitialize);
    registerGroup(modeGroup, true);
    const RCPtr<LControl> knobGroup = RequireChild<LControl>(*this, u"knobGroupPanel", kInitialize);
    registerGroup(knobGroup, false);
    const RCPtr<LControl> padGroup = RequireChild<LControl>(*this, u"padGroupPanel", kInitialize);
    registerGroup(padGroup, false);
    hotKeyGroup = RequireChild<LControl>(*this, u"hotKeyGroupPanel", kInitialize);
    registerGroup(hotKeyGroup, false);

    // The bank buttons.
    const RCPtr<LControl> bankButtonsPanel = RequireChild<LControl>(*this, u"bankButtonsPanel", kInitialize);
    for (int32_t b = 0; b < kBankCount; ++b)
    {
        // The number is a single character, "bank1" for b = 0, so this naming works for up to 9
        // banks.
        const std::u16string name = u"bank" + std::u16string(1, char16_t(u'1' + b));
        bankButtons[size_t(b)] = FindChildAs<LButton>(*bankButtonsPanel, name.c_str());
        if (!bankButtons[size_t(b)])
            ThrowIfFailedAt(E_INVALIDARG, kInitialize);
        ThrowIfFailedAt(
            handlerTable->RegisterHandler(&LDawPresetPanel::OnBankChange,
                                          RCPtr<LNotificationDistributor>(bankButtons[size_t(b)]), NID_VALUE_CHANGE),
            kInitialize);
    }

    CreateModelChildren();

    // The view lists, each in its group's item order.
    groupPanels[kClip] = clipGroup;
    // The array is indexed by group and has to be filled before the first addView call, which
    // searches inside these panels. GroupOfItem later compares a clicked item's parent with the
    // same entries.
    groupPanels[kSliders] = sliderGroup;
    groupPanels[kKnobs] = knobGroup;
    groupPanels[kPads] = padGroup;
    groupPanels[kSolo] = soloGroup;
    groupPanels[kMute] = muteGroup;
    groupPanels[kRecord] = recordGroup;
    groupPanels[kSelect] = selectGroup;
    groupPanels[kBack] = backGroup;
    groupPanels[kBankButtons] = bankGroup;
    groupPanels[kMode] = modeGroup;
    groupPanels[kTransport] = transportGroup;
    groupPanels[kEncoder] = encoderGroup;
    auto addView = [this](int32_t group, const WideString& name)
    {
        const RCPtr<LControl> view = RequireChild<LControl>(*groupPanels[size_t(group)], name.GetData(), kInitialize);
        auto* module = dynamic_cast<LParameterizedModule*>(view.Get());
        if (module == nullptr)
            ThrowMissingChild(name, kInitialize);
        // The two lists grow together, so entry i of one belongs to entry i of the other.
        // viewModules holds plain pointers, valid as long as views holds the control. The position
        // also serves as the item's place within its bank, so views must be added in id order.
        views[size_t(group)].push_back(view);
        viewModules[size_t(group)].push_back(module);
    };
    auto numbered = [](const char* prefix, int32_t n)
    { return WideString((std::string(prefix) + std::to_string(n)).c_str()); };
    for (int32_t n = 1; n <= 2; ++n)
        addView(kClip, numbered("clipButton", n));
    for (int32_t n = 1; n <= 9; ++n)
        addView(kSliders, numbered("slider", n));
    for (int32_t n = 1; n <= 8; ++n)
        addView(kKnobs, numbered("knob", n));
    for (int32_t n = 1; n <= 16; ++n)
        addView(kPads, numbered("pad", n));
    // All four groups use the names "button1" to "button8"; they stay apart because addView
    // searches only the given group's panel.
    for (int32_t n = 1; n <= 8; ++n)
    {
        addView(kSolo, numbered("button", n));
        addView(kMute, numbered("button", n));
        addView(kRecord, numbered("button", n));
        addView(kSelect, numbered("button", n));
    }
    addView(kBack, WideString(u"backButton1"));
    for (const char16_t* name : kBankButtonNames)
        addView(kBankButtons, WideString(name));
    for (const char16_t* name : kModeNames)
        addView(kMode, WideString(name));
    for (const char16_t* name : kTransportNames)
        addView(kTransport, WideString(name));
    addView(kEncoder, WideString(u"encoder1"));
    // front() needs a filled list, so this has to follow the encoder's addView.
    encoderView = views[kEncoder].front();

    // The hot keys' fixed texts.
    for (size_t i = 0; i < std::size(kHotKeyItems); ++i)
    {
        const RCPtr<LControl> item = RequireChild<LControl>(*hotKeyGroup, kHotKeyItems[i].name, kInitialize);
        if (const RCPtr<LControl> button = ButtonOf(item))
            button->SetText(WideString(kHotKeyTexts[i]));
    }
    return result;
}

// Creates one model object per control over all banks, not per view: 4 banks of 8 give 32 knobs, 4
// of 9 give 36 sliders and 4 of 16 give 64 pads. The counts match the id ranges in kRouteRows, for
// instance 180 slider ids / 5 = 36. The getters hand these objects out, while the views in the
// picture are separate.
void LDawPresetPanel::CreateModelChildren()
{
    CreateList(knobs, 32);
    CreateList(sliders, 36);
    CreateList(pads, 64);
    CreateList(soloButtons, 32);
    CreateList(muteButtons, 32);
    CreateList(recordButtons, 32);
    CreateList(selectButtons, 32);
    CreateList(clipButtons, 2);
    CreateList(hotKeys, 17);
    encoder = LCommonEncoder::Create();
    CreateList(bankButtonModules, 2);
    CreateList(transportButtons, 6);
    CreateList(modeButtons, 2);
    backButton = LDawButton::Create();
}

SVRESULT LDawPresetPanel::OnAttachToRoot()
{
    if (host)
        host->ShowEditPanel(kChannelModeKind);
    // OnBankChange is registered for this button's value change and is what gives the views their
    // ids, so the page starts on bank 1. Host and button are tested because both are empty until
    // Initialize has filled them.
    if (bankButtons[0])
        bankButtons[0]->SetValue(1.0);
    // Hiding comes last, so that the page opens without an edit panel.
    if (host)
        host->ShowEditPanel(LDawPresetEditPanel::kHideAll);
    return TModulePanel<LDawPresetPanel, LScrollView>::OnAttachToRoot();
}

SVRESULT LDawPresetPanel::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const SVRESULT result = TModulePanel<LDawPresetPanel, LScrollView>::OnConditionsChanged(param);
    // Goes on only when the page changes from hidden to visible: the bit is set in the new mask
    // and was clear in the old one.
    if (!param || (param->newMask & kConditionVisible) == 0 || (param->oldMask & kConditionVisible) != 0)
        return result;
    auto focusSelected = [this](int32_t group)
    {
        bool found = false;
        // The loop does not stop at the first hit: if several buttons were on, each view would be
        // given the focus in turn and the last would come last.
        for (const RCPtr<LControl>& view : views[size_t(group)])
        {
            const RCPtr<LControl> button = ButtonOf(view);
            if (button && button->GetValue() >= 0.5)
            {
                view->SetFocus(true);
                found = true;
            }
        }
        return found;
    };
    for (const int32_t group : {kPads, kSliders, kKnobs, kSolo, kMute, kRecord, kSelect})
        focusSelected(group);
    // Here the result counts: a selected encoder ends the search, and the groups below are not
    // looked at.
    if (focusSelected(kEncoder))
        return result;
    for (const int32_t group : {kClip, kTransport, kBankButtons, kBack, kMode})
        focusSelected(group);
    return result;
}

// ---------------------------------------------------------------------------
// Selection and banks.

int32_t LDawPresetPanel::GetActiveBank() const
{
    // Callers must allow for 0: ItemIndex and OnBankChange both take it as bank 1.
    return ActiveBankOf(bankButtons);
}

// Null for a kind out of range, which includes negative ones, and for a panel that is no parameter
// module.
LParameterizedModule* LDawPresetPanel::EditModule(int32_t kind) const
{
    if (kind < 0 || kind >= LDawPresetEditPanel::kKindCount)
        return nullptr;
    return editModules[size_t(kind)];
}

// Compares the item's direct parent with the group panels by pointer. The hot-key and channel-mode
// panels are not among them and give -1, so OnControlClicked has to test for those two itself.
int32_t LDawPresetPanel::GroupOfItem(const RCPtr<LControl>& item) const
{
    if (!item)
        return -1;
    const RCPtr<LControl> parent = item->GetParent();
    if (!parent)
        return -1;
    for (int32_t group = 0; group < kGroupCount; ++group)
        if (groupPanels[size_t(group)].Get() == parent.Get())
            return group;
    return -1;
}

int LDawPresetPanel::OnControlClicked(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& /*notification*/)
{
    // The handler sits on the item's "button", so the item is the sender's parent and the group
    // panel is the parent of that.
    const RCPtr<LControl> button(dynamic_cast<LControl*>(sender.Get()));
    const RCPtr<LControl> item = button ? button->GetParent() : RCPtr<LControl>();
    if (!item)
        return 1;
    const RCPtr<LControl> parent = item->GetParent();
    if (parent && parent.Get() == hotKeyGroup.Get())
        SelectHotKey(button, item);
    else if (parent && parent.Get() == channelModeGroup.Get())
        SelectChannelMode(button);
    else if (const int32_t group = GroupOfItem(item); group >= 0)
        SelectItem(group, button, item);
    return 1;
}

void LDawPresetPanel::SelectItem(int32_t group, const RCPtr<LControl>& button, const RCPtr<LControl>& item)
{
    const GroupLayout& layout = kGroupLayouts[group];
    const int32_t index = ItemIndex(group, item->GetName(), GetActiveBank());
    // A name without a usable number ends the click here, before the edit panel or the lit buttons
    // have changed.
    if (index < 0)
        return;
    host->ShowEditPanel(layout.kind);
    // Clearing has to come before lighting, or the clicked button would be switched off again with
    // the rest.
    DeselectAllButtons(this);
    button->SetValue(1.0);
    const int32_t first = FirstIdOf(group, index);
    // Bind first, publish second: SetParamValue hands the edit panel only ids inside its current
    // block, so values for the new block would miss a panel still bound to the old one.
    if (LParameterizedModule* module = EditModule(layout.kind))
        module->SetFirstParamID(static_cast<IDawPreset*>(this), first, index);
    PublishParamRange(first, layout.block);
}

// Only the shown panel and the lit button change here; nothing is rebound and no id range is
// published.
void LDawPresetPanel::SelectChannelMode(const RCPtr<LControl>& button)
{
    host->ShowEditPanel(kChannelModeKind);
    DeselectAllButtons(this);
    button->SetValue(1.0);
}

void LDawPresetPanel::SelectHotKey(const RCPtr<LControl>& button, const RCPtr<LControl>& item)
{
    host->ShowEditPanel(kHotKeyKind);
    DeselectAllButtons(this);
    button->SetValue(1.0);
    const HotKeyItem* found = nullptr;
    for (const HotKeyItem& candidate : kHotKeyItems)
        if (item->GetName() == WideString(candidate.name))
            found = &candidate;
    const RCPtr<LPanel> group = host->GetEditPanel(kHotKeyKind);
    // An unlisted item leaves the hot-key panel shown and the button lit, but the key panels keep
    // their earlier binding.
    if (found == nullptr || !group)
        return;
    // "pads5to8" binds the four panels to keys 4 to 7, while "metronome" binds "hotkey1" to key 16
    // and hides the other three. A panel the skin lacks is passed over.
    for (int32_t k = 0; k < kHotKeyPanels; ++k)
    {
        const std::u16string name = u"hotkey" + std::u16string(1, char16_t(u'1' + k));
        const RCPtr<LControl> panel = group->FindChildByName(WideString(name.c_str()));
        if (!panel)
            continue;
        if (k >= found->keys)
        {
            panel->SetVisible(false);
            continue;
        }
        panel->SetVisible(true);
        const int32_t index = found->firstKey + k;
        if (auto* module = dynamic_cast<LParameterizedModule*>(panel.Get()))
            module->SetFirstParamID(static_cast<IDawPreset*>(this),
                                    kDawFirstParamID + kHotKeyOffset + kHotKeyBlock * index, index);
    }
    // One range covers all keys of the item: "pads5to8" starts at offset 4946 + 4 * 4 = 4962 and
    // spans 4 * 4 = 16 ids, up to 4977.
    PublishParamRange(kDawFirstParamID + kHotKeyOffset + kHotKeyBlock * found->firstKey, kHotKeyBlock * found->keys);
}

// Moves every view to the active bank's ids and lights the button of the control being edited if
// this bank shows it. The edit panel itself is not rebound, so its control is lit again as soon as
// the user returns to that bank.
int LDawPresetPanel::OnBankChange(const RCPtr<LNotificationDistributor>& /*sender*/,
                                  const RCPtr<LNotification>& /*notification*/)
{
    DeselectAllButtons(this);
    int32_t bank = GetActiveBank();
    // Bank 0 would give the banked groups negative indexes, -16 for the first pad, and with them
    // ids in front of the group.
    if (bank == 0)
        bank = 1;
    for (int32_t group = 0; group < kGroupCount; ++group)
    {
        const GroupLayout& layout = kGroupLayouts[group];
        LParameterizedModule* edit = EditModule(layout.kind);
        const RCPtr<LPanel>& editPanel = editPanels[size_t(layout.kind)];
        // Several groups share one edit panel, such as solo, mute, record, select and clip with
        // kind 0. A visible panel therefore does not tell which control it edits; the comparison
        // of first ids below does.
        const bool editShown = edit != nullptr && editPanel && editPanel->IsVisible(false);
        const std::vector<LParameterizedModule*>& modules = viewModules[size_t(group)];
        for (size_t i = 0; i < modules.size(); ++i)
        {
            // The third slider (i = 2) in bank 2 gets (2 - 1) * 9 + 2 = 11. Groups without banks
            // keep the same index in every bank.
            const int32_t index =
                layout.perBank > 0 ? (bank - 1) * layout.perBank + static_cast<int32_t>(i) : static_cast<int32_t>(i);
            const int32_t first = FirstIdOf(group, index);
            modules[i]->SetFirstParamID(static_cast<IDawPreset*>(this), first, index);
            ++viewRebinds;
            // bankPublish can be smaller than the block: the transport, bank, back and mode
            // buttons publish 5 of their 8 ids here, while a click publishes the whole block.
            PublishParamRange(first, layout.bankPublish);
            if (editShown && edit->GetFirstParamID() == first)
            {
                if (const RCPtr<LControl> button = ButtonOf(views[size_t(group)][i]))
                    button->SetValue(1.0);
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The router.

void LDawPresetPanel::Deliver(LParameterizedModule* module, const ParamDescriptor& descriptor, const Variant& value)
{
    if (module == nullptr)
        return;
    // The id may belong to a nested part of the block, such as its CC leaf, so the owner is looked
    // up first. Without an owner the value is dropped, and the result of SetParamValueLocal is not
    // passed on.
    if (const RCPtr<LParameterizedModule> owner = module->FindModule(descriptor.paramID))
        owner->SetParamValueLocal(descriptor, value, false);
}

// Finds the row for the id's offset, then passes the value to the edit panel and the views whose
// blocks contain the id. Offset 4100 falls in the knob row; its block starts at 4082 + 5 * 3 =
// 4097, so the fourth knob's view takes it while bank 1 is active.
SVRESULT LDawPresetPanel::SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool /*fromDevice*/)
{
    const int64_t id = descriptor.paramID;
    const int64_t offset = id - int64_t(IDawPreset::GetFirstParamID());
    const RouteRow* row = nullptr;
    for (const RouteRow& candidate : kRouteRows)
        if (candidate.first <= offset && offset <= candidate.last)
            row = &candidate;
    // An id outside all rows is not an error; the value is simply ignored.
    if (row == nullptr)
        return S_OK;

    if (row->kind == kHotKeyKind)
    {
        // Hot keys have no views that show values, so only the edit group's modules are tried,
        // each against its own 4 ids.
        for (LParameterizedModule* module : hotKeyModules)
            if (InRange(id, module->GetFirstParamID(), kHotKeyBlock))
                Deliver(module, descriptor, value);
        return S_OK;
    }
    LParameterizedModule* edit = EditModule(row->kind);
    // The edit panel may be bound to another control of the same kind, so the id must lie within
    // its current block.
    if (edit != nullptr && InRange(id, edit->GetFirstParamID(), row->width))
        Deliver(edit, descriptor, value);
    if (row->group == kEncoder)
    {
        // No range test is needed, as the row's 28 ids are exactly the one encoder's block.
        for (LParameterizedModule* module : viewModules[kEncoder])
            Deliver(module, descriptor, value);
        return S_OK;
    }
    // The group is a valid index here, because only the hot-key row has -1 and that one has
    // returned above. Views bound to another bank's block fail the range test, so values for
    // controls not in the picture reach no view.
    for (LParameterizedModule* module : viewModules[size_t(row->group)])
        if (InRange(id, module->GetFirstParamID(), row->width))
            Deliver(module, descriptor, value);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Getters.

RCPtr<IPresetName> LDawPresetPanel::GetPresetName()
{
    const RCPtr<LControl> child = FindChildByName(WideString(u"presetNamePanel"));
    // Null when the skin has no such child and also when the child is of another type.
    return RCPtr<IPresetName>(dynamic_cast<IPresetName*>(child.Get()));
}

// The index runs over all banks, 0 to 35, and does not depend on the active one; an index outside
// that range gives null.
RCPtr<IDawKnob> LDawPresetPanel::GetSlider(int32_t index)
{
    return ItemAt(sliders, index);
}

RCPtr<IDawChannelModeButton> LDawPresetPanel::GetChannelModeButton()
{
    // Unlike the controls kept in lists, this one has no model object of its own: the host's edit
    // panel serves as the module. Null without a host or when the panel is of another type.
    const RCPtr<LPanel> panel = host ? host->GetEditPanel(kChannelModeKind) : RCPtr<LPanel>();
    return RCPtr<IDawChannelModeButton>(dynamic_cast<IDawChannelModeButton*>(panel.Get()));
}

RCPtr<ICommonButton> LDawPresetPanel::GetRecordButton(int32_t index)
{
    return ItemAt(recordButtons, index);
}

RCPtr<ICommonButton> LDawPresetPanel::GetSelectButton(int32_t index)
{
    return ItemAt(selectButtons, index);
}

RCPtr<ICommonButton> LDawPresetPanel::GetMuteButton(int32_t index)
{
    return ItemAt(muteButtons, index);
}

RCPtr<ICommonButton> LDawPresetPanel::GetSoloButton(int32_t index)
{
    return ItemAt(soloButtons, index);
}

RCPtr<ICommonButton> LDawPresetPanel::GetClipButton(int32_t index)
{
    return ItemAt(clipButtons, index);
}

RCPtr<IDawKnob> LDawPresetPanel::GetKnob(int32_t index)
{
    return ItemAt(knobs, index);
}

RCPtr<IDawPad> LDawPresetPanel::GetPad(int32_t index)
{
    return ItemAt(pads, index);
}

// Index 16 is the metronome, after the 16 pad keys.
RCPtr<IDawHotKey> LDawPresetPanel::GetHotKey(int32_t index)
{
    return ItemAt(hotKeys, index);
}

// Null until CreateModelChildren has run, as is the back button.
RCPtr<ICommonEncoder> LDawPresetPanel::GetEncoder()
{
    return encoder;
}

RCPtr<IDawButton> LDawPresetPanel::GetBackButton()
{
    return backButton;
}

RCPtr<IDawButton> LDawPresetPanel::GetBankButton(int32_t index)
{
    return ItemAt(bankButtonModules, index);
}

RCPtr<IDawButton> LDawPresetPanel::GetModeButton(int32_t index)
{
    return ItemAt(modeButtons, index);
}

RCPtr<IDawButton> LDawPresetPanel::GetTransportButton(int32_t index)
{
    return ItemAt(transportButtons, index);
}

void CreateDawPresetPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetPanel>(out, parent, descriptor);
}

} // namespace SV
