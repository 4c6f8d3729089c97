// The conveniences for application code (application strings, the program
// folder, the message box, text items) and the small control bodies every
// control class shares: visibility with the ancestors, the root window of a
// deep control, and the control's own handler table.
#include "ControlTestSupport.h"

#include "framework/controlbase/AppHelpers.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/runtime/Notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

std::string Narrow(const char16_t* text)
{
    const NarrowString narrow = NarrowFromWide(WideString(text));
    return std::string(narrow.GetData(), size_t(narrow.GetLength()));
}

// An application whose folders, message-box answer and framework strings
// the test chooses.
class HelperApp : public TestApp
{
public:
    HelperApp(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& frameworkStrings)
        : TestApp(factory, frameworkStrings)
    {
    }

    std::vector<int32_t> foldersAsked;
    int32_t answer = 1;
    std::vector<std::u16string> captions;
    std::vector<std::u16string> texts;

    WideString GetFolder(int32_t folderId) override
    {
        foldersAsked.push_back(folderId);
        return WideString(folderId == 0 ? u"/opt/velunar/bin" : u"/home/user/documents");
    }
    int32_t MessageBox(const WideString& text, const WideString& caption, uint32_t type) override
    {
        // The base class still gets the call: the test reads messageBoxTypes, which this override
        // does not fill itself.
        TestApp::MessageBox(text, caption, type);
        texts.push_back(U(text));
        captions.push_back(U(caption));
        return answer;
    }

protected:
    // Protected, so a test cannot put an application on the stack or delete it directly and has to
    // hold it through a counted pointer.
    ~HelperApp() override = default;
};

// GREETING stands in two tables with different texts, so the text found tells which table
// answered. FRAMEWORK_ONLY and CONTROL_ONLY are missing from the first table, the one the
// application strings are expected to come from.
const std::u16string kStrings =
    u"<StringTable ID=\"|TestApp\">"
    u"<String ID=\"GREETING\"><Locale LCID=\"9\">Hello, keyboard</Locale></String>"
    u"<String ID=\"EMPTY\"><Locale LCID=\"9\"></Locale></String>"
    u"</StringTable>"
    u"<StringTable ID=\"Framework\">"
    u"<String ID=\"GREETING\"><Locale LCID=\"9\">Framework greeting</Locale></String>"
    u"<String ID=\"FRAMEWORK_ONLY\"><Locale LCID=\"9\">Only here</Locale></String>"
    u"</StringTable>"
    u"<StringTable ID=\"TestApp|top\">"
    u"<String ID=\"CONTROL_ONLY\"><Locale LCID=\"9\">A control's text</Locale></String>"
    u"</StringTable>";

// The fixture's application replaced by one that also holds the framework
// table, so that a lookup in the wrong table shows.
struct HelperScene
{
    explicit HelperScene(const std::u16string& strings = kStrings) : fixture(Skin("main", Sub("top")), strings)
    {
        // The first application is let go before its successor is constructed, because the helpers
        // work through the single current application that GetFrameworkApp() returns.
        fixture.app = nullptr;
        app = RCPtr<HelperApp>(new HelperApp(fixture.factory, fixture.factory->GetFrameworkStringTable()));
    }
    ~HelperScene() { app = nullptr; }

    // Declared before app: it is constructed first, as app is built from its factory, and
    // destroyed last.
    Fixture fixture;
    RCPtr<HelperApp> app;
};

