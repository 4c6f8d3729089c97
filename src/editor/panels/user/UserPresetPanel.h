// LUserPresetPanel: the user page's keyboard picture ("controlNavigation" of
// "userPresetEditor", skin class "PresetEditor.UserPresetEditor") and the
// user preset's module twin (IUserPreset, bound at 0 by the device view).
//
// The picture shows one bank of the faders (9 of 36), knobs (8 of 32),
// buttons (8 of 32) and pads (16 of 64), the two clip buttons, the encoder,
// the back button, the sustain pedal, the wheels and the keys.  A click on
// a control's picture ("button" of its view) shows the control's edit panel
// in the host beside the screen ("editPanel", LUserPresetEditPanel), marks
// the picture, binds the panel to the control's block and has the engine
// publish the block; a bank button rebinds every view to its bank and
// publishes again.
//
// So that every id of the preset has a module, the screen owns parameter
// modules for all faders, knobs, buttons, pads and clip buttons and for the
// wheel, sustain, pitch bend, encoder and back button, and hands them out
// as its sub-modules.  A value that reaches one of them climbs to the
// screen's SetParamValue, which passes it to the bound edit panel (shown or
// not) and to the views bound to that id, and stops it there.  The preset
// name, tempo, note repeat and the keyboard pages are module twins of their
// own and get their values directly.
//
// Blocks (first id, ids per control x controls): name 0; pitch bend 1 (3);
// wheel 4 (4); sustain 8 (5); faders 13 (4 x 36); buttons 157 (30 x 32);
// clip buttons 1117 (30 x 2); knobs 1177 (4 x 32); pads 1305 (38 x 64);
// encoder 3737 (28); back button 3765 (8); tempo 3773; note repeat 3775;
// aftertouch 3777; zones 3780 (9 x 4); arpeggiator 3816; chord 3858;
// scale 3873.
//
// Sturdiness beyond the skin's promises:
//   - a missing group, view or name on a picture's path stops Initialize
//     with "Cannot find child NAME";
//   - a view whose class is not its list's (the editor's skins give every
//     view its own class; another skin may not) keeps its place in the
//     list without a module face and is never bound, fed or focused, and
//     an edit panel that is no module is never bound, fed or asked for its
//     first id;
//   - a click on a view whose number is outside 1..bank size is ignored
//     (it would bind a panel to another control's ids); no bank on counts
//     as bank 1;
//   - the indexed getters answer null at or beyond their list's count.
//
// The code is split over UserPresetPanel.cpp (creation, attachment, focus),
// UserPresetPanelSelection.cpp (clicks and banks) and
// UserPresetPanelRouting.cpp (the module face and the value routing).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserPreset.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/PresetScreenBanks.h"
#include "editor/panels/user/UserPresetEditPanel.h"
#include "framework/controlbase/ScrollView.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SV
{

class LButton;
class LControlDescriptor;
class LTabControl;

class LUserPresetPanel : public TModulePanel<LUserPresetPanel, LScrollView>, public IUserPreset
{
public:
    // A view on the picture: the control, and its module face when it is of
    // the list's class (empty otherwise: the entry is skipped).
    struct View
    {
        RCPtr<LControl> control;
        LParameterizedModule* module = nullptr;
    };

    // The banked lists, in the order the bank handler walks them.
    enum ViewList : int32_t
    {
        kPadViews,
        kFaderViews,
        kKnobViews,
        kButtonViews,
        kClipButtonViews,
        kViewListCount,
    };

    // One kind of control of the picture.
    struct Layout
    {
        int32_t kind;        // UserEditPanelKind of its edit panel
        int32_t firstID;     // first id of control 0
        int32_t blockSize;   // ids per control
        int32_t perBank;     // views on the picture (0: not banked)
        int32_t count;       // controls over all banks
        const char16_t* stem; // view name stem
    };
    static const Layout& GetLayout(ViewList list) noexcept;

    static constexpr int32_t kBankCount = 4;
    static constexpr uint32_t kVisibleCondition = 0x800;

    LUserPresetPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // --- creation, attachment, focus (UserPresetPanel.cpp) ---------------------
    SVRESULT Initialize() override;
    SVRESULT OnAttachToRoot() override;
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;

    // --- selection and banks (UserPresetPanelSelection.cpp) --------------------
    // 1..4: the first bank button whose value is exactly 1.0; 0 for none.
    int32_t GetActiveBank() const;
    // The click handlers, one per kind.
    int OnBackButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnClipButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnEncoderClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnKeyboardClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnKnobClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnPadClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnSliderClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnSustainClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnWheelsClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    // The handler of the four bank buttons.
    int OnBankChange(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // --- module face and routing (UserPresetPanelRouting.cpp) ------------------
    SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    using IUserPreset::GetPresetName;
    RCPtr<IPresetName> GetPresetName() override;
    using IUserPreset::GetPitchbend;
    RCPtr<IUserPitchbend> GetPitchbend() override;
    using IUserPreset::GetModWheel;
    RCPtr<IUserKnob> GetModWheel() override;
    using IUserPreset::GetSustain;
    RCPtr<IUserSustain> GetSustain() override;
    using IUserPreset::GetSlider;
    RCPtr<IUserKnob> GetSlider(int32_t index) override;
    using IUserPreset::GetButton;
    RCPtr<ICommonButton> GetButton(int32_t index) override;
    using IUserPreset::GetClipButton;
    RCPtr<ICommonButton> GetClipButton(int32_t index) override;
    using IUserPreset::GetKnob;
    RCPtr<IUserKnob> GetKnob(int32_t index) override;
    using IUserPreset::GetPad;
    RCPtr<IUserPad> GetPad(int32_t index) override;
    using IUserPreset::GetEncoder;
    RCPtr<ICommonEncoder> GetEncoder() override;
    using IUserPreset::GetBackButton;
    RCPtr<IUserBackButton> GetBackButton() override;
    using IUserPreset::GetTempo;
    RCPtr<IUserTempo> GetTempo() override;
    using IUserPreset::GetNoteRepeat;
    RCPtr<IUserNoteRepeat> GetNoteRepeat() override;
    using IUserPreset::GetAftertouch;
    RCPtr<IUserAftertouch> GetAftertouch() override;
    using IUserPreset::GetZone;
    RCPtr<IUserZone> GetZone(int32_t index) override;
    using IUserPreset::GetArp;
    RCPtr<IUserArp> GetArp() override;
    using IUserPreset::GetChord;
    RCPtr<IUserChord> GetChord() override;
    using IUserPreset::GetScale;
    RCPtr<IUserScale> GetScale() override;

    // --- inspection ---------------------------------------------------------------
    const RCPtr<LUserPresetEditPanel>& GetHost() const noexcept { return host; }
    const std::vector<View>& GetViews(ViewList list) const noexcept { return views[list]; }
    const View& GetEncoderView() const noexcept { return encoderView; }
    const View& GetBackButtonView() const noexcept { return backButtonView; }
    const View& GetSustainView() const noexcept { return sustainView; }
    const RCPtr<LButton>& GetBankButton(int32_t bank) const noexcept { return bankButtons[size_t(bank - 1)]; }
    // Registrations made by Initialize, and parameter modules created.
    int32_t GetRegistrationCount() const noexcept { return registrations; }
    int32_t GetModuleCount() const noexcept;
    // The host's edit panel of that kind as a parameter module; null when
    // there is none or it is no module.
    LParameterizedModule* GetEditModule(int32_t kind) const noexcept;

protected:
    ~LUserPresetPanel() override;

private:
    // Creation helpers.
    void RegisterClick(HandlerFunction function, const RCPtr<LControl>& view, const char* functionName,
                       const SV::SourceLocation& where = SV::SourceLocation::current());
    RCPtr<LControl> RequireChain(std::initializer_list<const char16_t*> names);
    // Selection helpers.
    int OnControlClicked(int32_t kind, const RCPtr<LNotificationDistributor>& sender);
    // The bank to show: the active one, or 1 when none is on.
    int32_t GetShownBank() const;
    void BindView(const View& view, int32_t firstID, int32_t index, int32_t count, int32_t kind);
    // Routing helper: hands the value to module when it is bound to a
    // block holding the id (or always without the range test).
    static void Deliver(LParameterizedModule* module, const ParamDescriptor& descriptor, const Variant& value,
                        int32_t width, bool rangeTest);
    RCPtr<LControl> FindKeyboardPage(const char16_t* name) const;
    // Keeps the host's edit panels, their module faces and the module each
    // routed block goes to.
    void KeepEditPanels();
    // The host's edit panel of that kind, as kept; null for none.
    const RCPtr<LPanel>& GetEditPanel(int32_t kind) const noexcept;

    RCPtr<LUserPresetEditPanel> host;
    // The host's edit panels by kind (its children are fixed once made),
    // their module faces (null for a panel that is none), the module of
    // each routed block (a wheel's own child for the wheel blocks), and the
    // tab control of the keyboard pages.
    std::array<RCPtr<LPanel>, kUserEditNone> editPanels;
    std::array<LParameterizedModule*, kUserEditNone> editModules{};
    std::vector<LParameterizedModule*> routeModules;
    RCPtr<LTabControl> keyboardTabs;
    std::vector<RCPtr<LUserKnob>> knobModules;
    std::vector<RCPtr<LUserKnob>> faderModules;
    std::vector<RCPtr<LCommonButton>> buttonModules;
    std::vector<RCPtr<LUserPad>> padModules;
    std::vector<RCPtr<LCommonButton>> clipButtonModules;
    RCPtr<LUserKnob> modWheelModule;
    RCPtr<LUserSustain> sustainModule;
    RCPtr<LUserPitchbend> pitchBendModule;
    RCPtr<LCommonEncoder> encoderModule;
    RCPtr<LUserBackButton> backButtonModule;
    BankButtons bankButtons;
    std::array<std::vector<View>, kViewListCount> views;
    View encoderView;
    View backButtonView;
    View sustainView;
    int32_t registrations = 0;
};

void CreateUserPresetPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
