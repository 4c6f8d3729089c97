// The clipboard service: objects to and from the system clipboard, and the
// edit commands.
#include "ServicesTestSupport.h"

#include "framework/controlbase/Clipboard.h"
#include "framework/objectbase/WrapperStringable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;
using namespace ServicesTest;

// Installs a system clipboard for one scope.
class InstalledSystem
{
public:
    // SetSystem takes a raw pointer and stores it for the whole program, so the system passed in
    // has to outlive this object.
    explicit InstalledSystem(IClipboardSystem* system) { LClipboard::SetSystem(system); }
    // The reset is to null and not to whatever was installed before, so two of these do not nest.
    // ClipboardWithoutSystemTest depends on finding null here again.
    ~InstalledSystem() { LClipboard::SetSystem(nullptr); }
    InstalledSystem(const InstalledSystem&) = delete;
    InstalledSystem& operator=(const InstalledSystem&) = delete;
};

// An object of the program that is not text.
class Thing : public LRefCountedObject
{
};

// The length is passed along instead of being left to a terminator. It counts UTF-16 code units,
// so a character outside the basic plane counts as two.
RCPtr<LRefCountedObject> Text(const std::u16string& text)
{
    return RCPtr<LRefCountedObject>(LWrapperStringable::Create(WideString(text.c_str(), uint32_t(text.size()))));
}

// The result does not cast to LWrapperStringable, which makes it the counterpart of Text() in
// these tests: TextOf() answers "<not text>" for it.
RCPtr<LRefCountedObject> NewThing()
{
    return RCPtr<LRefCountedObject>(new Thing());
}

// The text of a text object; "<not text>" for anything else, "<null>".
std::u16string TextOf(const RCPtr<LRefCountedObject>& object)
{
    if (!object)
        return u"<null>";
    const RCPtr<LWrapperStringable> text = DynamicCastRCPtr<LWrapperStringable>(object);
    return text ? U(text->GetValue()) : u"<not text>";
}

// The characters go beyond Latin-1, and U+1D11E needs a surrogate pair in UTF-16. A path that
// narrows the text or cuts it short fails the comparison.
const std::u16string kWideText = u"Gr\u00FC\u00DFe \u2713 \U0001D11E end";

class ClipboardTest : public ::testing::Test
{
protected:
    // The order of the three members matters. The fake exists before its address is installed, and
    // on the way out the clipboard reference goes first, then the installation, then the fake.
    FakeClipboardSystem system;
    InstalledSystem installed{&system};
    RCPtr<LClipboard> clipboard = LClipboard::Create();
};

TEST_F(ClipboardTest, CopiedTextGoesOutWholeAndComesBackWithoutARead)
{
    for (const std::u16string& text : {std::u16string(u"plain"), kWideText})
    {
        const RCPtr<LRefCountedObject> object = Text(text);
        EXPECT_EQ(S_OK, clipboard->SetContents(object));
        EXPECT_EQ(FakeClipboardSystem::Holds::Text, system.holds);
        EXPECT_EQ(text, system.text);
        // Pointers are compared, not texts: the caller gets back the very object it copied, not a
        // new one built from the system's text.
        EXPECT_EQ(object.Get(), clipboard->GetContents().Get());
    }
    EXPECT_EQ(2, system.writes);
    // Zero reads after two round trips show that the service recognises its own copy without
    // fetching the text.
    EXPECT_EQ(0, system.reads);
}

TEST_F(ClipboardTest, WhatAnotherProgramDoesIsReadOnce)
{
    clipboard->SetContents(Text(u"mine"));
    system.OtherProgramPuts(kWideText);
    const RCPtr<LRefCountedObject> theirs = clipboard->GetContents();
    EXPECT_EQ(kWideText, TextOf(theirs));
    // The second call returns the object built by the first, so the read count below stays at 1
    // until the clipboard changes again.
    EXPECT_EQ(theirs.Get(), clipboard->GetContents().Get());
    EXPECT_EQ(1, system.reads);

    system.OtherProgramEmpties();
    EXPECT_FALSE(clipboard->GetContents());
}

TEST_F(ClipboardTest, AnObjectThatIsNotTextStaysBehindThePrivateMarker)
{
    const RCPtr<LRefCountedObject> thing = NewThing();
    EXPECT_EQ(S_OK, clipboard->SetContents(thing));
    // The system clipboard receives a marker in place of the object, and GetContents() takes the
    // marker as the sign that its own object is still current.
    EXPECT_EQ(FakeClipboardSystem::Holds::Marker, system.holds);
    EXPECT_EQ(thing.Get(), clipboard->GetContents().Get());
    // The marker answers for the object even when the number moved on.
    ++system.sequence;
    EXPECT_EQ(thing.Get(), clipboard->GetContents().Get());
    EXPECT_EQ(0, system.reads);

    // Once another program's text replaces the marker, the kept object no longer counts.
    system.OtherProgramPuts(u"theirs");
    EXPECT_EQ(u"theirs", TextOf(clipboard->GetContents()));
}

