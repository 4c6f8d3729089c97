// The editor's windows on a display: the main window opens where it was
// last (or at the skin's place when nothing usable was saved), saves its
// placement once when it goes, shows the frame and icon its control asks
// for; dialogs sit over their owner inside the work area with the control's
// exact size; dropped files reach the control tree whole; a window that
// goes during a drag, or because of its own drop, goes once; a second
// start's command line brings the windows forward and is taken only while
// no dialog runs.
#include "EditorWindowsTestSupport.h"

#include "editor/app/RootWindowLayout.h"
#include "framework/skin/ControlDescriptor.h"

#include <string>
#include <vector>

namespace EditorWindowTest
{
namespace SV_TEST_LOCAL
{

std::vector<uint8_t> RecordBytes(const RectL& normal, uint32_t show = WindowPlacementRecord::kShowNormal,
                                 uint32_t length = WindowPlacementRecord::kSize)
{
    WindowPlacementRecord record;
    record.length = length;
    record.showCommand = show;
    record.left = normal.x;
    record.top = normal.y;
    record.right = normal.x + normal.width;
    record.bottom = normal.y + normal.height;
    const auto bytes = record.Encode();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------------------
// The main window's placement

using MainWindowTest = EditorWindowFixture;

TEST_F(MainWindowTest, OpensAtItsSavedPlacementOrAtTheSkinsPlace)
{
    std::vector<uint8_t> shortRecord = RecordBytes(RectL(150, 120, 320, 240));
    shortRecord.pop_back();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> saved;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing saved: the skin's place and size", {}, "0,0 400x300"},
        {"a saved placement", RecordBytes(RectL(150, 120, 320, 240)), "150,120 320x240"},
        {"a record one byte short", shortRecord, "0,0 400x300"},
        {"a record of another length", RecordBytes(RectL(150, 120, 320, 240), 1, 40), "0,0 400x300"},
        {"a placement off the screen: whole in the nearest corner, at its size",
         RecordBytes(RectL(5000, 5000, 320, 240)), "960,784 320x240"},
        {"an inverted rectangle", RecordBytes(RectL(470, 360, -320, -240)), "0,0 400x300"},
        {"larger than the main control may be", RecordBytes(RectL(100, 100, 900, 700)), "100,100 800x600"},
        {"partly beyond the right edge", RecordBytes(RectL(1100, 200, 300, 300)), "980,200 300x300"},
        {"partly left of and above the screen", RecordBytes(RectL(-100, -60, 300, 200)), "0,0 300x200"},
        {"minimised when the program ended",
         RecordBytes(RectL(200, 100, 300, 200), WindowPlacementRecord::kShowMinimized), "200,100 300x200"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavePlacementBytes(c.saved);
        OSWindow* window = OpenMainWindow();
        ASSERT_NE(nullptr, window);
        // The X server tells the size a little after the window appears.
        PumpUntil([&] { return ClientOnScreen(*window) == c.expected; }, 5000);
        EXPECT_EQ(c.expected, ClientOnScreen(*window));
        EXPECT_FALSE(window->GetPlacement().minimized);
        app->CloseMainWindow();
        EXPECT_EQ(nullptr, app->GetMainWindow());
        Settle();
    }
}

TEST_F(MainWindowTest, SavesItsPlacementOnceWhenItGoesAndTheNextWindowTakesIt)
{
    OSWindow* window = OpenMainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_FALSE(SavedPlacement().has_value());
    window->SetClientRect(222, 111, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return ClientOnScreen(*window) == "222,111 300x200"; })) << ClientOnScreen(*window);
    Settle();
    ASSERT_EQ("222,111 300x200", Text(window->GetPlacement().normalClientRect));

    // The exit request's way: the application closes its main window.
    app->CloseMainWindow();
    EXPECT_EQ(nullptr, app->GetMainWindow());
    std::optional<WindowPlacementRecord> saved = SavedPlacement();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(44u, saved->length);
    EXPECT_EQ(WindowPlacementRecord::kShowNormal, saved->showCommand);
    EXPECT_EQ("222,111 300x200", Text(saved->GetNormalRect()));

