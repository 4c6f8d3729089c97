// LUserPresetPanel: selection by click and the bank buttons.
#include "editor/panels/shared/ScreenSelection.h"
#include "editor/panels/user/UserPresetBlocks.h"
#include "editor/panels/user/UserPresetPanel.h"

#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controlbase/Button.h"
#include "framework/objectbase/ParamRecords.h"

namespace SV
{

namespace
{

// The blocks of the single controls.
constexpr const UserPresetBlock& kBackButtonBlock = kUserPresetBlocks[kUserBlockBackButton];
constexpr const UserPresetBlock& kEncoderBlock = kUserPresetBlocks[kUserBlockEncoder];
constexpr const UserPresetBlock& kSustainBlock = kUserPresetBlocks[kUserBlockSustain];
constexpr const UserPresetBlock& kModWheelBlock = kUserPresetBlocks[kUserBlockModWheel];

// The number after the stem of a view's name, read as a decimal integer
// (leading blanks, an optional sign, the digits up to another character);
// 0 when the name is shorter than the stem or has no digits.
int32_t ReadViewNumber(const WideString& name, size_t stemLength)
{
    // Only the stem's length counts; its text is not compared with the name. With a stem of four
    // characters, "knob12" gives 12.
    if (name.GetLength() < stemLength)
        return 0;
    const char16_t* p = name.GetData() + stemLength;
    while (*p == u' ' || *p == u'\t')
        ++p;
    bool negative = false;
    // Reads the sign and steps past it in one go; a plus leaves negative false.
    if (*p == u'+' || *p == u'-')
        negative = *p++ == u'-';
    int64_t number = 0;
    // The limit is tested before each digit is added, so the largest result is 99999 * 10 + 9 =
    // 999999, which fits an int32_t however long the digits run on.
    while (*p >= u'0' && *p <= u'9' && number < 100000)
        number = number * 10 + (*p++ - u'0');
    return int32_t(negative ? -number : number);
}

size_t StemLength(const char16_t* stem)
{
    size_t n = 0;
    while (stem[n] != 0)
        ++n;
    return n;
}

} // namespace

int32_t LUserPresetPanel::GetActiveBank() const
{
    return ActiveBankOf(bankButtons);
}

// Bank 0 from GetActiveBank is shown as bank 1. The index formulas subtract 1 from the bank, so a
// 0 would give ids in front of the first block.
int32_t LUserPresetPanel::GetShownBank() const
{
    const int32_t bank = GetActiveBank();
    return bank != 0 ? bank : 1;
}

// Common path of all click handlers: work out the clicked control's ids, show the edit panel of
// the kind, move the lit button, bind the panel to the ids and publish them. The result is 1 on
// every path, also for an ignored click.
int LUserPresetPanel::OnControlClicked(int32_t kind, const RCPtr<LNotificationDistributor>& sender)
{
    if (!host)
        return 1;
    // Null when the sender is no control; the numbered kinds below then ignore the click, as they
    // need its parent.
    LControl* const picture = dynamic_cast<LControl*>(sender.Get());

    // The control's block, worked out first: a click that would bind a panel
    // to another control's ids is ignored.
    int32_t first = 0;
    int32_t count = 0;
    int32_t index = 0;
    // When false, the edit panel keeps the ids it has and only the range is published.
    bool binds = true;
    switch (kind)
    {
    case kUserEditBackButton:
        first = kBackButtonBlock.first;
        count = kBackButtonBlock.size;
        break;
    case kUserEditEncoder:
        first = kEncoderBlock.first;
        count = kEncoderBlock.size;
        break;
    case kUserEditKeyboard:
        // first and count stay 0 here, as the keyboard has no single block of its own in this
        // table of cases.
        binds = false;
        break;
    case kUserEditSustain:
        binds = false;
        first = kSustainBlock.first;
        count = kSustainBlock.size;
        break;
    case kUserEditWheels:
        binds = false;
        first = kModWheelBlock.first;
        count = kModWheelBlock.size;
        break;
    default:
    {
        // Kinds with numbered views share this branch. The loop replaces the starting value with
        // the list whose layout has the kind.
        ViewList list = kPadViews;
        for (int32_t l = 0; l < kViewListCount; ++l)
            if (GetLayout(ViewList(l)).kind == kind)
                list = ViewList(l);
        const Layout& layout = GetLayout(list);
        // The sender is the picture inside a view; the number is in the name of the view, its
        // parent.
        const RCPtr<LControl> view = picture != nullptr ? picture->GetParent() : RCPtr<LControl>();
        if (!view)
            return 1;
        const int32_t n = ReadViewNumber(view->GetName(), StemLength(layout.stem));
        // A perBank of 0 marks a list without banks, whose numbers may run up to its full count.
        const int32_t perBank = layout.perBank != 0 ? layout.perBank : layout.count;
        if (n < 1 || n > perBank)
            return 1;
        // View numbers start at 1, indexes at 0. With 8 views per bank, bank 2 and view 3 give 8 *
        // 1 + 3 - 1 = 10, and a block size of 5 then puts the first id 50 above firstID.
        index = layout.perBank != 0 ? layout.perBank * (GetShownBank() - 1) + n - 1 : n - 1;
        first = layout.firstID + layout.blockSize * index;
        count = layout.blockSize;
        break;
    }
    }

    // Nothing has changed before this point, so an ignored click leaves the shown panel and the
    // lit button as they were.
    host->ShowEditPanel(kind);
    DeselectAllButtons(this);
    // Lit after the general deselect, which would otherwise clear it again.
    if (LButton* const button = dynamic_cast<LButton*>(sender.Get()))
        button->SetValue(1.0);
    // Moves the panel to the clicked control's ids. SetParamValue tests offsets against this
    // binding, so without it the panel would go on taking the values of the control selected
    // before.
    if (binds)
        if (LParameterizedModule* const panel = GetEditModule(kind))
            panel->SetFirstParamID(this, first, index);
    // Comes after the binding, so that values arriving for the range are tested against the new
    // first id.
    PublishParamRange(first, count);
    return 1;
}

// This and the following handlers differ only in the kind they pass on; the notification itself is
// not used.
int LUserPresetPanel::OnBackButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditBackButton, sender);
}

