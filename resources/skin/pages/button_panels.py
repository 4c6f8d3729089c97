"""The seven-mode button's panels: its edit panel (the channel, the mode
and the mode's settings) and its view on the keyboard picture (a short
summary, the channel, and a tool tip describing the button).

Edit panels ("PresetEditor.CommonButtonEditPanel" and its clip-button
variant "PresetEditor.ClipButtonUserPresetEditPanel"): the header "label",
the selectors "midiChannel" and "mode", and "tabControl", whose pages are
the mode panels of mode_panels.py ("cc", "ccCycle", "ccIncDec", "program",
"programCycle", "programIncDec", "note").  The tab buttons are hidden: the
mode value chooses the page, and the Mackie modes hide the whole tab
control.  The panels stand in the edit-panel hosts of the two preset pages
("button" and "clipButton" on the user page, "buttonEditPanel" on the DAW
page), hidden until the host shows one.

Views ("PresetEditor.CommonButton", "PresetEditor.ClipButton"): made with
common_button_view() over a drawn button of the keyboard picture; the
screens place them.

Top-level previews, for skin-render and the tests: "previewButtonEditPanels"
(both edit panels) and "previewButtonViews" (the picture with a view over
each fader button and each clip button).
"""

import frame
import keyboard
import looks
from pages import mode_panels as mp
from pages import parameter_controls as pc
from skinlib import add_strings, top

EDIT_PANEL = "PresetEditor.CommonButtonEditPanel"
CLIP_EDIT_PANEL = "PresetEditor.ClipButtonUserPresetEditPanel"
TAB_CONTROL = "PresetEditor.ButtonEditPanel.TabControl"
BUTTON_HOLDER = TAB_CONTROL + ".ButtonHolder"
PAGE_HOLDER = TAB_CONTROL + ".PageHolder"
BUTTON_VIEW = "PresetEditor.CommonButton"
CLIP_BUTTON_VIEW = "PresetEditor.ClipButton"

# Layout (Skin1 pixels).
MARGIN = 12
GAP = 8
HEADER_H = 20
SELECTOR_Y = MARGIN + HEADER_H + GAP
TABS_Y = SELECTOR_Y + pc.HEIGHT + 2 * GAP
TABS_W = mp.MIN_W
TABS_H = mp.MIN_H
PANEL_W = MARGIN + TABS_W + MARGIN
PANEL_H = TABS_Y + TABS_H + MARGIN

# The pages in mode order, with their names as the tables give them.
PAGE_TEXTS = {
    "cc": "CC",
    "ccCycle": "CC CYCLE",
    "ccIncDec": "CC INC/DEC",
    "program": "PROGRAM",
    "programCycle": "PROGRAM CYCLE",
    "programIncDec": "PROGRAM INC/DEC",
    "note": "NOTE",
}


def _tab_control(panel, shown_page="cc"):
    """The mode pages: hidden tab buttons over the pages; shown_page is the
    page visible before any mode arrives."""
    tc = looks.panel(panel, "tabControl", MARGIN, TABS_Y, TABS_W, TABS_H, cls=TAB_CONTROL, look=None)
    holder = looks.panel(tc, "buttonHolder", 0, 0, TABS_W, 0, cls=BUTTON_HOLDER, look=None, IsVisible=False)
    pages = looks.panel(tc, "pageHolder", 0, 0, TABS_W, TABS_H, cls=PAGE_HOLDER, look=None)
    for i, name in enumerate(mp.PAGE_NAMES):
        params = {"INITIAL_VALUE": "1"} if name == shown_page else None
        looks.button(holder, name, 0, 0, 0, 0, text=PAGE_TEXTS[name], kind="tab", params=params, TabStop=i)
    for name in mp.PAGE_NAMES:
        extra = {} if name == shown_page else {"IsVisible": False}
        page = looks.panel(pages, name, 0, 0, TABS_W, TABS_H, cls=mp.PAGE_CLASSES[name], look="L_page", **extra)
        mp.PAGE_FILLERS[name](page)
    return tc


def button_edit_panel(parent, name, x=0, y=0, cls=EDIT_PANEL, shown_page="cc", **attrs):
    """A complete button edit panel (PANEL_W x PANEL_H)."""
    panel = looks.panel(parent, name, x, y, PANEL_W, PANEL_H, cls=cls, look="L_panel", **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, TABS_W, HEADER_H, style="header")
    pc.channel_selector(panel, MARGIN, SELECTOR_Y)
    pc.button_mode_selector(panel, MARGIN + pc.COMBO_W + GAP, SELECTOR_Y)
    _tab_control(panel, shown_page)
    return panel


def common_button_view(parent, position, name=None, cls=BUTTON_VIEW, **attrs):
    """A button's view over its drawing: "messageLabel" (the summary) and
    "channelLabel" (the channel), and the picture's "button", which shows
    the view's tool tip."""
    attrs.setdefault("looks", "L_clear")  # transparent, but its children are drawn
    return keyboard.view(parent, position, cls, name=name, labels=["messageLabel", "channelLabel"], **attrs)


# ---------------------------------------------------------------------------
# Texts.

add_strings(f"{EDIT_PANEL}|label", {"LABEL": "Bank %d, Button %d", "LABEL_CLIP_BUTTON": "Clip Button %d"})
add_strings(f"{CLIP_EDIT_PANEL}|label", {"LABEL": "CLIP BUTTON %d"})
for _page, _text in PAGE_TEXTS.items():
    add_strings(f"{PAGE_HOLDER}|{_page}", {"LABEL": _text})
for _view in (BUTTON_VIEW, CLIP_BUTTON_VIEW):
    add_strings(f"{_view}|channelLabel", {"LABEL": "CH: %s"})
    add_strings(f"{_view}|messageLabel", {"LABEL": "%s"})

# ---------------------------------------------------------------------------
# The panels in the edit-panel hosts.

button_edit_panel(frame.page("userPresetEditor").child("editPanel"), "button", IsVisible=False)
button_edit_panel(frame.page("userPresetEditor").child("editPanel"), "clipButton", cls=CLIP_EDIT_PANEL,
                  IsVisible=False)
button_edit_panel(frame.page("dawPresetEditor").child("editPanel"), "buttonEditPanel", IsVisible=False)

# ---------------------------------------------------------------------------
# Previews.

EDIT_PREVIEW_NAME = "previewButtonEditPanels"
VIEW_PREVIEW_NAME = "previewButtonViews"


def _edit_preview():
    """The button panel and its clip-button variant as they start."""
    rows = [("previewButton", EDIT_PANEL, "cc"),
            ("previewClipButton", CLIP_EDIT_PANEL, "cc")]
    preview = top("Framework.Panel", EDIT_PREVIEW_NAME, 0, 0, PANEL_W, len(rows) * (PANEL_H + GAP) - GAP,
                  looks="L_window")
    for i, (name, cls, page) in enumerate(rows):
        button_edit_panel(preview, name, 0, i * (PANEL_H + GAP), cls=cls, shown_page=page)
    return preview


def _view_preview():
    preview = top("Framework.Panel", VIEW_PREVIEW_NAME, 0, 0, keyboard.WIDTH, keyboard.HEIGHT, looks="L_keyboard")
    for n in range(1, 9):
        common_button_view(preview, f"faderButton{n}", name=f"button{n}")
    for n in (1, 2):
        common_button_view(preview, f"clipButton{n}", cls=CLIP_BUTTON_VIEW)
    return preview


_edit_preview()
_view_preview()
