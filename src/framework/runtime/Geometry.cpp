/*
 * Rounds and snaps coordinates, intersects rectangles, and keeps areas of the plane as linked
 * lists of rectangles. The list nodes come from one process-wide pool and return to it when a
 * rectangle is cut away or a list is cleared. AddRect and CutRect split whatever is in the way so
 * that pieces do not overlap, AddRegion merely puts the other list's rectangles in front, and
 * Normalize rebuilds the list sorted and merged. Right and bottom edges lie outside a rectangle,
 * so neighbours sharing an edge do not overlap. The pool is locked; the lists themselves are not.
 */
#include "framework/runtime/Geometry.h"

#include "framework/objectbase/Locks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace SV
{

namespace
{
constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52
constexpr float kFloatEpsilon = 1.1920929e-7f;     // 2^-23
}

int32_t RoundToInt32(double value)
{
    // NaN passes neither limit test below, and converting it to an integer is undefined, so it is
    // turned into 0 first.
    if (std::isnan(value))
        return 0;
    // std::round is exact; adding 0.5 and truncating is not (0.49999999999999994
    // + 0.5 rounds up to 1.0 in double arithmetic).
    const double rounded = std::round(value);
    // The limits are tested before the cast because converting a double outside the 32-bit range
    // is undefined; 3e9 gives INT32_MAX. Halves round away from zero: 2.5 gives 3 and -2.5 gives
    // -3.
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    return int32_t(rounded);
}

int32_t TruncToInt32(double value)
{
    // Only NaN differs from itself, so this is the NaN test.
    if (!(value == value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

namespace
{
double Snap(double s)
{
    // Rounds down, but lets a value a hair below an integer count as that integer. The tiny term
    // scales with s. Below zero, 1 is subtracted before truncating: -0.5 becomes about -1.5 and
    // gives -1, while -1.0 becomes just above -2 and stays -1.
    if (s >= 0)
        return std::trunc(s + s * kEpsilon);
    return std::trunc(s - (s * kEpsilon + 1.0));
}
} // namespace

void Normalize(RectD& r)
{
    // A negative width reaches to the left: x 10 with width -4 becomes x 6 with width 4. x is
    // moved first, while the width still has its sign.
    if (r.width < 0)
    {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    // The edges are snapped, not the width, and the far ones first because they need the unsnapped
    // x and y. With x 1.6 and width 1.5, right is 3.1 and snaps to 3, x snaps to 1, and the width
    // becomes 2.
    double right = Snap(r.x + r.width);
    double bottom = Snap(r.y + r.height);
    r.x = Snap(r.x);
    r.y = Snap(r.y);
    r.width = right - r.x;
    r.height = bottom - r.y;
}

void Normalize(RectF& r)
{
    if (r.width < 0)
    {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    // As for RectD, the far edges must be taken before x and y are overwritten.
    const float right = FloorFloat(r.x + r.width);
    const float bottom = FloorFloat(r.y + r.height);
    r.x = FloorFloat(r.x);
    r.y = FloorFloat(r.y);
    r.width = right - r.x;
    r.height = bottom - r.y;
}

bool Intersect(RectL& out, const RectL& a, const RectL& b)
{
    // 64-bit sums: edges of rectangles near the 32-bit limits do not wrap.
    int64_t x = std::max(a.x, b.x);
    int64_t y = std::max(a.y, b.y);
    int64_t right = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int64_t bottom = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    int64_t w = right - x;
    int64_t h = bottom - y;
    // x and y are each one of the 32-bit inputs and fit. out is written only after a and b have
    // been read, so it may be the same object as either.
    out.x = int32_t(x);
    out.y = int32_t(y);
    // For rectangles far apart the gap can exceed 32 bits: right at -2147483647 and x at
    // 2147483647 give -4294967294, stored as INT32_MIN. The return value uses the unclamped sizes.
    out.width = int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
    out.height = int32_t(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
    return w >= 1 && h >= 1;
}

bool Intersect(RectD& out, const RectD& a, const RectD& b)
{
    double x = std::max(a.x, b.x);
    double y = std::max(a.y, b.y);
    double w = std::min(a.x + a.width, b.x + b.width) - x;
    double h = std::min(a.y + a.height, b.y + b.height) - y;
    out = RectD(x, y, w, h);
    // Rectangles that only touch have a size of 0 and give false. out is filled in that case too,
    // with a size that is zero, negative or negligible.
    return w > kEpsilon && h > kEpsilon;
}

bool Intersect(RectF& out, const RectF& a, const RectF& b)
{
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float w = std::min(a.x + a.width, b.x + b.width) - x;
    const float h = std::min(a.y + a.height, b.y + b.height) - y;
    out = RectF(x, y, w, h);
    return w > kFloatEpsilon && h > kFloatEpsilon;
}

// ---------------------------------------------------------------------------
// The node pool: one block of 512 slots handed out through a ring of free
// slot indexes; nodes beyond that come from the heap.

namespace
{

// The free slot indexes are the ring entries from m_head onward, m_free of them, wrapping at
// kSlots. Which slot stores an entry says nothing about that slot's own node.
class NodePool
{
public:
    RectRegion::Node* Take()
    {
        MutexGuard guard(&m_lock);
        // m_highest is still 0 only until a first node has been handed out. If the block could not
        // be allocated then, it is not tried again and nodes keep coming from the heap.
        if (m_block == nullptr && m_highest == 0)
        {
            m_block = static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot)));
            if (m_block != nullptr)
            {
                for (uint32_t i = 0; i < kSlots; ++i)
                    m_block[i].ring = i;
                m_head = 0;
                m_free = kSlots;
            }
        }
        RectRegion::Node* node = nullptr;
        if (m_block != nullptr && m_free > 0)
        {
            uint32_t index = m_block[m_head].ring;
            m_head = (m_head + 1) % kSlots;
            --m_free;
            node = &m_block[index].node;
        }
        else
        {
            node = static_cast<RectRegion::Node*>(std::malloc(sizeof(RectRegion::Node)));
            if (node == nullptr)
                throw std::bad_alloc();
        }
        // Clears the node alone. The ring field beside it may hold another slot's waiting index
        // and must survive.
        std::memset(node, 0, sizeof(*node));
        ++m_live;
        m_highest = std::max(m_highest, m_live);
        return node;
    }

    void Give(RectRegion::Node* node)
    {
        MutexGuard guard(&m_lock);
        if (m_block != nullptr && InBlock(node) && m_free < kSlots)
        {
            // The node is the first member of its slot, so both share an address and the
            // difference is the slot index.
            uint32_t index = uint32_t(reinterpret_cast<Slot*>(node) - m_block);
            // The index goes behind the last free entry. After one Take from a fresh block of 512,
            // m_head is 1 and m_free is 511, so the returned index lands at (1 + 511) % 512 = 0.
            m_block[(m_head + m_free) % kSlots].ring = index;
            ++m_free;
        }
        else
        {
            std::free(node);
        }
        --m_live;
    }

    uint32_t Live()
    {
        MutexGuard guard(&m_lock);
        return m_live;
    }
    uint32_t Highest()
    {
        MutexGuard guard(&m_lock);
        return m_highest;
    }

private:
    struct Slot
    {
        // Must stay first: Give and InBlock treat a node's address as that of its slot.
        RectRegion::Node node;
        uint32_t ring;
    };
    static constexpr uint32_t kSlots = RectRegion::PoolBlockNodes;

    bool InBlock(const RectRegion::Node* node) const
    {
        // Compared as integers because a heap node lies outside the block, where ordering raw
        // pointers has no specified result.
        auto p = reinterpret_cast<uintptr_t>(node);
        auto first = reinterpret_cast<uintptr_t>(m_block);
        auto last = reinterpret_cast<uintptr_t>(m_block + kSlots);
        return p >= first && p < last && (p - first) % sizeof(Slot) == 0;
    }

    Mutex m_lock;
    Slot* m_block = nullptr;
    uint32_t m_head = 0;
    uint32_t m_free = 0;
    uint32_t m_live = 0;
    uint32_t m_highest = 0;
};

// Never destroyed: regions held by other process-wide objects may still give
// nodes back during exit.  The block is reclaimed with the process.
NodePool& Pool()
{
    static NodePool* pool = new NodePool();
    return *pool;
}

bool Overlaps(int32_t aStart, int32_t aEnd, int32_t bStart, int32_t bEnd)
{
    // The range that starts first must reach past the start of the other: 0..10 and 10..20 do not
    // overlap. An empty range strictly inside another does count, which is why CutRect turns empty
    // cutters away beforehand.
    return aStart < bStart ? bStart < aEnd : aStart < bEnd;
}

} // namespace

uint32_t RectRegion::GetLiveNodeCount()
{
    return Pool().Live();
}

uint32_t RectRegion::GetHighestLiveNodeCount()
{
    return Pool().Highest();
}

RectRegion& RectRegion::operator=(const RectRegion& other)
{
    if (this != &other)
    {
        // The copy is complete before the swap, so if allocating its nodes throws, this region is
        // unchanged. The old list leaves with the temporary.
        RectRegion copy(other);
        std::swap(m_head, copy.m_head);
    }
    return *this;
}

RectRegion& RectRegion::operator=(RectRegion&& other) noexcept
{
    if (this != &other)
    {
        Clear();
        m_head = other.m_head;
        other.m_head = nullptr;
    }
    return *this;
}

void RectRegion::PushFront(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Take may throw, and does so before the list is touched. Nothing here checks for overlap;
    // that is up to the caller.
    Node* node = Pool().Take();
    node->left = left;
    node->top = top;
    node->right = right;
    node->bottom = bottom;
    node->next = m_head;
    m_head = node;
}

void RectRegion::Clear()
{
    while (m_head != nullptr)
    {
        // Read before Give, after which the node may be freed or handed out again.
        Node* next = m_head->next;
        Pool().Give(m_head);
        m_head = next;
    }
}

void RectRegion::AddRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (right <= left || bottom <= top)
        return;
    // The area is cut out of the existing rectangles first, so the new one overlaps none of them.
    CutRect(left, top, right, bottom, nullptr);
    PushFront(left, top, right, bottom);
}

void RectRegion::AddRegion(const RectRegion& other)
{
    if (&other == this)
    {
        RectRegion copy(other);
        AddRegion(copy);
        return;
    }
    // Nothing is cut here, so area common to both regions is held twice, and counted twice by
    // GetCount, until Normalize merges it.
    for (const Node* n = other.m_head; n != nullptr; n = n->next)
        PushFront(n->left, n->top, n->right, n->bottom);
}

void RectRegion::CutRect(int32_t left, int32_t top, int32_t right, int32_t bottom, RectRegion* collect)
{
    // An empty or inverted cutter covers nothing (cutting with one would
    // otherwise produce overlapping pieces).
    if (right <= left || bottom <= top)
        return;
    // link points at the pointer that leads to the current node, so a node can be unlinked without
    // knowing its predecessor.
    Node** link = &m_head;
    while (*link != nullptr)
    {
        Node* r = *link;
        if (!(Overlaps(r->left, r->right, left, right) && Overlaps(r->top, r->bottom, top, bottom)))
        {
            link = &r->next;
            continue;
        }
        // Pieces go to the head; when the head moves, so does the link to r.
        bool atHead = link == &m_head;
        // Up to four pieces outside the cutter are split off while r shrinks to the shared area.
        // Cutting 3,3,6,6 out of 0,0,10,10 pushes 0,0,10,3 and 0,6,10,10 across the full width,
        // then 0,3,3,6 and 6,3,10,6. The sides come last because they use the trimmed top and
        // bottom, which keeps the pieces apart.
        if (r->top < top)
        {
            PushFront(r->left, r->top, r->right, top);
            r->top = top;
        }
        if (bottom < r->bottom)
        {
            PushFront(r->left, bottom, r->right, r->bottom);
            r->bottom = bottom;
        }
        if (r->left < left)
        {
            PushFront(r->left, r->top, left, r->bottom);
            r->left = left;
        }
        if (right < r->right)
        {
            PushFront(right, r->top, r->right, r->bottom);
            r->right = right;
        }
        // If link was the next field of an earlier node, pushing at the head did not disturb it.
        // At the head, walking past the new pieces also avoids testing them again; they lie
        // outside the cutter.
        if (atHead)
        {
            // Find the link that now points at r (after the new pieces).
            link = &m_head;
            while (*link != r)
                link = &(*link)->next;
        }
        *link = r->next;
        if (collect != nullptr)
        {
            // The node itself changes owner, already trimmed to the shared area, without a trip
            // through the pool.
            r->next = collect->m_head;
            collect->m_head = r;
        }
        else
        {
            Pool().Give(r);
        }
    }
}

void RectRegion::CutRegion(const RectRegion& other, RectRegion* collect)
{
    if (&other == this)
    {
        // Cutting a region by itself would give back nodes of the very list being walked, so a
        // copy serves as the cutter.
        RectRegion copy(other);
        CutRegion(copy, collect);
        return;
    }
    for (const Node* n = other.m_head; n != nullptr; n = n->next)
        CutRect(n->left, n->top, n->right, n->bottom, collect);
}

void RectRegion::IntersectWith(const RectRegion& other)
{
    RectRegion inside;
    // What other covers moves into inside, leaving only the part outside it here, which Clear then
    // drops.
    CutRegion(other, &inside);
    Clear();
    m_head = inside.m_head;
    // The nodes now belong to this region; inside must not release them when it goes out of scope.
    inside.m_head = nullptr;
}

void RectRegion::Normalize()
{
    if (m_head == nullptr || m_head->next == nullptr)
        return;

    struct Span
    {
        int32_t left, right;
    };
    // Copies of the nodes, so the old list can be released before the new one is built. Until
    // Clear below, the region itself is unchanged.
    std::vector<Node> rects;
    for (const Node* n = m_head; n != nullptr; n = n->next)
        rects.push_back(*n);

    // Horizontal bands between consecutive distinct edges.
    std::vector<int32_t> edges;
    // Every top and bottom becomes an edge, so no rectangle begins or ends inside a band.
    // 0,0,10,10 with 10,0,20,5 has the edges 0, 5 and 10: band 0..5 covers 0..20 and band 5..10
    // covers 0..10.
    for (const Node& r : rects)
    {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    struct Band
    {
        int32_t top, bottom;
        std::vector<Span> spans;
    };
    std::vector<Band> bands;
    // Sweep down the edges, keeping the rectangles that cover the current
    // band in an active list.
    std::stable_sort(rects.begin(), rects.end(), [](const Node& a, const Node& b) { return a.top < b.top; });
    // Points into rects, which is sorted by now and no longer grows, so the addresses stay valid.
    std::vector<const Node*> active;
    size_t nextRect = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
    {
        Band band{edges[i], edges[i + 1], {}};
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](const Node* r) { return r->bottom <= band.top; }),
                     active.end());
        // Sorted by top, each rectangle is looked at once, and nextRect never moves back.
        while (nextRect < rects.size() && rects[nextRect].top <= band.top)
        {
            if (rects[nextRect].bottom > band.top)
                active.push_back(&rects[nextRect]);
            ++nextRect;
        }
        for (const Node* r : active)
            band.spans.push_back({r->left, r->right});
        // A gap between rectangles leaves no band behind, so the bands on either side of it do not
        // meet and are not joined.
        if (band.spans.empty())
            continue;
        std::sort(band.spans.begin(), band.spans.end(),
                  [](const Span& a, const Span& b) { return a.left < b.left; });
        // Merge spans that touch (or overlap, for regions built by AddRegion).
        std::vector<Span> merged;
        // With the spans sorted by left, comparing each with the last merged one is enough: 0..10
        // and 10..20 become 0..20. The larger right is kept because a span may lie wholly inside
        // the one before it.
        for (const Span& s : band.spans)
        {
            if (!merged.empty() && s.left <= merged.back().right)
                merged.back().right = std::max(merged.back().right, s.right);
            else
                merged.push_back(s);
        }
        band.spans = std::move(merged);
        // Join with the band above when it continues it exactly.
        if (!bands.empty() && bands.back().bottom == band.top && bands.back().spans.size() == band.spans.size() &&
            std::equal(band.spans.begin(), band.spans.end(), bands.back().spans.begin(),
                       [](const Span& a, const Span& b) { return a.left == b.left && a.right == b.right; }))
        {
            bands.back().bottom = band.bottom;
            continue;
        }
        bands.push_back(std::move(band));
    }

    // Rebuild the list in band order, left to right.
    Clear();
    // Appending through tail keeps band order, which PushFront would reverse. Each node ends the
    // list until the next is linked, so the list is whole after every step.
    Node** tail = &m_head;
    for (const Band& band : bands)
    {
        for (const Span& s : band.spans)
        {
            Node* node = Pool().Take();
            node->left = s.left;
            node->top = band.top;
            node->right = s.right;
            node->bottom = band.bottom;
            node->next = nullptr;
            *tail = node;
            tail = &node->next;
        }
    }
}

void RectRegion::Offset(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (Node* n = m_head; n != nullptr; n = n->next)
    {
        n->left += dx;
        n->right += dx;
        n->top += dy;
        n->bottom += dy;
    }
}

bool RectRegion::GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    if (m_head == nullptr)
    {
        // An empty region reports all zeros along with false, so the outputs are set either way.
        left = top = right = bottom = 0;
        return false;
    }
    left = m_head->left;
    top = m_head->top;
    right = m_head->right;
    bottom = m_head->bottom;
    for (const Node* n = m_head->next; n != nullptr; n = n->next)
    {
        left = std::min(left, n->left);
        top = std::min(top, n->top);
        right = std::max(right, n->right);
        bottom = std::max(bottom, n->bottom);
    }
    return true;
}

