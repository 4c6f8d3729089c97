// The PDF writer of the user guide: a valid file whose pages match the
// layout, text wrapped and split between pages by its rules, headings kept
// with what follows, pictures scaled and never split, and failures that leave
// an existing file as it was.  Headless: nothing here needs a display.
#include "platform/graphics/PdfDocument.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;
using SV::Platform::PdfBlockKind;
using SV::Platform::PdfDocument;
using SV::Platform::PdfLayoutReport;
using SV::Platform::PdfPlacement;
using SV::Platform::PdfResult;
using SV::Platform::PdfText;
using SV::Platform::PdfTextSpan;
using SV::Platform::PixelImage;

// Tolerance for comparing computed positions and sizes, in points of 1/72 inch.
constexpr double kEpsilon = 0.01;

// Gives each test an empty folder of its own. Several tests compare the complete list of files in
// it, so anything a failed or finished save left behind would show.
class PdfDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter separates the tests within one process and the process id separates test
        // programs running at the same time.
        static int counter = 0;
        mFolder = fs::temp_directory_path() /
                  ("sv-pdf-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are used again over time, so a run that was cut off may have left a folder
        // of the same name.
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
    }
    // Also runs after a failed ASSERT, so the folder goes whatever the outcome.
    void TearDown() override { fs::remove_all(mFolder); }

    // A PNG of the size, in two colours so that it is not blank.
    fs::path WritePng(const std::string& name, int32_t width, int32_t height)
    {
        PixelImage image;
        image.width = width;
        image.height = height;
        // Each side is widened before the multiplication, so that the product is not computed in
        // 32 bits.
        image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        // Draws a chessboard of 8-pixel squares: pixel (8, 0) gives 1 + 0, an odd sum and the
        // first colour; pixel (8, 8) gives 1 + 1, an even sum and the second.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                image.At(x, y) = ((x / 8 + y / 8) % 2) != 0 ? 0xFF3FA7F5u : 0xFF1E2126u;
        const fs::path path = mFolder / name;
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing.
        // After a failure the path is still returned and the test goes on.
        EXPECT_TRUE(SV::Platform::EncodePng(image, path));
        return path;
    }

    void WriteText(const fs::path& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    // Reads the bytes unchanged. A file that cannot be opened gives an empty string, which then
    // fails the caller's comparison.
    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Sorted because a directory is listed in no particular order. Entries inside subfolders are
    // not included.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mFolder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path mFolder;
};

// Gives the same text for the same count, so line breaks do not change from run to run. Stepping
// by 7 through 12 words visits all of them before repeating: 0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5.
std::string Words(size_t count)
{
    static const char* const kWords[] = {"keyboard", "preset",  "fader",   "knob",  "pad", "send",
                                         "bank",     "control", "channel", "value", "the", "a"};
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        if (i != 0)
            text += ' ';
        text += kWords[(i * 7) % std::size(kWords)];
    }
    return text;
}

// Page objects in the file ("/Type /Page", not "/Type /Pages").
int CountPageObjects(const std::string& pdf)
{
    int count = 0;
    const std::string key = "/Type /Page";
    for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + key.size()))
    {
        // The key also matches the start of "/Type /Pages", so the character after it decides.
        if (at + key.size() < pdf.size() && pdf[at + key.size()] != 's')
            ++count;
    }
    return count;
}

// The /Count of the page tree.
int PageTreeCount(const std::string& pdf)
{
    // Looks for the count only after the page tree's own type entry, so that a /Count of another
    // object earlier in the file is not taken. A missing entry gives -1, which matches no real
    // number of pages.
    const size_t pages = pdf.find("/Type /Pages");
    if (pages == std::string::npos)
        return -1;
    const size_t count = pdf.find("/Count ", pages);
    if (count == std::string::npos)
        return -1;
    // "/Count " is 7 characters long. Eight characters are enough for the number, and stoi stops
    // at the first one that is not a digit.
    return std::stoi(pdf.substr(count + 7, 8));
}

