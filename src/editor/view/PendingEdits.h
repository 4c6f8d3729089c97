// PendingEdits: the edits a root passed on to the engine whose change has
// not come back from the engine yet, per descriptor, so that the root can
// tell an overtaken return of its own edit from a value it must show.
//
// The engine stores an edit at once and posts the change; the change
// reaches the screen on a later pass of the pump.  A user who types or
// steps faster than that has made newer edits of the same parameter by
// the time the change of an older one comes back.  Showing that older
// value would put the control back by one or more steps while the user
// goes on (a text box takes the older text and leaves the caret where the
// shorter text put it, so the next key goes in at the wrong place); the
// newer edits are already stored and their changes follow.
//
// The engine posts its changes in the order it stores them, so the returns
// of a descriptor's edits arrive in the order of the edits, each perhaps
// after changes from elsewhere.  A change is the return of the oldest edit
// still waiting when it holds that edit's value:
//   - newer edits of the descriptor still wait: the change is overtaken
//     and not shown (the control shows a newer value; the newest edit's
//     change follows and is shown);
//   - none waits any more: it is shown (the control holds that value
//     already, unless the value shows differently from how it was sent).
// Any other change (a load, a retrieve, another page's edit, a value the
// engine had already) is shown and forgets the descriptor's waiting edits:
// from there on the returns of those edits are shown as they come, as
// every change was before, so an edit whose change never comes (the
// engine held the value already) costs no more than that.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace SV
{

class PendingEdits
{
public:
    // Edits of one descriptor kept at most; beyond, the oldest is forgotten.
    static constexpr size_t kMaxPerDescriptor = 64;

    // An edit the engine took (result not negative): its change comes back.
    void Sent(const ParamDescriptor& descriptor, const Variant& value);
    // A change from the engine: false when it is an overtaken return of an
    // edit (see above) and must not be shown; true to show it.
    bool ShouldShow(const ParamDescriptor& descriptor, const Variant& value);
    // How many edits of the descriptor wait for their change.
    size_t Waiting(const ParamDescriptor& descriptor) const;
    void Clear() { waiting.clear(); }

private:
    struct Entry
    {
        ParamDescriptor descriptor;
        std::deque<Variant> values;
    };

    std::vector<Entry>::iterator Find(const ParamDescriptor& descriptor);

    // Only descriptors with waiting edits: few at any time.
    std::vector<Entry> waiting;
};

} // namespace SV
