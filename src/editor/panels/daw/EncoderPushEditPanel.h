// LEncoderPushEditPanel: the page "push" of the encoder edit panel, the
// twin of the encoder's IEncoderPush block (8 ids).  Skin classes
// "PresetEditor.EncoderPushEditPanel" (user) and
// "PresetEditor.DawEncoderPushEditPanel" (DAW): the same class, told apart
// by the first id (the user push block starts at 3757).
//
// Children, found by name:
//   "tabControl"   pages "cc" (+2, LCCEditPanel) and "program" (+5,
//                  LProgramEditPanel), the module twins of the two mode
//                  blocks; the tab buttons are hidden: the mode chooses;
//   "midiChannel"  one-parameter control, offset +0; on the DAW page (a
//                  first id above 3879) its list is cut to the 17 items
//                  "Global" and "Channel 1" to "Channel 16";
//   "mode"         one-parameter control, offset +1.
// A missing child (also the channel selector's "comboBox") throws "Cannot
// find child NAME" (LEncoderPushEditPanel::Initialize).
//
// Mode byte (one byte at +1):
//   user (first id 3757): 0 tab control and channel shown, page "cc"; 1 the
//     same with "program"; 2 ("Same As Daw") both hidden;
//   DAW (any other first id): 0 tab control shown, page "cc"; 1 "program";
//     2 and 3 (Mackie modes) tab control hidden; the channel stays shown;
//   any other byte changes nothing.  The mode selector stays shown.
//
// User-interface thread only.
#pragma once

#include "device/generated/EncoderPush.h"
#include "editor/panels/daw/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LTabControl;
class LVariantBufferSetterParameterPanel;

class LEncoderPushEditPanel : public TModulePanel<LEncoderPushEditPanel>, public IEncoderPush
{
public:
    static constexpr const char16_t* kTabControlName = u"tabControl";
    static constexpr const char16_t* kMidiChannelName = u"midiChannel";
    static constexpr const char16_t* kModeName = u"mode";
    static constexpr const char16_t* kComboBoxName = u"comboBox";
    static constexpr const char16_t* kCCPageName = u"cc";
    static constexpr const char16_t* kProgramPageName = u"program";
    // The first id of the user encoder's push block.
    static constexpr int32_t kUserFirstParamID = 3757;
    // Ids above this one belong to the DAW preset.
    static constexpr int32_t kLastUserParamID = 3879;
    static constexpr int32_t kDawChannelCount = 17;

    LEncoderPushEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then
    // "tabControl", "midiChannel" (with its "comboBox") and "mode", each
    // required.  The base result.
    SVRESULT Initialize() override;

    // Places the pages (through the getters), gives the two selectors
    // their descriptors and, on the DAW page, cuts the channel list.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // first: the channel; first + 1: the mode and its rule; 0.  Any other
    // id: E_FAIL, nothing changed.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    using IEncoderPush::GetCCMode;
    RCPtr<ICCMode> GetCCMode() override;
    using IEncoderPush::GetProgramMode;
    RCPtr<IProgramMode> GetProgramMode() override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMidiChannel() const noexcept { return midiChannel; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LTabControl>& GetTabControl() const noexcept { return tabControl; }

protected:
    ~LEncoderPushEditPanel() override;

private:
    template <class Module> RCPtr<Module> PageAs(const char16_t* pageName);
    void ApplyModeRule(const Variant& value);

    RCPtr<LTabControl> tabControl;
    RCPtr<LVariantBufferSetterParameterPanel> midiChannel;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
};

void CreateEncoderPushEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
