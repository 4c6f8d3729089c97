// The list box under long random sequences of insertions, removals, count
// changes, selections, clicks through the window, keys, hiding, sorting,
// searching, scrolling and resizing, checked after every step against a
// plain model of the items, the selection and the notifications, and
// against the mapping between rows, items and the scroll offset.
#include "ListBoxTestSupport.h"
#include "SanitizerBuild.h"

#include "framework/objectbase/StringOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ListBoxTest::Counter;
using ListBoxTest::Narrow;
using ListBoxTest::Scene;
using ListBoxTest::W;

// This height goes into the list's markup and is also used to convert between scroll offsets,
// pixel positions and row numbers, so the two uses must agree.
constexpr int kRowHeight = 20;
// A list 117 high minus these 17 leaves the 100 pixels that hold five rows. The random resize
// starts at kBar + 5, so the view can become lower than a single row.
constexpr int kBar = 17;
// Insertion stops at this count and growth draws from the current count up to it. The count must
// not pass it, or that draw would get a reversed range.
constexpr int32_t kMaxItems = 80;

// Multiple selection, clicks following Ctrl and Shift.
class MultiListBox : public LListBox
{
public:
    MultiListBox(const RCPtr<LControl>& parent, const WideString& name) : LListBox(parent, name)
    {
        // The driver reads this setting back from the list, so the model follows it without being
        // told which class is under test.
        multipleSelection = true;
    }

protected:
    ~MultiListBox() override = default;
};

// Multiple selection where every click toggles.
class ToggleListBox : public LListBox
{
public:
    ToggleListBox(const RCPtr<LControl>& parent, const WideString& name) : LListBox(parent, name)
    {
        multipleSelection = true;
        // Any style other than 1 sends the model's multiple selection clicks to the toggle
        // branches, whatever Ctrl and Shift say.
        clickStyle = 0;
    }

protected:
    ~ToggleListBox() override = default;
};

// ---------------------------------------------------------------------------
// The model: what the list should hold, written from the list's rules
// without its code.

struct Item
{
    // Records made by changing the count have no item and are skipped by the text search.
    // Searching for an empty text finds an inserted empty item but not such a record.
    bool object = false; // the record has an item (else its text is empty)
    std::string text;
    bool selected = false;
    bool hidden = false;
};

int Fold(std::string_view a, std::string_view b)
{
    // The views are copied into strings because CompareNoCase takes zero-terminated text, which a
    // string_view does not promise.
    return CompareNoCase(std::string(a).c_str(), std::string(b).c_str());
}

// The expected state of the list. An anchor, current or pressed index of -1 means none, and the
// methods count the notifications the list should have sent so that Check can compare totals.
struct Model
{
    std::vector<Item> items;
    int32_t anchor = -1;
    int32_t current = -1;
    // The item that the current press has just selected. RowUp compares against it so that the
    // release of the same click does not act a second time.
    int32_t pressed = -1;
    bool multiple = false;
    int32_t clickStyle = 1;
    int selectionChanges = 0;
    int activations = 0;

