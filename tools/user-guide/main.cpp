// user-guide: makes the editor's user guide, a PDF, from its text source and
// the pictures of the program, at build time.
//
//   user-guide --source FILE.txt --images DIR --out FILE.pdf [--footer TEXT]
//
// The source is UTF-8 text, read line by line:
//
//   % Title                 the first line: the guide's title (title page and
//                           the PDF's title)
//   % Author                optional: the author, at the foot of the title
//                           page and in the PDF's metadata
//   % Any line              optional: more lines, shown on the title page
//                           under the title (a subtitle, say)
//   %% comment              ignored, anywhere
//   # Heading               a heading; ## Subheading one level below (two
//                           levels only); one line each
//   - bullet text           a bullet item
//   > note text             a note, set apart in a box; following "> " lines
//                           belong to the same note
//   ![Caption](name.png)    a picture, alone on its line: the PNG file name in
//                           the --images folder, the caption shown under it
//   (blank line)            ends a paragraph, bullet or note
//   any other line          paragraph text
//
// A line of plain text right under a paragraph, bullet or note continues it
// (the lines are joined with a blank), so long text may be wrapped in the
// source.  **text** is bold; `text` is set in the fixed-width face as it
// stands (for commands, file names and the like).  A leading backslash is
// dropped, so that a paragraph may begin with "-", "#" or ">".  Blank lines
// may come before the title; trailing blanks and carriage returns are
// ignored; tabs count as blanks.
//
// Every page but the title page shows the footer text (default: the title)
// and the page number.  Pictures are shown at 96 pixels per inch, shrunk to
// fit the page; those narrower than a third of the text width at twice that
// size.
//
// The PDF is written whole or not at all: on any mistake (a source line that
// does not follow the format, a missing or unreadable picture, an output that
// cannot be written) the tool prints one line, "user-guide: " and the reason
// (with the source file and line where there is one), leaves any existing
// output as it was, and exits with 1 (2 for a wrong command line).
//
// The PDF's creation date is the time the source was last changed, or the
// time the environment variable SOURCE_DATE_EPOCH gives (seconds since 1970)
// when it is set; the same source and pictures always make the same file.
#include "GuideSource.h"

#include "platform/graphics/PdfDocument.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace
{

constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] = "usage: user-guide --source FILE.txt --images DIR --out FILE.pdf [--footer TEXT]\n";

struct Options
{
    std::filesystem::path source;
    std::filesystem::path images;
    std::filesystem::path out;
    std::string footer;
    bool hasFooter = false;
};

int Fail(const std::string& message)
{
    std::cerr << "user-guide: " << message << '\n';
    return kExitFailure;
}

int UsageError(const std::string& message)
{
    std::cerr << "user-guide: " << message << '\n' << kUsage;
    return kExitUsage;
}

std::string Quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text, std::string& error)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code))
    {
        error = "cannot read the source " + Quoted(path) + ": it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read the source " + Quoted(path) + ": " + std::generic_category().message(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
    {
        error = "cannot read the source " + Quoted(path);
        return false;
    }
    text = buffer.str();
    return true;
}

// A time as an ISO 8601 date in UTC.
std::string IsoDate(std::chrono::sys_seconds time)
{
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// The PDF's creation date: SOURCE_DATE_EPOCH when it is set (a whole number
// of seconds), else the time the source was last changed.
std::string CreationDate(const std::filesystem::path& source)
{
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0')
    {
        long long seconds = 0;
        const char* end = epoch + std::strlen(epoch);
        const auto parsed = std::from_chars(epoch, end, seconds);
        if (parsed.ec == std::errc() && parsed.ptr == end && seconds >= 0)
            return IsoDate(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    }
    std::error_code code;
    const auto changed = std::filesystem::last_write_time(source, code);
    if (code)
        return std::string();
    return IsoDate(std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(changed)));
}

SV::Platform::PdfText ToPdfText(const std::vector<UserGuide::Span>& spans)
{
    SV::Platform::PdfText text;
    for (const UserGuide::Span& span : spans)
        text.push_back(SV::Platform::PdfTextSpan{span.text, span.bold, span.code});
    return text;
}

int Run(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            std::cout << kUsage;
            return kExitDone;
        }
        if (i + 1 >= argc)
            return UsageError(argument.rfind("--", 0) == 0 ? argument + " needs a value"
                                                           : "unexpected argument " + argument);
        const std::string value = argv[++i];
        if (argument == "--source")
            options.source = value;
        else if (argument == "--images")
            options.images = value;
        else if (argument == "--out")
            options.out = value;
        else if (argument == "--footer")
        {
            options.footer = value;
            options.hasFooter = true;
        }
        else
            return UsageError("unknown option " + argument);
    }
    if (options.source.empty() || options.images.empty() || options.out.empty())
        return UsageError("--source, --images and --out are needed");

    std::string text;
    std::string error;
    if (!ReadWholeFile(options.source, text, error))
        return Fail(error);
    UserGuide::Source source;
    size_t errorLine = 0;
    if (!UserGuide::ParseSource(text, source, errorLine, error))
        return Fail(options.source.string() + ":" + std::to_string(errorLine) + ": " + error);

    std::error_code code;
    if (!std::filesystem::is_directory(options.images, code))
        return Fail("the pictures folder " + Quoted(options.images) + " does not exist");

    SV::Platform::PdfDocument document;
    document.SetTitle(source.title);
    document.SetAuthor(source.author);
    document.SetCreationDate(CreationDate(options.source));
    document.SetFooterText(options.hasFooter ? options.footer : source.title);
    document.AddTitlePage(source.title, source.titleLines, source.author);
    for (const UserGuide::Block& block : source.blocks)
    {
        switch (block.kind)
        {
        case UserGuide::BlockKind::Heading1:
            document.AddHeading(1, ToPdfText(block.text));
            break;
        case UserGuide::BlockKind::Heading2:
            document.AddHeading(2, ToPdfText(block.text));
            break;
        case UserGuide::BlockKind::Paragraph:
            document.AddParagraph(ToPdfText(block.text));
            break;
        case UserGuide::BlockKind::Bullet:
            document.AddBullet(ToPdfText(block.text));
            break;
        case UserGuide::BlockKind::Note:
            document.AddNote(ToPdfText(block.text));
            break;
        case UserGuide::BlockKind::Picture:
        {
            const std::filesystem::path picture = options.images / block.picture;
            if (!std::filesystem::is_regular_file(picture, code))
                return Fail(options.source.string() + ":" + std::to_string(block.line) + ": the picture \"" +
                            block.picture + "\" is not in " + Quoted(options.images));
            document.AddPicture(picture, block.caption);
            break;
        }
        }
    }

    const SV::Platform::PdfResult saved = document.Save(options.out);
    if (!saved)
        return Fail(saved.message);
    return kExitDone;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(argc, argv);
    }
    catch (const std::exception& exception)
    {
        return Fail(std::string("failed: ") + exception.what());
    }
    catch (...)
    {
        return Fail("failed");
    }
}
