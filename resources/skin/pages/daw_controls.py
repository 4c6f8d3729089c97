"""The DAW page's own controls: the eleven simple buttons (back, bank, mode
and transport), the channel-mode button, the hot keys, and the knobs and
faders, with their edit panels in the DAW edit-panel host and their views
for the keyboard picture.

Edit panels (in "dawPresetEditor/editPanel", hidden until the host shows
one):
  "dawButtonEditPanel" ("PresetEditor.DawButtonEditPanel"): the header
      "label", "midiChannel", "mode" and "tabControl" with the pages "cc"
      and "program" (its two tab buttons sized 2 x 2: the mode chooses the
      page);
  "channelModeButtonEditPanel" ("PresetEditor.DawChannelModeButtonEditPanel"):
      "label" ("MODE BUTTON") and "mode";
  "hotKeyGroupEditPanel" ("PresetEditor.HotKeyGroupEditPanel"): "label"
      ("HOT KEYS") over "hotkey1" to "hotkey4" ("PresetEditor.HotKeyEditPanel":
      "label", "color", "mode", then in one place "key", "ccNumber" or
      "note" by the mode, and "winModifierKey", "macModifierKey");
  "knobEditPanel" and "sliderEditPanel" ("PresetEditor.KnobDawPresetEditPanel",
      "PresetEditor.SliderDawPresetEditPanel", CONTROLS_PER_BANK 8 and 9):
      "label", "midiChannel", "mode" and the CC panel "cc".

Views ("PresetEditor.DawButton", "PresetEditor.DawKnob",
"PresetEditor.DawSlider"): dawButton_view(), knob_view(), slider_view()
over the drawn controls; the DAW screen places them.

Top-level previews, for skin-render and the tests: "previewDawControlEditPanels"
(every edit panel above) and "previewDawControlViews" (the picture with a
view over each of the eleven buttons, the eight knobs and the nine faders).
"""

import frame
import keyboard
import looks
from pages import mode_panels as mp
from pages import parameter_controls as pc
from skinlib import add_strings, top
from skinlib import items as item_table

DAW_BUTTON_EDIT = "PresetEditor.DawButtonEditPanel"
DAW_BUTTON_TABS = DAW_BUTTON_EDIT + ".TabControl"
DAW_BUTTON_HOLDER = DAW_BUTTON_TABS + ".ButtonHolder"
DAW_BUTTON_PAGES = DAW_BUTTON_TABS + ".PageHolder"
CHANNEL_MODE_EDIT = "PresetEditor.DawChannelModeButtonEditPanel"
HOT_KEY_GROUP = "PresetEditor.HotKeyGroupEditPanel"
HOT_KEY_EDIT = "PresetEditor.HotKeyEditPanel"
KNOB_EDIT = "PresetEditor.KnobDawPresetEditPanel"
SLIDER_EDIT = "PresetEditor.SliderDawPresetEditPanel"
DAW_BUTTON_VIEW = "PresetEditor.DawButton"
KNOB_VIEW = "PresetEditor.DawKnob"
SLIDER_VIEW = "PresetEditor.DawSlider"

MARGIN = 12
GAP = 8
HEADER_H = 20
SELECTOR_Y = MARGIN + HEADER_H + GAP
PAGE_Y = SELECTOR_Y + pc.HEIGHT + 2 * GAP

# ---------------------------------------------------------------------------
# Texts of the selectors this file adds.

HOT_KEY_MODES = ["CC", "Note", "ASCII"]
KEYS = (["Off"] + [str(d) for d in range(10)] + [chr(c) for c in range(ord("a"), ord("z") + 1)] + ["Space"]
        + [f"F{n}" for n in range(1, 13)]
        + ["Back Space", "Return", "Up", "Down", "Left", "Right", "Tab"]
        + list(",.'[]\\/`;-+*=")
        + ["Esc", "Insert", "Home", "Page Up", "Delete", "End", "Page Down"]
        + [f"Num {n}" for n in range(1, 10)] + ["Num 0"])
assert len(KEYS) == 87
WIN_MODIFIERS = ["None", "Shift", "Ctrl", "Win", "Alt ", "Shift + Ctrl", "Shift + Win ", "Shift + Alt",
                 "Ctrl + Win", "Ctrl + Alt", "Win + Alt", "Shift + Ctrl + Win", "Shift + Ctrl + Alt",
                 "Shift + Win + Alt", "Ctrl + Win + Alt"]
MAC_MODIFIERS = ["None", "Shift", "Ctrl", "CMD", "Option", "Shift + Ctrl", "Shift + Command", "Shift + OPT",
                 "Ctrl + CMD", "Ctrl + Option", "CMD + Option", "Shift + Ctrl + CMD", "Shift + Ctrl + Option",
                 "Shift + CMD + Option", "Ctrl + CMD + Option"]

