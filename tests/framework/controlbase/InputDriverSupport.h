// The seeded random input driver: a generated tree of containers and leaves
// in a root window over a fake platform window and the test application's
// clock, fed pointer presses, moves, releases, wheel steps, keys and Tab
// through the root window's entry points, mixed with changes of the tree
// (enabling, hiding, detaching and re-attaching controls, re-applying the
// skin), some of them made by the controls' own handlers in the middle of an
// event.  A checker looks for input state left outside the window's tree and,
// at rest, for idle ticks still held.
//
// Everything is deterministic for a seed: the generator is our own (the
// standard distributions differ between libraries) and time is the fake
// clock.
#pragma once

#include "PaintTestSupport.h"

#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/runtime/NotificationCenter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace InputDriver
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::TestApp;
using ControlTest::U;

// splitmix64: the same numbers on every platform.
class Random
{
public:
    explicit Random(uint64_t seed) : state(seed) {}

    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 for n 0).
    uint32_t Below(uint32_t n) { return n == 0 ? 0u : uint32_t(Next() % n); }
    int32_t Between(int32_t low, int32_t high) { return low + int32_t(Below(uint32_t(high - low + 1))); }
    bool Percent(uint32_t percent) { return Below(100) < percent; }

private:
    uint64_t state;
};

inline std::string Narrow(const WideString& text)
{
    std::string out;
    for (char16_t c : U(text))
        out += c < 0x80 ? char(c) : '?';
    return out;
}

inline std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// ---------------------------------------------------------------------------
// The control class "Test.Drive".  Its behaviour comes from the create
// parameter "DRIVE" (read again whenever a descriptor is applied):
//   "mode flags accepts edges threshold keyHandled wheelHandled meddle
//    boundary cursor menu"
// mode/flags: the drag mode set when a left drag begins; accepts: it takes
// carried controls; edges: its auto-scroll edges as a drop target; meddle:
// bits of the handlers that change the tree in the middle of an event (1 a
// left click, 2 a local hot key, 4 a drop, 8 a key, 16 a wheel step, 32 the
// loss of the focus, 64 the loss of the hover).

class DriveControl : public LControl
{
public:
    DriveControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    // The driver's hook for changes a handler makes (where: what ran).
    static std::function<void(DriveControl&, const char* where)>& Meddler()
    {
        static std::function<void(DriveControl&, const char*)> meddler;
        return meddler;
    }

    int32_t modeOnDrag = 0;
    uint32_t flagsOnDrag = 0;
    bool accepts = false;
    uint32_t edges = 0;
    bool keyHandled = false;
    bool wheelHandled = false;
    uint32_t meddle = 0;
    int64_t hotKeys = 0;
    // Local hot keys that fired for a key from a control that is not a
    // sibling (nor the control itself).
    int64_t strayHotKeys = 0;

    SVRESULT PostInitialize() override
    {
        ReadBehaviour();
        return LControl::PostInitialize();
    }

    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override
    {
        const bool dragStarts =
            (param->newMask & kConditionLeftDrag) != 0 && (param->oldMask & kConditionLeftDrag) == 0;
        if (dragStarts && modeOnDrag != 0)
            SetDragMode(modeOnDrag, flagsOnDrag);
        // Handlers that move things when the control loses the focus or
        // the pointer.
        if ((param->oldMask & kConditionHasFocus) != 0 && (param->newMask & kConditionHasFocus) == 0)
            Meddle(32, "focus lost");
        if ((param->oldMask & kConditionHover) != 0 && (param->newMask & kConditionHover) == 0)
            Meddle(64, "hover lost");
        return LControl::OnConditionsChanged(param);
    }

    bool AcceptsRequest(const RCPtr<LControl>&) override { return accepts; }
    uint32_t GetAutoScrollEdges(const RCPtr<LControl>&) override { return edges; }

    SVRESULT OnDrop(const RCPtr<LControl>&) override
    {
        Meddle(4, "drop");
        return S_OK;
    }
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>&) override
    {
        Meddle(8, "key");
        return keyHandled ? S_OK : 1;
    }
    SVRESULT OnMouseWheel(LMouseWheelParam& param) override
    {
        if (!wheelHandled)
            return 1;
        Meddle(16, "wheel");
        // The content moves under the pointer.
        const PointT<double> offset = GetScrollOffset();
        const double step = param.direction == kWheelTowardsUser ? 7.0 : -7.0;
        SetScrollOffset(PointT<double>(offset.x, std::min(40.0, std::max(0.0, offset.y + step))));
        return S_OK;
    }
    using LControl::OnMouseWheel;
    SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>&) override
    {
        Meddle(1, "click");
        return S_OK;
    }
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        if (!sender && notification)
        {
            const std::u16string_view id = GetNotificationIdText(notification->GetId());
            if (id.substr(0, 7) == u"NID_HK_")
            {
                // A local hot key fires for the control the key came from or
                // for one of its siblings.
                const RCPtr<LSiblingKeyParam> key = notification->GetParameterAs<LSiblingKeyParam>();
                const LControl* origin = key ? key->GetOrigin() : nullptr;
                if (origin != this && (origin == nullptr || origin->GetParent().Get() != GetParent().Get()))
                    ++strayHotKeys;
                ++hotKeys;
                Meddle(2, "hot key");
            }
        }
        return LControl::ReceiveNotification(sender, notification);
    }

    // The state the checker reads.
    bool Hovered() const { return hover != 0; }
    bool AnyButtonFlag() const
    {
        return leftDown || middleDown || rightDown || leftDrag || middleDrag || rightDrag;
    }
    const RCPtr<LControl>& CarriedOver() const { return dropTarget; }
    const RCPtr<LControl>& ScrollFollower(int axis) const { return flickFollower[axis]; }

