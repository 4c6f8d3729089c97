// Text measuring and drawing through Pango, with fixed options.
//
// The engine owns its own Pango font map and context; nothing is taken from
// the desktop: 96 dots per inch, grey antialiasing, slight hinting, font
// metrics not hinted and glyph positions not rounded, language "en-us" (so
// nothing depends on the process locale).  A face name goes through
// fontconfig as it stands; a face that fontconfig does not know is replaced
// by its substitute (the default sans-serif face), for metrics as well as for
// drawing.
//
// A TextFont is one (face, em size in pixels, style) with a prepared layout;
// fonts are shared through the engine's cache and stay valid as long as a
// caller holds them, also after the engine has been shut down.
//
// Text is UTF-8; invalid sequences are replaced before they reach Pango.
// User-interface thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _cairo;

namespace SV::Platform
{

// Style bits of a font (the same values as the framework's font styles).
enum TextStyle : int32_t
{
    kTextBold = 1,
    kTextItalic = 2,
    kTextUnderline = 4,
    kTextStrikeOut = 8,
};

struct FontSpec
{
    std::string face;     // UTF-8 family name, as given
    double emPixels = 0;  // em height in pixels
    int32_t style = 0;    // TextStyle bits

    bool operator==(const FontSpec& other) const noexcept
    {
        return face == other.face && emPixels == other.emPixels && style == other.style;
    }
};

// Unrounded font metrics in pixels; all zero when no font could be loaded.
struct TextFontMetrics
{
    double height = 0;   // line spacing (ascent + descent + line gap)
    double ascent = 0;   // baseline to the top of the cell, positive
    double descent = 0;  // baseline to the bottom of the cell, positive
};

class TextEngine;

class TextFont
{
public:
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    const FontSpec& GetSpec() const noexcept { return mSpec; }

    // Measured on first use and kept.
    const TextFontMetrics& GetMetrics();

    // The family that fontconfig chose for the face ("Liberation Sans" for
    // "Arial"); empty when no font could be loaded.
    std::string GetResolvedFamily();

    // The logical width of the text laid out in this font, pixels (trailing
    // blanks count; the widest line when the text has several).
    double GetLogicalWidth(std::string_view utf8);

    // The logical width of each character (code point) of the text as it
    // stands in the text laid out once, pixels, in the text's order; a
    // character that no run holds (a line break) is 0 wide.  Empty for an
    // empty text.
    void GetCharacterWidths(std::string_view utf8, std::vector<double>& widths);

    // Draws the text with the top-left corner of its layout at (x, y) in the
    // context's current user coordinates, under its current transform and
    // clip, in the colour 0xAARRGGBB (straight alpha), composited over.  The
    // context's own state is left as it was.  Nothing for a null context.
    void Draw(struct _cairo* cr, std::string_view utf8, double x, double y, uint32_t argb);

private:
    friend class TextEngine;
    struct Native;

    TextFont(FontSpec spec, std::unique_ptr<Native> native);
    void SetText(std::string_view utf8);

    FontSpec mSpec;
    std::unique_ptr<Native> mNative;
    TextFontMetrics mMetrics;
    bool mMeasured = false;
};

class TextEngine
{
public:
    // The process's engine, made on first use.
    static TextEngine& Get();

    // Drops the process's engine (its font map, context and font cache); the
    // next Get makes a new one.  Fonts still held by callers stay usable.
    static void Shutdown();

    // Counts the engines made so far in the process; callers that remember
    // fonts compare it to see that the engine was replaced.
    static uint64_t GetGeneration() noexcept;

    // The font for the given face, size and style, from the cache or newly prepared.  An
    // em size that is not a positive number counts as 0; sizes above 16384
    // pixels are drawn at 16384 (FreeType takes no more).
    std::shared_ptr<TextFont> GetFont(const FontSpec& spec);

    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

private:
    TextEngine();
    struct Native;
    std::unique_ptr<Native> mNative;
};

// Replaces every ill-formed or cut-off UTF-8 sequence by U+FFFD (and an
// embedded NUL by U+FFFD as well); well-formed text comes back unchanged.
std::string SanitizeUtf8(std::string_view text);

} // namespace SV::Platform
