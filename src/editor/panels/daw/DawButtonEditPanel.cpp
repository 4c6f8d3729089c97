/*
 * Turns the first id of a button block into a kind, and the kind into a header text and a length
 * for the mode list. FindChildren keeps the mode child's combo box, which SetModeList later
 * shortens or lengthens. SetFirstParamID joins the steps in a fixed order: placement stored,
 * "mode" unbound, header and list changed, then channel and mode bound to the new block.
 */
#include "editor/panels/daw/DawButtonEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

constexpr const char* kSetHeaderLabelFunction = "LDawButtonEditPanel::SetHeaderLabel";

// The eleven blocks follow each other from the back button on.
constexpr int32_t kFirstBackButton = 8922;
constexpr int32_t kBlockSize = 8;
constexpr int32_t kButtonCount = 11;
// The kind of each block, in id order.
constexpr int32_t kKinds[kButtonCount] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3};

// The header texts by kind, then by index.
constexpr const char16_t* kBackTexts[] = {u"LABEL_BACK_BUTTON"};
constexpr const char16_t* kBankTexts[] = {u"LABEL_LEFT_BANK_BUTTON", u"LABEL_RIGHT_BANK_BUTTON"};
constexpr const char16_t* kModeTexts[] = {u"LABEL_DAW_PRESET_BUTTON", u"LABEL_USER_PRESET_BUTTON"};
constexpr const char16_t* kTransportTexts[] = {u"LABEL_REWIND_BUTTON", u"LABEL_FAST_FORWARD_BUTTON",
                                               u"LABEL_LOOP_BUTTON",   u"LABEL_STOP_BUTTON",
                                               u"LABEL_PLAY_BUTTON",   u"LABEL_RECORD_BUTTON"};

template <size_t N> const char16_t* Pick(const char16_t* const (&texts)[N], int32_t index)
{
    // The sign is tested before the cast, since a negative index would become a huge size_t. With
    // two texts, index 2 gives null, which SetHeaderLabel writes as an empty header.
    return index >= 0 && size_t(index) < N ? texts[index] : nullptr;
}

// The combo box of a one-parameter control; a missing one throws naming
// "SELECTOR->comboBox".
RCPtr<LComboBox> RequireComboBox(const RCPtr<LVariantBufferSetterParameterPanel>& selector,
                                 const char16_t* selectorName, const char* function)
{
    RCPtr<LComboBox> combo = FindChildAs<LComboBox>(*selector, LDawButtonEditPanel::kComboBoxName);
    if (!combo)
    {
        WideString name(selectorName);
        name += WideString(u"->");
        name += WideString(LDawButtonEditPanel::kComboBoxName);
        ThrowMissingChild(name, function);
    }
    return combo;
}

} // namespace

int32_t LDawButtonEditPanel::KindOfFirstParamID(int32_t firstParamID) noexcept
{
    const int32_t offset = firstParamID - kFirstBackButton;
    // 8946 has offset 24, so it is entry 3, kind 2; 8947 is refused because it starts no block,
    // and 9010 because 88 / 8 is 11, one past the end. The negative test is needed too: -8 is a
    // multiple of 8 and would index entry -1.
    if (offset < 0 || offset % kBlockSize != 0 || offset / kBlockSize >= kButtonCount)
        return -1;
    return kKinds[offset / kBlockSize];
}

LDawButtonEditPanel::LDawButtonEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TCCProgramPagePanel<LDawButtonEditPanel, IDawButton>(parent, name)
{
}

LDawButtonEditPanel::~LDawButtonEditPanel() = default;

void LDawButtonEditPanel::FindChildren()
{
    RequireMidiChannel(*this, true, kInitializeFunction);
    CutChannelList(kChannelCount);
    RequireMode(*this, kInitializeFunction);
    // Needs "mode" from the line above; the combo box is kept because SetModeList changes it on
    // later rebindings.
    modeList = RequireComboBox(mode, kModeName, kInitializeFunction);
    RequireTabControl(*this, kInitializeFunction);
}

void LDawButtonEditPanel::SetHeaderLabel(int32_t kind)
{
    const RCPtr<LLabel> label = FindChildAs<LLabel>(*this, kLabelName);
    if (!label)
        ThrowNullPointerAt(kCannotFindChildLabelText, kSetHeaderLabelFunction);
    // Comes from the stored placement, so the base's SetFirstParamID has to run before this
    // method.
    const int32_t index = GetIndex();
    const char16_t* id = nullptr;
    switch (kind)
    {
    case kBackKind:
        id = Pick(kBackTexts, index);
        break;
    case kBankKind:
        id = Pick(kBankTexts, index);
        break;
    case kModeKind:
        id = Pick(kModeTexts, index);
        break;
    case kTransportKind:
        id = Pick(kTransportTexts, index);
        break;
    default:
        break;
    }
    // An id left null clears the header, so the previous button's text does not stay behind.
    label->SetText(id != nullptr ? GetTableText(*label, id) : WideString());
}

void LDawButtonEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IDawButton::SetFirstParamID(parent, firstParamID, index);
    // The list changes while "mode" is unbound: whatever selection the
    // change makes goes nowhere.
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor());
    const int32_t kind = KindOfFirstParamID(firstParamID);
    // For an id outside the table only this part is skipped; the two children are still bound
    // below.
    if (kind >= 0)
    {
        SetHeaderLabel(kind);
        SetModeList(kind);
    }
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID));
    // Bound last, once the list has its final length. For a block at 8946 the channel takes 8946
    // and the mode 8947.
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + 1));
}

void LDawButtonEditPanel::SetModeList(int32_t kind)
{
    if (!modeList)
        return;
    if (kind != kModeKind)
    {
        modeList->SetItemCount(kModeCountWithoutOff);
        return;
    }
    // Going from 8946 to 8954 finds five items already there and stops here, so "Off" is not added
    // twice.
    if (modeList->GetItemCount() != kModeCountWithoutOff)
        return;
    WideString off;
    // The text comes from the combo box's own string table; if it cannot be read, the list stays
    // at four items.
    if (GetSortedEntryText(modeList->GetStringTable(), kModeCountWithoutOff, off, u"ITEM."))
        modeList->AddItem(off);
}

void CreateDawButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawButtonEditPanel>(out, parent, descriptor);
}

} // namespace SV