// The number of page objects and the count in the page tree are checked separately, so a page that
// was written but not entered in the tree, or the reverse, is found.
void ExpectWellFormed(const std::string& pdf, int pages)
{
    // A failed ASSERT leaves only this helper; the calling test continues with its next line.
    ASSERT_GE(pdf.size(), 16u);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    // The end marker may be followed by line breaks, so those are stripped from the last 16 bytes
    // before the comparison.
    std::string tail = pdf.substr(pdf.size() - 16);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
        tail.pop_back();
    EXPECT_EQ(tail.substr(tail.size() - 5), "%%EOF");
    EXPECT_EQ(CountPageObjects(pdf), pages);
    EXPECT_EQ(PageTreeCount(pdf), pages);
}

// Blocks are numbered from 0 in the order they were added. A block split between pages has one
// placement on each of them, returned here in report order; a block that was not placed gives an
// empty list.
std::vector<PdfPlacement> PiecesOf(const PdfLayoutReport& report, size_t block)
{
    std::vector<PdfPlacement> pieces;
    for (const PdfPlacement& placement : report.placements)
        if (placement.block == block)
            pieces.push_back(placement);
    return pieces;
}

// Checks all four edges of each placement against the text area. The title page is left out
// because it is not bound to the body's limits.
void ExpectInsideBody(const PdfLayoutReport& report)
{
    for (const PdfPlacement& placement : report.placements)
    {
        if (placement.kind == PdfBlockKind::TitlePage)
            continue;
        EXPECT_GE(placement.y, PdfDocument::kBodyTop - kEpsilon) << "block " << placement.block;
        EXPECT_LE(placement.y + placement.height, PdfDocument::kBodyBottom + kEpsilon)
            << "block " << placement.block;
        EXPECT_GE(placement.x, PdfDocument::kMarginLeft - kEpsilon);
        EXPECT_LE(placement.x + placement.width,
                  PdfDocument::kMarginLeft + PdfDocument::kTextWidth + kEpsilon);
    }
}

// ---------------------------------------------------------------------------

TEST_F(PdfDocumentTest, WritesAValidFileWhosePagesMatchTheLayout)
{
    PdfDocument document;
    document.SetTitle("Guide Title");
    document.SetAuthor("Guide Author");
    // A fixed date keeps the current time out of the file.
    document.SetCreationDate("2024-05-01T12:00:00Z");
    document.SetFooterText("Footer");
    document.AddTitlePage("Guide Title", {"A subtitle", "Second line"}, "Guide Author");
    document.AddHeading(1, "First chapter");
    // The five spans are one block with mixed styles, so they take a single index in the report.
    document.AddParagraph(PdfText{{"Some ", false, false},
                                  {"bold", true, false},
                                  {" and ", false, false},
                                  {"./build.sh run", false, true},
                                  {" text.", false, false}});
    document.AddBullet("A bullet");
    document.AddNote("A note");
    document.AddHeading(2, "A section");
    document.AddPicture(WritePng("shot.png", 640, 400), "A caption");

    const fs::path out = mFolder / "guide.pdf";
    PdfLayoutReport report;
    const PdfResult result = document.Save(out, &report);
    ASSERT_TRUE(result.ok) << result.message;
    const std::string pdf = ReadFile(out);
    // The title page alone, then the body on page 2.
    EXPECT_EQ(report.pageCount, 2);
    ExpectWellFormed(pdf, 2);
    // Document properties and outline entries are searched for as plain text in parentheses, the
    // way a PDF file writes a literal string.
    EXPECT_NE(pdf.find("/Title (Guide Title)"), std::string::npos);
    EXPECT_NE(pdf.find("/Author (Guide Author)"), std::string::npos);
    // The headings are the outline.
    EXPECT_NE(pdf.find("/Title (First chapter)"), std::string::npos);
    EXPECT_NE(pdf.find("/Title (A section)"), std::string::npos);
    // Every block is placed once, in order, the body from page 2.
    ASSERT_EQ(report.placements.size(), 7u);
    // With no block split, the position in the report equals the block number: 0 is the title
    // page, 1 the first heading, and 6 the picture.
    for (size_t i = 0; i < report.placements.size(); ++i)
    {
        EXPECT_EQ(report.placements[i].block, i);
        EXPECT_EQ(report.placements[i].page, i == 0 ? 1 : 2);
    }
    ExpectInsideBody(report);
    // Only the output and the test's own picture may remain, so no working file is left beside
    // them.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"guide.pdf", "shot.png"}));
}

