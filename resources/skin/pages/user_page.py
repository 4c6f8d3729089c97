"""The user-preset page: the keyboard picture with its views ("controlNavigation",
"PresetEditor.UserPresetEditor") and the edit-panel host under it ("editPanel",
"PresetEditor.UserPresetEditPanel").

Picture (the screen), each group a transparent panel over its drawn
controls of keyboard.py:
  "presetName" over the display; "sliderGroup" slider1..slider9 and
  "knobGroup" knob1..knob8 ("PresetEditor.UserSlider", "PresetEditor.UserKnob":
  "ccLabel", "channelLabel"); "buttonGroup" button1..button8 and "clipGroup"
  clipButton1, clipButton2 (the common button views); "padGroup" pad1..pad16;
  "encoderGroup" encoder1; "backButtonGroup" backButton1; "keyboardGroup"
  keyboard1 (the keys); "wheelGroup" wheel (both wheels); "sustainGroup"
  sustain1; "bankButtons" (the label "labelBankSelect" and the radio buttons
  bank1..bank4) in the free row under the pads; "tempoGroup" and
  "presetNoteRepeat" in the row below it.  Every view's "button" is the
  clickable picture and its selection mark.

Host: its ten children, one shown at a time ("encoder", "button" and
"clipButton" come from the pad/encoder and button page files): "wheels"
(the pitch-bend panel "pitchBendWheel" and the mod-wheel panel "modWheel"),
"sustain", "slider", "knob", "pad", "backButton", "keyboard" (a tab control
"tabControl" with the pages arp, chord, scale, aftertouch, zone1..zone4).

The pad views, the pad and back-button edit panels and the back-button view
come from user_pads.py, the keyboard pages other than "aftertouch" from
user_keyboard.py.

Top-level previews, for skin-render: "previewUserPageEditPanels" (the wheels,
sustain, fader, knob and mod-wheel panels) and "previewUserPage" (the picture
with every view).
"""

import frame
import keyboard
import looks
from pages import button_panels as bp
from pages import daw_pads_encoders as dpe
from pages import mode_panels as mp
from pages import parameter_controls as pc
from pages import user_keyboard
from pages import user_pads
from pages import user_panels as up
from skinlib import add_strings, top

SCREEN = "PresetEditor.UserPresetEditor"
KNOB_EDIT = "PresetEditor.KnobUserPresetEditPanel"
SLIDER_EDIT = "PresetEditor.SliderUserPresetEditPanel"
MOD_WHEEL_EDIT = "PresetEditor.ModWheelUserPresetEditPanel"
SUSTAIN_EDIT = "PresetEditor.SustainUserPresetEditPanel"
WHEELS_EDIT = "PresetEditor.WheelsUserPresetEditPanel"
PAD_EDIT = "PresetEditor.PadUserPresetEditPanel"
BACK_BUTTON_EDIT = "PresetEditor.BackButtonUserPresetEditPanel"
KEYBOARD_EDIT = "PresetEditor.KeyboardUserPresetEditPanel"
KEYBOARD_TABS = KEYBOARD_EDIT + ".TabControl"
KNOB_VIEW = "PresetEditor.UserKnob"
SLIDER_VIEW = "PresetEditor.UserSlider"
SUSTAIN_VIEW = "PresetEditor.UserSustain"
PAD_VIEW = "PresetEditor.UserPad"
BACK_BUTTON_VIEW = "PresetEditor.UserBackButton"
KEYBOARD_VIEW = "PresetEditor.UserKeyboard"
WHEEL_VIEW = "PresetEditor.UserWheelButton"

MARGIN = 12
GAP = 8
HEADER_H = 20
SELECTOR_Y = MARGIN + HEADER_H + GAP
PAGE_Y = SELECTOR_Y + pc.HEIGHT + GAP

# ---------------------------------------------------------------------------
# Edit panels.

KNOB_W = MARGIN + mp.MIN_W + MARGIN
KNOB_H = PAGE_Y + mp.MIN_H + MARGIN


