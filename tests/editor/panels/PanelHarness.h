// The panels' bench, without a test framework (the panel tests and the
// panel-tool program share it):
//   - the editor's application on the program's own skins and string
//     tables (embedded), started headless with the engine at its defaults
//     and the MIDI manager on a loopback port without a keyboard;
//   - a test top control (LTestTopControl): a module at id 0 implementing
//     IRootModule over the engine, the top of a root window without a
//     platform window.  The panel under test is created below it from its
//     real skin element; edits reaching it are recorded and passed to the
//     engine, except the echo of the value being applied; engine changes
//     are applied as the main control applies them (the descriptor
//     remembered meanwhile, the overtaken returns of its own edits left
//     out), to every bound module that owns the id;
//   - a preset page on the real main control in a window of its own (the
//     main control's class with counters added, the page chosen by a click
//     on its tab button), whose idle work "wait" runs too;
//   - a fake clock: the application's time moves only by "wait";
//   - the text commands of panel-tool (Execute).
//
// User-interface thread only.
#pragma once

#include "device/RootModuleEngine.h"
#include "device/RootModuleInterface.h"
#include "device/generated/Device.h"
#include "editor/app/Application.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/user/ChordModeNoteVariantBufferSetterParameterPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "editor/presets/PresetManager.h"
#include "editor/view/DeviceView.h"
#include "editor/view/MainControl.h"
#include "editor/view/PendingEdits.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/Slider.h"
#include "framework/controls/TextBox.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/render/GDIRenderer.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/PlatformApp.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/TextConversion.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationHandler.h"
#include "framework/skin/ControlFactory.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace PanelHarness
{

using Bytes = std::vector<uint8_t>;

inline std::string Narrow(const SV::WideString& text)
{
    const SV::NarrowString narrow = SV::NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

inline SV::WideString Wide(const std::string& text)
{
    return SV::WideString(text.c_str());
}

inline Bytes BytesOf(const SV::Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? Bytes(data, data + size) : Bytes();
}

inline SV::Variant BufferOf(const Bytes& bytes)
{
    SV::Variant value;
    value.SetBuffer(bytes.data(), uint32_t(bytes.size()));
    return value;
}

// Upper-case hexadecimal, two digits a byte, no separators.
inline std::string Hex(const Bytes& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : bytes)
    {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Bytes from hexadecimal text (either case); false for an odd length or
// another character.
inline bool ParseHex(std::string_view text, Bytes& bytes)
{
    bytes.clear();
    if (text.empty() || text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        uint8_t b = 0;
        const auto parsed = std::from_chars(text.data() + i, text.data() + i + 2, b, 16);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + i + 2)
            return false;
        bytes.push_back(b);
    }
    return true;
}

// A decimal integer, nothing else.
inline bool ParseInt(std::string_view text, int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

// One edit as it reached the top control.
struct Edit
{
    int32_t id = -1;
    Bytes bytes;
    // It arrived while an engine change was being applied.
    bool duringApply = false;
    // It was that change's own echo (same descriptor) and went no further.
    bool echo = false;
};

// The top control of the bench: see the top of the file.
class LTestTopControl : public SV::LPanel, public IRootModule
{
public:
    static SV::RCPtr<LTestTopControl> Make() { return SV::RCPtr<LTestTopControl>(new LTestTopControl()); }

    using SV::LControl::GetParent;
    using SV::LControl::GetValue;
    using SV::LControl::SetValue;
    using IRootModule::GetValue;
    using IRootModule::SetValue;

    // Listens to the engine's posted changes and places itself at id 0.
    void Start()
    {
        table = SV::LNotificationHandler<LTestTopControl>::Create(this);
        table->RegisterHandler(&LTestTopControl::OnParamModuleStateChange,
                               SV::RCPtr<SV::LNotificationDistributor>(SV::GetNotificationCenter()),
                               SV::NID_PARAM_MODULE_STATE_CHANGE);
        SetCreated(true);
        SetFirstParamID(nullptr, 0, 0);
    }

    // Listening to the engine's posted changes on or off (off while the
    // page commands' main control applies them).
    void Listen(bool on)
    {
        const SV::RCPtr<SV::LNotificationDistributor> center(SV::GetNotificationCenter());
        if (!on)
            UnregisterNotification(center, SV::NID_PARAM_MODULE_STATE_CHANGE);
        else if (table)
            table->RegisterHandler(&LTestTopControl::OnParamModuleStateChange, center, SV::NID_PARAM_MODULE_STATE_CHANGE);
    }

    // The element's parent in the skin: the created element reads its own
    // string table under that class, as it does in the program.
    void TakeSkinParent(const SV::RCPtr<SV::LControlDescriptor>& parentDescriptor)
    {
        descriptor = parentDescriptor;
    }

    // Binds module at (this, first, index) beside the modules bound before
    // (none: the list is emptied); answers the ids it owns from first on.
    std::vector<int32_t> Bind(LParameterizedModule* module, int32_t first, int32_t index, bool alone = true)
    {
        if (alone)
            bound.clear();
        std::vector<int32_t> ids;
        if (module == nullptr)
            return ids;
        module->SetFirstParamID(this, first, index);
        bound.push_back(SV::RCPtr<LParameterizedModule>(module));
        for (int32_t id = first; id < first + kLongestBlock; ++id)
            if (OwnerIn(module, id))
                ids.push_back(id);
        return ids;
    }
    void Unbind() { bound.clear(); }

    // --- IRootModule -------------------------------------------------------------

    int32_t NotifyChange(const SV::ParamDescriptor& descriptor, const SV::Variant& value, int32_t) override
    {
        Edit edit;
        edit.id = descriptor.paramID;
        edit.bytes = BytesOf(value);
        edit.duringApply = applied.paramID != -1;
        edit.echo = descriptor == applied;
        edits.push_back(edit);
        if (edit.echo)
            return SV::S_OK;
        const int32_t result = SV::GetAppEngine()->SetParamValue(descriptor, value);
        if (result < 0)
            ++refused;
        else
        {
            ++stored;
            if (!value.IsEmpty())
                pendingEdits.Sent(descriptor, value);
        }
        return result;
    }
    SV::RCPtr<IDevice> GetDevice() override { return {}; }
    using IRootModule::GetDevice;

    // The first bound module that owns the id.
    SV::RCPtr<LParameterizedModule> FindModule(int32_t paramID) override
    {
        for (const auto& module : bound)
            if (const auto owner = OwnerIn(module.Get(), paramID))
                return owner;
        return {};
    }

    int OnParamModuleStateChange(const SV::RCPtr<SV::LNotificationDistributor>&,
                                 const SV::RCPtr<SV::LNotification>& notification)
    {
        if (!notification)
            return 1;
        if (const auto pair = notification->GetParameterAs<SV::LParamValuePair>())
        {
            Apply(pair->first, pair->second);
            return 1;
        }
        if (const auto list = notification->GetParameterAs<SV::LParamValuesWrapper>())
        {
            SV::ParamValues::Reader reader(list->GetValue());
            while (reader.HasNext())
            {
                SV::ParamDescriptor descriptor;
                SV::Variant value;
                reader.Next(value, descriptor.paramID, descriptor.qualifier);
                Apply(descriptor, value);
            }
        }
        return 1;
    }

    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                            const SV::RCPtr<SV::LNotification>& notification) override
    {
        if (table)
            if (const int handled = table->Dispatch(sender, notification))
                return handled;
        return SV::LPanel::ReceiveNotification(sender, notification);
    }
    int UnregisterNotification(const SV::RCPtr<SV::LNotificationDistributor>& distributor,
                               const char16_t* idText) override
    {
        if (table)
            table->RemoveHandler(distributor, idText);
        return SV::LPanel::UnregisterNotification(distributor, idText);
    }

    const SV::ParamDescriptor& GetAppliedDescriptor() const noexcept { return applied; }

    // Applies one change as the engine's notification would (the fuzz
    // target's down road without the engine).
    void ApplyChange(const SV::ParamDescriptor& descriptor, const SV::Variant& value) { Apply(descriptor, value); }

    std::vector<Edit> edits;
    // Values the engine took (panel edits and "set"), panel edits it
    // refused, since the start.
    int64_t stored = 0;
    int64_t refused = 0;
    // Engine values applied, in order (id, bytes).
    std::vector<std::pair<int32_t, Bytes>> appliedValues;

    // The longest block a panel twins (the DAW preset's biggest is below).
    static constexpr int32_t kLongestBlock = 512;

protected:
    LTestTopControl() : SV::LPanel(nullptr, SV::WideString(u"testTopControl")), IRootModule(false) {}
    ~LTestTopControl() override = default;

private:
    // The module of module's tree that owns the id; a leaf answers for its
    // own ids only.
    static SV::RCPtr<LParameterizedModule> OwnerIn(LParameterizedModule* module, int32_t id)
    {
        if (module == nullptr || id < module->GetFirstParamID())
            return {};
        SV::RCPtr<LParameterizedModule> owner = module->FindModule(id);
        if (owner.Get() == module && !module->IsOwnParamID(id))
            return {};
        return owner;
    }

    void Apply(const SV::ParamDescriptor& descriptor, const SV::Variant& value)
    {
        if (descriptor.paramID < 0 || value.IsEmpty() || !pendingEdits.ShouldShow(descriptor, value))
            return;
        applied = descriptor;
        appliedValues.emplace_back(descriptor.paramID, BytesOf(value));
        for (const auto& module : std::vector<SV::RCPtr<LParameterizedModule>>(bound))
            if (const auto owner = OwnerIn(module.Get(), descriptor.paramID))
                owner->SetParamValueLocal(applied, value, true);
        applied = SV::ParamDescriptor();
    }

    SV::RCPtr<SV::LNotificationHandler<LTestTopControl>> table;
    std::vector<SV::RCPtr<LParameterizedModule>> bound;
    SV::ParamDescriptor applied;
    SV::PendingEdits pendingEdits;
};

// A module of one parameter around a parameter child: what a module panel
// does for each of its children, for a child bound on its own.
class LSingleChildModule : public LParameterizedModule
{
public:
    static SV::RCPtr<LSingleChildModule> Make(const SV::RCPtr<SV::LParameterChildPanel>& child)
    {
        return SV::RCPtr<LSingleChildModule>(new LSingleChildModule(child));
    }

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override
    {
        LParameterizedModule::SetFirstParamID(parent, firstParamID, index);
        SV::BindParameterChildren({child.Get()}, firstParamID);
    }
    SV::SVRESULT SetParamValueLocal(const SV::ParamDescriptor& descriptor, const SV::Variant& value, bool) override
    {
        SV::ShowValueAtOffset({child.Get()}, GetFirstParamID(), descriptor, value);
        return SV::S_OK;
    }

    const SV::RCPtr<SV::LParameterChildPanel>& GetChild() const noexcept { return child; }

protected:
    explicit LSingleChildModule(const SV::RCPtr<SV::LParameterChildPanel>& c) : LParameterizedModule(1), child(c) {}
    ~LSingleChildModule() override = default;

private:
    SV::RCPtr<SV::LParameterChildPanel> child;
};

// The page commands' main control: the program's own, which also counts
// the panel edits the engine takes and refuses into the test top control's
// counters (the echo of a value being applied is no edit and is not
// counted, as there).
class LPageMainControl : public SV::LMainControl
{
public:
    LPageMainControl(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name)
        : SV::LMainControl(parent, name)
    {
    }

    int32_t NotifyChange(const SV::ParamDescriptor& descriptor, const SV::Variant& value, int32_t flag) override
    {
        const bool echo = descriptor == GetAppliedDescriptor();
        const int32_t result = SV::LMainControl::NotifyChange(descriptor, value, flag);
        if (!echo && counters)
            ++(result < 0 ? counters->refused : counters->stored);
        return result;
    }

    SV::RCPtr<LTestTopControl> counters;

protected:
    ~LPageMainControl() override = default;
};

// The application's clock in the bench: it moves only when told.
class FakeClock final : public SV::IAppClock
{
public:
    uint32_t GetMilliseconds() override { return milliseconds; }
    SV::LocalTime GetLocalTime() override { return {}; }
    uint32_t milliseconds = 0;
};

// Text with the escapes \t, \n, \\, \xHH and \uHHHH resolved (UTF-8
// otherwise); false for a broken escape.
inline bool Unescape(const std::string& text, SV::WideString& out)
{
    std::string plain;
    std::u16string wide;
    auto flush = [&]
    {
        if (!plain.empty())
        {
            const SV::WideString part = Wide(plain);
            wide.append(part.GetData(), part.GetLength());
            plain.clear();
        }
    };
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            plain += text[i];
            continue;
        }
        if (++i >= text.size())
            return false;
        const char kind = text[i];
        if (kind == 't' || kind == 'n' || kind == '\\')
        {
            flush();
            wide += kind == 't' ? u'\t' : kind == 'n' ? u'\n' : u'\\';
            continue;
        }
        const size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
        if (digits == 0 || i + digits >= text.size())
            return false;
        uint32_t code = 0;
        const auto parsed = std::from_chars(text.data() + i + 1, text.data() + i + 1 + digits, code, 16);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + i + 1 + digits)
            return false;
        flush();
        wide += char16_t(code);
        i += digits;
    }
    flush();
    out = SV::WideString(wide.c_str(), uint32_t(wide.size()));
    return true;
}

