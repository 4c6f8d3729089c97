// LDialog: the standard buttons, the focus step of OK and Close, the closing
// and closed notifications, requests that take effect on the next pump pass,
// the window's close box, the Escape key, the application's exit and the
// modal run's failures.
//
// The dialogs are the "Dialogs" scenes of the standard controls' test skin
// (data/Controls.xml).  The test application runs a dialog the way the
// program's application does: DoModal makes a window of its own (a fake
// platform window) with the dialog as root control and runs that window's
// modal loop; the fake loop runs one step of the test's script and then one
// pump pass of the application, until the window is told EndModal.
#include "ListBoxTestSupport.h"

#include "framework/controlbase/Panel.h"
#include "framework/controls/Dialog.h"
#include "framework/controls/Label.h"
#include "framework/controls/TextBox.h"
#include "framework/render/GDIRenderer.h"
#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using Lines = std::vector<std::string>;

// What happened, in order: "closing", "closed", "OnClosed <result>",
// "validating", "EndModal <code>" (the dialog's window) and what the test adds.
Lines& Journal()
{
    static Lines journal;
    return journal;
}

class RecordingDialog : public LDialog
{
public:
    RecordingDialog(const RCPtr<LControl>& parent, const WideString& name) : LDialog(parent, name) {}

    SVRESULT OnClosed() override
    {
        Journal().push_back("OnClosed " + std::to_string(GetResult()));
        return LDialog::OnClosed();
    }

protected:
    ~RecordingDialog() override = default;
};

// Listens to the dialog and to its text box; may cancel the close or refuse
// the text.
class Listener : public LNotificationClient
{
public:
    static RCPtr<Listener> Create() { return RCPtr<Listener>(new Listener()); }

    bool cancelClosing = false;
    bool refuseText = false;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        const std::u16string id(notification->GetId());
        if (id == NID_DIALOG_CLOSING)
        {
            const RCPtr<LCancelArgs> args = DynamicCastRCPtr<LCancelArgs>(notification->GetParameter());
            if (!args)
                Journal().push_back("closing without LCancelArgs");
            else
            {
                Journal().push_back(args->cancel ? "closing, already cancelled" : "closing");
                args->cancel = cancelClosing;
            }
        }
        else if (id == NID_DIALOG_CLOSED)
            Journal().push_back(notification->GetParameter() ? "closed with a parameter" : "closed");
        else if (id == NID_TEXTBOX_VALIDATING)
        {
            Journal().push_back("validating");
            if (const RCPtr<LTextValidationParams> params =
                    DynamicCastRCPtr<LTextValidationParams>(notification->GetParameter()))
                params->accept = !refuseText;
        }
        return 0;
    }

protected:
    Listener() = default;
    ~Listener() override = default;
};

// The platform window of a running dialog: its modal loop runs the test's
// step and one pump pass until it is told EndModal (at most kMaxPasses).
class ModalWindow : public ControlTest::FakeWindow
{
public:
    static constexpr int32_t kMaxPasses = 20;
    static constexpr int32_t kNeverEnded = -999;

    explicit ModalWindow(LFrameworkApp& owner) : app(owner) {}

    std::function<void(int32_t)> beforePass;
    bool ended = false;

    SVRESULT EndModal(int32_t code) override
    {
        Journal().push_back("EndModal " + std::to_string(code));
        ended = true;
        return FakeWindow::EndModal(code);
    }
    int32_t RunModalLoop() override
    {
        modal = true;
        ended = false;
        for (int32_t pass = 0; !ended && pass < kMaxPasses; ++pass)
        {
            if (beforePass)
                beforePass(pass);
            app.ProcessNotifications(true);
        }
        modal = false;
        return ended ? endModalResult : kNeverEnded;
    }

private:
    LFrameworkApp& app;
};

// The test application with a DoModal of the program's kind.
class DialogApp : public ControlTest::TestApp
{
public:
    explicit DialogApp(const RCPtr<LControlFactory>& factory) : ControlTest::TestApp(factory) {}

