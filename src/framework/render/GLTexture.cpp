/*
 * Moves bitmap pixels into OpenGL textures, draws them as quads, records display lists and fills
 * polygons through GLU. For a texture, a borrowed view of locked bitmap pixels passes through
 * Create, which picks a power-of-two size the driver accepts, rescales or converts the pixels if
 * it must, uploads them and stores the sizes that DrawQuad later turns into texture coordinates.
 * Pixel-store settings are changed around an upload and put back afterwards. Display lists must be
 * opened, filled and closed in that order. Polygon filling shares one tessellator and its vertex
 * buffers across all instances, so it is not reentrant.
 */
#include "framework/render/GLTexture.h"

#include "framework/render/Bitmap.h"

#include <GL/glu.h>

#include <array>
#include <cstring>
#include <deque>
#include <vector>

namespace SV
{

namespace
{

constexpr int32_t kLargestPowerOfTwo = 16384;

// Row length and alignment of an image's rows for GL's unpacking.
void SetUnpackRows(const GLImage& image) noexcept
{
    // Guards the division below against an image whose pixel size was never set.
    const int32_t bpp = image.bytesPerPixel > 0 ? image.bytesPerPixel : 1;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.rowBytes / bpp);
    // The smallest power of two above the remainder: 1 for whole pixels.
    const int32_t remainder = image.rowBytes % bpp;
    int32_t alignment = 1;
    // GL rounds each row up to the alignment, which recovers padding that is not a whole number of
    // pixels. For 3-byte pixels in 16-byte rows, 16 / 3 gives 5 pixels with remainder 1, so the
    // alignment becomes 2 and GL rounds 15 bytes up to 16.
    while (alignment <= remainder)
        alignment *= 2;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment > 8 ? 8 : alignment);
}

void ResetUnpackRows() noexcept
{
    // A row length of 0 makes GL use the width of the upload itself. Without this reset, a later
    // upload in the same context would step through its rows with this image's stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// The bitmap that owns the image a bitmap draws from.
LBitmap* ImageOwnerOf(LBitmap* bitmap) noexcept
{
    // Follows the chain of sources up to a bitmap that has none. A null bitmap gives null, which
    // LoadFromBitmap reports as a failure.
    while (bitmap != nullptr && bitmap->GetSource())
        bitmap = bitmap->GetSource().Get();
    return bitmap;
}

} // namespace

int32_t NearestPowerOfTwo(int32_t n) noexcept
{
    if (n <= 0)
        return 0;
    int32_t p = 1;
    // 300 gives 512 and 512 stays 512, but 20000 stops at 16384, so the result can be smaller than
    // n.
    while (p < n && p < kLargestPowerOfTwo)
        p *= 2;
    return p;
}

