// List boxes fed from arbitrary bytes.  The input is lines:
//   "K<key>=<text>"  a string-table entry (any key, any text);
//   "R<name>"        a row child of the list without a template (any name,
//                    "item%d" or not), in the first skin;
//   "S<name>"        the same in the second skin, which is then applied to
//                    that list (the skin's rows by name again);
//   "O<bytes>"       operations on the list with a template, one per byte.
// The entries go through LoadItemsFromStringTable, whose items must be
// exactly the "ITEM.n" texts (n read as _wtoi does; numbers up to 1,023 are
// loaded, larger ones the loader refuses are offered too); after every
// operation the selection count, the anchor and current indices and the
// rows must agree with the items.
//
// Each input is cheap: the list with the template lives in a scene built
// once (its skin loaded once) and is emptied by the next input's load; only
// an input with rows of its own ("R"/"S"), not met before, builds a skin for
// them.
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/Scrollbar.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/StringTable.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace SV;
namespace VK = VirtualKey;

namespace
{

// The largest item number the harness hands the loader.
constexpr int64_t kLargestLoaded = 1023;
// How many sets of rows the harness remembers as checked.
constexpr size_t kRowsRemembered = 4096;

ProgramResource gResources[1] = {{"SVXML", "FUZZ_LIST_SKINS", nullptr, nullptr}};
const ProgramResourceTable gTable = {gResources, 1};
std::string gDocument;

std::string Escape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c < 0x20 || c >= 0x80)
            out += "&#" + std::to_string(c < 0x20 ? 0x2400 + c : c) + ";";
        else
            out += char(c);
    }
    return out;
}

WideString Wide(const std::string& text)
{
    std::u16string wide;
    for (unsigned char c : text)
        wide += c == 0 ? char16_t(0x2400) : char16_t(c);
    return WideString(wide.c_str());
}

std::string Row(const std::string& name, int y)
{
    return "<SubControl Class=\"Fuzz.ListBoxItem\" Name=\"" + Escape(name) + "\" YPositionAbs=\"" +
           std::to_string(y) +
           "\" XSizeAbs=\"100\" YSizeAbs=\"10\"><Skin Name=\"r\" LookList=\"L\"/></SubControl>";
}

std::string Skin(const std::string& skinName, const std::vector<std::string>& rows)
{
    std::string plain;
    for (size_t i = 0; i < rows.size(); ++i)
        plain += Row(rows[i], int(i) * 10);
    const std::string templated =
        "<SubControl Class=\"Fuzz.ListBox\" Name=\"list\" XSizeAbs=\"100\" YSizeAbs=\"55\">"
        "<Skin Name=\"l\" LookList=\"L\"/>" +
        Row("templateItem", 0) + "</SubControl>";
    return "<Skin Name=\"" + skinName +
           "\"><SubControl Class=\"Fuzz.Plain\" Name=\"root\" XSizeAbs=\"200\" YSizeAbs=\"200\">"
           "<Skin Name=\"root\" LookList=\"L\"/>" +
           templated +
           "<SubControl Class=\"Fuzz.ListBox\" Name=\"plain\" YPositionAbs=\"60\" XSizeAbs=\"100\" "
           "YSizeAbs=\"100\">"
           "<Skin Name=\"p\" LookList=\"L\"/>" +
           plain + "</SubControl></SubControl></Skin>";
}

std::string Document(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Sorvane_Skin_Definitions><Application "
           "Name=\"FuzzApp\">"
           "<Colorizers><Colorizer Name=\"w\" ColorType=\"SolidFill\" Color=\"0xFFFFFFFF\"/></Colorizers>"
           "<Parts><Part Name=\"p\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" "
           "ColorizerName=\"w\"/></Parts>"
           "<Looks><Look Name=\"w\"><ClientPart Name=\"p\" OffsetLeft=\"0\" OffsetTop=\"0\" "
           "OffsetRight=\"0\" "
           "OffsetBottom=\"0\"/></Look></Looks><LookLists><LookList Name=\"L\" NumLooks=\"1\"><Look "
           "Name=\"w\" "
           "Index=\"0\"/></LookList></LookLists><Skins>" +
           Skin("one", first) + Skin("two", second) + "</Skins></Application></Sorvane_Skin_Definitions>";
}

