/*
 * Finds or creates named centres, each of which is both a distributor and the queue that delivers
 * through it, and keeps them in one process-wide manager. A new centre holds a reference on
 * itself, booked as a self-reference; CanDestroy clears the receivers and the queue, then takes
 * that booking back before the base class decides. The manager's mutex covers lookup and creation
 * as one step, but a pump pass holds it only while fetching a centre, so receivers run without it.
 */
#include "framework/runtime/NotificationCenter.h"

#include <string_view>
#include <utility>

namespace SV
{

namespace
{

std::u16string_view TextOf(const WideString& text)
{
    // A string_view built from a null pointer is undefined behaviour, so a string without a buffer
    // becomes an empty view. The view borrows the buffer and must not outlive the string.
    const char16_t* data = text.GetData();
    return data != nullptr ? std::u16string_view(data) : std::u16string_view();
}

struct ManagerState
{
    Mutex lock;
    RCPtr<LNotificationCenterManager> instance;
};

// Built on first use and never destroyed: the manager is released
// explicitly (ReleaseInstance), never by the exit of the process.
ManagerState& GetManagerState()
{
    static ManagerState* const state = new ManagerState();
    return *state;
}

} // namespace

const WideString& GetDefaultNotificationCenterName()
{
    static const WideString* const name = new WideString(u"application");
    return *name;
}

RCPtr<LNotificationCenter> GetNotificationCenter()
{
    return LNotificationCenterManager::GetInstance()->FindOrCreateCenter(GetDefaultNotificationCenterName());
}

// ---------------------------------------------------------------------------
// LNotificationCenter

LNotificationCenter::LNotificationCenter(const WideString& name) : mName(name) {}

LNotificationCenter::~LNotificationCenter() = default;

RCPtr<LNotificationCenter> LNotificationCenter::Create(const WideString& name)
{
    return Initialize(RCPtr<LNotificationCenter>(new LNotificationCenter(name)));
}

RCPtr<LNotificationCenter> LNotificationCenter::Initialize(RCPtr<LNotificationCenter> center)
{
    if (!center)
        return center;
    // The booking is made only when the queue really took its reference; otherwise CanDestroy
    // would subtract something that was never added.
    if (center->AttachDistributor(RCPtr<LNotificationDistributor>(center)) == S_OK)
    {
        center->AdjustSelfRefCount(+1);
        center->mSelfDistributorCounted.store(true, std::memory_order_release);
    }
    return center;
}

SVRESULT LNotificationCenter::CanDestroy()
{
    try
    {
        RemoveAllClients();
        Shutdown();
    }
    catch (...)
    {
        // A receiver that threw while unregistering: the centre stays as it
        // is, and the next final release tries again.
        return E_FAIL;
    }
    // The exchange makes the subtraction happen once, even if CanDestroy runs again after a
    // refused destruction. It has to precede the base test, which counts the remaining
    // self-references.
    if (mSelfDistributorCounted.exchange(false, std::memory_order_acq_rel))
        AdjustSelfRefCount(-1);
    return LRefCountedObject::CanDestroy();
}

// ---------------------------------------------------------------------------
// LNotificationCenterManager

LNotificationCenterManager::LNotificationCenterManager() = default;

LNotificationCenterManager::~LNotificationCenterManager() = default;

RCPtr<LNotificationCenterManager> LNotificationCenterManager::GetInstance()
{
    ManagerState& state = GetManagerState();
    MutexGuard guard(state.lock);
    if (!state.instance)
        state.instance = RCPtr<LNotificationCenterManager>(new LNotificationCenterManager());
    return state.instance;
}

void LNotificationCenterManager::ReleaseInstance()
{
    RCPtr<LNotificationCenterManager> instance;
    {
        ManagerState& state = GetManagerState();
        MutexGuard guard(state.lock);
        instance = std::move(state.instance);
    }
    // Released with no lock held: the centres' receivers run now.
}

RCPtr<LNotificationCenter> LNotificationCenterManager::FindCenter(const WideString& name) const
{
    const std::u16string_view text = TextOf(name);
    MutexGuard guard(mMutex);
    const int count = mCenters.GetCount();
    for (int i = 0; i < count; ++i)
    {
        const RCPtr<LNotificationCenter>& center = mCenters.GetItem(static_cast<unsigned>(i));
        // Comparing the buffer pointers first saves the text comparison when both strings share
        // one buffer.
        if (center->GetName().GetData() == name.GetData() || TextOf(center->GetName()) == text)
            return center;
    }
    return RCPtr<LNotificationCenter>();
}

RCPtr<LNotificationCenter> LNotificationCenterManager::FindOrCreateCenter(const WideString& name)
{
    if (TextOf(name).empty())
        return RCPtr<LNotificationCenter>();
    // Held from the search to the append, so two threads asking for the same name cannot both
    // create it. FindCenter locks the same mutex again, so it must stay re-entrant.
    MutexGuard guard(mMutex);
    RCPtr<LNotificationCenter> center = FindCenter(name);
    if (center)
        return center;
    center = LNotificationCenter::Create(name);
    mCenters.AddItem(center);
    return center;
}

bool LNotificationCenterManager::ProcessAll(bool idle)
{
    bool pending = false;
    int index;
    {
        MutexGuard guard(mMutex);
        // The walk starts at the last centre present now. With three centres it visits 2, 1, 0;
        // one that a receiver appends at 3 waits for the next pass.
        index = mCenters.GetCount() - 1;
    }
    for (; index >= 0; --index)
    {
        RCPtr<LNotificationCenter> center;
        {
            MutexGuard guard(mMutex);
            if (index < mCenters.GetCount())
                center = mCenters.GetItem(static_cast<unsigned>(index));
        }
        // The counted pointer keeps the centre alive through Process, and a centre already found
        // pending does not stop the others from being processed.
        if (center && center->Process(idle))
            pending = true;
    }
    return pending;
}

int LNotificationCenterManager::GetCenterCount() const
{
    MutexGuard guard(mMutex);
    return mCenters.GetCount();
}

} // namespace SV
