// What the pad edit panels of both preset pages share: the four selectors
// of a pad's block (channel +0, colours +1 and +2, mode +3), the tab
// control whose pages are the pad's mode blocks, the header "Bank %d,
// Pad %d" and the pads per bank it counts with.
//
// The mode byte (one byte at +3) chooses the page: byte k below the number
// of pages selects page k; with a hiding mode the next byte hides the channel,
// the colours and the tab control (and the page bytes show them again);
// any other byte changes nothing.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/EditPanelSupport.h"

#include <cstdint>
#include <span>

namespace SV
{

class LPadEditChildren : public LModePageChildren
{
public:
    // Skin names (with EditPanelSkinNames).
    static constexpr const char16_t* kColor1Name = u"color1";
    static constexpr const char16_t* kColor2Name = u"color2";
    static constexpr const char16_t* kControlsPerBankParameter = u"CONTROLS_PER_BANK";
    static constexpr int32_t kDefaultPadsPerBank = 16;
    static constexpr int32_t kMaxPadsPerBank = 64;

    // A CONTROLS_PER_BANK text as a count of controls per bank: its decimal
    // number when that is 1 to maxCount, else fallback.
    static int32_t ParseControlsPerBank(const WideString& text, int32_t fallback, int32_t maxCount);

    const RCPtr<LVariantBufferSetterParameterPanel>& GetColor1() const noexcept { return color1; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetColor2() const noexcept { return color2; }
    int32_t GetPadsPerBank() const noexcept { return padsPerBank; }

protected:
    LPadEditChildren();
    ~LPadEditChildren();

    // "midiChannel" (with channelCount above 0 also its "comboBox", whose
    // list is cut to that many items), "mode", "color1", "color2" and
    // "tabControl", each required (missing: "Cannot find child NAME" naming
    // function); then the pads per bank from the panel's create parameter.
    void RequirePadChildren(const LControl& panel, int32_t channelCount, const char* function);

    // Writes the header of the pad of that index into the panel's "label";
    // a missing one throws "Couldn't find child label" naming function.
    void WritePadHeader(const LControl& panel, int32_t index, const char* function) const;

    // Gives the four selectors the descriptors first + 0 to first + 3.
    void BindPadSelectors(int32_t firstParamID);

    // first to first + 3: the selector of that offset shows the value and
    // the mode its page (the rule's pages in mode order; with hidingModes
    // the mode after them hides the selectors, see above); S_OK.  Any
    // other id: E_FAIL, nothing changed.
    SVRESULT ShowPadValue(int32_t firstParamID, const ParamDescriptor& descriptor, const Variant& value,
                          const ModePageRule& rule);

    RCPtr<LVariantBufferSetterParameterPanel> color1;
    RCPtr<LVariantBufferSetterParameterPanel> color2;
    int32_t padsPerBank = kDefaultPadsPerBank;
};

// A pad edit panel of class Derived with the module face Face.  Derived
// gives kInitializeFunction and kSetHeaderLabelTextFunction (the functions
// its errors name), kChannelCount (the channel list's length, 0 for the
// skin's own) and PadRule() (its pages and whether a mode hides them).
template <class Derived, class Face>
class TPadEditPanel : public TEditPanel<Derived, Face>, public LPadEditChildren
{
public:
    using TEditPanel<Derived, Face>::TEditPanel;

    // Writes the header for the pad of that index.  A missing "label"
    // throws "Couldn't find child label".
    virtual void SetHeaderLabelText(int32_t index)
    {
        WritePadHeader(*this, index, Derived::kSetHeaderLabelTextFunction);
    }

    // Places the pages (through the getters), writes the header and gives
    // the four selectors their descriptors.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override
    {
        Face::SetFirstParamID(parent, firstParamID, index);
        SetHeaderLabelText(index);
        BindPadSelectors(firstParamID);
    }

    // first to first + 3: the selector of that offset shows the value (the
    // mode then chooses its page); 0.  Any other id: E_FAIL, nothing
    // changed.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool) override
    {
        return ShowPadValue(this->GetFirstParamID(), descriptor, value, Derived::PadRule());
    }

protected:
    ~TPadEditPanel() override = default;

    // "midiChannel" (with the channel list's "comboBox"), "mode", "color1",
    // "color2" and "tabControl"; the pads per bank.
    void FindChildren() override
    {
        RequirePadChildren(*this, Derived::kChannelCount, Derived::kInitializeFunction);
    }
};

} // namespace SV