TEST_F(ClipboardTest, LosingTheClipboardForgetsTheObjectAndTheNextCopyWorks)
{
    clipboard->SetContents(NewThing());
    system.OtherProgramEmpties();
    // A null object means "forget what is held". Outside a running write this succeeds with S_OK,
    // unlike the nested calls in the next test, which get 1.
    EXPECT_EQ(S_OK, clipboard->SetContents(RCPtr<LRefCountedObject>()));
    EXPECT_FALSE(clipboard->GetContents());

    const RCPtr<LRefCountedObject> again = Text(u"again");
    EXPECT_EQ(S_OK, clipboard->SetContents(again));
    EXPECT_EQ(u"again", system.text);
    EXPECT_EQ(again.Get(), clipboard->GetContents().Get());
}

TEST_F(ClipboardTest, AWriteThatTellsTheProgramItLostTheClipboardKeepsTheNewObject)
{
    std::vector<SVRESULT> nested;
    // The callback runs in the middle of the outer SetContents() and asks for a clear. Were that
    // clear carried out, it would drop the object being copied.
    system.onWrite = [&]() { nested.push_back(clipboard->SetContents(RCPtr<LRefCountedObject>())); };
    for (const RCPtr<LRefCountedObject>& object : {Text(u"first"), NewThing(), Text(u"third")})
    {
        EXPECT_EQ(S_OK, clipboard->SetContents(object));
        EXPECT_EQ(object.Get(), clipboard->GetContents().Get());
    }
    // There is one nested answer for each of the three copies, the marker write for NewThing()
    // included. The 1 says that the clear was not carried out.
    EXPECT_EQ((std::vector<SVRESULT>{1, 1, 1}), nested);
}

