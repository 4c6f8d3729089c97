#!/usr/bin/env python3
"""Writes the editor's skin document and string tables from the description.

    generate.py --out DIR          Skins.xml, StringTables.xml and the
                                   generated SVG pictures into DIR
    generate.py --list-images      one line per image: "png-name svg-path",
                                   the SVG relative to resources/images/ or,
                                   for a generated picture, "@name.svg"

The description is the Python files of this folder, read in a fixed order:
looks.py (shared material), keyboard.py (the keyboard picture), frame.py
(the main window), dialogs.py, then every file of pages/ by name, then
strings.py.  Files are written only when their content changes, so a
rebuild after an edit redoes only what depends on what changed.
"""

from __future__ import annotations

import argparse
import importlib
import os
import sys
from pathlib import Path
from xml.sax.saxutils import escape, quoteattr

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
# The build reads the description; it writes nothing into the source tree.
sys.dont_write_bytecode = True

import skinlib  # noqa: E402
from skinlib import DescriptionError  # noqa: E402

SKINS = (
    # name, scale, font size (points); index 0 is "HighDPI".
    ("HighDPI", 2, 15.75),
    ("Skin1", 1, 8.25),
)
SKIN_FONT = "Arial"
HD_SUFFIX = "_2x"
LOCALE = "0x0009"


def load_description() -> dict:
    """Runs the description files; answers the generated SVGs by name.

    Each file is imported once as a module, so description files may import
    each other (a page imports the shared looks and their builders)."""
    names = ["looks", "keyboard", "frame", "dialogs"]
    pages = HERE / "pages"
    if pages.is_dir():
        names += [f"pages.{p.stem}" for p in sorted(pages.glob("*.py")) if not p.name.startswith("_")]
    names.append("strings")
    generated: dict[str, str] = {}
    for name in names:
        if not (HERE / (name.replace(".", "/") + ".py")).exists():
            continue
        module = importlib.import_module(name)
        make_svgs = getattr(module, "generated_svgs", None)
        if make_svgs:
            generated.update(make_svgs())
    return generated


# ---------------------------------------------------------------------------
# Checks of the whole description.

def check() -> None:
    for p in skinlib.parts.values():
        if p.colorizer and p.colorizer not in skinlib.colorizers:
            raise DescriptionError(f"part {p.name}: no colorizer {p.colorizer}")
    for lk in skinlib.looks.values():
        used = [d.part for d in lk.docked]
        if lk.client:
            used.append(lk.client[0])
        if lk.text:
            used.append(lk.text.color)
        for name in used:
            if name not in skinlib.parts:
                raise DescriptionError(f"look {lk.name}: no part {name!r}")
    for ll in skinlib.look_lists.values():
        for entry in ll.entries:
            if entry is not None and entry not in skinlib.looks:
                raise DescriptionError(f"look list {ll.name}: no look {entry!r}")
    for top in skinlib.top_controls:
        for c in top.walk():
            if c.look_list and c.look_list not in skinlib.look_lists:
                raise DescriptionError(f"{c.path()}: no look list {c.look_list!r}")


# ---------------------------------------------------------------------------
# Writing.

def number(value) -> str:
    if isinstance(value, bool):
        return "True" if value else "False"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        if value.is_integer():
            return str(int(value))
        return repr(value)
    return str(value)


def scaled(value, scale: int):
    return value * scale if isinstance(value, (int, float)) and not isinstance(value, bool) else value


def font_size(points: float, scale: int) -> float:
    # Twice the pixels less one, as the two skin fonts (11 px and 21 px).
    return points if scale == 1 else points * 2 - 0.75


def hd(name: str, scale: int) -> str:
    return name if scale == 1 else name + HD_SUFFIX


def image_name(png: str, scale: int) -> str:
    return png if scale == 1 else png[:-4] + "_2x.png"


def write_material(out: list[str]) -> None:
    out.append("    <Colorizers>")
    for c in skinlib.colorizers.values():
        out.append(f'      <Colorizer Name={quoteattr(c.name)} ColorType="SolidFill" Color="0x{c.color:08X}"/>')
    out.append("    </Colorizers>")
    out.append("    <Parts>")
    for _, scale, _ in SKINS[::-1]:
        for p in skinlib.parts.values():
            a = [f"Name={quoteattr(hd(p.name, scale))}",
                 f'Width="{p.width * scale}"', f'Height="{p.height * scale}"',
                 f'ResizeType="{p.resize}"']
            if p.image:
                a += [f'ImageFile={quoteattr(image_name(p.image, scale))}',
                      f'ImageLocX="{p.x * scale}"', f'ImageLocY="{p.y * scale}"']
            if p.colorizer:
                a.append(f"ColorizerName={quoteattr(p.colorizer)}")
            if p.alpha is not None:
                a.append(f'ColorizerAlphaMod="{number(p.alpha)}"')
            out.append("      <Part " + " ".join(a) + "/>")
    out.append("    </Parts>")
    out.append("    <Looks>")
    for _, scale, _ in SKINS[::-1]:
        for lk in skinlib.looks.values():
            out.append(f"      <Look Name={quoteattr(hd(lk.name, scale))}>")
            if lk.client:
                part, l, t, r, b = lk.client
                out.append(f"        <ClientPart Name={quoteattr(hd(part, scale))} OffsetLeft=\"{l * scale}\" "
                           f"OffsetTop=\"{t * scale}\" OffsetRight=\"{r * scale}\" OffsetBottom=\"{b * scale}\"/>")
            if lk.docked:
                out.append("        <NonClientParts Name=\"frame\">")
                for d in lk.docked:
                    a = [f"Name={quoteattr(hd(d.part, scale))}"]
                    for key, v in (("OffsetLeft", d.left), ("OffsetTop", d.top),
                                   ("OffsetRight", d.right), ("OffsetBottom", d.bottom)):
                        if v is not None:
                            a.append(f'{key}="{v * scale}"')
                    if d.width:
                        a.append(f'Width="{d.width * scale}"')
                    if d.height:
                        a.append(f'Height="{d.height * scale}"')
                    out.append("          <NonClientPart " + " ".join(a) + "/>")
                out.append("        </NonClientParts>")
            if lk.text:
                t = lk.text
                out.append(
                    f'        <TextProperties TextLeftRel="{number(t.left_rel)}" TextLeftAbs="{t.left * scale}" '
                    f'TextRightRel="{number(t.right_rel)}" TextRightAbs="{t.right * scale}" '
                    f'TextHAlign="{number(t.halign)}" TextTopRel="{number(t.top_rel)}" TextTopAbs="{t.top * scale}" '
                    f'TextBottomRel="{number(t.bottom_rel)}" TextBottomAbs="{t.bottom * scale}" '
                    f'TextVAlign="{number(t.valign)}" TextForegroundPart={quoteattr(hd(t.color, scale))}/>')
            out.append("      </Look>")
    out.append("    </Looks>")
    out.append("    <LookLists>")
    for _, scale, _ in SKINS[::-1]:
        for ll in skinlib.look_lists.values():
            out.append(f'      <LookList Name={quoteattr(hd(ll.name, scale))} NumLooks="{len(ll.entries)}">')
            for i, entry in enumerate(ll.entries):
                if entry is not None:
                    out.append(f'        <Look Name={quoteattr(hd(entry, scale))} Index="{i}"/>')
            out.append("      </LookList>")
    out.append("    </LookLists>")


