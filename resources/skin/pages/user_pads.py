"""The user preset's pads and back button: their edit panels and their views
on the keyboard picture.

Pad edit panel ("PresetEditor.PadUserPresetEditPanel", the user host's
"pad"): the header "label" ("Bank %d, Pad %d"), the selectors "midiChannel",
"mode", "color1" and "color2", and "tabControl", whose eight pages are the
mode panels "cc", "ccCycle", "ccIncDec", "program", "programCycle",
"programIncDec" of mode_panels.py, the note page "note"
("PresetEditor.PadNoteEditPanel": "note", "on", "off", "mode" and the hidden
"noteRepeat" and "timeDivision") and the zone page "zone"
("PresetEditor.PadUserPresetEditPanel.ZoneEditPanel": the switches
"zone1Enabled" to "zone4Enabled").  The tab buttons are hidden in a 16 by 16
corner: the pad's mode chooses the page.

Back-button edit panel ("PresetEditor.BackButtonUserPresetEditPanel", the
user host's "backButton"): the header "label" ("Back Button"),
"midiChannel", "mode" ("CC", "Program", "Same As Daw") and "tabControl" with
the pages "cc" and "program" (tab buttons hidden in a 2 by 2 corner);
"Same As Daw" hides the tab control.

Views: user_pad_view() over a pad of the picture ("PresetEditor.UserPad":
the colour strip "colorLabel", "messageLabel", "channelLabel" and the
picture's "button"), back_button_view() over the back button
("PresetEditor.UserBackButton": "messageLabel", "channelLabel", "button").

Builders for the user page:
    user_pad_edit_panel(parent, name="pad", x=0, y=0, **attrs)
    user_pad_view(parent, position, name=None, **attrs)
    back_button_edit_panel(parent, name="backButton", x=0, y=0, **attrs)
    back_button_view(parent, position="backButton", name=None, **attrs)

Top-level previews, for skin-render and the tests: "previewUserPadPanels"
(the pad edit panel on its CC, note and zone pages and the back-button edit
panel) and "previewUserPadViews" (the picture with a view over each pad and
over the back button).
"""

import keyboard
import looks
from pages import daw_pads_encoders as dpe
from pages import mode_panels as mp
from pages import parameter_controls as pc
from skinlib import add_strings, top

PAD_EDIT_PANEL = "PresetEditor.PadUserPresetEditPanel"
PAD_TAB_CONTROL = PAD_EDIT_PANEL + ".TabControl"
PAD_NOTE_PANEL = "PresetEditor.PadNoteEditPanel"
PAD_ZONE_PANEL = PAD_EDIT_PANEL + ".ZoneEditPanel"
PAD_VIEW = "PresetEditor.UserPad"
BACK_EDIT_PANEL = "PresetEditor.BackButtonUserPresetEditPanel"
BACK_TAB_CONTROL = BACK_EDIT_PANEL + ".TabControl"
BACK_VIEW = "PresetEditor.UserBackButton"

# Layout (Skin1 pixels).
MARGIN = 12
GAP = 8
HEADER_H = 20
ROW_STEP = pc.COMBO_W + GAP
SELECTOR_Y = MARGIN + HEADER_H + GAP
TABS_Y = SELECTOR_Y + pc.HEIGHT + 2 * GAP
PANEL_W = MARGIN + mp.MIN_W + MARGIN
PANEL_H = TABS_Y + mp.MIN_H + MARGIN

# ---------------------------------------------------------------------------
# Selectors of these panels.

PAD_MODE_ITEMS = ["CC", "CC Cycle", "CC Inc/Dec", "Program", "Program Cycle", "Program Inc/Dec", "Note", "Zone"]
TIME_DIVISIONS = ["1/4", "1/4 Triplets", "1/8", "1/8 Triplets", "1/16", "1/16 Triplets", "1/32",
                  "1/32 Triplets"]
NOTE_REPEAT_W = pc.NUMBER_W
ZONE_SWITCH_W = pc.NUMBER_W
ZONE_CAPTION_W = 56


def _pad_mode_selector(parent, x, y):
    return pc.labeled_combo(parent, "mode", "LabeledPadModeSelector", x, y, pc.COMBO_W, "MODE", PAD_MODE_ITEMS,
                            rows=len(PAD_MODE_ITEMS))


def _back_mode_selector(parent, x, y):
    return pc.combo_of(parent, "mode", "LabeledBackButtonModeSelector", x, y)


# ---------------------------------------------------------------------------
# The note and zone pages.

