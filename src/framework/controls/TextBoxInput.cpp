// LTextBox: keys, the mouse, focus and the caret's blink, geometry, the
// looks and the caret's painting.
#include "framework/controls/TextBox.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/TextConversion.h"
#include "framework/render/Font.h"
#include "framework/render/Look.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/RGBAColor.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

constexpr uint32_t kCtrl = KeyCode::kCtrl;
constexpr uint32_t kShift = KeyCode::kShift;

} // namespace

// ---------------------------------------------------------------------------
// Keys

SVRESULT LTextBox::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    // The reference keeps the box alive until HandleKey returns, even if something that runs
    // during the edit lets go of it.
    const RCPtr<LControl> keep(this);
    return HandleKey(key->key);
}

// Drops the selection even when the caret already stands at the end it should move towards. The
// step goes through NextCharacter or PreviousCharacter, so the caret can move by two code units.
void LTextBox::MoveCaretBy(bool right)
{
    ClearSelection();
    if (right)
    {
        if (caretIndex < GetLength())
            SetCaretPosition(NextCharacter(caretIndex), false);
    }
    else if (caretIndex > 0)
    {
        SetCaretPosition(PreviousCharacter(caretIndex), false);
    }
}

// Moves the caret one character and resizes the selection by the same step, while the anchor stays
// where the selection began. At the end of the text nothing changes, not even the selection.
void LTextBox::ShiftStep(bool right)
{
    const int32_t length = GetLength();
    if (right ? caretIndex >= length : caretIndex <= 0)
        return;
    const int32_t target = right ? NextCharacter(caretIndex) : PreviousCharacter(caretIndex);
    // Counted in UTF-16 units, so it is 2 when the character passed over is a surrogate pair.
    const int32_t step = std::abs(target - caretIndex);
    if (selectionLength > 0)
    {
        if (!right)
        {
            // The caret's side of the anchor decides whether a step left shrinks or grows the
            // selection. With anchor 5 and caret 8, the range 5 to 8 becomes 5 to 7; with anchor 5
            // and caret 3, the range 3 to 5 becomes 2 to 5.
            if (caretIndex > selectionAnchor)
                SetSelection(selectionStart, selectionLength - step, selectionAnchor);
            else
                SetSelection(selectionStart - step, selectionLength + step, selectionAnchor);
        }
        else
        {
            // The mirror case: left of the anchor a step right takes characters off the front,
            // otherwise it adds them at the back.
            if (caretIndex < selectionAnchor)
                SetSelection(selectionStart + step, selectionLength - step, selectionAnchor);
            else
                SetSelection(selectionStart, selectionLength + step, selectionAnchor);
        }
    }
    else
    {
        // With nothing selected the caret's old position becomes the anchor, so this must run
        // before the caret is moved below.
        SetSelection(std::min(caretIndex, target), step, caretIndex);
    }
    SetCaretPosition(target, false);
}