// The number after "ITEM." as _wtoi reads it, or -1 when it is out of
// 0 .. 65,535.
int64_t ItemNumber(const std::u16string& rest)
{
    size_t i = 0;
    while (i < rest.size() && (rest[i] == u' ' || (rest[i] >= u'\t' && rest[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == u'+' || rest[i] == u'-'))
        negative = rest[i++] == u'-';
    int64_t n = 0;
    for (; i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9'; ++i)
        n = std::min<int64_t>(n * 10 + (rest[i] - u'0'), 1 << 20);
    if (negative && n != 0)
        return -1;
    return n > 65535 ? -1 : n;
}

RCPtr<LControl> Find(const RCPtr<LControl>& root, const char16_t* name)
{
    RCPtrArray<LControl> found;
    root->FindDescendantsByName(WideString(name), found);
    return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
}

RCPtr<LControlDescriptor> FindDescriptor(const RCPtr<LControlDescriptor>& descriptor, const WideString& name)
{
    if (!descriptor)
        return RCPtr<LControlDescriptor>();
    if (descriptor->GetName() == name)
        return descriptor;
    const ControlDescriptorArray& children = descriptor->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        if (RCPtr<LControlDescriptor> found = FindDescriptor(children.GetItem(unsigned(i)), name))
            return found;
    return RCPtr<LControlDescriptor>();
}

// The invariants every operation keeps.
void Check(LListBox& list)
{
    const int32_t count = list.GetItemCount();
    int32_t selected = 0;
    for (int32_t i = 0; i < count; ++i)
        selected += list.GetItemValue(i) >= 0.5 ? 1 : 0;
    if (selected != list.GetSelectedCount())
        __builtin_trap();
    for (int32_t index : {list.GetAnchorIndex(), list.GetCurrentIndex()})
        if (index < -1 || index >= count)
            __builtin_trap();
    if (list.GetTopIndex() < 0 || list.GetTopIndex() > count)
        __builtin_trap();
    for (int32_t r = 0; r < list.GetRowCount(); ++r)
    {
        const RCPtr<LListBoxItem> row = list.GetRowControl(r);
        if (!row)
            __builtin_trap();
        const int32_t item = list.GetItemIndexOfRow(RCPtr<LControl>(row));
        if (item < count && !(row->GetLabelText() == list.GetItemText(item)))
            __builtin_trap();
    }
}

void Operate(LListBox& list, LRootWindow& window, uint8_t op)
{
    const int32_t count = list.GetItemCount();
    const int32_t index = count > 0 ? int32_t(op >> 3) % (count + 2) - 1 : int32_t(op >> 3) % 3 - 1;
    switch (op & 7)
    {
    case 0:
        list.SelectItems(index, int32_t(op >> 5) - 2, (op & 0x10) != 0);
        break;
    case 1:
        list.ScrollToItem(index);
        break;
    case 2:
        list.SetItemHidden(index, (op & 0x10) != 0);
        list.RefreshRowsFrom(0);
        list.UpdateClientExtent();
        break;
    case 3:
        list.RemoveItem(index);
        break;
    case 4:
        list.SortItems();
        break;
    case 5:
        list.SelectItemByText(list.GetItemText(index), index, (op & 0x10) != 0);
        list.FindItemByText(list.GetItemText(index), (op & 0x10) == 0);
        break;
    case 6:
    {
        const uint32_t keys[] = {VK::kUp,   VK::kDown, VK::kPrior,  VK::kNext,
                                 VK::kHome, VK::kEnd,  VK::kReturn, 'A'};
        list.OnKeyDown(LKeyParam::Create(
            KeyCode(keys[(op >> 3) & 7], true, 0, (op & 0x40) ? KeyCode::kModShift : 0), 1));
        break;
    }
    default:
        window.OnMouseWheel(PointT<int32_t>(20, 20), 0, (op >> 3) & 1);
        break;
    }
    Check(list);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterProgramResources(gTable);
    return 0;
}

namespace
{

// An application over one skin document with its window and tree.
struct SkinScene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices platform{200, 200};
    RCPtr<LRootWindow> window;
    RCPtr<LControl> root;
    RCPtr<LListBox> list;
    RCPtr<LListBox> plain;

    explicit SkinScene(const std::string& document)
    {
        gDocument = document;
        gResources[0].begin = reinterpret_cast<const unsigned char*>(gDocument.data());
        gResources[0].end = gResources[0].begin + gDocument.size();
        factory = LControlFactory::Create(WideString(u"FuzzApp"));
        if (factory->LoadSkins(WideString(u"::FUZZ_LIST_SKINS")) < 0)
            __builtin_trap(); // the document is ours: it always loads
        factory->RegisterControl(WideString(u"Fuzz.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Fuzz.ListBox"), &CreateControlOfClass<LListBox>);
        factory->RegisterControl(WideString(u"Fuzz.ListBoxItem"), &CreateControlOfClass<LListBoxItem>);
        factory->RegisterControl(WideString(u"Framework.ScrollBar"), &CreateScrollbar);
        app = RCPtr<LHeadlessApp>(new LHeadlessApp(factory, {.commandLine = NarrowString("fuzz"),
                                                              .companyName = u"Fuzz",
                                                              .productName = u"Fuzz",
                                                              .applicationName = u"FuzzApp",
                                                              .mainControlName = u"root"}));
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platform);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        root = window->GetRootControl();
        list = root ? DynamicCastRCPtr<LListBox>(Find(root, u"list")) : RCPtr<LListBox>();
        plain = root ? DynamicCastRCPtr<LListBox>(Find(root, u"plain")) : RCPtr<LListBox>();
        if (!list || !plain)
            __builtin_trap();
    }

    ~SkinScene()
    {
        list = nullptr;
        plain = nullptr;
        root = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
    }
};

// The rows a skin names, "item1", "item2", ... up to the first missing one,
// become the items of the list without a template; the second skin's rows
// replace them when its descriptor is applied.
void CheckRows(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    SkinScene scene(Document(first, second));
    LListBox& plain = *scene.plain;
    int32_t named = 0;
    while (true)
    {
        bool found = false;
        for (const std::string& name : first)
            found = found || name == "item" + std::to_string(named + 1);
        if (!found)
            break;
        ++named;
    }
    const auto hasTemplate = [](const std::vector<std::string>& rows)
    { return std::find(rows.begin(), rows.end(), "templateItem") != rows.end(); };
    const bool templated = hasTemplate(first);
    if (!templated && (plain.GetItemCount() != named || plain.GetRowCount() != named))
        __builtin_trap();
    Check(plain);
    // The second skin's descriptor of the same list, applied to it.
    const ControlDescriptorArray& skins = scene.factory->GetSkinSet();
    if (skins.GetCount() > 1)
    {
        const RCPtr<LControlDescriptor> other = FindDescriptor(skins.GetItem(1), WideString(u"plain"));
        if (other)
        {
            try
            {
                plain.ApplyDescriptor(other);
            }
            catch (const std::exception&)
            {
            }
            // A skin with a template fills the view with its rows, items or not.
            if (!templated && !hasTemplate(second) && plain.GetRowCount() > named)
                __builtin_trap();
            Check(plain);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::string ops;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        const std::string rest = line.substr(1);
        switch (line[0])
        {
        case 'K':
        {
            const size_t equals = rest.find('=');
            entries.emplace_back(rest.substr(0, equals),
                                 equals == std::string::npos ? "" : rest.substr(equals + 1));
            break;
        }
        case 'R':
        case 'S':
        {
            // Not the names the harness looks the lists up by.
            std::vector<std::string>& rows = line[0] == 'R' ? first : second;
            if (rows.size() < 40 && rest != "list" && rest != "plain" && rest != "root")
                rows.push_back(rest);
            break;
        }
        case 'O':
            ops += rest;
            break;
        default:
            break;
        }
    }

    // The list with the template, built once: the load below replaces
    // whatever the last input left in it.  The framework has one
    // application at a time: an input with rows of its own takes the scene
    // down for its own skin, and the scene is built again after it.
    // The rows' checks depend on their names alone: rows an input checked
    // already are not built again (mutations keep their parent's rows
    // more often than not).  The record is bounded: past its size it starts
    // over.
    static SkinScene* scene = nullptr;
    static std::set<std::pair<std::vector<std::string>, std::vector<std::string>>> checked;
    if (!first.empty() || !second.empty())
    {
        if (checked.size() >= kRowsRemembered)
            checked.clear();
        if (checked.emplace(first, second).second)
        {
            delete scene;
            scene = nullptr;
            CheckRows(first, second);
        }
    }
    if (scene == nullptr)
        scene = new SkinScene(Document({}, {}));
    LListBox& list = *scene->list;

    // The string table's items.  Keys the loader takes with a number above
    // kLargestLoaded stay out: each would make a list of up to 65,536 items
    // and leave the run a few inputs a second (the loader's upper bound is
    // the unit tests' part; the keys it refuses still go in).
    RCPtr<LStringTable> table = LStringTable::Create();
    for (const auto& entry : entries)
    {
        const WideString key = Wide(entry.first);
        const std::u16string text(key.GetData());
        if (text.compare(0, 5, u"ITEM.") == 0 && ItemNumber(text.substr(5)) > kLargestLoaded)
            continue;
        table->SetString(key, Wide(entry.second));
    }
    if (list.LoadItemsFromStringTable(table) != S_OK)
        __builtin_trap();
    if (list.GetSelectedCount() != 0 || list.GetAnchorIndex() != -1 || list.GetCurrentIndex() != -1)
        __builtin_trap(); // a load starts without a selection
    Array<StringEntry> sorted;
    table->GetSortedEntries(sorted);
    std::map<int64_t, WideString> expected;
    for (int i = 0; i < sorted.GetCount(); ++i)
    {
        const StringEntry& entry = sorted.GetItem(unsigned(i));
        const std::u16string key(entry.first.GetData());
        if (key.compare(0, 5, u"ITEM.") != 0 || key.size() < 5)
            continue;
        const int64_t n = ItemNumber(key.substr(5));
        if (n >= 0)
            expected[n] = entry.second;
    }
    const int32_t count = expected.empty() ? 0 : int32_t(expected.rbegin()->first + 1);
    if (list.GetItemCount() != count)
        __builtin_trap();
    for (const auto& [n, text] : expected)
        if (!(list.GetItemText(int32_t(n)) == text))
            __builtin_trap();
    Check(list);

    for (size_t i = 0; i < ops.size() && i < 64; ++i)
        Operate(list, *scene->window, uint8_t(ops[i]));
    return 0;
}