def fill_pad_note(page):
    """"note" +0, "on" +1, "off" +2, "mode" +3 (latch), and the hidden
    "noteRepeat" +4 and "timeDivision" +5 at the row's end."""
    x = MARGIN
    pc.labeled_note(page, x, MARGIN)
    x += pc.NOTE_W + GAP
    pc.on_selector(page, x, MARGIN, name="on")
    x += pc.NUMBER_W + GAP
    pc.off_selector(page, x, MARGIN, name="off")
    x += pc.NUMBER_W + GAP
    pc.note_mode_type_selector(page, x, MARGIN)
    x += pc.COMBO_W + GAP
    pc.labeled_combo(page, "noteRepeat", "LabeledPadNoteRepeatSelector", x, MARGIN, NOTE_REPEAT_W, "REPEAT",
                     ["Off", "On"], rows=2, IsVisible=False)
    x += NOTE_REPEAT_W + GAP
    pc.labeled_combo(page, "timeDivision", "LabeledTimeDivisionSelector", x, MARGIN, pc.COMBO_W, "TIME DIV",
                     TIME_DIVISIONS, rows=len(TIME_DIVISIONS), IsVisible=False)
    return page


def fill_pad_zone(page):
    """"zone1Enabled" +0 to "zone4Enabled" +3: a toggle ("ON") each, all
    labelled "ENABLED", with the zone's name beside it."""
    step = ZONE_SWITCH_W + GAP + ZONE_CAPTION_W + GAP
    for n in range(1, 5):
        x = MARGIN + (n - 1) * step
        pc.labeled_toggle(page, f"zone{n}Enabled", "LabeledZoneEnabledSelector", x, MARGIN, ZONE_SWITCH_W,
                          label="ENABLED", text="ON")
        looks.label(page, f"zone{n}Caption", x + ZONE_SWITCH_W + GAP, MARGIN + pc.CONTROL_Y, ZONE_CAPTION_W,
                    looks.ROW_H, text=f"ZONE {n}", style="secondary")
    return page


PAD_PAGES = [(name, mp.PAGE_CLASSES[name], mp.PAGE_FILLERS[name]) for name in mp.PAGE_NAMES[:6]]
PAD_PAGES += [("note", PAD_NOTE_PANEL, fill_pad_note), ("zone", PAD_ZONE_PANEL, fill_pad_zone)]
BACK_PAGES = [("cc", mp.CC_EDIT, mp.fill_cc), ("program", mp.PROGRAM_EDIT, mp.fill_program)]


def _mode_tabs(parent, x, y, cls, pages, shown_page, corner):
    """A tab control of mode pages under hidden tab buttons (a corner by
    corner holder): pages is [(name, page class, filler)]."""
    tc = looks.panel(parent, "tabControl", x, y, mp.MIN_W, mp.MIN_H, cls=cls, look=None)
    holder = looks.panel(tc, "buttonHolder", 0, 0, corner, corner, cls=cls + ".ButtonHolder", look=None,
                         IsVisible=False)
    page_holder = looks.panel(tc, "pageHolder", 0, 0, mp.MIN_W, mp.MIN_H, cls=cls + ".PageHolder", look=None)
    for i, (name, _, _) in enumerate(pages):
        params = {"INITIAL_VALUE": "1"} if name == shown_page else None
        looks.button(holder, name, 0, 0, corner, corner, kind="tab", params=params, TabStop=i)
    for name, page_cls, filler in pages:
        extra = {} if name == shown_page else {"IsVisible": False}
        filler(looks.panel(page_holder, name, 0, 0, mp.MIN_W, mp.MIN_H, cls=page_cls, look="L_page", **extra))
    return tc


# ---------------------------------------------------------------------------
# The edit panels.

def user_pad_edit_panel(parent, name="pad", x=0, y=0, shown_page="cc", **attrs):
    """A complete pad edit panel (PANEL_W x PANEL_H)."""
    panel = looks.panel(parent, name, x, y, PANEL_W, PANEL_H, cls=PAD_EDIT_PANEL, look="L_panel", **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, mp.MIN_W, HEADER_H, style="header")
    pc.channel_selector(panel, MARGIN, SELECTOR_Y)
    _pad_mode_selector(panel, MARGIN + ROW_STEP, SELECTOR_Y)
    dpe.pad_color_selector(panel, MARGIN + 2 * ROW_STEP, SELECTOR_Y, "color1")
    dpe.pad_color_selector(panel, MARGIN + 3 * ROW_STEP, SELECTOR_Y, "color2")
    _mode_tabs(panel, MARGIN, TABS_Y, PAD_TAB_CONTROL, PAD_PAGES, shown_page, 16)
    return panel