    // DoModal finds no window to open.
    bool noWindows = false;
    // Runs before each pump pass of a modal loop, with the pass (0 first).
    std::function<void(int32_t)> script;
    // The running dialog's window and its platform window.
    RCPtr<LRootWindow> dialogWindow;
    ModalWindow* dialogFake = nullptr;

    int32_t DoModal(const RCPtr<LControl>& control) override
    {
        if (noWindows || !control)
            return E_FAIL;
        // The platform windows stay as long as the application: a root
        // window still held elsewhere never sees a dead one.
        fakes.push_back(std::make_unique<ModalWindow>(*this));
        ModalWindow& fake = *fakes.back();
        fake.client = RectL(0, 0, 400, 300);
        fake.beforePass = [this](int32_t pass)
        {
            if (const std::function<void(int32_t)> step = script)
                step(pass);
        };
        const RCPtr<LRootWindow> window =
            LRootWindow::Create(RCPtr<LRenderer>(LGDIRenderer::Create()), &fake);
        AddRootWindow(window);
        window->SetRootControl(control);
        dialogWindow = window;
        dialogFake = &fake;
        const int32_t answer = fake.RunModalLoop();
        dialogWindow = nullptr;
        dialogFake = nullptr;
        window->SetRootControl(nullptr);
        RemoveRootWindow(window);
        return answer;
    }

protected:
    ~DialogApp() override = default;

private:
    std::vector<std::unique_ptr<ModalWindow>> fakes;
};

// The application over the test skin with a main window (no root control)
// and one dialog created by its skin name.
class DialogScene
{
public:
    explicit DialogScene(const char16_t* dialogName = u"dialogScene",
                         ControlCreateFunction createDialog = &CreateControlOfClass<RecordingDialog>)
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        loadResult = factory->LoadSkins(WideString(u"::CONTROLS_SKINS"));
        const std::pair<const char16_t*, ControlCreateFunction> classes[] = {
            {u"Framework.Panel", &CreatePanel},         {u"Framework.Button", &CreateButton},
            {u"Framework.Label", &CreateLabel},         {u"Framework.TextBox", &CreateTextBox},
            {u"Framework.ScrollBar", &CreateScrollbar}, {u"Test.Dialog", createDialog},
        };
        for (const auto& c : classes)
            factory->RegisterControl(WideString(c.first), c.second);
        app = RCPtr<DialogApp>(new DialogApp(factory));
        app->ticks = 10000;
        mainWindow = LRootWindow::Create(RCPtr<LRenderer>(), &mainFake);
        app->AddRootWindow(mainWindow);
        Journal().clear();
        dialog = DynamicCastRCPtr<LDialog>(app->CreateControl(WideString(dialogName)));
    }

    ~DialogScene()
    {
        dialog = nullptr;
        if (app)
        {
            app->RemoveRootWindow(mainWindow);
            mainWindow = nullptr;
            app = nullptr;
        }
    }

    DialogScene(const DialogScene&) = delete;
    DialogScene& operator=(const DialogScene&) = delete;

    RCPtr<LControl> Find(const char16_t* name) const
    {
        RCPtrArray<LControl> all;
        if (dialog)
            dialog->FindDescendantsByName(WideString(name), all);
        return all.GetCount() > 0 ? all.GetItem(0) : RCPtr<LControl>();
    }
    RCPtr<LTextBox> TextBox() const { return DynamicCastRCPtr<LTextBox>(Find(u"textBox")); }

    // Registers the listener on the dialog's notifications and, with
    // validation, on the text box's validation.
    RCPtr<Listener> Listen(bool validation = false)
    {
        const RCPtr<Listener> listener = Listener::Create();
        listener->RegisterNotification(RCPtr<LNotificationDistributor>(dialog), NID_DIALOG_CLOSING);
        listener->RegisterNotification(RCPtr<LNotificationDistributor>(dialog), NID_DIALOG_CLOSED);
        const RCPtr<LTextBox> box = TextBox();
        if (validation && box)
            listener->RegisterNotification(RCPtr<LNotificationDistributor>(box), NID_TEXTBOX_VALIDATING);
        return listener;
    }

    // Runs the dialog with its own DoModal; script runs before each pump
    // pass.  The answer is noted in the journal as "returned <answer>".
    int32_t Run(std::function<void(int32_t)> script)
    {
        app->script = std::move(script);
        const int32_t answer = dialog->DoModal();
        app->script = nullptr;
        Journal().push_back("returned " + std::to_string(answer));
        return answer;
    }

    // A left click on the middle of a control of the running dialog.
    void Click(const char16_t* name)
    {
        const RCPtr<LControl> control = Find(name);
        ModalWindow* fake = app->dialogFake;
        const RCPtr<LRootWindow> window = app->dialogWindow;
        ASSERT_TRUE(control && fake != nullptr && window);
        const PointT<double> origin = control->GetOriginInRoot();
        const PointT<int32_t> p(RoundToInt32(origin.x + control->GetFrameRect().width / 2),
                                RoundToInt32(origin.y + control->GetFrameRect().height / 2));
        fake->pointer = p;
        window->OnMouseMove(p, 0);
        fake->buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, p);
        fake->buttons &= ~uint32_t(kMouseButtonLeft);
        window->OnMouseButton(1, kMouseButtonLeft, 0, p);
    }

    // "NID_LEFT_CLICK" from a control, without the press that moves the focus.
    void SendClick(const char16_t* name)
    {
        const RCPtr<LControl> control = Find(name);
        ASSERT_TRUE(control);
        control->Send(LNotification::Create(NID_LEFT_CLICK));
    }

    RCPtr<LControl> FocusControl() const
    {
        return app->dialogWindow ? app->dialogWindow->GetFocusControl() : RCPtr<LControl>();
    }

    RCPtr<LControlFactory> factory;
    SVRESULT loadResult = E_FAIL;
    RCPtr<DialogApp> app;
    ControlTest::FakeWindow mainFake;
    RCPtr<LRootWindow> mainWindow;
    RCPtr<LDialog> dialog;
};

