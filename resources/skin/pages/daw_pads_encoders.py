"""The DAW pad's panels and the encoder's panels.

Pad edit panel ("PresetEditor.PadDawPresetEditPanel", the DAW host's
"padEditPanel"): the header "label" ("Bank %d, Pad %d"), the selectors
"mode", "midiChannel", "color1" and "color2", and "tabControl", whose pages
are the mode panels "cc" and "note" of mode_panels.py.  The tab buttons are
hidden: the pad's mode chooses the page, and "Same as Preset" hides the
tab control with the channel and both colours.

Pad view ("PresetEditor.DawPad"): made with dawpad_view() over a pad of the
keyboard picture: the colour strip "colorLabel" (class
"PresetEditor.PadColor", look list "PresetEditor.Pad.Colors": look n is
colour n, look 0 transparent), the summary "messageLabel", the channel
"channelLabel", and the picture's "button", which shows the tool tip.

Encoder edit panels ("PresetEditor.EncoderEditPanel", the user host's
"encoder"; "PresetEditor.DawEncoderEditPanel", the DAW host's
"encoderEditPanel"): a hidden header "label" ("Encoder") and "tabControl"
with the tabs "push" (chosen at the start) and "turn" over the pages
"push" (channel, mode, and a tab control of the "cc" and "program" mode
panels) and "turn" (channel, mode, and the five turn-mode panels).  The
user and DAW forms differ in their mode lists.

Encoder view ("PresetEditor.UserEncoder"): encoder_view() over the drawn
encoder, no labels: its description is its tool tip.

Top-level previews, for skin-render and the tests: "previewPadEncoderEditPanels"
(the pad panel and both encoder panels) and "previewDawPadViews" (the
picture with a view over each pad and the encoder).
"""

import frame
import keyboard
import looks
from pages import mode_panels as mp
from pages import parameter_controls as pc
from skinlib import add_strings, colorizer, fill, look, look_list, top

PAD_EDIT_PANEL = "PresetEditor.PadDawPresetEditPanel"
PAD_TAB_CONTROL = PAD_EDIT_PANEL + ".TabControl"
PAD_VIEW = "PresetEditor.DawPad"
PAD_COLOR = "PresetEditor.PadColor"
PAD_COLORS = "PresetEditor.Pad.Colors"

ENCODER_EDIT_PANEL = "PresetEditor.EncoderEditPanel"
DAW_ENCODER_EDIT_PANEL = "PresetEditor.DawEncoderEditPanel"
PUSH_PANEL = "PresetEditor.EncoderPushEditPanel"
DAW_PUSH_PANEL = "PresetEditor.DawEncoderPushEditPanel"
TURN_PANEL = "PresetEditor.EncoderTurnEditPanel"
DAW_TURN_PANEL = "PresetEditor.DawEncoderTurnEditPanel"
PUSH_TAB_CONTROL = PUSH_PANEL + ".TabControl"
TURN_TAB_CONTROL = TURN_PANEL + ".TabControl"
ENCODER_VIEW = "PresetEditor.UserEncoder"

# Layout (Skin1 pixels).
MARGIN = 12
GAP = 8
HEADER_H = 20
SELECTOR_W = pc.COMBO_W
ROW_STEP = SELECTOR_W + GAP

# ---------------------------------------------------------------------------
# The pad colours: item n of the colour selector is look n of the strip.

PAD_COLOR_ITEMS = pc.COMBO_CLASSES["LabeledPadColorSelector"][1]
_PAD_COLOR_VALUES = {
    "Chartreuse": 0xFF7FFF00, "Green": 0xFF00C853, "Aquamarine": 0xFF7FFFD4, "Cyan": 0xFF00E5FF,
    "Azure": 0xFF0080FF, "Blue": 0xFF2F4BFF, "Violet": 0xFF8F3BFF, "Magenta": 0xFFFF2BFF,
    "Rose": 0xFFFF2B80, "Red": 0xFFFF2B2B, "Orange": 0xFFFF8A00, "Yellow": 0xFFFFE500,
    "White": 0xFFFFFFFF,
}


