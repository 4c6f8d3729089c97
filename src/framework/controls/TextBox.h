// LTextBox: the framework's single-line text entry ("Framework.TextBox").
//
// The box keeps its text as the control's label text (which its looks draw),
// a caret, a selection with an anchor, an optional character filter with its
// polarity, an optional maximum length and a hint text shown while the box
// is empty and unfocused.  It moves and selects with the arrow, Home and End
// keys (with Shift and Ctrl), deletes with Backspace and Delete, copies,
// cuts and pastes through the framework clipboard and its own context menu,
// and runs a validation exchange ("NID_TEXTBOX_VALIDATING", then
// "NID_TEXTBOX_VALIDATED") before the focus may leave it and when Enter is
// pressed; a refused text keeps the focus in the box.
//
// Indexes count UTF-16 units.  A surrogate pair is one character: the caret
// never stands between its halves, selections, deletions and hit tests take
// it whole, a character beyond the BMP typed as two character codes goes in
// as one, and the maximum length never cuts a pair.  Pasted text is cleaned
// first (see CleanPastedText).  "Printable" and "white space" are the box's
// own tables, independent of the process locale.
//
// Geometry: positions are those of the application's measuring renderer:
// where each character starts in one layout of the whole text, kept until
// the text or the font changes.  The renderer draws text without the
// padding its MeasureText adds, so the caret, the selection and hit tests
// use these positions as they stand: the caret's column is where the
// character at the caret starts, a character's rectangle is its advance, and
// a click left of a character's middle lands before it.  The box never
// scrolls itself to keep the caret in view; text beyond the text area is
// clipped and shown whole by the tool tip.
//
// Split by topic: TextBox.cpp (text, caret, selection, editing, commands,
// validation, descriptor), TextBoxInput.cpp (keys, mouse, focus and blink,
// geometry, looks and the caret's painting).
//
// User-interface thread only; every notification of the box is sent
// synchronously.
#pragma once