// Tries the key against exact combinations of key and modifiers first, then as a character, then
// as some other press. The result is 1 for keys the box makes no use of and S_OK for those it
// takes; an accepted Return also gives 1.
SVRESULT LTextBox::HandleKey(const KeyCode& key)
{
    const uint32_t code = key.GetCode();
    const int32_t length = GetLength();
    // A key other than a character ends a character waiting for its second
    // half.
    if (key.HasVirtualKey() || (code & KeyCode::kKeyMessage) != 0)
        pendingHigh = 0;

    // 1. Ctrl+A selects everything and goes on.
    if (code == KeyCode::PressCode('A', kCtrl))
        SetSelection(0, length, 0);

    switch (code)
    {
    case KeyCode::PressCode(VirtualKey::kLeft): // 2.
        MoveCaretBy(false);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kRight): // 3.
        MoveCaretBy(true);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kUp): // 4.
    case KeyCode::PressCode(VirtualKey::kDown):
    case KeyCode::PressCode(VirtualKey::kUp, kShift):
    case KeyCode::PressCode(VirtualKey::kDown, kShift):
    case KeyCode::PressCode(VirtualKey::kUp, kCtrl):
    case KeyCode::PressCode(VirtualKey::kDown, kCtrl):
    case KeyCode::PressCode(VirtualKey::kUp, kCtrl | kShift):
    case KeyCode::PressCode(VirtualKey::kDown, kCtrl | kShift):
        return 1;
    case KeyCode::PressCode(VirtualKey::kLeft, kShift): // 5.
        ShiftStep(false);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kRight, kShift): // 6.
        ShiftStep(true);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kLeft, kCtrl): // 7.
        ClearSelection();
        SetCaretPosition(GetPreviousWordPosition(), false);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kRight, kCtrl): // 8.
        ClearSelection();
        SetCaretPosition(GetNextWordPosition(), false);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kLeft, kCtrl | kShift): // 9.
        // A word jump can cross the anchor, which ShiftStep's one-character arithmetic does not
        // provide for, so the range is rebuilt from the target position.
        ExtendSelectionTo(GetPreviousWordPosition());
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kRight, kCtrl | kShift): // 10.
        ExtendSelectionTo(GetNextWordPosition());
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kHome): // 11.
        ClearSelection();
        SetCaretPosition(0, false);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kEnd): // 12.
        ClearSelection();
        SetCaretPosition(length, false);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kHome, kShift): // 13.
        if (caretIndex > 0)
        {
            // The selection is set afresh from the anchor, whichever side the caret was on. With
            // anchor 4 and caret 7, the range 4 to 7 becomes 0 to 4.
            SetSelection(0, selectionAnchor, selectionAnchor);
            SetCaretPosition(0, false);
        }
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kEnd, kShift): // 14.
        if (caretIndex < length)
        {
            // The counterpart towards the end: with anchor 4 in a text of length 10, the selection
            // starts at 4 and is 6 long.
            SetSelection(selectionAnchor, length - selectionAnchor, selectionAnchor);
            SetCaretPosition(length, false);
        }
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kBack): // 15.
    case KeyCode::PressCode(VirtualKey::kDelete, kShift):
        if (selectionLength > 0)
            DeleteRange(selectionStart, selectionLength);
        else if (caretIndex > 0)
        {
            // The start of the preceding character, so that both halves of a surrogate pair are
            // deleted together.
            const int32_t from = PreviousCharacter(caretIndex);
            DeleteRange(from, caretIndex - from);
        }
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kDelete): // 16.
        if (selectionLength > 0)
            DeleteRange(selectionStart, selectionLength);
        else if (caretIndex < length)
            DeleteRange(caretIndex, NextCharacter(caretIndex) - caretIndex);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kDelete, kCtrl): // 17.
        if (selectionLength > 0)
            DeleteRange(selectionStart, selectionLength);
        else
            DeleteRange(caretIndex, length - caretIndex);
        return S_OK;
    case KeyCode::PressCode(VirtualKey::kReturn): // 18.
        // Return runs the validation. Only an accepted text gives 1; a refused one gives S_OK, so
        // the key counts as used up.
        return Validate()->accept ? 1 : S_OK;
    default:
        break;
    }

    // 19. A character.
    if (!key.HasVirtualKey() && (code & KeyCode::kNoKeyPart) == 0 && (code & KeyCode::kKeyMessage) == 0)
        return HandleCharacter(key.GetCharacter());

    // 20. Any other key press.
    if (key.HasVirtualKey() && (code & KeyCode::kKeyMessage) != 0 && (code & KeyCode::kNoKeyPart) == 0)
    {
        const uint32_t vk = key.GetVirtualKey();
        // A press of one of these keys is followed by its character, which step 19 handles, so the
        // press is reported as taken although nothing is inserted yet. Shift is missing from the
        // modifiers tested below because a shifted letter still types; with Ctrl, Alt or Win the
        // result is 1.
        const bool typing = vk == VirtualKey::kSpace || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
        if (typing && (code & (KeyCode::kCtrl | KeyCode::kAlt | KeyCode::kWin)) == 0)
            return S_OK;
        return 1;
    }

    // 21. A release, or a code without a key part.
    return S_OK;
}

