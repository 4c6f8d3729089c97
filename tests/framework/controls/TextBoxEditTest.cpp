// The text box's text and edits: setting the text and its notification, the
// caret brought back into a shorter text, the clipboard commands with their
// menu and item states, paste cleaning and the maximum length, validation.
#include "TextBoxTestSupport.h"

#include "framework/controlbase/MenuDescriptor.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace TextBoxTest;
namespace VK = VirtualKey;

WideString W(const std::u16string& text)
{
    return WideString(text.c_str(), uint32_t(text.size()));
}

TEST(TextBoxEditTest, SetTextNotifiesOnlyOnChange)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abc");
    box->SetCaretPosition(2, true);
    EXPECT_EQ(1, box->SetEditText(W(u"abc"), true));
    EXPECT_EQ(2, box->GetCaretPosition());
    EXPECT_TRUE(scene.listener->seen.empty());
    EXPECT_EQ(0, box->SetEditText(W(u"abcd"), false));
    EXPECT_EQ(2, box->GetCaretPosition());
    EXPECT_EQ(0, box->SetText(W(u"xyz")));
    EXPECT_EQ(0, box->GetCaretPosition());
    EXPECT_EQ((std::vector<std::u16string>{u"change abcd", u"change xyz"}), scene.listener->seen);
}

TEST(TextBoxEditTest, ShorterTextBringsCaretAnchorAndSelectionBack)
{
    // A listener that rewrites the text to a shorter one during validation
    // must not leave the caret beyond the end.
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abcdefgh");
    box->SetCaretPosition(8, true);
    scene.listener->onValidating = [](LTextValidationParams& p) { p.textToAccept = WideString(u"ab"); };
    box->Validate();
    EXPECT_EQ(u"ab", scene.Text());
    EXPECT_EQ(2, box->GetCaretPosition());
    EXPECT_EQ(2, box->GetSelectionAnchor());
    // The caret works from there at once.
    EXPECT_EQ(0, Scene::Key(*box, Scene::Char(u'c')));
    EXPECT_EQ(u"abc", scene.Text());
    EXPECT_EQ(0, Scene::Key(*box, Scene::Vk(VK::kLeft)));
    EXPECT_EQ(2, box->GetCaretPosition());

    // A caret left between the halves of a new pair goes to its start.
    scene.listener->onValidating = nullptr;
    box->SetText(W(u"abc"));
    box->SetCaretPosition(2, true);
    box->SetEditText(W(u"a\U0001F600"), false);
    EXPECT_EQ(1, box->GetCaretPosition());
}

TEST(TextBoxEditTest, CopyCutPasteDeleteThroughTheClipboard)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"hello world");
    // Nothing selected: copy, cut and delete cannot happen.
    for (EditCode code : {kEditCopy, kEditCut, kEditDelete})
    {
        EXPECT_FALSE(box->CanPerformEdit(code));
        EXPECT_EQ(E_FAIL, box->PerformEdit(code));
    }
    EXPECT_EQ(E_FAIL, box->PerformEdit(7));

    box->SelectRange(0, 4);
    EXPECT_TRUE(box->CanPerformEdit(kEditCopy));
    EXPECT_EQ(0, box->PerformEdit(kEditCopy));
    EXPECT_EQ(u"hello", scene.clipboard.text);
    EXPECT_EQ(u"hello world", scene.Text());

    box->SelectRange(5, 10);
    EXPECT_EQ(0, box->PerformEdit(kEditCut));
    EXPECT_EQ(u" world", scene.clipboard.text);
    EXPECT_EQ(u"hello", scene.Text());
    EXPECT_EQ(5, box->GetCaretPosition());

    // Paste at the caret, then over a selection.
    box->SetCaretPosition(0, true);
    EXPECT_TRUE(box->CanPerformEdit(kEditPaste));
    EXPECT_EQ(0, box->PerformEdit(kEditPaste));
    EXPECT_EQ(u" worldhello", scene.Text());
    EXPECT_EQ(6, box->GetCaretPosition());
    scene.clipboard.OtherProgramPuts(u"HELLO");
    box->SelectRange(6, 10);
    EXPECT_EQ(0, box->PerformEdit(kEditPaste));
    EXPECT_EQ(u" worldHELLO", scene.Text());
    EXPECT_EQ(11, box->GetCaretPosition());
    EXPECT_FALSE(box->HasSelection());

    box->SelectRange(0, 0);
    EXPECT_EQ(0, box->PerformEdit(kEditDelete));
    EXPECT_EQ(u"worldHELLO", scene.Text());

    // No text on the clipboard: paste cannot happen.
    scene.clipboard.OtherProgramEmpties();
    EXPECT_FALSE(box->CanPerformEdit(kEditPaste));
    EXPECT_EQ(E_FAIL, box->PerformEdit(kEditPaste));
    EXPECT_EQ(u"worldHELLO", scene.Text());
}

