#include "platform/window/FileChooser.h"

#include "framework/controlbase/Control.h"
#include "framework/runtime/FileUtilities.h"
#include "platform/window/EventLoop.h"
#include "platform/window/OSWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace SV::Platform
{

namespace
{

// The owner when it is an open window of the program; null otherwise (the
// handle may be of a window closed since it was taken).
GtkWindow* LiveOwner(void* owner)
{
    if (owner == nullptr)
        return nullptr;
    for (OSWindow* window : OSWindow::GetWindows())
    {
        if (window != nullptr && !window->IsDestroyed() && window->GetGtkWindow() == owner)
            return GTK_WINDOW(window->GetGtkWindow());
    }
    return nullptr;
}

gboolean MatchesAnyPattern(const GtkFileFilterInfo* info, gpointer data)
{
    const auto* patterns = static_cast<const std::vector<std::string>*>(data);
    if (info == nullptr || info->display_name == nullptr)
        return FALSE;
    for (const std::string& pattern : *patterns)
    {
        if (MatchFileNamePattern(pattern, info->display_name))
            return TRUE;
    }
    return FALSE;
}

void DeletePatterns(gpointer data)
{
    delete static_cast<std::vector<std::string>*>(data);
}

struct ChooserRun
{
    GtkWidget* dialog = nullptr;
    const FileChooserRequest* request = nullptr;
    // The size the dialog keeps (0: its own).
    gint width = 0;
    gint height = 0;
};

// The chooser's share of its owner's client area, in each direction.
constexpr double kShareOfOwner = 0.9;

// What the chooser is fitted into and centred over: its owner's client area
// and frame on the screen, or, without a shown owner, the work area of the
// monitor; and that monitor's work area, which the whole frame stays on.
struct ChooserBounds
{
    GdkRectangle inside{};
    GdkRectangle over{};
    GdkRectangle screen{};
};

bool BoundsFor(GtkWindow* owner, ChooserBounds& bounds)
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return false;
    GdkWindow* window = owner != nullptr ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
    if (window != nullptr && !gdk_window_is_visible(window))
        window = nullptr;
    GdkMonitor* monitor = window != nullptr ? gdk_display_get_monitor_at_window(display, window) : nullptr;
    if (monitor == nullptr)
        monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr)
        return false;
    gdk_monitor_get_workarea(monitor, &bounds.screen);
    if (window != nullptr)
    {
        gdk_window_get_origin(window, &bounds.inside.x, &bounds.inside.y);
        bounds.inside.width = gdk_window_get_width(window);
        bounds.inside.height = gdk_window_get_height(window);
        gdk_window_get_frame_extents(window, &bounds.over);
    }
    else
    {
        bounds.inside = bounds.screen;
        bounds.over = bounds.screen;
    }
    return bounds.inside.width > 0 && bounds.inside.height > 0;
}

// The start of a side of length size centred over [start, start + length),
// moved onto the screen's [first, first + room) where it fits there.
gint CentredOnScreen(gint start, gint length, gint size, gint first, gint room)
{
    const gint centred = start + (length - size) / 2;
    if (size >= room)
        return first;
    return std::clamp(centred, first, first + room - size);
}

// Sizes the dialog within its owner (GTK's own size follows the font and
// may exceed the screen at a high resolution) and centres its frame over the
// owner's, before the window manager sees it: it opens at the same place
// every time, whatever size GTK would have given it first.
void FitToOwner(ChooserRun& run, GtkWindow* owner)
{
    ChooserBounds bounds;
    if (!BoundsFor(owner, bounds))
        return;
    GtkRequisition least{};
    gtk_widget_get_preferred_size(run.dialog, &least, nullptr);
    run.width = std::max(least.width, gint(bounds.inside.width * kShareOfOwner));
    run.height = std::max(least.height, gint(bounds.inside.height * kShareOfOwner));
    GtkWindow* window = GTK_WINDOW(run.dialog);
    gtk_window_resize(window, run.width, run.height);
    // A move places the top-left corner of the frame; the chooser's
    // decorations are taken to be its owner's.
    const gint frameWidth = run.width + (bounds.over.width - bounds.inside.width);
    const gint frameHeight = run.height + (bounds.over.height - bounds.inside.height);
    gtk_window_move(
        window,
        CentredOnScreen(bounds.over.x, bounds.over.width, frameWidth, bounds.screen.x, bounds.screen.width),
        CentredOnScreen(bounds.over.y, bounds.over.height, frameHeight, bounds.screen.y, bounds.screen.height));
}

// GTK's chooser asks for its font-based size again when it is shown (and
// when its parts change): it keeps the size given.
void OnDefaultSizeChanged(GtkWidget*, gpointer data)
{
    const auto* run = static_cast<const ChooserRun*>(data);
    if (run->width > 0 && run->height > 0)
        gtk_window_resize(GTK_WINDOW(run->dialog), run->width, run->height);
}

