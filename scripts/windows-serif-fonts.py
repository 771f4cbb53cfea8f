#!/usr/bin/python3
"""Writes Times New Roman for a Wine prefix: the four faces of Liberation Serif under Windows' names.

    windows-serif-fonts.py FONTS_FOLDER

Wine has no Times New Roman. Its font replacement (HKCU\\Software\\Wine\\Fonts\\Replacements) gives
every face of the stand-in one full name, and Qt's PDF writer on Windows tells fonts apart by that
name: a bold italic line then comes out in the bold face, at the italic's advances. Faces named as
Windows names them keep apart, and being Liberation Serif they have Linux's metrics.
"""
import subprocess
import sys

from fontTools.ttLib import TTFont

FACES = [("Regular", "times.ttf"), ("Bold", "timesbd.ttf"), ("Italic", "timesi.ttf"),
         ("Bold Italic", "timesbi.ttf")]

for style, file in FACES:
    path = subprocess.run(["fc-match", "-f", "%{file}", f"Liberation Serif:style={style}"], check=True,
                          capture_output=True, text=True).stdout
    font = TTFont(path)
    if font["name"].getDebugName(1) != "Liberation Serif":
        sys.exit(f"no Liberation Serif {style} (Debian package fonts-liberation2): {path}")
    names = font["name"]
    names.names = [n for n in names.names if n.nameID not in (16, 17, 21, 22)]
    full = "Times New Roman" + ("" if style == "Regular" else " " + style)
    postscript = "TimesNewRomanPS" + ("" if style == "Regular" else "-" + style.replace(" ", "")) + "MT"
    for name_id, text in [(1, "Times New Roman"), (2, style), (3, full), (4, full), (6, postscript)]:
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font.save(f"{sys.argv[1]}/{file}")