void DiscardGLErrors() noexcept
{
    // A context that is lost answers GL_CONTEXT_LOST for ever: bounded.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// ---------------------------------------------------------------------------

void GLImage::Clear() noexcept
{
    // Drops the pointer without deleting it. Move relies on this: once the fields are copied, the
    // source must forget the buffer, or both images would delete it.
    format = 0;
    type = 0;
    ownsData = false;
    data = nullptr;
    width = 0;
    height = 0;
    rowBytes = 0;
    bytesPerPixel = 0;
}

void GLImage::Free() noexcept
{
    // Only buffers allocated by MakeAlpha or Rescale are owned; pixels given through Set belong to
    // the caller. The Clear that follows makes a second Free harmless.
    if (ownsData)
        delete[] data;
    Clear();
}

void GLImage::Move(GLImage& other) noexcept
{
    // Moving an image onto itself would otherwise free the very pixels it is about to take.
    if (&other == this)
        return;
    Free();
    format = other.format;
    type = other.type;
    ownsData = other.ownsData;
    data = other.data;
    width = other.width;
    height = other.height;
    rowBytes = other.rowBytes;
    bytesPerPixel = other.bytesPerPixel;
    other.Clear();
}

void GLImage::Set(void* newData, int32_t newRowBytes, int32_t newBytesPerPixel, int32_t newWidth,
                  int32_t newHeight, GLenum newFormat, GLenum newType) noexcept
{
    // The old buffer goes first, so newData must not point into a buffer this image owns. The new
    // pixels are only borrowed and must outlive their use here.
    Free();
    data = static_cast<uint8_t*>(newData);
    rowBytes = newRowBytes;
    bytesPerPixel = newBytesPerPixel;
    width = newWidth;
    height = newHeight;
    format = newFormat;
    type = newType;
    ownsData = false;
}

void GLImage::MakeAlpha()
{
    // Images that are not 4 bytes per pixel are left as they are, so a second call on an already
    // converted image does nothing.
    if (data == nullptr || bytesPerPixel != 4 || width <= 0 || height <= 0)
        return;
    GLImage alpha;
    alpha.width = width;
    alpha.height = height;
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives rows of 8.
    alpha.rowBytes = (width + 3) & ~3;
    alpha.bytesPerPixel = 1;
    alpha.format = GL_ALPHA;
    alpha.type = GL_UNSIGNED_BYTE;
    alpha.data = new uint8_t[static_cast<size_t>(alpha.rowBytes) * static_cast<size_t>(height)];
    alpha.ownsData = true;
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = data + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        uint8_t* to = alpha.data + static_cast<size_t>(y) * static_cast<size_t>(alpha.rowBytes);
        for (int32_t x = 0; x < width; ++x)
        {
            uint32_t pixel = 0;
            // Copying through memcpy reads the pixel without assuming that the row is aligned for
            // 32-bit access.
            std::memcpy(&pixel, from + static_cast<size_t>(x) * 4, 4);
            // Tested on the whole pixel, alpha included, so empty pixels stay transparent. Opaque
            // black, 0xFF000000, is not zero and gives 255, while opaque white gives 255 - 255 =
            // 0. Pure red gives 255 - 7650 / 100 = 179.
            if (pixel == 0)
            {
                to[x] = 0;
                continue;
            }
            const uint32_t red = (pixel >> 16) & 0xFF;
            const uint32_t green = (pixel >> 8) & 0xFF;
            const uint32_t blue = pixel & 0xFF;
            // trunc (0.3 red + 0.59 green + 0.11 blue), exact in integers.
            const uint32_t luminance = (30 * red + 59 * green + 11 * blue) / 100;
            to[x] = static_cast<uint8_t>(255 - luminance);
        }
    }
    // Frees the old pixels if they were owned and hands the new buffer over, leaving the local
    // image nothing to delete.
    Move(alpha);
}

void GLImage::Rescale(int32_t newWidth, int32_t newHeight)
{
    if (data == nullptr || newWidth <= 0 || newHeight <= 0 || bytesPerPixel <= 0)
        return;
    GLImage scaled;
    scaled.format = format;
    scaled.type = type;
    scaled.bytesPerPixel = bytesPerPixel;
    scaled.width = newWidth;
    scaled.height = newHeight;
    // The padding has to agree with the pack alignment of 4 set below, because GLU writes the
    // scaled rows with it. Five 3-byte pixels take 15 bytes, stored in rows of 16.
    scaled.rowBytes = (newWidth * bytesPerPixel + 3) & ~3;
    // The buffer starts zeroed, so if GLU fails to scale, the image holds zero pixels rather than
    // uninitialised memory.
    scaled.data = new uint8_t[static_cast<size_t>(scaled.rowBytes) * static_cast<size_t>(newHeight)]();
    scaled.ownsData = true;
    // The unpack settings describe the source rows. They must be set while this image still holds
    // the old pixels, before Move replaces them.
    SetUnpackRows(*this);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gluScaleImage(format, width, height, type, data, newWidth, newHeight, type, scaled.data);
    ResetUnpackRows();
    DiscardGLErrors();
    Move(scaled);
}

void GLImage::Upload(GLenum target, GLint internalFormat, bool mipmaps) const
{
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    // The texture must already be bound to target. The plain path writes into storage that Create
    // has allocated, since glTexSubImage2D cannot allocate any, while the mipmap path defines its
    // levels itself.
    SetUnpackRows(*this);
    if (mipmaps)
        gluBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
    else
        glTexSubImage2D(target, 0, 0, 0, width, height, format, type, data);
    ResetUnpackRows();
    DiscardGLErrors();
}

// ---------------------------------------------------------------------------

