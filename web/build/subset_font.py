#!/usr/bin/python3
"""The page's font: IPAGothic cut down to the characters the program and the page
can show, renamed (the IPA Font License lets no derived font carry its name) and
written as WOFF2.
  subset_font.py SOURCE.ttf OUT.woff2 TEXT_FILE...
Every non-control character in the text files is kept (the characters the
screens draw, from shown_characters, and the page's own texts), with printable
ASCII, the half-width katakana and the line-drawing block the terminal may use.
Fails, naming them, when any of those characters is not in the font: a character
the page shows would otherwise come from whatever font the system has.
The source's own timestamps are kept, so the same sources give the same bytes."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Soramine Gothic"
ALWAYS = [range(0x20, 0x7F), range(0xFF61, 0xFFA0), range(0x2500, 0x2580), [0x3013, 0xFFFD]]
# Blocks kept where the font has them, not asked of it character by character.
OPTIONAL = {0xFFFD} | set(range(0x2500, 0x2580))


def characters(paths):
    wanted = set()
    for block in ALWAYS:
        wanted.update(block)
    for path in paths:
        with open(path, encoding="utf-8", errors="ignore") as text:
            wanted.update(ord(ch) for ch in text.read() if ord(ch) >= 0x20 and ch != "\x7f")
    return wanted


def rename(font):
    names = {1: FAMILY, 3: f"{FAMILY} 1.0", 4: FAMILY, 6: FAMILY.replace(" ", "-"),
             16: FAMILY, 17: "Regular"}
    for record in list(font["name"].names):
        if record.nameID in (1, 3, 4, 6, 16, 17):
            font["name"].removeNames(nameID=record.nameID)
    for name_id, value in names.items():
        font["name"].setName(value, name_id, 3, 1, 0x409)
        font["name"].setName(value, name_id, 1, 0, 0)


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: subset_font.py SOURCE.ttf OUT.woff2 TEXT_FILE...")
    source, out, *texts = sys.argv[1:]
    wanted = characters(texts)
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = TTFont(source, recalcTimestamp=False)
    missing = sorted(c for c in wanted - OPTIONAL if c not in font.getBestCmap())
    if missing:
        listed = " ".join(f"U+{c:04X} {chr(c)}" for c in missing)
        sys.exit(f"subset_font.py: {source} has no glyph for {len(missing)} shown character(s): {listed}")
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    rename(font)
    font.flavor = "woff2"
    font.save(out)


if __name__ == "__main__":
    main()
