// The GTK file chooser on a display: a name typed into the save dialog gets
// its extension before the dialog asks about replacing a file (so the
// question names the file written), the type list matches without regard to
// case, several files can be chosen, cancel gives nothing, and the dialog
// belongs to its owner window and blocks its input.
#include "WindowTestSupport.h"

#include "platform/window/FileChooser.h"

#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// X11's macros (None, True ...) come after everything else.
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;
using SV::Platform::FileChooserRequest;
using SV::Platform::FileChooserDialog;

GtkWidget* Chooser()
{
    return FindMapped(GTK_TYPE_FILE_CHOOSER_DIALOG);
}

// Gives a shown top-level the keyboard focus, as a window manager would.
void FocusToplevel(GtkWidget* window)
{
    ::Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XSetInputFocus(display, GDK_WINDOW_XID(gtk_widget_get_window(window)), RevertToParent, CurrentTime);
    XFlush(display);
}

void Tap(unsigned long keysym)
{
    Key(keysym, true);
    Key(keysym, false);
}

// Types lower-case letters, digits and dots.
void Type(const std::string& text)
{
    for (char c : text)
        Tap(c == '.' ? XK_period : (unsigned long)(unsigned char)c);
}

std::string CurrentName(GtkWidget* dialog)
{
    gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
    std::string text = name != nullptr ? name : "";
    g_free(name);
    return text;
}

std::string CurrentFolder(GtkWidget* dialog)
{
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
    std::string text = folder != nullptr ? folder : "";
    g_free(folder);
    return text;
}

void FindList(GtkWidget* widget, gpointer data)
{
    auto* found = static_cast<GtkTreeView**>(data);
    if (*found == nullptr && GTK_IS_TREE_VIEW(widget) && gtk_widget_get_mapped(widget))
        *found = GTK_TREE_VIEW(widget);
    if (*found == nullptr && GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), &FindList, data);
}

// The dialog's list of files.
GtkTreeView* FileList(GtkWidget* dialog)
{
    GtkTreeView* list = nullptr;
    if (dialog != nullptr)
        FindList(dialog, &list);
    return list;
}

// The dialog is up and lists at least count files of its folder (it takes
// no answer before it has read the folder).
bool Lists(int count)
{
    GtkTreeView* list = FileList(Chooser());
    GtkTreeModel* model = list != nullptr ? gtk_tree_view_get_model(list) : nullptr;
    return model != nullptr && gtk_tree_model_iter_n_children(model, nullptr) >= count;
}

size_t SelectedCount(GtkWidget* dialog)
{
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    const size_t count = g_slist_length(files);
    g_slist_free_full(files, g_free);
    return count;
}

// A suffix as the program's file dialog adds one: ".svp" unless the name
// ends with it.
std::string SvpSuffix(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".svp") == 0 ? "" : ".svp";
}

class FileChooserGuiTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (IsSkipped())
            return;
        // Nothing of the tests goes into the user's recent files or the
        // dialog's stored settings.
        g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
        g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
        folder = std::filesystem::temp_directory_path() / ("sv-chooser-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        // A chooser closed at once may still have its folder being read on
        // GIO's threads; their answers come back through the main loop and
        // free what they carry.  They are let in (a quiet fifth of a second,
        // two seconds at most) so that the leak check at exit sees only
        // what is really lost.
        if (HasDisplay())
        {
            const gint64 limit = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
            gint64 quietSince = g_get_monotonic_time();
            while (g_get_monotonic_time() < limit && g_get_monotonic_time() - quietSince < G_USEC_PER_SEC / 5)
            {
                if (g_main_context_iteration(nullptr, FALSE))
                    quietSince = g_get_monotonic_time();
                else
                    g_usleep(5000);
            }
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
        WindowFixture::TearDown();
    }

    void Touch(const std::string& name) { std::ofstream(folder / name) << "x"; }
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    FileChooserRequest SaveRequest() const
    {
        FileChooserRequest request;
        request.save = true;
        request.title = "Save Preset";
        request.folder = folder.string();
        request.proposedName = "Untitled";
        request.filters = {{"Presets", {"*.svp"}}};
        request.confirmOverwrite = true;
        request.suffixFor = &SvpSuffix;
        return request;
    }

    std::filesystem::path folder;
};

