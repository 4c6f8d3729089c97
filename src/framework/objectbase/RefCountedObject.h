// The reference-counted base object and its counted pointers.
//
// LRefCountedObject carries an interlocked reference count, a count of
// self-references (references that others hold only on the object's own
// account, such as its notification registrations), a CanDestroy hook through
// which the object drops those when nobody else holds it, and a shareable
// flag.  An object is never deleted by hand: it deletes itself when its count
// reaches 0.  Shared classes derive from LRefCountedObject as a virtual base.
//
// ConstRCPtr<T> / RCPtr<T> hold one counted reference each.  Storing a
// pointer takes a reference (AddRefChecked), dropping it releases one.  When a
// pointer takes an object whose shareable flag is false while another
// reference exists, it replaces the object by a private copy (Unshare).
//
// The text form (ToString) returns the wide string StringT<char16_t, char>,
// declared in framework/objectbase/String.h; include that header wherever a
// ToString result is used.
#pragma once

#include "framework/objectbase/Exception.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace SV
{

template <typename CharT, typename OtherCharT>
class StringT;

template <class T>
class ConstRCPtr;
template <class T>
class RCPtr;

// The language's run-time name of a type, demangled ("SV::LHolder<int>").
std::string GetTypeName(const std::type_info& type);

// ---------------------------------------------------------------------------

class IStringable
{
public:
    virtual ~IStringable() = default;

    // Text form, for diagnostics.
    virtual StringT<char16_t, char> ToString() const = 0;
};

class IUndoable : public IStringable
{
public:
    virtual void Undo() = 0;
};

// ---------------------------------------------------------------------------

class LRefCountedObject : public IUndoable
{
public:
    LRefCountedObject() noexcept = default;

    // A copy starts with fresh counts and shareable; counts are never copied.
    LRefCountedObject(const LRefCountedObject&) noexcept : IUndoable() {}
    LRefCountedObject& operator=(const LRefCountedObject&) noexcept { return *this; }

    ~LRefCountedObject() override = default;

    // "LRefCountedObject::ToString() not overridden. Returning TypeName: "
    // followed by the run-time class name.
    StringT<char16_t, char> ToString() const override;

    // Always throws "Logic Error".
    void Undo() override;

    // Adds one reference; returns the new count.
    virtual int32_t AddRef() noexcept;

    // Releases one reference; returns the new count.  When the caller's
    // reference is the last one apart from self-references, CanDestroy runs
    // first (once; nested releases from inside it only decrement).  At 0 the
    // object deletes itself.
    virtual int32_t Release();

    // S_OK when there are no self-references and the count is 1, else E_FAIL.
    // Overrides first drop what they hold on themselves through others, then
    // return this test.  Must not throw.
    virtual SVRESULT CanDestroy();

    // A new, independent object with the same content, held by the only
    // reference.  The base throws "Logic Error"; only shared buffers copy.
    virtual ConstRCPtr<LRefCountedObject> CreateCopy() const;

    // CreateCopy cast to T: null when the copy is not a T.
    template <class T>
    RCPtr<T> CreateCopyAs() const;

    // true: the object must not be shared (allowed only while at most one
    // reference exists, else "Runtime Error"); false: shareable again.
    void SetUnshareable(bool unshareable);

    // Adds delta to the self-reference count; returns the previous value.
    int32_t AdjustSelfRefCount(int32_t delta) noexcept
    {
        const uint64_t step = static_cast<uint64_t>(static_cast<uint32_t>(delta)) << 32;
        return SelfRefsOf(mCounts.fetch_add(step, std::memory_order_acq_rel));
    }

    int32_t GetRefCount() const noexcept { return RefsOf(mCounts.load(std::memory_order_acquire)); }
    int32_t GetSelfRefCount() const noexcept { return SelfRefsOf(mCounts.load(std::memory_order_acquire)); }
    bool IsShareable() const noexcept { return mShareable; }

    // True while Release is handling the last outside reference (and, when
    // CanDestroy dropped nothing, false again afterwards).
    bool IsCanDestroyGuardSet() const noexcept { return mCanDestroyGuard.load(std::memory_order_acquire) != 0; }

private:
    // Both counts live in one word (references low, self-references high), so
    // the test for the last outside reference reads them at one instant.
    // Read apart, a registration on another thread could fall between the two
    // reads and make a shared object look released.
    static int32_t RefsOf(uint64_t counts) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(counts)); }
    static int32_t SelfRefsOf(uint64_t counts) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(counts >> 32)); }

    std::atomic<uint64_t> mCounts{0};
    std::atomic<int32_t> mCanDestroyGuard{0};
    bool mShareable = true;
};

