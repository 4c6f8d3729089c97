// LTextBox: the text, the caret and the selection, editing, the edit
// commands and their menu, validation, the descriptor and the character
// tables.
#include "framework/controls/TextBox.h"

#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/TextConversion.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/render/Font.h"
#include "framework/render/Look.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/Renderer.h"
#include "framework/skin/StringTable.h"

#include <algorithm>

namespace SV
{

namespace
{

// Interned once here, the ids let EditCodeOf and the Send calls work with ready ids instead of
// interning the names at each use. The four request ids come from the same constants that
// OnAttachToRoot gives its menu items, which is why EditCodeOf recognises those items.
struct TextBoxIds
{
    NotificationId textChange = InternNotificationId(NID_TEXTBOX_TEXT_CHANGE);
    NotificationId validating = InternNotificationId(NID_TEXTBOX_VALIDATING);
    NotificationId validated = InternNotificationId(NID_TEXTBOX_VALIDATED);
    NotificationId copy = InternNotificationId(NID_EDIT_COPY_REQ);
    NotificationId cut = InternNotificationId(NID_EDIT_CUT_REQ);
    NotificationId del = InternNotificationId(NID_EDIT_DELETE_REQ);
    NotificationId paste = InternNotificationId(NID_EDIT_PASTE_REQ);
};

const TextBoxIds& TextIds()
{
    // A function-local static is built on the first call, so the interning runs when an id is
    // first needed and not during static initialisation.
    static const TextBoxIds ids;
    return ids;
}

WideString ToWide(const std::u16string& text)
{
    return WideString(text.c_str(), uint32_t(text.size()));
}

// The edit code of one of the four edit command ids; -1 for another id.
EditCode EditCodeOf(NotificationId id)
{
    const TextBoxIds& ids = TextIds();
    if (id == ids.copy)
        return kEditCopy;
    if (id == ids.cut)
        return kEditCut;
    if (id == ids.del)
        return kEditDelete;
    if (id == ids.paste)
        return kEditPaste;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Validation parameter

RCPtr<LTextValidationParams> LTextValidationParams::Create(const WideString& text)
{
    return RCPtr<LTextValidationParams>(new LTextValidationParams(text));
}

// ---------------------------------------------------------------------------
// Construction

LTextBox::LTextBox(const RCPtr<LControl>& parent, const WideString& name) : LScrollView(parent, name) {}

void CreateTextBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LTextBox>(out, parent, descriptor);
}

double LTextBox::Now() const
{
    return GetAppTime();
}

// ---------------------------------------------------------------------------
// Character tables

bool LTextBox::IsPrintable(char32_t c) noexcept
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false;
    // The bidirectional marks, embeddings, overrides and isolates steer the text direction but
    // draw nothing themselves.
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069))
        return false;
    if (c == 0xFEFF || c == 0x2028 || c == 0x2029)
        return false;
    // A surrogate is half of a UTF-16 pair and no character by itself, so callers must combine a
    // pair before asking, as CleanPastedText does.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    // The mask catches the last two code points of each plane: 0x1FFFE and 0x1FFFF both give
    // 0xFFFE after the AND.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF)
        return false;
    return true;
}

