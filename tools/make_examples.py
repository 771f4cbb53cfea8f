#!/usr/bin/python3
"""Writes the sample grade sheets "examples/9-клас.xlsx" and "examples/11-клас.xlsx": invented
graduates in the template's layout (gradesheet_layout.py), then reads each file back and prints
what the import will see, one CSV line per graduate, after asserting the layout.

Needs Debian's python3-openpyxl; run from anywhere: /usr/bin/python3 tools/make_examples.py
The output does not change between runs: a fixed seed and fixed file dates.
"""

import csv
import datetime
import io
import os
import random
import sys
import zipfile

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gradesheet_layout as gl  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")
FIXED_DATE = datetime.datetime(2023, 6, 1, 9, 0, 0)

# Surnames as (masculine, feminine).
SURNAMES = [
    ("Шевченко", "Шевченко"), ("Коваленко", "Коваленко"), ("Бондаренко", "Бондаренко"),
    ("Ткаченко", "Ткаченко"), ("Кравчук", "Кравчук"), ("Мельник", "Мельник"),
    ("Олійник", "Олійник"), ("Поліщук", "Поліщук"), ("Савчук", "Савчук"), ("Лисенко", "Лисенко"),
    ("Гончаренко", "Гончаренко"), ("Марченко", "Марченко"), ("Руденко", "Руденко"),
    ("Мороз", "Мороз"), ("Павлюк", "Павлюк"), ("Гнатюк", "Гнатюк"), ("Козак", "Козак"),
    ("Ковальський", "Ковальська"), ("Яворський", "Яворська"), ("Зінченко", "Зінченко"),
    ("Дячук", "Дячук"), ("Білоус", "Білоус"), ("Литвиненко", "Литвиненко"), ("Кушнір", "Кушнір"),
    ("Романюк", "Романюк"), ("Остапчук", "Остапчук"), ("Приходько", "Приходько"),
    ("Гуменюк", "Гуменюк"), ("Слободян", "Слободян"), ("Вербицький", "Вербицька"),
    ("Стельмах", "Стельмах"), ("Задорожний", "Задорожна"), ("Іваненко", "Іваненко"),
    ("Єременко", "Єременко"), ("Федорук", "Федорук"), ("Чорновол", "Чорновол"),
    ("Юрченко", "Юрченко"), ("Щербак", "Щербак"), ("Антонюк", "Антонюк"), ("Вакуленко", "Вакуленко"),
    ("Гаврилюк", "Гаврилюк"), ("Дорошенко", "Дорошенко"), ("Карпенко", "Карпенко"),
    ("Левченко", "Левченко"), ("Назаренко", "Назаренко"), ("Собко", "Собко"),
    ("Тарасюк", "Тарасюк"), ("Хоменко", "Хоменко"), ("Цибульський", "Цибульська"),
    ("Юзвишин", "Юзвишин"), ("Ярошенко", "Ярошенко"), ("Пономаренко", "Пономаренко"),
]
BOYS = ["Андрій", "Олександр", "Максим", "Дмитро", "Іван", "Богдан", "Тарас", "Назар", "Віталій",
        "Артем", "Денис", "Євген", "Роман", "Ярослав", "Владислав", "Остап", "Матвій", "Олег"]
GIRLS = ["Оксана", "Марія", "Анна", "Софія", "Катерина", "Олена", "Дарина", "Вікторія", "Юлія",
         "Ірина", "Анастасія", "Христина", "Тетяна", "Соломія", "Діана", "Яна", "Ольга", "Уляна"]
# Patronymics as (son, daughter).
PATRONYMICS = [
    ("Петрович", "Петрівна"), ("Іванович", "Іванівна"), ("Олександрович", "Олександрівна"),
    ("Миколайович", "Миколаївна"), ("Васильович", "Василівна"), ("Сергійович", "Сергіївна"),
    ("Володимирович", "Володимирівна"), ("Андрійович", "Андріївна"), ("Юрійович", "Юріївна"),
    ("Степанович", "Степанівна"), ("Богданович", "Богданівна"), ("Романович", "Романівна"),
    ("Михайлович", "Михайлівна"), ("Віталійович", "Віталіївна"), ("Григорович", "Григорівна"),
]

# "За особливі досягнення у вивченні ..." names the subjects in the genitive.
GENITIVE = {
    "Українська мова": "української мови", "Українська література": "української літератури",
    "Зарубіжна література": "зарубіжної літератури", "Англійська мова": "англійської мови",
    "Історія України": "історії України", "Всесвітня історія": "всесвітньої історії",
    "Алгебра": "алгебри", "Геометрія": "геометрії", "Алгебра і початки аналізу": "алгебри і початків аналізу",
    "Біологія": "біології", "Біологія і екологія": "біології і екології", "Географія": "географії",
    "Фізика": "фізики", "Хімія": "хімії", "Інформатика": "інформатики",
}

UKRAINIAN_ORDER = "'_ абвгґдеєжзиіїйклмнопрстуфхцчшщьюя"


