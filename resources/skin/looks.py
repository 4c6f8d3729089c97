"""The editor's shared drawing material and its standard controls.

One palette, and from it the colorizers, parts, looks and look lists of
every standard control: panels, labels, buttons of every kind, text boxes,
combo boxes, numeric up-downs, list boxes, scroll bars, sliders, knobs,
tab controls, menus, tool tips and dialogs.  The builder functions below add
a complete control (with every child its class finds by name) to a parent
control, so that the window, the dialogs and the pages are written as
layouts only.

Look lists and the look index each entry shows:

  L_window, L_page, L_panel, L_group, L_rule, L_clear, L_dialog, L_menubar,
  L_tabstrip, L_tooltip, L_sb, L_sb_corner, L_hotkey
                                one look (L_clear: an empty entry, so a
                                transparent container still draws its
                                children)
  L_label_<style>_<align>       one look: text only ("value": underlined)
  L_button, L_button_primary, L_toggle, L_tab, L_flat, L_check, L_radio,
  L_slider_thumb, L_sb_*, L_updown_*
                                the fourteen looks of a button: off 0-6 and
                                on 7-13, each normal, hover, pressed, the
                                three again with the focus, disabled
  L_combo                       0 normal, 1 focused, 2 hover, 3 hover and
                                focused, 4 open, 5 open with hover,
                                6 disabled; 7-13 the same again
  L_menutitle                   0 normal, 1 hover, 2 open, 3 disabled
  L_textbox, L_textbox_spin     0 normal, 1 hover, 2 empty with a hint,
                                3 focused, 4 focused with hover, 6 disabled,
                                9 the hint, 10/11 the selection
  L_list, L_droplist, L_popup   0 normal, 1 disabled, 2 focused
  L_row, L_droprow, L_menurow   the fourteen looks of a list row: 0-2 plain
                                (normal, hover, pressed), 3-5 marked,
                                6 disabled, 7-9 selected, 10-12 selected
                                and marked, 13 disabled selected (a menu
                                row: the separator)
  L_menucheck                   a menu row's check mark: 7 checked, 8
                                checked on the highlighted row
  L_sb_channel                  0 normal, 1 paged, 2 disabled
  L_slider_h, L_slider_v        0 normal, 1 focused, 2 disabled
  L_knob<size>                  the frames, an empty entry, the focus and
                                the disabled overlay

Python 3 standard library only.
"""

from __future__ import annotations

import math

import skinlib
from skinlib import Docked, Text, fill, frame, image_part, look, look_list

# ---------------------------------------------------------------------------
# Palette (shared/STYLE.md) and the few shades the states need.

PALETTE = {
    "window": 0xFF1E2126,
    "panel": 0xFF272B31,
    "raised": 0xFF343A42,
    "hover": 0xFF3E4550,
    "pressed": 0xFF2A2F36,
    "rule": 0xFF464D57,
    "text": 0xFFE6E8EB,
    "secondary": 0xFFA9AFB7,
    "disabled": 0xFF6B727C,
    "accent": 0xFF3FA7F5,
    "warning": 0xFFF2A33A,
    "error": 0xFFE5534B,
    "white": 0xFFFFFFFF,
    # state shades
    "accent_hover": 0xFF62B8F7,
    "accent_pressed": 0xFF2E8FD8,
    "accent_disabled": 0xFF2B4A62,
    "raised_disabled": 0xFF2C3036,
    "rule_disabled": 0xFF393F48,
}

ROW_H = 20
BUTTON_H = 22
BAR = 12            # scroll bar thickness
MENU_W = 160        # the narrowest a menu opens

for _name, _color in PALETTE.items():
    skinlib.colorizer("c_" + _name, _color)
    fill("p_" + _name, "c_" + _name)
# Almost invisible, but a hit: a control drawn only by its text still takes
# the pointer everywhere.
fill("p_hit", "c_window", alpha=0.01)
# Text a step quieter than the text colour that still reads on the accent.
fill("p_text_quiet", "c_text", alpha=0.65)
# The accent of a disabled control that is on, where it is text.
fill("p_accent_quiet", "c_accent", alpha=0.45)

# ---------------------------------------------------------------------------
# Images: small sprite sheets of our own (resources/images/*.svg).

skinlib.declare_image("arrows.png")
skinlib.declare_image("check.png")
skinlib.declare_image("radio.png")
skinlib.declare_image("slider_thumb.png")

_ARROW_COLUMNS = ("up", "down", "left", "right")
_ARROW_ROWS = ("secondary", "text", "disabled", "white")
for _r, _shade in enumerate(_ARROW_ROWS):
    for _c, _dir in enumerate(_ARROW_COLUMNS):
        image_part(f"i_arrow_{_dir}_{_shade}", "arrows.png", _c * 8, _r * 8, 8, 8)

_MARK_CELLS = ("off", "off_hover", "off_pressed", "off_disabled", "on", "on_hover", "on_pressed", "on_disabled")
for _i, _cell in enumerate(_MARK_CELLS + ("mark", "mark_white")):
    image_part(f"i_check_{_cell}", "check.png", _i * 14, 0, 14, 14)
for _i, _cell in enumerate(_MARK_CELLS):
    image_part(f"i_radio_{_cell}", "radio.png", _i * 14, 0, 14, 14)
