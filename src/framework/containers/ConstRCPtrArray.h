// ConstRCPtrArray<T, GrowBy, ShrinkBy>: an owning list of reference-counted
// objects, seen through IArray<ConstRCPtr<T>>.
//
// The items lie in one contiguous block of raw T pointers (one pointer-sized
// slot per item) kept in a BufferT whose growth step and shrink slack are
// GrowBy and ShrinkBy slots.  Every non-null slot owns exactly one reference;
// a null slot is a valid item.  A slot is viewed as a ConstRCPtr<T> (same
// one-pointer layout), so walking, indexing and GetData cost no reference
// traffic; a reference obtained that way is valid until the next change of
// the array.
//
// Reference rules:
//   InsertItem, AddItem, Append, AppendArray  one new reference per item
//   SetCount growing, InsertItems             new slots are null
//   SetCount shrinking, RemoveItems, RemoveAll, Assign, destructor
//       the removed items are first taken out of the array (which is then
//       consistent again) and released afterwards, in index order, so an
//       object whose destruction comes back to the array finds it sound
//   RemoveItem, RemoveLastItem  the slot's reference moves into out; out's
//       previous object is released once the array is consistent
//   SwapItems                   exchanges raw pointers (no count changes)
//
// Failures: RemoveItem with index >= count, and RemoveItems whose range runs
// past the end, throw "Out of Range" before anything changes (both texts name
// RemoveItem of the view: SetCount and RemoveItems report as ConstRCPtrArray).  InsertItems
// answers index > count with E_INVALIDARG, a count the storage cannot hold
// with E_FAIL; SwapItems answers an index >= count with E_INVALIDARG;
// RemoveLastItem on an empty array empties out and returns E_FAIL.
//
// Not synchronised: one thread at a time; owners that share a list guard it.
#pragma once

