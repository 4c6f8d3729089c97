// LDeviceViewPageHolder: the page holder of the device view's tab control
// (skin class "PresetEditor.MainControl.DeviceView.TabControl.PageHolder").
//
// It takes the size the window leaves under the menu bar and the tabs, while
// its pages keep the size of the keyboard picture and the edit panels: a
// window made smaller than a page (or opened smaller on a small screen)
// scrolls the page under the fixed menu bar and tabs, with the scroll bars
// of its skin ("vBar", "hBar", "corner").  At full size no bar shows.
//
//   - the client extent follows the pages on both axes;
//   - the wheel scrolls down and up; with Shift held it scrolls across (the
//     up and down bar when there is no bar across); the framework's page
//     step on Shift is not used here;
//   - a control the keyboard moves the focus to is brought into view by the
//     root window (LScrollView::BringIntoView).
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/ScrollView.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

// What the main window needs to show a page whole: the client size at which
// the page shows without bars (the page and what the window keeps around the
// holder: the menu bar and the tabs), and the thickness of the bars (the
// vertical bar's width, the horizontal bar's height).
struct PageWindowFit
{
    int32_t fullWidth = 0;
    int32_t fullHeight = 0;
    int32_t barWidth = 0;
    int32_t barHeight = 0;
};

class LDeviceViewPageHolder : public LScrollView
{
public:
    LDeviceViewPageHolder(const RCPtr<LControl>& parent, const WideString& name);

    // The scroll view's step (a failure is returned at once), then the
    // extent made to follow the pages.
    SVRESULT Initialize() override;
    // Without Shift: the scroll view's wheel.  With Shift: the bar across
    // (else the up and down bar) by its line step; 1 (passed on) without a
    // shown bar.
    SVRESULT OnMouseWheel(LMouseWheelParam& param) override;

    // The window's fit for the pages, from the holder's place in the window
    // (it reaches to the window's right and bottom edges); false while it
    // has no extent or no parent.
    bool GetWindowFit(PageWindowFit& fit);

protected:
    ~LDeviceViewPageHolder() override;
};

// The create function of "PresetEditor.MainControl.DeviceView.TabControl.PageHolder".
void CreateDeviceViewPageHolder(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
