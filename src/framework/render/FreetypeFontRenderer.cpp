/*
 * Turns a text into a run of positioned glyphs for a processor, loading and rasterising through
 * FreeType what the processor asks for. Renderers share one library and one cache manager, counted
 * by AcquireState in the constructor and ReleaseState in the destructor. A font becomes a file id,
 * then a face id, and LookUpSize asks the manager for the size; the manager calls RequestFace back
 * when it has to open the file. RenderText then walks the characters with a pen in pixels, while
 * FreeType's own distances are in 1/64 pixel with y pointing up and are converted on the way.
 */
#include "framework/render/FreetypeFontRenderer.h"

#include "framework/render/Font.h"
#include "framework/render/FontFileInfo.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace SV
{

namespace
{

constexpr FT_UInt kMaxFaces = 8;
constexpr FT_ULong kMaxSizes = 16;
constexpr FT_ULong kMaxBytes = 4 * 1024 * 1024;
// A point is 1/72 inch, so a 12-point font gets 12 * 96 / 72 = 16 pixels per em. GetFontMetrics
// repeats the 96 as a literal, and the two must change together.
constexpr FT_UInt kDotsPerInch = 96;
// Fonts below this size (points) are rasterised monochrome.
constexpr float kAntialiasedFromSize = 8.0f;

// The FreeType state all renderers share.  Kept on the heap and never
// destroyed: its lifetime follows the renderers, not the C++ runtime's
// order of static destruction.
struct FreetypeState
{
    FT_Library library = nullptr;
    FTC_Manager manager = nullptr;
    // Counts renderers, whether or not FreeType could be started, so that each release matches one
    // acquire.
    int32_t users = 0;
};

FreetypeState& State()
{
    static FreetypeState* state = new FreetypeState();
    return *state;
}

// Face ids of the cache are pointers, and a null one is no face: font-file
// id n travels as n + 1.
FTC_FaceID ToFaceID(int32_t fileId) noexcept
{
    return reinterpret_cast<FTC_FaceID>(static_cast<intptr_t>(fileId) + 1);
}

// The inverse of ToFaceID: file 0 travels as pointer value 1 and comes back as 0.
int32_t FromFaceID(FTC_FaceID faceId) noexcept
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(faceId) - 1);
}

// Opens the font file of a face id.  Called by FreeType: nothing is thrown
// through it.
FT_Error RequestFace(FTC_FaceID faceId, FT_Library library, FT_Pointer, FT_Face* face)
{
    std::string path;
    try
    {
        path = LFontFileInfo::GetFilePath(FromFaceID(faceId));
    }
    catch (...)
    {
        return FT_Err_Cannot_Open_Resource;
    }
    if (path.empty())
        return FT_Err_Cannot_Open_Resource;
    // The manager owns the opened face and closes it itself. Index 0 takes the first face of the
    // file.
    return FT_New_Face(library, path.c_str(), 0, face);
}

void AcquireState()
{
    FreetypeState& state = State();
    // A later renderer finds the state as the first one left it. If FreeType failed to start,
    // nothing is retried until the count has fallen to 0 and risen again; meanwhile the null
    // manager makes LookUpSize answer false.
    if (state.users++ > 0)
        return;
    LFontFileInfo::Scan();
    if (FT_Init_FreeType(&state.library) != 0)
    {
        state.library = nullptr;
        return;
    }
    // No font file is opened here: RequestFace runs later, at the first lookup of a face the cache
    // does not hold.
    if (FTC_Manager_New(state.library, kMaxFaces, kMaxSizes, kMaxBytes, &RequestFace, nullptr,
                        &state.manager) != 0)
        state.manager = nullptr;
}

void ReleaseState()
{
    FreetypeState& state = State();
    // The first test keeps an unmatched release from taking the count below 0; the second leaves
    // the state to the remaining renderers.
    if (state.users <= 0 || --state.users > 0)
        return;
    // The manager goes before the library, because its cached faces and sizes were made from that
    // library. The font-file tables go last, when no face id can be asked for any more.
    if (state.manager != nullptr)
        FTC_Manager_Done(state.manager);
    state.manager = nullptr;
    if (state.library != nullptr)
        FT_Done_FreeType(state.library);
    state.library = nullptr;
    LFontFileInfo::ClearTables();
}

