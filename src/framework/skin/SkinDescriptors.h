// The drawing material of a skin document, as the skin reader builds it:
// colorizers, visual parts, parts docked on looks, looks and look lists.
//
//   LColorizer             a fill colour or a colour gradient
//   LVisualPartDescriptor  one drawable piece: a rectangle of an image file, or
//                          a colour fill, with a size and a resize rule
//   LDockedPart            a part placed on a look, with its offsets and size
//   LLookDescriptor        a client part, docked parts and the label placement
//   LLookList              the numbered looks a control can show
//
// The control factory owns every descriptor it reads and never changes one
// after the document is read (apart from the visual part a part descriptor
// builds on first use); controls share them through counted references.
#pragma once

#include "framework/containers/LRCPtrArray.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/RGBAColor.h"

#include <cstdint>

namespace SV
{

class LVisualPart;

// How a colorizer fills: ColorType attribute "SolidFill" (or any other
// text), "LinearGradient", "RadialGradient".
enum ColorType : int32_t
{
    kColorTypeSolid = 0,
    kColorTypeLinearGradient = 1,
    kColorTypeRadialGradient = 2,
};

// How a part's image fills a rectangle: "Stretch" (or any other text),
// "Tile", "Center".
enum ResizeType : int32_t
{
    kResizeStretch = 0,
    kResizeTile = 1,
    kResizeCenter = 2,
};

// ---------------------------------------------------------------------------

class LColorizer : public virtual LRefCountedObject
{
public:
    LColorizer(const WideString& name, int32_t colorType, const RGBAColor& color, const RGBAColor& endColor,
               float startX, float startY, float endX, float endY);

    static RCPtr<LColorizer> Create(const WideString& name, int32_t colorType, const RGBAColor& color,
                                    const RGBAColor& endColor = RGBAColor(), float startX = 0,
                                    float startY = 0, float endX = 0, float endY = 0);

    // The name.
    WideString ToString() const override { return mName; }

    const WideString& GetName() const noexcept { return mName; }
    int32_t GetColorType() const noexcept { return mColorType; }
    // The fill colour, or the gradient's start colour.
    const RGBAColor& GetColor() const noexcept { return mColor; }
    // The gradient's end colour; all zero for a solid fill.
    const RGBAColor& GetEndColor() const noexcept { return mEndColor; }
    float GetStartX() const noexcept { return mStartX; }
    float GetStartY() const noexcept { return mStartY; }
    float GetEndX() const noexcept { return mEndX; }
    float GetEndY() const noexcept { return mEndY; }

protected:
    ~LColorizer() override = default;

private:
    WideString mName;
    int32_t mColorType;
    RGBAColor mColor;
    RGBAColor mEndColor;
    float mStartX;
    float mStartY;
    float mEndX;
    float mEndY;
};

// A rectangle of an image file.  The file is the full name with the
// factory's folder in front ("::" and the file name for a program resource);
// empty when there is no image.
struct ImageRect
{
    WideString file;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    ImageRect() = default;
    ImageRect(const WideString& f, int32_t px, int32_t py, int32_t w, int32_t h)
        : file(f), x(px), y(py), width(w), height(h)
    {
    }

    bool IsEmpty() const { return file.IsEmpty(); }
};

class LVisualPartDescriptor : public virtual LRefCountedObject
{
public:
    // The size is replaced by the image rectangle's size when the image file
    // is not empty.
    LVisualPartDescriptor(const WideString& name, const ImageRect& image, int32_t resizeType,
                          const RCPtr<LColorizer>& colorizer, int32_t width, int32_t height,
                          float colorizerAlpha, const ImageRect& mask);

    // A part drawn from an image; null when the image file is empty.
    static RCPtr<LVisualPartDescriptor> CreateWithImage(const WideString& name, const ImageRect& image,
                                                        int32_t resizeType,
                                                        const RCPtr<LColorizer>& colorizer,
                                                        float colorizerAlpha, const ImageRect& mask);
    // A part filled by its colorizer; null when the colorizer is null.
    static RCPtr<LVisualPartDescriptor> CreateWithoutImage(const WideString& name,
                                                           const RCPtr<LColorizer>& colorizer, int32_t width,
                                                           int32_t height, int32_t resizeType,
                                                           float colorizerAlpha, const ImageRect& mask);

    // The name.
    WideString ToString() const override { return mName; }

    const WideString& GetName() const noexcept { return mName; }
    const ImageRect& GetImage() const noexcept { return mImage; }
    int32_t GetWidth() const noexcept { return mWidth; }
    int32_t GetHeight() const noexcept { return mHeight; }
    int32_t GetResizeType() const noexcept { return mResizeType; }
    const RCPtr<LColorizer>& GetColorizer() const noexcept { return mColorizer; }
    // Multiplies the colorizer's alpha (1.0 unless the skin says otherwise).
    float GetColorizerAlpha() const noexcept { return mColorizerAlpha; }
    const ImageRect& GetMask() const noexcept { return mMask; }

    // The drawing object of this part, built on first use and then kept.
    // Defined with the visual parts, which also fill the cache below.
    RCPtr<LVisualPart> GetVisualPart();

