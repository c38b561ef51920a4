#!/usr/bin/python3
"""Makes the module's three font files in the host folder from free fonts of Debian packages.

    <root>/Meridane/Varkel/Fonts/QV_Font_Glass_Varkel.ttf   family "QV GLASS VARKEL" (bold)
    <root>/Meridane/Varkel/Fonts/fms_font_2.ttf             family "QV_VKL_FMS_SMALL"
    <root>/Meridane/Varkel/Fonts/fms_font_3.ttf             family "QV_VKL_FMS"

The display family is B612 Bold (fonts-b612), a font drawn for cockpit screens, with its
outlines turned into TrueType quadratic curves, condensed to DISPLAY_X_SCALE of its width and its
names changed. The displays' readout rectangles are sized for the condensed font: four digits
fit 8 page units of the multifunction display, three fit 7.

The two CDU families are made from DejaVu Sans Mono (fonts-dejavu-core). The CDU draws both at
the same em size, one character per cell of its 24-cell rows, and tells the large characters
from the small ones by family alone: "QV_VKL_FMS_SMALL" carries the large characters (titles,
data, scratchpad) and "QV_VKL_FMS" the small ones (labels, predicted data). So both fonts get
the same cell width (kCellAdvance: 24 cells fit the 55-unit row at the CDU's em of 3.3 units),
and their glyphs are scaled to a large and a small size inside the cell. A few characters are
the CDU's symbols and are drawn with arrow and box glyphs:

    '{' up arrow, '|' down arrow (scroll arrows)     '}' right arrow (the page has a next page)
    '~' a box (one cell of a required entry)          'Ä' a triangle (overfly)

Hinting programs are not carried over (the outlines are scaled). The fonts' copyright and
licence entries are kept. Run: /usr/bin/python3 tools/gen_host_fonts.py --root <host folder>.
Does nothing when every output is newer than its sources and this script.
"""

import argparse
import os
import sys
import tempfile

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

B612_BOLD = ["/usr/share/fonts/opentype/b612/B612-Bold.otf",
             "/usr/share/fonts/truetype/b612/B612-Bold.ttf"]
DEJAVU_MONO = ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"]
FONTS_FOLDER = os.path.join("Meridane", "Varkel", "Fonts")

# Cell of both CDU fonts, in units of a 2048-unit em: 0.6875 em, so 24 cells at an em of 3.3
# world units take 54.45 of the row's 55 units.
UNITS_PER_EM = 2048
CELL_ADVANCE = 1408
# Line metrics of the CDU fonts (0.84 em up, 0.23 em down: one line fits the 3.7-unit row).
CDU_ASCENT = 1720
CDU_DESCENT = 480
# Glyph scales (x, y) inside the cell: large characters and small characters.
LARGE_SCALE = (1.05, 1.10)
SMALL_SCALE = (0.80, 0.80)
# CDU symbol characters and the source characters whose glyphs draw them.
CDU_SYMBOLS = {ord("{"): 0x2191, ord("|"): 0x2193, ord("}"): 0x2192, ord("~"): 0x25A1,
               0xC4: 0x0394}
# Characters of the CDU fonts: printable ASCII and printable Latin-1 (the CDU widens every 8-bit
# text a byte a character: the degree sign, the ditto mark U+00B4 of the flight plan's repeated
# predictions, the capitals of file names), 0xC4 being the overfly symbol. Every one takes the
# same cell, so that no character moves the rest of its row.
CDU_CHARACTERS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
# Horizontal scale of the display font's outlines and advances.
DISPLAY_X_SCALE = 0.8
# Characters kept in the display font: Latin, punctuation, arrows and geometric shapes.
DISPLAY_RANGES = [(0x20, 0x24F), (0x2000, 0x22FF), (0x25A0, 0x25FF)]
# Name-table entries carried over from the source fonts: copyright, licence, licence address.
KEPT_NAME_IDS = (0, 13, 14)
# Largest distance (font units) between a cubic curve and its quadratic replacement.
CU2QU_MAX_ERROR = 1.0


def first_existing(paths):
    for path in paths:
        if os.path.isfile(path):
            return path
    return None


def kept_names(source):
    """The copyright and licence texts of the source font, by name id."""
    names = {}
    for record in source["name"].names:
        if record.nameID in KEPT_NAME_IDS and record.platformID == 3:
            names[record.nameID] = str(record)
    return names


def name_table(source, family, style, version):
    names = {
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": "%s %s %s" % (family, style, version),
        "fullName": "%s %s" % (family, style),
        "psName": (family + "-" + style).replace(" ", ""),
        "version": "Version " + version,
    }
    ids = {0: "copyright", 13: "licenseDescription", 14: "licenseInfoURL"}
    for name_id, text in kept_names(source).items():
        names[ids[name_id]] = text
    return names


