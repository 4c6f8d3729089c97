#include "editor/panels/user/UserPresetNoteRepeatEditPanel.h"

#include "framework/controlbase/Button.h"
#include "framework/controls/ComboBox.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetNoteRepeatEditPanel::Initialize";

template <class Panel>
void RegisterRequired(Panel& panel, typename Panel::HandlerFunction function, const RCPtr<LControl>& sender,
                      const char16_t* idText,
                      const SV::SourceLocation& where = SV::SourceLocation::current())
{
    if (!sender)
        ThrowIfFailedAt(E_INVALIDARG, kInitializeFunction, where);
    const auto& table = panel.GetHandlerTable();
    ThrowIfFailedAt(table->RegisterHandler(function, RCPtr<LNotificationDistributor>(sender), idText),
                    kInitializeFunction, where);
}

} // namespace

LUserPresetNoteRepeatEditPanel::LUserPresetNoteRepeatEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModulePanel<LUserPresetNoteRepeatEditPanel>(parent, name)
{
}

LUserPresetNoteRepeatEditPanel::~LUserPresetNoteRepeatEditPanel() = default;

SVRESULT LUserPresetNoteRepeatEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    latchButton = FindChildAs<LButton>(*this, kLatchName);
    RegisterRequired(*this, &LUserPresetNoteRepeatEditPanel::OnLatchChange, RCPtr<LControl>(latchButton),
                     u"NID_VALUE_CHANGE");
    timeDivision = FindChildAs<LComboBox>(*this, kTimeDivisionName);
    RegisterRequired(*this, &LUserPresetNoteRepeatEditPanel::OnTimeDivisionChange,
                     RCPtr<LControl>(timeDivision), u"NID_SELECTION_CHANGE");
    return result;
}

int LUserPresetNoteRepeatEditPanel::OnLatchChange(const RCPtr<LNotificationDistributor>&,
                                                  const RCPtr<LNotification>&)
{
    if (!latchButton)
        return 1;
    // The button's own value, 0.0 or 1.0 (it has no value range).
    SendByteEdit(*this, ParamDescriptor(GetFirstParamID() + kLatchOffset),
                 int64_t(std::trunc(latchButton->GetValue())));
    return 1;
}

int LUserPresetNoteRepeatEditPanel::OnTimeDivisionChange(const RCPtr<LNotificationDistributor>&,
                                                         const RCPtr<LNotification>&)
{
    if (!timeDivision || timeDivision->GetSelectedIndex() < 0)
        return 1;
    SendByteEdit(*this, ParamDescriptor(GetFirstParamID() + kTimeDivisionOffset),
                 timeDivision->GetSelectedIndex());
    return 1;
}

SVRESULT LUserPresetNoteRepeatEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                            const Variant& value, bool)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data == nullptr || size != 1 || data[0] > 127)
        return 0;
    const RCPtr<LControl> keep(this);
    if (offset == kLatchOffset && latchButton)
        latchButton->SetValue(double(data[0]));
    else if (offset == kTimeDivisionOffset && timeDivision)
        timeDivision->ShowItem(int32_t(data[0]));
    return 0;
}

void CreateUserPresetNoteRepeatEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetNoteRepeatEditPanel>(out, parent, descriptor);
}

} // namespace SV