// A text for a report line: 32..126 as they are, the line feed as \n,
// anything else as \xHH (below 256) or \uHHHH (each UTF-16 unit).
inline std::string EscapeText(const SV::WideString& text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    const char16_t* p = text.GetData();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t c = p[i];
        if (c == u'\n')
            out += "\\n";
        else if (c >= 32 && c <= 126)
            out += char(c);
        else if (c < 256)
        {
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
        else
        {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kDigits[(c >> shift) & 15];
        }
    }
    return out;
}

// A number, shortest form, locale-free.
inline std::string FormatNumber(double value)
{
    char buffer[64];
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, done.ptr);
}

// A decimal number, nothing else (a sign, digits, a fraction).
inline bool ParseNumber(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
}

// The bench: the application, the window and the top control.
class Bench
{
public:
    // Starts the application; false (with error set) when it cannot.
    bool Start()
    {
        SV::GetNotificationCenter()->Purge();
        factory = SV::LControlFactory::Create(SV::WideString(u"Velunar Pro 49 Preset Editor"));
        if (SV::IsFailedResult(factory->Load(SV::WideString(SV::LControlFactory::kResourceFolder), 0x0409)))
            return Fail("the program's skins do not load");
        app = SV::LApplication::Create(factory, factory->GetFrameworkStringTable(), SV::WideString(u"panel-tool"),
                                       0x0409);
        SV::EditorStartupOptions options;
        options.screenResolution = [] { return 96.0; };
        options.midi.comm.backend = std::make_shared<SV::Platform::LoopbackMidiBackend>();
        app->SetStartupOptions(options);
        app->SetClock(clock);
        SV::SetApplication(SV::RCPtr<SV::LApplication>(app));
        if (app->RunApplicationStartup() < 0 || !SV::GetAppEngine())
            return Fail("the editor does not start");
        top = LTestTopControl::Make();
        window = SV::LRootWindow::Create(nullptr, &services);
        app->AddRootWindow(window);
        window->SetRootControl(SV::RCPtr<SV::LControl>(top));
        top->Start();
        Pump();
        return true;
    }