#include "framework/objectbase/Buffer.h"
#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/Allocator.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace SV
{

namespace Detail
{
// A type as a template argument in the program's error texts: "class
// SV::LControl" for a class, "enum X" for an enumeration, the bare name
// otherwise.
std::string TemplateArgumentName(const std::type_info& type, bool isClass, bool isEnum);

template <class T>
std::string TemplateArgumentName()
{
    return TemplateArgumentName(typeid(T), std::is_class_v<T>, std::is_enum_v<T>);
}

// "Out of Range : <arrayName><<T>,<growBy>,<shrinkBy>>::RemoveItem : file :
// Line N", e.g. "SV::ConstRCPtrArray<class SV::LControl,1,0>::RemoveItem".
[[noreturn]] void ThrowPointerArrayOutOfRange(const char* arrayName, const std::string& itemName,
                                              unsigned growBy, unsigned shrinkBy, const char* file, int line);

// The IArray<Item> face of an array of pointer slots: GetData is the owner's
// slots seen as Items.  It lives apart from the owner's buffer, whose
// IBuffer::GetData has the same name.
template <class Item, class Owner>
class PointerSlotView : public IArray<Item>
{
public:
    using IArray<Item>::GetData;
    Item* GetData() override { return reinterpret_cast<Item*>(static_cast<Owner*>(this)->Slots()); }

protected:
    PointerSlotView() = default;
    PointerSlotView(const PointerSlotView&) = default;
    PointerSlotView& operator=(const PointerSlotView&) = default;
    ~PointerSlotView() = default;
};

template <class T, unsigned GrowBy, unsigned ShrinkBy>
class MutablePointerSlotView;
} // namespace Detail

template <class T, unsigned GrowBy = 1, unsigned ShrinkBy = 0>
class ConstRCPtrArray
    : public Detail::PointerSlotView<ConstRCPtr<T>, ConstRCPtrArray<T, GrowBy, ShrinkBy>>,
      public BufferT<static_cast<uint32_t>(GrowBy * sizeof(T*)), static_cast<uint32_t>(ShrinkBy * sizeof(T*)), 8,
                     T**, GetSystemAllocator>
{
    static_assert(GrowBy != 0, "GrowBy must be at least one slot");
    static_assert(sizeof(ConstRCPtr<T>) == sizeof(T*) && std::is_standard_layout_v<ConstRCPtr<T>>,
                  "a slot is viewed as a counted pointer");

    using SlotView = Detail::PointerSlotView<ConstRCPtr<T>, ConstRCPtrArray>;
    friend SlotView;
    template <class, unsigned, unsigned>
    friend class Detail::MutablePointerSlotView;

public:
    using Item = ConstRCPtr<T>;
    using Storage = BufferT<static_cast<uint32_t>(GrowBy * sizeof(T*)), static_cast<uint32_t>(ShrinkBy * sizeof(T*)),
                            8, T**, GetSystemAllocator>;
    using typename IIterable<Item>::Position;
    using typename IIterable<Item>::Iterator;

    static constexpr uint32_t kSlotBytes = static_cast<uint32_t>(sizeof(T*));
    // The largest count whose slots fit the buffer's 32-bit size.
    static constexpr uint32_t kMaxSlots =
        UINT32_MAX / kSlotBytes < static_cast<uint32_t>(INT_MAX) ? UINT32_MAX / kSlotBytes
                                                                 : static_cast<uint32_t>(INT_MAX);

    // count null slots; a reserve above the count is allocated first and
    // then subject to the storage's shrink rule.
    explicit ConstRCPtrArray(unsigned count = 0, unsigned reserve = 0)
        : SlotView(), Storage(SlotBytes(count), SlotBytes(reserve), true)
    {
    }

    // A copy holds the same objects, each with a reference of its own.
    ConstRCPtrArray(const ConstRCPtrArray& other) : SlotView(), Storage()
    {
        ConstRCPtrArray::Assign(other);
    }

    ConstRCPtrArray& operator=(const ConstRCPtrArray& other)
    {
        ConstRCPtrArray::Assign(other);
        return *this;
    }

    ~ConstRCPtrArray() override { StolenSlots released(*this); }

    int GetCount() const override { return static_cast<int>(Count()); }

    // The slots as counted pointers; null when there is no block.
    using SlotView::GetData;

    // Exchanges the raw pointers; E_INVALIDARG when either index is not
    // below the count.
    SVRESULT SwapItems(unsigned a, unsigned b) override { return SwapSlots(a, b); }

    // Stores item at index (one new reference); returns index, or the code of
    // InsertItems.  item may be an item of this same array.
    int InsertItem(unsigned index, const Item& item) override { return InsertTaken(index, Item(item)); }

    // Moves the item at index into out and closes the gap; returns the new
    // count.  Throws "Out of Range" (out untouched) when index >= count.
    int RemoveItem(unsigned index, Item& out) override
    {
        if (index >= Count())
            Detail::ThrowPointerArrayOutOfRange("SV::ConstRCPtrArray", Detail::TemplateArgumentName<T>(), GrowBy,
                                                ShrinkBy, __FILE__, __LINE__);
        return TakeItem(index, out);
    }

    // Moves the last item into out; E_FAIL (out emptied) when empty.
    int RemoveLastItem(Item& out) override { return TakeLastItem(out); }

    // Holds other's objects instead of its own; the new count.  Assigning the
    // array to itself keeps it unchanged.
    int Assign(const IIterable<Item>& other) override
    {
        if (&other == static_cast<const IIterable<Item>*>(this))
            return GetCount();
        StolenSlots previous(*this); // released after the copy
        return this->Append(other);
    }

    // n: new slots are null; the items from n on are released in index order.
    // E_FAIL, nothing changed, for a count the storage cannot hold.
    int SetCount(unsigned n) override
    {
        const uint32_t count = Count();
        if (n < count)
            return RemoveRange(n, count - n);
        if (n == count)
            return static_cast<int>(n);
        if (n > kMaxSlots)
            return E_FAIL;
        Storage::SetSize(n * kSlotBytes);
        std::fill_n(Slots() + count, n - count, nullptr);
        return static_cast<int>(n);
    }

    // Opens n null slots at index; the new count, E_INVALIDARG for index >
    // count, E_FAIL for a count the storage cannot hold.
    int InsertItems(unsigned index, unsigned n) override
    {
        const uint32_t count = Count();
        if (n == 0)
            return static_cast<int>(count);
        if (index > count)
            return E_INVALIDARG;
        if (n > kMaxSlots - count)
            return E_FAIL;
        if (index == count)
            return ConstRCPtrArray::SetCount(count + n);
        Storage::SetSize((count + n) * kSlotBytes);
        T** slots = Slots();
        std::memmove(slots + index + n, slots + index, static_cast<size_t>(count - index) * kSlotBytes);
        std::fill_n(slots + index, n, nullptr);
        return static_cast<int>(count + n);
    }

    // Removes n items from index and releases them in index order; the new
    // count.  A range that runs past the end throws "Out of Range" before
    // anything changes.
    int RemoveItems(unsigned index, unsigned n) override
    {
        const uint32_t count = Count();
        if (n == 0)
            return static_cast<int>(count);
        if (index > count || n > count - index)
            Detail::ThrowPointerArrayOutOfRange("SV::ConstRCPtrArray", Detail::TemplateArgumentName<T>(), GrowBy,
                                                ShrinkBy, __FILE__, __LINE__);
        return RemoveRange(index, n);
    }

protected:
    uint32_t Count() const noexcept { return Storage::GetSize() / kSlotBytes; }
    T** Slots() const noexcept { return Storage::GetTypedData(); }

    static uint32_t SlotBytes(unsigned count)
    {
        if (count > kMaxSlots)
            SV_THROW_BAD_ALLOC();
        return count * kSlotBytes;
    }

    static void ReleaseObject(T* object)
    {
        if (object != nullptr)
            Detail::ToRefCounted(object)->Release();
    }

    // Takes the whole block out of an array, which is left empty; releases
    // its items in index order when it goes.
    class StolenSlots
    {
    public:
        explicit StolenSlots(ConstRCPtrArray& from) noexcept : mStorage(std::move(static_cast<Storage&>(from))) {}
        ~StolenSlots()
        {
            T** slots = mStorage.GetTypedData();
            const uint32_t count = mStorage.GetSize() / kSlotBytes;
            for (uint32_t i = 0; i < count; ++i)
                ReleaseObject(slots[i]);
        }
        StolenSlots(const StolenSlots&) = delete;
        StolenSlots& operator=(const StolenSlots&) = delete;

    private:
        Storage mStorage;
    };

    // Items taken out of the array, released in index order when it goes.
    class DetachedItems
    {
    public:
        explicit DetachedItems(uint32_t n)
        {
            if (n > kInline)
            {
                mHeap.reset(new T*[n]);
                mItems = mHeap.get();
            }
        }
        ~DetachedItems()
        {
            for (uint32_t i = 0; i < mCount; ++i)
                ReleaseObject(mItems[i]);
        }
        DetachedItems(const DetachedItems&) = delete;
        DetachedItems& operator=(const DetachedItems&) = delete;

        void Take(T* const* slots, uint32_t n) noexcept
        {
            std::copy_n(slots, n, mItems);
            mCount = n;
        }

    private:
        static constexpr uint32_t kInline = 16;
        T* mInline[kInline];
        std::unique_ptr<T*[]> mHeap;
        T** mItems = mInline;
        uint32_t mCount = 0;
    };

    SVRESULT SwapSlots(unsigned a, unsigned b) noexcept
    {
        const uint32_t count = Count();
        if (a >= count || b >= count)
            return E_INVALIDARG;
        T** slots = Slots();
        std::swap(slots[a], slots[b]);
        return S_OK;
    }

    // taken already holds the array's new reference (taken before the storage
    // may move, so the item may lie in this array).
    int InsertTaken(unsigned index, Item taken)
    {
        const int rc = ConstRCPtrArray::InsertItems(index, 1);
        if (rc < 0)
            return rc;
        Slots()[index] = taken.Detach();
        return static_cast<int>(index);
    }

    // index < count.  The item leaves the array first; out's previous object
    // is released last.
    int TakeItem(uint32_t index, Item& out)
    {
        const uint32_t count = Count();
        T** slots = Slots();
        Item taken;
        taken.Attach(slots[index]);
        std::memmove(slots + index, slots + index + 1, static_cast<size_t>(count - index - 1) * kSlotBytes);
        slots[count - 1] = nullptr;
        Storage::SetSize((count - 1) * kSlotBytes);
        out.Swap(taken);
        return static_cast<int>(count - 1);
    }

    int TakeLastItem(Item& out)
    {
        const uint32_t count = Count();
        if (count == 0)
        {
            out = nullptr;
            return E_FAIL;
        }
        return TakeItem(count - 1, out);
    }

    // 0 < n <= count - index.
    int RemoveRange(uint32_t index, uint32_t n)
    {
        const uint32_t count = Count();
        DetachedItems detached(n); // may throw; nothing has changed yet
        T** slots = Slots();
        detached.Take(slots + index, n);
        std::memmove(slots + index, slots + index + n, static_cast<size_t>(count - index - n) * kSlotBytes);
        std::fill_n(slots + (count - n), n, nullptr);
        Storage::SetSize((count - n) * kSlotBytes);
        return static_cast<int>(count - n);
    }
};

} // namespace SV
