// LRegistryKey: a read-only view of one key of a registry-like store: its
// values and the names of its sub-keys.
//
// A key is named by a root index (REGISTRY_ROOT_*) and a path of key names
// separated by "\".  It is opened only for the duration of each operation:
// every operation opens it, does its work and closes it again, so a key
// object holds nothing open between calls.  Each key serialises its
// operations on its own Mutex; one key may be used from several threads.
//
// Linux has no registry.  The keys read an IRegistryStore; the process's
// store (GetRegistryStore) is empty, so every key fails to open and the
// driver-side device library is never found.  MemoryRegistryStore is a store
// built in memory by code (the fake the tests use); it is read-only for the
// keys.
//
// Values: a REG_SZ value is UTF-16 text (little-endian, up to its first
// zero); every other type holds one packed Variant entry
// (PackedVariantList.h).
#pragma once

#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/VariantEx.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace SV
{

// Root indexes.
inline constexpr int32_t REGISTRY_ROOT_CLASSES_ROOT = 0;
inline constexpr int32_t REGISTRY_ROOT_CURRENT_USER = 1;
inline constexpr int32_t REGISTRY_ROOT_LOCAL_MACHINE = 2;
inline constexpr int32_t REGISTRY_ROOT_USERS = 3;

// Value types (their Win32 numbers).
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

// What LRegistryKey reads.  Implementations are safe to call from several
// threads.
class IRegistryStore
{
public:
    virtual ~IRegistryStore() = default;

    // A handle (0 or more) of the key root\path, or -1 when there is none.
    virtual int64_t OpenKey(int32_t root, const WideString& path, bool view64) = 0;
    virtual void CloseKey(int64_t handle) = 0;
    // The type and bytes of the value called name (the empty name is the
    // key's default value); false when there is none.
    virtual bool QueryValue(int64_t handle, const WideString& name, uint32_t& type, std::vector<uint8_t>& data) = 0;
    // The number of sub-keys; false when the query fails.
    virtual bool QuerySubKeyCount(int64_t handle, uint32_t& count) = 0;
    // The name of sub-key index (0 ...); false when there is none.
    virtual bool EnumSubKey(int64_t handle, uint32_t index, WideString& name) = 0;
};

// A store without keys: every open fails.
class EmptyRegistryStore : public IRegistryStore
{
public:
    int64_t OpenKey(int32_t, const WideString&, bool) override { return -1; }
    void CloseKey(int64_t) override {}
    bool QueryValue(int64_t, const WideString&, uint32_t&, std::vector<uint8_t>&) override { return false; }
    bool QuerySubKeyCount(int64_t, uint32_t&) override { return false; }
    bool EnumSubKey(int64_t, uint32_t, WideString&) override { return false; }
};

// A store held in memory.  Key and value names are found without regard to
// ASCII case (as in the Windows registry); sub-keys are listed in the order
// they were added, with the spelling of their first addition.  The 64-bit
// view flag makes no difference.
class MemoryRegistryStore : public IRegistryStore
{
public:
    MemoryRegistryStore() = default;

    // Adds the key and its missing parents (a root index 0 to 3).
    void AddKey(int32_t root, const WideString& path);
    // Sets a value of the key (added when missing).
    void SetValue(int32_t root, const WideString& path, const WideString& name, uint32_t type,
                  const std::vector<uint8_t>& data);
    // Sets a REG_SZ value: the text as UTF-16 little-endian with its zero.
    void SetString(int32_t root, const WideString& path, const WideString& name, const WideString& text);

    // Keys open right now (each open handle counts).
    int GetOpenCount() const;

    int64_t OpenKey(int32_t root, const WideString& path, bool view64) override;
    void CloseKey(int64_t handle) override;
    bool QueryValue(int64_t handle, const WideString& name, uint32_t& type, std::vector<uint8_t>& data) override;
    bool QuerySubKeyCount(int64_t handle, uint32_t& count) override;
    bool EnumSubKey(int64_t handle, uint32_t index, WideString& name) override;

private:
    struct Value
    {
        uint32_t type = REG_NONE;
        std::vector<uint8_t> data;
    };
    struct Key
    {
        std::map<std::u16string, Value> values; // by folded name
        std::vector<std::u16string> subKeys;    // as first added
    };

    // The key's map entry name: root, then the folded path components.
    static std::u16string KeyId(int32_t root, const std::vector<std::u16string>& components, size_t count);
    static std::vector<std::u16string> SplitPath(const WideString& path);
    Key& AddKeyLocked(int32_t root, const WideString& path);

    mutable std::mutex mMutex;
    std::map<std::u16string, Key> mKeys;
    std::map<int64_t, Key*> mOpen;
    int64_t mNextHandle = 1;
};

// The store that new keys read: the empty store unless one was set.
std::shared_ptr<IRegistryStore> GetRegistryStore();
// Makes store the one new keys read (null: the empty store again); returns
// the previous one.  Keys made before keep theirs.
std::shared_ptr<IRegistryStore> SetRegistryStore(std::shared_ptr<IRegistryStore> store);

class LRegistryKey : public virtual LRefCountedObject
{
public:
    // Sub-key names longer than this do not fit the enumeration's buffer of
    // 255 characters with its terminating zero.
    static constexpr uint32_t kMaxSubKeyNameLength = 254;

    // A closed key of root\path; view64 non-zero asks for the 64-bit view.
    // A null store reads GetRegistryStore.
    LRegistryKey(int32_t root, const WideString& path, uint32_t view64,
                 std::shared_ptr<IRegistryStore> store = nullptr);
    ~LRegistryKey() override;

    // A new, closed key held by the only reference; null when it cannot be
    // made.
    static RCPtr<LRegistryKey> Create(int32_t root, const WideString& path, uint32_t view64);
    static RCPtr<LRegistryKey> Create(int32_t root, const WideString& path, uint32_t view64,
                                      std::shared_ptr<IRegistryStore> store);

    // Reads the value called name into out: a REG_SZ value as a String (its
    // text up to the first zero, kept as UTF-8), any other type decoded as
    // one packed Variant entry (a decoding failure is ignored).  S_OK when
    // the value exists, E_FAIL when it or the key does not.
    SVRESULT GetValue(const WideString& name, VariantEx& out);
    // Fills out (emptied first) with the names of the sub-keys.  E_FAIL when
    // the key cannot be opened, or when a name is longer than
    // kMaxSubKeyNameLength (out then keeps its size: that entry and the ones
    // after it stay empty); else S_OK.
    SVRESULT GetSubKeyNames(IIterableModifiable<WideString>& out);
    // A new closed key for the sub-key called exactly name (compared with
    // case), or null when the key has no such sub-key or cannot be read.
    RCPtr<LRegistryKey> OpenSubKey(const WideString& name);

    // The text form: "LRegistryKey " followed by root index and path.
    WideString ToString() const override;

    int32_t GetRoot() const { return mRoot; }
    const WideString& GetPath() const { return mPath; }
    uint32_t GetView64() const { return mView64; }
    // True while an operation has the key open (never between operations).
    bool IsOpen() const;

private:
    // Opens the key unless it is open; false when that fails.
    bool OpenLocked(bool& wasOpen);
    void CloseLocked(bool wasOpen);
    SVRESULT GetSubKeyNamesLocked(IIterableModifiable<WideString>& out);

    int64_t mHandle = -1;
    int32_t mRoot;
    WideString mPath;
    uint32_t mView64;
    mutable Mutex mMutex;
    std::shared_ptr<IRegistryStore> mStore;
};

} // namespace SV
