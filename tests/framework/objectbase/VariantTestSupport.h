#pragma once

// Helpers shared by the Variant and packed list tests.

#include "framework/objectbase/Variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>
#include <vector>

namespace SVTest
{

inline SV::Variant Make(SV::VariantType type, const std::vector<uint8_t>& bytes)
{
    SV::Variant v;
    v.SetValue(type, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return v;
}

inline SV::Variant Text(const char* text)
{
    SV::Variant v;
    v.SetString(text);
    return v;
}

inline SV::Variant ListOf(std::vector<SV::Variant> items)
{
    SV::Variant v;
    v.SetList(items.data(), static_cast<uint32_t>(items.size()));
    return v;
}

// The data bytes of v (none when it has no data).
inline std::vector<uint8_t> DataOf(const SV::Variant& v)
{
    uint32_t size = 0;
    const uint8_t* data = v.GetData(size);
    return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

// A value of the non-owning buffer types, which no setter makes.
class ExternalVariant : public SV::Variant
{
public:
    ExternalVariant(SV::VariantType type, const uint8_t* data, uint32_t size)
    {
        SetStorageFields(type, const_cast<uint8_t*>(data), size);
    }
};

// Keeps its storage in blocks it tracks, so that every block can be checked to
// be given back exactly once.
class CountingVariant : public SV::Variant
{
public:
    CountingVariant() = default;
    ~CountingVariant() override { Clear(); }

    uint8_t* AllocateStorage(uint32_t n) override
    {
        ++allocations;
        if (refuse)
            return nullptr;
        if (throwOnAllocation)
            throw std::bad_alloc();
        uint8_t* p = new uint8_t[n];
        live.insert(p);
        return p;
    }

    void FreeStorage(uint8_t* p) override
    {
        if (p == nullptr)
            return;
        EXPECT_EQ(live.erase(p), 1u) << "block given back twice or never allocated here";
        delete[] p;
    }

    std::set<uint8_t*> live;
    int allocations = 0;
    bool refuse = false;
    bool throwOnAllocation = false;
};

} // namespace SVTest
