// Every text of the editor's own windows fits its control at both sizes:
// each top-level control of each skin is built with the program's classes,
// laid out in a window of its size and measured with the real fonts; and
// every text the windows draw, on each page, with each edit panel and menu
// shown, is drawn whole: no row or column of its ink is lost at any edge.
#include "editor/app/EditorControlTypes.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlTestSupport.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"
#include "platform/graphics/Canvas.h"

#include "EditorResourcesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ResourcesTest::Narrow;

std::string PathOf(const LControl* control)
{
    std::string path;
    for (; control; control = control->GetParent().Get())
        path = Narrow(control->GetName()) + (path.empty() ? "" : "/" + path);
    return path;
}

// Every visible control below root whose label does not fit; "where: text".
// titleOnly: the control's label is its window's title, which the desktop
// shows, not the control.
void CollectTruncated(LControl* control, std::vector<std::string>& out, bool titleOnly = false)
{
    if (!control->IsVisible())
        return;
    if (!titleOnly && !control->GetLabelText().IsEmpty() && control->IsLabelTruncated())
        out.push_back(PathOf(control) + ": \"" + Narrow(control->GetLabelText()) + "\"");
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        if (LControl* child = control->GetChildren().GetItems().GetItem(unsigned(i)).Get())
            CollectTruncated(child, out);
}

int CountLabels(LControl* control)
{
    int n = control->GetLabelText().IsEmpty() ? 0 : 1;
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        if (LControl* child = control->GetChildren().GetItems().GetItem(unsigned(i)).Get())
            n += CountLabels(child);
    return n;
}

// Where the middle of a control lies in its window.
PointT<int32_t> CentreInWindow(const LControl* control)
{
    double x = control->GetFrameRect().width / 2;
    double y = control->GetFrameRect().height / 2;
    for (const LControl* c = control; c; c = c->GetParent().Get())
    {
        x += c->GetFrameRect().x;
        y += c->GetFrameRect().y;
    }
    return PointT<int32_t>(int32_t(x), int32_t(y));
}

void Click(LRootWindow& window, ControlTest::FakeWindow& fake, LFrameworkApp& app, const PointT<int32_t>& point)
{
    fake.pointer = point;
    window.OnMouseMove(point, 0);
    fake.buttons |= uint32_t(kMouseButtonLeft);
    window.OnMouseButton(0, kMouseButtonLeft, 0, point);
    fake.buttons &= ~uint32_t(kMouseButtonLeft);
    window.OnMouseButton(1, kMouseButtonLeft, 0, point);
    app.ProcessNotifications(true);
}

// The titles shown on each "mainMenu" bar below root, bar by bar, left to right.
std::vector<const LControl*> MenuTitles(const LControl* root)
{
    RCPtrArray<LControl> bars;
    root->FindDescendantsByName(WideString(u"mainMenu"), bars);
    std::vector<const LControl*> titles;
    for (int32_t b = 0; b < bars.GetCount(); ++b)
    {
        const LControl* bar = bars.GetItem(unsigned(b)).Get();
        for (int32_t i = 0; i < bar->GetChildCount(); ++i)
            if (const LControl* title = bar->GetChildren().GetItems().GetItem(unsigned(i)).Get();
                title->IsVisible() && !title->GetLabelText().IsEmpty())
                titles.push_back(title);
    }
    return titles;
}

// The editor's skins and texts, with every class the skins name and the
// program's hot keys (the menus show them beside their items).
RCPtr<ControlTest::TestApp> MakeEditorApp()
{
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"PresetEditor"));
    if (factory->Load(WideString(u"::"), 0x0409) != S_OK)
        return nullptr;
    RegisterFrameworkControlTypes(*factory);
    RegisterEditorControlTypes(*factory);
    RCPtr<ControlTest::TestApp> app = ControlTest::TestApp::Create(factory);
    if (!app->GetHotKeyManager())
        return nullptr;
    app->GetHotKeyManager()->GetTable().Load(factory->GetApplicationStringTable().Get(), u"GHK_WIN");
    return app;
}

