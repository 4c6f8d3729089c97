// NoteOrderCheck: the deferred check that keeps a page's first note at or
// below its last note (the chord-mode, scale-mode and keyboard-zone pages).
//
// A first-note or last-note value arms the check: the first value after a
// rest notes the time on the application's clock (the injectable one, so
// tests move it by hand) and asks the owner for idle ticks - once per
// arming, however many values follow.  On the first idle pass more than
// kDelayMilliseconds later the check reads both notes from the engine (last
// note first), and when the first note's byte is greater (bytes compared as
// unsigned numbers) it hands the last note's byte to the first-note
// control, which shows it and sends it up as the user's edit would - when
// the control has an item for it (a last note off the keyboard is left
// alone: the first-note control could only show nothing).  Then
// the idle ticks are given back - exactly the one request the arming made -
// and the check rests again.  A burst of values within the delay makes one
// check; the first note's own change, when it comes back, arms one more
// check, which finds the notes in order.
//
// The owner calls Disarm when it leaves its window (Detach), so a page
// dropped while armed holds no idle ticks.
//
// User-interface thread only.
#pragma once

#include <cstdint>

namespace SV
{

class LControl;
class LVariantBufferSetterParameterPanel;

class NoteOrderCheck
{
public:
    static constexpr uint32_t kDelayMilliseconds = 100;

    // Arms the check for owner (see above).  Nothing more while armed.
    void Arm(LControl& owner);

    // The owner's idle hook: when armed and the delay has passed, runs the
    // check on the engine's values of firstNoteID and lastNoteID, gives the
    // idle ticks back and rests.  True when the check ran.
    bool Poll(LControl& owner, int32_t firstNoteID, int32_t lastNoteID,
              LVariantBufferSetterParameterPanel* firstNote);

    // Gives the idle ticks of an armed check back and rests; nothing when
    // at rest.
    void Disarm(LControl& owner);

    bool IsArmed() const noexcept { return armed; }
    // The application's clock in milliseconds (0 without an application).
    static uint32_t Now();

private:
    bool armed = false;
    uint32_t startTime = 0;
};

} // namespace SV
