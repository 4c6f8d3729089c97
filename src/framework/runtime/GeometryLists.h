// Geometry lists that the renderers draw and may keep a prepared form of
// between frames: a polyline (points and a pen width) and a list of
// coloured rectangles.
//
// Each is a CacheIdentity: the renderers key what they build from one on
// GetHandle (the object's address paired with its cache serial), so a list
// destroyed and replaced by another at the same address never finds the old
// one's prepared form.  An owner that changes the content in place sets
// `changed`; the renderer that sees it rebuilds and clears the flag.
#pragma once

#include "framework/containers/CacheIdentity.h"
#include "framework/runtime/Geometry.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace SV
{

template <typename T> class PolylineT : public CacheIdentity
{
public:
    PolylineT() = default;
    PolylineT(std::initializer_list<PointT<T>> points, T width = T(1)) : points(points), penWidth(width) {}

    uint32_t GetCount() const noexcept { return static_cast<uint32_t>(points.size()); }
    const PointT<T>* GetData() const noexcept { return points.data(); }

    void AddPoint(T x, T y)
    {
        points.push_back(PointT<T>(x, y));
        changed = 1;
    }
    void Clear()
    {
        points.clear();
        changed = 1;
    }

    CacheObjectKey GetHandle() const noexcept { return GetCacheObjectKey(*this); }

    std::vector<PointT<T>> points;
    T penWidth = T(1);
    uint8_t changed = 0;
};

template <typename T> class ColorRectListT : public CacheIdentity
{
public:
    uint32_t GetCount() const noexcept { return static_cast<uint32_t>(rects.size()); }

    // Adds a rectangle with its packed 0xAARRGGBB colour.
    void AddRect(const RectT<T>& rect, uint32_t argb)
    {
        rects.push_back(rect);
        colors.push_back(argb);
        changed = 1;
    }
    void Clear()
    {
        rects.clear();
        colors.clear();
        changed = 1;
    }

    CacheObjectKey GetHandle() const noexcept { return GetCacheObjectKey(*this); }

    std::vector<RectT<T>> rects;
    std::vector<uint32_t> colors; // one per rectangle
    T scaleX = T(1);
    T scaleY = T(1);
    uint8_t changed = 0;
};

using PolylineF = PolylineT<float>;
using ColorRectListF = ColorRectListT<float>;

} // namespace SV
