// The GTK clipboard between this program and another one: the other side
// is this test executable started again as a small clipboard client
// (SV_CLIPBOARD_HELPER in its environment).
#include "framework/controlbase/Control.h"
#include "framework/controlbase/Clipboard.h"
#include "framework/objectbase/WrapperStringable.h"
#include "platform/window/GtkClipboard.h"
#include "platform/window/PlatformText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "KeysGuiSupport.h"

namespace SV_TEST_LOCAL
{

using SV::Platform::GtkClipboardSystem;

// Two lowercase digits per byte, high half first: 0xC3 gives 12 and 3, so "c3". The loop variable
// is unsigned because a plain char may be negative, and a negative shift result would index before
// the table. Text travels between the two programs in this form so that its line breaks and
// non-ASCII bytes fit in one environment variable and one line of output.
std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes)
    {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Undoes ToHex: "6f6b" becomes "ok". An odd last digit is dropped by the loop's bound, an empty
// string gives empty bytes, and std::stoi throws if a pair does not start with a hex digit.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// ---------------------------------------------------------------------------
// The other program.

void ServeUntilStdinCloses()
{
    // An X11 clipboard owner hands out its data only when asked, so the client has to keep a main
    // loop running for as long as its offer should stand.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), +[](GIOChannel*, GIOCondition, gpointer data) {
        char buffer[64];
        // End of file (0) and an error (-1) both end the loop. Bytes that do arrive are read and
        // thrown away, or the watch would fire again at once.
        if (read(0, buffer, sizeof buffer) <= 0)
        {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return gboolean(FALSE);
        }
        return gboolean(TRUE);
    }, loop);
    // A client whose input is never closed still ends by itself after 30 seconds.
    g_timeout_add(30000, +[](gpointer data) {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return gboolean(FALSE);
    }, loop);
    g_main_loop_run(loop);
    g_io_channel_unref(input);
    g_main_loop_unref(loop);
}

// Called by GTK each time someone asks for the image. The four bytes are not a whole picture; the
// tests only need an offer that has no text form.
void SendPng(GtkClipboard*, GtkSelectionData* data, guint, gpointer)
{
    static const guchar bytes[] = {0x89, 'P', 'N', 'G'};
    gtk_selection_data_set(data, gdk_atom_intern_static_string("image/png"), 8, bytes, sizeof bytes);
}

// Does one clipboard action and returns the exit status the tests compare: 0 for success, 3 when
// there is no text or no target list, 4 when the marker brings no data, 10 without a display and
// 11 for an unknown mode.
int RunClipboardClient(const std::string& mode)
{
    // Has to come before GTK is initialised, as the backend is chosen while the display is opened.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr))
        return 10;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (mode == "put")
    {
        const char* hex = std::getenv("SV_CLIPBOARD_TEXT");
        const std::string text = FromHex(hex != nullptr ? hex : "");
        gtk_clipboard_set_text(clipboard, text.data(), gint(text.size()));
        std::puts("ready");
        // Standard output is a pipe here and so fully buffered: without the flush the line would
        // stay in this process while WaitForLine waits for it. It is written only after the
        // clipboard was claimed.
        std::fflush(stdout);
        ServeUntilStdinCloses();
        return 0;
    }
    if (mode == "put-image")
    {
        const GtkTargetEntry target = {const_cast<gchar*>("image/png"), 0, 0};
        gtk_clipboard_set_with_data(clipboard, &target, 1, &SendPng, nullptr, nullptr);
        std::puts("ready");
        std::fflush(stdout);
        ServeUntilStdinCloses();
        return 0;
    }
    if (mode == "get")
    {
        // Runs a main loop inside until the owner answers. The owner is usually the test process,
        // which therefore must keep pumping its own events meanwhile.
        gchar* text = gtk_clipboard_wait_for_text(clipboard);
        if (text == nullptr)
            return 3;
        std::printf("%s\n", ToHex(text).c_str());
        g_free(text);
        return 0;
    }
    if (mode == "targets")
    {
        GdkAtom* atoms = nullptr;
        gint count = 0;
        if (!gtk_clipboard_wait_for_targets(clipboard, &atoms, &count))
            return 3;
        for (gint i = 0; i < count; ++i)
        {
            gchar* name = gdk_atom_name(atoms[i]);
            std::printf("%s\n", name);
            g_free(name);
        }
        g_free(atoms);
        return 0;
    }
    if (mode == "get-marker")
    {
        GtkSelectionData* data =
            gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern_static_string(GtkClipboardSystem::kPrivateTarget));
        if (data == nullptr)
            return 4;
        // GTK reports a length of -1 when the owner supplied nothing, while an empty but valid
        // answer has length 0 and counts as data.
        const bool got = gtk_selection_data_get_length(data) >= 0;
        gtk_selection_data_free(data);
        return got ? 0 : 4;
    }
    return 11;
}

