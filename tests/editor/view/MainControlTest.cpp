// The main control: its creation step on a skin (the device view found or
// missing, the panels placed, discovery switched on), the engine's values
// applied to the page modules that own their ids, and the panels' edits
// sent to the engine without the echoes of the values being applied.
#include "ViewTestSupport.h"

#include "framework/runtime/DebugOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ViewTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;

std::string Describe(int32_t id)
{
    return "id " + std::to_string(id);
}

// ---------------------------------------------------------------------------
// The creation step

TEST_F(MainControlFixture, InitializeFindsTheDeviceViewAndPlacesThePanelTreeAtTheEnginesFirstId)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->IsCreated());

    // The device view, and its IDevice face as the root's device.
    const RCPtr<LControl> view = main->FindChildByName(WideString(u"viewDevice"));
    ASSERT_TRUE(view);
    EXPECT_EQ(main->GetDeviceView().Get(), view.Get());
    ASSERT_TRUE(main->GetDevice());
    EXPECT_EQ(dynamic_cast<LControl*>(main->GetDevice().Get()), view.Get());
    // The status panel is there, the selector is not.
    EXPECT_EQ(main->GetStatusPanel().Get(), main->FindChildByName(WideString(u"viewStatus")).Get());
    EXPECT_FALSE(main->GetSelectorPanel());

    // The tree starts at the engine's first id, the root at its top: every
    // panel's block where the device model has it.
    EXPECT_EQ(main->IRootModule::GetFirstParamID(), kFirst);
    EXPECT_EQ(main->GetParentModule(), nullptr);
    const struct
    {
        std::initializer_list<const char16_t*> path;
        int32_t first;
    } placements[] = {
        {{}, kFirst},
        {{u"userPresetEditor"}, kFirst},
        {{u"userPresetEditor", u"userPresetName"}, kFirst},
        {{u"userPresetEditor", u"pitchbend"}, kFirst + 1},
        {{u"dawPresetEditor"}, kFirst + 3880},
        {{u"dawPresetEditor", u"dawPresetName"}, kFirst + 3880},
        {{u"globalPresetEditor"}, kFirst + 9010},
    };
    for (const auto& placement : placements)
    {
        std::string where = "viewDevice";
        for (const char16_t* name : placement.path)
            where += "/" + AppTest::Utf8(WideString(name));
        LParameterizedModule* module = Module(main, placement.path);
        ASSERT_NE(module, nullptr) << where;
        EXPECT_EQ(module->GetFirstParamID(), placement.first) << where;
        EXPECT_EQ(module->GetRoot().Get(), static_cast<LParameterizedModule*>(main.Get())) << where;
    }

    // Registered for the engine's changes, without flags.
    int flags = -1;
    EXPECT_EQ(GetNotificationCenter()->GetClientFlags(main.Get(), NID_PARAM_MODULE_STATE_CHANGE, flags), S_OK);
    EXPECT_EQ(flags, 0);

    // Discovery went on in the creation step, and again when a window takes
    // the control, which keeps the window's own rectangle.
    EXPECT_EQ(engine->discoverySwitches, std::vector<bool>({true}));
    RectD rect(1, 2, 300, 400);
    EXPECT_EQ(main->OnAttachToWindow(rect), 0);
    EXPECT_EQ(rect, RectD(1, 2, 300, 400));
    EXPECT_EQ(engine->discoverySwitches, std::vector<bool>({true, true}));
}

