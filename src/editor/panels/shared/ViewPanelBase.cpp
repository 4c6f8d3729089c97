/*
 * Builds the texts of a view panel by reading single bytes from the engine and running them
 * through the tables of its shape. ShowLocalValue may update the channel label, then RefreshTexts
 * writes the summary and either builds the tool tip or marks it stale for GetTooltipText. ReadByte
 * returns an empty optional on failure and the append methods then add nothing, so a missing byte
 * shortens a text instead of showing a false 0. The shape has to be set before FinishInitialize,
 * which picks parts and labels by it.
 */
#include "editor/panels/shared/ViewPanelBase.h"

#include "device/RootModuleEngine.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controls/Label.h"

#include <algorithm>

namespace SV
{

// ---------------------------------------------------------------------------
// LViewText

void LViewText::Append(const char* ascii)
{
    for (; *ascii != 0; ++ascii)
        text += char16_t(*ascii);
}

void LViewText::Append(const WideString& other)
{
    text.append(other.GetData(), other.GetLength());
}

void LViewText::AppendNumber(int32_t number)
{
    if (number < 0)
        text += u'-';
    // Negating in unsigned arithmetic keeps the lowest value valid: -2147483648 becomes
    // 2147483648, which a signed negation could not hold.
    AppendUnsigned(number < 0 ? 0u - uint32_t(number) : uint32_t(number));
}

void LViewText::AppendUnsigned(uint32_t number)
{
    char digits[12];
    int n = 0;
    // Testing after the body gives 0 its one digit. The digits come out lowest first, 105 as 5, 0,
    // 1, so the loop below writes them from the end.
    do
    {
        digits[n++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (n > 0)
        text += char16_t(digits[--n]);
}

void LViewText::AppendItem(const char* prefix, const std::optional<int32_t>& number)
{
    if (!number)
        return;
    Append(prefix);
    AppendNumber(*number);
}

// The test for 21 has to come before the zone branch, which would otherwise show it as Zone 5; 17
// gives Zone 1 and 22 gives Zone 6.
void LViewText::AppendChannel(uint32_t channel)
{
    if (channel == 0)
        Append("Channel: Global");
    else if (channel <= 16)
        AppendItem("Channel: ", int32_t(channel));
    else if (channel == 21)
        Append("Channel: Omni");
    else
        AppendItem("Channel: Zone ", int32_t(channel - 16));
}

void LViewText::AppendChannelLine(const std::optional<int32_t>& channel)
{
    if (!channel)
        return;
    Append("\n");
    AppendChannel(uint32_t(*channel));
}

WideString LViewText::ToWideString() const
{
    return WideString(text.c_str());
}

// ---------------------------------------------------------------------------
// Free helpers

WideString UserChannelLine(uint32_t channel)
{
    LViewText text;
    text.AppendChannel(channel);
    return text.ToWideString();
}

namespace
{

std::optional<int32_t> FirstByteOf(LRootModuleEngine* engine, int32_t paramID)
{
    if (engine == nullptr)
        return std::nullopt;
    Variant value;
    if (IsFailedResult(engine->GetParamValue(ParamDescriptor(paramID), value)))
        return std::nullopt;
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data == nullptr || size == 0)
        return std::nullopt;
    // Widening from uint8_t keeps the result in 0 to 255, so a byte 0xF0 reads as 240 and not -16;
    // further bytes are ignored.
    return int32_t(data[0]);
}

} // namespace

uint32_t ReadEngineByte(LRootModuleEngine* engine, int32_t paramID)
{
    return uint32_t(FirstByteOf(engine, paramID).value_or(0));
}

void SetTextIfChanged(LControl& control, const WideString& text)
{
    if (control.GetLabelText() != text)
        control.SetText(text);
}

// ---------------------------------------------------------------------------
// LEditorViewPanelBase

LEditorViewPanelBase::LEditorViewPanelBase(const RCPtr<LControl>& parent, const WideString& name)
    : LPanel(parent, name)
{
}

LEditorViewPanelBase::~LEditorViewPanelBase() = default;

WideString LEditorViewPanelBase::BuildSummaryText()
{
    LViewText text;
    if (viewShape.summary)
        AppendModeText(text, ViewFirstParamID(), *viewShape.summary);
    return text.ToWideString();
}

WideString LEditorViewPanelBase::BuildHintText()
{
    const int32_t first = ViewFirstParamID();
    const int32_t index = ViewIndex();
    LViewText text;
    text.Append(viewShape.titleOf ? viewShape.titleOf(first, index) : viewShape.title);
    if (viewShape.numberedTitle)
        text.AppendNumber(index + 1);
    text.AppendChannelLine(ReadByte(first));
    if (viewShape.hint)
        AppendModeText(text, first, *viewShape.hint);
    return text.ToWideString();
}

void LEditorViewPanelBase::AppendModeText(LViewText& text, int32_t first, const ModeRules& rules)
{
    const std::optional<int32_t> mode = ReadByte(first + rules.modeOffset);
    if (!mode)
        return;
    // The sign is tested before the cast to size_t, where a negative mode would become a huge
    // index. With seven rules, mode 6 takes the last of them and mode 7 falls to otherwise.
    const ModeRule* rule =
        *mode >= 0 && size_t(*mode) < rules.byMode.size() ? &rules.byMode[size_t(*mode)] : rules.otherwise;
    // Both early returns come before the lead is added, so a lead never stands without a rule
    // behind it.
    if (rule == nullptr)
        return;
    text.Append(rules.lead);
    for (const ViewPiece& piece : rule->pieces)
    {
        switch (piece.kind)
        {
        case ViewPiece::Kind::Text:
            text.Append(piece.text);
            break;
        case ViewPiece::Kind::Item:
            text.AppendItem(piece.text, ReadByte(first + piece.offset));
            break;
        case ViewPiece::Kind::Cycle:
            AppendCycleValues(text, first + piece.offset, first + piece.valuesOffset, piece.maxValues);
            break;
        case ViewPiece::Kind::None:
            break;
        }
    }
}

void LEditorViewPanelBase::RefreshTexts()
{
    RefreshOwnLabels();
    if (messageLabel)
        messageLabel->SetText(BuildSummaryText());
    // Marking the tip costs no engine reads, so a run of values leads to one rebuild at the next
    // GetTooltipText.
    if (viewShape.hintWhenShown)
        hintStale = true;
    else
        tooltipText = BuildHintText();
}

WideString LEditorViewPanelBase::GetTooltipText()
{
    if (hintStale)
    {
        hintStale = false;
        tooltipText = BuildHintText();
    }
    return LPanel::GetTooltipText();
}

// Texts already shown stay as they are until the next RefreshTexts; only later reads go to the new
// engine.
void LEditorViewPanelBase::SetEngine(const RCPtr<LRootModuleEngine>& engine)
{
    engineOverride = engine;
}

void LEditorViewPanelBase::FindViewLabels(bool withMessage)
{
    if (withMessage)
        messageLabel = FindChildAs<LLabel>(*this, kMessageLabelName);
    channelLabel = FindChildAs<LLabel>(*this, kChannelLabelName);
    channelFormat = channelLabel ? GetTableText(*channelLabel, u"LABEL") : WideString();
}

SVRESULT LEditorViewPanelBase::FinishInitialize(SVRESULT result, bool tableMade)
{
    if (!tableMade)
    {
        if (!viewShape.partsWithoutTable)
            return E_FAIL;
        // The parts are still made from here on, but the caller gets the failure whatever the
        // panel's own result was.
        result = E_FAIL;
    }
    CreateLeaves();
    CreateParts(tableMade);
    // The labels are looked up last, as CreateParts may be what makes them.
    if (viewShape.labels != ViewLabels::None)
        FindViewLabels(viewShape.labels == ViewLabels::MessageAndChannel);
    return result;
}

SVRESULT LEditorViewPanelBase::ShowLocalValue(int32_t firstParamID, const ParamDescriptor& descriptor,
                                              const Variant& value)
{
    // Widening to 64 bits keeps the difference of two distant ids from overflowing. With first 100
    // and two own values, 100 and 101 are own; 99 gives -1 and is not.
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(firstParamID);
    const bool own = offset >= 0 && offset < viewShape.ownValues;
    if (own)
        ShowOwnValue(offset, value);
    RefreshTexts();
    return own ? S_OK : E_FAIL;
}

void LEditorViewPanelBase::ShowOwnValue(int64_t offset, const Variant& value)
{
    if (offset == 0 && viewShape.channel)
        ShowChannelValue(value, *viewShape.channel);
}

LRootModuleEngine* LEditorViewPanelBase::ResolveEngine()
{
    if (engineOverride)
        return engineOverride.Get();
    // The application keeps its engine for as long as the panels live.
    return GetAppEngine().Get();
}

std::optional<int32_t> LEditorViewPanelBase::ReadByte(int32_t paramID)
{
    return FirstByteOf(ResolveEngine(), paramID);
}

void LEditorViewPanelBase::AppendCycleValues(LViewText& text, int32_t typeID, int32_t firstValueID,
                                             int32_t maxValues)
{
    const std::optional<int32_t> type = ReadByte(typeID);
    if (!type)
        return;
    // With maxValues 4, type 2 lists three values and type 9 is held to last = 3, so four values.
    // A value that cannot be read is skipped and the rest still follow.
    const int32_t last = std::min(*type, maxValues - 1);
    for (int32_t i = 0; i <= last; ++i)
        text.AppendItem(" ", ReadByte(firstValueID + i));
}

void LEditorViewPanelBase::ShowChannelValue(const Variant& value, ChannelByte reading)
{
    int32_t byte = 0;
    if (!channelLabel || !ReadSingleByte(value, byte))
        return;
    // The cast turns -1 into 255 and leaves 0 to 127 alone.
    if (reading == ChannelByte::Unsigned)
        byte = int32_t(uint8_t(byte));
    SetChannelLabelText(ChannelShortForm(byte));
}

void LEditorViewPanelBase::SetChannelLabelText(const WideString& shortText)
{
    if (channelLabel)
        SetTextIfChanged(*channelLabel, FormatTableText(channelFormat, {shortText}));
}

} // namespace SV