    // Nothing writes it again: closing twice, and the shut-down's sweep.
    SavePlacement(RectL(300, 250, 240, 180));
    app->CloseMainWindow();
    OSWindow::DestroyAll();
    EXPECT_EQ("300,250 240x180", Text(SavedPlacement()->GetNormalRect()));

    // The next main window opens there, and saves its own place when it is
    // destroyed directly (as the shut-down does).
    window = OpenMainWindow();
    ASSERT_NE(nullptr, window);
    PumpUntil([&] { return ClientOnScreen(*window) == "300,250 240x180"; }, 5000);
    EXPECT_EQ("300,250 240x180", ClientOnScreen(*window));
    window->SetClientRect(64, 48, 320, 260);
    ASSERT_TRUE(PumpUntil([&] {
        return ClientOnScreen(*window) == "64,48 320x260" &&
               Text(window->GetPlacement().normalClientRect) == "64,48 320x260";
    }));
    Settle();
    window->Destroy();
    window->Destroy();
    EXPECT_EQ(nullptr, app->GetMainWindow());
    EXPECT_EQ("64,48 320x260", Text(SavedPlacement()->GetNormalRect()));
}

// The close box asks the application to exit; the application closes the
// main window, which saves its placement on the way.
TEST_F(MainWindowTest, TheCloseBoxIsTheApplicationsExitRequest)
{
    SavePlacement(RectL(120, 90, 300, 200));
    OSWindow* window = OpenMainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PumpUntil([&] { return ClientOnScreen(*window) == "120,90 300x200"; })) << ClientOnScreen(*window);
    window->SetClientRect(130, 95, 320, 210);
    ASSERT_TRUE(PumpUntil([&] {
        return ClientOnScreen(*window) == "130,95 320x210" &&
               Text(window->GetPlacement().normalClientRect) == "130,95 320x210";
    }));
    Settle();
    // As a window manager asks: WM_DELETE_WINDOW.
    SendCloseRequest(window->GetGtkWindow());
    ASSERT_TRUE(PumpUntil([&] { return app->GetMainWindow() == nullptr; }));
    EXPECT_TRUE(app->IsExiting());
    EXPECT_FALSE(IsOpen(window));
    ASSERT_TRUE(SavedPlacement().has_value());
    EXPECT_EQ("130,95 320x210", Text(SavedPlacement()->GetNormalRect()));
}

