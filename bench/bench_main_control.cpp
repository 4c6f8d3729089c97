// The main control's side of the value road: a user preset's 3,880 engine
// changes posted to the default centre and applied by one pump pass through
// LMainControl to a page module that shows every id of its block (each
// value reported back by the page and dropped as the echo), against the
// floor of the same posts delivered to an empty handler.
//
// Both forms the engine posts: one pair per value (BM_..._PairPosts) and one
// list of all 3,880 values (BM_..._ListPost).  The time per iteration is the
// figure of interest.
//
// Goal: the main control's pass at most 10 ms for the 3,880 changes.
#include "device/ParamChangeNotification.h"
#include "device/generated/DeviceModel.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "editor/view/MainControl.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/Panel.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationId.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace SV;

constexpr int32_t kUserPresetValues = 3880;

// ---------------------------------------------------------------------------
// The page modules

// The user page as one panel: every id of its block is its own (as a page
// whose sub-panels all answer), it keeps the bytes it is shown and, as a
// panel's controls do, reports each value back through its root.
class BenchUserPage : public LPanel, public IUserPreset
{
public:
    BenchUserPage(const RCPtr<LControl>& parent, const WideString& name)
        : LPanel(parent, name), shown(kUserPresetValues, 0)
    {
    }

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override
    {
        IUserPreset::SetFirstParamID(parent, firstParamID, index);
        root = dynamic_cast<IRootModule*>(LParameterizedModule::GetRoot().Get());
    }

    RCPtr<LParameterizedModule> FindModule(int32_t paramID) override
    {
        if (GetParamOffset(paramID) >= static_cast<uint32_t>(kUserPresetValues))
            return {};
        return RCPtr<LParameterizedModule>(this);
    }

    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool) override
    {
        uint32_t size = 0;
        const uint8_t* data = value.GetData(size);
        if (data != nullptr && size != 0)
            shown[GetParamOffset(descriptor.paramID)] = data[0];
        ++applied;
        if (root != nullptr)
            root->NotifyChange(descriptor, value, 0);
        return S_OK;
    }

    using IUserPreset::GetPresetName;
    RCPtr<IPresetName> GetPresetName() override { return {}; }
    using IUserPreset::GetPitchbend;
    RCPtr<IUserPitchbend> GetPitchbend() override { return {}; }
    using IUserPreset::GetModWheel;
    RCPtr<IUserKnob> GetModWheel() override { return {}; }
    using IUserPreset::GetSustain;
    RCPtr<IUserSustain> GetSustain() override { return {}; }
    using IUserPreset::GetSlider;
    RCPtr<IUserKnob> GetSlider(int32_t) override { return {}; }
    using IUserPreset::GetButton;
    RCPtr<ICommonButton> GetButton(int32_t) override { return {}; }
    using IUserPreset::GetClipButton;
    RCPtr<ICommonButton> GetClipButton(int32_t) override { return {}; }
    using IUserPreset::GetKnob;
    RCPtr<IUserKnob> GetKnob(int32_t) override { return {}; }
    using IUserPreset::GetPad;
    RCPtr<IUserPad> GetPad(int32_t) override { return {}; }
    using IUserPreset::GetEncoder;
    RCPtr<ICommonEncoder> GetEncoder() override { return {}; }
    using IUserPreset::GetBackButton;
    RCPtr<IUserBackButton> GetBackButton() override { return {}; }
    using IUserPreset::GetTempo;
    RCPtr<IUserTempo> GetTempo() override { return {}; }
    using IUserPreset::GetNoteRepeat;
    RCPtr<IUserNoteRepeat> GetNoteRepeat() override { return {}; }
    using IUserPreset::GetAftertouch;
    RCPtr<IUserAftertouch> GetAftertouch() override { return {}; }
    using IUserPreset::GetZone;
    RCPtr<IUserZone> GetZone(int32_t) override { return {}; }
    using IUserPreset::GetArp;
    RCPtr<IUserArp> GetArp() override { return {}; }
    using IUserPreset::GetChord;
    RCPtr<IUserChord> GetChord() override { return {}; }
    using IUserPreset::GetScale;
    RCPtr<IUserScale> GetScale() override { return {}; }

    std::vector<uint8_t> shown;
    int64_t applied = 0;

protected:
    ~BenchUserPage() override = default;

private:
    IRootModule* root = nullptr;
};

// The device view with the user page; the other pages have no panel.
class BenchDeviceView : public LPanel, public IDevice
{
public:
    BenchDeviceView(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name) {}

