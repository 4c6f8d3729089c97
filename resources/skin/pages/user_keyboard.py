"""The keyboard pages of the user preset's keyboard edit panel: the
arpeggiator with its sixteen steps, chord mode, scale mode and the four
keyboard zones.

The user page makes the keyboard edit panel's tab control with one page per
tab (each page of its panel class) and hands them here:
    fill_keyboard_pages(tab_pages)
        tab_pages: {page name: page control}; fills "arp", "chord", "scale"
        and "zone1".."zone4" (other pages are left alone).  Each page must
        be of its class (ARP, CHORD, SCALE, ZONE below).
The page builders, for a page control of the right class:
    fill_arp(page), fill_chord(page), fill_scale(page), fill_zone(page)

Each page's settings are its direct children (the panels find them by
name); the framed groups are drawn behind them.  The first and last note
("startNote", "endNote") are keyboard-key selectors the panels relabel
"FIRST" and "LAST"; the chord's six notes are chord-note selectors.

Top-level preview, for skin-render and the tests: "previewUserKeyboardPages"
with the pages "arp" and "chord" (PAGE_W x PAGE_H, the room the keyboard
edit panel gives a page), "scale", "zone1", "zone2" and "zone3" (half as
wide).
"""

import looks
import skinlib
from pages import parameter_controls as pc
from skinlib import Docked, add_strings, look_list, top

ARP = "PresetEditor.ArpUserPresetEditPanel"
ARP_STEPS = "PresetEditor.ArpUserArpEditPanel"
ARP_STEP = "PresetEditor.ArpStepEditPanel"
ARP_BUTTON = "PresetEditor.MultiStateButton.ArpButton"
CHORD = "PresetEditor.ChordModeUserPresetEditPanel"
SCALE = "PresetEditor.ScaleModeUserPresetEditPanel"
ZONE = "PresetEditor.KeyboardZoneUserPresetEditPanel"
KEY_SELECTOR = "LabeledKeyboardKeySelector"
CHORD_NOTE = "LabeledChordNoteSelector"

PAGE_CLASSES = {"arp": ARP, "chord": CHORD, "scale": SCALE,
                "zone1": ZONE, "zone2": ZONE, "zone3": ZONE, "zone4": ZONE}

# The room a page has: the keyboard edit panel less its margins and tabs.
PAGE_W, PAGE_H = 1176, 327
MARGIN = 12
GROUP_PAD = 16
GROUP_TITLE_H = 28
COLUMN_W = pc.COMBO_W
COLUMN_PITCH = COLUMN_W + GROUP_PAD
ROW_PITCH = pc.HEIGHT + 12

# ---------------------------------------------------------------------------
# Texts.

NOTE_NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
KEY_NAMES = [f"{n} ({o})" for o in range(1, 5) for n in NOTE_NAMES] + ["C (5)"]
assert len(KEY_NAMES) == 49

add_strings(f"{pc.PREFIX}{KEY_SELECTOR}|controlNameLabel",
            {"LABEL": "KEY", "LABEL_START_NOTE": "FIRST", "LABEL_END_NOTE": "LAST"})
add_strings(f"{pc.PREFIX}{KEY_SELECTOR}|comboBox", skinlib.items(KEY_NAMES))


def _chord_note_items() -> dict[str, str]:
    # The program reads the items in sorted id order; the table lists
    # ITEM.28 and ITEM.29 after ITEM.48, so a reader that took them in
    # written order would show the wrong keys.
    table = skinlib.items(["Off"] + KEY_NAMES)
    moved = {k: table.pop(k) for k in ("ITEM.28", "ITEM.29")}
    last = table.pop("ITEM.49")
    table.update(moved)
    table["ITEM.49"] = last
    return table


add_strings(f"{pc.PREFIX}{CHORD_NOTE}|controlNameLabel", {"LABEL": "NOTE"})
add_strings(f"{pc.PREFIX}{CHORD_NOTE}|comboBox", _chord_note_items())