TEST(AppHelpersTest, AppStringsComeFromTheApplicationTableOnly)
{
    HelperScene scene;
    ASSERT_TRUE(scene.app->GetApplicationStrings());
    ASSERT_TRUE(scene.app->GetFrameworkStrings());
    // An id that exists with an empty text and an id that is missing both give an empty text, so a
    // caller cannot tell them apart. "greeting" in lower case finds nothing: ids are compared with
    // case.
    const struct
    {
        const char16_t* id;
        const char16_t* text;
    } cases[] = {
        {u"GREETING", u"Hello, keyboard"},
        {u"EMPTY", u""},
        {u"MISSING", u""},
        {u"FRAMEWORK_ONLY", u""},
        {u"CONTROL_ONLY", u""},
        {u"greeting", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::u16string(c.text), U(GetAppString(WideString(c.id)))) << Narrow(c.id);
        EXPECT_EQ(std::u16string(c.text), U(GetAppString(c.id))) << Narrow(c.id);
    }
    EXPECT_EQ(u"", U(GetAppString(static_cast<const char16_t*>(nullptr))));
}

TEST(AppHelpersTest, AppStringsWithoutTableOrApplicationAreEmpty)
{
    {
        // No string tables loaded: the application holds no table.
        HelperScene scene(u"");
        EXPECT_FALSE(scene.app->GetApplicationStrings());
        EXPECT_EQ(u"", U(GetAppString(u"GREETING")));
    }
    // The scene's block has ended and taken its application with it, which this confirms before
    // the helper is tried with none.
    ASSERT_EQ(nullptr, GetFrameworkApp());
    EXPECT_EQ(u"", U(GetAppString(u"GREETING")));
}

TEST(AppHelpersTest, TheProgramFolderIsFolderZero)
{
    HelperScene scene;
    EXPECT_EQ(u"/opt/velunar/bin", U(scene.app->GetProgramFolder()));
    EXPECT_EQ(std::vector<int32_t>{0}, scene.app->foldersAsked);
}

TEST(AppHelpersTest, TheMessageBoxGoesThroughTheApplicationWithItsAnswer)
{
    {
        HelperScene scene;
        scene.app->answer = 7;
        WideString text(u"Send the preset?");
        const WideString caption(u"Velunar");
        EXPECT_EQ(7, ShowAppMessageBox(text, caption, 0x24));
        scene.app->answer = 2;
        EXPECT_EQ(2, ShowAppMessageBox(WideString(u"second"), WideString(), 0x10));
        EXPECT_EQ((std::vector<std::u16string>{u"Send the preset?", u"second"}), scene.app->texts);
        EXPECT_EQ((std::vector<std::u16string>{u"Velunar", u""}), scene.app->captions);
        EXPECT_EQ((std::vector<uint32_t>{0x24u, 0x10u}), scene.app->messageBoxTypes);
    }
    ASSERT_EQ(nullptr, GetFrameworkApp());
    // Without an application the result is 0, which differs from both answers above.
    EXPECT_EQ(0, ShowAppMessageBox(WideString(u"nobody"), WideString(u"shows it"), 0));
}

TEST(AppHelpersTest, ATextItemIsAStringableCopyOfTheText)
{
    WideString text(u"Preset 12: Lead");
    const RCPtr<LRefCountedObject> item = MakeTextItem(text);
    ASSERT_TRUE(item);
    EXPECT_EQ(u"Preset 12: Lead", U(item->ToString()));
    // MakeTextItem returns the general counted type, so the cast checks that the object behind it
    // really is the string wrapper.
    const RCPtr<LWrapperStringable> wrapper = DynamicCastRCPtr<LWrapperStringable>(item);
    ASSERT_TRUE(wrapper) << "list and combo boxes read the item as a text";
    const WideString& asText = wrapper->GetValue();
    EXPECT_EQ(u"Preset 12: Lead", U(asText));

    // The item keeps its own text.
    text.Assign(u"changed");
    EXPECT_EQ(u"Preset 12: Lead", U(item->ToString()));

    const RCPtr<LRefCountedObject> other = MakeTextItem(WideString(u"Preset 12: Lead"));
    EXPECT_NE(item.Get(), other.Get()) << "each call makes a new item";
    // Calling ToString on the result needs an object, so an empty text must still make an item.
    EXPECT_EQ(u"", U(MakeTextItem(WideString())->ToString()));
}

// ---------------------------------------------------------------------------
// Shared control bodies

