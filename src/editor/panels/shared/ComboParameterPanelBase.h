// TComboParameterPanel: what the parameter children that pick their value
// in a combo box share (LVariantBufferSetterParameterPanel,
// LChordModeNoteVariantBufferSetterParameterPanel): the "comboBox" child, the
// descriptor their edits go up with (kept by SetParamDescriptor) and the
// start of their Initialize.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"

namespace SV
{

class LComboBox;

template <class Derived>
class TComboParameterPanel : public TModulePanel<Derived, LParameterChildPanel>
{
public:
    static constexpr const char16_t* kComboBoxName = u"comboBox";
    static constexpr const char16_t* kLabelName = u"controlNameLabel";

    TComboParameterPanel(const RCPtr<LControl>& parent, const WideString& name)
        : TModulePanel<Derived, LParameterChildPanel>(parent, name)
    {
    }

    const RCPtr<LComboBox>& GetComboBox() const noexcept { return comboBox; }
    const ParamDescriptor& GetParamDescriptor() const noexcept { return paramDescriptor; }

protected:
    ~TComboParameterPanel() override = default;

    // The panel's steps and the handler table, then the combo box looked up
    // (null when missing).  The base result, or E_FAIL without a table;
    // ready tells whether the caller goes on with its own set-up.
    SVRESULT InitializeWithComboBox(bool& ready)
    {
        ready = false;
        return this->InitializeModulePanelThen([this, &ready] {
            comboBox = FindChildAs<LComboBox>(*this, kComboBoxName);
            ready = true;
        });
    }

    RCPtr<LComboBox> comboBox;
    ParamDescriptor paramDescriptor;
};

} // namespace SV
