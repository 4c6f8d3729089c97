#include "device/ParamCache.h"

#include <vector>

namespace
{

bool IsExternalBuffer(SV::VariantType type) noexcept
{
    return type == SV::VariantType::ExternalBuffer || type == SV::VariantType::ConstExternalBuffer;
}

// The copy of value that an entry keeps.  Assignment copies the bytes of the
// owning types, but an external buffer only refers to bytes that its owner
// may change or free at any time; its copy is an owned buffer of the same
// bytes, as a packed list reads such an entry back.
SV::Variant OwnedCopy(const SV::Variant& value)
{
    SV::Variant copy;
    if (IsExternalBuffer(value.GetType()))
    {
        uint32_t size = 0;
        const uint8_t* data = value.GetData(size);
        copy.SetBuffer(data, data != nullptr ? size : 0);
    }
    else
    {
        copy = value;
    }
    return copy;
}

// The keys of a non-empty qualifier: the entries of a list, or the
// qualifier itself.  False for an external buffer, a list without entries, a
// list entry that cannot be read, and a key that is empty or an external
// buffer.
bool BuildKeyPath(const SV::Variant& qualifier, std::vector<SV::Variant>& keys)
{
    keys.clear();
    const SV::VariantType type = qualifier.GetType();
    if (IsExternalBuffer(type))
        return false;
    if (type != SV::VariantType::List)
    {
        keys.push_back(qualifier);
        return true;
    }
    const uint32_t count = qualifier.GetCount();
    if (count == 0)
        return false;
    keys.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (qualifier.GetAt(i, keys[i]) < 0)
            return false;
        const SV::VariantType keyType = keys[i].GetType();
        if (keyType == SV::VariantType::Empty || IsExternalBuffer(keyType))
            return false;
    }
    return true;
}

} // namespace

SV::RCPtr<LParamCache> LParamCache::Create(uint32_t count)
{
    return SV::RCPtr<LParamCache>(new LParamCache(count));
}

LParamCache::LParamCache(uint32_t count) : mCount(count), mValues(new SV::Variant[count])
{
}

LParamCache::~LParamCache() = default;

int32_t LParamCache::SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value, bool notify)
{
    const auto index = static_cast<uint32_t>(descriptor.paramID);
    if (index >= mCount)
        return -1;

    if (descriptor.qualifier.IsEmpty())
    {
        // Copied before the lock is taken; compared in the form it would be
        // kept in.
        const SV::Variant copy = OwnedCopy(value);
        SV::SpinLockGuard guard(mLock);
        SV::Variant& entry = mValues[index];
        if (entry == copy)
            return 1;
        entry = copy;
        if (notify)
            OnParamValueChanged(index, entry);
        return 0;
    }

    std::vector<SV::Variant> keys;
    if (!BuildKeyPath(descriptor.qualifier, keys))
        return -1;
    const size_t depth = keys.size();

    SV::SpinLockGuard guard(mLock);
    SV::Variant& entry = mValues[index];

    // The levels are worked on as copies: the entry changes only when the
    // whole write has succeeded.  A stored value that is not a list of
    // values counts as an empty one (and is replaced by the new list).
    std::vector<SV::ParamValues> levels(depth);
    levels[0] = SV::ParamValues::IsWellFormed(entry) ? entry : SV::Variant();
    for (size_t i = 1; i < depth; ++i)
        levels[i - 1].Find(SV::ParamDescriptor(descriptor.paramID, keys[i - 1]), levels[i]);

    SV::ParamValues& last = levels[depth - 1];
    const SV::ParamDescriptor lastKey(descriptor.paramID, keys[depth - 1]);
    const SV::SVRESULT changed = value.IsEmpty() ? last.RemoveValue(lastKey) : last.SetValue(lastKey, value);
    if (changed < 0)
        return -1;
    if (changed == SV::kParamRecordUnchanged)
        return 1;

    for (size_t i = depth - 1; i-- > 0;)
    {
        if (levels[i].SetValue(SV::ParamDescriptor(descriptor.paramID, keys[i]), levels[i + 1]) < 0)
            return -1;
    }
    entry = levels[0];
    if (notify)
        OnParamValueChanged(index, entry);
    return 0;
}

int32_t LParamCache::GetParamValue(const SV::ParamDescriptor& descriptor, SV::Variant& out)
{
    out.Clear();
    const auto index = static_cast<uint32_t>(descriptor.paramID);
    if (index >= mCount)
        return -1;

    if (descriptor.qualifier.IsEmpty())
    {
        SV::SpinLockGuard guard(mLock);
        out = mValues[index];
        return 0;
    }

    std::vector<SV::Variant> keys;
    if (!BuildKeyPath(descriptor.qualifier, keys))
        return -1;

    SV::SpinLockGuard guard(mLock);
    const SV::Variant& entry = mValues[index];
    if (!SV::ParamValues::IsWellFormed(entry))
        return -1;
    SV::ParamValues level(entry);
    SV::ParamValues next;
    for (size_t i = 0; i + 1 < keys.size(); ++i)
    {
        level.Find(SV::ParamDescriptor(descriptor.paramID, keys[i]), next);
        level = next;
    }
    const SV::SVRESULT found = level.Find(SV::ParamDescriptor(descriptor.paramID, keys.back()), out);
    return found < 0 ? -1 : found;
}

void LParamCache::Configure(int32_t)
{
}

SV::SVRESULT LParamCache::OnParamValueChanged(uint32_t, const SV::Variant&)
{
    return SV::E_NOTIMPL;
}