// The activated size of the font: its face at size x 64 (points, 26.6) on
// the 96 x 96 dpi screen.  False when the font has no file, face or size.
bool LookUpSize(const RCPtr<LFont>& font, FT_Size& size)
{
    FreetypeState& state = State();
    if (!font || state.manager == nullptr)
        return false;
    const double height = static_cast<double>(font->GetSize()) * 64.0;
    // Written as a negated comparison so that a NaN size fails too. The smallest size accepted is
    // 1/64 point; the upper limit keeps the cast to FT_UInt below in range.
    if (!(height >= 1.0) || height > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return false;
    int32_t fileId = -1;
    try
    {
        fileId = LFontFileInfo::GetFileID(font);
    }
    catch (...)
    {
        // No family serves the font, not even the default font's.
        return false;
    }
    if (fileId < 0)
        return false;
    FTC_ScalerRec scaler{};
    scaler.face_id = ToFaceID(fileId);
    scaler.width = 0;
    // The fraction is cut off: 12 points give 768, and 9.3 points give 595 from 595.2.
    scaler.height = static_cast<FT_UInt>(height);
    // With pixel 0, FreeType reads the height as 1/64 points and applies the resolutions; a width
    // of 0 means the same as the height.
    scaler.pixel = 0;
    scaler.x_res = kDotsPerInch;
    scaler.y_res = kDotsPerInch;
    size = nullptr;
    // The size stays the manager's property and a later lookup may evict it, so callers look it up
    // again for each call and never release it.
    return FTC_Manager_LookupSize(state.manager, &scaler, &size) == 0 && size != nullptr &&
           size->face != nullptr;
}

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t ClampTo16(FT_Pos value) noexcept
{
    return static_cast<int16_t>(
        std::clamp<FT_Pos>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// A rendered bitmap as coverage bytes: monochrome bits become 0xFF (set) and
// 0x00, grey levels are copied with the bitmap's pitch as row length.  Null
// for other pixel modes.
RCPtr<LCoverageBuffer> ToCoverage(const FT_Bitmap& bitmap)
{
    const int32_t width = static_cast<int32_t>(bitmap.width);
    const int32_t rows = static_cast<int32_t>(bitmap.rows);
    const int32_t pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    // A glyph without ink (a space) has an empty bitmap of any mode.
    if (width <= 0 || rows <= 0)
        return LCoverageBuffer::Create(0, 0, 0);
    if (bitmap.buffer == nullptr)
        return nullptr;
    // Row y of the bitmap from the top (a negative pitch stores the bottom
    // row first).
    auto row = [&](int32_t y)
    {
        const int32_t stored = bitmap.pitch < 0 ? rows - 1 - y : y;
        return bitmap.buffer + static_cast<ptrdiff_t>(stored) * pitch;
    };
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
    {
        // One byte per pixel replaces one bit per pixel, so the row length handed on is the width
        // and no longer the bitmap's pitch.
        std::vector<unsigned char> bytes(static_cast<size_t>(width) * static_cast<size_t>(rows), 0);
        for (int32_t y = 0; y < rows; ++y)
        {
            const unsigned char* bits = row(y);
            for (int32_t x = 0; x < width; ++x)
            {
                // The leftmost pixel is the highest bit of its byte: x = 10 tests byte 1 with mask
                // 0x20.
                if ((bits[x >> 3] & (0x80u >> (x & 7))) != 0)
                    bytes[static_cast<size_t>(y) * width + x] = 0xFF;
            }
        }
        return LCoverageBuffer::Create(width, rows, width, bytes.data());
    }
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
    {
        if (pitch < width)
            return nullptr;
        // Rows are repacked from the top down, padding included: a width of 5 with a pitch of 8
        // and 3 rows takes 24 bytes.
        std::vector<unsigned char> bytes(static_cast<size_t>(pitch) * static_cast<size_t>(rows), 0);
        for (int32_t y = 0; y < rows; ++y)
            std::copy_n(row(y), pitch, bytes.begin() + static_cast<ptrdiff_t>(y) * pitch);
        return LCoverageBuffer::Create(width, rows, pitch, bytes.data());
    }
    return nullptr;
}

// Renders the loaded glyph of slot in the mode for its size, else in the
// other one; null when neither gives coverage.
RCPtr<LCoverageBuffer> Rasterise(FT_GlyphSlot slot, bool monochrome)
{
    // The size decides which mode is tried first, not which one is accepted. ToCoverage goes by
    // the pixel mode of the bitmap it gets, so either kind of result is converted correctly.
    const FT_Render_Mode first = monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    const FT_Render_Mode second = monochrome ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    for (FT_Render_Mode mode : {first, second})
    {
        if (FT_Render_Glyph(slot, mode) != 0)
            continue;
        RCPtr<LCoverageBuffer> pixels = ToCoverage(slot->bitmap);
        if (pixels)
            return pixels;
    }
    return nullptr;
}

// An FT_Glyph released when it goes.
struct GlyphHolder
{
    FT_Glyph glyph = nullptr;
    GlyphHolder() = default;
    // Copying is ruled out because two holders would release the same glyph twice.
    GlyphHolder(const GlyphHolder&) = delete;
    GlyphHolder& operator=(const GlyphHolder&) = delete;
    ~GlyphHolder()
    {
        if (glyph != nullptr)
            FT_Done_Glyph(glyph);
    }
};

} // namespace

LFreetypeFontRenderer::LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& processor,
                                             const RCPtr<LGlyphProcessor>& boundsSource)
    : LFontRenderer(processor, boundsSource)
{
    AcquireState();
}

LFreetypeFontRenderer::~LFreetypeFontRenderer()
{
    ReleaseState();
}

RCPtr<LFreetypeFontRenderer> LFreetypeFontRenderer::Create(const RCPtr<LGlyphProcessor>& processor,
                                                           const RCPtr<LGlyphProcessor>& boundsSource)
{
    return RCPtr<LFreetypeFontRenderer>(new LFreetypeFontRenderer(processor, boundsSource));
}

int32_t LFreetypeFontRenderer::GetSharedStateUsers() noexcept
{
    // Asking does not start FreeType: before the first renderer the answer is 0.
    return State().users;
}

SVRESULT LFreetypeFontRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                               int32_t& descent)
{
    FT_Size size = nullptr;
    if (!LookUpSize(font, size))
        return E_FAIL;
    const FT_Size_Metrics& metrics = size->metrics;
    // FreeType counts upwards from the baseline, so both signs are turned. The shift rounds down
    // to whole pixels: a descender of -224 (-3.5 pixels) becomes -4 and is returned as 4.
    ascent = -static_cast<int32_t>(metrics.ascender >> 6);
    descent = -static_cast<int32_t>(metrics.descender >> 6);
    const int32_t emHeight = static_cast<int32_t>(96.0 * static_cast<double>(font->GetSize()) / 72.0);
    height = std::max(static_cast<int32_t>(metrics.height >> 6), emHeight);
    // Keeps the line from being shorter than its own extent: ascent -14 and descent 4 need at
    // least 18, even if the em height is 16.
    height = std::max(height, descent - ascent);
    return S_OK;
}