def alphabetical(name):
    return [UKRAINIAN_ORDER.find(ch) for ch in name.lower()]


def make_names(rng, count, girls, double):
    """`count` graduates in alphabetical order, `girls` of them girls, one of them `double`."""
    genders = ["ж"] * (girls - 1) + ["ч"] * (count - girls)
    people = [double]
    for surname, gender in zip(rng.sample(SURNAMES, count - 1), genders):
        female = gender == "ж"
        first = rng.choice(GIRLS if female else BOYS)
        patronymic = rng.choice(PATRONYMICS)[1 if female else 0]
        people.append((f"{surname[1 if female else 0]} {first} {patronymic}", gender))
    return sorted(people, key=lambda p: alphabetical(p[0]))


def mark(rng, ability, floor=1):
    return max(floor, min(12, round(rng.gauss(ability, 0.9))))


def average(marks):
    numbers = [m for m in marks if isinstance(m, int)]
    return round(sum(numbers) / len(numbers), 1)


def average200(avg12):
    return round(100 + (avg12 - 2) * 10, 1)


def make_class(class_number, count, girls, seed):
    rng = random.Random(seed)
    if class_number == 9:
        subjects, dpa = gl.SUBJECTS_9, gl.DPA_9
        seria, first_number, first_reg = "ВА", 4512301, 41
        electives = ["Основи програмування", "Історія рідного краю", "Ділова українська мова"]
        double = ("Нечуй_Левицька Оксана Петрівна", "ж")
    else:
        subjects, dpa = gl.SUBJECTS_11, gl.DPA_11
        seria, first_number, first_reg = "НР", 2187640, 17
        electives = ["Розв'язування задач з фізики", "Основи економіки", "Психологія",
                     "Українське народознавство", "Креслення"]
        double = ("Квітка_Основ'яненко Ярослава Григорівна", "ж")
    layout = gl.Layout(subjects, dpa)
    people = make_names(rng, count, girls, double)

    # Who stands out: the first two of these are the best of the class.
    order = list(range(count))
    rng.shuffle(order)
    best, second, exempt_pe, exempt_dpa, no_dpa = order[:5]

    pupils = []
    for k, (fio, gender) in enumerate(people):
        ability = rng.uniform(5.0, 10.5)
        floor = 1
        if k in (best, second):
            ability, floor = (11.8 if k == best else 11.0), 10
        marks = [mark(rng, ability, floor) for _ in subjects]
        if k == exempt_pe:
            marks[subjects.index("Фізична культура")] = "зв"
        avg12 = average(marks)
        p = dict(
            reg=f"{first_reg + k:03d}", fio=fio, gender=gender, seria=seria,
            number=f"{first_number + k:08d}", marks=marks,
            dpa=[mark(rng, ability, floor) for _ in dpa], avg12=avg12, avg200=average200(avg12),
            facults=[e for e in electives if rng.random() < 0.45][:5],
        )
        if k == exempt_dpa:
            p["dpa"][rng.randrange(len(dpa))] = "зв"
        if k == no_dpa:
            p["dpa"] = [None] * len(dpa)
        twelves = [s for s, m in zip(subjects, marks) if m == 12 and s in GENITIVE]
        if avg12 >= 10 and len(twelves) >= 2:
            # The 9th-class blank has two rows for the award's subjects.
            p["award"] = "*".join(GENITIVE[s] for s in twelves[: 2 if class_number == 9 else 3])
        if class_number == 9 and all(isinstance(m, int) and m >= 10 for m in marks):
            p["get9"] = "свідоцтво з відзнакою"
        if class_number == 11 and k in (best, second):
            p["get11"] = "високі"
            p["medal"] = "золотою" if k == best else "срібною"
        pupils.append(p)
    return layout, pupils


THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
GREY = PatternFill("solid", fgColor="C0C0C0")
WIDTHS = {"regnum": 14, "seria": 7, "number": 11, "name": 36, "gender": 7, "mark": 5, "dpa": 6, "marker": 3, "average": 8,
          "spare": 3, "facult": 18, "award": 18}