LGLTexture::~LGLTexture()
{
    // The name is deleted only while GL still knows it, so the context that created the texture
    // has to be current when the last reference goes.
    if (IsTexture())
        glDeleteTextures(1, &name);
    name = kNoName;
    textureWidth = textureHeight = imageWidth = imageHeight = scaledWidth = scaledHeight = 0.0f;
    source = nullptr;
    DiscardGLErrors();
}

bool LGLTexture::IsTexture() const
{
    // GL counts a generated name as a texture only after its first bind, which is why Create binds
    // straight after generating.
    return name != kNoName && glIsTexture(name) == GL_TRUE;
}

RCPtr<LGLTexture> LGLTexture::CreateFromBitmap(const RCPtr<LBitmap>& bitmap)
{
    RCPtr<LGLTexture> texture(new LGLTexture());
    // On failure the half-built texture is released with its RCPtr and the caller gets null.
    if (!texture->LoadFromBitmap(bitmap))
        return nullptr;
    return texture;
}

bool LGLTexture::LoadFromBitmap(const RCPtr<LBitmap>& bitmap)
{
    // Bitmaps cut from one image share one texture of the whole image: each
    // draws its own rectangle of it.
    RCPtr<LBitmap> owner(ImageOwnerOf(bitmap.Get()));
    if (!owner)
        return false;
    // Set before the pixels are checked, so the owner stays referenced even when loading fails.
    source = owner;
    RCPtr<LBitmapData> pixels = owner->LockPixels();
    if (!pixels || pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0)
        return false;
    // The address is borrowed from the locked data, which `pixels` holds until this method
    // returns. Create finishes its upload before then.
    int32_t* first = pixels->GetPixelAddress(0, 0);
    if (first == nullptr)
        return false;
    GLImage image;
    // The row length counts pixels, so it is multiplied by 4 to give bytes. A row can be longer
    // than the visible width.
    image.Set(first, 4 * pixels->GetRowLength(), 4, pixels->GetWidth(), pixels->GetHeight(), GL_BGRA_EXT,
              GL_UNSIGNED_BYTE);
    Create(image, GL_RGBA8, 0, 1.0f);
    return true;
}

void LGLTexture::Create(GLImage& image, GLint internalFormat, uint32_t flags, float scale)
{
    // An existing texture is reused under its name, so Create can be called again to replace the
    // contents.
    if (!IsTexture())
        glGenTextures(1, &name);
    glBindTexture(target, name);

    // For alpha formats the storage is declared as single-byte alpha here, although the pixels are
    // converted only just before the upload.
    const bool alphaOnly = internalFormat == GL_ALPHA8 || internalFormat == GL_ALPHA4;
    const GLenum uploadFormat = alphaOnly ? GL_ALPHA : image.format;
    const GLenum uploadType = alphaOnly ? GL_UNSIGNED_BYTE : image.type;

    imageWidth = static_cast<float>(image.width);
    imageHeight = static_cast<float>(image.height);
    // The scaled size is what callers address in DrawQuad. An image 200 pixels wide at scale 2 has
    // a scaled width of 100. A scale of zero or below counts as 1.
    const float divisor = scale > 0.0f ? scale : 1.0f;
    scaledWidth = imageWidth / divisor;
    scaledHeight = imageHeight / divisor;
    textureWidth = static_cast<float>(NearestPowerOfTwo(image.width));
    textureHeight = static_cast<float>(NearestPowerOfTwo(image.height));

    const bool nearest = (flags & kNearest) != 0;
    const bool mipmaps = (flags & kMipmaps) != 0;
    const GLint minFilter = nearest ? (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                                    : (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLint wrap = (flags & kRepeat) != 0 ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);

    // The size check: halve until the proxy takes the texture.
    DiscardGLErrors();
    int32_t factor = 1;
    GLint format = internalFormat;
    // A texture with a side of 1 skips the probing and goes straight to allocation.
    if (textureWidth > 1.0f && textureHeight > 1.0f)
    {
        for (;;)
        {
            const GLsizei w = static_cast<GLsizei>(textureWidth);
            const GLsizei h = static_cast<GLsizei>(textureHeight);
            // The proxy target tests whether the driver would take this size and format without
            // allocating anything.
            glTexImage2D(GL_PROXY_TEXTURE_2D, 0, format, w, h, 0, uploadFormat, uploadType, nullptr);
            if (glGetError() == GL_NO_ERROR)
            {
                GLint proxyWidth = 0;
                glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
                // A proxy that is refused reports a width of 0 and need not raise an error, so a
                // clean error state alone proves nothing.
                if (proxyWidth != 0)
                    break;
            }
            GLint proxyWidth = 0;
            GLint proxyHeight = 0;
            GLint proxyFormat = 0;
            glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
            glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &proxyHeight);
            glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &proxyFormat);
            DiscardGLErrors();
            // Later probes ask for the format the driver reported; the real allocation below still
            // uses internalFormat.
            if (proxyFormat != 0)
                format = proxyFormat;
            if (proxyWidth == w && proxyHeight == h)
                break;
            // Both sides shrink together to keep the proportions. If 4096 x 4096 is refused and
            // 2048 x 2048 accepted, factor ends at 2, which forces the rescale below.
            textureWidth /= 2.0f;
            textureHeight /= 2.0f;
            factor *= 2;
            if (textureWidth <= 1.0f)
                break;
        }
    }

    // Allocates level 0 without contents, giving Upload storage to write into.
    glTexImage2D(target, 0, internalFormat, static_cast<GLsizei>(textureWidth),
                 static_cast<GLsizei>(textureHeight), 0, uploadFormat, uploadType, nullptr);

    // A halved texture may be too small for the image, and a repeating one must be filled to its
    // edges or the unused border would show between tiles. Otherwise the image keeps its size in
    // the corner at (0, 0): 300 pixels in a 512 texture reach only to u = 300 / 512.
    const bool sizeDiffers = textureWidth != imageWidth || textureHeight != imageHeight;
    if ((factor > 1 || (flags & kRepeat) != 0) && sizeDiffers)
    {
        image.Rescale(static_cast<int32_t>(textureWidth), static_cast<int32_t>(textureHeight));
        imageWidth = textureWidth;
        imageHeight = textureHeight;
    }
    // Comes after the rescale, so that the luminance is taken from the scaled colours.
    if (alphaOnly)
        image.MakeAlpha();
    image.Upload(target, internalFormat, mipmaps);
    DiscardGLErrors();
}