// Takes one UTF-16 unit at a time and keeps a high surrogate in pendingHigh until its low half
// arrives. Characters that the filter refuses still return S_OK, while a tab or an unprintable
// character returns 1.
SVRESULT LTextBox::HandleCharacter(char16_t character)
{
    // Code 8 is the backspace character. The deletion belongs to the key press in HandleKey, so
    // nothing is deleted a second time here.
    if (character == 8)
    {
        pendingHigh = 0;
        return S_OK;
    }
    // A character beyond the BMP comes as two codes and goes in as one.
    if (IsHighSurrogate(character))
    {
        // A second high surrogate in a row replaces the first, which is then lost.
        pendingHigh = character;
        return S_OK;
    }
    if (IsLowSurrogate(character))
    {
        // The stored half is cleared before any test, so it can be used only once. A low surrogate
        // with no stored half is dropped.
        const char16_t high = pendingHigh;
        pendingHigh = 0;
        if (high == 0)
            return S_OK;
        const char16_t pair[2] = {high, character};
        // Puts the two halves together for the printable test: 0xD83D and 0xDE00 give 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. The pair itself is what gets filtered and inserted.
        const char32_t cp = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(character) - 0xDC00);
        if (IsPrintable(cp) && PassesFilter(pair, 2))
            InsertCharacters(pair, 2);
        return S_OK;
    }
    pendingHigh = 0;
    if (character == u'\t' || !IsPrintable(character))
        return 1;
    if (PassesFilter(&character, 1))
        InsertCharacter(character);
    return S_OK;
}

// An empty filter lets everything through. Otherwise filterPolarity says whether the list names
// the allowed or the forbidden characters: with the list "0123", true passes '2' and stops 'a',
// and false does the reverse.
bool LTextBox::PassesFilter(const char16_t* characters, int32_t count) const
{
    if (filter.IsEmpty())
        return true;
    // The view carries an explicit length, and a surrogate pair is looked up as two adjacent
    // units, so a lone half in the list does not match it.
    const std::u16string_view list(filter.GetData(), filter.GetLength());
    const bool listed =
        list.find(std::u16string_view(characters, size_t(count))) != std::u16string_view::npos;
    return listed == filterPolarity;
}

// ---------------------------------------------------------------------------
// Word positions

int32_t LTextBox::GetNextWordPosition() const
{
    // Passes white space, then a word, then the white space after it, which lands on the start of
    // a following word. In "ab  cd" the caret at 0 goes to 4; at 2 it goes over the spaces and
    // "cd" to 6.
    const int32_t length = GetLength();
    int32_t i = std::clamp(caretIndex, 0, length);
    while (i < length && IsWhiteSpace(CodePointAt(i)))
        i = NextCharacter(i);
    while (i < length && !IsWhiteSpace(CodePointAt(i)))
        i = NextCharacter(i);
    while (i < length && IsWhiteSpace(CodePointAt(i)))
        i = NextCharacter(i);
    return i;
}

int32_t LTextBox::GetPreviousWordPosition() const
{
    // Looks at the character before i each time, first over white space and then over the word. In
    // "ab  cd" position 6 gives 4, and position 4 gives 0.
    int32_t i = std::clamp(caretIndex, 0, GetLength());
    if (i == 0)
        return 0;
    while (i > 0 && IsWhiteSpace(CodePointAt(PreviousCharacter(i))))
        i = PreviousCharacter(i);
    while (i > 0 && !IsWhiteSpace(CodePointAt(PreviousCharacter(i))))
        i = PreviousCharacter(i);
    return i;
}

// ---------------------------------------------------------------------------
// Mouse