bool LTextBox::IsWhiteSpace(char32_t c) noexcept
{
    // The no-break spaces 0x00A0, 0x2007 and 0x202F are left out, hence the gap between the two
    // ranges around 0x2007.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
           (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

std::u16string LTextBox::CleanPastedText(const std::u16string& text)
{
    std::u16string out;
    // Each step writes at most as many units as it reads, so the input's size is enough room for
    // the result.
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        const char16_t c = text[i];
        if (c == u'\r')
        {
            // A carriage return and line feed together count as one line break: "a\r\nb" becomes
            // "a b" with a single space.
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out.push_back(u' ');
            continue;
        }
        if (c == u'\n' || c == u'\t')
        {
            out.push_back(u' ');
            continue;
        }
        if (IsHighSurrogate(c))
        {
            if (i + 1 < n && IsLowSurrogate(text[i + 1]))
            {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The whole code
                // point is tested, because neither half would pass IsPrintable alone.
                const char32_t cp =
                    0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
                if (IsPrintable(cp))
                {
                    out.push_back(c);
                    out.push_back(text[i + 1]);
                }
                // The low half is consumed even when the character is dropped. A high half without
                // a partner skips this and is dropped alone, so no unpaired surrogate reaches the
                // result.
                ++i;
            }
            continue;
        }
        if (IsLowSurrogate(c))
            continue;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF)
            continue;
        out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Characters and pairs

bool LTextBox::IsInsidePair(int32_t index) const
{
    const WideString& text = GetLabelText();
    const int32_t length = int32_t(text.GetLength());
    // The index is a boundary between two units, not a unit: true means a caret there would split
    // a pair. The range test comes first so that both neighbours exist; the start and the end of
    // the text are never inside a pair.
    return index > 0 && index < length && IsHighSurrogate(text.GetData()[index - 1]) &&
           IsLowSurrogate(text.GetData()[index]);
}

int32_t LTextBox::OutOfPair(int32_t index) const
{
    return IsInsidePair(index) ? index - 1 : index;
}

// In a text of the units a, high, low, going back from 3 finds boundary 2 inside the pair and
// returns 1; from 1 it returns 0. NextCharacter mirrors this and goes from 1 to 3.
int32_t LTextBox::PreviousCharacter(int32_t index) const
{
    if (index <= 0)
        return 0;
    return IsInsidePair(index - 1) ? index - 2 : index - 1;
}

int32_t LTextBox::NextCharacter(int32_t index) const
{
    const int32_t length = GetLength();
    if (index >= length)
        return length;
    return IsInsidePair(index + 1) ? index + 2 : index + 1;
}

char32_t LTextBox::CodePointAt(int32_t index) const
{
    const WideString& text = GetLabelText();
    const int32_t length = int32_t(text.GetLength());
    // Outside the text the result is 0. An index on an unpaired half, or on the low half of a
    // pair, yields that surrogate value itself, which IsPrintable rejects.
    if (index < 0 || index >= length)
        return 0;
    const char16_t c = text.GetData()[index];
    if (IsHighSurrogate(c) && index + 1 < length && IsLowSurrogate(text.GetData()[index + 1]))
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text.GetData()[index + 1]) - 0xDC00);
    return c;
}

// Both indexes are inclusive units. With the units a, high, low, b, a range of 2 to 2 starts on a
// low half and becomes 1 to 2; a range of 1 to 1 ends on a high half and also becomes 1 to 2.
void LTextBox::WidenToPairs(int32_t& first, int32_t& last) const
{
    if (IsInsidePair(first))
        --first;
    if (IsInsidePair(last + 1))
        ++last;
}

WideString LTextBox::GetSelectedText() const
{
    if (selectionLength <= 0)
        return WideString();
    const WideString& text = GetLabelText();
    const int32_t length = int32_t(text.GetLength());
    const int32_t start = std::clamp(selectionStart, 0, length);
    const int32_t end = std::clamp(selectionStart + selectionLength, start, length);
    return WideString(text.GetData() + start, uint32_t(end - start));
}

// Builds the edited text without touching the control. An empty insert deletes and a count of 0
// inserts: "abcdef" with index 2, count 3 and "X" gives "abXf". Index and count are clamped,
// because std::u16string::replace throws for a position past the end.
std::u16string LTextBox::Spliced(int32_t index, int32_t count, const std::u16string& insert) const
{
    std::u16string text = ToU16(GetLabelText());
    const size_t at = std::min(size_t(std::max(index, 0)), text.size());
    const size_t n = std::min(size_t(std::max(count, 0)), text.size() - at);
    text.replace(at, n, insert);
    return text;
}

SVRESULT LTextBox::Apply(const std::u16string& text)
{
    // The caret keeps its index, clamped to the new text; the editing methods move it themselves
    // once this has returned.
    return SetEditText(ToWide(text), false);
}

// ---------------------------------------------------------------------------
// Setting the text