TEST_F(MainWindowTest, ShowsTheFrameAndIconItsControlAsksFor)
{
    ASSERT_EQ(S_OK, app->CreateMainWindow(app->GetRendererType()));
    ASSERT_NE(nullptr, app->GetMainWindow());
    // The company name is the title (until the root control names one).
    EXPECT_EQ("Sorvane", std::string(gtk_window_get_title(GTK_WINDOW(app->GetMainWindow()->GetGtkWindow()))));
    app->CloseMainWindow();
    OSWindow* window = OpenMainWindow();
    ASSERT_NE(nullptr, window);
    // "mainControl" may be sized between limits: resizable, no maximize box.
    EXPECT_TRUE(gtk_window_get_resizable(GTK_WINDOW(window->GetGtkWindow())));
    unsigned long functions = 0;
    ASSERT_TRUE(ReadFrameFunctions(window->GetGtkWindow(), functions));
    EXPECT_EQ(kFrameMove | kFrameResize | kFrameMinimize | kFrameClose, functions);
    // The program icon at every size it carries.
    EXPECT_EQ(int32_t(std::size(kProgramIconSizes)), int32_t(GetProgramIcons().size()));
    EXPECT_EQ(int32_t(GetProgramIcons().size()), window->GetIconCount());
    EXPECT_NE(nullptr, app->GetApplicationIcon());
    // Each icon keeps the image's straight colours and alpha.
    GList* list = gtk_window_get_icon_list(GTK_WINDOW(window->GetGtkWindow()));
    int compared = 0;
    for (GList* item = list; item != nullptr; item = item->next)
    {
        GdkPixbuf* pixbuf = GDK_PIXBUF(item->data);
        for (const Platform::PixelImage& image : GetProgramIcons())
        {
            if (image.width != gdk_pixbuf_get_width(pixbuf) || image.height != gdk_pixbuf_get_height(pixbuf))
                continue;
            ASSERT_EQ(4, gdk_pixbuf_get_n_channels(pixbuf));
            const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
            const int stride = gdk_pixbuf_get_rowstride(pixbuf);
            for (int32_t y = 0; y < image.height; ++y)
            {
                for (int32_t x = 0; x < image.width; ++x)
                {
                    const guchar* p = pixels + y * stride + x * 4;
                    const uint32_t word = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                    if (word != image.At(x, y))
                    {
                        ADD_FAILURE() << image.width << " px icon at " << x << "," << y;
                        x = image.width;
                        y = image.height;
                    }
                }
            }
            ++compared;
        }
    }
    g_list_free(list);
    EXPECT_EQ(int32_t(GetProgramIcons().size()), compared);

    // The client stays within the control's limits.
    window->SetClientRect(10, 10, 1000, 100);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_allocated_width(window->GetDrawingArea()) == 800; }))
        << ClientOnScreen(*window);
    EXPECT_EQ(150, gtk_widget_get_allocated_height(window->GetDrawingArea()));
}

// A skin without the main control is a programming error; a dialog needs a
// window to open over.
TEST_F(MainWindowTest, WithoutItsControlNoMainWindowIsMadeAndNoDialogWithoutOne)
{
    const RCPtr<LControl> control = app->CreateControl(WideString(u"testDialog"));
    ASSERT_TRUE(control);
    EXPECT_EQ(E_FAIL, app->DoModal(control));
    EXPECT_EQ(0, app->GetRootWindows().GetCount());

    app->mainControlName = WideString(u"noSuchControl");
    try
    {
        app->CreateMainWindow(app->GetRendererType());
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        const std::string what = error.what();
        EXPECT_EQ(0u, what.find("Runtime Error : Null Pointer : Invalid Control Name : "
                                "SV::LApplicationBase<class LApplication>::CreateMainWindow : "))
            << what;
    }
    EXPECT_EQ(nullptr, app->GetMainWindow());
    EXPECT_TRUE(OSWindow::GetWindows().empty());
}

// The program's own skins: "Skin1" limits the main window to its size
// (no maximize box), "HighDPI" has no limits (a maximize box).
TEST(EditorSkinWindowStyleTest, TheProgramsMainControlGivesEachSkinItsStyle)
{
    const RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Preset Editor"));
    ASSERT_GE(factory->LoadSkins(WideString((std::string(SV_EDITOR_RESOURCE_DIR) + "/Skins.xml").c_str())), 0);
    struct Case
    {
        int32_t skin;
        uint32_t style;
    };
    for (const Case c : {Case{0, 0x00CF0000u}, Case{1, 0x00CE0000u}})
    {
        factory->SetCurrentSkinIndex(c.skin);
        const RCPtr<LControlDescriptor>& descriptor = factory->FindSkinDescriptor(WideString(u"mainControl"));
        ASSERT_TRUE(descriptor && descriptor->GetLayoutDescriptor()) << c.skin;
        EXPECT_EQ(c.style, GetMainWindowStyle(*descriptor->GetLayoutDescriptor())) << c.skin;
    }
}

// ---------------------------------------------------------------------------
// Dialogs

using DialogWindowTest = EditorWindowFixture;