    using IDevice::GetUserPreset;
    RCPtr<IUserPreset> GetUserPreset() override
    {
        return DynamicCastRCPtr<IUserPreset>(FindChildByName(WideString(u"userPresetEditor")));
    }
    using IDevice::GetDawPreset;
    RCPtr<IDawPreset> GetDawPreset() override { return {}; }
    using IDevice::GetGlobalPreset;
    RCPtr<IGlobalPreset> GetGlobalPreset() override { return {}; }

protected:
    ~BenchDeviceView() override = default;
};

// ---------------------------------------------------------------------------
// The skin, the application and the control tree

const std::string& SkinDocument()
{
    static const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Sorvane_Skin_Definitions><Application Name=\"Bench\"><Skins><Skin Name=\"Skin1\">\n"
        "<SubControl Class=\"PresetEditor.MainControl\" Name=\"mainControl\" XPositionAbs=\"0\" YPositionAbs=\"0\" "
        "XSizeAbs=\"1200\" YSizeAbs=\"850\"><Skin Name=\"s\"/>\n"
        "<SubControl Class=\"Bench.DeviceView\" Name=\"viewDevice\" XPositionAbs=\"0\" YPositionAbs=\"20\" "
        "XSizeAbs=\"1200\" YSizeAbs=\"830\"><Skin Name=\"s\"/>\n"
        "<SubControl Class=\"Bench.UserPage\" Name=\"userPresetEditor\" XPositionAbs=\"0\" YPositionAbs=\"24\" "
        "XSizeAbs=\"1200\" YSizeAbs=\"806\"><Skin Name=\"s\"/></SubControl>\n"
        "</SubControl>\n"
        "</SubControl>\n"
        "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
    return document;
}

void RegisterSkinDocument()
{
    static const std::string& document = SkinDocument();
    static const auto* begin = reinterpret_cast<const unsigned char*>(document.data());
    static ProgramResource resource{"SVXML", "BENCH_MAIN_CONTROL_SKINS", begin, begin + document.size()};
    static ProgramResourceTable table{&resource, 1};
    static const bool registered = (RegisterProgramResources(table), true);
    (void)registered;
}

// Counts what it receives and looks at the parameter, as a handler that
// does nothing with it.
class EmptyHandler : public LNotificationClient
{
public:
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        ++received;
        benchmark::DoNotOptimize(notification->GetParameter().Get());
        return 1;
    }

    int64_t received = 0;

protected:
    ~EmptyHandler() override = default;
};

// The program's set-up: pooling on, the default centre, the headless
// application over the bench skin, the editor's engine initialised; then
// either the main control over the page or the empty handler as the one
// receiver of the engine's changes.
class Road
{
public:
    explicit Road(bool withMainControl)
    {
        SetNotificationPooling(true);
        RegisterSkinDocument();
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_MAIN_CONTROL_SKINS"));
        factory->RegisterControl(WideString(u"Bench.DeviceView"), &CreateControlOfClass<BenchDeviceView>);
        factory->RegisterControl(WideString(u"Bench.UserPage"), &CreateControlOfClass<BenchUserPage>);
        app = RCPtr<LHeadlessApp>(new LHeadlessApp(factory, {.commandLine = NarrowString("bench"),
                                                             .companyName = u"Sorvane",
                                                             .productName = u"Bench",
                                                             .applicationName = u"Bench",
                                                             .mainControlName = u"mainControl",
                                                             .versionString = u"1.0"}));
        engine = LPresetEditorAppEngine::Create();
        engine->Initialize(0);
        center = GetNotificationCenter();
        center->Purge();
        if (withMainControl)
        {
            const RCPtr<LControlDescriptor>& descriptor = factory->FindSkinDescriptor(WideString(u"mainControl"));
            main = RCPtr<LMainControl>(new LMainControl(RCPtr<LControl>(), descriptor->GetName()));
            main->SetEngine(RCPtr<LRootModuleEngine>(engine));
            RunCreationSequence(RCPtr<LControl>(main), descriptor);
            const RCPtr<LControl> view = main->GetDeviceView();
            page = view ? DynamicCastRCPtr<BenchUserPage>(view->FindChildByName(WideString(u"userPresetEditor")))
                        : RCPtr<BenchUserPage>();
        }
        else
        {
            handler = RCPtr<EmptyHandler>(new EmptyHandler());
            handler->RegisterNotification(RCPtr<LNotificationDistributor>(center), NID_PARAM_MODULE_STATE_CHANGE);
        }
    }