SVRESULT LTextBox::SetEditText(const WideString& text, bool caretToStart)
{
    // The notification at the end runs foreign handlers, which may release the control; this
    // reference keeps it alive until the method returns.
    const RCPtr<LControl> keep(this);
    // 1.
    if (!SetLabelText(text, true))
        return 1;
    // These belong to the old text. They are reset before the caret work below, so that nothing
    // there starts from widths measured for other characters.
    prefixWidthsValid = false;
    pendingHigh = 0;

    // The caret and the anchor stay where they were, inside the new text and
    // never between the halves of a pair.
    const int32_t length = GetLength();
    caretIndex = OutOfPair(std::clamp(caretIndex, 0, length));
    selectionAnchor = OutOfPair(std::clamp(selectionAnchor, 0, length));

    // 2.
    if (const RCPtr<LMeasurementRenderer> measurer = GetMeasurer())
    {
        const RectF box = measurer->MeasureText(text, GetFont());
        SetClientExtent(double(box.width), double(box.height));
    }
    // 3.
    const bool hadSelection = selectionLength > 0;
    // The selection is a range of indexes into the old text and means nothing in the new one.
    // Callers that still need its start must copy it before they come here.
    selectionStart = 0;
    selectionLength = 0;
    if (hadSelection)
        InvalidateFrame();
    // 4.
    if (caretToStart)
        SetCaretPosition(0, true);
    else
        UpdateCaretRect();
    // 5.
    if (!hintText.IsEmpty())
    {
        if (LLook* look = LookAt(kLookHint))
            look->SetLabelText(hintText);
    }
    // The notification goes out last, so a handler finds the text, caret, selection and look
    // already in their new state.
    UpdateLook();
    // 6.
    Send(LNotification::Create(TextIds().textChange, RCPtr<LRefCountedObject>(static_cast<LControl*>(this))));
    return S_OK;
}

// The caret goes to the start, unlike in the editing methods. When SetLabelText returns false the
// result is 1 and the caret stays where it is.
SVRESULT LTextBox::SetText(const WideString& text)
{
    return SetEditText(text, true);
}

