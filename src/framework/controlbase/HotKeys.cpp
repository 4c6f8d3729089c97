/*
 * Turns shortcut texts from a string table into key bindings, and turns a pressed key into a
 * notification for a receiver. Load parses the entries and passes each to Register, which refuses
 * a code that is already taken; FindNotification does the reverse lookup for both Register and
 * HandleKey. The map is keyed by interned id pointers, so id texts must be interned, or found
 * among the interned ones, before they can be looked up.
 */
#include "framework/controlbase/HotKeys.h"

#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/skin/StringTable.h"

namespace SV
{

SVRESULT HotKeyTable::Load(const LStringTable* table, const WideString& prefix)
{
    if (table == nullptr)
        return E_INVALIDARG;

    // The dot keeps longer prefixes out: "GHK" becomes "GHK.", which does not match
    // "GHK_WIN.NID_X".
    WideString pattern = prefix;
    pattern += char16_t(u'.');
    Array<StringEntry> entries;
    table->GetEntriesWithPrefix(pattern, entries);
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        const StringEntry& entry = entries.GetItem(unsigned(i));
        const KeyCode code = KeyCode::FromString(entry.second);
        if (!code.HasKeyPart())
            continue;
        // The pattern ends in "." so there is always one to find.
        const int32_t dot = entry.first.ReverseFind('.');
        // The result is ignored on purpose of the loop: when two entries share a code, the first
        // one keeps it and loading goes on. An entry "GHK.A.B" binds the id "B", the part after
        // the last dot.
        Register(code, entry.first.Mid(dot + 1));
    }
    return S_OK;
}

SVRESULT HotKeyTable::Register(const KeyCode& code, const char16_t* idText)
{
    // These checks come before interning and before the map's operator[], which inserts a missing
    // key, so a refused call leaves behind neither a new id nor an empty binding list.
    if (idText == nullptr || idText[0] == u'\0' || FindNotification(code) != nullptr)
        return E_INVALIDARG;

    const NotificationId id = InternNotificationId(idText);
    KeyCodeArray& codes = mBindings[id];
    for (int i = 0; i < codes.GetCount(); ++i)
    {
        if (codes.GetItem(unsigned(i)) == code)
            return S_FALSE;
    }
    codes.AddItem(code);
    return S_OK;
}

NotificationId HotKeyTable::FindNotification(const KeyCode& code) const
{
    // A linear search over all bindings, because the map is ordered by id and not by code.
    for (const auto& [id, codes] : mBindings)
    {
        for (int i = codes.GetCount() - 1; i >= 0; --i)
        {
            if (codes.GetItem(unsigned(i)) == code)
                return id;
        }
    }
    return nullptr;
}

const KeyCodeArray* HotKeyTable::FindCodes(const char16_t* idText) const
{
    if (idText == nullptr || idText[0] == u'\0')
        return nullptr;
    // An id that was never interned has no bindings; looking it up must not
    // add it to the process-wide table.
    const NotificationId id = FindNotificationId(idText);
    if (id == nullptr)
        return nullptr;
    const auto found = mBindings.find(id);
    // The pointer refers to the list inside the map. Adding other ids does not move it, but Clear
    // makes it dangle; GetKeyCodes therefore hands callers a copy.
    return found != mBindings.end() ? &found->second : nullptr;
}

KeyCodeArray HotKeyTable::GetKeyCodes(const char16_t* idText) const
{
    const KeyCodeArray* codes = FindCodes(idText);
    return codes != nullptr ? *codes : KeyCodeArray();
}

bool HotKeyTable::HasHotKey(const char16_t* idText) const
{
    const KeyCodeArray* codes = FindCodes(idText);
    return codes != nullptr && codes->GetCount() > 0;
}

// ---------------------------------------------------------------------------

RCPtr<LGlobalHotKeyManager> LGlobalHotKeyManager::Create(const RCPtr<LNotificationReceiver>& receiver,
                                                         KeyParamMaker keyParamMaker)
{
    return RCPtr<LGlobalHotKeyManager>(new LGlobalHotKeyManager(receiver, keyParamMaker));
}

LGlobalHotKeyManager::LGlobalHotKeyManager(const RCPtr<LNotificationReceiver>& receiver,
                                           KeyParamMaker keyParamMaker)
    : mReceiver(receiver), mKeyParamMaker(keyParamMaker)
{
}

LGlobalHotKeyManager::~LGlobalHotKeyManager()
{
    mReceiver = nullptr;
    mTable.Clear();
}

SVRESULT LGlobalHotKeyManager::HandleKey(const KeyCode& code)
{
    const NotificationId id = mTable.FindNotification(code);
    // S_FALSE tells the caller that the key is still unused and can be offered elsewhere.
    if (id == nullptr)
        return S_FALSE;

    RCPtr<LRefCountedObject> parameter;
    if (mKeyParamMaker != nullptr)
        parameter = mKeyParamMaker(code);
    RCPtr<LNotification> notification = LNotification::Create(id, parameter);
    // With a null receiver the notification is dropped, yet the key still counts as handled and
    // the result is S_OK.
    if (mReceiver)
        mReceiver->ReceiveNotification(RCPtr<LNotificationDistributor>(), notification);
    return S_OK;
}

} // namespace SV