def _pad_color_looks():
    entries = [look("Transparent")]
    for name in PAD_COLOR_ITEMS[1:]:
        colorizer(f"c_pad{name}", _PAD_COLOR_VALUES[name])
        fill(f"p_pad{name}", f"c_pad{name}")
        entries.append(look(f"SolidColor.{name}", f"p_pad{name}"))
    return look_list(PAD_COLORS, entries)


_pad_color_looks()

# ---------------------------------------------------------------------------
# Selectors of these panels.

DAW_PAD_MODE = "LabeledDawModePadModeSelector"
PAD_COLOR_SELECTOR = "LabeledPadColorSelector"
PUSH_MODES = {
    "user": ("UserPresetEncoderPushModeSelector", ["CC", "Program", "Same As Daw"], "controlNameLabel"),
    "daw": ("DawPresetEncoderPushModeSelector", ["CC", "Program", "Mackie", "Mackie/HUI"], "controlNameLabel"),
}
_TURN_COMMON = ["CC Relative", "CC Cycle", "CC Inc/Dec", "Program Cycle", "Program Inc/Dec"]
TURN_MODES = {
    "user": ("UserPresetEncoderTurnModeSelector", _TURN_COMMON + ["Same As Daw"], "controlName"),
    "daw": ("DawPresetEncoderTurnModeSelector",
            _TURN_COMMON + ["Mackie Up/Down", "Mackie Left/Right", "HUI Up/Down", "HUI Left/Right"],
            "controlNameLabel"),
}


def pad_color_selector(parent, x, y, name):
    """A colour selector; its label is "colorNameLabel" ("COLOR")."""
    return pc.labeled_combo(parent, name, PAD_COLOR_SELECTOR, x, y, SELECTOR_W, "COLOR", PAD_COLOR_ITEMS,
                            label_child="colorNameLabel", rows=14)


def _mode_selector(parent, x, y, modes):
    cls, items, label_child = modes
    return pc.labeled_combo(parent, "mode", cls, x, y, SELECTOR_W, "MODE", items, label_child=label_child,
                            rows=len(items))


# ---------------------------------------------------------------------------
# Mode pages under hidden tab buttons.

def _mode_tabs(parent, x, y, cls, pages, shown_page):
    """A tab control of mode pages: pages is [(name, page class, filler)]."""
    tc = looks.panel(parent, "tabControl", x, y, mp.MIN_W, mp.MIN_H, cls=cls, look=None)
    holder = looks.panel(tc, "buttonHolder", 0, 0, mp.MIN_W, 0, cls=cls + ".ButtonHolder", look=None,
                         IsVisible=False)
    holder_pages = looks.panel(tc, "pageHolder", 0, 0, mp.MIN_W, mp.MIN_H, cls=cls + ".PageHolder", look=None)
    for i, (name, _, _) in enumerate(pages):
        params = {"INITIAL_VALUE": "1"} if name == shown_page else None
        looks.button(holder, name, 0, 0, 0, 0, kind="tab", params=params, TabStop=i)
    for name, page_cls, filler in pages:
        extra = {} if name == shown_page else {"IsVisible": False}
        filler(looks.panel(holder_pages, name, 0, 0, mp.MIN_W, mp.MIN_H, cls=page_cls, look="L_page", **extra))
    return tc


# ---------------------------------------------------------------------------
# The pad edit panel.

PAD_SELECTOR_Y = MARGIN + HEADER_H + GAP
PAD_TABS_Y = PAD_SELECTOR_Y + pc.HEIGHT + 2 * GAP
PAD_PANEL_W = MARGIN + mp.MIN_W + MARGIN
PAD_PANEL_H = PAD_TABS_Y + mp.MIN_H + MARGIN
PAD_PAGES = [("cc", mp.CC_EDIT, mp.fill_cc), ("note", mp.NOTE_EDIT, mp.fill_note)]


