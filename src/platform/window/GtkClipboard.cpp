/*
 * Puts text or a data-free marker on the CLIPBOARD selection and caches what other programs hold
 * there. Reads use the program's own contents while it owns the selection and the cache otherwise.
 * The cache is filled in steps: StartFetch asks for the targets, OnTargets looks for the marker
 * and asks for text when it is offered, and Complete stores the answer. They share one State:
 * fetches and the owner-change handler hold it weakly, while OnGet and OnClear get a plain pointer
 * to it.
 */
#include "platform/window/GtkClipboard.h"

#include "platform/window/EventLoop.h"
#include "platform/window/PlatformText.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace SV::Platform
{

struct GtkClipboardSystem::State
{
    enum class Own
    {
        kNothing,
        kText,
        kMarker,
    };

    GtkClipboard* clipboard = nullptr;
    gulong ownerChangeHandler = 0;
    std::weak_ptr<State> self;
    std::function<void()> ownershipLost;

    // What the program put on the clipboard, while it owns it.
    Own own = Own::kNothing;
    std::string ownText;
    // Inside SetText / SetPrivateMarker / the destructor: GTK's clear
    // callback for the program's previous contents is not a loss.
    bool replacing = false;

    // Others' contents, as the last completed fetch found them.
    uint32_t sequence = 0;
    bool foreignText = false;
    bool foreignMarker = false;
    WideString foreignTextValue;

    // Fetches: each has a generation; only the newest one's answer counts.
    uint64_t generation = 0;
    bool fetchPending = false;
};

namespace
{

using State = GtkClipboardSystem::State;

// What a fetch hands its callbacks: the state may be gone when they run.
struct Fetch
{
    std::weak_ptr<State> state;
    uint64_t generation = 0;
    bool marker = false;
};

// Ends a fetch and frees it. The delete comes last: if the text conversion throws, the fetch is
// still whole and the caller's catch block frees it, once. An answer from an older generation, or
// one arriving after the State is gone, changes nothing.
void Complete(Fetch* fetch, bool hasText, const char* text)
{
    const std::shared_ptr<State> state = fetch->state.lock();
    if (state && state->generation == fetch->generation)
    {
        state->foreignMarker = fetch->marker;
        state->foreignText = hasText;
        state->foreignTextValue = hasText ? WideFromUtf8(text, std::char_traits<char>::length(text)) : WideString();
        state->fetchPending = false;
        ++state->sequence;
    }
    delete fetch;
}

void OnText(GtkClipboard*, const gchar* text, gpointer data)
{
    Fetch* fetch = static_cast<Fetch*>(data);
    try
    {
        Complete(fetch, text != nullptr, text);
    }
    catch (...)
    {
        delete fetch;
        EventLoop::Get().CaptureException(std::current_exception());
    }
}

// First answer of a fetch, which one path frees: OnText once text has been requested, Complete
// when there is no text to ask for, or the catch block. Null atoms or a count of zero or less mean
// neither marker nor text.
void OnTargets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data)
{
    Fetch* fetch = static_cast<Fetch*>(data);
    try
    {
        const GdkAtom marker = gdk_atom_intern_static_string(GtkClipboardSystem::kPrivateTarget);
        bool text = false;
        for (gint i = 0; atoms != nullptr && i < count; ++i)
            fetch->marker = fetch->marker || atoms[i] == marker;
        if (atoms != nullptr && count > 0)
            text = gtk_targets_include_text(atoms, count);
        const std::shared_ptr<State> state = fetch->state.lock();
        if (text && state && state->generation == fetch->generation)
        {
            gtk_clipboard_request_text(clipboard, &OnText, fetch);
            return;
        }
        Complete(fetch, false, nullptr);
    }
    catch (...)
    {
        delete fetch;
        EventLoop::Get().CaptureException(std::current_exception());
    }
}

void StartFetch(const std::shared_ptr<State>& state)
{
    Fetch* fetch = new Fetch;
    fetch->state = state;
    // Raising the generation retires fetches still under way: if generation 4 is waiting when this
    // makes 5, the answer to 4 no longer matches and is dropped, so fetchPending stays true and
    // the sequence grows once, for 5.
    fetch->generation = ++state->generation;
    state->fetchPending = true;
    gtk_clipboard_request_targets(state->clipboard, &OnTargets, fetch);
}

void OnGet(GtkClipboard*, GtkSelectionData* data, guint, gpointer user)
{
    const State* state = static_cast<const State*>(user);
    // The marker carries no data: the program asking gets nothing.
    if (state->own == State::Own::kText)
        gtk_selection_data_set_text(data, state->ownText.data(), gint(state->ownText.size()));
}

void OnClear(GtkClipboard*, gpointer user)
{
    State* state = static_cast<State*>(user);
    state->own = State::Own::kNothing;
    state->ownText.clear();
    if (state->replacing)
        return;
    // Another program took the clipboard: fetch what it holds (its
    // owner-change may have come first, while the program still owned it).
    try
    {
        if (const std::shared_ptr<State> self = state->self.lock())
            StartFetch(self);
        if (state->ownershipLost)
            state->ownershipLost();
    }
    catch (...)
    {
        EventLoop::Get().CaptureException(std::current_exception());
    }
}

// The owner-change signal's handler; data is a heap-held weak pointer.
void OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer data)
{
    const std::shared_ptr<State> state = static_cast<std::weak_ptr<State>*>(data)->lock();
    if (!state || state->own != State::Own::kNothing)
        return; // the program's own change
    try
    {
        StartFetch(state);
    }
    catch (...)
    {
        EventLoop::Get().CaptureException(std::current_exception());
    }
}