def write_control(out: list[str], c: skinlib.Control, order: int, scale: int) -> None:
    # One element a line, not indented: a quarter of the document would be
    # indentation, which the program reads through at every start.
    a = [f"Class={quoteattr(c.cls)}", f"Name={quoteattr(c.name)}", f'LayoutOrder="{order}"']
    for key, value in c.attributes.items():
        if key in skinlib.PIXEL_ATTRIBUTES:
            value = scaled(value, scale)
        elif key == "FontSize":
            value = font_size(float(value), scale)
        a.append(f"{key}={quoteattr(number(value))}")
    if scale == 1:
        a += [f"{key}={quoteattr(number(value))}" for key, value in c.skin1_only.items()]
    out.append("<SubControl " + " ".join(a) + ">")
    skin = f"<Skin Name={quoteattr(c.name)}"
    if c.look_list:
        skin += f" LookList={quoteattr(hd(c.look_list, scale))}"
    out.append(skin + "/>")
    if c.params:
        out.append("<CreateParamList>")
        for key, value in c.params.items():
            out.append(f'<CreateParam ID={quoteattr(key)} Type="string">{escape(value)}</CreateParam>')
        out.append("</CreateParamList>")
    for i, child in enumerate(c.children):
        write_control(out, child, i, scale)
    out.append("</SubControl>")


def skins_document() -> str:
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Generated by resources/skin/generate.py from the description beside it; do not edit. -->",
           "<Sorvane_Skin_Definitions>",
           f"  <Application Name={quoteattr(skinlib.APPLICATION_NAME)}>"]
    write_material(out)
    out.append("    <Skins>")
    for name, scale, size in SKINS:
        out.append(f'      <Skin Name="{name}" FontName="{SKIN_FONT}" FontSize="{number(size)}" FontStyle="0">')
        for i, top in enumerate(skinlib.top_controls):
            write_control(out, top, i, scale)
        out.append("      </Skin>")
    out.append("    </Skins>")
    out.append("  </Application>")
    out.append("</Sorvane_Skin_Definitions>")
    return "\n".join(out) + "\n"


def strings_document() -> bytes:
    out = ['<?xml version="1.0" encoding="UTF-16"?>',
           "<!-- Generated by resources/skin/generate.py from the description beside it; do not edit. -->",
           "<Sorvane_StringTable_Definitions>",
           f"  <Application Name={quoteattr(skinlib.APPLICATION_NAME)}>"]
    app_table = "|" + skinlib.APPLICATION_NAME
    ids = sorted(skinlib.string_tables, key=lambda t: (t != app_table, t))
    for table_id in ids:
        out.append(f"    <StringTable ID={quoteattr(table_id)}>")
        for key, text in skinlib.string_tables[table_id].items():
            out.append(f'      <String ID={quoteattr(key)}><Locale LCID="{LOCALE}">{escape(text)}</Locale></String>')
        out.append("    </StringTable>")
    out.append("  </Application>")
    out.append("</Sorvane_StringTable_Definitions>")
    # UTF-16 little-endian with its byte-order mark.
    return ("\n".join(out) + "\n").encode("utf-16")


def write_if_changed(path: Path, data: bytes) -> None:
    if path.exists() and path.read_bytes() == data:
        return
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    os.replace(tmp, path)


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", type=Path)
    parser.add_argument("--list-images", action="store_true")
    args = parser.parse_args()
    try:
        generated = load_description()
        check()
    except DescriptionError as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    if args.list_images:
        for png, svg in sorted(skinlib.images.items()):
            print(f"{png} {'@' if svg in generated else ''}{svg}")
        return 0
    if not args.out:
        parser.error("--out DIR or --list-images")
    args.out.mkdir(parents=True, exist_ok=True)
    write_if_changed(args.out / "Skins.xml", skins_document().encode("utf-8"))
    write_if_changed(args.out / "StringTables.xml", strings_document())
    (args.out / "svg").mkdir(exist_ok=True)
    for name, text in generated.items():
        write_if_changed(args.out / "svg" / name, text.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