    int32_t Count() const { return int32_t(items.size()); }
    bool Valid(int32_t i) const { return i >= 0 && i < Count(); }
    // An index out of range counts as not selected, which lets Deselect ask about both neighbours
    // at either end of the list.
    bool Selected(int32_t i) const { return Valid(i) && items[size_t(i)].selected; }
    int32_t SelectedCount() const
    {
        return int32_t(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.selected; }));
    }

    // The anchor and the current index stay with their items.
    void Insert(int32_t index, const Item& item)
    {
        items.insert(items.begin() + index, item);
        // An index at the insertion point moves too, since its item does: anchor 3 becomes 4 after
        // inserting at 3 and stays 3 after inserting at 4. With none, -1 is below any insertion
        // point and stays.
        if (anchor >= index)
            ++anchor;
        if (current >= index)
            ++current;
    }

    // Selects the range between first and last, replacing the selection when exclusive and adding
    // to it otherwise. Hidden items are not skipped.
    void SelectItems(int32_t first, int32_t last, bool exclusive)
    {
        if (!Valid(first))
            return;
        // A negative last means the single item first, and a last past the end is cut to the final
        // item. An invalid first, by contrast, makes the whole call do nothing.
        if (last < 0)
            last = first;
        last = std::min(last, Count() - 1);
        // When the one requested item is already selected and nothing else has to be dropped, the
        // call leaves the anchor and the current index where they were.
        if (first == last && Selected(first) && (!exclusive || SelectedCount() == 1))
            return;
        // The two ends keep the order in which they were given, even for a backward range:
        // SelectItems(5, 2, true) selects 2 to 5 with the anchor at 5 and the current index at 2.
        anchor = first;
        current = last;
        bool changed = false;
        const int32_t low = std::min(first, last);
        const int32_t high = std::max(first, last);
        for (int32_t i = 0; i < Count(); ++i)
        {
            const bool inside = i >= low && i <= high;
            const bool want = exclusive ? inside : (inside || items[size_t(i)].selected);
            changed = changed || want != items[size_t(i)].selected;
            items[size_t(i)].selected = want;
        }
        // One call counts one change however many items it affects. A range that was already
        // selected moves the anchor and the current index without counting any.
        if (changed)
            ++selectionChanges;
    }

    // Removes one item from the selection and finds a new place for the anchor or the current
    // index if either stood on it. The order of the cases decides which replacement wins.
    void Deselect(int32_t index)
    {
        if (!Selected(index))
            return;
        items[size_t(index)].selected = false;
        if (SelectedCount() == 0)
            anchor = current = -1;
        else if (index == current)
        {
            // Noted before current moves, because the anchor follows it to the neighbour only if
            // both stood on the same item.
            const bool together = anchor == current;
            // The next item is preferred to the previous one. With 2 and 3 selected, anchor 2 and
            // current 3, deselecting 3 finds 4 unselected and moves current to 2.
            if (Selected(index + 1) || Selected(index - 1))
            {
                current = Selected(index + 1) ? index + 1 : index - 1;
                if (together)
                    anchor = current;
            }
            else if (Valid(anchor) && anchor != index)
                current = anchor;
            else
            {
                // With no selected neighbour and no separate anchor, both go to the highest
                // selected item. If 1, 4 and 9 are selected and both indices are on 4, deselecting
                // 4 puts them on 9.
                int32_t highest = -1;
                for (int32_t i = 0; i < Count(); ++i)
                    highest = items[size_t(i)].selected ? i : highest;
                anchor = current = highest;
            }
        }
        else if (index == anchor)
            anchor = Selected(index + 1) ? index + 1 : (Selected(index - 1) ? index - 1 : -1);
        ++selectionChanges;
    }

    void ClearSelection()
    {
        bool any = false;
        for (Item& item : items)
        {
            any = any || item.selected;
            item.selected = false;
        }
        // The anchor and the current index are reset even if nothing was selected, but a change is
        // counted only when some item lost its selection.
        anchor = current = -1;
        if (any)
            ++selectionChanges;
    }

    void Remove(int32_t index)
    {
        if (!Valid(index))
            return;
        // Deselecting comes first, while the old indices still hold, so the replacement is chosen
        // among the original neighbours. The anchor and the current index are then corrected for
        // the shift.
        Deselect(index);
        items.erase(items.begin() + index);
        const int32_t low = std::min(anchor, current);
        const int32_t high = std::max(anchor, current);
        // With anchor 5 and current 7, removing 2 shifts them to 4 and 6, while removing an item
        // between them drops both to -1. The comparison uses the values Deselect left, not those
        // from before the call.
        if (index < low)
        {
            --anchor;
            --current;
        }
        else if (index < high)
            anchor = current = -1;
        // An anchor or current index past the end means none.
        if (anchor >= Count())
            anchor = -1;
        if (current >= Count())
            current = -1;
    }

    void SetCount(int32_t count)
    {
        while (Count() < count)
            items.push_back(Item());
        // Shrinking goes through Remove from the end, so each selected item that disappears counts
        // its own selection change: dropping three selected items counts three.
        while (Count() > count)
            Remove(Count() - 1);
    }

    void Hide(int32_t index, bool hidden)
    {
        if (!Valid(index) || items[size_t(index)].hidden == hidden)
            return;
        items[size_t(index)].hidden = hidden;
        // Hiding takes the item out of the selection. Showing it again does not bring the
        // selection back.
        if (hidden)
            Deselect(index);
    }

    void Sort()
    {
        std::vector<int32_t> order(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int32_t(i);
        // The sort must be stable, because "a" and "A" compare equal and have to keep their
        // previous order for the list and the model to agree.
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b)
                         { return Fold(items[size_t(a)].text, items[size_t(b)].text) < 0; });
        std::vector<Item> sorted;
        // Starting from the old values keeps -1 as -1, since no entry of order matches it.
        int32_t newAnchor = anchor;
        int32_t newCurrent = current;
        for (size_t k = 0; k < order.size(); ++k)
        {
            sorted.push_back(items[size_t(order[k])]);
            // order[k] is the old index of the item now at k, so the anchor and the current index
            // follow their items. No selection change is counted.
            newAnchor = order[k] == anchor ? int32_t(k) : newAnchor;
            newCurrent = order[k] == current ? int32_t(k) : newCurrent;
        }
        items = sorted;
        anchor = newAnchor;
        current = newCurrent;
    }

    int32_t SelectByText(const std::string& text, int32_t after, bool caseSensitive)
    {
        // A start position outside the list means searching from the first item.
        if (after >= Count() || after < -1)
            after = -1;
        for (int32_t step = 0; step < Count(); ++step)
        {
            // The search wraps and looks at the starting item last: with five items and after = 3
            // the order is 4, 0, 1, 2, 3. An empty list never enters the loop, so the remainder is
            // not taken by zero.
            const int32_t i = (after + 1 + step) % Count();
            const Item& item = items[size_t(i)];
            if (item.object && (caseSensitive ? item.text == text : Fold(item.text, text) == 0))
            {
                SelectItems(i, -1, true);
                return i;
            }
        }
        return -1;
    }

    // Up (-1) or Down (+1), Shift extending in multiple selection.
    void Arrow(int32_t direction, bool shift)
    {
        // With no current item, Down finds 0, while Up computes -2 and does nothing. Hidden items
        // are not stepped over.
        int32_t found = -1;
        if (direction < 0)
            found = std::min(current, Count()) - 1;
        else
            found = current < 0 ? 0 : current + 1;
        if (!Valid(found))
            return;
        // The extension adds to the selection and never shrinks it. With 2 to 5 selected from
        // anchor 2, Shift and Up calls SelectItems(2, 4, false): item 5 stays selected and current
        // becomes 4.
        if (shift && multiple)
            SelectItems(anchor, found, false);
        else
            SelectItems(found, -1, true);
    }

    void Return()
    {
        if (Valid(current))
            ++activations;
    }

    // A left press that reaches the list's click handling (modifiers: the
    // mouse word, Ctrl 0x1, Shift 0x8).
    void LeftPress(int32_t item, uint32_t modifiers)
    {
        // Decides what a click does once it counts. Single selection ignores the modifiers, style
        // 1 follows Ctrl and Shift, and other clicks in multiple selection toggle the item.
        if (!Valid(item))
            return;
        const bool ctrl = (modifiers & 0x1) != 0;
        const bool shift = (modifiers & 0x8) != 0;
        if (!multiple)
            SelectItems(item, item, true);
        else if (clickStyle == 1 && !ctrl)
        {
            // Without Ctrl the click replaces the selection. Shift runs the range from the anchor,
            // so it does nothing when there is no anchor.
            if (!shift)
                SelectItems(item, item, true);
            else if (anchor >= 0)
                SelectItems(anchor, item, true);
        }
        else if (clickStyle == 1 && shift)
        {
            // Set here as well as in SelectItems, which returns early for an item already selected
            // and would leave the anchor and the current index behind.
            anchor = current = item;
            SelectItems(item, item, false);
        }
        else if (Selected(item))
            Deselect(item);
        else
            SelectItems(item, item, false);
    }

    // The row's press and release as the list splits them: in multiple
    // selection a press on a selected item waits for the release.
    void RowDown(int32_t item, uint32_t modifiers)
    {
        if (!Valid(item))
            return;
        // Single selection acts at once and leaves nothing for the release.
        if (!multiple)
            LeftPress(item, modifiers);
        else if (!Selected(item))
        {
            LeftPress(item, modifiers);
            // Remembering the item stops a toggle from undoing itself. The first click on item 3
            // selects it on the press and the release is ignored; the second finds it selected,
            // waits, and deselects it on the release.
            pressed = item;
        }
    }
    void RowUp(int32_t item, uint32_t modifiers)
    {
        if (!multiple)
            return;
        // An item of -1 is not selected, so a release that maps to no item falls through to the
        // reset of pressed.
        if (Selected(item) && item != pressed)
            LeftPress(item, modifiers);
        pressed = -1;
    }

    // The item reached from top by steps over shown items (indices past the
    // end count as shown).
    int32_t Step(int32_t top, int32_t steps) const
    {
        // Zero steps give top itself. With five items, item 1 hidden and top 0, one step gives 2,
        // three give 4 and four give 5, which is past the end. Counting such indices as shown is
        // what ends the loop.
        int32_t index = top;
        while (steps > 0)
        {
            ++index;
            if (index >= Count() || !items[size_t(index)].hidden)
                --steps;
        }
        return index;
    }
    int32_t ShownBefore(int32_t index) const
    {
        int32_t shown = 0;
        for (int32_t i = 0; i < index && i < Count(); ++i)
            shown += items[size_t(i)].hidden ? 0 : 1;
        // Multiplied by the row height, this count is the scroll offset that puts the item at
        // index at the top.
        return shown;
    }
    int32_t Shown() const { return ShownBefore(Count()); }
};

