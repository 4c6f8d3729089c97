/*
 * Checks the counted base class and the small classes built on it. An object has a reference count
 * and a self count, the latter for references that exist because of its own registrations; the
 * difference is the number of outside holders. When a release finds one outside reference beside
 * self-references, it calls CanDestroy, where Client may drop its registrations, and the object
 * goes if nothing else holds it. Registration must raise the reference count before the self
 * count, and removal from another thread's view must lower them in the opposite order. The
 * remaining tests cover holders, tags, wrappers and text forms.
 */
#include "framework/objectbase/RefCountedObject.h"

#include "framework/objectbase/String.h"
#include "framework/objectbase/WrapperStringable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace SV;

namespace
{

// Holds counted pointers to its clients, like a notification distributor's
// registrations.
class Registrar
{
public:
    // Building the RCPtr from the raw pointer takes the reference that the registration stands
    // for.
    void Add(LRefCountedObject* client) { mHeld.emplace_back(client); }
    // Drops the newest entry, and with it a reference, so this can re-enter the client's Release.
    // The list must not be empty.
    void RemoveOne() { mHeld.pop_back(); }
    bool Empty() const { return mHeld.empty(); }

private:
    std::vector<RCPtr<LRefCountedObject>> mHeld;
};

enum class DropMode
{
    Nothing,            // CanDestroy drops nothing
    UnregisterAll,      // self count lowered first, then every registration released
    ReleaseThenAdjust,  // each registration released, then the self count lowered
};

// Kept outside the client so that the numbers can still be read after it is destroyed.
struct Counters
{
    int destroyed = 0;
    int canDestroyCalls = 0;
};

// A client whose registrations hold self-references.
class Client : public virtual LRefCountedObject
{
public:
    Client(DropMode mode, Counters* counters) : mMode(mode), mCounters(counters) {}
    ~Client() override { ++mCounters->destroyed; }

    // The registrar's reference and the self count rise by one each, so the number of outside
    // references stays the same. Registering at a count of 1 gives 2 and 1, still one outside
    // holder.
    void Register(Registrar& registrar)
    {
        registrar.Add(this);
        AdjustSelfRefCount(+1);
        mRegistrations.push_back(&registrar);
    }