def knob_edit_panel(parent, name, cls, x=0, y=0, per_bank=None, look="L_panel", **attrs):
    """A knob, fader or mod-wheel panel: the header "label", "midiChannel"
    and the CC panel "cc".  Only the fader panel names its bank size."""
    params = {"CONTROLS_PER_BANK": str(per_bank)} if per_bank else None
    panel = looks.panel(parent, name, x, y, KNOB_W, KNOB_H, cls=cls, look=look, params=params, **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, mp.MIN_W, HEADER_H, style="header")
    pc.channel_selector(panel, MARGIN, SELECTOR_Y)
    mp.cc_panel(panel, MARGIN, PAGE_Y, mp.MIN_W, mp.MIN_H)
    return panel


SUSTAIN_ROW_W = pc.COMBO_W + GAP + pc.CC_W + 2 * (GAP + pc.NUMBER_W) + GAP + pc.NUMBER_W
SUSTAIN_W = MARGIN + SUSTAIN_ROW_W + MARGIN
SUSTAIN_H = SELECTOR_Y + pc.HEIGHT + MARGIN


def sustain_edit_panel(parent, name="sustain", x=0, y=0, **attrs):
    """The pedal: "label", "midiChannel", "cc", "pressed", "released",
    "latch" (a check box)."""
    panel = looks.panel(parent, name, x, y, SUSTAIN_W, SUSTAIN_H, cls=SUSTAIN_EDIT, look="L_panel", **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, SUSTAIN_ROW_W, HEADER_H, style="header")
    x = MARGIN
    pc.channel_selector(panel, x, SELECTOR_Y)
    x += pc.COMBO_W + GAP
    pc.labeled_cc(panel, x, SELECTOR_Y)
    x += pc.CC_W + GAP
    pc.number_of(panel, "pressed", "LabeledPressedSelector", x, SELECTOR_Y)
    x += pc.NUMBER_W + GAP
    pc.number_of(panel, "released", "LabeledReleasedSelector", x, SELECTOR_Y)
    x += pc.NUMBER_W + GAP
    latch = pc._labeled(panel, "latch", "LabeledLatchingSelector", x, SELECTOR_Y, pc.NUMBER_W, "LATCH")
    looks.button(latch, "parameterControl", 0, pc.CONTROL_Y, looks.ROW_H, looks.ROW_H, kind="check")
    return panel


WHEELS_W = MARGIN + up.PITCH_BEND_W + GAP + KNOB_W + MARGIN
WHEELS_H = MARGIN + max(up.PITCH_BEND_H, KNOB_H) + MARGIN


def wheels_edit_panel(parent, name="wheels", x=0, y=0, **attrs):
    """The two wheels side by side: "pitchBendWheel" and "modWheel"."""
    panel = looks.panel(parent, name, x, y, WHEELS_W, WHEELS_H, cls=WHEELS_EDIT, look="L_panel", **attrs)
    up.pitch_bend_panel(panel, "pitchBendWheel", MARGIN, MARGIN, look=None)
    knob_edit_panel(panel, "modWheel", MOD_WHEEL_EDIT, MARGIN + up.PITCH_BEND_W + GAP, MARGIN, look=None)
    return panel


# (name, tab text, page class)
KEYBOARD_PAGES = [("arp", "ARP", "PresetEditor.ArpUserPresetEditPanel"),
                  ("chord", "CHORD", "PresetEditor.ChordModeUserPresetEditPanel"),
                  ("scale", "SCALE", "PresetEditor.ScaleModeUserPresetEditPanel"),
                  ("aftertouch", "Aftertouch", up.AFTERTOUCH),
                  ("zone1", "ZONE 1", "PresetEditor.KeyboardZoneUserPresetEditPanel"),
                  ("zone2", "ZONE 2", "PresetEditor.KeyboardZoneUserPresetEditPanel"),
                  ("zone3", "ZONE 3", "PresetEditor.KeyboardZoneUserPresetEditPanel"),
                  ("zone4", "ZONE 4", "PresetEditor.KeyboardZoneUserPresetEditPanel")]
KEYBOARD_TAB_W = 112
KEYBOARD_TAB_H = 24
KEYBOARD_W = frame.PAGE_W - 2 * MARGIN
KEYBOARD_H = frame.EDIT_H - 2 * MARGIN


