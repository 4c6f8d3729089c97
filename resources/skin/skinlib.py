"""The editor's skin description language.

The description files of this folder call these functions to declare the
drawing material (colorizers, parts, looks, look lists), the control trees
and the string tables.  Everything is written once, in "Skin1" pixels;
generate.py writes it out twice: "Skin1" as written and "HighDPI" at twice
the size, with the "_2x" images and names of its own for its material.

Python 3 standard library only.
"""

from __future__ import annotations

import re
from dataclasses import dataclass, field

# ---------------------------------------------------------------------------
# Document-wide stores, in definition order.

colorizers: dict[str, "Colorizer"] = {}
parts: dict[str, "Part"] = {}
looks: dict[str, "Look"] = {}
look_lists: dict[str, "LookList"] = {}
top_controls: list["Control"] = []
# table id -> {string id -> text}
string_tables: dict[str, dict[str, str]] = {}
# image file name (without folder, 1x name) -> SVG source name
images: dict[str, str] = {}


class DescriptionError(Exception):
    pass


def _check_name(kind: str, name: str, store: dict) -> None:
    if not name or not re.fullmatch(r"[A-Za-z0-9_.\-]+", name):
        raise DescriptionError(f"{kind} name {name!r} is not a plain name")
    if name in store:
        raise DescriptionError(f"{kind} {name!r} is defined twice")


# ---------------------------------------------------------------------------
# Drawing material.

@dataclass
class Colorizer:
    name: str
    color: int  # 0xAARRGGBB


def colorizer(name: str, color: int) -> str:
    _check_name("colorizer", name, colorizers)
    if not 0 <= color <= 0xFFFFFFFF:
        raise DescriptionError(f"colorizer {name}: colour {color:#x} is not ARGB")
    colorizers[name] = Colorizer(name, color)
    return name


@dataclass
class Part:
    name: str
    width: int
    height: int
    resize: str = "Stretch"
    colorizer: str | None = None
    alpha: float | None = None
    image: str | None = None  # 1x file name, e.g. "knob.png"
    x: int = 0
    y: int = 0


_RESIZE = ("Stretch", "Tile", "Center")


def fill(name: str, color_name: str, alpha: float | None = None) -> str:
    """A colour part: a 1 x 1 fill stretched over wherever it is docked."""
    _check_name("part", name, parts)
    parts[name] = Part(name, 1, 1, "Stretch", colorizer=color_name, alpha=alpha)
    return name


def image_part(name: str, image: str, x: int, y: int, width: int, height: int,
               resize: str = "Stretch") -> str:
    """A rectangle of an image, in 1x pixels; "HighDPI" cuts the same
    rectangle, doubled, from the image's "_2x" twin."""
    _check_name("part", name, parts)
    if resize not in _RESIZE:
        raise DescriptionError(f"part {name}: resize {resize!r}")
    if not image.endswith(".png") or image != image.lower():
        raise DescriptionError(f"part {name}: image {image!r} must be a lower-case .png name")
    if image not in images:
        raise DescriptionError(f"part {name}: image {image!r} is not declared (declare_image)")
    parts[name] = Part(name, width, height, resize, image=image, x=x, y=y)
    return name


def declare_image(png_name: str, svg_name: str | None = None) -> str:
    """An image the skin uses: "name.png" (and "name_2x.png"), rasterised
    from the SVG "name.svg" at build time."""
    if png_name in images:
        return png_name
    if not png_name.endswith(".png"):
        raise DescriptionError(f"image {png_name!r} must end in .png")
    images[png_name] = svg_name or png_name[:-4] + ".svg"
    return png_name


@dataclass
class Text:
    """Where a look draws its label: edges = abs + rel x size."""
    left: int = 4
    right: int = -4
    top: int = 0
    bottom: int = 0
    halign: float = 0.0
    valign: float = 0.5
    color: str = ""  # a part (its colour draws the text)
    left_rel: float = 0.0
    right_rel: float = 1.0
    top_rel: float = 0.0
    bottom_rel: float = 1.0


@dataclass
class Docked:
    part: str
    left: int | None = None
    top: int | None = None
    right: int | None = None
    bottom: int | None = None
    width: int = 0
    height: int = 0


@dataclass
class Look:
    name: str
    client: tuple[str, int, int, int, int] | None = None
    docked: list[Docked] = field(default_factory=list)
    text: Text | None = None


def look(name: str, client: str | tuple | None = None, docked: list[Docked] | None = None,
         text: Text | None = None) -> str:
    """client: a part name (filling the whole look) or (part, left, top,
    right, bottom) offsets; docked: parts drawn over it in order."""
    _check_name("look", name, looks)
    if isinstance(client, str):
        client = (client, 0, 0, 0, 0)
    looks[name] = Look(name, client, list(docked or []), text)
    return name


def frame(part: str, width: int = 1) -> list[Docked]:
    """Four edges of a frame inside the look, as docked parts."""
    return [
        Docked(part, left=0, top=0, bottom=0, width=width),
        Docked(part, right=0, top=0, bottom=0, width=width),
        Docked(part, left=0, right=0, top=0, height=width),
        Docked(part, left=0, right=0, bottom=0, height=width),
    ]


def inset(part: str, left: int, top: int, right: int, bottom: int) -> Docked:
    """A part covering the look less the given margins (right and bottom
    are written as negative offsets from the far edges)."""
    return Docked(part, left=left, top=top, right=right, bottom=bottom)


@dataclass
class LookList:
    name: str
    entries: list[str | None]


def look_list(name: str, entries: list[str | None] | str) -> str:
    """Entry n is the look shown for look index n (None: nothing)."""
    _check_name("look list", name, look_lists)
    if isinstance(entries, str):
        entries = [entries]
    look_lists[name] = LookList(name, list(entries))
    return name