protected:
    ~DriveControl() override = default;

private:
    void ReadBehaviour()
    {
        WideString text;
        const RCPtr<LControlDescriptor>& own = GetDescriptor();
        if (!own || !own->GetCreateParams() || !own->GetCreateParams()->GetString(u"DRIVE", text))
            return;
        const std::string narrow = Narrow(text);
        int values[11] = {};
        if (std::sscanf(narrow.c_str(), "%d %d %d %d %d %d %d %d %d %d %d", &values[0], &values[1],
                        &values[2], &values[3], &values[4], &values[5], &values[6], &values[7], &values[8],
                        &values[9], &values[10]) != 11)
            return;
        modeOnDrag = values[0];
        flagsOnDrag = uint32_t(values[1]);
        accepts = values[2] != 0;
        edges = uint32_t(values[3]);
        SetDragThreshold(values[4]);
        keyHandled = values[5] != 0;
        wheelHandled = values[6] != 0;
        meddle = uint32_t(values[7]);
        focusBoundary = values[8] != 0 ? 1 : 0;
        SetHoverCursor(CursorHandle(values[9]));
        if (values[10] != 0 && !GetContextMenu())
        {
            RCPtrArray<LMenuDescriptor> menus;
            LoadContextMenu(menus);
            if (menus.GetCount() > 0)
                SetContextMenu(menus.GetItem(0));
        }
    }

    void Meddle(uint32_t bit, const char* where)
    {
        if ((meddle & bit) != 0 && Meddler())
            Meddler()(*this, where);
    }
};

inline DriveControl* AsDrive(const RCPtr<LControl>& control)
{
    return dynamic_cast<DriveControl*>(control.Get());
}

// ---------------------------------------------------------------------------
// The generated tree.

struct Node
{
    std::string name;
    int parent = -1;
    int depth = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool clip = true;
    int zOrder = 0;
    int tabStop = 0;
    bool notFocusable = false;
    bool wantsTab = false;
    int mode = 0;
    uint32_t flags = 0;
    bool accepts = false;
    uint32_t edges = 0;
    int threshold = 1;
    bool keyHandled = false;
    bool wheelHandled = false;
    uint32_t meddle = 0;
    bool boundary = false;
    int cursor = 0;
    bool menu = false;
    bool tooltip = false;
    // 0 none, else the F key (2..7) of its local hot key.
    int hotKey = 0;
    // Left out of the second skin (re-applying it drops the control).
    bool onlyFirstSkin = false;
    std::vector<int> children;
};

struct GeneratedTree
{
    std::vector<Node> nodes;
};

// A tree of count controls below "root" (a 400 x 300 window): containers
// nest up to four deep; sizes and places are random, some controls reach
// outside their parent, some draw outside it (ClipToParent false).
inline GeneratedTree GenerateTree(Random& random, int count)
{
    GeneratedTree tree;
    Node root;
    root.name = "root";
    root.w = 400;
    root.h = 300;
    root.mode = 0;
    tree.nodes.push_back(root);
    std::vector<int> containers{0};
    for (int i = 1; i < count; ++i)
    {
        const int parentIndex = containers[random.Below(uint32_t(containers.size()))];
        Node node;
        node.name = "n" + std::to_string(i);
        node.parent = parentIndex;
        const Node& parent = tree.nodes[size_t(parentIndex)];
        node.depth = parent.depth + 1;
        node.w = 8 + int(random.Below(uint32_t(std::max(4, parent.w * 2 / 3))));
        node.h = 8 + int(random.Below(uint32_t(std::max(4, parent.h * 2 / 3))));
        node.x = int(random.Below(uint32_t(std::max(1, parent.w - node.w / 2)))) - 4;
        node.y = int(random.Below(uint32_t(std::max(1, parent.h - node.h / 2)))) - 4;
        node.clip = !random.Percent(12);
        node.zOrder = int(random.Below(3));
        node.tabStop = int(random.Below(6));
        node.notFocusable = random.Percent(25);
        node.wantsTab = random.Percent(5);
        // Drag modes 1-5 (mode 6, the content drag, lets a flick coast for
        // many seconds and has tests of its own).
        if (random.Percent(60))
        {
            // Carrying (mode 1) needs a target under the pointer: more of them.
            node.mode = random.Percent(40) ? 1 : 2 + int(random.Below(4));
            if (node.mode <= 3)
                node.flags = 1u + random.Below(3);
            else
            {
                static constexpr uint32_t kResize[] = {0x4, 0x8, 0x10, 0x20, 0x24, 0x18, 0x28, 0x14};
                node.flags = kResize[random.Below(8)];
            }
        }
        node.accepts = random.Percent(35);
        if (node.accepts && random.Percent(50))
        {
            const uint32_t across = random.Percent(50) ? 0x4u | 0x8u : 0u;
            node.edges = across | (random.Percent(70) ? 0x10u | 0x20u : 0u);
        }
        node.threshold = int(random.Below(4));
        node.keyHandled = random.Percent(10);
        node.wheelHandled = random.Percent(25);
        node.meddle = random.Percent(30) ? uint32_t(random.Below(128)) : 0u;
        node.boundary = random.Percent(10);
        node.cursor = random.Percent(15) ? 500 + int(random.Below(3)) : 0;
        node.menu = random.Percent(15);
        node.tooltip = random.Percent(25);
        node.hotKey = random.Percent(35) ? 2 + int(random.Below(6)) : 0;
        node.onlyFirstSkin = random.Percent(8);
        const int index = int(tree.nodes.size());
        tree.nodes.push_back(node);
        tree.nodes[size_t(parentIndex)].children.push_back(index);
        if (node.depth < 4 && node.w >= 24 && node.h >= 20 && random.Percent(45))
            containers.push_back(index);
    }
    return tree;
}