TEST_F(PdfDocumentTest, SameContentGivesTheSameBytes)
{
    // Builds the document anew on each call, so that equal bytes cannot come from one object
    // keeping its earlier result.
    auto render = [&](std::vector<uint8_t>& bytes)
    {
        PdfDocument document;
        document.SetTitle("T");
        document.SetCreationDate("2024-05-01T12:00:00Z");
        document.AddHeading(1, "Heading");
        document.AddParagraph(Words(400));
        document.AddPicture(mFolder / "p.png", "Caption");
        return document.Render(bytes);
    };
    // Has to come before the first call of render, which uses the picture by its path.
    WritePng("p.png", 200, 100);
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    ASSERT_TRUE(render(first).ok);
    ASSERT_TRUE(render(second).ok);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST_F(PdfDocumentTest, LongParagraphWrapsAndSplitsOverPagesKeepingTwoLinesEachSide)
{
    PdfDocument document;
    document.AddParagraph("Short.");
    document.AddParagraph(Words(4000));
    PdfLayoutReport report;
    std::vector<uint8_t> bytes;
    const PdfResult result = document.Render(bytes, &report);
    ASSERT_TRUE(result.ok) << result.message;

    const std::vector<PdfPlacement> shortOne = PiecesOf(report, 0);
    ASSERT_EQ(shortOne.size(), 1u);
    EXPECT_EQ(shortOne[0].lineCount, 1);

    const std::vector<PdfPlacement> pieces = PiecesOf(report, 1);
    // Three pieces are the least that include a middle page, one filled from top to bottom by the
    // same paragraph.
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(report.pageCount, pieces.back().page);
    int32_t nextLine = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        // One piece per page, the lines in order without a gap.
        EXPECT_EQ(pieces[i].page, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(pieces[i].firstLine, nextLine);
        // Holds for the first and last pieces too: no single line stays at the foot of a page or
        // is carried alone to the next.
        EXPECT_GE(pieces[i].lineCount, 2);
        nextLine += pieces[i].lineCount;
        // A piece after the first starts at the top of its page, and every
        // page but the last is filled to within a line.
        if (i > 0)
        {
            EXPECT_NEAR(pieces[i].y, PdfDocument::kBodyTop, kEpsilon);
        }
        if (i + 1 < pieces.size())
        {
            EXPECT_GT(pieces[i].y + pieces[i].height, PdfDocument::kBodyBottom - 20.0);
        }
    }
    // Makes sure the paragraph really was long, so that the checks above covered many lines.
    EXPECT_GT(nextLine, 100);
    ExpectInsideBody(report);
    ExpectWellFormed(std::string(bytes.begin(), bytes.end()), report.pageCount);
}

TEST_F(PdfDocumentTest, ShortTextIsNeverSplitAndAWordLongerThanALineIsCut)
{
    // A three-line paragraph that does not fit at the foot of a page moves
    // whole; filler paragraphs push it down step by step so that one of the
    // cases meets the foot of the page.
    for (int filler = 30; filler < 48; ++filler)
    {
        PdfDocument document;
        for (int i = 0; i < filler; ++i)
            document.AddParagraph("Filler line.");
        document.AddParagraph(Words(45)); // three lines
        PdfLayoutReport report;
        ASSERT_TRUE(document.Layout(report).ok);
        // The fillers take the numbers 0 to filler - 1, so the paragraph under test is block
        // number filler.
        const std::vector<PdfPlacement> pieces = PiecesOf(report, static_cast<size_t>(filler));
        ASSERT_EQ(pieces.size(), 1u) << filler;
        // Three lines can be split only as 1 + 2 or 2 + 1, and each leaves a line by itself. With
        // at least two lines required on each side, the paragraph has to move as a whole.
        EXPECT_EQ(pieces[0].lineCount, 3) << filler;
    }

    PdfDocument document;
    // There is no blank to break at, so the word must be cut inside; otherwise it would stay on
    // one line and run past the right edge.
    document.AddParagraph(std::string(400, 'W'));
    PdfLayoutReport report;
    ASSERT_TRUE(document.Layout(report).ok);
    ASSERT_EQ(report.placements.size(), 1u);
    EXPECT_GT(report.placements[0].lineCount, 1);
    ExpectInsideBody(report);
}

TEST_F(PdfDocumentTest, HeadingIsNeverLastOnAPage)
{
    // Filler moves the headings down a line at a time; for every amount the
    // heading (and a heading under it) shares its page with the start of what
    // follows.
    WritePng("wide.png", 900, 500);
    struct Case
    {
        const char* name;
        // Also used as a number: it is added to the block index of the content to step over the
        // second heading.
        int level1Then2; // 1: "# A" then "## B" then content
        PdfBlockKind follower;
    };
    const Case cases[] = {
        {"paragraph", 0, PdfBlockKind::Paragraph},
        {"two headings then paragraph", 1, PdfBlockKind::Paragraph},
        {"picture", 0, PdfBlockKind::Picture},
        {"bullet", 0, PdfBlockKind::Bullet},
        {"note", 0, PdfBlockKind::Note},
    };
    for (const Case& c : cases)
    {
        // One filler line more each time moves the heading through the foot of the page, so the
        // range includes counts where the heading alone would still fit but its follower would
        // not.
        for (int filler = 25; filler < 50; ++filler)
        {
            PdfDocument document;
            for (int i = 0; i < filler; ++i)
                document.AddParagraph("Filler line.");
            document.AddHeading(1, "Chapter");
            if (c.level1Then2 != 0)
                document.AddHeading(2, "Section");
            switch (c.follower)
            {
            case PdfBlockKind::Picture:
                document.AddPicture(mFolder / "wide.png", "Caption");
                break;
            case PdfBlockKind::Bullet:
                // Long enough for more than one line, which the check for at least two lines on
                // the heading's page depends on.
                document.AddBullet(Words(60));
                break;
            case PdfBlockKind::Note:
                document.AddNote(Words(60));
                break;
            default:
                document.AddParagraph(Words(200));
                break;
            }
            PdfLayoutReport report;
            const PdfResult result = document.Layout(report);
            ASSERT_TRUE(result.ok) << result.message;
            const size_t first = static_cast<size_t>(filler);
            // With 25 fillers the chapter heading is block 25. The content is block 26, or 27 when
            // a section heading stands between them.
            const size_t content = first + 1 + static_cast<size_t>(c.level1Then2);
            const std::vector<PdfPlacement> headingPieces = PiecesOf(report, first);
            const std::vector<PdfPlacement> contentPieces = PiecesOf(report, content);
            ASSERT_EQ(headingPieces.size(), 1u);
            ASSERT_FALSE(contentPieces.empty());
            EXPECT_EQ(headingPieces[0].page, contentPieces[0].page) << c.name << ", filler " << filler;
            if (c.level1Then2 != 0)
            {
                // The second heading must share the page too; keeping only neighbouring blocks
                // together in pairs could still part the chapter heading from the text.
                EXPECT_EQ(PiecesOf(report, first + 1)[0].page, contentPieces[0].page)
                    << c.name << ", filler " << filler;
            }
            // A text that follows brings at least two lines along.
            if (c.follower != PdfBlockKind::Picture)
            {
                // Pictures are left out because this rule is about lines of text.
                EXPECT_GE(contentPieces[0].lineCount, 2) << c.name << ", filler " << filler;
            }
            ExpectInsideBody(report);
        }
    }
}

TEST_F(PdfDocumentTest, PicturesAreScaledToFitAndKeepTheirAspectRatio)
{
    // A PDF point is 1/72 inch, so dividing by the picture resolution in pixels per inch gives the
    // size of one pixel in points at scale 1.
    const double natural = 72.0 / PdfDocument::kPictureResolution; // points per pixel
    const double bodyHeight = PdfDocument::kBodyBottom - PdfDocument::kBodyTop;
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        double scale; // < 0: shrunk to the text width; 0: shrunk to the page height
    };
    // A width of 0 is filled in by the loop from the width of the text, so that case follows the
    // layout constants if they change.
    const Case cases[] = {
        {"wider than the text", 1200, 850, -1},  {"fits at its own size", 400, 300, 1.0},
        {"exactly the text width", 0, 300, 1.0}, {"small: twice its size", 100, 50, 2.0},
        {"taller than the page", 300, 2000, 0},
    };
    for (const Case& c : cases)
    {
        // The cast rounds down, so the computed picture is never wider than the text and must keep
        // the scale 1.0.
        const int32_t width =
            c.width != 0 ? c.width : static_cast<int32_t>(PdfDocument::kTextWidth / natural);
        PdfDocument document;
        document.AddPicture(WritePng("p.png", width, c.height), "Caption under the picture");
        PdfLayoutReport report;
        const PdfResult result = document.Layout(report);
        ASSERT_TRUE(result.ok) << result.message;
        ASSERT_EQ(report.placements.size(), 1u) << c.name;
        const PdfPlacement& p = report.placements[0];
        const double naturalWidth = width * natural;
        const double naturalHeight = c.height * natural;
        // A positive scale is compared as it stands. The other two cases only require shrinking
        // and then check the side that limited it, because their exact scale depends on the page
        // constants and the caption's height.
        if (c.scale > 0)
            EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.name;
        else if (c.scale < 0)
        {
            EXPECT_LT(p.scale, 1.0) << c.name;
            EXPECT_NEAR(p.width, PdfDocument::kTextWidth, kEpsilon) << c.name;
        }
        else
        {
            EXPECT_LT(p.scale, 1.0) << c.name;
            // The picture and its caption fill the page's height.
            EXPECT_NEAR(p.height, bodyHeight, kEpsilon) << c.name;
        }
        // The width follows from the same scale that is used for the height below, so the two
        // sides cannot be stretched separately.
        EXPECT_NEAR(p.width, naturalWidth * p.scale, kEpsilon) << c.name;
        // The placement holds the caption too; the picture is centred.
        EXPECT_GT(p.height, naturalHeight * p.scale) << c.name;
        // The gap on the left of the picture must equal the gap on its right.
        EXPECT_NEAR(p.x - PdfDocument::kMarginLeft,
                    PdfDocument::kMarginLeft + PdfDocument::kTextWidth - (p.x + p.width), kEpsilon)
            << c.name;
        ExpectInsideBody(report);
    }
}