SVRESULT LTextBox::OnLeftMouseDown(LMouseButtonParam& param)
{
    const RCPtr<LControl> keep(this);
    const int32_t index = GetCharacterIndexAtPoint(PointT<double>(param.x, param.y));
    if ((param.modifiers & kMouseModShift) != 0)
    {
        ExtendSelectionTo(index);
    }
    else
    {
        ClearSelection();
        SetCaretPosition(index, false);
        // A plain click makes its position the fixed end, from which a following drag extends the
        // selection.
        selectionAnchor = caretIndex;
    }
    return S_OK;
}

// Takes a point in the box's own coordinates and pulls it into the text area first, so dragging
// outside the box selects up to the nearest visible edge.
void LTextBox::ExtendToPointer(const PointT<double>& point)
{
    const RectD area = GetTextRect();
    PointT<double> p(std::round(point.x), std::round(point.y));
    // An empty area would give std::clamp an upper bound below the lower one, which it does not
    // allow.
    if (area.width > 0 && area.height > 0)
    {
        // The last pixel inside is one short of the right edge: an area at x 4 with width 100
        // allows 4 to 103.
        p.x = std::clamp(p.x, std::floor(area.x), std::floor(area.x + area.width - 1));
        p.y = std::clamp(p.y, std::floor(area.y), std::floor(area.y + area.height - 1));
    }
    ExtendSelectionTo(GetCharacterIndexAtPoint(p));
}

SVRESULT LTextBox::OnMouseMove(LPointWithModifiersParam& param)
{
    if (!leftDrag)
        return S_OK;
    const RCPtr<LControl> keep(this);
    ExtendToPointer(PointT<double>(param.x, param.y));
    return S_OK;
}

void LTextBox::SelectWordAtCaret()
{
    ClearSelection();
    // The caret has to be at the word's start first, because GetNextWordPosition searches from
    // caretIndex.
    SetCaretPosition(GetPreviousWordPosition(), false);
    int32_t end = GetNextWordPosition();
    // GetNextWordPosition also passes the spaces after the word; they are taken off again. In "ab
    // cd" with the caret at 1, the start is 0 and the end goes from 4 back to 2.
    while (end > caretIndex && IsWhiteSpace(CodePointAt(PreviousCharacter(end))))
        end = PreviousCharacter(end);
    ExtendSelectionTo(end);
}

SVRESULT LTextBox::OnLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    if (param && (param->doubleClick != 0 || (param->modifiers & kMouseModCtrl) != 0))
    {
        const RCPtr<LControl> keep(this);
        SelectWordAtCaret();
    }
    return LScrollView::OnLeftClick(param);
}

// ---------------------------------------------------------------------------
// Focus, hover and the blink

void LTextBox::OnFocusGained()
{
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (window)
        window->SetTextInputActive(true, this);
    UpdateLook();
    caretVisible = true;
    // The caret starts its visible phase afresh, so it can be seen at once after the focus
    // arrives. The idle ticks requested below drive the blink in OnIdle.
    nextBlinkTime = Now() + kCaretShownTime;
    InvalidateFrame();
    RequestIdleTicks();
}

void LTextBox::OnFocusLost()
{
    // A high surrogate left over here must not join a low one typed after the focus returns.
    pendingHigh = 0;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        window->SetTextInputActive(false, this);
    // Gives back the request made in OnFocusGained; the count is tested so that no release happens
    // without a request.
    if (GetIdleTickRequests() > 0)
        ReleaseIdleTicks();
    caretVisible = false;
    // Shows the beginning of the text again. The look is updated afterwards, with the new offset.
    SetScrollOffset(PointT<double>(0, 0));
    UpdateLook();
    InvalidateFrame();
}