# ---------------------------------------------------------------------------
# Controls.

# Attributes holding pixels: doubled for "HighDPI".
PIXEL_ATTRIBUTES = (
    "XPositionAbs", "YPositionAbs", "XSizeAbs", "YSizeAbs",
    "XMinSizeAbs", "YMinSizeAbs", "XMaxSizeAbs", "YMaxSizeAbs",
)

KNOWN_ATTRIBUTES = set(PIXEL_ATTRIBUTES) | {
    "ClipToParent", "Z_Order", "TabStop", "IsVisible",
    "XPlacementAnchor", "YPlacementAnchor", "XIsDocked", "YIsDocked",
    "XPositionToControl", "YPositionToControl", "XPositionRel", "YPositionRel",
    "XSizeToControl", "YSizeToControl", "XSizeRel", "YSizeRel",
    "XMinSizeToControl", "YMinSizeToControl", "XMaxSizeToControl", "YMaxSizeToControl",
    "XMinSizeRel", "YMinSizeRel", "XMaxSizeRel", "YMaxSizeRel",
    "TextDecoration", "TextOverflowXType", "TextOverflowYType",
    "FontInheritsFromParent", "FontSizeIsRelative", "FontName", "FontSize", "FontStyle",
}


@dataclass
class Control:
    cls: str
    name: str
    parent: "Control | None"
    attributes: dict[str, object]
    look_list: str | None
    params: dict[str, str]
    children: list["Control"] = field(default_factory=list)
    # Attributes written in "Skin1" only (as they stand, never doubled):
    # limits that the normal-size window has and the large one has not.
    skin1_only: dict[str, object] = field(default_factory=dict)

    # -- building -------------------------------------------------------
    def add(self, cls: str, name: str, x: float = 0, y: float = 0, w: float = 0, h: float = 0,
            looks: str | None = None, params: dict | None = None, strings: dict | None = None,
            **attributes) -> "Control":
        """A child at (x, y), w x h pixels of this control's client area."""
        child = _make(cls, name, self, x, y, w, h, looks, params, attributes)
        if any(c.name == name for c in self.children):
            raise DescriptionError(f"{self.path()}: two children named {name!r}")
        self.children.append(child)
        if strings:
            child.strings(strings)
        return child

    def only_in_skin1(self, **attributes) -> "Control":
        unknown = set(attributes) - KNOWN_ATTRIBUTES
        if unknown:
            raise DescriptionError(f"{self.name}: unknown attributes {sorted(unknown)}")
        self.skin1_only.update(attributes)
        return self

    def strings(self, entries: dict[str, str]) -> "Control":
        """Texts of this control's own string table (its parent's class,
        "|", its name; the application name stands in for a top control's
        missing parent)."""
        add_strings(self.table_id(), entries)
        return self

    def table_id(self) -> str:
        owner = self.parent.cls if self.parent else APPLICATION_NAME
        return f"{owner}|{self.name}"

    # -- finding --------------------------------------------------------
    def child(self, name: str) -> "Control":
        for c in self.children:
            if c.name == name:
                return c
        raise DescriptionError(f"{self.path()} has no child {name!r}")

    def find(self, path: str) -> "Control":
        node = self
        for name in path.split("/"):
            node = node.child(name)
        return node

    def path(self) -> str:
        return f"{self.parent.path()}/{self.name}" if self.parent else self.name

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


APPLICATION_NAME = "PresetEditor"


def _make(cls, name, parent, x, y, w, h, looks, params, attributes) -> Control:
    if not cls or not name:
        raise DescriptionError("a control needs a class and a name")
    unknown = set(attributes) - KNOWN_ATTRIBUTES
    if unknown:
        raise DescriptionError(f"{name}: unknown attributes {sorted(unknown)}")
    attrs: dict[str, object] = {
        "XPositionAbs": x, "YPositionAbs": y, "XSizeAbs": w, "YSizeAbs": h,
    }
    attrs.update(attributes)
    return Control(cls, name, parent, attrs, looks,
                   {k: str(v) for k, v in (params or {}).items()})


def top(cls: str, name: str, x: float = 0, y: float = 0, w: float = 0, h: float = 0,
        looks: str | None = None, params: dict | None = None, strings: dict | None = None,
        **attributes) -> Control:
    """A top-level control of both skins."""
    if any(c.name == name for c in top_controls):
        raise DescriptionError(f"two top-level controls named {name!r}")
    control = _make(cls, name, None, x, y, w, h, looks, params, attributes)
    top_controls.append(control)
    if strings:
        control.strings(strings)
    return control


def find(path: str) -> Control:
    """A control by its path from a top control: "mainControl/viewDevice"."""
    first, _, rest = path.partition("/")
    for c in top_controls:
        if c.name == first:
            return c.find(rest) if rest else c
    raise DescriptionError(f"no top-level control {first!r}")


# ---------------------------------------------------------------------------
# String tables.

def add_strings(table_id: str, entries: dict[str, str]) -> None:
    table = string_tables.setdefault(table_id, {})
    for key, text in entries.items():
        if not key:
            raise DescriptionError(f"{table_id}: an empty string id")
        if key in table and table[key] != text:
            raise DescriptionError(f"{table_id}: {key} is given two texts")
        table[key] = text


def app_strings(entries: dict[str, str]) -> None:
    """The application table "|PresetEditor"."""
    add_strings("|" + APPLICATION_NAME, entries)


def items(texts: list[str], prefix: str = "ITEM") -> dict[str, str]:
    """Value-list entries "ITEM.00", "ITEM.01", ..."""
    return {f"{prefix}.{i:02d}": t for i, t in enumerate(texts)}
