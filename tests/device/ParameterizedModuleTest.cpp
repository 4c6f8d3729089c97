// The module frame: value roads through the parent chain, own-id tests and
// their errors, module-local ids, requests, the root interface, and a panel
// tree that runs the generated interface code over its own children.
#include "device/DeviceModelOracle.h"
#include "device/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace SV_TEST_LOCAL
{

using namespace DeviceTest;

// A global-settings module placed under a recording top at 9010.
struct PlacedGlobal
{
    // The top is declared before the module, so it exists when the constructor places the module
    // under it, and it is released after the module. Swapping the two members would break both
    // orders.
    SV::RCPtr<TopModule> top = TopModule::Create(0);
    SV::RCPtr<SV::LGlobalPreset> global = SV::LGlobalPreset::Create();
    // Placing at 9010 gives the module the block 9010 to 9021, so the tests below use 9009 and
    // 9022 as the nearest foreign ids.
    PlacedGlobal() { global->SetFirstParamID(top.Get(), 9010, 0); }
};

// A module that was created but not placed has first id 0, index 0 and no parent, and is its own
// root. Value calls on it must fail softly: writes report an error and reads give an empty value,
// with no parent being dereferenced.
TEST(ModuleFrame, UnplacedModuleHasNoParentToAsk)
{
    SV::RCPtr<SV::LCCMode> mode = SV::LCCMode::Create();
    EXPECT_EQ(mode->GetFirstParamID(), 0);
    EXPECT_EQ(mode->GetIndex(), 0);
    EXPECT_FALSE(mode->GetParent());
    EXPECT_EQ(mode->GetRoot().Get(), mode.Get());
    // The two roads report the missing parent differently, the direct write with -1 and the cached
    // write with E_FAIL, so callers must not compare against just one of them.
    EXPECT_EQ(mode->SetParamValue(Descriptor(0), Bytes({1}), false), -1);
    EXPECT_TRUE(mode->GetParamValue(Descriptor(0)).IsEmpty());
    EXPECT_EQ(mode->SetParamValueCached(Descriptor(0), Bytes({1})), SV::E_FAIL);
    EXPECT_TRUE(mode->GetParamValueCached(Descriptor(0)).IsEmpty());
    // Own id 0, no parent: the write reaches nobody, the read is empty.
    EXPECT_EQ(mode->SetParamValueLocal(Descriptor(0), Bytes({1}), false), -1);
    // Id 0 lies inside the block of a module whose first id is still 0. The read therefore passes
    // the own-id test and comes back empty, where a foreign id would throw.
    EXPECT_TRUE(mode->GetParamValueLocal(Descriptor(0)).IsEmpty());
    EXPECT_EQ(mode->GetModuleFlag(), 1);
}

TEST(ModuleFrame, OwnValuesClimbToTheTop)
{
    PlacedGlobal placed;
    // The 5 is an arbitrary result that no module produces by itself. Getting it back shows that
    // the top's answer is handed down unchanged.
    placed.top->writeResult = 5;
    EXPECT_EQ(placed.global->SetParamValueLocal(Descriptor(9015), Bytes({11}), true), 5);
    ASSERT_EQ(placed.top->writes.size(), 1u);
    EXPECT_EQ(placed.top->writes[0].paramID, 9015);
    EXPECT_EQ(placed.top->writes[0].bytes, std::vector<uint8_t>{11});
    EXPECT_TRUE(placed.top->writes[0].fromDevice);

    // 9021 is the last id of the block, so this also covers the upper edge. The 42 is the top's
    // answer to a read.
    EXPECT_EQ(BytesOf(placed.global->GetParamValueLocal(Descriptor(9021))), std::vector<uint8_t>{42});
    EXPECT_EQ(placed.top->reads, std::vector<int32_t>{9021});
}

// Writes of ids that the module does not own answer -1 and send nothing;
// module-local ids from the device are answered at once.
TEST(ModuleFrame, WritesOfForeignAndNegativeIds)
{
    PlacedGlobal placed;
    // -128 and -257 sit directly outside the module-local range of -256 to -129, which the next
    // loop covers. They are refused like any other foreign id.
    for (int32_t id : {9009, 9022, -1, -3, -128, -257, INT32_MIN})
        EXPECT_EQ(placed.global->SetParamValueLocal(Descriptor(id), Bytes({1}), false), -1) << id;
    // Both ends of the module-local range and one id inside it. The result 1 tells the caller that
    // the id was taken but that no value was written.
    for (int32_t id : {-129, -200, -256})
        EXPECT_EQ(placed.global->SetParamValueLocal(Descriptor(id), Bytes({1}), true), 1) << id;
    EXPECT_TRUE(placed.top->writes.empty());

    // Not from the device: handed to the root's device communication; a top
    // that is not a root module sends nothing.  The result is 1 either way.
    EXPECT_EQ(placed.global->SetParamValueLocal(Descriptor(-200), Bytes({1}), false), 1);
    EXPECT_TRUE(placed.top->writes.empty());

    // The same write under a real root module. The arp step at 3826 is nested several levels deep,
    // so the id has to find its way to the root's device communication.
    SV::RCPtr<TestRoot> root = TestRoot::Create(false, 0);
    SV::RCPtr<LParameterizedModule> step = root->FindModule(3826);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->SetParamValueLocal(Descriptor(-200), Bytes({1}), true), 1);
    // A value that came from the device must not be sent back to it. Only the second write, which
    // did not come from the device, is recorded as -200.
    EXPECT_TRUE(root->communicationWrites.empty());
    EXPECT_EQ(step->SetParamValueLocal(Descriptor(-200), Bytes({1}), false), 1);
    EXPECT_EQ(root->communicationWrites, std::vector<int32_t>{-200});
    // Module-local ids bypass the parameter road altogether, so the root sees no ordinary write.
    EXPECT_TRUE(root->writes.empty());
}

