// LUserPresetSustainViewPanel: the sustain pedal on the user page's keyboard
// picture ("sustain1", skin class "PresetEditor.UserSustain"), the twin of
// the LUserSustain block (ids 8 to 12).  It edits nothing and has no
// labels: every value of its block rebuilds its tool tip, three lines from
// the engine's stored values:
//   "Sustain"
//   "Channel: Global" / "Channel: %d" / "Channel: Omni" / "Channel: Zone %d"
//   "CC: %d"
// Its picture "button" shows the tip (USE_PARENT_TOOLTIP).
//
// The values are read from the application's engine unless one was handed
// in with SetEngine.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserSustain.h"
#include "editor/panels/shared/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

class LRootModuleEngine;

namespace SV
{

class LControlDescriptor;

class LUserPresetSustainViewPanel : public TModulePanel<LUserPresetSustainViewPanel>, public IUserSustain
{
public:
    LUserPresetSustainViewPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    // Any id: rebuilds the tip; 0.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    WideString BuildDescription();
    void SetEngine(const RCPtr<LRootModuleEngine>& engine);

protected:
    ~LUserPresetSustainViewPanel() override;

private:
    RCPtr<LRootModuleEngine> engineOverride;
};

void CreateUserPresetSustainViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
