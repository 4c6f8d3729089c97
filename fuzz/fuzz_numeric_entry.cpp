// The numeric up-down driven by arbitrary bytes: value ranges (linear,
// exponential, refused ones; bounds from a table of awkward numbers or raw
// bits), decimal places, typed text (through the filter) and pasted text
// (any UTF-16), Enter and the focus leaving the text box, values and texts
// set from code, Up and Down, listeners that refuse or rewrite the text,
// and idle passes.  After every step:
//   - the value is finite and in 0..1, and the mapped value lies in the
//     range (up to rounding);
//   - no validation is nested more than twice.
// After Enter or the focus leaving the box, unless a listener refused:
//   - the text is the value text or the accepted text, and an accepted text
//     other than the value text reads as the current value.
#include "FuzzInput.h"
#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/ClipboardSystem.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/render/Font.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace SV;
namespace VK = VirtualKey;

namespace
{

using FuzzInput::Check;
using FuzzInput::FuzzApp;
using FuzzInput::MemoryClipboard;
using FuzzInput::Reader;

// Listens to the up-down: notes how deeply validations nest, refuses or
// rewrites the text as the bytes said, and keeps the last accepted text.
class Listener : public LNotificationClient
{
public:
    // Not owned: Scene's RCPtr keeps the control alive. It has to be set before the listener is
    // registered, because ReceiveNotification dereferences it without a test.
    LNumericUpDown* upDown = nullptr;
    // 0 lets the text through, 1 refuses it, 2 replaces it with rewrite.
    int mode = 0;
    // Read in mode 2 only. The step that sets the mode fills this as well, so a text left from an
    // earlier input is never used.
    WideString rewrite;
    int32_t deepest = 0;
    // Stays set once any validation in the step is refused, even if a nested or later one is
    // accepted. Cleared just before Enter or the focus change.
    bool refused = false;
    bool validated = false;
    WideString accepted;

    // Serves both registered ids. A "validated" notification only records the outcome; whatever
    // else carries validation parameters is sampled for depth and then treated as mode says.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        const RCPtr<LTextValidationParams> params = notification->GetParameterAs<LTextValidationParams>();
        if (!params)
            return 0;
        // Wrapping the id in a string compares the characters, not the pointers. The early return
        // keeps refusal and rewriting out of notifications about text already accepted.
        if (std::u16string(notification->GetId()) == NID_TEXTBOX_VALIDATED)
        {
            validated = true;
            // Later notifications overwrite earlier ones, so after nested validations this holds
            // the text of the last one reported.
            accepted = params->textToAccept;
            return 0;
        }
        // The depth can only be sampled here, while the validation is running: by the end of the
        // step it must be back at 0.
        deepest = std::max(deepest, upDown->GetValidationDepth());
        switch (mode)
        {
        case 1:
            params->accept = false;
            refused = true;
            break;
        case 2:
            params->textToAccept = rewrite;
            break;
        default:
            break;
        }
        return 0;
    }

protected:
    ~Listener() override = default;
};

