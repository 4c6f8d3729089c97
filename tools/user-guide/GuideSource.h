// The user guide's text source, read into blocks (the format is described in
// main.cpp and README.md beside this file).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace UserGuide
{

struct Span
{
    std::string text;
    bool bold = false;
    bool code = false; // fixed-width
};

enum class BlockKind
{
    Heading1,
    Heading2,
    Paragraph,
    Bullet,
    Note,
    Picture,
};

struct Block
{
    BlockKind kind = BlockKind::Paragraph;
    std::vector<Span> text; // all but pictures
    std::string picture;    // pictures: the file name as written
    std::string caption;
    size_t line = 0; // where the block starts, counted from 1
};

struct Source
{
    std::string title;
    std::string author;                  // the second "%" line, may be empty
    std::vector<std::string> titleLines; // the "%" lines after the author
    std::vector<Block> blocks;
};

// Reads the whole text.  On a mistake returns false with the line (from 1)
// and a message.
bool ParseSource(std::string_view text, Source& out, size_t& errorLine, std::string& error);

} // namespace UserGuide