for _i, _cell in enumerate(("normal", "hover", "pressed", "disabled", "focus", "focus_hover")):
    image_part(f"i_thumb_{_cell}", "slider_thumb.png", _i * 14, 0, 14, 14)


# ---------------------------------------------------------------------------
# Look helpers.

def _text(color: str, left: int = 6, right: int = -6, halign: float = 0.0,
          top: int = 0, bottom: int = 0, valign: float = 0.5) -> Text:
    return Text(left=left, right=right, top=top, bottom=bottom, halign=halign, valign=valign, color=color)


def _look(name: str, client=None, edge: str | None = None, extra=(), text: Text | None = None) -> str:
    docked = list(frame(edge)) if edge else []
    docked += list(extra)
    return look(name, client=client, docked=docked, text=text)


def _centred(part: str, **offsets) -> Docked:
    """An image part at its own size, centred on the axes not given."""
    return Docked(part, **offsets)


# The fourteen looks of a button: off (normal, hover, pressed, focused
# normal, focused hover, focused pressed, disabled), then on.
_BUTTON_STATES = ("n", "h", "p", "fn", "fh", "fp", "d")


def _button_list(list_name: str, make) -> str:
    """make(on, state) -> look name; state one of _BUTTON_STATES."""
    entries = [make(False, s) for s in _BUTTON_STATES] + [make(True, s) for s in _BUTTON_STATES]
    return look_list(list_name, entries)


def _memo(builder):
    """Looks shared between states are defined once, by their name."""
    def make(name, *args, **kwargs):
        if name not in skinlib.looks:
            builder(name, *args, **kwargs)
        return name
    return make


_shared = _memo(_look)

# ---------------------------------------------------------------------------
# Plain surfaces.

look_list("L_window", _look("lk_window", "p_window"))
look_list("L_page", _look("lk_page", "p_window"))
look_list("L_panel", _look("lk_panel", "p_panel"))
look_list("L_group", _look("lk_group", "p_panel", edge="p_rule"))
look_list("L_rule", _look("lk_rule", "p_rule"))
look_list("L_clear", [None])
look_list("L_dialog", _look("lk_dialog", "p_panel"))
look_list("L_menubar", _look("lk_menubar", "p_panel",
                             extra=[Docked("p_rule", left=0, right=0, bottom=0, height=1)]))
look_list("L_tabstrip", _look("lk_tabstrip", "p_window",
                              extra=[Docked("p_rule", left=0, right=0, bottom=0, height=1)]))
look_list("L_tooltip", _look("lk_tooltip", "p_raised", edge="p_rule",
                             text=_text("p_text", left=6, right=-6, top=3, bottom=-3)))

# ---------------------------------------------------------------------------
# Labels: text only, so they take no pointer and show what lies under them.

LABEL_STYLES = {
    # style: (text part, font size in points or None, font style or None, field)
    "normal": ("p_text", None, None, False),
    "secondary": ("p_secondary", None, None, False),
    "header": ("p_text", 9.75, 1, False),
    "title": ("p_text", 12.0, 1, False),
    "value": ("p_text", None, None, True),   # underlined: a value shown, not edited
    "warning": ("p_warning", None, None, False),
    "error": ("p_error", None, None, False),
}
_ALIGN = {"left": 0.0, "center": 0.5, "right": 1.0}

for _style, (_color, _size, _fstyle, _field) in LABEL_STYLES.items():
    for _align, _h in _ALIGN.items():
        _inset = 2 if _field else 0
        _under = [Docked("p_rule", left=0, right=0, bottom=0, height=1)] if _field else []
        look_list(f"L_label_{_style}_{_align}",
                  _look(f"lk_label_{_style}_{_align}", extra=_under,
                        text=_text(_color, left=_inset, right=-_inset, halign=_h)))
look_list("L_hotkey", _look("lk_hotkey", text=_text("p_text_quiet", left=0, right=0, halign=1.0)))

# ---------------------------------------------------------------------------
# Buttons.

_CENTRE = dict(left=4, right=-4, halign=0.5)


def _push_look(on: bool, s: str, primary: bool = False) -> str:
    accent = on or primary
    if s == "d":
        if accent:
            return _shared("lk_btn_acc_d", "p_accent_disabled", text=_text("p_secondary", **_CENTRE))
        return _shared("lk_btn_d", "p_raised_disabled", edge="p_rule_disabled",
                       text=_text("p_disabled", **_CENTRE))
    state = s[-1]
    focus = s.startswith("f")
    if accent:
        body = {"n": "p_accent", "h": "p_accent_hover", "p": "p_accent_pressed"}[state]
        return _shared(f"lk_btn_acc_{s}", body, edge="p_white" if focus else None,
                       text=_text("p_white", **_CENTRE))
    body = {"n": "p_raised", "h": "p_hover", "p": "p_pressed"}[state]
    return _shared(f"lk_btn_{s}", body, edge="p_accent" if focus else "p_rule",
                   text=_text("p_text", **_CENTRE))


# push and bank buttons: raised, the on state an accent fill.
_button_list("L_button", lambda on, s: _push_look(on, s))


