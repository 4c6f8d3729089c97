// Helpers of the slider and combo slider tests: the slider scenes of the
// standard controls' test skin (data/Controls.xml, sections "Sliders" and
// "Combo sliders") with the slider classes registered, keys and idle passes
// on the fake clock, a recorder of what a control sends, a scene root that
// writes down the keys its children leave, and a slider that keeps the result
// of its Initialize.
#pragma once

#include "ListBoxTestSupport.h"

#include "framework/controlbase/KeyCode.h"
#include "framework/controls/ComboSlider.h"
#include "framework/controls/Slider.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace SliderTest
{

using namespace SV;

// A number as the recorder writes it: up to six significant digits.
inline std::string Number(double v)
{
    std::ostringstream out;
    out.precision(6);
    out << v;
    return out.str();
}

// Writes what a control sends: the id without "NID_", then the mapped value
// of a value change, true or false for a capture, and the key (or "none")
// of a key notification.
class Recorder : public LNotificationClient
{
public:
    static RCPtr<Recorder> Create() { return RCPtr<Recorder>(new Recorder()); }

    void Listen(const RCPtr<LControl>& control)
    {
        for (const char16_t* id :
             {NID_VALUE_CHANGE, NID_VALUE_CHANGE_CAPTURE, NID_VALUE_CHANGE_KEY_DOWN, NID_VALUE_CHANGE_KEY_UP})
            RegisterNotification(RCPtr<LNotificationDistributor>(control.Get()), id);
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        std::string line = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId())).substr(4);
        if (const RCPtr<LValueParam> value = notification->GetParameterAs<LValueParam>())
            line += " " + Number(value->mapped);
        else if (const RCPtr<LHolder<bool>> flag = notification->GetParameterAs<LHolder<bool>>())
            line += flag->Get() ? " true" : " false";
        else if (const RCPtr<LKeyParam> key = notification->GetParameterAs<LKeyParam>())
            line += " " + ScrollViewTest::Narrow(std::u16string_view(key->key.ToString().GetData()));
        else
            line += " none";
        lines.push_back(line);
        return 0;
    }

    // The lines so far, joined by ", ", and forgotten.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : lines)
            out += (out.empty() ? "" : ", ") + line;
        lines.clear();
        return out;
    }
    // How many lines begin with prefix (kept).
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.compare(0, prefix.size(), prefix) == 0 &&
                         (line.size() == prefix.size() || line[prefix.size()] == ' ')
                     ? 1
                     : 0;
        return n;
    }

    std::vector<std::string> lines;

protected:
    ~Recorder() override = default;
};

// The scene root: writes down every key that climbs to it.
class KeyPanel : public LPanel
{
public:
    KeyPanel(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name) {}

    SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key) override
    {
        if (key)
            keys.push_back(ScrollViewTest::Narrow(std::u16string_view(key->key.ToString().GetData())));
        return LPanel::OnChildKeyUnhandled(key);
    }

    std::vector<std::string> keys;

protected:
    ~KeyPanel() override = default;
};

// A slider (or centered slider) that keeps what its Initialize returned.
template <class Base> class RecordingSlider : public Base
{
public:
    RecordingSlider(const RCPtr<LControl>& parent, const WideString& name) : Base(parent, name) {}

    SVRESULT Initialize() override
    {
        initializeResult = Base::Initialize();
        return initializeResult;
    }

    SVRESULT initializeResult = 12345;

protected:
    ~RecordingSlider() override = default;
};

class RecordingComboSlider : public LComboSlider
{
public:
    RecordingComboSlider(const RCPtr<LControl>& parent, const WideString& name) : LComboSlider(parent, name)
    {
    }

    SVRESULT Initialize() override
    {
        initializeResult = LComboSlider::Initialize();
        return initializeResult;
    }

    SVRESULT initializeResult = 12345;

protected:
    ~RecordingComboSlider() override = default;
};

// One scene of the test skin with the slider classes: the root records the
// keys its children leave, the sliders and combo sliders keep their
// Initialize results (unless overrides give other classes), and a recorder
// listens to the control "combo" when there is one, else to "slider".
class SliderScene : public ListBoxTest::SkinScene
{
public:
    explicit SliderScene(const char16_t* sceneName,
                         std::vector<std::pair<std::u16string, ControlCreateFunction>> overrides = {})
        : ListBoxTest::SkinScene(sceneName, WithSliderClasses(std::move(overrides)))
    {
        recorder = Recorder::Create();
        if (const RCPtr<LControl> combo = Find(u"combo"))
            recorder->Listen(combo);
        else if (const RCPtr<LControl> slider = Find(u"slider"))
            recorder->Listen(slider);
    }

