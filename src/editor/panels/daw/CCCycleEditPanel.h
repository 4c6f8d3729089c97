// LCCCycleEditPanel: the CC cycle mode of a button, clip button, user pad
// or encoder turn ("PresetEditor.CCCycleEditPanel"), the twin of the
// model's ICCCycleMode block: each press sends the next of up to four
// values of one controller.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "cc"                      controller number 0..127 with its name
//                                (its number box opened to 0..127);
//   +1 "type"                    the cycle's length less one: the combo
//                                box with the display offset 1, so "2
//                                Values" to "4 Values" stand for 1 to 3;
//   +2 to +5 "ccValue1" to "ccValue4"  the values.
// A missing child throws "Cannot find child NAME"
// (LCCCycleEditPanel::Initialize).
//
// Shown values: after Initialize only "ccValue1"; a type value coming down
// from the engine (byte b, read unsigned) then shows the first b + 1 values
// and hides the rest when b + 1 is 1 to 4, and changes nothing otherwise.
// A type the user picks takes effect when the engine sends it back.
//
// User-interface thread only.
#pragma once

#include "device/generated/CCCycleMode.h"
#include "editor/panels/shared/ModulePanel.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LCCCycleEditPanel : public TModulePanel<LCCCycleEditPanel>, public ICCCycleMode
{
public:
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kTypeName = u"type";
    static constexpr const char16_t* kValueNames[4] = {u"ccValue1", u"ccValue2", u"ccValue3", u"ccValue4"};
    // The type's display offset: item 0 is a cycle of two values (byte 1).
    static constexpr double kTypeValueOffset = 1.0;

    LCCCycleEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // --- LControl ---------------------------------------------------------------

    // The panel's steps and handler table (E_FAIL without one); then "cc",
    // "type", "ccValue1" to "ccValue4" (each required), only "ccValue1"
    // shown, and the CC number box (required) opened to 0..127.  The base
    // result.
    SVRESULT Initialize() override;

    // --- Its own -------------------------------------------------------------------

    // Shows the first n values for n from 1 to 4; any other n changes
    // nothing.
    virtual void ShowCycleValues(int32_t n);

    // --- ICCCycleMode ----------------------------------------------------------------

    // Stores the placement; binds "cc" +0, "type" +1 (with the display
    // offset 1) and the values +2 to +5.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; the type also chooses the
    // values shown.  0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    // --- Readers ---------------------------------------------------------------------

    const RCPtr<LVariantBufferSetterParameterPanel>& GetCC() const noexcept { return cc; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetType() const noexcept { return type; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetValue(int32_t k) const noexcept { return values[k]; }
    const RCPtr<LControl>& GetCCNumberBox() const noexcept { return ccNumberBox; }

protected:
    ~LCCCycleEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> cc;
    RCPtr<LVariantBufferSetterParameterPanel> type;
    RCPtr<LVariantBufferSetterParameterPanel> values[4];
    RCPtr<LControl> ccNumberBox;
};

void CreateCCCycleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
