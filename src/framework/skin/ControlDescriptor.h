// The user-interface half of a skin document, as the skin reader builds it:
//
//   LSkinDescriptor    a whole skin (top-level Skin element), or the look list
//                      and font of one control (the Skin nested in its
//                      SubControl)
//   LControlDescriptor one SubControl, or the root of a top-level skin (type
//                      name "Application"); its children sorted by LayoutOrder
//   LLayoutDescriptor  a control's placement: per axis a position, a size and
//                      size limits (PositionSpec, SizeSpec, SizeLimitSpec),
//                      plus clipping, z order, tab stop, visibility and text
//                      overflow
//
// The control factory owns the descriptors and shares them with the controls
// by counted references; a control works on its own copy of its layout
// descriptor (LLayoutDescriptor::Clone).
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/skin/SkinDescriptors.h"
#include "framework/skin/StringTable.h"

#include <cstdint>

namespace SV
{

class LControl;
class LControlDescriptor;

// Builds one control of one class: out receives the control, parent is null
// for a top-level control.
using ControlCreateFunction = void (*)(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                       const RCPtr<LControlDescriptor>& descriptor);

// What a position or size is measured against.  Positions: 0 the parent
// ("Parent", "Screen"), 1 the parent's client area ("Client", "Active
// Window"), 2 a sibling named by the record.  Sizes: the same 0 and 1, 2 the
// control itself ("Self"), 3 a sibling named by the record.
using PlacementTarget = int32_t;

inline constexpr PlacementTarget kPlaceToParent = 0;
inline constexpr PlacementTarget kPlaceToClient = 1;
inline constexpr PlacementTarget kPositionToSibling = 2;
inline constexpr PlacementTarget kSizeToSelf = 2;
inline constexpr PlacementTarget kSizeToSibling = 3;

// What a label does with text that does not fit: "Clip", "Expand", "Wrap"
// (wrapping only across the X axis).
enum TextOverflowType : int32_t
{
    kTextOverflowClip = 0,
    kTextOverflowExpand = 1,
    kTextOverflowWrap = 2,
};

// The records' fields are ordered so that they leave no padding between
// them: a layout holds eight records, and every control a copy of a layout.

// One axis' position.
struct PositionSpec
{
    WideString controlName;                  // the sibling for kPositionToSibling
    double abs = 0;                          // pixels added
    float anchor = 0;                        // 0 leading edge, 0.5 centre, 1 trailing edge
    PlacementTarget target = kPlaceToClient; // kPlaceToParent, kPlaceToClient, kPositionToSibling
    float rel = 0;                           // fraction of the reference's size
    bool docked = false;                     // keeps its place when the parent scrolls

    // Equal anchor, target, rel, abs and docked flag, and for a sibling
    // target the same name.
    bool operator==(const PositionSpec& other) const;
    bool operator!=(const PositionSpec& other) const { return !(*this == other); }
};

// One axis' size.
struct SizeSpec
{
    WideString controlName;               // the sibling for kSizeToSibling
    double abs = 0;
    PlacementTarget target = kSizeToSelf; // kPlaceToParent, kPlaceToClient, kSizeToSelf, kSizeToSibling
    float rel = 0;

    bool operator==(const SizeSpec& other) const;
    bool operator!=(const SizeSpec& other) const { return !(*this == other); }
};

// One axis' minimum or maximum size.
struct SizeLimitSpec
{
    WideString controlName; // "Children" or a child's name when relative
    double abs = 0;
    float rel = 0;
    bool relative = false;  // false "Self"; true: measured against controlName

    bool operator==(const SizeLimitSpec& other) const;
    bool operator!=(const SizeLimitSpec& other) const { return !(*this == other); }
};

// ---------------------------------------------------------------------------

class LSkinDescriptor : public virtual LRefCountedObject
{
public:
    explicit LSkinDescriptor(const WideString& name);

    static RCPtr<LSkinDescriptor> Create(const WideString& name);

    WideString ToString() const override { return mName; }

    const WideString& GetName() const noexcept { return mName; }
    // The looks a control of this skin can show; null when none.
    const RCPtr<LLookList>& GetLookList() const noexcept { return mLookList; }
    // The control takes its parent's font.
    bool GetFontInherits() const noexcept { return mFontInherits; }
    // The font size is relative to the parent's.
    bool GetFontSizeIsRelative() const noexcept { return mFontSizeIsRelative; }
    // Face name; empty when not set.
    const WideString& GetFontName() const noexcept { return mFontName; }
    // Size in points; below 1.0 when not set.
    float GetFontSize() const noexcept { return mFontSize; }
    // Style flags; -1 when not set.
    int32_t GetFontStyle() const noexcept { return mFontStyle; }

