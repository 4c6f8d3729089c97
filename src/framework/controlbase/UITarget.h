// UITarget: the input interface through which a root window delivers mouse
// and key events to a control.  Every LControl is one (a virtual base, so
// the control keeps one reference count).
#pragma once

#include "framework/containers/StringArray.h"
#include "framework/controlbase/InputParams.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"

#include <cstdint>

namespace SV
{

// The file names of a drag of files.
using LFileNameList = LWrapper<StringArrayT<char16_t, char>>;

class UITarget : public virtual LRefCountedObject
{
public:
    virtual SVRESULT OnMouseEnter() = 0;
    virtual SVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) = 0;
    virtual SVRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) = 0;
    virtual SVRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& param) = 0;
    virtual SVRESULT OnMouseLeave() = 0;
    // 0 when the capture was taken, 1 when refused.
    virtual SVRESULT BeginMouseCapture(int32_t button, int32_t x, int32_t y) = 0;
    // 1 when the target held no capture, else 0.
    virtual SVRESULT EndMouseCapture() = 0;
    virtual SVRESULT OnKey(const RCPtr<LKeyParam>& key) = 0;
    virtual SVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) = 0;
    virtual SVRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) = 0;
    // The parent's (for a top control: the window's) new size.
    virtual SVRESULT OnRectChanged(int32_t width, int32_t height) = 0;
    virtual bool CanLoseFocus() = 0;
    virtual SVRESULT KillFocus() = 0;
    virtual bool CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files) = 0;
    virtual SVRESULT DropFiles(const RCPtr<LFileNameList>& files) = 0;

protected:
    ~UITarget() override = default;
};

} // namespace SV
