"""The DAW-preset page: the keyboard picture "controlNavigation"
("PresetEditor.DawPresetEditor") with a view over every control of the DAW
preset, the four bank buttons and the hot-key areas; the edit panels of the
host "editPanel" come from daw_controls.py, daw_pads_encoders.py and
button_panels.py (all hidden until the screen shows one).

The screen's children (each group a transparent panel over its drawn
controls, its items the views the screen binds):
  "presetNamePanel"                 over the display;
  "sliderGroupPanel"                "slider1".."slider9" over the faders;
  "channelModeButtonGroupPanel"     "channelModeButton1" over the mode switch;
  "buttonGroupPanel"                "recordGroup", "selectGroup", "muteGroup",
                                    "soloGroup": four rows of "button1".."8",
                                    the first over the fader buttons, the
                                    others in the free rows under them, and
                                    the rows' names "recordLabel" ..
                                    "soloLabel" left of them;
  "clipGroupPanel"                  "clipButton1", "clipButton2";
  "knobGroupPanel"                  "knob1".."knob8";
  "padGroupPanel"                   "pad1".."pad16";
  "hotKeyGroupPanel"                "pads1to4".."pads13to16", "metronome";
  "encoderGroupPanel"               "encoder1";
  "backButtonGroup"                 "backButton1";
  "bankButtonGroupPanel"            "leftBankButton", "rightBankButton";
  "modeButtonGroup"                 "dawModeButton", "userPresetModeButton";
  "transportButtonGroupPanel"       the six transport buttons;
  "bankButtonsPanel"                the radio buttons "bank1".."bank4";
  "labelHotKeys".
"""

import frame
import keyboard
import looks
from pages import button_panels as bp
from pages import daw_controls as dc
from pages import daw_pads_encoders as dpe
from pages import user_panels as up

SCREEN = frame.page("dawPresetEditor").child("controlNavigation")

ROLE_ROWS = [("recordGroup", "REC"), ("selectGroup", "SEL"), ("muteGroup", "MUTE"), ("soloGroup", "SOLO")]


def _union(rects):
    x0 = min(r[0] for r in rects)
    y0 = min(r[1] for r in rects)
    x1 = max(r[0] + r[2] for r in rects)
    y1 = max(r[1] + r[3] for r in rects)
    return (x0, y0, x1 - x0, y1 - y0)


def _group(parent, name, cls, position):
    """A transparent group panel: its look list lets its items be drawn and
    clicked."""
    return keyboard.group(parent, name, cls, position, looks="L_clear")


def _button_row_rects(row):
    return [keyboard.view_rect(keyboard.fader_button_rect(n, row), lines=2, place="on") for n in range(1, 9)]


def fill_screen(screen):
    # The display: the preset's name.
    dx, dy, dw, dh = keyboard.POSITIONS["display"]
    up.preset_name_panel(screen, "presetNamePanel", dx + 8, dy + (dh - up.PRESET_NAME_H) // 2)

    sliders = _group(screen, "sliderGroupPanel", "PresetEditor.DawPresetSliderGroup", "faders")
    for n in range(1, 10):
        dc.slider_view(sliders, f"fader{n}", name=f"slider{n}")

    mode = _group(screen, "channelModeButtonGroupPanel", "PresetEditor.DawChannelModeButtonGroup",
                          "channelModeButton")
    keyboard.view(mode, "channelModeButton", "PresetEditor.DawChannelModeButton", name="channelModeButton1",
                  looks="L_clear")

    legend = keyboard.POSITIONS["faderButtonLegend"]
    buttons = _group(screen, "buttonGroupPanel", "PresetEditor.DawPresetButtonGroup",
                             _union([legend] + [r for row in range(4) for r in _button_row_rects(row)]))
    for row, (name, text) in enumerate(ROLE_ROWS):
        role = _group(buttons, name, "PresetEditor.DawPresetButtonGroupModeGroup",
                              _union(_button_row_rects(row)))
        for n in range(1, 9):
            bp.common_button_view(role, keyboard.fader_button_rect(n, row), name=f"button{n}", place="on")
        # The row's name, left of its first button.
        _, ry, _, rh = _button_row_rects(row)[0]
        looks.label(buttons, name.replace("Group", "Label"),
                    *keyboard.place_in(buttons, (legend[0], ry, legend[2], rh)),
                    text=text, style="secondary", align="right")

    clips = _group(screen, "clipGroupPanel", "PresetEditor.ClipButtonGroup", "clipButtons")
    for n in (1, 2):
        bp.common_button_view(clips, f"clipButton{n}", cls=bp.CLIP_BUTTON_VIEW)

    knobs = _group(screen, "knobGroupPanel", "PresetEditor.DawPresetKnobGroup", "knobs")
    for n in range(1, 9):
        dc.knob_view(knobs, f"knob{n}")

    pads = _group(screen, "padGroupPanel", "PresetEditor.DawPresetPadGroup", "pads")
    for n in range(1, 17):
        dpe.dawpad_view(pads, f"pad{n}")

    # The hot keys: a caption and five buttons in the free area under the pads.
    fx, fy, fw, fh = keyboard.POSITIONS["padFunctions"]
    looks.label(SCREEN, "labelHotKeys", fx, fy, fw, 12, text="HOT KEYS", style="secondary")
    hot = _group(screen, "hotKeyGroupPanel", "PresetEditor.DawHotKeyGroup", (fx, fy + 14, fw, fh - 14))
    gap = 4
    item_w = (fw - 4 * gap) // 5
    for i, name in enumerate(("pads1to4", "pads5to8", "pads9to12", "pads13to16", "metronome")):
        item = looks.panel(hot, name, i * (item_w + gap), 0, item_w, fh - 14, cls="PresetEditor.DawHotKey", look=None)
        looks.button(item, "button", 0, 0, item_w, fh - 14, kind="push", FontSize=7.5,
                     params={"USE_PARENT_TOOLTIP": "True"})

    encoder = _group(screen, "encoderGroupPanel", "PresetEditor.EncoderGroup", "encoder")
    dpe.encoder_view(encoder)

    back = _group(screen, "backButtonGroup", "PresetEditor.DawBackButtonGroup", "backButton")
    dc.daw_button_view(back, "backButton", name="backButton1")
    banks = _group(screen, "bankButtonGroupPanel", "PresetEditor.DawBankButtonGroupPanel", "bankButtons")
    modes = _group(screen, "modeButtonGroup", "PresetEditor.DawPresetModeButtonGroup", "modeButtons")
    transport = _group(screen, "transportButtonGroupPanel", "PresetEditor.DawTransportButtonGroup",
                               "transport")
    for name, position in dc.DAW_BUTTONS[1:]:
        parent = banks if "Bank" in name else modes if "Mode" in name else transport
        dc.daw_button_view(parent, position, name=name)

    # The on-screen bank buttons.
    bx, by, bw, bh = keyboard.POSITIONS["bankSelect"]
    bank_panel = _group(screen, "bankButtonsPanel", "PresetEditor.BankButtonsPanel", "bankSelect")
    bank_w = (bw - 3 * 8) // 4
    for b in range(1, 5):
        params = {"INITIAL_VALUE": "0"} if b == 1 else None
        looks.button(bank_panel, f"bank{b}", (b - 1) * (bank_w + 8), 0, bank_w, bh, text=f"BANK {b}", kind="bank",
                     params=params)


fill_screen(SCREEN)