    // Used while the document is read.
    void SetLookList(const RCPtr<LLookList>& lookList) { mLookList = lookList; }
    void SetFontInherits(bool inherits) { mFontInherits = inherits; }
    void SetFontSizeIsRelative(bool relative) { mFontSizeIsRelative = relative; }
    void SetFontName(const WideString& name) { mFontName = name; }
    void SetFontSize(float size) { mFontSize = size; }
    void SetFontStyle(int32_t style) { mFontStyle = style; }

protected:
    ~LSkinDescriptor() override;

private:
    WideString mName;
    RCPtr<LLookList> mLookList;
    bool mFontInherits = false;
    bool mFontSizeIsRelative = false;
    WideString mFontName;
    float mFontSize = 0;
    int32_t mFontStyle = -1;
};

// ---------------------------------------------------------------------------

class LLayoutDescriptor : public virtual LRefCountedObject
{
public:
    // The defaults: clipped, z order 0, tab stop 0, visible, enabled, not
    // docked, positioned at 0 against the client area, sized 16 x 40 pixels
    // by itself, no size limits, no text decoration, text clipped, layout
    // order 0.
    LLayoutDescriptor();
    LLayoutDescriptor(const LLayoutDescriptor& other);

    static RCPtr<LLayoutDescriptor> Create();

    // A new descriptor with every field of this one.
    RCPtr<LLayoutDescriptor> Clone() const;

    // Axis 0 (X) or 1 (Y): copies that axis' position (with its docked flag)
    // and size and returns 0; E_INVALIDARG, outputs untouched, for another
    // axis.
    SVRESULT GetAxisSpecs(int axis, PositionSpec& position, SizeSpec& size) const;
    // The same for the minimum and maximum size.
    SVRESULT GetAxisSizeLimits(int axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const;
    // Stores an axis' records; E_INVALIDARG, nothing changed, for another
    // axis.  The position record's docked flag is the axis' docked flag.
    SVRESULT SetAxisSpecs(int axis, const PositionSpec& position, const SizeSpec& size);
    SVRESULT SetAxisSizeLimits(int axis, const SizeLimitSpec& minimum, const SizeLimitSpec& maximum);

    bool GetClipToParent() const noexcept { return mClipToParent; }
    int32_t GetZOrder() const noexcept { return mZOrder; }
    int32_t GetTabStop() const noexcept { return mTabStop; }
    bool IsVisible() const noexcept { return mIsVisible; }
    bool IsEnabled() const noexcept { return mIsEnabled; }
    bool IsXDocked() const noexcept { return mPosition[0].docked; }
    bool IsYDocked() const noexcept { return mPosition[1].docked; }
    // Axis 0 or 1 (anything else reads axis 1).
    const PositionSpec& GetPosition(int axis) const noexcept { return mPosition[axis == 0 ? 0 : 1]; }
    const SizeSpec& GetSize(int axis) const noexcept { return mSize[axis == 0 ? 0 : 1]; }
    const SizeLimitSpec& GetMinSize(int axis) const noexcept { return mMinSize[axis == 0 ? 0 : 1]; }
    const SizeLimitSpec& GetMaxSize(int axis) const noexcept { return mMaxSize[axis == 0 ? 0 : 1]; }
    const WideString& GetTextDecoration() const noexcept { return mTextDecoration; }
    int32_t GetTextOverflowX() const noexcept { return mTextOverflowX; }
    int32_t GetTextOverflowY() const noexcept { return mTextOverflowY; }
    int32_t GetLayoutOrder() const noexcept { return mLayoutOrder; }

    void SetClipToParent(bool clip) { mClipToParent = clip; }
    void SetZOrder(int32_t zOrder) { mZOrder = zOrder; }
    void SetTabStop(int32_t tabStop) { mTabStop = tabStop; }
    void SetVisible(bool visible) { mIsVisible = visible; }
    void SetEnabled(bool enabled) { mIsEnabled = enabled; }
    void SetDocked(int axis, bool docked) { mPosition[axis == 0 ? 0 : 1].docked = docked; }
    void SetPosition(int axis, const PositionSpec& position) { mPosition[axis == 0 ? 0 : 1] = position; }
    void SetSize(int axis, const SizeSpec& size) { mSize[axis == 0 ? 0 : 1] = size; }
    void SetMinSize(int axis, const SizeLimitSpec& limit) { mMinSize[axis == 0 ? 0 : 1] = limit; }
    void SetMaxSize(int axis, const SizeLimitSpec& limit) { mMaxSize[axis == 0 ? 0 : 1] = limit; }
    void SetTextDecoration(const WideString& decoration) { mTextDecoration = decoration; }
    void SetTextOverflowX(int32_t overflow) { mTextOverflowX = overflow; }
    void SetTextOverflowY(int32_t overflow) { mTextOverflowY = overflow; }
    void SetLayoutOrder(int32_t order) { mLayoutOrder = order; }

    // Every field equal, sibling names included whatever the targets.
    bool HasSameFields(const LLayoutDescriptor& other) const;
    // A hash of the fields HasSameFields compares.
    size_t HashFields() const;

    LLayoutDescriptor& operator=(const LLayoutDescriptor&) = delete;

protected:
    ~LLayoutDescriptor() override = default;

    // The reader fills a new layout's fields in place.
    friend class LControlFactory;

private:
    // Every field back to what a new layout holds.
    void ResetFields();

    PositionSpec mPosition[2];
    SizeSpec mSize[2];
    SizeLimitSpec mMinSize[2];
    SizeLimitSpec mMaxSize[2];
    WideString mTextDecoration;
    int32_t mZOrder = 0;
    int32_t mTabStop = 0;
    int32_t mTextOverflowX = kTextOverflowClip;
    int32_t mTextOverflowY = kTextOverflowClip;
    int32_t mLayoutOrder = 0;
    bool mClipToParent = true;
    bool mIsVisible = true;
    bool mIsEnabled = true;
};

// ---------------------------------------------------------------------------

using ControlDescriptorArray = RCPtrArray<LControlDescriptor, 8>;

class LControlDescriptor : public virtual LRefCountedObject
{
public:
    // Empty children, no skin, layout or create parameters.  The parent is a
    // plain back pointer that holds no reference.
    LControlDescriptor(const WideString& typeName, const WideString& name, LControlDescriptor* parent);

