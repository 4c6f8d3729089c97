// Hot-key tables and the hot-key manager.

#include "framework/controlbase/HotKeys.h"

#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationQueue.h"
#include "framework/runtime/NotificationTestSupport.h"
#include "framework/skin/StringTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using NotificationTest::RecordingClient;

// Makes text printable in test messages. Each character outside ASCII turns into one "?", so
// different non-ASCII texts can come out equal; the ids and shortcuts compared here are ASCII.
std::string Narrow(std::u16string_view text)
{
    std::string result;
    for (char16_t c : text)
        result += c < 0x80 ? char(c) : '?';
    return result;
}

std::string IdText(NotificationId id)
{
    return Narrow(GetNotificationIdText(id));
}

// Reads a shortcut in the same text form the string tables use: a key name such as "Ctrl+VKEY_C"
// or a character number in brackets such as "[43]".
KeyCode Key(const char16_t* text)
{
    return KeyCode::FromString(WideString(text));
}

RCPtr<LStringTable> MakeTable(const std::vector<std::pair<std::u16string, std::u16string>>& entries)
{
    StringMap strings;
    // The entries go into a map, so an id given twice keeps the text of its last entry.
    for (const auto& [id, text] : entries)
        strings[WideString(id.c_str())] = WideString(text.c_str());
    return LStringTable::Create(strings);
}

// The hot-key entries of the editor's application table, with a few others.
RCPtr<LStringTable> ApplicationTable()
{
    // Two entries start with "GHK.", seven with "GHK_WIN." and seven with "GHK_MAC."; "LABEL" has
    // no prefix at all. The counts expected in the loading test follow from these numbers.
    return MakeTable({
        {u"LABEL", u"Velunar Pro 49 Editor"},
        {u"GHK.NID_EDIT_DELETE_REQ", u"VKEY_DELETE"},
        {u"GHK.NID_BUTTON_TOGGLE_DIALOG_BUTTON", u"VKEY_D"},
        {u"GHK_WIN.NID_EDIT_COPY_REQ", u"Ctrl+VKEY_C"},
        {u"GHK_WIN.NID_EDIT_CUT_REQ", u"Ctrl+VKEY_X"},
        {u"GHK_WIN.NID_EDIT_PASTE_REQ", u"Ctrl+VKEY_V"},
        {u"GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", u"Ctrl+VKEY_O"},
        {u"GHK_WIN.NID_MENU_FILE_SAVE_PRESET_TO_FILE", u"Ctrl+VKEY_S"},
        {u"GHK_WIN.NID_MENU_FILE_SEND_PRESET_TO_DEVICE", u"Ctrl+Shift+VKEY_S"},
        {u"GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", u"Ctrl+Shift+VKEY_R"},
        {u"GHK_MAC.NID_EDIT_CUT_REQ", u"COMMAND+VKEY_X"},
        {u"GHK_MAC.NID_EDIT_COPY_REQ", u"COMMAND+VKEY_C"},
        {u"GHK_MAC.NID_EDIT_PASTE_REQ", u"COMMAND+VKEY_V"},
        {u"GHK_MAC.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", u"COMMAND+VKEY_O"},
        {u"GHK_MAC.NID_MENU_FILE_SAVE_PRESET_TO_FILE", u"COMMAND+VKEY_S"},
        {u"GHK_MAC.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", u"COMMAND+SHIFT_VKEY_R"},
        {u"GHK_MAC.NID_MENU_FILE_SEND_PRESET_TO_DEVICE", u"COMMAND+SHIFT+VKEY_S"},
    });
}

// Every binding of a table as "NID -> storage text" lines.
std::set<std::string> Bindings(const HotKeyTable& table, std::initializer_list<const char16_t*> ids)
{
    // A set makes the comparison independent of the order of loading. Only the ids passed in are
    // looked at, so a binding to some other id shows up in GetCount and not here.
    std::set<std::string> result;
    for (const char16_t* id : ids)
    {
        const KeyCodeArray codes = table.GetKeyCodes(id);
        // An id may have several codes, and each of them gives its own line.
        for (int i = 0; i < codes.GetCount(); ++i)
            result.insert(Narrow(id) + " -> " + Narrow(std::u16string_view(codes.GetItem(unsigned(i)).ToString().GetData())));
    }
    return result;
}

