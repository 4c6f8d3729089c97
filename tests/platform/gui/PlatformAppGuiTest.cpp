// The Linux application services with a display: message boxes, system
// font, work area, pointer, key state, the message loop and the exit
// request, the system clipboard.
#include "framework/controlbase/Control.h"
#include "framework/controlbase/Clipboard.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "platform/window/EventLoop.h"
#include "platform/window/GtkClipboard.h"
#include "platform/window/PlatformApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KeysGuiSupport.h"

#include <X11/keysym.h>

namespace SV_TEST_LOCAL
{

using SV::MessageBoxAnswer::kCancel;
using SV::MessageBoxAnswer::kNo;
using SV::MessageBoxAnswer::kOk;
using SV::MessageBoxAnswer::kRetry;
using SV::MessageBoxAnswer::kYes;

// Builds a minimal application on the real display and checks its services through GTK and X.
// MessageBox and RunMessageLoop block, so the tests set GLib timers first, and these act from
// inside the running loop. ShowAndAct does this for message boxes: its timer finds the dialog,
// records it once in a SeenDialog and then runs one scripted step per tick. The event loop and the
// GTK settings are shared by the whole process, so the fixture resets the loop around each test
// and the font test puts the old font back.
class TestPlatformApp : public SV::LPlatformApp
{
public:
    explicit TestPlatformApp(const SV::RCPtr<SV::LControlFactory>& factory)
        : SV::LPlatformApp(factory, nullptr, SV::NarrowString("test"), 0x0409)
    {
    }

    SV::WideString GetCompanyName() override { return SV::WideString(u"Sorvane"); }
    SV::WideString GetProductName() override { return SV::WideString(u"Test"); }
    SV::WideString GetVersionString() override { return SV::WideString(u"1"); }
    SV::WideString GetSettingsVersion() override { return SV::WideString(u"1"); }
    SV::WideString GetApplicationName() override { return SV::WideString(u"Test"); }
    SV::WideString GetMainControlName() override { return SV::WideString(u"main"); }
    SV::WideString GetFolder(int32_t) override { return SV::WideString(); }
    using SV::LFrameworkApp::GetIniFileManager;
    // Overriding one overload hides the base class's others of that name; the using-declaration
    // above keeps them callable.
    SV::IIniFileManager* GetIniFileManager() const override { return nullptr; }
    SV::IniFileHandle GetIniFile(int32_t) override { return nullptr; }
    int32_t DoModal(const SV::RCPtr<SV::LControl>&) override { return 0; }
    // Reports failure because no test here needs a control window; RunApplicationStartup is still
    // expected to return S_OK.
    SV::SVRESULT OpenRootWindow(const SV::RCPtr<SV::LControl>&) override { return SV::E_FAIL; }
    SV::SVRESULT CreateMainWindow(int32_t) override { return SV::E_FAIL; }

protected:
    // Being protected, it rules out an app on the stack or a plain delete of this type, so tests
    // hold the app in an RCPtr and drop it by assigning nullptr.
    ~TestPlatformApp() override = default;
};

class PlatformAppGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with a null app.
        // TearDown still runs and copes with that.
        ASSERT_TRUE(KeysGui::OpenDisplay());
        SV::Platform::EventLoop::Get().Reset();
        app = SV::RCPtr<TestPlatformApp>(new TestPlatformApp(SV::LControlFactory::Create(SV::WideString(u"Test"))));
    }

    void TearDown() override
    {
        // Dropped before the loop is reset, so the application's destructor still finds the loop
        // as the test left it.
        app = nullptr;
        SV::Platform::EventLoop::Get().Reset();
    }

    SV::RCPtr<TestPlatformApp> app;
};

// What the test saw of a message dialog.
struct SeenDialog
{
    bool found = false;
    std::string title;
    std::string text;
    GtkMessageType messageType = GTK_MESSAGE_OTHER;
    // In the order of the answers asked about, not the order on screen; "(none)" stands for an
    // answer without a button.
    std::vector<std::string> labels;
    // Stays 0 when none of the buttons asked about is the dialog's default widget.
    int32_t defaultAnswer = 0;
};

// Returns a visible message dialog, or null when there is none; with several, the last in GTK's
// list wins. The caller gets a borrowed pointer.
GtkDialog* FindMessageDialog()
{
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next)
    {
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_DIALOG(item->data);
    }
    // Frees the list cells only; the windows in it belong to GTK.
    g_list_free(windows);
    return found;
}