def _toggle_look(on: bool, s: str) -> str:
    """A push button that keeps its state, and shows it by a mark at its
    left besides the fill: an empty box when off, a tick when on."""
    state = s[-1]
    focus = s.startswith("f")
    if s == "d":
        body, edge, color = (("p_accent_disabled", None, "p_secondary") if on
                             else ("p_raised_disabled", "p_rule_disabled", "p_disabled"))
        mark = "i_check_on_disabled" if on else "i_check_off_disabled"
    elif on:
        body = {"n": "p_accent", "h": "p_accent_hover", "p": "p_accent_pressed"}[state]
        edge, color, mark = ("p_white" if focus else None), "p_white", "i_check_mark_white"
    else:
        body = {"n": "p_raised", "h": "p_hover", "p": "p_pressed"}[state]
        edge, color, mark = ("p_accent" if focus else "p_rule"), "p_text", "i_check_off"
    return _shared(f"lk_toggle_{int(on)}_{s}", body, edge=edge, extra=[Docked(mark, left=5)],
                   text=_text(color, left=23, right=-4))


_button_list("L_toggle", _toggle_look)
# A dialog's default button: accent at rest.
_button_list("L_button_primary", lambda on, s: _push_look(on, s, primary=True))


def _tab_look(on: bool, s: str) -> str:
    state = s[-1]
    focus = s.startswith("f")
    if on:
        if s == "d":
            return _shared("lk_tab_on_d", "p_accent_disabled", text=_text("p_secondary", **_CENTRE))
        body = {"n": "p_accent", "h": "p_accent_hover", "p": "p_accent_pressed"}[state]
        return _shared(f"lk_tab_on_{s}", body, edge="p_white" if focus else None,
                       text=_text("p_white", **_CENTRE))
    if s == "d":
        return _shared("lk_tab_d", "p_hit", text=_text("p_disabled", **_CENTRE))
    body = {"n": "p_hit", "h": "p_raised", "p": "p_pressed"}[state]
    color = "p_secondary" if state == "n" else "p_text"
    return _shared(f"lk_tab_{s}", body, edge="p_accent" if focus else None, text=_text(color, **_CENTRE))


_button_list("L_tab", _tab_look)


def _flat_look(on: bool, s: str) -> str:
    color = "p_accent" if on else "p_text"
    if s == "d":
        return _shared(f"lk_flat_{int(on)}_d", "p_hit",
                       text=_text("p_accent_quiet" if on else "p_disabled", **_CENTRE))
    state = s[-1]
    body = {"n": "p_hit", "h": "p_raised", "p": "p_pressed"}[state]
    return _shared(f"lk_flat_{int(on)}_{s}", body, edge="p_accent" if s.startswith("f") else None,
                   text=_text(color, **_CENTRE))


_button_list("L_flat", _flat_look)


def _mark_look(kind: str):
    """Check boxes and radio buttons: the mark at the left, the text after it."""
    def make(on: bool, s: str) -> str:
        state = s[-1]
        cell = ("on" if on else "off") + {"n": "", "h": "_hover", "p": "_pressed", "d": "_disabled"}[state]
        color = "p_disabled" if s == "d" else "p_text"
        return _shared(f"lk_{kind}_{int(on)}_{s}", "p_hit", edge="p_accent" if s.startswith("f") else None,
                       extra=[Docked(f"i_{kind}_{cell}", left=3)],
                       text=_text(color, left=23, right=-4))
    return make


_button_list("L_check", _mark_look("check"))
_button_list("L_radio", _mark_look("radio"))

BUTTON_KINDS = {
    # kind: (look list, create parameters)
    "push": ("L_button", {}),
    "toggle": ("L_toggle", {"AUTO_VALUE_SET": "true"}),
    "bank": ("L_button", {"IS_RADIO": "true", "AUTO_VALUE_SET": "true"}),
    "radio": ("L_radio", {"IS_RADIO": "true", "AUTO_VALUE_SET": "true"}),
    "tab": ("L_tab", {"IS_RADIO": "true", "AUTO_VALUE_SET": "true"}),
    "check": ("L_check", {"AUTO_VALUE_SET": "true"}),
    "flat": ("L_flat", {}),
    "primary": ("L_button_primary", {}),
}


def _arrow_button_list(list_name: str, direction: str, rest: str, hover: str, pressed: str) -> str:
    """A small button showing an arrow: scroll bar ends, up-down steps."""
    def make(on: bool, s: str) -> str:
        state = s[-1]
        if s == "d":
            return _shared(f"lk_{list_name}_d", rest, extra=[_centred(f"i_arrow_{direction}_disabled")])
        body = {"n": rest, "h": hover, "p": pressed}[state]
        shade = "secondary" if state == "n" else "text"
        return _shared(f"lk_{list_name}_{state}", body, extra=[_centred(f"i_arrow_{direction}_{shade}")])
    return _button_list(list_name, make)


# ---------------------------------------------------------------------------
# Scroll bars: a quiet track, a thin thumb, small arrow buttons.

look_list("L_sb", _look("lk_sb", "p_panel"))
look_list("L_sb_corner", _look("lk_sb_corner", "p_panel"))
look_list("L_sb_channel", [_look("lk_sb_channel", "p_panel"), _look("lk_sb_channel_paged", "p_raised"),
                           "lk_sb_channel"])
for _dir in _ARROW_COLUMNS:
    _arrow_button_list(f"L_sb_{_dir}", _dir, "p_panel", "p_raised", "p_pressed")


def _thumb_list(list_name: str, vertical: bool) -> str:
    def make(on: bool, s: str) -> str:
        state = s[-1]
        body = {"n": "p_rule", "h": "p_disabled", "p": "p_accent", "d": "p_raised"}[state]
        bar = (Docked(body, left=3, right=-3, top=0, bottom=0) if vertical
               else Docked(body, left=0, right=0, top=3, bottom=-3))
        return _shared(f"lk_{list_name}_{state}", "p_hit", extra=[bar])
    return _button_list(list_name, make)


