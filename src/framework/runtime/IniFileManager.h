// The settings-file manager: typed values under text keys in property-list
// files ("UserSettings.ini" and friends; despite the name, XML property
// lists).  Every key lives in a dictionary named after the settings version
// ("1_0_0") under the document's root.
//
// Result codes: 0 success; 1 the file was already open; -1 the key is
// missing, has the wrong type, the index is out of range (arrays are never
// grown beyond XNode::MaxArraySize elements), no document could be built, a
// save failed, or memory ran out; -3 the handle is not an open file.  No
// operation throws.
//
// Keys and values may hold any text: whatever a value holds, the saved file
// stays readable and gives the same text back.
//
// A file reaches the disk only through SaveFile, CloseFile with save, or
// SaveAll, and only when a value really changed since it was loaded or last
// saved.  A save goes through WriteFileAtomically (AtomicFile.h): a settings
// file that is a symbolic link is written through to the file it names, and
// a failed save leaves the old file whole.  A file that cannot be parsed, or
// a pipe, device or socket in the file's place, is kept when the new one is
// first saved (KeepDamagedFile, AtomicFile.h): beside the settings file's
// own name, a link included, as "<file>.bad", or "<file>.bad1",
// "<file>.bad2" and so on when that name is taken: an earlier copy is never
// overwritten.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

class XNode;

using IniFileHandle = void*;

class IIniFileManager
{
public:
    virtual int Reserved(uint32_t value) = 0;
    virtual int SaveAll() = 0;
    virtual int OpenFile(const WideString& path, const WideString& version, const WideString& applicationName,
                         IniFileHandle& handle) = 0;
    virtual int SaveFile(IniFileHandle handle) = 0;
    virtual bool KeyExists(IniFileHandle handle, const WideString& key) = 0;
    virtual int CloseFile(IniFileHandle handle, bool save) = 0;
    virtual int GetInt(IniFileHandle handle, const WideString& key, int defaultValue, int& out) = 0;
    virtual int SetInt(IniFileHandle handle, const WideString& key, int value) = 0;
    virtual int GetString(IniFileHandle handle, const WideString& key, WideString defaultValue,
                          WideString& out) = 0;
    virtual int SetString(IniFileHandle handle, const WideString& key, WideString value) = 0;
    virtual int GetChildCount(IniFileHandle handle, const WideString& key, int& out) = 0;
    virtual int GetChildName(IniFileHandle handle, const WideString& key, int index, WideString& out) = 0;
    virtual int GetArrayCount(IniFileHandle handle, const WideString& key, int& out) = 0;
    virtual int SetArrayCount(IniFileHandle handle, const WideString& key, int count) = 0;
    virtual int GetArrayString(IniFileHandle handle, const WideString& key, int index, WideString& out) = 0;
    virtual int SetArrayString(IniFileHandle handle, const WideString& key, int index, WideString value) = 0;
    virtual int RemoveArrayItem(IniFileHandle handle, const WideString& key, int index) = 0;

protected:
    ~IIniFileManager() = default;
};

class CIniFileManagerProxy : public IIniFileManager
{
public:
    CIniFileManagerProxy();
    virtual ~CIniFileManagerProxy();
    CIniFileManagerProxy(const CIniFileManagerProxy&) = delete;
    CIniFileManagerProxy& operator=(const CIniFileManagerProxy&) = delete;