// The file chooser widget inside the dialog, or null.
GtkWidget* FindChooserWidget(GtkWidget* widget)
{
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
        found = FindChooserWidget(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

// Save: the suffix the caller wants goes onto the typed name before GTK
// looks at the name (and asks about replacing the file).
void CompleteTypedName(const ChooserRun& run)
{
    if (!run.request->suffixFor)
        return;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(run.dialog);
    gchar* typed = gtk_file_chooser_get_current_name(chooser);
    gchar* path = gtk_file_chooser_get_filename(chooser);
    if (typed != nullptr && *typed != '\0' && path != nullptr)
    {
        const std::string suffix = run.request->suffixFor(path);
        if (!suffix.empty() && g_utf8_validate(suffix.data(), gssize(suffix.size()), nullptr))
            gtk_file_chooser_set_current_name(chooser, (std::string(typed) + suffix).c_str());
    }
    g_free(path);
    g_free(typed);
}

// Runs before every handler of a dialog's "response", the file chooser's
// own (which checks the name and asks about replacing a file) included.
gboolean OnResponseEmission(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
{
    const auto* run = static_cast<const ChooserRun*>(data);
    if (count < 2 || g_value_get_object(&values[0]) != G_OBJECT(run->dialog) ||
        g_value_get_int(&values[1]) != GTK_RESPONSE_ACCEPT)
        return TRUE;
    try
    {
        CompleteTypedName(*run);
    }
    catch (...)
    {
        EventLoop::Get().CaptureException(std::current_exception());
    }
    return TRUE;
}

// The answer that reaches us is final: the file chooser stops a response it
// does not accept before it gets here.
void OnChooserResponse(GtkDialog*, gint response, gpointer data)
{
    const auto* run = static_cast<const ChooserRun*>(data);
    EventLoop::Get().EndModal(run->dialog, response == GTK_RESPONSE_ACCEPT ? 1 : 0);
}

// The dialog went with its owner.
void OnChooserDestroy(GtkWidget*, gpointer data)
{
    const auto* run = static_cast<const ChooserRun*>(data);
    EventLoop::Get().EndModal(run->dialog, 0);
}

void AddFilters(GtkFileChooser* chooser, const std::vector<FileTypeFilter>& filters)
{
    for (const FileTypeFilter& entry : filters)
    {
        GtkFileFilter* filter = gtk_file_filter_new();
        const std::string name =
            g_utf8_validate(entry.description.data(), gssize(entry.description.size()), nullptr) ? entry.description
                                                                                                  : std::string();
        gtk_file_filter_set_name(filter, name.c_str());
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, &MatchesAnyPattern,
                                   new std::vector<std::string>(entry.patterns), &DeletePatterns);
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

} // namespace

bool FileChooserDialog::Run(const FileChooserRequest& request, std::vector<std::string>& paths)
{
    paths.clear();
    if (!IsGtkInitialized() || !IsUiThread())
        return false;

    const std::string title = !request.title.empty() ? request.title : request.save ? "Save As" : "Open";
    GtkWindow* const owner = LiveOwner(request.owner);
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.c_str(), owner,
        request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    g_object_ref_sink(dialog);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, !request.save && request.selectMultiple);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save && request.confirmOverwrite);
    AddFilters(chooser, request.filters);
    if (!request.folder.empty() && g_file_test(request.folder.c_str(), G_FILE_TEST_IS_DIR))
        gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    if (request.save)
        gtk_file_chooser_set_current_name(chooser, request.proposedName.c_str());

    ChooserRun run;
    run.dialog = dialog;
    run.request = &request;
    const guint responseSignal = g_signal_lookup("response", GTK_TYPE_DIALOG);
    const gulong hook = g_signal_add_emission_hook(responseSignal, 0, &OnResponseEmission, &run, nullptr);
    const gulong responseHandler = g_signal_connect(dialog, "response", G_CALLBACK(&OnChooserResponse), &run);
    const gulong destroyHandler = g_signal_connect(dialog, "destroy", G_CALLBACK(&OnChooserDestroy), &run);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(&gtk_true), nullptr);

    // Before the window is made: it is made at that size.
    FitToOwner(run, owner);
    // Held: a dialog destroyed with its owner takes the widget with it.
    GtkWidget* const chooserWidget = FindChooserWidget(gtk_dialog_get_content_area(GTK_DIALOG(dialog)));
    gulong sizeHandler = 0;
    if (chooserWidget != nullptr && g_signal_lookup("default-size-changed", G_OBJECT_TYPE(chooserWidget)) != 0)
    {
        g_object_ref(chooserWidget);
        sizeHandler =
            g_signal_connect_after(chooserWidget, "default-size-changed", G_CALLBACK(&OnDefaultSizeChanged), &run);
    }

    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    const int answer = EventLoop::Get().RunModal(dialog);

    g_signal_remove_emission_hook(responseSignal, hook);
    // A dialog destroyed with its owner has lost its handlers already.
    for (const gulong handler : {responseHandler, destroyHandler})
    {
        if (g_signal_handler_is_connected(dialog, handler))
            g_signal_handler_disconnect(dialog, handler);
    }
    if (sizeHandler != 0)
    {
        if (g_signal_handler_is_connected(chooserWidget, sizeHandler))
            g_signal_handler_disconnect(chooserWidget, sizeHandler);
        g_object_unref(chooserWidget);
    }
    if (answer == 1)
    {
        GSList* files = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = files; item != nullptr; item = item->next)
        {
            if (item->data != nullptr)
                paths.emplace_back(static_cast<const char*>(item->data));
        }
        g_slist_free_full(files, g_free);
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return !paths.empty();
}

IFileChooser& GetSystemFileChooser()
{
    static FileChooserDialog chooser;
    return chooser;
}

} // namespace SV::Platform