    ~Bench() { Stop(); }

    void Stop()
    {
        ClosePage();
        panel = nullptr;
        single = nullptr;
        if (top)
            top->Unbind();
        if (window)
        {
            window->SetRootControl(nullptr);
            if (app)
                app->RemoveRootWindow(window);
            window = nullptr;
        }
        top = nullptr;
        if (app)
            app->RunApplicationShutdown();
        SV::SetApplication(nullptr);
        app = nullptr;
        factory = nullptr;
        SV::GetNotificationCenter()->Purge();
    }

    // Delivers what the default centre and the window's queue hold, also
    // what either posts meanwhile.
    void Pump()
    {
        int quiet = 0;
        for (int pass = 0; pass < 100 && quiet < 3; ++pass)
        {
            const bool centre = SV::GetNotificationCenter()->Process(false);
            const bool queue = window && window->Process(false);
            const bool pageQueue = pageWindow && pageWindow->Process(false);
            quiet = centre || queue || pageQueue ? 0 : quiet + 1;
        }
    }

    // The skin element at path: "/"-joined names from a top-level element;
    // "*/rest" the first element (depth first, skin order) whose path ends
    // with rest.  Its parent's descriptor in parentOut (null for a
    // top-level element).
    SV::RCPtr<SV::LControlDescriptor> FindElement(const std::string& path,
                                                  SV::RCPtr<SV::LControlDescriptor>& parentOut) const
    {
        parentOut = nullptr;
        std::vector<std::string> names = Split(path);
        if (names.empty())
            return {};
        const auto& skins = factory->GetSkinSet();
        const int32_t index = factory->GetCurrentSkinIndex();
        if (index < 0 || index >= int32_t(skins.GetCount()))
            return {};
        const SV::RCPtr<SV::LControlDescriptor>& root = skins.GetItem(unsigned(index));
        if (!root)
            return {};
        if (names.front() == "*")
        {
            names.erase(names.begin());
            if (names.empty())
                return {};
            std::vector<SV::RCPtr<SV::LControlDescriptor>> chain;
            for (const auto& child : root->GetChildren())
                if (auto found = FindEnding(child, names, chain, parentOut))
                    return found;
            return {};
        }
        SV::RCPtr<SV::LControlDescriptor> node = factory->FindSkinDescriptor(Wide(names.front()));
        for (size_t i = 1; node && i < names.size(); ++i)
        {
            parentOut = node;
            node = ChildNamed(node, names[i]);
        }
        if (!node)
            parentOut = nullptr;
        return node;
    }