TEST_F(DialogWindowTest, ADialogSitsOverItsOwnerInsideTheWorkAreaWithTheControlsSize)
{
    SavePlacement(RectL(100, 100, 400, 300));
    OSWindow* main = OpenMainWindow();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PumpUntil([&] { return ClientOnScreen(*main) == "100,100 400x300"; })) << ClientOnScreen(*main);
    const RectL work = app->GetWorkArea();
    struct Case
    {
        const char* name;
        RectD rect; // in the main window's client coordinates
        RectL expected;
    };
    const Case cases[] = {
        {"centred over the main window", RectD(100, 90, 200, 120), RectL(200, 190, 200, 120)},
        {"half pixels round away from zero", RectD(99.5, 89.5, 200.5, 119.5), RectL(200, 190, 201, 120)},
        {"partly right of the work area", RectD(work.width - 150, 90, 200, 120),
         RectL(work.x + work.width - 200, 190, 200, 120)},
        {"larger than the work area", RectD(0, 0, work.width + 120, work.height + 76),
         RectL(work.x + work.width - (work.width + 120), work.y + work.height - (work.height + 76), work.width + 120,
               work.height + 76)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RCPtr<LControl> control = app->CreateControl(WideString(u"testDialog"));
        LDialog* dialog = dynamic_cast<LDialog*>(control.Get());
        ASSERT_NE(nullptr, dialog);
        control->SetRect(PointT<double>(c.rect.x, c.rect.y), PointT<double>(c.rect.width, c.rect.height));
        std::string seen;
        bool ownedByMain = false;
        bool resizable = true;
        unsigned long functions = 0;
        int32_t icons = 0;
        OSWindow* window = nullptr;
        Script script({
            {[&] {
                 window = OSWindow::FromRootWindow(control->GetRootWindow().Get());
                 return window != nullptr && window->IsOnScreen() && !window->IsPaintPending() &&
                        ClientOnScreen(*window) == Text(c.expected);
             },
             [&] {
                 seen = ClientOnScreen(*window);
                 ownedByMain = window->GetOwner() == main &&
                               gtk_window_get_transient_for(GTK_WINDOW(window->GetGtkWindow())) ==
                                   GTK_WINDOW(main->GetGtkWindow());
                 resizable = gtk_window_get_resizable(GTK_WINDOW(window->GetGtkWindow()));
                 ReadFrameFunctions(window->GetGtkWindow(), functions);
                 icons = window->GetIconCount();
                 dialog->EndDialog(LDialog::kResultOK);
             }},
        });
        const int32_t result = app->DoModal(control);
        EXPECT_TRUE(script.Done()) << "seen at " << (window != nullptr && IsOpen(window) ? ClientOnScreen(*window) : "-");
        EXPECT_EQ(LDialog::kResultOK, result);
        EXPECT_EQ(Text(c.expected), seen);
        EXPECT_TRUE(ownedByMain);
        EXPECT_FALSE(resizable);
        EXPECT_EQ(kFrameMove | kFrameClose, functions);
        EXPECT_EQ(int32_t(GetProgramIcons().size()), icons);
        EXPECT_FALSE(IsOpen(window)) << "the modal loop destroys its window";
        EXPECT_EQ(1, app->GetRootWindows().GetCount());
    }
}

// A dialog as the program runs it, straight from the skin: its window takes
// the control's text as its title, and its place and size from the skin.
TEST_F(DialogWindowTest, ADialogFromTheSkinIsTitledByItsTextAndPlacedByItsLayout)
{
    SavePlacement(RectL(100, 100, 400, 300));
    OSWindow* main = OpenMainWindow();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PumpUntil([&] { return ClientOnScreen(*main) == "100,100 400x300"; })) << ClientOnScreen(*main);
    const RCPtr<LControl> control = app->CreateControl(WideString(u"placedDialog"));
    LDialog* dialog = dynamic_cast<LDialog*>(control.Get());
    ASSERT_NE(nullptr, dialog);
    control->SetText(WideString(u"Send Preset"));
    std::string seen;
    std::string title;
    OSWindow* window = nullptr;
    Script script({
        {[&] {
             window = OSWindow::FromRootWindow(control->GetRootWindow().Get());
             return window != nullptr && window->IsOnScreen() && !window->IsPaintPending() &&
                    ClientOnScreen(*window) == "200,190 200x120";
         },
         [&] {
             seen = ClientOnScreen(*window);
             if (const char* shown = gtk_window_get_title(GTK_WINDOW(window->GetGtkWindow())))
                 title = shown;
             dialog->EndDialog(LDialog::kResultOK);
         }},
    });
    EXPECT_EQ(LDialog::kResultOK, app->DoModal(control));
    EXPECT_TRUE(script.Done()) << "seen at " << (window != nullptr && IsOpen(window) ? ClientOnScreen(*window) : "-");
    EXPECT_EQ("200,190 200x120", seen);
    EXPECT_EQ("Send Preset", title);
}