// Started with SV_CLIPBOARD_HELPER set, the executable is the other program
// and never reaches the tests.
[[maybe_unused]] const bool gClientChecked = [] {
    // This initialiser runs before main, so the test framework has not started when the client
    // takes over.
    if (const char* mode = std::getenv("SV_CLIPBOARD_HELPER"))
    {
        std::fflush(stdout);
        const int code = RunClipboardClient(mode);
        std::fflush(stdout);
        // Leaves without running destructors or exit handlers of the test executable. That also
        // skips the flushing of stdio, hence the explicit flush before it.
        _exit(code);
    }
    return true;
}();

// Runs the other program while this one's main context keeps serving the
// clipboard.
class OtherProgram
{
public:
    OtherProgram(const std::string& mode, const std::string& text = std::string())
    {
        char self[4096];
        // readlink writes no terminating zero; one byte is kept free for the one added below.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return;
        self[length] = '\0';
        mProcess = WindowTest::ChildProcess({self},
                                            {"SV_CLIPBOARD_HELPER=" + mode, "SV_CLIPBOARD_TEXT=" + ToHex(text)},
                                            WindowTest::ChildProcess::Output::kPipeOutputOnly, {}, true);
        if (!mProcess.Started())
            ADD_FAILURE() << mProcess.Error();
        mStarted = mProcess.Started();
    }

    // A test that returns early on a failed ASSERT, or never calls Finish, still has its client
    // ended here.
    ~OtherProgram()
    {
        if (mStarted && !mExited)
            Finish();
    }

    bool Started() const { return mStarted; }

    // Waits, serving the clipboard, for a line of output.
    bool WaitForLine(const std::string& line, int timeoutMs = 10000)
    {
        // The pumping also stops when the program has exited, so that a client that failed does
        // not cost the whole timeout. The second search then tells whether the line really came.
        return KeysGui::PumpUntil(
            [this, &line] {
                Read();
                return mOutputText.find(line + "\n") != std::string::npos || mExited;
            },
            timeoutMs) &&
               mOutputText.find(line + "\n") != std::string::npos;
    }

    // Closes its input and waits, serving the clipboard, until it ends;
    // its exit status (-1 when it did not end).
    int Finish(int timeoutMs = 10000)
    {
        // End of input is what makes the "put" modes leave their loop. The reading modes do not
        // look at their input and end once they have their answer.
        mProcess.CloseInput();
        // A plain blocking wait would not do: a client that reads the clipboard waits for this
        // process to answer, and this process would be waiting for the client.
        KeysGui::PumpUntil(
            [this] {
                Read();
                return mExited;
            },
            timeoutMs);
        Read();
        // One that did not end goes now.
        if (!mExited)
            mProcess.End();
        return mExited ? mStatus : -1;
    }

    const std::string& Output() const { return mOutputText; }

private:
    // Fetches the output so far and notes the exit once; after that mExited and mStatus stay as
    // they are.
    void Read()
    {
        mOutputText = mProcess.ReadOutput();
        if (!mExited && mStarted && mProcess.Ended())
        {
            mExited = true;
            // A negative code, as after a kill by signal, becomes 128, so that -1 from Finish
            // keeps its one meaning of a program that did not end.
            mStatus = mProcess.ExitCode() >= 0 ? mProcess.ExitCode() : 128;
            // Read once more, since the program may have written between the first read and its
            // end.
            mOutputText = mProcess.ReadOutput();
        }
    }

    WindowTest::ChildProcess mProcess;
    bool mStarted = false;
    bool mExited = false;
    int mStatus = -1;
    std::string mOutputText;
};

// Runs a client that reads the clipboard to its end.
int RunToEnd(const std::string& mode, std::string& output)
{
    // A result of -1 means that the client did not start, in which case output is left unchanged,
    // or that it did not end in time.
    OtherProgram other(mode);
    if (!other.Started())
        return -1;
    const int status = other.Finish();
    output = other.Output();
    return status;
}

// The final line break adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::u16string U(const SV::WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