TEST_F(FileChooserGuiTest, ATypedNameIsSavedWithTheExtensionOverItsOwner)
{
    OSWindow* owner = Open(u"mainControl", 40, 30, 320, 240);
    ASSERT_NE(nullptr, owner);
    ASSERT_TRUE(ShowAndFocus(*owner));
    FileChooserRequest request = SaveRequest();
    request.owner = owner->GetHWND();

    std::string proposed;
    std::string openedIn;
    GtkWindow* transientFor = nullptr;
    bool ownerTookInput = true;
    Script script({
        {[] { return Chooser() != nullptr && CurrentFolder(Chooser()) != ""; },
         [&] {
             GtkWidget* dialog = Chooser();
             proposed = CurrentName(dialog);
             openedIn = CurrentFolder(dialog);
             transientFor = gtk_window_get_transient_for(GTK_WINDOW(dialog));
             ownerTookInput = EventLoop::Get().AcceptsInput(owner);
             FocusToplevel(dialog);
         }},
        // The name field has the keyboard focus: replace its text.
        {[] {
             GtkWidget* dialog = Chooser();
             GtkWidget* focus = dialog != nullptr ? gtk_window_get_focus(GTK_WINDOW(dialog)) : nullptr;
             return dialog != nullptr && gtk_window_has_toplevel_focus(GTK_WINDOW(dialog)) && focus != nullptr &&
                    GTK_IS_ENTRY(focus);
         },
         [] {
             Key(XK_Control_L, true);
             Tap(XK_a);
             Key(XK_Control_L, false);
             Type("alpha");
         }},
        {[] { return CurrentName(Chooser()) == "alpha"; }, [] { Tap(XK_Return); }},
    });
    std::vector<std::string> paths;
    EXPECT_TRUE(FileChooserDialog().Run(request, paths));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(std::vector<std::string>{PathOf("alpha.svp")}, paths);
    EXPECT_EQ("Untitled", proposed);
    EXPECT_EQ(folder.string(), openedIn);
    EXPECT_EQ(GTK_WINDOW(owner->GetGtkWindow()), transientFor);
    EXPECT_FALSE(ownerTookInput) << "the owner takes no input while the dialog runs";
    EXPECT_TRUE(EventLoop::Get().AcceptsInput(owner));
    EXPECT_EQ(nullptr, Chooser()) << "the dialog is gone";
}

TEST_F(FileChooserGuiTest, TheReplaceQuestionNamesTheFileWithItsExtension)
{
    Touch("gamma.svp");
    std::vector<std::string> questions;
    auto question = [] { return FindMapped(GTK_TYPE_MESSAGE_DIALOG); };
    auto answer = [&](int response) {
        GtkWidget* box = question();
        gchar* text = nullptr;
        g_object_get(box, "text", &text, nullptr);
        questions.emplace_back(text != nullptr ? text : "");
        g_free(text);
        gtk_dialog_response(GTK_DIALOG(box), response);
    };
    auto accept = [] {
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(Chooser()), "gamma");
        gtk_dialog_response(GTK_DIALOG(Chooser()), GTK_RESPONSE_ACCEPT);
    };
    Script script({
        {[] { return Lists(1); }, accept},
        // Declining keeps the chooser open; the second time the file goes.
        {[&] { return question() != nullptr; }, [&] { answer(GTK_RESPONSE_CANCEL); }},
        {[&] { return question() == nullptr && Chooser() != nullptr; }, accept},
        {[&] { return question() != nullptr; }, [&] { answer(GTK_RESPONSE_ACCEPT); }},
    });
    std::vector<std::string> paths;
    EXPECT_TRUE(FileChooserDialog().Run(SaveRequest(), paths));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(std::vector<std::string>{PathOf("gamma.svp")}, paths);
    ASSERT_EQ(2u, questions.size());
    for (const std::string& text : questions)
        EXPECT_NE(std::string::npos, text.find("gamma.svp")) << text;
}