// ---------------------------------------------------------------------------
// The driver

const char* const kTexts[] = {"a", "A", "b", "ab", "Ab", "B", "ba", "c", "", "zz", "Zz", "m"};

std::string RowText(const RCPtr<LListBoxItem>& row)
{
    return Narrow(std::u16string_view(row->GetLabelText().GetData()));
}

class Driver
{
public:
    // Connects one list to one model. The scene is declared before the list and so is built first,
    // which the initialiser of list depends on.
    Driver(const char* className, uint32_t seed)
        : scene(ListBoxTest::List(200, 117, kRowHeight, className),
                {{u"Test.MultiListBox", &CreateControlOfClass<MultiListBox>},
                 {u"Test.ToggleListBox", &CreateControlOfClass<ToggleListBox>}}),
          list(scene.List()), counter(Counter::Create()), random(seed)
    {
        // A constructor cannot report a fatal test failure, so a missing list leaves the driver
        // idle here and Run makes the assertion.
        if (!list)
            return;
        // The mode comes from the list itself, so one driver serves all three list classes.
        model.multiple = list->IsMultipleSelection();
        model.clickStyle = list->GetClickStyle();
        const RCPtr<LNotificationDistributor> distributor(list.Get());
        counter->RegisterNotification(distributor, NID_SELECTION_CHANGE);
        counter->RegisterNotification(distributor, NID_ITEM_ACTIVATED);
        maxClientHeight = ClientHeight();
    }
    // The notifications are unregistered in the destructor body, while the list and the scene
    // still exist.
    ~Driver() { counter->UnregisterAllNotifications(); }

    int32_t Random(int32_t low, int32_t high) // inclusive
    {
        // The bounds must be in order, so callers guard against empty lists. Each draw advances
        // the shared generator, so adding or removing one changes the rest of the sequence for
        // that seed.
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    }
    int32_t ClientHeight() const { return int32_t(list->GetClientArea(-1).height); }

