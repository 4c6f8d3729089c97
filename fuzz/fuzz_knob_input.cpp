// The knob driven by arbitrary bytes: a knob built for every input with a
// filmstrip of 0 to 40 frames (with or without the empty entry and the two
// overlay looks, whose bitmap is a real image) and create-parameter texts
// made of number-like characters or any UTF-16; then pointer paths (press,
// moves anywhere, release, double clicks) with and without Ctrl, the wheel,
// arrow keys with modifiers, values set from code (awkward numbers and raw
// bits), the radial helper at any point, the focus moving and the knob or
// its parent disabled and enabled.  After every step:
//   - the value is finite and in 0..1;
//   - the deferred value is -1 or finite, and -1 whenever no drag runs;
//   - the frame shown is a frame (or none without frames);
//   - the angles lie in [0, 360) and the multiplier is finite and above 0.
#include "FuzzInput.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/Knob.h"
#include "framework/render/Font.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"
#include "framework/skin/StringTable.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace SV;
using FuzzInput::Check;
using FuzzInput::Reader;

namespace
{

// The skin document the scene loads. The knob stands beside the root panel and not inside it, so
// building the root does not make a knob: each input clones the knob's descriptor and puts its own
// knob into the holder. The parts i_mark and i_mark2 cut the left and right 8 x 8 halves out of
// one 16 x 8 image, by ImageLocX 0 and 8.
const char kSkins[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application Name=\"Fuzz\">"
    "<Colorizers><Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"0xFFFFFFFF\"/>"
    "<Colorizer Name=\"black\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>"
    "<Parts><Part Name=\"p_white\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"white\"/>"
    "<Part Name=\"p_black\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"black\"/>"
    "<Part Name=\"i_mark\" Width=\"8\" Height=\"8\" ResizeType=\"Stretch\" "
    "ImageFile=\"::fuzz_knob_mark.png\" "
    "ImageLocX=\"0\" ImageLocY=\"0\"/>"
    "<Part Name=\"i_mark2\" Width=\"8\" Height=\"8\" ResizeType=\"Stretch\" "
    "ImageFile=\"::fuzz_knob_mark.png\" "
    "ImageLocX=\"8\" ImageLocY=\"0\"/></Parts>"
    "<Looks><Look Name=\"white\"><ClientPart Name=\"p_white\" OffsetLeft=\"0\" OffsetTop=\"0\" "
    "OffsetRight=\"0\" "
    "OffsetBottom=\"0\"/></Look>"
    "<Look Name=\"black\"><ClientPart Name=\"p_black\" OffsetLeft=\"2\" OffsetTop=\"3\" OffsetRight=\"-1\" "
    "OffsetBottom=\"0\"/></Look>"
    "<Look Name=\"mark\"><ClientPart Name=\"i_mark\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
    "OffsetBottom=\"0\"/></Look>"
    "<Look Name=\"mark2\"><ClientPart Name=\"i_mark2\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
    "OffsetBottom=\"0\"/></Look></Looks>"
    "<LookLists><LookList Name=\"L_white\" NumLooks=\"1\"><Look Name=\"white\" Index=\"0\"/></LookList>"
    "</LookLists>"
    "<Skins><Skin Name=\"fuzz\"><SubControl Class=\"Fuzz.Panel\" Name=\"root\" XSizeAbs=\"300\" "
    "YSizeAbs=\"200\"><Skin Name=\"s_root\" LookList=\"L_white\"/>"
    "<SubControl Class=\"Fuzz.Panel\" Name=\"holder\" XPositionAbs=\"20\" YPositionAbs=\"20\" "
    "XSizeAbs=\"200\" "
    "YSizeAbs=\"150\" TabStop=\"1\"><Skin Name=\"s_holder\" LookList=\"L_white\"/></SubControl>"
    "<SubControl Class=\"Framework.Button\" Name=\"button\" XPositionAbs=\"250\" YPositionAbs=\"10\" "
    "XSizeAbs=\"40\" YSizeAbs=\"20\" TabStop=\"2\"><Skin Name=\"s_button\" "
    "LookList=\"L_white\"/></SubControl>"
    "</SubControl>"
    "<SubControl Class=\"Framework.Knob\" Name=\"knob\" XPositionAbs=\"30\" YPositionAbs=\"20\" "
    "XSizeAbs=\"64\" "
    "YSizeAbs=\"48\" TabStop=\"1\"><Skin Name=\"s_knob\" LookList=\"L_white\"/></SubControl>"
    "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";

// The application with clock and keyboard held in plain fields, so that an input gives the same
// run each time and never depends on the machine. GetTime is the tick count in seconds: 1500 ticks
// read as 1.5.
class FuzzApp : public LHeadlessApp
{
public:
    explicit FuzzApp(const RCPtr<LControlFactory>& factory)
        : LHeadlessApp(factory, {.commandLine = NarrowString("fuzz"),
                                 .companyName = u"Sorvane",
                                 .productName = u"Fuzz",
                                 .applicationName = u"Fuzz",
                                 .mainControlName = u"root",
                                 .versionString = u"1.0"})
    {
    }
    bool ctrl = false;
    uint32_t ticks = 0;
    double GetTime() override { return ticks / 1000.0; }
    uint32_t GetTickCount() override { return ticks; }
    // Control is the one key that can read as held. This state is apart from the modifiers sent
    // with an event: step 3 flips ctrl, while bit 0x10 of a step's byte sets kMouseModCtrl, so the
    // knob also meets the two disagreeing.
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override
    {
        down = virtualKey == VirtualKey::kControl && ctrl;
        toggled = false;
    }

protected:
    // Protected, so outside code can neither delete the app directly nor put it on the stack; the
    // scene holds it through an RCPtr.
    ~FuzzApp() override = default;
};

// The platform side of the window, as large as the root panel. It answers a query for the pressed
// buttons from the field that Scene::Button sets, which keeps the answer in step with the events
// sent.
class ButtonWindow : public NullWindowServices
{
public:
    ButtonWindow() : NullWindowServices(300, 200) {}
    uint32_t GetMouseButtons() override { return buttons; }
    uint32_t buttons = 0;
};

// Gives the first descendant of that name, or a null pointer when there is none; the Scene
// constructor checks for null before the result is used.
RCPtr<LControl> FindControl(const RCPtr<LRootWindow>& window, const char16_t* name)
{
    RCPtrArray<LControl> found;
    window->GetRootControl()->FindDescendantsByName(WideString(name), found);
    return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
}

// What outlives a single input: the application, its window and the descriptors and looks that
// knobs are built from. The resource entries hold plain pointers into png and the table points
// into resources, so neither vector may change once the table is registered.
struct Scene
{
    std::vector<uint8_t> png;
    std::vector<ProgramResource> resources;
    ProgramResourceTable table{};
    RCPtr<LControlFactory> factory;
    RCPtr<FuzzApp> app;
    ButtonWindow platformWindow;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> holder;
    RCPtr<LControl> button;
    RCPtr<LControlDescriptor> knobDescriptor;
    RCPtr<LLookDescriptor> frameLooks[2];
    RCPtr<LLookDescriptor> overlayLooks[2];

    Scene()
    {
        // The overlays' image: 16 x 8, green then red.
        Platform::PixelImage image;
        image.width = 16;
        image.height = 8;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                image.pixels.push_back(x < 8 ? 0xFF00FF00u : 0xFFFF0000u);
        Platform::EncodePngToMemory(image, png);
        const auto* skins = reinterpret_cast<const unsigned char*>(kSkins);
        // The range ends before the terminating zero of kSkins, hence the sizeof less one: the
        // loader gets the text alone.
        resources.push_back({"SVXML", "FUZZ_KNOB_SKINS", skins, skins + sizeof(kSkins) - 1});
        resources.push_back(
            {kProgramResourceTypeImage, "FUZZ_KNOB_MARK_PNG", png.data(), png.data() + png.size()});
        // Taken after both entries are in, since push_back can move the vector's storage and would
        // leave the table pointing at the old place. Registration in turn comes before LoadSkins,
        // which asks for FUZZ_KNOB_SKINS by name.
        table = {resources.data(), resources.size()};
        RegisterProgramResources(table);

        factory = LControlFactory::Create(WideString(u"Fuzz"));
        factory->LoadSkins(WideString(u"::FUZZ_KNOB_SKINS"));
        factory->RegisterControl(WideString(u"Fuzz.Panel"), &CreatePanel);
        factory->RegisterControl(WideString(u"Framework.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Framework.Knob"), &CreateKnob);
        app = RCPtr<FuzzApp>(new FuzzApp(factory));
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        holder = FindControl(window, u"holder");
        button = FindControl(window, u"button");
        knobDescriptor = factory->FindSkinDescriptor(WideString(u"knob"));
        frameLooks[0] = factory->FindLook(WideString(u"white"));
        frameLooks[1] = factory->FindLook(WideString(u"black"));
        overlayLooks[0] = factory->FindLook(WideString(u"mark"));
        overlayLooks[1] = factory->FindLook(WideString(u"mark2"));
        // A failed setup stops here, at its cause, and not later as a null pointer in the middle
        // of some input.
        Check(holder && button && knobDescriptor && frameLooks[0] && frameLooks[1] && overlayLooks[0] &&
              overlayLooks[1]);
    }

    // The position is stored before the event goes out, because button and wheel events carry no
    // point of their own: they reuse the one stored here.
    void Move(int32_t x, int32_t y, uint32_t modifiers)
    {
        platformWindow.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(platformWindow.pointer, modifiers);
    }
    // Action 1 is the release and clears the button state; actions 0 and 2 are presses and set it.
    // The state changes before the window hears of the event, so a handler that asks for the
    // buttons sees them as they are after it.
    void Button(int32_t action, uint32_t modifiers)
    {
        if (action == 1)
            platformWindow.buttons = 0;
        else
            platformWindow.buttons = kMouseButtonLeft;
        window->OnMouseButton(action, kMouseButtonLeft, modifiers, platformWindow.pointer);
    }
};

// Built on the first input and never destroyed, so no teardown runs at exit. Since every input
// shares it, an input has to reset the state it relies on.
Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

// Edges of the range and values outside it. 1.0 - 1e-16 is the largest double below 1, as doubles
// just under 1 lie about 1.1e-16 apart; the value -0.0 compares equal to 0.
const double kValues[] = {0.0,
                          1.0,
                          0.5,
                          -0.0,
                          -1.0,
                          2.0,
                          0.25,
                          1e-300,
                          1.0 - 1e-16,
                          DBL_MAX,
                          -DBL_MAX,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};

// The top bit of the first byte chooses raw bits; otherwise the byte picks from the 15 table
// values, so 17 gives index 2, which is 0.5.
double Value(Reader& in)
{
    const uint8_t pick = in.Byte();
    if (pick & 0x80)
        return in.Raw();
    return kValues[pick % (sizeof(kValues) / sizeof(kValues[0]))];
}

// Texts of create parameters: number-like characters, or any UTF-16.
const char kNumberish[] = "0123456789.-+eE x,inf";

// The low five bits of the first byte give the length, 0 to 31, and the top bit the alphabet: 0x05
// asks for five number-like characters, 0x85 for five arbitrary UTF-16 units. The text is shorter
// if the input runs out. Its length is passed along because a unit may be zero.
WideString Text(Reader& in)
{
    const uint8_t head = in.Byte();
    std::u16string text;
    const uint8_t n = head % 32;
    for (uint8_t i = 0; i < n && in.More(); ++i)
        text += (head & 0x80) ? in.Unit() : char16_t(kNumberish[in.Byte() % (sizeof(kNumberish) - 1)]);
    return WideString(text.c_str(), uint32_t(text.size()));
}

// A window coordinate: mostly near the knob, sometimes far away.
int32_t Coordinate(Reader& in)
{
    // Bytes 0 to 254 map to -40 to 214, so 90 gives 50. The byte 0xFF takes a further word and
    // spreads it over -10000 to 10000.
    const uint8_t b = in.Byte();
    if (b == 0xFF)
        return int32_t(in.Word() % 20001u) - 10000;
    return int32_t(b) - 40;
}

void CheckKnob(const LKnob& knob)
{
    const double value = knob.GetValue();
    Check(std::isfinite(value) && value >= 0.0 && value <= 1.0);
    const double deferred = knob.GetDeferredValue();
    Check(deferred == -1.0 || std::isfinite(deferred));
    // A deferred value belongs to a drag, so once the drag condition is gone it must be back at
    // -1, however the drag ended: by release, by disabling or by a loss of focus.
    if ((knob.GetConditions() & kConditionLeftDrag) == 0)
        Check(deferred == -1.0);
    // An index of -1 means no look. Without frames, index 0 is refused but higher ones pass, as
    // the list may still hold the overlay entries. With frames, the sign is tested first, so the
    // cast to unsigned never sees a negative number.
    const int32_t look = knob.GetCurrentLookIndex();
    if (knob.GetFrameCount() == 0)
        Check(look == -1 || look > 0);
    else
        Check(look >= 0 && uint32_t(look) < knob.GetFrameCount());
    Check(knob.GetStartAngle() >= 0.0 && knob.GetStartAngle() < 360.0);
    Check(knob.GetEndAngle() >= 0.0 && knob.GetEndAngle() < 360.0);
    const double fine = knob.GetFineAdjustMultiplier();
    Check(std::isfinite(fine) && fine > 0.0);
}

} // namespace

// The first byte picks the knob's shape, the second its frame count, then come the optional
// parameters, and the rest is steps. Changing the order or number of reads changes what every
// saved input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene& scene = GetScene();
    Reader in(data, size);