// A window 400 x 300 showing "top", a tree whose frames the window lays out.
struct TreeScene
{
    explicit TreeScene(const std::string& children)
        : fixture(Skin("main", Sub("top", children, "XPositionAbs=\"0\" YPositionAbs=\"0\" XSizeAbs=\"400\" "
                                                    "YSizeAbs=\"300\"")))
    {
        window = LRootWindow::Create(nullptr, &fake);
        window->SetRootControlByName(WideString(u"top"));
        top = window->GetRootControl();
    }
    ~TreeScene()
    {
        // Takes the tree out of the window while window and fake both still exist, before the
        // members are destroyed.
        if (window)
            window->SetRootControl(RCPtr<LControl>());
    }

    // Gives the first descendant of that name, or a null pointer when the tree was not built or
    // the search returns less than 1, which covers both no match and a negative error code.
    RCPtr<LControl> Find(const char16_t* name) const
    {
        RCPtrArray<LControl> found;
        if (!top || top->FindDescendantsByName(WideString(name), found) < 1)
            return RCPtr<LControl>();
        return found.GetItem(0);
    }

    Fixture fixture;
    // window is given the address of this object, so it is declared earlier and thus destroyed
    // later than window.
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> top;
};

std::string Box(const std::string& name, int w, int h, const std::string& children = std::string(),
                const std::string& more = std::string())
{
    // The position is the same 5, 5 for all boxes, so siblings overlap. Further attributes go in
    // through more as ready-made text.
    return Sub(name, children,
               "XPositionAbs=\"5\" YPositionAbs=\"5\" XSizeAbs=\"" + std::to_string(w) + "\" YSizeAbs=\"" +
                   std::to_string(h) + "\" " + more);
}

TEST(SharedControlBodiesTest, VisibilityNeedsASizeAndWithRecursiveEveryAncestor)
{
    // Three ways to be invisible are set up: no width, no height and the flag. hiddenParent and
    // flatParent then have a child of 10 x 10, which is visible by itself but not with its
    // ancestors counted: inHidden gives true for IsVisible(false) and false for IsVisible(true).
    TreeScene scene(Box("shown", 50, 20) + Box("noWidth", 0, 20) + Box("noHeight", 50, 0) +
                    Box("hiddenOne", 50, 20, "", "IsVisible=\"False\"") +
                    Box("hiddenParent", 60, 40, Box("inHidden", 10, 10), "IsVisible=\"False\"") +
                    Box("flatParent", 0, 40, Box("inFlat", 10, 10)) +
                    Box("outer", 80, 60, Box("middle", 60, 40, Box("inner", 10, 10))));
    ASSERT_TRUE(scene.top);
    const struct
    {
        const char16_t* name;
        bool own;
        bool recursive;
    } cases[] = {
        {u"shown", true, true},         {u"noWidth", false, false},     {u"noHeight", false, false},
        {u"hiddenOne", false, false},   {u"hiddenParent", false, false}, {u"inHidden", true, false},
        {u"flatParent", false, false},  {u"inFlat", true, false},        {u"outer", true, true},
        {u"middle", true, true},        {u"inner", true, true},
    };
    for (const auto& c : cases)
    {
        const RCPtr<LControl> control = scene.Find(c.name);
        const std::string name = Narrow(c.name);
        ASSERT_TRUE(control) << name;
        EXPECT_EQ(c.own, control->IsVisible(false)) << name;
        EXPECT_EQ(c.recursive, control->IsVisible(true)) << name;
    }

    // Hiding a far ancestor hides the whole chain below it, and showing it
    // again brings the chain back.
    scene.Find(u"outer")->SetVisible(false);
    // inner's own answer is untouched by the change two levels up; the recursive one also takes in
    // the ancestors.
    EXPECT_TRUE(scene.Find(u"inner")->IsVisible(false));
    EXPECT_FALSE(scene.Find(u"inner")->IsVisible(true));
    scene.Find(u"outer")->SetVisible(true);
    EXPECT_TRUE(scene.Find(u"inner")->IsVisible(true));
}

