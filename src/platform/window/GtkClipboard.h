// The system clipboard on GTK: the CLIPBOARD selection of the display.
//
// Text goes out as GTK's text targets (UTF8_STRING, text/plain;charset=utf-8,
// TEXT, STRING ...); an object of the program goes out as one private target
// that carries no data (a program asking for it gets nothing), while the
// object itself stays in the clipboard service.
//
// Reading never waits: what other programs hold is fetched asynchronously
// whenever the clipboard's owner changes (and once at construction), and the
// answers come from that cache.  The sequence number grows when such a fetch
// completes, so it counts the changes the program did not make, and the
// cache always belongs to the current number: a reader that compares numbers
// never takes text that has not arrived yet.  The program's own writes leave
// the number alone; while the program owns the clipboard, the answers are
// its own text or marker.
//
// When another program takes the clipboard, the ownership-lost handler runs
// (from the main loop, never inside SetText or SetPrivateMarker): the
// clipboard service forgets its object there.
//
// User-interface thread only; GTK must be initialised.
#pragma once

#include "framework/controlbase/ClipboardSystem.h"

#include <functional>
#include <memory>

namespace SV::Platform
{

class GtkClipboardSystem final : public IClipboardSystem
{
public:
    // The target that marks an object of the program.
    static constexpr const char* kPrivateTarget = "application/x-velunar-editor-object";

    GtkClipboardSystem();
    // Gives up the clipboard when the program still owns it.
    ~GtkClipboardSystem() override;

    GtkClipboardSystem(const GtkClipboardSystem&) = delete;
    GtkClipboardSystem& operator=(const GtkClipboardSystem&) = delete;

    void SetOwnershipLostHandler(std::function<void()> handler);

    // Fetches what other programs hold again (the answer arrives later).
    void Refresh();
    // A fetch has not answered yet.
    bool IsFetchPending() const noexcept;
    // The program owns the clipboard.
    bool OwnsClipboard() const noexcept;

    uint32_t GetSequenceNumber() override;
    bool HasPrivateMarker() override;
    bool HasText() override;
    bool GetText(WideString& text) override;
    SVRESULT SetText(const WideString& text) override;
    SVRESULT SetPrivateMarker() override;

    struct State;

private:
    std::shared_ptr<State> mState;
};

} // namespace SV::Platform