    // Runs inside the last outside Release, while the reference being released is still counted.
    // It drops registrations according to the mode and leaves the verdict to the base, which looks
    // at the counts that remain.
    SVRESULT CanDestroy() override
    {
        ++mCounters->canDestroyCalls;
        if (mMode == DropMode::UnregisterAll && !mRegistrations.empty())
        {
            // The size is cast before it is negated because it is unsigned: 3 registrations must
            // give -3, not a huge positive number.
            AdjustSelfRefCount(-static_cast<int32_t>(mRegistrations.size()));
            // Adds a temporary reference for the loop. With three registrations the count goes
            // from 4 to 5, down to 2 as they are removed, and to 1 when this pointer leaves the
            // block, so the base finds just the reference being released.
            RCPtr<Client> self(this);
            while (!mRegistrations.empty())
            {
                mRegistrations.back()->RemoveOne();
                mRegistrations.pop_back();
            }
        }
        else if (mMode == DropMode::ReleaseThenAdjust)
        {
            // With three registrations the count and self count run 4/3, 3/3, 3/2, 2/2, 2/1, 1/1,
            // 1/0. Each nested release starts at a difference of 1, and the last pair is what the
            // base accepts.
            while (!mRegistrations.empty())
            {
                mRegistrations.back()->RemoveOne();
                mRegistrations.pop_back();
                AdjustSelfRefCount(-1);
            }
        }
        return LRefCountedObject::CanDestroy();
    }

private:
    DropMode mMode;
    Counters* mCounters;
    // Raw pointers with one entry per Register call, so the registrars must outlive the client.
    std::vector<Registrar*> mRegistrations;
};

class Plain : public virtual LRefCountedObject
{
public:
    explicit Plain(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    // Names the base explicitly because a hand-written copy constructor would otherwise
    // default-construct it. The counter pointer is copied too, so the death of a copy is counted
    // in the same place.
    Plain(const Plain& other) : LRefCountedObject(other), value(other.value), mDestroyed(other.mDestroyed) {}
    Plain& operator=(const Plain&) = default;
    ~Plain() override
    {
        if (mDestroyed != nullptr)
            ++*mDestroyed;
    }
    int value = 0;

private:
    int* mDestroyed;
};

// A message without its source path and line parts.
std::string Head(const std::exception& e)
{
    const std::string message = e.what();
    // The check for 0 below matters because line - 1 would wrap around and make the second search
    // start at the end.
    const auto line = message.rfind(" : Line ");
    if (line == std::string::npos || line == 0)
        return message;
    const auto file = message.rfind(" : ", line - 1);
    return file == std::string::npos ? message : message.substr(0, file);
}

std::u16string Text(const WideString& text)
{
    // Passes the length explicitly, so the result does not depend on a terminator.
    return std::u16string(text.GetData(), text.GetLength());
}

} // namespace

TEST(RefCountedObjectTest, FreshObjectCountsFromZeroAndGoesAtZero)
{
    int destroyed = 0;
    auto* object = new Plain(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 0);
    EXPECT_EQ(object->GetSelfRefCount(), 0);
    EXPECT_TRUE(object->IsShareable());
    EXPECT_FALSE(object->IsCanDestroyGuardSet());
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    // Returns 0 although the object no longer exists; from here on the raw pointer must not be
    // used.
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(destroyed, 1);

    {
        RCPtr<Plain> held(new Plain(&destroyed));
        EXPECT_EQ(held->GetRefCount(), 1);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(RefCountedObjectTest, CopiesStartWithFreshCounts)
{
    RCPtr<Plain> original(new Plain());
    original->value = 7;
    // Gives the original a reference count, a self count and a flag that differ from a fresh
    // object's, so that copying one of them would show.
    original->AdjustSelfRefCount(+1);
    original->SetUnshareable(true);
    Plain copy(*original);
    EXPECT_EQ(copy.value, 7);
    EXPECT_EQ(copy.GetRefCount(), 0);
    EXPECT_EQ(copy.GetSelfRefCount(), 0);
    EXPECT_TRUE(copy.IsShareable());
    copy = *original;
    EXPECT_EQ(copy.GetRefCount(), 0);
    EXPECT_EQ(copy.GetSelfRefCount(), 0);
    EXPECT_TRUE(copy.IsShareable());   // assignment copies no count and no flag either
    // Undone before original lets go, so its last release finds a count of 1 with no
    // self-reference.
    original->AdjustSelfRefCount(-1);
    original->SetUnshareable(false);
}

TEST(RefCountedObjectTest, ReleaseOfASharedObjectOnlyDecrements)
{
    Counters counters;
    // Declared before the pointers and so destroyed after them: the last release runs CanDestroy,
    // which calls back into the registrar.
    Registrar registrar;
    auto* client = new Client(DropMode::UnregisterAll, &counters);
    RCPtr<Client> first(client);
    RCPtr<Client> second(client);
    EXPECT_EQ(client->GetRefCount(), 2);
    EXPECT_EQ(client->Release(), 1);   // second's reference, given back by hand
    // Makes second forget the object without releasing it, since its reference was already given
    // back above; otherwise it would be released twice.
    second.Detach();
    EXPECT_EQ(counters.canDestroyCalls, 0);

    // With a registration, a release that leaves two outside references does not ask either.
    client->Register(registrar);
    // The count goes from 2 to 3 and back with a self count of 1. The release therefore starts
    // from two outside references, and CanDestroy is not called.
    second = first;
    second = nullptr;
    EXPECT_EQ(client->GetRefCount(), 2);
    EXPECT_EQ(counters.canDestroyCalls, 0);
    EXPECT_EQ(counters.destroyed, 0);
}

TEST(RefCountedObjectTest, LastOutsideReleaseLetsTheObjectDropItsRegistrations)
{
    // UnregisterAll lowers the self count first (nested releases only decrement);
    // ReleaseThenAdjust makes every nested Release meet refCount - selfRefCount == 1,
    // which the guard keeps from asking CanDestroy again.
    for (DropMode mode : {DropMode::UnregisterAll, DropMode::ReleaseThenAdjust})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        Counters counters;
        Registrar a;
        Registrar b;
        Registrar c;
        auto* client = new Client(mode, &counters);
        // A reference held by hand, so that the return value of the last Release can be checked.
        EXPECT_EQ(client->AddRef(), 1);
        client->Register(a);
        client->Register(b);
        client->Register(c);
        // One outside reference plus three registrations; the difference of 1 makes the next
        // Release call CanDestroy.
        EXPECT_EQ(client->GetRefCount(), 4);
        EXPECT_EQ(client->GetSelfRefCount(), 3);

        EXPECT_EQ(client->Release(), 0);
        EXPECT_EQ(counters.canDestroyCalls, 1);
        EXPECT_EQ(counters.destroyed, 1);
        EXPECT_TRUE(a.Empty());
        EXPECT_TRUE(b.Empty());
        EXPECT_TRUE(c.Empty());
    }
}

TEST(RefCountedObjectTest, ObjectThatDropsNothingSurvivesAndIsAskedAgain)
{
    Counters counters;
    Registrar a;
    Registrar b;
    auto* client = new Client(DropMode::Nothing, &counters);
    RCPtr<Client> outside(client);
    client->Register(a);
    client->Register(b);
    ASSERT_EQ(client->GetRefCount(), 3);

    // Released at 3 with a self count of 2, so CanDestroy is called. It drops nothing and the base
    // refuses, so the count just falls to 2.
    outside = nullptr;
    EXPECT_EQ(counters.destroyed, 0);
    EXPECT_EQ(counters.canDestroyCalls, 1);
    EXPECT_EQ(client->GetRefCount(), 2);
    // The guard must be cleared after a refusal, or later releases would never ask again.
    EXPECT_FALSE(client->IsCanDestroyGuardSet());

    // A new outside reference and its release: asked again.
    outside = client;
    outside = nullptr;
    EXPECT_EQ(counters.canDestroyCalls, 2);
    EXPECT_EQ(client->GetRefCount(), 2);

    // The registrars let go, each lowering the self count with its release.
    // Only self-references are left when the first goes, so it is asked once more.
    client->AdjustSelfRefCount(-1);
    // The self count is already down to 1, so this release at a count of 2 looks like the last
    // outside one. CanDestroy is called and refuses, because another reference remains.
    a.RemoveOne();
    EXPECT_EQ(counters.destroyed, 0);
    EXPECT_EQ(counters.canDestroyCalls, 3);
    client->AdjustSelfRefCount(-1);
    b.RemoveOne();
    EXPECT_EQ(counters.destroyed, 1);
    // Still 3: this release found a count of 1, which destroys the object without asking.
    EXPECT_EQ(counters.canDestroyCalls, 3);
}

TEST(RefCountedObjectTest, DefaultCanDestroyTest)
{
    RCPtr<Plain> object(new Plain());
    // The base agrees at a count of 1 with a self count of 0. The cases below refuse at 2 and 0,
    // at 1 and 1, and at 0 and 0.
    EXPECT_EQ(object->CanDestroy(), S_OK);
    RCPtr<Plain> second = object;
    EXPECT_EQ(object->CanDestroy(), E_FAIL);
    second = nullptr;
    // Returns the self count from before the change, hence 0 here and 1 when it is lowered again.
    EXPECT_EQ(object->AdjustSelfRefCount(+1), 0);
    EXPECT_EQ(object->CanDestroy(), E_FAIL);
    EXPECT_EQ(object->AdjustSelfRefCount(-1), 1);
    EXPECT_EQ(object->CanDestroy(), S_OK);

    Plain unheld;
    EXPECT_EQ(unheld.CanDestroy(), E_FAIL);
}

TEST(RefCountedObjectTest, SetUnshareableOnlyWhileHeldAtMostOnce)
{
    Plain unheld;
    unheld.SetUnshareable(true);
    EXPECT_FALSE(unheld.IsShareable());
    unheld.SetUnshareable(false);
    EXPECT_TRUE(unheld.IsShareable());

    RCPtr<Plain> object(new Plain());
    object->SetUnshareable(true);
    EXPECT_FALSE(object->IsShareable());
    // Cleared before the object is shared below; otherwise the second pointer would ask for a
    // copy, and Plain has no CreateCopy of its own.
    object->SetUnshareable(false);

    RCPtr<Plain> second = object;
    try
    {
        // Two pointers hold the object now, and marking it unshareable would contradict that, so
        // the call throws and leaves the flag alone.
        object->SetUnshareable(true);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(Head(e), "Runtime Error : SV::LRefCountedObject::SetUnshareable");
    }
    EXPECT_TRUE(object->IsShareable());
    // Clearing the flag is allowed at a count of 2 as well, since it restricts nobody.
    EXPECT_NO_THROW(object->SetUnshareable(false));
    EXPECT_TRUE(object->IsShareable());
}

TEST(RefCountedObjectTest, UndoAndCreateCopyOfTheBaseThrowLogicErrors)
{
    RCPtr<Plain> object(new Plain());
    try
    {
        object->Undo();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(Head(e), "Logic Error : Undo() not implemented for RefCountedObject : SV::LRefCountedObject::Undo");
    }
    try
    {
        (void)object->CreateCopy();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(Head(e),
                  "Logic Error : CreateCopy() not implemented for RefCountedObject : SV::LRefCountedObject::CreateCopy");
    }
    // Neither exception may leave a stray reference behind.
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST(RefCountedObjectTest, TypeNamesAreDemangled)
{
    EXPECT_EQ(GetTypeName(typeid(LRefCountedObject)), "SV::LRefCountedObject");
    EXPECT_EQ(GetTypeName(typeid(LHolder<int>)), "SV::LHolder<int>");
}

TEST(BuildingBlockTest, HolderStartsAtZeroOrTheGivenValue)
{
    auto flag = LHolder<bool>::Create();
    EXPECT_FALSE(flag->Get());
    EXPECT_EQ(flag->GetRefCount(), 1);
    auto count = LHolder<unsigned int>::Create();
    EXPECT_EQ(count->Get(), 0u);
    auto index = LHolder<int>::Create(-3);
    EXPECT_EQ(index->Get(), -3);
    index->Set(5);
    EXPECT_EQ(index->Get(), 5);
    // The non-const Get returns a reference, so it can be assigned to; the cast below picks the
    // const overload.
    index->Get() = 6;
    EXPECT_EQ(static_cast<const LHolder<int>&>(*index).Get(), 6);
}

TEST(BuildingBlockTest, TaggableObjectReleasesItsTag)
{
    int destroyed = 0;
    RCPtr<Plain> tag(new Plain(&destroyed));
    {
        RCPtr<LTaggableObject> taggable(new LTaggableObject());
        EXPECT_TRUE(taggable->GetTag().IsNull());
        taggable->SetTag(tag);
        EXPECT_EQ(tag->GetRefCount(), 2);
        EXPECT_EQ(taggable->GetTag().Get(), tag.Get());
    }
    // Destroying the taggable object released its reference, leaving just the test's own.
    EXPECT_EQ(tag->GetRefCount(), 1);
    tag = nullptr;
    EXPECT_EQ(destroyed, 1);
}

namespace
{
struct Value
{
    Value() = default;
    // Written by hand to count copies, so it must copy the numbers itself. Declaring it also
    // removes the implicit move constructor, so a move would be counted as a copy.
    Value(const Value& other) : numbers(other.numbers) { ++copies; }
    virtual ~Value() { ++destroyedValues; }
    std::vector<int> numbers;
    static int copies;
    static int destroyedValues;
};
int Value::copies = 0;
int Value::destroyedValues = 0;
} // namespace

TEST(BuildingBlockTest, WrapperIsTheValueFirstAndSharedByCount)
{
    Value value;
    value.numbers = {1, 2, 3};
    // Reset after value is set up, so that just the wrapper's work is counted.
    Value::copies = 0;
    Value::destroyedValues = 0;
    {
        RCPtr<LWrapper<Value>> wrapped = LWrapper<Value>::Create(value);
        EXPECT_EQ(Value::copies, 1);
        EXPECT_EQ(wrapped->numbers, value.numbers);
        // Equal raw addresses show that the value sits at the very start of the wrapper.
        EXPECT_EQ(static_cast<void*>(static_cast<Value*>(wrapped.Get())), static_cast<void*>(wrapped.Get()));
        EXPECT_EQ(wrapped->GetRefCount(), 1);
        RCPtr<LRefCountedObject> asBase = wrapped;
        EXPECT_EQ(wrapped->GetRefCount(), 2);
        wrapped = nullptr;
        // asBase still holds the wrapper; the value goes when that pointer leaves the block.
        EXPECT_EQ(Value::destroyedValues, 0);
        // Deleting through the counted base destroys the value too.
    }
    EXPECT_EQ(Value::destroyedValues, 1);

    // The second template argument replaces the counted base, which is how this wrapper gains a
    // tag.
    auto empty = LWrapper<Value, LTaggableObject>::Create();
    EXPECT_TRUE(empty->numbers.empty());
    EXPECT_TRUE(empty->GetTag().IsNull());
}

TEST(TextFormTest, DefaultIsTheTypeNameText)
{
    auto holder = LHolder<int>::Create(4);
    EXPECT_EQ(Text(holder->ToString()),
              u"LRefCountedObject::ToString() not overridden. Returning TypeName: SV::LHolder<int>");

    auto wrapper = LWrapper<Value>::Create();
    RCPtr<LRefCountedObject> asBase = wrapper;
    // The text is built from the object's real type, so asking through the base still names the
    // wrapper, including its defaulted second argument.
    EXPECT_EQ(Text(asBase->ToString()), u"LRefCountedObject::ToString() not overridden. Returning TypeName: "
                                        u"SV::LWrapper<(anonymous namespace)::Value, SV::LRefCountedObject>");
}

TEST(TextFormTest, ATextObjectIsItsText)
{
    const WideString text(u"Preset 12 \u00e9");
    RCPtr<LWrapperStringable> item = LWrapperStringable::Create(text);
    EXPECT_EQ(item->GetRefCount(), 1);
    EXPECT_EQ(Text(item->ToString()), u"Preset 12 \u00e9");
    const WideString& asText = *item;   // the text comes first
    EXPECT_EQ(Text(asText), u"Preset 12 \u00e9");
    EXPECT_TRUE(item->GetTag().IsNull());

    RCPtr<LRefCountedObject> asBase = item;
    // The free function accepts a null pointer and gives empty text for it, as checked below; the
    // member function needs an object.
    EXPECT_EQ(Text(ToString(asBase)), u"Preset 12 \u00e9");
    EXPECT_EQ(Text(asBase->ToString()), u"Preset 12 \u00e9");
    EXPECT_EQ(DynamicCastRCPtr<LWrapperStringable>(asBase).Get(), item.Get());

    RCPtr<LRefCountedObject> null;
    EXPECT_TRUE(ToString(null).IsEmpty());
    EXPECT_TRUE(LWrapperStringable::Create()->ToString().IsEmpty());
}

namespace
{
// Counts how often it was asked to drop what it holds on itself.
class AskedToDrop : public virtual LRefCountedObject
{
public:
    SVRESULT CanDestroy() override
    {
        // Relaxed order is enough because the total is read after both threads have been joined.
        mAsked.fetch_add(1, std::memory_order_relaxed);
        return LRefCountedObject::CanDestroy();
    }
    std::atomic<int> mAsked{0};
};
} // namespace

// One thread registers and unregisters the object with a stand-in bus (a
// reference the bus holds, counted as a self-reference) while it keeps its own
// reference; another thread keeps taking and dropping references, as a bus
// delivering to it would.  Every release on the second thread happens while two
// outside references exist, so the object must never be asked to drop its
// registrations, however the two threads interleave.
TEST(RefCountedObjectStressTest, RegistrationsOnOneThreadNeverLookLikeTheLastReleaseOnAnother)
{
    RCPtr<AskedToDrop> object(new AskedToDrop);
    std::atomic<bool> stop{false};
    std::thread registrar([&] {
        for (int i = 0; i < 200000; ++i)
        {
            // The reference goes up before the self count, and below the self count goes down
            // before the reference. Count and self count run 1/0, 2/0, 2/1, 3/1, 3/2, 3/1, 2/1,
            // 2/0, 1/0, so the difference never falls below 1 and the other thread's own reference
            // makes it at least 2. Raising the self count first would give 1/1, and a release on
            // the other thread at 2/1 would then call CanDestroy.
            object->AddRef(); // the bus's reference
            object->AdjustSelfRefCount(+1);
            object->AddRef(); // a second registration
            object->AdjustSelfRefCount(+1);
            object->AdjustSelfRefCount(-1);
            object->Release();
            object->AdjustSelfRefCount(-1);
            object->Release();
        }
        // Set after the loop, so the other thread keeps taking and dropping references for as long
        // as registrations change.
        stop.store(true);
    });
    std::thread deliverer([&] {
        while (!stop.load())
        {
            object->AddRef();
            object->Release();
        }
    });
    registrar.join();
    deliverer.join();
    EXPECT_EQ(object->mAsked.load(), 0);
    // The paired calls cancel out, leaving just the reference held by object.
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->GetSelfRefCount(), 0);
}
