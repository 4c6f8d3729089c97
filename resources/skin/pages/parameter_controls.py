"""The small parameter controls the edit panels of both preset pages are
made of: the labelled one-parameter controls ("PresetEditor.Control.
Labeled...") and the note and CC selectors inside them.

Other page files call the builders below to add a complete control, with
every child the program looks up, to one of their panels.  A control's
texts live in the string tables named after its skin class ("CLASS|
controlNameLabel" for its label, "CLASS|comboBox" for its items), so every
control of one class shows the same texts; the builders write them once,
from the tables of this file.

The layout of a labelled control (Skin1 pixels): its label on top
(LABEL_H high), its editing child under it at CONTROL_Y (ROW_H high);
HEIGHT in all.  The CC selector shows the controller's name right of its
number box, the note selector the note and octave names.

Builders (x, y: the control's place in the parent's client area):
    labeled_combo(parent, name, cls, x, y, w=..., label=None, items=None)
    labeled_number(parent, name, cls, x, y, w=..., label=None)
    labeled_toggle(parent, name, cls, x, y, w=..., label=None, text=None)
    labeled_cc(parent, x, y, name="cc", w=...)
    labeled_note(parent, x, y, name="note", w=...)
    channel_selector(parent, x, y, name="midiChannel", w=...)
    button_mode_selector(parent, x, y, name="mode", w=...)
    cycle_type_selector, incdec_type_selector, note_mode_type_selector,
    relative_mode_selector (combo boxes of the mode panels),
    min_selector, max_selector, cc_value_selector, program_selector,
    msb_selector, lsb_selector, on_selector, off_selector (number boxes)
    combo_of(parent, name, cls, x, y, w=...), number_of(...): a labelled
        control of a class listed in COMBO_CLASSES / NUMBER_CLASSES, with
        that class's texts.
Each returns the labelled control (a skinlib.Control).
"""

import looks
import skinlib
from skinlib import add_strings, top
from skinlib import items as item_table

PREFIX = "PresetEditor.Control."
LABEL_H = 14
CONTROL_Y = 16
HEIGHT = CONTROL_Y + looks.ROW_H
COMBO_W = 124
NUMBER_W = 64
CC_W = 196
NOTE_W = 136
# The number box of the selectors; the names sit right of it.
SELECTOR_NUMBER_W = 56
# The note name ("Db") before the octave ("(-2)").
NOTE_NAME_W = 20

CHANNEL_ITEMS = (["Global"] + [f"Channel {n}" for n in range(1, 17)]
                 + [f"Zone {n}" for n in range(1, 5)] + ["Omni"])

BUTTON_MODE_ITEMS = ["CC", "CC Cycle", "CC Inc/Dec", "Program", "Program Cycle", "Program Inc/Dec", "Note",
                     "Mackie", "Mackie/HUI"]

# Combo-box classes: (label, item texts).
COMBO_CLASSES = {
    "LabeledMidiChannelSelector": ("CHAN", CHANNEL_ITEMS),
    "LabeledButtonModeSelector": ("MODE", BUTTON_MODE_ITEMS),
    "LabeledCycleTypeSelector": ("TYPE", ["2 Values", "3 Values", "4 Values"]),
    "LabeledNoteModeTypeSelector": ("TYPE", ["Latch Off", "Latch On"]),
    "LabeledDawButtonModeSelector": ("MODE", ["CC", "Program", "Mackie", "Mackie/HUI", "Off"]),
    "LabeledDawKnobModeSelector": ("MODE", ["CC", "Mackie", "Mackie/HUI"]),
    "LabeledDawModePadModeSelector": ("MODE", ["CC", "Note", "Same as Preset"]),
    "LabeledDawChannelButtonMode": ("MODE", ["Record", "Select", "Mute", "Solo"]),
    "LabeledPadColorSelector": ("COLOR", ["Off", "Chartreuse", "Green", "Aquamarine", "Cyan", "Azure", "Blue",
                                          "Violet", "Magenta", "Rose", "Red", "Orange", "Yellow", "White"]),
    "UserPresetTurnRelativeModeSelector": ("TYPE", ["Left 63, Right 65", "Left 65, Right 63",
                                                     "Left 01, Right 127", "Left 127, Right 01"]),
    "LabeledBackButtonModeSelector": ("MODE", ["CC", "Program", "Same As Daw"]),
}
# The increment/decrement type selector names its label "typeNameLable".
INCDEC_CLASS = "LabeledINCDecTypeSelector"
INCDEC_LABEL_CHILD = "typeNameLable"
INCDEC_ITEMS = ["Increment", "Decrement"]