    static RCPtr<LControlDescriptor> Create(const WideString& typeName, const WideString& name,
                                            LControlDescriptor* parent);

    // A copy sharing this descriptor's children (the same objects), skin,
    // layout and create parameters, with the same parent and create
    // function, named newName (this descriptor's name when newName is
    // empty).
    RCPtr<LControlDescriptor> Clone(const WideString& newName) const;

    WideString ToString() const override { return mName; }

    // The skin's Class ("Application" for a skin root).
    const WideString& GetTypeName() const noexcept { return mTypeName; }
    const WideString& GetName() const noexcept { return mName; }
    LControlDescriptor* GetParent() const noexcept { return mParent; }
    // Sorted by LayoutOrder once the SubControl element is closed.
    const ControlDescriptorArray& GetChildren() const noexcept { return mChildren; }
    ControlDescriptorArray& GetChildren() noexcept { return mChildren; }
    const RCPtr<LSkinDescriptor>& GetSkin() const noexcept { return mSkin; }
    // Null for a skin root.
    const RCPtr<LLayoutDescriptor>& GetLayoutDescriptor() const noexcept { return mLayout; }
    // Null when the control has no CreateParamList.
    const RCPtr<LStringTable>& GetCreateParams() const noexcept { return mCreateParams; }
    // Null until the factory resolves it.
    ControlCreateFunction GetCreateFunction() const noexcept { return mCreateFunction; }

    void SetName(const WideString& name) { mName = name; }
    void SetParent(LControlDescriptor* parent) { mParent = parent; }
    // Appends to the children.
    void AddChild(const RCPtr<LControlDescriptor>& child) { mChildren.AddItem(child); }
    void SetSkin(const RCPtr<LSkinDescriptor>& skin) { mSkin = skin; }
    void SetLayoutDescriptor(const RCPtr<LLayoutDescriptor>& layout) { mLayout = layout; }
    void SetCreateParams(const RCPtr<LStringTable>& createParams) { mCreateParams = createParams; }
    void SetCreateFunction(ControlCreateFunction function) { mCreateFunction = function; }

    // Sorts the children by ascending layout order; children of equal order
    // (and children without layout, counted as order 0) keep their order.
    void SortChildren();

    LControlDescriptor(const LControlDescriptor&) = delete;
    LControlDescriptor& operator=(const LControlDescriptor&) = delete;

protected:
    ~LControlDescriptor() override;

private:
    WideString mTypeName;
    WideString mName;
    LControlDescriptor* mParent;
    ControlDescriptorArray mChildren;
    RCPtr<LSkinDescriptor> mSkin;
    RCPtr<LLayoutDescriptor> mLayout;
    RCPtr<LStringTable> mCreateParams;
    ControlCreateFunction mCreateFunction = nullptr;
};

// The text of the create parameter id; false when there is no descriptor,
// it has no create parameters or none of that id.
bool ReadCreateParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, WideString& text);

// A boolean create parameter is true only for "true" in any case, with
// surrounding blanks, tabs and line ends.
bool IsTrueText(const WideString& text);

} // namespace SV