SVRESULT LTextBox::SetMaxLength(int32_t length)
{
    // Zero or a negative length means no limit. The limit counts UTF-16 units, so a character
    // outside the basic plane uses up two.
    maxLength = length;
    const int32_t current = GetLength();
    if (length <= 0 || length >= current)
        return S_OK;
    // The cut must not leave half a pair behind: with a limit of 3 and a pair in units 2 and 3,
    // boundary 3 is inside the pair and the text is cut to 2 units.
    int32_t cut = length;
    if (IsInsidePair(cut))
        --cut;
    const RCPtr<LControl> keep(this);
    if (SetEditText(WideString(GetLabelText().GetData(), uint32_t(cut)), false) == S_OK)
        SetCaretPosition(GetLength(), true);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Caret and selection

SVRESULT LTextBox::SetCaretPosition(int32_t index, bool force)
{
    // The position after the last character, equal to the length, is valid. The result tells S_OK
    // for a caret that moved from 1 for one that did not.
    if (index < 0 || index > GetLength())
        return E_INVALIDARG;
    index = OutOfPair(index);
    // Callers that have just changed the text pass force, since the same index may now lie at
    // another place on screen and the caret rectangle must be worked out again.
    if (index == caretIndex && !force)
    {
        if (selectionLength <= 0)
            selectionAnchor = caretIndex;
        return 1;
    }
    const bool moved = index != caretIndex;
    caretIndex = index;
    if (selectionLength <= 0)
        selectionAnchor = index;
    UpdateCaretRect();
    // Each placement shows the caret and restarts its blink period, so it does not vanish while
    // the user is typing or moving it.
    caretVisible = true;
    nextBlinkTime = Now() + kCaretShownTime;
    InvalidateFrame();
    return moved ? S_OK : 1;
}

SVRESULT LTextBox::ClearSelection()
{
    const bool had = selectionLength > 0;
    selectionStart = 0;
    selectionLength = 0;
    selectionAnchor = 0;
    if (had)
        UpdateLook();
    return S_OK;
}

SVRESULT LTextBox::SelectRange(int32_t first, int32_t last)
{
    const int32_t length = GetLength();
    int32_t start = 0;
    int32_t count = 0;
    // First and last are inclusive units with two special forms: 0 and -1 select the whole text,
    // and a first of -1 selects nothing. Because last names a unit, a value equal to the length is
    // refused.
    if (first == 0 && last == -1)
    {
        count = length;
    }
    else if (first == -1)
    {
        count = 0;
    }
    else if (first < -1)
    {
        return 1;
    }
    else
    {
        if (first >= length || last < 0 || last >= length)
            return 1;
        int32_t a = std::min(first, last);
        int32_t b = std::max(first, last);
        // The ends may come in either order: 5 and 2 give start 2 and count 4, more if an end had
        // to be widened to a whole pair.
        WidenToPairs(a, b);
        start = a;
        count = b - a + 1;
    }
    const bool changed = start != selectionStart || count != selectionLength;
    selectionStart = start;
    selectionLength = count;
    selectionAnchor = start;
    if (changed)
        UpdateLook();
    return changed ? S_OK : 1;
}

SVRESULT LTextBox::SetSelection(int32_t start, int32_t length, int32_t anchor)
{
    if (length > 0)
    {
        // SelectRange takes an inclusive end, so start 2 with length 3 becomes 2 to 4.
        SelectRange(start, start + length - 1);
    }
    else if (selectionLength != 0 || selectionStart != start)
    {
        selectionStart = std::clamp(start, 0, GetLength());
        selectionLength = 0;
        UpdateLook();
    }
    // The anchor is set last because SelectRange puts it at the start of the range, which is wrong
    // for a selection extended backwards.
    selectionAnchor = OutOfPair(std::clamp(anchor, 0, GetLength()));
    return S_OK;
}

SVRESULT LTextBox::ExtendSelectionTo(int32_t index)
{
    index = OutOfPair(std::clamp(index, 0, GetLength()));
    // The anchor is the fixed end of the selection. With anchor 5, going to 2 selects start 2,
    // length 3; going on to 7 selects start 5, length 2. The selection is set before the caret,
    // because SetCaretPosition moves the anchor along when nothing is selected.
    const int32_t anchor = selectionAnchor;
    SetSelection(std::min(anchor, index), std::abs(index - anchor), anchor);
    return SetCaretPosition(index, false);
}

// ---------------------------------------------------------------------------
// Editing

SVRESULT LTextBox::InsertCharacter(char16_t character)
{
    return InsertCharacters(&character, 1);
}

SVRESULT LTextBox::InsertCharacters(const char16_t* characters, int32_t count)
{
    if (characters == nullptr || count <= 0)
        return 1;
    const RCPtr<LControl> keep(this);
    std::u16string text = ToU16(GetLabelText());
    int32_t at = std::clamp(caretIndex, 0, int32_t(text.size()));
    // The selection is removed in the local copy and the new characters go into the same copy, so
    // replacing it is one text change with one notification.
    if (selectionLength > 0)
    {
        const int32_t start = std::clamp(selectionStart, 0, int32_t(text.size()));
        const int32_t n = std::min(selectionLength, int32_t(text.size()) - start);
        text.erase(size_t(start), size_t(n));
        at = start;
        caretIndex = start;
        selectionStart = 0;
        selectionLength = 0;
        selectionAnchor = start;
    }
    // The limit is tested after the selection has been taken out, so its room can be reused. If
    // the characters still do not fit, none is inserted, but the selection stays removed and the
    // caret goes to where it began. The 64-bit sum cannot overflow.
    const bool fits = maxLength <= 0 || int64_t(text.size()) + count <= int64_t(maxLength);
    if (fits)
        text.insert(size_t(at), characters, size_t(count));
    const SVRESULT result = Apply(text);
    if (result == S_OK)
        SetCaretPosition(fits ? at + count : at, true);
    return result == S_OK ? S_OK : 1;
}

SVRESULT LTextBox::DeleteRange(int32_t index, int32_t count)
{
    const int32_t length = GetLength();
    // The range must lie wholly inside the text, so an index at the very end is refused. It is not
    // widened to whole surrogate pairs here; callers must pass complete ones, as SelectRange
    // ensures for a selection.
    if (index < 0 || count < 0 || index >= length || int64_t(index) + count > length)
        return 1;
    const RCPtr<LControl> keep(this);
    const SVRESULT result = Apply(Spliced(index, count, std::u16string()));
    if (result == S_OK)
        SetCaretPosition(index, true);
    return result == S_OK ? S_OK : 1;
}

SVRESULT LTextBox::DeleteSelection()
{
    if (selectionLength <= 0)
        return 1;
    return DeleteRange(selectionStart, selectionLength);
}

SVRESULT LTextBox::ReplaceSelection(const WideString& text)
{
    if (selectionLength <= 0)
        return E_FAIL;
    const int32_t length = GetLength();
    const int32_t pasted = int32_t(text.GetLength());
    // The selected units make room for the new ones: with a limit of 10, a length of 9 and 4 units
    // selected, 5 pasted units just fit.
    if (maxLength > 0 && int64_t(length) + pasted - selectionLength > maxLength)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // Copied because SetEditText resets selectionStart to 0 before the caret is placed.
    const int32_t start = selectionStart;
    const SVRESULT result = Apply(Spliced(start, selectionLength, ToU16(text)));
    SetCaretPosition(start + pasted, true);
    // When SetLabelText returns false, SetEditText leaves early without clearing the selection, so
    // it is cleared here in either case.
    selectionStart = 0;
    selectionLength = 0;
    return result;
}

// ---------------------------------------------------------------------------
// Edit commands

bool LTextBox::GetClipboardText(std::u16string& text) const
{
    LFrameworkApp* app = GetFrameworkApp();
    if (app == nullptr || !app->GetClipboard())
        return false;
    const RCPtr<LRefCountedObject> contents = app->GetClipboard()->GetContents();
    // Only contents held in an LWrapperStringable count as text. On failure the output is left
    // untouched; on success it is already cleaned, so the length checks of the callers measure
    // exactly what would be pasted.
    const RCPtr<LWrapperStringable> wrapper = DynamicCastRCPtr<LWrapperStringable>(contents);
    if (!wrapper)
        return false;
    text = CleanPastedText(ToU16(wrapper->GetValue()));
    return true;
}

bool LTextBox::IsEditTarget()
{
    return true;
}

bool LTextBox::CanPerformEdit(EditCode code)
{
    if (code == kEditDelete || code == kEditCut || code == kEditCopy)
        return selectionLength > 0;
    // After the commands that need a selection, a negative code means no edit command; what
    // remains is treated as a paste, which needs clipboard text that fits the limit.
    if (code < 0)
        return false;
    std::u16string text;
    if (!GetClipboardText(text))
        return false;
    return maxLength <= 0 ||
           int64_t(maxLength) >= int64_t(GetLength()) + int64_t(text.size()) - selectionLength;
}

SVRESULT LTextBox::PerformEdit(EditCode code)
{
    const RCPtr<LControl> keep(this);
    switch (code)
    {
    case kEditCopy:
    case kEditCut:
    {
        // Without a selection copy and cut fail and leave the clipboard as it was. The text has to
        // be stored before DeleteSelection runs, since that clears the selection GetSelectedText
        // reads.
        if (selectionLength <= 0)
            return E_FAIL;
        LFrameworkApp* app = GetFrameworkApp();
        if (app != nullptr && app->GetClipboard())
            app->GetClipboard()->SetContents(
                RCPtr<LRefCountedObject>(LWrapperStringable::Create(GetSelectedText())));
        if (code == kEditCut)
            DeleteSelection();
        return S_OK;
    }
    case kEditDelete:
        if (selectionLength <= 0)
            return E_FAIL;
        DeleteSelection();
        return S_OK;
    case kEditPaste:
    {
        std::u16string text;
        if (!GetClipboardText(text))
            return E_FAIL;
        if (selectionLength > 0)
            return ReplaceSelection(ToWide(text));
        if (maxLength > 0 && int64_t(GetLength()) + int64_t(text.size()) > maxLength)
            return E_FAIL;
        // Kept in a local because handlers of the change notification run inside Apply and may
        // move the caret.
        const int32_t at = caretIndex;
        if (Apply(Spliced(at, 0, text)) != S_OK)
            return E_FAIL;
        SetCaretPosition(at + int32_t(text.size()), true);
        return S_OK;
    }
    default:
        return E_FAIL;
    }
}

SVRESULT LTextBox::GetMenuItemState(const RCPtr<LMenuDescriptor>&, const RCPtr<LMenuItemDescriptor>&,
                                    NotificationId itemId, bool& enabled)
{
    // The order of the comparisons: copy, cut, delete, paste.
    const EditCode code = EditCodeOf(itemId);
    // For an item that is no edit command the result is 1 and enabled is left as the caller set
    // it.
    if (code < 0)
        return 1;
    LFrameworkApp* app = GetFrameworkApp();
    // The clipboard service is asked, not this box's own CanPerformEdit; with no application or
    // clipboard the item is disabled.
    enabled = app != nullptr && app->GetClipboard() && app->GetClipboard()->CanPerformEdit(code);
    return S_OK;
}

int LTextBox::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification)
{
    // Only a notification without a sender is taken as an edit command here, and only once the
    // control is created; everything else goes to the base class.
    if (created && !sender && notification)
    {
        const EditCode code = EditCodeOf(notification->GetId());
        // A command a hot-key table binds goes that way (the control's own
        // handler posts it to the clipboard service).
        const bool routed = notificationHandler &&
                            notificationHandler->HasHandler(
                                static_cast<const LNotificationDistributor*>(nullptr), notification->GetId());
        if (code >= 0 && !routed)
        {
            const RCPtr<LControl> keep(this);
            if (CanPerformEdit(code))
                PerformEdit(code);
            // The command counts as handled even when it could not be performed, so it is not
            // passed on to the base class.
            return 1;
        }
    }
    return LScrollView::ReceiveNotification(sender, notification);
}

