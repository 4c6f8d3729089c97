// What both preset screens do with the selection marks of their pictures.
#pragma once

namespace SV
{

class LControl;

// Clears the selection marks under control: every descendant whose skin name
// is "button" gets the value 0.0.  Nothing else is touched (the bank buttons
// "bank1" to "bank4" keep their values).  Both preset screens call it on
// themselves before they mark a clicked control.
void DeselectAllButtons(LControl* control);

} // namespace SV