std::string Name(const RCPtr<LControl>& control)
{
    return control ? ScrollViewTest::Narrow(std::u16string_view(control->GetName().GetData())) : "<none>";
}

TEST(DialogTest, EachStandardButtonEndsTheDialogWithItsResult)
{
    const struct
    {
        const char16_t* button;
        int32_t result;
    } cases[] = {
        {u"buttonOK", 1},    {u"buttonClose", 1},  {u"buttonCancel", 2}, {u"buttonAbort", 3},
        {u"buttonRetry", 4}, {u"buttonIgnore", 5}, {u"buttonYes", 6},    {u"buttonNo", 7},
    };
    for (const auto& c : cases)
    {
        const std::string name = ScrollViewTest::Narrow(c.button);
        SCOPED_TRACE(name);
        DialogScene scene;
        ASSERT_GE(scene.loadResult, 0);
        ASSERT_TRUE(scene.dialog);
        const RCPtr<Listener> listener = scene.Listen();
        const std::string r = std::to_string(c.result);
        EXPECT_EQ(c.result, scene.Run(
                                [&](int32_t pass)
                                {
                                    if (pass == 0)
                                        scene.Click(c.button);
                                }));
        EXPECT_EQ((Lines{"closing", "closed", "OnClosed " + r, "EndModal " + r, "returned " + r}), Journal());
        EXPECT_EQ(c.result, scene.dialog->GetResult());
        // The dialog's window is gone, the main window was left alone.
        EXPECT_EQ(1, scene.app->GetRootWindows().GetCount());
        EXPECT_EQ(0, scene.mainFake.Count("EndModal"));
        EXPECT_FALSE(scene.dialog->GetRootWindow());
    }
}

