#include "framework/runtime/NotificationId.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace SV
{

namespace
{

// The id table.  Entries are only appended: each text lives in its own
// std::u16string inside a deque, and a deque never moves its elements when it
// grows, so the characters of an entry keep their address for the life of
// the process.
struct NotificationIdTable
{
    std::deque<std::u16string> texts;
    std::unordered_map<std::u16string_view, NotificationId> byText;
    std::unordered_set<NotificationId> ids;
};

struct NotificationIdState
{
    Mutex lock;
    NotificationIdTable table;
};

// Built on first use and never destroyed, so that ids stay valid and the lock
// usable while other statics are torn down at exit.
NotificationIdState& State()
{
    static NotificationIdState* const state = new NotificationIdState();
    return *state;
}

} // namespace

Mutex& GetNotificationLock()
{
    return State().lock;
}

NotificationId InternNotificationId(const char16_t* text)
{
    if (text == nullptr || text[0] == u'\0')
        return nullptr;

    NotificationIdState& state = State();
    MutexGuard guard(state.lock);
    NotificationIdTable& table = state.table;

    // One lookup by text serves ids and other texts alike: an id finds its
    // own entry.
    const std::u16string_view view(text);
    const auto found = table.byText.find(view);
    if (found != table.byText.end())
        return found->second;

    const std::u16string& entry = table.texts.emplace_back(view);
    const NotificationId id = entry.c_str();
    table.byText.emplace(std::u16string_view(entry), id);
    table.ids.insert(id);
    return id;
}

NotificationId FindNotificationId(const char16_t* text)
{
    if (text == nullptr || text[0] == u'\0')
        return nullptr;

    NotificationIdState& state = State();
    MutexGuard guard(state.lock);
    NotificationIdTable& table = state.table;
    const auto found = table.byText.find(std::u16string_view(text));
    return found != table.byText.end() ? found->second : nullptr;
}

std::u16string_view GetNotificationIdText(NotificationId id)
{
    if (id == nullptr)
        return std::u16string_view();
    NotificationIdState& state = State();
    MutexGuard guard(state.lock);
    if (state.table.ids.find(id) == state.table.ids.end())
        return std::u16string_view();
    return std::u16string_view(id);
}

bool IsNotificationId(const char16_t* pointer)
{
    if (pointer == nullptr)
        return false;
    NotificationIdState& state = State();
    MutexGuard guard(state.lock);
    return state.table.ids.find(pointer) != state.table.ids.end();
}

std::size_t GetNotificationIdCount()
{
    NotificationIdState& state = State();
    MutexGuard guard(state.lock);
    return state.table.texts.size();
}

} // namespace SV