void Describe(GtkDialog* dialog, const std::vector<int32_t>& answers, SeenDialog& seen)
{
    seen.found = true;
    seen.title = gtk_window_get_title(GTK_WINDOW(dialog)) != nullptr ? gtk_window_get_title(GTK_WINDOW(dialog)) : "";
    gchar* text = nullptr;
    // g_object_get hands out a newly allocated copy of the text, hence the g_free below, but
    // writes the enum straight into the field.
    g_object_get(dialog, "text", &text, "message-type", &seen.messageType, nullptr);
    seen.text = text != nullptr ? text : "";
    g_free(text);
    GtkWidget* defaultWidget = gtk_window_get_default_widget(GTK_WINDOW(dialog));
    for (int32_t answer : answers)
    {
        GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, answer);
        seen.labels.push_back(button != nullptr && GTK_IS_BUTTON(button) ? gtk_button_get_label(GTK_BUTTON(button))
                                                                         : "(none)");
        if (button != nullptr && button == defaultWidget)
            seen.defaultAnswer = answer;
    }
}

// Shows a box and, once it is on screen, acts on it: each step runs on a
// later turn of the loop.
int32_t ShowAndAct(TestPlatformApp& app, uint32_t type, const std::vector<int32_t>& answers,
                   const std::vector<std::function<void(GtkDialog*)>>& steps, SeenDialog& seen)
{
    // Lives on this function's stack. The timer may point to it because MessageBox does not return
    // before the box has ended, and the source is removed right after.
    struct Context
    {
        const std::vector<int32_t>* answers;
        const std::vector<std::function<void(GtkDialog*)>>* steps;
        SeenDialog* seen;
        size_t next = 0;
        int ticks = 0;
    } context{&answers, &steps, &seen};
    const guint source = g_timeout_add(
        20,
        +[](gpointer data) {
            Context& c = *static_cast<Context*>(data);
            // The count goes on after the box appears, so it also bounds a box that no step
            // answers: 500 ticks of 20 ms are about ten seconds.
            if (++c.ticks > 500)
            {
                // Never shown: end the loops rather than hang.
                SV::Platform::EventLoop::Get().Quit(-1);
                return gboolean(FALSE);
            }
            GtkDialog* dialog = FindMessageDialog();
            // A widget counts as visible from the moment it is shown, which can be before it is
            // mapped; the steps wait for the mapped window.
            if (dialog == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(dialog)))
                return gboolean(TRUE);
            // Described once, before the first step, so the record shows the box as it opened.
            if (!c.seen->found)
                Describe(dialog, *c.answers, *c.seen);
            // One step per tick lets the loop carry out the effects of a step before the next one
            // runs.
            if (c.next < c.steps->size())
                (*c.steps)[c.next++](dialog);
            // next stops at the number of steps, so this stays true (with four steps, 4 < 1004)
            // and the timer lives on until the g_source_remove below.
            return gboolean(c.next < c.steps->size() + 1000);
        },
        &context);
    // The umlaut, the sharp s, the line break and the symbol in the title show whether UTF-16 text
    // reaches GTK as the right UTF-8.
    const int32_t answer = app.MessageBox(SV::WideString(u"Gr\u00FC\u00DFe, the file\nis gone"),
                                          SV::WideString(u"Velunar \u263A"), type);
    g_source_remove(source);
    return answer;
}

std::function<void(GtkDialog*)> Respond(int32_t answer)
{
    return [answer](GtkDialog* dialog) { gtk_dialog_response(dialog, answer); };
}

// Asks for the close as a window manager's close button would. GTK handles the request on a later
// turn of the loop, and the dialog may refuse it.
std::function<void(GtkDialog*)> CloseBox()
{
    return [](GtkDialog* dialog) { gtk_window_close(GTK_WINDOW(dialog)); };
}

// Lets a tick pass, giving an earlier step such as CloseBox time to take effect.
std::function<void(GtkDialog*)> Nothing()
{
    return [](GtkDialog*) {};
}

// Whether whoever runs the tests chose how GDK uses OpenGL (read before any
// test opens the display).
const bool gGlChosenByTheRunner = g_getenv("GDK_GL") != nullptr;

