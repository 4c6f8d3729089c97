/*
 * Finds the four zone switches of a pad, numbers their labels, limits their buttons to off and on,
 * and connects them to four consecutive parameter ids. Initialize fills the switches array, and
 * the binding and value methods then use the array index as the id offset.
 */
#include "editor/panels/user/UserPresetPadZoneEditPanel.h"

#include "editor/panels/shared/ModePanelSupport.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/Label.h"

namespace SV
{

LUserPresetPadZoneEditPanel::LUserPresetPadZoneEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetPadZoneEditPanel>(parent, name)
{
}

LUserPresetPadZoneEditPanel::~LUserPresetPadZoneEditPanel() = default;

SVRESULT LUserPresetPadZoneEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        for (int32_t n = 0; n < kSwitchCount; ++n)
            switches[size_t(n)] = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kSwitchNames[n]);

        // Every label from the first one's text (the first switch that has a
        // label when the first has none).
        std::array<RCPtr<LLabel>, kSwitchCount> labels;
        // Two passes: the first collects the labels and takes the format from the first one found,
        // the second writes the texts. If switch 1 has no label, the format comes from switch 2,
        // and so on.
        WideString format;
        bool haveFormat = false;
        for (int32_t n = 0; n < kSwitchCount; ++n)
        {
            // FindChildAs takes a reference, so a missing switch has to be tested before it is
            // dereferenced.
            if (const auto& control = switches[size_t(n)])
                labels[size_t(n)] = FindChildAs<LLabel>(*control, kModeControlNameLabel);
            if (labels[size_t(n)] && !haveFormat)
            {
                format = GetTableText(*labels[size_t(n)], u"LABEL");
                haveFormat = true;
            }
        }
        for (int32_t n = 0; n < kSwitchCount; ++n)
        {
            // The label number counts from 1 while the array counts from 0: switches[2] is
            // formatted with 3.
            if (labels[size_t(n)])
                labels[size_t(n)]->SetText(FormatTableText(format, {n + 1}));
            // Done apart from the label, so a switch without a label still gets its button range.
            if (const auto& control = switches[size_t(n)])
                if (const RCPtr<LControl> button = FindChildAs<LControl>(*control, kModeParameterControlName))
                    button->SetValueRange(0.0, 1.0, 0);
        }
    });
}

void LUserPresetPadZoneEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                  int32_t index)
{
    IUserPresetPadZoneControl::SetFirstParamID(parent, firstParamID, index);
    // Index n is bound to first + n: with first id 1339, switches[2] takes 1341. A null switch
    // keeps its place.
    BindParameterChildren({switches[0].Get(), switches[1].Get(), switches[2].Get(), switches[3].Get()},
                          firstParamID);
}

SVRESULT LUserPresetPadZoneEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                         bool /*fromDevice*/)
{
    // The same order as in SetFirstParamID, so the offset from the first id selects the switch
    // that was bound to it.
    ShowValueAtOffset({switches[0].Get(), switches[1].Get(), switches[2].Get(), switches[3].Get()},
                      GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateUserPresetPadZoneEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPadZoneEditPanel>(out, parent, descriptor);
}

} // namespace SV
