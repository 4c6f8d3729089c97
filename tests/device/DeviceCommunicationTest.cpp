// The device communication of this platform: no device library, so every
// library operation answers "no library"; the operations that answer by
// themselves (-2, -4, -9, -10) and the delivery to the receiver.
#include "device/DeviceCommunication.h"
#include "device/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using DeviceTest::Bytes;

// Keeps a copy of each delivery in order. It has no lock, so it suits only tests that deliver on
// their own thread; the test with threads uses BlockingReceiver.
class RecordingReceiver : public DeviceCommunicationReceiver
{
public:
    void OnParamValues(const SV::ParamValues& values) override { received.push_back(values); }
    SV::SVRESULT OnDeviceRequest(int32_t, int32_t, int32_t) override { return SV::E_FAIL; }

    std::vector<SV::ParamValues> received;
};

using Communication = SV::LDeviceCommunicationInterfaceT<1>;

// Each out argument is given a recognisable value before its call, so the checks can tell an
// untouched argument from one that was cleared or written.
TEST(NullDeviceCommunication, EveryLibraryOperationAnswersNoLibrary)
{
    SV::RCPtr<Communication> communication = Communication::Create();
    const SV::Variant device(static_cast<int32_t>(1));
    SV::Array<SV::GUID> filter;
    SV::Array<SV::Variant> devices;
    devices.AddItem(device);

    EXPECT_EQ(communication->GetInterfaceType(), 1);
    EXPECT_EQ(communication->Open(), SV::E_FAIL);
    EXPECT_TRUE(communication->IsAvailable());
    EXPECT_EQ(communication->ExtendedOperation(0), SV::E_FAIL);

    // The long overload is the polling search. Both FindRemoteDevices forms fail without touching
    // the list, so the one device added above has to survive them.
    EXPECT_EQ(communication->FindRemoteDevices(filter, devices, 0, 0, 1, 1, 0, 0), -1);
    EXPECT_EQ(devices.GetCount(), 1) << "the polling search leaves the list";
    EXPECT_EQ(communication->FindRemoteDevices(filter, devices), -1);
    EXPECT_EQ(devices.GetCount(), 1);
    EXPECT_EQ(communication->FindDevices(filter, devices), -1);
    EXPECT_EQ(devices.GetCount(), 0) << "FindDevices empties its out list first";

    EXPECT_EQ(communication->ConnectDevice(device), -1);
    EXPECT_TRUE(communication->GetRememberedDevice().IsEmpty());
    EXPECT_EQ(communication->DisconnectDevice(), -1);
    EXPECT_FALSE(communication->IsDeviceConnected(1, 500));
    // Filled with a device beforehand, so that a failing call that cleared or replaced it would be
    // noticed.
    SV::Variant connected = device;
    EXPECT_EQ(communication->IsConnected(connected), -1);
    EXPECT_EQ(connected, device) << "out unchanged";

    SV::ParamRanges ranges;
    EXPECT_EQ(communication->RequestParamRanges(ranges), -1);
    EXPECT_EQ(communication->RequestParamValues(SV::ParamDescriptors()), -1);
    EXPECT_EQ(communication->RequestParamValues(SV::ParamDescriptor(5)), -1);
    EXPECT_EQ(communication->GetParamRanges(0, 0), -1);
    EXPECT_EQ(communication->GetParamValues(0, 0), -1);
    EXPECT_EQ(communication->SetParamValues(0), -1);
    uint8_t record[SV::LDeviceCommunicationBase::DeviceInfoSize] = {};
    EXPECT_EQ(communication->GetDeviceInfo(device, record), -1);

    // Starts with one byte in it, so the empty value checked after the failed read shows that
    // GetParamValue clears its out argument.
    SV::Variant value = Bytes({1});
    // The failure code depends on the route: a descriptor with id 5 gives E_FAIL, while id -8 and
    // the overloads without a descriptor give -1. Callers that compare codes must not treat the
    // two as one.
    EXPECT_EQ(communication->SetParamValue(SV::ParamDescriptor(5), Bytes({1})), SV::E_FAIL);
    EXPECT_EQ(communication->GetParamValue(SV::ParamDescriptor(5), value), SV::E_FAIL);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(communication->GetParamValue(SV::ParamDescriptor(-8), value), -1);
    EXPECT_EQ(communication->SetParamValue(SV::ParamDescriptor(-8), Bytes({1})), -1);
    EXPECT_EQ(communication->GetParamValue(value), -1);
    EXPECT_EQ(communication->SetParamValue(Bytes({1})), -1);
    // Starts at 9 so that the 0 found afterwards must have been written by the call.
    int32_t index = 9;
    EXPECT_EQ(communication->GetIdentityIndex(index), 0);
    EXPECT_EQ(index, 0);
}

