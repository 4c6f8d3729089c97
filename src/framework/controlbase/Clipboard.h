// LClipboard: the framework's clipboard service, one per process, held by the
// application.
//
// It does two things:
//   - it turns the edit commands "NID_EDIT_CUT_REQ", "NID_EDIT_COPY_REQ",
//     "NID_EDIT_PASTE_REQ" and "NID_EDIT_DELETE_REQ" (posted by hot keys and
//     menu items to the default notification centre) into an edit of the
//     focus control's edit target in the active root window;
//   - it moves objects between the program and the system clipboard
//     (IClipboardSystem): text (an LWrapperStringable) goes out as text and
//     comes back as a new text object; any other object stays in the service
//     and only the program's private marker goes out.
//
// The system's sequence number, stored at each read and write, tells whether
// another program changed the clipboard since: if not (or the marker is still
// there), GetContents answers the object it has without reading.
//
// The system clipboard is installed once for the process (SetSystem); without
// one, every access of the system clipboard fails and the service keeps
// objects inside the program.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/ClipboardSystem.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/InputParams.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

class LClipboard : public LNotificationClient, public virtual LRefCountedObject
{
public:
    // A new, uninitialised service.
    static RCPtr<LClipboard> Create();

    // The system clipboard every service uses; null: none.  The caller keeps
    // the object alive while it is installed.
    static void SetSystem(IClipboardSystem* system) noexcept;
    static IClipboardSystem* GetSystem() noexcept;

    // Registers the four edit commands with the default notification centre
    // (cut, copy, paste, delete, in that order; each handler answers 1); 0.
    // A registration that fails makes it answer E_FAIL and stay
    // uninitialised (the commands then reach nobody).
    SVRESULT Initialize();

    // Whether the focus control of the active root window has an edit target
    // that can perform code (0 delete, 1 cut, 2 copy, 3 paste); false
    // wherever that walk stops.
    bool CanPerformEdit(EditCode code);
    // The target's PerformEdit (code) when CanPerformEdit would say true;
    // otherwise 1.
    SVRESULT PerformEdit(EditCode code);

    // The object on the clipboard: the one the service holds while the
    // system clipboard is unchanged (or holds the private marker); otherwise
    // a new text object with the system's text, or null when it holds no
    // text.  When the text cannot be had, the object the service holds.
    RCPtr<LRefCountedObject> GetContents();
    // Puts object on the clipboard: text as text, anything else as the
    // private marker (the object stays here); null only forgets the object
    // (the platform calls that when the program loses the clipboard).  0; 1,
    // changing nothing, while a SetContents is running; E_FAIL when the
    // system clipboard refused the object (or there is none): the service
    // holds it all the same and GetContents answers it until the system
    // clipboard changes.
    SVRESULT SetContents(const RCPtr<LRefCountedObject>& object);

    // To the handler table, only while initialised.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    // Removes the table entry, then the registration.
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    bool IsInitialized() const noexcept { return initialized != 0; }
    uint32_t GetSequenceNumber() const noexcept { return sequenceNumber; }

protected:
    LClipboard() = default;
    ~LClipboard() override;

    // The command handlers.
    int OnEditCut(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnEditCopy(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnEditPaste(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnEditDelete(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // Members, in declaration order.
    RCPtr<LNotificationHandler<LClipboard>> notificationHandler;
    uint32_t sequenceNumber = 0;
    RCPtr<LRefCountedObject> contents;
    uint8_t initialized = 0;
    uint8_t writing = 0;

private:
    // sequenceNumber holds a number the system gave (a system may well
    // start counting at 0, the initial value).
    uint8_t sequenceKnown = 0;
};

} // namespace SV
