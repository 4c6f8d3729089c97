// Fills the translator's KeyEventInfo from a GDK key event.
#pragma once

#include "platform/window/KeyTranslator.h"

#include <gdk/gdk.h>

namespace SV::Platform
{

// The event's keyval and character, the level-0 and level-1 keyvals of its
// hardware keycode (from the keymap: the event's group, or a group with a
// Latin letter on that key when the event's group has none, so that Ctrl+C
// works with a Cyrillic layout too), whether AltGr chose the keyval, and the
// modifiers held before it.  A null event gives an empty KeyEventInfo
// (keyval 0).
KeyEventInfo KeyEventFromGdk(const GdkEventKey* event);

} // namespace SV::Platform
