// Helpers of the checked list box tests: the scenes of the standard
// controls' test skin (data/Controls.xml, section "Checked list boxes") with
// the checked classes registered, the image of the item icons, and a
// listener that writes down the list's item notifications.
#pragma once

#include "ListBoxTestSupport.h"

#include "framework/controls/CheckedListBox.h"
#include "framework/render/Bitmap.h"
#include "framework/render/Look.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/ProgramResources.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <string>
#include <vector>

namespace CheckedListBoxTest
{

using namespace SV;

inline constexpr uint32_t kIconRed = 0xFFFF0000u;
inline constexpr uint32_t kIconGreen = 0xFF00FF00u;
inline constexpr uint32_t kIconBlue = 0xFF0000FFu;

// "cltest_icons.png": 24 x 8, three squares of 8 x 8 in red, green and blue,
// registered as a program image for the life of the process.
inline void UseIconImage()
{
    struct Icons
    {
        std::vector<uint8_t> png;
        std::vector<ProgramResource> entries;
        ProgramResourceTable table{};

        Icons()
        {
            Platform::PixelImage image;
            image.width = 24;
            image.height = 8;
            for (int32_t y = 0; y < image.height; ++y)
                for (int32_t x = 0; x < image.width; ++x)
                    image.pixels.push_back(x < 8 ? kIconRed : x < 16 ? kIconGreen : kIconBlue);
            Platform::EncodePngToMemory(image, png);
            entries.push_back(
                {kProgramResourceTypeImage, "CLTEST_ICONS_PNG", png.data(), png.data() + png.size()});
            table = {entries.data(), entries.size()};
            RegisterProgramResources(table);
        }
    };
    static Icons icons;
}

// The colour at the middle of a bitmap, 0 without one.
inline uint32_t MiddleColour(const RCPtr<LBitmap>& bitmap)
{
    if (!bitmap)
        return 0;
    return bitmap->GetPixel(bitmap->GetWidth() / 2, bitmap->GetHeight() / 2).ToARGB();
}

// Writes "<id> <index> <value>" for every item notification of the list
// ("NID_ITEM_CHECK_CHANGE 2 1"), and the id alone for the others it hears.
class ItemRecorder : public LNotificationClient
{
public:
    static RCPtr<ItemRecorder> Create() { return RCPtr<ItemRecorder>(new ItemRecorder()); }

    void Listen(const RCPtr<LControl>& list)
    {
        const RCPtr<LNotificationDistributor> sender(list.Get());
        for (const char16_t* id : {NID_ITEM_CHECK_CHANGE, NID_ITEM_CHECKBOX_CLICKED, NID_SELECTION_CHANGE})
            RegisterNotification(sender, id);
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        std::string line = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId()));
        if (const RCPtr<LIndexedDataWithValueParam> param =
                notification->GetParameterAs<LIndexedDataWithValueParam>())
        {
            line += " " + std::to_string(param->index) + " " + std::to_string(int(param->value));
            if (param->data)
                line += " data";
        }
        lines.push_back(line);
        return 0;
    }

    std::vector<std::string> lines;

protected:
    ~ItemRecorder() override = default;
};

// One scene of the test skin with the checked classes registered (extra
// overrides come first and win) and a recorder on its "list".
class CheckedScene : public ListBoxTest::SkinScene
{
public:
    explicit CheckedScene(const char16_t* sceneName,
                          std::vector<std::pair<std::u16string, ControlCreateFunction>> overrides = {})
        : ListBoxTest::SkinScene(sceneName, WithCheckedClasses(std::move(overrides))),
          recorder(ItemRecorder::Create())
    {
        if (const RCPtr<LControl> list = Find(u"list"))
            recorder->Listen(list);
    }
    ~CheckedScene() { recorder->UnregisterAllNotifications(); }

    RCPtr<LCheckedListBox> Checked() const { return DynamicCastRCPtr<LCheckedListBox>(Find(u"list")); }

    // The check box of a row, empty when there is none.
    RCPtr<LButton> Box(int32_t row) const
    {
        const RCPtr<LCheckedListBox> list = Checked();
        const RCPtr<LCheckedListBoxItem> control =
            list ? list->GetCheckedRow(row) : RCPtr<LCheckedListBoxItem>();
        return control ? control->GetCheckBox() : RCPtr<LButton>();
    }

    // The middle of a control in window coordinates.
    static PointT<int32_t> Middle(const RCPtr<LControl>& control)
    {
        const PointT<double> origin = control->GetOriginInRoot();
        const RectD& frame = control->GetFrameRect();
        return PointT<int32_t>(int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height / 2));
    }
    void ClickBox(int32_t row)
    {
        const PointT<int32_t> p = Middle(RCPtr<LControl>(Box(row)));
        Click(p.x, p.y);
    }

    // The lines written so far, joined by ", ", and forgotten.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : recorder->lines)
            out += (out.empty() ? "" : ", ") + line;
        recorder->lines.clear();
        return out;
    }

    RCPtr<ItemRecorder> recorder;

private:
    static std::vector<std::pair<std::u16string, ControlCreateFunction>>
    WithCheckedClasses(std::vector<std::pair<std::u16string, ControlCreateFunction>> overrides)
    {
        UseIconImage();
        overrides.push_back({u"Framework.CheckedListBox", &CreateCheckedListBox});
        overrides.push_back({u"Framework.ListBoxWithIcons", &CreateCheckedListBox});
        overrides.push_back({u"Framework.CheckedListBoxItem", &CreateCheckedListBoxItem});
        return overrides;
    }
};

} // namespace CheckedListBoxTest
