/*
 * Turns a guide written in a small line-based markup into a title block and a list of typed blocks
 * whose text is split into bold and fixed-width spans. ParseSource keeps at most one block open:
 * later lines extend it, or close it and perhaps start another. Closing a block passes its joined
 * text to SplitSpans, so inline markup is resolved per block, not per line. The first mistake ends
 * the parse with a message and a line number.
 */
#include "GuideSource.h"

#include "platform/graphics/TextEngine.h"

#include <algorithm>

namespace UserGuide
{

namespace
{

// The carriage return is trimmed too, so CRLF line ends read the same as LF.
std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// "**" switches bold on and off; a backquote starts and ends fixed-width
// text, inside which nothing else is markup.  Markup left open is a mistake.
bool SplitSpans(std::string_view text, std::vector<Span>& spans, std::string& error)
{
    spans.clear();
    bool bold = false;
    bool code = false;
    std::string run;
    // A span takes the flags in force when it is pushed, so this must run before a flag changes.
    // Empty runs are dropped: "a **b**" gives "a " plain and "b" bold, and nothing after.
    auto flush = [&]
    {
        if (!run.empty())
            spans.push_back(Span{run, bold, code});
        run.clear();
    };
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '`')
        {
            flush();
            code = !code;
        }
        else if (!code && text.compare(i, 2, "**") == 0)
        {
            flush();
            bold = !bold;
            // Steps over the second asterisk; a single one fails the test above and stays as text.
            ++i;
        }
        else
            run += text[i];
    }
    flush();
    if (code)
    {
        error = "a backquote (`) opens fixed-width text that is not closed in this block";
        return false;
    }
    if (bold)
    {
        error = "\"**\" opens bold text that is not closed in this block";
        return false;
    }
    return true;
}

// "![Caption](name.png)", the whole line.
bool ParsePicture(std::string_view line, std::string& caption, std::string& name, std::string& error)
{
    const size_t close = line.find("](");
    if (!StartsWith(line, "![") || close == std::string_view::npos || line.back() != ')')
    {
        error = "a picture is written ![Caption](name.png), alone on its line";
        return false;
    }
    // In "![A](b.png)" close is 3: the caption is 1 character from 2, the name 11 - 3 - 3 = 5
    // characters from 5. The checks above keep both counts from wrapping below zero.
    caption = std::string(line.substr(2, close - 2));
    name = std::string(line.substr(close + 2, line.size() - close - 3));
    if (name.empty())
    {
        error = "the picture has no file name";
        return false;
    }
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.front() == '.')
    {
        error = "the picture \"" + name + "\" must be a plain file name in the pictures folder";
        return false;
    }
    // Only this copy is lowered, so "Map.PNG" passes and keeps its spelling in name.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    if (lower.size() < 5 || lower.compare(lower.size() - 4, 4, ".png") != 0)
    {
        error = "the picture \"" + name + "\" is not a .png file";
        return false;
    }
    return true;
}

} // namespace

