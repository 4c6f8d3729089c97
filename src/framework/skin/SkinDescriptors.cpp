/*
 * Builds and releases the descriptors that hold a skin's drawing material. The static Create
 * functions hand out counted references, and those for visual parts return null when the part
 * would have nothing to draw from. Parts refer to a colorizer, docked parts wrap a part with its
 * placement, and looks collect docked parts. A look starts with only its name and is filled by its
 * setters afterwards, whereas the other descriptors get their material when constructed.
 */
#include "framework/skin/SkinDescriptors.h"

namespace SV
{

LColorizer::LColorizer(const WideString& name, int32_t colorType, const RGBAColor& color,
                       const RGBAColor& endColor, float startX, float startY, float endX, float endY)
    : mName(name), mColorType(colorType), mColor(color), mEndColor(endColor), mStartX(startX),
      mStartY(startY), mEndX(endX), mEndY(endY)
{
}

RCPtr<LColorizer> LColorizer::Create(const WideString& name, int32_t colorType, const RGBAColor& color,
                                     const RGBAColor& endColor, float startX, float startY, float endX,
                                     float endY)
{
    return RCPtr<LColorizer>(new LColorizer(name, colorType, color, endColor, startX, startY, endX, endY));
}

// ---------------------------------------------------------------------------

LVisualPartDescriptor::LVisualPartDescriptor(const WideString& name, const ImageRect& image,
                                             int32_t resizeType, const RCPtr<LColorizer>& colorizer,
                                             int32_t width, int32_t height, float colorizerAlpha,
                                             const ImageRect& mask)
    : mName(name), mImage(image), mWidth(width), mHeight(height), mResizeType(resizeType),
      mColorizer(colorizer), mColorizerAlpha(colorizerAlpha), mMask(mask)
{
    // The image rectangle wins over the size passed in: a 16 x 8 rectangle with a width of 100
    // still gives a part 16 wide and 8 high.
    if (!mImage.IsEmpty())
    {
        mWidth = mImage.width;
        mHeight = mImage.height;
    }
}

LVisualPartDescriptor::~LVisualPartDescriptor()
{
    // Reverse declaration order.
    mVisualPart = nullptr;
    mColorizer = nullptr;
}

RCPtr<LVisualPartDescriptor>
LVisualPartDescriptor::CreateWithImage(const WideString& name, const ImageRect& image, int32_t resizeType,
                                       const RCPtr<LColorizer>& colorizer, float colorizerAlpha,
                                       const ImageRect& mask)
{
    // Only the file name is tested, so a rectangle of zero width or height still makes a part.
    if (image.IsEmpty())
        return RCPtr<LVisualPartDescriptor>();
    return RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(
        name, image, resizeType, colorizer, image.width, image.height, colorizerAlpha, mask));
}

// Width and height come before resizeType here, but after it in the constructor. All three are
// int32_t, so a mixed-up order compiles without complaint.
RCPtr<LVisualPartDescriptor>
LVisualPartDescriptor::CreateWithoutImage(const WideString& name, const RCPtr<LColorizer>& colorizer,
                                          int32_t width, int32_t height, int32_t resizeType,
                                          float colorizerAlpha, const ImageRect& mask)
{
    if (!colorizer)
        return RCPtr<LVisualPartDescriptor>();
    // The empty ImageRect makes the constructor keep the given width and height.
    return RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(name, ImageRect(), resizeType, colorizer,
                                                                  width, height, colorizerAlpha, mask));
}

// ---------------------------------------------------------------------------

LDockedPart::LDockedPart(const RCPtr<LVisualPartDescriptor>& part, const DockedPlacement& placement)
    : mPart(part), mPlacement(placement)
{
}

// The part is stored without a check, so a null part yields a docked part whose GetPart is null.
RCPtr<LDockedPart> LDockedPart::Create(const RCPtr<LVisualPartDescriptor>& part,
                                       const DockedPlacement& placement)
{
    return RCPtr<LDockedPart>(new LDockedPart(part, placement));
}

// ---------------------------------------------------------------------------

LLookDescriptor::LLookDescriptor(const WideString& name) : mName(name) {}

// Releases the parts in the order in which the members would be destroyed anyway, last declared
// first.
LLookDescriptor::~LLookDescriptor()
{
    mTextForegroundPart = nullptr;
    mDockedParts.RemoveAll();
    mClientPart = nullptr;
}

RCPtr<LLookDescriptor> LLookDescriptor::Create(const WideString& name)
{
    return RCPtr<LLookDescriptor>(new LLookDescriptor(name));
}

// Each call replaces the whole placement and the foreground part together. The flag is never
// cleared again, so it tells a look given all-zero properties from one given none.
void LLookDescriptor::SetTextProperties(const LookTextProperties& text,
                                        const RCPtr<LVisualPartDescriptor>& foregroundPart)
{
    mText = text;
    mTextForegroundPart = foregroundPart;
    mHasTextProperties = true;
}

} // namespace SV
