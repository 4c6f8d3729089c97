// The renderers' caches: purgeable object cache lookups (hits, and misses
// that evict on a full table) and pointer-map lookups.
//
// The target for cache lookups is at least 10,000,000 per second
// (items_per_second of BM_CacheHit*).
#include "framework/containers/CacheIdentity.h"
#include "framework/containers/PurgableObjectCache.h"
#include "framework/containers/RCPtrMap.h"
#include "framework/objectbase/RefCountedObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

class Built : public SV::LRefCountedObject
{
};

class Polyline : public SV::CacheIdentity
{
public:
    float points[8] = {};
};

SV::CacheObjectKey PolylineHandle(const Polyline& p)
{
    return SV::GetCacheObjectKey(p);
}

int32_t Identity(const int32_t& key)
{
    return key;
}

using PathCache = SV::PurgableObjectCache<Built, Polyline, SV::CacheObjectKey, &PolylineHandle, 8,
                                          &SV::GetCacheObjectKeyBits>;
using IntCache = SV::PurgableObjectCache<Built, int32_t, int32_t, &Identity, 8, &SV::GetBits<8, 4, int32_t>>;

// Hits on a full 256-entry cache keyed by objects (the GDI path cache).
void BM_CacheHitObjectKeys(benchmark::State& state)
{
    PathCache cache(256);
    std::vector<std::unique_ptr<Polyline>> lines;
    for (int i = 0; i < 256; ++i)
    {
        lines.push_back(std::make_unique<Polyline>());
        cache.GetEntry(*lines.back()) = SV::RCPtr<Built>(new Built());
    }
    size_t next = 0;
    for (auto _ : state)
    {
        SV::RCPtr<Built>& slot = cache.GetEntry(*lines[next]);
        benchmark::DoNotOptimize(slot.Get());
        next = (next + 1) & 255;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheHitObjectKeys);

// Hits on a 16-entry cache keyed by serial numbers (the glyph renderer's
// font cache).
void BM_CacheHitIntKeys(benchmark::State& state)
{
    IntCache cache(16);
    for (int32_t key = 1; key <= 16; ++key)
        cache.GetEntry(key) = SV::RCPtr<Built>(new Built());
    int32_t key = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cache.GetEntry(key).Get());
        key = key == 16 ? 1 : key + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheHitIntKeys);

// Misses on a full 256-entry cache: each walks the table, evicts the least
// recently used entry and rebuilds (one object per lookup).
void BM_CacheMissEvicts(benchmark::State& state)
{
    IntCache cache(256);
    int32_t key = 0;
    for (auto _ : state)
    {
        SV::RCPtr<Built>& slot = cache.GetEntry(key);
        slot = SV::RCPtr<Built>(new Built());
        key += 16;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheMissEvicts);

class Font : public SV::LTaggableObject
{
};

// The font map's lookup of a stored font among 64.
void BM_PointerMapGet(benchmark::State& state)
{
    SV::RCPtrMap<Font, Built> map;
    std::vector<SV::RCPtr<Font>> fonts;
    for (int i = 0; i < 64; ++i)
    {
        fonts.emplace_back(new Font());
        map.Set(fonts.back(), SV::RCPtr<Built>(new Built()));
    }
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Get(fonts[next]).Get());
        next = (next + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerMapGet);

} // namespace