// These ids are answered without a device or a receiver. One variant is reused for all three
// reads, so each answer has to replace both type and value of the one before.
TEST(NullDeviceCommunication, AnswersTheDeviceEventAndTheIdentityTexts)
{
    SV::RCPtr<Communication> communication = Communication::Create();
    SV::Variant value;
    EXPECT_EQ(communication->GetParamValue(SV::ParamDescriptor(-2), value), 0);
    EXPECT_EQ(value, SV::Variant(true));
    EXPECT_EQ(communication->GetParamValue(SV::ParamDescriptor(-9), value), 0);
    // The type is checked before GetString is used, because the same variant held a boolean a
    // moment ago.
    EXPECT_EQ(value.GetType(), SV::VariantType::String);
    EXPECT_EQ(std::string(value.GetString()), "Sorvane");
    EXPECT_EQ(communication->GetParamValue(SV::ParamDescriptor(-10), value), 0);
    EXPECT_EQ(std::string(value.GetString()), "Velunar Pro 49 Preset Editor");
}

TEST(NullDeviceCommunication, RefreshEchoesToTheReceiverOnTheCallingThread)
{
    SV::RCPtr<Communication> communication = Communication::Create();
    RecordingReceiver receiver;
    EXPECT_FALSE(communication->Refresh(7)) << "no receiver";
    // Setting id -4 takes the same path as Refresh, so without a receiver it fails as well.
    EXPECT_EQ(communication->SetParamValue(SV::ParamDescriptor(-4), SV::Variant(static_cast<int64_t>(7))),
              SV::E_FAIL);

    communication->SetReceiver(&receiver);
    EXPECT_EQ(communication->GetReceiver(), &receiver);
    EXPECT_TRUE(communication->Refresh(7)) << "the echo runs whether enabled or not";
    EXPECT_EQ(communication->SetParamValue(SV::ParamDescriptor(-4), SV::Variant(static_cast<int64_t>(8))), 0);
    // Refresh(7) and setting id -4 to 8 deliver once each. Both run on this thread, so the count
    // can be read without waiting.
    ASSERT_EQ(receiver.received.size(), 2u);

    SV::Variant value;
    SV::Variant qualifier;
    int32_t id = 0;
    ASSERT_EQ(receiver.received[0].GetCount(), 1u);
    ASSERT_EQ(receiver.received[0].GetAt(0, value, id, qualifier), 0);
    EXPECT_EQ(id, -4);
    EXPECT_TRUE(qualifier.IsEmpty());
    // The echo is a list of two items, the 64-bit number that was passed in and then true:
    // Refresh(7) arrives as {7, true} under id -4.
    const SV::Variant items[2] = {SV::Variant(static_cast<int64_t>(7)), SV::Variant(true)};
    SV::Variant echo;
    echo.SetList(items, 2);
    EXPECT_EQ(value, echo);
    // The receiver is declared after the communication and is destroyed first, so it is detached
    // before the pointer to it would dangle.
    communication->SetReceiver(nullptr);
}

