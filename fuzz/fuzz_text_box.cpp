// The text box driven by arbitrary bytes: keys with modifiers, typed
// character codes (lone halves of surrogate pairs among them), clicks,
// Shift-clicks, drags and double clicks, pastes of any UTF-16 text, cut, copy
// and delete, validation rewrites and refusals, the maximum length, the
// filter and its polarity, focus moves and idle passes.  After every step:
//   - the caret lies in 0..length and never between the halves of a pair;
//   - the selection and the anchor lie in the text, the selection splits no
//     pair;
//   - typing or pasting never makes a text longer than the maximum length
//     (unless it was longer already);
//   - the text holds nothing that paste cleaning drops (control characters,
//     bidi controls, U+FEFF, unpaired halves): no path lets one in.
#include "FuzzInput.h"
#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/ClipboardSystem.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/TextBox.h"
#include "framework/render/Font.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace SV;
namespace VK = VirtualKey;

namespace
{

using FuzzInput::Check;
using FuzzInput::FuzzApp;
using FuzzInput::MemoryClipboard;
using FuzzInput::Reader;

// First half of a surrogate pair. IsLow takes the second half; the two ranges do not overlap, so
// one unit is never both.
bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// What paste cleaning drops (line ends and tabs become spaces, so they are
// dropped characters here too).
bool IsDropped(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Rewrites or refuses during validation, as the bytes said.
class Validator : public LNotificationClient
{
public:
    // What to do with the text under validation: 1 refuses it, 2 halves it, 3 puts in a fixed
    // text, 4 empties it, and other values leave it alone. Operation 10 of the fuzz loop sets it.
    int mode = 0;
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        const RCPtr<LTextValidationParams> params =
            DynamicCastRCPtr<LTextValidationParams>(notification->GetParameter());
        // The cast yields null for a notification with other parameters; returning 0 leaves those
        // alone, while a validation returns 1 in every mode.
        if (!params)
            return 0;
        switch (mode)
        {
        case 1:
            params->accept = false;
            break;
        case 2:
            // A shorter text: the caret may be far beyond it.
            {
                // Halving by code units could cut a pair in two. With u"a\U0001F600b" the length
                // is 4 and half is 2, but unit 1 is a high half, so half drops to 1 and only "a"
                // remains.
                const char16_t* text = params->textToAccept.GetData();
                uint32_t half = params->textToAccept.GetLength() / 2;
                if (half > 0 && IsHigh(text[half - 1]))
                    --half;
                params->textToAccept = WideString(text, half);
            }
            break;
        case 3:
            // Six units, with pairs at 1-2 and 4-5: a caret left at 2 or 5 from the earlier text
            // would now split a pair, which CheckBox catches.
            params->textToAccept = WideString(u"x\U0001F600y\U0001F600");
            break;
        case 4:
            params->textToAccept = WideString();
            break;
        default:
            break;
        }
        return 1;
    }

protected:
    // Protected, so outside code can neither delete a Validator nor put one on the stack; its
    // lifetime is left to reference counting.
    ~Validator() override = default;
};

// Two text boxes on a 300 by 100 root. "box" spans x 10 to 130 and y 10 to 34, "other" lies below
// it from y 50. The mouse steps use y 22, the middle of "box", so a change to this layout must be
// matched there.
const char kSkins[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application Name=\"Fuzz\">"
    "<Colorizers><Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"0xFFFFFFFF\"/>"
    "<Colorizer Name=\"black\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>"
    "<Parts><Part Name=\"p_white\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"white\"/>"
    "<Part Name=\"p_black\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"black\"/></Parts>"
    "<Looks><Look Name=\"box\"><ClientPart Name=\"p_white\" OffsetLeft=\"2\" OffsetTop=\"2\" "
    "OffsetRight=\"-2\" "
    "OffsetBottom=\"-2\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"2\" TextRightRel=\"1\" "
    "TextRightAbs=\"-2\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"2\" TextBottomRel=\"1\" "
    "TextBottomAbs=\"-2\" TextVAlign=\"0\" TextForegroundPart=\"p_black\"/></Look></Looks>"
    "<LookLists><LookList Name=\"L_box\" NumLooks=\"14\"><Look Name=\"box\" Index=\"0\"/><Look Name=\"box\" "
    "Index=\"1\"/><Look Name=\"box\" Index=\"2\"/><Look Name=\"box\" Index=\"3\"/><Look Name=\"box\" "
    "Index=\"4\"/><Look Name=\"box\" Index=\"6\"/><Look Name=\"box\" Index=\"9\"/><Look Name=\"box\" "
    "Index=\"10\"/><Look Name=\"box\" Index=\"11\"/></LookList></LookLists>"
    "<Skins><Skin Name=\"fuzz\"><SubControl Class=\"Fuzz.Plain\" Name=\"root\" XSizeAbs=\"300\" "
    "YSizeAbs=\"100\">"
    "<Skin Name=\"s_root\"/>"
    "<SubControl Class=\"Framework.TextBox\" Name=\"box\" XPositionAbs=\"10\" YPositionAbs=\"10\" "
    "XSizeAbs=\"120\" "
    "YSizeAbs=\"24\" TabStop=\"1\" FontName=\"Arial\" FontSize=\"10\"><Skin Name=\"s_box\" "
    "LookList=\"L_box\"/>"
    "</SubControl>"
    "<SubControl Class=\"Framework.TextBox\" Name=\"other\" XPositionAbs=\"10\" YPositionAbs=\"50\" "
    "XSizeAbs=\"120\" YSizeAbs=\"24\" TabStop=\"1\" FontName=\"Arial\" FontSize=\"10\"><Skin "
    "Name=\"s_other\" "
    "LookList=\"L_box\"/></SubControl>"
    "</SubControl></Skin></Skins></Application></Sorvane_Skin_Definitions>\n";

// Everything the text boxes need to run without a real window. The root window and the clipboard
// system are handed the addresses of platformWindow and clipboard, so a Scene must stay where it
// was built for as long as they are used.
struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<FuzzApp> app;
    NullWindowServices platformWindow{300, 100};
    MemoryClipboard clipboard;
    RCPtr<LRootWindow> window;
    RCPtr<LTextBox> box;
    RCPtr<LTextBox> other;
    RCPtr<Validator> validator;

    Scene()
    {
        // Static because the registered table points at the resource, and the resource at kSkins.
        // The length leaves out the terminating NUL, which is not part of the XML.
        static const ProgramResource resource{
            "SVXML", "FUZZ_TEXTBOX_SKINS", reinterpret_cast<const unsigned char*>(kSkins),
            reinterpret_cast<const unsigned char*>(kSkins) + sizeof(kSkins) - 1};
        static const ProgramResourceTable table{&resource, 1};
        RegisterProgramResources(table);
        factory = LControlFactory::Create(WideString(u"Fuzz"));
        factory->LoadSkins(WideString(u"::FUZZ_TEXTBOX_SKINS"));
        // Both class names that kSkins uses are registered before SetRootControlByName asks for
        // the control tree.
        factory->RegisterControl(WideString(u"Fuzz.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Framework.TextBox"), &CreateTextBox);
        app = RCPtr<FuzzApp>(new FuzzApp(factory));
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        // Cut, copy and paste now work on the memory clipboard, so a run neither depends on the
        // desktop's clipboard nor changes it.
        LClipboard::SetSystem(&clipboard);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        RCPtrArray<LControl> found;
        window->GetRootControl()->FindDescendantsByName(WideString(u"box"), found);
        box = DynamicCastRCPtr<LTextBox>(found.GetItem(0));
        window->GetRootControl()->FindDescendantsByName(WideString(u"other"), found);
        other = DynamicCastRCPtr<LTextBox>(found.GetItem(0));
        validator = RCPtr<Validator>(new Validator());
        // Only "box" is validated; "other" takes its text without a Validator.
        validator->RegisterNotification(RCPtr<LNotificationDistributor>(box.Get()), NID_TEXTBOX_VALIDATING);
    }
};

Scene& GetScene()
{
    // Built on the first input and shared by all later ones, as loading skins for each would be
    // slow. It is never deleted, so no teardown runs at exit.
    static Scene* scene = new Scene();
    return *scene;
}

// Copies by explicit length, so a NUL inside the text would be kept and then caught by IsDropped
// in CheckBox.
std::u16string Text(const LTextBox& box)
{
    return std::u16string(box.GetText().GetData(), box.GetText().GetLength());
}

void CheckBox(const LTextBox& box)
{
    const std::u16string text = Text(box);
    const int32_t length = int32_t(text.size());
    // True when position i falls between two halves: in u"a\U0001F600", length 3, that is i = 2.
    // The tests on i come first, so positions 0 and length never index outside the text.
    auto insidePair = [&](int32_t i)
    { return i > 0 && i < length && IsHigh(text[size_t(i - 1)]) && IsLow(text[size_t(i)]); };
    const int32_t caret = box.GetCaretPosition();
    Check(caret >= 0 && caret <= length);
    Check(!insidePair(caret));
    const int32_t start = box.GetSelectionStart();
    const int32_t count = box.GetSelectionLength();
    Check(count >= 0);
    // The start is checked only when something is selected. The sum is taken in 64 bits, so a huge
    // start or count fails the check instead of overflowing.
    if (count > 0)
    {
        Check(start >= 0 && int64_t(start) + count <= length);
        Check(!insidePair(start) && !insidePair(start + count));
    }
    Check(box.GetSelectionAnchor() >= 0 && box.GetSelectionAnchor() <= length);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        Check(!IsDropped(c));
        // Both directions are needed: the first test finds a high half with no low half after it,
        // the second a low half with no high half before it.
        if (IsHigh(c))
            Check(i + 1 < text.size() && IsLow(text[i + 1]));
        if (IsLow(c))
            Check(i > 0 && IsHigh(text[i - 1]));
    }
}