// These are the two ids of the "GHK" entries and the seven of "GHK_WIN", nine in total. "GHK_MAC"
// uses ids that are already among them.
const std::initializer_list<const char16_t*> kEditorIds = {
    NID_EDIT_DELETE_REQ,
    NID_BUTTON_TOGGLE_DIALOG_BUTTON,
    NID_EDIT_COPY_REQ,
    NID_EDIT_CUT_REQ,
    NID_EDIT_PASTE_REQ,
    NID_MENU_FILE_LOAD_PRESET_FROM_FILE,
    NID_MENU_FILE_SAVE_PRESET_TO_FILE,
    NID_MENU_FILE_SEND_PRESET_TO_DEVICE,
    NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE,
};

// ---------------------------------------------------------------------------
// Loading

TEST(HotKeyTableTest, LoadTakesOnlyTheEntriesOfItsPrefix)
{
    const RCPtr<LStringTable> strings = ApplicationTable();

    HotKeyTable table;
    EXPECT_EQ(S_OK, table.Load(strings.Get(), WideString(u"GHK")));
    // Two, not sixteen: the prefix has to be followed directly by the dot, so "GHK" does not take
    // in the "GHK_WIN" and "GHK_MAC" entries.
    EXPECT_EQ(2, table.GetCount());
    EXPECT_EQ((std::set<std::string>{"NID_EDIT_DELETE_REQ -> VKEY_DELETE",
                                     "NID_BUTTON_TOGGLE_DIALOG_BUTTON -> VKEY_D"}),
              Bindings(table, kEditorIds));
    EXPECT_EQ("NID_EDIT_DELETE_REQ", IdText(table.FindNotification(Key(u"VKEY_DELETE"))));
    // A key built from its number finds the binding that was read as the text "VKEY_D"; both forms
    // give the same code.
    EXPECT_EQ("NID_BUTTON_TOGGLE_DIALOG_BUTTON", IdText(table.FindNotification(KeyCode(0x44, true, 0, 0))));
    EXPECT_EQ(nullptr, table.FindNotification(Key(u"Ctrl+VKEY_C")));

    EXPECT_EQ(S_OK, table.Load(strings.Get(), WideString(u"GHK_WIN")));
    // A second load adds to the table and does not replace it: the two bindings from before plus
    // seven new ones make nine.
    EXPECT_EQ(9, table.GetCount());
    EXPECT_EQ((std::set<std::string>{
                  "NID_EDIT_DELETE_REQ -> VKEY_DELETE",
                  "NID_BUTTON_TOGGLE_DIALOG_BUTTON -> VKEY_D",
                  "NID_EDIT_COPY_REQ -> Ctrl+VKEY_C",
                  "NID_EDIT_CUT_REQ -> Ctrl+VKEY_X",
                  "NID_EDIT_PASTE_REQ -> Ctrl+VKEY_V",
                  "NID_MENU_FILE_LOAD_PRESET_FROM_FILE -> Ctrl+VKEY_O",
                  "NID_MENU_FILE_SAVE_PRESET_TO_FILE -> Ctrl+VKEY_S",
                  "NID_MENU_FILE_SEND_PRESET_TO_DEVICE -> Ctrl+Shift+VKEY_S",
                  "NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE -> Ctrl+Shift+VKEY_R",
              }),
              Bindings(table, kEditorIds));
    // A key pressed with Shift and Ctrl finds its own binding, not the
    // Ctrl-only one.
    const uint32_t ctrlShift = KeyCode::kModCtrl | KeyCode::kModLeftCtrl | KeyCode::kModShift;
    // The pressed key also carries a left-side bit and a data word that the stored
    // "Ctrl+Shift+VKEY_S" does not have. It is found all the same, so neither takes part in the
    // match.
    EXPECT_EQ("NID_MENU_FILE_SEND_PRESET_TO_DEVICE",
              IdText(table.FindNotification(KeyCode(0x53, true, 0x1F0001, ctrlShift))));
    EXPECT_EQ("NID_MENU_FILE_SAVE_PRESET_TO_FILE",
              IdText(table.FindNotification(KeyCode(0x53, true, 0x1F0001, KeyCode::kModCtrl))));
    // The Mac entries are never loaded by these two prefixes.
    EXPECT_EQ(nullptr, table.FindNotification(Key(u"COMMAND+VKEY_X")));
}

