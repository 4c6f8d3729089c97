// Pair<A, B>: a plain pair of values.
// LPair<A, B, ToStringFn, Base>: the same pair as a reference-counted object.
//
// An LPair is a Pair first (so it reads as one), then Base (LTaggableObject in
// every use, which carries the tag), with LRefCountedObject as its virtual
// base.  It is made only by Create, which copies both values in and returns
// the only reference; its ToString is ToStringFn applied to first.  It keeps
// the base CreateCopy, so a counted pointer cannot unshare it.
//
//     using ParamChange = LPair<ParamDescriptor, Variant, &ParamDescriptorToString>;
//     RCPtr<ParamChange> change = ParamChange::Create(descriptor, value);
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

namespace SV
{

template <class A, class B>
struct Pair
{
    using FirstType = A;
    using SecondType = B;

    Pair() : first(), second() {}
    Pair(const A& a, const B& b) : first(a), second(b) {}

    bool operator==(const Pair& other) const { return first == other.first && second == other.second; }
    bool operator!=(const Pair& other) const { return !(*this == other); }

    A first;
    B second;
};

template <class A, class B, StringT<char16_t, char> (*ToStringFn)(const A&), class Base = LTaggableObject>
class LPair : public Pair<A, B>, public Base, public virtual LRefCountedObject
{
public:
    // A new pair holding copies of both values, held by the only reference.
    static RCPtr<LPair> Create(const A& first, const B& second) { return RCPtr<LPair>(new LPair(first, second)); }

    StringT<char16_t, char> ToString() const override { return ToStringFn(this->first); }

protected:
    LPair(const A& first, const B& second) : Pair<A, B>(first, second) {}
    ~LPair() override = default;

    LPair(const LPair&) = delete;
    LPair& operator=(const LPair&) = delete;
};

} // namespace SV
