// RCPtrArray<T, GrowBy, ShrinkBy>: the framework's standard list of shared
// objects.  A ConstRCPtrArray with a second, mutable view of the same slots,
// IArray<RCPtr<T>>, through which a caller may also replace an item in place
// (assigning to the RCPtr<T>& that GetItem or GetAt returns: the new object
// gains a reference, the old one is released).
//
// Both views work on the same slots and follow the reference rules of
// ConstRCPtrArray.  Called on an RCPtrArray, the names resolve to the mutable
// view; the const view is reached through a ConstRCPtrArray reference.  Only
// a direct RemoveItem on the mutable view names RCPtrArray in its error text;
// SetCount, RemoveItems and the destructor report as ConstRCPtrArray.
#pragma once

#include "framework/containers/ConstRCPtrArray.h"

namespace SV
{

template <class T, unsigned GrowBy, unsigned ShrinkBy>
class RCPtrArray;

namespace Detail
{
// The mutable view's own operations, on the slots of the RCPtrArray it is
// part of.
template <class T, unsigned GrowBy, unsigned ShrinkBy>
class MutablePointerSlotView : public PointerSlotView<RCPtr<T>, RCPtrArray<T, GrowBy, ShrinkBy>>
{
    using Owner = RCPtrArray<T, GrowBy, ShrinkBy>;
    using SlotArray = ConstRCPtrArray<T, GrowBy, ShrinkBy>;

public:
    int InsertItem(unsigned index, const RCPtr<T>& item) override
    {
        return AsSlots().InsertTaken(index, ConstRCPtr<T>(item));
    }

    int RemoveItem(unsigned index, RCPtr<T>& out) override
    {
        if (index >= AsSlots().Count())
            ThrowPointerArrayOutOfRange("SV::RCPtrArray", TemplateArgumentName<T>(), GrowBy, ShrinkBy, __FILE__,
                                        __LINE__);
        return AsSlots().TakeItem(index, out);
    }

    int RemoveLastItem(RCPtr<T>& out) override { return AsSlots().TakeLastItem(out); }

    int Assign(const IIterable<RCPtr<T>>& other) override
    {
        if (&other == static_cast<const IIterable<RCPtr<T>>*>(this))
            return this->GetCount();
        typename SlotArray::StolenSlots previous(AsSlots()); // released after the copy
        return this->Append(other);
    }

protected:
    MutablePointerSlotView() = default;
    MutablePointerSlotView(const MutablePointerSlotView&) = default;
    MutablePointerSlotView& operator=(const MutablePointerSlotView&) = default;
    ~MutablePointerSlotView() = default;

private:
    SlotArray& AsSlots() { return *static_cast<Owner*>(this); }
};
} // namespace Detail

template <class T, unsigned GrowBy = 1, unsigned ShrinkBy = 0>
class RCPtrArray : public Detail::MutablePointerSlotView<T, GrowBy, ShrinkBy>, public ConstRCPtrArray<T, GrowBy, ShrinkBy>
{
    using ConstView = ConstRCPtrArray<T, GrowBy, ShrinkBy>;
    using MutableView = Detail::MutablePointerSlotView<T, GrowBy, ShrinkBy>;
    friend Detail::PointerSlotView<RCPtr<T>, RCPtrArray>;

    static_assert(sizeof(RCPtr<T>) == sizeof(T*) && std::is_standard_layout_v<RCPtr<T>>,
                  "a slot is viewed as a counted pointer");

public:
    using Item = RCPtr<T>;
    using Position = uintptr_t;
    using Iterator = typename IIterable<Item>::Iterator;

    explicit RCPtrArray(unsigned count = 0, unsigned reserve = 0) : MutableView(), ConstView(count, reserve) {}

    RCPtrArray(const RCPtrArray& other) : MutableView(), ConstView()
    {
        ConstView::Assign(static_cast<const IIterable<ConstRCPtr<T>>&>(other));
    }

    RCPtrArray& operator=(const RCPtrArray& other)
    {
        MutableView::Assign(static_cast<const IIterable<Item>&>(other));
        return *this;
    }

    ~RCPtrArray() override = default;

    // Shared by both views.
    int GetCount() const override { return ConstView::GetCount(); }
    SVRESULT RemoveAll() override { return ConstView::SetCount(0) == 0 ? S_OK : E_FAIL; }
    SVRESULT SwapItems(unsigned a, unsigned b) override { return this->SwapSlots(a, b); }
    int SetCount(unsigned n) override { return ConstView::SetCount(n); }
    int InsertItems(unsigned index, unsigned n) override { return ConstView::InsertItems(index, n); }
    int RemoveItems(unsigned index, unsigned n) override { return ConstView::RemoveItems(index, n); }

    Item& GetAt(Position position) override { return *reinterpret_cast<Item*>(position); }
    const Item& GetAt(Position position) const override { return *reinterpret_cast<const Item*>(position); }
    Item& GetItem(unsigned index) override { return GetData()[index]; }
    const Item& GetItem(unsigned index) const override { return GetData()[index]; }

    // The mutable view.
    using MutableView::AddItem;
    using MutableView::Advance;
    using MutableView::Append;
    using MutableView::AppendArray;
    using MutableView::Assign;
    using MutableView::Begin;
    using MutableView::End;
    using MutableView::GetData;
    using MutableView::GetEndPosition;
    using MutableView::GetFirstPosition;
    using MutableView::GetLastPosition;
    using MutableView::GetMaxCount;
    using MutableView::GetREndPosition;
    using MutableView::IndexOf;
    using MutableView::InsertItem;
    using MutableView::IsEqual;
    using MutableView::RBegin;
    using MutableView::REnd;
    using MutableView::RemoveItem;
    using MutableView::RemoveLastItem;
    using MutableView::begin;
    using MutableView::end;
};

} // namespace SV