TEST(TextBoxEditTest, PasteIsCleanedAndSkipsTheFilter)
{
    struct Case
    {
        const char* name;
        std::u16string clipboard;
        std::u16string result;
    };
    const Case cases[] = {
        {"line ends and tabs", u"a\r\nb\rc\nd\te", u"a b c d e"},
        {"two line ends", u"a\n\nb", u"a  b"},
        {"controls",
         u"a\x01\x1F\x7F\x85\x9F"
         u"b",
         u"ab"},
        {"bidi and bom", u"a\u061C\u200E\u200F\u202A\u202E\u2066\u2069\uFEFFb", u"ab"},
        {"lone halves",
         u"a\xD83D"
         u"b\xDE00"
         u"c\xDE00\xD83D",
         u"abc"},
        {"pair kept", u"a\U0001F600b", u"a\U0001F600b"},
        {"letters kept", u"\u00E9\u65E5\u00A0x", u"\u00E9\u65E5\u00A0x"},
        {"only dropped", u"\x01\uFEFF", u""},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        const RCPtr<LTextBox> box = scene.Focused();
        // The filter refuses digits and letters when typed; paste ignores it.
        box->SetFilter(W(u"0123456789"));
        scene.clipboard.OtherProgramPuts(c.clipboard);
        const SVRESULT result = box->PerformEdit(kEditPaste);
        EXPECT_EQ(c.result, scene.Text()) << c.name;
        EXPECT_EQ(c.result.empty() ? E_FAIL : 0, result) << c.name;
        EXPECT_EQ(int32_t(c.result.size()), box->GetCaretPosition()) << c.name;
    }
}

TEST(TextBoxEditTest, PasteRespectsTheMaximumLength)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        int32_t selFirst, selLast; // -1: no selection
        std::u16string clipboard;
        bool fits;
        std::u16string result;
    };
    const Case cases[] = {
        {"fits exactly", u"abcd", -1, -1, u"efg", true, u"abcdefg"},
        {"one too many", u"abcd", -1, -1, u"efgh", false, u"abcd"},
        {"selection makes room", u"abcd", 1, 2, u"xyzwv", true, u"axyzwvd"},
        {"selection too small", u"abcd", 1, 1, u"xyzwv", false, u"abcd"},
        {"counted after cleaning", u"abcd", -1, -1, u"e\r\nf\x01g", true, u"abcde fg"},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        const RCPtr<LTextBox> box = scene.Focused(c.text);
        box->SetMaxLength(c.name == std::string("counted after cleaning") ? 8 : 7);
        box->SetCaretPosition(box->GetLength(), true);
        if (c.selFirst >= 0)
            box->SelectRange(c.selFirst, c.selLast);
        scene.clipboard.OtherProgramPuts(c.clipboard);
        EXPECT_EQ(c.fits, box->CanPerformEdit(kEditPaste)) << c.name;
        EXPECT_EQ(c.fits ? 0 : E_FAIL, box->PerformEdit(kEditPaste)) << c.name;
        EXPECT_EQ(c.result, scene.Text()) << c.name;
    }
}