    int Reserved(uint32_t value) override;
    int SaveAll() override;
    int OpenFile(const WideString& path, const WideString& version, const WideString& applicationName,
                 IniFileHandle& handle) override;
    int SaveFile(IniFileHandle handle) override;
    bool KeyExists(IniFileHandle handle, const WideString& key) override;
    int CloseFile(IniFileHandle handle, bool save) override;
    int GetInt(IniFileHandle handle, const WideString& key, int defaultValue, int& out) override;
    int SetInt(IniFileHandle handle, const WideString& key, int value) override;
    int GetString(IniFileHandle handle, const WideString& key, WideString defaultValue, WideString& out) override;
    int SetString(IniFileHandle handle, const WideString& key, WideString value) override;
    int GetChildCount(IniFileHandle handle, const WideString& key, int& out) override;
    int GetChildName(IniFileHandle handle, const WideString& key, int index, WideString& out) override;
    int GetArrayCount(IniFileHandle handle, const WideString& key, int& out) override;
    int SetArrayCount(IniFileHandle handle, const WideString& key, int count) override;
    int GetArrayString(IniFileHandle handle, const WideString& key, int index, WideString& out) override;
    int SetArrayString(IniFileHandle handle, const WideString& key, int index, WideString value) override;
    int RemoveArrayItem(IniFileHandle handle, const WideString& key, int index) override;

    struct MemberData;

private:
    MemberData* m_data;
};

class LIniFileManager : public IIniFileManager, public virtual LRefCountedObject
{
public:
    static RCPtr<LIniFileManager> Create() { return RCPtr<LIniFileManager>(new LIniFileManager()); }

    int Reserved(uint32_t value) override { return m_proxy->Reserved(value); }
    int SaveAll() override { return m_proxy->SaveAll(); }
    int OpenFile(const WideString& path, const WideString& version, const WideString& applicationName,
                 IniFileHandle& handle) override
    {
        return m_proxy->OpenFile(path, version, applicationName, handle);
    }
    int SaveFile(IniFileHandle handle) override { return m_proxy->SaveFile(handle); }
    bool KeyExists(IniFileHandle handle, const WideString& key) override { return m_proxy->KeyExists(handle, key); }
    int CloseFile(IniFileHandle handle, bool save) override { return m_proxy->CloseFile(handle, save); }
    int GetInt(IniFileHandle handle, const WideString& key, int defaultValue, int& out) override
    {
        return m_proxy->GetInt(handle, key, defaultValue, out);
    }
    int SetInt(IniFileHandle handle, const WideString& key, int value) override
    {
        return m_proxy->SetInt(handle, key, value);
    }
    int GetString(IniFileHandle handle, const WideString& key, WideString defaultValue, WideString& out) override
    {
        return m_proxy->GetString(handle, key, defaultValue, out);
    }
    int SetString(IniFileHandle handle, const WideString& key, WideString value) override
    {
        return m_proxy->SetString(handle, key, value);
    }
    int GetChildCount(IniFileHandle handle, const WideString& key, int& out) override
    {
        return m_proxy->GetChildCount(handle, key, out);
    }
    int GetChildName(IniFileHandle handle, const WideString& key, int index, WideString& out) override
    {
        return m_proxy->GetChildName(handle, key, index, out);
    }
    int GetArrayCount(IniFileHandle handle, const WideString& key, int& out) override
    {
        return m_proxy->GetArrayCount(handle, key, out);
    }
    int SetArrayCount(IniFileHandle handle, const WideString& key, int count) override
    {
        return m_proxy->SetArrayCount(handle, key, count);
    }
    int GetArrayString(IniFileHandle handle, const WideString& key, int index, WideString& out) override
    {
        return m_proxy->GetArrayString(handle, key, index, out);
    }
    int SetArrayString(IniFileHandle handle, const WideString& key, int index, WideString value) override
    {
        return m_proxy->SetArrayString(handle, key, index, value);
    }
    int RemoveArrayItem(IniFileHandle handle, const WideString& key, int index) override
    {
        return m_proxy->RemoveArrayItem(handle, key, index);
    }

protected:
    LIniFileManager() : m_proxy(new CIniFileManagerProxy()) {}
    // Files still open are neither saved nor freed here; the owner calls
    // SaveAll first.
    ~LIniFileManager() override { delete m_proxy; }

private:
    CIniFileManagerProxy* m_proxy;
};

} // namespace SV
