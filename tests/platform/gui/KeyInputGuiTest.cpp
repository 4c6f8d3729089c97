// Real key events: XTest keys into a focused GTK window, through
// KeyEventFromGdk and the key translator, give the codes a window
// dispatches.
#include "platform/window/KeyTranslator.h"
#include "platform/window/KeyTranslatorGdk.h"

#include <gtest/gtest.h>

// X11's macros (None, True ...) come after everything else.
#include "KeysGuiSupport.h"

#include <X11/keysym.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using SV::Platform::KeyEventFromGdk;
using SV::Platform::KeyTranslator;

// A bare window that translates its key events.
class KeyWindow
{
public:
    KeyWindow()
    {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 200, 120);
        // Both signals hand over the object's own address, so it must stay at one place while the
        // window lives; hence the deleted copy operations.
        g_signal_connect(window, "key-press-event", G_CALLBACK(&KeyWindow::OnKey), this);
        g_signal_connect(window, "key-release-event", G_CALLBACK(&KeyWindow::OnKey), this);
    }
    ~KeyWindow() { gtk_widget_destroy(window); }

    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;

    GtkWidget* window = nullptr;
    KeyTranslator translator;
    std::vector<SV::KeyCode> codes;
    // Counts presses and releases alike, including those that add nothing to codes, so Play can
    // wait for a known number of them.
    int events = 0;

private:
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        KeyWindow* self = static_cast<KeyWindow*>(data);
        ++self->events;
        self->translator.Translate(KeyEventFromGdk(event), self->codes);
        // TRUE ends the signal's handling here, so GTK's own handler doesn't act on keys such as
        // Tab.
        return TRUE;
    }
};

// digits is a minimum width, padded with zeros: Hex(0x61, 8) gives "00000061". A 32-bit value has
// at most eight digits, so widths up to 15 fit the buffer with its terminator.
std::string Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Writes each code as code/side/data, the first two in hex and the last in decimal, separated by
// one space. An empty list gives an empty string.
std::string Describe(const std::vector<SV::KeyCode>& codes)
{
    std::string text;
    for (const SV::KeyCode& code : codes)
    {
        if (!text.empty())
            text += ' ';
        text += Hex(code.GetCode(), 8) + "/" + Hex(code.GetSide(), 2) + "/" + std::to_string(code.GetData());
    }
    return text;
}

struct KeyName
{
    const char* name;
    KeySym keysym;
};

const KeyName kKeyNames[] = {
    {"a", XK_a},           {"o", XK_o},           {"1", XK_1},         {"tab", XK_Tab},
    {"f4", XK_F4},         {"delete", XK_Delete}, {"shift_l", XK_Shift_L}, {"ctrl_l", XK_Control_L},
    {"alt_l", XK_Alt_L},   {"return", XK_Return},
};

KeySym KeysymOf(const std::string& name)
{
    for (const KeyName& key : kKeyNames)
    {
        if (name == key.name)
            return key.keysym;
    }
    return NoSymbol;
}

// Plays "+name" / "-name" steps with XTest and waits for their events.
bool Play(KeyWindow& target, const std::string& steps)
{
    std::istringstream in(steps);
    std::string step;
    // Counts on from the events already seen, so those of an earlier call don't satisfy this wait.
    int expected = target.events;
    while (in >> step)
    {
        // The first character is the direction and the rest the name: "+shift_l" presses shift_l,
        // and a sign other than '+' releases.
        const KeySym keysym = KeysymOf(step.substr(1));
        if (keysym == NoSymbol || !KeysGui::FakeKey(keysym, step[0] == '+'))
            return false;
        ++expected;
    }
    return KeysGui::PumpUntil([&target, expected] { return target.events >= expected; });
}

class KeyInputGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion ends SetUp, and GoogleTest then skips the test body, so the tests can
        // rely on a focused window.
        ASSERT_TRUE(KeysGui::OpenDisplay());
        window = std::make_unique<KeyWindow>();
        ASSERT_TRUE(KeysGui::ShowFocused(window->window));
    }

    std::unique_ptr<KeyWindow> window;
};

TEST_F(KeyInputGuiTest, RealKeysGiveTheCodesWindowsWould)
{
    struct Case
    {
        const char* steps;
        const char* codes;
    };
    // In the first row the press of a gives two codes, the second holding the character 0x61, and
    // the release gives one with data 1. With Shift the character becomes 0x41, with Ctrl the o
    // becomes 0x0F, and Alt+F4 gives no character code.
    const Case cases[] = {
        {"+a -a", "20410000/00/0 00000061/00/0 00410000/00/1"},
        {"+shift_l +a -a -shift_l", "22100000/01/0 22410000/01/0 02000041/00/0 02410000/01/1 00100000/00/1"},
        {"+shift_l +1 -1 -shift_l", "22100000/01/0 22310000/01/0 02000021/00/0 02310000/01/1 00100000/00/1"},
        {"+shift_l +tab -tab -shift_l", "22100000/01/0 22090000/01/0 02000009/00/0 02090000/01/1 00100000/00/1"},
        {"+ctrl_l +o -o -ctrl_l", "21110000/04/0 214F0000/04/0 0100000F/00/0 014F0000/04/1 00110000/00/1"},
        {"+alt_l +f4 -f4 -alt_l", "24120000/10/0 24730000/10/0 04730000/10/1 00120000/00/1"},
        {"+delete -delete", "202E0000/00/0 002E0000/00/1"},
        {"+return -return", "200D0000/00/0 0000000D/00/0 000D0000/00/1"},
    };
    for (const Case& c : cases)
    {
        // Only the codes start afresh; the translator carries its state from row to row.
        window->codes.clear();
        ASSERT_TRUE(Play(*window, c.steps)) << c.steps;
        EXPECT_EQ(c.codes, Describe(window->codes)) << c.steps;
        // Each row releases whatever it pressed, so no modifier may remain to colour the next
        // row's codes.
        EXPECT_EQ(0u, window->translator.GetModifierWord()) << c.steps;
    }
}