// Reads and defaults have no error result, so a foreign id raises a logic error there, while a
// foreign write just answers -1.
TEST(ModuleFrame, ForeignReadsAndDefaultsThrowWithTheClassName)
{
    PlacedGlobal placed;
    // -129 is module-local and accepted in a write, yet reading it from a module with own
    // parameters throws like a foreign id.
    for (int32_t id : {9009, 9022, -129})
    {
        std::string message = LogicErrorMessage([&] { placed.global->GetParamValueLocal(Descriptor(id)); });
        EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "SV::LGlobalPreset::GetParamValueLocal"))) << message;
    }
    for (int32_t id : {9009, 9022})
    {
        std::string message = LogicErrorMessage([&] { placed.global->GetParamValueDefault(id); });
        EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "SV::LGlobalPreset::GetParamValueDefault"))) << message;
    }

    SV::RCPtr<TestRoot> root = TestRoot::Create(true, 0);
    // This mode owns 5, 6 and 7, so 4 is the id in front of the block and 8 the one behind it.
    SV::RCPtr<LParameterizedModule> mode = root->FindModule(5); // the modulation wheel's CC mode
    std::string message = LogicErrorMessage([&] { mode->GetParamValueDefault(8); });
    EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "SV::LCCMode::GetParamValueDefault"))) << message;
    message = LogicErrorMessage([&] { mode->GetParamValueLocal(Descriptor(4)); });
    EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "SV::LCCMode::GetParamValueLocal"))) << message;
    EXPECT_EQ(mode->SetParamValueLocal(Descriptor(4), Bytes({1}), false), -1);
    EXPECT_EQ(mode->SetParamValueLocal(Descriptor(8), Bytes({1}), false), -1);
    EXPECT_TRUE(root->writes.empty());

    // The exception is a standard logic error and a framework exception.
    EXPECT_THROW(mode->GetParamValueDefault(8), std::logic_error);
    EXPECT_THROW(mode->GetParamValueDefault(8), SV::ExceptionBase);
}

