// The parameter objects that carry input events from a root window to its
// controls, and the parameters of control notifications.
//
//   LPointParam               a point (x, y), plain allocation
//   LPointWithModifiersParam  + modifier word and pointer index   pool, 32
//   LMouseButtonParam         + button, double-click, buttons held pool, 32
//   LMouseWheelParam          + direction                          pool, 4
//   LKeyParam                 a KeyCode, its origin and the controls that
//                             have seen it                         plain
//   LMenuActivationParam      a menu and an item index             pool, 4
//   LSiblingKeyParam          a key offered to local hot keys, its
//                             originating control                  plain
//   LConditionsParam          old and new condition mask, point    pool, 4
//
// All coordinates are 32-bit integers.  The pooled classes take their blocks
// from one process-wide ReuseAllocator per class, so that steady pointer
// movement allocates nothing once the first blocks exist; a class derived
// from a pooled class and larger than it goes to the system heap.
//
// Modifier word of mouse events: Ctrl 0x01, Shift 0x08, Alt 0x40.  Mouse
// buttons word: bit 0 left, bit 1 middle, bit 2 right.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/containers/ReuseAllocator.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"

#include <cstdint>

namespace SV
{

class LControl;

// Modifier bits of mouse events.
inline constexpr uint32_t kMouseModCtrl = 0x01u;
inline constexpr uint32_t kMouseModShift = 0x08u;
inline constexpr uint32_t kMouseModAlt = 0x40u;

// Buttons (LMouseButtonParam::button) and the bits of the buttons word.
inline constexpr int32_t kMouseButtonLeft = 1;
inline constexpr int32_t kMouseButtonMiddle = 2;
inline constexpr int32_t kMouseButtonRight = 4;

// One of the three buttons above.
inline constexpr bool IsMouseButton(int32_t button) noexcept
{
    return button == kMouseButtonLeft || button == kMouseButtonMiddle || button == kMouseButtonRight;
}

// Wheel directions.
inline constexpr int32_t kWheelTowardsUser = 0;
inline constexpr int32_t kWheelAwayFromUser = 1;
inline constexpr int32_t kWheelLeft = 2;
inline constexpr int32_t kWheelRight = 3;

// ---------------------------------------------------------------------------

class LPointParam : public virtual LRefCountedObject
{
public:
    LPointParam() = default;
    LPointParam(int32_t px, int32_t py) : x(px), y(py) {}

    static RCPtr<LPointParam> Create(const PointT<int32_t>& point);

    // "point(%d, %d)".
    WideString ToString() const override;

    PointT<int32_t> GetPoint() const noexcept { return {x, y}; }

    int32_t x = 0;
    int32_t y = 0;

protected:
    ~LPointParam() override = default;
};

class LPointWithModifiersParam : public LPointParam,
                                 public PoolAllocated<LPointWithModifiersParam, 32, false>
{
public:
    LPointWithModifiersParam() = default;
    LPointWithModifiersParam(const PointT<int32_t>& point, uint32_t modifierWord, int32_t index)
        : LPointParam(point.x, point.y), modifiers(modifierWord), pointerIndex(index)
    {
    }

    static RCPtr<LPointWithModifiersParam> Create(const PointT<int32_t>& point, uint32_t modifiers,
                                                  int32_t pointerIndex);

    // The point text followed by "  modifiers: 0x%08x".
    WideString ToString() const override;

    uint32_t modifiers = 0;
    int32_t pointerIndex = 0;

protected:
    ~LPointWithModifiersParam() override = default;
};

class LMouseButtonParam : public LPointWithModifiersParam, public PoolAllocated<LMouseButtonParam, 32, false>
{
public:
    using PoolAllocated<LMouseButtonParam, 32, false>::operator new;
    using PoolAllocated<LMouseButtonParam, 32, false>::operator delete;
    using PoolAllocated<LMouseButtonParam, 32, false>::GetPool;

    LMouseButtonParam() = default;
    LMouseButtonParam(int32_t buttonValue, const PointT<int32_t>& point, uint32_t modifierWord, bool doubleClickFlag,
                      uint32_t held, int32_t index)
        : LPointWithModifiersParam(point, modifierWord, index), button(buttonValue),
          doubleClick(doubleClickFlag ? 1 : 0), buttonsHeld(held)
    {
    }

    static RCPtr<LMouseButtonParam> Create(int32_t button, const PointT<int32_t>& point, uint32_t modifiers,
                                           bool doubleClick, uint32_t buttonsHeld, int32_t pointerIndex);

    int32_t button = 0;      // 1 left, 2 middle, 4 right
    uint8_t doubleClick = 0; // the press was (or the release follows) a double click
    uint32_t buttonsHeld = 0;

protected:
    ~LMouseButtonParam() override = default;
};

class LMouseWheelParam : public LPointWithModifiersParam, public PoolAllocated<LMouseWheelParam, 4, false>
{
public:
    using PoolAllocated<LMouseWheelParam, 4, false>::operator new;
    using PoolAllocated<LMouseWheelParam, 4, false>::operator delete;
    using PoolAllocated<LMouseWheelParam, 4, false>::GetPool;

    LMouseWheelParam() = default;
    LMouseWheelParam(const PointT<int32_t>& point, uint32_t modifierWord, int32_t directionValue)
        : LPointWithModifiersParam(point, modifierWord, 0), direction(directionValue)
    {
    }

    // Pointer index 0.
    static RCPtr<LMouseWheelParam> Create(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction);