TEST_F(ClipboardTest, AFailedWriteKeepsTheObjectInsideAndLeavesTheServiceUsable)
{
    struct Case
    {
        const char* name;
        // A pointer to member lets one loop body switch on either way of failing.
        bool FakeClipboardSystem::*failure;
        bool throws;
    };
    const Case cases[] = {
        {"refused", &FakeClipboardSystem::refuseWrites, false},
        {"thrown", &FakeClipboardSystem::throwOnWrite, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(S_OK, clipboard->SetContents(Text(u"before")));
        system.*c.failure = true;
        const RCPtr<LRefCountedObject> kept = Text(u"kept");
        if (c.throws)
        {
            // The exception passes through SetContents() to the caller, yet the object must
            // already be held, as the checks after the branch show.
            EXPECT_THROW(clipboard->SetContents(kept), std::runtime_error);
        }
        else
        {
            EXPECT_EQ(E_FAIL, clipboard->SetContents(kept));
        }
        EXPECT_EQ(u"before", system.text);
        // Inside the program the object is there while the system
        // clipboard stays as it was.
        EXPECT_EQ(kept.Get(), clipboard->GetContents().Get());

        // With the failure switched off, a normal copy has to succeed. A write that was refused or
        // thrown may not leave the service in a busy state.
        system.*c.failure = false;
        EXPECT_EQ(S_OK, clipboard->SetContents(Text(u"works")));
        EXPECT_EQ(u"works", system.text);
    }
}

TEST_F(ClipboardTest, TextThatCannotBeHadNowIsReadLater)
{
    const RCPtr<LRefCountedObject> mine = Text(u"mine");
    clipboard->SetContents(mine);
    system.OtherProgramPuts(u"theirs");
    system.textUnavailable = true;
    // While the text cannot be fetched, the previous object is still the answer. The change must
    // not be marked as seen, or the read below would never happen.
    EXPECT_EQ(mine.Get(), clipboard->GetContents().Get());
    system.textUnavailable = false;
    EXPECT_EQ(u"theirs", TextOf(clipboard->GetContents()));
}

TEST_F(ClipboardTest, TextAlreadyThereAtStartIsReadWhateverTheFirstNumber)
{
    // These are the smallest numbers and the largest 32-bit one. A service that started with one
    // of them as its "last seen" number would take the text for old and skip it.
    for (uint32_t first : {0u, 1u, 0xFFFFFFFFu})
    {
        // Assigning over the fake resets its state but keeps its address, so the installed pointer
        // stays valid.
        system = FakeClipboardSystem();
        system.sequence = first;
        system.holds = FakeClipboardSystem::Holds::Text;
        system.text = u"at start";
        // The fixture's clipboard was created before this number was set, so a new service is
        // needed to test the start.
        const RCPtr<LClipboard> fresh = LClipboard::Create();
        EXPECT_EQ(u"at start", TextOf(fresh->GetContents())) << first;
    }
}

TEST(ClipboardWithoutSystemTest, ObjectsStayInsideTheProgram)
{
    ASSERT_EQ(nullptr, LClipboard::GetSystem());
    const RCPtr<LClipboard> clipboard = LClipboard::Create();
    const RCPtr<LRefCountedObject> text = Text(u"inside");
    // E_FAIL reports that nothing reached a system clipboard. The object is kept all the same, and
    // clearing it below still returns S_OK.
    EXPECT_EQ(E_FAIL, clipboard->SetContents(text));
    EXPECT_EQ(text.Get(), clipboard->GetContents().Get());
    EXPECT_EQ(S_OK, clipboard->SetContents(RCPtr<LRefCountedObject>()));
    EXPECT_FALSE(clipboard->GetContents());
}

// ---------------------------------------------------------------------------
// Edit commands

const std::string kEditSkins =
    Skin("main", Sub("top", Sub("edit", Sub("inner", "", "", "Test.Plain"), "", "Test.Edit") + Sub("plain")));

class EditCommandTest : public ::testing::Test
{
protected:
    // The focus goes to "inner", a plain control inside "edit", so a command has to walk up from
    // the focus to find its target. "plain" lies beside "edit" and has no such target above it.
    EditCommandTest() : fixture(kEditSkins)
    {
        window = fixture.OpenWindow(0, u"top");
        edit = DynamicCastRCPtr<EditControl>(ServicesFixture::Find(window, u"edit"));
        window->SetFocusControl(ServicesFixture::Find(window, u"inner"));
    }

    // Sends the command the way a menu would and runs one application pass, so that it has been
    // handled before the caller looks at edit->edits.
    void Post(const char16_t* command)
    {
        GetNotificationCenter()->PostNotification(command);
        fixture.app->ProcessNotifications(false);
    }

    ServicesFixture fixture;
    RCPtr<LRootWindow> window;
    RCPtr<EditControl> edit;
    // Created but not initialised. Tests that want the service to hear commands call Initialize()
    // themselves.
    RCPtr<LClipboard> clipboard = LClipboard::Create();
};

TEST_F(EditCommandTest, CommandsReachTheFocusControlsEditTarget)
{
    ASSERT_TRUE(edit);
    ASSERT_EQ(S_OK, clipboard->Initialize());
    EXPECT_TRUE(clipboard->IsInitialized());
    for (const char16_t* command :
         {NID_EDIT_CUT_REQ, NID_EDIT_COPY_REQ, NID_EDIT_PASTE_REQ, NID_EDIT_DELETE_REQ})
        Post(command);
    EXPECT_EQ((std::vector<EditCode>{kEditCut, kEditCopy, kEditPaste, kEditDelete}), edit->edits);
    // Called directly, the target's own answer comes back.
    EXPECT_EQ(7, clipboard->PerformEdit(kEditCopy));
    EXPECT_TRUE(clipboard->CanPerformEdit(kEditPaste));
}

TEST_F(EditCommandTest, CommandsWithoutATargetThatCanDoThemDoNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        bool initialize;
    };
    // The uninitialised case has to come first, because the later cases initialise the same
    // clipboard and nothing in the loop undoes that.
    const Case cases[] = {
        {"not initialised", []() {}, false},
        {"no active window", [this]() { fixture.fakes[0].active = false; }, true},
        {"no focus", [this]() { window->SetFocusControl(RCPtr<LControl>()); }, true},
        {"focus not in an edit target",
         [this]() { window->SetFocusControl(ServicesFixture::Find(window, u"plain")); }, true},
        {"target cannot copy", [this]() { edit->editMask = 0xF & ~(1u << kEditCopy); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts back everything an earlier case may have changed, so that one obstacle at a time is
        // in the way. In editMask, bit n allows edit code n, and 0xF allows all four.
        fixture.fakes[0].active = true;
        window->SetFocusControl(ServicesFixture::Find(window, u"inner"));
        edit->editMask = 0xF;
        edit->edits.clear();
        if (c.initialize)
        {
            // Runs again for each later case, so a repeated Initialize() must also return S_OK.
            ASSERT_EQ(S_OK, clipboard->Initialize());
        }
        c.arrange();
        Post(NID_EDIT_COPY_REQ);
        EXPECT_TRUE(edit->edits.empty());
        if (!c.initialize)
            continue;
        // Asked directly, the walk stops at the same place.
        EXPECT_FALSE(clipboard->CanPerformEdit(kEditCopy));
        // 1 means that no target took the edit. It differs from the 7 that the edit control itself
        // answers in the test above.
        EXPECT_EQ(1, clipboard->PerformEdit(kEditCopy));
        EXPECT_TRUE(edit->edits.empty());
    }
}

TEST_F(EditCommandTest, TheServiceLetsGoOfItsRegistrations)
{
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    // The notification center is shared, so the count is compared with its starting value and not
    // with zero.
    const int before = center->GetRegistrationCount();
    ASSERT_EQ(S_OK, clipboard->Initialize());
    EXPECT_EQ(before + 4, center->GetRegistrationCount());
    // Drops the fixture's reference. The registrations must not keep the service alive, or the
    // count would stay four higher.
    clipboard = nullptr;
    EXPECT_EQ(before, center->GetRegistrationCount());
}

} // namespace