    // One random step; its description goes to what.
    void Step(std::string& what)
    {
        // The assertions leave this function only, not the test, so Run has to look for a fatal
        // failure after each call.
        std::ostringstream out;
        LListBox& l = *list;
        const int32_t count = model.Count();
        // Index 0 stands in when the list is empty, because a draw from 0 to -1 is not allowed.
        // The cases that use it must cope with there being no such item.
        const int32_t anyIndex = count > 0 ? Random(0, count - 1) : 0;
        // Sixteen equally likely draws. Giving an action two labels doubles its share, so
        // insertions, selections, clicks, keys and scrolls each come up twice as often as
        // resizing.
        switch (Random(0, 15))
        {
        case 0:
        case 1:
        {
            if (count >= kMaxItems)
                break;
            // The upper bound is the count itself, so appending is drawn too.
            const int32_t at = Random(0, count);
            Item item{true, kTexts[Random(0, int32_t(std::size(kTexts)) - 1)], false, false};
            out << "insert " << at << " '" << item.text << "'";
            ASSERT_EQ(at, l.InsertItem(at, MakeTextItem(W(item.text.c_str()))));
            model.Insert(at, item);
            break;
        }
        case 2:
        {
            const int32_t at = Random(-1, count);
            out << "remove " << at;
            const SVRESULT result = l.RemoveItem(at);
            // A successful removal returns the number of items left, 4 after removing one of 5.
            // The draw includes -1 and the count, the two nearest invalid indices.
            ASSERT_EQ(model.Valid(at) ? count - 1 : E_INVALIDARG, result);
            model.Remove(at);
            break;
        }
        case 3:
        {
            if (Random(0, 7) == 0)
            {
                out << "remove all";
                ASSERT_EQ(count == 0 ? 1 : S_OK, l.RemoveAllItems());
                // The selection is cleared in one go before the items are dropped, so emptying the
                // list counts at most one change, unlike shrinking it through SetCount.
                model.ClearSelection();
                model.items.clear();
                break;
            }
            // Growing by any number, shrinking by a few (item by item).
            const int32_t n =
                Random(0, 1) == 0 ? Random(std::max(count - 6, 0), count) : Random(count, kMaxItems);
            out << "count " << n;
            // The draw may equal the present count, which must return that count and change
            // nothing.
            ASSERT_EQ(n, l.SetItemCount(n));
            model.SetCount(n);
            break;
        }
        case 4:
        case 5:
        {
            const int32_t first = Random(-1, count);
            // Two in three draws ask for a single item. The others may reach count + 1, to
            // exercise the cut at the end of the list.
            const int32_t last = Random(0, 2) == 0 ? Random(-1, count + 1) : -1;
            const bool exclusive = Random(0, 2) != 0;
            out << "select " << first << " " << last << " " << exclusive;
            const SVRESULT result = l.SelectItems(first, last, exclusive);
            // A valid first is returned even when the call leaves the selection as it was.
            ASSERT_EQ(model.Valid(first) ? first : E_INVALIDARG, result);
            model.SelectItems(first, last, exclusive);
            break;
        }
        case 6:
            if (Random(0, 3) == 0)
            {
                out << "clear";
                l.ClearSelection();
                model.ClearSelection();
            }
            else
            {
                out << "deselect " << anyIndex;
                // The list tells a call without effect apart by returning 1. That is also the
                // answer for index 0 of an empty list.
                ASSERT_EQ(model.Selected(anyIndex) ? S_OK : 1, l.DeselectItem(anyIndex));
                model.Deselect(anyIndex);
            }
            break;
        case 7:
        case 8:
            Click(out);
            break;
        case 9:
        case 10:
            Key(out);
            break;
        case 11:
        {
            // Hiding is drawn twice as often as showing, so hidden items build up during the run.
            const bool hidden = Random(0, 2) != 0;
            if (count > 0 && Random(0, 7) == 0)
            {
                // Every item at once (then nothing is shown).
                out << "hide all " << hidden;
                for (int32_t i = 0; i < count; ++i)
                {
                    l.SetItemHidden(i, hidden);
                    model.Hide(i, hidden);
                }
                l.RefreshRowsFrom(0);
                l.UpdateClientExtent();
                break;
            }
            out << "hide " << anyIndex << " " << hidden;
            if (count == 0)
                break;
            // Worked out before the model is changed, since the expected result depends on the old
            // flag.
            const bool changes = model.items[size_t(anyIndex)].hidden != hidden;
            ASSERT_EQ(changes ? S_OK : 1, l.SetItemHidden(anyIndex, hidden));
            model.Hide(anyIndex, hidden);
            // What a list's owner does after hiding or showing items.
            l.RefreshRowsFrom(0);
            l.UpdateClientExtent();
            break;
        }
        case 12:
        {
            if (Random(0, 1) == 0)
            {
                out << "sort";
                ASSERT_TRUE(l.SortItems());
                model.Sort();
            }
            else
            {
                const std::string text = kTexts[Random(0, int32_t(std::size(kTexts)) - 1)];
                // The range goes one beyond the valid values at both ends, so the restart from the
                // first item is tried as well.
                const int32_t after = Random(-2, count + 1);
                const bool caseSensitive = Random(0, 1) != 0;
                out << "search '" << text << "' " << after << " " << caseSensitive;
                // The model searches first because its answer is the value expected from the list.
                // Both select the item they find.
                const int32_t expected = model.SelectByText(text, after, caseSensitive);
                ASSERT_EQ(expected, l.SelectItemByText(W(text.c_str()), after, caseSensitive));
            }
            break;
        }
        case 13:
        case 14:
            Scroll(out);
            break;
        case 15:
        {
            const int32_t height = Random(kBar + 5, 300);
            out << "resize " << height;
            // Starting from the present size and replacing abs alone keeps its other parts as the
            // markup set them.
            SizeSpec size = l.GetLayout()->GetSize(1);
            size.abs = height;
            l.SetAxisPlacement(1, l.GetLayout()->GetPosition(1), size);
            // The greatest height so far is kept because Check bounds the number of rows by the
            // tallest view the list has had, not by the present one.
            maxClientHeight = std::max(maxClientHeight, ClientHeight());
            break;
        }
        }
        what = out.str();
    }