// A separate window: no owner, resizable as its control's layout allows,
// left hidden for its caller.
TEST_F(DialogWindowTest, ASeparateWindowHasNoOwnerAndStaysHidden)
{
    OSWindow* main = OpenMainWindow();
    ASSERT_NE(nullptr, main);
    const RCPtr<LControl> control = app->CreateControl(WideString(u"testDialog"));
    ASSERT_TRUE(control);
    control->SetRect(PointT<double>(30, 40), PointT<double>(200, 120));
    const SVRESULT index = app->OpenRootWindow(control);
    ASSERT_EQ(1, index);
    OSWindow* window = OSWindow::FromRootWindow(app->GetRootWindows().GetItem(1).Get());
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(control.Get(), window->GetRootWindow()->GetRootControl().Get());
    EXPECT_EQ(nullptr, window->GetOwner());
    EXPECT_EQ(nullptr, gtk_window_get_transient_for(GTK_WINDOW(window->GetGtkWindow())));
    EXPECT_FALSE(gtk_widget_get_visible(window->GetGtkWindow()));
    EXPECT_TRUE(gtk_window_get_resizable(GTK_WINDOW(window->GetGtkWindow())));
    unsigned long functions = 0;
    ASSERT_TRUE(ReadFrameFunctions(window->GetGtkWindow(), functions));
    EXPECT_EQ(kFrameMove | kFrameResize | kFrameClose, functions);
    // A host window is never given: this program is not hosted.
    EXPECT_EQ(E_FAIL, app->CreateRootWindow(control, true, true, false, false, main->GetGtkWindow(), WideString()));
    EXPECT_EQ(2, app->GetRootWindows().GetCount());
}

// Many dialogs one after the other: each window goes with its loop, and the
// application keeps only the main window's root window.
TEST_F(DialogWindowTest, TwoHundredDialogsOpenAndCloseOneAfterTheOther)
{
    OSWindow* main = OpenMainWindow();
    ASSERT_NE(nullptr, main);
    int ended = 0;
    for (int i = 0; i < 200; ++i)
    {
        const RCPtr<LControl> control = app->CreateControl(WideString(u"testDialog"));
        LDialog* dialog = dynamic_cast<LDialog*>(control.Get());
        ASSERT_NE(nullptr, dialog);
        control->SetRect(PointT<double>(20 + i % 50, 20), PointT<double>(200, 120));
        Script script({
            {[&] {
                 OSWindow* window = OSWindow::FromRootWindow(control->GetRootWindow().Get());
                 return window != nullptr && window->IsOnScreen();
             },
             [&] { dialog->EndDialog(i % 2 == 0 ? LDialog::kResultOK : LDialog::kResultCancel); }},
        });
        if (app->DoModal(control) == (i % 2 == 0 ? LDialog::kResultOK : LDialog::kResultCancel))
            ++ended;
        ASSERT_TRUE(script.Done()) << "dialog " << i;
        EXPECT_EQ(1, app->GetRootWindows().GetCount()) << "dialog " << i;
    }
    EXPECT_EQ(200, ended);
    Settle();
    EXPECT_EQ((std::vector<OSWindow*>{main}), OSWindow::GetWindows());
}

