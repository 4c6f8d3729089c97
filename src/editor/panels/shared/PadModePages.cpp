/*
 * Carries the work that pad edit panels have in common: finding the child controls, writing the
 * bank header, binding the four selectors and showing incoming values. RequirePadChildren must run
 * first, since the other methods use the children and the pads per bank it stores. A value for the
 * mode selector also switches the tab page.
 */
#include "editor/panels/shared/PadModePages.h"

#include "framework/controlbase/TabControl.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

// The mode selector's place among the four.
constexpr int32_t kModeOffset = 3;

} // namespace

LPadEditChildren::LPadEditChildren() = default;

LPadEditChildren::~LPadEditChildren() = default;

int32_t LPadEditChildren::ParseControlsPerBank(const WideString& text, int32_t fallback, int32_t maxCount)
{
    // Spaces are skipped on both sides only, so " 16 " gives 16, but "1 6" and "16x" stop before
    // the end and give the fallback.
    const char16_t* p = text.GetData();
    const char16_t* const end = p + text.GetLength();
    while (p < end && *p == u' ')
        ++p;
    int64_t number = 0;
    int32_t digits = 0;
    // Ten digits always fit the 64-bit number; an eleventh stays unread, so the end test below
    // refuses the text.
    while (p < end && *p >= u'0' && *p <= u'9' && digits < 10)
    {
        number = number * 10 + (*p - u'0');
        ++digits;
        ++p;
    }
    while (p < end && *p == u' ')
        ++p;
    if (digits == 0 || p != end || number < 1 || number > maxCount)
        return fallback;
    return static_cast<int32_t>(number);
}

void LPadEditChildren::RequirePadChildren(const LControl& panel, int32_t channelCount, const char* function)
{
    RequireMidiChannel(panel, channelCount > 0, function);
    if (channelCount > 0)
        CutChannelList(channelCount);
    RequireMode(panel, function);
    color1 = RequireChild<LVariantBufferSetterParameterPanel>(panel, kColor1Name, function);
    color2 = RequireChild<LVariantBufferSetterParameterPanel>(panel, kColor2Name, function);
    RequireTabControl(panel, function);
    // Set before the lookup, so a panel without the parameter counts 16.
    padsPerBank = kDefaultPadsPerBank;
    WideString perBank;
    if (ReadCreateParameter(panel, kControlsPerBankParameter, perBank))
        padsPerBank = ParseControlsPerBank(perBank, kDefaultPadsPerBank, kMaxPadsPerBank);
}

void LPadEditChildren::WritePadHeader(const LControl& panel, int32_t index, const char* function) const
{
    const RCPtr<LLabel> label = RequireHeaderLabel(panel, function);
    label->SetText(BankHeaderText(*label, static_cast<uint32_t>(index), static_cast<uint32_t>(padsPerBank)));
}

void LPadEditChildren::BindPadSelectors(int32_t firstParamID)
{
    // The place in this list is the id offset: mode stands fourth and gets firstParamID + 3.
    // ShowPadValue must list the same order.
    BindParameterChildren({midiChannel.Get(), color1.Get(), color2.Get(), mode.Get()}, firstParamID);
}

SVRESULT LPadEditChildren::ShowPadValue(int32_t firstParamID, const ParamDescriptor& descriptor,
                                        const Variant& value, const ModePageRule& rule)
{
    const int32_t offset = ShowSelectorValue({midiChannel.Get(), color1.Get(), color2.Get(), mode.Get()},
                                             firstParamID, descriptor, value);
    if (offset < 0)
        return E_FAIL;
    // Only a value of one byte is a mode; the selector refuses any other.
    int32_t modeByte = 0;
    // A mode value that is not one byte still returns S_OK, since the id was ours; the page just
    // stays.
    if (offset != kModeOffset || !ReadSingleByte(value, modeByte))
        return S_OK;
    if (rule.hidingModes > 0)
        SwitchModePage(tabControl.Get(), rule.pages, rule.hidingModes,
                       {color1.Get(), color2.Get(), midiChannel.Get(), tabControl.Get()}, modeByte);
    else
        SwitchModePage(tabControl.Get(), rule.pages, 0, {}, modeByte);
    return S_OK;
}

} // namespace SV
