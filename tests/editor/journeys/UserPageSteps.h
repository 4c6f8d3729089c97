// Steps on the user page of the real program, for the user-page journeys:
// its controls found by path under the page, clicked, read and chosen from
// as a user does (X events only).
#pragma once

#include "JourneySupport.h"

#include "editor/panels/user/UserPresetPanel.h"
#include "framework/controls/ComboBox.h"

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

namespace Journey
{

inline LUserPresetPanel* Screen()
{
    LDeviceView* view = DeviceView();
    return view != nullptr ? dynamic_cast<LUserPresetPanel*>(view->GetUserPreset().Get()) : nullptr;
}

// A control under the user page ("controlNavigation/knobGroup/knob3").
inline RCPtr<LControl> OnPage(const std::string& path)
{
    LUserPresetPanel* screen = Screen();
    RCPtr<LControl> node = screen != nullptr ? screen->GetParent() : RCPtr<LControl>();
    size_t start = 0;
    while (node && start <= path.size())
    {
        const size_t end = path.find('/', start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        node = node->FindChildByName(WideString(name.c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return node;
}

inline std::string TextOf(const std::string& path)
{
    const RCPtr<LControl> control = OnPage(path);
    return control ? Narrow(control->GetLabelText()) : std::string();
}

inline Steps ClickOnPage(const std::string& path)
{
    return {{[path] { return OnPage(path) && OnPage(path)->IsVisible(true) && Painted(); },
             [path] { ClickControl(*MainWindow(), OnPage(path)); }}};
}

// Clicks the control at path until done() holds (see ClickUntil).
inline Steps ClickOnPageUntil(const std::string& path, std::function<bool()> done)
{
    return ClickUntil(
        [path] {
            const RCPtr<LControl> control = OnPage(path);
            return control && control->IsVisible(true) ? control : RCPtr<LControl>();
        },
        std::move(done), path);
}

// Picks item index of the combo box at path as a user does: a click opens
// its list, Up or Down moves to the item, Return takes it.  When the list
// does not open within 20 seconds, or closes on another item, it is opened
// and the item picked again, at most four times.
inline Steps ChooseOnPage(const std::string& path, int32_t index)
{
    struct Pick
    {
        int state = 0;
        int tries = 0;
        int64_t since = 0;
        RCPtr<LComboBox> combo;
    };
    auto pick = std::make_shared<Pick>();
    return {{[path, index, pick] {
                 const int64_t now = g_get_monotonic_time();
                 switch (pick->state)
                 {
                 case 0: // open it
                     if (!OnPage(path) || !OnPage(path)->IsVisible(true) || !Painted())
                         return false;
                     pick->combo = DynamicCastRCPtr<LComboBox>(OnPage(path));
                     if (!pick->combo || ++pick->tries > 4)
                     {
                         ADD_FAILURE() << "cannot pick item " << index << " of " << path;
                         return true;
                     }
                     ClickControl(*MainWindow(), RCPtr<LControl>(pick->combo));
                     pick->state = 1;
                     pick->since = now;
                     return false;
                 case 1: // move to the item and take it
                     if (!pick->combo->IsOpen() || !Painted())
                     {
                         if (now - pick->since > 20000000)
                             pick->state = 0;
                         return false;
                     }
                     for (int32_t i = std::max(pick->combo->GetSelectedIndex(), int32_t(0)); i < index; ++i)
                         Tap(XK_Down);
                     for (int32_t i = std::max(pick->combo->GetSelectedIndex(), int32_t(0)); i > index; --i)
                         Tap(XK_Up);
                     Tap(XK_Return);
                     pick->state = 2;
                     pick->since = now;
                     return false;
                 default: // closed on the item, or again
                     if (pick->combo->IsOpen())
                         return false;
                     if (pick->combo->GetSelectedIndex() == index)
                         return true;
                     pick->state = 0;
                     return false;
                 }
             },
             nullptr}};
}

// Rests the pointer over the picture at path and reads the tool tip that
// shows for it into tip.
inline Steps ReadToolTip(const std::string& path, std::string& tip)
{
    return {{Painted,
             [path] {
                 const RCPtr<LControl> picture = OnPage(path + "/button");
                 const PointT<double> origin = picture->GetOriginInRoot();
                 const RectD frame = picture->GetFrameRect();
                 const PointT<int32_t> at = WindowTest::OnScreen(
                     *MainWindow(), int32_t(origin.x + frame.width / 2 + 1), int32_t(origin.y + frame.height / 2 + 1));
                 MovePointer(at.x, at.y);
             }},
            {[path, &tip] {
                 for (const std::string& under : {path + "/button/toolTip", path + "/toolTip"})
                     if (const RCPtr<LControl> shown = OnPage(under))
                     {
                         tip = Narrow(shown->GetLabelText());
                         if (!tip.empty())
                             return true;
                     }
                 return false;
             },
             nullptr}};
}

inline uint32_t Get32(const Bytes& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

} // namespace Journey
