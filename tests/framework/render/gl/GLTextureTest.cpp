// Textures, the image record, display lists and the tessellator.
#include "framework/render/GLTexture.h"
#include "framework/render/RenderTestSupport.h"
#include "framework/render/gl/GLTestSupport.h"

#include <gtest/gtest.h>

namespace SV
{
namespace SV_TEST_LOCAL
{

TEST(GLTextureSizeTest, NearestPowerOfTwo)
{
    // 513 gives 1024 although 512 is nearer, so the result is the smallest power of two that is
    // not below n. It stops at 16384, and zero or a negative number gives 0.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1},         {3, 4}, {512, 512}, {513, 1024},
                                                 {20000, 16384}, {0, 0}, {-5, 0},    {2, 2}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(NearestPowerOfTwo(n), expected) << n;
}

TEST(GLImageTest, MakeAlphaTurnsDarkPixelsOpaque)
{
    // Black, nothing, white, pure red, pure green, pure blue, grey.
    uint32_t pixels[7] = {0xFF000000u, 0u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};
    GLImage image;
    image.Set(pixels, sizeof pixels, 4, 7, 1, GL_BGRA, GL_UNSIGNED_BYTE);
    image.MakeAlpha();
    ASSERT_TRUE(image.ownsData);
    EXPECT_EQ(image.format, static_cast<GLenum>(GL_ALPHA));
    EXPECT_EQ(image.bytesPerPixel, 1);
    EXPECT_EQ(image.rowBytes, 8); // width + 3, down to a multiple of 4
    // Alpha is 255 minus the pixel's brightness: white gives 0 and grey 0x80 gives 255 - 128 =
    // 127. The fully transparent pixel gives 0 even though its colour bytes are black.
    const int expected[7] = {255, 0, 0, 255 - 76, 255 - 150, 255 - 28, 255 - 128};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(image.data[i], expected[i]) << i;
}

TEST(GLImageTest, FreeMoveAndSetKeepOwnership)
{
    uint8_t outside[4] = {1, 2, 3, 4};
    GLImage a;
    a.Set(outside, 4, 1, 4, 1, GL_ALPHA, GL_UNSIGNED_BYTE);
    EXPECT_FALSE(a.ownsData);
    GLImage b;
    // Move hands over the pointer and clears it in the source, so two images never refer to the
    // same bytes and an owned buffer could not be freed twice.
    b.Move(a);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(b.data, outside);
    b.Free(); // not owned: the caller's bytes stay
    EXPECT_EQ(outside[3], 4);
    EXPECT_EQ(b.width, 0);
}

using GLTextureTest = SV::Test::GLTest;

TEST_F(GLTextureTest, AnImageSitsInTheTopLeftCornerOfAPowerOfTwoTexture)
{
    RCPtr<LBitmap> bitmap =
        RenderTest::MakeBitmap(100, 50,
                               [](int32_t x, int32_t y) -> uint32_t
                               { return x >= 50 ? 0xFF0000FFu : (y >= 25 ? 0xFF00FF00u : 0xFFFF0000u); });
    RCPtr<LGLTexture> texture = LGLTexture::CreateFromBitmap(bitmap);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->IsTexture());
    EXPECT_EQ(texture->textureWidth, 128.0f);
    EXPECT_EQ(texture->textureHeight, 64.0f);
    EXPECT_EQ(texture->imageWidth, 100.0f);
    EXPECT_EQ(texture->imageHeight, 50.0f);
    EXPECT_EQ(texture->source.Get(), bitmap.Get());

    // The target is exactly as large as the image, so each texel falls on one pixel and the
    // colours can be compared without filtering in between.
    SV::Test::GLTarget target(100, 50);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    texture->DrawQuad(0, 0, 100, 50, 0, 0, 100, 50);
    EXPECT_EQ(target.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.Pixel(49, 24), 0xFFFF0000u);
    EXPECT_EQ(target.Pixel(10, 40), 0xFF00FF00u);
    EXPECT_EQ(target.Pixel(99, 49), 0xFF0000FFu); // the image's last pixel, not the padding
    EXPECT_EQ(target.Pixel(50, 0), 0xFF0000FFu);
}

TEST_F(GLTextureTest, AlphaTexturesTakeTheirCoverageFromTheImage)
{
    uint32_t pixels[4] = {0xFF000000u, 0u, 0xFFFFFFFFu, 0xFF000000u};
    GLImage image;
    image.Set(pixels, 8, 4, 2, 2, GL_BGRA, GL_UNSIGNED_BYTE);
    RCPtr<LGLTexture> texture(new LGLTexture());
    // The image has four bytes per pixel but the texture stores only alpha, so the coverage has to
    // be worked out from the colours, dark being opaque as in MakeAlpha.
    texture->Create(image, GL_ALPHA8, LGLTexture::kNearest, 1.0f);
    SV::Test::GLTarget target(2, 2);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 0, 0, 1);
    // With GL_MODULATE an alpha texture leaves the current colour as it is and multiplies its
    // alpha, so the texture decides only how much of the red is drawn.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    texture->DrawQuad(0, 0, 2, 2, 0, 0, 2, 2);
    EXPECT_EQ(target.Pixel(0, 0) >> 24, 0xFFu); // black: opaque
    EXPECT_EQ(target.Pixel(1, 0), 0u);          // nothing: nothing
    EXPECT_EQ(target.Pixel(0, 1), 0u);          // white: transparent
}

TEST_F(GLTextureTest, DisplayListsCompileAndCallWithinTheirCount)
{
    EXPECT_FALSE(LGLDisplayList::Make(0));
    RCPtr<LGLDisplayList> lists = LGLDisplayList::Make(1);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->Call(0, 1), E_FAIL); // nothing generated yet
    EXPECT_EQ(lists->EndCompile(), E_FAIL);

    // Made before BeginCompile, so that its own GL calls run at once and do not end up in the
    // list.
    SV::Test::GLTarget target(4, 4);
    ASSERT_EQ(lists->BeginCompile(0), S_OK);
    glColor4f(0, 1, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(0, 2);
    glVertex2f(2, 2);
    glVertex2f(2, 0);
    glEnd();
    ASSERT_EQ(lists->EndCompile(), S_OK);
    // Read between EndCompile and Call, the only place where drawing during compilation would
    // show.
    EXPECT_EQ(target.Pixel(0, 0), 0u); // compiled, not drawn
    EXPECT_EQ(lists->Call(0, 1), S_OK);
    EXPECT_EQ(target.Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(target.Pixel(2, 2), 0u);
    // The range is start plus count: 0 + 2 goes past the single list that was made.
    EXPECT_EQ(lists->Call(0, 2), E_INVALIDARG);
    EXPECT_EQ(lists->Call(-1, 1), E_INVALIDARG);
}

} // namespace
} // namespace SV
