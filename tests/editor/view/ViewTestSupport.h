// The main control's test bench: the editor application started on the
// application tests' strings and this folder's small skin (data/), whose
// "mainControl" holds a device view of test page modules; an engine that
// records the writes and discovery switches reaching it; and a log of the
// values the page modules receive.
//
// The test page modules are panels with a module twin, as the editor's
// panels are: the device view is an IDevice, the pages an IUserPreset, an
// IDawPreset and an IGlobalPreset, so the generated routing finds them.  A
// leaf module that receives a value logs it (with the descriptor the main
// control applies at that moment) and then reacts as a panel's controls do:
// by default it reports the value back through its root's NotifyChange (the
// echo); a test can give it other edits to make.
#pragma once

#include "editor/app/AppTestSupport.h"
#include "editor/view/MainControl.h"

#include "device/ParamChangeNotification.h"
#include "device/generated/DeviceModel.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controlbase/Panel.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#ifndef SV_EDITOR_VIEW_TEST_DATA
#error "SV_EDITOR_VIEW_TEST_DATA names the folder of the main control tests' skin"
#endif

namespace ViewTest
{

using Bytes = std::vector<uint8_t>;

inline SV::Variant Value(const Bytes& bytes)
{
    SV::Variant value;
    value.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return value;
}

inline Bytes BytesOf(const SV::Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? Bytes(data, data + size) : Bytes();
}

// One edit a panel makes while it shows a value.
struct Edit
{
    SV::ParamDescriptor descriptor;
    SV::Variant value;
};

// One value a page module received, and what its edits answered.
struct Received
{
    std::string module;
    int32_t paramID = 0;
    SV::Variant qualifier;
    Bytes bytes;
    bool fromDevice = false;
    // The main control's applied descriptor during the call.
    SV::ParamDescriptor applied;
    std::vector<int32_t> editResults;
};

// What every test module shares: the log and the panels' reaction.
struct PanelBench
{
    static PanelBench& Get()
    {
        static PanelBench bench;
        return bench;
    }

    void Reset()
    {
        log.clear();
        reaction = EchoReaction();
    }

    // A panel's controls follow the value and report it back.
    static std::function<std::vector<Edit>(const SV::ParamDescriptor&, const SV::Variant&)> EchoReaction()
    {
        return [](const SV::ParamDescriptor& descriptor, const SV::Variant& value) {
            return std::vector<Edit>{{descriptor, value}};
        };
    }

    std::vector<Received> log;
    std::function<std::vector<Edit>(const SV::ParamDescriptor&, const SV::Variant&)> reaction = EchoReaction();
};

// The child of that name as I; null when missing or another class.
template <class I>
SV::RCPtr<I> ChildAs(const SV::LControl& control, const char16_t* name)
{
    return SV::DynamicCastRCPtr<I>(control.FindChildByName(SV::WideString(name)));
}

// A panel that shows one block of parameters of kind I (a kind without
// child blocks).
template <class I>
class LeafPanel : public SV::LPanel, public I
{
public:
    LeafPanel(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name) : SV::LPanel(parent, name) {}

    SV::SVRESULT SetParamValueLocal(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                                    bool fromDevice) override
    {
        PanelBench& bench = PanelBench::Get();
        Received received;
        received.module = AppTest::Utf8(GetName());
        received.paramID = descriptor.paramID;
        received.qualifier = descriptor.qualifier;
        received.bytes = BytesOf(value);
        received.fromDevice = fromDevice;
        // The panel reaches the top of its module tree as the editor's
        // panels do: up its module parents.
        IRootModule* root = dynamic_cast<IRootModule*>(LParameterizedModule::GetRoot().Get());
        if (auto* main = dynamic_cast<SV::LMainControl*>(root))
            received.applied = main->GetAppliedDescriptor();
        if (root != nullptr)
            for (const Edit& edit : bench.reaction(descriptor, value))
                received.editResults.push_back(root->NotifyChange(edit.descriptor, edit.value, 0));
        bench.log.push_back(received);
        return SV::S_OK;
    }

protected:
    ~LeafPanel() override = default;
};

using PresetNamePanel = LeafPanel<IPresetName>;
using PitchbendPanel = LeafPanel<IUserPitchbend>;
using GlobalPage = LeafPanel<IGlobalPreset>;

// The user page: its preset name and pitch bend; no other block has a panel.
class UserPage : public SV::LPanel, public IUserPreset
{
public:
    UserPage(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name) : SV::LPanel(parent, name) {}