TEST(DialogTest, OnlyDirectChildrenWithTheExactNamesAreStandardButtons)
{
    struct Case
    {
        const char16_t* scene;
        std::size_t buttons;
    };
    // Built by the create function of LDialog itself.
    for (const Case& c :
         {Case{u"dialogScene", 8}, Case{u"dialogOkOnlyScene", 1}, Case{u"dialogBareScene", 0}})
    {
        DialogScene scene(c.scene, &CreateDialog);
        ASSERT_TRUE(scene.dialog) << ScrollViewTest::Narrow(c.scene);
        EXPECT_TRUE(scene.dialog->IsCreated());
        ASSERT_TRUE(scene.dialog->GetDialogHandler());
        EXPECT_EQ(c.buttons, scene.dialog->GetDialogHandler()->GetHandlerCount())
            << ScrollViewTest::Narrow(c.scene);
        EXPECT_EQ(0, scene.dialog->GetResult());
    }

    // "buttonok" and the "buttonCancel" of an inner panel do nothing; OK
    // ends the dialog with 1.
    DialogScene scene(u"dialogOkOnlyScene");
    const RCPtr<Listener> listener = scene.Listen();
    EXPECT_EQ(1, scene.Run(
                     [&](int32_t pass)
                     {
                         if (pass == 0)
                         {
                             scene.Click(u"buttonok");
                             scene.Click(u"buttonCancel");
                             EXPECT_EQ(Name(scene.Find(u"buttonCancel")), Name(scene.FocusControl()));
                         }
                         else if (pass == 2)
                             scene.Click(u"buttonOK");
                     }));
    EXPECT_EQ((Lines{"closing", "closed", "OnClosed 1", "EndModal 1", "returned 1"}), Journal());
}

TEST(DialogTest, OkAndCloseTakeTheFocusFirstSoARefusedTextKeepsTheDialogOpen)
{
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen(true);
    listener->refuseText = true;
    Lines afterRefusals;
    EXPECT_EQ(2, scene.Run(
                     [&](int32_t pass)
                     {
                         switch (pass)
                         {
                         case 0:
                             // The text box comes first in the tab order and so holds the
                             // focus when the dialog starts.
                             EXPECT_EQ("textBox", Name(scene.FocusControl()));
                             scene.Click(u"buttonOK");
                             scene.Click(u"buttonClose");
                             // Even without the press's own focus move.
                             scene.SendClick(u"buttonOK");
                             scene.SendClick(u"buttonClose");
                             break;
                         case 1:
                             EXPECT_EQ("textBox", Name(scene.FocusControl()));
                             afterRefusals = Journal();
                             Journal().clear();
                             // Cancel does not ask the text box (here its close is refused).
                             listener->cancelClosing = true;
                             scene.SendClick(u"buttonCancel");
                             EXPECT_EQ(Lines{"closing"}, Journal());
                             break;
                         case 2:
                             // A real click on Cancel: its press cannot take the focus, the
                             // click closes all the same.
                             listener->cancelClosing = false;
                             Journal().clear();
                             scene.Click(u"buttonCancel");
                             EXPECT_EQ("textBox", Name(scene.FocusControl()));
                             break;
                         default:
                             break;
                         }
                     }));
    // Each attempt asked the box (the press and the click), and nothing closed.
    for (const std::string& line : afterRefusals)
        EXPECT_EQ("validating", line);
    EXPECT_EQ(6u, afterRefusals.size());
    EXPECT_EQ((Lines{"validating", "closing", "closed", "OnClosed 2", "EndModal 2", "returned 2"}),
              Journal());
}

TEST(DialogTest, AnAcceptedTextLetsOkEndTheDialog)
{
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen(true);
    EXPECT_EQ(1, scene.Run(
                     [&](int32_t pass)
                     {
                         if (pass != 0)
                             return;
                         EXPECT_EQ("textBox", Name(scene.FocusControl()));
                         scene.SendClick(u"buttonOK");
                         EXPECT_EQ("buttonOK", Name(scene.FocusControl()));
                     }));
    EXPECT_EQ((Lines{"validating", "closing", "closed", "OnClosed 1", "EndModal 1", "returned 1"}),
              Journal());
}

