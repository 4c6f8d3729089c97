/*
 * Holds the placement, skin data and child lists of a skin's controls, and compares, hashes,
 * copies and orders them. Layouts must be attached before SortChildren runs, because it takes its
 * keys from the children's layouts. HashFields and HasSameFields work as a pair: layouts with the
 * same fields hash alike, so a hash can narrow a search that the full comparison then settles.
 * Cloning a layout gives separate fields to change, while cloning a control descriptor shares its
 * children, skin, layout and parameters by reference.
 */
#include "framework/skin/ControlDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string>

namespace SV
{

// The records hold their name, their double and their four-byte fields
// without gaps (the last small fields share the final eight bytes).
static_assert(sizeof(PositionSpec) == sizeof(WideString) + sizeof(double) + 4 * sizeof(int32_t));
static_assert(sizeof(SizeSpec) == sizeof(WideString) + sizeof(double) + 2 * sizeof(int32_t));
// The bool takes a full four bytes here: 8 for abs, 4 for rel, 1 for the flag and 3 of tail
// padding make 16.
static_assert(sizeof(SizeLimitSpec) == sizeof(WideString) + sizeof(double) + 2 * sizeof(int32_t));

// Compares meaning, not storage: two client-area positions that differ only in a leftover
// controlName are equal here, though SamePosition tells them apart.
bool PositionSpec::operator==(const PositionSpec& other) const
{
    return anchor == other.anchor && target == other.target && rel == other.rel && abs == other.abs &&
           docked == other.docked && (target != kPositionToSibling || controlName == other.controlName);
}

bool SizeSpec::operator==(const SizeSpec& other) const
{
    // The targets are already known to be equal when the name is reached, so testing this side's
    // target covers both.
    return target == other.target && rel == other.rel && abs == other.abs &&
           (target != kSizeToSibling || controlName == other.controlName);
}

bool SizeLimitSpec::operator==(const SizeLimitSpec& other) const
{
    // Without relative the name plays no part in the limit, so it is skipped; rel and abs count in
    // either case.
    return relative == other.relative && rel == other.rel && abs == other.abs &&
           (!relative || controlName == other.controlName);
}

// ---------------------------------------------------------------------------

LSkinDescriptor::LSkinDescriptor(const WideString& name) : mName(name) {}

LSkinDescriptor::~LSkinDescriptor()
{
    mFontName.Clear();
    mLookList = nullptr;
}

RCPtr<LSkinDescriptor> LSkinDescriptor::Create(const WideString& name)
{
    return RCPtr<LSkinDescriptor>(new LSkinDescriptor(name));
}

// ---------------------------------------------------------------------------

LLayoutDescriptor::LLayoutDescriptor()
{
    // Only the two sizes differ from the member initialisers. ResetFields repeats these numbers,
    // so a change here has to be made there too.
    mSize[0].abs = 16;
    mSize[1].abs = 40;
}

// Lets one layout object be filled again without a new allocation. A field added to the class
// needs a line here, or it carries its value over from the previous use.
void LLayoutDescriptor::ResetFields()
{
    // Field by field: most names are empty already and stay as they are.
    const auto clearName = [](WideString& name)
    {
        if (!name.IsEmpty())
            name.Clear();
    };
    mClipToParent = true;
    mZOrder = 0;
    mTabStop = 0;
    mIsVisible = true;
    mIsEnabled = true;
    for (int axis = 0; axis < 2; ++axis)
    {
        PositionSpec& position = mPosition[axis];
        position.anchor = 0;
        position.target = kPlaceToClient;
        clearName(position.controlName);
        position.rel = 0;
        position.abs = 0;
        position.docked = false;
        SizeSpec& size = mSize[axis];
        size.target = kSizeToSelf;
        clearName(size.controlName);
        size.rel = 0;
        size.abs = axis == 0 ? 16 : 40;
        for (SizeLimitSpec* limit : {&mMinSize[axis], &mMaxSize[axis]})
        {
            limit->relative = false;
            clearName(limit->controlName);
            limit->rel = 0;
            limit->abs = 0;
        }
    }
    clearName(mTextDecoration);
    mTextOverflowX = kTextOverflowClip;
    mTextOverflowY = kTextOverflowClip;
    mLayoutOrder = 0;
}

// A field missing from this list would still compile but take its default value in every clone, so
// new fields belong here as well as in ResetFields, HasSameFields and HashFields.
LLayoutDescriptor::LLayoutDescriptor(const LLayoutDescriptor& other)
    : LRefCountedObject(other), mPosition{other.mPosition[0], other.mPosition[1]},
      mSize{other.mSize[0], other.mSize[1]}, mMinSize{other.mMinSize[0], other.mMinSize[1]},
      mMaxSize{other.mMaxSize[0], other.mMaxSize[1]}, mTextDecoration(other.mTextDecoration),
      mZOrder(other.mZOrder), mTabStop(other.mTabStop), mTextOverflowX(other.mTextOverflowX),
      mTextOverflowY(other.mTextOverflowY), mLayoutOrder(other.mLayoutOrder), mClipToParent(other.mClipToParent),
      mIsVisible(other.mIsVisible), mIsEnabled(other.mIsEnabled)
{
}

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Create()
{
    return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
}

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Clone() const
{
    return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor(*this));
}

