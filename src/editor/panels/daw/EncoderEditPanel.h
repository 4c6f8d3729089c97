// LEncoderEditPanel: the edit panel of the encoder (the device model's
// ICommonEncoder block of 28 ids: the turn block at +0, the push block at
// +20), one on each preset page.  Skin classes
// "PresetEditor.EncoderEditPanel" (the user host's "encoder") and
// "PresetEditor.DawEncoderEditPanel" (the DAW host's "encoderEditPanel").
//
// Its skin: a hidden header "label" ("Encoder") and "tabControl", whose
// radio buttons "push" (on at the start) and "turn" choose between the
// pages "push" (LEncoderPushEditPanel) and "turn"
// (LEncoderTurnEditPanel).  The pages are the module twins of the two
// blocks; the panel has no parameter of its own.  Tab and Shift+Tab keep
// the focus inside the shown page, wrapping at its ends.
//
// A missing "tabControl" or page throws "Cannot find child NAME"
// (LEncoderEditPanel::Initialize; the pages as "tabControl->push" and
// "tabControl->turn").
//
// User-interface thread only.
#pragma once

#include "device/generated/CommonEncoder.h"
#include "editor/panels/shared/ModulePanel.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LTabControl;

class LEncoderEditPanel : public TModulePanel<LEncoderEditPanel>, public ICommonEncoder
{
public:
    static constexpr const char16_t* kTabControlName = u"tabControl";
    static constexpr const char16_t* kTurnPageName = u"turn";
    static constexpr const char16_t* kPushPageName = u"push";
    // The push block's place in the encoder's block.
    static constexpr int32_t kPushOffset = 20;

    LEncoderEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then
    // "tabControl" and its pages "turn" and "push", each required, whose
    // tab-cycle flag it sets.  The base result.
    SVRESULT Initialize() override;

    // The generated placement: the turn page at first, the push page at
    // first + 20 (a missing page is skipped).
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;

    // The tab control's page of that name as its block's module, found
    // anew each time; null when the tab control or the page is missing.
    using ICommonEncoder::GetTurn;
    RCPtr<IEncoderTurn> GetTurn() override;
    using ICommonEncoder::GetPush;
    RCPtr<IEncoderPush> GetPush() override;

    // The tab control, found by name; null without one.
    RCPtr<LTabControl> FindTabControl() const;

protected:
    ~LEncoderEditPanel() override;

private:
    template <class Module> RCPtr<Module> PageAs(const char16_t* pageName) const;
};

void CreateEncoderEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