    // The cache behind GetVisualPart: null until the visual part is built.
    const RCPtr<LRefCountedObject>& GetCachedVisualPart() const noexcept { return mVisualPart; }
    void SetCachedVisualPart(const RCPtr<LRefCountedObject>& visualPart)
    {
        mVisualPart = visualPart;
        mVisualPartAsPart = nullptr;
    }

protected:
    ~LVisualPartDescriptor() override;

private:
    WideString mName;
    ImageRect mImage;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mResizeType;
    RCPtr<LColorizer> mColorizer;
    float mColorizerAlpha;
    ImageRect mMask;
    RCPtr<LRefCountedObject> mVisualPart;
    // mVisualPart as a visual part, found once (null: not yet).
    LVisualPart* mVisualPartAsPart = nullptr;
};

// ---------------------------------------------------------------------------

// Which offsets of a docked part are given.
enum DockedOffsetBits : uint32_t
{
    kDockedOffsetLeft = 1,
    kDockedOffsetTop = 2,
    kDockedOffsetRight = 4,
    kDockedOffsetBottom = 8,
    kDockedOffsetAll = 15,
};

// Where a docked part sits on its look.
struct DockedPlacement
{
    uint32_t offsetMask = 0;
    int32_t offsetLeft = 0;
    int32_t offsetTop = 0;
    int32_t offsetRight = 0;
    int32_t offsetBottom = 0;
    bool hasWidth = false;
    int32_t width = 0;
    bool hasHeight = false;
    int32_t height = 0;
};

class LDockedPart : public virtual LRefCountedObject
{
public:
    LDockedPart(const RCPtr<LVisualPartDescriptor>& part, const DockedPlacement& placement);

    static RCPtr<LDockedPart> Create(const RCPtr<LVisualPartDescriptor>& part,
                                     const DockedPlacement& placement);

    const RCPtr<LVisualPartDescriptor>& GetPart() const noexcept { return mPart; }
    const DockedPlacement& GetPlacement() const noexcept { return mPlacement; }
    uint32_t GetOffsetMask() const noexcept { return mPlacement.offsetMask; }
    int32_t GetOffsetLeft() const noexcept { return mPlacement.offsetLeft; }
    int32_t GetOffsetTop() const noexcept { return mPlacement.offsetTop; }
    int32_t GetOffsetRight() const noexcept { return mPlacement.offsetRight; }
    int32_t GetOffsetBottom() const noexcept { return mPlacement.offsetBottom; }
    bool HasWidth() const noexcept { return mPlacement.hasWidth; }
    int32_t GetWidth() const noexcept { return mPlacement.width; }
    bool HasHeight() const noexcept { return mPlacement.hasHeight; }
    int32_t GetHeight() const noexcept { return mPlacement.height; }

    // The part descriptor's visual part, as a new counted reference.
    // Defined with the visual parts.
    RCPtr<LVisualPart> GetVisualPart() const;

protected:
    ~LDockedPart() override = default;

private:
    RCPtr<LVisualPartDescriptor> mPart;
    DockedPlacement mPlacement;
};

// Where a look puts its label: each edge is Abs + Rel x the look's width
// (left, right) or height (top, bottom); the alignments are 0 (left, top),
// 0.5 (centred) and 1 (right, bottom).
struct LookTextProperties
{
    float leftRel = 0;
    int32_t leftAbs = 0;
    float rightRel = 0;
    int32_t rightAbs = 0;
    float hAlign = 0;
    float topRel = 0;
    int32_t topAbs = 0;
    float bottomRel = 0;
    int32_t bottomAbs = 0;
    float vAlign = 0;
};

using DockedPartArray = RCPtrArray<LDockedPart, 4>;

class LLookDescriptor : public virtual LRefCountedObject
{
public:
    explicit LLookDescriptor(const WideString& name);

    static RCPtr<LLookDescriptor> Create(const WideString& name);

    // The name.
    WideString ToString() const override { return mName; }

    const WideString& GetName() const noexcept { return mName; }
    // The part that fills the control's inner area; null when none.
    const RCPtr<LDockedPart>& GetClientPart() const noexcept { return mClientPart; }
    // The parts docked to the edges, in document order.
    const DockedPartArray& GetDockedParts() const noexcept { return mDockedParts; }
    bool HasTextProperties() const noexcept { return mHasTextProperties; }
    const LookTextProperties& GetTextProperties() const noexcept { return mText; }
    float GetTextLeftRel() const noexcept { return mText.leftRel; }
    int32_t GetTextLeftAbs() const noexcept { return mText.leftAbs; }
    float GetTextRightRel() const noexcept { return mText.rightRel; }
    int32_t GetTextRightAbs() const noexcept { return mText.rightAbs; }
    float GetTextHAlign() const noexcept { return mText.hAlign; }
    float GetTextTopRel() const noexcept { return mText.topRel; }
    int32_t GetTextTopAbs() const noexcept { return mText.topAbs; }
    float GetTextBottomRel() const noexcept { return mText.bottomRel; }
    int32_t GetTextBottomAbs() const noexcept { return mText.bottomAbs; }
    float GetTextVAlign() const noexcept { return mText.vAlign; }
    // The part whose colour the label is drawn in.
    const RCPtr<LVisualPartDescriptor>& GetTextForegroundPart() const noexcept { return mTextForegroundPart; }

    // Used while the document is read.
    void SetClientPart(const RCPtr<LDockedPart>& part) { mClientPart = part; }
    void AddDockedPart(const RCPtr<LDockedPart>& part) { mDockedParts.AddItem(part); }
    void SetTextProperties(const LookTextProperties& text,
                           const RCPtr<LVisualPartDescriptor>& foregroundPart);

protected:
    ~LLookDescriptor() override;

private:
    WideString mName;
    RCPtr<LDockedPart> mClientPart;
    DockedPartArray mDockedParts;
    bool mHasTextProperties = false;
    LookTextProperties mText;
    RCPtr<LVisualPartDescriptor> mTextForegroundPart;
};

// Entry n is the look a control shows for look index n; entries may be null.
using LLookList = LRCPtrArray<LLookDescriptor>;

} // namespace SV