TEST(HotKeyTableTest, LoadSkipsUnreadableShortcutsAndRefusedBindings)
{
    // Twelve entries, of which three survive. NID_C and NID_G belong together: 70000 minus 65536
    // is 4464, so a number cut to 16 bits would take the code that NID_G needs, and NID_G would
    // not be bound as expected.
    const RCPtr<LStringTable> strings = MakeTable({
        {u"LHK.NID_A", u"]["},
        {u"LHK.NID_B", u"][65"},
        {u"LHK.NID_C", u"[70000]"},
        {u"LHK.NID_D", u""},
        {u"LHK.NID_E", u"[]"},
        {u"LHK.NID_F", u"[65]"},
        {u"LHK.NID_G", u"[4464]"}, // what 70000 would wrap to
        {u"LHK.NID_H", u"Shift+[65]"}, // bound already, through NID_F
        {u"LHK.", u"VKEY_F1"},         // no notification id
        {u"LHK.MENU.NID_I", u"VKEY_F2"}, // the id after the last dot
        {u"LHKX.NID_J", u"VKEY_F3"},
        {u"lhk.NID_K", u"VKEY_F4"},
    });

    HotKeyTable table;
    // Skipped entries do not make the load fail; the good ones are still bound and the result
    // stays S_OK.
    EXPECT_EQ(S_OK, table.Load(strings.Get(), WideString(u"LHK")));
    // The ids of the skipped entries are asked for too, so a wrong binding would add a line.
    // "MENU.NID_I" must give nothing, because only the part after the last dot is the id.
    EXPECT_EQ((std::set<std::string>{"NID_F -> [65]", "NID_G -> [4464]", "NID_I -> VKEY_F2"}),
              Bindings(table, {u"NID_A", u"NID_B", u"NID_C", u"NID_D", u"NID_E", u"NID_F", u"NID_G", u"NID_H",
                               u"NID_I", u"NID_J", u"NID_K", u"MENU.NID_I"}));
    EXPECT_EQ(3, table.GetCount());
    EXPECT_EQ(nullptr, table.FindNotification(Key(u"VKEY_F1")));
    // Shortcuts that cannot be read must not end up bound under the invalid code, or any
    // unreadable key would trigger them.
    EXPECT_EQ(nullptr, table.FindNotification(KeyCode::FromWords(KeyCode::kInvalidCode)));
}

TEST(HotKeyTableTest, LoadWithoutTableIsRefused)
{
    HotKeyTable table;
    EXPECT_EQ(E_INVALIDARG, table.Load(nullptr, WideString(u"GHK")));
    EXPECT_TRUE(table.IsEmpty());
}

// ---------------------------------------------------------------------------
// Registering and finding