    // Sends a complete press and release through the window and mirrors them in the model as
    // RowDown and RowUp. The item is looked up before the press, so both sides start from the same
    // mapping.
    void Click(std::ostringstream& out)
    {
        LListBox& l = *list;
        // Rounded up so that a row cut off at the bottom can be clicked: 100 pixels give 5 rows,
        // 105 give 6.
        const int32_t visibleRows = (ClientHeight() + kRowHeight - 1) / kRowHeight;
        if (visibleRows <= 0)
            return;
        const int32_t r = Random(0, visibleRows - 1);
        // The clamp keeps the point inside the view. At height 105, row 5 with offset 12 would be
        // 112 and becomes 104.
        const int32_t y = std::min(r * kRowHeight + Random(0, kRowHeight - 1), ClientHeight() - 1);
        const uint32_t modifiers = uint32_t(Random(0, 1)) * 0x1 | uint32_t(Random(0, 1)) * 0x8;
        const int32_t button = Random(0, 4) == 0 ? kMouseButtonRight : kMouseButtonLeft;
        // The model treats actions 0 and 2 alike, as presses; the release below uses 1.
        const int32_t action = Random(0, 5) == 0 ? 2 : 0;
        out << "click y " << y << " button " << button << " modifiers " << modifiers << " action " << action;
        const int32_t item = l.GetItemIndexAtPoint(PointT<int32_t>(50, y));
        scene.fake.pointer = PointT<int32_t>(50, y);
        scene.window->OnMouseMove(scene.fake.pointer, modifiers);
        // The fake's button state is changed before the matching event is sent, on the press and
        // again on the release.
        scene.fake.buttons |= uint32_t(button);
        scene.window->OnMouseButton(action, button, modifiers, scene.fake.pointer);
        // Right clicks go through the window as well, but the model does not move, so Check proves
        // that they leave the selection alone.
        if (button == kMouseButtonLeft)
            model.RowDown(item, modifiers);
        // The release goes to the control holding the capture: the row
        // pressed, or the row that now shows the pressed item.
        const RCPtr<LControl> captured = scene.window->GetCaptureControl();
        // Looked up after the press but before the release, because a row can show a different
        // item by then.
        const int32_t releaseItem = captured ? l.GetItemIndexOfRow(captured) : -1;
        scene.fake.buttons &= ~uint32_t(button);
        scene.window->OnMouseButton(1, button, modifiers, scene.fake.pointer);
        // The release counts for the model only if a direct child of the list holds the capture.
        if (button == kMouseButtonLeft && captured && captured->GetParent().Get() == list.Get())
            model.RowUp(releaseItem, modifiers);
    }

    void Key(std::ostringstream& out)
    {
        struct KeyChoice
        {
            uint32_t key;
            uint32_t modifiers;
        };
        const uint32_t shift = KeyCode::kModShift;
        // Besides the two arrows and 0x0D, the keys here leave the model untouched, so Check
        // verifies that they change neither the selection nor the activation count.
        const KeyChoice keys[] = {{0x26, 0}, {0x26, shift}, {0x28, 0}, {0x28, shift}, {0x0D, 0}, {0x21, 0},
                                  {0x22, 0}, {0x24, 0},     {0x23, 0}, {0x25, 0},     {0x27, 0}, {0x41, 0}};
        const KeyChoice& k = keys[size_t(Random(0, int32_t(std::size(keys)) - 1))];
        out << "key " << k.key << " " << k.modifiers;
        const SVRESULT result = list->OnKeyDown(LKeyParam::Create(KeyCode(k.key, true, 0, k.modifiers), 1));
        // Key 0x41 is the one the list must decline with 1. An arrow that has nowhere to go still
        // returns S_OK.
        ASSERT_EQ(k.key == 0x41 ? 1 : S_OK, result);
        // Shift is the one modifier in the table, so any nonzero value means Shift.
        if (k.key == 0x26 || k.key == 0x28)
            model.Arrow(k.key == 0x26 ? -1 : 1, k.modifiers != 0);
        else if (k.key == 0x0D)
            model.Return();
    }

    void Scroll(std::ostringstream& out)
    {
        LListBox& l = *list;
        switch (Random(0, 2))
        {
        case 0:
        {
            const int32_t index = Random(-1, model.Count());
            out << "scroll to " << index;
            const SVRESULT result = l.ScrollToItem(index);
            if (!model.Valid(index))
            {
                // Returns from Scroll on a mismatch; the break skips the search for a shown item,
                // which needs a valid index.
                ASSERT_EQ(E_INVALIDARG, result);
                break;
            }
            // The item, or the nearest shown one, is fully visible.
            int32_t shown = index;
            // Walks back to the nearest shown item, then forward if there was none. With 3 and 4
            // hidden, index 4 ends on 2; with 0 to 4 hidden, the second loop ends on 5.
            for (int32_t i = index; i >= 0 && model.items[size_t(shown)].hidden; --i)
                shown = i;
            for (int32_t i = index; i < model.Count() && model.items[size_t(shown)].hidden; ++i)
                shown = i;
            // If both walks ended on a hidden item, nothing is shown and the list has nowhere to
            // scroll.
            if (model.items[size_t(shown)].hidden || l.GetRowCount() == 0)
            {
                ASSERT_EQ(1, result);
                break;
            }
            ASSERT_EQ(S_OK, result);
            const int32_t row = l.GetRowIndex(shown);
            ASSERT_GE(row, 0) << "item " << shown << " not shown after scrolling to it";
            // In a view lower than one row none is fully visible, so the bound is raised to 1 and
            // the item must then be in row 0.
            ASSERT_LT(row, std::max(l.GetFullyVisibleRowCount(), 1));
            break;
        }
        case 1:
        {
            const int32_t direction = Random(0, 1);
            out << "wheel " << direction;
            scene.fake.pointer = PointT<int32_t>(50, 10);
            scene.window->OnMouseMove(scene.fake.pointer, 0);
            // Wheel steps have no counterpart in the model. Check then tests that the offset, the
            // top item and the rows still agree.
            scene.window->OnMouseWheel(scene.fake.pointer, 0, direction);
            break;
        }
        default:
        {
            // A whole number of rows, at most the last shown item at the top.
            const double y = Random(0, std::max(model.Shown() - 1, 0)) * kRowHeight;
            out << "offset " << y;
            // The lower bound on the draw's range above covers the case where nothing is shown,
            // leaving 0 as the only offset.
            l.SetScrollOffset(PointT<double>(0, y));
            break;
        }
        }
    }