DAW_BUTTON_HEADERS = {
    "LABEL": "",
    "LABEL_BACK_BUTTON": "Back Button",
    "LABEL_LEFT_BANK_BUTTON": "Left Bank Button",
    "LABEL_RIGHT_BANK_BUTTON": "Right Bank Button",
    "LABEL_DAW_PRESET_BUTTON": "Daw Preset Button",
    "LABEL_USER_PRESET_BUTTON": "User Preset Button",
    "LABEL_REWIND_BUTTON": "Rewind Button",
    "LABEL_FAST_FORWARD_BUTTON": "Fast Forward Button",
    "LABEL_LOOP_BUTTON": "Loop Button",
    "LABEL_STOP_BUTTON": "Stop Button",
    "LABEL_PLAY_BUTTON": "Play Button",
    "LABEL_RECORD_BUTTON": "Record Button",
}

MODIFIER_W = 156


# ---------------------------------------------------------------------------
# The DAW button's edit panel.

DAW_BUTTON_W = MARGIN + mp.MIN_W + MARGIN
DAW_BUTTON_H = PAGE_Y + mp.MIN_H + MARGIN


def daw_button_edit_panel(parent, name="dawButtonEditPanel", x=0, y=0, shown_page="cc", tabs_shown=True, **attrs):
    panel = looks.panel(parent, name, x, y, DAW_BUTTON_W, DAW_BUTTON_H, cls=DAW_BUTTON_EDIT, look="L_panel", **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, mp.MIN_W, HEADER_H, style="header")
    pc.channel_selector(panel, MARGIN, SELECTOR_Y)
    pc.combo_of(panel, "mode", "LabeledDawButtonModeSelector", MARGIN + pc.COMBO_W + GAP, SELECTOR_Y)
    tc = looks.panel(panel, "tabControl", MARGIN, PAGE_Y, mp.MIN_W, mp.MIN_H, cls=DAW_BUTTON_TABS, look=None,
                     **({} if tabs_shown else {"IsVisible": False}))
    holder = looks.panel(tc, "buttonHolder", 0, 0, 2, 2, cls=DAW_BUTTON_HOLDER, look=None)
    pages = looks.panel(tc, "pageHolder", 0, 0, mp.MIN_W, mp.MIN_H, cls=DAW_BUTTON_PAGES, look=None)
    for i, (page, text) in enumerate((("cc", "CC"), ("program", "PROGRAM"))):
        params = {"INITIAL_VALUE": "1"} if page == shown_page else None
        looks.button(holder, page, 0, 0, 2, 2, text=text, kind="tab", params=params, TabStop=i)
    mp.cc_panel(pages, 0, 0, mp.MIN_W, mp.MIN_H, **({} if shown_page == "cc" else {"IsVisible": False}))
    mp.program_panel(pages, 0, 0, mp.MIN_W, mp.MIN_H, **({} if shown_page == "program" else {"IsVisible": False}))
    return panel


# ---------------------------------------------------------------------------
# The channel-mode button's edit panel.

CHANNEL_MODE_W = MARGIN + 2 * pc.COMBO_W + MARGIN
CHANNEL_MODE_H = SELECTOR_Y + pc.HEIGHT + MARGIN


def channel_mode_edit_panel(parent, name="channelModeButtonEditPanel", x=0, y=0, **attrs):
    panel = looks.panel(parent, name, x, y, CHANNEL_MODE_W, CHANNEL_MODE_H, cls=CHANNEL_MODE_EDIT, look="L_panel",
                        **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, CHANNEL_MODE_W - 2 * MARGIN, HEADER_H, style="header")
    pc.combo_of(panel, "mode", "LabeledDawChannelButtonMode", MARGIN, SELECTOR_Y)
    return panel


# ---------------------------------------------------------------------------
# The hot keys: four panels in a group.

HOT_KEY_TOP = 4
HOT_KEY_HEADER_H = 16
HOT_KEY_ROW_Y = HOT_KEY_TOP + HOT_KEY_HEADER_H + 4
HOT_KEY_H = HOT_KEY_ROW_Y + pc.HEIGHT + 4
HOT_KEY_W = MARGIN + 2 * pc.COMBO_W + pc.CC_W + 2 * MODIFIER_W + 4 * GAP + MARGIN
GROUP_HEADER_H = MARGIN + HEADER_H
HOT_KEY_GROUP_W = HOT_KEY_W
HOT_KEY_GROUP_H = GROUP_HEADER_H + 4 * HOT_KEY_H + 3 * 4 + MARGIN // 2


