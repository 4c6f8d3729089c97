// What the view panels of the two keyboard pictures share (the button,
// pad, knob, encoder and back-button views of both pages).
//
// A view twins one block of the device model but edits nothing.  Every
// value of its block makes it read the block's bytes back from the engine
// and rebuild its texts once: a short summary on its "messageLabel" and
// a description of a few lines as its tool tip, which its child "button"
// shows (USE_PARENT_TOOLTIP).  Each view keeps only its own summary and
// tip rules, as small tables of what each mode of its block shows
// (ModeRules); this base reads the bytes, puts the texts together from the
// tables, formats the channel label ("CH: %s" with the short form "G",
// "%d", "O" or "Z%d"), keeps the labels and sets the texts.
//
// Engine reads: the first byte of the id's value, unsigned (0 to 255); a
// read that fails or brings no byte gives none, and the item that shows it
// is left out.  The values are read from the application's engine unless
// one was handed in with SetEngine (tests and benchmarks).
//
// The tool tip is built when the value comes in, or, for the views that
// many values of a whole preset refresh at once, only when it is next
// asked for (a tip is read only when shown).
//
// TEditorViewPanel joins the base to the device-model face a view twins:
// Initialize, the values of the view's own ids (SetParamValueLocal) and
// those of its leaf modules (SetParamValue), which rebuild the texts and go
// no further up: a view never sends a value.  What differs between the
// views is told once, in their constructors (SetViewShape).
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "framework/controlbase/Panel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class LRootModuleEngine;

namespace SV
{

// A view's text, put together from ASCII pieces and numbers and made a
// WideString once.
class LViewText
{
public:
    void Append(const char* ascii);
    void Append(const WideString& text);
    void AppendNumber(int32_t number);
    void AppendUnsigned(uint32_t number);
    // prefix and the number; nothing at all without a number.
    void AppendItem(const char* prefix, const std::optional<int32_t>& number);
    // "Channel: Global", "Channel: %d", "Channel: Omni" or
    // "Channel: Zone %d" (the byte less 16) for a channel byte.
    void AppendChannel(uint32_t channelByte);
    // A line feed and the channel; nothing at all without a channel.
    void AppendChannelLine(const std::optional<int32_t>& channelByte);