def pad_edit_panel(parent, name, x=0, y=0, shown_page="cc", **attrs):
    """A complete pad edit panel (PAD_PANEL_W x PAD_PANEL_H)."""
    panel = looks.panel(parent, name, x, y, PAD_PANEL_W, PAD_PANEL_H, cls=PAD_EDIT_PANEL, look="L_panel",
                        **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, mp.MIN_W, HEADER_H, style="header")
    # The mode leads: "Same as Preset" hides everything after it.
    pc.combo_of(panel, "mode", DAW_PAD_MODE, MARGIN, PAD_SELECTOR_Y)
    pc.channel_selector(panel, MARGIN + ROW_STEP, PAD_SELECTOR_Y)
    pad_color_selector(panel, MARGIN + 2 * ROW_STEP, PAD_SELECTOR_Y, "color1")
    pad_color_selector(panel, MARGIN + 3 * ROW_STEP, PAD_SELECTOR_Y, "color2")
    _mode_tabs(panel, MARGIN, PAD_TABS_Y, PAD_TAB_CONTROL, PAD_PAGES, shown_page)
    return panel


# ---------------------------------------------------------------------------
# The encoder edit panels.

ENCODER_TAB_H = 24
ENCODER_TAB_W = 100
ENCODER_PAGE_W = MARGIN + mp.MIN_W + MARGIN
ENCODER_TABS_Y = MARGIN + pc.HEIGHT + 2 * GAP
ENCODER_PAGE_H = ENCODER_TABS_Y + mp.MIN_H + MARGIN
ENCODER_PANEL_W = ENCODER_PAGE_W
ENCODER_PANEL_H = ENCODER_TAB_H + ENCODER_PAGE_H

PUSH_PAGES = [("cc", mp.CC_EDIT, mp.fill_cc), ("program", mp.PROGRAM_EDIT, mp.fill_program)]
# In mode order (turn mode byte 0 to 4).
TURN_PAGES = [
    ("ccRelative", mp.CC_RELATIVE_EDIT, mp.fill_cc_relative),
    ("ccCycle", mp.CC_CYCLE_EDIT, mp.fill_cc_cycle),
    ("ccIncDec", mp.ENCODER_CC_INC_DEC_EDIT, mp.fill_encoder_cc_inc_dec),
    ("programCycle", mp.PROGRAM_CYCLE_EDIT, mp.fill_program_cycle),
    ("programIncDec", mp.ENCODER_PROGRAM_INC_DEC_EDIT, mp.fill_encoder_program_inc_dec),
]


def fill_push(page, form, shown_page="cc"):
    """The push page: "midiChannel" +0, "mode" +1, "tabControl" ("cc" +2,
    "program" +5)."""
    pc.channel_selector(page, MARGIN, MARGIN)
    _mode_selector(page, MARGIN + ROW_STEP, MARGIN, PUSH_MODES[form])
    _mode_tabs(page, MARGIN, ENCODER_TABS_Y, PUSH_TAB_CONTROL, PUSH_PAGES, shown_page)
    return page


def fill_turn(page, form, shown_page="ccRelative"):
    """The turn page: "midiChannel" +0, "mode" +1, "tabControl" (the five
    turn-mode panels)."""
    pc.channel_selector(page, MARGIN, MARGIN)
    _mode_selector(page, MARGIN + ROW_STEP, MARGIN, TURN_MODES[form])
    _mode_tabs(page, MARGIN, ENCODER_TABS_Y, TURN_TAB_CONTROL, TURN_PAGES, shown_page)
    return page


def encoder_edit_panel(parent, name, form, x=0, y=0, shown_tab="push", **attrs):
    """A complete encoder edit panel (ENCODER_PANEL_W x ENCODER_PANEL_H);
    form: "user" or "daw"."""
    cls = ENCODER_EDIT_PANEL if form == "user" else DAW_ENCODER_EDIT_PANEL
    panel = looks.panel(parent, name, x, y, ENCODER_PANEL_W, ENCODER_PANEL_H, cls=cls, look="L_panel", **attrs)
    looks.label(panel, "label", MARGIN, 0, mp.MIN_W, HEADER_H, style="header", IsVisible=False)
    tabs = [("push", "PUSH"), ("turn", "TURN")]
    if shown_tab == "turn":
        tabs.reverse()
    _, pages = looks.tab_control(
        panel, "tabControl", 0, 0, ENCODER_PANEL_W, ENCODER_PANEL_H, tabs=tabs, cls=cls + ".TabControl",
        button_holder_cls=cls + ".TabControl.ButtonHolder", page_holder_cls=cls + ".TabControl.PageHolder",
        tab_w=ENCODER_TAB_W, tab_h=ENCODER_TAB_H, tab_x=MARGIN,
        page_classes={"push": PUSH_PANEL if form == "user" else DAW_PUSH_PANEL,
                      "turn": TURN_PANEL if form == "user" else DAW_TURN_PANEL})
    fill_push(pages["push"], form)
    fill_turn(pages["turn"], form)
    return panel