TEST(HotKeyTableTest, RegisterBindsEachCodeOnce)
{
    HotKeyTable table;
    EXPECT_EQ(S_OK, table.Register(Key(u"Ctrl+VKEY_C"), NID_EDIT_COPY_REQ));
    // One id can have several codes, while one code can have only one id. That is why this second
    // binding is accepted and the repeated code below is refused.
    EXPECT_EQ(S_OK, table.Register(Key(u"Ctrl+VKEY_INSERT"), NID_EDIT_COPY_REQ));
    EXPECT_EQ(S_OK, table.Register(Key(u"Ctrl+VKEY_X"), WideString(NID_EDIT_CUT_REQ)));

    // A bound code, to the same id or another, is refused and changes nothing.
    EXPECT_EQ(E_INVALIDARG, table.Register(Key(u"Ctrl+VKEY_C"), NID_EDIT_COPY_REQ));
    EXPECT_EQ(E_INVALIDARG, table.Register(Key(u"Ctrl+VKEY_C"), NID_EDIT_PASTE_REQ));
    // So is an empty id.
    EXPECT_EQ(E_INVALIDARG, table.Register(Key(u"VKEY_F5"), u""));
    EXPECT_EQ(E_INVALIDARG, table.Register(Key(u"VKEY_F5"), static_cast<const char16_t*>(nullptr)));
    EXPECT_EQ(E_INVALIDARG, table.Register(Key(u"VKEY_F5"), WideString()));

    // GetCount counts ids and not codes: three codes were bound, two of them to the copy id and
    // one to the cut id.
    EXPECT_EQ(2, table.GetCount());
    // The refused attempt to give Ctrl+VKEY_C to the paste id must leave no trace of that id in
    // the table.
    EXPECT_FALSE(table.HasHotKey(NID_EDIT_PASTE_REQ));
    const KeyCodeArray copy = table.GetKeyCodes(NID_EDIT_COPY_REQ);
    ASSERT_EQ(2, copy.GetCount());
    // The codes come back in the order in which they were registered.
    EXPECT_EQ(Key(u"Ctrl+VKEY_C"), copy.GetItem(0));
    EXPECT_EQ(Key(u"Ctrl+VKEY_INSERT"), copy.GetItem(1));
    EXPECT_EQ(1, table.GetKeyCodes(WideString(NID_EDIT_CUT_REQ)).GetCount());

    // The codes handed out are a copy.
    KeyCodeArray changed = table.GetKeyCodes(NID_EDIT_COPY_REQ);
    changed.SetCount(0);
    EXPECT_EQ(2, table.GetKeyCodes(NID_EDIT_COPY_REQ).GetCount());

    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(nullptr, table.FindNotification(Key(u"Ctrl+VKEY_C")));
    // Clearing also frees the codes, so the one refused for the paste id above can now be bound to
    // it.
    EXPECT_EQ(S_OK, table.Register(Key(u"Ctrl+VKEY_C"), NID_EDIT_PASTE_REQ));
}

TEST(HotKeyTableTest, CharacterShortcutsMatchWithAnyCtrlAndShift)
{
    HotKeyTable table;
    // Character number 43 is "+". A shortcut in brackets names a character and not a key, and the
    // lookups below depend on that difference.
    ASSERT_EQ(S_OK, table.Register(Key(u"[43]"), u"NID_ZOOM_IN"));

    EXPECT_EQ("NID_ZOOM_IN", IdText(table.FindNotification(KeyCode(u'+', 0))));
    EXPECT_EQ("NID_ZOOM_IN", IdText(table.FindNotification(KeyCode(u'+', KeyCode::kModShift))));
    EXPECT_EQ("NID_ZOOM_IN", IdText(table.FindNotification(KeyCode(u'+', KeyCode::kModCtrl | KeyCode::kModShift))));
    // Alt is not ignored as Ctrl and Shift are, so Alt with the same character is a different
    // shortcut.
    EXPECT_EQ(nullptr, table.FindNotification(KeyCode(u'+', KeyCode::kModAlt)));
    EXPECT_EQ(nullptr, table.FindNotification(KeyCode(0x6B, true, 0, 0))); // VK_ADD is another code

    // The same character with Shift is the same binding, so it is refused.
    EXPECT_EQ(E_INVALIDARG, table.Register(KeyCode(u'+', KeyCode::kModShift), u"NID_OTHER"));
}

TEST(HotKeyTableTest, LookupsOfUnknownIdsAddNoIds)
{
    HotKeyTable table;
    table.Register(Key(u"VKEY_F6"), u"NID_KNOWN_TO_THE_HOT_KEYS");
    // The count is taken after Register, which may add its own id to the global list. From here on
    // only lookups run, and they must leave the number unchanged.
    const size_t before = GetNotificationIdCount();
    // This id appears in no registration in the test, so if a lookup stored the ids it is asked
    // for, the count compared below would rise.
    EXPECT_FALSE(table.HasHotKey(u"NID_NEVER_SEEN_BY_ANYONE_12345"));
    EXPECT_EQ(0, table.GetKeyCodes(u"NID_NEVER_SEEN_BY_ANYONE_12345").GetCount());
    EXPECT_FALSE(table.HasHotKey(u""));
    EXPECT_FALSE(table.HasHotKey(static_cast<const char16_t*>(nullptr)));
    EXPECT_EQ(0, table.GetKeyCodes(u"").GetCount());
    EXPECT_EQ(before, GetNotificationIdCount());
    EXPECT_TRUE(table.HasHotKey(u"NID_KNOWN_TO_THE_HOT_KEYS"));
    EXPECT_TRUE(table.HasHotKey(WideString(u"NID_KNOWN_TO_THE_HOT_KEYS")));
}

