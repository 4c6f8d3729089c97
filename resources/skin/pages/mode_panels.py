"""The message-mode edit panels: what a button, pad or encoder sends in each
of its modes (a controller with its values, a controller cycle or
increment/decrement, a program change, its cycle or increment/decrement,
a note), and the three encoder-turn modes of their own (relative CC, CC
and program increment/decrement by turning).

The panels are tab pages of the edit panels that own a mode selector: the
button edit panels put them into their tab control under the page names
"cc", "ccCycle", "ccIncDec", "program", "programCycle", "programIncDec"
and "note"; the encoder-turn panels use "ccRelative", "ccIncDec" and
"programIncDec".  For each panel this file offers

    fill_<panel>(panel)                  the panel's children, added to an
                                         existing control (a tab page made
                                         with looks.tab_control and
                                         PAGE_CLASSES)
    <panel>_panel(parent, x, y, w, h, name=...)
                                         the panel itself, filled

with <panel> one of cc, cc_cycle, cc_inc_dec, program, program_cycle,
program_inc_dec, note, cc_relative, encoder_cc_inc_dec,
encoder_program_inc_dec.  PAGE_CLASSES and PAGE_FILLERS name the button
pages' classes and fillers by page name; ENCODER_PAGE_CLASSES and
ENCODER_PAGE_FILLERS the encoder-turn pages'.

Layout (Skin1 pixels): one row of labelled controls, MARGIN from the
panel's top left, GAP between them; a panel needs at least MIN_W x MIN_H.
The value boxes of a cycle are shown and hidden by the program as the
cycle's length says; the row keeps their places.

The texts are the labelled controls' own (parameter_controls.py); the CC
panel writes "PRESS"/"RELEASE" over "MIN"/"MAX" by itself.
"""

import looks
from pages import parameter_controls as pc
from skinlib import top

MARGIN = 12
GAP = 8
MIN_H = MARGIN + pc.HEIGHT + MARGIN

CC_EDIT = "PresetEditor.CCEditPanel"
CC_CYCLE_EDIT = "PresetEditor.CCCycleEditPanel"
CC_INC_DEC_EDIT = "PresetEditor.CCIncDecEditPanel"
PROGRAM_EDIT = "PresetEditor.ProgramEditPanel"
PROGRAM_CYCLE_EDIT = "PresetEditor.ProgramCycleEditPanel"
PROGRAM_INC_DEC_EDIT = "PresetEditor.ProgramIncDecEditPanel"
NOTE_EDIT = "PresetEditor.NoteEditPanel"
CC_RELATIVE_EDIT = "PresetEditor.EncoderTurnUserEditPanel.CCRelativeModeEditPanel"
ENCODER_CC_INC_DEC_EDIT = "PresetEditor.PushControlUserPresetEditPanel.EncoderTurnCCIncDecEditPanel"
ENCODER_PROGRAM_INC_DEC_EDIT = "PresetEditor.PushControl.UserPresetEditPanel.EncoderProgramIncDecEditPanel"


class _Row:
    """Places labelled controls left to right."""

    def __init__(self, panel):
        self.panel = panel
        self.x = MARGIN

    def add(self, builder, *, w, **kwargs):
        control = builder(self.panel, self.x, MARGIN, w=w, **kwargs)
        self.x += w + GAP
        return control


# ---------------------------------------------------------------------------
# The children of each panel.

def fill_cc(panel):
    """"cc" +0, "min" +1, "max" +2 (labelled "PRESS"/"RELEASE" on pressed
    controls by the program)."""
    row = _Row(panel)
    row.add(pc.labeled_cc, w=pc.CC_W)
    row.add(pc.min_selector, w=pc.NUMBER_W)
    row.add(pc.max_selector, w=pc.NUMBER_W)
    return panel


def fill_cc_cycle(panel):
    """"cc" +0, "type" +1 (the cycle's length less one), "ccValue1" to
    "ccValue4" +2 to +5."""
    row = _Row(panel)
    row.add(pc.labeled_cc, w=pc.CC_W)
    row.add(pc.cycle_type_selector, w=pc.COMBO_W)
    for n in range(1, 5):
        row.add(pc.cc_value_selector, w=pc.NUMBER_W, name=f"ccValue{n}")
    return panel


def fill_cc_inc_dec(panel):
    """"cc" +0, "min" +1, "max" +2, "type" +3."""
    row = _Row(panel)
    row.add(pc.labeled_cc, w=pc.CC_W)
    row.add(pc.min_selector, w=pc.NUMBER_W)
    row.add(pc.max_selector, w=pc.NUMBER_W)
    row.add(pc.incdec_type_selector, w=pc.COMBO_W)
    return panel


