// LStatusBar: the control type "Framework.StatusBar", one line of text in its
// child "label1".
//
// New text comes in two ways: SetTextNow shows it at once (and repaints the
// window); PostText (any thread) posts it as "NID_SET_STATUS_TEXT" into the
// status bar's own queue, which the bar drains on every idle tick.  The
// registration for posted texts is latest-only: of several texts posted
// before the next tick only the last is shown.  SetTextNow drains the queue
// first, so an older posted text never replaces an immediate one later.
//
// Self-references: the queue's link back to the status bar (its distributor)
// counts as one, as does the framework's status-bar reference; CanDestroy
// shuts the queue down and lets the framework's reference go.
//
// The framework's status bar is the one LFrameworkApp::GetStatusBar answers
// (SetStatusText and RefreshStatusText show their texts there): the first
// status bar initialised while none is set becomes it, and it stops being it
// when it is destroyed.  SetFrameworkStatusBar changes it by hand.
//
// Until the label class exists, "label1" is held as a plain control and
// shows its text through LControl::SetText.
//
// User-interface thread only, except PostText.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationHandler.h"
#include "framework/runtime/NotificationQueue.h"

namespace SV
{

// The type name the status bar is registered under.
inline constexpr char16_t kStatusBarTypeName[] = u"Framework.StatusBar";

class LStatusBar : public LControl
{
public:
    LStatusBar(const RCPtr<LControl>& parent, const WideString& name);

    // The label's string-table text "LABEL" read at initialisation.
    WideString GetDefaultText() const { return defaultText; }
    // Delivers the posted texts, shows text in the label and, in a root
    // window, repaints the window at once; 0.
    SVRESULT SetTextNow(const WideString& text);
    // Posts text as "NID_SET_STATUS_TEXT" into the status bar's queue; the
    // post's result (E_FAIL before Initialize and after CanDestroy).  Any
    // thread.
    SVRESULT PostText(const WideString& text);

    // Delivers the posted texts (not as an idle pass).
    SVRESULT OnIdle() override;
    // The control's steps, then: the latest-only handler for
    // "NID_SET_STATUS_TEXT" from the status bar itself, the queue attached,
    // idle ticks requested, "label1" found and its "LABEL" text kept as the
    // default text; becomes the framework's status bar when none is set.
    // The result of the control's steps.
    SVRESULT Initialize() override;
    // The control's step; the status bar never takes the focus.
    SVRESULT ReadCreateParams() override;
    // Keeps the height after creation; 0.
    SVRESULT PostInitialize() override;
    // Shuts the queue down, stops being the framework's status bar, then as
    // a control.
    SVRESULT CanDestroy() override;

    // Posted texts go to the status bar's own table, the rest to the
    // control's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    const RCPtr<LControl>& GetLabel() const noexcept { return label; }
    double GetInitialHeight() const noexcept { return initialHeight; }
    const RCPtr<LNotificationQueue>& GetQueue() const noexcept { return queue; }

protected:
    ~LStatusBar() override;

    // The "NID_SET_STATUS_TEXT" handler: the parameter's text into the
    // label; 1.
    int HandleSetStatusText(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // Members added, in declaration order.  (notificationHandler is the
    // status bar's own table; the control's is LControl::notificationHandler.)
    RCPtr<LNotificationQueue> queue;
    RCPtr<LNotificationHandler<LStatusBar>> notificationHandler;
    RCPtr<LControl> label;
    double initialHeight = 0;
    WideString defaultText;

private:
    bool queueCounted = false;
};

// The create function registered for "Framework.StatusBar".
void CreateStatusBar(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor);

// The framework's status bar; null when none.
RCPtr<LStatusBar> GetFrameworkStatusBar();
// Makes bar the framework's status bar (null: none).  The reference counts as
// one of the bar's self-references, so it never keeps a status bar alive.
void SetFrameworkStatusBar(const RCPtr<LStatusBar>& bar);

} // namespace SV