namespace
{

bool SameText(const WideString& a, const WideString& b)
{
    // Texts that share one buffer (every empty text, the reader's recurring
    // names) are equal without a look at their characters.
    if (a.GetData() == b.GetData())
        return true;
    // The length test comes first so that compare stays within both buffers. The match is by code
    // unit, so case matters.
    return a.GetLength() == b.GetLength() && std::char_traits<char16_t>::compare(a.GetData(), b.GetData(), a.GetLength()) == 0;
}

// Stricter than the record's operator==: the name counts whatever the target, because a layout
// that stands in for another must return the same stored records.
bool SamePosition(const PositionSpec& a, const PositionSpec& b)
{
    return a.anchor == b.anchor && a.target == b.target && a.rel == b.rel && a.abs == b.abs && a.docked == b.docked &&
           SameText(a.controlName, b.controlName);
}

bool SameSize(const SizeSpec& a, const SizeSpec& b)
{
    return a.target == b.target && a.rel == b.rel && a.abs == b.abs && SameText(a.controlName, b.controlName);
}

bool SameLimit(const SizeLimitSpec& a, const SizeLimitSpec& b)
{
    return a.relative == b.relative && a.rel == b.rel && a.abs == b.abs && SameText(a.controlName, b.controlName);
}

// Cheap mixing of the fields' bits: the hash runs once per subcontrol read.
void MixBits(size_t& hash, uint64_t bits)
{
    // Each step depends on the hash so far, so the same values in another order generally give
    // another result. The product wraps in unsigned arithmetic.
    hash = (hash ^ bits) * 0x100000001b3ull;
    // Multiplication carries bits only upward; the shift folds high bits back so that the low ones
    // depend on them too.
    hash ^= hash >> 29;
}

// Integers, flags and enum values are mixed by value, and a negative one is sign-extended, so -1
// becomes 64 set bits. Floating-point values go by their bit pattern.
template <typename T>
void Mix(size_t& hash, T value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        // Equal values give equal bits (0 and -0 alike).
        const double wide = double(value) + 0.0;
        uint64_t bits = 0;
        // Copies the pattern instead of converting the number: a conversion would drop the
        // fraction and make 0.25 and 0.5 both 0.
        std::memcpy(&bits, &wide, sizeof bits);
        MixBits(hash, bits);
    }
    else
        MixBits(hash, uint64_t(value));
}

// Names are rare and compared in full by HasSameFields: their length will do.
void MixText(size_t& hash, const WideString& text)
{
    MixBits(hash, text.GetLength());
}

} // namespace

// Equality here must imply equal results from HashFields, so a field dropped from this comparison
// has to leave the hash as well.
bool LLayoutDescriptor::HasSameFields(const LLayoutDescriptor& other) const
{
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!SamePosition(mPosition[axis], other.mPosition[axis]) || !SameSize(mSize[axis], other.mSize[axis]) ||
            !SameLimit(mMinSize[axis], other.mMinSize[axis]) || !SameLimit(mMaxSize[axis], other.mMaxSize[axis]))
            return false;
    }
    return mClipToParent == other.mClipToParent && mZOrder == other.mZOrder && mTabStop == other.mTabStop &&
           mIsVisible == other.mIsVisible && mIsEnabled == other.mIsEnabled &&
           SameText(mTextDecoration, other.mTextDecoration) && mTextOverflowX == other.mTextOverflowX &&
           mTextOverflowY == other.mTextOverflowY && mLayoutOrder == other.mLayoutOrder;
}

// Mixing a field that HasSameFields ignores would let equal layouts hash apart; leaving one out
// merely costs more collisions.
size_t LLayoutDescriptor::HashFields() const
{
    // The start must not be zero: mixing zero into a zero hash gives zero, so leading zero fields
    // would leave no trace.
    size_t hash = 0xcbf29ce484222325ull;
    for (int axis = 0; axis < 2; ++axis)
    {
        Mix(hash, mPosition[axis].anchor);
        Mix(hash, int(mPosition[axis].target));
        Mix(hash, mPosition[axis].rel);
        Mix(hash, mPosition[axis].abs);
        Mix(hash, mPosition[axis].docked);
        MixText(hash, mPosition[axis].controlName);
        Mix(hash, int(mSize[axis].target));
        Mix(hash, mSize[axis].rel);
        Mix(hash, mSize[axis].abs);
        MixText(hash, mSize[axis].controlName);
        // Minimum goes before maximum, so exchanging the two limits normally changes the hash.
        for (const SizeLimitSpec* limit : {&mMinSize[axis], &mMaxSize[axis]})
        {
            Mix(hash, limit->relative);
            Mix(hash, limit->rel);
            Mix(hash, limit->abs);
            MixText(hash, limit->controlName);
        }
    }
    Mix(hash, mClipToParent);
    Mix(hash, mZOrder);
    Mix(hash, mTabStop);
    Mix(hash, mIsVisible);
    Mix(hash, mIsEnabled);
    MixText(hash, mTextDecoration);
    Mix(hash, mTextOverflowX);
    Mix(hash, mTextOverflowY);
    Mix(hash, mLayoutOrder);
    return hash;
}