# Number-box classes: label.
NUMBER_CLASSES = {
    "LabeledMinSelector": "MIN",
    "LabeledMaxSelector": "MAX",
    "LabeledPressedSelector": "PRESS",
    "LabeledReleasedSelector": "RELEASE",
    "LabeledCCValueSelector": "VALUE",
    "LabeledProgramSelector": "PROGRAM",
    "LabeledMSBSelector": "MSB",
    "LabeledLSBSelector": "LSB",
    "LabeledOnSelector": "ON",
    "LabeledOffSelector": "OFF",
}

# The 128 controller names, by number.
_CC_NAMES = {
    0: "Bank Select", 1: "Modulation", 2: "Breath Control", 4: "Foot Control", 5: "Portamento Time",
    6: "Data Entry MSB", 7: "Channel Volume", 8: "Balance", 10: "Pan", 11: "Expression",
    12: "Effects Controller1", 13: "Effects Controller 2", 16: "General Purpose 1", 17: "General Purpose 2",
    18: "General Purpose 3", 19: "General Purpose 4", 32: "Bank Select LSB", 33: "Modulation LSB",
    34: "Breath Control LSB", 36: "Foot Control LSB", 37: "Portamento Time LSB", 38: "Data Entry LSB",
    39: "Channel Volume LSB", 40: "Balance LSB", 42: "Pan LSB", 43: "Expression LSB",
    48: "General Purpose 1 LSB", 49: "General Purpose 2 LSB", 50: "General Purpose 3 LSB",
    51: "General Purpose 4 LSB", 64: "Sustain Pedal", 65: "Portamento", 66: "Sostenuto", 67: "Soft Pedal",
    68: "Legato Pedal", 69: "Hold 2", 70: "Sound Variation", 71: "Resonance", 72: "Release Time",
    73: "Attack Time", 74: "Cutoff Frequency", 80: "General Purpose 5", 81: "General Purpose 6",
    82: "General Purpose 7", 83: "General Purpose 8", 84: "Portamento Control", 88: "Hi-Res Velocity Prefix",
    91: "Effects 1 Depth", 92: "Effects 2 Depth", 93: "Effects 3 Depth", 94: "Effects 4 Depth",
    95: "Effects 5 Depth", 96: "Data Increment", 97: "Data Decrement", 98: "NRPN LSB", 99: "NRPN MSB",
    100: "RPN LSB", 101: "RPN MSB", 120: "All Sounds Off", 121: "Reset All Controllers",
    122: "Local Control On/Off", 123: "All Notes Off", 124: "Omni Mode Off", 125: "Omni Mode On",
    126: "Mono Mode On", 127: "Poly Mode On",
}


def cc_name(number: int) -> str:
    return _CC_NAMES.get(number, f"Controller {number}")


def _cc_table() -> dict[str, str]:
    # The program reads entry n by its place in sorted id order; 66 is
    # written last, as the original resource has it.
    table = {f"TEXT.{n:03d}": cc_name(n) for n in range(128) if n != 66}
    table["TEXT.066"] = cc_name(66)
    return table


NOTE_NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
OCTAVE_NAMES = ["(-2)", "(-1)", "(0)", "(1)", "(2)", "(3)", "(4)", "(5)", "(6)", "(7)", "(8)"]