    // Everything the model and the mapping say, after a step.
    void Check(const std::string& what)
    {
        // Compares in layers: the items, then the indices and notifications, then the rows. A
        // failure in an early layer returns before later ones can report its consequences.
        LListBox& l = *list;
        const int32_t count = model.Count();
        ASSERT_EQ(count, l.GetItemCount()) << what;
        int32_t selected = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const Item& item = model.items[size_t(i)];
            ASSERT_EQ(item.text, Narrow(std::u16string_view(l.GetItemText(i).GetData())))
                << what << " item " << i;
            ASSERT_EQ(item.selected, l.IsItemSelected(i)) << what << " item " << i;
            ASSERT_EQ(item.hidden, l.IsItemHidden(i)) << what << " item " << i;
            // Counted from the list's own item values, so this tests that they agree with
            // GetSelectedCount, separately from the comparison with the model.
            selected += l.GetItemValue(i) >= 0.5 ? 1 : 0;
        }
        ASSERT_EQ(selected, l.GetSelectedCount()) << what;
        ASSERT_TRUE(l.GetAnchorIndex() == -1 || (l.GetAnchorIndex() >= 0 && l.GetAnchorIndex() < count))
            << what;
        ASSERT_TRUE(l.GetCurrentIndex() == -1 || (l.GetCurrentIndex() >= 0 && l.GetCurrentIndex() < count))
            << what;
        ASSERT_EQ(model.anchor, l.GetAnchorIndex()) << what;
        ASSERT_EQ(model.current, l.GetCurrentIndex()) << what;
        // seen persists between calls, so each notification is counted once and the totals can be
        // compared with the model's running totals.
        for (; seen < counter->received.size(); ++seen)
        {
            selectionChanges += counter->received[seen] == "NID_SELECTION_CHANGE" ? 1 : 0;
            activations += counter->received[seen] == "NID_ITEM_ACTIVATED" ? 1 : 0;
        }
        ASSERT_EQ(model.selectionChanges, selectionChanges) << what;
        ASSERT_EQ(model.activations, activations) << what;
        ASSERT_EQ(model.Shown() * kRowHeight, l.GetItemsHeight()) << what;

        // The rows: never more than the tallest view needed, each showing
        // the model's item from the top index on.
        ASSERT_LE(l.GetRowCount(), maxClientHeight / kRowHeight + 1) << what;
        const int32_t top = l.GetTopIndex();
        if (model.Shown() == 0)
        {
            // Nothing to show: every row is empty and disabled.
            for (int32_t r = 0; r < l.GetRowCount(); ++r)
            {
                ASSERT_EQ("", RowText(l.GetRowControl(r))) << what << " row " << r;
                ASSERT_FALSE(l.GetRowControl(r)->IsEnabled(false)) << what << " row " << r;
            }
            return;
        }
        ASSERT_TRUE(top >= 0 && top < count && !model.items[size_t(top)].hidden) << what << " top " << top;
        // The offset counts the shown items above the top, whole rows
        // truncated; an offset past the shown items shows the last one.
        const int32_t above = int32_t(l.GetScrollOffset().y) / kRowHeight;
        // At offset 180 nine shown items must lie above the top. After removals or hiding the
        // offset may exceed what is left, and then the last shown item must be at the top.
        if (above < model.Shown())
            ASSERT_EQ(above, model.ShownBefore(top))
                << what << " top " << top << " offset " << l.GetScrollOffset().y;
        else
            ASSERT_EQ(model.Shown() - 1, model.ShownBefore(top)) << what << " top " << top;
        for (int32_t r = 0; r < l.GetRowCount(); ++r)
        {
            const RCPtr<LListBoxItem> row = l.GetRowControl(r);
            ASSERT_TRUE(row) << what;
            // The model's own walk over shown items gives the expected index, so hidden ones must
            // be skipped between rows and not only at the top.
            const int32_t index = model.Step(top, r);
            ASSERT_EQ(index, l.GetItemIndexOfRow(RCPtr<LControl>(row))) << what << " row " << r;
            // Rows past the last item have to be empty, unselected and disabled, so nothing of an
            // earlier item remains in them.
            const bool real = index < count;
            ASSERT_EQ(real ? model.items[size_t(index)].text : std::string(), RowText(row))
                << what << " row " << r << " top " << top << " offset " << l.GetScrollOffset().y << " count "
                << count;
            ASSERT_EQ(real && model.items[size_t(index)].selected, row->GetValue() >= 0.5)
                << what << " row " << r;
            ASSERT_EQ(real, row->IsEnabled(false)) << what << " row " << r;
        }
    }

    // Alternates Step and Check and stops at the first fatal failure, since after that the list
    // and the model would differ for the rest of the run.
    void Run(int steps)
    {
        ASSERT_TRUE(list);
        std::vector<std::string> recent;
        for (int step = 0; step < steps; ++step)
        {
            std::string what;
            Step(what);
            ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "step " << step << ": " << what;
            // The last eight descriptions are kept for the failure message, because a mismatch may
            // have been prepared by earlier steps.
            recent.push_back(what);
            if (recent.size() > 8)
                recent.erase(recent.begin());
            std::string trail;
            for (const std::string& r : recent)
                trail += r + "; ";
            Check("step " + std::to_string(step) + " (" + trail + ")");
            if (::testing::Test::HasFatalFailure())
                return;
            // The fake goes on recording calls that this test does not read. Clearing them keeps
            // memory bounded over thousands of steps.
            if (scene.fake.calls.size() > 1000)
                scene.fake.calls.clear();
        }
    }

    // The scene comes first among the members: list is initialised from it, and members are
    // destroyed in reverse order, so the scene goes last.
    Scene scene;
    RCPtr<LListBox> list;
    RCPtr<Counter> counter;
    Model model;
    std::mt19937 random;
    int32_t maxClientHeight = 0;
    // The notifications counted so far.
    size_t seen = 0;
    int selectionChanges = 0;
    int activations = 0;
};