SVRESULT LLayoutDescriptor::GetAxisSpecs(int axis, PositionSpec& position, SizeSpec& size) const
{
    // Checked before either output is written. GetPosition and GetSize differ: they read axis 1
    // for an index such as 2, while this call refuses it.
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    position = mPosition[axis];
    size = mSize[axis];
    return S_OK;
}

SVRESULT LLayoutDescriptor::GetAxisSizeLimits(int axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    minimum = mMinSize[axis];
    maximum = mMaxSize[axis];
    return S_OK;
}

SVRESULT LLayoutDescriptor::SetAxisSpecs(int axis, const PositionSpec& position, const SizeSpec& size)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    // The whole record is replaced, docked flag included, so an earlier SetDocked on this axis
    // lasts only if the caller's record carries the same flag.
    mPosition[axis] = position;
    mSize[axis] = size;
    return S_OK;
}

SVRESULT LLayoutDescriptor::SetAxisSizeLimits(int axis, const SizeLimitSpec& minimum,
                                              const SizeLimitSpec& maximum)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    // Both limits are stored as given; their order relative to each other is not examined here.
    mMinSize[axis] = minimum;
    mMaxSize[axis] = maximum;
    return S_OK;
}

// ---------------------------------------------------------------------------

LControlDescriptor::LControlDescriptor(const WideString& typeName, const WideString& name,
                                       LControlDescriptor* parent)
    : mTypeName(typeName), mName(name), mParent(parent)
{
}

LControlDescriptor::~LControlDescriptor()
{
    // Reverse declaration order.
    mCreateParams = nullptr;
    mLayout = nullptr;
    mSkin = nullptr;
    // Drops this descriptor's references only. A child that a clone also holds lives on.
    mChildren.RemoveAll();
}

RCPtr<LControlDescriptor> LControlDescriptor::Create(const WideString& typeName, const WideString& name,
                                                     LControlDescriptor* parent)
{
    return RCPtr<LControlDescriptor>(new LControlDescriptor(typeName, name, parent));
}

// A shallow copy: a change made inside the shared layout shows through both descriptors, whereas
// SetLayoutDescriptor on one leaves the other alone. The children are the same objects and keep
// the parent pointer they had.
RCPtr<LControlDescriptor> LControlDescriptor::Clone(const WideString& newName) const
{
    RCPtr<LControlDescriptor> copy = Create(mTypeName, mName, mParent);
    if (!newName.IsEmpty())
        copy->mName = newName;
    copy->mParent = mParent;
    copy->mChildren.RemoveAll();
    // The copy has an array of its own, so adding or sorting children later does not alter this
    // descriptor's list.
    copy->mChildren.Append(mChildren);
    copy->mSkin = mSkin;
    copy->mLayout = mLayout;
    copy->mCreateParams = mCreateParams;
    copy->mCreateFunction = mCreateFunction;
    return copy;
}

void LControlDescriptor::SortChildren()
{
    const int count = mChildren.GetCount();
    if (count < 2)
        return;
    // A null child or one without a layout counts as 0, so it falls between negative and positive
    // orders: 2, none, -1, 0 becomes -1, none, 0, 2.
    auto orderOf = [](const RCPtr<LControlDescriptor>& child)
    { return (child && child->mLayout) ? child->mLayout->GetLayoutOrder() : 0; };
    auto less = [&](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b)
    { return orderOf(a) < orderOf(b); };
    RCPtr<LControlDescriptor>* first = mChildren.GetData();
    // Equal neighbours count as sorted, so 0, 0, 1 is left untouched and spares the moves and the
    // temporary buffer stable_sort may use. Stability keeps document order among equals.
    if (!std::is_sorted(first, first + count, less))
        std::stable_sort(first, first + count, less);
}

// When the descriptor or its table is null, text keeps what the caller put in it, so a default set
// beforehand survives.
bool ReadCreateParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, WideString& text)
{
    if (!descriptor)
        return false;
    const RCPtr<LStringTable>& params = descriptor->GetCreateParams();
    return params && params->GetString(id, text);
}

bool IsTrueText(const WideString& text)
{
    // Works on converted copies and leaves text as it is. " TRUE " passes, while "1", "yes" and an
    // empty text are false.
    return text.ToLower().Trim() == u"true";
}

} // namespace SV
