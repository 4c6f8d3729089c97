/*
 * Checks how RCPtr and ConstRCPtr take, hand over and give back references to objects that carry
 * their own count. The tests watch through raw pointers and through counters that outlive the
 * objects: Tracked records its AddRef and Release calls and its destruction, Block copies itself
 * on request, and BadCopy fails to. A pointer that would become the second holder of an
 * unshareable object asks CreateCopy for a replacement, so several tests set that flag first and
 * then follow the count through success or an exception. The raw pointers own nothing and are
 * valid just while some holder keeps the object alive.
 */
#include "framework/objectbase/RefCountedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace SV;

namespace
{

// Counts every AddRef and Release made on it.
class Tracked : public virtual LRefCountedObject
{
public:
    // With a null counter the object's destruction goes unrecorded.
    explicit Tracked(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~Tracked() override
    {
        if (mDestroyed != nullptr)
            ++*mDestroyed;
    }

    // Has to forward to the base, which keeps the real count. Counting calls separately exposes a
    // needless AddRef and Release pair, which would leave the reference count itself unchanged.
    int32_t AddRef() noexcept override
    {
        ++addRefs;
        return LRefCountedObject::AddRef();
    }
    int32_t Release() override
    {
        ++releases;
        return LRefCountedObject::Release();
    }

    // Atomic because the thread test copies pointers to one object from four threads at once.
    std::atomic<int> addRefs{0};
    std::atomic<int> releases{0};
    // Lets one object be the sole owner of another, which the assignment-order test relies on.
    RCPtr<Tracked> next;

private:
    // Points at an int in the running test, which must outlive the object because the destructor
    // writes to it.
    int* mDestroyed;
};

class Derived : public Tracked
{
public:
    using Tracked::Tracked;
};

class Other : public virtual LRefCountedObject
{
};

// A class with a non-virtual counted base that is not its first base.
struct Padding
{
    virtual ~Padding() = default;
    // Gives Padding some size, so that the counted base behind it starts at a different address
    // from the whole object.
    char bytes[24] = {};
};
// Inherits the counted class non-virtually so that static_cast can also go back down from it; C++
// forbids that cast from a virtual base.
class SecondBase : public Padding, public LRefCountedObject
{
};

// Copies itself like a shared buffer.
class Block : public virtual LRefCountedObject
{
public:
    // In the initializer's parentheses the name means the parameter, so this moves the argument
    // into the member.
    explicit Block(std::string text) : text(std::move(text)) {}
    ConstRCPtr<LRefCountedObject> CreateCopy() const override
    {
        ++copiesMade;
        // The copy is a fresh object, so it starts shareable even when its source is not.
        return ConstRCPtr<LRefCountedObject>(new Block(text));
    }
    std::string text;
    // Shared by all Blocks, so a test that checks it sets it to 0 first.
    static int copiesMade;
};
int Block::copiesMade = 0;

// A CreateCopy that gives nothing, or something else.
class BadCopy : public virtual LRefCountedObject
{
public:
    // Selects which way the copy fails: false gives a null pointer, true gives an object that
    // cannot be cast to BadCopy. The counter may not be null, since the destructor writes through
    // it unconditionally.
    explicit BadCopy(bool giveOther, int* destroyed) : mGiveOther(giveOther), mDestroyed(destroyed) {}
    ~BadCopy() override { ++*mDestroyed; }
    ConstRCPtr<LRefCountedObject> CreateCopy() const override
    {
        if (mGiveOther)
            return ConstRCPtr<LRefCountedObject>(new Other());
        return ConstRCPtr<LRefCountedObject>();
    }

private:
    bool mGiveOther;
    int* mDestroyed;
};

} // namespace

TEST(RCPtrTest, HoldingCopyingAndDropping)
{
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    {
        RCPtr<Tracked> first(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        {
            // The count goes from 1 to 2 here and to 3 with the const pointer; leaving the block
            // gives both references back.
            RCPtr<Tracked> copy(first);
            ConstRCPtr<Tracked> constCopy(first);
            EXPECT_EQ(object->GetRefCount(), 3);
            EXPECT_EQ(constCopy.Get(), object);
            EXPECT_EQ(constCopy->GetRefCount(), 3);
        }
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    RCPtr<Tracked> empty;
    EXPECT_TRUE(empty.IsNull());
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    RCPtr<Tracked> fromNull(static_cast<Tracked*>(nullptr));
    EXPECT_TRUE(fromNull.IsNull());
    // The count lives in the object, so the pointer needs no control block or second member.
    EXPECT_EQ(sizeof(RCPtr<Tracked>), sizeof(void*));
    EXPECT_EQ(sizeof(ConstRCPtr<Tracked>), sizeof(void*));
}

TEST(RCPtrTest, AssigningTheSameObjectChangesNoCount)
{
    RCPtr<Tracked> p(new Tracked());
    Tracked* object = p.Get();
    RCPtr<Tracked> q(p);
    // Snapshots taken with two holders in place; the four assignments that follow must add to
    // neither.
    const int addRefs = object->addRefs;
    const int releases = object->releases;

    // A second name for p makes the assignment below a true self-assignment.
    auto& self = p;
    p = self;
    p.Assign(q);
    q = p;
    p = object;
    EXPECT_EQ(object->addRefs.load(), addRefs);
    EXPECT_EQ(object->releases.load(), releases);
    EXPECT_EQ(object->GetRefCount(), 2);

    // Self-assignment of the only holder does not destroy the object.
    q = nullptr;
    p = self;
    EXPECT_EQ(object->GetRefCount(), 1);

    RCPtr<Tracked> n1;
    RCPtr<Tracked> n2;
    n1 = n2;
    EXPECT_TRUE(n1.IsNull());
}

TEST(RCPtrTest, AssignTakesTheNewObjectBeforeReleasingTheOld)
{
    int destroyed = 0;
    RCPtr<Tracked> p(new Tracked(&destroyed));
    p->next = new Tracked(&destroyed);
    // Kept as a raw pointer because the assignment below destroys the first object and its next
    // member with it.
    Tracked* second = p->next.Get();

    // The second object is held only through the first, which this releases.
    p = p->next;
    // Taking first raises the second object from 1 to 2; releasing the first object then destroys
    // it, and its member's release brings the second back to 1. In the reverse order the second
    // object would already be gone when p tried to take it.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(p.Get(), second);
    EXPECT_EQ(second->GetRefCount(), 1);

    // Assigning null releases; assigning to a null pointer only adds.
    RCPtr<Tracked> other;
    other = p;
    EXPECT_EQ(second->GetRefCount(), 2);
    EXPECT_EQ(second->releases.load(), 1);   // the reference from the first object's member
    other = nullptr;
    EXPECT_EQ(second->GetRefCount(), 1);
    p = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(RCPtrTest, MovingHandsTheReferenceOver)
{
    RCPtr<Tracked> p(new Tracked());
    Tracked* object = p.Get();
    RCPtr<Tracked> q(std::move(p));
    // A moved-from pointer is null, so it can be read and reused.
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(object->GetRefCount(), 1);
    RCPtr<Tracked> r(new Tracked());
    r = std::move(q);
    EXPECT_EQ(r.Get(), object);
    EXPECT_EQ(object->GetRefCount(), 1);
    // Still the one AddRef made when p first took the object: neither move made another.
    EXPECT_EQ(object->addRefs.load(), 1);

    RCPtr<Tracked> same(r);
    same = std::move(r);   // both held the object: r's reference goes
    EXPECT_TRUE(r.IsNull());
    EXPECT_EQ(object->GetRefCount(), 1);

    ConstRCPtr<LRefCountedObject> base(std::move(same));
    EXPECT_EQ(object->GetRefCount(), 1);
    // The cast yields the address of the counted base, which need not equal that of the whole
    // object.
    EXPECT_EQ(base.Get(), static_cast<LRefCountedObject*>(object));
}

TEST(RCPtrTest, ConvertingToABaseReachesTheOneCountedPart)
{
    RCPtr<Derived> derived(new Derived());
    RCPtr<Tracked> tracked = derived;
    ConstRCPtr<LRefCountedObject> base = derived;
    ConstRCPtr<Tracked> constTracked = derived;
    // The four holders are derived, tracked, base and constTracked.
    EXPECT_EQ(derived->GetRefCount(), 4);
    EXPECT_TRUE(base == derived);
    EXPECT_EQ(base.Get(), static_cast<LRefCountedObject*>(derived.Get()));
    tracked = nullptr;
    base = nullptr;
    EXPECT_EQ(derived->GetRefCount(), 2);

    RCPtr<SecondBase> second(new SecondBase());
    RCPtr<LRefCountedObject> secondBase = second;
    // Both sides go through void pointers to compare raw addresses. Compared as typed pointers,
    // the derived one would first be converted to the base and the two would be equal.
    EXPECT_NE(static_cast<const void*>(secondBase.Get()), static_cast<const void*>(second.Get()));
    EXPECT_EQ(second->GetRefCount(), 2);
}

TEST(RCPtrTest, DynamicCastGivesNullOrTakesAReference)
{
    RCPtr<LRefCountedObject> base(new Derived());
    // The counted class is a virtual base of Derived, so going down needs dynamic_cast.
    auto* object = dynamic_cast<Derived*>(base.Get());
    EXPECT_EQ(object->GetRefCount(), 1);

    RCPtr<Derived> derived = DynamicCastRCPtr<Derived>(base);
    EXPECT_EQ(derived.Get(), object);
    EXPECT_EQ(object->GetRefCount(), 2);

    RCPtr<Other> other = DynamicCastRCPtr<Other>(base);
    EXPECT_TRUE(other.IsNull());
    // The failed cast took no reference, so the count stays at 2.
    EXPECT_EQ(object->GetRefCount(), 2);

    RCPtr<LRefCountedObject> null;
    EXPECT_TRUE(DynamicCastRCPtr<Derived>(null).IsNull());

    // From a ConstRCPtr: the result is writable.
    ConstRCPtr<LRefCountedObject> constBase(base);
    RCPtr<Tracked> tracked = DynamicCastRCPtr<Tracked>(constBase);
    EXPECT_EQ(tracked.Get(), object);
    // Held by base, derived, constBase and tracked.
    EXPECT_EQ(object->GetRefCount(), 4);

    RCPtr<Tracked> assigned;
    assigned.AssignDynamicCast(base);
    EXPECT_EQ(assigned.Get(), object);
    EXPECT_EQ(object->GetRefCount(), 5);
    // A failed cast still replaces the old value: assigned becomes null and gives its reference
    // back, taking the count from 5 to 4.
    assigned.AssignDynamicCast(RCPtr<LRefCountedObject>(new Other()));
    EXPECT_TRUE(assigned.IsNull());
    EXPECT_EQ(object->GetRefCount(), 4);
}

TEST(RCPtrTest, StaticCastAdjustsAddressesAndKeepsNull)
{
    RCPtr<SecondBase> second(new SecondBase());
    RCPtr<LRefCountedObject> base = StaticCastRCPtr<LRefCountedObject>(second);
    EXPECT_EQ(base.Get(), static_cast<LRefCountedObject*>(second.Get()));
    // The cast down has to undo the offset added on the way up to arrive at the same address.
    RCPtr<SecondBase> back = StaticCastRCPtr<SecondBase>(base);
    EXPECT_EQ(back.Get(), second.Get());
    EXPECT_EQ(second->GetRefCount(), 3);

    RCPtr<LRefCountedObject> null;
    // Null must stay null; shifting it by the base offset would give a bogus non-null address.
    EXPECT_TRUE(StaticCastRCPtr<SecondBase>(null).IsNull());

    RCPtr<Derived> derived(new Derived());
    RCPtr<Tracked> tracked;
    tracked.AssignCast(derived);
    EXPECT_EQ(tracked.Get(), derived.Get());
    EXPECT_EQ(derived->GetRefCount(), 2);
}

TEST(RCPtrTest, AnUnshareableObjectHeldOnceStays)
{
    Block::copiesMade = 0;
    auto* block = new Block("abc");
    // Set before p takes the object. The first holder brings the count to 1, which is not sharing,
    // so no copy is made.
    block->SetUnshareable(true);
    RCPtr<Block> p(block);
    EXPECT_EQ(p.Get(), block);
    EXPECT_EQ(block->GetRefCount(), 1);
    EXPECT_EQ(Block::copiesMade, 0);
}

TEST(RCPtrTest, ASecondHolderOfAnUnshareableObjectGetsAShareableCopy)
{
    Block::copiesMade = 0;
    RCPtr<Block> first(new Block("abc"));
    first->SetUnshareable(true);

    // Joining first would make the count 2, so second ends up with its own copy and first goes
    // back to 1.
    RCPtr<Block> second(first);
    EXPECT_EQ(Block::copiesMade, 1);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(second->text, "abc");
    EXPECT_TRUE(second->IsShareable());
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(first->GetRefCount(), 1);

    // By assignment, and through a base pointer.
    RCPtr<Block> third;
    third = first;
    EXPECT_EQ(Block::copiesMade, 2);
    EXPECT_NE(third.Get(), first.Get());
    // CreateCopy is virtual, so a Block is copied even though the pointer knows just the base
    // type.
    ConstRCPtr<LRefCountedObject> asBase(first);
    EXPECT_EQ(Block::copiesMade, 3);
    EXPECT_NE(asBase.Get(), static_cast<LRefCountedObject*>(first.Get()));
    EXPECT_EQ(first->GetRefCount(), 1);

    // Shareable again: sharing is the rule.
    first->SetUnshareable(false);
    RCPtr<Block> fourth(first);
    EXPECT_EQ(fourth.Get(), first.Get());
    EXPECT_EQ(Block::copiesMade, 3);
}

TEST(RCPtrTest, AFailingUnshareLeavesThePointerNullAndThrowsLogicError)
{
    // Runs once with a null copy and once with a copy of the wrong type; both must end in the same
    // exception.
    for (bool giveOther : {false, true})
    {
        SCOPED_TRACE(giveOther);
        int destroyed = 0;
        RCPtr<BadCopy> first(new BadCopy(giveOther, &destroyed));
        BadCopy* object = first.Get();
        object->SetUnshareable(true);

        RCPtr<BadCopy> second;
        try
        {
            second = first;
            ADD_FAILURE() << "no exception";
        }
        catch (const std::logic_error& e)
        {
            const std::string message = e.what();
            const std::string expected =
                "Logic Error : (anonymous namespace)::BadCopy : "
                "SV::ConstRCPtr<(anonymous namespace)::BadCopy,(anonymous namespace)::BadCopy *>::Unshare : "
                "src/framework/objectbase/RefCountedObject.h : Line ";
            // Compares just the part before the line number, so that edits moving code within the
            // header do not break the test.
            EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
            // A sideways cast from the standard exception to the library's own base; it works
            // because the exception is caught by reference and keeps its full type.
            const auto* base = dynamic_cast<const ExceptionBase*>(&e);
            ASSERT_NE(base, nullptr);
            EXPECT_STREQ(base->What(), e.what());
        }
        EXPECT_TRUE(second.IsNull());
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(destroyed, 0);

        // A constructor that fails the same way leaves nothing behind either.
        EXPECT_THROW(RCPtr<BadCopy> third(first), std::logic_error);
        // The destructor does not run for an object whose constructor throws, so the constructor
        // itself must have given back the reference it took.
        EXPECT_EQ(object->GetRefCount(), 1);
        first = nullptr;
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(RCPtrTest, ACopyThatThrowsLeavesEveryCountAsItWas)
{
    // The base CreateCopy throws; the pointer being built holds nothing afterwards.
    int destroyed = 0;
    RCPtr<Tracked> first(new Tracked(&destroyed));
    // Tracked does not override CreateCopy, so a second holder ends up in the base version, which
    // throws.
    first->SetUnshareable(true);
    try
    {
        RCPtr<Tracked> second(first);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("CreateCopy() not implemented for RefCountedObject"), std::string::npos);
    }
    EXPECT_EQ(first->GetRefCount(), 1);

    // By assignment: the pointer keeps the object and its reference; the old one is released.
    RCPtr<Tracked> other(new Tracked(&destroyed));
    EXPECT_THROW(other = first, std::logic_error);
    // The object destroyed is the one other held before the assignment.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(other.Get(), first.Get());
    EXPECT_EQ(first->GetRefCount(), 2);
    other = nullptr;
    first = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(RCPtrTest, CreateCopyAsCastsTheCopy)
{
    RCPtr<Block> block(new Block("xyz"));
    RCPtr<Block> copy = block->CreateCopyAs<Block>();
    ASSERT_FALSE(copy.IsNull());
    EXPECT_NE(copy.Get(), block.Get());
    EXPECT_EQ(copy->text, "xyz");
    EXPECT_EQ(copy->GetRefCount(), 1);
    // The copy is a Block, so casting it to Other gives null and no exception.
    EXPECT_TRUE(block->CreateCopyAs<Other>().IsNull());
}

TEST(RCPtrTest, DetachAndAttachMoveAReferenceByHand)
{
    int destroyed = 0;
    RCPtr<Tracked> p(new Tracked(&destroyed));
    // Gives up the reference without releasing it, so raw now stands for a count of 1 that has to
    // be handed on or released by hand.
    Tracked* raw = p.Detach();
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(raw->GetRefCount(), 1);
    RCPtr<Tracked> q;
    // Takes over that reference without an AddRef; adding one would leave the object at 2 with a
    // single holder.
    q.Attach(raw);
    EXPECT_EQ(raw->GetRefCount(), 1);
    // Attaching null still releases what was held, here the last reference.
    q.Attach(nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST(RCPtrTest, ThreadsShareObjectsNotPointers)
{
    int destroyed = 0;
    RCPtr<Tracked> shared(new Tracked(&destroyed));
    Tracked* object = shared.Get();
    // Holds the threads back until all four exist, so that their loops overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // Captured by value, so each thread copies from a pointer of its own; just the object and
        // its count are shared.
        threads.emplace_back([&go, shared] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 20000; ++i)
            {
                RCPtr<Tracked> copy(shared);
                ConstRCPtr<LRefCountedObject> base(copy);
                // Dropped before base, so the two references end in the order they were taken.
                copy = nullptr;
            }
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
    // The threads' captured pointers are gone as well, leaving shared as the one holder.
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);

    // The last release may come from any thread.
    std::thread last([p = std::move(shared)]() mutable { p = nullptr; });
    // The counter is a plain int, so it may be read only after the join has ordered the other
    // thread's write before it.
    last.join();
    EXPECT_EQ(destroyed, 1);
}