    // Builds the element at path under the top control (replacing the
    // panel built before); null with error set when it cannot.
    SV::RCPtr<SV::LControl> Create(const std::string& path)
    {
        ClosePage();
        if (panel)
        {
            top->Unbind();
            single = nullptr;
            panel->Detach();
            panel = nullptr;
            Pump();
        }
        SV::RCPtr<SV::LControlDescriptor> parentDescriptor;
        const SV::RCPtr<SV::LControlDescriptor> element = FindElement(path, parentDescriptor);
        if (!element)
        {
            error = "no skin element " + path;
            return {};
        }
        top->TakeSkinParent(parentDescriptor);
        try
        {
            panel = factory->CreateControl(element, SV::RCPtr<SV::LControl>(top));
        }
        catch (const std::exception& thrown)
        {
            error = thrown.what();
            return {};
        }
        if (!panel)
            error = "the element does not build";
        Pump();
        return panel;
    }

    // Binds the panel's module face at (top, first, index) and has the
    // engine publish its block.  False without a panel or module face.
    bool Bind(int32_t first, int32_t index)
    {
        auto* module = dynamic_cast<LParameterizedModule*>(panel.Get());
        if (module == nullptr)
        {
            // A parameter child on its own: bound through a module of one.
            const auto child = SV::DynamicCastRCPtr<SV::LParameterChildPanel>(panel);
            if (!child)
                return Fail("the panel is no module");
            single = LSingleChildModule::Make(child);
            module = single.Get();
        }
        const std::vector<int32_t> ids = top->Bind(module, first, index);
        Publish(ids);
        return true;
    }

    // Binds the module panel at path inside the created element.
    bool BindAt(int32_t first, int32_t index, const std::string& path)
    {
        auto* module = dynamic_cast<LParameterizedModule*>(Resolve(path).Get());
        if (module == nullptr)
            return Fail("no module panel at " + path);
        Publish(top->Bind(module, first, index));
        return true;
    }

    void Publish(const std::vector<int32_t>& ids)
    {
        if (ids.empty())
            return;
        SV::ParamRange range;
        range.first = ids.front();
        range.count = ids.back() - ids.front() + 1;
        SV::GetAppEngine()->PublishParamValues(SV::ParamDescriptors(range));
        Pump();
    }

    // --- A preset page on the real main control ---------------------------------

    // Builds the main control with its device view in a window of its own,
    // as the program does at start-up, and shows the page: "dawPresetEditor"
    // or "userPresetEditor".  Paths then name controls of that page.
    bool OpenPage(const SV::WideString& pageName)
    {
        ClosePage();
        if (panel)
        {
            top->Unbind();
            single = nullptr;
            panel->Detach();
            panel = nullptr;
            Pump();
        }
        top->Listen(false);
        try
        {
            mainControl = CreateMainControl();
        }
        catch (const std::exception& thrown)
        {
            top->Listen(true);
            return Fail(thrown.what());
        }
        if (!mainControl)
        {
            top->Listen(true);
            return Fail("the main control does not build");
        }
        // The page's window paints through Cairo, for "picture".
        pageWindow = SV::LRootWindow::Create(SV::RCPtr<SV::LRenderer>(SV::LGDIRenderer::Create()), &pageServices);
        app->AddRootWindow(pageWindow);
        pageWindow->SetRootControl(mainControl);
        deviceView = SV::DynamicCastRCPtr<LDeviceView>(mainControl->FindChildByName(SV::WideString(u"viewDevice")));
        const SV::RCPtr<SV::LTabControl> tabs = deviceView ? deviceView->GetTabControl() : SV::RCPtr<SV::LTabControl>();
        // As at start-up, every value reaches the new main control.
        SV::GetAppEngine()->PublishAllParamValues();
        Pump();
        // The page is chosen as the user chooses it: a click on its tab
        // button, which also shows that tab as the chosen one.
        const SV::RCPtr<SV::LControl> tabButton =
            tabs ? tabs->GetTabButtonByName(pageName) : SV::RCPtr<SV::LControl>();
        if (!tabButton || !ClickControl(tabButton) || tabs->GetSelectedTabName() != pageName)
            return Fail("no page " + Narrow(pageName));
        panel = tabs->GetPageByName(pageName);
        return static_cast<bool>(panel) || Fail("no page " + Narrow(pageName));
    }

    // After a command on a page: paths follow the page the device view
    // shows (a click on another tab button chooses another page).
    void FollowShownPage()
    {
        const SV::RCPtr<SV::LTabControl> tabs =
            deviceView ? deviceView->GetTabControl() : SV::RCPtr<SV::LTabControl>();
        const SV::RCPtr<SV::LControl> shown = tabs ? tabs->GetSelectedPage() : SV::RCPtr<SV::LControl>();
        if (!shown || shown == panel)
            return;
        panel = shown;
        userPageShown = tabs->GetSelectedTabName() == SV::WideString(LDeviceView::kUserPageName);
    }

    // The skin's "mainControl" built as the application builds a named
    // control, of the counting class.
    SV::RCPtr<SV::LControl> CreateMainControl()
    {
        const SV::RCPtr<SV::LControlDescriptor>& descriptor =
            factory->FindSkinDescriptor(SV::WideString(u"mainControl"));
        if (!descriptor)
            return {};
        if (const SV::RCPtr<SV::LLayoutDescriptor>& layout = descriptor->GetLayoutDescriptor())
            layout->SetVisible(true);
        SV::RCPtr<SV::LControl> control;
        SV::CreateControlOfClass<LPageMainControl>(control, SV::RCPtr<SV::LControl>(), descriptor);
        if (auto* counting = dynamic_cast<LPageMainControl*>(control.Get()))
            counting->counters = top;
        return control;
    }

    // The whole main window as it looks now, painted into a PNG file.
    bool Picture(const std::string& file)
    {
        const SV::RCPtr<SV::LRenderer>& renderer = pageWindow->GetRenderer();
        const SV::RectD frame = mainControl ? mainControl->GetFrameRect() : SV::RectD();
        const SV::RectL all(0, 0, int32_t(frame.width), int32_t(frame.height));
        SV::RCPtr<SV::LRenderContextInfo> context;
        if (!renderer || all.width <= 0 || all.height <= 0 ||
            renderer->InitRenderContextInfo(all, nullptr, false, context) < 0 || !context)
            return Fail("cannot paint the window");
        SV::RectRegion region;
        pageWindow->Invalidate(all);
        pageWindow->TakeUpdateRegion(region);
        context->updateRegion = region;
        renderer->RenderStart(context);
        pageWindow->PaintRegion(region);
        renderer->RenderFinish(context);
        auto* painted = dynamic_cast<SV::LGDIRenderContextInfo*>(context.Get());
        SV::Platform::PixelImage picture;
        if (painted == nullptr)
            return Fail("cannot paint the window");
        painted->front->GetCanvas().ToPixelImage(picture);
        return SV::Platform::EncodePng(picture, file) || Fail("cannot write " + file);
    }