# (class, label, items or None)
COMBOS = {
    "LabeledArpSplitSelector": ("SPLIT", ["Off", "On"]),
    "LabeledArpOctaveSelector": ("OCTAVE", ["0", "1", "2", "3"]),
    "LabeledArpTypeSelector": ("TYPE", ["Up", "Down", "Inclusive", "Exclusive", "Order", "Random", "Chord"]),
    "LabeledArpSwingSelector": ("SWING", ["50%", "55%", "57%", "59%", "61%", "64%", "66%", "75%"]),
    "LabeledRootNoteSelector": ("ROOT", NOTE_NAMES),
    "LabeledChordModeSelector": ("MODE", ["Smart", "Custom"]),
    "LabeledChordSmartScaleSelector": ("SCALE", ["Major", "Minor"]),
    "LabeledChordVoicingsSelector": ("VOICES", ["1,3,5", "1,3,7", "1,3,5,7", "1,5,9", "1,5,12", "3,5,1", "5,1,3",
                                                "Random"]),
    "LabeledScaleModeScaleSelector": ("SCALE", ["Chromatic", "Major", "Dorian", "Phrygian", "Lydian", "Mixolydian",
                                                "Minor", "Locrian", "Minor Melodic", "Minor Harmonic",
                                                "Pentatonic Major", "Pentatonic Minor", "Blues", "Altered Dominant",
                                                "Diminished Whole Half", "Whole Tone"]),
}
TOGGLES = {
    "LabeledArpOnOffSelector": "ON/OFF",
    "LabeledArpLatchSelector": "LATCH",
    "LabeledChordOnOffSelector": "ON/OFF",
    "ScaleOnOffUserPresetEditPanel": "ON/OFF",
    "LabeledZoneEnabledSelector": "ENABLED",
}
NUMBERS = {
    "LabeledArpGateSelector": "GATE",
    "LabeledProgramSelector": "PROGRAM",
    "LabeledMSBSelector": "MSB",
    "LabeledLSBSelector": "LSB",
    "LabeledOctaveSelector": "OCTAVE",
    "LabeledTransposeSelector": "TRANSPOSE",
}

add_strings(f"{ARP_STEP}|label", {"LABEL": "%d"})

# ---------------------------------------------------------------------------
# The step's three-state button: off (raised, an empty square), on (accent,
# a filled square) and tied (accent, the filled square with a bar running
# out of its right edge, towards the next step).  The glyph tells the state
# apart without its fill.

STEP_COUNT = 16
STEP_W = 44
STEP_PITCH = 50
STEP_LABEL_H = 14
STEP_SLIDER_H = 156
STEP_SLIDER_W = 20
STEP_H = STEP_LABEL_H + 4 + STEP_SLIDER_H + 6 + looks.BUTTON_H

_STATES = ("n", "h", "p", "fn", "fh", "fp", "d")
# The glyph's square, centred on the step's button ("Skin1" pixels).
_GLYPH = 8
_GLYPH_X = (STEP_W - _GLYPH) // 2
_GLYPH_Y = (looks.BUTTON_H - _GLYPH) // 2


def _empty_square(part: str) -> list:
    x, y, g = _GLYPH_X, _GLYPH_Y, _GLYPH
    return [Docked(part, left=x, top=y, width=g, height=1), Docked(part, left=x, top=y + g - 1, width=g, height=1),
            Docked(part, left=x, top=y, width=1, height=g), Docked(part, left=x + g - 1, top=y, width=1, height=g)]


def _full_square(part: str) -> Docked:
    return Docked(part, left=_GLYPH_X, top=_GLYPH_Y, width=_GLYPH, height=_GLYPH)


def _step_look(state: str, s: str) -> str:
    """state: "off", "on" or "tie"; s one of _STATES."""
    name = f"lk_arp_{state}_{s}"
    if name in skinlib.looks:
        return name
    focus = s.startswith("f")
    if state == "off":
        if s == "d":
            body, edge, glyph = "p_raised_disabled", "p_rule_disabled", "p_disabled"
        else:
            body = {"n": "p_raised", "h": "p_hover", "p": "p_pressed"}[s[-1]]
            edge, glyph = ("p_accent" if focus else "p_rule"), "p_text"
        return skinlib.look(name, client=body, docked=skinlib.frame(edge) + _empty_square(glyph))
    if s == "d":
        body, glyph = "p_accent_disabled", "p_secondary"
    else:
        body = {"n": "p_accent", "h": "p_accent_hover", "p": "p_accent_pressed"}[s[-1]]
        glyph = "p_white"
    docked = [_full_square(glyph)]
    if state == "tie":
        docked.append(Docked(glyph, left=_GLYPH_X + _GLYPH, right=0, top=_GLYPH_Y + 2, height=_GLYPH - 4))
    if focus:
        docked += skinlib.frame("p_white")
    return skinlib.look(name, client=body, docked=docked)


ARP_BUTTON_LOOKS = look_list("L_arp_step", [_step_look(state, s) for state in ("off", "on", "tie") for s in _STATES])

# ---------------------------------------------------------------------------
# Controls.


def _full(cls: str) -> str:
    return pc.PREFIX + cls


def _combo(page, name, cls, x, y, w=COLUMN_W, **attrs):
    label, texts = COMBOS[cls]
    return pc.labeled_combo(page, name, cls, x, y, w=w, label=label, items=texts, rows=min(len(texts), 12),
                            **attrs)


def _toggle(page, name, cls, x, y, **attrs):
    return pc.labeled_toggle(page, name, cls, x, y, w=pc.NUMBER_W, label=TOGGLES[cls], text="ON", **attrs)


