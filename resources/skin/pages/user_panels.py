"""The user-preset panels made of labelled controls alone, and the global
settings page.

Panels (each a builder returning the panel, x, y its place in the parent):
    preset_name_panel(parent, name, x, y, cls=PRESET_NAME)
        "PresetEditor.PresetNamePanel": the header "label" ("PRESET NAME")
        over the text box "textBox" (seven characters).
    pitch_bend_panel(parent, name, x, y)
        "PresetEditor.PitchBendUserPresetEditPanel": the header "label"
        ("Pitch Bend") over "midiChannel", "min", "max".
    aftertouch_panel(parent, name, x, y)
        "PresetEditor.KeybedAftertouchEditPanel": "channel", "min", "max"
        (a tab page of the keyboard edit panel; the tab names it).
    tempo_group(parent, name="tempoGroup", x, y)
        "PresetEditor.UserPresetTempoGroup": "clockSourceLabel" over the
        combo box "clockSource" ("Internal", "External"), "tempoLabel" over
        the number box "tempo".
    note_repeat_panel(parent, name="presetNoteRepeat", x, y)
        "PresetEditor.UserPresetNoteRepeatPanel": "latchLabel" over the
        toggle "latchButton", "timeDivisionLabel" over the combo box
        "timeDivisionComboBox" ("1/4" .. "1/32T").
    fill_global(panel)
        the global settings: the header "label" ("GLOBAL SETTINGS") and the
        twelve labelled settings in two columns ("encoderAcceleration"
        hidden, last).  The device view's page "globalPresetEditor" is
        filled with it.

Top-level previews, for skin-render and the tests: "previewUserPanels" (the
small panels) and "previewGlobalSettings" (the global page as a panel of
its own, the size of the page).
"""

import frame
import looks
from pages import parameter_controls as pc
from skinlib import add_strings, top

MARGIN = 12
GAP = 8
HEADER_H = 20

PRESET_NAME = "PresetEditor.PresetNamePanel"
GLOBAL = "PresetEditor.GlobalPresetEditor"
PITCH_BEND = "PresetEditor.PitchBendUserPresetEditPanel"
AFTERTOUCH = "PresetEditor.KeybedAftertouchEditPanel"
TEMPO = "PresetEditor.UserPresetTempoGroup"
NOTE_REPEAT = "PresetEditor.UserPresetNoteRepeatPanel"

# ---------------------------------------------------------------------------
# Preset name.

NAME_W = 100
PRESET_NAME_W, PRESET_NAME_H = NAME_W, pc.HEIGHT


def preset_name_panel(parent, name, x, y, cls=PRESET_NAME, **attrs):
    panel = looks.panel(parent, name, x, y, PRESET_NAME_W, PRESET_NAME_H, cls=cls, look=None, **attrs)
    looks.label(panel, "label", 0, 0, NAME_W, pc.LABEL_H, text="PRESET NAME", style="secondary")
    looks.text_box(panel, "textBox", 0, pc.CONTROL_Y, NAME_W)
    return panel


# ---------------------------------------------------------------------------
# Pitch bend and aftertouch.

WHEEL_ROW_W = pc.COMBO_W + GAP + pc.NUMBER_W + GAP + pc.NUMBER_W
PITCH_BEND_W = MARGIN + WHEEL_ROW_W + MARGIN
PITCH_BEND_H = MARGIN + HEADER_H + GAP + pc.HEIGHT + MARGIN
AFTERTOUCH_W = PITCH_BEND_W
AFTERTOUCH_H = MARGIN + pc.HEIGHT + MARGIN



def _channel_min_max(panel, y, channel_name, channel_cls, channel_label):
    x = MARGIN
    pc.labeled_combo(panel, channel_name, channel_cls, x, y, label=channel_label, items=pc.CHANNEL_ITEMS, rows=12)
    x += pc.COMBO_W + GAP
    pc.min_selector(panel, x, y)
    x += pc.NUMBER_W + GAP
    pc.max_selector(panel, x, y)


def pitch_bend_panel(parent, name, x, y, look="L_page", **attrs):
    panel = looks.panel(parent, name, x, y, PITCH_BEND_W, PITCH_BEND_H, cls=PITCH_BEND, look=look, **attrs)
    looks.label(panel, "label", MARGIN, MARGIN, WHEEL_ROW_W, HEADER_H, text="Pitch Bend", style="header")
    _channel_min_max(panel, MARGIN + HEADER_H + GAP, "midiChannel", "LabeledMidiChannelSelector", "CHAN")
    return panel