// Maps a keycode the keymap leaves empty to a keysym for the test's time,
// as tools that type arbitrary characters do.
class ScratchKey
{
public:
    explicit ScratchKey(KeySym keysym)
    {
        Display* display = KeysGui::XDisplay();
        int low = 0;
        int high = 0;
        XDisplayKeycodes(display, &low, &high);
        int perKeycode = 0;
        KeySym* map = XGetKeyboardMapping(display, ::KeyCode(low), high - low + 1, &perKeycode);
        // Searches from the highest keycode down. The map is one flat array with perKeycode
        // entries per keycode: with low 8 and perKeycode 7, keycode 10 starts at entry 14. A
        // keycode is free only if its whole group is NoSymbol.
        for (int code = high; code >= low && map != nullptr; --code)
        {
            bool empty = true;
            for (int i = 0; i < perKeycode; ++i)
                empty = empty && map[(code - low) * perKeycode + i] == NoSymbol;
            if (empty)
            {
                mKeycode = ::KeyCode(code);
                break;
            }
        }
        if (map != nullptr)
            XFree(map);
        // X keycodes start at 8, so 0 can stand for "none found"; the test checks Get() for it.
        if (mKeycode == 0)
            return;
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
        bool changed = false;
        // Connected before the mapping changes so that the notice can't be missed. The handler
        // writes to a local variable and must be disconnected before the constructor returns.
        const gulong handler = g_signal_connect_swapped(keymap, "keys-changed", G_CALLBACK(+[](bool* flag) {
                                                            *flag = true;
                                                        }),
                                                        &changed);
        // The same keysym without and with Shift.
        KeySym syms[2] = {keysym, keysym};
        XChangeKeyboardMapping(display, mKeycode, 2, syms, 1);
        XSync(display, False);
        // GDK has to learn of the new mapping before the key is played, or it would look the
        // keycode up in the old one. A timeout is not reported here.
        KeysGui::PumpUntil([&changed] { return changed; }, 2000);
        g_signal_handler_disconnect(keymap, handler);
    }

    ~ScratchKey()
    {
        if (mKeycode == 0)
            return;
        // Empties the keycode again, which lets a later ScratchKey find it free.
        KeySym syms[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(KeysGui::XDisplay(), mKeycode, 2, syms, 1);
        XSync(KeysGui::XDisplay(), False);
        KeysGui::PumpFor(50);
    }

    ::KeyCode Get() const { return mKeycode; }

private:
    ::KeyCode mKeycode = 0;
};

TEST_F(KeyInputGuiTest, ACharacterOffTheKeymapIsTypedWithoutKeyCode)
{
    struct Case
    {
        KeySym keysym;
        const char* codes;
    };
    // These keysyms are 0x1000000 plus the code point. U+1D11E exceeds 16 bits and comes as a
    // surrogate pair: less 0x10000 it is 0xD11E, whose upper bits 0x34 give D834 and lower ten
    // bits 0x11E give DD1E.
    const Case cases[] = {
        {0x100263A, "0000263A/00/0"},               // WHITE SMILING FACE
        {0x101D11E, "0000D834/00/0 0000DD1E/00/0"}, // MUSICAL SYMBOL G CLEF
    };
    for (const Case& c : cases)
    {
        // Lives for one pass of the loop, so its mapping is undone before the next row takes a
        // keycode.
        ScratchKey key(c.keysym);
        ASSERT_NE(0, key.Get()) << "no free keycode";
        window->codes.clear();
        // One press and one release: the release is awaited too, though it adds no code to the
        // expected text.
        const int expected = window->events + 2;
        XTestFakeKeyEvent(KeysGui::XDisplay(), key.Get(), True, CurrentTime);
        XTestFakeKeyEvent(KeysGui::XDisplay(), key.Get(), False, CurrentTime);
        XFlush(KeysGui::XDisplay());
        ASSERT_TRUE(KeysGui::PumpUntil([this, expected] { return window->events >= expected; }));
        EXPECT_EQ(c.codes, Describe(window->codes)) << "keysym 0x" << Hex(uint32_t(c.keysym), 7);
    }
}

} // namespace