CC_SELECTOR = "PresetEditor.Control.CCSelector"
NOTE_SELECTOR = "PresetEditor.Control.NoteSelector"

add_strings(f"{CC_SELECTOR}|label", _cc_table())
add_strings(f"{NOTE_SELECTOR}|noteNameLabel", item_table(NOTE_NAMES))
add_strings(f"{NOTE_SELECTOR}|octaveNameLabel", item_table(OCTAVE_NAMES))


def _full(cls: str) -> str:
    return cls if cls.startswith("PresetEditor.") else PREFIX + cls


def _labeled(parent, name, cls, x, y, w, label, label_child="controlNameLabel", **attrs):
    """The one-parameter control and its label; label: its text (None: the
    class's table keeps what another builder wrote)."""
    full = _full(cls)
    control = looks.panel(parent, name, x, y, w, HEIGHT, cls=full, look=None, **attrs)
    looks.label(control, label_child, 0, 0, w, LABEL_H, style="secondary")
    if label is not None:
        add_strings(f"{full}|{label_child}", {"LABEL": label})
    return control


def labeled_combo(parent, name, cls, x, y, w=COMBO_W, label=None, items=None, label_child="controlNameLabel",
                  rows=8, **attrs):
    """A one-parameter control editing by a combo box; items: its item
    texts (the class's table "CLASS|comboBox")."""
    control = _labeled(parent, name, cls, x, y, w, label, label_child, **attrs)
    looks.combo_box(control, "comboBox", 0, CONTROL_Y, w, rows=rows)
    if items:
        add_strings(f"{_full(cls)}|comboBox", item_table(list(items)))
    return control


def labeled_number(parent, name, cls, x, y, w=NUMBER_W, label=None, **attrs):
    """A one-parameter control editing by a number box."""
    control = _labeled(parent, name, cls, x, y, w, label, **attrs)
    looks.numeric_up_down(control, "parameterControl", 0, CONTROL_Y, w)
    return control


def labeled_toggle(parent, name, cls, x, y, w=NUMBER_W, label=None, text=None, **attrs):
    """A one-parameter control editing by a toggle button (0 or 1)."""
    control = _labeled(parent, name, cls, x, y, w, label, **attrs)
    looks.button(control, "parameterControl", 0, CONTROL_Y, w, looks.ROW_H, text=text, kind="toggle")
    return control


def cc_selector(parent, name, x, y, w):
    """The controller number with its name ("numericUpDown", "label")."""
    sel = looks.panel(parent, name, x, y, w, looks.ROW_H, cls=CC_SELECTOR, look=None)
    looks.numeric_up_down(sel, "numericUpDown", 0, 0, SELECTOR_NUMBER_W)
    looks.label(sel, "label", SELECTOR_NUMBER_W + 6, 0, w - SELECTOR_NUMBER_W - 6, looks.ROW_H, style="secondary")
    return sel


def note_selector(parent, name, x, y, w):
    """The note number with its name and octave ("numericUpDown",
    "noteNameLabel", "octaveNameLabel")."""
    sel = looks.panel(parent, name, x, y, w, looks.ROW_H, cls=NOTE_SELECTOR, look=None)
    looks.numeric_up_down(sel, "numericUpDown", 0, 0, SELECTOR_NUMBER_W)
    x = SELECTOR_NUMBER_W + 6
    looks.label(sel, "noteNameLabel", x, 0, NOTE_NAME_W, looks.ROW_H, style="secondary")
    looks.label(sel, "octaveNameLabel", x + NOTE_NAME_W, 0, w - x - NOTE_NAME_W, looks.ROW_H, style="secondary")
    return sel


def labeled_cc(parent, x, y, name="cc", w=CC_W, **attrs):
    control = _labeled(parent, name, "LabeledCCSelector", x, y, w, "CC", **attrs)
    cc_selector(control, "parameterControl", 0, CONTROL_Y, w)
    return control