    void ClosePage()
    {
        if (!pageWindow)
            return;
        panel = nullptr;
        deviceView = nullptr;
        pageWindow->SetRootControl(nullptr);
        app->RemoveRootWindow(pageWindow);
        pageWindow = nullptr;
        mainControl = nullptr;
        Pump();
        top->Listen(true);
    }

    // The page's screen and host.
    SV::RCPtr<SV::LControl> Screen() const { return Resolve("controlNavigation"); }
    SV::RCPtr<SV::LControl> Host() const { return Resolve("editPanel"); }

    // 1 to 4: the first of the screen's "bank1".."bank4" that is on; 0 for
    // none.
    int32_t ActiveBank() const
    {
        const SV::RCPtr<SV::LControl> screen = Screen();
        for (int32_t b = 1; screen && b <= 4; ++b)
        {
            SV::RCPtrArray<SV::LControl> found;
            screen->FindDescendantsByName(Wide("bank" + std::to_string(b)), found);
            if (found.GetCount() > 0 && found.GetItem(0u) && found.GetItem(0u)->GetValue() == 1.0)
                return b;
        }
        return 0;
    }

    // A left click on the control (its press and release), in the middle.
    bool ClickControl(const SV::RCPtr<SV::LControl>& control)
    {
        if (!control)
            return Fail("nothing to click");
        const SV::RectD frame = control->GetFrameRect();
        control->LeftClick(SV::LMouseButtonParam::Create(
            1, SV::PointT<int32_t>(int32_t(frame.width / 2), int32_t(frame.height / 2)), 0, false, 1, 0));
        Pump();
        return true;
    }

    // The item's "button", or the control itself when it has none.
    bool Click(const std::string& path)
    {
        const SV::RCPtr<SV::LControl> item = Resolve(path);
        if (!item)
            return Fail("no control at " + path);
        const SV::RCPtr<SV::LControl> button = item->FindChildByName(SV::WideString(u"button"));
        return ClickControl(button ? button : item);
    }

    // "shown NAME first=N index=N bank=B" for the visible child of the host
    // (first and index where it has a module part), "shown none bank=B".
    std::string Shown() const
    {
        const SV::RCPtr<SV::LControl> host = Host();
        std::string out = "shown none";
        for (int32_t i = 0; host && i < host->GetChildCount(); ++i)
        {
            const SV::RCPtr<SV::LControl>& child = host->GetChild(i);
            if (!child || !child->IsVisible(false))
                continue;
            out = "shown " + Narrow(child->GetName());
            if (auto* module = dynamic_cast<LParameterizedModule*>(child.Get()))
                out += " first=" + std::to_string(module->GetFirstParamID()) + " index=" +
                       std::to_string(module->GetIndex());
            break;
        }
        return out + " bank=" + std::to_string(ActiveBank()) + "\n";
    }

    // "highlighted" and the paths (from the page) of the items whose
    // "button" is on.
    std::string Highlighted() const
    {
        std::string out = "highlighted";
        Walk(panel, "", [&](const SV::RCPtr<SV::LControl>& control, const std::string& path)
             {
                 const std::string suffix = "/button";
                 if (control->GetName() == SV::WideString(u"button") && control->GetValue() >= 0.5 &&
                     path.size() > suffix.size())
                     out += " " + path.substr(0, path.size() - suffix.size());
             });
        return out + "\n";
    }

    std::string RectOf(const std::string& path)
    {
        const SV::RCPtr<SV::LControl> control = Resolve(path);
        if (!control)
            return {};
        const SV::PointT<double> origin = control->GetOriginInRoot();
        const SV::RectD frame = control->GetFrameRect();
        return "rect " + FormatNumber(origin.x) + " " + FormatNumber(origin.y) + " " + FormatNumber(frame.width) +
               " " + FormatNumber(frame.height) + "\n";
    }

    // Loads the file through the page's preset manager.
    std::string LoadPage(const std::string& file)
    {
        if (!deviceView || !deviceView->GetPageManager())
        {
            Fail("no page");
            return {};
        }
        const int32_t result = deviceView->GetPageManager()->LoadFile(Wide(file));
        Pump();
        return "result " + std::to_string(result) + "\n";
    }

    // The control at a path relative to the panel ("." the panel itself);
    // a path beginning with "/" starts at the window's top instead: the
    // page's main control ("/viewDevice/tabControl/buttonHolder/..."), else
    // the test top control.
    SV::RCPtr<SV::LControl> Resolve(const std::string& path) const
    {
        SV::RCPtr<SV::LControl> node = panel;
        if (!path.empty() && path.front() == '/')
            node = pageWindow ? mainControl : SV::RCPtr<SV::LControl>(top);
        if (path == ".")
            return node;
        for (const std::string& name : Split(path))
        {
            if (!node || name == ".")
                continue;
            node = node->FindChildByName(Wide(name));
        }
        return node;
    }

    static Bytes EngineBytes(int32_t id)
    {
        SV::Variant value;
        if (SV::GetAppEngine()->GetParamValue(SV::ParamDescriptor(id), value) < 0)
            return {};
        return BytesOf(value);
    }

    static SV::SVRESULT SetEngineBytes(int32_t id, const Bytes& bytes)
    {
        return SV::GetAppEngine()->SetParamValue(SV::ParamDescriptor(id), BufferOf(bytes));
    }

    // The combo box itself, or the one a one-parameter control or a
    // chord-note selector picks with; null for anything else.
    static SV::RCPtr<SV::LComboBox> ComboOf(const SV::RCPtr<SV::LControl>& control)
    {
        if (const auto parameter = SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(control))
            return parameter->GetComboBox();
        if (const auto note = SV::DynamicCastRCPtr<SV::LChordModeNoteVariantBufferSetterParameterPanel>(control))
            return note->GetComboBox();
        return SV::DynamicCastRCPtr<SV::LComboBox>(control);
    }