// The editor's top-level controls, each at its window's size.
struct Top
{
    const char16_t* name;
    int32_t width, height; // "Skin1" pixels
};
constexpr Top kTops[] = {
    {u"mainControl", 1200, 850},
    {u"dialogSendPreset", 320, 168},
    {u"dialogRetrievePresetFromHardware", 320, 168},
    {u"dialogAbout", 400, 264},
};

TEST(EditorTextsFitTest, EveryLabelFitsItsControlInBothSkins)
{
    RCPtr<ControlTest::TestApp> app = MakeEditorApp();
    ASSERT_TRUE(app);
    for (int32_t skin : {0, 1})
    {
        ASSERT_EQ(S_OK, app->SetSkin(skin));
        const int32_t scale = skin == 0 ? 2 : 1;
        for (const Top& top : kTops)
        {
            ControlTest::FakeWindow fake;
            fake.client = RectL{0, 0, top.width * scale, top.height * scale};
            RCPtr<LRootWindow> window = LRootWindow::Create(RCPtr<LRenderer>(LGDIRenderer::Create()), &fake);
            app->AddRootWindow(window);
            ASSERT_GE(window->SetRootControlByName(WideString(top.name)), 0) << Narrow(WideString(top.name));
            LControl* root = window->GetRootControl().Get();
            ASSERT_TRUE(root);
            std::vector<std::string> truncated;
            // Each top-level control is a window's: its label is the title.
            CollectTruncated(root, truncated, true);
            // Each menu of the menu bar, opened (its rows are made when it opens).
            int menusOpened = 0;
            int hotKeysShown = 0;
            for (const LControl* title : MenuTitles(root))
            {
                const PointT<int32_t> centre = CentreInWindow(title);
                Click(*window, fake, *app, centre);
                RCPtrArray<LControl> popups;
                root->FindDescendantsByName(WideString(u"popupMenu"), popups);
                for (int32_t p = 0; p < popups.GetCount(); ++p)
                {
                    if (!popups.GetItem(unsigned(p))->IsVisible())
                        continue;
                    ++menusOpened;
                    CollectTruncated(popups.GetItem(unsigned(p)).Get(), truncated);
                    RCPtrArray<LControl> keys;
                    popups.GetItem(unsigned(p))->FindDescendantsByName(WideString(u"hotKeyLabel"), keys);
                    for (int32_t k = 0; k < keys.GetCount(); ++k)
                        hotKeysShown += keys.GetItem(unsigned(k))->GetLabelText().IsEmpty() ? 0 : 1;
                }
                Click(*window, fake, *app, centre);
            }
            if (std::u16string(top.name) == u"mainControl")
            {
                EXPECT_EQ(2, menusOpened) << "skin " << skin;
                // Send, retrieve, load and save show their keys.
                EXPECT_EQ(4, hotKeysShown) << "skin " << skin;
            }
            EXPECT_TRUE(truncated.empty()) << "skin " << skin << ":\n" << [&] {
                std::string all;
                for (const std::string& t : truncated)
                    all += "  " + t + "\n";
                return all;
            }();
            // The check saw the texts: the menu titles, tabs and buttons.
            EXPECT_GE(CountLabels(root), 3) << Narrow(WideString(top.name));
            window->SetRootControl(nullptr);
            app->RemoveRootWindow(window);
        }
    }
}

// ---------------------------------------------------------------------------
// Every text drawn whole

// A text as the window drew it: the position and clip are in the drawing's
// coordinates, which lie (offsetX, offsetY) from the window's.
struct TextDraw
{
    WideString text;
    RCPtr<LFont> font;
    PointT<int32_t> position;
    double offsetX = 0;
    double offsetY = 0;
    RectD clip;
};

