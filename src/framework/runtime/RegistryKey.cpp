/*
 * Reads values and subkey names from a registry store that can be exchanged, and implements a
 * store held in memory. A key object keeps a root, a path and the store it was made with; each
 * read locks the key, opens a store handle if none is open, queries through it and closes it again
 * if that same call opened it. The memory store finds its keys by a case-folded id built from root
 * and path, and maps handles to those keys. The process-wide store sits in a slot with its own
 * mutex and is picked up when a key is constructed, so replacing it leaves existing keys on their
 * old store.
 */
#include "framework/runtime/RegistryKey.h"

#include "framework/objectbase/Array.h"
#include "framework/objectbase/Variant.h"

#include <new>

namespace SV
{

namespace
{

// Relies on the root constants forming one unbroken range with these two as its ends.
bool IsValidRoot(int32_t root)
{
    return root >= REGISTRY_ROOT_CLASSES_ROOT && root <= REGISTRY_ROOT_USERS;
}

std::u16string Fold(const std::u16string& text)
{
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = ToLowerAscii(c);
    return folded;
}

// The process-wide store; never destroyed, so that keys may be made and
// released at any time of the process's life.
struct StoreSlot
{
    std::mutex mutex;
    std::shared_ptr<IRegistryStore> store = std::make_shared<EmptyRegistryStore>();
};

StoreSlot& GetStoreSlot()
{
    static StoreSlot* slot = new StoreSlot();
    return *slot;
}

} // namespace

// ---------------------------------------------------------------------------
// MemoryRegistryStore

std::vector<std::u16string> MemoryRegistryStore::SplitPath(const WideString& path)
{
    std::vector<std::u16string> components;
    std::u16string current;
    const char16_t* text = path.GetData();
    for (uint32_t i = 0, n = path.GetLength(); i < n; ++i)
    {
        if (text[i] == u'\\')
        {
            if (!current.empty())
                components.push_back(current);
            current.clear();
        }
        else
        {
            current.push_back(text[i]);
        }
    }
    if (!current.empty())
        components.push_back(current);
    return components;
}

// Builds the lookup id from the root and the first count components. Root 1 with components Foo
// and Bar gives "1" for count 0, "1\foo" for count 1 and "1\foo\bar" for count 2, so one split
// path yields the ids of all its ancestors.
std::u16string MemoryRegistryStore::KeyId(int32_t root, const std::vector<std::u16string>& components, size_t count)
{
    std::u16string id(1, static_cast<char16_t>(u'0' + root));
    for (size_t i = 0; i < count; ++i)
    {
        id.push_back(u'\\');
        id += Fold(components[i]);
    }
    return id;
}

// Creates the key and every missing ancestor, starting with the root's own entry (count 0). The
// caller holds mMutex.
MemoryRegistryStore::Key& MemoryRegistryStore::AddKeyLocked(int32_t root, const WideString& path)
{
    const std::vector<std::u16string> components = SplitPath(path);
    Key* key = &mKeys[KeyId(root, components, 0)];
    for (size_t i = 0; i < components.size(); ++i)
    {
        const std::u16string folded = Fold(components[i]);
        bool known = false;
        // Compared folded but stored as given: after "Foo", adding "FOO" makes no second entry,
        // and enumeration goes on returning "Foo".
        for (const std::u16string& existing : key->subKeys)
            known = known || Fold(existing) == folded;
        if (!known)
            key->subKeys.push_back(components[i]);
        key = &mKeys[KeyId(root, components, i + 1)];
    }
    return *key;
}

void MemoryRegistryStore::AddKey(int32_t root, const WideString& path)
{
    if (!IsValidRoot(root))
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    AddKeyLocked(root, path);
}

void MemoryRegistryStore::SetValue(int32_t root, const WideString& path, const WideString& name, uint32_t type,
                                   const std::vector<uint8_t>& data)
{
    if (!IsValidRoot(root))
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    Value& value = AddKeyLocked(root, path).values[Fold(ToU16(name))];
    value.type = type;
    value.data = data;
}

void MemoryRegistryStore::SetString(int32_t root, const WideString& path, const WideString& name,
                                    const WideString& text)
{
    std::vector<uint8_t> data;
    const char16_t* chars = text.GetData();
    // Low byte first, the order in which LRegistryKey::GetValue joins the pairs again: "Hi" is
    // stored as 48 00 69 00 00 00. The lock is left to SetValue, which takes it itself.
    for (uint32_t i = 0, n = text.GetLength(); i <= n; ++i) // with the zero
    {
        data.push_back(static_cast<uint8_t>(chars[i] & 0xFF));
        data.push_back(static_cast<uint8_t>(chars[i] >> 8));
    }
    SetValue(root, path, name, REG_SZ, data);
}

int MemoryRegistryStore::GetOpenCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mOpen.size());
}