// ---------------------------------------------------------------------------
// Dropped files and a window that goes during a drag

class MainWindowDropTest : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SavePlacement(RectL(40, 30, 400, 300));
        window = OpenMainWindow();
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(PumpUntil([&] { return ClientOnScreen(*window) == "40,30 400x300"; })) << ClientOnScreen(*window);
        log = std::make_unique<Recorder>(window);
        window->SetObserver(log.get());
    }
    void TearDown() override
    {
        source.reset();
        if (window != nullptr && IsOpen(window))
            window->SetObserver(nullptr);
        EditorWindowFixture::TearDown();
    }
    void OfferFiles(const std::string& uriList)
    {
        source = std::make_unique<DragSourceWindow>(600, 500, 100, 100, uriList);
        ASSERT_TRUE(source->IsShown());
    }

    OSWindow* window = nullptr;
    std::unique_ptr<Recorder> log;
    std::unique_ptr<DragSourceWindow> source;
};

TEST_F(MainWindowDropTest, DroppedNamesReachTheControlTreeWholeAndNamesInAnotherEncodingAreLeftOut)
{
    // 300 characters before the extension, each two bytes in UTF-8.
    std::string longName;
    std::string longEscaped;
    for (int i = 0; i < 300; ++i)
    {
        longName += "\xC3\xA9";
        longEscaped += "%C3%A9";
    }
    OfferFiles("file:///tmp/sv%20drop/" + longEscaped + ".vp49\r\n"
               "file:///tmp/sv%20drop/latin1-%E9.vp49\r\n"
               "file:///tmp/sv%20drop/short.vp49\r\n");
    // dropBox: 20, 20, 160 x 100.
    const PointT<int32_t> target = OnScreen(*window, 100, 70);
    ASSERT_TRUE(DragTo(*source, target.x, target.y, [&] { return log->Count("drag-over 1") > 0; }));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedDrops().empty(); }));
    Settle();

    ASSERT_EQ(1u, ReceivedDrops().size());
    const std::vector<std::string> expected = {"/tmp/sv drop/" + longName + ".vp49", "/tmp/sv drop/short.vp49"};
    EXPECT_EQ(expected, ReceivedDrops()[0]);
    EXPECT_EQ(13u + 600u + 5u, ReceivedDrops()[0][0].size());
}

TEST_F(MainWindowDropTest, AWindowDestroyedDuringADragGoesOnceAndEndsTheDrag)
{
    OfferFiles("file:///tmp/sv%20drop/a.vp49\r\n");
    const PointT<int32_t> target = OnScreen(*window, 100, 70);
    SavePlacement(RectL(1, 2, 250, 200));
    // The application closes the window while the drag is over the box that
    // takes the files; the button goes up afterwards.
    ASSERT_TRUE(DragTo(*source, target.x, target.y, [&] {
        if (log->Count("drag-over 1") == 0)
            return false;
        app->CloseMainWindow();
        return true;
    }));
    EXPECT_TRUE(PumpUntil([&] { return source->dragEnds >= source->dragBegins; }));
    Settle();

    EXPECT_EQ(nullptr, app->GetMainWindow());
    EXPECT_FALSE(IsOpen(window));
    EXPECT_TRUE(ReceivedDrops().empty());
    EXPECT_EQ(1, log->Count("drag-leave")) << "the root window forgets the drag";
    EXPECT_EQ(0, log->Count("drop"));
    ASSERT_TRUE(SavedPlacement().has_value());
    EXPECT_EQ("40,30 400x300", Text(SavedPlacement()->GetNormalRect())) << "saved when it went";
    window = nullptr;
}

