#!/usr/bin/env python3
"""Cuts the editor's generated skin document and string tables into small,
valid documents for the fuzz targets' seed corpora.

    fuzz-seeds.py skins Skins.xml DIR         editor_skins_NN.xml into DIR
    fuzz-seeds.py strings StringTables.xml DIR editor_strings_NN.xml into DIR

The whole documents make inputs that take seconds each under the address
sanitizer (the skin document is 6.5 MB); the pieces keep what is worth
fuzzing in them at a small size:

  - skins: control subtrees chosen so that, together, they hold every
    control attribute, layout reference kind, look list and create
    parameter of both skins, the smallest first (not every class: the
    skin target builds every class as a plain control).  A few subtrees make one
    document of one skin (its font kept), with just the colorizers, parts,
    looks and look lists they reach; one more document holds both skins
    with the outline of the main window.
  - strings: the string tables, a few to a document, in the original
    encoding (UTF-16 with a byte-order mark).
"""

from __future__ import annotations

import copy
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

# The largest subtree (in controls) a document takes, and the most controls
# and look lists one document holds (unless one subtree has more).
LARGEST_SUBTREE = 40
DOCUMENT_CONTROLS = 20
DOCUMENT_LOOK_LISTS = 5
# How deep the outline of the main window (the first top-level control) goes.
MAIN_WINDOW_DEPTH = 3
# About how many bytes (UTF-16) of string tables one document holds.
STRINGS_DOCUMENT_BYTES = 12000

# The comment at the top of each document (the source documents have one).
SOURCE_NOTE = "<!-- Cut from the generated {} by scripts/fuzz-seeds.py. -->\n"

# Attributes whose values pick a code path (not just a number).
CHOICE_ATTRIBUTES = {
    "XPositionToControl", "YPositionToControl", "XSizeToControl", "YSizeToControl",
    "XIsDocked", "YIsDocked", "ClipToParent", "IsVisible", "TabStop",
    "TextOverflowXType", "TextOverflowYType", "FontStyle",
}
KNOWN_TARGETS = {"Client", "Parent", "Screen", "Active Window", "Self"}


def controls(element: ET.Element) -> list[ET.Element]:
    """The element and every control below it."""
    return list(element.iter("SubControl"))


def features(control: ET.Element) -> set:
    """What one control (not its children) brings to the reader."""
    found = set()
    for name, value in control.attrib.items():
        found.add(("attribute", name))
        if name in CHOICE_ATTRIBUTES:
            found.add(("choice", name, value if value in KNOWN_TARGETS or "ToControl" not in name else "sibling"))
    for child in control:
        if child.tag == "Skin":
            found.add(("lookList", child.get("LookList")))
        elif child.tag == "CreateParamList":
            for param in child:
                found.add(("param", param.get("ID"), param.get("Type")))
        elif child.tag != "SubControl":
            found.add(("element", child.tag))
    return found


def subtree_features(control: ET.Element) -> set:
    out: set = set()
    for c in controls(control):
        out |= features(c)
    return out


def pick_subtrees(skin: ET.Element) -> list[ET.Element]:
    """Subtrees of the skin that together hold every feature it has, by a
    greedy cover that prefers the most new features per control."""
    candidates = []
    for top in skin:
        for c in controls(top):
            size = len(controls(c))
            if size <= LARGEST_SUBTREE:
                candidates.append((c, size, subtree_features(c)))
    wanted = set()
    for top in skin:
        wanted |= subtree_features(top)
    chosen = []
    while wanted:
        best = max(candidates, key=lambda c: (len(c[2] & wanted) / (c[1] + 4), -c[1]))
        gain = best[2] & wanted
        if not gain:
            break  # only in subtrees too large to take
        chosen.append(best[0])
        wanted -= gain
    return chosen


def look_lists(control: ET.Element) -> set[str]:
    return {skin.get("LookList") for skin in control.iter("Skin")}


def references(element: ET.Element) -> set[str]:
    out = set()
    for e in element.iter():
        out.update(e.attrib.values())
        if e.text and e.text.strip():
            out.add(e.text.strip())
    return out


def definitions_reached(application: ET.Element, roots: list[ET.Element]) -> dict[str, list[ET.Element]]:
    """The colorizers, parts, looks and look lists the roots reach, by name,
    in document order."""
    sections = ("Colorizers", "Parts", "Looks", "LookLists")
    by_name = {}
    for section in sections:
        for d in application.find(section):
            by_name.setdefault(d.get("Name"), []).append((section, d))
    reached: set[int] = set()
    pending = set()
    for r in roots:
        pending |= references(r)
    seen_names: set[str] = set()
    while pending:
        name = pending.pop()
        if name in seen_names or name not in by_name:
            continue
        seen_names.add(name)
        for _, d in by_name[name]:
            reached.add(id(d))
            pending |= references(d) - seen_names
    return {section: [d for d in application.find(section) if id(d) in reached] for section in sections}