    ~Road()
    {
        if (handler)
            handler->UnregisterAllNotifications();
        handler = nullptr;
        if (main)
            main->Detach();
        page = nullptr;
        main = nullptr;
        center->Purge();
        center = nullptr;
        engine = nullptr;
        app = nullptr;
        factory = nullptr;
        LNotificationCenterManager::ReleaseInstance();
        SetNotificationPooling(false);
    }

    // What reached the receiver: values the page applied, or notifications
    // the empty handler got.
    int64_t Received() const { return page ? page->applied : handler ? handler->received : 0; }

    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    RCPtr<LPresetEditorAppEngine> engine;
    RCPtr<LNotificationCenter> center;
    RCPtr<LMainControl> main;
    RCPtr<BenchUserPage> page;
    RCPtr<EmptyHandler> handler;
};

RCPtr<LRefCountedObject> MakeChange(int32_t id, uint8_t byte)
{
    Variant value;
    value.SetBuffer(&byte, 1);
    return RCPtr<LRefCountedObject>(LParamValuePair::Create(ParamDescriptor(id), value));
}

// The user preset as one list, as the engine posts more than two values.
ParamValues MakeUserPresetList(uint8_t salt)
{
    std::vector<ParamValue> entries(kUserPresetValues);
    for (int32_t id = 0; id < kUserPresetValues; ++id)
    {
        const uint8_t byte = static_cast<uint8_t>((id + salt) & 0x7F);
        entries[id].paramID = id;
        entries[id].value.SetBuffer(&byte, 1);
    }
    ParamValues list;
    list.SetFromArray(entries.data(), kUserPresetValues);
    return list;
}

void RunPairPosts(benchmark::State& state, bool withMainControl)
{
    Road road(withMainControl);
    if (withMainControl && !road.page)
    {
        state.SkipWithError("the main control found no page");
        return;
    }
    uint8_t salt = 0;
    for (auto _ : state)
    {
        ++salt;
        for (int32_t id = 0; id < kUserPresetValues; ++id)
            road.center->PostNotification(NID_PARAM_MODULE_STATE_CHANGE,
                                          MakeChange(id, static_cast<uint8_t>((id + salt) & 0x7F)));
        road.center->Process(false);
    }
    if (road.Received() != static_cast<int64_t>(state.iterations()) * kUserPresetValues)
        state.SkipWithError("lost changes");
    // An echo that reached the engine would have been posted back.
    if (road.center->GetQueuedCount() != 0)
        state.SkipWithError("an echo reached the engine");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kUserPresetValues);
}

void RunListPost(benchmark::State& state, bool withMainControl)
{
    Road road(withMainControl);
    if (withMainControl && !road.page)
    {
        state.SkipWithError("the main control found no page");
        return;
    }
    const ParamValues lists[] = {MakeUserPresetList(1), MakeUserPresetList(2)};
    size_t which = 0;
    for (auto _ : state)
    {
        which ^= 1;
        road.center->PostNotification(NID_PARAM_MODULE_STATE_CHANGE,
                                      RCPtr<LRefCountedObject>(LParamValuesWrapper::Create(lists[which])));
        road.center->Process(false);
    }
    const int64_t expected = withMainControl ? static_cast<int64_t>(state.iterations()) * kUserPresetValues
                                             : static_cast<int64_t>(state.iterations());
    if (road.Received() != expected)
        state.SkipWithError("lost changes");
    // An echo that reached the engine would have been posted back.
    if (road.center->GetQueuedCount() != 0)
        state.SkipWithError("an echo reached the engine");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kUserPresetValues);
}

void BM_MainControl_PairPosts(benchmark::State& state)
{
    RunPairPosts(state, true);
}
BENCHMARK(BM_MainControl_PairPosts)->Unit(benchmark::kMillisecond);

void BM_EmptyHandler_PairPosts(benchmark::State& state)
{
    RunPairPosts(state, false);
}
BENCHMARK(BM_EmptyHandler_PairPosts)->Unit(benchmark::kMillisecond);

void BM_MainControl_ListPost(benchmark::State& state)
{
    RunListPost(state, true);
}
BENCHMARK(BM_MainControl_ListPost)->Unit(benchmark::kMillisecond);

void BM_EmptyHandler_ListPost(benchmark::State& state)
{
    RunListPost(state, false);
}
BENCHMARK(BM_EmptyHandler_ListPost)->Unit(benchmark::kMillisecond);

} // namespace