TEST_F(PdfDocumentTest, PictureThatDoesNotFitMovesWholeToTheNextPage)
{
    WritePng("shot.png", 640, 480);
    // Counts both outcomes, because a run in which the picture always moved or always stayed would
    // check only one of the branches below.
    int moved = 0;
    int stayed = 0;
    for (int filler = 1; filler < 36; filler += 2)
    {
        PdfDocument document;
        for (int i = 0; i < filler; ++i)
            document.AddParagraph("Filler line.");
        document.AddPicture(mFolder / "shot.png", "Caption");
        PdfLayoutReport report;
        ASSERT_TRUE(document.Layout(report).ok);
        const std::vector<PdfPlacement> pieces = PiecesOf(report, static_cast<size_t>(filler));
        // The filler paragraph just before the picture; its lower edge is where the free space on
        // the page begins.
        const PdfPlacement last = PiecesOf(report, static_cast<size_t>(filler) - 1).back();
        ASSERT_EQ(pieces.size(), 1u);
        if (pieces[0].page != last.page)
        {
            // Moved: it would not have fitted under the text.
            ++moved;
            EXPECT_EQ(pieces[0].page, last.page + 1);
            EXPECT_NEAR(pieces[0].y, PdfDocument::kBodyTop, kEpsilon);
            // Text bottom plus the picture's height passes the foot of the body, which shows that
            // the move was necessary.
            EXPECT_GT(last.y + last.height + pieces[0].height, PdfDocument::kBodyBottom);
        }
        else
        {
            ++stayed;
            EXPECT_GT(pieces[0].y, last.y + last.height);
        }
        ExpectInsideBody(report);
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(stayed, 0);
}

TEST_F(PdfDocumentTest, UnreadablePictureFailsAndLeavesTheOldFileAsItWas)
{
    WriteText(mFolder / "broken.png", "this is not a PNG file");
    const fs::path out = mFolder / "guide.pdf";
    WriteText(out, "the old guide");
    struct Case
    {
        const char* picture;
        const char* message;
    };
    const Case cases[] = {
        {"missing.png", "does not exist"},
        {"broken.png", "cannot be read as a PNG image"},
    };
    for (const Case& c : cases)
    {
        PdfDocument document;
        document.AddHeading(1, "Heading");
        document.AddPicture(mFolder / c.picture, "Caption");
        PdfLayoutReport report;
        // A value no layout of this document would give, so any write to the report by the failed
        // save is noticed.
        report.pageCount = 99;
        const PdfResult result = document.Save(out, &report);
        EXPECT_FALSE(result.ok) << c.picture;
        // The message has to name the picture as well as the reason, so that the reader knows
        // which of many files to look at.
        EXPECT_NE(result.message.find(c.picture), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(report.pageCount, 99) << "the report is left alone on failure";
        EXPECT_EQ(ReadFile(out), "the old guide");
        // The list is the same as before the save: the old guide is still there and no partly
        // written file stands next to it.
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"broken.png", "guide.pdf"}));
    }
}