# ---------------------------------------------------------------------------
# Views.

def dawpad_view(parent, position, name=None, **attrs):
    """A pad's view over its drawing (see the top)."""
    attrs.setdefault("looks", "L_clear")
    return keyboard.view(parent, position, PAD_VIEW, name=name, labels=["messageLabel", "channelLabel"],
                         swatch="colorLabel", swatch_cls=PAD_COLOR, swatch_looks=PAD_COLORS, **attrs)


def encoder_view(parent, position="encoder", name="encoder1", **attrs):
    """The encoder's view over its drawing: no labels, only the tool tip."""
    attrs.setdefault("looks", "L_clear")
    return keyboard.view(parent, position, ENCODER_VIEW, name=name, **attrs)


# ---------------------------------------------------------------------------
# Texts.

add_strings(f"{PAD_EDIT_PANEL}|label", {"LABEL": "Bank %d, Pad %d"})
add_strings(f"{ENCODER_EDIT_PANEL}|label", {"LABEL": "Encoder"})
add_strings(f"{DAW_ENCODER_EDIT_PANEL}|label", {"LABEL": "Encoder"})
add_strings(f"{PAD_VIEW}|channelLabel", {"LABEL": "CH: %s"})
add_strings(f"{PAD_VIEW}|messageLabel", {"LABEL": "%s"})

# ---------------------------------------------------------------------------
# The panels in the edit-panel hosts.

_DAW_HOST = frame.page("dawPresetEditor").child("editPanel")
_USER_HOST = frame.page("userPresetEditor").child("editPanel")
pad_edit_panel(_DAW_HOST, "padEditPanel", IsVisible=False)
encoder_edit_panel(_DAW_HOST, "encoderEditPanel", "daw", IsVisible=False)
encoder_edit_panel(_USER_HOST, "encoder", "user", IsVisible=False)

# ---------------------------------------------------------------------------
# Previews.

EDIT_PREVIEW_NAME = "previewPadEncoderEditPanels"
VIEW_PREVIEW_NAME = "previewDawPadViews"


def _edit_preview():
    rows = [
        ("previewPad", lambda p, n, y: pad_edit_panel(p, n, 0, y), PAD_PANEL_H),
        ("previewDawEncoder", lambda p, n, y: encoder_edit_panel(p, n, "daw", 0, y), ENCODER_PANEL_H),
        ("previewUserEncoder", lambda p, n, y: encoder_edit_panel(p, n, "user", 0, y), ENCODER_PANEL_H),
        ("previewDawEncoderTurn", lambda p, n, y: encoder_edit_panel(p, n, "daw", 0, y, shown_tab="turn"),
         ENCODER_PANEL_H),
    ]
    height = sum(h for _, _, h in rows) + GAP * (len(rows) - 1)
    width = max(PAD_PANEL_W, ENCODER_PANEL_W)
    preview = top("Framework.Panel", EDIT_PREVIEW_NAME, 0, 0, width, height, looks="L_window")
    y = 0
    for name, build, h in rows:
        build(preview, name, y)
        y += h + GAP
    return preview


def _view_preview():
    preview = top("Framework.Panel", VIEW_PREVIEW_NAME, 0, 0, keyboard.WIDTH, keyboard.HEIGHT, looks="L_keyboard")
    for n in range(1, 17):
        dawpad_view(preview, f"pad{n}")
    encoder_view(preview)
    return preview


_edit_preview()
_view_preview()