def build(upem, glyph_order, cmap, glyphs, advances, ascent, descent, names, bold):
    """A TrueType font from quadratic glyphs; returns the FontBuilder's font."""
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    metrics = {}
    for name in glyph_order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        metrics[name] = (advances[name], getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
    fb.setupNameTable(names)
    fb.setupOS2(usWeightClass=700 if bold else 400,
                fsSelection=0x20 if bold else 0x40,
                sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent,
                achVendID="QVVK")
    fb.setupPost()
    fb.font["head"].macStyle = 1 if bold else 0
    return fb.font


def make_display_font(source_path, out_path):
    """B612 Bold renamed "QV GLASS VARKEL", outlines in quadratic curves."""
    source = TTFont(source_path)
    glyph_set = source.getGlyphSet()
    source_cmap = source.getBestCmap()
    cmap = {code: name for code, name in source_cmap.items()
            if any(lo <= code <= hi for lo, hi in DISPLAY_RANGES)}
    order = [".notdef"] + sorted(set(cmap.values()) - {".notdef"})
    glyphs, advances = {}, {}
    for name in order:
        pen = TTGlyphPen(None)
        condensed = TransformPen(Cu2QuPen(pen, CU2QU_MAX_ERROR, reverse_direction=True),
                                 (DISPLAY_X_SCALE, 0, 0, 1, 0, 0))
        glyph_set[name].draw(condensed)
        glyphs[name] = pen.glyph()
        advances[name] = round(source["hmtx"][name][0] * DISPLAY_X_SCALE)
    os2 = source["OS/2"]
    names = name_table(source, "QV GLASS VARKEL", "Bold", "1.0")
    font = build(source["head"].unitsPerEm, order, cmap, glyphs, advances, os2.usWinAscent, os2.usWinDescent, names, True)
    save(font, out_path)


def make_cdu_font(source_path, out_path, family, scale):
    """DejaVu Sans Mono in the CDU's cell, glyphs at `scale`, the symbols swapped in."""
    source = TTFont(source_path)
    glyph_set = source.getGlyphSet()
    source_cmap = source.getBestCmap()
    source_advance = source["hmtx"]["H"][0]
    factor = UNITS_PER_EM / source["head"].unitsPerEm
    sx, sy = scale[0] * factor, scale[1] * factor
    # Scale about the middle of the source cell, then move to the middle of the new cell.
    shift = CELL_ADVANCE / 2 - sx * source_advance / 2
    transform = (sx, 0, 0, sy, shift, 0)

    cmap, glyphs, advances = {}, {}, {}
    order = [".notdef"]
    for code in [None] + CDU_CHARACTERS:
        if code is None:
            source_name, name = ".notdef", ".notdef"
        else:
            source_name = source_cmap.get(CDU_SYMBOLS.get(code, code))
            if source_name is None:
                continue
            name = "uni%04X" % code
            cmap[code] = name
            order.append(name)
        # Accented letters are composites in the source: their parts are drawn as outlines.
        outline = DecomposingRecordingPen(glyph_set)
        glyph_set[source_name].draw(outline)
        pen = TTGlyphPen(None)
        outline.replay(TransformPen(pen, transform))
        glyphs[name] = pen.glyph()
        advances[name] = CELL_ADVANCE
    names = name_table(source, family, "Regular", "1.0")
    font = build(UNITS_PER_EM, order, cmap, glyphs, advances, CDU_ASCENT, CDU_DESCENT, names, False)
    save(font, out_path)


def save(font, out_path):
    """Writes the font through a temporary file and a rename."""
    folder = os.path.dirname(out_path)
    handle, temp = tempfile.mkstemp(dir=folder, suffix=".tmp")
    os.close(handle)
    try:
        font.save(temp)
        os.chmod(temp, 0o644)
        os.replace(temp, out_path)
    finally:
        if os.path.exists(temp):
            os.remove(temp)


def up_to_date(out_path, sources):
    if not os.path.isfile(out_path):
        return False
    newest = max(os.path.getmtime(path) for path in sources)
    return os.path.getmtime(out_path) >= newest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the host folder")
    args = parser.parse_args()

    b612 = first_existing(B612_BOLD)
    mono = first_existing(DEJAVU_MONO)
    if b612 is None or mono is None:
        sys.stderr.write("gen_host_fonts: fonts-b612 and fonts-dejavu-core must be installed\n")
        return 1
    folder = os.path.join(args.root, FONTS_FOLDER)
    os.makedirs(folder, exist_ok=True)
    script = os.path.abspath(__file__)

    jobs = [
        ("QV_Font_Glass_Varkel.ttf", b612, lambda out: make_display_font(b612, out)),
        ("fms_font_2.ttf", mono,
         lambda out: make_cdu_font(mono, out, "QV_VKL_FMS_SMALL", LARGE_SCALE)),
        ("fms_font_3.ttf", mono,
         lambda out: make_cdu_font(mono, out, "QV_VKL_FMS", SMALL_SCALE)),
    ]
    for file_name, source, make in jobs:
        out = os.path.join(folder, file_name)
        if up_to_date(out, [source, script]):
            continue
        make(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
