// LDawPresetPanel: the keyboard picture of the DAW-preset page (skin class
// "PresetEditor.DawPresetEditor", the page's "controlNavigation").  It shows
// every control of the DAW preset as a small view panel; a click on one
// selects it and opens its edit panel in the host "editPanel" (a sibling,
// LDawPresetEditPanel) bound to the control's ids; four bank buttons choose
// which bank of sliders, buttons, knobs and pads the views show.
//
// It is also the user-interface twin of the DAW preset (IDawPreset): the
// device view binds it at 3880, which lays out the model modules it makes
// for every banked and single control.  The generated lookup finds those
// modules; their values climb back to the screen's SetParamValue, the
// router, which hands each value to the bound edit panel, the hot-key
// panels and the views whose block holds the id.
//
// The groups of the picture (offsets from 3880; n is the item's number,
// b the bank):
//   group                       items               block  offset  kind  per bank
//   sliderGroupPanel            slider1..9            5      1      7     9
//   channelModeButtonGroupPanel channelModeButton1    1    181      1     -
//   buttonGroupPanel/recordGroup button1..8          30    182      0     8
//   .../selectGroup, muteGroup, soloGroup            30   1142, 2102, 3062
//   clipGroupPanel              clipButton1..2       30   4022      0     -
//   knobGroupPanel              knob1..8              5   4082      5     8
//   padGroupPanel               pad1..16             11   4242      6    16
//   hotKeyGroupPanel            pads1to4..metronome   4   4946      4     -
//   encoderGroupPanel           encoder1             28   5014      3     -
//   backButtonGroup             backButton1           8   5042      2     -
//   bankButtonGroupPanel        left/rightBankButton  8   5050      2     -
//   modeButtonGroup             daw/userPresetModeButton 8 5066     2     -
//   transportButtonGroupPanel   rewind..record        8   5082      2     -
// A banked item's index is (b - 1) x per bank + n - 1, its first id
// 3880 + offset + block x index.
//
// Where the program's behaviour is mended:
//   - an item number outside 1..per bank (1..2 for the clip buttons) read
//     from a clicked item's name ignores the click, and no bank button on
//     counts as bank 1, so no click binds a block outside its group;
//   - the indexed getters answer null at or beyond their count;
//   - every group and item is looked up checked ("Cannot find child"
//     naming it): no null enters a view list;
//   - an edit panel that is no model module (the editor's skins make
//     every one a module; another skin may not) is skipped by the clicks
//     and the router, never cast blindly.
//
// User-interface thread only.
#pragma once