TEST(DialogTest, AClosingListenerThatCancelsKeepsTheDialogOpen)
{
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen();
    listener->cancelClosing = true;
    EXPECT_EQ(7, scene.Run(
                     [&](int32_t pass)
                     {
                         if (pass == 0)
                         {
                             scene.Click(u"buttonOK");
                             // Sent at once; the stored result stays changed.
                             EXPECT_EQ(Lines{"closing"}, Journal());
                             EXPECT_EQ(1, scene.dialog->GetResult());
                             EXPECT_EQ(1, scene.dialog->EndDialog(3));
                             EXPECT_EQ(3, scene.dialog->GetResult());
                             EXPECT_FALSE(scene.app->dialogWindow->IsCloseRequested());
                         }
                         else if (pass == 3)
                         {
                             listener->cancelClosing = false;
                             scene.Click(u"buttonNo");
                         }
                     }));
    EXPECT_EQ((Lines{"closing", "closing", "closing", "closed", "OnClosed 7", "EndModal 7", "returned 7"}),
              Journal());
}

TEST(DialogTest, EndDialogOnlyRequestsAndTheLastRequestOfAPassWins)
{
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen();
    EXPECT_EQ(6, scene.Run(
                     [&](int32_t pass)
                     {
                         if (pass != 0)
                             return;
                         EXPECT_EQ(S_OK, scene.dialog->EndDialog(3));
                         // Closed and told so, but the window runs on until its next pass.
                         EXPECT_EQ((Lines{"closing", "closed", "OnClosed 3"}), Journal());
                         EXPECT_TRUE(scene.app->dialogWindow->IsCloseRequested());
                         EXPECT_EQ(3, scene.app->dialogWindow->GetCloseCode());
                         EXPECT_EQ(S_OK, scene.dialog->EndDialog(5));
                         // The dialog still takes input meanwhile.
                         scene.Click(u"buttonYes");
                         EXPECT_EQ(6, scene.app->dialogWindow->GetCloseCode());
                     }));
    EXPECT_EQ((Lines{"closing", "closed", "OnClosed 3", "closing", "closed", "OnClosed 5", "closing",
                     "closed", "OnClosed 6", "EndModal 6", "returned 6"}),
              Journal());

    EXPECT_EQ(6, scene.dialog->GetResult());
}

TEST(DialogTest, TheWindowsCloseBoxActsAsCancel)
{
    struct Case
    {
        const char16_t* scene;
        bool refuseText;
    };
    // A dialog without any button; a refused text does not stop it.
    for (const Case& c : {Case{u"dialogBareScene", false}, Case{u"dialogScene", true}})
    {
        SCOPED_TRACE(ScrollViewTest::Narrow(c.scene));
        DialogScene scene(c.scene);
        const RCPtr<Listener> listener = scene.Listen(true);
        listener->refuseText = c.refuseText;
        EXPECT_EQ(2, scene.Run(
                         [&](int32_t pass)
                         {
                             if (pass == 0)
                             {
                                 EXPECT_EQ(S_OK, scene.app->dialogWindow->OnSystemClose());
                             }
                         }));
        EXPECT_EQ((Lines{"closing", "closed", "OnClosed 2", "EndModal 2", "returned 2"}), Journal());
    }

    // Refused like any other close.
    DialogScene scene(u"dialogBareScene");
    const RCPtr<Listener> listener = scene.Listen();
    listener->cancelClosing = true;
    EXPECT_EQ(2, scene.Run(
                     [&](int32_t pass)
                     {
                         if (pass == 0)
                             scene.app->dialogWindow->OnSystemClose();
                         else if (pass == 2)
                         {
                             EXPECT_FALSE(scene.app->dialogWindow->IsCloseRequested());
                             listener->cancelClosing = false;
                             scene.app->dialogWindow->OnSystemClose();
                         }
                     }));
    EXPECT_EQ((Lines{"closing", "closing", "closed", "OnClosed 2", "EndModal 2", "returned 2"}), Journal());
}

// Escape pressed in the dialog's window (Escape alone: with Shift it is
// another key).
void PressEscape(DialogScene& scene, uint32_t modifiers = 0)
{
    scene.app->dialogWindow->DispatchKey(LKeyParam::Create(KeyCode(VK::kEscape, true, 0, modifiers), 1));
}

