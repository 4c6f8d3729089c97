// TKeyboardPagePanel: what the four keyboard pages of the user preset
// (arpeggiator, chord mode, scale mode, keyboard zone) do alike, each the
// module twin of its block.
//
//   - Initialize: the base step and the page's handler table (E_FAIL
//     without one), then the page's own SetUpChildren, which finds its
//     settings by name (RequireSettings: in the list's order, the first
//     missing one thrown as "Cannot find child NAME" naming the page's
//     Initialize; the first-note and last-note controls relabelled "FIRST"
//     and "LAST" as they are found);
//   - SetFirstParamID: child k of the page (GetChildAt) gets the
//     descriptor first + k, then both key selectors the lowest key's note
//     as their display offset;
//   - SetParamValueLocal: an id outside the block changes nothing; the
//     split value shows or hides the first and last note (ShowSplit);
//     any other reaches the child of its offset (ShowValue), and a first
//     or last note arms the page's deferred note-order check when the page
//     has one (Shape::checksNoteOrder);
//   - OnIdle polls that check, Detach gives its idle ticks back.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/user/KeyboardPageSupport.h"
#include "editor/panels/user/NoteOrderCheck.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/ScrollView.h"

#include <array>
#include <cstdint>
#include <span>

namespace SV
{

// A setting of a keyboard page: its skin name and its offset from the
// page's first id.
struct KeyboardPageSetting
{
    const char16_t* name;
    int32_t offset;
};

// Where a page keeps what the shared steps need.
struct KeyboardPageShape
{
    int32_t settingCount; // one-parameter controls, offsets 0..count - 1
    int32_t startNote;    // the first note's offset; the last note's is next
    int32_t split;        // the split switch's offset; -1 for none
    bool checksNoteOrder; // whether the notes' order is checked
};

template <class Derived, class Twin, KeyboardPageShape Shape>
class TKeyboardPagePanel : public TModulePanel<Derived, LScrollView>, public Twin
{
public:
    static constexpr int32_t kSettingCount = Shape.settingCount;
    static constexpr int32_t kStartNoteOffset = Shape.startNote;
    static constexpr int32_t kEndNoteOffset = Shape.startNote + 1;
    static constexpr int32_t kSplitOffset = Shape.split;

    TKeyboardPagePanel(const RCPtr<LControl>& parent, const WideString& name)
        : TModulePanel<Derived, LScrollView>(parent, name)
    {
    }

    using LControl::GetParent;

    SVRESULT Initialize() override
    {
        return this->InitializeModulePanelThen([this] { SetUpChildren(); });
    }

    SVRESULT OnIdle() override
    {
        if constexpr (Shape.checksNoteOrder)
            noteOrderCheck.Poll(*this, this->GetFirstParamID() + kStartNoteOffset,
                                this->GetFirstParamID() + kEndNoteOffset, GetSetting(kStartNoteOffset));
        return TModulePanel<Derived, LScrollView>::OnIdle();
    }

    SVRESULT Detach() override
    {
        if constexpr (Shape.checksNoteOrder)
            noteOrderCheck.Disarm(*this);
        return TModulePanel<Derived, LScrollView>::Detach();
    }

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override
    {
        Twin::SetFirstParamID(parent, firstParamID, index);
        for (int32_t offset = 0; offset < Twin::OwnParamCount; ++offset)
            if (LParameterChildPanel* child = GetChildAt(offset))
                child->SetParamDescriptor(ParamDescriptor(firstParamID + offset));
        SetKeySelectorOffsets(GetSetting(kStartNoteOffset), GetSetting(kEndNoteOffset));
    }

    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool) override
    {
        const int64_t offset = int64_t(descriptor.paramID) - int64_t(this->GetFirstParamID());
        if (offset < 0 || offset >= Twin::OwnParamCount)
            return 0;
        const RCPtr<LControl> keep(this);
        if (offset == kSplitOffset)
            ShowSplit(GetSetting(kSplitOffset), GetSetting(kStartNoteOffset), GetSetting(kEndNoteOffset),
                      value);
        else
            ShowValue(int32_t(offset), value);
        return 0;
    }

    // The setting of that offset; null outside 0..count - 1 (or before
    // Initialize).
    LVariantBufferSetterParameterPanel* GetSetting(int32_t offset) const noexcept
    {
        return offset >= 0 && offset < kSettingCount ? settings[size_t(offset)].Get() : nullptr;
    }

    // The parameter child of that offset: the setting, unless the page
    // holds more children than settings.
    virtual LParameterChildPanel* GetChildAt(int32_t offset) const noexcept { return GetSetting(offset); }

    const NoteOrderCheck& GetNoteOrderCheck() const noexcept { return noteOrderCheck; }

protected:
    ~TKeyboardPagePanel() override = default;

    // The page's own part of Initialize, after the handler table is made.
    virtual void SetUpChildren() = 0;

    // Shows the value of an offset other than the split; a first or last
    // note arms the note-order check.
    virtual void ShowValue(int32_t offset, const Variant& value)
    {
        if (LParameterChildPanel* child = GetChildAt(offset))
            child->SetBufferValue(value);
        if constexpr (Shape.checksNoteOrder)
            if (offset == kStartNoteOffset || offset == kEndNoteOffset)
                noteOrderCheck.Arm(*this);
    }

    // Finds the settings in the list's order; the key selectors get their
    // labels as they are found.
    void RequireSettings(std::span<const KeyboardPageSetting> order)
    {
        for (const KeyboardPageSetting& setting : order)
        {
            auto& child = settings[size_t(setting.offset)];
            child = RequireChild<LVariantBufferSetterParameterPanel>(*this, setting.name,
                                                                     Derived::kInitializeFunction);
            if (setting.offset == kStartNoteOffset)
                RelabelFromTable(*child, kStartNoteLabelID);
            else if (setting.offset == kEndNoteOffset)
                RelabelFromTable(*child, kEndNoteLabelID);
        }
    }

    std::array<RCPtr<LVariantBufferSetterParameterPanel>, size_t(kSettingCount)> settings;
    NoteOrderCheck noteOrderCheck;
};

} // namespace SV