#include "device/generated/DawPreset.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/PresetScreenBanks.h"
#include "framework/controlbase/ScrollView.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SV
{

class LButton;
class LConditionsParam;
class LControlDescriptor;
class LDawPresetEditPanel;

class LDawPresetPanel : public TModulePanel<LDawPresetPanel, LScrollView>, public IDawPreset
{
public:
    // The DAW preset's first id, where the device view binds the screen.
    static constexpr int32_t kDawFirstParamID = 3880;
    static constexpr int32_t kDawParamCount = 5130;
    static constexpr int32_t kBankCount = 4;

    // The view groups, in the order the bank handler rebinds them.
    enum Group : int32_t
    {
        kPads,
        kSliders,
        kKnobs,
        kSolo,
        kMute,
        kRecord,
        kSelect,
        kClip,
        kTransport,
        kBankButtons,
        kBack,
        kMode,
        kEncoder,
        kGroupCount
    };

    struct GroupLayout
    {
        int32_t offset;        // from the DAW preset's first id
        int32_t block;         // ids of one control
        int32_t kind;          // the host's edit-panel kind
        int32_t perBank;       // items per bank; 0 when not banked
        int32_t itemCount;     // items on the picture
        int32_t prefixLength;  // of the item names ("slider": 6); 0 for named items
        int32_t bankPublish;   // ids the bank handler publishes per view
    };
    static const GroupLayout& Layout(int32_t group) noexcept;

    LDawPresetPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The screens' DeselectAllButtons (ScreenSelection.h).
    static void DeselectAllButtons(LControl* control);

    // The index of an item (its name's number from the prefix length on,
    // or its name for the named groups), or -1 when the click must be
    // ignored.  bank 0 counts as bank 1.
    static int32_t ItemIndex(int32_t group, const WideString& itemName, int32_t bank);
    // The first id of the group's control of that index.
    static int32_t FirstIdOf(int32_t group, int32_t index) noexcept;

    // --- LControl ---------------------------------------------------------------

    SVRESULT Initialize() override;
    // Kind 1 shown, "bank1" on (the bank handler binds and publishes every
    // view), every edit panel hidden; then the base's step.
    SVRESULT OnAttachToRoot() override;
    // When the screen becomes visible: the selected item's view takes the
    // focus.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;

    // --- Selection and banks -------------------------------------------------------

    // 1 to 4: the first bank button at 1.0; 0 when none is.
    int32_t GetActiveBank() const;
    int OnControlClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnBankChange(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // --- IDawPreset ---------------------------------------------------------------

    // The router: the value to the bound edit panel of the id's row, the
    // hot-key panels and the views whose block holds the id; always 0.
    SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    using IDawPreset::GetPresetName;
    RCPtr<IPresetName> GetPresetName() override;
    using IDawPreset::GetSlider;
    RCPtr<IDawKnob> GetSlider(int32_t index) override;
    using IDawPreset::GetChannelModeButton;
    RCPtr<IDawChannelModeButton> GetChannelModeButton() override;
    using IDawPreset::GetRecordButton;
    RCPtr<ICommonButton> GetRecordButton(int32_t index) override;
    using IDawPreset::GetSelectButton;
    RCPtr<ICommonButton> GetSelectButton(int32_t index) override;
    using IDawPreset::GetMuteButton;
    RCPtr<ICommonButton> GetMuteButton(int32_t index) override;
    using IDawPreset::GetSoloButton;
    RCPtr<ICommonButton> GetSoloButton(int32_t index) override;
    using IDawPreset::GetClipButton;
    RCPtr<ICommonButton> GetClipButton(int32_t index) override;
    using IDawPreset::GetKnob;
    RCPtr<IDawKnob> GetKnob(int32_t index) override;
    using IDawPreset::GetPad;
    RCPtr<IDawPad> GetPad(int32_t index) override;
    using IDawPreset::GetHotKey;
    RCPtr<IDawHotKey> GetHotKey(int32_t index) override;
    using IDawPreset::GetEncoder;
    RCPtr<ICommonEncoder> GetEncoder() override;
    using IDawPreset::GetBackButton;
    RCPtr<IDawButton> GetBackButton() override;
    using IDawPreset::GetBankButton;
    RCPtr<IDawButton> GetBankButton(int32_t index) override;
    using IDawPreset::GetModeButton;
    RCPtr<IDawButton> GetModeButton(int32_t index) override;
    using IDawPreset::GetTransportButton;
    RCPtr<IDawButton> GetTransportButton(int32_t index) override;

    // --- Readers (tests, tools) ------------------------------------------------------

    const RCPtr<LDawPresetEditPanel>& GetHost() const noexcept { return host; }
    // The views of a group in item order.
    const std::vector<RCPtr<LControl>>& GetViews(int32_t group) const { return views[size_t(group)]; }
    const RCPtr<LButton>& GetBankButtonControl(int32_t bank) const { return bankButtons[size_t(bank - 1)]; }
    // Whole view rebuilds since the start: each rebind of a view counts one.
    int64_t GetViewRebindCount() const noexcept { return viewRebinds; }

protected:
    ~LDawPresetPanel() override;

private:
    // Shows, deselects, marks, binds and publishes for a click on the item
    // of a group.
    void SelectItem(int32_t group, const RCPtr<LControl>& button, const RCPtr<LControl>& item);
    void SelectHotKey(const RCPtr<LControl>& button, const RCPtr<LControl>& item);
    void SelectChannelMode(const RCPtr<LControl>& button);
    // The host's edit panel of a kind as a model module; null when missing
    // or no module.
    LParameterizedModule* EditModule(int32_t kind) const;
    // The group a clicked item belongs to, by its parent; -1 for none.
    int32_t GroupOfItem(const RCPtr<LControl>& item) const;
    // Hands the value to the module's owner of the id.
    static void Deliver(LParameterizedModule* module, const ParamDescriptor& descriptor, const Variant& value);
    void CreateModelChildren();

    RCPtr<LDawPresetEditPanel> host;
    // The host's edit panels by kind (its children are fixed once made),
    // their model parts (null for a panel that is none), and the model
    // parts among the hot-key group's children.
    std::array<RCPtr<LPanel>, 8> editPanels;
    std::array<LParameterizedModule*, 8> editModules{};
    std::vector<LParameterizedModule*> hotKeyModules;
    BankButtons bankButtons;
    std::array<std::vector<RCPtr<LControl>>, kGroupCount> views;
    std::array<std::vector<LParameterizedModule*>, kGroupCount> viewModules;
    // The group panels the clicked items sit in, per group (the clip group
    // and the four button groups included).
    std::array<RCPtr<LControl>, kGroupCount> groupPanels;
    RCPtr<LControl> hotKeyGroup;
    RCPtr<LControl> channelModeGroup;
    RCPtr<LControl> encoderView;

    std::vector<RCPtr<LDawKnob>> knobs;
    std::vector<RCPtr<LDawKnob>> sliders;
    std::vector<RCPtr<LDawPad>> pads;
    std::vector<RCPtr<LCommonButton>> soloButtons;
    std::vector<RCPtr<LCommonButton>> muteButtons;
    std::vector<RCPtr<LCommonButton>> recordButtons;
    std::vector<RCPtr<LCommonButton>> selectButtons;
    std::vector<RCPtr<LCommonButton>> clipButtons;
    std::vector<RCPtr<LDawHotKey>> hotKeys;
    RCPtr<LCommonEncoder> encoder;
    std::vector<RCPtr<LDawButton>> bankButtonModules;
    std::vector<RCPtr<LDawButton>> transportButtons;
    std::vector<RCPtr<LDawButton>> modeButtons;
    RCPtr<LDawButton> backButton;

    int64_t viewRebinds = 0;
};

void CreateDawPresetPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