// Whether this is a sanitizer build (unoptimised, many times slower).
#ifdef SV_TEST_UNDER_ASAN
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct RandomCase
{
    const char* className;
    // A failing case can be repeated from its seed, provided the number and order of the draws
    // stay the same.
    uint32_t seed;
    // Also run in sanitizer builds (one sequence keeps that run short).
    bool sanitized;
};

class ListBoxRandomTest : public ::testing::TestWithParam<RandomCase>
{
};

TEST_P(ListBoxRandomTest, TenThousandStepsKeepTheModelAndTheMapping)
{
    // The skip comes before the driver is built, so a skipped case does not even create its scene.
    if (kSanitized && !GetParam().sanitized)
        GTEST_SKIP() << "one sequence in sanitizer builds";
    Driver driver(GetParam().className, GetParam().seed);
    driver.Run(10000);
}

// The five cases cover single selection, modifier clicks and toggling clicks. The one case allowed
// in sanitizer builds uses multiple selection, which exercises more of the anchor and click rules.
INSTANTIATE_TEST_SUITE_P(Seeds, ListBoxRandomTest,
                         ::testing::Values(RandomCase{"Test.ListBox", 0x11B0C001, false},
                                           RandomCase{"Test.ListBox", 0x11B0C002, false},
                                           RandomCase{"Test.MultiListBox", 0x11B0C003, true},
                                           RandomCase{"Test.MultiListBox", 0x11B0C004, false},
                                           RandomCase{"Test.ToggleListBox", 0x11B0C005, false}));

} // namespace

namespace SV_TEST_LOCAL
{

// A list of 20 items "0" to "19" in a view of 5 rows of 20 pixels.
struct NumberedList
{
    NumberedList() : scene(ListBoxTest::List(200, 117, kRowHeight)), list(scene.List())
    {
        // The text equals the original index, so a row's text tells which item it shows even after
        // insertions or sorting.
        for (int i = 0; i < 20; ++i)
            list->InsertItem(i, MakeTextItem(W(std::to_string(i).c_str())));
    }
    // What a list's owner does after hiding or showing items.
    void Hide(int32_t index, bool hidden)
    {
        // The flag alone does not bring the view up to date, so the rows and the client extent are
        // refreshed before a test reads them.
        list->SetItemHidden(index, hidden);
        list->RefreshRowsFrom(0);
        list->UpdateClientExtent();
    }
    std::string Rows() const
    {
        std::string out;
        // Rows without text still add their comma, so empty rows remain visible in the result.
        for (int32_t r = 0; r < list->GetRowCount(); ++r)
            out += (r > 0 ? "," : "") + RowText(list->GetRowControl(r));
        return out;
    }