def make_root(control: ET.Element, used: set[str]) -> ET.Element:
    """A copy of the subtree as a top-level control: a unique name, and its
    placement against former siblings made against the parent."""
    root = copy.deepcopy(control)
    name = root.get("Name")
    n = 2
    while name in used:
        name = f"{root.get('Name')}{n}"
        n += 1
    used.add(name)
    root.set("Name", name)
    for attribute in ("XPositionToControl", "YPositionToControl", "XSizeToControl", "YSizeToControl",
                      "XMinSizeToControl", "YMinSizeToControl", "XMaxSizeToControl", "YMaxSizeToControl"):
        if attribute in root.attrib and root.get(attribute) not in KNOWN_TARGETS:
            root.set(attribute, "Parent")
    return root


def shell(control: ET.Element, depth: int) -> ET.Element:
    """A copy of the control with its controls down to the given depth."""
    out = ET.Element(control.tag, control.attrib)
    out.text = control.text
    for child in control:
        if child.tag != "SubControl":
            out.append(copy.deepcopy(child))
        elif depth > 0:
            out.append(shell(child, depth - 1))
    return out


def write_document(path: Path, source: Path, top: ET.Element, application: ET.Element,
                   skins: list[tuple[ET.Element, list[ET.Element]]]) -> None:
    """A document of the given skins, each with the given subtrees as its
    top-level controls."""
    document = ET.Element(top.tag, top.attrib)
    app = ET.SubElement(document, "Application", application.attrib)
    all_roots = [r for _, roots in skins for r in roots]
    for section, items in definitions_reached(application, all_roots).items():
        holder = ET.SubElement(app, section)
        holder.extend(copy.deepcopy(items))
    holder = ET.SubElement(app, "Skins")
    for skin, roots in skins:
        piece = ET.SubElement(holder, "Skin", skin.attrib)
        used: set[str] = set()
        piece.extend(make_root(r, used) for r in roots)
    for e in document.iter():
        # One element a line, without the source's indentation.
        if e.text is None or not e.text.strip():
            e.text = "\n" if len(e) else None
        e.tail = "\n"
    path.write_text('<?xml version="1.0" encoding="UTF-8"?>\n' + SOURCE_NOTE.format(source.name) +
                    ET.tostring(document, encoding="unicode"),
                    encoding="utf-8")


def cut_skins(source: Path, out: Path) -> int:
    top = ET.parse(source).getroot()
    application = top.find("Application")
    count = 0
    for skin in application.find("Skins"):
        # Subtrees go together while the document stays small: its looks
        # are most of its size.
        groups: list[dict] = []
        for control in pick_subtrees(skin):
            lists = look_lists(control)
            size = len(controls(control))
            for group in groups:
                if len(group["lists"] | lists) <= DOCUMENT_LOOK_LISTS and group["size"] + size <= DOCUMENT_CONTROLS:
                    group["roots"].append(control)
                    group["lists"] |= lists
                    group["size"] += size
                    break
            else:
                groups.append({"roots": [control], "lists": set(lists), "size": size})
        for group in groups:
            count += 1
            write_document(out / f"editor_skins_{count:02d}.xml", source, top, application, [(skin, group["roots"])])
    # Both skins in one document, each with the outline of the main window.
    count += 1
    write_document(out / f"editor_skins_{count:02d}.xml", source, top, application,
                   [(skin, [shell(skin[0], MAIN_WINDOW_DEPTH)]) for skin in application.find("Skins")])
    return count


def cut_strings(source: Path, out: Path) -> int:
    top = ET.parse(source).getroot()
    application = top.find("Application")
    tables = list(application)
    count = 0
    group: list[ET.Element] = []
    size = 0
    for i, table in enumerate(tables):
        group.append(table)
        size += 2 * len(ET.tostring(table, encoding="unicode"))
        if size >= STRINGS_DOCUMENT_BYTES or i == len(tables) - 1:
            document = ET.Element(top.tag, top.attrib)
            app = ET.SubElement(document, "Application", application.attrib)
            app.extend(copy.deepcopy(group))
            ET.indent(document, space=" ")
            text = ('<?xml version="1.0" encoding="UTF-16"?>\n' + SOURCE_NOTE.format(source.name) +
                    ET.tostring(document, encoding="unicode") + "\n")
            count += 1
            (out / f"editor_strings_{count:02d}.xml").write_bytes(text.encode("utf-16"))
            group, size = [], 0
    return count


def main(argv: list[str]) -> int:
    if len(argv) != 4 or argv[1] not in ("skins", "strings"):
        print(__doc__, file=sys.stderr)
        return 2
    source, out = Path(argv[2]), Path(argv[3])
    out.mkdir(parents=True, exist_ok=True)
    (cut_skins if argv[1] == "skins" else cut_strings)(source, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
