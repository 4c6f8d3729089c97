"""The keyboard picture at the top of the user-preset and DAW-preset pages,
and the table of where each control lies on it.

What the picture shows (the Velunar Pro 49 as the editor's own screens and
its parameter model know it):
- 49 keys, C to C (four octaves and one key: 29 white, 20 black), the
  "keyboard1" picture of the user page (aftertouch, zones, arpeggiator,
  chord and scale settings all belong to the keys);
- the pitch-bend wheel and the modulation wheel, left of the keys (one
  "wheel" picture on the user page);
- the sustain-pedal input on the back edge;
- 8 knobs, 9 faders, 16 pads: one bank of each on screen, four banks in
  the model (32 knobs, 36 faders, 64 pads);
- 8 buttons under faders 1 to 8 (32 in four banks in a user preset; on the
  DAW side each of them is a record, select, mute or solo button), and
  under fader 9 the channel-mode button that switches those four roles;
- the encoder, which turns and pushes;
- the back button, the two bank arrows, the two mode buttons (DAW and
  user preset), the two clip buttons and the six transport buttons
  (rewind, forward, loop, stop, play, record);
- a display, where the pages put the preset name.
The on-screen bank buttons, the DAW hot keys (pads 1-4 ... 13-16 and the
metronome) and the tempo and note-repeat settings are not keyboard
controls: the pages put them into the free areas of the table ("bankSelect",
"padFunctions", "faderButtonRows", and "faderButtonLegend" left of the
fader buttons, where the DAW page names their rows).

One source of truth: POSITIONS (picture pixels, "Skin1" size) says where
every drawn control lies; the SVG is drawn from it, and the pages place
their view panels on it with view() and group().
"""

from __future__ import annotations

import math

import skinlib

WIDTH = 1200
HEIGHT = 430

FONT = "Liberation Sans, Arial, sans-serif"

# Colours (ARGB): the one palette of the editor's look.
BODY = 0xFF15171A
BEVEL = 0xFF2C3036
WHITE_KEY = 0xFFF4F4F2
BLACK_KEY = 0xFF0E0F11
SLOT = 0xFF0E0F11          # recesses: fader slots, wheel slots, the display
RAISED = 0xFF343A42        # buttons
CONTROL = 0xFF2C3036       # knob bodies, pads
EDGE = 0xFF464D57          # frames and rules
PRINT = 0xFFA9AFB7         # printed legends (secondary text)
BRIGHT = 0xFFE6E8EB        # indicator lines, fader caps
RECORD = 0xFFE5534B
ACCENT = 0xFF3FA7F5
HOVER = 0xFF6B727C
SHADE = 0xFF23272C         # knob faces, wheel grips, thin rules on the body

# Room around a drawn control for its selection outline, the height of one
# summary line (11 px text) and the narrowest summary ("CC: 127" is 41 px).
HALO = 3
LINE = 13
LABEL_W = 46

# ---------------------------------------------------------------------------
# The table.  Every rectangle is (x, y, w, h) in picture pixels.

POSITIONS: dict[str, tuple[int, int, int, int]] = {}
KIND: dict[str, str] = {}          # drawn control -> what is drawn
LEGEND: dict[str, str] = {}        # button -> text or icon printed on it
GROUPS: dict[str, list[str]] = {}  # group rectangle -> its members
AREAS: set[str] = set()            # free body areas for on-screen panels

# How many summary lines a view of each kind has room for, and where: under
# the drawing ("below") or on it ("on", pads and the buttons that show their
# summary on themselves).
SUMMARY = {
    "knob": ("below", 2), "fader": ("below", 2), "button": ("below", 2),
    "pad": ("on", 2), "faderButton": ("on", 2), "clipButton": ("on", 2),
    "modeSwitch": ("on", 0), "encoder": ("below", 0), "wheel": ("below", 0),
    "jack": ("below", 0), "keybed": ("below", 0), "display": ("on", 0),
}

