// What the control base asks of the standard controls it opens or holds.
//
// A control opens its context menu and its tool tip as children made from
// the skin's "contextMenu" and "toolTip" descriptors, a drop-down list or a
// menu opens over the other controls, and a root window may hold a dialog
// as its control (and hands it its close box and the Escape key).  Those
// classes (the popup menu, the list box, the tool tip, the dialog) are
// standard controls, one layer above the control base; they implement these
// roles, and the control base finds a role with a dynamic_cast on the
// control the skin built.  A control of another class has no role and is
// treated as a plain control.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"

#include <cstdint>

namespace SV
{

class LControl;
class LMenuDescriptor;

// The control a context menu opens in.
class IContextMenuPopup
{
public:
    virtual ~IContextMenuPopup() = default;

    // Takes the menu, lets owner adjust it (its PrepareContextMenu), then
    // opens at the pointer unless owner's adjustment closed the popup or
    // took it away from owner.
    virtual SVRESULT OpenContextMenu(LControl& owner, const RCPtr<LMenuDescriptor>& menu) = 0;
};

// A tool tip that waits, shows and hides on its own timers.
class IToolTipControl
{
public:
    virtual ~IToolTipControl() = default;

    // Begins its life once its text is set.
    virtual SVRESULT Start() = 0;
    // Ends its life; its parent removes it on the next idle pass.
    virtual SVRESULT Hide() = 0;
};

// A part that opens over the window's other controls: a drop-down list, a
// menu, the panel of a drop-down control.  While one is open, the wheel
// belongs to it: over it, it goes to the control under the pointer and up
// to the open part, no further; elsewhere it moves nothing, so the page
// under an open list never scrolls away from the pointer.  A drop-down
// control answers for the part it opens.
class IPopupControl
{
public:
    virtual ~IPopupControl() = default;

    // Whether the part is open now.
    virtual bool IsPopupOpen() = 0;
};

// A dialog, as a root window's control.
class IDialogControl
{
public:
    virtual ~IDialogControl() = default;

    // Ends the dialog as its Cancel button would (it may refuse and stay
    // open).
    virtual SVRESULT CancelDialog() = 0;
    // Escape pressed in the dialog's window and taken by none of its
    // controls: here, as the window's close box.  1 when nothing came of it.
    virtual SVRESULT OnEscapeKey() { return CancelDialog(); }
};

} // namespace SV
