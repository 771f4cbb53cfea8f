#!/usr/bin/python3
"""Writes the grade-sheet template "assets/Шаблон вiдомостi.xlt" (both i Latin) as an Excel 97
workbook, and a filled copy of it, "tests/fixtures/template-filled.xls", for the reader's tests.

Needs Debian's python3-xlwt; run from anywhere: /usr/bin/python3 tools/make_template.py
The layout itself is described in gradesheet_layout.py.
"""

import os
import sys

import xlwt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gradesheet_layout as gl  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATE = os.path.join(ROOT, "assets", "Шаблон вiдомостi.xlt")
FILLED = os.path.join(ROOT, "tests", "fixtures", "template-filled.xls")

assert "i" in os.path.basename(TEMPLATE) and "і" not in os.path.basename(TEMPLATE)

BORDERS = "borders: left thin, right thin, top thin, bottom thin;"
HEADING = "font: bold on, height 200; align: wrap on, vert centre, horiz centre;" + BORDERS
ROTATED = "font: bold on, height 200; align: wrap on, vert bottom, horiz centre, rota 90;" + BORDERS
MARKER = ("font: bold on, height 240; align: vert centre, horiz centre;"
          "pattern: pattern solid, fore_colour gray25;" + BORDERS)
TEXT = "@"

# Column widths in characters, and the heading style, by the kind of column.
KINDS = {
    "regnum": (14, HEADING),
    "seria": (7, HEADING),
    "number": (11, HEADING),
    "name": (34, HEADING),
    "gender": (7, HEADING),
    "mark": (5, ROTATED),
    "dpa": (6, ROTATED),
    "marker": (3, MARKER),
    "average": (7, ROTATED),
    "spare": (3, HEADING),
    "facult": (16, HEADING),
    "award": (16, HEADING),
}

# The format of the cells a school types in, by kind: texts where a leading zero matters.
DATA = {
    "regnum": ("align: horiz centre;", TEXT),
    "seria": ("align: horiz centre;", TEXT),
    "number": ("align: horiz centre;", TEXT),
    "name": ("", TEXT),
    "gender": ("align: horiz centre;", TEXT),
    "mark": ("align: horiz centre;", "General"),
    "dpa": ("align: horiz centre;", "General"),
    "marker": ("pattern: pattern solid, fore_colour gray25;", "General"),
    "average": ("align: horiz centre;", "0.0"),
    "spare": ("", "General"),
    "facult": ("align: wrap on;", TEXT),
    "award": ("align: wrap on;", TEXT),
}


def write_xls(path, layout, grid):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Відомість")
    kinds = dict(layout.column_kinds())

    data_styles = {}
    for column, kind in kinds.items():
        width, _ = KINDS[kind]
        ws.col(column - 1).width = 256 * width
        fmt, num = DATA[kind]
        data_styles[column] = xlwt.easyxf(fmt + BORDERS if kind != "spare" else fmt, num_format_str=num)
        # The column's own format greets every cell typed later, so "01234567" stays text.
        ws.col(column - 1).set_style(xlwt.easyxf(fmt, num_format_str=num))

    bold = xlwt.easyxf("font: bold on, height 240; align: horiz right;")
    class_cell = xlwt.easyxf("font: bold on, height 240; align: horiz centre;"
                             "pattern: pattern solid, fore_colour light_yellow;" + BORDERS)
    hint = xlwt.easyxf("font: italic on, colour gray50;")
    note = xlwt.easyxf("font: italic on, colour dark_blue; align: wrap on, vert top;")

    row1, row2, headings = grid[0], grid[1], grid[2]
    ws.write(0, 0, row1[0], bold)
    ws.write(0, 1, row1[1], class_cell)
    ws.write(0, 2, row1[2], hint)
    ws.write_merge(1, 1, 0, layout.last_column - 1, row2[0], note)
    ws.row(1).height_mismatch = True
    ws.row(1).height = 20 * 30
    ws.row(0).height_mismatch = True
    ws.row(0).height = 20 * 18

    heading_styles = {kind: xlwt.easyxf(style) for kind, (_, style) in KINDS.items()}
    for c, value in enumerate(headings, start=1):
        ws.write(2, c - 1, value, heading_styles[kinds[c]])
    ws.row(2).height_mismatch = True
    ws.row(2).height = 20 * 135

    for r, row in enumerate(grid[3:], start=gl.FIRST_PUPIL_ROW):
        for c, value in enumerate(row, start=1):
            if value is not None:
                ws.write(r - 1, c - 1, value, data_styles[c])

    ws.portrait = False
    ws.panes_frozen = True
    ws.horz_split_pos = 3
    ws.horz_split_first_visible = 3
    wb.save(path)


# A few graduates of a 9th class: every field the import reads, the usual special cases.
FILLED_PUPILS = [
    dict(reg="001", fio="Нечуй_Левицька Оксана Петрівна", gender="ж", seria="ВА", number="01234561",
         marks=[11, 12, 11, 12, 10, 12, 11, 11, 12, 10, 11, 12, 11, 10, 11, 12, 12, 11, 12],
         dpa=[12, 11, 11], avg12=11.3, avg200=189.5, facults=["Основи програмування", "Етика"],
         get9="свідоцтво з відзнакою", award="української мови*історії України"),
    dict(reg="002", fio="Бондаренко Андрій Іванович", gender="ч", seria="ВА", number="01234562",
         marks=[7, 8, 8, 6, 6, 8, 7, 9, 10, 6, 6, 8, 9, 7, 6, 10, 9, 8, "зв"],
         dpa=[7, "зв", 8], avg12=7.7, avg200=161, facults=["Основи програмування"]),
    dict(reg="003", fio="Ковальчук Марія Олександрівна", gender="Ж", seria="ВА", number="01234563",
         marks=[9, 10, 10, 9, 8, 10, 9, 10, 11, 9, 9, 10, 10, 9, 9, 11, 10, 10, "зар."],
         dpa=[None, None, None], avg12=9.6, avg200=175.2),
]


def main():
    layout = gl.Layout(gl.SUBJECTS_9, gl.DPA_9)
    template = layout.grid(9)
    filled = layout.grid(9, FILLED_PUPILS)
    for grid in (template, filled):
        gl.check(grid)
    assert layout.third_marker == layout.s2 + 13
    assert len(gl.check(filled)[3]) == len(FILLED_PUPILS)

    os.makedirs(os.path.dirname(TEMPLATE), exist_ok=True)
    os.makedirs(os.path.dirname(FILLED), exist_ok=True)
    write_xls(TEMPLATE, layout, template)
    write_xls(FILLED, layout, filled)
    print(f"{TEMPLATE}\n{FILLED}\nS1 = {layout.s1}, S2 = {layout.s2}, last column = {layout.last_column}")


if __name__ == "__main__":
    main()