// The control names and class names are matched by string in Scene: "root", "upDown" and "other"
// are looked up there, and the classes must be the registered ones. The second text box, "other",
// exists to take the focus away from the up-down.
const char kSkins[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application Name=\"Fuzz\">"
    "<Colorizers><Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"0xFFFFFFFF\"/>"
    "<Colorizer Name=\"black\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>"
    "<Parts><Part Name=\"p_white\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"white\"/>"
    "<Part Name=\"p_black\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"black\"/></Parts>"
    "<Looks><Look Name=\"box\"><ClientPart Name=\"p_white\" OffsetLeft=\"2\" OffsetTop=\"2\" "
    "OffsetRight=\"-2\" OffsetBottom=\"-2\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"2\" "
    "TextRightRel=\"1\" TextRightAbs=\"-2\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"2\" "
    "TextBottomRel=\"1\" TextBottomAbs=\"-2\" TextVAlign=\"0\" TextForegroundPart=\"p_black\"/></Look>"
    "<Look Name=\"button\"><ClientPart Name=\"p_black\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
    "OffsetBottom=\"0\"/></Look></Looks>"
    "<LookLists><LookList Name=\"L_box\" NumLooks=\"1\"><Look Name=\"box\" Index=\"0\"/></LookList>"
    "<LookList Name=\"L_button\" NumLooks=\"1\"><Look Name=\"button\" Index=\"0\"/></LookList></LookLists>"
    "<Skins><Skin Name=\"fuzz\"><SubControl Class=\"Fuzz.Panel\" Name=\"root\" XSizeAbs=\"300\" "
    "YSizeAbs=\"100\"><Skin Name=\"s_root\"/>"
    "<SubControl Class=\"Framework.NumericUpDown\" Name=\"upDown\" XPositionAbs=\"10\" YPositionAbs=\"10\" "
    "XSizeAbs=\"100\" YSizeAbs=\"24\" TabStop=\"1\"><Skin Name=\"s_upDown\"/>"
    "<SubControl Class=\"Framework.TextBox\" Name=\"textBox\" XSizeAbs=\"80\" YSizeAbs=\"24\" "
    "FontName=\"Arial\" FontSize=\"10\"><Skin Name=\"s_textBox\" LookList=\"L_box\"/></SubControl>"
    "<SubControl Class=\"Framework.Button\" Name=\"buttonUp\" XPositionAbs=\"80\" XSizeAbs=\"20\" "
    "YSizeAbs=\"12\"><Skin Name=\"s_buttonUp\" LookList=\"L_button\"/></SubControl>"
    "<SubControl Class=\"Framework.Button\" Name=\"buttonDown\" XPositionAbs=\"80\" YPositionAbs=\"12\" "
    "XSizeAbs=\"20\" YSizeAbs=\"12\"><Skin Name=\"s_buttonDown\" LookList=\"L_button\"/></SubControl>"
    "</SubControl>"
    "<SubControl Class=\"Framework.TextBox\" Name=\"other\" XPositionAbs=\"10\" YPositionAbs=\"50\" "
    "XSizeAbs=\"120\" YSizeAbs=\"24\" TabStop=\"2\" FontName=\"Arial\" FontSize=\"10\"><Skin "
    "Name=\"s_other\" LookList=\"L_box\"/></SubControl>"
    "</SubControl></Skin></Skins></Application></Sorvane_Skin_Definitions>\n";

// Gives the first match, or a null pointer when no descendant of the root control has that name.
RCPtr<LControl> FindControl(const RCPtr<LRootWindow>& window, const char16_t* name)
{
    RCPtrArray<LControl> found;
    window->GetRootControl()->FindDescendantsByName(WideString(name), found);
    return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
}

// The window and clipboard system receive plain pointers to members of this object, so it must
// neither move nor be destroyed while they are in use.
struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<FuzzApp> app;
    NullWindowServices platformWindow{300, 100};
    MemoryClipboard clipboard;
    RCPtr<LRootWindow> window;
    RCPtr<LNumericUpDown> upDown;
    RCPtr<LTextBox> box;
    RCPtr<LTextBox> other;
    RCPtr<Listener> listener;

    // Order matters: the resource table is registered before the skins are loaded from it, and the
    // control classes before the root control is created by name, since the skin refers to them by
    // class name.
    Scene()
    {
        // Static, because the table points at the resource and the resource at the skin text. The
        // end pointer leaves out the string's terminating NUL, hence the minus one.
        static const ProgramResource resource{
            "SVXML", "FUZZ_NUMERIC_ENTRY_SKINS", reinterpret_cast<const unsigned char*>(kSkins),
            reinterpret_cast<const unsigned char*>(kSkins) + sizeof(kSkins) - 1};
        static const ProgramResourceTable table{&resource, 1};
        RegisterProgramResources(table);
        factory = LControlFactory::Create(WideString(u"Fuzz"));
        factory->LoadSkins(WideString(u"::FUZZ_NUMERIC_ENTRY_SKINS"));
        factory->RegisterControl(WideString(u"Fuzz.Panel"), &CreatePanel);
        factory->RegisterControl(WideString(u"Framework.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Framework.TextBox"), &CreateTextBox);
        factory->RegisterControl(WideString(kNumericUpDownTypeName), &CreateNumericUpDown);
        app = RCPtr<FuzzApp>(new FuzzApp(factory));
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        LClipboard::SetSystem(&clipboard);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        upDown = DynamicCastRCPtr<LNumericUpDown>(FindControl(window, u"upDown"));
        // Stops at once if the skin did not yield an up-down with its text box; later steps use
        // both without testing them.
        Check(bool(upDown) && bool(upDown->GetTextBox()));
        box = upDown->GetTextBox();
        other = DynamicCastRCPtr<LTextBox>(FindControl(window, u"other"));
        listener = RCPtr<Listener>(new Listener());
        listener->upDown = upDown.Get();
        // Registered on the up-down, not on its inner text box, with one call for each id.
        // ReceiveNotification tells the two apart.
        listener->RegisterNotification(RCPtr<LNotificationDistributor>(upDown.Get()), NID_TEXTBOX_VALIDATING);
        listener->RegisterNotification(RCPtr<LNotificationDistributor>(upDown.Get()), NID_TEXTBOX_VALIDATED);
    }
};