#include "framework/controlbase/ScrollView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SV
{

class LFont;
class LMeasurementRenderer;

// The parameter of "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED".
class LTextValidationParams : public virtual LRefCountedObject
{
public:
    // Both texts the given one, accept true.
    static RCPtr<LTextValidationParams> Create(const WideString& text);

    // The text to accept: a listener may replace it.
    WideString textToAccept;
    // The text as it stood when validation started.
    WideString originalText;
    // A listener clears it to refuse the text.
    bool accept = true;

protected:
    explicit LTextValidationParams(const WideString& text) : textToAccept(text), originalText(text) {}
    ~LTextValidationParams() override = default;
};

class LTextBox : public LScrollView
{
public:
    // Look indexes the box uses.
    static constexpr int32_t kLookNormal = 0;
    static constexpr int32_t kLookHover = 1;
    static constexpr int32_t kLookEmptyWithHint = 2;
    static constexpr int32_t kLookFocused = 3;
    static constexpr int32_t kLookFocusedHover = 4;
    static constexpr int32_t kLookDisabled = 6;
    static constexpr int32_t kLookHint = 9;
    static constexpr int32_t kLookSelection = 10;
    static constexpr int32_t kLookSelectionHover = 11;

    // Caret blink periods, seconds.
    static constexpr double kCaretShownTime = 0.5;
    static constexpr double kCaretHiddenTime = 0.3;

    LTextBox(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The box's own virtual operation.

    // The one path by which the text changes: the label (with relayout),
    // then, unless it was the same text (result 1): the client extent, the
    // selection cleared, with caretToStart the caret at 0 (forced), the hint
    // given to its look again, "NID_TEXTBOX_TEXT_CHANGE" sent from the box
    // (the box is the parameter); 0.  Without caretToStart the caret index
    // stays, but is brought back into the new text and out of a pair; so is
    // the anchor.
    virtual SVRESULT SetEditText(const WideString& text, bool caretToStart);

    // =========================================================================
    // LControl operations.

    // SetEditText (text, caret to the start).
    SVRESULT SetText(const WideString& text) override;
    // Ignored while the box handles its own offset change; otherwise the
    // scroll view's step, the horizontal flick stopped at either end, and
    // during a left drag the selection extended to the pointer, else the
    // caret rectangle recomputed.
    SVRESULT SetScrollOffset(const PointT<double>& offset) override;
    // true.
    bool IsEditTarget() override;
    // Delete, cut and copy with a selection; paste when the clipboard holds
    // text that fits the maximum length (after cleaning).
    bool CanPerformEdit(EditCode code) override;
    // 0 done; E_FAIL when the edit cannot happen (nothing changes).
    SVRESULT PerformEdit(EditCode code) override;
    // A box that has the focus validates first (the answer is not used).
    SVRESULT SetFocus(bool forward) override;
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // The edit menu (Cut, Copy, Paste, Delete) as the context menu, when the
    // application has its framework strings.
    SVRESULT OnAttachToRoot() override;
    // The four edit ids: enabled as the clipboard service's CanPerformEdit
    // says, 0; any other id: 1, untouched.
    SVRESULT GetMenuItemState(const RCPtr<LMenuDescriptor>& menu, const RCPtr<LMenuItemDescriptor>& item,
                              NotificationId itemId, bool& enabled) override;
    // The skin's "LABEL" is the hint, never the content.
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    SVRESULT OnLeftMouseDown(LMouseButtonParam& param) override;
    SVRESULT OnMouseMove(LPointWithModifiersParam& param) override;
    SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The caret's blink.
    SVRESULT OnIdle() override;
    // Draws the caret.
    SVRESULT PaintAfterLooks(LRenderer* renderer) override;
    // The scroll view's step; then the looks draw shifted with the content
    // and the caret rectangle is computed.  Always 0.
    SVRESULT Initialize() override;
    // The whole text when it does not fit the text area, else the control's
    // own tool-tip text.
    WideString GetTooltipText() override;
    // Measured widths depend on the font.
    SVRESULT OnFontChanged() override;
    // Validates; false keeps the focus.
    bool CanLoseFocus() override;
    // An edit command of the box's own menu delivered to the box itself
    // (not routed through a hot-key table) is performed here.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;

    // =========================================================================
    // Text, filter, limits.

    const WideString& GetText() const noexcept { return GetLabelText(); }
    int32_t GetLength() const noexcept { return int32_t(GetLabelText().GetLength()); }
    // 0: no limit.  Above 0 and below the length, the text is cut (never
    // inside a pair) and the caret goes to the end.
    SVRESULT SetMaxLength(int32_t length);
    int32_t GetMaxLength() const noexcept { return maxLength; }
    WideString GetHintText() const { return hintText; }
    // Empty: no filter.
    void SetFilter(const WideString& characters) { filter = characters; }
    const WideString& GetFilter() const noexcept { return filter; }
    // true: the filter lists the characters that may be typed; false: those
    // that may not.
    void SetFilterPolarity(bool allow) noexcept { filterPolarity = allow; }
    bool GetFilterPolarity() const noexcept { return filterPolarity; }

    // =========================================================================
    // Caret and selection.

    // E_INVALIDARG outside 0..length.  An index between the halves of a pair
    // means the pair's start.  0 moved, 1 on the same place (forced: redrawn,
    // caret shown; not forced: only the anchor follows when nothing is
    // selected).
    SVRESULT SetCaretPosition(int32_t index, bool force);
    int32_t GetCaretPosition() const noexcept { return caretIndex; }
    SVRESULT ClearSelection();
    // (0, -1) the whole text; first -1 clears; otherwise both in
    // 0..length - 1 and the span between them (widened to whole pairs) is
    // selected with the anchor at its start.
    SVRESULT SelectRange(int32_t first, int32_t last);
    SVRESULT SetSelection(int32_t start, int32_t length, int32_t anchor);
    // The selection between the anchor and index; the caret to index.
    SVRESULT ExtendSelectionTo(int32_t index);
    int32_t GetSelectionStart() const noexcept { return selectionStart; }
    int32_t GetSelectionLength() const noexcept { return selectionLength; }
    int32_t GetSelectionAnchor() const noexcept { return selectionAnchor; }
    bool HasSelection() const noexcept { return selectionLength > 0; }
    WideString GetSelectedText() const;

    // =========================================================================
    // Editing: 0 when the text changed, 1 when not.

    // A typed character (or a pair of halves, as one character).
    SVRESULT InsertCharacter(char16_t character);
    SVRESULT InsertCharacters(const char16_t* characters, int32_t count);
    SVRESULT DeleteRange(int32_t index, int32_t count);
    SVRESULT DeleteSelection();
    // E_FAIL without a selection or when the result would exceed the
    // maximum length; else the result of SetEditText.
    SVRESULT ReplaceSelection(const WideString& text);

    // =========================================================================
    // Validation.

    // "NID_TEXTBOX_VALIDATING", the rewritten text taken when accepted, then
    // "NID_TEXTBOX_VALIDATED"; the parameter used.  A validation started
    // while one runs sends nothing and accepts.
    RCPtr<LTextValidationParams> Validate();

    // =========================================================================
    // Words and geometry.

    int32_t GetNextWordPosition() const;
    int32_t GetPreviousWordPosition() const;
    // Look 0's client rectangle; empty when it has none.
    RectD GetTextRect();
    // Where the first line of text starts, in content coordinates.
    PointT<double> GetTextOrigin();
    // Index 0..length: from where the character starts, its advance wide
    // (0 at the end), the line's height; empty outside.
    RectD GetCharacterRect(int32_t index);
    RectD GetRangeRect(int32_t first, int32_t last);
    // The index under a point of the box (clamped into the text area, moved
    // by the scroll offset); never between the halves of a pair.
    int32_t GetCharacterIndexAtPoint(const PointT<double>& point);
    void UpdateCaretRect();
    const RectF& GetCaretRect() const noexcept { return caretRect; }
    bool IsCaretVisible() const noexcept { return caretVisible; }
    double GetNextBlinkTime() const noexcept { return nextBlinkTime; }
    // The look for the box's state and its regions.
    void UpdateLook();

    // =========================================================================
    // Character tables and paste cleaning (the box's own, locale-free).

    // Not a control character (C0, DEL, C1), not a bidi control (U+061C,
    // U+200E-200F, U+202A-202E, U+2066-2069), not U+FEFF, not a line or
    // paragraph separator, not a surrogate, not a noncharacter.
    static bool IsPrintable(char32_t c) noexcept;
    // The separating blanks: U+0009-000D, U+0020, U+1680, U+2000-2006,
    // U+2008-200A, U+2028, U+2029, U+205F, U+3000 (no-break spaces join).
    static bool IsWhiteSpace(char32_t c) noexcept;
    // CR LF, CR, LF and TAB become one space each; other C0, DEL, C1, the
    // bidi controls, U+FEFF and unpaired surrogates are dropped.
    static std::u16string CleanPastedText(const std::u16string& text);

protected:
    ~LTextBox() override = default;

    // The measuring renderer: the application's, else the process's.
    RCPtr<LMeasurementRenderer> GetMeasurer() const;
    // Where each character starts in the text laid out once (length + 1
    // entries, kept until the text or the font changes).
    const std::vector<float>& GetPrefixWidths();
    // The advance of the character (one unit or a pair) at index.
    float GetCharacterWidth(int32_t index);
    double GetLineHeight() const;
    // The start of the character before index, the end of the one at index.
    int32_t PreviousCharacter(int32_t index) const;
    int32_t NextCharacter(int32_t index) const;
    // The code point at index (a pair whole; an unpaired half as itself).
    char32_t CodePointAt(int32_t index) const;
    // index moved to the start of the pair it splits.
    int32_t OutOfPair(int32_t index) const;
    bool IsInsidePair(int32_t index) const;
    // The selection's edges widened so that no pair is split.
    void WidenToPairs(int32_t& first, int32_t& last) const;
    // Typed text through the filter and the printable table.
    bool PassesFilter(const char16_t* characters, int32_t count) const;
    // The cleaned clipboard text; false when the clipboard holds none.
    bool GetClipboardText(std::u16string& text) const;
    // The text with a part replaced.
    std::u16string Spliced(int32_t index, int32_t count, const std::u16string& insert) const;
    SVRESULT Apply(const std::u16string& text);
    SVRESULT SelectLook(int32_t index, bool exclusive);
    LLook* LookAt(int32_t index);
    // The key rules 1 to 21.
    SVRESULT HandleKey(const KeyCode& key);
    SVRESULT HandleCharacter(char16_t character);
    void MoveCaretBy(bool right);
    void ShiftStep(bool right);
    void SelectWordAtCaret();
    void ExtendToPointer(const PointT<double>& point);
    void OnFocusGained();
    void OnFocusLost();
    double Now() const;

    // Members, in declaration order.
    WideString filter;
    bool filterPolarity = true;
    WideString hintText;
    int32_t caretIndex = 0;
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
    int32_t selectionAnchor = 0;
    int32_t maxLength = 0;
    RectF caretRect{0.0f, 0.0f, 1.0f, 0.0f};
    bool settingOwnOffset = false;
    bool caretVisible = true;
    double nextBlinkTime = 0.0;

private:
    // The first half of a character beyond the BMP, waiting for its second.
    char16_t pendingHigh = 0;
    bool validating = false;
    // The measured widths and what they were measured for.
    std::vector<float> prefixWidths;
    bool prefixWidthsValid = false;
    const LFont* measuredFont = nullptr;
};

void CreateTextBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