void LGLTexture::DrawQuad(float sourceLeft, float sourceTop, float sourceRight, float sourceBottom,
                          float left, float top, float right, float bottom) const
{
    if (name == kNoName || textureWidth <= 0.0f || textureHeight <= 0.0f)
        return;
    // Source coordinates are pixels of the image as it was given; a rescaled
    // image fills the texture at another scale.
    const float sx = scaledWidth > 0.0f ? imageWidth / scaledWidth : 1.0f;
    const float sy = scaledHeight > 0.0f ? imageHeight / scaledHeight : 1.0f;
    const float u0 = sourceLeft * sx / textureWidth;
    const float u1 = sourceRight * sx / textureWidth;
    const float v0 = sourceTop * sy / textureHeight;
    const float v1 = sourceBottom * sy / textureHeight;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(target, name);
    glBegin(GL_QUADS);
    // Corners run top left, bottom left, bottom right, top right. The top row was uploaded first
    // and lies at v = 0, so v grows downwards along with the source y.
    glTexCoord2f(u0, v0);
    glVertex2f(left, top);
    glTexCoord2f(u0, v1);
    glVertex2f(left, bottom);
    glTexCoord2f(u1, v1);
    glVertex2f(right, bottom);
    glTexCoord2f(u1, v0);
    glVertex2f(right, top);
    glEnd();
    // Texturing is switched off again so that plain geometry drawn next is not textured; the
    // texture itself stays bound.
    glDisable(GL_TEXTURE_2D);
    DiscardGLErrors();
}

// ---------------------------------------------------------------------------

RCPtr<LGLDisplayList> LGLDisplayList::Make(int32_t n)
{
    if (n <= 0)
        return nullptr;
    return RCPtr<LGLDisplayList>(new LGLDisplayList(n));
}

LGLDisplayList::~LGLDisplayList()
{
    if (base != kNoBase && glIsList(base) == GL_TRUE)
        glDeleteLists(base, count);
    base = kNoBase;
    DiscardGLErrors();
}

