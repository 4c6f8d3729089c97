// Routing of ids to their modules, the layout's first ids and indexes, and
// the child getters.
#include "device/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace SV_TEST_LOCAL
{

using namespace DeviceTest;

// Brings references to different module types down to one base pointer, so that EXPECT_EQ can
// compare them with the result of a search. An empty reference becomes nullptr. The pointer owns
// nothing and is valid only while the tree holds the module.
template <class T>
LParameterizedModule* Raw(const SV::RCPtr<T>& module)
{
    return module.Get();
}

// Holds a complete, placed module tree and shortcuts to its three blocks. The root reference keeps
// the tree alive for the whole test, which the raw pointers compared here rely on.
class DeviceRouting : public ::testing::Test
{
protected:
    // Each step takes its module from the one before: the device from the root, then the presets
    // from the device.
    void SetUp() override
    {
        root = TestRoot::Create(true, 0);
        device = root->GetDevice();
        user = device->GetUserPreset();
        daw = device->GetDawPreset();
        global = device->GetGlobalPreset();
    }

    // The counted reference from FindModule ends with this statement; the pointer stays good
    // because the tree still owns the module. Ids without a module give nullptr.
    LParameterizedModule* Find(int32_t id) { return root->FindModule(id).Get(); }

    SV::RCPtr<TestRoot> root;
    SV::RCPtr<IDevice> device;
    SV::RCPtr<IUserPreset> user;
    SV::RCPtr<IDawPreset> daw;
    SV::RCPtr<IGlobalPreset> global;
};

// The blocks join without gaps: the user preset has 0 to 3879, the DAW preset 3880 to 9009 and the
// global preset 9010 to 9021. Both sides of each seam are checked.
TEST_F(DeviceRouting, BlockEdges)
{
    EXPECT_EQ(Find(-1), nullptr);
    EXPECT_EQ(Find(0), Raw(user->GetPresetName()));
    EXPECT_EQ(Find(3879), Raw(user->GetScale()));
    EXPECT_EQ(Find(3880), Raw(daw->GetPresetName()));
    EXPECT_EQ(Find(9009), Raw(daw->GetTransportButton(5)->GetProgramMode()));
    EXPECT_EQ(Find(9010), Raw(global));
    EXPECT_EQ(Find(9021), Raw(global));
    EXPECT_EQ(Find(9022), nullptr);
    EXPECT_EQ(Find(INT32_MIN), nullptr);
    EXPECT_EQ(Find(INT32_MAX), nullptr);

    // The device itself routes the same way.
    EXPECT_EQ(device->FindModule(-1).Get(), nullptr);
    EXPECT_EQ(device->FindModule(9022).Get(), nullptr);
    EXPECT_EQ(device->FindModule(9021).Get(), Raw(global));
    // And each block refuses the ids of its neighbours.
    EXPECT_EQ(user->FindModule(3880).Get(), nullptr);
    // The ids directly before and after the DAW block. A block answers for its own range and does
    // not pass a foreign id up to its parent.
    EXPECT_EQ(daw->FindModule(3879).Get(), nullptr);
    EXPECT_EQ(daw->FindModule(9010).Get(), nullptr);
}

TEST_F(DeviceRouting, BlocksArePlacedAtTheirFirstIds)
{
    EXPECT_EQ(device->GetFirstParamID(), 0);
    EXPECT_EQ(user->GetFirstParamID(), 0);
    EXPECT_EQ(daw->GetFirstParamID(), 3880);
    EXPECT_EQ(global->GetFirstParamID(), 9010);
    // An index counts within an array of siblings, so a block that exists once has 0.
    EXPECT_EQ(user->GetIndex(), 0);
    EXPECT_EQ(daw->GetIndex(), 0);
    EXPECT_EQ(global->GetIndex(), 0);
    EXPECT_EQ(daw->GetParentModule(), device.Get());
    EXPECT_EQ(device->GetParentModule(), root.Get());
    // Starts several levels down, at the mode of a slider, to show that the parent links lead up
    // to the root without a break.
    EXPECT_EQ(Raw(daw->GetSlider(3)->GetCCMode()->GetRoot()), root.Get());
}

TEST_F(DeviceRouting, UserPreset)
{
    EXPECT_EQ(Find(160), Raw(user->GetButton(0)->GetCCMode()));
    EXPECT_EQ(Find(1147), Raw(user->GetClipButton(1)));
    // Pad 63 starts at 3699 and a pad takes 38 ids, so 3736 is its last one, directly before the
    // encoder.
    EXPECT_EQ(Find(3736), Raw(user->GetPad(63)->GetZoneControl()));
    EXPECT_EQ(Find(3737), Raw(user->GetEncoder()->GetTurn()));
    EXPECT_EQ(Find(3764), Raw(user->GetEncoder()->GetPush()->GetProgramMode()));

    // Knob 3 at 1189.
    SV::RCPtr<IUserKnob> knob = user->GetKnob(3);
    EXPECT_EQ(knob->GetFirstParamID(), 1189);
    EXPECT_EQ(knob->FindModule(1189).Get(), knob.Get());
    // A user knob takes four ids: the first is its own and the next three belong to its CC mode.
    // 1193 is already past the end.
    for (int32_t id : {1190, 1191, 1192})
        EXPECT_EQ(knob->FindModule(id).Get(), Raw(knob->GetCCMode())) << id;
    EXPECT_EQ(knob->FindModule(1193).Get(), nullptr);

    // Pad 2 at 1381.
    SV::RCPtr<IUserPad> pad = user->GetPad(2);
    EXPECT_EQ(pad->FindModule(1409).Get(), Raw(pad->GetNoteMode()));
    // The zone control has the last four ids of the pad, 1415 to 1418, and both ends are checked.
    EXPECT_EQ(pad->FindModule(1415).Get(), Raw(pad->GetZoneControl()));
    EXPECT_EQ(pad->FindModule(1418).Get(), Raw(pad->GetZoneControl()));
    EXPECT_EQ(pad->FindModule(1419).Get(), nullptr);

    // The arpeggiator at 3816.
    SV::RCPtr<IUserArp> arp = user->GetArp();
    // The arpeggiator keeps ten ids for itself, 3816 to 3825. Then come 16 steps of two ids each,
    // so step 15 starts at 3826 + 30 = 3856 and ends at 3857.
    EXPECT_EQ(arp->FindModule(3825).Get(), arp.Get());
    EXPECT_EQ(arp->FindModule(3826).Get(), Raw(arp->GetArpStep(0)));
    EXPECT_EQ(arp->FindModule(3827).Get(), Raw(arp->GetArpStep(0)));
    EXPECT_EQ(arp->FindModule(3857).Get(), Raw(arp->GetArpStep(15)));
    EXPECT_EQ(arp->FindModule(3858).Get(), nullptr);
    EXPECT_EQ(arp->FindModule(3815).Get(), nullptr);

    // The encoder at 3737.
    SV::RCPtr<ICommonEncoder> encoder = user->GetEncoder();
    // The encoder takes 28 ids, 3737 to 3764.
    EXPECT_EQ(encoder->FindModule(3765).Get(), nullptr);
}

TEST_F(DeviceRouting, DawPreset)
{
    EXPECT_EQ(Find(3881), Raw(daw->GetSlider(0)));
    // A slider takes five ids, so slider 35 covers 4056 to 4060, and the last of them falls to its
    // CC mode.
    EXPECT_EQ(Find(4060), Raw(daw->GetSlider(35)->GetCCMode()));
    EXPECT_EQ(Find(4061), Raw(daw->GetChannelModeButton()));
    EXPECT_EQ(Find(4062), Raw(daw->GetRecordButton(0)));
    // 32 buttons of 30 ids fill 960, so the record group ends at 5021. The select, mute, solo and
    // clip groups each start 960 further on.
    EXPECT_EQ(Find(5021), Raw(daw->GetRecordButton(31)->GetNoteMode()));
    EXPECT_EQ(Find(5022), Raw(daw->GetSelectButton(0)));
    EXPECT_EQ(Find(5982), Raw(daw->GetMuteButton(0)));
    EXPECT_EQ(Find(6942), Raw(daw->GetSoloButton(0)));
    EXPECT_EQ(Find(7902), Raw(daw->GetClipButton(0)));
    EXPECT_EQ(Find(7961), Raw(daw->GetClipButton(1)->GetNoteMode()));
    EXPECT_EQ(Find(7962), Raw(daw->GetKnob(0)));
    EXPECT_EQ(Find(8122), Raw(daw->GetPad(0)));
    // 64 pads of 11 ids run from 8122 to 8825.
    EXPECT_EQ(Find(8825), Raw(daw->GetPad(63)->GetNoteMode()));
    EXPECT_EQ(Find(8893), Raw(daw->GetHotKey(16)));
    EXPECT_EQ(Find(8894), Raw(daw->GetEncoder()->GetTurn()));
    EXPECT_EQ(Find(8921), Raw(daw->GetEncoder()->GetPush()->GetProgramMode()));
    EXPECT_EQ(Find(8922), Raw(daw->GetBackButton()));
    EXPECT_EQ(Find(8945), Raw(daw->GetBankButton(1)->GetProgramMode()));
    EXPECT_EQ(Find(8946), Raw(daw->GetModeButton(0)));
    EXPECT_EQ(Find(8962), Raw(daw->GetTransportButton(0)));

    // Record button 0 at 4062.
    SV::RCPtr<ICommonButton> button = daw->GetRecordButton(0);
    // The button answers for its first two ids itself, the CC mode starts at the third, and the
    // note mode holds the last, 4062 + 29 = 4091.
    EXPECT_EQ(button->FindModule(4063).Get(), button.Get());
    EXPECT_EQ(button->FindModule(4064).Get(), Raw(button->GetCCMode()));
    EXPECT_EQ(button->FindModule(4091).Get(), Raw(button->GetNoteMode()));
    EXPECT_EQ(button->FindModule(4092).Get(), nullptr);
}

// Checks the numbers the layout wrote into the modules, where the tests above check the search.
// First id and index are stored separately, so either could be wrong alone.
TEST_F(DeviceRouting, LayoutGivesFirstIdsAndIndexes)
{
    // Expected first ids follow from block start plus index times size: DAW pad 17 is 8122 + 17 *
    // 11 = 8309, and solo button 31 is 6942 + 31 * 30. The note mode of pad 5 has index 0, because
    // a child does not inherit its parent's index.
    const struct
    {
        SV::RCPtr<LParameterizedModule> module;
        int32_t first, index;
    } cases[] = {
        {user->GetSlider(35), 153, 35},
        {user->GetPad(63), 3699, 63},
        {user->GetZone(3), 3807, 3},
        {user->GetClipButton(1), 1147, 1},
        {user->GetArp()->GetArpStep(15), 3856, 15},
        {user->GetPad(5)->GetNoteMode(), 1523, 0},
        {daw->GetPresetName(), 3880, 0},
        {daw->GetSlider(7), 3881 + 35, 7},
        {daw->GetPad(17), 8309, 17},
        {daw->GetHotKey(16), 8890, 16},
        {daw->GetTransportButton(5), 9002, 5},
        {daw->GetBankButton(1), 8938, 1},
        {daw->GetChannelModeButton(), 4061, 0},
        {daw->GetEncoder(), 8894, 0},
        {daw->GetEncoder()->GetPush(), 8914, 0},
        {daw->GetBackButton(), 8922, 0},
        {daw->GetSoloButton(31), 6942 + 930, 31},
    };
    for (const auto& c : cases)
    {
        // A getter with a wrong index gives an empty reference, so this must stop the test before
        // the reference is used.
        ASSERT_TRUE(c.module);
        EXPECT_EQ(c.module->GetFirstParamID(), c.first);
        EXPECT_EQ(c.module->GetIndex(), c.index) << c.first;
    }
}

// The interfaces route over their getters (the road of a panel tree); the
// model classes route over their members.  Both give the same module for
// every id of every composite's block and the ids next to it.
template <class I>
void CompareInterfaceRouting(LParameterizedModule& module, int& composites)
{
    // A module that is not of this interface is skipped without a failure, which lets the caller
    // try each interface on each module.
    auto* typed = dynamic_cast<I*>(&module);
    if (typed == nullptr)
        return;
    ++composites;
    const int32_t first = module.GetFirstParamID();
    // Naming the class in typed->I::FindModule switches off virtual dispatch and runs the
    // interface's own version, while module.FindModule runs the override of the model. The range
    // takes one id more on each side, so a block from 157 with 30 ids is tried from 156 to 187.
    for (int32_t id = first - 1; id <= first + I::BlockSize; ++id)
        ASSERT_EQ(typed->I::FindModule(id).Get(), module.FindModule(id).Get()) << "id " << id;
}

TEST_F(DeviceRouting, InterfaceRoutingMatchesModelRouting)
{
    std::set<LParameterizedModule*> modules;
    // Collects the owner of each id and its parents up to, but without, the root. Composites that
    // own no id themselves are found through their children, and the set keeps a module shared by
    // many ids from being counted repeatedly.
    for (int32_t id = 0; id < 9022; ++id)
        for (LParameterizedModule* m = Find(id); m != nullptr && m != root.Get(); m = m->GetParentModule())
            modules.insert(m);
    int composites = 0;
    for (LParameterizedModule* m : modules)
    {
        CompareInterfaceRouting<IDevice>(*m, composites);
        CompareInterfaceRouting<IUserPreset>(*m, composites);
        CompareInterfaceRouting<IDawPreset>(*m, composites);
        CompareInterfaceRouting<ICommonButton>(*m, composites);
        CompareInterfaceRouting<ICommonEncoder>(*m, composites);
        CompareInterfaceRouting<IEncoderTurn>(*m, composites);
        CompareInterfaceRouting<IEncoderPush>(*m, composites);
        CompareInterfaceRouting<IDawButton>(*m, composites);
        CompareInterfaceRouting<IDawKnob>(*m, composites);
        CompareInterfaceRouting<IDawPad>(*m, composites);
        CompareInterfaceRouting<IUserKnob>(*m, composites);
        CompareInterfaceRouting<IUserBackButton>(*m, composites);
        CompareInterfaceRouting<IUserPad>(*m, composites);
        CompareInterfaceRouting<IUserArp>(*m, composites);
    }
    // device, 2 presets, 164 buttons, 2 encoders with turn and push, 11 DAW
    // buttons, 68 DAW knobs, 64 DAW pads, 69 user knobs, the back button,
    // 64 user pads, the arpeggiator
    EXPECT_EQ(composites, 1 + 2 + 164 + 6 + 11 + 68 + 64 + 69 + 1 + 64 + 1);
}

// Indexed getters answer an empty reference outside their arrays, in both
// forms; they never read past the array.
TEST_F(DeviceRouting, IndexedGettersCheckTheirIndex)
{
    // The last valid index next to the first invalid one, then negative values and the int32_t
    // limits, which a check of the upper bound alone would not catch.
    EXPECT_TRUE(user->GetSlider(35));
    EXPECT_FALSE(user->GetSlider(36));
    EXPECT_FALSE(user->GetSlider(-1));
    EXPECT_FALSE(user->GetZone(4));
    EXPECT_FALSE(user->GetPad(64));
    EXPECT_FALSE(user->GetArp()->GetArpStep(16));
    EXPECT_FALSE(user->GetArp()->GetArpStep(INT32_MIN));
    EXPECT_FALSE(daw->GetHotKey(17));
    EXPECT_FALSE(daw->GetTransportButton(6));
    EXPECT_FALSE(daw->GetClipButton(2));
    EXPECT_FALSE(daw->GetRecordButton(INT32_MAX));

    // The const reference selects the const overloads of the getters, which need the same index
    // check.
    const IDawPreset& constDaw = *daw;
    EXPECT_TRUE(constDaw.GetPad(63));
    EXPECT_FALSE(constDaw.GetPad(64));
    EXPECT_FALSE(constDaw.GetBankButton(-1));
    const IDevice& constDevice = *device;
    EXPECT_EQ(constDevice.GetDawPreset().Get(), daw.Get());
}

// A composite whose children were never created routes their ranges
// nowhere and skips them in the layout and the broadcasts.
TEST(DeviceRoutingBare, CompositeWithoutChildren)
{
    SV::RCPtr<TopModule> top = TopModule::Create(0);
    SV::RCPtr<Bare<SV::LCommonButton>> button = Bare<SV::LCommonButton>::Create();
    // Placing walks over the children, so the missing ones must be passed over here already. At
    // 157 the button's own ids are 157 and 158; 159 would open the CC mode and 186 would close the
    // note mode.
    EXPECT_NO_THROW(button->SetFirstParamID(top.Get(), 157, 0));
    EXPECT_EQ(button->FindModule(157).Get(), button.Get());
    EXPECT_EQ(button->FindModule(158).Get(), button.Get());
    EXPECT_EQ(button->FindModule(159).Get(), nullptr);
    EXPECT_EQ(button->FindModule(186).Get(), nullptr);
    EXPECT_NO_THROW(button->BroadcastEvent());
    EXPECT_NO_THROW(button->BroadcastEvent2());

    SV::RCPtr<Bare<SV::LDawPreset>> daw = Bare<SV::LDawPreset>::Create();
    EXPECT_NO_THROW(daw->SetFirstParamID(top.Get(), 3880, 0));
    // In a complete preset 3880 belongs to the preset name, a child. The preset has no claim to
    // the id itself, so without children nobody answers.
    EXPECT_EQ(daw->FindModule(3880).Get(), nullptr);
    EXPECT_FALSE(daw->GetSlider(0));
    EXPECT_NO_THROW(daw->BroadcastEvent());
}

// CreateChildren again gives fresh, unplaced children and releases the old.
TEST(DeviceRoutingBare, CreateChildrenReplacesChildren)
{
    SV::RCPtr<SV::LDawPreset> daw = SV::LDawPreset::Create();
    SV::RCPtr<TopModule> top = TopModule::Create(0);
    daw->SetFirstParamID(top.Get(), 3880, 0);
    SV::RCPtr<IDawPad> oldPad = daw->GetPad(3);
    // One reference is held by the preset and one by this test.
    EXPECT_EQ(oldPad->GetRefCount(), 2);
    daw->CreateChildren();
    // The preset has let go of the old pad, and the test's reference is the last one.
    EXPECT_EQ(oldPad->GetRefCount(), 1);
    SV::RCPtr<IDawPad> newPad = daw->GetPad(3);
    // The comparison is reliable because the old pad is still alive: its address cannot have been
    // given to the new one.
    EXPECT_NE(newPad.Get(), oldPad.Get());
    // The preset was placed at 3880, but its new children do not take that over. SetFirstParamID
    // has to run again before they can be found by id.
    EXPECT_EQ(newPad->GetFirstParamID(), 0);
    // The new pad arrives with its own children already created.
    EXPECT_TRUE(newPad->GetCCMode());
}

} // namespace