TEST_F(FileChooserGuiTest, TheTypeListIgnoresCaseAndSeveralFilesCanBeChosen)
{
    Touch("Lead.SVP");
    Touch("pad.svp");
    Touch("notes.txt");
    FileChooserRequest request;
    request.folder = folder.string();
    request.filters = {{"Presets", {"*.svp"}}, {"All", {"*.*"}}};
    request.selectMultiple = true;

    std::vector<std::string> filterNames;
    std::vector<std::string> matches;
    Script script({
        {[] { return Lists(2); },
         [&] {
             GtkFileChooser* chooser = GTK_FILE_CHOOSER(Chooser());
             GSList* filters = gtk_file_chooser_list_filters(chooser);
             for (GSList* item = filters; item != nullptr; item = item->next)
             {
                 GtkFileFilter* filter = GTK_FILE_FILTER(item->data);
                 filterNames.emplace_back(gtk_file_filter_get_name(filter));
                 for (const char* name : {"Lead.SVP", "pad.svp", "notes.txt", "README"})
                 {
                     GtkFileFilterInfo info{};
                     info.contains = gtk_file_filter_get_needed(filter);
                     info.display_name = name;
                     const std::string full = (folder / name).string();
                     info.filename = full.c_str();
                     if (gtk_file_filter_filter(filter, &info))
                         matches.push_back(filterNames.back() + ":" + name);
                 }
             }
             g_slist_free(filters);
             // Every file the list shows, as Ctrl+A there chooses them.
             GtkTreeView* list = FileList(Chooser());
             ASSERT_NE(nullptr, list);
             gtk_tree_selection_select_all(gtk_tree_view_get_selection(list));
         }},
        {[] { return SelectedCount(Chooser()) == 2; },
         [] { gtk_dialog_response(GTK_DIALOG(Chooser()), GTK_RESPONSE_ACCEPT); }},
    });
    std::vector<std::string> paths;
    EXPECT_TRUE(FileChooserDialog().Run(request, paths));
    EXPECT_TRUE(script.Done());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ((std::vector<std::string>{PathOf("Lead.SVP"), PathOf("pad.svp")}), paths);
    EXPECT_EQ((std::vector<std::string>{"Presets", "All"}), filterNames);
    EXPECT_EQ((std::vector<std::string>{"Presets:Lead.SVP", "Presets:pad.svp", "All:Lead.SVP", "All:pad.svp",
                                        "All:notes.txt", "All:README"}),
              matches);
}

TEST_F(FileChooserGuiTest, CancelAndEscapeGiveNothing)
{
    Touch("pad.svp");
    FileChooserRequest request;
    request.folder = folder.string();
    request.title = "Load";
    std::string title;
    Script cancel({
        {[] { return Lists(1); },
         [&] {
             title = gtk_window_get_title(GTK_WINDOW(Chooser()));
             gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(Chooser()), PathOf("pad.svp").c_str());
         }},
        {[] { return SelectedCount(Chooser()) == 1; },
         [] { gtk_dialog_response(GTK_DIALOG(Chooser()), GTK_RESPONSE_CANCEL); }},
    });
    std::vector<std::string> paths{"left over"};
    EXPECT_FALSE(FileChooserDialog().Run(request, paths));
    EXPECT_TRUE(cancel.Done());
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ("Load", title);

    // Escape closes it the same way.
    Script escape({
        {[] { return Chooser() != nullptr; }, [] { FocusToplevel(Chooser()); }},
        {[] { return Chooser() != nullptr && gtk_window_has_toplevel_focus(GTK_WINDOW(Chooser())); },
         [] { Tap(XK_Escape); }},
    });
    EXPECT_FALSE(FileChooserDialog().Run(request, paths));
    EXPECT_TRUE(escape.Done());
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(nullptr, Chooser());
}

} // namespace
