/*
 * Resets the marks of a screen's picture by collecting the descendants named "button" into a list
 * first and then setting each one's value to 0.0.
 */
#include "editor/panels/shared/ScreenSelection.h"

#include "framework/containers/RCPtrArray.h"
#include "framework/controlbase/Control.h"

namespace SV
{

void DeselectAllButtons(LControl* control)
{
    if (control == nullptr)
        return;
    RCPtrArray<LControl> buttons;
    control->FindDescendantsByName(WideString(u"button"), buttons);
    for (int32_t i = 0; i < buttons.GetCount(); ++i)
    {
        if (const RCPtr<LControl>& button = buttons.GetItem(static_cast<unsigned>(i)))
            button->SetValue(0.0);
    }
}

} // namespace SV
