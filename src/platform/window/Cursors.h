// Cursors by the framework's names, and the one current cursor of the
// process.
//
// The framework asks for cursors by the 22 "UI_CURSOR_" names; each maps to
// a cursor name of GDK's (the CSS cursor names), and a name it does not know
// gives the arrow.  A cursor handle is the GdkCursor's address; cursors are
// made once per name and kept for the life of the process.
//
// One cursor is current for the whole program, as a window class cursor is
// on Windows: setting the handle that is already current changes nothing;
// another handle becomes current and every platform window shows it.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/WindowOSServices.h"
#include "framework/objectbase/String.h"

namespace SV::Platform
{

// The GDK cursor name of a framework cursor name; null for a name that is
// not one of the 22.
const char* GdkCursorNameOf(const WideString& uiCursorName) noexcept;

// The cursor of a framework name, the arrow for any other name; 0 when GTK
// has no display.
CursorHandle LoadNamedCursor(const WideString& uiCursorName);
// The arrow ("default"); 0 without a display.
CursorHandle GetArrowCursor();

// The current cursor (0 until one was set: the windows show the arrow).
CursorHandle GetCurrentCursor() noexcept;
// Makes cursor current; answers the one it replaced.  changed tells whether
// it differs from the one before (the windows must then show it).
CursorHandle ExchangeCurrentCursor(CursorHandle cursor, bool& changed) noexcept;

} // namespace SV::Platform
