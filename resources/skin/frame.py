"""The main window: the main control with its menu bar and the device view,
whose tab control holds the three editor pages, and the top-level
templates every control may create (tool tip, context menu, file dropper).

Each preset page holds the keyboard picture "controlNavigation" on top and
the edit-panel host "editPanel" under it; the page files of pages/ fill
both.  The global page is one panel of settings, filled by its page file.
"""

import keyboard
import looks
from skinlib import find, fill, colorizer, look, look_list, top

# Skin1 figures; "HighDPI" doubles them.
WINDOW_W, WINDOW_H = 1200, 850
MENU_H = 20
VIEW_H = WINDOW_H - MENU_H
TAB_W, TAB_H = 140, 24
MARGIN = 12
PAGE_W, PAGE_H = WINDOW_W, VIEW_H - TAB_H
PICTURE_H = keyboard.HEIGHT
RULE_H = 1
EDIT_Y = PICTURE_H + RULE_H
EDIT_H = PAGE_H - EDIT_Y

# The page's own background shows only in the rule between the picture and
# the edit panels.
colorizer("c_frameRule", 0xFF464D57)
fill("p_frameRule", "c_frameRule")
look("l_frameRule", "p_frameRule")
look_list("L_frameRule", "l_frameRule")

main = top("PresetEditor.MainControl", "mainControl", 0, 0, WINDOW_W, WINDOW_H, looks="L_window")
# Its label is the window's title, the name the desktop shows for it.
main.strings({"LABEL": "Velunar Pro 49 Preset Editor"})
# The normal-size window may be made smaller, never larger than its design
# and a scroll bar: a window cut in height alone may take the vertical bar's
# width beside the page, one cut in width alone the horizontal bar's height
# below it (the program keeps it no larger than the bars it shows need).
# The large one keeps no limits (and so gets a maximise box).  A window made
# larger all the same (a tiling window manager's tile) is covered by the main
# control, the page at its top left (LRootWindow::SetRootControlFillsClient).
main.only_in_skin1(XMinSizeAbs=260, YMinSizeAbs=100, XMaxSizeAbs=WINDOW_W + looks.BAR,
                   YMaxSizeAbs=WINDOW_H + looks.BAR)

# The menu bar runs along the window's whole width (a window cut in height
# is as wide as the page and its vertical bar).
menu = looks.follow_parent_width(looks.menu_bar(main, "mainMenu", 0, 0, WINDOW_W, MENU_H))
menu.strings({
    "MENU_LABEL.00": "File",
    "MENU_LABEL.01": "Help",
    "CONTEXT_MENU0.00.NID_MENU_FILE_SEND_PRESET_TO_DEVICE": "Send Preset | Send this preset to the controller.",
    "CONTEXT_MENU0.01.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE": "Retrieve Preset| Retreive a preset from the controller.",
    "CONTEXT_MENU0.02.-": "-",
    "CONTEXT_MENU0.03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE": "Load Preset | Load Preset from disk.",
    "CONTEXT_MENU0.04.NID_MENU_FILE_SAVE_PRESET_TO_FILE": "Save Preset | Save Preset to disk",
    "CONTEXT_MENU0.05.-": "-",
    "CONTEXT_MENU0.06.NID_MENU_FILE_EXIT_REQ": "Exit|Exit Velunar Pro 49 Preset Editor",
    "CONTEXT_MENU1.00.NID_MENU_HELP_OPEN_USER_GUIDE_REQ": "Open User Guide",
    "CONTEXT_MENU1.01.NID_MENU_HELP_ABOUT_REQ": "About",
})

# The device view takes what the window leaves below the menu bar; a window
# smaller than the page scrolls the page under the fixed menu bar and tabs.
view = looks.follow_parent(looks.panel(main, "viewDevice", 0, MENU_H, WINDOW_W, VIEW_H,
                                       cls="PresetEditor.MainControl.DeviceView", look="L_window"))

TABS = [
    ("userPresetEditor", "User Preset", "PresetEditor.UserPresetEditorView"),
    ("dawPresetEditor", "DAW Preset", "PresetEditor.DawPresetEditorView"),
    ("globalPresetEditor", "Global Settings", "PresetEditor.GlobalPresetEditor"),
]
tab_control, pages = looks.tab_control(
    view, "tabControl", 0, 0, WINDOW_W, VIEW_H,
    tabs=[(name, text) for name, text, _ in TABS],
    cls="PresetEditor.MainControl.DeviceView.TabControl",
    button_holder_cls="PresetEditor.MainControl.DeviceView.TabControl.ButtonHolder",
    page_holder_cls="PresetEditor.MainControl.DeviceView.TabControl.PageHolder",
    tab_w=TAB_W, tab_h=TAB_H, tab_x=MARGIN, scrolling=True,
    page_classes={name: cls for name, _, cls in TABS})


def preset_page(page, screen_cls: str, host_cls: str) -> None:
    """The two areas of a preset page.  The edit-panel host comes first in
    layout order: it exists, with its panels, when the screen looks for it."""
    page.look_list = "L_frameRule"
    looks.panel(page, "editPanel", 0, EDIT_Y, PAGE_W, EDIT_H, cls=host_cls, look="L_panel")
    looks.panel(page, "controlNavigation", 0, 0, PAGE_W, PICTURE_H, cls=screen_cls, look="L_keyboard")


preset_page(pages["userPresetEditor"], "PresetEditor.UserPresetEditor", "PresetEditor.UserPresetEditPanel")
preset_page(pages["dawPresetEditor"], "PresetEditor.DawPresetEditor", "PresetEditor.DawPresetEditPanel")
pages["globalPresetEditor"].look_list = "L_page"

# Top-level templates: created as children of whichever control needs them.
looks.tool_tip_top("toolTip")
looks.context_menu_top("contextMenu")
top("Framework.FileDropper", "fileDropper1", 10, 10, 54, 38, looks="L_panel")


def page(name: str):
    """A page of the main window, for the page files: "userPresetEditor",
    "dawPresetEditor" or "globalPresetEditor"."""
    return find(f"mainControl/viewDevice/tabControl/pageHolder/{name}")