// Without a device view the main control reports it and goes on: no device,
// no panels looked for, no registration for the engine's changes; but the
// tree is placed and discovery goes on all the same.
TEST_F(MainControlFixture, AMissingDeviceViewIsCaughtAndDiscoveryStillGoesOn)
{
    for (const char16_t* name : {u"mainControlWithoutDevice", u"mainControlWithPlainDevice"})
    {
        const std::string what = AppTest::Utf8(WideString(name));
        engine->discoverySwitches.clear();
        testing::internal::CaptureStderr();
        RCPtr<LMainControl> main;
        EXPECT_NO_THROW(main = Build(name)) << what;
        DebugOutput::Get().Flush();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(main) << what;
        EXPECT_TRUE(main->IsCreated()) << what;
        EXPECT_NE(err.find("Runtime Error : Null Pointer : LMainControl couldn't find viewDevice : "
                           "SV::LMainControl::Initialize : "),
                  std::string::npos)
            << what << ": " << err;

        EXPECT_FALSE(main->GetDevice()) << what;
        EXPECT_FALSE(main->GetDeviceView()) << what;
        EXPECT_FALSE(static_cast<const IRootModule&>(*main).GetDevice()) << what;
        // The skin has a status panel, which is not looked for.
        EXPECT_TRUE(main->FindChildByName(WideString(u"viewStatus"))) << what;
        EXPECT_FALSE(main->GetStatusPanel()) << what;
        int flags = 0;
        EXPECT_EQ(GetNotificationCenter()->GetClientFlags(main.Get(), NID_PARAM_MODULE_STATE_CHANGE, flags), E_FAIL)
            << what;
        EXPECT_EQ(main->IRootModule::GetFirstParamID(), kFirst) << what;
        EXPECT_EQ(engine->discoverySwitches, std::vector<bool>({true})) << what;
        // No module answers for any id.
        EXPECT_FALSE(main->FindModule(kFirst + 1)) << what;
    }
}

// The application's own engine when none was handed in.
TEST_F(MainControlFixture, WithoutAnEngineHandedInTheApplicationsEngineIsUsed)
{
    const RCPtr<LMainControl> main = Build(u"mainControl", false);
    ASSERT_TRUE(main);
    const RCPtr<LPresetEditorAppEngine> appEngine = app->GetEngine();
    ASSERT_TRUE(appEngine);
    EXPECT_EQ(main->GetEngine().Get(), static_cast<LRootModuleEngine*>(appEngine.Get()));
    // Its first id (0), not the recording engine's.
    EXPECT_EQ(main->IRootModule::GetFirstParamID(), appEngine->GetFirstParamID());
    EXPECT_EQ(Module(main, {u"userPresetEditor", u"pitchbend"})->GetFirstParamID(), 1);

    // A panel's edit is stored in the application's model.
    EXPECT_EQ(main->NotifyChange(ParamDescriptor(5), Value({0x2A}), 0), S_OK);
    Variant stored;
    ASSERT_EQ(appEngine->GetParamValue(ParamDescriptor(5), stored), S_OK);
    EXPECT_EQ(BytesOf(stored), Bytes({0x2A}));
    EXPECT_TRUE(engine->writes.empty());
}

// ---------------------------------------------------------------------------
// Engine to screen

TEST_F(MainControlFixture, AnEngineValueReachesThePanelThatOwnsItsIdFromTheDevice)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    const struct
    {
        int32_t paramID;
        Bytes bytes;
        const char* module;
    } cases[] = {
        {kFirst + 0, {'P', 'A', 'D', 'S', ' ', '0', '1'}, "userPresetName"},
        {kFirst + 1, {0x00}, "pitchbend"},
        {kFirst + 3, {0x7F}, "pitchbend"},
        {kFirst + 3880, {'D', 'A', 'W', ' ', ' ', ' ', '2'}, "dawPresetName"},
        {kFirst + 9010, {0x05}, "globalPresetEditor"},
        {kFirst + 9021, {0x01}, "globalPresetEditor"},
    };
    for (const auto& c : cases)
    {
        PanelBench::Get().log.clear();
        DeliverPair(c.paramID, Value(c.bytes));
        const std::vector<Received>& log = PanelBench::Get().log;
        ASSERT_EQ(log.size(), 1u) << Describe(c.paramID);
        EXPECT_EQ(log[0].module, c.module) << Describe(c.paramID);
        EXPECT_EQ(log[0].paramID, c.paramID) << Describe(c.paramID);
        EXPECT_EQ(log[0].bytes, c.bytes) << Describe(c.paramID);
        EXPECT_TRUE(log[0].fromDevice) << Describe(c.paramID);
        // Applied while the panel showed it, forgotten afterwards.
        EXPECT_EQ(log[0].applied.paramID, c.paramID) << Describe(c.paramID);
        EXPECT_EQ(main->GetAppliedDescriptor().paramID, -1) << Describe(c.paramID);
        EXPECT_TRUE(main->GetAppliedDescriptor().qualifier.IsEmpty()) << Describe(c.paramID);
        // The panel's echo stayed behind.
        EXPECT_EQ(log[0].editResults, std::vector<int32_t>({S_OK})) << Describe(c.paramID);
    }
    EXPECT_TRUE(engine->writes.empty());
}