    Scene scene;
    RCPtr<LListBox> list;
};

TEST(ListBoxMappingTest, ChangesAboveTheTopKeepTheOffsetCountingTheShownItemsAboveIt)
{
    // top is the expected item index and row0 the expected text. They differ when items have
    // moved: after the insertion, index 10 holds "9".
    struct Case
    {
        const char* change;
        int32_t top;
        const char* row0;
    };
    // Item 2 hidden, the view scrolled to 9 shown items above the top
    // (item 10 at the top); then a change above the top.
    for (const Case& c :
         {Case{"hide", 11, "11"}, Case{"show", 9, "9"}, Case{"insert", 10, "9"}, Case{"sort", 9, "17"}})
    {
        // A new list for each case, since every change starts from the same scrolled state.
        NumberedList l;
        LListBox& list = *l.list;
        l.Hide(2, true);
        list.SetScrollOffset(PointT<double>(0, 9.0 * kRowHeight));
        // Above item 10 are 0, 1 and 3 to 9, which makes nine shown items. Hiding 5 then needs
        // item 10 to make up nine, so the top becomes 11; showing 2 makes 0 to 8 enough, so it
        // becomes 9.
        ASSERT_EQ(10, list.GetTopIndex());
        const std::string change = c.change;
        if (change == "hide")
            l.Hide(5, true);
        else if (change == "show")
            l.Hide(2, false);
        else if (change == "insert")
        {
            // The hidden item moves from 2 to 3: the 9 shown items above the
            // top are now "new", 0, 1, 3, ..., 8.
            list.InsertItem(0, MakeTextItem(W("new")));
        }
        else
        {
            // "2" (hidden) sorts after "10" to "19": the 9 shown items
            // above the top are now 0, 1, 10, ..., 16.
            list.SortItems();
        }
        // The offset stays put in all four cases, and it is the top item that has to be found
        // again from it.
        EXPECT_EQ(9.0 * kRowHeight, list.GetScrollOffset().y) << change;
        EXPECT_EQ(c.top, list.GetTopIndex()) << change;
        EXPECT_FALSE(list.IsItemHidden(list.GetTopIndex())) << change;
        EXPECT_EQ(c.row0, RowText(list.GetRowControl(0))) << change << ": " << l.Rows();
    }
}

TEST(ListBoxMappingTest, RowsMadeForATallerViewShowTheItemsPastHiddenOnes)
{
    NumberedList l;
    LListBox& list = *l.list;
    l.Hide(1, true);
    l.Hide(3, true);
    // Only the first 11 characters, six rows, are compared, so further rows do not matter.
    ASSERT_EQ("0,2,4,5,6,7", l.Rows().substr(0, 11));
    SizeSpec height = list.GetLayout()->GetSize(1);
    // 217 minus the bar's 17 leaves 200 pixels, room for ten rows. The rows added for them must
    // continue after 7 and not restart from a position that ignores the hidden items.
    height.abs = 217;
    list.SetAxisPlacement(1, list.GetLayout()->GetPosition(1), height);
    ASSERT_GE(list.GetRowCount(), 10);
    EXPECT_EQ(0u, l.Rows().find("0,2,4,5,6,7,8,9,10,11")) << l.Rows();
}

TEST(ListBoxMappingTest, TheHeightOfTheItemsCountsTheShownOnesThroughEveryChange)
{
    NumberedList l;
    LListBox& list = *l.list;
    EXPECT_EQ(20 * kRowHeight, list.GetItemsHeight());
    l.Hide(4, true);
    l.Hide(7, true);
    // Hiding an item twice must not subtract its height twice.
    l.Hide(7, true);
    EXPECT_EQ(18 * kRowHeight, list.GetItemsHeight());
    l.Hide(4, false);
    EXPECT_EQ(19 * kRowHeight, list.GetItemsHeight());
    // Removing the hidden item leaves the height at 19 rows, and removing the shown one takes it
    // to 18, the value expected next.
    list.RemoveItem(7); // hidden
    list.RemoveItem(0); // shown
    EXPECT_EQ(18 * kRowHeight, list.GetItemsHeight());
    l.Hide(16, true);
    EXPECT_EQ(17 * kRowHeight, list.GetItemsHeight());
    // Of the 18 items the first 10 remain, all shown, because the one hidden item was at index 16.
    list.SetItemCount(10); // takes the hidden last item away
    EXPECT_EQ(10 * kRowHeight, list.GetItemsHeight());
    l.Hide(9, true);
    list.SortItems(); // the flags travel with their items
    EXPECT_EQ(9 * kRowHeight, list.GetItemsHeight());
    list.RemoveAllItems();
    EXPECT_EQ(0, list.GetItemsHeight());
    // New records start out shown, and no hidden flag or count may survive from before the list
    // was emptied.
    list.SetItemCount(3);
    EXPECT_EQ(3 * kRowHeight, list.GetItemsHeight());
}

TEST(ListBoxMappingTest, WhenNoItemIsShownTheRowsShowNothing)
{
    NumberedList l;
    LListBox& list = *l.list;
    // Keeps "0", "1" and "2", few enough that hiding two leaves a single shown item to remove.
    list.SetItemCount(3);
    l.Hide(1, true);
    l.Hide(2, true);
    ASSERT_EQ("0", RowText(list.GetRowControl(0)));
    // The last shown item goes: the hidden ones stay hidden.
    list.RemoveItem(0);
    EXPECT_EQ(0, list.GetItemsHeight());
    for (int32_t r = 0; r < list.GetRowCount(); ++r)
    {
        EXPECT_EQ("", RowText(list.GetRowControl(r))) << r;
        EXPECT_FALSE(list.GetRowControl(r)->IsEnabled(false)) << r;
    }
    // The top stands past the items until one is shown again.
    EXPECT_EQ(list.GetItemCount(), list.GetTopIndex());
    // After the removal index 1 holds "2", so showing it must bring the top back from past the end
    // to 1 and fill row 0 with that text.
    l.Hide(1, false);
    EXPECT_EQ(1, list.GetTopIndex());
    EXPECT_EQ("2", RowText(list.GetRowControl(0)));
    // Hidden, then gone: a new item is shown from the top.
    l.Hide(1, true);
    // The top has to return to the start even though the list was emptied while no item was shown.
    list.RemoveAllItems();
    list.InsertItem(0, MakeTextItem(W("x")));
    EXPECT_EQ(0, list.GetTopIndex());
    EXPECT_EQ("x", RowText(list.GetRowControl(0)));
}

TEST(ListBoxMappingTest, GrowingTheCountFillsTheRowsPastTheOldEnd)
{
    NumberedList l;
    LListBox& list = *l.list;
    list.SetItemCount(2);
    // Row 3 lies past the two items and is therefore disabled, which gives the growth something to
    // change.
    ASSERT_FALSE(list.GetRowControl(3)->IsEnabled(false));
    EXPECT_EQ(8, list.SetItemCount(8));
    for (int32_t r = 0; r < 5; ++r)
        EXPECT_TRUE(list.GetRowControl(r)->IsEnabled(false)) << r;
    // The rows for the new records are enabled but have no text, because changing the count adds
    // records without items. That is how they differ from rows past the end, which are also empty
    // but disabled.
    EXPECT_EQ("0,1,,,", l.Rows().substr(0, 6));
    EXPECT_EQ(8 * kRowHeight, list.GetItemsHeight());
    // The bulk state must have ended by the time SetItemCount returns.
    EXPECT_FALSE(list.IsBulkChange());
}

} // namespace