SVRESULT LGLDisplayList::BeginCompile(int32_t index)
{
    if (base == kNoBase)
    {
        // glGenLists answers 0 on failure. The base then keeps kNoBase, so the next call tries
        // again.
        const GLuint first = glGenLists(count);
        if (first != 0)
            base = first;
    }
    if (base == kNoBase || index < 0 || index >= count)
    {
        DiscardGLErrors();
        return E_FAIL;
    }
    // GL_COMPILE records without drawing. GL cannot nest list definitions, so each successful call
    // needs an EndCompile before the next one.
    glNewList(base + static_cast<GLuint>(index), GL_COMPILE);
    DiscardGLErrors();
    return S_OK;
}

SVRESULT LGLDisplayList::EndCompile()
{
    if (base == kNoBase)
        return E_FAIL;
    glEndList();
    DiscardGLErrors();
    return S_OK;
}

SVRESULT LGLDisplayList::Call(int32_t first, int32_t n)
{
    if (base == kNoBase)
        return E_FAIL;
    // The sum is taken in 64 bits because first + n could overflow. With 4 lists, first 2 and n 2
    // pass, while n 3 gives 5 and is refused. An n of 0 passes and draws nothing.
    if (first < 0 || n < 0 || static_cast<int64_t>(first) + n > count)
        return E_INVALIDARG;
    for (int32_t i = first; i < first + n; ++i)
    {
        const GLuint list = base + static_cast<GLuint>(i);
        // Lists before a missing one have already been called by the time E_FAIL is returned.
        if (glIsList(list) != GL_TRUE)
        {
            DiscardGLErrors();
            return E_FAIL;
        }
        glCallList(list);
    }
    DiscardGLErrors();
    return S_OK;
}

// ---------------------------------------------------------------------------

namespace
{

struct Tessellator
{
    GLUtesselator* tess = nullptr;
    std::vector<double> points;
    // Vertices the tessellator makes where edges cross; they live until the
    // next polygon.
    std::deque<std::array<double, 3>> crossings;
};

Tessellator& SharedTessellator()
{
    static Tessellator shared;
    return shared;
}

void TessCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out)
{
    // GLU calls back without any object here, so the shared state is fetched through the accessor.
    // Only the position is kept; the weights would matter for interpolating colours or texture
    // coordinates.
    Tessellator& shared = SharedTessellator();
    shared.crossings.push_back({coords[0], coords[1], coords[2]});
    *out = shared.crossings.back().data();
}

} // namespace

CGLPolygon::CGLPolygon()
{
    Tessellator& shared = SharedTessellator();
    // Only the first instance sets up the tessellator; later ones find it ready.
    if (shared.tess != nullptr)
        return;
    shared.tess = gluNewTess();
    if (shared.tess == nullptr)
        return;
    // All points lie in the z = 0 plane, so the normal is given and GLU need not work it out.
    gluTessNormal(shared.tess, 0.0, 0.0, 1.0);
    gluTessProperty(shared.tess, GLU_TESS_TOLERANCE, 1.0);
    // The vertex, begin and end callbacks are the GL functions themselves, so triangles are issued
    // as GLU produces them, or recorded if a display list is open.
    gluTessCallback(shared.tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&glVertex3dv));
    gluTessCallback(shared.tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&glBegin));
    gluTessCallback(shared.tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&glEnd));
    gluTessCallback(shared.tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&TessCombine));
}

void CGLPolygon::Tessellate(const PointT<float>* points, size_t count)
{
    Tessellator& shared = SharedTessellator();
    if (shared.tess == nullptr || points == nullptr || count == 0)
        return;
    // Grown once before the loop: GLU keeps the vertex addresses until the polygon ends, and a
    // resize midway would move them. The buffer is never shrunk.
    if (shared.points.size() < count * 3)
        shared.points.resize(count * 3);
    shared.crossings.clear();
    gluTessProperty(shared.tess, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessBeginPolygon(shared.tess, nullptr);
    gluTessBeginContour(shared.tess);
    for (size_t i = 0; i < count; ++i)
    {
        double* vertex = &shared.points[3 * i];
        vertex[0] = points[i].x;
        vertex[1] = points[i].y;
        vertex[2] = 0.0;
        // The same address serves as coordinates and as vertex data, and the data pointer is what
        // reaches glVertex3dv.
        gluTessVertex(shared.tess, vertex, vertex);
    }
    gluTessEndContour(shared.tess);
    gluTessEndPolygon(shared.tess);
    DiscardGLErrors();
}

} // namespace SV
