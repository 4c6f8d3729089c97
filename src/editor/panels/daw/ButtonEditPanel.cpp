/*
 * Lets the user edit one button's parameter block through a channel selector, a mode selector and
 * a tab control with a page for each of the first seven modes. Initialize finds these children.
 * SetFirstParamID then points the panel at a button, and can do so again for another one: the
 * block's first id decides the header wording and which list is shortened. Values come back
 * through SetParamValueLocal, where the mode byte also turns the page. The mode getters hand out
 * the tab pages as modules, so they depend on the tab control found by Initialize.
 */
#include "editor/panels/daw/ButtonEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LCommonButtonEditPanel::Initialize";
constexpr const char* kSetLabelTextFunction = "LCommonButtonEditPanel::SetLabelText";

// The clip buttons, whose header counts clip buttons instead of banks.
constexpr int32_t kUserClipButtonIDs[] = {1117, 1147};
constexpr int32_t kDawClipButtonIDs[] = {7902, 7932};

// The parameter is a reference to an array of exactly two, so an id list of another length does
// not compile.
bool IsOneOf(int32_t id, const int32_t (&ids)[2])
{
    return id == ids[0] || id == ids[1];
}

// The combo box of a one-parameter control; null without one.
RCPtr<LComboBox> ComboBoxOf(const RCPtr<LVariantBufferSetterParameterPanel>& selector)
{
    if (!selector)
        return RCPtr<LComboBox>();
    return FindChildAs<LComboBox>(*selector, LCommonButtonEditPanel::kComboBoxName);
}

} // namespace

LCommonButtonEditPanel::LCommonButtonEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LCommonButtonEditPanel>(parent, name)
{
}

LCommonButtonEditPanel::~LCommonButtonEditPanel() = default;

SVRESULT LCommonButtonEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        midiChannel = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMidiChannelName, kInitializeFunction);
        mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
        tabControl = RequireChild<LTabControl>(*this, kTabControlName, kInitializeFunction);
        // Divisor for the bank and button numbers in SetLabelText; it must never become zero.
        buttonsPerBank = 8;
    });
}

void LCommonButtonEditPanel::SetLabelText(int32_t index)
{
    const RCPtr<LLabel> label = FindChildAs<LLabel>(*this, kLabelName);
    if (!label)
        ThrowNullPointerAt(kCannotFindChildLabelText, kSetLabelTextFunction);
    // Unsigned, to match buttonsPerBank in the division and remainder below. Index 10 gives number
    // 11 for a clip button, and bank 10 / 8 + 1 = 2, button 10 % 8 + 1 = 3 for the others.
    const uint32_t position = static_cast<uint32_t>(index);
    const int32_t number = static_cast<int32_t>(position + 1);
    const int32_t firstParamID = GetFirstParamID();
    WideString text;
    if (IsOneOf(firstParamID, kUserClipButtonIDs))
        text = FormatTableText(GetTableText(*label, u"LABEL"), {number});
    else if (IsOneOf(firstParamID, kDawClipButtonIDs))
        text = FormatTableText(GetTableText(*label, u"LABEL_CLIP_BUTTON"), {number});
    else
        text = FormatTableText(GetTableText(*label, u"LABEL"),
                               {static_cast<int32_t>(position / buttonsPerBank + 1),
                                static_cast<int32_t>(position % buttonsPerBank + 1)});
    label->SetText(text);
}

void LCommonButtonEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    // Comes first because SetLabelText and TrimLists take the block's id from GetFirstParamID, not
    // from an argument.
    ICommonButton::SetFirstParamID(parent, firstParamID, index);
    SetLabelText(index);
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID));
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + 1));
    TrimLists();
}

void LCommonButtonEditPanel::TrimLists()
{
    const int32_t firstParamID = GetFirstParamID();
    if (firstParamID < kFirstDawParamID)
    {
        const RCPtr<LComboBox> modes = ComboBoxOf(mode);
        // Cuts only a list that still has its full nine items. On the next user button the count
        // is already seven and the list is left alone, as is a list of any other length.
        if (modes && modes->GetItemCount() == kModeCount)
            modes->SetItemCount(kUserModeCount);
        return;
    }
    // Set whatever the present count is, unlike the mode list above.
    if (const RCPtr<LComboBox> channels = ComboBoxOf(midiChannel))
        channels->SetItemCount(kDawChannelCount);
}

SVRESULT LCommonButtonEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                    bool /*fromDevice*/)
{
    const int32_t firstParamID = GetFirstParamID();
    if (descriptor.paramID == firstParamID)
    {
        if (midiChannel)
            midiChannel->SetBufferValue(value);
        return S_OK;
    }
    // Refused before any child is touched; ids further into the block are not this method's to
    // show.
    if (descriptor.paramID != firstParamID + 1)
        return E_FAIL;
    if (mode)
        mode->SetBufferValue(value);
    // Only a value of one byte is a mode; the selector refuses any other.
    int32_t modeByte = 0;
    // Still S_OK, because the id was this panel's own and the selector has already been given the
    // value.
    if (!ReadSingleByte(value, modeByte) || !tabControl)
        return S_OK;
    // The bounds also protect the index into kPageNames, which has seven entries. A byte of 9
    // passes neither this test nor the next, so the current page stays.
    if (modeByte >= 0 && modeByte < 7)
    {
        // An earlier mode 7 or 8 may have hidden the control. Going from 7 to 2 shows it again and
        // selects "ccIncDec".
        tabControl->SetVisible(true);
        tabControl->SelectTab(WideString(kPageNames[modeByte]));
    }
    else if (modeByte == 7 || modeByte == 8)
    {
        tabControl->SetVisible(false);
    }
    return S_OK;
}

template <class Module>
RCPtr<Module> LCommonButtonEditPanel::PageAs(const char16_t* pageName)
{
    if (!tabControl)
        return RCPtr<Module>();
    const RCPtr<LControl> page = tabControl->GetPageByName(WideString(pageName));
    // Casts sideways from the control to its module face, which needs the run-time check. A
    // missing page goes through as null, so it needs no test of its own.
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
}

RCPtr<ICCMode> LCommonButtonEditPanel::GetCCMode()
{
    // The index here and in the getters below is the mode byte, as in SetParamValueLocal.
    // Reordering kPageNames means changing both.
    return PageAs<ICCMode>(kPageNames[0]);
}

RCPtr<ICCCycleMode> LCommonButtonEditPanel::GetCCCycleMode()
{
    return PageAs<ICCCycleMode>(kPageNames[1]);
}

RCPtr<ICCIncDecMode> LCommonButtonEditPanel::GetCCIncDecMode()
{
    return PageAs<ICCIncDecMode>(kPageNames[2]);
}

RCPtr<IProgramMode> LCommonButtonEditPanel::GetProgramMode()
{
    return PageAs<IProgramMode>(kPageNames[3]);
}

RCPtr<IProgramCycleMode> LCommonButtonEditPanel::GetProgramCycleMode()
{
    return PageAs<IProgramCycleMode>(kPageNames[4]);
}

RCPtr<IProgramIncDecMode> LCommonButtonEditPanel::GetProgramIncDecMode()
{
    return PageAs<IProgramIncDecMode>(kPageNames[5]);
}

RCPtr<INoteMode> LCommonButtonEditPanel::GetNoteMode()
{
    return PageAs<INoteMode>(kPageNames[6]);
}

void CreateCommonButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCommonButtonEditPanel>(out, parent, descriptor);
}

} // namespace SV