def fill_program(panel):
    """"program" +0, "msb" +1, "lsb" +2."""
    row = _Row(panel)
    row.add(pc.program_selector, w=pc.NUMBER_W)
    row.add(pc.msb_selector, w=pc.NUMBER_W)
    row.add(pc.lsb_selector, w=pc.NUMBER_W)
    return panel


def fill_program_cycle(panel):
    """"type" +0, "program1" to "program4" +1 to +4."""
    row = _Row(panel)
    row.add(pc.cycle_type_selector, w=pc.COMBO_W)
    for n in range(1, 5):
        row.add(pc.program_selector, w=pc.NUMBER_W, name=f"program{n}")
    return panel


def fill_program_inc_dec(panel):
    """"min" +0, "max" +1, "type" +2."""
    row = _Row(panel)
    row.add(pc.min_selector, w=pc.NUMBER_W)
    row.add(pc.max_selector, w=pc.NUMBER_W)
    row.add(pc.incdec_type_selector, w=pc.COMBO_W)
    return panel


def fill_note(panel):
    """"note" +0, "onVelocity" +1, "offVelocity" +2, "mode" +3 (latch)."""
    row = _Row(panel)
    row.add(pc.labeled_note, w=pc.NOTE_W)
    row.add(pc.on_selector, w=pc.NUMBER_W)
    row.add(pc.off_selector, w=pc.NUMBER_W)
    row.add(pc.note_mode_type_selector, w=pc.COMBO_W)
    return panel


RELATIVE_W = pc.COMBO_W + 16


def fill_cc_relative(panel):
    """"cc" +0, "mode" +1 (the values of a left and a right turn)."""
    row = _Row(panel)
    row.add(pc.labeled_cc, w=pc.CC_W)
    row.add(pc.relative_mode_selector, w=RELATIVE_W)
    return panel


def fill_encoder_cc_inc_dec(panel):
    """"cc" +0, "min" +1, "max" +2."""
    row = _Row(panel)
    row.add(pc.labeled_cc, w=pc.CC_W)
    row.add(pc.min_selector, w=pc.NUMBER_W)
    row.add(pc.max_selector, w=pc.NUMBER_W)
    return panel


def fill_encoder_program_inc_dec(panel):
    """"min" +0, "max" +1."""
    row = _Row(panel)
    row.add(pc.min_selector, w=pc.NUMBER_W)
    row.add(pc.max_selector, w=pc.NUMBER_W)
    return panel


def _row_width(*widths):
    return MARGIN + sum(widths) + GAP * (len(widths) - 1) + MARGIN


# The widest row: the CC cycle.
MIN_W = _row_width(pc.CC_W, pc.COMBO_W, *[pc.NUMBER_W] * 4)

# ---------------------------------------------------------------------------
# The panels themselves.


def _builder(cls, fill, default_name):
    def build(parent, x, y, w, h, name=default_name, look="L_page", **attrs):
        return fill(looks.panel(parent, name, x, y, w, h, cls=cls, look=look, **attrs))
    build.__name__ = fill.__name__.replace("fill_", "") + "_panel"
    return build


cc_panel = _builder(CC_EDIT, fill_cc, "cc")
cc_cycle_panel = _builder(CC_CYCLE_EDIT, fill_cc_cycle, "ccCycle")
cc_inc_dec_panel = _builder(CC_INC_DEC_EDIT, fill_cc_inc_dec, "ccIncDec")
program_panel = _builder(PROGRAM_EDIT, fill_program, "program")
program_cycle_panel = _builder(PROGRAM_CYCLE_EDIT, fill_program_cycle, "programCycle")
program_inc_dec_panel = _builder(PROGRAM_INC_DEC_EDIT, fill_program_inc_dec, "programIncDec")
note_panel = _builder(NOTE_EDIT, fill_note, "note")
cc_relative_panel = _builder(CC_RELATIVE_EDIT, fill_cc_relative, "ccRelative")
encoder_cc_inc_dec_panel = _builder(ENCODER_CC_INC_DEC_EDIT, fill_encoder_cc_inc_dec, "ccIncDec")
encoder_program_inc_dec_panel = _builder(ENCODER_PROGRAM_INC_DEC_EDIT, fill_encoder_program_inc_dec,
                                         "programIncDec")