def keyboard_edit_panel(parent, name="keyboard", x=0, y=0, **attrs):
    """The keys' settings: "tabControl" with the eight pages; the aftertouch
    page holds "channel", "min" and "max"."""
    panel = looks.panel(parent, name, x, y, KEYBOARD_W, KEYBOARD_H, cls=KEYBOARD_EDIT, look="L_panel", **attrs)
    _, pages = looks.tab_control(
        panel, "tabControl", 0, 0, KEYBOARD_W, KEYBOARD_H, tabs=[(n, t) for n, t, _ in KEYBOARD_PAGES],
        cls=KEYBOARD_TABS, button_holder_cls=KEYBOARD_TABS + ".ButtonHolder",
        page_holder_cls=KEYBOARD_TABS + ".PageHolder", tab_w=KEYBOARD_TAB_W, tab_h=KEYBOARD_TAB_H, tab_x=MARGIN,
        page_classes={n: c for n, _, c in KEYBOARD_PAGES})
    user_keyboard.fill_aftertouch(pages["aftertouch"])
    user_keyboard.fill_keyboard_pages({n: p for n, p in pages.items() if n != "aftertouch"})
    return panel


# ---------------------------------------------------------------------------
# Views.

def _clear(attrs):
    attrs.setdefault("looks", "L_clear")  # transparent, but its children are drawn
    return attrs


def knob_view(parent, position, name=None, **attrs):
    return keyboard.view(parent, position, KNOB_VIEW, name=name, labels=["ccLabel", "channelLabel"], **_clear(attrs))


def slider_view(parent, position, name=None, **attrs):
    return keyboard.view(parent, position, SLIDER_VIEW, name=name, labels=["ccLabel", "channelLabel"],
                         **_clear(attrs))


def sustain_view(parent, position="sustain", name="sustain1", **attrs):
    return keyboard.view(parent, position, SUSTAIN_VIEW, name=name, **_clear(attrs))


BANK_LABEL_W = 84
BANK_W = 64