    // The point-with-modifiers text followed by "  direction: up" (any
    // direction but 0) or "  direction: down".
    WideString ToString() const override;

    int32_t direction = 0;

protected:
    ~LMouseWheelParam() override = default;
};

class LKeyParam : public virtual LRefCountedObject
{
public:
    LKeyParam(const KeyCode& keyCode, uint8_t originValue) : key(keyCode), origin(originValue) {}

    // origin: 1 for keys from the operating system and keys passed on by
    // controls; 0 for the Tab key a control makes from Ctrl+Tab.
    static RCPtr<LKeyParam> Create(const KeyCode& key, uint8_t origin);
    // The parameter of a hot key's notification (the hot-key manager's
    // KeyParamMaker): the key with origin 1.
    static RCPtr<LRefCountedObject> CreateHotKeyParam(const KeyCode& key);

    // The storage text of the key (KeyCode::ToString).
    WideString ToString() const override;

    KeyCode key;
    uint8_t origin = 1;
    // The controls that have seen the key, in the order they saw it.
    RCPtrArray<LControl> seenBy;

    // The control that saw the key last; null when none has.
    LControl* GetLastSeenBy() const;

protected:
    ~LKeyParam() override;
};

class LMenuActivationParam : public virtual LRefCountedObject, public PoolAllocated<LMenuActivationParam, 4, false>
{
public:
    LMenuActivationParam(const RCPtr<LRefCountedObject>& menuObject, int32_t index)
        : menu(menuObject), itemIndex(index)
    {
    }

    static RCPtr<LMenuActivationParam> Create(const RCPtr<LRefCountedObject>& menu, int32_t itemIndex);

    RCPtr<LRefCountedObject> menu;
    int32_t itemIndex = 0;

protected:
    ~LMenuActivationParam() override = default;
};

// The parameter of "NID_SIBLING_KEY": a key offered to a control's local hot
// keys, with the control it comes from.  A receiver that uses the key sets
// unhandled to 0.
class LSiblingKeyParam : public virtual LRefCountedObject
{
public:
    // The code and side words of key, the low byte of its data word, and
    // the originating control; unhandled -1.
    static RCPtr<LSiblingKeyParam> Create(const KeyCode& key, LControl* origin);

    // The key rebuilt from the three key fields.
    KeyCode GetKey() const noexcept { return KeyCode::FromWords(code, side, data); }
    LControl* GetOrigin() const noexcept;

    uint32_t code = 0;
    uint32_t side = 0;
    uint8_t data = 0;
    int32_t unhandled = -1;

protected:
    LSiblingKeyParam(const KeyCode& key, LControl* origin);
    // Releases the control reference.
    ~LSiblingKeyParam() override;

private:
    RCPtr<LControl> origin;
};

// ---------------------------------------------------------------------------
// Control conditions: one 32-bit mask summarising a control's interaction
// state.

using ControlConditions = uint32_t;

inline constexpr ControlConditions kConditionHasFocus = 0x1u;
inline constexpr ControlConditions kConditionContainsFocus = 0x2u;
inline constexpr ControlConditions kConditionHover = 0x4u;
inline constexpr ControlConditions kConditionCapture = 0x8u;
inline constexpr ControlConditions kConditionLeftDown = 0x10u;
inline constexpr ControlConditions kConditionMiddleDown = 0x20u;
inline constexpr ControlConditions kConditionRightDown = 0x40u;
inline constexpr ControlConditions kConditionLeftDrag = 0x80u;
inline constexpr ControlConditions kConditionMiddleDrag = 0x100u;
inline constexpr ControlConditions kConditionRightDrag = 0x200u;
inline constexpr ControlConditions kConditionEnabled = 0x400u;
inline constexpr ControlConditions kConditionVisible = 0x800u;
inline constexpr ControlConditions kConditionHoverOrForced = 0x1000u;

// The old and new mask of a condition change and the control's press point.
// Each control owns one and reuses it for every change.
class LConditionsParam : public virtual LRefCountedObject, public PoolAllocated<LConditionsParam, 4, false>
{
public:
    LConditionsParam() = default;

    static RCPtr<LConditionsParam> Create(ControlConditions oldMask = 0, ControlConditions newMask = 0,
                                          const PointT<double>& point = PointT<double>());

    // "(%g, %g)" with the point.
    WideString ToString() const override;

    void Set(ControlConditions oldValue, ControlConditions newValue, const PointT<double>& pointValue)
    {
        oldMask = oldValue;
        newMask = newValue;
        point = pointValue;
    }

    ControlConditions oldMask = 0;
    ControlConditions newMask = 0;
    PointT<double> point;

protected:
    ~LConditionsParam() override = default;
};

// The parameter of "NID_VALUE_CHANGE": the normalised and the mapped value.
class LValueParam : public virtual LRefCountedObject, public PoolAllocated<LValueParam, 4, false>
{
public:
    LValueParam(double normalized, double mappedValue) : value(normalized), mapped(mappedValue) {}

    static RCPtr<LValueParam> Create(double value, double mapped);

    // "ValueParam = %lf" with the normalised value.
    WideString ToString() const override;

    double value = 0;
    double mapped = 0;

protected:
    ~LValueParam() override = default;
};

// Edit commands of the clipboard.
using EditCode = int32_t;
inline constexpr EditCode kEditDelete = 0;
inline constexpr EditCode kEditCut = 1;
inline constexpr EditCode kEditCopy = 2;
inline constexpr EditCode kEditPaste = 3;

} // namespace SV