TEST_F(PlatformAppGuiTest, TheDisplayOpensWithoutOpenGl)
{
    if (gGlChosenByTheRunner)
        GTEST_SKIP() << "GDK_GL is set for the tests";
    GdkWindowAttr attributes{};
    attributes.window_type = GDK_WINDOW_TOPLEVEL;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.width = 16;
    attributes.height = 16;
    // A bare GDK window that is never shown is enough to ask for a GL context.
    GdkWindow* window = gdk_window_new(nullptr, &attributes, 0);
    ASSERT_NE(window, nullptr);
    GError* error = nullptr;
    GdkGLContext* context = gdk_window_create_gl_context(window, &error);
    EXPECT_EQ(context, nullptr) << "the windows draw with Cairo: GDK has no GL driver loaded";
    if (context != nullptr)
        g_object_unref(context);
    g_clear_error(&error);
    gdk_window_destroy(window);
}

TEST_F(PlatformAppGuiTest, MessageBoxesShowWindowsButtonsAndAnswerTheOneChosen)
{
    namespace T = SV::MessageBoxType;
    struct Case
    {
        uint32_t type;
        std::vector<int32_t> answers;
        std::vector<std::string> labels;
        int32_t defaultAnswer;
        GtkMessageType messageType;
        std::vector<std::function<void(GtkDialog*)>> steps;
        int32_t expected;
        const char* what;
    };
    // A type combines a button set with an optional icon and default button. kDefaultButton2 on
    // Yes/No/Cancel makes No the default; without an icon flag the dialog type is
    // GTK_MESSAGE_OTHER. In the Yes/No case the close is tried first, and the box must still be
    // there for Respond(kYes) three ticks later.
    const Case cases[] = {
        {T::kOk | T::kIconError, {kOk}, {"_OK"}, kOk, GTK_MESSAGE_ERROR, {Respond(kOk)}, kOk, "OK"},
        {T::kOk, {kOk}, {"_OK"}, kOk, GTK_MESSAGE_OTHER, {CloseBox()}, kOk, "closing an OK box answers OK"},
        {T::kOkCancel | T::kIconQuestion, {kOk, kCancel}, {"_OK", "_Cancel"}, kOk, GTK_MESSAGE_QUESTION,
         {CloseBox()}, kCancel, "closing answers Cancel"},
        {T::kYesNoCancel | T::kIconWarning | T::kDefaultButton2, {kYes, kNo, kCancel}, {"_Yes", "_No", "_Cancel"},
         kNo, GTK_MESSAGE_WARNING, {Respond(kNo)}, kNo, "Yes/No/Cancel"},
        {T::kYesNo | T::kIconInformation, {kYes, kNo}, {"_Yes", "_No"}, kYes, GTK_MESSAGE_INFO,
         {CloseBox(), Nothing(), Nothing(), Respond(kYes)}, kYes, "a Yes/No box cannot be closed"},
        {T::kRetryCancel, {kRetry, kCancel}, {"_Retry", "_Cancel"}, kRetry, GTK_MESSAGE_OTHER, {Respond(kRetry)},
         kRetry, "Retry/Cancel"},
    };
    for (const Case& c : cases)
    {
        // Fresh for each case, because ShowAndAct skips the description once found is set.
        SeenDialog seen;
        EXPECT_EQ(c.expected, ShowAndAct(*app, c.type, c.answers, c.steps, seen)) << c.what;
        ASSERT_TRUE(seen.found) << c.what;
        EXPECT_EQ("Velunar \xE2\x98\xBA", seen.title) << c.what;
        // The literal is split after \x9F because the following "e" is a hex digit and would be
        // read as part of the escape.
        EXPECT_EQ("Gr\xC3\xBC\xC3\x9F" "e, the file\nis gone", seen.text) << c.what;
        EXPECT_EQ(c.labels, seen.labels) << c.what;
        EXPECT_EQ(c.defaultAnswer, seen.defaultAnswer) << c.what;
        EXPECT_EQ(c.messageType, seen.messageType) << c.what;
        EXPECT_EQ(nullptr, FindMessageDialog()) << c.what << ": the box is gone";
    }
}

TEST_F(PlatformAppGuiTest, QuittingTheLoopsEndsAMessageBoxWithItsFallbackAnswer)
{
    SeenDialog seen;
    const int32_t answer = ShowAndAct(*app, SV::MessageBoxType::kYesNo, {kYes, kNo},
                                      {[](GtkDialog*) { SV::Platform::EventLoop::Get().Quit(0); }}, seen);
    // Shows that the step did the quitting: the timer's own timeout, with no box on screen, would
    // leave found false.
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(kNo, answer);
}