def aftertouch_panel(parent, name, x, y, look="L_page", **attrs):
    panel = looks.panel(parent, name, x, y, AFTERTOUCH_W, AFTERTOUCH_H, cls=AFTERTOUCH, look=look, **attrs)
    _channel_min_max(panel, MARGIN, "channel", "LabeledAftertouchChannel", "CHANNEL")
    return panel


# ---------------------------------------------------------------------------
# Tempo and note repeat.

SOURCE_W = 90
TEMPO_W = 72
TEMPO_GROUP_W = SOURCE_W + GAP + TEMPO_W
LATCH_W = 128
LATCH_BUTTON_W = 76
DIVISION_W = 96
NOTE_REPEAT_W = LATCH_W + GAP + DIVISION_W


def tempo_group(parent, x, y, name="tempoGroup", **attrs):
    group = looks.panel(parent, name, x, y, TEMPO_GROUP_W, pc.HEIGHT, cls=TEMPO, look=None, **attrs)
    looks.label(group, "clockSourceLabel", 0, 0, SOURCE_W, pc.LABEL_H, text="SOURCE", style="secondary")
    looks.combo_box(group, "clockSource", 0, pc.CONTROL_Y, SOURCE_W, items=["Internal", "External"])
    x = SOURCE_W + GAP
    looks.label(group, "tempoLabel", x, 0, TEMPO_W, pc.LABEL_H, text="TEMPO", style="secondary")
    looks.numeric_up_down(group, "tempo", x, pc.CONTROL_Y, TEMPO_W)
    return group


TIME_DIVISIONS = ["1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T"]


def note_repeat_panel(parent, x, y, name="presetNoteRepeat", **attrs):
    panel = looks.panel(parent, name, x, y, NOTE_REPEAT_W, pc.HEIGHT, cls=NOTE_REPEAT, look=None, **attrs)
    looks.label(panel, "latchLabel", 0, 0, LATCH_W, pc.LABEL_H, text="NOTE REPEAT LATCH", style="secondary")
    looks.button(panel, "latchButton", 0, pc.CONTROL_Y, LATCH_BUTTON_W, looks.ROW_H, text="LATCH", kind="toggle")
    x = LATCH_W + GAP
    looks.label(panel, "timeDivisionLabel", x, 0, DIVISION_W, pc.LABEL_H, text="TIME DIVISION", style="secondary")
    looks.combo_box(panel, "timeDivisionComboBox", x, pc.CONTROL_Y, DIVISION_W, items=TIME_DIVISIONS)
    return panel


# ---------------------------------------------------------------------------
# Global settings.

SETTING_W = 216
ROW_PITCH = pc.HEIGHT + 12
# (name, class, label, items or None for a number box)
GLOBAL_SETTINGS = [
    ("midiChannel", "LabeledGlobalMidiChannelSelector", "MIDI CHANNEL", [f"Channel {n}" for n in range(1, 17)]),
    ("program", "LabeledProgramSelector", "PROGRAM", None),
    ("programMSB", "LabeledMSBSelector", "MSB", None),
    ("programLSB", "LabeledLSBSelector", "LSB", None),
    ("octave", "LabeledOctaveSelector", "OCTAVE", None),
    ("transpose", "Global.LabeledKeyTranspose", "KEY TRANSPOSE", [str(n) for n in range(-12, 13)]),
    ("keyboardSensitivity", "LabeledKeybedSensitivity", "KEY SENSITIVITY",
     ["Low", "Medium", "High", "Linear", "Fixed 64", "Fixed 100", "Fixed 127"]),
    ("padSensitivity", "LabeledPadSensitivity", "PAD SENSITIVITY",
     ["Low", "Medium", "High", "Linear", "Fixed 64", "Fixed 100", "Fixed 127", "Fixed 64, 127",
      "Fixed 64, 100, 127", "32, 64, 100"]),
    ("chordMode", "LabeledKnobSensitivity", "CHORD MODE", ["Keys", "Pads", "Keys And Pads"]),
    ("midiDinOut", "LabeledMidiDinOut", "MIDI DIN OUT", ["Off", "Keys", "USB", "Keys/USB"]),
    ("operatingSystem", "LabeledOperatingSystemSelector", "OPERATING SYSTEM", ["Win", "Mac"]),
    ("encoderAcceleration", "LabeledEncoderAcceleration", "ENCODER ACCELERATION", ["0", "1", "2", "3"]),
]
HIDDEN_SETTINGS = {"encoderAcceleration"}
# The settings in three framed groups side by side.  The frames are
# drawn behind the settings, which stay the panel's own children (the
# panel finds them by name among its children).
GLOBAL_GROUPS = [
    ("globalMidiGroup", "MIDI", ["midiChannel", "program", "programMSB", "programLSB"]),
    ("globalKeysGroup", "KEYS AND PADS",
     ["octave", "transpose", "keyboardSensitivity", "padSensitivity", "chordMode"]),
    ("globalPortsGroup", "CONNECTION", ["midiDinOut", "operatingSystem", "encoderAcceleration"]),
]
GROUP_PAD = 16
GROUP_TITLE_H = 28
GROUP_W = SETTING_W + 2 * GROUP_PAD
GROUP_GAP = 24
PAGE_MARGIN = 24
GLOBAL_NOTE = "These settings belong to the keyboard itself and apply whichever preset is playing."
GLOBAL_W = frame.PAGE_W
GLOBAL_H = frame.PAGE_H


