/*
 * Turns a list of blocks (title page, headings, text, pictures) into a PDF. The Add methods only
 * append blocks; Layout and Render then run Prepare, which loads the pictures, measures each block
 * with Pango and splits the blocks into page placements. Render draws those placements page by
 * page through Cairo into a byte vector, and Save writes that vector to disk. Positions are in
 * points from the top left of the page, and laid[i] belongs to blocks[i] throughout. Laid-out data
 * lives for one call only, so blocks may be added after a Layout.
 */
#include "platform/graphics/PdfDocument.h"

#include "framework/runtime/AtomicFile.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/graphics/TextEngine.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <system_error>

namespace SV::Platform
{

// A named namespace, not an anonymous one: PdfDocument::Impl holds its types, and the
// file also compiles inside a unit of several sources, where a class may not
// hold types of an anonymous namespace.
namespace PdfDocumentParts
{

// ---------------------------------------------------------------------------
// The look of the page.

constexpr const char* kFontFamily = "Liberation Sans,Arial";
// Like kFontFamily a comma-separated list for Pango: a later name is used where an earlier one is
// not available.
constexpr const char* kMonospaceFamily = "Liberation Mono,Courier New";

// Colours are 0xRRGGBB, the order in which SetColour takes them apart.
constexpr uint32_t kInk = 0x202327; // body text
constexpr uint32_t kHeadingInk = 0x1E2126;
constexpr uint32_t kSecondaryInk = 0x5A6068;
constexpr uint32_t kAccent = 0x3FA7F5;
constexpr uint32_t kNoteBackground = 0xEDF6FE;
constexpr uint32_t kPictureFrame = 0xB4B9C0;
constexpr uint32_t kFooterRule = 0xD0D4D9;

// The look of one kind of text. The space before and after lies outside a block's measured height;
// between two neighbours Paginate uses the larger of the two values, not their sum.
struct PageTextStyle
{
    double size; // points
    // Where this is set, a span's own bold flag changes nothing.
    bool bold;
    bool italic;
    double leading; // extra space between lines, points
    // Dropped when the block starts a page.
    double before;  // space above the block
    double after;   // space below the block
    uint32_t colour;
};

// Read in field order: 17 points, bold, not italic, 2 points of leading, 22 above, 8 below. A body
// paragraph right after it starts max(8, 7) = 8 points lower.
constexpr PageTextStyle kHeading1Style{17.0, true, false, 2.0, 22.0, 8.0, kHeadingInk};
constexpr PageTextStyle kHeading2Style{12.5, true, false, 1.5, 14.0, 5.0, kHeadingInk};
constexpr PageTextStyle kBodyStyle{10.5, false, false, 3.0, 7.0, 7.0, kInk};
constexpr PageTextStyle kBulletStyle{10.5, false, false, 3.0, 3.0, 3.0, kInk};
constexpr PageTextStyle kNoteStyle{10.0, false, false, 3.0, 10.0, 10.0, kInk};
// This style and the ones below have no space before or after, because the text they set is
// positioned by the constants that follow and by DrawPage.
constexpr PageTextStyle kCaptionStyle{9.0, false, true, 2.0, 0.0, 0.0, kSecondaryInk};
constexpr PageTextStyle kTitleStyle{28.0, true, false, 4.0, 0.0, 0.0, kHeadingInk};
constexpr PageTextStyle kTitleLineStyle{13.0, false, false, 5.0, 0.0, 0.0, kSecondaryInk};
constexpr PageTextStyle kFooterStyle{8.5, false, false, 0.0, 0.0, 0.0, kSecondaryInk};

// A picture's LaidBlock carries the body style, so Paginate takes a picture's spacing from these
// two values instead.
constexpr double kPictureBefore = 10.0;
constexpr double kPictureAfter = 12.0;
// Counted into the picture block's height, which keeps the caption on the picture's page.
constexpr double kCaptionGap = 5.0;
// Measure takes this off the wrap width and DrawPage adds it to the text's x, so both have to
// follow a change.
constexpr double kBulletIndent = 18.0;
constexpr double kBulletMarkX = 5.0;
// Measure narrows a note's text by the bar and two of these; DrawPage moves the text right by the
// bar and one. The text leaves its box if the two sides disagree.
constexpr double kNotePaddingX = 10.0;
constexpr double kNotePaddingY = 7.0;
constexpr double kNoteBar = 3.0;
// Gap and rule are part of a level 1 heading's height; DrawPage paints the rule along the lower
// edge of that height.
constexpr double kHeading1RuleGap = 4.0;
constexpr double kHeading1Rule = 0.75;
constexpr double kTitleTop = 250.0;
// y grows downwards, so the footer text stands 40 points above the foot of the page and its rule
// 14 points higher.
constexpr double kFooterBaseline = PdfDocument::kPageHeight - 40.0;
constexpr double kFooterRuleY = PdfDocument::kPageHeight - 54.0;
// Lines kept together at the foot and at the head of a page.
constexpr int kMinLinesAtSplit = 2;
// Slack in points for the fit tests, so that rounding in summed heights does not push a block that
// just fits to the next page.
constexpr double kEpsilon = 0.01;

// Scales each byte to Cairo's 0 to 1 range: 0x3FA7F5 becomes 63/255, 167/255 and 245/255.
void SetColour(cairo_t* cr, uint32_t rgb)
{
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Text for one block: invalid UTF-8 replaced, line breaks and tabs made
// blanks (a block is one paragraph).
std::string CleanBlockText(std::string_view text)
{
    // Sanitising comes first: in valid UTF-8 these control bytes cannot be part of a longer
    // character, so the loop may replace byte by byte. The length stays the same, and "\r\n"
    // becomes two blanks.
    std::string clean = SanitizeUtf8(text);
    for (char& c : clean)
    {
        if (c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v')
            c = ' ';
    }
    return clean;
}

std::string DescribePath(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

// Layouts are GObjects and are given back by dropping the reference, not by delete.
struct LayoutRelease
{
    void operator()(PangoLayout* layout) const noexcept { g_object_unref(layout); }
};
using LayoutPointer = std::unique_ptr<PangoLayout, LayoutRelease>;

// ---------------------------------------------------------------------------
// Pango set-up of our own: 72 units per inch, so that one unit is one point
// on the PDF page.  Outlines are not hinted (the page is scaled by the
// viewer), glyph positions are not rounded.

class PdfTextContext
{
public:
    // Stops at the first step that fails and leaves mContext null, which IsReady reports. Prepare
    // checks that before it makes a layout.
    PdfTextContext()
    {
        // A font map of its own keeps the 72 units per inch away from the default map that other
        // Pango users in the process may share.
        mFontMap = pango_cairo_font_map_new();
        if (mFontMap == nullptr)
            return;
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(mFontMap), 72.0);
        mContext = pango_font_map_create_context(mFontMap);
        if (mContext == nullptr)
            return;
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // With hinting off, widths do not depend on a pixel grid, so lines break the same way at
        // whatever scale the page is viewed.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(mContext, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(mContext, 72.0);
        pango_context_set_round_glyph_positions(mContext, FALSE);
        pango_context_set_language(mContext, pango_language_from_string("en-us"));
        pango_context_set_base_dir(mContext, PANGO_DIRECTION_LTR);
    }
    ~PdfTextContext()
    {
        // Either pointer can be null after a constructor that stopped early, and g_object_unref
        // does not accept null.
        if (mContext != nullptr)
            g_object_unref(mContext);
        if (mFontMap != nullptr)
            g_object_unref(mFontMap);
    }
    // A copy would drop the same two references a second time.
    PdfTextContext(const PdfTextContext&) = delete;
    PdfTextContext& operator=(const PdfTextContext&) = delete;

    bool IsReady() const noexcept { return mContext != nullptr; }

    // A layout of the spans in the style, wrapped at width points (0: no
    // wrapping).
    LayoutPointer MakeLayout(const PdfText& spans, const PageTextStyle& style, double width,
                             PangoAlignment alignment) const
    {
        PangoLayout* layout = pango_layout_new(mContext);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, kFontFamily);
        // An absolute size is in Pango units and ignores the resolution: 10.5 points become 10.5 *
        // 1024 = 10752 units.
        pango_font_description_set_absolute_size(description, style.size * PANGO_SCALE);
        pango_font_description_set_weight(description, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);

        std::string text;
        PangoAttrList* attributes = pango_attr_list_new();
        // The spans are joined into one text, and each one's look is kept as an attribute over its
        // byte range. Pango counts these indices in bytes, not characters: "Press " followed by a
        // bold "OK" gives the range 6 to 8.
        for (const PdfTextSpan& span : spans)
        {
            const std::string clean = CleanBlockText(span.text);
            const size_t start = text.size();
            text += clean;
            if (clean.empty())
                continue;
            // Text in a bold style is bold already through the font description.
            if (span.bold && !style.bold)
            {
                PangoAttribute* weight = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
                weight->start_index = static_cast<guint>(start);
                weight->end_index = static_cast<guint>(text.size());
                // The list takes ownership of the attribute, so it is not destroyed here.
                pango_attr_list_insert(attributes, weight);
            }
            if (span.monospace)
            {
                PangoAttribute* family = pango_attr_family_new(kMonospaceFamily);
                family->start_index = static_cast<guint>(start);
                family->end_index = static_cast<guint>(text.size());
                pango_attr_list_insert(attributes, family);
            }
        }
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        pango_layout_set_attributes(layout, attributes);
        // The layout holds its own reference to the list.
        pango_attr_list_unref(attributes);
        if (width > 0)
        {
            // Rounded down, so that the wrap width never exceeds the width asked for. At width 0
            // Pango's default stays in force, which does not wrap.
            pango_layout_set_width(layout, static_cast<int>(std::floor(width * PANGO_SCALE)));
            // Breaks between words where possible, and inside a word only when it is too long for
            // a line, such as a long path; otherwise it would run out of the column.
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(layout, alignment);
        // Pango puts this between lines only, so a text of n lines contains it n - 1 times.
        pango_layout_set_spacing(layout, static_cast<int>(style.leading * PANGO_SCALE));
        return LayoutPointer(layout);
    }

private:
    PangoFontMap* mFontMap = nullptr;
    PangoContext* mContext = nullptr;
};

// One line of a laid-out text, in points from the top of the layout.
struct LineBox
{
    double top = 0;
    double bottom = 0;
    // Measured from the top of the layout, not of the line, so DrawLines subtracts the top of the
    // first line it draws.
    double baseline = 0;
};

// Reads the lines in order, so index i here is line i of the layout. Pango gives even an empty
// text one line, so the result has at least one entry; the footer code relies on that when it
// reads lines[0]. Changing the layout afterwards makes the boxes stale.
std::vector<LineBox> MeasureLines(PangoLayout* layout)
{
    std::vector<LineBox> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do
    {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        LineBox line;
        line.top = logical.y / static_cast<double>(PANGO_SCALE);
        line.bottom = (logical.y + logical.height) / static_cast<double>(PANGO_SCALE);
        line.baseline = pango_layout_iter_get_baseline(iter) / static_cast<double>(PANGO_SCALE);
        lines.push_back(line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// The height of lines first .. first + count - 1.
double LinesHeight(const std::vector<LineBox>& lines, size_t first, size_t count)
{
    // Without this test a count of 0 would read the line before first. The range must otherwise
    // lie within lines.
    if (count == 0)
        return 0;
    return lines[first + count - 1].bottom - lines[first].top;
}

// Draws a run of lines so that the top of line first lands on y, which lets a split text continue
// at the head of a page. lines must come from MeasureLines on this layout, and lines[first] must
// exist. For a first line with top 30 and baseline 39, y = 72 puts the baseline at 72 + 39 - 30 =
// 81.
void DrawLines(cairo_t* cr, PangoLayout* layout, const std::vector<LineBox>& lines, size_t first,
               size_t count, double x, double y, uint32_t colour)
{
    SetColour(cr, colour);
    const double origin = lines[first].top;
    for (size_t i = first; i < first + count; ++i)
    {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, static_cast<int>(i));
        if (line == nullptr)
            continue;
        // Lines of a centred layout start where the layout puts them.
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        double lineX = x;
        if (pango_layout_get_alignment(layout) != PANGO_ALIGN_LEFT && pango_layout_get_width(layout) > 0)
        {
            // Lines are shown one at a time, so the alignment has to be worked out here. A 300
            // point line in a 400 point layout leaves 100 free: centred it moves right by 50,
            // right-aligned by 100.
            const double free =
                (pango_layout_get_width(layout) - logical.width) / static_cast<double>(PANGO_SCALE);
            lineX += pango_layout_get_alignment(layout) == PANGO_ALIGN_CENTER ? free / 2 : free;
        }
        cairo_move_to(cr, lineX, y + lines[i].baseline - origin);
        pango_cairo_show_layout_line(cr, line);
    }
}

// ---------------------------------------------------------------------------

struct SurfaceRelease
{
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};

// The decoded image stays beside the surface because Measure and DrawPage need its size in pixels.
struct PictureData
{
    PixelImage image;
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface;
};

// The picture's pixels premultiplied for Cairo.
cairo_surface_t* MakeSurface(const PixelImage& image)
{
    // Cairo returns an error surface here rather than null, so the status is tested, and the error
    // surface is destroyed as well. The caller owns the result; null means failure.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Direct access to the pixels has to stand between this flush and the mark_dirty below, or
    // Cairo may work with outdated contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < image.height; ++y)
    {
        // The stride is in bytes and may be larger than four times the width, so rows are found
        // through it. ARGB32 pixels are whole 32-bit values in the machine's byte order, hence the
        // uint32_t writes.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        for (int32_t x = 0; x < image.width; ++x)
            row[x] = Canvas::Premultiply(image.At(x, y));
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Cairo's write callback, with Render's byte vector as the closure. An exception, such as one for
// lack of memory, must not pass through Cairo's C code; it is turned into an error status that
// Render reads after finishing the surface.
cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length)
{
    try
    {
        auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    }
    catch (...)
    {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

} // namespace PdfDocumentParts
using namespace PdfDocumentParts;

// ---------------------------------------------------------------------------

struct PdfDocument::Impl
{
    // One entry of the document as it was added. Which fields count depends on the kind: picture
    // is read for pictures only, lines for the title page only.
    struct Block
    {
        PdfBlockKind kind = PdfBlockKind::Paragraph;
        PdfText text;
        std::vector<std::string> lines; // title page
        std::filesystem::path picture;
        std::string caption; // a picture's caption; the title page's author line
    };

    std::string title;
    std::string author;
    std::string creationDate;
    std::string footer;
    std::vector<Block> blocks;

    // What one Layout or Render pass works with.
    struct LaidBlock
    {
        // Stays null for a picture without a caption, which DrawPage tests before drawing one.
        LayoutPointer layout;       // text, heading, caption of a picture
        LayoutPointer secondLayout; // title page lines
        LayoutPointer thirdLayout;  // title page author line
        // Each list of lines is measured from the layout of the matching name.
        std::vector<LineBox> lines;
        std::vector<LineBox> secondLines;
        std::vector<LineBox> thirdLines;
        std::unique_ptr<PictureData> picture;
        double pictureWidth = 0; // points, as drawn
        double pictureHeight = 0;
        // Relative to the picture's size at kPictureResolution, so 2.0 means doubled.
        double pictureScale = 0;
        // Includes a note's padding, a level 1 heading's rule and a picture's caption, but not the
        // space before and after the block.
        double height = 0; // the whole block's height
        PageTextStyle style = kBodyStyle;
    };

    PdfResult LoadPictures(std::vector<LaidBlock>& laid) const;
    void Measure(const PdfTextContext& text, std::vector<LaidBlock>& laid) const;
    void Paginate(const std::vector<LaidBlock>& laid, PdfLayoutReport& report) const;
    PdfResult Prepare(PdfTextContext& text, std::vector<LaidBlock>& laid, PdfLayoutReport& report) const;
    void DrawPage(cairo_t* cr, const PdfTextContext& text, int32_t page, const std::vector<LaidBlock>& laid,
                  const PdfLayoutReport& report) const;

    static const PageTextStyle& StyleOf(PdfBlockKind kind);
    // The first block alone decides, since AddTitlePage does nothing once there are blocks.
    bool HasTitlePage() const { return !blocks.empty() && blocks.front().kind == PdfBlockKind::TitlePage; }
};

// A picture gets the body style only as a filler: its spacing comes from the kPicture constants
// and its caption uses kCaptionStyle.
const PageTextStyle& PdfDocument::Impl::StyleOf(PdfBlockKind kind)
{
    switch (kind)
    {
    case PdfBlockKind::Heading1:
        return kHeading1Style;
    case PdfBlockKind::Heading2:
        return kHeading2Style;
    case PdfBlockKind::Bullet:
        return kBulletStyle;
    case PdfBlockKind::Note:
        return kNoteStyle;
    case PdfBlockKind::TitlePage:
        return kTitleStyle;
    case PdfBlockKind::Paragraph:
    case PdfBlockKind::Picture:
        break;
    }
    return kBodyStyle;
}

// Decodes the pictures into their laid blocks, which must already match blocks in number. It runs
// before Measure, which needs the pixel sizes, and stops at the first picture that fails, naming
// its file.
PdfResult PdfDocument::Impl::LoadPictures(std::vector<LaidBlock>& laid) const
{
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const Block& block = blocks[i];
        if (block.kind != PdfBlockKind::Picture)
            continue;
        std::error_code error;
        // The overload with an error code does not throw; a path that cannot be examined is
        // reported as not existing.
        const bool exists = std::filesystem::exists(block.picture, error);
        if (!exists)
            return PdfResult::Failure("the picture " + DescribePath(block.picture) + " does not exist");
        auto picture = std::make_unique<PictureData>();
        if (!DecodePngFile(block.picture, picture->image) || picture->image.IsEmpty())
            return PdfResult::Failure("the picture " + DescribePath(block.picture) +
                                      " cannot be read as a PNG image");
        picture->surface.reset(MakeSurface(picture->image));
        if (picture->surface == nullptr)
            return PdfResult::Failure("the picture " + DescribePath(block.picture) + " is too large");
        laid[i].picture = std::move(picture);
    }
    return PdfResult::Success();
}

// Makes the layouts and works out each block's lines and height, without deciding on pages. The
// wrap widths used here have to agree with the offsets DrawPage applies to the same kind of block.
void PdfDocument::Impl::Measure(const PdfTextContext& text, std::vector<LaidBlock>& laid) const
{
    const double bodyHeight = kBodyBottom - kBodyTop;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const Block& block = blocks[i];
        LaidBlock& out = laid[i];
        out.style = StyleOf(block.kind);
        switch (block.kind)
        {
        case PdfBlockKind::TitlePage:
        {
            out.layout = text.MakeLayout(block.text, kTitleStyle, kTextWidth, PANGO_ALIGN_CENTER);
            out.lines = MeasureLines(out.layout.get());
            std::string joined;
            // Each line is cleaned separately, so a line break inside one becomes a blank and the
            // only breaks left are those added here.
            for (const std::string& line : block.lines)
            {
                if (!joined.empty())
                    joined += '\n';
                joined += CleanBlockText(line);
            }
            // The title page's lines stay lines of their own.
            out.secondLayout = text.MakeLayout(PdfText{}, kTitleLineStyle, kTextWidth, PANGO_ALIGN_CENTER);
            // Set directly on the layout, because MakeLayout would turn the line breaks into
            // blanks. The font and spacing chosen there stay in force.
            pango_layout_set_text(out.secondLayout.get(), joined.data(), static_cast<int>(joined.size()));
            out.secondLines = MeasureLines(out.secondLayout.get());
            out.thirdLayout = text.MakeLayout(PdfText{PdfTextSpan{block.caption, false, false}},
                                              kTitleLineStyle, kTextWidth, PANGO_ALIGN_CENTER);
            out.thirdLines = MeasureLines(out.thirdLayout.get());
            out.height = kBodyBottom - kBodyTop;
            break;
        }
        case PdfBlockKind::Heading1:
        case PdfBlockKind::Heading2:
        case PdfBlockKind::Paragraph:
        {
            out.layout = text.MakeLayout(block.text, out.style, kTextWidth, PANGO_ALIGN_LEFT);
            out.lines = MeasureLines(out.layout.get());
            out.height = LinesHeight(out.lines, 0, out.lines.size());
            // Reserves 4 + 0.75 = 4.75 points below the text, so that the rule takes part in the
            // page break decision.
            if (block.kind == PdfBlockKind::Heading1)
                out.height += kHeading1RuleGap + kHeading1Rule;
            break;
        }
        case PdfBlockKind::Bullet:
        {
            out.layout = text.MakeLayout(block.text, out.style, kTextWidth - kBulletIndent, PANGO_ALIGN_LEFT);
            out.lines = MeasureLines(out.layout.get());
            out.height = LinesHeight(out.lines, 0, out.lines.size());
            break;
        }
        case PdfBlockKind::Note:
        {
            // Leaves out the bar and the padding on both sides: 3 + 2 * 10 = 23 points less than
            // the text column.
            out.layout = text.MakeLayout(block.text, out.style, kTextWidth - kNoteBar - 2 * kNotePaddingX,
                                         PANGO_ALIGN_LEFT);
            out.lines = MeasureLines(out.layout.get());
            out.height = LinesHeight(out.lines, 0, out.lines.size()) + 2 * kNotePaddingY;
            break;
        }
        case PdfBlockKind::Picture:
        {
            const bool hasCaption = !block.caption.empty();
            double captionHeight = 0;
            if (hasCaption)
            {
                out.layout = text.MakeLayout(PdfText{PdfTextSpan{block.caption, false}}, kCaptionStyle,
                                             kTextWidth, PANGO_ALIGN_CENTER);
                out.lines = MeasureLines(out.layout.get());
                // Known before the picture is scaled, because picture and caption have to share
                // one page.
                captionHeight = kCaptionGap + LinesHeight(out.lines, 0, out.lines.size());
            }
            const PixelImage& image = out.picture->image;
            // Pixels to points: kPictureResolution pixels make one inch, which is 72 points.
            const double naturalWidth = image.width * 72.0 / kPictureResolution;
            const double naturalHeight = image.height * 72.0 / kPictureResolution;
            double scale = 1.0;
            if (naturalWidth * 3.0 <= kTextWidth)
                scale = 2.0; // small: twice its size, at most two thirds of the width
            // The two limits can only shrink the picture, first to the column, then to the height
            // the caption leaves. A small picture 400 points tall with 600 points of room gets
            // min(2.0, 1.5) = 1.5 instead of being doubled.
            scale = std::min(scale, kTextWidth / naturalWidth);
            scale = std::min(scale, (bodyHeight - captionHeight) / naturalHeight);
            // A caption taller than the page leaves no room: the picture then
            // runs over the foot of the page rather than vanishing.
            scale = std::max(scale, 0.05);
            out.pictureScale = scale;
            // One scale for both directions keeps the proportions.
            out.pictureWidth = naturalWidth * scale;
            out.pictureHeight = naturalHeight * scale;
            out.height = out.pictureHeight + captionHeight;
            break;
        }
        }
    }
}

// Walks the blocks in order with a cursor y and records a placement for each piece of a block on a
// page. Needs the heights and lines from Measure. The report is reset first, so a reused one keeps
// nothing from an earlier run.
void PdfDocument::Impl::Paginate(const std::vector<LaidBlock>& laid, PdfLayoutReport& report) const
{
    report = PdfLayoutReport();
    const size_t count = blocks.size();

    auto before = [&](size_t i)
    { return blocks[i].kind == PdfBlockKind::Picture ? kPictureBefore : laid[i].style.before; };
    auto after = [&](size_t i)
    { return blocks[i].kind == PdfBlockKind::Picture ? kPictureAfter : laid[i].style.after; };
    auto padding = [&](size_t i) { return blocks[i].kind == PdfBlockKind::Note ? kNotePaddingY : 0.0; };
    // Headings, pictures and the title page are never divided between pages.
    auto splittable = [&](size_t i)
    {
        const PdfBlockKind kind = blocks[i].kind;
        return kind == PdfBlockKind::Paragraph || kind == PdfBlockKind::Bullet || kind == PdfBlockKind::Note;
    };
    // The least of block i that must come with a heading above it: a
    // heading with what it leads, the first two lines of a text (all of a
    // text too short to split), a whole picture.
    auto lead = [&](size_t i, auto&& self) -> double
    {
        // The lambda receives itself as self, since it cannot name itself, and follows a run of
        // headings down to the first other block. A level 1 heading 25 high above a long paragraph
        // whose first two lines take 27 needs 25 + max(8, 7) + 27 = 60 points.
        if (i >= count)
            return 0.0;
        const PdfBlockKind kind = blocks[i].kind;
        if (kind == PdfBlockKind::Heading1 || kind == PdfBlockKind::Heading2)
        {
            // A heading that ends the document has nothing to stay with and needs only its own
            // height.
            const double next = i + 1 < count ? std::max(after(i), before(i + 1)) + self(i + 1, self) : 0.0;
            return laid[i].height + next;
        }
        // A note that fits on a page is kept whole.
        if (kind == PdfBlockKind::Note && laid[i].height <= kBodyBottom - kBodyTop + kEpsilon)
            return laid[i].height;
        // The limit works out as more than 3 lines: a text of three cannot leave two on both
        // pages, so it counts as a whole.
        if (splittable(i) && laid[i].lines.size() > 2 * kMinLinesAtSplit - 1)
            return LinesHeight(laid[i].lines, 0, kMinLinesAtSplit) + 2 * padding(i);
        return laid[i].height;
    };

    // From here on y is the lower edge of what was last placed on the page, and pageEmpty holds
    // until place has run on it.
    int32_t page = 1;
    double y = kBodyTop;
    bool pageEmpty = true;
    size_t first = 0;
    if (HasTitlePage())
    {
        // Recorded without place, so that y and pageEmpty stay as they are for the page after it.
        // The height is the title's alone, because DrawPage sets the rule and the further lines
        // below it.
        PdfPlacement placement;
        placement.block = 0;
        placement.kind = PdfBlockKind::TitlePage;
        placement.page = 1;
        placement.lineCount = static_cast<int32_t>(laid[0].lines.size());
        placement.x = kMarginLeft;
        placement.y = kTitleTop;
        placement.width = kTextWidth;
        placement.height = LinesHeight(laid[0].lines, 0, laid[0].lines.size());
        report.placements.push_back(placement);
        first = 1;
        // A title page with nothing after it stays a document of one page.
        if (count > 1)
            page = 2;
    }
    // Callers also set their gap to 0, as the space above a block is dropped at the head of a
    // page.
    auto newPage = [&]
    {
        ++page;
        y = kBodyTop;
        pageEmpty = true;
    };
    // top already contains the gap. Moving y to the lower edge here is what lets the next block
    // start from the right position.
    auto place = [&](size_t i, int32_t firstLine, int32_t lineCount, double top, double height)
    {
        PdfPlacement placement;
        placement.block = i;
        placement.kind = blocks[i].kind;
        placement.page = page;
        placement.firstLine = firstLine;
        placement.lineCount = lineCount;
        placement.x = kMarginLeft;
        placement.y = top;
        placement.width = kTextWidth;
        placement.height = height;
        if (blocks[i].kind == PdfBlockKind::Picture)
        {
            // Centres the picture by its drawn width: 100 points in a column of 400 start 150 to
            // the right of the margin. The placement's height still includes the caption.
            placement.x = kMarginLeft + (kTextWidth - laid[i].pictureWidth) / 2;
            placement.width = laid[i].pictureWidth;
            placement.scale = laid[i].pictureScale;
        }
        report.placements.push_back(placement);
        y = top + height;
        pageEmpty = false;
    };

    for (size_t i = first; i < count; ++i)
    {
        const LaidBlock& block = laid[i];
        // The larger space wins: a paragraph's 7 and a level 1 heading's 22 give 22, not 29. The
        // pageEmpty test also keeps after(i - 1) from being called for block 0.
        double gap = pageEmpty ? 0.0 : std::max(after(i - 1), before(i));
        const PdfBlockKind kind = blocks[i].kind;

        if (!splittable(i))
        {
            // A heading asks for room for what it leads as well, yet is placed with its own height
            // only; the next block then finds the room still there.
            double need = block.height;
            if (kind == PdfBlockKind::Heading1 || kind == PdfBlockKind::Heading2)
                need = lead(i, lead);
            // On an empty page a further break would gain nothing and leave a blank page, so a
            // block too tall for a page is placed anyway and runs over.
            if (y + gap + need > kBodyBottom + kEpsilon && !pageEmpty)
            {
                newPage();
                gap = 0;
            }
            place(i, 0, static_cast<int32_t>(block.lines.size()), y + gap, block.height);
            continue;
        }

        // Text: whole when it fits, a note whole on a page of its own when it
        // fits there, else split between lines.
        const double pad = padding(i);
        if (y + gap + block.height > kBodyBottom + kEpsilon && !pageEmpty && kind == PdfBlockKind::Note &&
            block.height <= kBodyBottom - kBodyTop + kEpsilon)
        {
            // Notes taller than a page do not come here; the loop below splits them like other
            // text.
            newPage();
            gap = 0;
        }
        const size_t total = block.lines.size();
        // Lines before done have been placed. Each turn either places at least one line or starts
        // a new page, and on an empty page at least one line is taken, so the loop ends.
        size_t done = 0;
        while (done < total)
        {
            const size_t rest = total - done;
            // The padding is taken off for every piece, since each part of a split note is drawn
            // as a box of its own.
            const double room = kBodyBottom - (y + gap) - 2 * pad;
            size_t fit = 0;
            while (fit < rest && LinesHeight(block.lines, done, fit + 1) <= room + kEpsilon)
                ++fit;
            size_t take = fit;
            // The rules for splitting apply only when lines are left over for another page.
            if (take < rest)
            {
                if (total < 2 * kMinLinesAtSplit)
                    take = 0; // too short to split
                else
                {
                    // Holds back lines so that the next page gets at least two: of 10 lines with
                    // room for 9, this takes 8.
                    if (rest - take < static_cast<size_t>(kMinLinesAtSplit))
                        take = rest >= static_cast<size_t>(kMinLinesAtSplit) ? rest - kMinLinesAtSplit : 0;
                    // Holding lines back can leave too few here: of 3 lines with room for 2, the
                    // step above takes 1, so the rest moves on together.
                    if (take < static_cast<size_t>(kMinLinesAtSplit))
                        take = 0;
                }
                if (take == 0 && pageEmpty)
                    take = std::max<size_t>(1, std::min(fit, rest)); // a page of its own cannot hold it
            }
            if (take == 0)
            {
                // Nothing was placed, so the same lines are tried again with a full page of room.
                newPage();
                gap = 0;
                continue;
            }
            place(i, static_cast<int32_t>(done), static_cast<int32_t>(take), y + gap,
                  LinesHeight(block.lines, done, take) + 2 * pad);
            done += take;
            if (done < total)
            {
                newPage();
                gap = 0;
            }
        }
    }
    // A document without blocks still has one page, which carries just the footer.
    report.pageCount = page;
}

// The common first half of Layout and Render. The order is fixed: Measure needs the decoded
// pictures, and Paginate needs the measured heights. If it fails, report keeps what the caller had
// in it.
PdfResult PdfDocument::Impl::Prepare(PdfTextContext& text, std::vector<LaidBlock>& laid,
                                     PdfLayoutReport& report) const
{
    if (!text.IsReady())
        return PdfResult::Failure("no text layout is available (Pango could not be set up)");
    // Clearing first gives each block a fresh entry, so nothing from an earlier pass remains.
    laid.clear();
    laid.resize(blocks.size());
    PdfResult loaded = LoadPictures(laid);
    if (!loaded)
        return loaded;
    Measure(text, laid);
    Paginate(laid, report);
    return PdfResult::Success();
}

// Draws the placements that belong to one page, then the footer. Blocks are not measured again;
// positions come from the report, which must have been made from the same laid. What is drawn
// later covers what is beneath, so backgrounds come before their text.
void PdfDocument::Impl::DrawPage(cairo_t* cr, const PdfTextContext& text, int32_t page,
                                 const std::vector<LaidBlock>& laid, const PdfLayoutReport& report) const
{
    for (const PdfPlacement& placement : report.placements)
    {
        if (placement.page != page)
            continue;
        const LaidBlock& block = laid[placement.block];
        const size_t firstLine = static_cast<size_t>(placement.firstLine);
        const size_t lineCount = static_cast<size_t>(placement.lineCount);
        switch (placement.kind)
        {
        case PdfBlockKind::TitlePage:
        {
            DrawLines(cr, block.layout.get(), block.lines, 0, block.lines.size(), kMarginLeft, kTitleTop,
                      kTitleStyle.colour);
            // The rule follows the title, so a title of several lines pushes it and the lines
            // under it down.
            const double ruleY = kTitleTop + placement.height + 16.0;
            SetColour(cr, kAccent);
            // 120 points wide and centred, hence 60 to the left of the column's middle.
            cairo_rectangle(cr, kMarginLeft + kTextWidth / 2 - 60.0, ruleY, 120.0, 2.0);
            cairo_fill(cr);
            // An empty text still has one line in Pango, so the characters are counted rather than
            // the lines.
            if (pango_layout_get_character_count(block.secondLayout.get()) > 0)
                DrawLines(cr, block.secondLayout.get(), block.secondLines, 0, block.secondLines.size(),
                          kMarginLeft, ruleY + 2.0 + 18.0, kTitleLineStyle.colour);
            // The author at the foot of the page.
            if (pango_layout_get_character_count(block.thirdLayout.get()) > 0)
                DrawLines(cr, block.thirdLayout.get(), block.thirdLines, 0, block.thirdLines.size(),
                          kMarginLeft,
                          kBodyBottom - LinesHeight(block.thirdLines, 0, block.thirdLines.size()),
                          kTitleLineStyle.colour);
            break;
        }
        case PdfBlockKind::Heading1:
        case PdfBlockKind::Heading2:
        case PdfBlockKind::Paragraph:
        {
            DrawLines(cr, block.layout.get(), block.lines, firstLine, lineCount, placement.x, placement.y,
                      block.style.colour);
            if (placement.kind == PdfBlockKind::Heading1)
            {
                SetColour(cr, kAccent);
                // The height includes the gap and the rule, so the rule ends exactly on the
                // placement's lower edge.
                cairo_rectangle(cr, placement.x, placement.y + placement.height - kHeading1Rule, kTextWidth,
                                kHeading1Rule);
                cairo_fill(cr);
            }
            break;
        }
        case PdfBlockKind::Bullet:
        {
            DrawLines(cr, block.layout.get(), block.lines, firstLine, lineCount, placement.x + kBulletIndent,
                      placement.y, block.style.colour);
            // A bullet continued on another page gets no second mark.
            if (firstLine == 0 && !block.lines.empty())
            {
                // The mark: a round dot on the first line, a little above the
                // middle of the x-height.
                const double baseline = placement.y + block.lines[0].baseline - block.lines[0].top;
                SetColour(cr, block.style.colour);
                cairo_new_path(cr);
                // The centre lies one radius right of kBulletMarkX, so the dot's left edge is on
                // it. At 10.5 points the centre is 3.15 above the baseline.
                cairo_arc(cr, placement.x + kBulletMarkX + 1.6, baseline - block.style.size * 0.3, 1.6, 0,
                          2 * std::numbers::pi);
                cairo_fill(cr);
            }
            break;
        }
        case PdfBlockKind::Note:
        {
            // Each piece of a split note has a placement with its own height, so every page gets a
            // complete box and bar.
            SetColour(cr, kNoteBackground);
            cairo_rectangle(cr, placement.x, placement.y, kTextWidth, placement.height);
            cairo_fill(cr);
            SetColour(cr, kAccent);
            cairo_rectangle(cr, placement.x, placement.y, kNoteBar, placement.height);
            cairo_fill(cr);
            DrawLines(cr, block.layout.get(), block.lines, firstLine, lineCount,
                      placement.x + kNoteBar + kNotePaddingX, placement.y + kNotePaddingY,
                      block.style.colour);
            break;
        }
        case PdfBlockKind::Picture:
        {
            const PictureData& picture = *block.picture;
            cairo_save(cr);
            cairo_translate(cr, placement.x, placement.y);
            // After this one unit is one pixel of the image, so the source and the rectangle below
            // are given in pixels. The save and restore around it keep the scale away from the
            // frame and the caption.
            cairo_scale(cr, block.pictureWidth / picture.image.width,
                        block.pictureHeight / picture.image.height);
            cairo_set_source_surface(cr, picture.surface.get(), 0, 0);
            // Pixel-doubled small pictures stay sharp; shrunk ones are smoothed
            // by the viewer.
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     block.pictureScale > 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_rectangle(cr, 0, 0, picture.image.width, picture.image.height);
            cairo_fill(cr);
            cairo_restore(cr);
            SetColour(cr, kPictureFrame);
            cairo_set_line_width(cr, 0.5);
            // The line is 0.5 wide and centred on its path; moving the path out by 0.25 puts the
            // frame just outside the picture without covering its edge.
            cairo_rectangle(cr, placement.x - 0.25, placement.y - 0.25, block.pictureWidth + 0.5,
                            block.pictureHeight + 0.5);
            cairo_stroke(cr);
            if (block.layout != nullptr)
                DrawLines(cr, block.layout.get(), block.lines, 0, block.lines.size(), kMarginLeft,
                          placement.y + block.pictureHeight + kCaptionGap, kCaptionStyle.colour);
            break;
        }
        }
    }

    // Footer on every page but the title page: a rule, the footer text on
    // the left, the page number on the right.
    if (HasTitlePage() && page == 1)
        return;
    SetColour(cr, kFooterRule);
    cairo_rectangle(cr, kMarginLeft, kFooterRuleY, kTextWidth, 0.5);
    cairo_fill(cr);
    // Laid out over the whole column, so that DrawLines moves the number to the right margin.
    const LayoutPointer number = text.MakeLayout(PdfText{PdfTextSpan{std::to_string(page), false}},
                                                 kFooterStyle, kTextWidth, PANGO_ALIGN_RIGHT);
    std::vector<LineBox> lines = MeasureLines(number.get());
    // Subtracting the line's baseline puts the baseline, not the top, at kFooterBaseline, so that
    // number and footer text stand on one line.
    DrawLines(cr, number.get(), lines, 0, 1, kMarginLeft, kFooterBaseline - lines[0].baseline,
              kFooterStyle.colour);
    if (!footer.empty())
    {
        // The 60 points less keep a long footer clear of the page number.
        const LayoutPointer left = text.MakeLayout(PdfText{PdfTextSpan{footer, false}}, kFooterStyle,
                                                   kTextWidth - 60.0, PANGO_ALIGN_LEFT);
        // Has to be set before the lines are measured: a footer that is too long then ends in an
        // ellipsis on its single line instead of wrapping.
        pango_layout_set_ellipsize(left.get(), PANGO_ELLIPSIZE_END);
        lines = MeasureLines(left.get());
        DrawLines(cr, left.get(), lines, 0, 1, kMarginLeft, kFooterBaseline - lines[0].baseline,
                  kFooterStyle.colour);
    }
}

// ---------------------------------------------------------------------------

PdfDocument::PdfDocument() : mImpl(std::make_unique<Impl>()) {}

// Defined here because the unique_ptr can delete Impl only where that type is complete.
PdfDocument::~PdfDocument() = default;

void PdfDocument::SetTitle(std::string_view title)
{
    mImpl->title = SanitizeUtf8(title);
}

void PdfDocument::SetAuthor(std::string_view author)
{
    mImpl->author = SanitizeUtf8(author);
}

void PdfDocument::SetCreationDate(std::string_view isoDate)
{
    mImpl->creationDate = SanitizeUtf8(isoDate);
}

void PdfDocument::SetFooterText(std::string_view text)
{
    // Cleaned of line breaks when set, since DrawPage draws only the first line of the footer.
    mImpl->footer = CleanBlockText(text);
}

void PdfDocument::AddTitlePage(std::string_view title, const std::vector<std::string>& lines,
                               std::string_view author)
{
    // The title page has to be the first block; a later or second call is ignored.
    if (!mImpl->blocks.empty())
        return;
    Impl::Block block;
    block.kind = PdfBlockKind::TitlePage;
    block.text = Plain(title);
    block.lines = lines;
    // The author line travels in the caption field, from which Measure makes the third layout.
    block.caption = std::string(author);
    mImpl->blocks.push_back(std::move(block));
}

void PdfDocument::AddTextBlock(PdfBlockKind kind, const PdfText& text)
{
    Impl::Block block;
    block.kind = kind;
    block.text = text;
    mImpl->blocks.push_back(std::move(block));
}

// Any level other than 1 becomes a Heading2.
void PdfDocument::AddHeading(int level, const PdfText& text)
{
    AddTextBlock(level == 1 ? PdfBlockKind::Heading1 : PdfBlockKind::Heading2, text);
}

void PdfDocument::AddParagraph(const PdfText& text)
{
    AddTextBlock(PdfBlockKind::Paragraph, text);
}

void PdfDocument::AddBullet(const PdfText& text)
{
    AddTextBlock(PdfBlockKind::Bullet, text);
}

void PdfDocument::AddNote(const PdfText& text)
{
    AddTextBlock(PdfBlockKind::Note, text);
}

// Stores the path only. The file is read in every Layout and Render, so it has to exist then, and
// a bad picture is reported there and not here.
void PdfDocument::AddPicture(const std::filesystem::path& pngFile, std::string_view caption)
{
    Impl::Block block;
    block.kind = PdfBlockKind::Picture;
    block.picture = pngFile;
    block.caption = std::string(caption);
    mImpl->blocks.push_back(std::move(block));
}

size_t PdfDocument::GetBlockCount() const noexcept
{
    return mImpl->blocks.size();
}

// Does all of Render's work except the drawing, decoding of pictures included, and then drops
// everything but the report.
PdfResult PdfDocument::Layout(PdfLayoutReport& report)
{
    PdfTextContext text;
    std::vector<Impl::LaidBlock> laid;
    return mImpl->Prepare(text, laid, report);
}

// Lays the document out anew and draws it into bytes, which is emptied first. reportOut may be
// null and is written only on success.
PdfResult PdfDocument::Render(std::vector<uint8_t>& bytes, PdfLayoutReport* reportOut)
{
    bytes.clear();
    PdfTextContext text;
    std::vector<Impl::LaidBlock> laid;
    PdfLayoutReport report;
    PdfResult prepared = mImpl->Prepare(text, laid, report);
    if (!prepared)
        return prepared;

    // Cairo may call AppendToVector at any time until the surface is finished, so bytes must stay
    // in place and untouched until then.
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(AppendToVector, &bytes, kPageWidth, kPageHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        const std::string reason = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return PdfResult::Failure("the PDF surface cannot be made: " + reason);
    }
    // PDF 1.4 has no object streams: every object stays readable as it is.
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
    if (!mImpl->title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, mImpl->title.c_str());
    if (!mImpl->author.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, mImpl->author.c_str());
    if (!mImpl->creationDate.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, mImpl->creationDate.c_str());

    cairo_t* cr = cairo_create(surface);
    const int32_t pageCount = report.pageCount;
    // The outline entry of the latest level 1 heading, carried from page to page. Level 2 headings
    // hang below it, or at the root when no level 1 heading came before.
    int outlineParent = CAIRO_PDF_OUTLINE_ROOT;
    for (int32_t page = 1; page <= pageCount; ++page)
    {
        mImpl->DrawPage(cr, text, page, laid, report);
        // The headings of the page become the outline.
        for (const PdfPlacement& placement : report.placements)
        {
            if (placement.page != page || placement.firstLine != 0)
                continue;
            if (placement.kind != PdfBlockKind::Heading1 && placement.kind != PdfBlockKind::Heading2)
                continue;
            std::string name;
            // Cleaned like the text on the page, so a line break in a heading does not reach the
            // outline.
            for (const PdfTextSpan& span : mImpl->blocks[placement.block].text)
                name += CleanBlockText(span.text);
            char link[96];
            // The target in Cairo's link syntax, with the position cut to whole points: y = 72.9
            // becomes 72, just above the heading's top.
            std::snprintf(link, sizeof link, "page=%d pos=[%d %d]", static_cast<int>(page),
                          static_cast<int>(placement.x), static_cast<int>(placement.y));
            const int parent =
                placement.kind == PdfBlockKind::Heading1 ? CAIRO_PDF_OUTLINE_ROOT : outlineParent;
            const int id = cairo_pdf_surface_add_outline(surface, parent, name.c_str(), link,
                                                         placement.kind == PdfBlockKind::Heading1
                                                             ? CAIRO_PDF_OUTLINE_FLAG_OPEN
                                                             : static_cast<cairo_pdf_outline_flags_t>(0));
            if (placement.kind == PdfBlockKind::Heading1)
                outlineParent = id;
        }
        // Ends the page; without it the next one would be drawn on top.
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the last of the file through AppendToVector, so the status is read after
    // it. Cairo keeps the first error it meets, which is why one check here covers the writing as
    // a whole.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        bytes.clear();
        return PdfResult::Failure(std::string("the PDF cannot be made: ") + cairo_status_to_string(status));
    }
    // The report is moved out last, because the page loop still reads it.
    if (reportOut != nullptr)
        *reportOut = std::move(report);
    return PdfResult::Success();
}

// Renders completely in memory first, so a document that fails to render never touches the file at
// path.
PdfResult PdfDocument::Save(const std::filesystem::path& path, PdfLayoutReport* report)
{
    std::vector<uint8_t> bytes;
    PdfResult rendered = Render(bytes, report);
    if (!rendered)
        return rendered;
    // Zero means success; another value is read as an errno number for the message.
    const int error = WriteFileAtomically(path.string(), bytes.data(), bytes.size());
    if (error != 0)
        return PdfResult::Failure("cannot write " + DescribePath(path) + ": " +
                                  std::generic_category().message(error));
    return PdfResult::Success();
}

} // namespace SV::Platform