// Opens only keys that exist and creates nothing, so even a root with an empty path fails until
// something has been added under it. The view argument is ignored.
int64_t MemoryRegistryStore::OpenKey(int32_t root, const WideString& path, bool)
{
    if (!IsValidRoot(root))
        return -1;
    const std::vector<std::u16string> components = SplitPath(path);
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mKeys.find(KeyId(root, components, components.size()));
    if (found == mKeys.end())
        return -1;
    const int64_t handle = mNextHandle++;
    // The handle refers straight to the element in mKeys, so elements must keep their address
    // while other keys are added.
    mOpen[handle] = &found->second;
    return handle;
}

void MemoryRegistryStore::CloseKey(int64_t handle)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOpen.erase(handle);
}

// Looks the name up folded, as SetValue stored it. On false, type and data are left untouched.
bool MemoryRegistryStore::QueryValue(int64_t handle, const WideString& name, uint32_t& type,
                                     std::vector<uint8_t>& data)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto open = mOpen.find(handle);
    if (open == mOpen.end())
        return false;
    const auto value = open->second->values.find(Fold(ToU16(name)));
    if (value == open->second->values.end())
        return false;
    type = value->second.type;
    data = value->second.data;
    return true;
}

bool MemoryRegistryStore::QuerySubKeyCount(int64_t handle, uint32_t& count)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto open = mOpen.find(handle);
    if (open == mOpen.end())
        return false;
    count = static_cast<uint32_t>(open->second->subKeys.size());
    return true;
}

bool MemoryRegistryStore::EnumSubKey(int64_t handle, uint32_t index, WideString& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto open = mOpen.find(handle);
    if (open == mOpen.end() || index >= open->second->subKeys.size())
        return false;
    const std::u16string& text = open->second->subKeys[index];
    name = WideString(text.c_str());
    return true;
}

// ---------------------------------------------------------------------------
// The process's store

std::shared_ptr<IRegistryStore> GetRegistryStore()
{
    StoreSlot& slot = GetStoreSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.store;
}

// Returns the previous store, so its last reference is never dropped while the slot's mutex is
// held. Null is replaced by an empty store, which keeps the slot from ever holding null.
std::shared_ptr<IRegistryStore> SetRegistryStore(std::shared_ptr<IRegistryStore> store)
{
    if (store == nullptr)
        store = std::make_shared<EmptyRegistryStore>();
    StoreSlot& slot = GetStoreSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.store.swap(store);
    return store;
}

// ---------------------------------------------------------------------------
// LRegistryKey

LRegistryKey::LRegistryKey(int32_t root, const WideString& path, uint32_t view64,
                           std::shared_ptr<IRegistryStore> store)
    : mRoot(root), mPath(path), mView64(view64), mStore(store != nullptr ? std::move(store) : GetRegistryStore())
{
}

LRegistryKey::~LRegistryKey()
{
    MutexGuard guard(mMutex);
    if (mHandle != -1)
    {
        mStore->CloseKey(mHandle);
        mHandle = -1;
    }
}

RCPtr<LRegistryKey> LRegistryKey::Create(int32_t root, const WideString& path, uint32_t view64)
{
    return Create(root, path, view64, nullptr);
}