// The window's renderer, noting every text it draws into the window.
class TextNotingRenderer : public LGDIRenderer
{
public:
    std::vector<TextDraw> draws;

    void DrawText(const WideString& text, const RCPtr<LFont>& font, const PointT<int32_t>& position,
                  const RGBAColor& color) override
    {
        if (const LRenderContextInfo* context = GetCurrentContext(); context && !context->offscreen && font)
            draws.push_back(
                {text, font, position, context->state.offsetX, context->state.offsetY, context->state.clip});
        LGDIRenderer::DrawText(text, font, position, color);
    }
};

// The box around a text's ink, window pixels, edges included.
struct Ink
{
    int32_t left = 0, top = 0, right = -1, bottom = -1;

    bool Empty() const { return right < left; }
    void Add(const Ink& other)
    {
        if (other.Empty())
            return;
        if (Empty())
        {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

// The ink of text drawn as the window drew draw's text (its font, place and
// translation), under the window's clip or under none.
Ink InkOf(LGDIRenderer& renderer, const WideString& text, const TextDraw& draw, bool clipped)
{
    const int32_t margin = draw.font->GetHeight() + 4;
    const int32_t width = int32_t(renderer.MeasureText(text, draw.font).width) + 2 * margin;
    const int32_t height = draw.font->GetHeight() + 2 * margin;
    // Where the picture's top-left pixel lies in the window.
    const int32_t originX = int32_t(std::floor(draw.position.x + draw.offsetX)) - margin;
    const int32_t originY = int32_t(std::floor(draw.position.y + draw.offsetY)) - margin;
    RCPtr<LRenderContextInfo> context;
    if (renderer.InitRenderContextInfo(RectL(0, 0, width, height), nullptr, true, context) < 0 || !context)
        return {};
    renderer.RenderStart(context);
    renderer.Translate(PointT<double>(draw.offsetX - originX, draw.offsetY - originY));
    if (clipped)
        renderer.SetClipRect(draw.clip);
    renderer.DrawText(text, draw.font, draw.position, RGBAColor::FromARGB(0xFFFFFFFF));
    renderer.RenderFinish(context);
    const Platform::Canvas& canvas = dynamic_cast<LGDIRenderContextInfo&>(*context).front->GetCanvas();
    Ink ink;
    for (int32_t y = 0; y < canvas.GetHeight(); ++y)
        for (int32_t x = 0; x < canvas.GetWidth(); ++x)
            if ((canvas.GetPremultipliedPixel(x, y) >> 24) != 0)
                ink.Add(Ink{originX + x, originY + y, originX + x, originY + y});
    return ink;
}

// The ink a text has when nothing cuts it: its columns as drawn whole, its
// rows those of each of its characters drawn on its own as well (one glyph
// is always drawn whole).  The characters' rows are kept per font, character
// and place against the pixel grid.
class WholeInk
{
public:
    explicit WholeInk(LGDIRenderer& renderer) : renderer(renderer) {}

    Ink Of(const TextDraw& draw)
    {
        Ink ink = InkOf(renderer, draw.text, draw, false);
        const double y = draw.position.y + draw.offsetY;
        const int32_t row = int32_t(std::floor(y));
        const char16_t* units = draw.text.GetData();
        for (uint32_t i = 0; i < draw.text.GetLength(); ++i)
        {
            const bool pair = i + 1 < draw.text.GetLength() && units[i] >= 0xD800 && units[i] <= 0xDBFF;
            const std::u16string character(units + i, pair ? 2 : 1);
            i += pair ? 1 : 0;
            const Key key{draw.font.Get(), character, y - row};
            auto found = rows.find(key);
            if (found == rows.end())
            {
                const Ink alone = InkOf(renderer, WideString(character.c_str()), draw, false);
                found = rows.emplace(key, alone.Empty() ? std::pair(1, 0)
                                                         : std::pair(alone.top - row, alone.bottom - row))
                            .first;
            }
            if (found->second.first <= found->second.second && !ink.Empty())
            {
                ink.top = std::min(ink.top, row + found->second.first);
                ink.bottom = std::max(ink.bottom, row + found->second.second);
            }
        }
        return ink;
    }

private:
    using Key = std::tuple<const LFont*, std::u16string, double>;
    LGDIRenderer& renderer;
    std::map<Key, std::pair<int32_t, int32_t>> rows; // top and bottom against the line's row
};

// Where a control lies in its window.
RectD WindowRect(const LControl* control)
{
    RectD rect = control->GetFrameRect();
    for (const LControl* c = control->GetParent().Get(); c; c = c->GetParent().Get())
    {
        rect.x += c->GetFrameRect().x;
        rect.y += c->GetFrameRect().y;
    }
    return rect;
}

bool ShownInWindow(const LControl* control)
{
    for (; control; control = control->GetParent().Get())
        if (!control->IsVisible())
            return false;
    return true;
}

// The shown control below root labelled text that lies nearest to the
// window point (a text that overflows its control starts outside it); null
// for none (a text a control draws itself).
const LControl* LabelledNear(const LControl* root, const WideString& text, double x, double y)
{
    const LControl* nearest = nullptr;
    double best = 0;
    auto visit = [&](auto&& self, const LControl* control) -> void
    {
        if (!control->IsVisible())
            return;
        if (control->GetLabelText() == text)
        {
            const RectD rect = WindowRect(control);
            const double dx = std::max({rect.x - x, 0.0, x - (rect.x + rect.width)});
            const double dy = std::max({rect.y - y, 0.0, y - (rect.y + rect.height)});
            if (!nearest || dx * dx + dy * dy < best)
            {
                nearest = control;
                best = dx * dx + dy * dy;
            }
        }
        for (int32_t i = 0; i < control->GetChildCount(); ++i)
            if (const LControl* child = control->GetChildren().GetItems().GetItem(unsigned(i)).Get())
                self(self, child);
    };
    visit(visit, root);
    return nearest;
}

// The first shown control below root labelled text.
const LControl* FindShownByLabel(const LControl* root, const WideString& text)
{
    if (!root->IsVisible())
        return nullptr;
    if (root->GetLabelText() == text)
        return root;
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        if (const LControl* child = root->GetChildren().GetItems().GetItem(unsigned(i)).Get())
            if (const LControl* found = FindShownByLabel(child, text))
                return found;
    return nullptr;
}

// A window painting a skin's top-level control with the noting renderer.
struct PaintedWindow
{
    ControlTest::FakeWindow fake;
    RCPtr<TextNotingRenderer> renderer = RCPtr<TextNotingRenderer>(new TextNotingRenderer());
    RCPtr<LRootWindow> window;
    LControl* root = nullptr;

    PaintedWindow(ControlTest::TestApp& app, const Top& top, int32_t scale)
    {
        fake.client = RectL{0, 0, top.width * scale, top.height * scale};
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &fake);
        app.AddRootWindow(window);
        if (window->SetRootControlByName(WideString(top.name)) >= 0)
            root = window->GetRootControl().Get();
    }

    // The texts of one whole paint of the window.
    std::vector<TextDraw> Paint()
    {
        RCPtr<LRenderContextInfo> context;
        if (renderer->InitRenderContextInfo(fake.client, nullptr, false, context) < 0 || !context)
            return {};
        RectRegion region;
        window->Invalidate(fake.client);
        window->TakeUpdateRegion(region);
        context->updateRegion = region;
        renderer->draws.clear();
        renderer->RenderStart(context);
        window->PaintRegion(region);
        renderer->RenderFinish(context);
        return std::move(renderer->draws);
    }

    void Close(ControlTest::TestApp& app)
    {
        window->SetRootControl(nullptr);
        app.RemoveRootWindow(window);
    }
};

// Each text of the paint that lost ink at an edge, as "window state: \"text\"
// at x,y (owner), cut at edges (...)", kept in out by window and place under
// the first state that showed it.  A text drawn in parts (one part per
// rectangle of the painted region) counts as a whole.
void CollectCutTexts(const std::vector<TextDraw>& draws, const LControl* root, WholeInk& whole,
                     LGDIRenderer& renderer, const std::string& window, const std::string& state,
                     std::map<std::string, std::string>& out)
{
    struct Place
    {
        const TextDraw* draw;
        Ink shown;
    };
    std::map<std::tuple<std::u16string, const LFont*, double, double>, Place> places;
    for (const TextDraw& draw : draws)
    {
        if (draw.text.IsEmpty())
            continue;
        const double x = draw.position.x + draw.offsetX;
        const double y = draw.position.y + draw.offsetY;
        Place& place = places.try_emplace({std::u16string(draw.text.GetData(), draw.text.GetLength()),
                                           draw.font.Get(), x, y},
                                          Place{&draw, Ink()})
                           .first->second;
        place.shown.Add(InkOf(renderer, draw.text, draw, true));
    }
    for (const auto& [key, place] : places)
    {
        const Ink expected = whole.Of(*place.draw);
        if (expected.Empty())
            continue;
        const Ink& shown = place.shown;
        std::string edges;
        if (shown.Empty())
            edges = " all";
        else
        {
            if (shown.top > expected.top)
                edges += " top";
            if (shown.bottom < expected.bottom)
                edges += " bottom";
            if (shown.left > expected.left)
                edges += " left";
            if (shown.right < expected.right)
                edges += " right";
        }
        if (edges.empty())
            continue;
        const double x = std::get<2>(key);
        const double y = std::get<3>(key);
        const std::string text = "\"" + Narrow(place.draw->text) + "\" at " + std::to_string(int(x)) + "," +
                                 std::to_string(int(y));
        const LControl* owner = LabelledNear(root, place.draw->text, x, y);
        out.try_emplace(window + ": " + text,
                        window + state + ": " + text + (owner ? " (" + PathOf(owner) + ")" : std::string()) +
                            ", cut at" + edges + " (rows " + std::to_string(shown.top) + ".." +
                            std::to_string(shown.bottom) + " of " + std::to_string(expected.top) + ".." +
                            std::to_string(expected.bottom) + ", columns " + std::to_string(shown.left) + ".." +
                            std::to_string(shown.right) + " of " + std::to_string(expected.left) + ".." +
                            std::to_string(expected.right) + ")");
    }
}

// The first shown child of each group on a preset page's picture: showing
// it shows the edit panel of its kind.
std::vector<const LControl*> OneViewPerGroup(const LControl* picture)
{
    std::vector<const LControl*> views;
    for (int32_t g = 0; g < picture->GetChildCount(); ++g)
    {
        const LControl* group = picture->GetChildren().GetItems().GetItem(unsigned(g)).Get();
        if (!group || !group->IsVisible())
            continue;
        for (int32_t v = 0; v < group->GetChildCount(); ++v)
            if (const LControl* view = group->GetChildren().GetItems().GetItem(unsigned(v)).Get();
                view && view->IsVisible())
            {
                views.push_back(view);
                break;
            }
    }
    return views;
}

// The tab buttons but the first of each tab control shown in the page's
// edit-panel host.
std::vector<const LControl*> OtherTabs(const LControl* page)
{
    std::vector<const LControl*> buttons;
    RCPtrArray<LControl> hosts;
    if (!page || page->FindDescendantsByName(WideString(u"editPanel"), hosts) <= 0)
        return buttons;
    RCPtrArray<LControl> holders;
    hosts.GetItem(0)->FindDescendantsByName(WideString(u"buttonHolder"), holders);
    for (int32_t h = 0; h < holders.GetCount(); ++h)
    {
        const LControl* holder = holders.GetItem(unsigned(h)).Get();
        if (!ShownInWindow(holder))
            continue;
        for (int32_t b = 1; b < holder->GetChildCount(); ++b)
            if (const LControl* button = holder->GetChildren().GetItems().GetItem(unsigned(b)).Get();
                button && button->IsVisible())
                buttons.push_back(button);
    }
    return buttons;
}

TEST(EditorTextsFitTest, EveryTextIsDrawnWholeInBothSkins)
{
    RCPtr<ControlTest::TestApp> app = MakeEditorApp();
    ASSERT_TRUE(app);
    RCPtr<LGDIRenderer> replay = LGDIRenderer::Create();
    WholeInk whole(*replay);
    std::map<std::string, std::string> cut;
    int textsSeen = 0;
    int pagesShown = 0;
    int panelsShown = 0;
    for (int32_t skin : {0, 1})
    {
        ASSERT_EQ(S_OK, app->SetSkin(skin));
        const int32_t scale = skin == 0 ? 2 : 1;
        for (const Top& top : kTops)
        {
            PaintedWindow painted(*app, top, scale);
            ASSERT_TRUE(painted.root) << Narrow(WideString(top.name));
            const std::string name = "skin " + std::to_string(skin) + " " + Narrow(WideString(top.name));
            auto check = [&](const std::string& state)
            {
                const std::vector<TextDraw> draws = painted.Paint();
                textsSeen += int(draws.size());
                CollectCutTexts(draws, painted.root, whole, *replay, name, state, cut);
            };
            check("");
            // Each menu of the menu bar, open.
            for (const LControl* title : MenuTitles(painted.root))
            {
                const PointT<int32_t> centre = CentreInWindow(title);
                Click(*painted.window, painted.fake, *app, centre);
                check(", menu " + Narrow(title->GetLabelText()));
                Click(*painted.window, painted.fake, *app, centre);
            }
            // Each page of the tab control, and on a preset page each kind of
            // edit panel, shown by choosing one control of each group of the
            // keyboard picture.
            for (const char16_t* tab : {u"User Preset", u"DAW Preset", u"Global Settings"})
            {
                const LControl* button = FindShownByLabel(painted.root, WideString(tab));
                if (!button)
                    continue;
                ++pagesShown;
                const std::string page = ", " + Narrow(WideString(tab)) + " page";
                Click(*painted.window, painted.fake, *app, CentreInWindow(button));
                check(page);
                RCPtrArray<LControl> pictures;
                painted.root->FindDescendantsByName(WideString(u"controlNavigation"), pictures);
                for (int32_t p = 0; p < pictures.GetCount(); ++p)
                {
                    if (!ShownInWindow(pictures.GetItem(unsigned(p)).Get()))
                        continue;
                    const LControl* picture = pictures.GetItem(unsigned(p)).Get();
                    for (const LControl* view : OneViewPerGroup(picture))
                    {
                        Click(*painted.window, painted.fake, *app, CentreInWindow(view));
                        ++panelsShown;
                        const std::string chosen = page + ", " + Narrow(view->GetName()) + " chosen";
                        check(chosen);
                        // The other tabs of the edit panel's tab controls.
                        for (const LControl* tabButton : OtherTabs(picture->GetParent().Get()))
                        {
                            Click(*painted.window, painted.fake, *app, CentreInWindow(tabButton));
                            ++panelsShown;
                            check(chosen + ", tab " + Narrow(tabButton->GetLabelText()));
                        }
                    }
                }
            }
            painted.Close(*app);
        }
    }
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts lose ink:\n" << [&] {
        std::string all;
        for (const auto& [place, message] : cut)
            all += "  " + message + "\n";
        return all;
    }();
    // The check saw the texts of both skins' windows, their three pages and
    // the edit panels.
    EXPECT_GT(textsSeen, 10000);
    EXPECT_EQ(6, pagesShown);
    EXPECT_GT(panelsShown, 20);
}

} // namespace