    // The knob's skin and create parameters.
    const uint8_t shape = in.Byte();
    const uint32_t frames = in.Byte() % 41;
    // Bit 0 adds three entries behind the frames: an empty one and two overlay places, which bits
    // 0x02 and 0x04 fill or leave empty. With 5 frames the list has 8 entries, the empty one at 5
    // and the overlays at 6 and 7, and the knob must still count 5 frames.
    const RCPtr<LLookList> looks = LLookList::Create(frames + ((shape & 0x01) ? 3 : 0));
    for (uint32_t i = 0; i < frames; ++i)
        looks->GetItem(i) = scene.frameLooks[(shape >> 4) & 1 ? (i & 1) : 0];
    if (shape & 0x01)
    {
        if (shape & 0x02)
            looks->GetItem(frames + 1) = scene.overlayLooks[0];
        if (shape & 0x04)
            looks->GetItem(frames + 2) = scene.overlayLooks[1];
    }
    const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(WideString(u"s_knob"));
    skin->SetLookList(looks);
    // A clone, so that the skin and parameters of this input do not stay in the scene's descriptor
    // for the next one.
    const RCPtr<LControlDescriptor> descriptor = scene.knobDescriptor->Clone(WideString());
    descriptor->SetSkin(skin);
    if (shape & 0x08)
    {
        const RCPtr<LStringTable> params = LStringTable::Create();
        const char16_t* const ids[] = {LKnob::kLinearFullRangeParam, LKnob::kStartAngleParam,
                                       LKnob::kEndAngleParam, LKnob::kFineAdjustParam, u"INITIAL_VALUE"};
        const uint8_t present = in.Byte();
        for (int i = 0; i < 5; ++i)
        {
            // One bit for each parameter, and a text is read only for those present: 0x09 sets the
            // linear range and the fine adjustment.
            if (present & (1u << i))
                params->SetString(WideString(ids[i]), Text(in));
        }
        descriptor->SetCreateParams(params);
    }
    else
    {
        descriptor->SetCreateParams(RCPtr<LStringTable>());
    }

