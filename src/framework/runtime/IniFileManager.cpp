#include "framework/runtime/IniFileManager.h"

#include "framework/runtime/AtomicFile.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/runtime/XNode.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SV
{

// A named namespace, not an anonymous one: the proxy's member data holds its types, and the
// file also compiles inside a unit of several sources, where a class may not
// hold types of an anonymous namespace.
namespace IniFileManagerParts
{

std::string ToUtf8(const WideString& text)
{
    NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

// The inverse of ToUtf8, which writes an unpaired surrogate of the wide text
// as its own three-byte sequence: such a sequence gives the surrogate back,
// so every wide text survives a save and a load.  Any other ill-formed UTF-8
// becomes U+FFFD as in the framework's conversion; the text ends at a NUL.
WideString FromUtf8(const std::string& text)
{
    const std::string_view bytes(text.c_str());
    std::u16string wide;
    size_t runStart = 0;
    auto flushRun = [&](size_t end)
    {
        if (end > runStart)
        {
            const std::string run(bytes.substr(runStart, end - runStart));
            const WideString converted = WideFromNarrow(NarrowString(run.c_str()));
            wide.append(converted.GetData(), converted.GetLength());
        }
    };
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
    {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        if (b0 == 0xED && b1 >= 0xA0 && b1 <= 0xBF && (b2 & 0xC0) == 0x80)
        {
            flushRun(i);
            wide += static_cast<char16_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
            i += 2;
            runStart = i + 1;
        }
    }
    flushRun(bytes.size());
    return WideString(wide.c_str());
}

struct IniFileInfo
{
    std::string path;
    std::string keyPrefix;
    XNode* root = nullptr;
    bool dirty = false;
    // The file on disk could not be parsed, or is no regular file: keep it
    // (KeepDamagedFile) before the first save replaces it.
    bool keepBadFile = false;

    ~IniFileInfo() { XNode::Destroy(root); }
};

// Truncates toward zero and clamps to the int range (NaN gives 0).
int RealToInt(float value)
{
    if (std::isnan(value))
        return 0;
    double truncated = std::trunc(double(value));
    if (truncated >= double(INT_MAX))
        return INT_MAX;
    if (truncated <= double(INT_MIN))
        return INT_MIN;
    return int(truncated);
}

} // namespace IniFileManagerParts
using namespace IniFileManagerParts;

struct CIniFileManagerProxy::MemberData
{
    CIniFileManagerProxy* owner = nullptr;
    std::vector<IniFileInfo*> files; // in the order they were opened

    int Find(IniFileHandle handle) const
    {
        for (int i = int(files.size()) - 1; i >= 0; --i)
        {
            if (files[size_t(i)] == handle)
                return i;
        }
        return -1;
    }

    IniFileInfo* Record(IniFileHandle handle) const
    {
        int index = Find(handle);
        return index < 0 ? nullptr : files[size_t(index)];
    }

    // The record of handle and the node of key in it: -3 without an open
    // file, -1 when the key leads nowhere, else 0.
    int Lookup(IniFileHandle handle, const WideString& key, uint32_t flags, IniFileInfo*& record,
               XNode*& node) const
    {
        record = Record(handle);
        if (record == nullptr)
            return -3;
        node = Resolve(record, key, flags);
        return node == nullptr ? -1 : 0;
    }

    static XNode* Resolve(IniFileInfo* record, const WideString& key, uint32_t flags)
    {
        if (record->root == nullptr)
            return nullptr;
        std::string path = record->keyPrefix + ToUtf8(key);
        return record->root->FindPath(path, flags);
    }

    // Whether key names an array of at least count elements.  Arrays are
    // never grown beyond XNode::MaxArraySize, but one read that long from a
    // file may still be used.
    static bool HasElements(IniFileInfo* record, const WideString& key, uint32_t count)
    {
        XNode* node = Resolve(record, key, 0);
        return node != nullptr && node->GetType() == XNode::TypeArray && node->GetChildCount() >= count;
    }

    static int Save(IniFileInfo* record)
    {
        if (!record->dirty)
            return 0;
        if (record->root == nullptr)
            return -1;
        try
        {
            if (record->keepBadFile)
            {
                if (KeepDamagedFile(record->path) != 0)
                    return -1; // never overwrite what we could not keep
                record->keepBadFile = false;
            }
            if (record->root->SaveFile(record->path.c_str(), 0) != 0)
                return -1;
        }
        catch (...)
        {
            return -1;
        }
        record->dirty = false;
        return 0;
    }
};

CIniFileManagerProxy::CIniFileManagerProxy() : m_data(new MemberData())
{
    m_data->owner = this;
}

CIniFileManagerProxy::~CIniFileManagerProxy()
{
    // Records still open are freed without saving.
    for (IniFileInfo* record : m_data->files)
        delete record;
    delete m_data;
}

int CIniFileManagerProxy::Reserved(uint32_t)
{
    return 0;
}

int CIniFileManagerProxy::SaveAll()
{
    int result = 0;
    while (!m_data->files.empty())
    {
        IniFileInfo* record = m_data->files.back();
        m_data->files.pop_back();
        if (MemberData::Save(record) != 0)
            result = -1; // reported; the record goes anyway
        delete record;
    }
    return result;
}

int CIniFileManagerProxy::OpenFile(const WideString& path, const WideString& version,
                                   const WideString& applicationName, IniFileHandle& handle)
{
    handle = nullptr;
    try
    {
        std::string utf8Path = NativePathFromWide(path);
        for (int i = int(m_data->files.size()) - 1; i >= 0; --i)
        {
            if (m_data->files[size_t(i)]->path == utf8Path)
            {
                handle = m_data->files[size_t(i)];
                return 1;
            }
        }

        auto record = std::make_unique<IniFileInfo>();
        record->path = utf8Path;
        std::string prefix = ToUtf8(version);
        for (char& c : prefix)
        {
            if (c == '.')
                c = '_';
        }
        record->keyPrefix = prefix + ".";
        record->root = XNode::LoadFile(utf8Path.c_str(), nullptr);
        if (record->root == nullptr)
        {
            struct stat st;
            // An empty file holds nothing to keep; a pipe, a device or a
            // socket in the file's place is set aside as a damaged file is.
            record->keepBadFile = stat(utf8Path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
                                  (!S_ISREG(st.st_mode) || st.st_size > 0);
            // A fresh document: a root dictionary holding the application
            // name.  Built directly, so no name can change its structure.
            XNode* root = new XNode(nullptr, XNode::TypeDictionary);
            XNode* application = root->FindPath("Application", XNode::FindCreate);
            if (application == nullptr)
            {
                XNode::Destroy(root);
                return -1;
            }
            application->SetString(ToUtf8(applicationName));
            root->MarkDirty(false);
            record->root = root;
        }
        handle = record.get();
        m_data->files.push_back(record.release());
        return 0;
    }
    catch (...)
    {
        handle = nullptr;
        return -1;
    }
}

int CIniFileManagerProxy::SaveFile(IniFileHandle handle)
{
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    return MemberData::Save(record);
}

bool CIniFileManagerProxy::KeyExists(IniFileHandle handle, const WideString& key)
try
{
    IniFileInfo* record = m_data->Record(handle);
    return record != nullptr && MemberData::Resolve(record, key, 0) != nullptr;
}
catch (...)
{
    return false; // no operation throws
}

int CIniFileManagerProxy::CloseFile(IniFileHandle handle, bool save)
{
    int index = m_data->Find(handle);
    if (index < 0)
        return -3;
    IniFileInfo* record = m_data->files[size_t(index)];
    int result = save ? MemberData::Save(record) : 0;
    m_data->files.erase(m_data->files.begin() + index);
    delete record;
    return result;
}

int CIniFileManagerProxy::GetInt(IniFileHandle handle, const WideString& key, int defaultValue, int& out)
try
{
    out = defaultValue;
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    XNode* node = MemberData::Resolve(record, key, 0);
    if (node == nullptr)
        return 0;
    switch (node->GetType())
    {
    case XNode::TypeBoolean:
        out = node->GetBoolean() ? 1 : 0;
        break;
    case XNode::TypeInteger:
        out = node->GetInteger();
        break;
    case XNode::TypeReal:
        out = RealToInt(node->GetReal());
        break;
    default:
        out = 0;
        break;
    }
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::SetInt(IniFileHandle handle, const WideString& key, int value)
try
{
    IniFileInfo* record = nullptr;
    XNode* node = nullptr;
    if (int missing = m_data->Lookup(handle, key, XNode::FindCreate, record, node))
        return missing;
    if (node->GetType() == XNode::TypeInteger && node->GetInteger() == value)
        return 0; // nothing changed
    node->ChangeType(XNode::TypeInteger);
    node->SetInteger(value);
    record->dirty = true;
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::GetString(IniFileHandle handle, const WideString& key, WideString defaultValue,
                                    WideString& out)
try
{
    out = defaultValue;
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    XNode* node = MemberData::Resolve(record, key, 0);
    if (node != nullptr)
        out = FromUtf8(node->GetText());
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::SetString(IniFileHandle handle, const WideString& key, WideString value)
try
{
    IniFileInfo* record = nullptr;
    XNode* node = nullptr;
    if (int missing = m_data->Lookup(handle, key, XNode::FindCreate, record, node))
        return missing;
    std::string text = ToUtf8(value);
    if (node->GetType() == XNode::TypeString && node->GetText() == text)
        return 0; // nothing changed
    node->SetString(text);
    record->dirty = true;
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::GetChildCount(IniFileHandle handle, const WideString& key, int& out)
try
{
    out = 0;
    IniFileInfo* record = nullptr;
    XNode* node = nullptr;
    if (int missing = m_data->Lookup(handle, key, 0, record, node))
        return missing;
    out = int(node->GetChildCount());
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::GetChildName(IniFileHandle handle, const WideString& key, int index,
                                       WideString& out)
try
{
    out.Clear();
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    XNode* node = MemberData::Resolve(record, key, 0);
    if (node == nullptr || index < 0)
        return -1;
    XNode* child = node->GetChild(uint32_t(index));
    if (child == nullptr)
        return -1;
    out = FromUtf8(child->GetName());
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::GetArrayCount(IniFileHandle handle, const WideString& key, int& out)
try
{
    out = 0;
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    XNode* node = MemberData::Resolve(record, key, 0);
    if (node == nullptr || node->GetType() != XNode::TypeArray)
        return -1;
    out = int(node->GetChildCount());
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::SetArrayCount(IniFileHandle handle, const WideString& key, int count)
try
{
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    if (count < 0 ||
        (uint32_t(count) > XNode::MaxArraySize && !MemberData::HasElements(record, key, uint32_t(count))))
        return -1; // nothing changes
    XNode* node = MemberData::Resolve(record, key, XNode::FindCreate);
    if (node == nullptr)
        return -1;
    bool changed = node->ChangeType(XNode::TypeArray);
    if (node->GetChildCount() != uint32_t(count))
    {
        node->SetArraySize(uint32_t(count));
        changed = true;
    }
    for (uint32_t i = 0; i < uint32_t(count); ++i)
    {
        if (node->GetChild(i) == nullptr)
        {
            node->SetArrayItem(i, new XNode(nullptr, XNode::TypeString));
            changed = true;
        }
    }
    if (changed)
        record->dirty = true;
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::GetArrayString(IniFileHandle handle, const WideString& key, int index,
                                         WideString& out)
try
{
    out.Clear();
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    XNode* node = MemberData::Resolve(record, key, 0);
    if (node == nullptr || node->GetType() != XNode::TypeArray || index < 0)
        return -1;
    XNode* element = node->GetChild(uint32_t(index));
    if (element == nullptr)
        return -1;
    out = FromUtf8(element->GetText());
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::SetArrayString(IniFileHandle handle, const WideString& key, int index,
                                         WideString value)
try
{
    if (IniFileInfo* known = m_data->Record(handle);
        known != nullptr && index >= int(XNode::MaxArraySize) &&
        !MemberData::HasElements(known, key, uint32_t(index) + 1))
        return -1; // nothing changes
    IniFileInfo* record = nullptr;
    XNode* node = nullptr;
    if (int missing = m_data->Lookup(handle, key, XNode::FindCreate, record, node))
        return missing;
    if (node->ChangeType(XNode::TypeArray))
        record->dirty = true;
    if (index < 0)
        return -1;
    if (uint32_t(index) >= node->GetChildCount())
    {
        if (index == INT_MAX || SetArrayCount(handle, key, index + 1) != 0)
            return -1;
    }
    XNode* element = node->GetChild(uint32_t(index));
    if (element == nullptr)
        return -1;
    std::string text = ToUtf8(value);
    if (element->GetType() == XNode::TypeString && element->GetText() == text)
        return 0;
    element->SetString(text);
    record->dirty = true;
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

int CIniFileManagerProxy::RemoveArrayItem(IniFileHandle handle, const WideString& key, int index)
try
{
    IniFileInfo* record = m_data->Record(handle);
    if (record == nullptr)
        return -3;
    XNode* node = MemberData::Resolve(record, key, 0);
    if (node == nullptr || node->GetType() != XNode::TypeArray || index < 0 ||
        uint32_t(index) >= node->GetChildCount())
        return -1;
    XNode* element = node->GetChild(uint32_t(index));
    if (element == nullptr)
        return -1;
    node->RemoveChild(element);
    record->dirty = true;
    return 0;
}
catch (...)
{
    return -1; // no operation throws
}

} // namespace SV