// Every class with own parameters: a default or a read of the id in front of
// its block or behind it throws with the class's own function name, a write
// of either answers -1.
TEST(ModuleFrame, EveryClassNamesItselfInItsErrors)
{
    // An online root is used so that a foreign write that slipped through would show up in its
    // list of writes, which must be empty at the end.
    SV::RCPtr<TestRoot> root = TestRoot::Create(false, 0);
    const std::vector<DeviceOracle::Row>& rows = DeviceOracle::ExpectedRows();
    std::set<std::string> classes;
    // Ids are walked upwards and a class is tested at the first id it owns. That id is the start
    // of the block of its first instance, which the assertion on the first id confirms.
    for (int32_t id = 0; id < 9022; ++id)
    {
        const std::string& owner = rows[static_cast<size_t>(id)].owner;
        // The insert reports false for a class already seen, so one instance stands for each class
        // and later ones are skipped.
        if (!classes.insert(owner).second)
            continue;
        SV::RCPtr<LParameterizedModule> module = root->FindModule(id);
        ASSERT_TRUE(module);
        ASSERT_EQ(module->GetFirstParamID(), id) << owner;
        // This counts own parameters only. In a module with children the id behind the block may
        // belong to a child, but the local operations must still treat it as foreign.
        const int32_t behind = id + module->GetOwnParamCount();
        // For the class that starts at id 0 the id in front is -1. It is outside the module-local
        // range, so the same three outcomes hold there.
        for (int32_t foreign : {id - 1, behind})
        {
            std::string message = LogicErrorMessage([&] { module->GetParamValueDefault(foreign); });
            EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "SV::" + owner + "::GetParamValueDefault")))
                << message;
            message = LogicErrorMessage([&] { module->GetParamValueLocal(Descriptor(foreign)); });
            EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "SV::" + owner + "::GetParamValueLocal")))
                << message;
            EXPECT_EQ(module->SetParamValueLocal(Descriptor(foreign), Bytes({1}), false), -1) << owner;
        }
        // The last own id must have a default. Without this check a class that threw for every id
        // would pass the loop above.
        EXPECT_NO_THROW(module->GetParamValueDefault(behind - 1)) << owner;
    }
    EXPECT_EQ(classes.size(), 35u); // every class but the four pure containers
    EXPECT_TRUE(root->writes.empty());
}

// Containers without own parameters refuse every id but the module-local
// ones in the base operations, and have no defaults.
TEST(ModuleFrame, ContainersRefuseNonLocalIds)
{
    SV::RCPtr<TopModule> top = TopModule::Create(0);
    SV::RCPtr<SV::LDawPreset> daw = SV::LDawPreset::Create();
    // The preset is placed where the device puts it, because any other first id would be refused
    // by the position checks.
    daw->SetFirstParamID(top.Get(), 3880, 0);

    // 4000 belongs to a child of the preset, not to the preset itself. The message names the base
    // class because a container uses the inherited operation, and unlike a class with own
    // parameters it throws on a foreign write.
    std::string message = LogicErrorMessage([&] { daw->SetParamValueLocal(Descriptor(4000), Bytes({1}), false); });
    EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "LParameterizedModule::SetParamValueLocal"))) << message;
    message = LogicErrorMessage([&] { daw->GetParamValueLocal(Descriptor(-1)); });
    EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("", "LParameterizedModule::GetParamValueLocal"))) << message;

    // A container passes a module-local id on to its parent and returns the parent's result, here
    // 0. A module with own parameters answers 1 and leaves the parent out.
    EXPECT_EQ(daw->SetParamValueLocal(Descriptor(-130), Bytes({3}), false), 0);
    ASSERT_EQ(top->writes.size(), 1u);
    EXPECT_EQ(top->writes[0].paramID, -130);
    EXPECT_EQ(BytesOf(daw->GetParamValueLocal(Descriptor(-130))), std::vector<uint8_t>{42});

    // Asking a container for a default gives an empty value and no exception, even for its own
    // first id. The nested encoder container behaves the same.
    EXPECT_TRUE(daw->GetParamValueDefault(3880).IsEmpty());
    EXPECT_TRUE(daw->GetEncoder()->GetParamValueDefault(8894).IsEmpty());
}

