// The drag carriers: small controls the user picks up with the left button
// and carries across the window as the payload of a drag and drop between
// controls.  LFileDropper ("Framework.FileDropper") carries a text, LDropper
// ("Framework.Dropper") a counted reference to any object; LDragCarrier holds
// what they share.
//
// A carrier rides on the control's drag of mode 1: a left press arms it on
// both axes with a drag threshold of 0, so the press is a drag at once.
// While it is carried the control base looks for a control under the
// pointer that accepts it.  When the drag ends (the button's release or the
// loss of the mouse capture) after the pointer moved, the carrier is put
// back in its place, handed to the accepting control (OnDrop), hidden and
// removed from its parent on the next idle pass, whatever the target
// answered.  A release without any pointer movement is no drag: the carrier
// stays where it is, nothing is dropped, and a later press arms it again.  A
// carrier without a parent (a window's top control) has nothing to leave.
//
// Carriers are shown after creation even when the skin hides them, and never
// take the keyboard focus.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"

namespace SV
{

class LDragCarrier : public LControl
{
public:
    LDragCarrier(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // LControl operations.

    // The control's end of the drag (the carrier put back, handed to the
    // accepting control); then, when the pointer moved, the parent is asked
    // to remove the carrier (DeferRemoveChild).  A drag that never moved
    // drops nothing.  The control's result.
    SVRESULT EndDrag() override;
    // The control's move; notes whether the pointer left the point it
    // grabbed.
    SVRESULT DragMove(const RCPtr<LPointWithModifiersParam>& param) override;
    // A left press (the left-down condition gained): drag mode 1 on both
    // axes, drag threshold 0.  Other changes are ignored.  0.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Not focusable, then visible.  0.
    SVRESULT PostInitialize() override;

    // Whether the pointer has moved during the running drag.
    bool HasMoved() const noexcept { return moved; }

protected:
    ~LDragCarrier() override = default;

    bool moved = false;
};

// Carries a text.
class LFileDropper : public LDragCarrier
{
public:
    LFileDropper(const RCPtr<LControl>& parent, const WideString& name) : LDragCarrier(parent, name) {}

    const WideString& GetPayloadText() const noexcept { return payloadText; }
    void SetPayloadText(const WideString& text) { payloadText = text; }

protected:
    ~LFileDropper() override = default;

    WideString payloadText;
};

// Carries any reference-counted object; releases it when destroyed.
class LDropper : public LDragCarrier
{
public:
    LDropper(const RCPtr<LControl>& parent, const WideString& name) : LDragCarrier(parent, name) {}

    const RCPtr<LRefCountedObject>& GetPayload() const noexcept { return payload; }
    void SetPayload(const RCPtr<LRefCountedObject>& object) { payload = object; }

protected:
    ~LDropper() override;

    RCPtr<LRefCountedObject> payload;
};

// The create functions.
void CreateFileDropper(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor);
void CreateDropper(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