    // The user picks item n of the combo box, or of the one-parameter
    // control's or chord-note selector's.
    bool Pick(const std::string& path, int32_t n)
    {
        const SV::RCPtr<SV::LComboBox> combo = ComboOf(Resolve(path));
        if (!combo)
            return Fail("no combo box at " + path);
        combo->SetSelectedIndex(n);
        Pump();
        return true;
    }

    // The user types n into the one-parameter control's number box and
    // presses Enter (a selector's inner number box; a toggle or another
    // valued control takes n as its value).
    bool Enter(const std::string& path, double n)
    {
        if (!EnterInto(Resolve(path), n))
            return Fail("no number control at " + path);
        return true;
    }

    // The same on a control: a one-parameter control, or a number box.
    bool EnterInto(const SV::RCPtr<SV::LControl>& found, double n)
    {
        SV::RCPtr<SV::LControl> target;
        if (const auto control = SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(found))
            target = control->GetParameterControl();
        else if (SV::DynamicCastRCPtr<SV::LNumericUpDown>(found))
            target = found;
        if (!target)
            return false;
        SV::RCPtr<SV::LNumericUpDown> box = SV::DynamicCastRCPtr<SV::LNumericUpDown>(target);
        if (!box)
            box = SV::DynamicCastRCPtr<SV::LNumericUpDown>(target->FindChildByName(SV::WideString(u"numericUpDown")));
        if (box && box->GetTextBox())
        {
            box->GetTextBox()->SetEditText(Wide(FormatNumber(n)), false);
            box->GetTextBox()->Validate();
        }
        else
        {
            target->SetValue(target->GetNormalizedValue(n));
        }
        Pump();
        return true;
    }

    // "PATH visible=0|1 text="T" tip="T"" and, where they apply, id= item=
    // items= number= value= look=.
    std::string Show(const std::string& path) const
    {
        const SV::RCPtr<SV::LControl> control = Resolve(path);
        if (!control)
            return {};
        std::string line = path;
        const bool visible = control->GetLayout() ? control->GetLayout()->IsVisible() : true;
        line += visible ? " visible=1" : " visible=0";
        const auto ownCombo = SV::DynamicCastRCPtr<SV::LComboBox>(control);
        const SV::RCPtr<SV::LComboBox> combo = ComboOf(control);
        const auto parameter = SV::DynamicCastRCPtr<SV::LVariantBufferSetterParameterPanel>(control);
        const auto note = SV::DynamicCastRCPtr<SV::LChordModeNoteVariantBufferSetterParameterPanel>(control);
        SV::WideString text = control->GetLabelText();
        if (ownCombo && ownCombo->GetTextBox())
            text = ownCombo->GetTextBox()->GetText();
        line += " text=\"" + EscapeText(text) + "\"";
        line += " tip=\"" + EscapeText(control->GetTooltipText()) + "\"";
        if (parameter)
            line += " id=" + std::to_string(parameter->GetParamDescriptor().paramID);
        else if (note)
            line += " id=" + std::to_string(note->GetParamDescriptor().paramID);
        if (combo)
        {
            line += " item=" + std::to_string(combo->GetSelectedIndex());
            line += " items=" + std::to_string(combo->GetItemCount());
        }
        if (parameter && parameter->GetParameterControl())
            line += " number=" + std::to_string(int64_t(std::trunc(parameter->GetShownNumber())));
        if (SV::DynamicCastRCPtr<SV::LNumericUpDown>(control))
            line += " number=" + FormatNumber(control->GetMappedValue(control->GetValue()));
        if (SV::DynamicCastRCPtr<SV::LButton>(control) || SV::DynamicCastRCPtr<SV::LSlider>(control))
            line += " value=" + FormatNumber(control->GetRangeMin() != control->GetRangeMax()
                                                 ? control->GetMappedValue(control->GetValue())
                                                 : control->GetValue());
        // A button's look, and that of a panel or label with a list of looks
        // to show a state (a pad's colour swatch); the looks of the boxes
        // follow only the pointer and the focus.
        const bool showsState =
            (SV::DynamicCastRCPtr<SV::LPanel>(control) || SV::DynamicCastRCPtr<SV::LLabel>(control)) &&
            control->GetLooks().GetCount() > 1;
        if (SV::DynamicCastRCPtr<SV::LButton>(control) || showsState)
            line += " look=" + std::to_string(control->GetCurrentLookIndex());
        return line;
    }

    // The tab control whose tab button the control is; null for another.
    static SV::RCPtr<SV::LTabControl> TabControlOfButton(const SV::RCPtr<SV::LControl>& control)
    {
        const SV::RCPtr<SV::LControl> holder = control ? control->GetParent() : SV::RCPtr<SV::LControl>();
        const auto tabs =
            SV::DynamicCastRCPtr<SV::LTabControl>(holder ? holder->GetParent() : SV::RCPtr<SV::LControl>());
        return tabs && tabs->GetButtonHolder() == holder ? tabs : SV::RCPtr<SV::LTabControl>();
    }

    // The user sets a button, multi-state button or slider to v.  A tab
    // button is chosen as the user chooses it, by a click, which shows its
    // page; it cannot be turned off (another tab is chosen instead).
    bool SetUserValue(const std::string& path, double v)
    {
        const SV::RCPtr<SV::LControl> control = Resolve(path);
        if (!SV::DynamicCastRCPtr<SV::LButton>(control) && !SV::DynamicCastRCPtr<SV::LSlider>(control))
            return Fail("no button or slider at " + path);
        if (TabControlOfButton(control))
            return v != 0.0 ? ClickControl(control) : Fail("a tab is left by choosing another: " + path);
        // A control without a value range (a plain button) takes v as it is.
        const bool ranged = control->GetRangeMin() != control->GetRangeMax();
        control->SetValue(ranged ? control->GetNormalizedValue(v) : v);
        Pump();
        return true;
    }