    WideString ToWideString() const;

private:
    std::u16string text;
};

// One piece of a view's text, its bytes told by their offset from the
// block's first id.
struct ViewPiece
{
    enum class Kind : uint8_t
    {
        None,
        Text,  // text, as it is
        Item,  // text (the prefix) and the byte at offset; nothing without the byte
        Cycle, // the values of a cycle (LEditorViewPanelBase::AppendCycleValues)
    };
    Kind kind = Kind::None;
    const char* text = "";
    // Item: the byte; Cycle: the type byte.
    int32_t offset = 0;
    // Cycle: the first value and the most values listed.
    int32_t valuesOffset = 0;
    int32_t maxValues = 0;
};

// The pieces a view's tables are written with.
namespace ViewPieces
{
constexpr ViewPiece Text(const char* text)
{
    return {ViewPiece::Kind::Text, text};
}
constexpr ViewPiece Item(const char* prefix, int32_t offset)
{
    return {ViewPiece::Kind::Item, prefix, offset};
}
constexpr ViewPiece Cycle(int32_t typeOffset, int32_t valuesOffset, int32_t maxValues)
{
    return {ViewPiece::Kind::Cycle, "", typeOffset, valuesOffset, maxValues};
}
} // namespace ViewPieces

// What one mode of the block shows: its pieces in turn (unused ones None).
struct ModeRule
{
    static constexpr size_t kMaxPieces = 4;
    ViewPiece pieces[kMaxPieces];
};

// Where the mode byte and the leaf blocks sit in a view's block (offsets
// from its first id; a block without the leaf keeps -1).
struct ViewBlockLayout
{
    int32_t mode = 1;
    int32_t cc = -1;
    int32_t ccCycle = -1;  // the CC, the type, the values
    int32_t ccIncDec = -1; // the CC, min, max
    int32_t program = -1;  // the program, MSB, LSB
    int32_t programCycle = -1;
    int32_t programIncDec = -1;
    int32_t note = -1;
};

// The lines of the leaf blocks several views show, by where the leaf
// starts in the view's block.
namespace ViewPieces
{
// The summaries of the seven sending modes of the buttons and the user
// pads, modes 0 to 6: "CC: %d" (CC, CC cycle, CC inc/dec), "PG: %d",
// "PG: C", "PG: ID", "NT: %d".
constexpr std::array<ModeRule, 7> SendingModeSummaries(const ViewBlockLayout& block)
{
    return {{{Item("CC: ", block.cc)},
             {Item("CC: ", block.ccCycle)},
             {Item("CC: ", block.ccIncDec)},
             {Item("PG: ", block.program)},
             {Text("PG: C")},
             {Text("PG: ID")},
             {Item("NT: ", block.note)}}};
}
// "Program: %d MSB: %d LSB: %d" (program, MSB, LSB at +0 to +2).
constexpr ModeRule ProgramLine(int32_t programLeaf)
{
    return {Item("Program: ", programLeaf), Item(" MSB: ", programLeaf + 1), Item(" LSB: ", programLeaf + 2)};
}
// "Program Cycle: " and the cycle's values (the type at +0, the values
// from +1).
constexpr ModeRule ProgramCycleLine(int32_t cycleLeaf, int32_t maxValues)
{
    return {Text("Program Cycle: "), Cycle(cycleLeaf, cycleLeaf + 1, maxValues)};
}
// "Program Inc/Dec Min: %d Max: %d" (min and max at +0 and +1).
constexpr ModeRule ProgramIncDecLine(int32_t incDecLeaf)
{
    return {Text("Program Inc/Dec"), Item(" Min: ", incDecLeaf), Item(" Max: ", incDecLeaf + 1)};
}
} // namespace ViewPieces

// The text a view shows by the mode byte of its block: the rule of the
// mode (byMode[mode]), or for a larger mode otherwise; lead comes before
// the rule's pieces.  Nothing at all without the mode byte or without a
// rule (otherwise null).
struct ModeRules
{
    int32_t modeOffset = 0;
    std::span<const ModeRule> byMode;
    const ModeRule* otherwise = nullptr;
    const char* lead = "";
};

// The rules of two tables one after the other (the modes of first, then
// those of second).
template <size_t N, size_t M>
constexpr std::array<ModeRule, N + M> JoinModeRules(const std::array<ModeRule, N>& first,
                                                    const ModeRule (&second)[M])
{
    std::array<ModeRule, N + M> joined{};
    for (size_t i = 0; i < N; ++i)
        joined[i] = first[i];
    for (size_t i = 0; i < M; ++i)
        joined[N + i] = second[i];
    return joined;
}
template <size_t N, size_t M>
constexpr std::array<ModeRule, N + M> JoinModeRules(const ModeRule (&first)[N], const ModeRule (&second)[M])
{
    return JoinModeRules(std::to_array(first), second);
}

// The channel line of the user views' tips for a channel byte read
// unsigned (LViewText::AppendChannel).
WideString UserChannelLine(uint32_t channelByte);
// The first byte of the engine's value of the id, unsigned; 0 for an empty
// or unreadable value or without an engine.
uint32_t ReadEngineByte(LRootModuleEngine* engine, int32_t paramID);
// Sets the control's label text only when it differs from the one shown.
void SetTextIfChanged(LControl& control, const WideString& text);

class LEditorViewPanelBase : public LPanel
{
public:
    static constexpr const char16_t* kMessageLabelName = u"messageLabel";
    static constexpr const char16_t* kChannelLabelName = u"channelLabel";

    LEditorViewPanelBase(const RCPtr<LControl>& parent, const WideString& name);

    // The summary and the tool tip, from the engine's current values.  The
    // summary is the text of the shape's summary rules (empty without
    // them); the tool tip is the title (the shape's, with index + 1 when
    // the shape numbers it), the channel line of the byte at offset 0 and the
    // text of the shape's hint rules.
    virtual WideString BuildSummaryText();
    virtual WideString BuildHintText();

    // Rebuilds the texts: the view's own labels (RefreshOwnLabels), the
    // summary on "messageLabel" when there is one, and the tool tip, now
    // or when it is next asked for.
    void RefreshTexts();
    WideString GetTooltipText() override;

    // The engine to read from instead of the application's (null: the
    // application's again).
    void SetEngine(const RCPtr<LRootModuleEngine>& engine);

    const RCPtr<LControl>& GetMessageLabel() const noexcept { return messageLabel; }
    const RCPtr<LControl>& GetChannelLabel() const noexcept { return channelLabel; }

protected:
    ~LEditorViewPanelBase() override;

    // How a channel value's byte is read for the label.
    enum class ChannelByte
    {
        Signed,   // -128..127: a byte of 128 or more shows its negative number
        Unsigned, // 0..255: a byte of 128 or more shows "Z112" and up
    };

    // The labels a view looks up when it is initialised.
    enum class ViewLabels
    {
        None,
        ChannelOnly,
        MessageAndChannel,
    };

    // What sets one view apart from the others.
    struct ViewShape
    {
        // The own ids first .. first + ownValues - 1 answer 0, any other id
        // E_FAIL; 0: the view leaves its own ids to the module it twins.
        int32_t ownValues = 2;
        // How the byte of the channel value (first) is read for the label;
        // none: the value does not set the label.
        std::optional<ChannelByte> channel = ChannelByte::Signed;
        ViewLabels labels = ViewLabels::MessageAndChannel;
        // The tool tip waits for GetTooltipText instead of being built with
        // every value.
        bool hintWhenShown = false;
        // Without a handler table the view still makes its parts (and
        // answers E_FAIL).
        bool partsWithoutTable = false;
        // The texts by the block's mode (none: an empty summary, a tool
        // tip without a mode line).
        const ModeRules* summary = nullptr;
        const ModeRules* hint = nullptr;
        // The tool tip's first line: titleOf for the block's first id and
        // the view's index, else title; and whether index + 1 follows it.
        const char* title = "";
        const char* (*titleOf)(int32_t firstParamID, int32_t index) = nullptr;
        bool numberedTitle = false;
    };
    void SetViewShape(const ViewShape& shape) { viewShape = shape; }
    const ViewShape& GetViewShape() const noexcept { return viewShape; }