// Text with characters outside ASCII and beyond the BMP, two lines.
const char16_t kWideText[] = u"Gr\u00FC\u00DFe \u263A \U0001D11E\nzweite Zeile";
// The same text in UTF-8. The literal is split before the "e" because that letter is a hex digit
// and would be taken into the escape \x9F. The last symbol, a surrogate pair in UTF-16, takes four
// bytes here.
const char kUtf8Text[] = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\xBA \xF0\x9D\x84\x9E\nzweite Zeile";

class ClipboardGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KeysGui::OpenDisplay());
        clipboard = std::make_unique<GtkClipboardSystem>();
        clipboard->SetOwnershipLostHandler([this] { ++lost; });
        // Lets the fetch begun at the start finish, so that sequence numbers taken by a test
        // change only through what happens during that test.
        ASSERT_TRUE(KeysGui::PumpUntil([this] { return !clipboard->IsFetchPending(); }));
    }

    void TearDown() override { clipboard.reset(); }

    // Waits until a fetch after a change of others has answered.
    bool WaitForChange(uint32_t before)
    {
        // Take the number passed in before the other program starts; taken later it may already
        // include the change, and this would wait in vain. The second condition holds the test
        // back until the new content can be read.
        return KeysGui::PumpUntil(
            [this, before] { return clipboard->GetSequenceNumber() != before && !clipboard->IsFetchPending(); });
    }

    std::unique_ptr<GtkClipboardSystem> clipboard;
    int lost = 0;
};

TEST_F(ClipboardGuiTest, OurTextReachesAnotherProgramInEveryTextForm)
{
    const uint32_t before = clipboard->GetSequenceNumber();
    ASSERT_EQ(SV::S_OK, clipboard->SetText(SV::WideString(kWideText)));
    EXPECT_TRUE(clipboard->OwnsClipboard());
    EXPECT_TRUE(clipboard->HasText());
    EXPECT_FALSE(clipboard->HasPrivateMarker());
    SV::WideString back;
    ASSERT_TRUE(clipboard->GetText(back));
    EXPECT_EQ(std::u16string(kWideText), U(back));

    std::string output;
    ASSERT_EQ(0, RunToEnd("get", output));
    EXPECT_EQ(ToHex(kUtf8Text) + "\n", output);

    ASSERT_EQ(0, RunToEnd("targets", output));
    const std::vector<std::string> targets = Lines(output);
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "STRING"})
        EXPECT_TRUE(Contains(targets, target)) << target << " in\n" << output;
    EXPECT_FALSE(Contains(targets, GtkClipboardSystem::kPrivateTarget));

    // Our own write counts as no change, and nothing was lost.
    KeysGui::PumpFor(100);
    // The pumping before this gives a late change notice time to arrive, which would otherwise go
    // unseen.
    EXPECT_EQ(before, clipboard->GetSequenceNumber());
    EXPECT_EQ(0, lost);
}

TEST_F(ClipboardGuiTest, AnUnpairedSurrogateLeavesAsAReplacementCharacter)
{
    // Half of a surrogate pair has no UTF-8 form, so U+FFFD, the bytes EF BF BD, is expected in
    // its place.
    ASSERT_EQ(SV::S_OK, clipboard->SetText(SV::WideString(u"a\xD800z")));
    std::string output;
    ASSERT_EQ(0, RunToEnd("get", output));
    EXPECT_EQ(ToHex("a\xEF\xBF\xBDz") + "\n", output);
}

TEST_F(ClipboardGuiTest, TheMarkerCarriesNoData)
{
    ASSERT_EQ(SV::S_OK, clipboard->SetPrivateMarker());
    EXPECT_TRUE(clipboard->HasPrivateMarker());
    EXPECT_FALSE(clipboard->HasText());
    SV::WideString text;
    EXPECT_FALSE(clipboard->GetText(text));

    std::string output;
    ASSERT_EQ(0, RunToEnd("targets", output));
    const std::vector<std::string> targets = Lines(output);
    EXPECT_TRUE(Contains(targets, GtkClipboardSystem::kPrivateTarget)) << output;
    EXPECT_FALSE(Contains(targets, "UTF8_STRING")) << output;
    EXPECT_EQ(4, RunToEnd("get-marker", output)) << "the marker's request gets nothing";
    EXPECT_EQ(3, RunToEnd("get", output)) << "no text";
    EXPECT_EQ(0, lost);
}