// Ids without a panel, ids outside the device and empty values change no
// panel; the handler takes every one of them.
TEST_F(MainControlFixture, IdsWithoutAPanelAndEmptyValuesChangeNothing)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    const struct
    {
        const char* what;
        int32_t paramID;
        Variant value;
    } cases[] = {
        {"the mod wheel (no panel)", kFirst + 4, Value({0x01})},
        {"a DAW slider (no panel)", kFirst + 3881, Value({0x01})},
        {"below the device", kFirst - 1, Value({0x01})},
        {"past the device", kFirst + 9022, Value({0x01})},
        {"a module-local id", -200, Value({0x01})},
        {"an empty value for the pitch bend", kFirst + 1, Variant()},
        {"an empty value for the global page", kFirst + 9011, Variant()},
    };
    for (const auto& c : cases)
    {
        const RCPtr<LNotification> notification = LNotification::Create(
            NID_PARAM_MODULE_STATE_CHANGE,
            RCPtr<LRefCountedObject>(LParamValuePair::Create(ParamDescriptor(c.paramID), c.value)));
        EXPECT_EQ(main->OnParamModuleStateChange(nullptr, notification), 1) << c.what;
        DeliverPair(c.paramID, c.value);
        EXPECT_EQ(main->GetAppliedDescriptor().paramID, -1) << c.what;
    }
    EXPECT_TRUE(PanelBench::Get().log.empty());
    EXPECT_TRUE(engine->writes.empty());
}

// The engine's refresh (-4), device event (-2) and all-values (-8) messages
// are not parameters: with the tree placed so that these ids fall on the
// global page's block, the page still receives none of them, while the ids
// beside them reach it.
TEST_F(MainControlFixture, TheEnginesMessagesChangeNoPanelWhereverTheTreeStands)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    constexpr int32_t kFirstWithMessagesOnTheGlobalPage = -8 - 9010;
    main->SetFirstParamID(nullptr, kFirstWithMessagesOnTheGlobalPage, 0);
    ASSERT_EQ(Module(main, {u"globalPresetEditor"})->GetFirstParamID(), -8);

    const struct
    {
        int32_t paramID;
        bool applied;
    } cases[] = {{-8, false}, {-7, true}, {-4, false}, {-3, true}, {-2, false}};
    for (const auto& c : cases)
    {
        PanelBench::Get().log.clear();
        DeliverPair(c.paramID, Value({0x01}));
        const std::vector<Received>& log = PanelBench::Get().log;
        ASSERT_EQ(log.size(), c.applied ? 1u : 0u) << Describe(c.paramID);
        if (c.applied)
        {
            EXPECT_EQ(log[0].paramID, c.paramID);
        }
    }
}