    // The first id of the block the view twins and the view's index.
    virtual int32_t ViewFirstParamID() = 0;
    virtual int32_t ViewIndex() = 0;
    // The text of the rules for the block at firstParamID.
    void AppendModeText(LViewText& text, int32_t firstParamID, const ModeRules& rules);

    // The view's leaf modules (none here: TEditorViewPanelWith adds them).
    virtual void CreateLeaves() {}
    // The view's other children of its own (tableMade: whether the handler
    // table exists).
    virtual void CreateParts(bool /*tableMade*/) {}
    // Initialize after the panel's steps: E_FAIL without a table (the
    // parts still made when the shape says so), else the base result; the
    // leaves and the parts, then the labels of the shape.
    SVRESULT FinishInitialize(SVRESULT result, bool tableMade);
    // A value of the view's own block at offset id - first: the channel
    // label at offset 0 (ShowOwnValue), the texts rebuilt; 0 for an own id,
    // E_FAIL for any other.
    SVRESULT ShowLocalValue(int32_t firstParamID, const ParamDescriptor& descriptor, const Variant& value);
    // What a value at an own offset shows besides the texts: offset 0 the
    // channel label by the shape.
    virtual void ShowOwnValue(int64_t offset, const Variant& value);

    // Looks up "channelLabel" and, with withMessage, "messageLabel" as
    // labels (a missing one stays null) and reads the channel label's
    // format ("LABEL", "CH: %s") once.
    void FindViewLabels(bool withMessage);

    // The engine to read from: the one handed in, else the application's.
    LRootModuleEngine* ResolveEngine();
    // The first byte of the id's value, unsigned; none when the read fails
    // or the value holds no byte.
    std::optional<int32_t> ReadByte(int32_t paramID);

    // A cycle's values, " %d" each: with the type byte t at typeID, the
    // values at firstValueID + i for i = 0 to t, at most maxValues of them
    // (a larger type counts as maxValues - 1, so the list never reaches
    // into the next block).  Nothing without the type.
    void AppendCycleValues(LViewText& text, int32_t typeID, int32_t firstValueID, int32_t maxValues);

    // The channel label for a value of exactly one byte; a value of another
    // size or a missing label changes nothing.
    void ShowChannelValue(const Variant& value, ChannelByte reading);
    // The channel label's format with the short text put in.
    void SetChannelLabelText(const WideString& shortText);

    // The view's labels besides the summary (none here).
    virtual void RefreshOwnLabels() {}

    RCPtr<LControl> messageLabel;
    RCPtr<LControl> channelLabel;

private:
    WideString channelFormat;
    RCPtr<LRootModuleEngine> engineOverride;
    ViewShape viewShape;
    // The tool tip waits for GetTooltipText to be built again.
    bool hintStale = false;
};

// A view twinning the device-model face Module (ICommonButton, IUserPad
// ...).  Derived is the view's own class.
template <class Derived, class Module>
class TEditorViewPanel : public TModulePanel<Derived, LEditorViewPanelBase>, public Module
{
public:
    TEditorViewPanel(const RCPtr<LControl>& parent, const WideString& name)
        : TModulePanel<Derived, LEditorViewPanelBase>(parent, name)
    {
    }

    using LControl::GetParent;

    int32_t ViewFirstParamID() override { return this->GetFirstParamID(); }
    int32_t ViewIndex() override { return this->GetIndex(); }

    // The panel's steps and handler table, then FinishInitialize.
    SVRESULT Initialize() override
    {
        bool tableMade = false;
        const SVRESULT result = this->InitializeModulePanel(tableMade);
        if (IsFailedResult(result))
            return result;
        return this->FinishInitialize(result, tableMade);
    }

    // ShowLocalValue (or, for a view without own values, the module's own
    // handling).
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override
    {
        if (this->GetViewShape().ownValues <= 0)
            return Module::SetParamValueLocal(descriptor, value, fromDevice);
        return this->ShowLocalValue(this->GetFirstParamID(), descriptor, value);
    }

    // A leaf's value: rebuilds the texts; 0.  Nothing goes further up.
    SVRESULT SetParamValue(const ParamDescriptor& /*descriptor*/, const Variant& /*value*/,
                           bool /*fromDevice*/) override
    {
        this->RefreshTexts();
        return S_OK;
    }

protected:
    ~TEditorViewPanel() override = default;
};

} // namespace SV
