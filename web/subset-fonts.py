#!/usr/bin/env python3
"""Makes the web edition's fonts: IPA Mincho, IPA Gothic and IPA P Gothic cut down to the characters the game
can show, renamed as the IPA font licence asks of a changed font, as WOFF2 (WOFF when Python's
brotli module is missing), with the licence and a note on how they were made beside them.

usage: subset-fonts.py OUTDIR SOURCE...   (C++, JavaScript and HTML files to take texts from)
"""
import os
import re
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FONTS = [
    # (installed font, family of the subset, file name of the subset)
    ("/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", "Zenitron Mincho", "zenitron-mincho"),
    ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "Zenitron Gothic", "zenitron-gothic"),
    # the proportional gothic of menus, title bars and message boxes
    ("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", "Zenitron PGothic", "zenitron-pgothic"),
]
LICENCE = "/usr/share/doc/fonts-ipafont-gothic/copyright"

# A C++ string literal, with its escapes; raw strings are not used for texts.
CPP_STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def texts(path):
    with open(path, encoding="utf-8") as f:
        source = f.read()
    if path.endswith((".cpp", ".h")):
        # Only what is inside string literals can reach a window or a box.
        return "".join(m.group(1) for m in CPP_STRING.finditer(source))
    return source  # the page's own texts: its HTML and its scripts


def characters(sources):
    chars = set(chr(c) for c in range(0x20, 0x7F))  # numbers, Latin texts, the save file's lines
    chars.add("\u00a5")  # the yen sign the page shows for the game's backslash
    for path in sources:
        chars.update(texts(path))
    return "".join(sorted(c for c in chars if c >= " " and c != "\u200b"))


def rename(font, family):
    """The licence forbids the original's name for a changed font: the subset gets its own."""
    names = font["name"]
    postscript = family.replace(" ", "")
    for record in list(names.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17, 18, 21, 22):
            names.removeNames(nameID=record.nameID)
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        for name_id, value in ((1, family), (2, "Regular"), (3, f"{postscript}-subset"),
                               (4, family), (6, postscript)):
            names.setName(value, name_id, platform, encoding, language)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    text = characters(sys.argv[2:])
    try:
        import brotli  # noqa: F401  (WOFF2 needs it)
        flavor, ext = "woff2", ".woff2"
    except ImportError:
        flavor, ext = "woff", ".woff"
    for source, family, stem in FONTS:
        options = subset.Options()
        options.flavor = flavor
        options.hinting = False  # the outlines alone: browsers render the fonts unhinted anyway
        options.desubroutinize = True
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        rename(font, family)
        for stale in (".woff", ".woff2"):
            if stale != ext and os.path.exists(os.path.join(out, stem + stale)):
                os.remove(os.path.join(out, stem + stale))
        subset.save_font(font, os.path.join(out, stem + ext), options)
    shutil.copyfile(LICENCE, os.path.join(out, "IPA-LICENSE.txt"))
    with open(os.path.join(out, "README.txt"), "w", encoding="utf-8") as f:
        f.write(
            "The fonts of the web edition of Zenitron\n\n"
            f"{FONTS[0][2]}{ext}, {FONTS[1][2]}{ext} and {FONTS[2][2]}{ext} are derived programs of\n"
            "the IPA fonts (IPA Mincho ipam.ttf, IPA Gothic ipag.ttf and IPA P Gothic ipagp.ttf,\n"
            "version 003.03, as packaged by Debian in fonts-ipafont-mincho and fonts-ipafont-gothic).\n"
            f"They were made with fontTools' subsetter: only the {len(text)} characters the game can\n"
            "show are kept, hinting is dropped, and the fonts are renamed \"Zenitron Mincho\",\n"
            "\"Zenitron Gothic\" and \"Zenitron PGothic\", as the licence asks of a changed font.\n"
            "They are distributed under the IPA Font License\n"
            "Agreement v1.0, whose text is in IPA-LICENSE.txt beside this file.\n\n"
            "To use the original fonts instead, install them (Debian: apt install\n"
            "fonts-ipafont-mincho fonts-ipafont-gothic; or from the IPA font distribution of the\n"
            "Japanese Character Information Technology Promotion Council) and delete the subset\n"
            "files: the page's style sheet then falls back to the installed IPAMincho, IPAGothic\n"
            "and IPAPGothic. Or put the original ipam.ttf, ipag.ttf and ipagp.ttf in their place\n"
            "under the subsets' file names.\n\n"
            "The characters kept:\n" + text + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