# The button edit panels' pages, in mode order (mode byte 0 to 6).
PAGE_NAMES = ["cc", "ccCycle", "ccIncDec", "program", "programCycle", "programIncDec", "note"]
PAGE_CLASSES = {
    "cc": CC_EDIT,
    "ccCycle": CC_CYCLE_EDIT,
    "ccIncDec": CC_INC_DEC_EDIT,
    "program": PROGRAM_EDIT,
    "programCycle": PROGRAM_CYCLE_EDIT,
    "programIncDec": PROGRAM_INC_DEC_EDIT,
    "note": NOTE_EDIT,
}
PAGE_FILLERS = {
    "cc": fill_cc,
    "ccCycle": fill_cc_cycle,
    "ccIncDec": fill_cc_inc_dec,
    "program": fill_program,
    "programCycle": fill_program_cycle,
    "programIncDec": fill_program_inc_dec,
    "note": fill_note,
}
# The encoder-turn panels' own pages (their "ccCycle" and "programCycle"
# pages are the button's: PAGE_CLASSES and PAGE_FILLERS).
ENCODER_PAGE_CLASSES = {
    "ccRelative": CC_RELATIVE_EDIT,
    "ccIncDec": ENCODER_CC_INC_DEC_EDIT,
    "programIncDec": ENCODER_PROGRAM_INC_DEC_EDIT,
}
ENCODER_PAGE_FILLERS = {
    "ccRelative": fill_cc_relative,
    "ccIncDec": fill_encoder_cc_inc_dec,
    "programIncDec": fill_encoder_program_inc_dec,
}

# ---------------------------------------------------------------------------
# Top-level previews, for skin-render and the tests: every panel as its real
# class, one above the other, each under a caption ("previewModePanels"),
# and the two cycle rows again as plain panels with all four values shown
# ("previewCycleValues"; the real panels show one value until a cycle
# length arrives).

PREVIEW_NAME = "previewModePanels"
CYCLE_PREVIEW_NAME = "previewCycleValues"
CAPTION_H = 16
PREVIEW_ROW_H = CAPTION_H + MIN_H + GAP
PREVIEW_W = MIN_W + 2 * MARGIN

_PREVIEW_ROWS = [
    # (name in the preview, caption, builder)
    ("cc", "CC", cc_panel),
    ("ccCycle", "CC CYCLE", cc_cycle_panel),
    ("ccIncDec", "CC INC/DEC", cc_inc_dec_panel),
    ("program", "PROGRAM", program_panel),
    ("programCycle", "PROGRAM CYCLE", program_cycle_panel),
    ("programIncDec", "PROGRAM INC/DEC", program_inc_dec_panel),
    ("note", "NOTE", note_panel),
    ("ccRelative", "ENCODER: CC RELATIVE", cc_relative_panel),
    ("encoderCCIncDec", "ENCODER: CC INC/DEC", encoder_cc_inc_dec_panel),
    ("encoderProgramIncDec", "ENCODER: PROGRAM INC/DEC", encoder_program_inc_dec_panel),
]
PREVIEW_H = MARGIN + len(_PREVIEW_ROWS) * PREVIEW_ROW_H + MARGIN - GAP


def _preview():
    preview = top("Framework.Panel", PREVIEW_NAME, 0, 0, PREVIEW_W, PREVIEW_H, looks="L_panel")
    y = MARGIN
    for name, caption, build in _PREVIEW_ROWS:
        looks.label(preview, name + "Caption", MARGIN, y, MIN_W, CAPTION_H, text=caption, style="header")
        build(preview, MARGIN, y + CAPTION_H, MIN_W, MIN_H, name=name)
        y += PREVIEW_ROW_H
    return preview


def _cycle_preview():
    h = MARGIN + 2 * PREVIEW_ROW_H + MARGIN - GAP
    preview = top("Framework.Panel", CYCLE_PREVIEW_NAME, 0, 0, PREVIEW_W, h, looks="L_panel")
    y = MARGIN
    for name, caption, fill in (("ccCycle", "CC CYCLE: 4 VALUES", fill_cc_cycle),
                                ("programCycle", "PROGRAM CYCLE: 4 VALUES", fill_program_cycle)):
        looks.label(preview, name + "AllValuesCaption", MARGIN, y, MIN_W, CAPTION_H, text=caption,
                    style="header")
        fill(looks.panel(preview, name, MARGIN, y + CAPTION_H, MIN_W, MIN_H, look="L_page"))
        y += PREVIEW_ROW_H
    return preview


_preview()
_cycle_preview()