// Built on the first input and kept for the whole process, never deleted, so no teardown runs at
// exit. State therefore survives from one input to the next, and the entry point resets what
// matters.
Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

// Pairs matter as much as single values: -1e308 with 1e308 spans more than a double can hold, so a
// plain maximum minus minimum overflows to infinity. Reordering or adding entries changes what
// saved inputs mean.
const double kBounds[] = {0.0,
                          1.0,
                          -1.0,
                          127.0,
                          -12.0,
                          12.0,
                          0.5,
                          5.0,
                          100.0,
                          1000.0,
                          3.3,
                          1e-5,
                          1e-300,
                          1e300,
                          -1e308,
                          1e308,
                          DBL_MAX,
                          -DBL_MAX,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          -0.0,
                          63.5};

// The top bit selects a double read straight from the input; otherwise the byte indexes the table
// modulo its 24 entries. Byte 27, for example, gives entry 3, which is 127.0.
double Bound(Reader& in)
{
    const uint8_t pick = in.Byte();
    if (pick & 0x80)
        return in.Raw();
    return kBounds[pick % (sizeof(kBounds) / sizeof(kBounds[0]))];
}

// What typing offers: the filter decides what gets in.
const char kTypable[] = "0123456789.-eE+ nNaIifx,";

// Makes at most 23 units, fewer if the input runs out. With anyUnit, each unit first spends a byte
// whose low bit chooses between an arbitrary unit and a typable character; without it that byte is
// not read. The minus one keeps the table's closing NUL from being picked.
WideString Text(Reader& in, bool anyUnit)
{
    std::u16string text;
    const uint8_t n = in.Byte() % 24;
    for (uint8_t i = 0; i < n && in.More(); ++i)
        text +=
            anyUnit && (in.Byte() & 1) ? in.Unit() : char16_t(kTypable[in.Byte() % (sizeof(kTypable) - 1)]);
    return WideString(text.c_str(), uint32_t(text.size()));
}

// Bounds are sorted first, so the check holds whichever way round the range runs.
void CheckValue(const LNumericUpDown& upDown)
{
    const double value = upDown.GetValue();
    Check(std::isfinite(value) && value >= 0.0 && value <= 1.0);
    const double mapped = upDown.GetMappedValue(value);
    // Needed besides the range test: with a bound at DBL_MAX, adding the tolerance overflows to
    // infinity, and an infinite mapped value would pass the comparison below.
    Check(std::isfinite(mapped));
    const double low = std::min(upDown.GetRangeMin(), upDown.GetRangeMax());
    const double high = std::max(upDown.GetRangeMin(), upDown.GetRangeMax());
    // Relative to the larger bound: 0 to 127 allows about 1.27e-7. The denormal term keeps some
    // slack when the relative part underflows to zero, as for a range from 0 to denorm_min.
    const double tolerance =
        1e-9 * std::max(std::fabs(low), std::fabs(high)) + 4 * std::numeric_limits<double>::denorm_min();
    Check(mapped >= low - tolerance && mapped <= high + tolerance);
}