    // The text box at path, or the one named "textBox" in it.
    SV::RCPtr<SV::LTextBox> TextBoxAt(const std::string& path) const
    {
        const SV::RCPtr<SV::LControl> control = Resolve(path);
        if (const auto box = SV::DynamicCastRCPtr<SV::LTextBox>(control))
            return box;
        return control ? SV::DynamicCastRCPtr<SV::LTextBox>(control->FindChildByName(SV::WideString(u"textBox")))
                       : SV::RCPtr<SV::LTextBox>();
    }

    // Replaces the box's text by typing: everything selected, then each
    // character as a key (through the box's filter and limit).
    bool Type(const std::string& path, const SV::WideString& text)
    {
        const SV::RCPtr<SV::LTextBox> box = TextBoxAt(path);
        if (!box)
            return Fail("no text box at " + path);
        TypeInto(box, text);
        return true;
    }

    void TypeInto(const SV::RCPtr<SV::LTextBox>& box, const SV::WideString& text)
    {
        box->SelectRange(0, -1);
        box->DeleteSelection();
        const char16_t* p = text.GetData();
        for (uint32_t i = 0; i < text.GetLength(); ++i)
            box->OnKeyDown(SV::LKeyParam::Create(SV::KeyCode(p[i], 0), 1));
        Pump();
    }

    // Replaces the box's text by a paste of text from the clipboard.
    bool Paste(const std::string& path, const SV::WideString& text)
    {
        const SV::RCPtr<SV::LTextBox> box = TextBoxAt(path);
        if (!box)
            return Fail("no text box at " + path);
        if (!app->GetClipboard())
            return Fail("no clipboard");
        PasteInto(box, text);
        return true;
    }

    void PasteInto(const SV::RCPtr<SV::LTextBox>& box, const SV::WideString& text)
    {
        if (!app->GetClipboard())
            return;
        app->GetClipboard()->SetContents(SV::RCPtr<SV::LRefCountedObject>(SV::LWrapperStringable::Create(text)));
        box->SelectRange(0, -1);
        if (box->GetLength() == 0 || box->PerformEdit(SV::kEditPaste) < 0)
        {
            box->SelectRange(0, -1);
            box->DeleteSelection();
            box->PerformEdit(SV::kEditPaste);
        }
        Pump();
    }

    // Moves the clock by ms and runs three idle passes on the bench's window
    // and, with a page open, on the page's.
    void Wait(uint32_t ms)
    {
        clock->milliseconds += ms;
        Pump();
        for (int pass = 0; pass < 3; ++pass)
        {
            if (window)
                window->Process(true);
            if (pageWindow)
                pageWindow->Process(true);
        }
        Pump();
    }

    // The controls of the built element (itself included) that hold idle
    // ticks.
    int32_t CountIdlers() const
    {
        int32_t count = 0;
        Walk(panel, "", [&](const SV::RCPtr<SV::LControl>& control, const std::string&)
             { count += control->GetIdleTickRequests() > 0 ? 1 : 0; });
        return count;
    }

    // "PATH CLASS" per descendant of the built element, depth first.
    std::string Tree() const
    {
        std::string out;
        Walk(panel, "", [&](const SV::RCPtr<SV::LControl>& control, const std::string& path)
             {
                 if (path.empty())
                     return;
                 const auto& descriptor = control->GetDescriptor();
                 out += path + " " + (descriptor ? Narrow(descriptor->GetTypeName()) : std::string("-")) + "\n";
             });
        return out;
    }

    template <class Visit>
    static void Walk(const SV::RCPtr<SV::LControl>& control, const std::string& path, Visit&& visit)
    {
        if (!control)
            return;
        visit(control, path);
        for (int32_t i = 0; i < control->GetChildCount(); ++i)
        {
            const SV::RCPtr<SV::LControl>& child = control->GetChild(i);
            if (child)
                Walk(child, path.empty() ? Narrow(child->GetName()) : path + "/" + Narrow(child->GetName()), visit);
        }
    }

    bool Save(const std::string& file)
    {
        const SV::RCPtr<SV::LPresetManager> manager = SV::LPresetManager::Create();
        if (manager->SaveFile(Wide(file)) != SV::S_OK)
            return Fail("cannot write " + file);
        return true;
    }

    // One command line; its output lines (each ending in "\n"), "error TEXT"
    // for a failure, nothing for an empty line.
    std::string Execute(const std::string& line)
    {
        std::istringstream in(line);
        std::string command, a, b;
        in >> command;
        if (command.empty())
            return {};
        error.clear();
        if (command == "type" || command == "paste")
            return ExecuteText(command, line);
        in >> a >> b;
        std::string c;
        in >> c;
        std::string rest;
        in >> rest;
        double number = 0.0;
        if (command == "bind" && !c.empty() && rest.empty())
            return Report(BindAtCommand(a, b, c));
        if (!c.empty())
            rest = c;
        std::string out;
        int64_t n = 0;
        int64_t m = 0;
        Bytes bytes;
        bool ok = true;
        if (!rest.empty())
            ok = Fail("too many arguments");
        else if (command == "create" && !a.empty() && b.empty())
            ok = static_cast<bool>(Create(a));
        else if (command == "bind" && ParseInt(a, n) && ParseInt(b, m))
            ok = Bind(int32_t(n), int32_t(m));
        else if (command == "set" && ParseInt(a, n) && ParseHex(b, bytes))
        {
            ok = SetEngineBytes(int32_t(n), bytes) >= 0 || Fail("the engine refused the value");
            top->stored += ok ? 1 : 0;
        }
        else if (command == "pick" && !a.empty() && ParseInt(b, n))
            ok = Pick(a, int32_t(n));
        else if (command == "enter" && !a.empty() && ParseNumber(b, number))
            ok = Enter(a, number);
        else if (command == "value" && !a.empty() && ParseNumber(b, number))
            ok = SetUserValue(a, number);
        else if (command == "wait" && ParseInt(a, n) && n >= 0 && n <= 0x7FFFFFFF && b.empty())
            Wait(uint32_t(n));
        else if (command == "idlers" && a.empty())
            out = "idlers " + std::to_string(CountIdlers()) + "\n";
        else if (command == "counts" && a.empty())
            out = "changes " + std::to_string(top->stored) + " refused " + std::to_string(top->refused) + "\n";
        else if (command == "tree" && a.empty())
            out = panel ? Tree() : std::string();
        else if (command == "show" && !a.empty() && b.empty())
        {
            out = Show(a);
            ok = !out.empty() || Fail("no control at " + a);
            if (ok)
                out += "\n";
        }
        else if (command == "get" && ParseInt(a, n) && b.empty())
            out = std::to_string(n) + " " + Hex(EngineBytes(int32_t(n))) + "\n";
        else if (command == "save" && !a.empty() && b.empty())
            ok = Save(a);
        else if (command == "page" && (a.empty() || a == "user") && b.empty())
        {
            // The two screens name the panel of their bank buttons each their own way.
            userPageShown = a == "user";
            ok = OpenPage(SV::WideString(a.empty() ? LDeviceView::kDawPageName : LDeviceView::kUserPageName));
        }
        else if (command == "bank" && ParseInt(a, n) && n >= 1 && n <= 4 && b.empty())
            ok = pageWindow ? Click(std::string(userPageShown ? "controlNavigation/bankButtons/bank"
                                                              : "controlNavigation/bankButtonsPanel/bank") +
                                    std::to_string(n))
                            : Fail("no page");
        else if (command == "click" && !a.empty() && b.empty())
            ok = Click(a);
        else if (command == "picture" && !a.empty() && b.empty())
            ok = pageWindow ? Picture(a) : Fail("no page");
        else if (command == "shown" && a.empty())
            out = pageWindow ? Shown() : std::string();
        else if (command == "highlighted" && a.empty())
            out = pageWindow ? Highlighted() : std::string();
        else if (command == "rect" && !a.empty() && b.empty())
        {
            out = RectOf(a);
            ok = !out.empty() || Fail("no control at " + a);
        }
        else if (command == "load" && !a.empty() && b.empty())
        {
            out = LoadPage(a);
            ok = !out.empty();
        }
        else
            ok = Fail("unknown command: " + line);
        Pump();
        FollowShownPage();
        if (!ok)
            return "error " + Escape(error) + "\n";
        return out;
    }