    // The last input may have left the holder disabled, and a knob under a disabled parent would
    // start in a different state from run to run.
    scene.app->ctrl = false;
    scene.holder->SetEnabled(true);
    // Counted before the knob exists, as the mark the count must return to at the end.
    const int64_t controlsBefore = LControl::GetLiveCount();
    RCPtr<LKnob> knob = DynamicCastRCPtr<LKnob>(scene.factory->CreateControl(descriptor, scene.holder));
    Check(bool(knob));
    Check(knob->GetFrameCount() == frames);
    CheckKnob(*knob);

    int steps = 0;
    // The limit of 300 steps bounds the time a long input can take.
    while (in.More() && steps++ < 300)
    {
        const uint8_t op = in.Byte();
        // The same byte chooses the step and its flags, so the two overlap: 13 and 26 are both
        // step 0, but only 26 (0x1A) has bit 0x10 and carries Ctrl.
        const uint32_t modifiers = (op & 0x10) ? kMouseModCtrl : 0;
        switch (op % 13)
        {
        case 0:
        {
            // A press, a double click's second press or a release.
            const uint8_t b = in.Byte();
            scene.Move(Coordinate(in), Coordinate(in), modifiers);
            scene.Button(b % 3, modifiers);
            break;
        }
        case 1:
        case 2:
        {
            // A path of moves.
            const int n = 1 + in.Byte() % 8;
            for (int i = 0; i < n && in.More(); ++i)
                scene.Move(Coordinate(in), Coordinate(in), modifiers);
            break;
        }
        case 3:
            scene.app->ctrl = !scene.app->ctrl;
            break;
        case 4:
        {
            const int32_t direction = 1 + in.Byte() % 4;
            // The move sets the point at which the wheel event is then sent; only the wheel event
            // carries the modifiers.
            scene.Move(Coordinate(in), Coordinate(in), 0);
            scene.window->OnMouseWheel(scene.platformWindow.pointer, modifiers, direction);
            break;
        }
        case 5:
        {
            // An arrow (or another key), pressed or released, with modifiers.
            const uint8_t b = in.Byte();
            // Without the top bit the key is one of the four arrows, 0x25 to 0x28. Shift wins when
            // both modifier bits are set, and bit 0x10 makes it a release: 0x42 is the right arrow
            // pressed with Shift.
            const uint32_t key = (b & 0x80) ? uint32_t(in.Byte()) : 0x25u + (b & 3);
            const uint32_t mods = (b & 0x40) ? KeyCode::kModShift : (b & 0x20) ? KeyCode::kModCtrl : 0;
            scene.window->DispatchKey(LKeyParam::Create(KeyCode(key, (b & 0x10) == 0, 0, mods), 1));
            break;
        }
        case 6:
            knob->SetValue(Value(in));
            break;
        case 7:
        {
            const PointT<int32_t> p(int32_t(in.Word()), int32_t(in.Word()));
            knob->SetValueFromAngle(p);
            break;
        }
        case 8:
        {
            // A move straight to the knob, anywhere in the 32-bit plane.
            const RCPtr<LPointWithModifiersParam> p = LPointWithModifiersParam::Create(
                PointT<int32_t>(int32_t(in.Word()), int32_t(in.Word())), 0, 0);
            // This goes past the window, so the stored pointer position stays as it was and later
            // button events still use the old one.
            knob->OnMouseMove(*p);
            break;
        }
        case 9:
            knob->SetEnabled(!knob->IsEnabled(false));
            break;
        case 10:
            scene.holder->SetEnabled(!scene.holder->IsEnabled(false));
            break;
        case 11:
            if (op & 0x20)
                scene.button->SetFocus(true);
            else
                knob->SetFocus(true);
            break;
        default:
        {
            const double angle = in.Raw();
            const double normalized = LKnob::NormalizeAngle(angle);
            // A tiny negative angle is the hard case: -1e-20 plus 360 rounds to 360 itself, which
            // the range excludes. Infinities and NaN must give exactly 0.
            Check(normalized >= 0.0 && normalized < 360.0);
            Check(std::isfinite(angle) || normalized == 0.0);
            break;
        }
        }
        CheckKnob(*knob);
    }

    // The end of the input lets go of everything.
    scene.Button(1, 0);
    CheckKnob(*knob);
    Check(knob->GetDeferredValue() == -1.0);
    knob->Detach();
    knob = nullptr;
    // Pending notifications are worked off after the knob is detached and the last reference here
    // is dropped, and before the count, so that nothing still queued is mistaken for a leak.
    scene.app->ProcessNotifications(true);
    scene.app->ctrl = false;
    // Nothing keeps the knob alive.
    Check(LControl::GetLiveCount() == controlsBefore);
    return 0;
}