// A list is applied entry by entry in its own order (not sorted), each with
// its own descriptor, the qualifier included; entries that apply nothing
// are passed over.
TEST_F(MainControlFixture, AListIsAppliedInListOrderEachWithItsOwnDescriptor)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    const ParamValue entries[] = {
        {kFirst + 9012, Variant(), Value({0x03})},
        {kFirst + 2, Variant(int32_t(7)), Value({0x02})},
        {-4, Variant(), Value({0x01})},
        {kFirst + 3880, Variant(), Value({'A', 'B', 'C', 'D', 'E', 'F', 'G'})},
        {kFirst + 1, Variant(), Variant()},
        {kFirst + 4, Variant(), Value({0x01})},
        {kFirst + 0, Variant(), Value({'U', 'S', 'E', 'R', ' ', ' ', '1'})},
    };
    ParamValues list;
    ASSERT_EQ(list.SetFromArray(entries, uint32_t(std::size(entries))), S_OK);
    Deliver(RCPtr<LRefCountedObject>(LParamValuesWrapper::Create(list)));

    const struct
    {
        const char* module;
        int32_t paramID;
        Variant qualifier;
        Bytes bytes;
    } expected[] = {
        {"globalPresetEditor", kFirst + 9012, Variant(), {0x03}},
        {"pitchbend", kFirst + 2, Variant(int32_t(7)), {0x02}},
        {"dawPresetName", kFirst + 3880, Variant(), {'A', 'B', 'C', 'D', 'E', 'F', 'G'}},
        {"userPresetName", kFirst + 0, Variant(), {'U', 'S', 'E', 'R', ' ', ' ', '1'}},
    };
    const std::vector<Received>& log = PanelBench::Get().log;
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(log[i].module, expected[i].module) << i;
        EXPECT_EQ(log[i].paramID, expected[i].paramID) << i;
        EXPECT_TRUE(log[i].qualifier == expected[i].qualifier) << i;
        EXPECT_EQ(log[i].bytes, expected[i].bytes) << i;
        EXPECT_TRUE(log[i].fromDevice) << i;
        EXPECT_EQ(log[i].applied.paramID, expected[i].paramID) << i;
        EXPECT_TRUE(log[i].applied.qualifier == expected[i].qualifier) << i;
    }
    EXPECT_EQ(main->GetAppliedDescriptor().paramID, -1);
    EXPECT_TRUE(main->GetAppliedDescriptor().qualifier.IsEmpty());
    // Every echo stayed behind.
    EXPECT_TRUE(engine->writes.empty());
}

// Only the engine's pair and list are values; any other parameter is
// handled and ignored, even a plain wrapper around a well-formed list.
TEST_F(MainControlFixture, NotificationParametersOfOtherKindsAreIgnored)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    ParamValues list;
    ASSERT_EQ(list.SetSingle(ParamDescriptor(kFirst + 1), Value({0x11})), S_OK);
    const struct
    {
        const char* what;
        RCPtr<LRefCountedObject> parameter;
    } cases[] = {
        {"no parameter", RCPtr<LRefCountedObject>()},
        {"a device count", RCPtr<LRefCountedObject>(LDeviceCountHolder::Create(3u))},
        {"a list in a plain variant wrapper", RCPtr<LRefCountedObject>(LWrapper<Variant>::Create(list))},
    };
    for (const auto& c : cases)
    {
        const RCPtr<LNotification> notification = LNotification::Create(NID_PARAM_MODULE_STATE_CHANGE, c.parameter);
        EXPECT_EQ(main->OnParamModuleStateChange(nullptr, notification), 1) << c.what;
        Deliver(c.parameter);
    }
    EXPECT_EQ(main->OnParamModuleStateChange(nullptr, RCPtr<LNotification>()), 1);
    EXPECT_TRUE(PanelBench::Get().log.empty());
}

// Once the registration is removed, the engine's changes no longer arrive.
TEST_F(MainControlFixture, UnregisteringStopsTheEnginesChanges)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    DeliverPair(kFirst + 1, Value({0x10}));
    ASSERT_EQ(PanelBench::Get().log.size(), 1u);

    const RCPtr<LNotificationDistributor> center(GetNotificationCenter());
    EXPECT_EQ(main->UnregisterNotification(center, NID_PARAM_MODULE_STATE_CHANGE), S_OK);
    int flags = 0;
    EXPECT_EQ(center->GetClientFlags(main.Get(), NID_PARAM_MODULE_STATE_CHANGE, flags), E_FAIL);
    // Delivered straight to the control, the notification finds no entry.
    const RCPtr<LNotification> notification = LNotification::Create(
        NID_PARAM_MODULE_STATE_CHANGE,
        RCPtr<LRefCountedObject>(LParamValuePair::Create(ParamDescriptor(kFirst + 1), Value({0x20}))));
    EXPECT_EQ(main->ReceiveNotification(center, notification), 0);
    DeliverPair(kFirst + 1, Value({0x30}));
    EXPECT_EQ(PanelBench::Get().log.size(), 1u);
}