def _number(page, name, cls, x, y, **attrs):
    return pc.labeled_number(page, name, cls, x, y, w=pc.NUMBER_W + 16, label=NUMBERS[cls], **attrs)


def _key(page, name, x, y, **attrs):
    return pc.labeled_combo(page, name, KEY_SELECTOR, x, y, w=COLUMN_W, label=None, rows=12, **attrs)


def _chord_note(page, name, x, y, **attrs):
    return pc.labeled_combo(page, name, CHORD_NOTE, x, y, w=COLUMN_W, label=None, rows=12, **attrs)


def _group(page, name, title, columns, rows, x=MARGIN, y=MARGIN, wider=0):
    """A framed group behind columns x rows settings (the last column wider
    by wider); answers the group's place and a function giving each
    setting's place."""
    w = 2 * GROUP_PAD + columns * COLUMN_W + (columns - 1) * GROUP_PAD + wider
    h = GROUP_TITLE_H + rows * ROW_PITCH - 12 + GROUP_PAD
    looks.group(page, name, x, y, w, h, title=title)

    def place(column, row):
        return x + GROUP_PAD + column * COLUMN_PITCH, y + GROUP_TITLE_H + row * ROW_PITCH
    return (x, y, w, h), place


def _channel_and_split(page, place, on_name, on_cls, split=True):
    """Column 0: channel, on/off switch, split, first and last note."""
    pc.channel_selector(page, *place(0, 0))
    _toggle(page, on_name, on_cls, *place(0, 1))
    row = 2
    if split:
        _combo(page, "split", "LabeledArpSplitSelector", *place(0, row))
        row += 1
    _key(page, "startNote", *place(0, row))
    _key(page, "endNote", *place(0, row + 1))


# ---------------------------------------------------------------------------
# Pages.



def arp_step(parent, n, x, y, state_value=None):
    """Step n (1..16): "label", the note slider "note" and the state
    button "state"."""
    step = looks.panel(parent, f"arpStep{n}", x, y, STEP_W, STEP_H, cls=ARP_STEP, look=None)
    looks.label(step, "label", 0, 0, STEP_W, STEP_LABEL_H, style="secondary", align="center")
    note = looks.panel(step, "note", 0, STEP_LABEL_H + 4, STEP_W, STEP_SLIDER_H, cls=_full("ArpStep.Note"),
                       look=None)
    looks.slider(note, "parameterControl", (STEP_W - STEP_SLIDER_W) // 2, 0, STEP_SLIDER_W, STEP_SLIDER_H,
                 vertical=True, centre_mark=True)
    state = looks.panel(step, "state", 0, STEP_LABEL_H + 4 + STEP_SLIDER_H + 6, STEP_W, looks.BUTTON_H,
                        cls=_full("ArpStep.State"), look=None)
    params = {"AUTO_VALUE_SET": "true", "NUMBER_OF_STATES": "3"}
    if state_value is not None:
        params["INITIAL_VALUE"] = state_value
    state.add(ARP_BUTTON, "parameterControl", 0, 0, STEP_W, looks.BUTTON_H, looks=ARP_BUTTON_LOOKS, params=params)
    return step


def fill_arp(page, step_states=None):
    """The arpeggiator: its settings in a group on the left, the steps
    ("userArp") on the right.  step_states: {n: INITIAL_VALUE} for a
    preview."""
    (gx, gy, gw, gh), place = _group(page, "arpGroup", "ARPEGGIATOR", 2, 5)
    _channel_and_split(page, place, "arpOnOff", "LabeledArpOnOffSelector")
    _combo(page, "type", "LabeledArpTypeSelector", *place(1, 0))
    _combo(page, "octave", "LabeledArpOctaveSelector", *place(1, 1))
    _number(page, "gate", "LabeledArpGateSelector", *place(1, 2))
    _combo(page, "swing", "LabeledArpSwingSelector", *place(1, 3))
    _toggle(page, "latch", "LabeledArpLatchSelector", *place(1, 4))
    x = gx + gw + GROUP_PAD
    steps_w = 2 * GROUP_PAD + (STEP_COUNT - 1) * STEP_PITCH + STEP_W
    steps = page.add(ARP_STEPS, "userArp", x, gy, steps_w, gh, looks="L_group")
    looks.label(steps, "userArpTitle", 8, 4, steps_w - 16, 16, text="STEPS", style="header")
    for n in range(1, STEP_COUNT + 1):
        arp_step(steps, n, GROUP_PAD + (n - 1) * STEP_PITCH, GROUP_TITLE_H + 8,
                 state_value=(step_states or {}).get(n))
    return page