_thumb_list("L_sb_thumb_v", True)
_thumb_list("L_sb_thumb_h", False)

# ---------------------------------------------------------------------------
# Boxes: text boxes, combo boxes, lists and their rows.


def _textbox_list(list_name: str, right: int) -> str:
    t = dict(left=6, right=right)
    inner = ("p_window", 1, 1, -1, -1)
    normal = _look(f"lk_{list_name}_n", inner, edge="p_rule", text=_text("p_text", **t))
    hover = _look(f"lk_{list_name}_h", inner, edge="p_disabled", text=_text("p_text", **t))
    focus = _look(f"lk_{list_name}_f", inner, edge="p_accent", text=_text("p_text", **t))
    disabled = _look(f"lk_{list_name}_d", ("p_panel", 1, 1, -1, -1), edge="p_rule_disabled",
                     text=_text("p_disabled", **t))
    hint = _look(f"lk_{list_name}_hint", inner, text=_text("p_secondary", **t))
    selection = _look(f"lk_{list_name}_sel", ("p_accent", 1, 1, -1, -1), text=_text("p_white", **t))
    return look_list(list_name, [normal, hover, normal, focus, focus, focus, disabled,
                                 normal, normal, hint, selection, selection, normal, normal])


_textbox_list("L_textbox", -6)
# The text box of a numeric up-down: its step buttons lie over the right end.
_textbox_list("L_textbox_spin", -22)
_arrow_button_list("L_updown_up", "up", "p_hit", "p_raised", "p_pressed")
_arrow_button_list("L_updown_down", "down", "p_hit", "p_raised", "p_pressed")


def _combo_look(name: str, body: str, edge: str, arrow: str, color: str) -> str:
    return _shared(name, body, edge=edge, extra=[Docked(f"i_arrow_down_{arrow}", right=-7)],
                   text=_text(color, left=6, right=-22))


_combo = [
    _combo_look("lk_combo_n", "p_raised", "p_rule", "secondary", "p_text"),
    _combo_look("lk_combo_f", "p_raised", "p_accent", "text", "p_text"),
    _combo_look("lk_combo_h", "p_hover", "p_rule", "text", "p_text"),
    _combo_look("lk_combo_fh", "p_hover", "p_accent", "text", "p_text"),
    _combo_look("lk_combo_o", "p_pressed", "p_accent", "text", "p_text"),
    _combo_look("lk_combo_oh", "p_pressed", "p_accent", "text", "p_text"),
    _combo_look("lk_combo_d", "p_raised_disabled", "p_rule_disabled", "disabled", "p_disabled"),
]
look_list("L_combo", _combo + _combo)

look_list("L_list", [_look("lk_list_n", ("p_window", 1, 1, -1, -1), edge="p_rule"),
                     _look("lk_list_d", ("p_panel", 1, 1, -1, -1), edge="p_rule_disabled"),
                     _look("lk_list_f", ("p_window", 1, 1, -1, -1), edge="p_accent")])
_popup = _look("lk_popup", ("p_raised", 1, 1, -1, -1), edge="p_rule")
look_list("L_popup", [_popup, _popup, _popup])
look_list("L_droplist", [_popup, _popup, _popup])


def _row_list(list_name: str, rest: str, hover: str, pressed: str, left: int,
              marker: str | None = None, separator: bool = False) -> str:
    """The fourteen looks of a list row; marker: an image docked at the
    right end of marked rows (a menu's submenu arrow)."""
    t = dict(left=left, right=-8)

    def row(key, body, color, mark_shade=None):
        extra = [Docked(f"i_arrow_{marker}_{mark_shade}", right=-6)] if marker and mark_shade else []
        return _shared(f"lk_{list_name}_{key}", body, extra=extra, text=_text(color, **t))

    plain = [row("n", rest, "p_text"), row("h", hover, "p_text"), row("p", pressed, "p_text")]
    if marker:
        marked = [row("mn", rest, "p_text", "secondary"), row("mh", hover, "p_text", "text"),
                  row("mp", pressed, "p_text", "text")]
    else:
        marked = [row("mn", rest, "p_accent"), row("mh", hover, "p_accent"), row("mp", pressed, "p_accent")]
    disabled = row("d", rest, "p_disabled")
    selected = [row("s", "p_accent", "p_white"), row("sh", "p_accent_hover", "p_white"),
                row("sp", "p_accent_pressed", "p_white")]
    if marker:
        sel_marked = [row("smn", "p_accent", "p_white", "white"), row("smh", "p_accent_hover", "p_white", "white"),
                      row("smp", "p_accent_pressed", "p_white", "white")]
    else:
        sel_marked = selected
    if separator:
        last = _shared(f"lk_{list_name}_sep", rest, extra=[Docked("p_rule", left=8, right=-8, height=1)])
    else:
        last = row("sd", "p_accent_disabled", "p_secondary")
    return look_list(list_name, plain + marked + [disabled] + selected + sel_marked + [last])


_row_list("L_row", "p_window", "p_raised", "p_pressed", 6)
_row_list("L_droprow", "p_raised", "p_hover", "p_pressed", 6)
_row_list("L_menurow", "p_raised", "p_hover", "p_pressed", 24, marker="right", separator=True)