TEST_F(PlatformAppGuiTest, SystemFontComesFromGtkSettings)
{
    GtkSettings* settings = gtk_settings_get_default();
    gchar* old = nullptr;
    g_object_get(settings, "gtk-font-name", &old, nullptr);
    struct Case
    {
        const char* name;
        const char16_t* face;
        float size;
        int32_t style;
    };
    // Bold and italic together give style 3, plain gives 0. A name without a family falls back as
    // a whole: its size 12 is dropped too, for Arial 9.
    const Case cases[] = {
        {"DejaVu Serif Bold Italic 13", u"DejaVu Serif", 13.0f, 3},
        {"Cantarell 11", u"Cantarell", 11.0f, 0},
        {"12", u"Arial", 9.0f, 0}, // no family: the fallback
    };
    for (const Case& c : cases)
    {
        g_object_set(settings, "gtk-font-name", c.name, nullptr);
        SV::WideString face;
        float size = 0;
        // Starts at a value no case expects, so a style that was never written cannot pass for 0.
        int32_t style = -1;
        EXPECT_EQ(SV::S_OK, app->GetSystemFont(face, size, style)) << c.name;
        EXPECT_EQ(std::u16string(c.face), std::u16string(face.GetData(), face.GetLength())) << c.name;
        EXPECT_FLOAT_EQ(c.size, size) << c.name;
        EXPECT_EQ(c.style, style) << c.name;
    }
    // The loop uses only EXPECT checks, so a failed case still gets here and later tests see the
    // old font.
    g_object_set(settings, "gtk-font-name", old, nullptr);
    g_free(old);
}

TEST_F(PlatformAppGuiTest, WorkAreaIsTheScreenWithoutPanels)
{
    // Xvfb has no window manager, so nothing reserves any of the screen.
    Display* display = KeysGui::XDisplay();
    const SV::RectL area = app->GetWorkArea();
    EXPECT_EQ(0, area.x);
    EXPECT_EQ(0, area.y);
    EXPECT_EQ(DisplayWidth(display, DefaultScreen(display)), area.width);
    EXPECT_EQ(DisplayHeight(display, DefaultScreen(display)), area.height);
}

TEST_F(PlatformAppGuiTest, PointerMovesAndButtonsShowInTheKeyState)
{
    Display* display = KeysGui::XDisplay();
    // Two different targets, so a call that moves nothing cannot pass by finding the pointer
    // already in place.
    for (const SV::PointT<int32_t> target : {SV::PointT<int32_t>(37, 41), SV::PointT<int32_t>(200, 150)})
    {
        ASSERT_EQ(SV::S_OK, app->SetCursorPos(target));
        Window root = 0;
        Window child = 0;
        int rootX = -1;
        int rootY = -1;
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
        EXPECT_EQ(target.x, rootX);
        EXPECT_EQ(target.y, rootY);
    }

    struct Case
    {
        unsigned button;
        int32_t vk;
    };
    for (const Case c : {Case{1, SV::VirtualKey::kLeftButton}, Case{2, SV::VirtualKey::kMiddleButton}, Case{3, SV::VirtualKey::kRightButton}})
    {
        bool down = false;
        bool toggled = false;
        XTestFakeButtonEvent(display, c.button, True, CurrentTime);
        // Waits until the server has processed the faked event; otherwise the state read next
        // could still be the old one.
        XSync(display, False);
        app->GetKeyState(c.vk, down, toggled);
        EXPECT_TRUE(down) << "button " << c.button;
        // X buttons 1, 2 and 3 give the masks 1, 2 and 4. The exact match also requires that no
        // other button is down.
        EXPECT_EQ(1u << (c.button == 1 ? 0 : c.button == 2 ? 1 : 2), app->GetMouseButtons()) << "button " << c.button;
        XTestFakeButtonEvent(display, c.button, False, CurrentTime);
        XSync(display, False);
        app->GetKeyState(c.vk, down, toggled);
        EXPECT_FALSE(down) << "button " << c.button;
    }
}