def fill_chord(page):
    """Chord mode: channel, switch, split and the note range; the mode, and
    under it either the smart settings or (in the custom mode, which hides
    those) the six custom notes in two columns, the first where the smart
    settings are."""
    _, place = _group(page, "chordGroup", "CHORD", 3, 5)
    _channel_and_split(page, place, "chordOnOff", "LabeledChordOnOffSelector")
    _combo(page, "mode", "LabeledChordModeSelector", *place(1, 0))
    _combo(page, "smartRootNote", "LabeledRootNoteSelector", *place(1, 1))
    _combo(page, "scale", "LabeledChordSmartScaleSelector", *place(1, 2))
    _combo(page, "voicings", "LabeledChordVoicingsSelector", *place(1, 3))
    for n in range(1, 7):
        _chord_note(page, f"userChordNote{n}", *place(1 + (n - 1) // 3, 1 + (n - 1) % 3))
    return page


def fill_aftertouch(page):
    """The keys' aftertouch: channel, minimum and maximum in a group like
    the other pages'."""
    _, place = _group(page, "aftertouchGroup", "AFTERTOUCH", 3, 1)
    pc.labeled_combo(page, "channel", "LabeledAftertouchChannel", *place(0, 0), label="CHANNEL",
                     items=pc.CHANNEL_ITEMS, rows=12)
    pc.min_selector(page, *place(1, 0))
    pc.max_selector(page, *place(2, 0))
    return page


# The scale names need a wider box ("Diminished Whole Half").
SCALE_W = COLUMN_W + 32


def fill_scale(page):
    _, place = _group(page, "scaleGroup", "SCALE", 2, 5, wider=SCALE_W - COLUMN_W)
    _channel_and_split(page, place, "scaleOnOff", "ScaleOnOffUserPresetEditPanel")
    _combo(page, "rootNote", "LabeledRootNoteSelector", *place(1, 0))
    _combo(page, "scale", "LabeledScaleModeScaleSelector", *place(1, 1), w=SCALE_W)
    return page


def fill_zone(page):
    """One zone: channel, switch and key range; program, MSB, LSB; octave
    and transpose."""
    _, place = _group(page, "zoneGroup", "KEYBOARD ZONE", 3, 4)
    _channel_and_split(page, place, "enabled", "LabeledZoneEnabledSelector", split=False)
    _number(page, "program", "LabeledProgramSelector", *place(1, 0))
    _number(page, "msb", "LabeledMSBSelector", *place(1, 1))
    _number(page, "lsb", "LabeledLSBSelector", *place(1, 2))
    _number(page, "octave", "LabeledOctaveSelector", *place(2, 0))
    _number(page, "transpose", "LabeledTransposeSelector", *place(2, 1))
    return page


FILLERS = {"arp": fill_arp, "chord": fill_chord, "scale": fill_scale,
           "zone1": fill_zone, "zone2": fill_zone, "zone3": fill_zone, "zone4": fill_zone}


def fill_keyboard_pages(tab_pages):
    """Fills the arpeggiator, chord, scale and zone pages of the keyboard
    edit panel's tab control (see the top of the file)."""
    for name, fill in FILLERS.items():
        page = tab_pages.get(name)
        if page is None:
            continue
        if page.cls != PAGE_CLASSES[name]:
            raise skinlib.DescriptionError(f"{page.path()}: a {page.cls}, not a {PAGE_CLASSES[name]}")
        fill(page)
    return tab_pages


# ---------------------------------------------------------------------------
# Preview.

PREVIEW_NAME = "previewUserKeyboardPages"
HALF_W = PAGE_W // 2
# (name, class, x, y, w): the arpeggiator and chord pages at full width,
# the scale page and three zones (enough to see that each keeps to its
# own) at half width.
PREVIEW_PAGES = [("arp", ARP, 0, 0, PAGE_W), ("chord", CHORD, 0, PAGE_H, PAGE_W),
                 ("scale", SCALE, 0, 2 * PAGE_H, HALF_W), ("zone1", ZONE, HALF_W, 2 * PAGE_H, HALF_W),
                 ("zone2", ZONE, 0, 3 * PAGE_H, HALF_W), ("zone3", ZONE, HALF_W, 3 * PAGE_H, HALF_W)]
PREVIEW_H = 4 * PAGE_H


def _preview():
    preview = top("Framework.Panel", PREVIEW_NAME, 0, 0, PAGE_W, PREVIEW_H, looks="L_panel")
    for name, cls, x, y, w in PREVIEW_PAGES:
        page = preview.add(cls, name, x, y, w, PAGE_H, looks="L_page")
        if name == "arp":
            # Every state of a step: off, on and tied.
            fill_arp(page, step_states={2: "0.5", 3: "1", 6: "0.5", 7: "1", 8: "1"})
        else:
            FILLERS[name](page)
    return preview


_preview()