def fill_global(panel):
    rows = max(sum(1 for n in names if n not in HIDDEN_SETTINGS) for _, _, names in GLOBAL_GROUPS)
    group_h = GROUP_TITLE_H + rows * ROW_PITCH + GROUP_PAD - 12
    groups_w = len(GLOBAL_GROUPS) * GROUP_W + (len(GLOBAL_GROUPS) - 1) * GROUP_GAP
    looks.label(panel, "label", PAGE_MARGIN, PAGE_MARGIN, groups_w, HEADER_H, text="GLOBAL SETTINGS",
                style="header")
    looks.label(panel, "globalNote", PAGE_MARGIN, PAGE_MARGIN + HEADER_H + 4, groups_w, 16,
                text=GLOBAL_NOTE, style="secondary")
    top_y = PAGE_MARGIN + HEADER_H + 4 + 16 + 16
    place = {}
    for g, (group_name, title, names) in enumerate(GLOBAL_GROUPS):
        x = PAGE_MARGIN + g * (GROUP_W + GROUP_GAP)
        looks.group(panel, group_name, x, top_y, GROUP_W, group_h, title=title)
        row = 0
        for name in names:
            place[name] = (x + GROUP_PAD, top_y + GROUP_TITLE_H + row * ROW_PITCH)
            if name not in HIDDEN_SETTINGS:
                row += 1
    # The settings follow in the panel's own order, which is also the Tab order.
    for name, cls, label, texts in GLOBAL_SETTINGS:
        x, y = place[name]
        attrs = {"IsVisible": False} if name in HIDDEN_SETTINGS else {}
        if texts is None:
            pc.labeled_number(panel, name, cls, x, y, w=SETTING_W, label=label, **attrs)
        else:
            pc.labeled_combo(panel, name, cls, x, y, w=SETTING_W, label=label, items=texts,
                             rows=min(len(texts), 12), **attrs)
    return panel


fill_global(frame.page("globalPresetEditor"))

# ---------------------------------------------------------------------------
# Previews.

PREVIEW_NAME = "previewUserPanels"
GLOBAL_PREVIEW_NAME = "previewGlobalSettings"


def _preview():
    w = MARGIN + max(PITCH_BEND_W, PRESET_NAME_W + GAP + TEMPO_GROUP_W + GAP + NOTE_REPEAT_W) + MARGIN
    h = MARGIN + pc.HEIGHT + GAP + PITCH_BEND_H + GAP + AFTERTOUCH_H + MARGIN
    preview = top("Framework.Panel", PREVIEW_NAME, 0, 0, w, h, looks="L_panel")
    x = MARGIN
    preset_name_panel(preview, "presetName", x, MARGIN)
    x += PRESET_NAME_W + GAP
    tempo_group(preview, x, MARGIN)
    x += TEMPO_GROUP_W + GAP
    note_repeat_panel(preview, x, MARGIN)
    y = MARGIN + pc.HEIGHT + GAP
    pitch_bend_panel(preview, "pitchBendWheel", MARGIN, y)
    y += PITCH_BEND_H + GAP
    aftertouch_panel(preview, "aftertouch", MARGIN, y)
    return preview


def _global_preview():
    panel = top(GLOBAL, GLOBAL_PREVIEW_NAME, 0, 0, GLOBAL_W, GLOBAL_H, looks="L_page")
    return fill_global(panel)


_preview()
_global_preview()
