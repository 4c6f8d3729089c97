// A value class made shareable with its own text form.
//
// LWrapperStringableT<T, TextFunction, Base> is like LWrapper<T, Base>: the
// object is a T first (usable wherever a T is read) with Base as a virtual
// base, and ToString returns TextFunction applied to the value.
//
// LWrapperStringable is its one instance: a wide text that is a shared,
// taggable object (list and combo box items, clipboard text, status texts).
// Its ToString is the text itself.
//
//     RCPtr<LWrapperStringable> item = LWrapperStringable::Create(text);
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

namespace SV
{

template <class T, StringT<char16_t, char> (*TextFunction)(const T&), class Base = LTaggableObject>
class LWrapperStringableT : public T, public virtual Base
{
public:
    LWrapperStringableT() : T() {}
    explicit LWrapperStringableT(const T& value) : T(value) {}

    static RCPtr<LWrapperStringableT> Create() { return RCPtr<LWrapperStringableT>(new LWrapperStringableT()); }
    static RCPtr<LWrapperStringableT> Create(const T& value)
    {
        return RCPtr<LWrapperStringableT>(new LWrapperStringableT(value));
    }

    StringT<char16_t, char> ToString() const override { return TextFunction(static_cast<const T&>(*this)); }

    T& GetValue() noexcept { return *this; }
    const T& GetValue() const noexcept { return *this; }
};

using LWrapperStringable = LWrapperStringableT<StringT<char16_t, char>, &StringToString, LTaggableObject>;

} // namespace SV