_mark = _look("lk_menucheck", extra=[_centred("i_check_mark")])
_mark_white = _look("lk_menucheck_white", extra=[_centred("i_check_mark_white")])
look_list("L_menucheck", [None] * 7 + [_mark, _mark_white] + [_mark] * 5)


def _title_look(name, body, color):
    return _look(name, body, text=_text(color, left=8, right=-8, halign=0.5))


look_list("L_menutitle", [_title_look("lk_title_n", "p_hit", "p_text"),
                          _title_look("lk_title_h", "p_hover", "p_text"),
                          _title_look("lk_title_o", "p_accent", "p_white"),
                          _title_look("lk_title_d", "p_hit", "p_disabled")])

# ---------------------------------------------------------------------------
# Sliders and knobs.

for _orient, _track in (("h", dict(left=7, right=-7, height=4)), ("v", dict(top=7, bottom=-7, width=4))):
    look_list(f"L_slider_{_orient}", [
        _look(f"lk_slider_{_orient}_n", "p_hit", extra=[Docked("p_rule", **_track)]),
        _look(f"lk_slider_{_orient}_f", "p_hit", edge="p_accent", extra=[Docked("p_rule", **_track)]),
        _look(f"lk_slider_{_orient}_d", "p_hit", extra=[Docked("p_raised", **_track)]),
    ])


# A vertical slider whose middle means something (a value of 0 between -n
# and n): a tick across the track at its middle, under the thumb.
_CENTRE_TICK = Docked("p_secondary", width=14, height=2)
look_list("L_slider_v_centre", [
    _look("lk_slider_v_centre_n", "p_hit", extra=[Docked("p_rule", top=7, bottom=-7, width=4), _CENTRE_TICK]),
    _look("lk_slider_v_centre_f", "p_hit", edge="p_accent",
          extra=[Docked("p_rule", top=7, bottom=-7, width=4), _CENTRE_TICK]),
    _look("lk_slider_v_centre_d", "p_hit",
          extra=[Docked("p_raised", top=7, bottom=-7, width=4), Docked("p_rule", width=14, height=2)]),
])


def _slider_thumb(on: bool, s: str) -> str:
    cell = {"n": "normal", "h": "hover", "p": "pressed", "fn": "focus", "fh": "focus_hover",
            "fp": "pressed", "d": "disabled"}[s]
    return _shared(f"lk_thumb_{cell}", None, extra=[_centred(f"i_thumb_{cell}")])


_button_list("L_slider_thumb", _slider_thumb)
SLIDER_THUMB = 14

KNOB_SIZES = (24, 32, 40, 48)
KNOB_FRAMES = 32
KNOB_SWEEP = 135.0  # degrees either side of straight up