    using IUserPreset::GetPresetName;
    SV::RCPtr<IPresetName> GetPresetName() override { return ChildAs<IPresetName>(*this, u"userPresetName"); }
    using IUserPreset::GetPitchbend;
    SV::RCPtr<IUserPitchbend> GetPitchbend() override { return ChildAs<IUserPitchbend>(*this, u"pitchbend"); }
    using IUserPreset::GetModWheel;
    SV::RCPtr<IUserKnob> GetModWheel() override { return {}; }
    using IUserPreset::GetSustain;
    SV::RCPtr<IUserSustain> GetSustain() override { return {}; }
    using IUserPreset::GetSlider;
    SV::RCPtr<IUserKnob> GetSlider(int32_t) override { return {}; }
    using IUserPreset::GetButton;
    SV::RCPtr<ICommonButton> GetButton(int32_t) override { return {}; }
    using IUserPreset::GetClipButton;
    SV::RCPtr<ICommonButton> GetClipButton(int32_t) override { return {}; }
    using IUserPreset::GetKnob;
    SV::RCPtr<IUserKnob> GetKnob(int32_t) override { return {}; }
    using IUserPreset::GetPad;
    SV::RCPtr<IUserPad> GetPad(int32_t) override { return {}; }
    using IUserPreset::GetEncoder;
    SV::RCPtr<ICommonEncoder> GetEncoder() override { return {}; }
    using IUserPreset::GetBackButton;
    SV::RCPtr<IUserBackButton> GetBackButton() override { return {}; }
    using IUserPreset::GetTempo;
    SV::RCPtr<IUserTempo> GetTempo() override { return {}; }
    using IUserPreset::GetNoteRepeat;
    SV::RCPtr<IUserNoteRepeat> GetNoteRepeat() override { return {}; }
    using IUserPreset::GetAftertouch;
    SV::RCPtr<IUserAftertouch> GetAftertouch() override { return {}; }
    using IUserPreset::GetZone;
    SV::RCPtr<IUserZone> GetZone(int32_t) override { return {}; }
    using IUserPreset::GetArp;
    SV::RCPtr<IUserArp> GetArp() override { return {}; }
    using IUserPreset::GetChord;
    SV::RCPtr<IUserChord> GetChord() override { return {}; }
    using IUserPreset::GetScale;
    SV::RCPtr<IUserScale> GetScale() override { return {}; }

protected:
    ~UserPage() override = default;
};

// The DAW page: only its preset name has a panel.
class DawPage : public SV::LPanel, public IDawPreset
{
public:
    DawPage(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name) : SV::LPanel(parent, name) {}