def labeled_note(parent, x, y, name="note", w=NOTE_W, **attrs):
    control = _labeled(parent, name, "LabeledNoteSelector", x, y, w, "NOTE", **attrs)
    note_selector(control, "parameterControl", 0, CONTROL_Y, w)
    return control


def combo_of(parent, name, cls, x, y, w=COMBO_W, **attrs):
    """A labelled combo box of a class of COMBO_CLASSES (or the
    increment/decrement type), with its texts."""
    if cls == INCDEC_CLASS:
        return labeled_combo(parent, name, cls, x, y, w, "TYPE", INCDEC_ITEMS, label_child=INCDEC_LABEL_CHILD,
                             **attrs)
    label, texts = COMBO_CLASSES[cls]
    return labeled_combo(parent, name, cls, x, y, w, label, texts, **attrs)


def number_of(parent, name, cls, x, y, w=NUMBER_W, **attrs):
    """A labelled number box of a class of NUMBER_CLASSES, with its label."""
    return labeled_number(parent, name, cls, x, y, w, NUMBER_CLASSES[cls], **attrs)


def channel_selector(parent, x, y, name="midiChannel", w=COMBO_W, **attrs):
    return combo_of(parent, name, "LabeledMidiChannelSelector", x, y, w, **attrs)


def button_mode_selector(parent, x, y, name="mode", w=COMBO_W, **attrs):
    return combo_of(parent, name, "LabeledButtonModeSelector", x, y, w, **attrs)


def cycle_type_selector(parent, x, y, name="type", w=COMBO_W, **attrs):
    return combo_of(parent, name, "LabeledCycleTypeSelector", x, y, w, **attrs)


def incdec_type_selector(parent, x, y, name="type", w=COMBO_W, **attrs):
    return combo_of(parent, name, INCDEC_CLASS, x, y, w, **attrs)


def note_mode_type_selector(parent, x, y, name="mode", w=COMBO_W, **attrs):
    return combo_of(parent, name, "LabeledNoteModeTypeSelector", x, y, w, **attrs)


def relative_mode_selector(parent, x, y, name="mode", w=COMBO_W + 16, **attrs):
    return combo_of(parent, name, "UserPresetTurnRelativeModeSelector", x, y, w, **attrs)


def _number_builder(cls, default_name):
    def build(parent, x, y, name=default_name, w=NUMBER_W, **attrs):
        return number_of(parent, name, cls, x, y, w, **attrs)
    build.__name__ = default_name + "_selector"
    return build


min_selector = _number_builder("LabeledMinSelector", "min")
max_selector = _number_builder("LabeledMaxSelector", "max")
cc_value_selector = _number_builder("LabeledCCValueSelector", "ccValue")
program_selector = _number_builder("LabeledProgramSelector", "program")
msb_selector = _number_builder("LabeledMSBSelector", "msb")
lsb_selector = _number_builder("LabeledLSBSelector", "lsb")
on_selector = _number_builder("LabeledOnSelector", "onVelocity")
off_selector = _number_builder("LabeledOffSelector", "offVelocity")


# ---------------------------------------------------------------------------
# A top-level preview of the controls, for skin-render and the tests: one
# control of each form, each a real skin element.
PREVIEW_NAME = "previewParameterControls"
PREVIEW_W, PREVIEW_H = 480, 152

preview = top("Framework.Panel", PREVIEW_NAME, 0, 0, PREVIEW_W, PREVIEW_H, looks="L_panel")
channel_selector(preview, 12, 12)
button_mode_selector(preview, 148, 12)
cycle_type_selector(preview, 284, 12, name="cycleType")
labeled_cc(preview, 12, 56)
labeled_note(preview, 220, 56)
min_selector(preview, 12, 100)
max_selector(preview, 88, 100)
incdec_type_selector(preview, 164, 100, name="incDecType")
labeled_toggle(preview, "latch", "LabeledLatchingSelector", 300, 100, label="LATCH", text="ON")