SVRESULT LTextBox::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return LScrollView::OnConditionsChanged(param);
    const RCPtr<LControl> keep(this);
    // XOR leaves the bits that differ. With old mask 01 and new mask 10, changed is 11, gained is
    // 10 and lost is 01.
    const ControlConditions changed = param->oldMask ^ param->newMask;
    const ControlConditions gained = changed & param->newMask;
    const ControlConditions lost = changed & param->oldMask;
    if ((gained & kConditionHasFocus) != 0)
    {
        OnFocusGained();
    }
    else if ((lost & kConditionHasFocus) != 0)
    {
        OnFocusLost();
    }
    else
    {
        if ((gained & kConditionHover) != 0)
        {
            if (LFrameworkApp* app = GetFrameworkApp())
                SetHoverCursor(app->LoadCursor(WideString(u"UI_CURSOR_IBEAM")));
        }
        if ((lost & kConditionLeftDrag) != 0)
        {
            // The end of a drag stops the scrolling on both axes, so the text does not run on
            // after the button is released.
            StopFlickScroll(0);
            StopFlickScroll(1);
        }
    }
    if ((changed & (kConditionHasFocus | kConditionEnabled | kConditionHover | kConditionLeftDrag)) != 0)
        UpdateLook();
    return LScrollView::OnConditionsChanged(param);
}

SVRESULT LTextBox::OnIdle()
{
    if (!HasFocus())
        return S_OK;
    const double now = Now();
    if (now >= nextBlinkTime)
    {
        caretVisible = !caretVisible;
        // The next switch is counted from now and not from the missed time, so a late tick causes
        // one change instead of a burst of them.
        nextBlinkTime = now + (caretVisible ? kCaretShownTime : kCaretHiddenTime);
        InvalidateFrame();
    }
    return S_OK;
}

SVRESULT LTextBox::SetScrollOffset(const PointT<double>& offset)
{
    // Extending the selection or updating the look below may ask for another scroll. Such a nested
    // call returns at once with S_OK and leaves the offset alone.
    if (settingOwnOffset)
        return S_OK;
    const RCPtr<LControl> keep(this);
    settingOwnOffset = true;
    const SVRESULT result = LScrollView::SetScrollOffset(offset);
    const RectD range = GetScrollRange();
    // At either end of the horizontal range there is nothing left to scroll to, so movement on
    // that axis stops.
    if (scrollOffset.x <= range.x || scrollOffset.x >= range.x + range.width)
        StopFlickScroll(0);
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (leftDrag && window)
    {
        // During a drag the text moves under a pointer that may be standing still, so the
        // selection is extended to the character that is now below it. The window's pointer
        // position is made relative to the box first.
        const PointT<int32_t> pointer = window->GetCursorPosition();
        const PointT<double> origin = GetRootRect();
        ExtendToPointer(PointT<double>(pointer.x - origin.x, pointer.y - origin.y));
    }
    else
    {
        UpdateCaretRect();
    }
    // The selection's region moves with the content.
    if (selectionLength > 0)
        UpdateLook();
    settingOwnOffset = false;
    return result;
}

// ---------------------------------------------------------------------------
// Geometry

RCPtr<LMeasurementRenderer> LTextBox::GetMeasurer() const
{
    if (LFrameworkApp* app = GetFrameworkApp())
    {
        if (RCPtr<LMeasurementRenderer> renderer = app->GetRenderer())
            return renderer;
    }
    // Without an application or its renderer, text can still be measured through the shared
    // measuring renderer.
    return GetMeasuringRenderer();
}

// Entry i is the x at which character i starts, measured from the text's start, and the last entry
// is the full width, so "abc" has 4 entries, say 0, 7, 15, 22. The table is rebuilt when it is
// marked invalid, the font object changes or the length no longer fits. Callers get a reference to
// the member itself, which a later rebuild changes.
const std::vector<float>& LTextBox::GetPrefixWidths()
{
    const LFont* current = GetFont().Get();
    if (!prefixWidthsValid || measuredFont != current ||
        prefixWidths.size() != size_t(GetLabelText().GetLength()) + 1)
    {
        prefixWidths.clear();
        const RCPtr<LMeasurementRenderer> measurer = GetMeasurer();
        if (measurer && GetFont())
            measurer->MeasurePrefixWidths(GetLabelText(), GetFont(), prefixWidths);
        // Whatever the measuring delivered, each index from 0 to the length must be readable.
        // Missing entries repeat the last width, or are 0 if nothing was measured.
        prefixWidths.resize(size_t(GetLabelText().GetLength()) + 1,
                            prefixWidths.empty() ? 0.0f : prefixWidths.back());
        measuredFont = current;
        prefixWidthsValid = true;
    }
    return prefixWidths;
}