SVRESULT LTextBox::OnAttachToRoot()
{
    const SVRESULT result = LScrollView::OnAttachToRoot();
    LFrameworkApp* app = GetFrameworkApp();
    const RCPtr<LStringTable> strings = app != nullptr ? app->GetFrameworkStrings() : RCPtr<LStringTable>();
    // The labels come from the framework's string table; without one no menu is set and attaching
    // still returns the base class's result.
    if (!strings)
        return result;
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    const struct
    {
        const char16_t* label;
        const char16_t* id;
    } items[] = {{u"EDIT_CUT", NID_EDIT_CUT_REQ},
                 {u"EDIT_COPY", NID_EDIT_COPY_REQ},
                 {u"EDIT_PASTE", NID_EDIT_PASTE_REQ},
                 {u"EDIT_DELETE", NID_EDIT_DELETE_REQ}};
    for (const auto& item : items)
    {
        WideString label;
        strings->GetString(item.label, label);
        menu->AddItem(menu->GetItemCount(), label, WideString(item.id), true, false);
    }
    SetContextMenu(menu);
    return result;
}

// ---------------------------------------------------------------------------
// Validation

RCPtr<LTextValidationParams> LTextBox::Validate()
{
    const RCPtr<LTextValidationParams> param = LTextValidationParams::Create(GetLabelText());
    // A handler of the notifications below may cause another validation, for instance through the
    // focus. The nested call sends nothing and returns a fresh parameter, which ends the
    // recursion.
    if (validating)
        return param;
    const RCPtr<LControl> keep(this);
    validating = true;
    try
    {
        Send(LNotification::Create(TextIds().validating, RCPtr<LRefCountedObject>(param)));
        // Handlers share the parameter object and may refuse the text or supply another. A
        // replacement is put in before the validated notification, so its handlers read the final
        // text from the control.
        if (param->accept && !(param->textToAccept == GetLabelText()))
            SetEditText(param->textToAccept, false);
        if (param->accept)
            Send(LNotification::Create(TextIds().validated, RCPtr<LRefCountedObject>(param)));
    }
    catch (...)
    {
        // If the flag stayed set after an exception, each later call would return at the guard
        // above without asking the handlers.
        validating = false;
        throw;
    }
    validating = false;
    return param;
}

