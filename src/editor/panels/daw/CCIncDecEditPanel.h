// LCCIncDecEditPanel: the CC increment/decrement mode of a button, clip
// button or user pad ("PresetEditor.CCIncDecEditPanel"), the twin of the
// model's ICCIncDecMode block: each press steps one controller's value
// between a lower and an upper value.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "cc"    controller number 0..127 with its name (its number box
//              opened to 0..127);
//   +1 "min"   lower value;
//   +2 "max"   upper value;
//   +3 "type"  "Increment" (0) or "Decrement" (1).
// A missing child throws "Cannot find child NAME"
// (LCCIncDecEditPanel::Initialize).  The labels are the skin's.
//
// User-interface thread only.
#pragma once

#include "device/generated/CCIncDecMode.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

namespace SV
{

class LControlDescriptor;

class LCCIncDecEditPanel : public TCCRangePanel<LCCIncDecEditPanel, ICCIncDecMode, 4>
{
public:
    static constexpr const char16_t* kTypeName = u"type";

    // Looked up "min", "max", "cc", "type", then the CC number box.
    static constexpr SelectorSlot kSelectorSlots[] = {
        {kMinName, 1}, {kMaxName, 2}, {kCCName, 0}, {kTypeName, 3}};
    static constexpr const char* kInitializeFunction = "LCCIncDecEditPanel::Initialize";

    LCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    const RCPtr<LVariantBufferSetterParameterPanel>& GetType() const noexcept { return Selector(3); }

protected:
    ~LCCIncDecEditPanel() override;
};

void CreateCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                             const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
