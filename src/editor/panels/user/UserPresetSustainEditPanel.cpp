/*
 * Ties five child controls to five consecutive parameter ids. Initialize fills the child array and
 * sets the ranges of the controller box and the check box, SetFirstParamID then hands each child
 * its own id, and SetParamValueLocal passes an incoming value to the child at that id's offset.
 * Initialize has to come first, because the two later steps read the array it fills.
 */
#include "editor/panels/user/UserPresetSustainEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kSustainEditInitialize = "LUserPresetSustainEditPanel::Initialize";

// Each number is at once the index into kChildNames and children and the offset from the first id,
// so the three orders must change together.
enum Child
{
    kChannel,
    kCC,
    kPressed,
    kReleased,
    kLatch,
};

} // namespace

LUserPresetSustainEditPanel::LUserPresetSustainEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetSustainEditPanel>(parent, name)
{
}

LUserPresetSustainEditPanel::~LUserPresetSustainEditPanel() = default;

SVRESULT LUserPresetSustainEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        for (int k = 0; k < 5; ++k)
            children[k] = RequireChild<LVariantBufferSetterParameterPanel>(*this, kChildNames[k], kSustainEditInitialize);

        // The controller box and the check box: their device ranges (a skin
        // without the inner controls keeps the one-parameter control's own).
        if (const RCPtr<LControl>& selector = children[kCC]->GetParameterControl())
            if (const RCPtr<LControl> box = selector->FindChildByName(WideString(u"numericUpDown")))
                box->SetValueRange(0.0, 127.0, 0);
        if (const RCPtr<LControl>& check = children[kLatch]->GetParameterControl())
            check->SetValueRange(0.0, 1.0, 0);
    });
}

void LUserPresetSustainEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IUserSustain::SetFirstParamID(parent, firstParamID, index);
    BindParameterChildren({children[kChannel].Get(), children[kCC].Get(), children[kPressed].Get(),
                           children[kReleased].Get(), children[kLatch].Get()},
                          firstParamID);
}

SVRESULT LUserPresetSustainEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                         bool /*fromDevice*/)
{
    // The position in this list is the offset, so it must keep the order used in SetFirstParamID.
    // With a first id of 8, a value for id 10 has offset 2 and belongs to the pressed box.
    ShowValueAtOffset({children[kChannel].Get(), children[kCC].Get(), children[kPressed].Get(),
                       children[kReleased].Get(), children[kLatch].Get()},
                      GetFirstParamID(), descriptor, value);
    return S_OK;
}

void CreateUserPresetSustainEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetSustainEditPanel>(out, parent, descriptor);
}

} // namespace SV