inline std::string NodeXml(const GeneratedTree& tree, int index, int skin)
{
    const Node& node = tree.nodes[size_t(index)];
    // The second skin moves and sizes the controls a little.
    const int shift = skin == 0 ? 0 : 3;
    const char* looks[] = {"L_white", "L_red", "L_green", "L_blue", "L_gray", "L_yellow"};
    std::string xml = "<SubControl Class=\"Test.Drive\" Name=\"" + node.name + "\" XPositionAbs=\"" +
                      std::to_string(node.x + shift) + "\" YPositionAbs=\"" + std::to_string(node.y) +
                      "\" XSizeAbs=\"" + std::to_string(node.w) + "\" YSizeAbs=\"" +
                      std::to_string(node.h + shift) + "\"";
    if (index != 0)
    {
        xml += " TabStop=\"" + std::to_string(node.notFocusable ? -1 - node.tabStop : node.tabStop) + "\"";
        xml += " Z_Order=\"" + std::to_string(node.zOrder) + "\"";
        if (!node.clip)
            xml += " ClipToParent=\"false\"";
    }
    xml += "><Skin Name=\"s_" + node.name + "\" LookList=\"" + looks[size_t(index) % 6] + "\"/>";
    char behaviour[160];
    std::snprintf(behaviour, sizeof behaviour, "%d %u %d %u %d %d %d %u %d %d %d", node.mode, node.flags,
                  int(node.accepts), node.edges, node.threshold, int(node.keyHandled), int(node.wheelHandled),
                  node.meddle, int(node.boundary), node.cursor, int(node.menu));
    xml += "<CreateParamList><CreateParam ID=\"DRIVE\" Type=\"string\">" + std::string(behaviour) +
           "</CreateParam>";
    if (node.wantsTab)
        xml += "<CreateParam ID=\"WANTS_TAB\" Type=\"string\">true</CreateParam>";
    xml += "</CreateParamList>";
    for (int child : node.children)
    {
        if (skin == 1 && tree.nodes[size_t(child)].onlyFirstSkin)
            continue;
        xml += NodeXml(tree, child, skin);
    }
    return xml + "</SubControl>";
}

// The skin: the tree, and the top-level controls a tool tip and a context
// menu are made from.
inline std::string SkinXml(const GeneratedTree& tree, int skin)
{
    return "<Skin Name=\"skin" + std::to_string(skin) + "\">" + NodeXml(tree, 0, skin) +
           "<SubControl Class=\"Test.Drive\" Name=\"toolTip\" XPositionAbs=\"6\" YPositionAbs=\"6\" "
           "XSizeAbs=\"40\" YSizeAbs=\"12\"><Skin Name=\"s_tip\" LookList=\"L_yellow\"/></SubControl>"
           "<SubControl Class=\"Test.Drive\" Name=\"contextMenu\" XPositionAbs=\"2\" YPositionAbs=\"2\" "
           "XSizeAbs=\"30\" YSizeAbs=\"30\"><Skin Name=\"s_menu\" LookList=\"L_gray\"/></SubControl></Skin>";
}