namespace Detail
{
// The LRefCountedObject part of an object (no conversion of null).
template <class T>
inline LRefCountedObject* ToRefCounted(T* p) noexcept
{
    return const_cast<LRefCountedObject*>(static_cast<const LRefCountedObject*>(p));
}

// The throw of a failed unshare: "Logic Error : <T> :
// SV::ConstRCPtr<T,T *>::Unshare : file : Line N".
[[noreturn]] void ThrowUnshareFailed(const std::type_info& type, const char* file, int line);
} // namespace Detail

// ---------------------------------------------------------------------------
// Counted pointers.  One machine word; not synchronised themselves (threads
// share objects, not pointer variables).

template <class T>
class ConstRCPtr
{
public:
    using element_type = T;

    ConstRCPtr() noexcept = default;
    ConstRCPtr(std::nullptr_t) noexcept {}

    // Takes a reference to p (a fresh object goes from 0 to 1).
    ConstRCPtr(T* p) : mPtr(p) { AddRefInConstruction(); }

    ConstRCPtr(const ConstRCPtr& other) : mPtr(other.mPtr) { AddRefInConstruction(); }

    // Takes over other's reference; other becomes null.
    ConstRCPtr(ConstRCPtr&& other) noexcept : mPtr(other.mPtr) { other.mPtr = nullptr; }

    // From a pointer to a derived class.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ConstRCPtr(const ConstRCPtr<U>& other) : mPtr(other.mPtr)
    {
        AddRefInConstruction();
    }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ConstRCPtr(ConstRCPtr<U>&& other) noexcept : mPtr(other.mPtr)
    {
        other.mPtr = nullptr;
    }

    ~ConstRCPtr()
    {
        if (mPtr != nullptr)
            Detail::ToRefCounted(mPtr)->Release();
    }

    // Same object (or both null): no count changes.  Otherwise the new object
    // is taken (and unshared when needed) before the old one is released.
    ConstRCPtr& Assign(const ConstRCPtr& other) { return AssignPointer(other.mPtr); }

    ConstRCPtr& operator=(const ConstRCPtr& other) { return AssignPointer(other.mPtr); }

    ConstRCPtr& operator=(ConstRCPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = mPtr;
            mPtr = other.mPtr;
            other.mPtr = nullptr;
            if (old != nullptr)
                Detail::ToRefCounted(old)->Release();
        }
        return *this;
    }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ConstRCPtr& operator=(const ConstRCPtr<U>& other)
    {
        return AssignPointer(other.mPtr);
    }

    ConstRCPtr& operator=(T* p) { return AssignPointer(p); }
    ConstRCPtr& operator=(std::nullptr_t) { return AssignPointer(nullptr); }

    // Assign from a pointer of another class through StaticCastRCPtr or
    // DynamicCastRCPtr (null when the object is not a T).
    template <class U>
    ConstRCPtr& AssignCast(const ConstRCPtr<U>& other);
    template <class U>
    ConstRCPtr& AssignDynamicCast(const ConstRCPtr<U>& other);

    // AddRef of the held object; then Unshare when it is not shareable.
    void AddRefChecked()
    {
        if (mPtr != nullptr)
        {
            LRefCountedObject* object = Detail::ToRefCounted(mPtr);
            object->AddRef();
            if (!object->IsShareable())
                Unshare();
        }
    }

    // When the held object has other holders, replace it by its CreateCopy.
    // A copy that is null or not a T leaves this pointer null (the object's
    // reference released) and throws "Logic Error".  An exception from
    // CreateCopy itself leaves the pointer and its reference as they were.
    void Unshare();

    const T* Get() const noexcept { return mPtr; }
    const T* operator->() const noexcept { return mPtr; }
    const T& operator*() const noexcept { return *mPtr; }

    explicit operator bool() const noexcept { return mPtr != nullptr; }
    bool IsNull() const noexcept { return mPtr == nullptr; }

    // Gives up the held reference without releasing it (the caller now owns
    // it); the pointer becomes null.
    T* Detach() noexcept
    {
        T* p = mPtr;
        mPtr = nullptr;
        return p;
    }

    // Takes over a reference that the caller already owns (no AddRef); the
    // previously held object is released.
    void Attach(T* p)
    {
        T* old = mPtr;
        mPtr = p;
        if (old != nullptr)
            Detail::ToRefCounted(old)->Release();
    }

    void Swap(ConstRCPtr& other) noexcept { std::swap(mPtr, other.mPtr); }

    template <class U>
    bool operator==(const ConstRCPtr<U>& other) const noexcept
    {
        return mPtr == other.mPtr;
    }
    bool operator==(std::nullptr_t) const noexcept { return mPtr == nullptr; }

