// The control factory's skin elements: colorizers, parts, looks and look
// lists, and the skins with their sub-controls.
#include "framework/skin/ControlFactory.h"

#include "framework/objectbase/StringOperations.h"
#include "framework/skin/SkinBodyScan.h"
#include "platform/ResidentPages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace SV
{

namespace
{

// An exact, case-sensitive match, so "true" is not "True". Both pointers must be non-null; the
// readers below check for an absent attribute before they call it.
bool Is(const char* value, const char* word)
{
    return std::strcmp(value, word) == 0;
}

// The comparison is exact, so "tile" in lower case also ends as a stretch.
int32_t ResizeTypeFromText(const WideString& text)
{
    if (text == u"Tile")
        return kResizeTile;
    if (text == u"Center")
        return kResizeCenter;
    return kResizeStretch; // "Stretch" and anything else
}

using Name = XMLAttributes::Name;

// The attributes a SubControl can carry, by their place in kSubControlNames:
// first those of the control, then the fourteen of each axis.
enum SubControlAttribute : size_t
{
    // These places are indexes into the array that Collect fills, so this order must match
    // kSubControlNames entry by entry. The font attributes must stay together and last before the
    // axes: IsLayoutAttribute cuts them out as one range, and kWaitingAttributeCount ends the
    // short table right after kFontStyle.
    kClass,
    kName,
    kClipToParent,
    kZOrder,
    kTabStop,
    kLayoutOrder,
    kIsVisible,
    kTextDecoration,
    kTextOverflowXType,
    kTextOverflowYType,
    kFontInheritsFromParent,
    kFontSizeIsRelative,
    kFontName,
    kFontSize,
    kFontStyle,
    kFirstAxisAttribute,
};

// An axis' attributes, from its first one.
enum AxisAttribute : size_t
{
    // Each value is an offset from the axis' first attribute. X starts at place 15 and Y at 15 +
    // 14 = 29, so YSizeRel is at 29 + 6 = 35. ToControl, Rel and Abs of each size limit must stay
    // next to each other in this order, because ReadSizeLimit takes them as values[0] to
    // values[2].
    kPlacementAnchor,
    kIsDocked,
    kPositionToControl,
    kPositionRel,
    kPositionAbs,
    kSizeToControl,
    kSizeRel,
    kSizeAbs,
    kMinSizeToControl,
    kMinSizeRel,
    kMinSizeAbs,
    kMaxSizeToControl,
    kMaxSizeRel,
    kMaxSizeAbs,
    kAxisAttributeCount,
};

// 15 attributes of the control plus 2 x 14 of the axes make 43.
constexpr size_t kSubControlAttributeCount = kFirstAxisAttribute + 2 * kAxisAttributeCount;

// A name's position here is the place its value gets, so a new attribute needs an entry here and
// in the enums at the same position. The Y names repeat the order of the X names, which lets one
// ReadLayoutAxis serve both.
constexpr XMLNameSet<kSubControlAttributeCount> kSubControlNames(std::array<std::string_view, kSubControlAttributeCount>{
    "Class", "Name", "ClipToParent", "Z_Order", "TabStop", "LayoutOrder", "IsVisible", "TextDecoration",
    "TextOverflowXType", "TextOverflowYType", "FontInheritsFromParent", "FontSizeIsRelative", "FontName",
    "FontSize", "FontStyle",
    // X
    "XPlacementAnchor", "XIsDocked", "XPositionToControl", "XPositionRel", "XPositionAbs", "XSizeToControl",
    "XSizeRel", "XSizeAbs", "XMinSizeToControl", "XMinSizeRel", "XMinSizeAbs", "XMaxSizeToControl",
    "XMaxSizeRel", "XMaxSizeAbs",
    // Y
    "YPlacementAnchor", "YIsDocked", "YPositionToControl", "YPositionRel", "YPositionAbs", "YSizeToControl",
    "YSizeRel", "YSizeAbs", "YMinSizeToControl", "YMinSizeRel", "YMinSizeAbs", "YMaxSizeToControl",
    "YMaxSizeRel", "YMaxSizeAbs"});

using SubControlValues = std::array<const char*, kSubControlAttributeCount>;

// Whether the attribute at that place is read into the layout.
constexpr bool IsLayoutAttribute(size_t place)
{
    // True for places 2 to 9 and from 15 on. Class, Name and the font belong to the control and
    // its skin, so they must not make two otherwise equal layouts look different in the text key
    // built by StartSubControl.
    return place != kClass && place != kName && (place < kFontInheritsFromParent || place > kFontStyle);
}

// What a SubControl of a waiting skin is read for: the same places in its
// values, fewer names to look for.
constexpr size_t kWaitingAttributeCount = kFontStyle + 1;
// The empty names hold places 2 to 9, so that FontInheritsFromParent is still found at place 10
// and ReadPendingFont can index both kinds of values alike.
constexpr XMLNameSet<kWaitingAttributeCount> kWaitingSubControlNames(std::array<std::string_view, kWaitingAttributeCount>{
    "Class", "Name", "", "", "", "", "", "", "", "", "FontInheritsFromParent", "FontSizeIsRelative",
    "FontName", "FontSize", "FontStyle"});

constexpr Name kLookList("LookList");

// A value read into out when the attribute is there (value not null), as
// the attribute getters read it.
void ReadBool(const char* value, bool& out)
{
    // An absent attribute leaves out as it was, so the caller sets the default first. One that is
    // present with other text than "True" sets false.
    if (value != nullptr)
        out = Is(value, "True");
}

void ReadFloat(const char* value, float& out)
{
    // An absent attribute keeps the value already in out.
    if (value != nullptr)
        out = LControlFactory::ParseFloatAttribute(value);
}

// An integer read as _wtoi reads it.
void ReadPlainInt(const char* value, int32_t& out)
{
    // An absent attribute keeps the value already in out, which for a layout is what ResetFields
    // put there.
    if (value != nullptr)
        out = XMLAttributes::ParseInt32(value);
}

// An integer kept as a double (pixels).
void ReadPixels(const char* value, double& out)
{
    if (value != nullptr)
        out = double(XMLAttributes::ParseInt32(value));
}

// An integer attribute read as _wtoi reads it; false when absent.
template <typename Key>
bool GetPlainInt(const XMLAttributes& attributes, const Key& name, int32_t& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    // out is written only when the attribute exists; on false it still holds the caller's value.
    out = XMLAttributes::ParseInt32(value);
    return true;
}

// "Self" makes the limit independent of another control, while other text names the control it is
// measured against. Without the reference attribute both fields stay as reset, yet rel and abs are
// still read.
void ReadSizeLimit(const char* const* values, XMLValueCache& controlNames, SizeLimitSpec& limit)
{
    // values: the limit's ToControl, Rel and Abs.
    if (const char* reference = values[0])
    {
        if (Is(reference, "Self"))
        {
            limit.relative = false;
            limit.controlName.Clear();
        }
        else
        {
            limit.relative = true;
            limit.controlName = controlNames.Get(reference);
        }
    }
    ReadFloat(values[1], limit.rel);
    ReadPixels(values[2], limit.abs);
}

} // namespace

// The fields are read in place, into a layout not yet shared.
void LControlFactory::ReadLayoutAxis(const char* const* values, XMLValueCache& controlNames, int axis,
                                     LLayoutDescriptor& layout)
{
    // values points at the axis' first attribute, not at the start of the whole array; axis is 0
    // for X and 1 for Y and picks the matching entry of each layout array. Fields whose attribute
    // is missing keep what ResetFields gave them, so the layout must be reset before the first
    // call.
    PositionSpec& position = layout.mPosition[axis];
    SizeSpec& size = layout.mSize[axis];

    ReadFloat(values[kPlacementAnchor], position.anchor);
    ReadBool(values[kIsDocked], position.docked);
    if (const char* reference = values[kPositionToControl])
    {
        // The name is cleared first, so that it is filled for a sibling target and empty for a
        // parent or client target. Equal placements then have equal fields, which SharedLayout
        // needs to find them.
        position.controlName.Clear();
        if (Is(reference, "Parent") || Is(reference, "Screen"))
            position.target = kPlaceToParent;
        else if (Is(reference, "Client") || Is(reference, "Active Window"))
            position.target = kPlaceToClient;
        else
        {
            // Text that is none of the fixed words is taken as a control's name. It is not looked
            // up here, so the named control may come later in the document.
            position.target = kPositionToSibling;
            position.controlName = controlNames.Get(reference);
        }
    }
    ReadFloat(values[kPositionRel], position.rel);
    ReadPixels(values[kPositionAbs], position.abs);

    if (const char* reference = values[kSizeToControl])
    {
        // This follows the position's rule with one more word: "Self" is a target for a size, but
        // as a position it would be read as a sibling's name.
        size.controlName.Clear();
        if (Is(reference, "Parent") || Is(reference, "Screen"))
            size.target = kPlaceToParent;
        else if (Is(reference, "Client") || Is(reference, "Active Window"))
            size.target = kPlaceToClient;
        else if (Is(reference, "Self"))
            size.target = kSizeToSelf;
        else
        {
            size.target = kSizeToSibling;
            size.controlName = controlNames.Get(reference);
        }
    }
    ReadFloat(values[kSizeRel], size.rel);
    ReadPixels(values[kSizeAbs], size.abs);

    // Passing the address of the ToControl entry hands over three neighbouring values, for the
    // minimum places 8, 9 and 10 of the axis and for the maximum 11, 12 and 13.
    ReadSizeLimit(values + kMinSizeToControl, controlNames, layout.mMinSize[axis]);
    ReadSizeLimit(values + kMaxSizeToControl, controlNames, layout.mMaxSize[axis]);
}

// Gives the current control's skin for changing, or null when there is nothing to change. Callers
// must go through here before they set a field, because a skin from SharedSkin may serve many
// controls. The pointer is not owned; the control's reference keeps the skin alive.
LSkinDescriptor* LControlFactory::GetOpenSkin()
{
    // A control of a waiting skin is not built; while a skin is built
    // again, its root level was done by the first reading.
    if (mWaitingDepth > 0 || (mReplay != ReplayStage::kNone && mCurrentControl == mReplayRoot))
        return nullptr;
    if (!mCurrentControl || !mCurrentControl->GetSkin())
        return nullptr;
    const LSkinDescriptor& skin = *mCurrentControl->GetSkin();
    // The pool in mSkinPool holds one reference and the control another, so a pooled skin has a
    // count of at least 2 and is copied. A root skin is made outside the pool and is changed in
    // place.
    if (skin.GetRefCount() > 1)
    {
        // Shared with the pool and maybe other controls: the change goes to
        // a copy of the control's own.
        RCPtr<LSkinDescriptor> copy = LSkinDescriptor::Create(skin.GetName());
        copy->SetLookList(skin.GetLookList());
        copy->SetFontInherits(skin.GetFontInherits());
        copy->SetFontSizeIsRelative(skin.GetFontSizeIsRelative());
        copy->SetFontName(skin.GetFontName());
        copy->SetFontSize(skin.GetFontSize());
        copy->SetFontStyle(skin.GetFontStyle());
        // The copy is complete before it replaces the old skin, since skin refers to an object
        // that this control helps to keep alive. The pooled skin stays unchanged for later
        // matches.
        mCurrentControl->SetSkin(copy);
    }
    return mCurrentControl->GetSkin().Get();
}

// Keyed by the attribute's raw text, so a repeated name needs neither a wide string nor the search
// by name.
RCPtr<LLookList> LControlFactory::FindLookListByText(const char* name)
{
    // A list found stays found for the rest of the document: lists are only
    // added, and the element read only moves on.
    const std::string_view text(name);
    const auto known = mLookListsByText.find(text);
    if (known != mLookListsByText.end())
        return known->second;
    // A miss is not remembered, because a list of that name may still be defined further on in the
    // document.
    RCPtr<LLookList> list = FindLookListSoFar(mValueCache.Get(name));
    if (list)
        mLookListsByText.emplace(std::string(text), list);
    return list;
}

// Finds a list as the first reading would have found it at this element. Outside a replay it is a
// plain FindLookList.
RCPtr<LLookList> LControlFactory::FindLookListSoFar(const WideString& name) const
{
    if (mReplay != ReplayStage::kNone)
    {
        // Read again, the document may name a list defined further on.
        const auto serial = mLookListSerials.find(name);
        // mFirstSerial + mOrdinal - 1 is the serial of the element being read. With a first serial
        // of 1000 and an ordinal of 50 it is 1049: a list recorded at 1010 is found, while one at
        // 1200 was not yet there the first time and gives null. Without this check a skin built
        // later could get a look list that it would not have had if built at once.
        if (serial != mLookListSerials.end() && serial->second >= mFirstSerial + mOrdinal - 1)
            return RCPtr<LLookList>();
    }
    return FindLookList(name);
}

// ---------------------------------------------------------------------------
// Colorizers and parts

void LControlFactory::StartColorizer(const XMLAttributes& attributes)
{
    // Name, ColorType and Color are required; without one of them the element is passed over and
    // the name stays free for a later colorizer.
    WideString name;
    WideString type;
    const char* colorText = attributes.Find("Color");
    if (!GetAttribute(attributes, "Name", name) || !GetAttribute(attributes, "ColorType", type) ||
        colorText == nullptr)
        return;
    if (mColorizers.find(name) != mColorizers.end())
        return; // the first definition stays

    RGBAColor color;
    color.SetFromText(colorText);
    // A type that is neither of the two gradients is drawn as a solid fill.
    int32_t colorType = kColorTypeSolid;
    if (type == u"LinearGradient")
        colorType = kColorTypeLinearGradient;
    else if (type == u"RadialGradient")
        colorType = kColorTypeRadialGradient;

    RGBAColor endColor;
    float startX = 0;
    float startY = 0;
    float endX = 0;
    float endY = 0;
    if (colorType != kColorTypeSolid)
    {
        // Read in order up to the first one missing; without all five the
        // colorizer is a solid fill.
        const char* endText = attributes.Find("GradientEndColor");
        // The && chain stops at the first missing value. If GradientStartX is 0.2 and
        // GradientStartY is missing, the later ones are not read and the colorizer becomes solid,
        // though startX is still passed on as 0.2.
        const bool complete = endText != nullptr && GetFloatAttribute(attributes, "GradientStartX", startX) &&
                              GetFloatAttribute(attributes, "GradientStartY", startY) &&
                              GetFloatAttribute(attributes, "GradientEndX", endX) &&
                              GetFloatAttribute(attributes, "GradientEndY", endY);
        if (complete)
            endColor.SetFromText(endText);
        else
            colorType = kColorTypeSolid;
    }
    mColorizers.emplace(name,
                        LColorizer::Create(name, colorType, color, endColor, startX, startY, endX, endY));
}

void LControlFactory::StartPart(const XMLAttributes& attributes)
{
    // Colorizers must come before the parts that name them, since they are looked up at once. A
    // part that is dropped here does not take its name, so a later element may still define it.
    WideString name;
    int32_t width = 0;
    int32_t height = 0;
    WideString resizeText;
    if (!GetAttribute(attributes, "Name", name) || !GetIntAttribute(attributes, "Width", width) ||
        !GetIntAttribute(attributes, "Height", height) || !GetAttribute(attributes, "ResizeType", resizeText))
        return;
    if (mParts.find(name) != mParts.end())
        return; // the first definition stays
    const int32_t resizeType = ResizeTypeFromText(resizeText);

    ImageRect image;
    WideString imageFile;
    if (GetAttribute(attributes, "ImageFile", imageFile) && !imageFile.IsEmpty())
    {
        int32_t x = 0;
        int32_t y = 0;
        // Both coordinates are required. With one missing the image stays empty, and the part then
        // depends on its colorizer.
        if (GetIntAttribute(attributes, "ImageLocX", x) && GetIntAttribute(attributes, "ImageLocY", y))
            image = ImageRect(mFolder + imageFile, x, y, width, height);
    }

    RCPtr<LColorizer> colorizer;
    WideString colorizerName;
    if (GetAttribute(attributes, "ColorizerName", colorizerName))
        colorizer = FindColorizer(colorizerName);
    // With neither a colorizer nor an image there is nothing to draw, so no part is kept. Looks
    // that name it will not find it and leave that piece out.
    if (!colorizer && image.IsEmpty())
        return;

    // The opacity factor is 1 unless the attribute replaces it.
    float alpha = 1.0f;
    GetFloatAttribute(attributes, "ColorizerAlphaMod", alpha);
    ImageRect mask;
    WideString maskFile;
    if (GetAttribute(attributes, "ColorizerMaskFile", maskFile) && !maskFile.IsEmpty())
    {
        int32_t x = 0;
        int32_t y = 0;
        // The mask has no size of its own: it takes the part's width and height, starting at its
        // own place in the mask file.
        if (GetIntAttribute(attributes, "MaskLocX", x) && GetIntAttribute(attributes, "MaskLocY", y))
            mask = ImageRect(mFolder + maskFile, x, y, width, height);
    }

    // With an image, the width and height travel inside the image's rectangle; without one they
    // are passed by themselves.
    RCPtr<LVisualPartDescriptor> part =
        image.IsEmpty()
            ? LVisualPartDescriptor::CreateWithoutImage(name, colorizer, width, height, resizeType, alpha,
                                                        mask)
            : LVisualPartDescriptor::CreateWithImage(name, image, resizeType, colorizer, alpha, mask);
    if (part)
        mParts.emplace(name, part);
}

// ---------------------------------------------------------------------------
// Looks and look lists

void LControlFactory::StartLook(const XMLAttributes& attributes)
{
    WideString name;
    if (!GetAttribute(attributes, "Name", name))
        return;
    // A look whose name is taken still receives the parts that follow; only
    // the first definition is kept under the name.
    mCurrentLook = LLookDescriptor::Create(name);
    // When the name is taken, emplace changes nothing and mCurrentLook is what keeps the new look
    // alive while its parts are read.
    mLooks.emplace(name, mCurrentLook);
}

void LControlFactory::StartClientPart(const XMLAttributes& attributes)
{
    // Without an open look there is nowhere to put the part. The same check opens the other
    // handlers that add to a look.
    if (!mCurrentLook)
        return;
    WideString name;
    DockedPlacement placement;
    // A client part needs its name and all four offsets; one missing drops the whole element and
    // leaves the look's client part as it was.
    if (!GetAttribute(attributes, "Name", name) ||
        !GetIntAttribute(attributes, "OffsetLeft", placement.offsetLeft) ||
        !GetIntAttribute(attributes, "OffsetTop", placement.offsetTop) ||
        !GetIntAttribute(attributes, "OffsetRight", placement.offsetRight) ||
        !GetIntAttribute(attributes, "OffsetBottom", placement.offsetBottom))
        return;
    RCPtr<LVisualPartDescriptor> part = FindPart(name);
    if (!part)
        return;
    // The four offsets were just required, so the full mask holds without testing each, unlike in
    // StartNonClientPart.
    placement.offsetMask = kDockedOffsetAll;
    mCurrentLook->SetClientPart(LDockedPart::Create(part, placement));
}

void LControlFactory::StartTextProperties(const XMLAttributes& attributes)
{
    if (!mCurrentLook)
        return;
    LookTextProperties text;
    WideString foreground;
    // All eleven attributes are required, and reading stops at the first one missing. The values
    // are collected in a local, so an incomplete element leaves the look's text properties
    // untouched.
    const bool complete = GetFloatAttribute(attributes, "TextLeftRel", text.leftRel) &&
                          GetIntAttribute(attributes, "TextLeftAbs", text.leftAbs) &&
                          GetFloatAttribute(attributes, "TextRightRel", text.rightRel) &&
                          GetIntAttribute(attributes, "TextRightAbs", text.rightAbs) &&
                          GetFloatAttribute(attributes, "TextHAlign", text.hAlign) &&
                          GetFloatAttribute(attributes, "TextTopRel", text.topRel) &&
                          GetIntAttribute(attributes, "TextTopAbs", text.topAbs) &&
                          GetFloatAttribute(attributes, "TextBottomRel", text.bottomRel) &&
                          GetIntAttribute(attributes, "TextBottomAbs", text.bottomAbs) &&
                          GetFloatAttribute(attributes, "TextVAlign", text.vAlign) &&
                          GetAttribute(attributes, "TextForegroundPart", foreground);
    if (!complete)
        return;
    // The foreground part must already be defined; if it is not found, the text measures read
    // above are dropped with it.
    RCPtr<LVisualPartDescriptor> part = FindPart(foreground);
    if (part)
        mCurrentLook->SetTextProperties(text, part);
}

void LControlFactory::StartNonClientPart(const XMLAttributes& attributes)
{
    if (!mCurrentLook)
        return;
    WideString name;
    if (!GetAttribute(attributes, "Name", name))
        return;
    RCPtr<LVisualPartDescriptor> part = FindPart(name);
    if (!part)
        return;
    // Here each offset is optional, and its mask bit records that it was given. An offset written
    // as 0 therefore still counts as set.
    DockedPlacement placement;
    if (GetIntAttribute(attributes, "OffsetLeft", placement.offsetLeft))
        placement.offsetMask |= kDockedOffsetLeft;
    if (GetIntAttribute(attributes, "OffsetTop", placement.offsetTop))
        placement.offsetMask |= kDockedOffsetTop;
    if (GetIntAttribute(attributes, "OffsetRight", placement.offsetRight))
        placement.offsetMask |= kDockedOffsetRight;
    if (GetIntAttribute(attributes, "OffsetBottom", placement.offsetBottom))
        placement.offsetMask |= kDockedOffsetBottom;
    GetIntAttribute(attributes, "Width", placement.width);
    GetIntAttribute(attributes, "Height", placement.height);
    // For the size the value decides, not the attribute's presence: a width or height of 0 or less
    // counts as not given.
    placement.hasWidth = placement.width > 0;
    placement.hasHeight = placement.height > 0;
    mCurrentLook->AddDockedPart(LDockedPart::Create(part, placement));
}

// Defines a list and hands it to the open skin. The list is stored even when GetOpenSkin returns
// null, so a skin that is not being built does not hide its lists from others.
void LControlFactory::StartLookList(const XMLAttributes& attributes)
{
    WideString name;
    int32_t count = 0;
    if (!GetAttribute(attributes, "Name", name) || !GetIntAttribute(attributes, "NumLooks", count))
        return;
    // Asked for after the attributes have been checked, because the call may replace a shared skin
    // with a copy.
    LSkinDescriptor* skin = GetOpenSkin();
    auto found = mLookLists.find(name);
    if (found != mLookLists.end())
    {
        // The list stays as first defined; its entries here are ignored.
        if (skin != nullptr)
            skin->SetLookList(found->second);
        // With no current list, StartLookListEntry ignores the entries that follow, so a second
        // definition cannot change a list already in use.
        mCurrentLookList = nullptr;
        return;
    }
    // A negative count becomes 0 and a large one kMaxLooksPerList, which makes the cast to
    // unsigned below exact and bounds what one element can allocate.
    count = std::clamp(count, int32_t(0), kMaxLooksPerList);
    RCPtr<LLookList> list = LLookList::Create(unsigned(count));
    list->SetName(name);
    mCurrentLookList = list;
    mLookLists.emplace(name, list);
    // Records where the list was defined, for FindLookListSoFar. mOrdinal already counts this
    // element, hence the - 1.
    mLookListSerials[name] = mFirstSerial + mOrdinal - 1;
    if (skin != nullptr)
        skin->SetLookList(list);
}

void LControlFactory::StartLookListEntry(const XMLAttributes& attributes)
{
    // mCurrentLookList is null after a list that was already defined, and its entries end here.
    if (!mCurrentLookList)
        return;
    WideString name;
    int32_t index = 0;
    if (!GetAttribute(attributes, "Name", name) || !GetPlainInt(attributes, "Index", index))
        return;
    RCPtr<LLookDescriptor> look = FindLook(name);
    // The look must be defined before the entry. The index is checked while still signed, so -1 is
    // refused instead of becoming a huge unsigned position.
    if (!look || index < 0 || index >= mCurrentLookList->GetCount())
        return;
    // GetItem gives the slot itself, so this assignment fills it. A repeated index replaces the
    // earlier look, and slots that get none are what WatchImagesOf skips as null.
    mCurrentLookList->GetItem(unsigned(index)) = look;
}

// ---------------------------------------------------------------------------
// Skins

void LControlFactory::StartSkin(const XMLAttributes& attributes)
{
    // One element name has two roles: with no control open it starts a whole skin with its root
    // descriptor, and inside a SubControl it gives that control its look list and font.
    if (mWaitingDepth > 0)
        return; // the skin of a control not built
    const char* nameText = attributes.Find("Name");
    const WideString skinName = nameText != nullptr ? mValueCache.Get(nameText) : WideString();

    // mCurrentControl is null before the first skin and after EndSkin has closed one, so this Skin
    // starts a new entry in the set.
    if (!mCurrentControl)
    {
        RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(skinName);
        // A whole skin: its root descriptor stands for the application.
        RCPtr<LControlDescriptor> root =
            LControlDescriptor::Create(u"Application", mApplicationName, nullptr);
        // The root becomes the open control, and the SubControls that follow are attached to it or
        // counted under it. The skin set holds it as well, so it outlives the reading.
        mCurrentControl = root;
        mSkinSet.AddItem(root);
        mCurrentSkinIndex = mSkinSet.GetCount() - 1;
        SkinRecord record;
        if (mSource)
        {
            // The chooser is asked once, at the first skin that needs the answer, and its index is
            // kept for the next ones. Without a chooser the index is -1, which no skin has, so
            // each skin read with a source waits.
            if (!mSkinChosen)
            {
                mSkinChosen = true;
                mChosenSkin = mSkinChooser ? mSkinChooser() : -1;
            }
            // What BuildSkin needs to read this skin again as it was met: the source, the
            // element's place in it, and the two locales in force at this point.
            record.source = mSource;
            record.ordinal = mOrdinal - 1;
            record.fontLocale = mFontLocale;
            record.stringLocale = mStringLocale;
            // The chosen skin is built right away and the others wait. If skin 2 is chosen, skins
            // 0 and 1 are recorded as waiting and skin 2 is not.
            record.waiting = mCurrentSkinIndex != mChosenSkin;
        }
        mSkinWaits = record.waiting;
        if (record.waiting)
            mWaitingRootOrdinal = mOrdinal - 1;
        mWaitingDepth = 0;
        // Keeps a record's index equal to its skin's index. With this skin the fourth in the set,
        // the records are brought to 3 entries and the new one lands at index 3, even if earlier
        // skins left none.
        mSkinRecords.resize(size_t(mSkinSet.GetCount() - 1));
        mSkinRecords.push_back(std::move(record));
        // The root's font is read from the Skin element itself, since it has no SubControl to
        // carry one. Each part is set only if given.
        WideString face;
        if (GetAttribute(attributes, "FontName", face))
            skin->SetFontName(face);
        float size = 0;
        if (GetFloatAttribute(attributes, "FontSize", size))
            skin->SetFontSize(size);
        int32_t style = -1;
        if (GetIntAttribute(attributes, "FontStyle", style))
            skin->SetFontStyle(style);
        // Translations belong to one skin; those of the skin before must not reach the fonts of
        // this one.
        mFontTranslations.clear();
        root->SetSkin(skin);
        return;
    }

    // The open control's own skin, with the font of its SubControl.
    RCPtr<LLookList> lookList;
    // The list must be defined before this element; a name not found leaves the control's skin
    // without a look list.
    if (const char* lookListName = attributes.Find(kLookList))
        lookList = FindLookListByText(lookListName);
    // The watcher is told of images only for skins being built. A waiting skin reaches this when
    // BuildSkin reads it again with mSkinWaits off.
    if (lookList && mImageWatcher && !mSkinWaits)
        WatchImagesOf(*lookList);
    // Hashes the raw attribute text, with a missing name counted as empty, to match skinName
    // above.
    const uint32_t nameHash = XMLAttributes::HashText(nameText != nullptr ? nameText : "");
    // The pending font was left by ReadPendingFont for the SubControl that encloses this Skin, so
    // that element must have been read just before.
    mCurrentControl->SetSkin(SharedSkin(skinName, nameHash, lookList, TranslateFontName(mPendingFontName)));
}

void LControlFactory::SetImageWatcher(ImageWatcher watcher)
{
    // The lists and images seen so far are forgotten with the old watcher, so the new one is told
    // of them again when they are next used.
    mImageWatcher = std::move(watcher);
    mWatchedLookLists.clear();
    mWatchedImages.clear();
}

// Walks a list down to its image files: each look's client part, docked parts and text foreground,
// and for each part its image and mask. The caller has checked that a watcher is set.
void LControlFactory::WatchImagesOf(const LLookList& list)
{
    // A few dozen lists serve every control: each is looked through once.
    if (std::find(mWatchedLookLists.begin(), mWatchedLookLists.end(), &list) != mWatchedLookLists.end())
        return;
    mWatchedLookLists.push_back(&list);
    auto watchPart = [this](const LVisualPartDescriptor* part) {
        if (part == nullptr)
            return;
        WatchImage(part->GetImage());
        WatchImage(part->GetMask());
    };
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        // An index that no entry filled is null and is passed over.
        const LLookDescriptor* look = list.GetItem(unsigned(i)).Get();
        if (look == nullptr)
            continue;
        if (const LDockedPart* client = look->GetClientPart().Get())
            watchPart(client->GetPart().Get());
        const DockedPartArray& docked = look->GetDockedParts();
        for (int32_t d = 0; d < docked.GetCount(); ++d)
        {
            if (const LDockedPart* part = docked.GetItem(unsigned(d)).Get())
                watchPart(part->GetPart().Get());
        }
        watchPart(look->GetTextForegroundPart().Get());
    }
}

