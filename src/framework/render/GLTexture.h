// The OpenGL renderer's GPU-side resources: images uploaded as textures and
// drawn as textured quads (LGLTexture, fed through the plain image record
// GLImage), compiled geometry (LGLDisplayList) and filled polygons
// tessellated with the GLU tessellator (CGLPolygon).
//
// Every operation expects the renderer's context to be current, and
// discards the GL errors it leaves behind.  User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/render/Bitmap.h"
#include "framework/runtime/Geometry.h"

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES // the framebuffer and blending entry points past 1.x
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

namespace SV
{

// The smallest power of two not below n, doubling from 1 and stopping at
// 16384; 0 for n <= 0.
int32_t NearestPowerOfTwo(int32_t n) noexcept;

// Discards pending GL errors.
void DiscardGLErrors() noexcept;

// Pixels on their way to a texture.
struct GLImage
{
    GLenum format = 0;
    GLenum type = 0;
    bool ownsData = false;
    uint8_t* data = nullptr; // first byte of the top row
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t bytesPerPixel = 0;

    GLImage() = default;
    ~GLImage() { Free(); }
    GLImage(const GLImage&) = delete;
    GLImage& operator=(const GLImage&) = delete;

    // Every field zero (owned data is not freed).
    void Clear() noexcept;
    // Frees owned data, then Clear.
    void Free() noexcept;
    // Takes over other's fields; other is cleared.
    void Move(GLImage& other) noexcept;
    // Frees owned data; the new data is not owned.
    void Set(void* data, int32_t rowBytes, int32_t bytesPerPixel, int32_t width, int32_t height,
             GLenum format, GLenum type) noexcept;
    // A 32-bit BGRA image becomes an owned 8-bit GL_ALPHA image: pixel 0
    // gives 0, any other 255 - trunc (0.3 red + 0.59 green + 0.11 blue).
    void MakeAlpha();
    // Replaces the image by an owned copy scaled to width x height.
    void Rescale(int32_t width, int32_t height);
    // glTexSubImage2D of the image at (0, 0), or gluBuild2DMipmaps.
    void Upload(GLenum target, GLint internalFormat, bool mipmaps) const;
};

class LGLTexture : public virtual LRefCountedObject
{
public:
    // Create flags.
    static constexpr uint32_t kNearest = 1;
    static constexpr uint32_t kRepeat = 2;
    static constexpr uint32_t kMipmaps = 4;
    static constexpr GLuint kNoName = static_cast<GLuint>(-1);

    LGLTexture() = default;

    // The texture factory: a texture loaded from bitmap's image (the whole
    // image of its owner for a bitmap cut from another, so that every bitmap
    // cut from one image shares one texture); null when the bitmap has no
    // image.
    static RCPtr<LGLTexture> CreateFromBitmap(const RCPtr<LBitmap>& bitmap);

    // Allocates and fills the texture from image (which may be rescaled or
    // converted on the way).
    void Create(GLImage& image, GLint internalFormat, uint32_t flags, float scale);
    // Keeps bitmap in `source` and uploads its locked pixels as GL_RGBA8.
    // false when it has no pixels.
    bool LoadFromBitmap(const RCPtr<LBitmap>& bitmap);
    // One textured quad: the source rectangle in image pixels drawn to the
    // destination rectangle.
    void DrawQuad(float sourceLeft, float sourceTop, float sourceRight, float sourceBottom, float left,
                  float top, float right, float bottom) const;
    // True when `name` names a texture of the current context.
    bool IsTexture() const;

    GLenum target = GL_TEXTURE_2D;
    GLuint name = kNoName;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    float scaledWidth = 0.0f;
    float scaledHeight = 0.0f;
    RCPtr<LBitmap> source;

protected:
    ~LGLTexture() override;
};

// Compiled geometry: count display lists from `base` on.
class LGLDisplayList : public virtual LRefCountedObject
{
public:
    static constexpr GLuint kNoBase = static_cast<GLuint>(-1);

    // null for count <= 0.
    static RCPtr<LGLDisplayList> Make(int32_t count);

    // Opens list index for compiling (the lists are generated on first use);
    // E_FAIL when there are none.
    SVRESULT BeginCompile(int32_t index);
    SVRESULT EndCompile();
    // Calls lists first .. first + n - 1: E_FAIL without lists or at the
    // first missing one, E_INVALIDARG past the count.
    SVRESULT Call(int32_t first, int32_t n);

    GLuint base = kNoBase;
    int32_t count = 0;

protected:
    explicit LGLDisplayList(int32_t n) : count(n) {}
    ~LGLDisplayList() override;
};

// Filled polygons through the process's one GLU tessellator (odd winding:
// the even-odd rule).  Self-intersecting outlines are drawn with the
// crossing points the tessellator makes.
class CGLPolygon
{
public:
    CGLPolygon();
    virtual ~CGLPolygon() = default;

    // Draws the polygon through the points (closed).
    void Tessellate(const PointT<float>* points, size_t count);
};

} // namespace SV
