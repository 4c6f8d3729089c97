// PdfDocument: a small writer of printed documents (the editor's user
// guide) as A4 PDF pages, through Cairo's PDF surface and Pango.
//
// The caller adds blocks in reading order: an optional title page, headings
// of two levels, paragraphs, bullet items, notes and PNG pictures with a
// caption.  Save lays them out and writes the file:
//  - Pages are A4 (595.28 x 841.89 points) with fixed margins; text wraps at
//    word boundaries within the text width (a word longer than a line is cut
//    between characters).  Sizes are in points.
//  - Text is set in "Liberation Sans" (the family "Arial" resolves to) through
//    a Pango context of our own with fixed options (72 units per inch, so
//    one unit is one point; no hinting, unrounded glyph positions, language
//    "en-us"), never the desktop's.  Spans of a text may be bold or set in
//    the fixed-width face.
//  - A paragraph or bullet item that does not fit is split between lines,
//    keeping at least two lines at the foot of a page and two at the head of
//    the next; one of three lines or fewer moves whole to the next page.  A
//    note moves whole when it fits on a page, and is split only when it is
//    longer than a page.  A heading is never the last thing on a page: it
//    moves to the next page when the heading and the start of what follows
//    it (two lines of a long text; all of a short text, a note or a picture)
//    do not fit.
//  - A picture is never split.  Its natural size is its pixel size at 96
//    pixels per inch (one pixel is 0.75 point).  It is shrunk, keeping its
//    aspect ratio, to fit the text width and the page height less its
//    caption; it is never enlarged, except that a small picture (natural
//    width at most a third of the text width) is drawn at twice its size,
//    pixels kept sharp.  Its caption is centred under it.
//  - Every page except the title page has a footer: the footer text (if
//    any) on the left and the page number on the right.  Page numbers count
//    the title page too, so they match the viewer's.
//  - Headings become the document's outline (bookmarks); the title and
//    author go into the document's metadata.
//
// Save renders the whole document in memory and only then replaces the
// output file, through WriteFileAtomically: a failure (a picture that cannot
// be read, a folder that cannot be written) leaves any existing file as it
// was and no temporary file behind, and is reported as a result with a
// message naming the file.  Nothing throws.
//
// Text is UTF-8; invalid sequences are replaced by U+FFFD.  One thread at a
// time per document; documents share nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SV::Platform
{

// A run of text in one weight, in the text face or in the fixed-width face
// ("Liberation Mono", which "Courier New" resolves to) for commands and
// names typed as they stand.
struct PdfTextSpan
{
    std::string text;
    bool bold = false;
    bool monospace = false;
};
using PdfText = std::vector<PdfTextSpan>;

// The outcome of Save and Layout: ok, or a one-line message.
struct PdfResult
{
    bool ok = true;
    std::string message;

    static PdfResult Success() { return PdfResult(); }
    static PdfResult Failure(std::string text)
    {
        PdfResult result;
        result.ok = false;
        result.message = std::move(text);
        return result;
    }
    explicit operator bool() const noexcept { return ok; }
};

enum class PdfBlockKind
{
    TitlePage,
    Heading1,
    Heading2,
    Paragraph,
    Bullet,
    Note,
    Picture,
};

// Where the layout put (a piece of) a block.  Coordinates are points from the
// top-left corner of the page.  A text block split over pages has one
// placement per page.
struct PdfPlacement
{
    size_t block = 0; // index of the block, in the order added
    PdfBlockKind kind = PdfBlockKind::Paragraph;
    int32_t page = 1;      // counted from 1
    int32_t firstLine = 0; // text blocks: the lines of this piece
    int32_t lineCount = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double scale = 0; // pictures: drawn size / natural size
};

struct PdfLayoutReport
{
    int32_t pageCount = 0;                // at least 1: an empty document is one blank page
    std::vector<PdfPlacement> placements; // in page and reading order
};

class PdfDocument
{
public:
    // Page geometry, points.
    static constexpr double kPageWidth = 595.28;
    static constexpr double kPageHeight = 841.89;
    static constexpr double kMarginLeft = 64.0;
    static constexpr double kMarginRight = 64.0;
    static constexpr double kMarginTop = 64.0;
    static constexpr double kMarginBottom = 72.0;
    static constexpr double kTextWidth = kPageWidth - kMarginLeft - kMarginRight;
    static constexpr double kBodyTop = kMarginTop;
    static constexpr double kBodyBottom = kPageHeight - kMarginBottom;
    // Pixels per inch of a picture's natural size.
    static constexpr double kPictureResolution = 96.0;

    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Metadata.  The creation date (ISO 8601, "2024-05-01T12:00:00Z") is
    // written as given; without one Cairo writes the time of rendering.  The
    // rest of the file depends on the content only, so the same content and
    // date always give the same bytes.
    void SetTitle(std::string_view title);
    void SetAuthor(std::string_view author);
    void SetCreationDate(std::string_view isoDate);
    // The footer's text, left of the page number.
    void SetFooterText(std::string_view text);

    // A page of its own with the title, the lines under it and the author
    // line (may be empty) at the foot of the page; only the first block may be
    // a title page (later ones are ignored).
    void AddTitlePage(std::string_view title, const std::vector<std::string>& lines,
                      std::string_view author = {});
    // level 1 or 2 (other levels count as 2).
    void AddHeading(int level, const PdfText& text);
    void AddParagraph(const PdfText& text);
    void AddBullet(const PdfText& text);
    void AddNote(const PdfText& text);
    // The picture is read when the document is laid out.
    void AddPicture(const std::filesystem::path& pngFile, std::string_view caption);

    // Plain-text forms.
    void AddHeading(int level, std::string_view text) { AddHeading(level, Plain(text)); }
    void AddParagraph(std::string_view text) { AddParagraph(Plain(text)); }
    void AddBullet(std::string_view text) { AddBullet(Plain(text)); }
    void AddNote(std::string_view text) { AddNote(Plain(text)); }

    size_t GetBlockCount() const noexcept;

    // Reads the pictures and lays the document out without writing anything.
    PdfResult Layout(PdfLayoutReport& report);

    // Lays out, renders and replaces the file at path.  The report, when given,
    // receives the layout of what was written.
    PdfResult Save(const std::filesystem::path& path, PdfLayoutReport* report = nullptr);

    // Renders into memory only (the bytes Save would write).
    PdfResult Render(std::vector<uint8_t>& bytes, PdfLayoutReport* report = nullptr);

private:
    static PdfText Plain(std::string_view text) { return PdfText{PdfTextSpan{std::string(text), false}}; }

    void AddTextBlock(PdfBlockKind kind, const PdfText& text);

    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace SV::Platform