TEST_F(MainWindowDropTest, AWindowClosedByItsOwnDropGoesOnce)
{
    int closes = 0;
    ClosingTargetAction() = [&] {
        ++closes;
        app->CloseMainWindow();
        // A second request while the first is on the stack does nothing.
        if (OSWindow* main = app->GetMainWindow())
            main->Destroy();
    };
    OfferFiles("file:///tmp/sv%20drop/closing.vp49\r\n");
    // closingBox: 220, 20, 160 x 100.
    const PointT<int32_t> target = OnScreen(*window, 300, 70);
    SavePlacement(RectL(1, 2, 250, 200));
    ASSERT_TRUE(DragTo(*source, target.x, target.y, [&] { return log->Count("drag-over 1") > 0; }));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedDrops().empty(); }));
    EXPECT_TRUE(PumpUntil([&] { return source->dragEnds >= source->dragBegins; }));
    Settle();

    EXPECT_EQ(1, closes);
    ASSERT_EQ(1u, ReceivedDrops().size());
    EXPECT_EQ((std::vector<std::string>{"/tmp/sv drop/closing.vp49"}), ReceivedDrops()[0]);
    EXPECT_EQ(nullptr, app->GetMainWindow());
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(1, log->Count("drop"));
    ASSERT_TRUE(SavedPlacement().has_value());
    EXPECT_EQ("40,30 400x300", Text(SavedPlacement()->GetNormalRect()));
    window = nullptr;
}

// ---------------------------------------------------------------------------
// A second start's command line

using HandOffTest = EditorWindowFixture;

TEST_F(HandOffTest, TheCommandLineIsTakenToItsEndOnlyWhileNoDialogRuns)
{
    OSWindow* main = OpenMainWindow();
    ASSERT_NE(nullptr, main);

    // Read up to its first zero byte and never beyond the message; bad
    // UTF-8 shows as U+FFFD.
    const char message[] = "velunar-pro49-editor --open a.vp49\0junk after the end";
    app->HandOffCommandLine(std::string_view(message, sizeof message - 1));
    app->HandOffCommandLine(std::string_view("bad \xFF text", 10));
    app->HandOffCommandLine(std::string_view("cut", 2));
    ASSERT_EQ(3u, app->commandLines.size());
    EXPECT_EQ(u"velunar-pro49-editor --open a.vp49", app->commandLines[0]);
    EXPECT_EQ(u"bad \uFFFD text", app->commandLines[1]);
    EXPECT_EQ(u"cu", app->commandLines[2]);
    app->commandLines.clear();

    // While a dialog runs its loop the main window takes no input: the
    // command line is dropped, and the dialog comes forward over the main
    // window.
    const RCPtr<LControl> control = app->CreateControl(WideString(u"testDialog"));
    LDialog* dialog = dynamic_cast<LDialog*>(control.Get());
    ASSERT_NE(nullptr, dialog);
    control->SetRect(PointT<double>(100, 90), PointT<double>(200, 120));
    OSWindow* window = nullptr;
    bool dialogForward = false;
    Script script({
        {[&] {
             window = OSWindow::FromRootWindow(control->GetRootWindow().Get());
             return window != nullptr && window->IsOnScreen() && !window->IsPaintPending();
         },
         [&] { Focus(*main); }},
        {[&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(main->GetGtkWindow())) != FALSE; },
         [&] { app->HandOffCommandLine("velunar-pro49-editor during the dialog"); }},
        {[&] {
             dialogForward = gtk_window_has_toplevel_focus(GTK_WINDOW(window->GetGtkWindow())) != FALSE;
             return dialogForward;
         },
         [&] { dialog->EndDialog(LDialog::kResultCancel); }},
    });
    EXPECT_EQ(LDialog::kResultCancel, app->DoModal(control));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(dialogForward);
    EXPECT_TRUE(app->commandLines.empty());

    // The dialog gone, the main window takes the next one.
    app->HandOffCommandLine("velunar-pro49-editor after the dialog");
    EXPECT_EQ((std::vector<std::u16string>{u"velunar-pro49-editor after the dialog"}), app->commandLines);
}

} // namespace
} // namespace EditorWindowTest