float LTextBox::GetCharacterWidth(int32_t index)
{
    const int32_t length = GetLength();
    if (index < 0 || index >= length)
        return 0.0f;
    const std::vector<float>& positions = GetPrefixWidths();
    // The difference of two starts: with 0, 7, 15, 22, character 1 is 15 - 7 = 8 wide. Using
    // NextCharacter gives a surrogate pair its whole width.
    return positions[size_t(NextCharacter(index))] - positions[size_t(index)];
}

double LTextBox::GetLineHeight() const
{
    const RCPtr<LFont>& current = GetFont();
    return current ? double(current->GetHeight()) : 0.0;
}

LLook* LTextBox::LookAt(int32_t index)
{
    if (index < 0 || index >= looks.GetCount())
        return nullptr;
    return looks.GetItem(unsigned(index)).Get();
}

// Not a mere query: it sizes the normal look to the present frame before reading its client
// rectangle. Without a usable normal look the result is empty, and callers test for that.
RectD LTextBox::GetTextRect()
{
    LLook* look = LookAt(kLookNormal);
    if (look == nullptr || !look->GetClientPart())
        return RectD(0, 0, 0, 0);
    // This has to be read before SetSize, as the comparison below decides whether the hit reach is
    // still valid.
    const RectL before = look->GetClientRect();
    look->SetSize(RoundToInt32(frameRect.width), RoundToInt32(frameRect.height));
    const RectL& after = look->GetClientRect();
    if (after.x != before.x || after.y != before.y || after.width != before.width || after.height != before.height)
        InvalidateHitReach();
    return RectD::ToDouble(after);
}

PointT<double> LTextBox::GetTextOrigin()
{
    // Called first also for its side effect: the look must have the frame's size before its label
    // position is read.
    const RectD area = GetTextRect();
    LLook* look = LookAt(kLookNormal);
    if (look == nullptr || !look->GetLabel())
        return PointT<double>(area.x, area.y);
    // Where the look draws the first line.
    const RCPtr<LFontText>& label = look->GetLabel();
    double x = look->GetLabelX();
    double y = look->GetLabelY();
    if (label->GetLineCount() > 0 && !label->GetLineRects().empty())
    {
        x += std::round(double(label->GetLineRects()[0].x));
        y += std::round(double(label->GetLineRects()[0].y));
    }
    return PointT<double>(x, y);
}

// The result is in content coordinates, with the scroll offset not taken off. An index equal to
// the length is valid and gives a rectangle of width 0 at the text's end.
RectD LTextBox::GetCharacterRect(int32_t index)
{
    const int32_t length = GetLength();
    if (index < 0 || index > length)
        return RectD(0, 0, 0, 0);
    const std::vector<float>& positions = GetPrefixWidths();
    const PointT<double> origin = GetTextOrigin();
    return RectD(origin.x + double(positions[size_t(index)]), origin.y, double(GetCharacterWidth(index)),
                 GetLineHeight());
}

// Both ends are included and may come in either order. With starts 0, 7, 15, 22 and origin 4, the
// range 1 to 2 runs from x 11 to 19 + 7 = 26, a width of 15.
RectD LTextBox::GetRangeRect(int32_t first, int32_t last)
{
    const int32_t length = GetLength();
    if (first < 0 || first > length || last < 0 || last > length)
        return RectD(0, 0, 0, 0);
    if (first == last)
        return GetCharacterRect(first);
    const RectD a = GetCharacterRect(std::min(first, last));
    const RectD b = GetCharacterRect(std::max(first, last));
    return RectD(a.x, a.y, b.x + b.width - a.x, a.height);
}

