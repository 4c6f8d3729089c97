// A launcher's start handed over by a later start (see SingleInstance): the
// running program's window comes forward for it as for the user's own
// click, and the launcher learns that its start is complete.
//
// Launchers name a start by a startup id (DESKTOP_STARTUP_ID,
// "<anything>_TIME<time>", the time of the user's click on the X server).
// A window brought forward with that time is one the user asked for; one
// brought forward with time 0 (CurrentTime) is refused by window managers
// that prevent focus stealing (kwin only marks it as demanding attention,
// mutter calls the client buggy), so without an id the X server's present
// time is taken.
#pragma once

#include <cstdint>
#include <string_view>

struct _GtkWidget;

namespace SV::Platform
{

// The time window (a realised top-level) is brought forward with for the
// start of startupId ("": none): the id's own time, else the X server's time
// now; never 0.  0 only without an X display.
uint32_t PresentationTime(_GtkWidget* window, std::string_view startupId);

// The window carries the start's id (_NET_STARTUP_ID), and the display takes
// it as its own (on its client leader, and for windows made until the start
// is complete), as GtkApplication does for a start it is handed.  Nothing
// for "" or without an X display.
void TagWithStartupId(_GtkWidget* window, std::string_view startupId);

// Tells the launcher that the start of startupId is complete (its busy
// cursor and its task bar entry go), and the display forgets the id.
// Nothing for "" or without an X display.
void CompleteStartup(std::string_view startupId);

} // namespace SV::Platform