bool LFreetypeFontRenderer::HasKerning(const RCPtr<LFont>& font)
{
    FT_Size size = nullptr;
    return LookUpSize(font, size) && FT_HAS_KERNING(size->face);
}

// Returns how many characters were consumed before the width ran out, which is the index of the
// first one that did not fit. Characters skipped for want of a glyph are counted as well, so a
// caller can continue at the returned position.
int32_t LFreetypeFontRenderer::RenderText(const WideString& text, const RCPtr<LFont>& font,
                                          const RCPtr<LGlyphProcessor>& processor, int32_t start,
                                          int32_t width, uint32_t flags)
{
    if (!processor)
        return 0;
    FT_Size size = nullptr;
    if (!LookUpSize(font, size))
        return 0;
    FT_Face face = size->face;
    const bool kerning = FT_HAS_KERNING(face);
    const bool monochrome = font->GetSize() < kAntialiasedFromSize;

    // From here the loop is left only by its end or by break, so BeginFont is always paired with
    // EndFont. The early returns above happen before the pair opens.
    processor->BeginFont(font, flags);
    float penX = 0.0f;
    float penY = 0.0f;
    // FreeType reserves glyph index 0 for a missing glyph, so 0 can stand for "nothing placed
    // yet".
    FT_UInt previous = 0;
    const int32_t length = static_cast<int32_t>(text.GetLength());
    const char16_t* chars = text.GetData();
    int32_t count = 0;
    for (; count < length; ++count)
    {
        Glyph glyph;
        glyph.index = start + count;
        glyph.charCode = static_cast<int32_t>(chars[count]);
        // The answer is a set of work bits. With 0 the glyph index, advances and box already in
        // glyph are used as they are, and FreeType is asked for kerning alone.
        const uint32_t work = processor->GetCachedGlyph(glyph);
        const FT_UInt glyphIndex = work != 0 ? FT_Get_Char_Index(face, static_cast<FT_ULong>(glyph.charCode))
                                             : static_cast<FT_UInt>(glyph.glyphIndex);
        // Nothing is drawn and the pen stays put; previous is kept too, so kerning pairs the
        // neighbours on both sides of the gap.
        if (glyphIndex == 0)
            continue;
        glyph.glyphIndex = static_cast<int32_t>(glyphIndex);

        GlyphHolder loaded;
        if (work != 0)
        {
            if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0 ||
                FT_Get_Glyph(face->glyph, &loaded.glyph) != 0)
                continue;
            // Advances stay in 1/64 pixel, so 16 bits reach to just under 512 pixels.
            glyph.advanceX = ClampTo16(face->glyph->advance.x);
            glyph.advanceY = ClampTo16(face->glyph->advance.y);
            if ((work & (LGlyphProcessor::kWorkMeasure | LGlyphProcessor::kWorkRasterise)) != 0)
            {
                FT_BBox box{};
                FT_Glyph_Get_CBox(loaded.glyph, FT_GLYPH_BBOX_PIXELS, &box);
                glyph.left = ClampTo16(box.xMin);
                // Turning the y axis swaps the roles of the edges: a box from yMin -3 to yMax 12
                // gets top -12 and bottom 3.
                glyph.top = ClampTo16(-box.yMax);
                glyph.right = ClampTo16(box.xMax);
                glyph.bottom = ClampTo16(-box.yMin);
            }
            if ((work & LGlyphProcessor::kWorkRasterise) != 0)
            {
                glyph.pixels = Rasterise(face->glyph, monochrome);
                if (!glyph.pixels)
                    continue;
            }
        }

        if (kerning)
        {
            if (previous != 0)
            {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, previous, glyphIndex, FT_KERNING_DEFAULT, &delta) == 0)
                    penX += static_cast<float>(delta.x) / 64.0f;
            }
            else if (glyph.left < 0)
            {
                // A first glyph that reaches left of its origin would start outside the text: with
                // left -2 the pen moves to 2 and the ink begins at 0. This applies only to faces
                // with kerning.
                penX -= static_cast<float>(glyph.left);
            }
        }
        // The ink's right edge decides, not the advance: pen 90 and right 12 make 102, which does
        // not fit in 100. A width of 0 or less sets no limit.
        if (width > 0 && penX + static_cast<float>(glyph.right) > static_cast<float>(width))
            break;

        glyph.penX = penX;
        glyph.penY = penY;
        processor->AddGlyph(glyph);
        penX += static_cast<float>(glyph.advanceX) / 64.0f;
        penY += static_cast<float>(glyph.advanceY) / 64.0f;
        previous = glyphIndex;
    }
    processor->EndFont();
    return count;
}

} // namespace SV