// Returns a caret position from 0 to the length, not just a character: a point in the right half
// of a character gives the position after it. Only x counts. With origin 4 and starts 0, 7, 15,
// 22, x 16 finds character 1, whose middle is at 15, so the result is 2.
int32_t LTextBox::GetCharacterIndexAtPoint(const PointT<double>& point)
{
    const int32_t length = GetLength();
    if (length == 0)
        return 0;
    const RectD area = GetTextRect();
    double x = point.x;
    if (area.width > 0)
        x = std::clamp(x, area.x, area.x + area.width);
    // Turns the box's coordinate into a content one, to match the prefix widths. It comes after
    // the clamp, which works on the visible area.
    x += scrollOffset.x;
    const std::vector<float>& widths = GetPrefixWidths();
    const double originX = GetTextOrigin().x;
    // The last character whose left edge is at or left of x.
    if (x < originX + double(widths[0]))
        return 0;
    int32_t low = 0;
    int32_t high = length - 1;
    while (low < high)
    {
        // Rounded up, because low = mid would otherwise never advance once high is low + 1.
        const int32_t mid = low + (high - low + 1) / 2;
        if (originX + double(widths[size_t(mid)]) <= x)
            low = mid;
        else
            high = mid - 1;
    }
    int32_t index = OutOfPair(low);
    const double left = originX + double(widths[size_t(index)]);
    if (x >= left + double(GetCharacterWidth(index)) / 2.0)
        index = NextCharacter(index);
    return index;
}

void LTextBox::UpdateCaretRect()
{
    // The caret's column is the one where the character at the caret starts
    // (the renderer draws text without the padding its measuring adds, so
    // the boundary needs no correction).
    const int32_t index = std::clamp(caretIndex, 0, GetLength());
    // The rectangle stays in content coordinates; PaintAfterLooks takes the scroll offset off when
    // it draws.
    const std::vector<float>& positions = GetPrefixWidths();
    const PointT<double> origin = GetTextOrigin();
    caretRect = RectF(float(std::round(origin.x + double(positions[size_t(index)]))), float(origin.y), 1.0f,
                      float(GetLineHeight()));
}

// ---------------------------------------------------------------------------
// Looks

SVRESULT LTextBox::SelectLook(int32_t index, bool exclusive)
{
    // An exclusive choice of a look that the skin lacks falls back to look 0, so something is
    // still drawn. An added look has no such substitute and fails.
    if (!HasLook(index))
        return exclusive ? SetLookWeight(0, 1.0f, true) : E_INVALIDARG;
    return SetLookWeight(index, 1.0f, exclusive);
}

