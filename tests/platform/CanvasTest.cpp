// The platform canvas: sizes, state, pixel access and the image operations
// the renderer builds on.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelImage.h"

#include <gtest/gtest.h>

namespace SV::Platform
{
namespace SV_TEST_LOCAL
{

// Colours are 0xAARRGGBB. These three are opaque, so their straight and premultiplied values are
// the same and either getter can be compared with them.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;

TEST(CanvasTest, SizesAreAtLeastOnePixelAndBounded)
{
    struct Case
    {
        // Zero and negative sizes become 1 and a width of 40000 is cut to 16384. In the last case
        // the width is kept but the height comes out as 4096, so callers must read the size back
        // instead of assuming the one they asked for.
        int32_t w, h, expectedW, expectedH;
    } cases[] = {{0, 0, 1, 1}, {-4, 7, 1, 7}, {3, 2, 3, 2}, {40000, 1, 16384, 1}, {16384, 16384, 16384, 4096}};
    for (const Case& c : cases)
    {
        Canvas canvas(c.w, c.h);
        EXPECT_EQ(canvas.GetWidth(), c.expectedW);
        EXPECT_EQ(canvas.GetHeight(), c.expectedH);
        // Rows may be padded, so code walking the pixels has to step by the stride and not by
        // width * 4.
        EXPECT_GE(canvas.GetStride(), canvas.GetWidth() * 4);
        EXPECT_EQ(canvas.GetPixel(0, 0), 0u) << "a new canvas is transparent";
    }
}

TEST(CanvasTest, PremultiplyAndBack)
{
    struct Case
    {
        uint32_t straight, premultiplied, back;
    } cases[] = {
        {0xFFFF8001, 0xFFFF8001, 0xFFFF8001}, // opaque: unchanged
        {0x00FFFFFF, 0x00000000, 0x00000000}, // transparent: all zero
        {0x80FF0000, 0x80800000, 0x80FF0000},
        {0x80408000, 0x80204000, 0x80408000},
        {0x80000001, 0x80000001, 0x80000002}, // half the precision is lost
        {0x01FFFFFF, 0x01010101, 0x01FFFFFF},
    };
    // Channels are rounded to the nearest value. For 0x80408000, 0x40 * 128 / 255 is 32.1, giving
    // 0x20. For 0x80000001, 1 * 128 / 255 is 0.502, giving 1, and the way back, 1 * 255 / 128,
    // gives 2.
    for (const Case& c : cases)
    {
        EXPECT_EQ(Canvas::Premultiply(c.straight), c.premultiplied) << std::hex << c.straight;
        EXPECT_EQ(Canvas::Unpremultiply(c.premultiplied), c.back) << std::hex << c.straight;
    }
}

TEST(CanvasTest, ClipStaysOnTheSurfaceWhenTheTranslationChanges)
{
    Canvas canvas(20, 20);
    canvas.SetTranslation(5, 5);
    canvas.SetClip(0, 0, 4, 4); // device (5, 5, 4, 4)
    // The clip was turned into device coordinates when it was set, so moving the origin now must
    // not move it. It covers pixels 5 to 8 in both directions.
    canvas.SetTranslation(0, 0);
    canvas.FillRect(0, 0, 20, 20, R);
    EXPECT_EQ(canvas.GetPixel(4, 4), 0u);
    EXPECT_EQ(canvas.GetPixel(5, 5), R);
    EXPECT_EQ(canvas.GetPixel(8, 8), R);
    EXPECT_EQ(canvas.GetPixel(9, 8), 0u);

    // Resizing keeps translation and clip.
    canvas.SetTranslation(1, 2);
    canvas.Resize(12, 12);
    EXPECT_EQ(canvas.GetTranslationX(), 1.0);
    EXPECT_EQ(canvas.GetTranslationY(), 2.0);
    canvas.FillRect(0, 0, 20, 20, G);
    EXPECT_EQ(canvas.GetPixel(4, 4), 0u);
    EXPECT_EQ(canvas.GetPixel(5, 5), G);

    // Another canvas takes the state over.
    Canvas other(12, 12);
    // Both translation and clip must come across: the fills below reach device (0, 0) and (5, 5)
    // only with the translation of (1, 2).
    other.CopyStateFrom(canvas);
    other.FillRect(-1, -2, 1, 1, B); // device (0, 0): outside the clip
    other.FillRect(4, 3, 1, 1, B);   // device (5, 5)
    EXPECT_EQ(other.GetPixel(0, 0), 0u);
    EXPECT_EQ(other.GetPixel(5, 5), B);

    canvas.ResetClip();
    double x, y, w, h;
    // Without a clip the call returns false; the four values are not looked at.
    EXPECT_FALSE(canvas.GetDeviceClip(x, y, w, h));
}

TEST(CanvasTest, HugeAndEmptyClips)
{
    Canvas canvas(10, 10);
    // The drawing state's "no clip" lies far outside Cairo's coordinates.
    canvas.SetClip(-5e15, -5e15, 1e16, 1e16);
    canvas.FillRect(0, 0, 10, 10, R);
    EXPECT_EQ(canvas.GetPixel(9, 9), R);
    double x, y, w, h;
    // The reported clip is cut to the surface, so the huge one reads back as starting at 0 and 10
    // wide.
    ASSERT_TRUE(canvas.GetDeviceClip(x, y, w, h));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(w, 10.0);

    // A clip of zero width lets nothing through. It must not be taken for "no clip", so the red
    // from before stays.
    canvas.SetClip(3, 3, 0, 5);
    canvas.FillRect(0, 0, 10, 10, G);
    EXPECT_EQ(canvas.GetPixel(3, 3), R);
    // A negative size is flipped.
    canvas.SetClip(5, 5, -2, -2);
    canvas.FillRect(0, 0, 10, 10, B);
    EXPECT_EQ(canvas.GetPixel(3, 3), B);
    EXPECT_EQ(canvas.GetPixel(4, 4), B);
    EXPECT_EQ(canvas.GetPixel(5, 5), R);
}

TEST(CanvasTest, DirectPixelAccessIgnoresStateAndStaysOnTheSurface)
{
    Canvas canvas(6, 4);
    canvas.SetTranslation(2, 2);
    canvas.SetClip(0, 0, 1, 1);
    canvas.Clear(0x80FF0000);
    EXPECT_EQ(canvas.GetPremultipliedPixel(5, 3), 0x80800000u);
    // Covers columns and rows -3 to 1 and is cut to 0 and 1. Had the translation of (2, 2) been
    // applied, pixel (2, 2) would have turned green as well.
    canvas.WriteRect(-3, -3, 5, 5, G);
    // The value replaces what is there. Blending 0x40 over the cleared 0x80 would leave an alpha
    // of about 0xA0 instead of 0x40.
    canvas.WriteRect(4, 2, 100, 100, 0x40000000);
    canvas.WriteRect(10, 10, 2, 2, B); // entirely outside: nothing
    EXPECT_EQ(canvas.GetPixel(1, 1), G);
    EXPECT_EQ(canvas.GetPixel(2, 2), 0x80FF0000u);
    EXPECT_EQ(canvas.GetPremultipliedPixel(5, 3), 0x40000000u);
    EXPECT_EQ(canvas.GetPixel(-1, 0), 0u);
    EXPECT_EQ(canvas.GetPixel(6, 0), 0u);

    PixelImage image;
    // The image holds straight colours: the pixel stored as 0x80800000 comes out as 0x80FF0000.
    canvas.ToPixelImage(image);
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 4);
    EXPECT_EQ(image.At(0, 0), G);
    EXPECT_EQ(image.At(3, 0), 0x80FF0000u);
    EXPECT_EQ(image.At(5, 3), 0x40000000u);
}

TEST(CanvasTest, ImagesOutsideTheirPixelsAreTransparent)
{
    PixelImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {R, 0x80FF0000};
    Canvas canvas(8, 3);
    // Target column x shows source column x - 1: column 1 gets the red pixel, column 2 the
    // half-transparent one, and columns 0 and 3 stay clear.
    canvas.DrawImage(image, -1, 0, 4, 1, 0, 0); // columns -1 and 2, 3 are outside
    EXPECT_EQ(canvas.GetPixel(0, 0), 0u);
    EXPECT_EQ(canvas.GetPixel(1, 0), R);
    EXPECT_EQ(canvas.GetPremultipliedPixel(2, 0), 0x80800000u);
    EXPECT_EQ(canvas.GetPixel(3, 0), 0u);

    // Malformed images draw nothing and do not crash.
    PixelImage broken;
    // The size promises 10000 pixels while the vector is empty, so the drawing calls cannot rely
    // on width and height alone before reading.
    broken.width = 100;
    broken.height = 100; // no pixels
    canvas.DrawImageStretched(broken, 0, 0, 100, 100, 0, 1, 8, 2);
    canvas.DrawImageTiled(broken, 0, 0, 0, 0, 0, 1, 8, 2);
    EXPECT_EQ(canvas.GetPixel(4, 1), 0u);
}

// Copying an image into a canvas gives, pixel for pixel, what drawing the same
// rectangle unscaled onto a clear canvas gives, and replaces what was there.
TEST(CanvasTest, CopyingAnImageEqualsDrawingItOntoAClearCanvas)
{
    PixelImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {R, 0x80FF0000, 0x00FFFFFF, 0x40408000, G, B};
    PixelImage broken;
    broken.width = 5;
    broken.height = 5; // no pixels
    struct Case
    {
        const PixelImage* image;
        int32_t sx, sy;
    } cases[] = {{&image, 0, 0}, {&image, -1, 0}, {&image, 1, -1}, {&image, 2, 1}, {&image, 7, 7}, {&broken, 0, 0}};
    for (const Case& c : cases)
    {
        Canvas drawn(4, 3);
        drawn.DrawImage(*c.image, c.sx, c.sy, 4, 3, 0, 0);
        Canvas copied(4, 3);
        // Starting from opaque blue shows that the copy also clears the pixels the image does not
        // cover. At offset (7, 7) and for the broken image that is the whole canvas.
        copied.FillRect(0, 0, 4, 3, B);
        copied.CopyImage(*c.image, c.sx, c.sy);
        for (int32_t y = 0; y < 3; ++y)
        {
            for (int32_t x = 0; x < 4; ++x)
            {
                // Compares the stored premultiplied values, so no rounding from converting back to
                // straight colours can blur a difference.
                EXPECT_EQ(copied.GetPremultipliedPixel(x, y), drawn.GetPremultipliedPixel(x, y))
                    << "at " << x << "," << y << " from " << c.sx << "," << c.sy;
            }
        }
    }
}

TEST(CanvasTest, PathsStrokeOffsetHalfAPixelAndFillEvenOdd)
{
    CanvasPath path;
    // Two nested squares in one path: even-odd leaves the inner one empty.
    for (float size : {8.0f, 4.0f})
    {
        // Centres each square in a 10 by 10 area: the outer one runs from 1 to 9 and the inner one
        // from 3 to 7. Pixel 8 is thus the last one filled and (5, 5) lies in the hole.
        const float o = (10 - size) / 2;
        path.MoveTo(o, o);
        path.LineTo(o + size, o);
        path.LineTo(o + size, o + size);
        path.LineTo(o, o + size);
        path.Close();
    }
    Canvas canvas(12, 12);
    canvas.FillPath(path, R);
    EXPECT_EQ(canvas.GetPixel(1, 1), R);
    EXPECT_EQ(canvas.GetPixel(8, 8), R);
    EXPECT_EQ(canvas.GetPixel(9, 9), 0u);
    EXPECT_EQ(canvas.GetPixel(5, 5), 0u);

    Canvas stroked(12, 12);
    // The scale moves the outer corners from 1 and 9 to 0.5 and 4.5, where a one-pixel pen covers
    // exactly pixels 0 and 4. A pen scaled along with the points would be half as wide and leave
    // them only partly blue.
    stroked.StrokePath(path, B, 1.0, 0.5, 0.5); // scaled points, one-pixel pen
    EXPECT_EQ(stroked.GetPixel(0, 0), B);
    EXPECT_EQ(stroked.GetPixel(4, 4), B);
    EXPECT_EQ(stroked.GetPixel(5, 5), 0u);
}

} // namespace
} // namespace SV::Platform