TEST(TextBoxEditTest, ContextMenuHasTheFourEditItems)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Box();
    const RCPtr<LMenuDescriptor> menu = box->GetContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(4, menu->GetItemCount());
    const char16_t* labels[] = {u"Cut", u"Copy", u"Paste", u"Delete"};
    const char16_t* ids[] = {NID_EDIT_CUT_REQ, NID_EDIT_COPY_REQ, NID_EDIT_PASTE_REQ, NID_EDIT_DELETE_REQ};
    for (int32_t i = 0; i < 4; ++i)
    {
        const RCPtr<LMenuItemDescriptor> item = menu->GetItem(i);
        EXPECT_EQ(std::u16string(labels[i]), U(item->GetLabel()));
        EXPECT_EQ(std::u16string(ids[i]), U(item->GetNotificationId()));
        EXPECT_TRUE(item->IsEnabled());
        EXPECT_FALSE(item->IsChecked());
    }
}

TEST(TextBoxEditTest, NoFrameworkStringsNoContextMenu)
{
    Scene scene(DefaultControls(), std::u16string());
    EXPECT_FALSE(scene.Box()->GetContextMenu());
}

TEST(TextBoxEditTest, MenuItemStatesFollowTheFocusedBox)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abc");
    const RCPtr<LMenuDescriptor> menu = box->GetContextMenu();
    ASSERT_TRUE(menu);
    auto state = [&](const char16_t* id, bool start)
    {
        bool enabled = start;
        const SVRESULT result =
            box->GetMenuItemState(menu, menu->GetItem(0), InternNotificationId(id), enabled);
        return std::make_pair(result, enabled);
    };
    scene.clipboard.OtherProgramEmpties();
    for (const char16_t* id : {NID_EDIT_COPY_REQ, NID_EDIT_CUT_REQ, NID_EDIT_DELETE_REQ, NID_EDIT_PASTE_REQ})
        EXPECT_EQ(std::make_pair(SVRESULT(0), false), state(id, true));
    box->SelectRange(0, 1);
    scene.clipboard.OtherProgramPuts(u"x");
    for (const char16_t* id : {NID_EDIT_COPY_REQ, NID_EDIT_CUT_REQ, NID_EDIT_DELETE_REQ, NID_EDIT_PASTE_REQ})
        EXPECT_EQ(std::make_pair(SVRESULT(0), true), state(id, false));
    // Another id is not answered and not touched; ids compare exactly.
    EXPECT_EQ(std::make_pair(SVRESULT(1), true), state(u"NID_OTHER", true));
    EXPECT_EQ(std::make_pair(SVRESULT(1), false), state(u"nid_edit_copy_req", false));
    // The states are the clipboard service's, which asks the focus control.
    scene.Box(u"other")->SetFocus(true);
    EXPECT_EQ(std::make_pair(SVRESULT(0), false), state(NID_EDIT_COPY_REQ, true));
}

TEST(TextBoxEditTest, MenuCommandsReachingTheBoxAreEdits)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abc");
    box->SelectRange(1, 2);
    auto command = [&](const char16_t* id)
    {
        box->ReceiveNotification(
            RCPtr<LNotificationDistributor>(),
            LNotification::Create(
                id, RCPtr<LRefCountedObject>(LMenuActivationParam::Create(box->GetContextMenu(), 0))));
    };
    command(NID_EDIT_COPY_REQ);
    EXPECT_EQ(u"bc", scene.clipboard.text);
    command(NID_EDIT_CUT_REQ);
    EXPECT_EQ(u"a", scene.Text());
    command(NID_EDIT_PASTE_REQ);
    command(NID_EDIT_PASTE_REQ);
    EXPECT_EQ(u"abcbc", scene.Text());
    box->SelectRange(0, 0);
    command(NID_EDIT_DELETE_REQ);
    EXPECT_EQ(u"bcbc", scene.Text());
    // Without a selection the delete command does nothing.
    command(NID_EDIT_DELETE_REQ);
    EXPECT_EQ(u"bcbc", scene.Text());
}