// ---------------------------------------------------------------------------
// Screen to engine

// While a value is applied, only an edit with its descriptor (id and
// qualifier; the value does not count) is the echo; every other edit goes
// to the engine with the engine's answer.
TEST_F(MainControlFixture, OnlyTheEchoOfTheAppliedDescriptorStaysBehind)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    const int32_t applied = kFirst + 1;
    const struct
    {
        const char* what;
        Edit edit;
        bool forwarded;
        int32_t result;
    } cases[] = {
        {"the same value", {ParamDescriptor(applied), Value({0x10})}, false, S_OK},
        {"another value", {ParamDescriptor(applied), Value({0x20})}, false, S_OK},
        // The model keeps no qualified values: its refusal comes back.
        {"another qualifier", {ParamDescriptor(applied, Variant(int32_t(1))), Value({0x10})}, true, E_INVALIDARG},
        {"another id", {ParamDescriptor(applied + 1), Value({0x30})}, true, S_OK},
        {"a value the model refuses", {ParamDescriptor(applied + 1), Value({0x30, 0x31})}, true, E_INVALIDARG},
    };
    for (const auto& c : cases)
    {
        GetNotificationCenter()->Purge();
        PanelBench::Get().log.clear();
        engine->writes.clear();
        PanelBench::Get().reaction = [&c](const ParamDescriptor&, const Variant&) {
            return std::vector<Edit>{c.edit};
        };
        DeliverPair(applied, Value({0x10}));
        const std::vector<Received>& log = PanelBench::Get().log;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].editResults, std::vector<int32_t>({c.result})) << c.what;
        ASSERT_EQ(engine->writes.size(), c.forwarded ? 1u : 0u) << c.what;
        if (c.forwarded)
        {
            EXPECT_EQ(engine->writes[0].paramID, c.edit.descriptor.paramID) << c.what;
            EXPECT_TRUE(engine->writes[0].qualifier == c.edit.descriptor.qualifier) << c.what;
            EXPECT_EQ(engine->writes[0].bytes, BytesOf(c.edit.value)) << c.what;
        }
    }
}

// An edit of another parameter made while a value is shown goes to the
// engine, which posts it back: on the next pass the panel that shows that
// parameter follows, and its own echo stays behind.
TEST_F(MainControlFixture, AnEditMadeWhileAValueIsShownComesBackToItsPanel)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    PanelBench::Get().reaction = [](const ParamDescriptor& descriptor, const Variant& value) {
        if (descriptor.paramID == kFirst + 1)
            return std::vector<Edit>{{ParamDescriptor(kFirst + 2), Value({0x33})}};
        return std::vector<Edit>{{descriptor, value}};
    };
    DeliverPair(kFirst + 1, Value({0x10}));
    ASSERT_EQ(engine->writes.size(), 1u);
    EXPECT_EQ(engine->writes[0].paramID, kFirst + 2);

    GetNotificationCenter()->Process(false);
    GetNotificationCenter()->Process(false);
    const std::vector<Received>& log = PanelBench::Get().log;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].module, "pitchbend");
    EXPECT_EQ(log[1].paramID, kFirst + 2);
    EXPECT_EQ(log[1].bytes, Bytes({0x33}));
    EXPECT_TRUE(log[1].fromDevice);
    EXPECT_EQ(log[1].editResults, std::vector<int32_t>({S_OK}));
    EXPECT_EQ(engine->writes.size(), 1u);
}