def fill_screen(screen):
    """The picture's children (see the top)."""
    x, y, w, h = keyboard.POSITIONS["display"]
    up.preset_name_panel(screen, "presetName", x + MARGIN, y + (h - up.PRESET_NAME_H) // 2)

    group = keyboard.group(screen, "sliderGroup", "PresetEditor.UserPresetSliderGroup", "faders", looks="L_clear")
    for n in range(1, 10):
        slider_view(group, f"fader{n}", name=f"slider{n}")
    group = keyboard.group(screen, "buttonGroup", "PresetEditor.UserPresetButtonGroup", "faderButtons",
                           looks="L_clear")
    for n in range(1, 9):
        bp.common_button_view(group, f"faderButton{n}", name=f"button{n}")
    group = keyboard.group(screen, "knobGroup", "PresetEditor.UserPresetKnobGroup", "knobs", looks="L_clear")
    for n in range(1, 9):
        knob_view(group, f"knob{n}")
    group = keyboard.group(screen, "padGroup", "PresetEditor.UserPresetPadGroup", "pads", looks="L_clear")
    for n in range(1, 17):
        user_pads.user_pad_view(group, f"pad{n}")
    group = keyboard.group(screen, "encoderGroup", "PresetEditor.EncoderGroup", "encoder", looks="L_clear")
    dpe.encoder_view(group)
    group = keyboard.group(screen, "backButtonGroup", "PresetEditor.UserPresetBackButtonGroup", "backButton",
                           looks="L_clear")
    user_pads.back_button_view(group)
    group = keyboard.group(screen, "keyboardGroup", "PresetEditor.UserKeyboardGroup", "keybed", looks="L_clear")
    keyboard.view(group, "keybed", KEYBOARD_VIEW, name="keyboard1", looks="L_clear")
    group = keyboard.group(screen, "wheelGroup", "PresetEditor.UserWheelGroup", "wheels", looks="L_clear")
    keyboard.view(group, keyboard.drawn_extent(*keyboard.GROUPS["wheels"]), WHEEL_VIEW, name="wheel", labels=[], looks="L_clear")
    group = keyboard.group(screen, "sustainGroup", "PresetEditor.UserSustainGroup", "sustain", looks="L_clear")
    sustain_view(group)
    group = keyboard.group(screen, "clipGroup", "PresetEditor.ClipButtonGroup", "clipButtons", looks="L_clear")
    for n in (1, 2):
        bp.common_button_view(group, f"clipButton{n}", cls=bp.CLIP_BUTTON_VIEW)

    bx, by, bw, bh = keyboard.POSITIONS["bankSelect"]
    banks = looks.panel(screen, "bankButtons", bx, by, bw, bh, cls="PresetEditor.BankButtonsPanel", look=None)
    looks.label(banks, "labelBankSelect", 0, 0, BANK_LABEL_W, bh, text="BANK SELECT", style="secondary")
    for n in range(1, 5):
        params = {"INITIAL_VALUE": "0"} if n == 1 else None
        looks.button(banks, f"bank{n}", BANK_LABEL_W + (n - 1) * (BANK_W + 4), 0, BANK_W, bh, text=f"BANK {n}",
                     kind="bank", params=params, TabStop=n - 1)

    fx, fy, fw, fh = keyboard.POSITIONS["padFunctions"]
    up.tempo_group(screen, fx, fy + (fh - pc.HEIGHT) // 2)
    up.note_repeat_panel(screen, fx + up.TEMPO_GROUP_W + GAP, fy + (fh - pc.HEIGHT) // 2)
    return screen


def fill_host(host):
    """The host's children this file makes, hidden until the screen shows one."""
    wheels_edit_panel(host, "wheels", MARGIN, MARGIN, IsVisible=False)
    sustain_edit_panel(host, "sustain", MARGIN, MARGIN, IsVisible=False)
    knob_edit_panel(host, "slider", SLIDER_EDIT, MARGIN, MARGIN, per_bank=9, IsVisible=False)
    knob_edit_panel(host, "knob", KNOB_EDIT, MARGIN, MARGIN, IsVisible=False)
    user_pads.user_pad_edit_panel(host, "pad", MARGIN, MARGIN, IsVisible=False)
    user_pads.back_button_edit_panel(host, "backButton", MARGIN, MARGIN, IsVisible=False)
    keyboard_edit_panel(host, "keyboard", MARGIN, MARGIN, IsVisible=False)
    return host


# ---------------------------------------------------------------------------
# Texts.

add_strings(f"{KNOB_EDIT}|label", {"LABEL": "Bank %d Knob %d"})
add_strings(f"{SLIDER_EDIT}|label", {"LABEL": "Bank %d Fader %d"})
add_strings(f"{MOD_WHEEL_EDIT}|label", {"LABEL": "Mod Wheel"})
add_strings(f"{SUSTAIN_EDIT}|label", {"LABEL": "Sustain"})
for _view_cls in (KNOB_VIEW, SLIDER_VIEW):
    add_strings(f"{_view_cls}|ccLabel", {"LABEL": "CC: %d"})
    add_strings(f"{_view_cls}|channelLabel", {"LABEL": "CH: %s"})

# ---------------------------------------------------------------------------
# The page.

_PAGE = frame.page("userPresetEditor")
fill_host(_PAGE.child("editPanel"))
fill_screen(_PAGE.child("controlNavigation"))

# ---------------------------------------------------------------------------
# Previews.

EDIT_PREVIEW_NAME = "previewUserPageEditPanels"
VIEW_PREVIEW_NAME = "previewUserPage"


def _edit_preview():
    width = max(WHEELS_W, SUSTAIN_W, 2 * KNOB_W + GAP)
    height = WHEELS_H + GAP + SUSTAIN_H + GAP + KNOB_H
    preview = top("Framework.Panel", EDIT_PREVIEW_NAME, 0, 0, width, height, looks="L_window")
    wheels_edit_panel(preview, "previewWheels", 0, 0)
    sustain_edit_panel(preview, "previewSustain", 0, WHEELS_H + GAP)
    y = WHEELS_H + GAP + SUSTAIN_H + GAP
    knob_edit_panel(preview, "previewSlider", SLIDER_EDIT, 0, y, per_bank=9)
    knob_edit_panel(preview, "previewKnob", KNOB_EDIT, KNOB_W + GAP, y)
    return preview


def _view_preview():
    preview = top("Framework.Panel", VIEW_PREVIEW_NAME, 0, 0, keyboard.WIDTH, keyboard.HEIGHT, looks="L_keyboard")
    return fill_screen(preview)


_edit_preview()
_view_preview()