TEST(DialogTest, EscapeClicksCancelElseTheOnlyWayOutElseActsAsTheCloseBox)
{
    struct Case
    {
        const char16_t* scene;
        int32_t result;
        Lines journal;
    };
    const Case cases[] = {
        // Cancel: the text box holding the focus is not asked.
        {u"dialogScene", 2, {"closing", "closed", "OnClosed 2", "EndModal 2", "returned 2"}},
        {u"dialogOkOnlyScene", 1, {"closing", "closed", "OnClosed 1", "EndModal 1", "returned 1"}},
        {u"dialogBareScene", 2, {"closing", "closed", "OnClosed 2", "EndModal 2", "returned 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ScrollViewTest::Narrow(c.scene));
        DialogScene scene(c.scene);
        const RCPtr<Listener> listener = scene.Listen(true);
        EXPECT_EQ(c.result, scene.Run(
                                [&](int32_t pass)
                                {
                                    if (pass == 0)
                                        PressEscape(scene, KeyCode::kModShift);
                                    else if (pass == 2)
                                    {
                                        EXPECT_EQ(Lines{}, Journal()) << "Shift+Escape is another key";
                                        PressEscape(scene);
                                    }
                                }));
        EXPECT_EQ(c.journal, Journal());
    }

    // A greyed Cancel button: the dialog may not be cancelled, and Escape
    // does nothing; once it is enabled again, Escape cancels.
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen();
    scene.Find(u"buttonCancel")->SetEnabled(false);
    EXPECT_EQ(2, scene.Run(
                     [&](int32_t pass)
                     {
                         if (pass == 0)
                             PressEscape(scene);
                         else if (pass == 2)
                         {
                             EXPECT_FALSE(scene.app->dialogWindow->IsCloseRequested());
                             scene.Find(u"buttonCancel")->SetEnabled(true);
                             PressEscape(scene);
                         }
                     }));
    EXPECT_EQ((Lines{"closing", "closed", "OnClosed 2", "EndModal 2", "returned 2"}), Journal());
}

TEST(DialogTest, AnApplicationExitEndsARunningDialogWith0)
{
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen();
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    scene.app->RegisterNotification(center, NID_APP_EXIT_REQ);
    EXPECT_EQ(0, scene.Run(
                     [&](int32_t pass)
                     {
                         if (pass == 1)
                             center->PostNotification(NID_APP_EXIT_REQ);
                     }));
    // Without EndDialog: nothing was sent, the result is still 0.
    EXPECT_EQ((Lines{"EndModal 0", "returned 0"}), Journal());
    EXPECT_EQ(0, scene.dialog->GetResult());
    EXPECT_EQ(0, scene.mainFake.Count("EndModal"));
    scene.app->UnregisterNotification(center, NID_APP_EXIT_REQ);
}

TEST(DialogTest, WithoutAWindowDoModalFails)
{
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen();
    scene.app->noWindows = true;
    EXPECT_EQ(E_FAIL, scene.dialog->DoModal());
    EXPECT_EQ(Lines{}, Journal());

    // Nor without an application.
    scene.app->RemoveRootWindow(scene.mainWindow);
    scene.mainWindow = nullptr;
    scene.app = nullptr;
    ASSERT_EQ(nullptr, GetFrameworkApp());
    EXPECT_EQ(E_FAIL, scene.dialog->DoModal());
    EXPECT_EQ(Lines{}, Journal());
}

TEST(DialogTest, EndDialogOutsideAnyWindowSkipsTheCloseRequest)
{
    DialogScene scene;
    const RCPtr<Listener> listener = scene.Listen();
    ASSERT_FALSE(scene.dialog->GetRootWindow());
    EXPECT_EQ(S_OK, scene.dialog->EndDialog(4));
    EXPECT_EQ((Lines{"closing", "closed", "OnClosed 4"}), Journal());
    EXPECT_EQ(4, scene.dialog->GetResult());
    // The main window was not asked to close.
    EXPECT_FALSE(scene.mainWindow->IsCloseRequested());
    scene.app->ProcessNotifications(true);
    EXPECT_EQ(0, scene.mainFake.Count("EndModal"));
}

} // namespace