def _knob_svg(size: int) -> str:
    s = size
    c = s / 2.0
    track_r = c - 2.0
    body_r = c - 5.0

    def at(radius: float, degrees: float) -> tuple[float, float]:
        a = math.radians(degrees)
        return c + radius * math.sin(a), c - radius * math.cos(a)

    def arc(radius: float, start: float, end: float) -> str:
        x0, y0 = at(radius, start)
        x1, y1 = at(radius, end)
        large = 1 if end - start > 180 else 0
        return f"M{x0:.3f},{y0:.3f} A{radius:.3f},{radius:.3f} 0 {large} 1 {x1:.3f},{y1:.3f}"

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{s * (KNOB_FRAMES + 2)}px" height="{s}px" '
           f'viewBox="0 0 {s * (KNOB_FRAMES + 2)} {s}">']
    for i in range(KNOB_FRAMES):
        v = i / (KNOB_FRAMES - 1)
        angle = -KNOB_SWEEP + 2 * KNOB_SWEEP * v
        g = [f'<g transform="translate({i * s} 0)">',
             f'<path d="{arc(track_r, -KNOB_SWEEP, KNOB_SWEEP)}" fill="none" stroke="#464D57" '
             f'stroke-width="2" stroke-linecap="round"/>']
        if i > 0:
            g.append(f'<path d="{arc(track_r, -KNOB_SWEEP, angle)}" fill="none" stroke="#3FA7F5" '
                     f'stroke-width="2" stroke-linecap="round"/>')
        x0, y0 = at(body_r * 0.3, angle)
        x1, y1 = at(body_r - 1.5, angle)
        g += [f'<circle cx="{c}" cy="{c}" r="{body_r}" fill="#343A42" stroke="#1E2126"/>',
              f'<line x1="{x0:.3f}" y1="{y0:.3f}" x2="{x1:.3f}" y2="{y1:.3f}" stroke="#E6E8EB" '
              f'stroke-width="2" stroke-linecap="round"/>', "</g>"]
        out += g
    # The focus overlay: an accent ring; the disabled overlay: a veil.
    out.append(f'<circle cx="{KNOB_FRAMES * s + c}" cy="{c}" r="{c - 0.5}" fill="none" stroke="#3FA7F5"/>')
    out.append(f'<circle cx="{(KNOB_FRAMES + 1) * s + c}" cy="{c}" r="{c}" fill="#272B31" fill-opacity="0.6"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def generated_svgs() -> dict[str, str]:
    """The knobs' filmstrips, one per size."""
    return {f"knob_{size}.svg": _knob_svg(size) for size in KNOB_SIZES}


def _knob_list(size: int) -> str:
    name = f"L_knob{size}"
    if name in skinlib.look_lists:
        return name
    png = skinlib.declare_image(f"knob_{size}.png")
    entries: list[str | None] = []
    for i in range(KNOB_FRAMES + 2):
        part = image_part(f"i_knob{size}_{i}", png, i * size, 0, size, size)
        entries.append(look(f"lk_knob{size}_{i}", client=part))
    # frames, the empty entry that ends them, then the two overlays
    return look_list(name, entries[:KNOB_FRAMES] + [None] + entries[KNOB_FRAMES:])


# ---------------------------------------------------------------------------
# Builders.  x, y, w, h are pixels of the parent's client area.

def _label_text(control: skinlib.Control, text: str | None) -> skinlib.Control:
    if text is not None:
        control.strings({"LABEL": text})
    return control


def panel(parent, name, x, y, w, h, cls="Framework.Panel", look="L_panel", **attrs):
    """A container; look None: transparent (its children still draw)."""
    return parent.add(cls, name, x, y, w, h, looks=look or "L_clear", **attrs)


def label(parent, name, x, y, w, h, text=None, style="normal", align="left", cls="Framework.Label", **attrs):
    if style not in LABEL_STYLES:
        raise skinlib.DescriptionError(f"label {name}: style {style!r}")
    if align not in _ALIGN:
        raise skinlib.DescriptionError(f"label {name}: align {align!r}")
    _, size, fstyle, _ = LABEL_STYLES[style]
    if size is not None:
        attrs.setdefault("FontSize", size)
    if fstyle is not None:
        attrs.setdefault("FontStyle", fstyle)
    return _label_text(parent.add(cls, name, x, y, w, h, looks=f"L_label_{style}_{align}", **attrs), text)


def button(parent, name, x, y, w, h, text=None, kind="push", cls="Framework.Button", params=None, **attrs):
    """kind: push | toggle | radio | tab | check | bank | flat (| primary).
    Toggle, check and bank keep their state (AUTO_VALUE_SET); radio, tab and
    bank buttons are radio buttons of their parent (IS_RADIO).  params are
    added to (and override) the kind's own."""
    if kind not in BUTTON_KINDS:
        raise skinlib.DescriptionError(f"button {name}: kind {kind!r}")
    looks, own = BUTTON_KINDS[kind]
    merged = dict(own)
    merged.update(params or {})
    return _label_text(parent.add(cls, name, x, y, w, h, looks=looks, params=merged or None, **attrs), text)


def scroll_bars(view):
    """The corner, the vertical and the horizontal bar of a scroll view (a
    list box, a scrolling panel): docked along the right and bottom edges
    of its client area, shown by the view when its content needs them."""
    view.add("Framework.Panel", "corner", 0, 0, BAR, BAR, looks="L_sb_corner", TabStop=-1,
             XIsDocked=True, YIsDocked=True, XPlacementAnchor=1, XPositionToControl="Client", XPositionRel=1,
             YPlacementAnchor=1, YPositionToControl="Client", YPositionRel=1)
    v = view.add("Framework.ScrollBar", "vBar", 0, 0, 0, 0, looks="L_sb",
                 XIsDocked=True, YIsDocked=True, XPositionToControl="corner", XPositionRel=0,
                 XSizeToControl="corner", XSizeRel=1, YPositionToControl="Client",
                 YSizeToControl="corner", YSizeRel=0)
    v.add("Framework.Button", "dec", 0, 0, 0, BAR, looks="L_sb_up", XSizeToControl="Client", XSizeRel=1)
    v.add("Framework.Button", "inc", 0, 0, 0, BAR, looks="L_sb_down", XSizeToControl="Client", XSizeRel=1,
          YPlacementAnchor=1, YPositionToControl="Client", YPositionRel=1)
    ch = v.add("Framework.ScrollChannel", "channel", 0, BAR, 0, -BAR, looks="L_sb_channel",
               XSizeToControl="Client", XSizeRel=1, YSizeToControl="Client", YSizeRel=1)
    ch.add("Framework.Button", "thumb", 0, 0, 0, BAR, looks="L_sb_thumb_v", XSizeToControl="Client", XSizeRel=1)
    hb = view.add("Framework.ScrollBar", "hBar", 0, 0, 0, 0, looks="L_sb",
                  XIsDocked=True, YIsDocked=True, YPositionToControl="corner", YPositionRel=0,
                  YSizeToControl="corner", YSizeRel=1, XPositionToControl="Client",
                  XSizeToControl="corner", XSizeRel=0)
    hb.add("Framework.Button", "dec", 0, 0, BAR, 0, looks="L_sb_left", YSizeToControl="Client", YSizeRel=1)
    hb.add("Framework.Button", "inc", 0, 0, BAR, 0, looks="L_sb_right", YSizeToControl="Client", YSizeRel=1,
           XPlacementAnchor=1, XPositionToControl="Client", XPositionRel=1)
    ch = hb.add("Framework.ScrollChannel", "channel", BAR, 0, -BAR, 0, looks="L_sb_channel",
                XSizeToControl="Client", XSizeRel=1, YSizeToControl="Client", YSizeRel=1)
    ch.add("Framework.Button", "thumb", 0, 0, BAR, 0, looks="L_sb_thumb_h", YSizeToControl="Client", YSizeRel=1)
    return view


def _row_template(list_control, cls, looks, **attrs):
    """The row a list copies for its rows: ROW_H high, ending where the
    vertical bar begins (the corner's left edge) when the list has one."""
    if any(c.name == "corner" for c in list_control.children):
        attrs.update(XSizeToControl="corner", XSizeRel=0)
    else:
        attrs.update(XSizeToControl="Client", XSizeRel=1)
    return list_control.add(cls, "templateItem", 0, 0, 0, ROW_H, looks=looks, **attrs)


def list_box(parent, name, x, y, w, h, items=None, cls="Framework.ListBox", **attrs):
    """A framed list with its scroll bars; items: the texts of its rows (its
    own string table)."""
    lb = parent.add(cls, name, x, y, w, h, looks="L_list", **attrs)
    scroll_bars(lb)
    _row_template(lb, "Framework.ListBoxItem", "L_row")
    if items:
        lb.strings(skinlib.items(list(items)))
    return lb


def combo_box(parent, name, x, y, w, h=ROW_H, items=None, cls="Framework.ComboBox", rows=8, **attrs):
    """A combo box and its drop-down list ("listBox", at most rows rows
    high before it scrolls); items go to the combo box's own string table,
    from which it fills its list."""
    cb = parent.add(cls, name, x, y, w, h, looks="L_combo", **attrs)
    lb = cb.add("Framework.ListBox", "listBox", 0, 0, 0, 0, looks="L_droplist",
                XSizeToControl="Parent", XSizeRel=1, ClipToParent=False, Z_Order=100,
                YMaxSizeAbs=rows * ROW_H + 2)
    scroll_bars(lb)
    _row_template(lb, "Framework.ListBoxItem", "L_droprow")
    if items:
        cb.strings(skinlib.items(list(items)))
    return cb


def text_box(parent, name, x, y, w, h=ROW_H, cls="Framework.TextBox", hint=None, **attrs):
    """A single-line text entry; hint: the grey text shown while it is empty."""
    tb = parent.add(cls, name, x, y, w, h, looks="L_textbox", **attrs)
    if hint is not None:
        tb.strings({"LABEL": hint})
    return tb


def numeric_up_down(parent, name, x, y, w, h=ROW_H, cls="Framework.NumericUpDown", **attrs):
    """A number entry: its text box ("textBox") with the two step buttons
    ("buttonUp", "buttonDown") inside its right end."""
    ud = parent.add(cls, name, x, y, w, h, looks="L_clear", **attrs)
    ud.add("Framework.TextBox", "textBox", 0, 0, w, h, looks="L_textbox_spin")
    half = (h - 2) // 2
    ud.add("Framework.Button", "buttonUp", w - 17, 1, 16, half, looks="L_updown_up")
    ud.add("Framework.Button", "buttonDown", w - 17, 1 + half, 16, h - 2 - half, looks="L_updown_down")
    return ud


def slider(parent, name, x, y, w, h, vertical=False, cls="Framework.Slider", centre_mark=False, **attrs):
    """A straight slider: thumbStart (value 0: left, or bottom) and
    thumbEnd (value 1: right, or top), from which it makes its thumb.
    centre_mark: a tick at the middle of a vertical slider's track."""
    t = SLIDER_THUMB
    if centre_mark and not vertical:
        raise skinlib.DescriptionError(f"slider {name}: a centre mark needs a vertical slider")
    lk = ("L_slider_v_centre" if centre_mark else "L_slider_v") if vertical else "L_slider_h"
    sl = parent.add(cls, name, x, y, w, h, looks=lk, **attrs)
    if vertical:
        cx = (w - t) // 2
        sl.add("Framework.Button", "thumbStart", cx, h - t, t, t, looks="L_slider_thumb")
        sl.add("Framework.Button", "thumbEnd", cx, 0, t, t, looks="L_slider_thumb")
    else:
        cy = (h - t) // 2
        sl.add("Framework.Button", "thumbStart", 0, cy, t, t, looks="L_slider_thumb")
        sl.add("Framework.Button", "thumbEnd", w - t, cy, t, t, looks="L_slider_thumb")
    return sl


def knob(parent, name, x, y, size, cls="Framework.Knob", **attrs):
    """A knob size x size pixels (one of KNOB_SIZES): a dark disc with a
    light line and the value as an accent arc."""
    if size not in KNOB_SIZES:
        raise skinlib.DescriptionError(f"knob {name}: size {size} is not one of {KNOB_SIZES}")
    return parent.add(cls, name, x, y, size, size, looks=_knob_list(size), **attrs)


def group(parent, name, x, y, w, h, title=None, cls="Framework.Panel", **attrs):
    """A framed group; its title along its top: a header label named
    NAME + "Title" (a label's texts are found by its parent's class and its
    own name, so every group title needs a name of its own)."""
    g = parent.add(cls, name, x, y, w, h, looks="L_group", **attrs)
    if title is not None:
        label(g, name + "Title", 8, 4, w - 16, 16, text=title, style="header")
    return g


def follow_parent(control) -> skinlib.Control:
    """Makes a control reach from where it stands to the right and bottom
    edges of its parent's client area, so that it grows and shrinks with its
    parent (a window made smaller)."""
    follow_parent_width(control)
    control.attributes.update(YSizeAbs=0, YSizeToControl="Client", YSizeRel=1)
    return control


def follow_parent_width(control) -> skinlib.Control:
    """Makes a control reach from where it stands to the right edge of its
    parent's client area (a strip along the top of a window that may be
    wider than its design)."""
    control.attributes.update(XSizeAbs=0, XSizeToControl="Client", XSizeRel=1)
    return control


def tab_control(parent, name, x, y, w, h, tabs, cls="Framework.TabControl",
                button_holder_cls="Framework.Panel", page_holder_cls="Framework.Panel",
                page_cls="Framework.Panel", tab_w=140, tab_h=24, page_classes=None, tab_x=0,
                scrolling=False, **attrs):
    """A tab control: a strip of tab buttons ("buttonHolder") over the pages
    ("pageHolder"); tabs: (name, text) pairs, each the name of its button and
    of its page.  The first tab starts chosen.  Returns the control and its
    pages by name; tab_x: where the first tab starts in the strip.
    scrolling: the control follows its parent's size, the strip its width,
    and its pages keep theirs (w x h less the strip); the page holder
    scrolls a page it cannot show whole, with scroll bars below the fixed
    strip (the bars come after the pages: a page's index is its tab's)."""
    tc = parent.add(cls, name, x, y, w, h, looks="L_clear", **attrs)
    holder = tc.add(button_holder_cls, "buttonHolder", 0, 0, w, tab_h, looks="L_tabstrip")
    pages = tc.add(page_holder_cls, "pageHolder", 0, tab_h, w, h - tab_h, looks="L_clear")
    if scrolling:
        follow_parent(tc)
        follow_parent_width(holder)
        follow_parent(pages)
    result = {}
    for i, (tab_name, text) in enumerate(tabs):
        params = {"INITIAL_VALUE": "1"} if i == 0 else None
        button(holder, tab_name, tab_x + i * tab_w, 0, tab_w, tab_h, text=text, kind="tab", params=params, TabStop=i)
    for i, (tab_name, _) in enumerate(tabs):
        page_class = (page_classes or {}).get(tab_name, page_cls)
        extra = {} if i == 0 else {"IsVisible": False}
        result[tab_name] = pages.add(page_class, tab_name, 0, 0, w, h - tab_h, looks="L_page", **extra)
    if scrolling:
        scroll_bars(pages)
    return tc, result


def _menu_template(popup) -> skinlib.Control:
    """A menu's row: a check mark at the left, the text, the shortcut at the right."""
    row = popup.add("Framework.MenuItem", "templateItem", 0, 0, 0, ROW_H, looks="L_menurow",
                    params={"NOT_FOCUSABLE": "true"}, XSizeToControl="Client", XSizeRel=1)
    row.add("Framework.Button", "checkBox", 4, 3, 14, 14, looks="L_menucheck",
            params={"AUTO_VALUE_SET": "true"})
    row.add("Framework.Label", "hotKeyLabel", 0, 0, 100, 0, looks="L_hotkey",
            XPlacementAnchor=1, XPositionRel=1, XPositionAbs=-8, YSizeToControl="Client", YSizeRel=1)
    return row


def menu_bar(parent, name, x, y, w, h=ROW_H, cls="Framework.MainMenu", **attrs):
    """The menu bar: its titles are made from "templateMenu" (as wide as
    their texts), each with its drop-down "popupMenu" below it."""
    bar = parent.add(cls, name, x, y, w, h, looks="L_menubar", **attrs)
    title = bar.add("Framework.ComboMenu", "templateMenu", 4, 0, 16, h - 1, looks="L_menutitle",
                    TextOverflowXType="Expand")
    popup = title.add("Framework.PopupMenu", "popupMenu", 0, 0, MENU_W, ROW_H + 2, looks="L_popup",
                      YPositionRel=1, ClipToParent=False, Z_Order=100, IsVisible=False)
    _menu_template(popup)
    return bar


def context_menu_top(name="contextMenu"):
    """The top-level popup menu the controls show as their context menu."""
    popup = skinlib.top("Framework.PopupMenu", name, 0, 0, MENU_W, ROW_H + 2, looks="L_popup",
                        ClipToParent=False, Z_Order=100)
    _menu_template(popup)
    return popup


def tool_tip_top(name="toolTip"):
    """The top-level tool tip: grows with its text, wraps at 300 pixels."""
    return skinlib.top("Framework.ToolTip", name, 0, 0, 16, 20, looks="L_tooltip",
                       ClipToParent=False, Z_Order=200, TextOverflowXType="Expand",
                       TextOverflowYType="Expand", XMaxSizeAbs=300)


def dialog(name, w, h, cls, title=None, header=True, over=None, **attrs):
    """A top-level dialog; title: its window's title (its own text), and,
    with header, the same text as a "header" label along its top.  over:
    the (width, height) of the window it opens over; its place there, the
    middle (a dialog's x and y are client coordinates of that window)."""
    x, y = ((over[0] - w) // 2, (over[1] - h) // 2) if over else (0, 0)
    d = skinlib.top(cls, name, x, y, w, h, looks="L_dialog", **attrs)
    if title is not None:
        d.strings({"LABEL": title})
        if header:
            label(d, "header", 12, 10, w - 24, 20, text=title, style="title")
    return d


def dialog_button(dialog, name, x, y, w=88, h=BUTTON_H, text=None, default=False, **attrs):
    """A dialog's button ("buttonOK", "buttonCancel" ...); default: the
    accent button that Enter means."""
    return button(dialog, name, x, y, w, h, text=text, kind="primary" if default else "push", **attrs)