TEST_F(PdfDocumentTest, OutputThatCannotBeWrittenIsReported)
{
    fs::create_directories(mFolder / "a-folder");
    // Two different failures: the parent folder does not exist, and the target itself is a folder.
    const fs::path targets[] = {mFolder / "no-such-folder" / "guide.pdf", mFolder / "a-folder"};
    for (const fs::path& target : targets)
    {
        PdfDocument document;
        document.AddParagraph("Text.");
        const PdfResult result = document.Save(target);
        EXPECT_FALSE(result.ok) << target;
        EXPECT_NE(result.message.find(target.string()), std::string::npos) << result.message;
    }
    // The folder standing at the target path must survive the failed save instead of being removed
    // or replaced.
    EXPECT_TRUE(fs::is_directory(mFolder / "a-folder"));
    // Shows as well that the missing parent folder was not created along the way.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a-folder"}));
}

TEST_F(PdfDocumentTest, SaveReplacesAnExistingFileWhole)
{
    const fs::path out = mFolder / "guide.pdf";
    WriteText(out, "the old guide");
    PdfDocument document;
    document.AddParagraph(Words(100));
    ASSERT_TRUE(document.Save(out).ok);
    // The new content must start and end correctly, with nothing of the old text before the header
    // or after the end marker.
    ExpectWellFormed(ReadFile(out), 1);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"guide.pdf"}));
}