    using IDawPreset::GetPresetName;
    SV::RCPtr<IPresetName> GetPresetName() override { return ChildAs<IPresetName>(*this, u"dawPresetName"); }
    using IDawPreset::GetSlider;
    SV::RCPtr<IDawKnob> GetSlider(int32_t) override { return {}; }
    using IDawPreset::GetChannelModeButton;
    SV::RCPtr<IDawChannelModeButton> GetChannelModeButton() override { return {}; }
    using IDawPreset::GetRecordButton;
    SV::RCPtr<ICommonButton> GetRecordButton(int32_t) override { return {}; }
    using IDawPreset::GetSelectButton;
    SV::RCPtr<ICommonButton> GetSelectButton(int32_t) override { return {}; }
    using IDawPreset::GetMuteButton;
    SV::RCPtr<ICommonButton> GetMuteButton(int32_t) override { return {}; }
    using IDawPreset::GetSoloButton;
    SV::RCPtr<ICommonButton> GetSoloButton(int32_t) override { return {}; }
    using IDawPreset::GetClipButton;
    SV::RCPtr<ICommonButton> GetClipButton(int32_t) override { return {}; }
    using IDawPreset::GetKnob;
    SV::RCPtr<IDawKnob> GetKnob(int32_t) override { return {}; }
    using IDawPreset::GetPad;
    SV::RCPtr<IDawPad> GetPad(int32_t) override { return {}; }
    using IDawPreset::GetHotKey;
    SV::RCPtr<IDawHotKey> GetHotKey(int32_t) override { return {}; }
    using IDawPreset::GetEncoder;
    SV::RCPtr<ICommonEncoder> GetEncoder() override { return {}; }
    using IDawPreset::GetBackButton;
    SV::RCPtr<IDawButton> GetBackButton() override { return {}; }
    using IDawPreset::GetBankButton;
    SV::RCPtr<IDawButton> GetBankButton(int32_t) override { return {}; }
    using IDawPreset::GetModeButton;
    SV::RCPtr<IDawButton> GetModeButton(int32_t) override { return {}; }
    using IDawPreset::GetTransportButton;
    SV::RCPtr<IDawButton> GetTransportButton(int32_t) override { return {}; }

protected:
    ~DawPage() override = default;
};

// The device view: the three pages by their names.
class DeviceView : public SV::LPanel, public IDevice
{
public:
    DeviceView(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name) : SV::LPanel(parent, name) {}

    using IDevice::GetUserPreset;
    SV::RCPtr<IUserPreset> GetUserPreset() override { return ChildAs<IUserPreset>(*this, u"userPresetEditor"); }
    using IDevice::GetDawPreset;
    SV::RCPtr<IDawPreset> GetDawPreset() override { return ChildAs<IDawPreset>(*this, u"dawPresetEditor"); }
    using IDevice::GetGlobalPreset;
    SV::RCPtr<IGlobalPreset> GetGlobalPreset() override
    {
        return ChildAs<IGlobalPreset>(*this, u"globalPresetEditor");
    }

protected:
    ~DeviceView() override = default;
};

// The editor's engine, recording what the main control asks of it.
class RecordingEngine : public SV::LPresetEditorAppEngine
{
public:
    static SV::RCPtr<RecordingEngine> Create() { return SV::RCPtr<RecordingEngine>(new RecordingEngine()); }

    struct Write
    {
        int32_t paramID;
        SV::Variant qualifier;
        Bytes bytes;
    };

    int32_t SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value) override
    {
        writes.push_back({descriptor.paramID, descriptor.qualifier, BytesOf(value)});
        return SV::LPresetEditorAppEngine::SetParamValue(descriptor, value);
    }

    int32_t EnableDeviceDiscovery(bool enable) override
    {
        discoverySwitches.push_back(enable);
        return SV::LPresetEditorAppEngine::EnableDeviceDiscovery(enable);
    }

    std::vector<Write> writes;
    std::vector<bool> discoverySwitches;

protected:
    RecordingEngine() = default;
    ~RecordingEngine() override = default;
};

// The recording engine's first id: the panel tree starts there too.
inline constexpr int32_t kFirst = 100;

class MainControlFixture : public AppTest::AppFixture
{
protected:
    void SetUp() override
    {
        AppTest::AppFixture::SetUp();
        PanelBench::Get().Reset();
        dotsPerInch = 96;
        MakeApp(LoadFactory());
        ASSERT_EQ(app->RunApplicationStartup(), SV::S_OK);
        for (const auto& [name, create] : kTestTypes)
            ASSERT_EQ(factory->RegisterControl(SV::WideString(name), create), SV::S_OK);
        engine = RecordingEngine::Create();
        ASSERT_EQ(engine->Initialize(kFirst), SV::S_OK);
        // Neither engine's first publication is part of a test.
        SV::GetNotificationCenter()->Purge();
    }