TEST_F(ClipboardGuiTest, AnotherProgramsTextArrivesWithoutWaitingAndOwnershipLossIsReported)
{
    ASSERT_EQ(SV::S_OK, clipboard->SetText(SV::WideString(u"ours")));
    const uint32_t before = clipboard->GetSequenceNumber();

    OtherProgram other("put", kUtf8Text);
    ASSERT_TRUE(other.WaitForLine("ready"));
    ASSERT_TRUE(WaitForChange(before));
    EXPECT_EQ(1, lost);
    EXPECT_FALSE(clipboard->OwnsClipboard());
    EXPECT_TRUE(clipboard->HasText());
    EXPECT_FALSE(clipboard->HasPrivateMarker());
    SV::WideString text;
    ASSERT_TRUE(clipboard->GetText(text));
    EXPECT_EQ(std::u16string(kWideText), U(text));

    // Without a clipboard manager the text goes with the program.
    const uint32_t held = clipboard->GetSequenceNumber();
    // Closing the client's input ends its loop, and the clipboard loses its owner.
    EXPECT_EQ(0, other.Finish());
    ASSERT_TRUE(WaitForChange(held));
    EXPECT_FALSE(clipboard->HasText());
    EXPECT_FALSE(clipboard->GetText(text));
    // Still one: the clipboard was no longer ours when the other program left.
    EXPECT_EQ(1, lost);
}

TEST_F(ClipboardGuiTest, AnotherProgramsDataWithoutTextIsNoText)
{
    const uint32_t before = clipboard->GetSequenceNumber();
    OtherProgram other("put-image");
    ASSERT_TRUE(other.WaitForLine("ready"));
    ASSERT_TRUE(WaitForChange(before));
    EXPECT_FALSE(clipboard->HasText());
    EXPECT_FALSE(clipboard->HasPrivateMarker());
    SV::WideString text;
    EXPECT_FALSE(clipboard->GetText(text));
    EXPECT_EQ(0, lost) << "the clipboard was not ours";
}

// The clipboard service over the GTK clipboard, as the application installs
// it: copying gives other programs the text, their text comes back as a new
// object, losing the clipboard forgets the object.
TEST_F(ClipboardGuiTest, TheClipboardServiceWorksOverGtk)
{
    const SV::RCPtr<SV::LClipboard> service = SV::LClipboard::Create();
    // Set before the first SetContents, so that the service writes to this test's clipboard.
    SV::LClipboard::SetSystem(clipboard.get());
    // Replaces the handler from SetUp, so it has to count the losses itself as well.
    clipboard->SetOwnershipLostHandler([&service, this] {
        ++lost;
        service->SetContents(SV::RCPtr<SV::LRefCountedObject>());
    });

    const SV::RCPtr<SV::LRefCountedObject> copied(SV::LWrapperStringable::Create(SV::WideString(kWideText)));
    ASSERT_EQ(SV::S_OK, service->SetContents(copied));
    EXPECT_EQ(copied.Get(), service->GetContents().Get()) << "read back without reading the clipboard";
    std::string output;
    ASSERT_EQ(0, RunToEnd("get", output));
    EXPECT_EQ(ToHex(kUtf8Text) + "\n", output);

    const uint32_t before = clipboard->GetSequenceNumber();
    OtherProgram other("put", "from elsewhere");
    ASSERT_TRUE(other.WaitForLine("ready"));
    ASSERT_TRUE(WaitForChange(before));
    EXPECT_EQ(1, lost);
    // The cast gives null for any other kind of object, which the next line checks before the
    // value is read.
    const SV::RCPtr<SV::LWrapperStringable> pasted =
        SV::DynamicCastRCPtr<SV::LWrapperStringable>(service->GetContents());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(u"from elsewhere", U(pasted->GetValue()));
    EXPECT_EQ(0, other.Finish());

    // An object of the program: the marker goes out, the object stays.
    struct Marker : public SV::LRefCountedObject
    {
    };
    // Marker has no text to offer, unlike the stringable object above, so only the private marker
    // is put on the clipboard.
    const SV::RCPtr<SV::LRefCountedObject> editorObject(new Marker);
    ASSERT_EQ(SV::S_OK, service->SetContents(editorObject));
    EXPECT_TRUE(clipboard->HasPrivateMarker());
    EXPECT_EQ(editorObject.Get(), service->GetContents().Get());

    // The system is set for the whole class, while the clipboard it points to is destroyed in
    // TearDown.
    SV::LClipboard::SetSystem(nullptr);
}

} // namespace
