#include "editor/panels/daw/DawPresetPadEditPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LDawPresetPadEditPanel::Initialize";
constexpr const char* kSetHeaderLabelTextFunction = "LDawPresetPadEditPanel::SetHeaderLabelText";

// The pages in mode order; the mode after them hides the selectors.
constexpr const char16_t* kModePages[] = {LDawPresetPadEditPanel::kCCPageName,
                                          LDawPresetPadEditPanel::kNotePageName};

} // namespace

LDawPresetPadEditPanel::LDawPresetPadEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LDawPresetPadEditPanel>(parent, name)
{
}

LDawPresetPadEditPanel::~LDawPresetPadEditPanel() = default;

SVRESULT LDawPresetPadEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    RequirePadChildren(*this, kChannelCount, kInitializeFunction);
    return result;
}

void LDawPresetPadEditPanel::SetHeaderLabelText(int32_t index)
{
    WritePadHeader(*this, index, kSetHeaderLabelTextFunction);
}

void LDawPresetPadEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                             int32_t index)
{
    IDawPad::SetFirstParamID(parent, firstParamID, index);
    SetHeaderLabelText(index);
    BindPadSelectors(firstParamID);
}

SVRESULT LDawPresetPadEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                    bool /*fromDevice*/)
{
    return ShowPadValue(GetFirstParamID(), descriptor, value, kModePages, true);
}

RCPtr<ICCMode> LDawPresetPadEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kCCPageName);
}

RCPtr<INoteMode> LDawPresetPadEditPanel::GetNoteMode()
{
    return PageAs<INoteMode>(kNotePageName);
}

void CreateDawPresetPadEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetPadEditPanel>(out, parent, descriptor);
}

} // namespace SV