// Chooses by priority: disabled, then the hint for an empty box without focus, then the state's
// base look with or without a selection look over it. Run it after changes to focus, hover,
// selection or scroll offset, since the regions are computed from these.
void LTextBox::UpdateLook()
{
    if (looks.GetCount() == 0)
        return;
    const RCPtr<LControl> keep(this);
    // 1.
    if (!IsEnabled(true))
    {
        ClearLookRegions();
        SelectLook(kLookDisabled, true);
        return;
    }
    const bool focused = HasFocus();
    const bool active = hover || leftDrag;
    // 2.
    if (!focused && GetLength() == 0 && !hintText.IsEmpty() && HasLook(kLookHint) &&
        HasLook(kLookEmptyWithHint))
    {
        const RectD area = GetTextRect();
        LLook* hintLook = LookAt(kLookHint);
        double width = area.width;
        if (hintLook->GetClientPart())
        {
            const RectL before = hintLook->GetClientRect();
            hintLook->SetSize(RoundToInt32(frameRect.width), RoundToInt32(frameRect.height));
            const RectL& after = hintLook->GetClientRect();
            if (after.x != before.x || after.y != before.y || after.width != before.width ||
                after.height != before.height)
                InvalidateHitReach();
            width = double(after.width);
        }
        RectRegion hintRegion;
        const int32_t left = RoundToInt32(area.x);
        const int32_t top = RoundToInt32(area.y);
        const int32_t w = RoundToInt32(area.x + width) - left;
        const int32_t h = RoundToInt32(area.y + area.height) - top;
        if (w > 0 && h > 0)
            hintRegion.AddRect(left, top, left + w, top + h);
        SetLookRegion(kLookHint, hintRegion);
        // The two looks share the frame between them: the hint draws inside its region and the
        // other look outside it.
        SetLookRegionExcluding(kLookEmptyWithHint, kLookHint);
        // The exclusive call comes first and the hint is added to it.
        SelectLook(kLookEmptyWithHint, true);
        SelectLook(kLookHint, false);
        return;
    }
    // 3.
    const int32_t base = (active ? 1 : 0) + (focused ? 3 : 0);
    if (focused && selectionLength > 0 && HasLook(kLookSelection))
    {
        const int32_t selectionLook =
            active && HasLook(kLookSelectionHover) ? kLookSelectionHover : kLookSelection;
        // GetRangeRect includes its last index, hence the - 1; selectionLength is above 0 here.
        RectD range = GetRangeRect(selectionStart, selectionStart + selectionLength - 1);
        // Look regions lie in the box's own coordinates, so the scroll offset comes off before the
        // range is cut to the text area.
        range.x -= scrollOffset.x;
        range.y -= scrollOffset.y;
        const RectD area = GetTextRect();
        const double l = std::max(range.x, area.x);
        const double t = std::max(range.y, area.y);
        const double r = std::min(range.x + range.width, area.x + area.width);
        const double b = std::min(range.y + range.height, area.y + area.height);
        RectRegion region;
        const int32_t left = RoundToInt32(l);
        const int32_t top = RoundToInt32(t);
        // The edges are rounded, not the width: 11.4 to 18.6 gives 11 to 19, which is 8 pixels,
        // where rounding 7.2 would give 7. A selection scrolled out of view gives no positive
        // width and leaves the region empty.
        const int32_t w = RoundToInt32(r) - left;
        const int32_t h = RoundToInt32(b) - top;
        if (w > 0 && h > 0)
            region.AddRect(left, top, left + w, top + h);
        ClearLookRegions();
        SetLookRegion(selectionLook, region);
        // The same fallback to look 0 as in SelectLook, so the cut-out lands on the look that is
        // really drawn.
        SetLookRegionExcluding(HasLook(base) ? base : 0, selectionLook);
        SelectLook(base, true);
        SelectLook(selectionLook, false);
        return;
    }
    ClearLookRegions();
    SelectLook(base, true);
}

// ---------------------------------------------------------------------------
// The caret

SVRESULT LTextBox::PaintAfterLooks(LRenderer* renderer)
{
    if (renderer == nullptr || !HasFocus() || !caretVisible)
        return S_OK;
    const double x = double(caretRect.x) - scrollOffset.x;
    const double y = double(caretRect.y) - scrollOffset.y;
    const PointT<int32_t> top(RoundToInt32(x), RoundToInt32(y));
    // The colour under the caret's top pixel stands for the background along its whole height.
    const uint32_t colour = GetColorAtPoint(top, GetCurrentLookIndex());
    // The mean of red, green and blue, without alpha, picks the contrast: 0x336699 gives (51 + 102
    // + 153) / 3 = 102 and so a white caret, while a white background gives 255 and a black one.
    const uint32_t average = (((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 3;
    const RGBAColor caretColour = RGBAColor::FromARGB(average <= 128 ? 0xFFFFFFFFu : 0xFF000000u);
    renderer->FillRect(RectL(top.x, top.y, 1, RoundToInt32(double(caretRect.height))), caretColour, true);
    return S_OK;
}

} // namespace SV