bool LTextBox::CanLoseFocus()
{
    // This is no plain query: it sends the validation notifications and may replace the text.
    return Validate()->accept;
}

SVRESULT LTextBox::SetFocus(bool forward)
{
    const RCPtr<LControl> keep(this);
    // Setting the focus on a box that already has it validates the text, but the outcome does not
    // stop the base class call.
    if (HasFocus())
        Validate();
    return LScrollView::SetFocus(forward);
}

// ---------------------------------------------------------------------------
// Descriptor and start-up

SVRESULT LTextBox::ApplyDescriptor(const RCPtr<LControlDescriptor>& newDescriptor)
{
    const RCPtr<LControl> keep(this);
    // Copied before the base class applies the descriptor. Here the LABEL string supplies the hint
    // and not the content, so SetText below puts this text back when the table has such an entry.
    const WideString remembered = GetLabelText();
    const SVRESULT result = LScrollView::ApplyDescriptor(newDescriptor);
    prefixWidthsValid = false;
    const RCPtr<LStringTable> table = GetStringTable();
    WideString hint;
    if (table && table->GetString(u"LABEL", hint))
    {
        SetText(remembered);
        // Stored after SetText, which still writes the previous hint to the hint look; the new one
        // is therefore written to that look explicitly below.
        hintText = hint;
        if (!hintText.IsEmpty())
        {
            if (LLook* look = LookAt(kLookHint))
                look->SetLabelText(hintText);
            UpdateLook();
        }
    }
    return result;
}

SVRESULT LTextBox::Initialize()
{
    const SVRESULT result = LScrollView::Initialize();
    if (result >= 0)
    {
        looksScrollWithContent = 1;
        UpdateCaretRect();
    }
    return S_OK;
}

WideString LTextBox::GetTooltipText()
{
    // A text that does not fit is shown in full as the tooltip, ahead of the base class's tooltip.
    if (IsLabelTruncated())
        return GetLabelText();
    return LScrollView::GetTooltipText();
}

SVRESULT LTextBox::OnFontChanged()
{
    // The widths were measured with the old font, so they are dropped before the base class reacts
    // to the new one.
    prefixWidthsValid = false;
    return LScrollView::OnFontChanged();
}

} // namespace SV
