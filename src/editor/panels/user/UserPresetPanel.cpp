/*
 * Builds the user page's picture and connects it to its edit panels, parameter modules and bank
 * buttons. Initialize goes in order of need: handler table, host, most click registrations, bank
 * buttons, modules, then the view lists; a missing required piece throws. OnAttachToRoot relies on
 * the host and bank buttons kept there and gives the sustain and wheel edit panels their ids.
 * OnConditionsChanged walks the view lists when the panel becomes visible, to move the focus to
 * the selected control.
 */
#include "editor/panels/user/UserPresetPanel.h"

#include "editor/panels/shared/ButtonViewPanel.h"
#include "editor/panels/shared/EncoderViewPanel.h"
#include "editor/panels/user/UserPresetBlocks.h"
#include "editor/panels/user/UserPresetKnobViewPanel.h"
#include "editor/panels/user/UserPresetSustainViewPanel.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/TabControl.h"

#include <string>

namespace SV
{

namespace
{

constexpr const char* kUserPresetInitialize = "LUserPresetPanel::Initialize";

// A banked list's layout: its block, the views one bank shows, their stem.
constexpr LUserPresetPanel::Layout LayoutOf(int32_t kind, UserPresetBlockKind block, int32_t perBank,
                                            const char16_t* stem)
{
    // First id, block size and control count come from the shared block table, so that the layouts
    // cannot drift from the ids used elsewhere in this class.
    const UserPresetBlock& ids = kUserPresetBlocks[block];
    return {kind, ids.first, ids.size, perBank, ids.count, stem};
}

// Indexed by ViewList, so the rows must keep the enum's order. Controls of one kind lie a block
// size apart: pads start at 1305 with 38 ids each, so pad index 16, the first of bank 2, starts at
// 1305 + 16 * 38 = 1913. Clip buttons have no banks, hence 0 views per bank.
constexpr LUserPresetPanel::Layout kLayouts[LUserPresetPanel::kViewListCount] = {
    LayoutOf(kUserEditPad, kUserBlockPads, 16, u"pad"),
    LayoutOf(kUserEditSlider, kUserBlockFaders, 9, u"slider"),
    LayoutOf(kUserEditKnob, kUserBlockKnobs, 8, u"knob"),
    LayoutOf(kUserEditButton, kUserBlockButtons, 8, u"button"),
    LayoutOf(kUserEditClipButton, kUserBlockClipButtons, 0, u"clipButton"),
};

// "stem" and the decimal number.
WideString NumberedName(const char16_t* stem, int32_t n)
{
    std::u16string text(stem);
    // std::to_string yields plain ASCII digits, so each char widens directly to char16_t: "pad"
    // and 12 give "pad12".
    for (const char c : std::to_string(n))
        text += char16_t(c);
    return WideString(text.c_str());
}

// The view as an entry of a list of class C: the module face when the
// control is of that class, none otherwise.
template <class C>
LUserPresetPanel::View MakeView(const RCPtr<LControl>& control)
{
    LUserPresetPanel::View view;
    view.control = control;
    // The cast tests the control's real class. When it fails, module stays null, which marks the
    // entry as one to skip. The raw pointer is valid because the control reference next to it
    // keeps the object alive.
    if (C* const typed = dynamic_cast<C*>(control.Get()))
        view.module = static_cast<LParameterizedModule*>(typed);
    return view;
}

} // namespace

const LUserPresetPanel::Layout& LUserPresetPanel::GetLayout(ViewList list) noexcept
{
    // The index is not checked: list must be below kViewListCount.
    return kLayouts[list];
}

LUserPresetPanel::LUserPresetPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetPanel, LScrollView>(parent, name)
{
}

LUserPresetPanel::~LUserPresetPanel() = default;

int32_t LUserPresetPanel::GetModuleCount() const noexcept
{
    // After a full Initialize the lists hold 32 + 36 + 32 + 64 + 2 = 166 modules, and the five
    // single ones below bring the count to 171.
    int32_t count = int32_t(knobModules.size() + faderModules.size() + buttonModules.size() + padModules.size() +
                            clipButtonModules.size());
    for (const bool made : {bool(modWheelModule), bool(sustainModule), bool(pitchBendModule), bool(encoderModule),
                            bool(backButtonModule)})
        count += made ? 1 : 0;
    return count;
}

RCPtr<LControl> LUserPresetPanel::RequireChain(std::initializer_list<const char16_t*> names)
{
    // The walk starts at this panel and goes down one name at a time. It throws at the first name
    // not found, so a caller gets a non-null control and need not test it.
    RCPtr<LControl> node(this);
    for (const char16_t* name : names)
    {
        RCPtr<LControl> next = node->FindChildByName(WideString(name));
        if (!next)
            ThrowMissingChild(WideString(name), kUserPresetInitialize);
        node = next;
    }
    return node;
}

void LUserPresetPanel::RegisterClick(HandlerFunction function, const RCPtr<LControl>& view, const char* functionName,
                                     const SV::SourceLocation& where)
{
    // A null view and a view without a "button" child end the same way, in an E_INVALIDARG
    // exception. The default for where is taken at the call, so the error carries the caller's
    // position, not this helper's.
    const RCPtr<LButton> picture = view ? FindChildAs<LButton>(*view, u"button") : RCPtr<LButton>();
    if (!picture)
        ThrowIfFailedAt(E_INVALIDARG, functionName, where);
    ThrowIfFailedAt(
        handlerTable->RegisterHandler(function, RCPtr<LNotificationDistributor>(picture), NID_LEFT_CLICK),
        functionName, where);
    // Reached only when the registration succeeded, since a failure throws above.
    ++registrations;
}

SVRESULT LUserPresetPanel::Initialize()
{
    bool tableMade = false;
    // A failed base result is returned before anything is looked up. A missing handler table
    // throws instead, because the registrations below go through handlerTable.
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        ThrowNullPointerAt(kCannotCreateHandlerText, kUserPresetInitialize);
    // Counts this run only, so a repeated Initialize does not add to the old number.
    registrations = 0;

    // The host is not a child of the picture but sits beside it, under the same parent page.
    const RCPtr<LControl> page = LControl::GetParent();
    host = page ? FindChildAs<LUserPresetEditPanel>(*page, u"editPanel") : RCPtr<LUserPresetEditPanel>();
    if (!host)
        ThrowMissingChild(WideString(u"editPanel"), kUserPresetInitialize);
    // Needs the host, and must come before OnAttachToRoot, which asks for the kept edit panels.
    KeepEditPanels();

    // The single pictures.
    RegisterClick(&LUserPresetPanel::OnWheelsClicked, RequireChain({u"wheelGroup", u"wheel"}), kUserPresetInitialize);
    RegisterClick(&LUserPresetPanel::OnBackButtonClicked, RequireChain({u"backButtonGroup", u"backButton1"}),
                  kUserPresetInitialize);
    RegisterClick(&LUserPresetPanel::OnKeyboardClicked, RequireChain({u"keyboardGroup", u"keyboard1"}),
                  kUserPresetInitialize);
    RegisterClick(&LUserPresetPanel::OnEncoderClicked, RequireChain({u"encoderGroup", u"encoder1"}),
                  kUserPresetInitialize);

    // Every child of each group: its picture.
    const struct
    {
        const char16_t* group;
        HandlerFunction handler;
    } groups[] = {
        {u"clipGroup", &LUserPresetPanel::OnClipButtonClicked},
        {u"sliderGroup", &LUserPresetPanel::OnSliderClicked},
        {u"buttonGroup", &LUserPresetPanel::OnButtonClicked},
        {u"knobGroup", &LUserPresetPanel::OnKnobClicked},
        {u"padGroup", &LUserPresetPanel::OnPadClicked},
    };
    for (const auto& entry : groups)
    {
        // Each direct child of a group is registered, not just the numbered views. A child without
        // a "button" would therefore make Initialize throw.
        const RCPtr<LControl> group = RequireChain({entry.group});
        for (int32_t i = 0; i < group->GetChildCount(); ++i)
            RegisterClick(entry.handler, group->GetChild(i), kUserPresetInitialize);
    }

    // The bank buttons.
    const RCPtr<LControl> bankPanel = RequireChain({u"bankButtons"});
    for (int32_t bank = 1; bank <= kBankCount; ++bank)
    {
        // Names count from 1 and the array from 0: "bank1" is kept at index 0, which is why
        // GetBankButton subtracts 1.
        const RCPtr<LButton> button = FindChildAs<LButton>(*bankPanel, NumberedName(u"bank", bank).GetData());
        if (!button)
            ThrowIfFailedAt(E_INVALIDARG, kUserPresetInitialize);
        bankButtons[size_t(bank - 1)] = button;
        // Bank buttons are watched for a value change, unlike the pictures, which are watched for
        // a left click.
        ThrowIfFailedAt(handlerTable->RegisterHandler(&LUserPresetPanel::OnBankChange,
                                                      RCPtr<LNotificationDistributor>(button),
                                                      NID_VALUE_CHANGE),
                        kUserPresetInitialize);
        ++registrations;
    }

    // The parameter modules.
    const auto fill = [](auto& list, int32_t count, auto create)
    {
        // Emptied first, so that a repeated Initialize replaces the modules instead of doubling
        // them.
        list.clear();
        list.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            list.push_back(create());
    };
    // One module per control over all four banks, not per visible view: 4 * 8 knobs, 4 * 9 faders,
    // 4 * 8 buttons and 4 * 16 pads. Controls of hidden banks thus have a module too. Faders use
    // the same module class as knobs.
    fill(knobModules, 32, [] { return LUserKnob::Create(); });
    fill(faderModules, 36, [] { return LUserKnob::Create(); });
    fill(buttonModules, 32, [] { return LCommonButton::Create(); });
    fill(padModules, 64, [] { return LUserPad::Create(); });
    fill(clipButtonModules, 2, [] { return LCommonButton::Create(); });

    // A view that is absent throws here; a view of another class passes and only ends up without a
    // module face in MakeView.
    const auto findView = [this](const char16_t* group, const WideString& name)
    {
        const RCPtr<LControl> container = RequireChain({group});
        const RCPtr<LControl> view = container->FindChildByName(name);
        if (!view)
            ThrowMissingChild(name, kUserPresetInitialize);
        return view;
    };
    // Clip buttons are filled by hand because their layout has 0 views per bank, so the banked
    // loop below would add none.
    std::vector<View>& clips = views[kClipButtonViews];
    clips.clear();
    for (int32_t n = 1; n <= 2; ++n)
        clips.push_back(MakeView<LCommonButtonViewPanel>(findView(u"clipGroup", NumberedName(u"clipButton", n))));

    modWheelModule = LUserKnob::Create();
    sustainModule = LUserSustain::Create();
    pitchBendModule = LUserPitchbend::Create();
    encoderModule = LCommonEncoder::Create();
    backButtonModule = LUserBackButton::Create();

    const struct
    {
        ViewList list;
        const char16_t* group;
    } banked[] = {{kPadViews, u"padGroup"},
                  {kFaderViews, u"sliderGroup"},
                  {kKnobViews, u"knobGroup"},
                  {kButtonViews, u"buttonGroup"}};
    for (const auto& entry : banked)
    {
        const Layout& layout = kLayouts[entry.list];
        std::vector<View>& list = views[entry.list];
        // View n always lands at index n - 1, because an entry of the wrong class is still pushed,
        // with a null module. Dropping it would shift the later views onto other controls' ids.
        list.clear();
        for (int32_t n = 1; n <= layout.perBank; ++n)
        {
            const RCPtr<LControl> view = findView(entry.group, NumberedName(layout.stem, n));
            // A pad view is whatever twins a pad: the pad view of the
            // editor's skins, any other control giving no module face.
            if (entry.list == kPadViews)
                list.push_back(MakeView<IUserPad>(view));
            else if (entry.list == kButtonViews)
                list.push_back(MakeView<LCommonButtonViewPanel>(view));
            else
                list.push_back(MakeView<LUserPresetKnobViewPanel>(view));
        }
    }

    encoderView = MakeView<LEncoderViewPanel>(findView(u"encoderGroup", WideString(u"encoder1")));
    backButtonView = MakeView<IUserBackButton>(findView(u"backButtonGroup", WideString(u"backButton1")));
    sustainView = MakeView<LUserPresetSustainViewPanel>(findView(u"sustainGroup", WideString(u"sustain1")));

    // Registered last because the sustain view is looked up only just above. findView has already
    // thrown if it is missing, so the control is not null here.
    RegisterClick(&LUserPresetPanel::OnSustainClicked, sustainView.control, kUserPresetInitialize);
    return result;
}

// Gives the sustain and wheel edit panels their ids. Their blocks exist once and do not depend on
// the bank, so they can be bound here with index 0.
SVRESULT LUserPresetPanel::OnAttachToRoot()
{
    // The host is null until Initialize has found it; the edit panel steps are then skipped.
    if (host)
    {
        host->ShowEditPanel(kUserEditWheels);
        if (LParameterizedModule* const sustain = GetEditModule(kUserEditSustain))
            sustain->SetFirstParamID(this, kUserPresetBlocks[kUserBlockSustain].first, 0);
        if (const RCPtr<LPanel>& wheels = GetEditPanel(kUserEditWheels))
        {
            // The wheels panel covers two separate blocks, so its children are bound one by one
            // and not the panel as a whole: the mod wheel from id 4, the pitch bend from id 1.
            const struct
            {
                const char16_t* name;
                int32_t first;
            } children[] = {{u"modWheel", kUserPresetBlocks[kUserBlockModWheel].first},
                            {u"pitchBendWheel", kUserPresetBlocks[kUserBlockPitchBend].first}};
            for (const auto& child : children)
            {
                const RCPtr<LControl> control = wheels->FindChildByName(WideString(child.name));
                // A dynamic_cast of a null pointer gives null, so this one test covers both a
                // missing child and a child that is no module.
                if (auto* const module = dynamic_cast<LParameterizedModule*>(control.Get()))
                    module->SetFirstParamID(this, child.first, 0);
            }
        }
        // Ends the setup with no edit panel chosen, undoing the wheels selection made above.
        host->ShowEditPanel(kUserEditNone);
    }
    // Starts on bank 1, after the sustain and wheel panels have received their ids.
    if (bankButtons[0])
        bankButtons[0]->SetValue(1.0);
    return LControl::OnAttachToRoot();
}

SVRESULT LUserPresetPanel::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const SVRESULT result = LScrollView::OnConditionsChanged(param);
    // Goes on only when the visible bit turns from clear to set. Old 0 and new 0x800 passes; old
    // and new both 0x800, or a change to hidden, returns the base result at once.
    if (!param || (param->newMask & kVisibleCondition) == 0 || (param->oldMask & kVisibleCondition) != 0)
        return result;