def back_button_edit_panel(parent, name="backButton", x=0, y=0, shown_page="cc", **attrs):
    """A complete back-button edit panel (PANEL_W x PANEL_H)."""
    panel = looks.panel(parent, name, x, y, PANEL_W, PANEL_H, cls=BACK_EDIT_PANEL, look="L_panel", **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, mp.MIN_W, HEADER_H, style="header")
    pc.channel_selector(panel, MARGIN, SELECTOR_Y)
    _back_mode_selector(panel, MARGIN + ROW_STEP, SELECTOR_Y)
    _mode_tabs(panel, MARGIN, TABS_Y, BACK_TAB_CONTROL, BACK_PAGES, shown_page, 2)
    return panel


# ---------------------------------------------------------------------------
# Views.

def user_pad_view(parent, position, name=None, **attrs):
    """A pad's view over its drawing (see the top)."""
    attrs.setdefault("looks", "L_clear")
    return keyboard.view(parent, position, PAD_VIEW, name=name, labels=["messageLabel", "channelLabel"],
                         swatch="colorLabel", swatch_cls=dpe.PAD_COLOR, swatch_looks=dpe.PAD_COLORS, **attrs)


def back_button_view(parent, position="backButton", name=None, **attrs):
    """The back button's view over its drawing ("backButton1" unless
    named)."""
    if position == "back":
        position = "backButton"
    attrs.setdefault("looks", "L_clear")
    return keyboard.view(parent, position, BACK_VIEW, name=name or "backButton1",
                         labels=["messageLabel", "channelLabel"], **attrs)


# ---------------------------------------------------------------------------
# Texts.

add_strings(f"{PAD_EDIT_PANEL}|label", {"LABEL": "Bank %d, Pad %d"})
add_strings(f"{BACK_EDIT_PANEL}|label", {"LABEL": "Back Button"})
for _view in (PAD_VIEW, BACK_VIEW):
    add_strings(f"{_view}|channelLabel", {"LABEL": "CH: %s"})
    add_strings(f"{_view}|messageLabel", {"LABEL": "%s"})

# ---------------------------------------------------------------------------
# Previews.

EDIT_PREVIEW_NAME = "previewUserPadPanels"
VIEW_PREVIEW_NAME = "previewUserPadViews"
CAPTION_H = 16


def _page(cls, filler):
    def build(parent, name, y):
        return filler(looks.panel(parent, name, MARGIN, y, mp.MIN_W, mp.MIN_H, cls=cls, look="L_page"))
    return build


# (name, caption, builder, height): the pad panel on its first page, the
# note and zone pages as their own panels (the tab control opens on "cc"),
# the back-button panel.
_EDIT_ROWS = [
    ("previewPad", "PAD", lambda p, n, y: user_pad_edit_panel(p, n, 0, y), PANEL_H),
    ("previewPadNote", "PAD: NOTE PAGE", _page(PAD_NOTE_PANEL, fill_pad_note), mp.MIN_H),
    ("previewPadZone", "PAD: ZONE PAGE", _page(PAD_ZONE_PANEL, fill_pad_zone), mp.MIN_H),
    ("previewBackButton", "BACK BUTTON", lambda p, n, y: back_button_edit_panel(p, n, 0, y), PANEL_H),
]
EDIT_PREVIEW_H = sum(CAPTION_H + h + GAP for _, _, _, h in _EDIT_ROWS) - GAP


def _edit_preview():
    preview = top("Framework.Panel", EDIT_PREVIEW_NAME, 0, 0, PANEL_W, EDIT_PREVIEW_H, looks="L_window")
    y = 0
    for name, caption, build, h in _EDIT_ROWS:
        looks.label(preview, name + "Caption", MARGIN, y, mp.MIN_W, CAPTION_H, text=caption, style="header")
        build(preview, name, y + CAPTION_H)
        y += CAPTION_H + h + GAP
    return preview


def _view_preview():
    preview = top("Framework.Panel", VIEW_PREVIEW_NAME, 0, 0, keyboard.WIDTH, keyboard.HEIGHT, looks="L_keyboard")
    for n in range(1, 17):
        user_pad_view(preview, f"pad{n}")
    back_button_view(preview)
    return preview


_edit_preview()
_view_preview()