const uint32_t kKeys[] = {VK::kLeft, VK::kRight, VK::kUp,     VK::kDown,   VK::kHome,
                          VK::kEnd,  VK::kBack,  VK::kDelete, VK::kReturn, VK::kSpace,
                          'A',       'X',        '5',         VK::kF1 + 4, VK::kTab};
// The third set contains a surrogate pair, so filtering also has to deal with a character that
// takes two units.
const char16_t* const kFilters[] = {u"", u"0123456789", u"abc \U0001F600", u"m"};

} // namespace

// Replays the input as a series of steps on the shared scene. The low four bits of each operation
// byte choose the step, and some steps take options from its higher bits. Both boxes are checked
// after each step; the cap of 400 bounds the time a long input can take.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene& scene = GetScene();
    LTextBox& box = *scene.box;
    // A fresh start for every input.
    scene.validator->mode = 0;
    // The validator is switched off before this, so a mode left by the last input cannot refuse or
    // rewrite the text during the reset. The limit and filter are reset before the text is
    // emptied.
    box.SetFocus(true);
    box.SetMaxLength(0);
    box.SetFilter(WideString());
    box.SetFilterPolarity(true);
    box.SetText(WideString());
    box.SetScrollOffset(PointT<double>(0, 0));

    Reader in(data, size);
    int steps = 0;
    while (in.More() && steps++ < 400)
    {
        // Kept for the length check at the end of the step: a limit set lower than the present
        // text does not shorten that text by itself.
        const int32_t lengthBefore = box.GetLength();
        bool grows = false;
        const uint8_t op = in.Byte();
        switch (op % 16)
        {
        case 0:
        {
            const uint8_t which = in.Byte();
            const uint8_t mods = in.Byte();
            const uint32_t modifiers = ((mods & 1) ? KeyCode::kModCtrl : 0) |
                                       ((mods & 2) ? KeyCode::kModShift : 0) |
                                       ((mods & 4) ? KeyCode::kModAlt : 0);
            const KeyCode key(kKeys[which % (sizeof(kKeys) / sizeof(kKeys[0]))], (mods & 8) == 0, 0,
                              modifiers);
            // Sent through the window, so it goes by focus, and Tab can take part. The typing
            // steps below call the box directly instead.
            scene.window->DispatchKey(LKeyParam::Create(key, 1));
            break;
        }
        case 1:
        case 2:
            grows = true;
            box.OnKeyDown(LKeyParam::Create(KeyCode(in.Unit(), 0), 1));
            break;
        case 3:
        {
            grows = true;
            // A pair, or its halves in the wrong order.
            const char16_t high = char16_t(0xD800 + in.Byte() % 0x400);
            const char16_t low = char16_t(0xDC00 + in.Byte() % 0x400);
            // Bit 4 does not affect which step runs: 0x03 types high then low, 0x13 types low then
            // high. CheckBox runs after both keys, not between them.
            const bool swapped = (op & 0x10) != 0;
            box.OnKeyDown(LKeyParam::Create(KeyCode(swapped ? low : high, 0), 1));
            box.OnKeyDown(LKeyParam::Create(KeyCode(swapped ? high : low, 0), 1));
            break;
        }
        case 4:
        {
            // Gives 10 to 139, so a click can land anywhere across the box or a little beyond its
            // right edge at 130.
            const int32_t x = 10 + in.Byte() % 130;
            const uint32_t modifiers = (op & 0x10) ? kMouseModShift : ((op & 0x20) ? kMouseModCtrl : 0);
            scene.platformWindow.pointer = PointT<int32_t>(x, 22);
            scene.window->OnMouseMove(scene.platformWindow.pointer, modifiers);
            // Action 2 is the double click, 0 the press and 1 the release. The release follows in
            // either case, so no button stays down into the next step.
            scene.window->OnMouseButton((op & 0x40) ? 2 : 0, kMouseButtonLeft, modifiers,
                                        scene.platformWindow.pointer);
            scene.window->OnMouseButton(1, kMouseButtonLeft, modifiers, scene.platformWindow.pointer);
            break;
        }
        case 5:
        {
            const int32_t x1 = in.Byte() % 160;
            const int32_t x2 = in.Byte() % 300;
            scene.platformWindow.pointer = PointT<int32_t>(x1, 22);
            scene.window->OnMouseMove(scene.platformWindow.pointer, 0);
            scene.window->OnMouseButton(0, kMouseButtonLeft, 0, scene.platformWindow.pointer);
            // Moves 9 pixels at a time towards x2. The steps need not hit x2 exactly, so the test
            // inside ends the loop once it is passed: from 0 to 20 it visits 0, 9 and 18, then
            // stops at 27. Equal ends give a press and release without a drag.
            for (int32_t x = x1; x != x2; x += x2 > x1 ? 9 : -9)
            {
                if ((x2 > x1 && x > x2) || (x2 < x1 && x < x2))
                    break;
                // y swings between 2 and 41, so the drag also leaves the box above and below while
                // the button is held.
                scene.platformWindow.pointer = PointT<int32_t>(x, 22 + (x % 40) - 20);
                scene.window->OnMouseMove(scene.platformWindow.pointer, 0);
            }
            scene.window->OnMouseButton(1, kMouseButtonLeft, 0, scene.platformWindow.pointer);
            break;
        }
        case 6:
        {
            grows = true;
            std::u16string text;
            // At most 23 units of any value, so control characters and lone halves reach the paste
            // path, which has to drop them.
            const uint8_t n = in.Byte() % 24;
            for (uint8_t i = 0; i < n && in.More(); ++i)
                text += in.Unit();
            scene.clipboard.OtherProgramPuts(text);
            box.PerformEdit(kEditPaste);
            break;
        }
        case 7:
            box.PerformEdit(EditCode(in.Byte() % 3));
            break;
        case 8:
            // Gives -2 to 21. The check after the step treats zero and negative limits as no
            // limit.
            box.SetMaxLength(int32_t(in.Byte() % 24) - 2);
            break;
        case 9:
        {
            const uint8_t f = in.Byte();
            // The low two bits pick the filter and bit 2 turns the polarity off: f = 6 takes the
            // third filter with polarity false.
            box.SetFilter(WideString(kFilters[f % 4]));
            box.SetFilterPolarity((f & 4) == 0);
            break;
        }
        case 10:
            scene.validator->mode = in.Byte() % 5;
            break;
        case 11:
            box.OnKeyDown(LKeyParam::Create(KeyCode(VK::kReturn, true, 0, 0), 1));
            break;
        case 12:
            // Focus ends on the box again, so keys dispatched in later steps have it as their
            // target.
            scene.other->SetFocus(true);
            box.SetFocus(true);
            break;
        case 13:
        {
            // Both ends run from -2 to 37, so they may be negative, past the end of the text, in
            // reverse order or inside a pair.
            const int32_t first = int32_t(in.Byte() % 40) - 2;
            const int32_t last = int32_t(in.Byte() % 40) - 2;
            box.SelectRange(first, last);
            break;
        }
        case 14:
            // The clock only moves forward, by up to 2550 ticks, before the idle pass, so work
            // that waits for time to pass can come due.
            scene.app->ticks += in.Byte() * 10u;
            scene.app->ProcessNotifications(true);
            break;
        default:
        {
            // Printable ASCII only: the text set from outside is clean.
            std::u16string text;
            const uint8_t n = in.Byte() % 30;
            for (uint8_t i = 0; i < n && in.More(); ++i)
                text += char16_t(0x20 + in.Byte() % 0x5F);
            // grows stays false here: the maximum length is checked for typing and pasting, not
            // for a text set by the program.
            box.SetEditText(WideString(text.c_str(), uint32_t(text.size())), (op & 0x10) != 0);
            box.SetCaretPosition(int32_t(in.Byte() % 40) - 2, (op & 0x20) != 0);
            break;
        }
        }
        CheckBox(box);
        // Tab can move the focus to the second box, so keys may change it as well.
        CheckBox(*scene.other);
        const int32_t maximum = box.GetMaxLength();
        // With a limit of 4 and 10 units already there, typing may leave 10 or fewer but never 11.
        // Without the second condition, lowering the limit under a longer text would fail the
        // check.
        if (grows && maximum > 0)
            Check(box.GetLength() <= maximum || box.GetLength() <= lengthBefore);
    }
    return 0;
}