inline std::u16string StringTablesXml(const GeneratedTree& tree)
{
    const auto entry = [](const std::u16string& id, const std::u16string& text)
    { return u"<String ID=\"" + id + u"\"><Locale LCID=\"9\">" + text + u"</Locale></String>"; };
    std::u16string xml = u"<StringTable ID=\"TestApp|root\">" + entry(u"GHK.NID_WIN_F6", u"VKEY_F6") +
                         entry(u"GHK.NID_WIN_F2", u"CTRL+VKEY_F2") + u"</StringTable>";
    for (size_t i = 1; i < tree.nodes.size(); ++i)
    {
        const Node& node = tree.nodes[i];
        std::u16string body;
        if (node.tooltip)
            body += entry(u"TOOLTIP", u"tip " + Wide(node.name));
        if (node.hotKey != 0)
            body += entry(u"LHK.NID_HK_" + Wide(node.name), u"VKEY_F" + Wide(std::to_string(node.hotKey)));
        if (node.menu)
            body += entry(u"CONTEXT_MENU.00.NID_CTX_A", u"A") + entry(u"CONTEXT_MENU.01.-", u"-") +
                    entry(u"CONTEXT_MENU.02.NID_WIN_F6", u"Window");
        if (!body.empty())
            xml += u"<StringTable ID=\"Test.Drive|" + Wide(node.name) + u"\">" + body + u"</StringTable>";
    }
    return xml;
}

// ---------------------------------------------------------------------------
// The driver.

class Driver
{
public:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 300;
    // The virtual keys a key event picks from: Tab, Return, Escape, the
    // arrows, 'A' and F2-F7.
    static constexpr uint32_t kKeys[] = {0x09, 0x09, 0x09, 0x0D, 0x1B, 0x25, 0x26, 0x27,
                                         0x28, 0x41, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76};

    Driver(uint64_t seed, int controls) : random(seed)
    {
        tree = GenerateTree(random, controls);
        SetUp(PaintTest::Material() + "<Skins>" + SkinXml(tree, 0) + SkinXml(tree, 1) + "</Skins>",
              StringTablesXml(tree), nullptr);
    }

    // A driver over skins the caller made: the material and the "<Skins>"
    // element (two skins, each with "root", "toolTip" and "contextMenu"),
    // the string tables, and the control types registered besides
    // "Test.Drive".
    Driver(uint64_t seed, const std::string& skins, const std::u16string& strings,
           const std::function<void(LControlFactory&)>& registerTypes)
        : random(seed)
    {
        SetUp(skins, strings, registerTypes);
    }