def write_xlsx(path, layout, class_number, pupils):
    grid = layout.grid(class_number, pupils)
    kinds = dict(layout.column_kinds())
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Відомість"
    for r, row in enumerate(grid, start=1):
        for c, value in enumerate(row, start=1):
            if value is None:
                continue
            cell = ws.cell(row=r, column=c, value=value)
            if r >= gl.FIRST_PUPIL_ROW:
                cell.border = BOX
                if kinds[c] in ("regnum", "seria", "number", "name", "gender", "facult", "award"):
                    cell.number_format = "@"
                if kinds[c] not in ("name", "facult", "award"):
                    cell.alignment = Alignment(horizontal="center")

    ws["A1"].font = Font(bold=True, size=12)
    ws["A1"].alignment = Alignment(horizontal="right")
    ws["B1"].font = Font(bold=True, size=12)
    ws["B1"].alignment = Alignment(horizontal="center")
    ws["B1"].border = BOX
    ws["C1"].font = Font(italic=True, color="808080")
    ws.merge_cells(start_row=2, start_column=1, end_row=2, end_column=layout.last_column)
    ws["A2"].font = Font(italic=True, color="000080")
    ws["A2"].alignment = Alignment(wrap_text=True, vertical="top")
    ws.row_dimensions[2].height = 30
    ws.row_dimensions[3].height = 135
    for c, kind in kinds.items():
        ws.column_dimensions[get_column_letter(c)].width = WIDTHS[kind]
        head = ws.cell(row=3, column=c)
        head.border = BOX
        head.font = Font(bold=True)
        rotated = kind in ("mark", "dpa", "average")
        head.alignment = Alignment(wrap_text=True, horizontal="center",
                                   vertical="bottom" if rotated else "center",
                                   text_rotation=90 if rotated else 0)
        if kind == "marker":
            head.fill = GREY
    ws.freeze_panes = "A4"
    ws.page_setup.orientation = "landscape"

    wb.properties.creator = "marvuta"
    wb.properties.created = FIXED_DATE
    wb.properties.modified = FIXED_DATE
    buffer = io.BytesIO()
    wb.save(buffer)
    # The same bytes on every run: fixed entry dates, entries in their saved order.
    with zipfile.ZipFile(io.BytesIO(buffer.getvalue())) as src, \
            zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            entry = zipfile.ZipInfo(info.filename, date_time=FIXED_DATE.timetuple()[:6])
            entry.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(entry, src.read(info.filename))


def as_read(value):
    """A cell's text as the import gets it on a machine with Ukrainian number settings."""
    if isinstance(value, float):
        return gl.text(value).replace(".", ",")
    return gl.text(value)


def self_check(path, layout, class_number, pupils):
    ws = openpyxl.load_workbook(path).active
    raw = [[ws.cell(row=r, column=c).value for c in range(1, ws.max_column + 1)]
           for r in range(1, ws.max_row + 1)]
    found_class, subjects, dpa, rows = gl.check(raw)
    assert (found_class, subjects, dpa) == (class_number, layout.subjects, layout.dpa)
    assert len(rows) == len(pupils) and ws.max_row == 3 + len(pupils), "graduates end the used range"
    assert layout.award <= ws.max_column, "the used range reaches S2+12"

    def column(c):
        return [raw[r][c - 1] for r in range(3, 3 + len(pupils))]

    for c in (1, 4, 5):  # texts where a leading zero or letters matter
        assert all(isinstance(v, str) for v in column(c)), c
    assert all(v.startswith("0") and len(v) == 8 for v in column(5))
    assert all(isinstance(v, (int, float)) for v in column(layout.average12) + column(layout.average200))
    assert {"ч", "ж"} == set(column(3))
    assert any("_" in v for v in column(2))
    dpa_rows = [[raw[r][c - 1] for c in range(layout.s1 + 1, layout.s2)] for r in range(3, 3 + len(pupils))]
    assert sum(all(v is None for v in row) for row in dpa_rows) == 1, "one graduate without DPA marks"
    assert sum("зв" in row for row in dpa_rows) == 1, "one DPA exemption"
    assert any(v and "*" in v for v in column(layout.award)), "an award of several subjects"
    assert any(column(layout.facults[0])), "electives"
    get = column(layout.get9 if class_number == 9 else layout.get11)
    assert any(get), "a distinction"
    if class_number == 11:
        assert {v for v in column(layout.medal) if v} == {"золотою", "срібною"}
    else:
        assert not any(column(layout.medal)) and not any(column(layout.get11))

    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow([os.path.relpath(path, ROOT), f"клас {found_class}", f"S1={layout.s1}", f"S2={layout.s2}"])
    out.writerow(["Subjects"] + subjects)
    out.writerow(["DpaSubjects"] + dpa)
    for r in range(gl.FIRST_PUPIL_ROW, gl.FIRST_PUPIL_ROW + len(pupils)):
        def t(c):
            return as_read(raw[r - 1][c - 1]) if c <= len(raw[r - 1]) else ""
        marks = [t(c) for c in range(gl.FIRST_SUBJECT_COLUMN, layout.s1)]
        dpa_marks = [t(c) for c in range(layout.s1 + 1, layout.s2)]
        out.writerow([t(2), t(3), t(4), t(5), t(1), "|".join(marks), sum(m != "" for m in marks),
                      "|".join(dpa_marks), t(layout.average12), t(layout.average200),
                      "|".join(t(c) for c in layout.facults),
                      t(layout.get9 if class_number == 9 else layout.get11), t(layout.medal),
                      t(layout.award)])


def main():
    os.makedirs(EXAMPLES, exist_ok=True)
    for class_number, count, girls, seed in ((9, 28, 14, 9), (11, 24, 13, 11)):
        layout, pupils = make_class(class_number, count, girls, seed)
        path = os.path.join(EXAMPLES, f"{class_number}-клас.xlsx")
        write_xlsx(path, layout, class_number, pupils)
        self_check(path, layout, class_number, pupils)


if __name__ == "__main__":
    main()