int LUserPresetPanel::OnButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditButton, sender);
}

int LUserPresetPanel::OnClipButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditClipButton, sender);
}

int LUserPresetPanel::OnEncoderClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditEncoder, sender);
}

int LUserPresetPanel::OnKeyboardClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditKeyboard, sender);
}

int LUserPresetPanel::OnKnobClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditKnob, sender);
}

int LUserPresetPanel::OnPadClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditPad, sender);
}

int LUserPresetPanel::OnSliderClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditSlider, sender);
}

int LUserPresetPanel::OnSustainClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditSustain, sender);
}

int LUserPresetPanel::OnWheelsClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    return OnControlClicked(kUserEditWheels, sender);
}

// Binds a view to a control's ids, publishes them, and lights the view's button again if the
// visible edit panel is editing that same control.
void LUserPresetPanel::BindView(const View& view, int32_t firstID, int32_t index, int32_t count, int32_t kind)
{
    if (!view.module)
        return;
    view.module->SetFirstParamID(this, firstID, index);
    PublishParamRange(firstID, count);
    const LParameterizedModule* const module = GetEditModule(kind);
    // A non-null module was cast from the panel of this kind, so the panel exists here. Comparing
    // first ids keeps the button dark when the panel still edits a control of another bank.
    if (module == nullptr || !GetEditPanel(kind)->IsVisible(false) || module->GetFirstParamID() != firstID)
        return;
    if (const RCPtr<LControl> picture = view.control->FindChildByName(WideString(u"button")))
        picture->SetValue(1.0);
}

// Moves the banked views to the shown bank. The edit panels keep their ids, so the selected
// control lights up again once its own bank returns.
int LUserPresetPanel::OnBankChange(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    // Must precede the BindView calls, which light the buttons that are still selected.
    DeselectAllButtons(this);
    const int32_t bank = GetShownBank();
    for (int32_t l = 0; l < kViewListCount; ++l)
    {
        const Layout& layout = GetLayout(ViewList(l));
        const std::vector<View>& list = views[size_t(l)];
        for (size_t p = 0; p < list.size(); ++p)
        {
            // Without banks perBank is 0 and the index is just p. With 8 per bank, bank 2 and p =
            // 2 give 10, the index OnControlClicked finds for view 3.
            const int32_t index = layout.perBank * (bank - 1) + int32_t(p);
            BindView(list[p], layout.firstID + layout.blockSize * index, index, layout.blockSize, layout.kind);
        }
    }

    // The keyboard does not go through BindView, so its button is lit again on the visibility of
    // its panel alone.
    if (const RCPtr<LPanel>& keyboard = GetEditPanel(kUserEditKeyboard); keyboard && keyboard->IsVisible(false))
        if (const RCPtr<LControl> group = FindChildByName(WideString(u"keyboardGroup")))
            if (const RCPtr<LControl> view = group->FindChildByName(WideString(u"keyboard1")))
                if (const RCPtr<LButton> picture = FindChildAs<LButton>(*view, u"button"))
                    picture->SetValue(1.0);

    // The ids of these three are the same in every bank; they are bound again because the deselect
    // above also cleared their buttons.
    BindView(encoderView, kEncoderBlock.first, 0, kEncoderBlock.size, kUserEditEncoder);
    BindView(backButtonView, kBackButtonBlock.first, 0, kBackButtonBlock.size, kUserEditBackButton);
    BindView(sustainView, kSustainBlock.first, 0, kSustainBlock.size, kUserEditSustain);
    return 1;
}

} // namespace SV