    ~Driver()
    {
        DriveControl::Meddler() = nullptr;
        if (window)
        {
            window->SetRootControl(nullptr);
            app->RemoveRootWindow(window);
        }
        // Detached subtrees go with the pool.
        pool.RemoveAll();
        window = nullptr;
        app = nullptr;
        factory = nullptr;
    }

    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    void SetUp(const std::string& skins, const std::u16string& strings,
               const std::function<void(LControlFactory&)>& registerTypes)
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "RD_SKINS", SkinTest::SkinDocument(skins)},
                 {"SVXML", "RD_STRINGS", SkinTest::StringTableDocument(strings)}});
            factory->LoadStringTables(WideString(u"::RD_STRINGS"), WideString(u"::RD_NONE"), 9);
            loadResult = factory->LoadSkins(WideString(u"::RD_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Drive"), &CreateControlOfClass<DriveControl>);
        if (registerTypes)
            registerTypes(*factory);
        app = TestApp::Create(factory);
        app->cursors = {{u"UI_CURSOR_ARROW", 1},
                        {u"UI_CURSOR_WAIT", 2},
                        {u"UI_CURSOR_DROP_MOVE", 3},
                        {u"UI_CURSOR_NO_DROP", 4}};
        app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F7")),
                                                     WideString(u"NID_APP_F7"));
        fake.client = RectL(0, 0, kWidth, kHeight);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        // Every generated control, wherever it goes later.
        if (const RCPtr<LControl>& root = window->GetRootControl())
        {
            pool.AddItem(root);
            RCPtrArray<LControl> below;
            root->GetDescendants(below);
            for (int32_t i = 0; i < below.GetCount(); ++i)
                pool.AddItem(below.GetItem(unsigned(i)));
        }
        windowOrigin = fake.clientOrigin;
        DriveControl::Meddler() = [this](DriveControl& control, const char* where)
        { Meddle(control, where); };
    }

    // --- The tree ---

    bool InTree(const LControl* control) const
    {
        if (control == nullptr || !window)
            return false;
        const LControl* top = control;
        while (top->GetParent())
            top = top->GetParent().Get();
        return top == window->GetRootControl().Get();
    }

    // The controls of the window's tree, depth first in insertion order
    // (plain pointers: the lists must not change while they are used).
    const std::vector<LControl*>& Live()
    {
        live.clear();
        if (LControl* root = window->GetRootControl().Get())
        {
            walk.assign(1, root);
            while (!walk.empty())
            {
                LControl* control = walk.back();
                walk.pop_back();
                live.push_back(control);
                const RCPtrArray<LControl>& items = control->GetChildren().GetItems();
                for (int32_t i = items.GetCount() - 1; i >= 0; --i)
                {
                    if (LControl* child = items.GetItem(unsigned(i)).Get())
                        walk.push_back(child);
                }
            }
        }
        return live;
    }

    // The same, each held.
    void Live(RCPtrArray<LControl>& out)
    {
        out.RemoveAll();
        for (LControl* control : Live())
            out.AddItem(RCPtr<LControl>(control));
    }

    RCPtr<LControl> PickLive(bool rootToo)
    {
        const std::vector<LControl*>& controls = Live();
        const size_t first = rootToo ? 0 : 1;
        if (controls.size() <= first)
            return RCPtr<LControl>();
        return RCPtr<LControl>(controls[first + random.Below(uint32_t(controls.size() - first))]);
    }

    // The generated controls outside the tree.
    int32_t CountOutside() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < pool.GetCount(); ++i)
            count += InTree(pool.GetItem(unsigned(i)).Get()) ? 0 : 1;
        return count;
    }

    // The controls of the tree carried over a target.
    int32_t CountCarried()
    {
        int32_t count = 0;
        for (const LControl* control : Live())
        {
            const DriveControl* drive = dynamic_cast<const DriveControl*>(control);
            count += drive != nullptr && drive->CarriedOver() ? 1 : 0;
        }
        return count;
    }

    // A generated control outside the tree that heads its detached subtree.
    RCPtr<LControl> PickDetached()
    {
        std::vector<int32_t> heads;
        for (int32_t i = 0; i < pool.GetCount(); ++i)
        {
            const RCPtr<LControl>& control = pool.GetItem(unsigned(i));
            if (!control->GetParent() && !InTree(control.Get()))
                heads.push_back(i);
        }
        if (heads.empty())
            return RCPtr<LControl>();
        return pool.GetItem(unsigned(heads[random.Below(uint32_t(heads.size()))]));
    }

    // The parent a generated control was made in.
    RCPtr<LControl> FirstParent(const LControl& control) const
    {
        const std::string name = Narrow(control.GetName());
        for (const Node& node : tree.nodes)
        {
            if (node.name != name || node.parent < 0)
                continue;
            const std::string& parentName = tree.nodes[size_t(node.parent)].name;
            for (int32_t i = 0; i < pool.GetCount(); ++i)
            {
                if (Narrow(pool.GetItem(unsigned(i))->GetName()) == parentName)
                    return pool.GetItem(unsigned(i));
            }
        }
        return RCPtr<LControl>();
    }

    // A live control other than the root, leaves more likely than
    // containers (a detached container takes its subtree along).
    RCPtr<LControl> PickLeafish()
    {
        RCPtr<LControl> control = PickLive(false);
        for (int tries = 0; tries < 3 && control && control->GetChildCount() > 0; ++tries)
            control = PickLive(false);
        return control;
    }

    // --- Changes of the tree (also made from inside handlers) ---

    void Hide(const RCPtr<LControl>& control)
    {
        if (control && control->GetParent())
            control->SetVisible(false);
    }
    void Show(const RCPtr<LControl>& control)
    {
        if (control)
            control->SetVisible(true);
    }
    void Enable(const RCPtr<LControl>& control, bool enabled)
    {
        if (control)
            control->SetEnabled(enabled);
    }
    void DetachControl(const RCPtr<LControl>& control)
    {
        if (control && control->GetParent())
            control->Detach();
    }
    // A detached subtree joins, half of the time, the parent it was made in
    // when that is in the tree, else any control of the tree.
    void Reattach()
    {
        const RCPtr<LControl> head = PickDetached();
        if (!head)
            return;
        RCPtr<LControl> to = random.Percent(50) ? FirstParent(*head) : RCPtr<LControl>();
        if (!to || !InTree(to.Get()))
            to = PickLive(true);
        if (homeOf)
        {
            // A control that may only go back where it came from.
            if (const RCPtr<LControl> home = homeOf(*head))
                to = InTree(home.Get()) ? home : RCPtr<LControl>();
        }
        if (!to)
            return;
        note += " (" + Name(head) + " to " + Name(to) + ")";
        head->SetParent(to);
        head->SetVisible(true);
    }

    // Brings the tree back towards its full size: detached subtrees come
    // back, hidden and disabled controls are shown and enabled.
    void Restore()
    {
        for (int i = 0; i < 4; ++i)
            Reattach();
        RCPtrArray<LControl> live;
        Live(live);
        for (int32_t i = 0; i < live.GetCount(); ++i)
        {
            if (random.Percent(80))
            {
                Show(live.GetItem(unsigned(i)));
                Enable(live.GetItem(unsigned(i)), true);
            }
        }
    }

    // A change made by a handler in the middle of an event: mostly to the
    // control itself or its parent, sometimes to any control of the tree.
    // Changes do not nest (a handler that runs during one makes none).
    void Meddle(LControl& control, const char* where)
    {
        if (meddling)
            return;
        meddling = true;
        ++meddles;
        RCPtr<LControl> target(&control);
        const uint32_t near = random.Below(4);
        if (near == 1 && control.GetParent())
            target = control.GetParent();
        else if (near == 2)
            target = PickLive(false);
        const uint32_t action = random.Below(8);
        static constexpr const char* kActions[] = {"hide",  "detach",   "disable",  "enable+show",
                                                   "focus", "reattach", "reattach", "not focusable"};
        note += std::string(" [") + where + " in " + Narrow(control.GetName()) + ": " + kActions[action] +
                " " + Name(target) + "]";
        switch (action)
        {
        case 0:
            Hide(target);
            break;
        case 1:
            DetachControl(target);
            break;
        case 2:
            Enable(target, false);
            break;
        case 3:
        {
            const RCPtr<LControl> enabled = PickLive(false);
            const RCPtr<LControl> shown = PickLive(false);
            note += "(" + Name(enabled) + ", " + Name(shown) + ")";
            Enable(enabled, true);
            Show(shown);
            break;
        }
        case 4:
            if (target)
                target->SetFocus(random.Percent(50));
            break;
        case 5:
        case 6:
            Reattach();
            break;
        default:
            if (target)
                target->SetNotFocusable(random.Percent(50));
            break;
        }
        meddling = false;
    }

    // --- Events ---

    uint32_t MouseModifiers()
    {
        const uint32_t r = random.Below(16);
        return (r == 0 ? kMouseModCtrl : 0u) | (r == 1 ? kMouseModShift : 0u) | (r == 2 ? kMouseModAlt : 0u);
    }

    PointT<int32_t> RandomPoint()
    {
        // Now and then just outside the client area.
        // (One draw per statement: the order of arguments is unspecified.)
        const int32_t x = random.Between(-8, kWidth + 8);
        const int32_t y = random.Between(-8, kHeight + 8);
        return PointT<int32_t>(x, y);
    }

    PointT<int32_t> NearPoint()
    {
        const int32_t step = random.Percent(80) ? 6 : 40;
        const int32_t x = std::clamp(fake.pointer.x + random.Between(-step, step), -8, kWidth + 8);
        const int32_t y = std::clamp(fake.pointer.y + random.Between(-step, step), -8, kHeight + 8);
        return PointT<int32_t>(x, y);
    }

    void Move(const PointT<int32_t>& point)
    {
        fake.pointer = point;
        window->OnMouseMove(point, MouseModifiers());
    }

    int32_t RandomButton()
    {
        const uint32_t r = random.Below(10);
        return r < 7 ? kMouseButtonLeft : (r < 8 ? kMouseButtonMiddle : kMouseButtonRight);
    }

    void Press(int32_t button, bool doubleClick)
    {
        if (random.Percent(40))
            Move(random.Percent(50) ? RandomPoint() : NearPoint());
        fake.buttons |= uint32_t(button);
        window->OnMouseButton(doubleClick ? 2 : 0, button, MouseModifiers(), fake.pointer);
    }

    void Release(int32_t button)
    {
        fake.buttons &= ~uint32_t(button);
        window->OnMouseButton(1, button, MouseModifiers(), fake.pointer);
    }

    void Key()
    {
        const uint32_t vk = kKeys[random.Below(sizeof kKeys / sizeof kKeys[0])];
        const uint32_t r = random.Below(8);
        const uint32_t modifiers = (r == 0 ? KeyCode::kModCtrl : 0u) | (r == 1 ? KeyCode::kModShift : 0u) |
                                   (r == 2 ? KeyCode::kModCtrl | KeyCode::kModShift : 0u);
        last = "key " + std::to_string(vk) + " m" + std::to_string(modifiers);
        window->DispatchKey(LKeyParam::Create(KeyCode(vk, true, 0, modifiers), 1));
    }

    void Idle(uint32_t milliseconds)
    {
        app->ticks += milliseconds;
        app->ProcessNotifications(true);
    }

    // One random event; its description goes into last.
    void Step()
    {
        note.clear();
        fake.calls.clear();
        app->ticks += random.Below(30);
        const uint32_t r = random.Below(1000);
        if (r < 300)
        {
            const PointT<int32_t> point =
                fake.buttons != 0 || random.Percent(50) ? NearPoint() : RandomPoint();
            last = "move " + std::to_string(point.x) + "," + std::to_string(point.y);
            Move(point);
        }
        else if (r < 420)
        {
            const int32_t button = RandomButton();
            last = "press " + std::to_string(button);
            Press(button, false);
        }
        else if (r < 435)
        {
            const int32_t button = RandomButton();
            last = "double " + std::to_string(button);
            Press(button, true);
        }
        else if (r < 560)
        {
            // Mostly a held button; now and then one that is up.
            int32_t button = RandomButton();
            if (fake.buttons != 0 && random.Percent(90))
            {
                for (int32_t b : {kMouseButtonLeft, kMouseButtonMiddle, kMouseButtonRight})
                {
                    if ((fake.buttons & uint32_t(b)) != 0)
                    {
                        button = b;
                        break;
                    }
                }
            }
            last = "release " + std::to_string(button);
            Release(button);
        }
        else if (r < 620)
        {
            const int32_t direction = int32_t(random.Below(4));
            last = "wheel " + std::to_string(direction);
            window->OnMouseWheel(fake.pointer, MouseModifiers(), direction);
        }
        else if (r < 740)
        {
            Key();
        }
        else if (r < 760)
        {
            last = "window tab";
            window->OnTabKey(LKeyParam::Create(
                KeyCode(VirtualKey::kTab, true, 0, random.Percent(50) ? KeyCode::kModShift : 0u), 1));
        }
        else if (r < 830)
        {
            last = "idle";
            Idle(random.Between(10, 60));
        }
        else if (r < 885)
        {
            const RCPtr<LControl> control = PickLive(false);
            const bool enabled = random.Percent(65);
            last = "enable " + Name(control) + " " + std::to_string(int(enabled));
            Enable(control, enabled);
        }
        else if (r < 915)
        {
            const RCPtr<LControl> control = PickLive(false);
            const bool visible = random.Percent(65);
            last = "visible " + Name(control) + " " + std::to_string(int(visible));
            if (visible)
                Show(control);
            else
                Hide(control);
        }
        else if (r < 930)
        {
            const RCPtr<LControl> control = PickLeafish();
            last = "detach " + Name(control);
            DetachControl(control);
        }
        else if (r < 955)
        {
            last = "reattach";
            Reattach();
        }
        else if (r < 962)
        {
            last = "restore";
            Restore();
        }
        else if (r < 970)
        {
            const RCPtr<LControl> control = PickLive(true);
            last = "focus " + Name(control);
            if (control)
                control->SetFocus(random.Percent(50));
        }
        else if (r < 976)
        {
            const RCPtr<LControl> control = PickLive(false);
            last = "not focusable " + Name(control);
            if (control)
                control->SetNotFocusable(random.Percent(50));
        }
        else if (r < 982)
        {
            last = "window focus";
            if (fake.focused)
            {
                window->OnKillFocus();
                fake.focused = false;
            }
            else
            {
                fake.focused = true;
                window->RestoreFocus();
            }
        }
        else if (r < 986)
        {
            last = "cancel capture";
            window->CancelCapture();
        }
        else if (r < 997)
        {
            const RCPtr<LControl> control = PickLive(false);
            last = "forced hover " + Name(control);
            if (control)
                control->SetForcedHover(random.Percent(50));
        }
        else
        {
            const int32_t skin = int32_t(random.Below(2));
            last = "skin " + std::to_string(skin);
            app->SetSkin(skin);
        }
        last += note;
        ++steps;
    }

    static std::string Name(const LControl* control)
    {
        return control != nullptr ? Narrow(control->GetName()) : std::string("-");
    }
    static std::string Name(const RCPtr<LControl>& control) { return Name(control.Get()); }

    // --- Checks ---

    // Input state outside the window's tree, and state inside it that
    // disagrees with the window; empty when there is none.
    std::string CheckReferences()
    {
        std::string problems;
        const auto problem = [&problems](const std::string& text)
        {
            if (problems.size() < 600)
                problems += text + "; ";
        };
        struct Reference
        {
            const char* what;
            const RCPtr<LControl>& control;
        };
        const Reference references[] = {
            {"focus", window->GetFocusControl()},     {"saved focus", window->GetSavedFocusControl()},
            {"hover", window->GetHoverControl()},     {"tool tip", window->GetTooltipControl()},
            {"capture", window->GetCaptureControl()}, {"drop target", window->GetDropTarget()}};
        if (!(fake.clientOrigin == windowOrigin))
            problem("the window moved from " + std::to_string(windowOrigin.x) + "," +
                    std::to_string(windowOrigin.y) + " to " + std::to_string(fake.clientOrigin.x) + "," +
                    std::to_string(fake.clientOrigin.y));
        for (const Reference& reference : references)
        {
            if (reference.control && !InTree(reference.control.Get()))
                problem(std::string("window ") + reference.what + " on " + Name(reference.control) +
                        " outside the tree");
        }
        // The generated controls outside the tree hold no input state; no
        // local hot key fired for a key that did not come from a sibling.
        for (int32_t i = 0; i < pool.GetCount(); ++i)
        {
            const RCPtr<LControl>& control = pool.GetItem(unsigned(i));
            DriveControl* drive = AsDrive(control);
            if (drive != nullptr && drive->strayHotKeys != 0 && checkStrayHotKeys)
                problem("a hot key of " + Name(control) +
                        " fired for a key from a control that is no sibling");
            if (InTree(control.Get()))
                continue;
            const ControlConditions mask = control->GetConditionsParam()->newMask;
            if (control->HasFocus() || control->ContainsFocus() || control->IsCaptured() ||
                (drive != nullptr && (drive->Hovered() || drive->AnyButtonFlag())))
                problem("flags left on " + Name(control) + " outside the tree");
            if ((mask & (kConditionHasFocus | kConditionContainsFocus | kConditionHover | kConditionCapture |
                         kConditionLeftDrag | kConditionLeftDown)) != 0)
                problem("conditions left on " + Name(control) + " outside the tree");
            if (drive != nullptr && drive->CarriedOver())
                problem("carried " + Name(control) + " outside the tree over " + Name(drive->CarriedOver()));
        }
        // Inside the tree: the flags agree with the window, and no control
        // refers to one outside it.
        for (LControl* control : Live())
        {
            if (control->IsCaptured() && control != window->GetCaptureControl().Get())
                problem(Name(control) + " captured, the window's capture is " +
                        Name(window->GetCaptureControl()));
            if (control->HasFocus() && control != window->GetFocusControl().Get())
                problem(Name(control) + " has the focus, the window's is " + Name(window->GetFocusControl()));
            const DriveControl* drive = dynamic_cast<const DriveControl*>(control);
            if (drive == nullptr)
                continue;
            if (drive->Hovered() && control != window->GetHoverControl().Get())
                problem(Name(control) + " hovered, the window's hover is " + Name(window->GetHoverControl()));
            if (drive->CarriedOver() && !InTree(drive->CarriedOver().Get()))
                problem(Name(control) + " carried over " + Name(drive->CarriedOver()) + " outside the tree");
            for (int axis = 0; axis < 2; ++axis)
            {
                if (drive->ScrollFollower(axis) && !InTree(drive->ScrollFollower(axis).Get()))
                    problem(Name(control) + " scrolls for " + Name(drive->ScrollFollower(axis)) +
                            " outside the tree");
            }
        }
        if (const RCPtr<LControl>& capture = window->GetCaptureControl())
        {
            if (!capture->IsCaptured())
                problem("the window's capture " + Name(capture) + " does not know it");
        }
        if (const RCPtr<LControl>& focus = window->GetFocusControl())
        {
            if (!focus->HasFocus())
                problem("the window's focus " + Name(focus) + " does not know it");
        }
        return problems;
    }

    int32_t WindowIdleClients() const
    {
        const NotificationId id = FindNotificationId(NID_IDLE);
        if (id == nullptr)
            return 0;
        const RCPtr<LNotificationDistributor::LNotificationClientPool> clients = window->FindClientPool(id);
        return clients ? clients->GetCount() : 0;
    }

    // Buttons up, then two seconds of idle passes: no idle ticks are held
    // or registered any more (but by controls below a detached one), no
    // control holds the capture.
    std::string Rest()
    {
        for (int32_t b : {kMouseButtonLeft, kMouseButtonMiddle, kMouseButtonRight})
        {
            if ((fake.buttons & uint32_t(b)) != 0)
                Release(b);
        }
        for (int pass = 0; pass < 40; ++pass)
            Idle(50);
        std::string problems = CheckReferences();
        if (const int32_t clients = WindowIdleClients())
            problems += std::to_string(clients) + " idle registration(s) left with the window; ";
        if (window->GetCaptureControl())
            problems += "capture left on " + Name(window->GetCaptureControl()) + "; ";
        const auto idleState = [&problems](const LControl* control, const char* where)
        {
            if (control->GetIdleTickRequests() != 0 || control->GetDeferredRemovals().GetCount() != 0 ||
                control->IsScrollAnimating(0) || control->IsScrollAnimating(1))
                problems += std::string("idle ticks held by ") + Name(control) + " " + where + " (" +
                            std::to_string(control->GetIdleTickRequests()) + " requests, " +
                            std::to_string(control->GetDeferredRemovals().GetCount()) + " removals); ";
        };
        for (const LControl* control : Live())
            idleState(control, "in the tree");
        // Outside the tree: a detached control released its requests; one
        // below it keeps its own for the day its subtree joins a window
        // again (they are registered nowhere), but a queue of removals
        // always holds one.
        for (int32_t i = 0; i < pool.GetCount(); ++i)
        {
            const LControl* control = pool.GetItem(unsigned(i)).Get();
            if (InTree(control))
                continue;
            if (!control->GetParent())
                idleState(control, "outside the tree");
            else if (control->GetDeferredRemovals().GetCount() != 0 && control->GetIdleTickRequests() == 0)
                problems += "removals queued without idle ticks by " + Name(control) + " outside the tree; ";
            if (control->GetIdleTickRequests() != 0 && control->GetNotificationHandler() &&
                control->GetNotificationHandler()->HasHandler(window.Get(), NID_IDLE))
                problems +=
                    "idle ticks of " + Name(control) + " outside the tree registered with the window; ";
        }
        return problems;
    }

    Random random;
    GeneratedTree tree;
    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    SVRESULT loadResult = E_FAIL;
    RCPtrArray<LControl> pool;
    // Where the window's client area is on the screen: nothing moves it.
    PointT<int32_t> windowOrigin;
    std::vector<LControl*> live;
    std::vector<LControl*> walk;
    std::string last;
    std::string note;
    bool meddling = false;
    // Whether a local hot key may fire only for a key from a sibling (keys
    // carried into sibling panels reach their children too).
    bool checkStrayHotKeys = true;
    // When set and answering a control for a detached head: the only parent
    // the head may join again.
    std::function<RCPtr<LControl>(const LControl& head)> homeOf;
    int64_t steps = 0;
    int64_t meddles = 0;
};

} // namespace InputDriver