// ---------------------------------------------------------------------------
// The manager

// A key parameter standing in for the input layer's.
class TestKeyParam : public virtual LRefCountedObject
{
public:
    explicit TestKeyParam(const KeyCode& code) : code(code) {}
    KeyCode code;
};

// Has the form the manager expects of its maker function: it gets the pressed key and returns the
// object that the notification will carry.
RCPtr<LRefCountedObject> MakeTestKeyParam(const KeyCode& code)
{
    return RCPtr<LRefCountedObject>(new TestKeyParam(code));
}

// A queue delivering through a distributor to one recording client: the
// manager's receiver is the queue's posting receiver, as in a root window.
class HotKeyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        distributor = LNotificationDistributor::Create();
        queue = LNotificationQueue::Create();
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // queue that is connected to the distributor.
        ASSERT_EQ(S_OK, queue->AttachDistributor(distributor));
        client = RecordingClient::Create("client", &log);
        client->logIds = true;
        // Keeps the parameter of the latest notification, so a test can look at it after the queue
        // has been processed. The function holds a pointer to the fixture, which therefore has to
        // outlive its use.
        client->action = [this](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                                const RCPtr<LNotification>& notification) { parameter = notification->GetParameter(); };
        // The client hears only these two ids. A notification with another id would not appear in
        // the log, which is why some tests also check the queue's count.
        for (const char16_t* id : {NID_EDIT_COPY_REQ, NID_EDIT_DELETE_REQ})
            client->RegisterNotification(distributor, id);
    }

    void TearDown() override
    {
        // The client is taken off the distributor first, so that shutting down the queue cannot
        // reach its action any more.
        client->UnregisterAllNotifications();
        queue->Shutdown();
    }

    RCPtr<LNotificationDistributor> distributor;
    RCPtr<LNotificationQueue> queue;
    RCPtr<RecordingClient> client;
    std::vector<std::string> log;
    RCPtr<LRefCountedObject> parameter;
};

TEST_F(HotKeyManagerTest, AMatchedKeyIsPostedWithItsKeyParameter)
{
    RCPtr<LGlobalHotKeyManager> manager = LGlobalHotKeyManager::Create(
        RCPtr<LNotificationReceiver>(queue->GetPostingReceiver()), &MakeTestKeyParam);
    ASSERT_EQ(S_OK, manager->GetTable().Register(Key(u"Ctrl+VKEY_C"), NID_EDIT_COPY_REQ));

    // The binding says only Ctrl, while this press names the right Ctrl key and has a data word.
    // The match must ignore both, and the checks at the end show that they still reach the client.
    const KeyCode pressed(0x43, true, 0x002E0001, KeyCode::kModCtrl | KeyCode::kModRightCtrl);
    EXPECT_EQ(S_OK, manager->HandleKey(pressed));
    // Checked before the queue is processed: the notification is waiting, and the empty log shows
    // that the client has not been called yet.
    EXPECT_EQ(1u, queue->GetQueuedCount());
    EXPECT_TRUE(log.empty()) << "acted on in the next pump pass, not inside the key handling";

    queue->Process(false);
    EXPECT_EQ((std::vector<std::string>{"client:NID_EDIT_COPY_REQ"}), log);
    // The parameter travels as the base class, so it is cast back to read the key. The cast gives
    // an empty handle if the manager passed some other object.
    const RCPtr<TestKeyParam> key = DynamicCastRCPtr<TestKeyParam>(parameter);
    ASSERT_TRUE(key);
    // The parameter carries the key as pressed, with its side and data words.
    EXPECT_EQ(pressed.GetCode(), key->code.GetCode());
    EXPECT_EQ(KeyCode::kSideRightCtrl, key->code.GetSide());
    EXPECT_EQ(0x002E0001u, key->code.GetData());
}

