// Points, rectangles and update regions.
//
// Layout works in floating point, painting in whole pixels: PointT and RectT
// convert between the two with half-away-from-zero rounding and 32-bit
// saturation.  RectRegion is a set of disjoint integer rectangles kept as a
// singly linked list whose nodes come from one process-wide pool.
#pragma once

#include <cstdint>
#include <vector>

namespace SV
{

// Rounds half away from zero and saturates to the signed 32-bit range; a
// value that is not a number gives 0.
int32_t RoundToInt32(double value);
// Rounds toward zero, saturated the same way; a value that is not a number
// gives 0.
int32_t TruncToInt32(double value);

// Rounds down, a value less than a relative 2^-23 below a whole number
// counting as that number (single precision's tolerance); a value that is not
// a number stays so.
inline float FloorFloat(float s)
{
    // A whole number is its own floor (every float from 2^23 up is one, and
    // adding the relative tolerance there would step past it); any other
    // value goes up to the next whole number when it lies within the
    // tolerance below it.  Worked in double, without roundings of its own.
    if (!(s < 8388608.0f && s > -8388608.0f)) // 2^23; NaN and the infinities too
        return s;
    const double value = s;
    double down = static_cast<double>(static_cast<int64_t>(value)); // toward zero
    if (down > value)
        down -= 1.0;
    if (down == value)
        return s;
    const double up = down + 1.0;
    const double magnitude = value < 0 ? -value : value;
    return static_cast<float>(up - value <= magnitude * 1.1920928955078125e-7 ? up : down);
}

template <typename T> struct PointT
{
    T x{};
    T y{};

    PointT() = default;
    PointT(T px, T py) : x(px), y(py) {}

    static PointT<int32_t> Round(const PointT<double>& p) { return {RoundToInt32(p.x), RoundToInt32(p.y)}; }
    static PointT<int32_t> Round(const PointT<float>& p) { return {RoundToInt32(p.x), RoundToInt32(p.y)}; }
    static PointT<double> ToDouble(const PointT<int32_t>& p) { return {double(p.x), double(p.y)}; }
    // Each coordinate rounded down with FloorFloat's tolerance.
    static PointT<float> Floor(const PointT<float>& p) { return {FloorFloat(p.x), FloorFloat(p.y)}; }

    // The coordinate along an axis: x for axis 0, y for any other.
    T Along(int32_t axis) const { return axis == 0 ? x : y; }
    T& Along(int32_t axis) { return axis == 0 ? x : y; }

    bool operator==(const PointT& other) const { return x == other.x && y == other.y; }
};

template <typename T> struct RectT
{
    T x{};
    T y{};
    T width{};
    T height{};

    RectT() = default;
    RectT(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

    T Right() const { return x + width; }
    T Bottom() const { return y + height; }
    // Along an axis (0 horizontal, any other vertical): the start, x or y,
    // and the extent, width or height.
    T Start(int32_t axis) const { return axis == 0 ? x : y; }
    T Extent(int32_t axis) const { return axis == 0 ? width : height; }

    static RectT<int32_t> Round(const RectT<double>& r)
    {
        return {RoundToInt32(r.x), RoundToInt32(r.y), RoundToInt32(r.width), RoundToInt32(r.height)};
    }
    static RectT<double> ToDouble(const RectT<int32_t>& r)
    {
        return {double(r.x), double(r.y), double(r.width), double(r.height)};
    }

    bool operator==(const RectT& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

using RectL = RectT<int32_t>;
using RectF = RectT<float>;
using RectD = RectT<double>;

// Makes width and height non-negative and snaps the edges down to whole
// numbers (a value a relative 2^-52 below a whole number counts as it).
void Normalize(RectD& rect);
// The same for a float rectangle, with FloorFloat's tolerance of 2^-23.
void Normalize(RectF& rect);

// Intersection of a and b, written to out in every case; true when it has
// at least one pixel (long) or more than the double epsilon (double).
bool Intersect(RectL& out, const RectL& a, const RectL& b);
bool Intersect(RectD& out, const RectD& a, const RectD& b);
// Float rectangles: true when the intersection's width and height both
// exceed 2^-23.
bool Intersect(RectF& out, const RectF& a, const RectF& b);

class RectRegion
{
public:
    struct Node
    {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
        Node* next;
    };

    RectRegion() = default;
    ~RectRegion() { Clear(); }
    RectRegion(const RectRegion& other) { AddRegion(other); }
    RectRegion& operator=(const RectRegion& other);
    RectRegion(RectRegion&& other) noexcept : m_head(other.m_head) { other.m_head = nullptr; }
    RectRegion& operator=(RectRegion&& other) noexcept;

    void AddRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Copies the other region's rectangles without cutting (may overlap).
    void AddRegion(const RectRegion& other);
    // Cuts the rectangle out; the parts that were inside it move to collect
    // when given, else they are freed.
    void CutRect(int32_t left, int32_t top, int32_t right, int32_t bottom, RectRegion* collect = nullptr);
    void CutRegion(const RectRegion& other, RectRegion* collect = nullptr);
    void IntersectWith(const RectRegion& other);
    // Rearranges the rectangles into bands and merges neighbours; the area
    // stays the same.
    void Normalize();
    void Offset(int32_t dx, int32_t dy);
    bool GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    uint32_t GetCount() const;
    // Rectangles in list order as x, y, width, height.
    template <typename ArrayT> void ToArray(ArrayT& out) const
    {
        out.clear();
        for (const Node* n = m_head; n != nullptr; n = n->next)
            out.push_back(RectL(n->left, n->top, n->right - n->left, n->bottom - n->top));
    }
    std::vector<RectL> ToVector() const
    {
        std::vector<RectL> out;
        ToArray(out);
        return out;
    }
    bool HitTest(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    bool HitTestRect(const RectD& rect, const PointT<double>& offset) const;
    void Clear();
    bool IsEmpty() const { return m_head == nullptr; }
    const Node* GetHead() const { return m_head; }

    // Pool figures, for tests and diagnostics.
    static uint32_t GetLiveNodeCount();
    static uint32_t GetHighestLiveNodeCount();
    static constexpr uint32_t PoolBlockNodes = 512;

private:
    void PushFront(int32_t left, int32_t top, int32_t right, int32_t bottom);

    Node* m_head = nullptr;
};

} // namespace SV