    std::string Report(bool ok)
    {
        Pump();
        FollowShownPage();
        return ok ? std::string() : "error " + Escape(error) + "\n";
    }

    bool BindAtCommand(const std::string& a, const std::string& b, const std::string& path)
    {
        int64_t first = 0;
        int64_t index = 0;
        if (!ParseInt(a, first) || !ParseInt(b, index))
            return Fail("unknown command: bind " + a + " " + b + " " + path);
        return BindAt(int32_t(first), int32_t(index), path);
    }

    // "type PATH TEXT" and "paste PATH TEXT": the text is the rest of the
    // line after one blank, with escapes.
    std::string ExecuteText(const std::string& command, const std::string& line)
    {
        const size_t pathStart = line.find_first_not_of(' ', command.size());
        const size_t pathEnd = pathStart == std::string::npos ? std::string::npos : line.find(' ', pathStart);
        if (pathStart == std::string::npos)
            return Report(Fail("unknown command: " + line));
        const std::string path = line.substr(pathStart, pathEnd == std::string::npos ? std::string::npos
                                                                                     : pathEnd - pathStart);
        const std::string text = pathEnd == std::string::npos ? std::string() : line.substr(pathEnd + 1);
        SV::WideString wide;
        if (!Unescape(text, wide))
            return Report(Fail("bad escape in " + text));
        return Report(command == "type" ? Type(path, wide) : Paste(path, wide));
    }

    SV::RCPtr<SV::LControlFactory> factory;
    SV::RCPtr<SV::LApplication> app;
    SV::NullWindowServices services{1200, 850};
    SV::RCPtr<SV::LRootWindow> window;
    SV::RCPtr<LTestTopControl> top;
    SV::RCPtr<SV::LControl> panel;
    SV::RCPtr<LSingleChildModule> single;
    // The page commands' main control and its window.
    SV::NullWindowServices pageServices{1200, 850};
    SV::RCPtr<SV::LRootWindow> pageWindow;
    bool userPageShown = false;
    SV::RCPtr<SV::LControl> mainControl;
    SV::RCPtr<LDeviceView> deviceView;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::string error;

private:
    bool Fail(const std::string& text)
    {
        error = text;
        return false;
    }

    static std::string Escape(const std::string& text)
    {
        std::string out;
        for (const char c : text)
        {
            if (c == '\n')
                out += "\\n";
            else
                out += c;
        }
        return out;
    }

    static std::vector<std::string> Split(const std::string& path)
    {
        std::vector<std::string> names;
        std::string name;
        for (const char c : path)
        {
            if (c == '/')
            {
                if (!name.empty())
                    names.push_back(name);
                name.clear();
            }
            else
            {
                name += c;
            }
        }
        if (!name.empty())
            names.push_back(name);
        return names;
    }

    static SV::RCPtr<SV::LControlDescriptor> ChildNamed(const SV::RCPtr<SV::LControlDescriptor>& node,
                                                        const std::string& name)
    {
        const SV::WideString wide = Wide(name);
        for (const auto& child : node->GetChildren())
            if (child && child->GetName() == wide)
                return child;
        return {};
    }

    // Depth first from node: the first descriptor whose path ends with names.
    static SV::RCPtr<SV::LControlDescriptor> FindEnding(const SV::RCPtr<SV::LControlDescriptor>& node,
                                                        const std::vector<std::string>& names,
                                                        std::vector<SV::RCPtr<SV::LControlDescriptor>>& chain,
                                                        SV::RCPtr<SV::LControlDescriptor>& parentOut)
    {
        if (!node)
            return {};
        chain.push_back(node);
        if (chain.size() >= names.size())
        {
            bool match = true;
            for (size_t i = 0; i < names.size() && match; ++i)
                match = Narrow(chain[chain.size() - names.size() + i]->GetName()) == names[i];
            if (match)
            {
                parentOut = chain.size() >= 2 ? chain[chain.size() - 2] : SV::RCPtr<SV::LControlDescriptor>();
                chain.pop_back();
                return node;
            }
        }
        for (const auto& child : node->GetChildren())
            if (auto found = FindEnding(child, names, chain, parentOut))
            {
                chain.pop_back();
                return found;
            }
        chain.pop_back();
        return {};
    }
};

} // namespace PanelHarness