TEST_F(HotKeyManagerTest, AnUnboundKeyAnswersOneAndPostsNothing)
{
    RCPtr<LGlobalHotKeyManager> manager =
        LGlobalHotKeyManager::Create(RCPtr<LNotificationReceiver>(queue->GetPostingReceiver()), &MakeTestKeyParam);
    EXPECT_EQ(S_FALSE, manager->HandleKey(Key(u"VKEY_DELETE")));

    ASSERT_EQ(S_OK, manager->GetTable().Load(ApplicationTable().Get(), WideString(u"GHK")));
    // The table does contain this shortcut, but under "GHK_WIN", which is not loaded here.
    EXPECT_EQ(S_FALSE, manager->HandleKey(Key(u"Ctrl+VKEY_C")));
    // For a key, unlike for a character, Shift counts: the plain Delete binding does not answer to
    // Shift with Delete.
    EXPECT_EQ(S_FALSE, manager->HandleKey(Key(u"Shift+VKEY_DELETE")));
    EXPECT_EQ(0u, queue->GetQueuedCount());

    // The same key number is pressed before and after the clearing, so only the contents of the
    // table differ between the two answers.
    EXPECT_EQ(S_OK, manager->HandleKey(KeyCode(0x2E, true, 0, 0)));
    manager->GetTable().Clear();
    EXPECT_EQ(S_FALSE, manager->HandleKey(KeyCode(0x2E, true, 0, 0)));
    queue->Process(false);
    // Clearing the table stops later keys only. The notification posted before it is still in the
    // queue and is delivered, which gives exactly one line.
    EXPECT_EQ((std::vector<std::string>{"client:NID_EDIT_DELETE_REQ"}), log);
}

TEST_F(HotKeyManagerTest, WithoutAMakerTheNotificationCarriesNoParameter)
{
    RCPtr<LGlobalHotKeyManager> manager =
        LGlobalHotKeyManager::Create(RCPtr<LNotificationReceiver>(queue->GetPostingReceiver()));
    manager->GetTable().Register(Key(u"VKEY_DELETE"), NID_EDIT_DELETE_REQ);
    // The field is filled beforehand, so finding it empty at the end proves that the client
    // received a notification without a parameter, and not that the action did not run.
    parameter = RCPtr<LRefCountedObject>(new TestKeyParam(KeyCode()));
    EXPECT_EQ(S_OK, manager->HandleKey(Key(u"VKEY_DELETE")));
    queue->Process(false);
    EXPECT_EQ(1u, log.size());
    EXPECT_FALSE(parameter);
}

TEST(HotKeyManagerLifetimeTest, TheManagerReleasesItsReceiver)
{
    std::vector<std::string> log;
    bool destroyed = false;
    // The flag is set when the client is destroyed. Both it and the log are declared before the
    // client, so they are still there when that happens.
    RCPtr<RecordingClient> receiver = RecordingClient::Create("direct", &log, &destroyed);
    receiver->logIds = true;
    // A marker that is only compared and not followed. It differs from null, so the null check
    // below can pass only if the action has really run and stored the sender.
    const LNotificationDistributor* sender = reinterpret_cast<const LNotificationDistributor*>(1);
    receiver->action = [&sender](RecordingClient& self, const RCPtr<LNotificationDistributor>& from,
                                 const RCPtr<LNotification>&) {
        sender = from.Get();
        (void)self;
    };

    RCPtr<LGlobalHotKeyManager> manager =
        LGlobalHotKeyManager::Create(RCPtr<LNotificationReceiver>(receiver), &MakeTestKeyParam);
    manager->GetTable().Register(KeyCode(u'q', 0), u"NID_QUIT_BY_LETTER");
    // A character shortcut ignores Shift, so this press matches the plain "q". The receiver is
    // called directly, with no queue between, and the log is already filled when HandleKey
    // returns.
    EXPECT_EQ(S_OK, manager->HandleKey(KeyCode(u'q', KeyCode::kModShift)));
    EXPECT_EQ((std::vector<std::string>{"direct:NID_QUIT_BY_LETTER"}), log);
    EXPECT_EQ(nullptr, sender) << "handed over with no sender";

    // Dropping the test's own handle leaves the manager as the last owner. The client must survive
    // this and go only with the manager, which shows that the manager holds a reference and gives
    // it back.
    receiver = nullptr;
    EXPECT_FALSE(destroyed);
    manager = nullptr;
    EXPECT_TRUE(destroyed);
}

} // namespace