// After a failure out still holds what was read before the mistake, so use it only when true is
// returned. errorLine counts from 1 and stays 0 on success.
bool ParseSource(std::string_view text, Source& out, size_t& errorLine, std::string& error)
{
    out = Source();
    errorLine = 0;
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);

    // The block being read and its raw text (bold markers are resolved when
    // it ends, so that bold may run over a line break).
    bool open = false;
    Block current;
    std::string raw;
    bool titleDone = false;
    bool inTitle = false;
    bool hasAuthor = false;

    // Closes the open block, if there is one. An inline mistake is reported at the line where the
    // block began, since raw does not record where its parts came from.
    auto finish = [&]() -> bool
    {
        if (!open)
            return true;
        open = false;
        if (current.kind != BlockKind::Picture && !SplitSpans(raw, current.text, error))
        {
            errorLine = current.line;
            return false;
        }
        out.blocks.push_back(std::move(current));
        current = Block();
        raw.clear();
        return true;
    };
    auto start = [&](BlockKind kind, size_t lineNumber, std::string_view body)
    {
        open = true;
        current = Block();
        current.kind = kind;
        current.line = lineNumber;
        raw = std::string(body);
    };
    auto fail = [&](size_t lineNumber, std::string message)
    {
        errorLine = lineNumber;
        error = std::move(message);
        return false;
    };

    size_t lineNumber = 0;
    size_t position = 0;
    // After a final line break position equals the size, and one more, empty line is read and
    // dropped below. A last line without a break sets position to size + 1, which ends the loop.
    while (position <= text.size())
    {
        const size_t end = text.find('\n', position);
        std::string_view line =
            text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
        position = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        if (end == std::string_view::npos && line.empty())
            break; // the text ended with a line break

        if (SV::Platform::SanitizeUtf8(line) != line)
            return fail(lineNumber, "the line is not UTF-8 text");
        // Tabs become blanks so that a tab after a marker matches tests such as "- ". line then
        // points into tabless, which lives for one pass, so text that is kept must be copied.
        std::string tabless(TrimRight(line));
        std::replace(tabless.begin(), tabless.end(), '\t', ' ');
        line = tabless;

        // Tested before the title and the blocks, so a comment neither ends the title block nor
        // splits a paragraph.
        if (StartsWith(line, "%%"))
            continue; // a comment
        if (!titleDone)
        {
            if (!inTitle && line.empty())
                continue; // blank lines before the title
            if (!StartsWith(line, "% "))
            {
                if (!inTitle)
                    return fail(lineNumber, "the guide must begin with its title: % Title");
                titleDone = true; // the title block ends here; read the line below as text
            }
            else
            {
                const std::string_view value = TrimLeft(line.substr(2));
                if (!inTitle)
                {
                    if (value.empty())
                        return fail(lineNumber, "the title is empty");
                    out.title = std::string(value);
                    inTitle = true;
                }
                else if (!hasAuthor)
                {
                    out.author = std::string(value);
                    hasAuthor = true;
                }
                else
                    out.titleLines.push_back(std::string(value));
                continue;
            }
        }

        if (line.empty())
        {
            if (!finish())
                return false;
            continue;
        }
        if (StartsWith(line, "%"))
            return fail(lineNumber, "title lines (%) belong at the top of the guide");

        if (StartsWith(line, "#"))
        {
            size_t level = 0;
            while (level < line.size() && line[level] == '#')
                ++level;
            if (level > 2)
                return fail(lineNumber, "only two heading levels exist: # Heading and ## Subheading");
            if (level >= line.size() || line[level] != ' ')
                return fail(lineNumber, "a blank must follow the # of a heading");
            const std::string_view body = TrimLeft(line.substr(level));
            if (body.empty())
                return fail(lineNumber, "the heading is empty");
            if (!finish())
                return false;
            start(level == 1 ? BlockKind::Heading1 : BlockKind::Heading2, lineNumber, body);
            // Closed at once, so text on the next line starts a paragraph instead of joining the
            // heading.
            if (!finish())
                return false;
            continue;
        }
        if (StartsWith(line, "!["))
        {
            std::string caption;
            std::string name;
            if (!ParsePicture(line, caption, name, error))
            {
                errorLine = lineNumber;
                return false;
            }
            if (!finish())
                return false;
            // start resets current, so the picture fields must be set after it. finish does not
            // split spans for a picture, so asterisks and backquotes in a caption stay as written.
            start(BlockKind::Picture, lineNumber, "");
            current.picture = std::move(name);
            current.caption = std::string(TrimLeft(TrimRight(caption)));
            if (!finish())
                return false;
            continue;
        }
        if (line == "-" || StartsWith(line, "- "))
        {
            const std::string_view body = TrimLeft(line.substr(1));
            if (body.empty())
                return fail(lineNumber, "the bullet is empty");
            if (!finish())
                return false;
            start(BlockKind::Bullet, lineNumber, body);
            continue;
        }
        if (line == ">" || StartsWith(line, "> "))
        {
            const std::string_view body = TrimLeft(line.substr(1));
            // The lines "> a", ">" and "> b" make one note, "a b"; a blank line between them would
            // close it.
            if (open && current.kind == BlockKind::Note)
            {
                if (!body.empty())
                    raw += (raw.empty() ? "" : " ") + std::string(body);
                continue;
            }
            if (!finish())
                return false;
            start(BlockKind::Note, lineNumber, body);
            continue;
        }

        // Plain text: goes on with the open paragraph, bullet or note, or
        // starts a paragraph.  A leading backslash lets a paragraph begin
        // with a character that would otherwise mark something.
        std::string_view body = TrimLeft(line);
        // The marker tests look at the first column, so an indented "- x" also arrives here as
        // text. One backslash is dropped: "\# x" gives "# x".
        if (StartsWith(body, "\\"))
            body.remove_prefix(1);
        if (open)
        {
            raw += (raw.empty() ? "" : " ") + std::string(body);
            continue;
        }
        start(BlockKind::Paragraph, lineNumber, body);
    }
    // Reached without a title when the text is empty or holds only blank lines and comments; a
    // title alone passes.
    if (!titleDone && !inTitle)
        return fail(1, "the guide must begin with its title: % Title");
    if (!finish())
        return false;
    // Checked last because a note may open with a bare ">" and get its words from later lines. ">
    // ****" fails here too, as it yields no spans.
    for (const Block& block : out.blocks)
    {
        if (block.kind == BlockKind::Note && block.text.empty())
            return fail(block.line, "the note is empty");
    }
    return true;
}

} // namespace UserGuide