TEST(SharedControlBodiesTest, EveryControlReachesTheRootWindowOfItsTopControl)
{
    TreeScene scene(Box("outer", 80, 60, Box("middle", 60, 40, Box("inner", 10, 10))));
    ASSERT_TRUE(scene.top);
    for (const char16_t* name : {u"outer", u"middle", u"inner"})
        EXPECT_EQ(scene.window.Get(), scene.Find(name)->GetRootWindow().Get());
    const RCPtr<LControl> middle = scene.Find(u"middle");
    // The local pointer keeps middle alive once the tree has let it go.
    ASSERT_EQ(S_OK, middle->Detach());
    EXPECT_FALSE(middle->GetRootWindow()) << "a detached subtree has no window";
    // inner went along with middle, so it is looked up from there; a search from top would no
    // longer reach it.
    EXPECT_FALSE(middle->FindChildByName(WideString(u"inner"))->GetRootWindow());
}

// A control that listens through its own handler table.
class Listener : public LControl
{
public:
    Listener(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    int pings = 0;
    // 5 is unlike the 0 and 1 that the calls below return without a handler, so it identifies a
    // result that came from here.
    int OnPing(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
    {
        ++pings;
        return 5;
    }
    // Registers OnPing for one pair of sender and notification id; the test shows that another
    // sender or another id does not reach it. The cast turns the pointer to a Listener member into
    // the handler table's general type, which is valid as long as the object called is a Listener.
    SVRESULT Listen(const RCPtr<LControl>& sender)
    {
        return GetHandler().RegisterHandler(static_cast<Handler::HandlerMemberFunction>(&Listener::OnPing),
                                            RCPtr<LNotificationDistributor>(sender), u"NID_TEST_PING");
    }

protected:
    ~Listener() override = default;
};

TEST(SharedControlBodiesTest, TheHandlerTableReceivesAndUnregisteringEmptiesTableAndDistributor)
{
    TreeScene scene(Box("sender", 10, 10));
    const RCPtr<LControl> sender = scene.Find(u"sender");
    ASSERT_TRUE(sender);
    RCPtr<Listener> listener(new Listener(scene.top, WideString(u"listener")));
    ASSERT_EQ(S_OK, listener->Listen(sender));

    const RCPtr<LNotification> ping = LNotification::Create(u"NID_TEST_PING");
    // Send reports S_OK when a client was reached and does not pass on the handler's 5.
    EXPECT_EQ(S_OK, sender->Send(ping));
    EXPECT_EQ(1, listener->pings);
    // Called directly, without the sender's client list, the listener returns the handler's own
    // result, and pings rises to 2.
    EXPECT_EQ(5, listener->ReceiveNotification(RCPtr<LNotificationDistributor>(sender), ping));
    EXPECT_EQ(0, listener->ReceiveNotification(RCPtr<LNotificationDistributor>(scene.top), ping))
        << "another sender has no entry";
    EXPECT_EQ(0, listener->ReceiveNotification(RCPtr<LNotificationDistributor>(sender),
                                               LNotification::Create(u"NID_TEST_OTHER")));
    EXPECT_EQ(2, listener->pings);

    EXPECT_EQ(S_OK, listener->UnregisterNotification(RCPtr<LNotificationDistributor>(sender), u"NID_TEST_PING"));
    // Unregistering must clear both ends: the entry in the listener's table, checked here, and the
    // sender's list of clients, checked through GetClientFlags.
    EXPECT_FALSE(listener->GetNotificationHandler()->HasHandler(sender.Get(), u"NID_TEST_PING"));
    int flags = 0;
    EXPECT_EQ(E_FAIL, sender->GetClientFlags(listener.Get(), u"NID_TEST_PING", flags));
    EXPECT_EQ(1, sender->Send(ping)) << "nobody listens any more";
    EXPECT_EQ(2, listener->pings);
    listener->Detach();
}

} // namespace
