// LFontText: a block of label text laid out for drawing.
//
// It holds the text, its font, the size of the area the text is drawn in,
// the horizontal and vertical alignment in that area and whether lines wrap.
// It splits the text into lines (at "\n", and with word wrap also at the
// area's width), measures each line and places one rectangle per line, in
// the area's coordinates:
//
//     line i:  x = (areaWidth - line width) * hAlign
//              y = (areaHeight - lineHeight * lineCount) * vAlign + lineHeight * i
//
// where lineHeight is the font's line height, whatever each line measures.
// A look owns one LFontText for its label and draws its lines; layout code
// asks it how wide and how tall a text is.
//
// Lines and rectangles are cached and rebuilt lazily by GetLineCount after a
// change: the text, the font, the wrap flag and the area size empty both
// caches, the alignments only the rectangles.
//
// Every measurement goes through the measuring renderer of the moment
// (framework/render/MeasuringRenderer.h).  A measured width counts from the
// left edge: a rectangle with x other than 0 is taken as width + x.  Without
// a font every width and the line height are 0.
//
// Word wrap breaks a line at the last blank that lets it fit (the blank is
// dropped), or after a hyphen that lies beyond that blank and still fits; a
// single word is broken only after its hyphens and otherwise stays whole,
// wider than the area.  The wrap relies only on widths that grow with the
// text's length, and measures a handful of prefixes per line, so a long text
// wraps in time proportional to its length.
//
// User-interface thread only.
#pragma once

#include "framework/containers/StringArray.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LFont;
class LMeasurementRenderer;

class LFontText : public virtual LRefCountedObject
{
public:
    // Text and font as given (the font may be null); alignment 0, 0; no wrap;
    // area 0 x 0; empty caches.
    LFontText(const WideString& text, const RCPtr<LFont>& font);

    static RCPtr<LFontText> Create(const WideString& text = WideString(), const RCPtr<LFont>& font = nullptr);

    // false when the text is unchanged (the same buffer or equal text);
    // otherwise stores it, empties both caches and answers true.
    bool SetText(const WideString& text);
    // Changed when exactly one of the old and new fonts is null, or both are
    // set and differ in face (case-sensitive), size or style; then both
    // caches are emptied and the answer is true.  The new reference is stored
    // in every case.
    bool SetFont(const RCPtr<LFont>& font);
    // false when unchanged; otherwise stores it, empties both caches, true.
    bool SetWordWrap(bool wordWrap);
    // Store the alignment and empty the rectangles when it differs; true
    // then.
    bool SetHAlign(float hAlign);
    bool SetVAlign(float vAlign);
    // Stores the area size and empties both caches when it differs; true
    // then.
    bool SetAreaSize(int32_t width, int32_t height);

    const WideString& GetText() const noexcept { return mText; }
    const RCPtr<LFont>& GetFont() const noexcept { return mFont; }
    float GetHAlign() const noexcept { return mHAlign; }
    float GetVAlign() const noexcept { return mVAlign; }
    bool GetWordWrap() const noexcept { return mWordWrap; }
    int32_t GetAreaWidth() const noexcept { return mAreaWidth; }
    int32_t GetAreaHeight() const noexcept { return mAreaHeight; }

    // The number of line rectangles, building the lines and rectangles first
    // when they are empty (at least one: an empty text has one empty line).
    int GetLineCount();
    // The cached lines and their rectangles, valid after GetLineCount and
    // until the next change; entry i of each belongs to line i.
    const StringArray& GetLines() const noexcept { return mLines; }
    const std::vector<RectF>& GetLineRects() const noexcept { return mLineRects; }
    // Whether the caches are filled (for tests and diagnostics).
    bool HasCachedLines() const noexcept { return mLines.GetCount() > 0; }
    bool HasCachedLineRects() const noexcept { return !mLineRects.empty(); }

    // trunc(w + 0.99) of the widest line of the text split at "\n" (the wrap
    // flag is ignored).
    int32_t GetTextWidth() const;
    // The number of lines of the text laid out at width (split at "\n", or
    // wrapped at width when the wrap flag is set) times the font's line
    // height.  The caches are neither used nor changed.
    int32_t GetTextHeight(int32_t width) const;
    // The width and height of the union of (0, 0, 0, 0) and every line
    // rectangle (after GetLineCount), each clamped to +-8388608 and rounded
    // half away from zero.  The union holds the area's origin, so a
    // right-aligned line adds its offset to the width.
    void GetBounds(int32_t& width, int32_t& height);

    // The two steps of word wrap, with the label's font.  A null renderer
    // measures every text 0 wide.
    //
    // How many characters of text form its first line at the maximum width.
    uint32_t FitCount(LMeasurementRenderer* renderer, int32_t width, const WideString& text) const;
    // The text cut into lines at width: each paragraph (the text split at
    // "\n") gives its lines; the blanks, tabs and line ends at which a line
    // breaks do not start the next line, unless they are all that is left
    // (then they form a last line of their own).
    void WrapLines(LMeasurementRenderer* renderer, int32_t width, StringArray& out) const;

    // The measured width of the first count characters of text (width + x
    // when x is not 0); 0 without a font or renderer, or for no characters.
    double MeasureWidth(LMeasurementRenderer* renderer, const char16_t* text, uint32_t count) const;

protected:
    ~LFontText() override;

private:
    uint32_t FitCount(LMeasurementRenderer* renderer, double width, const char16_t* text,
                      uint32_t length) const;
    void WrapParagraph(LMeasurementRenderer* renderer, double width, const WideString& paragraph,
                       StringArray& out) const;
    // The text split at "\n" (wrap off) or wrapped at width (wrap on).
    void BuildLines(LMeasurementRenderer* renderer, int32_t width, StringArray& out) const;
    int32_t LineHeight() const;
    void EmptyCaches();

    WideString mText;
    RCPtr<LFont> mFont;
    float mHAlign = 0.0f;
    float mVAlign = 0.0f;
    bool mWordWrap = false;
    int32_t mAreaWidth = 0;
    int32_t mAreaHeight = 0;
    StringArray mLines;
    std::vector<RectF> mLineRects;
};

} // namespace SV