// Files are compared by name alone, so ten parts cut from one image file give one call.
void LControlFactory::WatchImage(const ImageRect& image)
{
    if (image.IsEmpty() ||
        std::find(mWatchedImages.begin(), mWatchedImages.end(), image.file) != mWatchedImages.end())
        return;
    // Noted before the call, so a file whose watcher call throws is not tried again for the next
    // part that uses it.
    mWatchedImages.push_back(image.file);
    try
    {
        mImageWatcher(image.file);
    }
    catch (...)
    {
        // The watcher only gets ahead of the images; the skin is read all
        // the same.
    }
}

namespace
{

// Texts from mValueCache often share their storage, so equal pointers settle most matches without
// comparing characters; separate storage still falls back to the full comparison.
bool SameElementText(const WideString& a, const WideString& b)
{
    return a.GetData() == b.GetData() || a == b;
}

// Unlike ==, this keeps 0.0 and -0.0 apart and lets a NaN match itself. Copying the bytes avoids
// reading a float through a pointer of another type.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Returns the pooled skin with the same name, look list and pending font, or makes one. The result
// may be shared, so changes to it must go through GetOpenSkin.
RCPtr<LSkinDescriptor> LControlFactory::SharedSkin(const WideString& name, uint32_t nameHash,
                                                   const RCPtr<LLookList>& lookList, const WideString& fontName)
{
    // Sizes compare by their bits: a skin answers exactly what its own
    // would have.  Font names are rare: they count in the comparison only.
    size_t hash = reinterpret_cast<uintptr_t>(lookList.Get());
    // Size and style share one field: size 12 has the bits 0x41400000 in the upper half, and style
    // -1 becomes 0xFFFFFFFF in the lower. The cast to uint32_t matters, since a sign-extended -1
    // would overwrite the size. The two flags make 0 to 3, for example 2 for inherits without
    // relative.
    for (const uint64_t field :
         {uint64_t(nameHash), uint64_t(Bits(mPendingFontSize)) << 32 | uint32_t(mPendingFontStyle),
          uint64_t(mPendingFontInherits) << 1 | uint64_t(mPendingFontSizeIsRelative)})
        hash = (hash ^ field) * 0x100000001b3ull;
    // Different skins may have the same hash, so the range can hold several entries and each is
    // compared field by field. A collision costs time but never gives a wrong skin.
    const auto [first, last] = mSkinPool.equal_range(hash);
    for (auto it = first; it != last; ++it)
    {
        const LSkinDescriptor& skin = *it->second;
        if (skin.GetLookList().Get() == lookList.Get() && Bits(skin.GetFontSize()) == Bits(mPendingFontSize) &&
            skin.GetFontStyle() == mPendingFontStyle && skin.GetFontInherits() == mPendingFontInherits &&
            skin.GetFontSizeIsRelative() == mPendingFontSizeIsRelative && SameElementText(skin.GetName(), name) &&
            SameElementText(skin.GetFontName(), fontName))
            return it->second;
    }
    RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(name);
    skin->SetFontName(fontName);
    skin->SetFontSize(mPendingFontSize);
    skin->SetFontStyle(mPendingFontStyle);
    skin->SetFontInherits(mPendingFontInherits);
    skin->SetFontSizeIsRelative(mPendingFontSizeIsRelative);
    if (lookList)
        skin->SetLookList(lookList);
    // The pool's own reference is what raises the count above 1 and makes GetOpenSkin copy before
    // a change.
    mSkinPool.emplace(hash, skin);
    return skin;
}

// Called at the end of nested Skins as well as whole ones. While a SubControl of a waiting skin is
// open, the Skin that ends is that control's.
void LControlFactory::EndSkin()
{
    if (mWaitingDepth > 0)
        return;
    if (!mCurrentControl || mCurrentSkinIndex < 0 || mCurrentSkinIndex >= mSkinSet.GetCount())
        return;
    // Only at the root does the end close the whole skin; for a nested Skin the current control is
    // another one and stays open. After closing, a SubControl throws until the next Skin starts.
    if (mSkinSet.GetItem(unsigned(mCurrentSkinIndex)).Get() == mCurrentControl.Get())
        mCurrentControl = nullptr;
}

void LControlFactory::StartFontXLat(const XMLAttributes& attributes)
{
    // Only in the locale the string tables were taken in (none before any
    // were read).
    if (mStringLocale == kNoStringLocale || mFontLocale != mStringLocale)
        return;
    WideString name;
    WideString translation;
    GetAttribute(attributes, "Name", name);
    GetAttribute(attributes, "XLat", translation);
    // emplace keeps the first translation given for a name.
    mFontTranslations.emplace(name, translation);
    LSkinDescriptor* skin = GetOpenSkin();
    // The open skin got its font before this translation was known, so it is corrected here. Skins
    // that come later are translated as StartSkin makes them.
    if (skin != nullptr && skin->GetFontName() == name)
        skin->SetFontName(translation);
}

// Gives controls with equal fields one common descriptor. The hash narrows the search and
// HasSameFields decides.
RCPtr<LLayoutDescriptor> LControlFactory::SharedLayout(const LLayoutDescriptor& fields)
{
    const size_t hash = fields.HashFields();
    const auto [first, last] = mLayoutPool.equal_range(hash);
    for (auto it = first; it != last; ++it)
    {
        if (it->second->HasSameFields(fields))
            return it->second;
    }
    // fields is the reader's scratch layout, which the next control overwrites, so the pool must
    // keep a copy.
    RCPtr<LLayoutDescriptor> layout = fields.Clone();
    mLayoutPool.emplace(hash, layout);
    return layout;
}

// Takes one of three ways: in a waiting skin the control is only checked and counted, with layout
// text met before it gets the known layout, and otherwise its attributes are parsed. Each way ends
// in ReadPendingFont, because a nested Skin may follow.
void LControlFactory::StartSubControl(const XMLAttributes& attributes)
{
    static constexpr const char* kFunction = "SV::LControlFactory::XMLStartElement";
    // Not initialized here: the waiting branch collects from the short table, so it must read
    // nothing beyond kFontStyle.
    SubControlValues values;
    if (mSkinWaits)
        kWaitingSubControlNames.Collect(attributes, values.data());
    else
        kSubControlNames.Collect(attributes, values.data());
    const char* typeText = values[kClass];
    const char* nameText = values[kName];
    if (typeText == nullptr || nameText == nullptr)
        SV_THROW_RUNTIME_ERROR("Bad Subcontrol Element", kFunction);
    // A SubControl belongs inside a skin; outside one (before any Skin, after
    // the skin closed or after LookLists) it has no parent to go to.
    if (!mCurrentControl)
        SV_THROW_RUNTIME_ERROR("SubControl outside a Skin", kFunction);
    // Counts the new control's level. Under the root the loop does not run and the depth is 1; one
    // level further down it is 2.
    int32_t depth = 1;
    for (const LControlDescriptor* ancestor = mCurrentControl->GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
        ++depth;
    // In a waiting skin mCurrentControl stays at the root while open controls are merely counted.
    // With two of them open the new one is at 1 + 2 = 3, as it would be if built.
    depth += mWaitingDepth;
    if (depth > kMaxControlDepth)
        SV_THROW_RUNTIME_ERROR("SubControl nested too deep", kFunction);
    if (mSkinWaits)
    {
        // Checked as if built; built when the skin is first asked for.
        ++mWaitingDepth;
        ReadPendingFont(values.data());
        return;
    }

    // Class names recur, and so do control names (in other panels, and as
    // the names of the controls' skins): the descriptors share their text.
    const WideString typeName = mValueCache.Get(typeText);
    const WideString name = mValueCache.Get(nameText);
    LControlDescriptor* parent = mCurrentControl.Get();
    RCPtr<LControlDescriptor> control = LControlDescriptor::Create(typeName, name, parent);
    // AddChild gives the parent its hold on the control, which keeps it alive once mCurrentControl
    // moves on.
    parent->AddChild(control);
    mCurrentControl = control;

    // Tab stop and visibility count only below the top level.
    const bool topLevel = parent->GetTypeName() == u"Application";
    // The layout is read from its attributes' text: text met before gives
    // the layout it gave then.
    const bool useText = LayoutTextsPay();
    std::string& text = mLayoutText;
    if (useText)
    {
        // The first letter is part of the key because the same attributes give another layout at
        // the top level, where TabStop and IsVisible are not read.
        text.assign(1, topLevel ? 'T' : 'N');
        for (size_t i = 0; i < kSubControlAttributeCount; ++i)
        {
            if (values[i] != nullptr && IsLayoutAttribute(i))
            {
                // Each value follows a letter for its place and ends with a zero byte. Below the
                // top level, ClipToParent="True" and XPositionAbs="10" give N, C, True, zero, T,
                // 10, zero (places 2 and 19). Without the letter or the end mark, different
                // attributes could run together into the same key.
                text += char('A' + i);
                text += values[i];
                text += '\0';
            }
        }
        const auto known = mLayoutsByText.find(std::string_view(text));
        if (known != mLayoutsByText.end())
        {
            ++mLayoutTextHits;
            control->SetLayoutDescriptor(known->second);
            // The key leaves the font out, so it must be read even when the layout is already
            // known.
            ReadPendingFont(values.data());
            return;
        }
        ++mLayoutTextMisses;
    }

    LLayoutDescriptor& layout = *mLayoutFields;
    // The scratch layout still holds the previous control's fields; without the reset, attributes
    // missing here would keep that control's values.
    layout.ResetFields();
    ReadBool(values[kClipToParent], layout.mClipToParent);
    ReadPlainInt(values[kZOrder], layout.mZOrder);
    if (!topLevel)
        ReadPlainInt(values[kTabStop], layout.mTabStop);
    if (values[kLayoutOrder] != nullptr)
        layout.mLayoutOrder = ParseIntAttribute(values[kLayoutOrder]);
    if (!topLevel)
        ReadBool(values[kIsVisible], layout.mIsVisible);
    ReadLayoutAxis(values.data() + kFirstAxisAttribute, mValueCache, 0, layout);
    // The Y values start 14 places after those of X, at 29.
    ReadLayoutAxis(values.data() + kFirstAxisAttribute + kAxisAttributeCount, mValueCache, 1, layout);
    if (const char* decoration = values[kTextDecoration])
        layout.mTextDecoration = mValueCache.Get(decoration);
    // "Wrap" counts for X only. The same word for Y, read below, gives a clip, as does other text.
    if (const char* overflow = values[kTextOverflowXType])
        layout.mTextOverflowX = Is(overflow, "Expand") ? kTextOverflowExpand
                                : Is(overflow, "Wrap") ? kTextOverflowWrap
                                                       : kTextOverflowClip;
    if (const char* overflow = values[kTextOverflowYType])
        layout.mTextOverflowY = Is(overflow, "Expand") ? kTextOverflowExpand : kTextOverflowClip;
    // Different texts can mean the same layout, for instance a default written out and one left
    // out. SharedLayout joins them by their fields, and the text then leads straight to the shared
    // descriptor.
    RCPtr<LLayoutDescriptor> shared = SharedLayout(layout);
    if (useText)
        mLayoutsByText.emplace(text, shared);
    control->SetLayoutDescriptor(shared);
    ReadPendingFont(values.data());
}

void LControlFactory::PassOverWaitingBody(const SkinBody& body)
{
    // What reading the body would leave behind: the last parameter list's
    // table, which a control not built keeps no hold on.  (The last
    // control's font is read again by the next control before any skin
    // takes it.)
    if (body.hasParameterList)
        mCurrentCreateParams = LStringTable::Create();
}

// Sets every pending field, given or not, so that a control never takes over the font of the one
// read before it.
void LControlFactory::ReadPendingFont(const char* const* values)
{
    // The font goes to the control's nested Skin.
    mPendingFontInherits = false;
    ReadBool(values[kFontInheritsFromParent], mPendingFontInherits);
    mPendingFontSizeIsRelative = false;
    ReadBool(values[kFontSizeIsRelative], mPendingFontSizeIsRelative);
    mPendingFontName.Clear();
    if (const char* face = values[kFontName])
        mPendingFontName = mValueCache.Get(face);
    // A relative flag has no meaning without a size: FontSizeIsRelative="True" with no FontSize
    // ends as size 0 and not relative.
    if (const char* size = values[kFontSize])
        mPendingFontSize = ParseFloatAttribute(size);
    else
    {
        mPendingFontSize = 0;
        mPendingFontSizeIsRelative = false;
    }
    // -1 stays when no style is given.
    mPendingFontStyle = -1;
    if (values[kFontStyle] != nullptr)
        mPendingFontStyle = ParseIntAttribute(values[kFontStyle]);
}

void LControlFactory::EndSubControl()
{
    // Mirrors the count raised in StartSubControl. No descriptor was made, so there is nothing to
    // sort and mCurrentControl is already the root.
    if (mWaitingDepth > 0)
    {
        --mWaitingDepth;
        return;
    }
    if (!mCurrentControl)
        return;
    // Sorted once at the end, when the last child has been added.
    mCurrentControl->SortChildren();
    // The parent is alive: it holds this control, and is itself held by its
    // parent or by the skin set.
    mCurrentControl = mCurrentControl->GetParent();
}

void LControlFactory::StartCreateParamList()
{
    // A new table each time, not a cleared one: the previous table may already belong to a
    // control.
    mCurrentCreateParams = LStringTable::Create();
}

void LControlFactory::EndCreateParamList()
{
    if (mWaitingDepth > 0 || (mReplay != ReplayStage::kNone && mCurrentControl == mReplayRoot))
        return; // a control not built, or a root whose list the first reading gave
    // The control gets the table itself and mCurrentCreateParams keeps pointing to it, so a
    // parameter read after the list's end still reaches this control.
    if (mCurrentControl)
        mCurrentControl->SetCreateParams(mCurrentCreateParams);
}

void LControlFactory::StartCreateParam(const XMLAttributes& attributes)
{
    // Without an ID no parameter is opened, and mInCreateParam is left as it was.
    if (GetAttribute(attributes, "ID", mCurrentId))
    {
        mInCreateParam = true;
        mCreateParamFirstText = true;
    }
}

void LControlFactory::EndCreateParam()
{
    mInCreateParam = false;
}

// ---------------------------------------------------------------------------
// Skins on demand

void LControlFactory::SetSkinsOnDemand(bool onDemand, SkinChooser chooser)
{
    // Neither setting touches skins already read. The chooser runs later, when StartSkin meets the
    // first skin that has a source.
    mSkinsOnDemand = onDemand;
    mSkinChooser = std::move(chooser);
}

// False for an index outside the set. A skin beyond the end of the records was never set to wait,
// so it counts as built.
bool LControlFactory::IsSkinBuilt(int32_t index) const noexcept
{
    if (index < 0 || index >= mSkinSet.GetCount())
        return false;
    return size_t(index) >= mSkinRecords.size() || !mSkinRecords[size_t(index)].waiting;
}

// Builds a waiting skin by reading its document a second time and replaying the elements that
// belong to it. The root descriptor made by the first reading is kept and filled, so pointers to
// it stay good.
SVRESULT LControlFactory::BuildSkin(int32_t index)
{
    if (index < 0 || index >= mSkinSet.GetCount())
        return E_INVALIDARG;
    // A skin already built is a success. While a parser is running a waiting skin cannot be built,
    // since the replay uses the same reader state; it stays waiting, and a later call can still
    // succeed.
    if (IsSkinBuilt(index) || mParser != nullptr)
        return IsSkinBuilt(index) ? S_OK : E_FAIL;
    // Cleared before the work starts, so IsSkinBuilt is true from here on even if the reading
    // fails, and a later call returns S_OK without another try.
    SkinRecord& record = mSkinRecords[size_t(index)];
    // One try only: what cannot be read now is not read later either.
    record.waiting = false;
    // A reference of its own keeps the source alive to the end of the call.
    const std::shared_ptr<const SkinSource> source = record.source;

    Document document;
    try
    {
        SVRESULT ignored = S_OK;
        if (!ReadDocument(source->path, document, ignored))
            return E_FAIL;
    }
    catch (...)
    {
        return E_FAIL;
    }
    // The recorded ordinal and serials fit only the very same text. The size is compared for each
    // source, the content hash only for those that are not resources.
    const bool same =
        document.size == source->size &&
        (source->resource ||
         std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(document.data),
                                                        document.size)) == source->hash);
    SVRESULT result = same ? S_OK : E_FAIL;
    if (same)
    {
        // The reader's state as the last document left it comes back after.
        RCPtr<LControlDescriptor> control = mCurrentControl;
        const int32_t skinIndex = mCurrentSkinIndex;
        RCPtr<LLookDescriptor> look = mCurrentLook;
        RCPtr<LLookList> lookList = mCurrentLookList;
        RCPtr<LStringTable> createParams = mCurrentCreateParams;
        const bool inCreateParam = mInCreateParam;
        const bool createParamFirstText = mCreateParamFirstText;
        const WideString id = mCurrentId;
        const bool insideLooks = mInsideLooks;
        const bool stringTableMode = mStringTableMode;
        const WideString fontName = mPendingFontName;
        const float fontSize = mPendingFontSize;
        const int32_t fontStyle = mPendingFontStyle;
        const bool fontInherits = mPendingFontInherits;
        const bool fontSizeIsRelative = mPendingFontSizeIsRelative;
        // Moved, not copied; the map is cleared below because a moved-from container has no
        // promised content.
        FontTranslationMap translations = std::move(mFontTranslations);
        const int32_t fontLocale = mFontLocale;
        const int32_t stringLocale = mStringLocale;
        // The replay may set an error of its own; the caller goes on seeing the one from the last
        // document.
        const WideString errorText = mLastErrorText;
        const int32_t errorLine = mLastErrorLine;
        const uint64_t firstSerial = mFirstSerial;

        mStringTableMode = false;
        mCurrentControl = nullptr;
        // EndSkin compares the open control with the skin at this index, which is how the replay
        // notices the end of the skin's root.
        mCurrentSkinIndex = index;
        mCurrentLook = nullptr;
        mCurrentLookList = nullptr;
        mCurrentCreateParams = nullptr;
        mInCreateParam = false;
        mInsideLooks = false;
        mFontTranslations.clear();
        // The locales in force where the skin began, so that StartFontXLat accepts and refuses the
        // same translations as in the first reading.
        mFontLocale = record.fontLocale;
        mStringLocale = record.stringLocale;
        // With the source's first serial, positions in the replay compare correctly with those in
        // mLookListSerials.
        mFirstSerial = source->firstSerial;
        // The stage, the ordinal and the root must be set before ParseDocument starts, because the
        // element handlers go by them.
        mReplay = ReplayStage::kBefore;
        mReplayOrdinal = record.ordinal;
        mReplayRoot = mSkinSet.GetItem(unsigned(index));
        try
        {
            // A failure stops here as it stopped the first reading; what
            // was built before it stays.
            ParseDocument(document.data, document.size);
        }
        catch (...)
        {
            result = E_FAIL;
        }
        // Reached after a throw as well, so the reader never stays in replay and its earlier state
        // is put back either way.
        mReplay = ReplayStage::kNone;
        mReplayRoot = nullptr;

        mCurrentControl = control;
        mCurrentSkinIndex = skinIndex;
        mCurrentLook = look;
        mCurrentLookList = lookList;
        mCurrentCreateParams = createParams;
        mInCreateParam = inCreateParam;
        mCreateParamFirstText = createParamFirstText;
        mCurrentId = id;
        mInsideLooks = insideLooks;
        mStringTableMode = stringTableMode;
        mPendingFontName = fontName;
        mPendingFontSize = fontSize;
        mPendingFontStyle = fontStyle;
        mPendingFontInherits = fontInherits;
        mPendingFontSizeIsRelative = fontSizeIsRelative;
        mFontTranslations = std::move(translations);
        mFontLocale = fontLocale;
        mStringLocale = stringLocale;
        mLastErrorText = errorText;
        mLastErrorLine = errorLine;
        mFirstSerial = firstSerial;
    }
    // Done whether or not the text matched, and only after the parser has finished with it.
    if (source->resource)
        Platform::ReleaseReadOnlyPages(document.data, document.size);
    return result;
}