uint32_t RectRegion::GetCount() const
{
    uint32_t count = 0;
    for (const Node* n = m_head; n != nullptr; n = n->next)
        ++count;
    return count;
}

bool RectRegion::HitTest(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    // Stops at the first rectangle hit; one that merely shares an edge with the probe does not
    // count.
    for (const Node* n = m_head; n != nullptr; n = n->next)
    {
        if (Overlaps(n->left, n->right, left, right) && Overlaps(n->top, n->bottom, top, bottom))
            return true;
    }
    return false;
}

bool RectRegion::HitTestRect(const RectD& rect, const PointT<double>& offset) const
{
    double x = offset.x + rect.x;
    double y = offset.y + rect.y;
    // After the shift by offset, the probe is limited to 0..INT32_MAX, so parts at negative
    // coordinates are not tested.
    double left = std::max(x, 0.0);
    double top = std::max(y, 0.0);
    double right = std::min(x + rect.width, 2147483647.0);
    double bottom = std::min(y + rect.height, 2147483647.0);
    // Catches a probe lying wholly outside that range as well as one with no or negative size, as
    // right then does not exceed left.
    if (right - left <= kEpsilon || bottom - top <= kEpsilon)
        return false;
    // Each edge is rounded to the nearest integer on its own: 1.4 to 2.6 is tested as 1 to 3.
    return HitTest(RoundToInt32(left), RoundToInt32(top), RoundToInt32((right - left) + left),
                   RoundToInt32((bottom - top) + top));
}

} // namespace SV
