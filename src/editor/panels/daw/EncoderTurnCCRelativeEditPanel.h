// LEncoderTurnCCRelativeEditPanel: the relative CC mode of the encoder's
// turn ("PresetEditor.EncoderTurnUserEditPanel.CCRelativeModeEditPanel",
// tab page "ccRelative"), the twin of the model's
// IEncoderRelativeMessageMode block: a controller and the pair of values a
// left and a right turn send.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "cc"    controller number 0..127 with its name (its number box
//              "cc" -> "parameterControl" -> "numericUpDown" opened to
//              0..127);
//   +1 "mode"  "Left 63, Right 65", "Left 65, Right 63", "Left 01, Right
//              127", "Left 127, Right 01" (bytes 0 to 3).
// A missing child throws "Cannot find child NAME"
// (LEncoderTurnCCRelativeEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/EncoderRelativeMessageMode.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

namespace SV
{

class LControlDescriptor;

class LEncoderTurnCCRelativeEditPanel
    : public TSelectorRowPanel<LEncoderTurnCCRelativeEditPanel, IEncoderRelativeMessageMode, 2>
{
public:
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kModeName = u"mode";

    // Looked up "cc", "mode", then the CC number box.
    static constexpr SelectorSlot kSelectorSlots[] = {{kCCName, 0}, {kModeName, 1}};
    static constexpr int32_t kNumberBoxOffset = 0;
    static constexpr const char* kInitializeFunction = "LEncoderTurnCCRelativeEditPanel::Initialize";

    LEncoderTurnCCRelativeEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    const RCPtr<LVariantBufferSetterParameterPanel>& GetCC() const noexcept { return Selector(0); }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return Selector(1); }
    const RCPtr<LControl>& GetCCNumberBox() const noexcept { return NumberBox(); }

protected:
    ~LEncoderTurnCCRelativeEditPanel() override;
};

void CreateEncoderTurnCCRelativeEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                          const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