// Outside a value application every edit reaches the engine, also one that
// changes nothing there, and its answer comes back unchanged.
TEST_F(MainControlFixture, EditsOutsideAnApplicationReachTheEngineWithItsAnswer)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    // The value just applied is no echo any more.
    DeliverPair(kFirst + 1, Value({0x10}));
    ASSERT_TRUE(engine->writes.empty());

    const struct
    {
        const char* what;
        int32_t paramID;
        Variant value;
        int32_t result;
    } cases[] = {
        {"the value just applied", kFirst + 1, Value({0x10}), S_OK},
        {"a new value", kFirst + 5, Value({0x11}), S_OK},
        {"the same value again", kFirst + 5, Value({0x11}), S_OK},
        {"a byte above 127", kFirst + 5, Value({0x80}), E_INVALIDARG},
        {"an empty value", kFirst + 5, Variant(), S_OK},
    };
    for (const auto& c : cases)
    {
        engine->writes.clear();
        EXPECT_EQ(main->NotifyChange(ParamDescriptor(c.paramID), c.value, 0), c.result) << c.what;
        ASSERT_EQ(engine->writes.size(), 1u) << c.what;
        EXPECT_EQ(engine->writes[0].paramID, c.paramID) << c.what;
        EXPECT_EQ(engine->writes[0].bytes, BytesOf(c.value)) << c.what;
    }
    Variant stored;
    ASSERT_EQ(engine->GetParamValue(ParamDescriptor(kFirst + 5), stored), S_OK);
    EXPECT_EQ(BytesOf(stored), Bytes({0x11}));
}

// The engine's change of an edit that newer edits of the same descriptor
// have overtaken is not applied (its panel shows the newer value already);
// the newest edit's change, changes from elsewhere and changes of other ids
// are.  A change from elsewhere that arrives before the edits' changes
// shows, and so does each of them after it.  An edit the engine refused,
// or one whose change never comes (the engine held the value), keeps no
// later change from showing.
TEST_F(MainControlFixture, TheChangeOfAnOvertakenEditIsNotApplied)
{
    const RCPtr<LMainControl> main = Build(u"mainControl");
    ASSERT_TRUE(main);
    constexpr int32_t kEdited = kFirst + 1;
    constexpr int32_t kOther = kFirst + 3;
    const auto post = [](int32_t paramID, const Bytes& bytes)
    {
        GetNotificationCenter()->PostNotification(
            NID_PARAM_MODULE_STATE_CHANGE,
            RCPtr<LRefCountedObject>(LParamValuePair::Create(ParamDescriptor(paramID), Value(bytes))));
    };
    const struct
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<int32_t, Bytes>> applied;
    } cases[] = {
        {"three quick edits, another id's change among them",
         [&]
         {
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x10}), 0);
             post(kOther, {0x05});
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x11}), 0);
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x12}), 0);
         },
         {{kOther, {0x05}}, {kEdited, {0x12}}}},
        {"a change from elsewhere after two edits",
         [&]
         {
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x20}), 0);
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x21}), 0);
             engine->SetParamValue(ParamDescriptor(kEdited), Value({0x30}));
         },
         {{kEdited, {0x21}}, {kEdited, {0x30}}}},
        {"a change from elsewhere before two edits",
         [&]
         {
             post(kEdited, {0x44});
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x50}), 0);
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x51}), 0);
         },
         {{kEdited, {0x44}}, {kEdited, {0x50}}, {kEdited, {0x51}}}},
        {"a refused edit",
         [&]
         {
             EXPECT_EQ(main->NotifyChange(ParamDescriptor(kEdited), Value({0x01, 0x02}), 0), E_INVALIDARG);
             post(kEdited, {0x60});
         },
         {{kEdited, {0x60}}}},
        {"an edit of the value the engine holds",
         [&]
         {
             main->NotifyChange(ParamDescriptor(kEdited), Value({0x51}), 0);
             post(kEdited, {0x61});
         },
         {{kEdited, {0x61}}}},
    };
    for (const auto& c : cases)
    {
        PanelBench::Get().log.clear();
        c.act();
        GetNotificationCenter()->Process(false);
        std::vector<std::pair<int32_t, Bytes>> applied;
        for (const Received& received : PanelBench::Get().log)
            applied.emplace_back(received.paramID, received.bytes);
        EXPECT_EQ(applied, c.applied) << c.what;
    }
}

} // namespace
} // namespace ViewTest