    // A view counts as selected when its "button" picture has a value of at least 0.5. A null view
    // or a missing picture counts as not selected.
    const auto selected = [](const RCPtr<LControl>& view)
    {
        if (!view)
            return false;
        const RCPtr<LControl> picture = view->FindChildByName(WideString(u"button"));
        return picture && picture->GetValue() >= 0.5;
    };
    // Answers null for a missing group or child, where RequireChain would throw: a change of
    // visibility should not fail over a focus target.
    const auto child = [this](const char16_t* group, const char16_t* name)
    {
        const RCPtr<LControl> container = FindChildByName(WideString(group));
        return container ? container->FindChildByName(WideString(name)) : RCPtr<LControl>();
    };

    // The order is the priority: pads, faders, knobs, buttons, clip buttons, then the single
    // controls. Views without a module face are left out.
    std::vector<RCPtr<LControl>> order;
    for (const ViewList list : {kPadViews, kFaderViews, kKnobViews, kButtonViews, kClipButtonViews})
        for (const View& view : views[list])
            if (view.module)
                order.push_back(view.control);
    // These two may be null; selected answers false for null, so the loop below passes over them.
    order.push_back(child(u"sustainGroup", u"sustain1"));
    order.push_back(child(u"keyboardGroup", u"keyboard1"));
    if (encoderView.module)
        order.push_back(encoderView.control);
    if (backButtonView.module)
        order.push_back(backButtonView.control);
    for (const RCPtr<LControl>& view : order)
    {
        if (selected(view))
        {
            // Stops at the first selected view, so at most one gets the focus. If none is
            // selected, the focus is left as it was.
            view->SetFocus(true);
            break;
        }
    }
    return result;
}

void CreateUserPresetPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPanel>(out, parent, descriptor);
}

} // namespace SV