// From here on the elements belong to the wanted skin. The root from the first reading becomes the
// open control, and with mSkinWaits off StartSubControl builds the controls it merely counted
// before.
void LControlFactory::BeginReplay()
{
    mReplay = ReplayStage::kBuilding;
    mSkipRootElement = false;
    mCurrentControl = mReplayRoot;
    mWaitingDepth = 0;
    mSkinWaits = false;
}

void LControlFactory::ReplayStartElement(std::string_view element, const XMLAttributes& attributes)
{
    // In this stage the skin is closed and mCurrentControl is null, so elements that need an open
    // control must not be handled.
    if (mReplay == ReplayStage::kAfter)
    {
        // Create parameters outside a list still go to the last list read;
        // the next list ends what can reach this skin.
        if (element == "CreateParamList")
            StopParser();
        else if (element == "CreateParam")
            StartCreateParam(attributes);
        return;
    }

    // Taken before the handlers run, since StartSubControl moves mCurrentControl.
    const bool rootLevel = mCurrentControl == mReplayRoot;
    if (element == "SubControl")
        StartSubControl(attributes);
    else if (element == "Skin")
    {
        // A Skin directly under the root was dealt with in the first reading. Deeper down a
        // control is open, so StartSkin takes its branch for a control's own skin.
        if (!rootLevel)
            StartSkin(attributes);
    }
    else if (element == "CreateParam")
        StartCreateParam(attributes);
    else if (element == "CreateParamList")
        StartCreateParamList();
    else if (element == "LookList")
    {
        // The list itself was read the first time: only where it goes.
        WideString name;
        int32_t count = 0;
        // No list is open for entries during a replay, so the looks read the first time stay as
        // they are.
        mCurrentLookList = nullptr;
        if (!GetAttribute(attributes, "Name", name) || !GetIntAttribute(attributes, "NumLooks", count))
            return;
        // FindLookList is used and not FindLookListSoFar: a list defined by this very element has
        // the current serial and would be hidden by the >= test there. At the root level
        // GetOpenSkin gives null, and the root keeps the list it has.
        if (LSkinDescriptor* skin = GetOpenSkin())
            skin->SetLookList(FindLookList(name));
    }
    else if (element == "FontXLat")
        StartFontXLat(attributes);
    else if (element == "FontLocale")
        GetIntAttribute(attributes, "LCID", mFontLocale);
    else if (element == "LookLists")
        mCurrentControl = nullptr;
    // The drawing material was read the first time.
    if (!mCurrentControl)
        mReplay = ReplayStage::kAfter;
}

void LControlFactory::ReplayEndElement(std::string_view element)
{
    // A parameter opened after the skin's end must still be closed, or later text would be taken
    // as part of it.
    if (mReplay == ReplayStage::kAfter)
    {
        if (element == "CreateParam")
            EndCreateParam();
        return;
    }
    // The result is not needed, since elements without work at their end are simply passed over.
    // EndSkin may clear mCurrentControl here, which moves the replay to its last stage.
    EndBuildingElement(element);
    if (!mCurrentControl)
        mReplay = ReplayStage::kAfter;
}

// Returns true when the element is one of the four that end something here, and false to tell the
// caller that nothing was done.
bool LControlFactory::EndBuildingElement(std::string_view element)
{
    if (element == "SubControl")
        EndSubControl();
    else if (element == "Skin")
        EndSkin();
    else if (element == "CreateParam")
        EndCreateParam();
    else if (element == "CreateParamList")
        EndCreateParamList();
    else
        return false;
    return true;
}

} // namespace SV