protected:
    template <class U>
    friend class ConstRCPtr;
    template <class U>
    friend class RCPtr;
    template <class To, class From>
    friend RCPtr<To> DynamicCastRCPtr(const ConstRCPtr<From>& p);
    template <class To, class From>
    friend RCPtr<To> StaticCastRCPtr(const ConstRCPtr<From>& p);

    T* mPtr = nullptr;

private:
    // A constructor that throws runs no destructor: release the reference
    // taken so far before the exception leaves.
    void AddRefInConstruction()
    {
        try
        {
            AddRefChecked();
        }
        catch (...)
        {
            if (mPtr != nullptr)
                Detail::ToRefCounted(mPtr)->Release();
            throw;
        }
    }

    ConstRCPtr& AssignPointer(T* p)
    {
        if (p == mPtr)
            return *this;
        T* old = mPtr;
        mPtr = p;
        try
        {
            AddRefChecked();
        }
        catch (...)
        {
            if (old != nullptr)
                Detail::ToRefCounted(old)->Release();
            throw;
        }
        if (old != nullptr)
            Detail::ToRefCounted(old)->Release();
        return *this;
    }
};

// A ConstRCPtr that also gives writable access.
template <class T>
class RCPtr : public ConstRCPtr<T>
{
    using Base = ConstRCPtr<T>;

public:
    RCPtr() noexcept = default;
    RCPtr(std::nullptr_t) noexcept {}
    RCPtr(T* p) : Base(p) {}
    RCPtr(const RCPtr& other) : Base(other) {}
    RCPtr(RCPtr&& other) noexcept : Base(std::move(other)) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RCPtr(const RCPtr<U>& other) : Base(static_cast<const ConstRCPtr<U>&>(other))
    {
    }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RCPtr(RCPtr<U>&& other) noexcept : Base(static_cast<ConstRCPtr<U>&&>(other))
    {
    }

    RCPtr& Assign(const RCPtr& other)
    {
        Base::Assign(other);
        return *this;
    }

    RCPtr& operator=(const RCPtr& other)
    {
        Base::operator=(other);
        return *this;
    }

    RCPtr& operator=(RCPtr&& other) noexcept
    {
        Base::operator=(std::move(other));
        return *this;
    }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RCPtr& operator=(const RCPtr<U>& other)
    {
        Base::operator=(static_cast<const ConstRCPtr<U>&>(other));
        return *this;
    }

    RCPtr& operator=(T* p)
    {
        Base::operator=(p);
        return *this;
    }

    RCPtr& operator=(std::nullptr_t)
    {
        Base::operator=(nullptr);
        return *this;
    }

    template <class U>
    RCPtr& AssignCast(const ConstRCPtr<U>& other)
    {
        Base::AssignCast(other);
        return *this;
    }

    template <class U>
    RCPtr& AssignDynamicCast(const ConstRCPtr<U>& other)
    {
        Base::AssignDynamicCast(other);
        return *this;
    }

    T* Get() const noexcept { return this->mPtr; }
    T* operator->() const noexcept { return this->mPtr; }
    T& operator*() const noexcept { return *this->mPtr; }
};

// Run-time checked downcast or cross-cast; null (no reference taken) when p
// is null or the object is not a T.
template <class To, class From>
RCPtr<To> DynamicCastRCPtr(const ConstRCPtr<From>& p)
{
    if (p.mPtr == nullptr)
        return RCPtr<To>();
    using FromMutable = std::remove_const_t<From>;
    To* cast = dynamic_cast<To*>(const_cast<FromMutable*>(p.mPtr));
    return RCPtr<To>(cast);
}