// Delivery needs both a receiver and the enabled flag. The steps go through neither, receiver
// only, both, and disabled again; just the third may reach the receiver.
TEST(NullDeviceCommunication, DeliversOnlyWhileEnabledWithAReceiver)
{
    SV::RCPtr<Communication> communication = Communication::Create();
    RecordingReceiver receiver;
    SV::ParamValues values;
    values.SetSingle(SV::ParamDescriptor(3), Bytes({1}));

    EXPECT_FALSE(communication->DeliverParamValues(values)) << "disabled, no receiver";
    communication->SetReceiver(&receiver);
    EXPECT_FALSE(communication->DeliverParamValues(values)) << "disabled";
    communication->Enable(true);
    EXPECT_TRUE(communication->DeliverParamValues(values));
    communication->Enable(false);
    EXPECT_FALSE(communication->DeliverParamValues(values));
    // One entry after four attempts shows that the refused deliveries returned false without
    // calling the receiver.
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0], values);
    communication->SetReceiver(nullptr);
}

// A receiver that holds the delivery until the test lets it go.
class BlockingReceiver : public DeviceCommunicationReceiver
{
public:
    // Announces its arrival, then sleeps until the test sets released. The wait gives up the mutex
    // meanwhile, which is what lets the test read entered and set released.
    void OnParamValues(const SV::ParamValues&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        // The number is taken last, with the mutex held again, so it marks the end of the delivery
        // in the order shared with the disabling thread.
        finishedAt = ++clock;
    }
    SV::SVRESULT OnDeviceRequest(int32_t, int32_t, int32_t) override { return SV::E_FAIL; }

    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    // Order of events, under mutex.
    int clock = 0;
    int finishedAt = 0;
};

// Disabling while a delivery runs returns only once that delivery has ended,
// so that the receiver (the root module) may go away right after it.
TEST(NullDeviceCommunication, DisablingWaitsForADeliveryInProgress)
{
    SV::RCPtr<Communication> communication = Communication::Create();
    BlockingReceiver receiver;
    communication->SetReceiver(&receiver);
    communication->Enable(true);
    SV::ParamValues values;
    values.SetSingle(SV::ParamDescriptor(3), Bytes({1}));

    bool delivered = false;
    // The delivery blocks inside the receiver, so it needs a thread of its own. The plain bool is
    // read only after the join.
    std::thread delivery([&] { delivered = communication->DeliverParamValues(values); });
    {
        // Waits until the receiver has been entered. Disabling earlier could refuse the delivery,
        // and there would be nothing in progress to wait for.
        std::unique_lock<std::mutex> lock(receiver.mutex);
        receiver.changed.wait(lock, [&] { return receiver.entered; });
    }

    // Atomic because the test reads it while the disabling thread is still running; disabledAt is
    // read only after the join and needs no such care.
    std::atomic<bool> disabled{false};
    int disabledAt = 0;
    std::thread disabler([&] {
        communication->Enable(false);
        disabled = true;
        // Enable(false) has returned by now. Taking the next number under the receiver's mutex
        // orders that return against the end of the delivery.
        std::lock_guard<std::mutex> lock(receiver.mutex);
        disabledAt = ++receiver.clock;
    });
    // The delivery is held: Enable(false) must not come back meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(disabled.load()) << "returned while the receiver was still at work";
    // The flag is already down although the call is still blocked, so new deliveries are refused
    // while the old one finishes.
    EXPECT_FALSE(communication->IsEnabled()) << "the flag changes at once";
    {
        // Set under the mutex so that the change cannot fall between the receiver's check of
        // released and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(receiver.mutex);
        receiver.released = true;
    }
    receiver.changed.notify_all();
    delivery.join();
    disabler.join();

    EXPECT_TRUE(delivered);
    // The delivery should take number 1 and the disabling thread number 2. If Enable(false)
    // returned early, the order could be reversed.
    EXPECT_LT(receiver.finishedAt, disabledAt) << "the delivery ended before Enable(false) returned";
    EXPECT_FALSE(communication->DeliverParamValues(values)) << "nothing after disabling";
    communication->SetReceiver(nullptr);
}

} // namespace