def hot_key_edit_panel(parent, name, x, y, shown="key", color=True):
    """One hot key; the key, controller and note share one place (the mode
    shows one of them); the key form shows first, as the keys start (shown:
    "key", "cc" or "note", for the previews; color False hides the colour,
    as for the metronome's key)."""
    def hidden(visible):
        return {} if visible else {"IsVisible": False}

    panel = looks.panel(parent, name, x, y, HOT_KEY_W, HOT_KEY_H, cls=HOT_KEY_EDIT, look="L_page")
    looks.label(panel, "label", MARGIN, HOT_KEY_TOP, HOT_KEY_W - 2 * MARGIN, HOT_KEY_HEADER_H, style="normal")
    x = MARGIN
    pc.labeled_combo(panel, "color", "LabeledPadColorSelector", x, HOT_KEY_ROW_Y, label="COLOR",
                     items=pc.COMBO_CLASSES["LabeledPadColorSelector"][1], label_child="colorNameLabel", rows=14,
                     **hidden(color))
    x += pc.COMBO_W + GAP
    pc.labeled_combo(panel, "mode", "LabeledHotKeyModeSelector", x, HOT_KEY_ROW_Y, label="MODE", items=HOT_KEY_MODES)
    x += pc.COMBO_W + GAP
    pc.labeled_combo(panel, "key", "LabeledKeySelector", x, HOT_KEY_ROW_Y, label="KEY", items=KEYS, rows=12,
                     **hidden(shown == "key"))
    pc.labeled_cc(panel, x, HOT_KEY_ROW_Y, name="ccNumber", **hidden(shown == "cc"))
    pc.labeled_note(panel, x, HOT_KEY_ROW_Y, **hidden(shown == "note"))
    x += pc.CC_W + GAP
    pc.labeled_combo(panel, "winModifierKey", "LabeledWinModifierKeySelector", x, HOT_KEY_ROW_Y, w=MODIFIER_W,
                     label="WIN MOD KEY", items=WIN_MODIFIERS, rows=15, **hidden(shown == "key"))
    x += MODIFIER_W + GAP
    pc.labeled_combo(panel, "macModifierKey", "LabeledMacModifierKeySelector", x, HOT_KEY_ROW_Y, w=MODIFIER_W,
                     label="MAC MOD KEY", items=MAC_MODIFIERS, rows=15, **hidden(shown == "key"))
    return panel


def hot_key_group(parent, name="hotKeyGroupEditPanel", x=0, y=0, forms=(("key", True),) * 4, **attrs):
    group = looks.panel(parent, name, x, y, HOT_KEY_GROUP_W, HOT_KEY_GROUP_H, cls=HOT_KEY_GROUP, look="L_panel",
                        **attrs)
    looks.label(group, "label", MARGIN, MARGIN, HOT_KEY_GROUP_W - 2 * MARGIN, HEADER_H, style="header")
    for n, (shown, color) in enumerate(forms):
        hot_key_edit_panel(group, f"hotkey{n + 1}", 0, GROUP_HEADER_H + n * (HOT_KEY_H + 4), shown, color)
    return group


# ---------------------------------------------------------------------------
# The knob and fader edit panels.

KNOB_W = MARGIN + mp.MIN_W + MARGIN
KNOB_H = PAGE_Y + mp.MIN_H + MARGIN


def knob_edit_panel(parent, name, cls, per_bank, x=0, y=0, **attrs):
    panel = looks.panel(parent, name, x, y, KNOB_W, KNOB_H, cls=cls, look="L_panel",
                        params={"CONTROLS_PER_BANK": str(per_bank)}, **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, mp.MIN_W, HEADER_H, style="header")
    pc.channel_selector(panel, MARGIN, SELECTOR_Y)
    pc.combo_of(panel, "mode", "LabeledDawKnobModeSelector", MARGIN + pc.COMBO_W + GAP, SELECTOR_Y)
    mp.cc_panel(panel, MARGIN, PAGE_Y, mp.MIN_W, mp.MIN_H)
    return panel


# ---------------------------------------------------------------------------
# Views.

def _view(parent, position, cls, name=None, **attrs):
    attrs.setdefault("looks", "L_clear")  # transparent, but its children are drawn
    return keyboard.view(parent, position, cls, name=name, labels=["messageLabel", "channelLabel"], **attrs)


# The eleven buttons: (view name, drawn position).
DAW_BUTTONS = [("backButton1", "backButton"), ("leftBankButton", "leftBankButton"),
               ("rightBankButton", "rightBankButton"), ("dawModeButton", "dawModeButton"),
               ("userPresetModeButton", "userPresetModeButton"), ("rewindButton", "rewindButton"),
               ("forwardButton", "forwardButton"), ("loopButton", "loopButton"), ("stopButton", "stopButton"),
               ("playButton", "playButton"), ("recordButton", "recordButton")]


