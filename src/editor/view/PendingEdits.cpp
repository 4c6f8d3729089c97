/*
 * Matches changes from the engine against a queue of sent values per descriptor: Sent appends at
 * the back, ShouldShow compares with the front, and an emptied queue is removed with its entry, so
 * front() has a value to read.
 */
#include "editor/view/PendingEdits.h"

#include <algorithm>

namespace SV
{

std::vector<PendingEdits::Entry>::iterator PendingEdits::Find(const ParamDescriptor& descriptor)
{
    return std::find_if(waiting.begin(), waiting.end(),
                        [&](const Entry& entry) { return entry.descriptor == descriptor; });
}

void PendingEdits::Sent(const ParamDescriptor& descriptor, const Variant& value)
{
    auto entry = Find(descriptor);
    if (entry == waiting.end())
    {
        waiting.push_back(Entry{descriptor, {}});
        entry = waiting.end() - 1;
    }
    entry->values.push_back(value);
    // The 65th edit drops the first; if the return of that first one differs from the new front,
    // ShouldShow shows it and forgets the other 64.
    if (entry->values.size() > kMaxPerDescriptor)
        entry->values.pop_front();
}

bool PendingEdits::ShouldShow(const ParamDescriptor& descriptor, const Variant& value)
{
    const auto entry = Find(descriptor);
    if (entry == waiting.end())
        return true;
    if (!(entry->values.front() == value))
    {
        // From elsewhere: shown, and the waiting edits are forgotten.
        waiting.erase(entry);
        return true;
    }
    // With 5 and 6 waiting, the return of 5 leaves 6 and is held back; the return of 6 empties the
    // queue and is shown.
    entry->values.pop_front();
    if (!entry->values.empty())
        return false;
    waiting.erase(entry);
    return true;
}

size_t PendingEdits::Waiting(const ParamDescriptor& descriptor) const
{
    const auto entry = std::find_if(waiting.begin(), waiting.end(),
                                    [&](const Entry& e) { return e.descriptor == descriptor; });
    return entry == waiting.end() ? 0 : entry->values.size();
}

} // namespace SV
