/*
 * Gives edit panels their common steps: finding required children, routing engine values by
 * offset, and choosing the page to show. A mode value runs from ShowChannelOrMode through
 * ShowSelectorValue, which displays it, to SwitchPageByMode and SwitchModePage, which select the
 * tab page. The Require methods fill the child pointers that these later steps use, so they come
 * first. LEditPanelHost instead switches whole child panels by kind.
 */
#include "editor/panels/shared/EditPanelSupport.h"

#include "editor/panels/shared/CCEditPanel.h"

#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/skin/ControlDescriptor.h"

namespace SV
{

RCPtr<LControl> FindTabPage(LTabControl* tabs, const char16_t* pageName)
{
    if (tabs == nullptr)
        return RCPtr<LControl>();
    return tabs->GetPageByName(WideString(pageName));
}

void SwitchModePage(LTabControl* tabs, std::span<const char16_t* const> pages, int32_t hidingModes,
                    std::initializer_list<LControl*> shown, int32_t modeByte)
{
    const int64_t pageCount = int64_t(pages.size());
    // With 3 pages and 2 hiding modes, bytes 0 to 2 select a page, 3 and 4 hide the controls, and
    // a negative byte or one from 5 up changes nothing.
    if (modeByte < 0 || modeByte >= pageCount + hidingModes)
        return;
    const bool showing = modeByte < pageCount;
    for (LControl* control : shown)
        if (control != nullptr)
            control->SetVisible(showing);
    // A hiding mode has no entry in pages, so the selected tab stays as it was.
    if (showing && tabs != nullptr)
        tabs->SelectTab(WideString(pages[size_t(modeByte)]));
}

int32_t ShowSelectorValue(std::initializer_list<LVariantBufferSetterParameterPanel*> selectors,
                          int32_t firstParamID, const ParamDescriptor& descriptor, const Variant& value)
{
    // Subtracting in 64 bits keeps ids far apart from overflowing; an id outside the block gives
    // -1.
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(firstParamID);
    if (offset < 0 || offset >= int64_t(selectors.size()))
        return -1;
    // A null selector is skipped, yet its offset is still returned, so the caller can act on the
    // value.
    if (LVariantBufferSetterParameterPanel* const selector = selectors.begin()[offset])
        selector->SetBufferValue(value);
    return int32_t(offset);
}

// ---------------------------------------------------------------------------

RCPtr<LLabel> RequireHeaderLabel(const LControl& panel, const char* function)
{
    RCPtr<LLabel> label = FindChildAs<LLabel>(panel, u"label");
    if (!label)
        ThrowNullPointerAt(kCannotFindChildLabelText, function);
    return label;
}

WideString BankHeaderText(const LLabel& label, uint32_t index, uint32_t perBank)
{
    // Both numbers count from 1: index 10 with 8 per bank gives bank 2, control 3. perBank must
    // not be 0, as it divides.
    return FormatTableText(GetTableText(label, u"LABEL"), {static_cast<int32_t>(index / perBank + 1),
                                                           static_cast<int32_t>(index % perBank + 1)});
}

bool ReadCreateParameter(const LControl& panel, const char16_t* name, WideString& text)
{
    return ReadCreateParam(panel.GetDescriptor(), name, text);
}

// ---------------------------------------------------------------------------

LChannelChild::LChannelChild() = default;

LChannelChild::~LChannelChild() = default;

// ---------------------------------------------------------------------------

LKnobEditChildren::LKnobEditChildren() = default;

LKnobEditChildren::~LKnobEditChildren() = default;

void LKnobEditChildren::RequireCCAndChannel(const LControl& panel, const char* function)
{
    cc = RequireChild<LCCEditPanel>(panel, kCCName, function);
    midiChannel = RequireChild<LVariantBufferSetterParameterPanel>(panel, kMidiChannelName, function);
}

// Accepts one decimal number with spaces or tabs around it. Null or empty text, a sign, trailing
// characters, zero and numbers above kMaxControlsPerBank all give 0, so " 8 " yields 8 but "8x"
// yields 0.
int32_t LKnobEditChildren::ParseControlsPerBank(const WideString& text)
{
    const char16_t* p = text.GetData();
    if (p == nullptr)
        return 0;
    while (*p == u' ' || *p == u'\t')
        ++p;
    int32_t number = 0;
    int32_t digits = 0;
    while (*p >= u'0' && *p <= u'9')
    {
        number = number * 10 + int32_t(*p - u'0');
        // Testing after each digit ends a long run of digits at the first excess, before number
        // can keep growing.
        if (number > kMaxControlsPerBank)
            return 0;
        ++p;
        ++digits;
    }
    while (*p == u' ' || *p == u'\t')
        ++p;
    if (digits == 0 || *p != 0 || number < 1)
        return 0;
    return number;
}

// Both ends of a range are inclusive, and the first match wins if ranges overlap; 0 means that no
// range holds the id.
uint32_t LKnobEditChildren::BankSizeOfID(std::span<const BankRange> ranges, uint32_t id)
{
    for (const BankRange& range : ranges)
        if (id >= range.first && id <= range.last)
            return range.perBank;
    return 0;
}

int32_t LKnobEditChildren::ControlsPerBankOf(const LControl& panel)
{
    WideString text;
    // A missing parameter and an unusable text both end as 0, so callers cannot tell them apart.
    return ReadCreateParameter(panel, kControlsPerBankParam, text)
               ? ParseControlsPerBank(text)
               : 0;
}

RCPtr<ICCMode> LKnobEditChildren::CCPanelMode() const
{
    return RCPtr<ICCMode>(cc.Get());
}

// ---------------------------------------------------------------------------

LModePageChildren::LModePageChildren() = default;

LModePageChildren::~LModePageChildren() = default;

void LModePageChildren::RequireMidiChannel(const LControl& panel, bool withComboBox, const char* function)
{
    midiChannel = RequireChild<LVariantBufferSetterParameterPanel>(panel, kMidiChannelName, function);
    // The combo box is only checked for here, not kept; CutChannelList looks it up again.
    if (withComboBox && !FindChildAs<LComboBox>(*midiChannel, kComboBoxName))
        ThrowMissingChild(WideString(u"midiChannel->comboBox"), function);
}

void LModePageChildren::RequireMode(const LControl& panel, const char* function)
{
    mode = RequireChild<LVariantBufferSetterParameterPanel>(panel, kModeName, function);
}

void LModePageChildren::RequireTabControl(const LControl& panel, const char* function)
{
    tabControl = RequireChild<LTabControl>(panel, kTabControlName, function);
}

SVRESULT LModePageChildren::ShowChannelOrMode(int32_t firstParamID, const ParamDescriptor& descriptor,
                                              const Variant& value, const ModePageRule& rule)
{
    // The list order fixes the offsets: with first id 40, id 40 is the channel and id 41 the mode.
    // Other ids return E_FAIL.
    const int32_t offset =
        ShowSelectorValue({midiChannel.Get(), mode.Get()}, firstParamID, descriptor, value);
    if (offset < 0)
        return E_FAIL;
    if (offset == 1)
        SwitchPageByMode(value, rule);
    return S_OK;
}

void LModePageChildren::SwitchPageByMode(const Variant& value, const ModePageRule& rule)
{
    int32_t modeByte = 0;
    // Without a tab control, or with a value that does not read as a single byte, the current page
    // stays.
    if (!tabControl || !ReadSingleByte(value, modeByte))
        return;
    // The two calls differ only in whether the channel selector is shown and hidden together with
    // the tabs.
    if (rule.channelFollows)
        SwitchModePage(tabControl.Get(), rule.pages, rule.hidingModes, {tabControl.Get(), midiChannel.Get()},
                       modeByte);
    else
        SwitchModePage(tabControl.Get(), rule.pages, rule.hidingModes, {tabControl.Get()}, modeByte);
}

void LModePageChildren::CutChannelList(int32_t count)
{
    if (!midiChannel)
        return;
    if (const RCPtr<LComboBox> channels = FindChildAs<LComboBox>(*midiChannel, kComboBoxName))
        channels->SetItemCount(count);
}

// ---------------------------------------------------------------------------

void RequireSelectors(const LControl& panel, std::span<const SelectorSlot> slots,
                      std::span<RCPtr<LVariantBufferSetterParameterPanel>> selectors, const char* function)
{
    // Slots are searched in table order, which decides the child named when several are missing,
    // but stored by offset: a slot {kMinName, 1} fills selectors[1]. The span must therefore reach
    // past the largest offset.
    for (const SelectorSlot& slot : slots)
        selectors[size_t(slot.offset)] =
            RequireChild<LVariantBufferSetterParameterPanel>(panel, slot.name, function);
}

// ---------------------------------------------------------------------------

RCPtr<LPanel> LEditPanelHost::GetEditPanel(int32_t kind) const
{
    const char16_t* name = NameOfKind(kind);
    if (name == nullptr)
        return RCPtr<LPanel>();
    return FindChildAs<LPanel>(*this, name);
}

SVRESULT LEditPanelHost::ShowEditPanel(int32_t kind)
{
    // Hiding comes before the kind is looked at, so at most one child is left visible, and an
    // unknown kind returns E_FAIL with every child hidden.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (const RCPtr<LControl>& child = GetChild(i))
            child->SetVisible(false);
    }
    // Showing nothing is a valid request and counts as success, unlike a kind whose panel is not
    // found.
    if (kind == NoPanelKind())
        return S_OK;
    const RCPtr<LPanel> panel = GetEditPanel(kind);
    if (!panel)
        return E_FAIL;
    panel->SetVisible(true);
    panel->wrapsFocus = 1;
    panel->SetFocus(true);
    return S_OK;
}

} // namespace SV