TEST(ModuleFrame, RequestsClimbToTheTop)
{
    SV::RCPtr<TopModule> top = TopModule::Create(0);
    SV::RCPtr<SV::LUserArp> arp = SV::LUserArp::Create();
    arp->SetFirstParamID(top.Get(), 3816, 0);
    // The step's request has to pass through the arp to reach the top, while the next call starts
    // at the arp's parent. Both arrive with their four numbers intact and in call order.
    arp->GetArpStep(2)->ForwardRequest(1, 2, 3, 4);
    arp->ForwardRequestToParent(5, 6, 7, 8);
    ASSERT_EQ(top->requests.size(), 2u);
    EXPECT_EQ(top->requests[0], (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(top->requests[1], (std::vector<int32_t>{5, 6, 7, 8}));
    // The parent is the next module up, while the root is found by following parents until there
    // are none left.
    EXPECT_EQ(arp->GetArpStep(2)->GetParent().Get(), arp.Get());
    EXPECT_EQ(arp->GetArpStep(2)->GetRoot().Get(), top.Get());
}

// Defaults computed from the parent's index follow the index at the time
// of the call.
TEST(ModuleFrame, IndexDefaultsReadTheParentsCurrentIndex)
{
    SV::RCPtr<TopModule> top = TopModule::Create(0);
    SV::RCPtr<SV::LDawKnob> knob = SV::LDawKnob::Create();
    // The knob has two ids of its own, so its CC mode starts at 3883. The default at that id is
    // the knob's index, not the mode's.
    knob->SetFirstParamID(top.Get(), 3881, 4);
    SV::RCPtr<ICCMode> mode = knob->GetCCMode();
    EXPECT_EQ(BytesOf(mode->GetParamValueDefault(3883)), std::vector<uint8_t>{4});
    // Placing the knob again changes its index while the test keeps the same mode object. The
    // default is one byte, so 300 becomes 300 - 256 = 44; a default stored at the first placement
    // would still be 4.
    knob->SetFirstParamID(top.Get(), 3881, 300); // modulo 256
    EXPECT_EQ(BytesOf(mode->GetParamValueDefault(3883)), std::vector<uint8_t>{44});
}

TEST(RootInterface, RoutesOnlyTheDevicesIds)
{
    // With a first id of 100 the device covers 100 to 9121, which is 100 + 9022 - 1. Ids on either
    // side find no module.
    SV::RCPtr<TestRoot> root = TestRoot::Create(true, 100);
    EXPECT_FALSE(root->FindModule(99));
    EXPECT_TRUE(root->FindModule(100));
    EXPECT_TRUE(root->FindModule(9121));
    EXPECT_FALSE(root->FindModule(9122));
    // Child positions shift with the root: 3880 + 100 = 3980.
    EXPECT_EQ(root->GetDevice()->GetDawPreset()->GetFirstParamID(), 3980);
    EXPECT_FALSE(root->GetLocalModule(Descriptor(-200)));
    const IRootModule& constRoot = *root;
    EXPECT_EQ(constRoot.GetDevice().Get(), root->GetDevice().Get());
}

TEST(RootInterface, OfflineUsesTheCachedRoad)
{
    SV::RCPtr<TestRoot> root = TestRoot::Create(true, 0);
    EXPECT_EQ(root->SetValue(Descriptor(9015), Bytes({1})), 0);
    EXPECT_EQ(root->cachedWrites, std::vector<int32_t>{9015});
    SV::Variant value;
    EXPECT_EQ(root->GetValue(Descriptor(9015), value), 0);
    // The cached road answers 7 and the module road 42, so the value itself tells which road was
    // taken.
    EXPECT_EQ(BytesOf(value), std::vector<uint8_t>{7});
    EXPECT_TRUE(root->writes.empty());
    EXPECT_TRUE(root->reads.empty());
}

TEST(RootInterface, OnlineAsksTheOwningModule)
{
    SV::RCPtr<TestRoot> root = TestRoot::Create(false, 0);
    EXPECT_EQ(root->SetValue(Descriptor(5), Bytes({9})), 0);
    ASSERT_EQ(root->writes.size(), 1u);
    EXPECT_EQ(root->writes[0].paramID, 5);
    // A write made through the root interface is not marked as coming from the device.
    EXPECT_FALSE(root->writes[0].fromDevice);

    SV::Variant value = Bytes({1});
    EXPECT_EQ(root->GetValue(Descriptor(3774), value), 0);
    EXPECT_EQ(BytesOf(value), std::vector<uint8_t>{42});
    EXPECT_EQ(root->reads, std::vector<int32_t>{3774});

    EXPECT_EQ(root->SetValue(Descriptor(9022), Bytes({9})), SV::E_FAIL);
    // A module-local id is refused here because the root has no local module to give it to,
    // although modules accept such ids directly.
    EXPECT_EQ(root->SetValue(Descriptor(-200), Bytes({9})), SV::E_FAIL);
    EXPECT_EQ(root->SetValue(Descriptor(-3), Bytes({9})), SV::E_FAIL);
    // The output is filled beforehand so that the emptiness check proves a failed read clears it.
    value = Bytes({1});
    EXPECT_EQ(root->GetValue(Descriptor(9022), value), SV::E_FAIL);
    EXPECT_TRUE(value.IsEmpty());
    value = Bytes({1});
    EXPECT_EQ(root->GetValue(Descriptor(-2), value), SV::E_FAIL);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(root->writes.size(), 1u);
    EXPECT_TRUE(root->cachedWrites.empty());
}

// --- A panel tree: the generated interface code over a panel's own children.

class CountingModePanel : public ICCMode
{
public:
    static SV::RCPtr<CountingModePanel> Create() { return SV::RCPtr<CountingModePanel>(new CountingModePanel()); }
    // The counters replace the inherited broadcast without calling it, so they count exactly the
    // calls that reach this child.
    void BroadcastEvent() override { ++broadcasts; }
    void BroadcastEvent2() override { ++broadcasts2; }
    int broadcasts = 0;
    int broadcasts2 = 0;
};

class KnobPanel : public IDawKnob
{
public:
    static SV::RCPtr<KnobPanel> Create() { return SV::RCPtr<KnobPanel>(new KnobPanel()); }
    using IDawKnob::GetCCMode;
    // The using declaration above keeps the inherited overloads visible, which this override would
    // otherwise hide. The accessor returns the current member, so the test can swap or remove the
    // child later.
    SV::RCPtr<ICCMode> GetCCMode() override { return mode; }
    SV::RCPtr<CountingModePanel> mode = CountingModePanel::Create();
};

TEST(PanelTree, InterfaceCodeRunsOverThePanelsChildren)
{
    SV::RCPtr<KnobPanel> panel = KnobPanel::Create();
    panel->SetFirstParamID(nullptr, 1000, 3); // panels test no positions
    // The knob's two own ids come first, so the child starts at 1000 + 2. Its index is 0 within
    // the knob, whatever index the knob itself was given.
    EXPECT_EQ(panel->mode->GetFirstParamID(), 1002);
    EXPECT_EQ(panel->mode->GetParentModule(), panel.Get());
    EXPECT_EQ(panel->mode->GetIndex(), 0);
    // Ids 1000 and 1001 resolve to the panel, 1002 to 1004 to the mode, and 1005 is already behind
    // the tree.
    EXPECT_EQ(panel->FindModule(1001).Get(), panel.Get());
    EXPECT_EQ(panel->FindModule(1004).Get(), panel->mode.Get());
    EXPECT_FALSE(panel->FindModule(1005));
    EXPECT_FALSE(panel->FindModule(999));
    // One call of the first event and two of the second give different counts, so a mix-up of the
    // two would show.
    panel->BroadcastEvent();
    panel->BroadcastEvent2();
    panel->BroadcastEvent2();
    EXPECT_EQ(panel->mode->broadcasts, 1);
    EXPECT_EQ(panel->mode->broadcasts2, 2);

    // A panel may lack a child. The search must then find nothing and the broadcast must skip the
    // gap.
    panel->mode = nullptr;
    EXPECT_FALSE(panel->FindModule(1003));
    EXPECT_NO_THROW(panel->BroadcastEvent());
}

} // namespace