    void TearDown() override
    {
        for (SV::RCPtr<SV::LMainControl>& main : built)
        {
            main->Detach();
            main = nullptr;
        }
        built.clear();
        engine = nullptr;
        PanelBench::Get().Reset();
        AppTest::AppFixture::TearDown();
    }

    // The application tests' strings, this folder's skin.
    static SV::RCPtr<SV::LControlFactory> LoadFactory()
    {
        SV::RCPtr<SV::LControlFactory> made =
            SV::LControlFactory::Create(SV::WideString(u"Velunar Pro 49 Preset Editor"));
        const std::string strings = AppTest::TestDataFolder();
        EXPECT_GE(made->LoadStringTables(AppTest::W(strings + "/StringTables.xml"),
                                         AppTest::W(strings + "/FrameworkStrings.xml"), 0x0409),
                  0);
        EXPECT_GE(made->LoadSkins(AppTest::W(std::string(SV_EDITOR_VIEW_TEST_DATA) + "/Skins.xml")), 0)
            << "the main control tests' skin does not load";
        return made;
    }

    // The skin's control of that name as a main control, built as the
    // factory builds it; the recording engine handed in first unless told.
    SV::RCPtr<SV::LMainControl> Build(const char16_t* name, bool recordingEngine = true)
    {
        const SV::RCPtr<SV::LControlDescriptor>& descriptor = factory->FindSkinDescriptor(SV::WideString(name));
        EXPECT_TRUE(descriptor) << AppTest::Utf8(SV::WideString(name));
        if (!descriptor)
            return {};
        SV::RCPtr<SV::LMainControl> main(new SV::LMainControl(SV::RCPtr<SV::LControl>(), descriptor->GetName()));
        if (recordingEngine)
            main->SetEngine(SV::RCPtr<LRootModuleEngine>(engine));
        SV::RunCreationSequence(SV::RCPtr<SV::LControl>(main), descriptor);
        built.push_back(main);
        return main;
    }

    // The module panel of that name below the device view.
    LParameterizedModule* Module(const SV::RCPtr<SV::LMainControl>& main, std::initializer_list<const char16_t*> path)
    {
        SV::RCPtr<SV::LControl> control = main->GetDeviceView();
        for (const char16_t* name : path)
            control = control ? control->FindChildByName(SV::WideString(name)) : SV::RCPtr<SV::LControl>();
        return dynamic_cast<LParameterizedModule*>(control.Get());
    }

    // Posts as the engine posts, then runs one pump pass (what the engine
    // posts back during the pass waits for the next one).
    static void Deliver(const SV::RCPtr<SV::LRefCountedObject>& parameter)
    {
        SV::GetNotificationCenter()->PostNotification(SV::NID_PARAM_MODULE_STATE_CHANGE, parameter);
        SV::GetNotificationCenter()->Process(false);
    }

    static void DeliverPair(int32_t paramID, const SV::Variant& value, const SV::Variant& qualifier = SV::Variant())
    {
        Deliver(SV::RCPtr<SV::LRefCountedObject>(
            SV::LParamValuePair::Create(SV::ParamDescriptor(paramID, qualifier), value)));
    }

    static inline const std::pair<const char16_t*, SV::ControlCreateFunction> kTestTypes[] = {
        {u"Test.DeviceView", &SV::CreateControlOfClass<DeviceView>},
        {u"Test.UserPage", &SV::CreateControlOfClass<UserPage>},
        {u"Test.DawPage", &SV::CreateControlOfClass<DawPage>},
        {u"Test.GlobalPage", &SV::CreateControlOfClass<GlobalPage>},
        {u"Test.PresetName", &SV::CreateControlOfClass<PresetNamePanel>},
        {u"Test.Pitchbend", &SV::CreateControlOfClass<PitchbendPanel>},
    };

    SV::RCPtr<RecordingEngine> engine;
    std::vector<SV::RCPtr<SV::LMainControl>> built;
};

} // namespace ViewTest