def daw_button_view(parent, position, name=None, **attrs):
    return _view(parent, position, DAW_BUTTON_VIEW, name=name, **attrs)


def knob_view(parent, position, name=None, **attrs):
    return _view(parent, position, KNOB_VIEW, name=name, **attrs)


def slider_view(parent, position, name=None, **attrs):
    return _view(parent, position, SLIDER_VIEW, name=name, **attrs)


# ---------------------------------------------------------------------------
# Texts.

add_strings(f"{DAW_BUTTON_EDIT}|label", DAW_BUTTON_HEADERS)
add_strings(f"{DAW_BUTTON_PAGES}|cc", {"LABEL": "CC"})
add_strings(f"{DAW_BUTTON_PAGES}|program", {"LABEL": "PROGRAM"})
add_strings(f"{CHANNEL_MODE_EDIT}|label", {"LABEL": "MODE BUTTON"})
add_strings(f"{HOT_KEY_GROUP}|label", {"LABEL": "HOT KEYS"})
add_strings(f"{HOT_KEY_EDIT}|label", {"LABEL": "Pad %d Hot Key", "LABEL_METRONOME": "Metronome Hot Key"})
add_strings(f"{KNOB_EDIT}|label", {"LABEL": "Bank %d Knob %d"})
add_strings(f"{SLIDER_EDIT}|label", {"LABEL": "Bank %d Fader %d"})
for _view_cls in (DAW_BUTTON_VIEW, KNOB_VIEW, SLIDER_VIEW):
    add_strings(f"{_view_cls}|channelLabel", {"LABEL": "CH: %s"})
    add_strings(f"{_view_cls}|messageLabel", {"LABEL": "%s"})

# ---------------------------------------------------------------------------
# The panels in the DAW edit-panel host.

_host = frame.page("dawPresetEditor").child("editPanel")
daw_button_edit_panel(_host, IsVisible=False)
channel_mode_edit_panel(_host, IsVisible=False)
hot_key_group(_host, IsVisible=False)
knob_edit_panel(_host, "knobEditPanel", KNOB_EDIT, 8, IsVisible=False)
knob_edit_panel(_host, "sliderEditPanel", SLIDER_EDIT, 9, IsVisible=False)

# ---------------------------------------------------------------------------
# Previews.

EDIT_PREVIEW_NAME = "previewDawControlEditPanels"
VIEW_PREVIEW_NAME = "previewDawControlViews"


def _edit_preview():
    """Every edit panel: the DAW button panel with its CC page and with the
    pages hidden (the Mackie, HUI and Off modes), the knob and fader panels,
    the channel-mode panel, and the hot keys in the key, CC and note forms
    and as the metronome's key (no colour)."""
    left_w = max(DAW_BUTTON_W, KNOB_W)
    width = max(left_w + GAP + max(KNOB_W, CHANNEL_MODE_W), HOT_KEY_GROUP_W)
    rows_h = 3 * (DAW_BUTTON_H + GAP)
    preview = top("Framework.Panel", EDIT_PREVIEW_NAME, 0, 0, width, rows_h + HOT_KEY_GROUP_H, looks="L_window")
    daw_button_edit_panel(preview, "previewDawButtonCC", 0, 0, shown_page="cc")
    daw_button_edit_panel(preview, "previewDawButtonMackie", left_w + GAP, 0, tabs_shown=False)
    knob_edit_panel(preview, "previewKnob", KNOB_EDIT, 8, 0, DAW_BUTTON_H + GAP)
    knob_edit_panel(preview, "previewSlider", SLIDER_EDIT, 9, left_w + GAP, DAW_BUTTON_H + GAP)
    channel_mode_edit_panel(preview, "previewChannelMode", 0, 2 * (DAW_BUTTON_H + GAP))
    hot_key_group(preview, "previewHotKeys", 0, rows_h,
                  forms=(("key", True), ("cc", True), ("note", True), ("key", False)))
    return preview


def _view_preview():
    preview = top("Framework.Panel", VIEW_PREVIEW_NAME, 0, 0, keyboard.WIDTH, keyboard.HEIGHT, looks="L_keyboard")
    for name, position in DAW_BUTTONS:
        daw_button_view(preview, position, name=name)
    for n in range(1, 9):
        knob_view(preview, f"knob{n}")
    for n in range(1, 10):
        slider_view(preview, f"fader{n}", name=f"slider{n}")
    return preview


_edit_preview()
_view_preview()
