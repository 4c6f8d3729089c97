/*
 * Finds which bank button is on and asks the engine to publish a run of parameter values.
 */
#include "editor/panels/shared/PresetScreenBanks.h"

#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controlbase/Button.h"
#include "framework/objectbase/ParamRecords.h"

namespace SV
{

int32_t ActiveBankOf(const BankButtons& buttons)
{
    // Scans in bank order, so with banks 2 and 4 both at 1.0 the answer is 2.
    for (size_t b = 0; b < buttons.size(); ++b)
        if (buttons[b] && buttons[b]->GetValue() == 1.0)
            return int32_t(b) + 1;
    return 0;
}

void PublishParamRange(int32_t first, int32_t count)
{
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    if (!engine || count <= 0)
        return;
    ParamRange range;
    range.first = first;
    range.count = count;
    engine->PublishParamValues(ParamDescriptors(range));
}

} // namespace SV