TEST_F(PlatformAppGuiTest, CapsLockToggleIsTheKeyboardsWhoeverHadTheFocus)
{
    bool down = true;
    bool toggled = true;
    app->GetKeyState(0x14, down, toggled);
    // The steps below count on Caps Lock being off at the start; toggled began as true, so this
    // also shows that GetKeyState wrote it.
    ASSERT_FALSE(toggled);
    // No window of ours has the focus: the translator never sees the key.
    ASSERT_TRUE(KeysGui::FakeKey(XK_Caps_Lock, true));
    ASSERT_TRUE(KeysGui::FakeKey(XK_Caps_Lock, false));
    EXPECT_TRUE(KeysGui::PumpUntil([this, &down, &toggled] {
        app->GetKeyState(0x14, down, toggled);
        return toggled;
    }));
    // A second press and release turns the lock off again, which also leaves the keyboard as the
    // test found it.
    ASSERT_TRUE(KeysGui::FakeKey(XK_Caps_Lock, true));
    ASSERT_TRUE(KeysGui::FakeKey(XK_Caps_Lock, false));
    EXPECT_TRUE(KeysGui::PumpUntil([this, &down, &toggled] {
        app->GetKeyState(0x14, down, toggled);
        return !toggled;
    }));
}

TEST_F(PlatformAppGuiTest, TheExitRequestEndsTheMessageLoop)
{
    ASSERT_EQ(SV::S_OK, app->RunApplicationStartup());
    // Posted from inside the loop, as a key or the close box would.
    const guint source = g_timeout_add(
        30,
        +[](gpointer) {
            SV::GetNotificationCenter()->PostNotification(SV::NID_APP_EXIT_REQ);
            return gboolean(FALSE);
        },
        nullptr);
    // Should the request never end the loop, this does (and the test fails).
    bool timedOut = false;
    const guint guard = g_timeout_add(
        10000,
        +[](gpointer data) {
            *static_cast<bool*>(data) = true;
            SV::Platform::EventLoop::Get().Quit(1);
            return gboolean(FALSE);
        },
        &timedOut);
    EXPECT_EQ(SV::S_OK, app->RunMessageLoop());
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(app->IsExiting());
    // A guard that has fired removed itself by returning FALSE. One that has not must go now,
    // since it points to the local timedOut.
    if (!timedOut)
        g_source_remove(guard);
    (void)source;
    app->RunApplicationShutdown();
}

TEST_F(PlatformAppGuiTest, AnExceptionInThePumpComesOutOfTheMessageLoop)
{
    class ThrowingApp : public TestPlatformApp
    {
    public:
        using TestPlatformApp::TestPlatformApp;
        bool ProcessNotifications(bool) override { throw std::runtime_error("pump"); }
    };
    // Releases the fixture's application first, so the throwing one does not exist beside it.
    app = nullptr;
    SV::RCPtr<ThrowingApp> throwing(new ThrowingApp(SV::LControlFactory::Create(SV::WideString(u"Test"))));
    EXPECT_THROW(throwing->RunMessageLoop(), std::runtime_error);
}

TEST_F(PlatformAppGuiTest, StartupInstallsTheSystemClipboardUntilTheApplicationGoes)
{
    ASSERT_EQ(nullptr, app->GetClipboardSystem());
    ASSERT_EQ(SV::S_OK, app->RunApplicationStartup());
    SV::Platform::GtkClipboardSystem* system = app->GetClipboardSystem();
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(system, SV::LClipboard::GetSystem());

    // Losing the clipboard makes the service forget its object.
    const SV::RCPtr<SV::LClipboard> service = app->GetClipboard();
    ASSERT_TRUE(service);
    const SV::RCPtr<SV::LRefCountedObject> text(SV::LWrapperStringable::Create(SV::WideString(u"ours")));
    ASSERT_EQ(SV::S_OK, service->SetContents(text));
    ASSERT_TRUE(system->OwnsClipboard());
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // Another owner in this process takes the selection the way another
    // program would (the GTK clipboard object of our own is not touched).
    GtkWidget* other = gtk_invisible_new();
    // Only a realized widget has the GDK window that a selection owner needs.
    gtk_widget_realize(other);
    ASSERT_TRUE(gtk_selection_owner_set(other, GDK_SELECTION_CLIPBOARD, GDK_CURRENT_TIME));
    (void)clipboard;
    // The loss is reported by an event, so the loop has to run before the system can notice it.
    EXPECT_TRUE(KeysGui::PumpUntil([system] { return !system->OwnsClipboard(); }));
    // Compares identity, since the service may still return some other object. The text reference
    // held here keeps the address from being reused.
    EXPECT_NE(text.Get(), service->GetContents().Get()) << "the service forgot the object";
    gtk_widget_destroy(other);

    app->RunApplicationShutdown();
    app = nullptr;
    // Checked after the last reference held here is dropped: the global pointer must not outlive
    // the application that installed it.
    EXPECT_EQ(nullptr, SV::LClipboard::GetSystem());
}

} // namespace