# Columns of the control surface.
LEFT_X = 16          # left column: display, encoder, buttons, transport
MID_X = 304          # middle column: knobs over pads
RIGHT_X = 766        # right column: faders and their buttons
CELL = 52            # knob and pad pitch
FADER_CELL = 48      # fader pitch
ROW_LEGEND_W = 40    # left of the fader buttons: the DAW page's names of their rows
PAD = (46, 44)
KNOB = 40
BUTTON = (40, 20)    # buttons with their summary below
TALL_BUTTON = (42, 30)  # buttons with their summary on them
KEYS_X, KEYS_Y, KEYS_H = 144, 302, 122
WHITE_W = 36


def _put(name: str, kind: str, rect, legend: str | None = None) -> None:
    if name in POSITIONS:
        raise skinlib.DescriptionError(f"keyboard: {name} placed twice")
    POSITIONS[name] = tuple(int(v) for v in rect)
    KIND[name] = kind
    if legend:
        LEGEND[name] = legend


def _area(name: str, rect) -> None:
    POSITIONS[name] = tuple(int(v) for v in rect)
    AREAS.add(name)


def fader_button_rect(n: int, row: int = 0) -> tuple[int, int, int, int]:
    """The button under fader n (1 to 9), or, for row 1 to 3, a button of
    the same size in the free rows below ("faderButtonRows"), where the DAW
    page shows the other roles of the same eight buttons."""
    x, y, w, h = POSITIONS["faderButton1" if n < 9 else "channelModeButton"]
    cx = RIGHT_X + (n - 1) * FADER_CELL + LABEL_W // 2
    return (cx - w // 2, y + row * (h + 2 * HALO), w, h)


def _layout() -> None:
    # --- left column -----------------------------------------------------
    _area("logo", (LEFT_X, 10, 176, 24))
    _put("sustain", "jack", (252, 6, 30, 18))
    _put("display", "display", (LEFT_X, 40, 272, 40))
    _put("encoder", "encoder", (LEFT_X + 4, 92, 60, 60))
    bw, bh = BUTTON
    for name, cx, legend in (("backButton", 122, "BACK"),
                             ("leftBankButton", 198, "icon:left"),
                             ("rightBankButton", 250, "icon:right")):
        _put(name, "button", (cx - bw // 2, 100, bw, bh), legend)
    for name, cx, legend in (("dawModeButton", LEFT_X + 23, "DAW"),
                             ("userPresetModeButton", LEFT_X + 75, "USER")):
        _put(name, "button", (cx - bw // 2, 176, bw, bh), legend)
    tw, th = TALL_BUTTON
    for i, cx in enumerate((206, 258)):
        _put(f"clipButton{i + 1}", "clipButton", (cx - tw // 2, 172, tw, th))
    transport = (("rewindButton", "icon:rewind"), ("forwardButton", "icon:forward"),
                 ("loopButton", "icon:loop"), ("stopButton", "icon:stop"),
                 ("playButton", "icon:play"), ("recordButton", "icon:record"))
    for i, (name, icon) in enumerate(transport):
        cx = LEFT_X + 23 + i * 46
        _put(name, "button", (cx - bw // 2, 244, bw, bh), icon)

    # --- middle column: knobs over pads -----------------------------------
    for i in range(8):
        cx = MID_X + PAD[0] // 2 + i * CELL
        _put(f"knob{i + 1}", "knob", (cx - KNOB // 2, 28, KNOB, KNOB))
    pw, ph = PAD
    for i in range(16):
        row, col = divmod(i, 8)
        _put(f"pad{i + 1}", "pad", (MID_X + col * CELL, 122 + row * (ph + 8), pw, ph))
    mid_w = 7 * CELL + pw
    _area("bankSelect", (MID_X, 226, mid_w, 22))
    _area("padFunctions", (MID_X, 254, mid_w, 40))

    # --- right column: faders and their buttons ---------------------------
    for i in range(9):
        cx = RIGHT_X + i * FADER_CELL + LABEL_W // 2
        _put(f"fader{i + 1}", "fader", (cx - 15, 28, 30, 88))
        name = f"faderButton{i + 1}" if i < 8 else "channelModeButton"
        _put(name, "faderButton" if i < 8 else "modeSwitch", (cx - tw // 2, 152, tw, th),
             None if i < 8 else "MODE")
    last = RIGHT_X + 8 * FADER_CELL + LABEL_W
    _area("faderButtonRows", (RIGHT_X, 152 + th + HALO, last - RIGHT_X, 3 * (th + 2 * HALO)))
    first_row = view_rect(fader_button_rect(1), lines=2, place="on")
    _area("faderButtonLegend", (first_row[0] - 2 - ROW_LEGEND_W, first_row[1], ROW_LEGEND_W, 4 * first_row[3]))

    # --- wheels and keys ---------------------------------------------------
    _put("pitchWheel", "wheel", (36, 312, 28, 88))
    _put("modWheel", "wheel", (84, 312, 28, 88))
    _put("keybed", "keybed", (KEYS_X, KEYS_Y, 29 * WHITE_W, KEYS_H))

    # --- groups: the union of their members' views -------------------------
    GROUPS.update({
        "knobs": [f"knob{i}" for i in range(1, 9)],
        "pads": [f"pad{i}" for i in range(1, 17)],
        "faders": [f"fader{i}" for i in range(1, 10)],
        "faderButtons": [f"faderButton{i}" for i in range(1, 9)],
        "wheels": ["pitchWheel", "modWheel"],
        "bankButtons": ["leftBankButton", "rightBankButton"],
        "modeButtons": ["dawModeButton", "userPresetModeButton"],
        "clipButtons": ["clipButton1", "clipButton2"],
        "transport": [name for name, _ in transport],
    })
    for group, members in GROUPS.items():
        rects = [view_rect(m) for m in members]
        x0 = min(r[0] for r in rects)
        y0 = min(r[1] for r in rects)
        x1 = max(r[0] + r[2] for r in rects)
        y1 = max(r[1] + r[3] for r in rects)
        POSITIONS[group] = (x0, y0, x1 - x0, y1 - y0)


# ---------------------------------------------------------------------------
# Views: the pages' transparent panels over the drawn controls.

def _rect_of(position) -> tuple[int, int, int, int]:
    if isinstance(position, str):
        if position not in POSITIONS:
            raise skinlib.DescriptionError(f"keyboard: no position {position!r}")
        return POSITIONS[position]
    return tuple(int(v) for v in position)


def _summary(position, place: str | None, lines: int | None) -> tuple[str, int]:
    kind = KIND.get(position) if isinstance(position, str) else None
    default_place, default_lines = SUMMARY.get(kind, ("below", 2))
    return place or default_place, default_lines if lines is None else lines


def view_rect(position, lines: int | None = None, place: str | None = None):
    """The rectangle (picture pixels) of a view over a drawn control: the
    control and the room of its selection outline, widened to a summary
    line's width and lengthened by the summary lines when they go below."""
    x, y, w, h = _rect_of(position)
    place, lines = _summary(position, place, lines)
    vx, vy, vw, vh = x - HALO, y - HALO, w + 2 * HALO, h + 2 * HALO
    if lines and vw < LABEL_W:
        vx -= (LABEL_W - vw) // 2
        vw = LABEL_W
    if place == "below":
        vh += lines * LINE
    return (vx, vy, vw, vh)


def drawn_extent(*names: str) -> tuple[int, int, int, int]:
    """The smallest rectangle around the drawn controls named, without the
    room of their selection outlines: the position of one view over them
    all (view() adds that room once)."""
    rects = [_rect_of(n) for n in names]
    x0 = min(r[0] for r in rects)
    y0 = min(r[1] for r in rects)
    x1 = max(r[0] + r[2] for r in rects)
    y1 = max(r[1] + r[3] for r in rects)
    return (x0, y0, x1 - x0, y1 - y0)


def summary_rects(position, lines: int | None = None, place: str | None = None):
    """The summary lines' rectangles (picture pixels), top to bottom."""
    x, y, w, h = _rect_of(position)
    place, lines = _summary(position, place, lines)
    vx, vy, vw, vh = view_rect(position, lines, place)
    if place == "below":
        top = y + h + HALO
    else:
        inner_top = y
        if isinstance(position, str) and KIND.get(position) == "pad":
            sx, sy, sw, sh = swatch_rect(position)
            inner_top = sy + sh
        top = inner_top + (y + h - inner_top - lines * LINE) // 2
    return [(vx, top + i * LINE, vw, LINE) for i in range(lines)]


def swatch_rect(pad: str) -> tuple[int, int, int, int]:
    """The coloured strip of a pad (picture pixels): where the pad's colour
    swatch control goes."""
    x, y, w, h = POSITIONS[pad]
    return (x + 5, y + 5, w - 10, 5)


_ORIGINS: dict[int, tuple[object, int, int]] = {}


def origin(control) -> tuple[int, int]:
    """Where a control made by group() or view() lies on the picture; any
    other control is taken to lie at the picture's origin."""
    entry = _ORIGINS.get(id(control))
    return (entry[1], entry[2]) if entry and entry[0] is control else (0, 0)


def _remember(control, x: int, y: int) -> None:
    _ORIGINS[id(control)] = (control, x, y)


def place_in(control, rect) -> tuple[int, int, int, int]:
    """A picture rectangle in the client coordinates of a group or view."""
    ox, oy = origin(control)
    x, y, w, h = rect
    return (x - ox, y - oy, w, h)


def group(parent, name: str, cls: str = "Framework.Panel", position=None, **attrs):
    """A transparent group panel over a group rectangle (a group or area
    name of POSITIONS, a drawn control's name for a one-item group, or a
    rectangle); without a position it covers the whole picture.  Group
    panels must not overlap: a panel takes the clicks on its empty parts."""
    if position is None:
        rect = (0, 0, WIDTH, HEIGHT)
    elif isinstance(position, str) and position in KIND:
        rect = view_rect(position)
    else:
        rect = _rect_of(position)
    x, y, w, h = place_in(parent, rect)
    panel = parent.add(cls, name, x, y, w, h, **attrs)
    _remember(panel, rect[0], rect[1])
    return panel


def view(parent, position, cls, name=None, labels=(), place=None, swatch=None,
         swatch_cls="PresetEditor.PadColor", swatch_looks=None, **attrs):
    """A view panel over a drawn control.

    parent: the picture, or a panel made by group() (its place on the
    picture is known), or any control lying at the picture's origin.
    position: a name of POSITIONS or a rectangle.  labels: the names of the
    summary labels ("Framework.Label", 11 px secondary text, centred), top to
    bottom, or a dict name -> "LABEL" text; they lie under the drawing, or
    on it for pads and the fader and clip buttons (place overrides).
    swatch: for a pad, the name of the colour swatch control laid over the
    pad's strip (class swatch_cls, look list swatch_looks).
    The view itself is transparent; its child "button" lies over the drawing
    and its outline: no outline when off, a lighter 1 px outline on hover,
    a 2 px accent outline when on (the selected control).  The labels
    and the swatch come before the button, so the button takes every click
    on the drawing."""
    import looks  # the shared builders (loaded first by the generator)

    if name is None:
        if not isinstance(position, str):
            raise skinlib.DescriptionError("keyboard.view: a rectangle needs a name")
        name = position
    texts = dict(labels) if isinstance(labels, dict) else {n: None for n in labels}
    lines = len(texts)
    x, y, w, h = _rect_of(position)
    rect = view_rect(position, lines, place)
    vx, vy, vw, vh = place_in(parent, rect)
    panel = parent.add(cls, name, vx, vy, vw, vh, **attrs)
    _remember(panel, rect[0], rect[1])
    for (label_name, text), r in zip(texts.items(), summary_rects(position, lines, place)):
        lx, ly, lw, lh = place_in(panel, r)
        looks.label(panel, label_name, lx, ly, lw, lh, text=text, style="secondary", align="center")
    if swatch:
        panel.add(swatch_cls, swatch, *place_in(panel, swatch_rect(position)), looks=swatch_looks)
    bx, by, bw, bh = place_in(panel, (x - HALO, y - HALO, w + 2 * HALO, h + 2 * HALO))
    panel.add("Framework.Button", "button", bx, by, bw, bh, looks="L_viewSelect",
              params={"USE_PARENT_TOOLTIP": "True"})
    return panel


# ---------------------------------------------------------------------------
# The drawing.

def _c(argb: int) -> str:
    return f"#{argb & 0xFFFFFF:06X}"


def _rect(x, y, w, h, fill, rx=0, stroke=None, sw=1):
    s = f'<rect x="{x}" y="{y}" width="{w}" height="{h}"'
    if rx:
        s += f' rx="{rx}"'
    s += f' fill="{_c(fill) if fill is not None else "none"}"'
    if stroke is not None:
        s += f' stroke="{_c(stroke)}" stroke-width="{sw}"'
    return s + "/>"


def _circle(cx, cy, r, fill, stroke=None, sw=1):
    s = f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{_c(fill) if fill is not None else "none"}"'
    if stroke is not None:
        s += f' stroke="{_c(stroke)}" stroke-width="{sw}"'
    return s + "/>"


def _text(x, y, text, size=9, fill=PRINT, anchor="middle", weight="bold", spacing=0.6):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" font-weight="{weight}" '
            f'letter-spacing="{spacing}" text-anchor="{anchor}" fill="{_c(fill)}">{text}</text>')


def _icon(kind: str, cx: float, cy: float) -> str:
    col = _c(PRINT)
    if kind == "left":
        return f'<path d="M{cx + 3},{cy - 4} L{cx - 3},{cy} L{cx + 3},{cy + 4} Z" fill="{col}"/>'
    if kind == "right":
        return f'<path d="M{cx - 3},{cy - 4} L{cx + 3},{cy} L{cx - 3},{cy + 4} Z" fill="{col}"/>'
    if kind == "rewind":
        return (f'<path d="M{cx},{cy - 4} L{cx - 6},{cy} L{cx},{cy + 4} Z '
                f'M{cx + 6},{cy - 4} L{cx},{cy} L{cx + 6},{cy + 4} Z" fill="{col}"/>')
    if kind == "forward":
        return (f'<path d="M{cx - 6},{cy - 4} L{cx},{cy} L{cx - 6},{cy + 4} Z '
                f'M{cx},{cy - 4} L{cx + 6},{cy} L{cx},{cy + 4} Z" fill="{col}"/>')
    if kind == "stop":
        return f'<rect x="{cx - 4}" y="{cy - 4}" width="8" height="8" fill="{col}"/>'
    if kind == "play":
        return f'<path d="M{cx - 3},{cy - 5} L{cx + 5},{cy} L{cx - 3},{cy + 5} Z" fill="{col}"/>'
    if kind == "record":
        return _circle(cx, cy, 4.5, RECORD)
    if kind == "loop":
        # Two arcs with arrow heads: a loop.
        return (f'<path d="M{cx - 6},{cy + 1} A5,4 0 0 1 {cx + 3},{cy - 4}" fill="none" '
                f'stroke="{col}" stroke-width="1.6"/>'
                f'<path d="M{cx + 2},{cy - 7} L{cx + 6},{cy - 4} L{cx + 2},{cy - 1} Z" fill="{col}"/>'
                f'<path d="M{cx + 6},{cy - 1} A5,4 0 0 1 {cx - 3},{cy + 4}" fill="none" '
                f'stroke="{col}" stroke-width="1.6"/>'
                f'<path d="M{cx - 2},{cy + 1} L{cx - 6},{cy + 4} L{cx - 2},{cy + 7} Z" fill="{col}"/>')
    raise skinlib.DescriptionError(f"keyboard: no icon {kind!r}")


def _draw_control(name: str) -> list[str]:
    x, y, w, h = POSITIONS[name]
    kind = KIND[name]
    cx, cy = x + w / 2, y + h / 2
    out: list[str] = []
    if kind == "knob":
        r = w / 2
        out.append(_circle(cx, cy, r, CONTROL, EDGE, 1))
        out.append(_circle(cx, cy, r - 5, SHADE))
        out.append(f'<line x1="{cx}" y1="{cy - r + 3}" x2="{cx}" y2="{cy - r / 2 + 2}" '
                   f'stroke="{_c(BRIGHT)}" stroke-width="2.5" stroke-linecap="round"/>')
    elif kind == "encoder":
        r = w / 2
        out.append(_circle(cx, cy, r - 1, SLOT, EDGE, 1.5))
        for i in range(24):  # the ring's ticks
            a = 2 * math.pi * i / 24
            x1, y1 = cx + (r - 3) * math.sin(a), cy - (r - 3) * math.cos(a)
            x2, y2 = cx + (r - 7) * math.sin(a), cy - (r - 7) * math.cos(a)
            out.append(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" '
                       f'stroke="{_c(EDGE)}" stroke-width="1.5"/>')
        out.append(_circle(cx, cy, r - 9, CONTROL, EDGE, 1))
        out.append(_circle(cx, cy, r - 15, SHADE))
        out.append(f'<line x1="{cx}" y1="{cy - r + 12}" x2="{cx}" y2="{cy - r / 2 + 2}" '
                   f'stroke="{_c(BRIGHT)}" stroke-width="2.5" stroke-linecap="round"/>')
    elif kind == "fader":
        out.append(_rect(cx - 3, y + 2, 6, h - 4, SLOT, 3, EDGE, 1))
        for i in range(11):  # the scale
            ty = y + 8 + i * (h - 16) / 10
            tick = 6 if i % 5 == 0 else 3
            out.append(f'<line x1="{cx - 8 - tick}" y1="{ty:.1f}" x2="{cx - 8}" y2="{ty:.1f}" '
                       f'stroke="{_c(EDGE)}" stroke-width="1"/>')
        cap_y = y + h - 30
        out.append(_rect(x + 1, cap_y, w - 2, 16, PRINT, 2, BRIGHT, 1))
        out.append(f'<line x1="{x + 4}" y1="{cap_y + 8}" x2="{x + w - 4}" y2="{cap_y + 8}" '
                   f'stroke="{_c(BODY)}" stroke-width="2"/>')
    elif kind in ("button", "faderButton", "clipButton", "modeSwitch"):
        out.append(_rect(x + 0.5, y + 0.5, w - 1, h - 1, RAISED, 3, EDGE, 1))
        legend = LEGEND.get(name)
        if legend and legend.startswith("icon:"):
            out.append(_icon(legend[5:], cx, cy))
        elif legend:
            out.append(_text(cx, cy + 3, legend, size=8, spacing=0.4))
    elif kind == "pad":
        out.append(_rect(x + 0.5, y + 0.5, w - 1, h - 1, CONTROL, 4, EDGE, 1))
        sx, sy, sw, sh = swatch_rect(name)
        out.append(_rect(sx, sy, sw, sh, EDGE, 1.5))
    elif kind == "wheel":
        out.append(_rect(x + 0.5, y + 0.5, w - 1, h - 1, SLOT, 6, EDGE, 1))
        out.append(_rect(x + 5, y + 6, w - 10, h - 12, CONTROL, 4))
        for i in range(1, 12):  # grip
            gy = y + 6 + i * (h - 12) / 12
            out.append(f'<line x1="{x + 7}" y1="{gy:.1f}" x2="{x + w - 7}" y2="{gy:.1f}" '
                       f'stroke="{_c(SHADE)}" stroke-width="1.2"/>')
        mark_y = cy if name == "pitchWheel" else y + h - 16
        out.append(f'<line x1="{x + 6}" y1="{mark_y}" x2="{x + w - 6}" y2="{mark_y}" '
                   f'stroke="{_c(BRIGHT)}" stroke-width="2"/>')
    elif kind == "jack":
        out.append(_rect(x + 0.5, y + 0.5, w - 1, h - 1, CONTROL, 3, EDGE, 1))
        out.append(_circle(cx, cy, 6.5, SLOT, EDGE, 1.5))
        out.append(_circle(cx, cy, 2.5, BLACK_KEY))
    elif kind == "display":
        out.append(_rect(x + 0.5, y + 0.5, w - 1, h - 1, SLOT, 4, EDGE, 1))
    elif kind == "keybed":
        out.extend(_keys(x, y, w, h))
    return out


# Black keys of one octave: (white key to whose right edge it sits, shift).
_BLACK = ((0, -3), (1, 3), (3, -4), (4, 0), (5, 4))


def _keys(x, y, w, h) -> list[str]:
    out = [_rect(x - 4, y - 4, w + 8, h + 4, SLOT, 2)]
    for i in range(29):
        out.append(_rect(x + i * WHITE_W + 0.5, y, WHITE_W - 1, h - 3, WHITE_KEY))
    # Rounded fronts of the white keys.
    for i in range(29):
        out.append(_rect(x + i * WHITE_W + 0.5, y + h - 6, WHITE_W - 1, 6, WHITE_KEY, 2.5))
    bw, bh = 22, 74
    for octave in range(4):
        for white, shift in _BLACK:
            edge = x + (octave * 7 + white + 1) * WHITE_W
            out.append(_rect(edge - bw / 2 + shift, y, bw, bh, BLACK_KEY, 2))
            out.append(_rect(edge - bw / 2 + shift + 3, y + bh - 8, bw - 6, 5, 0xFF2C3036, 1.5))
    return out


def _printed() -> list[str]:
    """Legends printed on the body."""
    out = []

    def over(group, text, dy=-5):
        gx, gy, gw, gh = POSITIONS[group]
        return _text(gx + gw / 2, gy + dy, text)

    lx, ly, lw, lh = POSITIONS["logo"]
    out.append(_text(lx, ly + 17, "VELUNAR", size=17, fill=BRIGHT, anchor="start", spacing=2.2))
    out.append(_text(lx + 106, ly + 17, "PRO 49", size=12, fill=PRINT, anchor="start",
                     weight="normal", spacing=1.2))
    sx, sy, sw, sh = POSITIONS["sustain"]
    out.append(_text(sx - 6, sy + sh / 2 + 3, "SUSTAIN", anchor="end"))
    out.append(over("knobs", "KNOBS", 0))
    out.append(over("pads", "PADS", -3))
    out.append(over("faders", "FADERS", 0))
    out.append(over("bankButtons", "BANK", -2))
    out.append(over("modeButtons", "MODE", -2))
    out.append(over("clipButtons", "CLIP", -2))
    for wheel, text in (("pitchWheel", "PITCH"), ("modWheel", "MOD")):
        wx, wy, ww, wh = POSITIONS[wheel]
        out.append(_text(wx + ww / 2, wy + wh + 14, text))
    return out


def _svg() -> str:
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'viewBox="0 0 {WIDTH} {HEIGHT}">',
           "<!-- The Velunar Pro 49 seen from above; drawn by keyboard.py from its position table. -->",
           _rect(0, 0, WIDTH, HEIGHT, BODY, 10),
           # The raised back edge, and the line where it meets the top.
           f'<path d="M0,10 A10,10 0 0 1 10,0 L{WIDTH - 10},0 A10,10 0 0 1 {WIDTH},10 L{WIDTH},8 '
           f'L0,8 Z" fill="{_c(BEVEL)}"/>',
           _rect(0, 8, WIDTH, 1, SHADE),
           # The front lip under the keys.
           _rect(0, HEIGHT - 4, WIDTH, 4, 0xFF101215)]
    # Rules between the columns of the control surface.
    legend_x = POSITIONS["faderButtonLegend"][0]
    for rx in (MID_X - 8, legend_x - 4):
        out.append(_rect(rx, 18, 1, KEYS_Y - 30, SHADE))
    out.extend(_printed())
    for name in KIND:
        out.extend(_draw_control(name))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def generated_svgs() -> dict[str, str]:
    return {"keyboard.svg": _svg()}


# ---------------------------------------------------------------------------
# Skin material.

_layout()

skinlib.declare_image("keyboard.png", "keyboard.svg")
skinlib.image_part("p_keyboard", "keyboard.png", 0, 0, WIDTH, HEIGHT)
skinlib.look("l_keyboard", "p_keyboard")
skinlib.look_list("L_keyboard", ["l_keyboard"])

# The selection mark of a view's "button" (the button's fourteen looks:
# off 0-6, on 7-13; 3-5 and 10-12 focused; 6 and 13 disabled).
skinlib.colorizer("kbViewHover", HOVER)
skinlib.colorizer("kbViewAccent", ACCENT)
skinlib.fill("p_kbViewHover", "kbViewHover")
skinlib.fill("p_kbViewAccent", "kbViewAccent")
skinlib.fill("p_kbViewDisabled", "kbViewHover", alpha=0.5)
# Every look of the mark is filled with the skin's all but invisible hit
# tint ("p_hit"): a look without any paint is transparent to the pointer,
# and the click would fall through the view to the picture under it.
skinlib.look("l_viewRest", client="p_hit")
skinlib.look("l_viewHover", client="p_hit", docked=skinlib.frame("p_kbViewHover", 1))
skinlib.look("l_viewFocus", client="p_hit", docked=skinlib.frame("p_kbViewAccent", 1))
skinlib.look("l_viewSelected", client="p_hit", docked=skinlib.frame("p_kbViewAccent", 2))
skinlib.look("l_viewSelectedDisabled", client="p_hit", docked=skinlib.frame("p_kbViewDisabled", 2))
skinlib.look_list("L_viewSelect", [
    "l_viewRest", "l_viewHover", "l_viewHover",         # off: normal, hover, pressed
    "l_viewFocus", "l_viewFocus", "l_viewFocus",        # off and focused
    "l_viewRest",                                       # off, disabled
    "l_viewSelected", "l_viewSelected", "l_viewSelected",
    "l_viewSelected", "l_viewSelected", "l_viewSelected",
    "l_viewSelectedDisabled",
])

# ---------------------------------------------------------------------------
# Program images used by code rather than by the skin: the program icon,
# the drag-and-drop cursors (src/editor/app/EditorCursors.h) and the about
# dialog's logos (whose two labels use the looks below).

skinlib.declare_image("app_icon.png")
skinlib.declare_image("cursor_drop_move.png")
skinlib.declare_image("cursor_drop_copy.png")
skinlib.declare_image("about_logo_product.png")
skinlib.declare_image("about_logo_maker.png")

ABOUT_LOGO_PRODUCT = (360, 80)
ABOUT_LOGO_MAKER = (160, 40)
skinlib.image_part("p_aboutLogoProduct", "about_logo_product.png", 0, 0, *ABOUT_LOGO_PRODUCT, resize="Center")
skinlib.image_part("p_aboutLogoMaker", "about_logo_maker.png", 0, 0, *ABOUT_LOGO_MAKER, resize="Center")
skinlib.look("l_aboutLogoProduct", "p_aboutLogoProduct")
skinlib.look("l_aboutLogoMaker", "p_aboutLogoMaker")
skinlib.look_list("L_aboutLogoProduct", ["l_aboutLogoProduct"])
skinlib.look_list("L_aboutLogoMaker", ["l_aboutLogoMaker"])