// Conversion without a run-time check; null stays null.
template <class To, class From>
RCPtr<To> StaticCastRCPtr(const ConstRCPtr<From>& p)
{
    if (p.mPtr == nullptr)
        return RCPtr<To>();
    using FromMutable = std::remove_const_t<From>;
    To* cast = static_cast<To*>(const_cast<FromMutable*>(p.mPtr));
    return RCPtr<To>(cast);
}

// The held object's ToString, or the empty text for null.  Needs
// framework/objectbase/String.h where it is called.
template <class T, class S = StringT<char16_t, char>>
S ToString(const ConstRCPtr<T>& p)
{
    if (!p)
        return S();
    return p->ToString();
}

template <class T>
template <class U>
ConstRCPtr<T>& ConstRCPtr<T>::AssignCast(const ConstRCPtr<U>& other)
{
    RCPtr<T> temporary = StaticCastRCPtr<T>(other);
    return Assign(temporary);
}

template <class T>
template <class U>
ConstRCPtr<T>& ConstRCPtr<T>::AssignDynamicCast(const ConstRCPtr<U>& other)
{
    RCPtr<T> temporary = DynamicCastRCPtr<T>(other);
    return Assign(temporary);
}

template <class T>
void ConstRCPtr<T>::Unshare()
{
    if (mPtr == nullptr)
        return;
    LRefCountedObject* object = Detail::ToRefCounted(mPtr);
    if (object->GetRefCount() <= 1)
        return;

    {
        ConstRCPtr<LRefCountedObject> copy = object->CreateCopy();
        RCPtr<T> cast;
        if constexpr (std::is_same_v<std::remove_const_t<T>, LRefCountedObject>)
            cast = StaticCastRCPtr<T>(copy);
        else
            cast = DynamicCastRCPtr<T>(copy);

        if (cast.mPtr != mPtr)
        {
            T* old = mPtr;
            mPtr = cast.mPtr;
            try
            {
                AddRefChecked();
            }
            catch (...)
            {
                Detail::ToRefCounted(old)->Release();
                throw;
            }
            Detail::ToRefCounted(old)->Release();
        }
    }

    if (mPtr == nullptr)
        Detail::ThrowUnshareFailed(typeid(T), __FILE__, __LINE__);
}

template <class T>
RCPtr<T> LRefCountedObject::CreateCopyAs() const
{
    ConstRCPtr<LRefCountedObject> copy = CreateCopy();
    return DynamicCastRCPtr<T>(copy);
}

// ---------------------------------------------------------------------------
// Building blocks

// A shared object that carries a tag object (null after construction,
// released with the object).
class LTaggableObject : public virtual LRefCountedObject
{
public:
    LTaggableObject() = default;

    const RCPtr<LRefCountedObject>& GetTag() const noexcept { return mTag; }
    void SetTag(const RCPtr<LRefCountedObject>& tag) { mTag = tag; }

private:
    RCPtr<LRefCountedObject> mTag;
};

// One plain value in a shared object; zero (false) by default.
template <class T>
class LHolder : public virtual LRefCountedObject
{
public:
    LHolder() : mValue() {}
    explicit LHolder(const T& value) : mValue(value) {}

    static RCPtr<LHolder> Create() { return RCPtr<LHolder>(new LHolder()); }
    static RCPtr<LHolder> Create(const T& value) { return RCPtr<LHolder>(new LHolder(value)); }

    T& Get() noexcept { return mValue; }
    const T& Get() const noexcept { return mValue; }
    void Set(const T& value) { mValue = value; }

private:
    T mValue;
};

// A value class made shareable: the object is a T first (usable wherever a T
// is expected) with Base (LRefCountedObject or a class derived from it) as a
// virtual base.
template <class T, class Base = LRefCountedObject>
class LWrapper : public T, public virtual Base
{
public:
    LWrapper() : T() {}
    explicit LWrapper(const T& value) : T(value) {}

    static RCPtr<LWrapper> Create() { return RCPtr<LWrapper>(new LWrapper()); }
    static RCPtr<LWrapper> Create(const T& value) { return RCPtr<LWrapper>(new LWrapper(value)); }

    T& GetValue() noexcept { return *this; }
    const T& GetValue() const noexcept { return *this; }
};

} // namespace SV