// After a validation that was not refused: the text is the value text, or
// the accepted text when that reads as the current value.
void CheckText(Scene& scene)
{
    const WideString& text = scene.box->GetText();
    const WideString valueText = scene.upDown->GetValueText();
    if (text == valueText)
        return;
    // Since validated is cleared just before the action, a text accepted in some earlier step
    // cannot satisfy this.
    Check(scene.listener->validated && text == scene.listener->accepted);
    const double low = std::min(scene.upDown->GetRangeMin(), scene.upDown->GetRangeMax());
    const double high = std::max(scene.upDown->GetRangeMin(), scene.upDown->GetRangeMax());
    // Out-of-range text counts as the nearest bound: "200" in 0 to 127 reads as 127. Sorting the
    // bounds above also meets std::clamp's precondition that low is not above high.
    const double typed = std::clamp(ParseLeadingDouble(text.GetData()), low, high);
    // Exact on purpose of the rule being tested: unlike CheckValue there is no tolerance, so the
    // value must map back to precisely the number read from the text.
    Check(typed == scene.upDown->GetMappedValue(scene.upDown->GetValue()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene& scene = GetScene();
    LNumericUpDown& upDown = *scene.upDown;
    // A fresh start for every input.
    scene.listener->mode = 0;
    // With the mode already back at 0, any validation set off by these resets runs without the
    // previous input's refusal or rewrite.
    scene.box->SetFocus(true);
    upDown.SetValueRange(0.0, 127.0, 0);
    upDown.SetDecimalPlaces(0);
    upDown.SetValue(0.0);

    Reader in(data, size);
    int steps = 0;
    // The cap of 200 steps bounds the work for one input; bytes beyond it are ignored.
    while (in.More() && steps++ < 200)
    {
        scene.listener->deepest = 0;
        bool validates = false;
        // The remainder picks the action, while bit 0x10 selects a variant in many of them. Both
        // 0x02 and 0x1A (26) type text, but only the second empties the box first.
        const uint8_t op = in.Byte();
        switch (op % 12)
        {
        case 0:
        {
            const int32_t mode = int32_t(in.Byte() % 3);
            // Read into locals one at a time, because the evaluation order of function arguments
            // is unspecified and the same bytes must always give the same bounds.
            const double minimum = Bound(in);
            const double maximum = Bound(in);
            upDown.SetValueRange(minimum, maximum, mode);
            break;
        }
        case 1:
        {
            const uint8_t b = in.Byte();
            // Covers -2 to 21, so negative counts are tried too, plus 400 as an extreme. Byte 26
            // gives 0 places.
            upDown.SetDecimalPlaces(b == 0xFF ? 400 : int32_t(b % 24) - 2);
            break;
        }
        case 2:
        {
            // Typed: through the filter.
            scene.box->SetFocus(true);
            if (op & 0x10)
                scene.box->SetText(WideString());
            const WideString text = Text(in, false);
            // One key event per character, sent through the window, so each reaches the box by way
            // of the focus set above.
            for (uint32_t i = 0; i < text.GetLength(); ++i)
                scene.window->DispatchKey(LKeyParam::Create(KeyCode(text.GetData()[i], 0), 1));
            break;
        }
        case 3:
        {
            // Pasted: the filter is skipped.
            scene.box->SetFocus(true);
            if (op & 0x10)
                scene.box->SetText(WideString());
            const WideString text = Text(in, true);
            scene.clipboard.OtherProgramPuts(std::u16string(text.GetData(), text.GetLength()));
            scene.box->PerformEdit(kEditPaste);
            break;
        }
        case 4:
        case 5:
        {
            // Enter, or the focus leaving the box.
            scene.box->SetFocus(true);
            // Cleared after the box takes the focus and before the action, so that CheckText
            // judges only what Enter or the focus change caused.
            scene.listener->refused = false;
            scene.listener->validated = false;
            if (op % 12 == 4)
                scene.window->DispatchKey(LKeyParam::Create(KeyCode(VK::kReturn, true, 0, 0), 1));
            else
                scene.other->SetFocus(true);
            validates = true;
            break;
        }
        case 6:
            // Raw bits may be NaN, infinite or outside 0 to 1, and CheckValue must still hold
            // afterwards. The byte form spans the valid range, with 255 giving exactly 1.0.
            upDown.SetValue((op & 0x10) ? in.Raw() : in.Byte() / 255.0);
            break;
        case 7:
            upDown.SetText(Text(in, (op & 0x10) != 0));
            break;
        case 8:
            // Stays in force for the following steps until this action comes up again or the next
            // input starts.
            scene.listener->mode = in.Byte() % 3;
            scene.listener->rewrite = Text(in, (op & 0x10) != 0);
            break;
        case 9:
            scene.box->SetFocus(true);
            scene.window->DispatchKey(LKeyParam::Create(KeyCode((op & 0x10) ? 0x26 : 0x28, true, 0, 0), 1));
            break;
        case 10:
            // Moves the application's clock forward by 0 to 2550 ticks before the idle pass. The
            // clock is not reset between inputs.
            scene.app->ticks += in.Byte() * 10u;
            scene.app->ProcessNotifications(true);
            break;
        default:
            // Text set into the box as it stands (a listener's rewrite would).
            scene.box->SetEditText(Text(in, true), (op & 0x10) != 0);
            break;
        }
        CheckValue(upDown);
        // Reset at the top of each step, so this is the deepest nesting of this step alone.
        Check(scene.listener->deepest <= 2);
        Check(upDown.GetValidationDepth() == 0);
        // After a refusal the box may keep text that matches neither the value nor an accepted
        // text, so the text check is skipped.
        if (validates && !scene.listener->refused)
            CheckText(scene);
    }
    return 0;
}
