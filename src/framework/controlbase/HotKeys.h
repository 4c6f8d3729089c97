// Hot keys: key codes bound to notification ids.
//
// A hot key binds a KeyCode to a notification id: pressing the key posts the
// notification, as a menu item or a button would.  The bindings come from
// string-table entries whose id is a prefix, a dot and the notification id,
// and whose text is the shortcut in KeyCode's storage form:
//     "GHK.NID_EDIT_DELETE_REQ" = "VKEY_DELETE"
// Three levels are consulted, in this order, for a key the controls leave
// unused: a control's local hot keys ("LHK", from its own string table), the
// root window's ("GHK", from the root control's table) and the
// application's ("GHK", then "GHK_WIN", from the application table).
//
// HotKeyTable: notification id (interned, ordered by the id pointer) -> the
// codes bound to it.  A code is bound to at most one id; an id may have
// several codes.  Codes match under KeyCode's equality.
//
// LGlobalHotKeyManager: a table and the receiver into which matched hot keys
// are delivered (a posting receiver, so the notification is acted on in the
// next pump pass, never inside the key handling).  The notification carries
// the key as a parameter object made by the manager's key-parameter maker,
// which the input layer supplies (the root window's key parameter, origin 1);
// without a maker the notification carries no parameter.
//
// Tables are filled and searched on the user-interface thread.
#pragma once

#include "framework/controlbase/KeyCode.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationId.h"
#include "framework/runtime/NotificationReceiver.h"

#include <map>

namespace SV
{

class LStringTable;

class HotKeyTable
{
public:
    // Binds every entry of table whose id begins with prefix + "." to the
    // notification id after the entry id's last "."; the code is
    // KeyCode::FromString of the entry's text, and a code without a key part
    // (bit 31, what an unreadable text gives) is skipped.  Entries are taken
    // in the table's order; refused bindings are passed over.  0, or
    // E_INVALIDARG for a null table.
    SVRESULT Load(const LStringTable* table, const WideString& prefix);

    // Binds code to the id: 0 when bound; E_INVALIDARG, nothing changed,
    // when the code is bound already (to this id or another) or the id text
    // is null or empty.
    SVRESULT Register(const KeyCode& code, const char16_t* idText);
    SVRESULT Register(const KeyCode& code, const WideString& idText) { return Register(code, idText.GetData()); }

    // The id whose binding matches code: the ids in the table's order, each
    // id's codes from the last bound to the first.  Null when none matches.
    NotificationId FindNotification(const KeyCode& code) const;

    // A copy of the codes bound to the id, in binding order; empty when
    // the id has none or the text is null or empty.
    KeyCodeArray GetKeyCodes(const char16_t* idText) const;
    KeyCodeArray GetKeyCodes(const WideString& idText) const { return GetKeyCodes(idText.GetData()); }

    // Whether any code is bound to the id (false for a null or empty text).
    bool HasHotKey(const char16_t* idText) const;
    bool HasHotKey(const WideString& idText) const { return HasHotKey(idText.GetData()); }

    // Removes every binding.
    void Clear() { mBindings.clear(); }

    bool IsEmpty() const noexcept { return mBindings.empty(); }
    // Number of ids with bindings.
    int GetCount() const noexcept { return int(mBindings.size()); }

private:
    // The bindings of an id text that has been interned; null otherwise.
    const KeyCodeArray* FindCodes(const char16_t* idText) const;

    std::map<NotificationId, KeyCodeArray> mBindings;
};

class LGlobalHotKeyManager : public virtual LRefCountedObject
{
public:
    // Makes the parameter object a hot key's notification carries.
    using KeyParamMaker = RCPtr<LRefCountedObject> (*)(const KeyCode& code);

    // A manager with an empty table delivering into receiver.
    static RCPtr<LGlobalHotKeyManager> Create(const RCPtr<LNotificationReceiver>& receiver,
                                              KeyParamMaker keyParamMaker = nullptr);

    // 1 when no binding matches code.  Otherwise 0: a notification with the
    // bound id, carrying the parameter the maker gives for code, has been
    // handed to the receiver with no sender (a posting receiver posts it).
    SVRESULT HandleKey(const KeyCode& code);

    HotKeyTable& GetTable() noexcept { return mTable; }
    const HotKeyTable& GetTable() const noexcept { return mTable; }

    const RCPtr<LNotificationReceiver>& GetReceiver() const noexcept { return mReceiver; }

    LGlobalHotKeyManager(const LGlobalHotKeyManager&) = delete;
    LGlobalHotKeyManager& operator=(const LGlobalHotKeyManager&) = delete;

protected:
    LGlobalHotKeyManager(const RCPtr<LNotificationReceiver>& receiver, KeyParamMaker keyParamMaker);
    // Releases the receiver and empties the table.
    ~LGlobalHotKeyManager() override;

private:
    HotKeyTable mTable;
    RCPtr<LNotificationReceiver> mReceiver;
    KeyParamMaker mKeyParamMaker;
};

} // namespace SV
