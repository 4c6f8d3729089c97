/*
 * Builds the reference-counted objects that carry input and control-change data, and formats them
 * as text. Each Create wraps a new object in an RCPtr at once, and the protected destructors keep
 * outside code from deleting one directly. The ToString methods of the pointer events build on one
 * another, each adding its own part to its base class's text.
 */
#include "framework/controlbase/InputParams.h"

#include "framework/controlbase/Control.h"
#include "framework/objectbase/StringOperations.h"

namespace SV
{

RCPtr<LPointParam> LPointParam::Create(const PointT<int32_t>& point)
{
    return RCPtr<LPointParam>(new LPointParam(point.x, point.y));
}

WideString LPointParam::ToString() const
{
    return WideString::Format(u"point(%d, %d)", x, y);
}

RCPtr<LPointWithModifiersParam> LPointWithModifiersParam::Create(const PointT<int32_t>& point, uint32_t modifiers,
                                                                 int32_t pointerIndex)
{
    return RCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(point, modifiers, pointerIndex));
}

WideString LPointWithModifiersParam::ToString() const
{
    // The qualified call reaches the base version without virtual dispatch, which would call this
    // method again. Point (3, 4) with Ctrl and Shift (0x01 | 0x08) gives "point(3, 4)  modifiers:
    // 0x00000009".
    return LPointParam::ToString() + WideString::Format(u"  modifiers: 0x%08x", modifiers);
}

RCPtr<LMouseButtonParam> LMouseButtonParam::Create(int32_t button, const PointT<int32_t>& point, uint32_t modifiers,
                                                   bool doubleClick, uint32_t buttonsHeld, int32_t pointerIndex)
{
    // The class's using declarations make this new take the class's own pool; without them the
    // name would be ambiguous between the two pooled bases.
    return RCPtr<LMouseButtonParam>(
        new LMouseButtonParam(button, point, modifiers, doubleClick, buttonsHeld, pointerIndex));
}

RCPtr<LMouseWheelParam> LMouseWheelParam::Create(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction)
{
    return RCPtr<LMouseWheelParam>(new LMouseWheelParam(point, modifiers, direction));
}

WideString LMouseWheelParam::ToString() const
{
    return LPointWithModifiersParam::ToString() + WideString(direction != 0 ? u"  direction: up" : u"  direction: down");
}

RCPtr<LKeyParam> LKeyParam::Create(const KeyCode& key, uint8_t origin)
{
    return RCPtr<LKeyParam>(new LKeyParam(key, origin));
}

RCPtr<LRefCountedObject> LKeyParam::CreateHotKeyParam(const KeyCode& key)
{
    // The return type is the base class because a function pointer such as KeyParamMaker needs an
    // exact signature match.
    return RCPtr<LRefCountedObject>(Create(key, 1));
}

LControl* LKeyParam::GetLastSeenBy() const
{
    const int32_t count = seenBy.GetCount();
    // The check for an empty list also keeps -1 from becoming a huge unsigned index. The result is
    // a borrowed pointer; seenBy holds the reference.
    return count > 0 ? seenBy.GetItem(unsigned(count - 1)).Get() : nullptr;
}

WideString LKeyParam::ToString() const
{
    return key.ToString();
}

// Defined here, where Control.h is included, because destroying seenBy releases LControl
// references and the header only declares that class.
LKeyParam::~LKeyParam() = default;

RCPtr<LMenuActivationParam> LMenuActivationParam::Create(const RCPtr<LRefCountedObject>& menu, int32_t itemIndex)
{
    return RCPtr<LMenuActivationParam>(new LMenuActivationParam(menu, itemIndex));
}

RCPtr<LConditionsParam> LConditionsParam::Create(ControlConditions oldMask, ControlConditions newMask,
                                                 const PointT<double>& point)
{
    RCPtr<LConditionsParam> param(new LConditionsParam());
    param->Set(oldMask, newMask, point);
    return param;
}

WideString LConditionsParam::ToString() const
{
    // The masks are left out of the text; only the point is shown.
    return WideString::Format(u"(%g, %g)", point.x, point.y);
}

RCPtr<LValueParam> LValueParam::Create(double value, double mapped)
{
    return RCPtr<LValueParam>(new LValueParam(value, mapped));
}

WideString LValueParam::ToString() const
{
    return WideString::Format(u"ValueParam = %lf", value);
}

} // namespace SV