    ~SliderScene() { recorder->UnregisterAllNotifications(); }

    SliderScene(const SliderScene&) = delete;
    SliderScene& operator=(const SliderScene&) = delete;

    static std::vector<std::pair<std::u16string, ControlCreateFunction>>
    WithSliderClasses(std::vector<std::pair<std::u16string, ControlCreateFunction>> classes)
    {
        classes.push_back({u"Framework.Panel", &CreateControlOfClass<KeyPanel>});
        classes.push_back({u"Framework.Slider", &CreateControlOfClass<RecordingSlider<LSlider>>});
        classes.push_back(
            {u"Framework.CenteredSlider", &CreateControlOfClass<RecordingSlider<LCenteredSlider>>});
        classes.push_back({u"Framework.CenteredSliderBounds", &CreatePanel});
        classes.push_back({u"Framework.ComboSlider", &CreateControlOfClass<RecordingComboSlider>});
        classes.push_back({u"Framework.ComboSlider.DropDownPanel", &CreatePanel});
        return classes;
    }

    RCPtr<LSlider> Slider() const { return DynamicCastRCPtr<LSlider>(Find(u"slider")); }
    RCPtr<LComboSlider> Combo() const { return DynamicCastRCPtr<LComboSlider>(Find(u"combo")); }
    RCPtr<KeyPanel> Root() const { return DynamicCastRCPtr<KeyPanel>(window->GetRootControl()); }
    // What Initialize of the slider (or combo slider) returned.
    SVRESULT InitializeResult() const
    {
        if (const auto* combo = dynamic_cast<RecordingComboSlider*>(Find(u"combo").Get()))
            return combo->initializeResult;
        if (const auto* slider = dynamic_cast<RecordingSlider<LSlider>*>(Find(u"slider").Get()))
            return slider->initializeResult;
        if (const auto* slider = dynamic_cast<RecordingSlider<LCenteredSlider>*>(Find(u"slider").Get()))
            return slider->initializeResult;
        return 12345;
    }

    // A key press (down true) or release to the focus control.
    SVRESULT Key(uint32_t virtualKey, uint32_t modifiers = 0, bool down = true)
    {
        return window->DispatchKey(LKeyParam::Create(KeyCode(virtualKey, down, 0, modifiers), 1));
    }
    SVRESULT KeyUp(uint32_t virtualKey, uint32_t modifiers = 0) { return Key(virtualKey, modifiers, false); }
    // One idle pass with the clock at ms.
    void IdleAt(uint32_t ms)
    {
        app->ticks = ms;
        app->ProcessNotifications(true);
    }

    // A control's top left in window coordinates.
    static PointT<int32_t> Origin(const RCPtr<LControl>& control)
    {
        return PointT<double>::Round(control->GetOriginInRoot());
    }
    // The thumb's rounded top left in the slider's content.
    static PointT<int32_t> ThumbAt(const LSlider& slider)
    {
        const RectD& r = slider.GetThumb()->GetFrameRect();
        return PointT<double>::Round(PointT<double>(r.x, r.y));
    }
    // Moves a child of the slider (a marker) to x, y by its layout.
    static void Place(const RCPtr<LControl>& child, double x, double y)
    {
        PositionSpec px, py;
        SizeSpec sx, sy;
        child->GetLayout()->GetAxisSpecs(0, px, sx);
        child->GetLayout()->GetAxisSpecs(1, py, sy);
        px.abs = x;
        py.abs = y;
        child->SetPlacement(px, sx, py, sy);
    }
    // Moves the markers and lets the slider measure them again.
    static void SetMarkers(LSlider& slider, const PointT<int32_t>& start, const PointT<int32_t>& end)
    {
        Place(slider.GetThumbStart(), start.x, start.y);
        Place(slider.GetThumbEnd(), end.x, end.y);
        slider.PostInitialize();
    }

    RCPtr<Recorder> recorder;
};

inline std::string Text(const PointT<int32_t>& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

} // namespace SliderTest