RCPtr<LRegistryKey> LRegistryKey::Create(int32_t root, const WideString& path, uint32_t view64,
                                         std::shared_ptr<IRegistryStore> store)
{
    try
    {
        return RCPtr<LRegistryKey>(new LRegistryKey(root, path, view64, std::move(store)));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool LRegistryKey::IsOpen() const
{
    MutexGuard guard(mMutex);
    return mHandle != -1;
}

// Sets wasOpen for the matching CloseLocked, which closes only what this call opened. The caller
// holds mMutex.
bool LRegistryKey::OpenLocked(bool& wasOpen)
{
    wasOpen = mHandle != -1;
    if (wasOpen)
        return true;
    if (!IsValidRoot(mRoot))
        return false;
    const int64_t handle = mStore->OpenKey(mRoot, mPath, mView64 != 0);
    // Any negative handle becomes -1, because the other methods test for exactly that value.
    mHandle = handle < 0 ? -1 : handle;
    return mHandle != -1;
}

void LRegistryKey::CloseLocked(bool wasOpen)
{
    if (!wasOpen && mHandle != -1)
    {
        mStore->CloseKey(mHandle);
        mHandle = -1;
    }
}

// Fails with E_FAIL when the key cannot be opened or has no such value. The handle is closed on
// the exception path too.
SVRESULT LRegistryKey::GetValue(const WideString& name, VariantEx& out)
{
    MutexGuard guard(mMutex);
    bool wasOpen = false;
    if (!OpenLocked(wasOpen))
        return E_FAIL;
    SVRESULT result = E_FAIL;
    try
    {
        uint32_t type = REG_NONE;
        std::vector<uint8_t> data;
        if (mStore->QueryValue(mHandle, name, type, data))
        {
            if (type == REG_SZ)
            {
                // At most size / 2 characters, up to the first zero.
                std::u16string text;
                // The bound i + 1 skips an odd last byte: five bytes give at most two characters.
                // Data without a closing zero simply ends with the buffer.
                for (size_t i = 0; i + 1 < data.size(); i += 2)
                {
                    const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
                    if (c == 0)
                        break;
                    text.push_back(c);
                }
                out.SetString(NarrowFromWide(WideString(text.c_str())));
            }
            else
            {
                Variant::DecodeEntry(out, data.data(), static_cast<uint32_t>(data.size()));
            }
            result = S_OK;
        }
    }
    catch (...)
    {
        CloseLocked(wasOpen);
        throw;
    }
    CloseLocked(wasOpen);
    return result;
}

// Needs mMutex held and an open handle. A failed count query is treated as no subkeys and gives
// S_OK with an empty list. If a later name cannot be read or is too long, the result is E_FAIL and
// out keeps the names filled in so far.
SVRESULT LRegistryKey::GetSubKeyNamesLocked(IIterableModifiable<WideString>& out)
{
    uint32_t count = 0;
    if (!mStore->QuerySubKeyCount(mHandle, count))
        count = 0;
    out.RemoveAll();
    if (out.SetCount(count) < 0)
        return E_FAIL;
    for (uint32_t i = 0; i < count; ++i)
    {
        WideString name;
        if (!mStore->EnumSubKey(mHandle, i, name) || name.GetLength() > kMaxSubKeyNameLength)
            return E_FAIL;
        out.GetItem(i) = name;
    }
    return S_OK;
}

SVRESULT LRegistryKey::GetSubKeyNames(IIterableModifiable<WideString>& out)
{
    MutexGuard guard(mMutex);
    bool wasOpen = false;
    if (!OpenLocked(wasOpen))
        return E_FAIL;
    SVRESULT result;
    try
    {
        result = GetSubKeyNamesLocked(out);
    }
    catch (...)
    {
        CloseLocked(wasOpen);
        throw;
    }
    CloseLocked(wasOpen);
    return result;
}

// Returns a key only if name is among the direct subkeys; a failed enumeration counts as not
// found. It uses the Locked variant because the mutex and handle are already held here.
RCPtr<LRegistryKey> LRegistryKey::OpenSubKey(const WideString& name)
{
    MutexGuard guard(mMutex);
    bool wasOpen = false;
    if (!OpenLocked(wasOpen))
        return nullptr;
    bool found = false;
    try
    {
        Array<WideString> names;
        if (GetSubKeyNamesLocked(names) == S_OK)
        {
            for (int i = 0; i < names.GetCount() && !found; ++i)
                found = names.GetItem(static_cast<unsigned>(i)) == name;
        }
    }
    catch (...)
    {
        CloseLocked(wasOpen);
        throw;
    }
    CloseLocked(wasOpen);
    if (!found)
        return nullptr;
    // A key of the root itself has no path to put a separator after.
    const WideString path = mPath.IsEmpty() ? name : mPath + WideString(u"\\") + name;
    // Passes on this key's own store, so parent and child read the same one even after
    // SetRegistryStore. The new key starts without opening anything.
    return Create(mRoot, path, mView64, mStore);
}

WideString LRegistryKey::ToString() const
{
    // Root 1 with path Foo gives "LRegistryKey 1\Foo".
    WideString text(u"LRegistryKey ");
    text += WideString::FromInt(mRoot);
    text += WideString(u"\\");
    text += mPath;
    return text;
}

} // namespace SV