// Pairs with the weak pointer allocated in the constructor: GLib calls it when the handler's
// closure goes, which the destructor's disconnect brings about.
void FreeWeakState(gpointer data, GClosure*)
{
    delete static_cast<std::weak_ptr<State>*>(data);
}

// Takes the clipboard with targets; S_OK or E_FAIL.
SVRESULT Take(State& state, GtkTargetList* list, State::Own kind, std::string text)
{
    gint count = 0;
    GtkTargetEntry* table = gtk_target_table_new_from_list(list, &count);
    state.replacing = true;
    const gboolean taken = gtk_clipboard_set_with_data(state.clipboard, table, guint(count), &OnGet, &OnClear, &state);
    state.replacing = false;
    gtk_target_table_free(table, count);
    // Uses up the caller's reference, whether or not the clipboard was taken.
    gtk_target_list_unref(list);
    if (!taken)
        return E_FAIL;
    // Set only now: OnClear for the program's previous contents runs inside the call above and
    // would wipe these.
    state.own = kind;
    state.ownText = std::move(text);
    return S_OK;
}

} // namespace

GtkClipboardSystem::GtkClipboardSystem() : mState(std::make_shared<State>())
{
    mState->self = mState;
    mState->clipboard = gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
    // The clipboard object belongs to GTK and outlives this one, so the handler gets a weak
    // pointer of its own.
    mState->ownerChangeHandler =
        g_signal_connect_data(mState->clipboard, "owner-change", G_CALLBACK(&OnOwnerChange),
                              new std::weak_ptr<State>(mState), &FreeWeakState, GConnectFlags(0));
    StartFetch(mState);
}

GtkClipboardSystem::~GtkClipboardSystem()
{
    State& state = *mState;
    // Disconnected first, so that the clear below cannot reach OnOwnerChange. That clear also
    // makes GTK drop its plain pointer to the State before the State goes. Fetches still under way
    // find their weak pointer expired and free themselves.
    g_signal_handler_disconnect(state.clipboard, state.ownerChangeHandler);
    if (state.own != State::Own::kNothing)
    {
        state.replacing = true;
        gtk_clipboard_clear(state.clipboard);
        state.replacing = false;
    }
}

void GtkClipboardSystem::SetOwnershipLostHandler(std::function<void()> handler)
{
    mState->ownershipLost = std::move(handler);
}

void GtkClipboardSystem::Refresh()
{
    StartFetch(mState);
}

bool GtkClipboardSystem::IsFetchPending() const noexcept
{
    return mState->fetchPending;
}

bool GtkClipboardSystem::OwnsClipboard() const noexcept
{
    return mState->own != State::Own::kNothing;
}

uint32_t GtkClipboardSystem::GetSequenceNumber()
{
    return mState->sequence;
}

// The cache may still describe what was there before the program took the clipboard, so ownership
// decides first: after a successful SetText this is false even if foreignMarker is still true.
bool GtkClipboardSystem::HasPrivateMarker()
{
    const State& state = *mState;
    return state.own != State::Own::kNothing ? state.own == State::Own::kMarker : state.foreignMarker;
}

bool GtkClipboardSystem::HasText()
{
    const State& state = *mState;
    return state.own != State::Own::kNothing ? state.own == State::Own::kText : state.foreignText;
}

// Leaves text untouched when it returns false, as it does while the program's marker is on the
// clipboard, even if the cache holds older text.
bool GtkClipboardSystem::GetText(WideString& text)
{
    const State& state = *mState;
    if (state.own == State::Own::kText)
    {
        text = WideFromUtf8(state.ownText.data(), state.ownText.size());
        return true;
    }
    if (state.own == State::Own::kNothing && state.foreignText)
    {
        text = state.foreignTextValue;
        return true;
    }
    return false;
}

SVRESULT GtkClipboardSystem::SetText(const WideString& text)
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    const SVRESULT result = Take(*mState, list, State::Own::kText, Utf8FromWide(text));
    // Null and 0 stand for all the formats offered: a clipboard manager may store them to outlast
    // the program.
    if (result == S_OK)
        gtk_clipboard_set_can_store(mState->clipboard, nullptr, 0);
    return result;
}

SVRESULT GtkClipboardSystem::SetPrivateMarker()
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add(list, gdk_atom_intern_static_string(kPrivateTarget), 0, 0);
    return Take(*mState, list, State::Own::kMarker, std::string());
}

} // namespace SV::Platform
