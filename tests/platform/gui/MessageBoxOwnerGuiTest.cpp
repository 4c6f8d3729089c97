// A message box belongs to the program's windows: it is kept above the
// active window (else the first one), and while it is open no window of the
// program takes input.
#include "WindowTestSupport.h"

#include "platform/window/PlatformApp.h"

#include <gtk/gtk.h>

#include <string>

// X11's macros (None, True ...) come after everything else.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

struct BoxSeen
{
    bool found = false;
    GtkWindow* transientFor = nullptr;
    bool mainTakesInput = true;
    bool secondTakesInput = true;
};

// Shows a box over the windows, notes what the box and the windows look like
// while it is open, and answers it.
int32_t ShowBox(LPlatformApp& app, OSWindow* main, OSWindow* second, BoxSeen& seen)
{
    struct Context
    {
        BoxSeen* seen;
        OSWindow* main;
        OSWindow* second;
        int ticks = 0;
    } context{&seen, main, second};
    const guint source = g_timeout_add(
        20,
        +[](gpointer data) {
            Context& c = *static_cast<Context*>(data);
            if (++c.ticks > 500)
            {
                EventLoop::Get().Quit(-1);
                return gboolean(FALSE);
            }
            GtkWidget* shown = FindMapped(GTK_TYPE_MESSAGE_DIALOG);
            if (shown == nullptr)
                return gboolean(TRUE);
            GtkDialog* dialog = GTK_DIALOG(shown);
            c.seen->found = true;
            c.seen->transientFor = gtk_window_get_transient_for(GTK_WINDOW(dialog));
            c.seen->mainTakesInput = EventLoop::Get().AcceptsInput(c.main);
            c.seen->secondTakesInput = EventLoop::Get().AcceptsInput(c.second);
            gtk_dialog_response(dialog, MessageBoxAnswer::kYes);
            return gboolean(FALSE);
        },
        &context);
    const int32_t answer = app.MessageBox(WideString(u"Really?"), WideString(u"Question"), MessageBoxType::kYesNo);
    if (!seen.found)
        g_source_remove(source);
    return answer;
}

class MessageBoxOwnerTest : public WindowFixture
{
};

TEST_F(MessageBoxOwnerTest, TheBoxIsKeptAboveTheActiveWindowElseTheFirstAndBlocksInput)
{
    app->SetMessageBoxHook(nullptr);
    OSWindow* main = Open(u"mainControl", 40, 30, 320, 240);
    OSWindow* second = Open(u"dialog", 420, 30, 200, 120);
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(ShowAndFocus(*main));
    ASSERT_TRUE(ShowAndFocus(*second));
    ASSERT_TRUE(second->IsActive());

    BoxSeen seen;
    EXPECT_EQ(MessageBoxAnswer::kYes, ShowBox(*app, main, second, seen));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(GTK_WINDOW(second->GetGtkWindow()), seen.transientFor) << "over the active window";
    EXPECT_FALSE(seen.mainTakesInput);
    EXPECT_FALSE(seen.secondTakesInput);
    EXPECT_TRUE(EventLoop::Get().AcceptsInput(main)) << "input again once the box is answered";

    // No window of the program active: the first one owns the box.
    XSetInputFocus(gdk_x11_display_get_xdisplay(gdk_display_get_default()), PointerRoot, RevertToPointerRoot,
                   CurrentTime);
    ASSERT_TRUE(PumpUntil([main, second] { return !main->IsActive() && !second->IsActive(); }));
    BoxSeen unowned;
    EXPECT_EQ(MessageBoxAnswer::kYes, ShowBox(*app, main, second, unowned));
    ASSERT_TRUE(unowned.found);
    EXPECT_EQ(GTK_WINDOW(main->GetGtkWindow()), unowned.transientFor) << "over the first window";
}

} // namespace