TEST_F(PdfDocumentTest, BadTextIsReplacedNotRejected)
{
    PdfDocument document;
    // The byte FF cannot occur anywhere in UTF-8.
    document.SetTitle(std::string("Bad \xFF title"));
    // E2 82 are the first two bytes of a three-byte UTF-8 character, so the text ends in the
    // middle of it.
    document.AddHeading(1, std::string("Cut \xE2\x82"));
    // The length is given because a plain C string would end at the NUL inside. The visible text
    // with its control characters is 18 bytes, so 19 also takes in the literal's closing NUL.
    document.AddParagraph(std::string("Line\nbreak\tand\0NUL", 19));
    // A bullet without any spans has to be accepted as well.
    document.AddBullet(PdfText{});
    std::vector<uint8_t> bytes;
    PdfLayoutReport report;
    const PdfResult result = document.Render(bytes, &report);
    ASSERT_TRUE(result.ok) << result.message;
    // The line break is a blank: one line.
    EXPECT_EQ(PiecesOf(report, 1)[0].lineCount, 1);
    ExpectWellFormed(std::string(bytes.begin(), bytes.end()), 1);
}

TEST_F(PdfDocumentTest, EmptyDocumentIsOneBlankPage)
{
    PdfDocument document;
    std::vector<uint8_t> bytes;
    PdfLayoutReport report;
    ASSERT_TRUE(document.Render(bytes, &report).ok);
    // With no blocks the layout still opens one page, and the file must contain it both as a page
    // object and in the page tree's count.
    EXPECT_EQ(report.pageCount, 1);
    ExpectWellFormed(std::string(bytes.begin(), bytes.end()), 1);
}

} // namespace