TEST(TextBoxEditTest, MenuCommandsBoundToHotKeysGoThroughTheClipboardService)
{
    // With Ctrl+X bound to the cut command, the menu's cut is posted to the
    // clipboard service, which cuts once on the next idle pass; the box
    // does not cut a second time itself.
    Scene scene;
    ASSERT_EQ(S_OK, scene.app->GetClipboard()->Initialize());
    scene.app->GetHotKeyManager()->GetTable().Register(KeyCode(uint32_t('X'), true, 0, KeyCode::kModCtrl),
                                                       NID_EDIT_CUT_REQ);
    const RCPtr<LTextBox> box = scene.Focused(u"abcd");
    box->OnAttachToRoot();
    box->SelectRange(1, 2);
    box->ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(NID_EDIT_CUT_REQ));
    EXPECT_EQ(u"abcd", scene.Text());
    scene.IdleAt(10);
    EXPECT_EQ(u"ad", scene.Text());
    EXPECT_EQ(u"bc", scene.clipboard.text);
    // The copy command has no hot key: the box copies at once.
    box->SelectRange(0, 1);
    box->ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(NID_EDIT_COPY_REQ));
    EXPECT_EQ(u"ad", scene.clipboard.text);
}

TEST(TextBoxEditTest, ValidationRewritesRefusesAndKeepsTheFocus)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abc");
    const RCPtr<LTextBox> other = scene.Box(u"other");

    // Accepted with a rewrite: the box takes the text, then "validated".
    scene.listener->onValidating = [](LTextValidationParams& p) { p.textToAccept = WideString(u"ABC"); };
    const RCPtr<LTextValidationParams> params = box->Validate();
    EXPECT_TRUE(params->accept);
    EXPECT_EQ(u"abc", U(params->originalText));
    EXPECT_EQ((std::vector<std::u16string>{u"validating abc", u"change ABC", u"validated ABC"}),
              scene.listener->seen);

    // Refused: Enter is swallowed, the focus cannot leave, nothing else is
    // sent and the text stays as typed.
    scene.listener->seen.clear();
    scene.listener->onValidating = [](LTextValidationParams& p)
    {
        p.textToAccept = WideString(u"zzz");
        p.accept = false;
    };
    EXPECT_EQ(0, Scene::Key(*box, Scene::Vk(VK::kReturn)));
    EXPECT_EQ(E_FAIL, other->SetFocus(true));
    EXPECT_TRUE(box->HasFocus());
    EXPECT_FALSE(other->HasFocus());
    EXPECT_EQ(u"ABC", scene.Text());
    EXPECT_EQ((std::vector<std::u16string>{u"validating ABC", u"validating ABC"}), scene.listener->seen);

    // Accepted: the focus moves and Enter goes on.
    scene.listener->onValidating = nullptr;
    EXPECT_EQ(1, Scene::Key(*box, Scene::Vk(VK::kReturn)));
    EXPECT_FALSE(IsFailedResult(other->SetFocus(true)));
    EXPECT_TRUE(other->HasFocus());
}

TEST(TextBoxEditTest, SetFocusOnTheFocusedBoxValidatesFirst)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abc");
    box->SetFocus(true);
    EXPECT_EQ((std::vector<std::u16string>{u"validating abc", u"validated abc"}), scene.listener->seen);
}

TEST(TextBoxEditTest, ValidationInsideValidationSendsNothing)
{
    // A listener that moves the focus while validating must not start a
    // second exchange without end.
    Scene scene;
    const RCPtr<LTextBox> box = scene.Focused(u"abc");
    const RCPtr<LTextBox> other = scene.Box(u"other");
    int depth = 0;
    scene.listener->onValidating = [&](LTextValidationParams&)
    {
        ++depth;
        other->SetFocus(true);
    };
    box->Validate();
    EXPECT_EQ(1, depth);
    EXPECT_TRUE(other->HasFocus());
}

TEST(TextBoxEditTest, HintComesFromTheStringTableNotTheContent)
{
    Scene scene;
    const RCPtr<LTextBox> box = scene.Box();
    EXPECT_EQ(u"Type here", U(box->GetHintText()));
    EXPECT_EQ(u"", scene.Text());
    EXPECT_EQ(u"", U(scene.Box(u"other")->GetHintText()));
}

} // namespace
