"""The grade-sheet layout that marvuta imports, shared by the template and example generators.

Row 1      A1 "Клас:", B1 the class number (9 or 11; only its digits count).
Row 2      how to fill the sheet; not read.
Row 3      the headings, and exactly three cells holding nothing but "*":
             A  Реєстраційний номер      -> RegNum
             B  ПІБ                      -> FIO (a graduate row ends the list when B is empty)
             C  Стать (ч/ж)              -> IsFemale ("ж" in either case)
             D  Серія                    -> Seria
             E  Номер                    -> Number
             F .. S1-1  subjects with final marks, one per column (editable, may be added/removed)
             S1 "*"
             S1+1 .. S2-1  DPA subjects (editable)
             S2 "*"
             S2+1  Середній бал          -> Average12
             S2+2  Середній бал (200)    -> Average200
             S2+3  spare, not read
             S2+4 .. S2+8  Факультатив   -> Facults[0..4]
             S2+9  Отримав (9 кл.)       -> Get in the 9th class
             S2+10 За … досягнення (11 кл.) -> Get in the 11th class
             S2+11 Медаль                -> Medal
             S2+12 Похвальна грамота     -> Award, subjects separated by "*"
             S2+13 "*"                   the third marker, only counted
Row 4 on   one graduate per row.

A grid here is a list of rows, each a list of cell values (None for an empty cell), row 1 first.
"""

MARKER = "*"
FIRST_PUPIL_ROW = 4
FIRST_SUBJECT_COLUMN = 6  # F

FRONT_HEADINGS = ["Реєстраційний номер", "ПІБ", "Стать (ч/ж)", "Серія", "Номер"]

TRAILING_HEADINGS = [
    "Середній бал",
    "Середній бал (200)",
    "",
    "Факультатив",
    "Факультатив",
    "Факультатив",
    "Факультатив",
    "Факультатив",
    "Отримав (9 кл.)",
    "За … досягнення (11 кл.)",
    "Медаль",
    "Похвальна грамота (предмети через *)",
]

SUBJECTS_9 = [
    "Українська мова",
    "Українська література",
    "Зарубіжна література",
    "Англійська мова",
    "Німецька мова",
    "Історія України",
    "Всесвітня історія",
    "Основи правознавства",
    "Мистецтво",
    "Алгебра",
    "Геометрія",
    "Біологія",
    "Географія",
    "Фізика",
    "Хімія",
    "Трудове навчання",
    "Інформатика",
    "Основи здоров'я",
    "Фізична культура",
]

DPA_9 = ["Українська мова", "Математика", "Історія України"]

SUBJECTS_11 = [
    "Українська мова",
    "Українська література",
    "Зарубіжна література",
    "Англійська мова",
    "Історія України",
    "Всесвітня історія",
    "Громадянська освіта",
    "Алгебра і початки аналізу",
    "Геометрія",
    "Біологія і екологія",
    "Географія",
    "Фізика",
    "Астрономія",
    "Хімія",
    "Інформатика",
    "Технології",
    "Мистецтво",
    "Фізична культура",
    "Захист України",
]

DPA_11 = ["Українська мова", "Математика", "Історія України"]

INSTRUCTION_ROW1 = "← номер класу: 9 або 11"
INSTRUCTION_ROW2 = (
    "Один випускник у рядку, починаючи з 4-го, без порожніх рядків між випускниками. "
    "ПІБ: прізвище, ім'я, по батькові; подвійне прізвище пишіть через «_» (Нечуй_Левицька). "
    "Стать: «ч» або «ж». Оцінки: числа від 1 до 12 або «зв», «зар.». "
    "Назви предметів у рядку 3 можна змінювати, додавати чи вилучати стовпці предметів; "
    "стовпці «*» і заголовки після другої «*» не змінюйте. "
    "Предмети похвальної грамоти розділяйте знаком «*»."
)


class Layout:
    """Column numbers (1-based, as on the sheet) for one list of subjects and DPA subjects."""

    def __init__(self, subjects, dpa):
        self.subjects = list(subjects)
        self.dpa = list(dpa)
        self.s1 = FIRST_SUBJECT_COLUMN + len(self.subjects)
        self.s2 = self.s1 + 1 + len(self.dpa)
        self.average12 = self.s2 + 1
        self.average200 = self.s2 + 2
        self.facults = [self.s2 + 4 + k for k in range(5)]
        self.get9 = self.s2 + 9
        self.get11 = self.s2 + 10
        self.medal = self.s2 + 11
        self.award = self.s2 + 12
        self.third_marker = self.s2 + 13
        self.last_column = self.third_marker

    def heading_row(self):
        return (FRONT_HEADINGS + self.subjects + [MARKER] + self.dpa + [MARKER]
                + TRAILING_HEADINGS + [MARKER])

    def column_kinds(self):
        """(column, kind) for every column; kind names the formatting the column wants."""
        kinds = {1: "regnum", 2: "name", 3: "gender", 4: "seria", 5: "number"}
        for c in range(FIRST_SUBJECT_COLUMN, self.s1):
            kinds[c] = "mark"
        kinds[self.s1] = "marker"
        for c in range(self.s1 + 1, self.s2):
            kinds[c] = "dpa"
        kinds[self.s2] = "marker"
        kinds[self.average12] = "average"
        kinds[self.average200] = "average"
        kinds[self.s2 + 3] = "spare"
        for c in self.facults:
            kinds[c] = "facult"
        for c in (self.get9, self.get11, self.medal, self.award):
            kinds[c] = "award"
        kinds[self.third_marker] = "marker"
        return sorted(kinds.items())

    def pupil_row(self, p):
        """The cells of one graduate, from column A to the third marker's column.

        `p` is a dict with keys reg, fio, gender, seria, number, marks (one per subject),
        dpa (one per DPA subject), avg12, avg200, facults (up to five), get9, get11, medal, award.
        """
        row = [None] * self.last_column
        row[0:5] = [p["reg"], p["fio"], p["gender"], p["seria"], p["number"]]
        assert len(p["marks"]) == len(self.subjects), p["fio"]
        assert len(p["dpa"]) == len(self.dpa), p["fio"]
        for k, mark in enumerate(p["marks"]):
            row[FIRST_SUBJECT_COLUMN - 1 + k] = mark
        for k, mark in enumerate(p["dpa"]):
            row[self.s1 + k] = mark
        row[self.average12 - 1] = p.get("avg12")
        row[self.average200 - 1] = p.get("avg200")
        for c, course in zip(self.facults, p.get("facults", [])):
            row[c - 1] = course
        row[self.get9 - 1] = p.get("get9")
        row[self.get11 - 1] = p.get("get11")
        row[self.medal - 1] = p.get("medal")
        row[self.award - 1] = p.get("award")
        return row

    def grid(self, class_number, pupils=()):
        row1 = ["Клас:", class_number, INSTRUCTION_ROW1]
        row2 = [INSTRUCTION_ROW2]
        return [row1, row2, self.heading_row()] + [self.pupil_row(p) for p in pupils]


def text(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def cell(grid, row, column):
    if row > len(grid) or column > len(grid[row - 1]):
        return ""
    return text(grid[row - 1][column - 1])


def check(grid):
    """What the import will find in `grid`, asserting the layout it needs.

    Returns (class number, subjects, DPA subjects, graduate rows as lists of texts)."""
    last_row = len(grid)
    last_column = max(len(r) for r in grid)
    assert last_row >= 3, "no heading row"
    markers = [c for c in range(1, last_column + 1) if cell(grid, 3, c).strip() == MARKER]
    assert len(markers) == 3, f"row 3 must hold exactly three '*', found columns {markers}"
    s1, s2 = [c for c in markers if c >= FIRST_SUBJECT_COLUMN][:2]
    assert s2 + 12 <= last_column, f"the used range ends at column {last_column}, before S2+12"
    assert [cell(grid, 3, s2 + 1 + k) for k in range(12)] == TRAILING_HEADINGS, "trailing headings"
    digits = "".join(ch for ch in cell(grid, 1, 2) if ch.isdigit())
    class_number = int(digits) if digits else 9
    assert class_number in (9, 11), f"class {class_number}"
    subjects = [cell(grid, 3, c) for c in range(FIRST_SUBJECT_COLUMN, s1)]
    dpa = [cell(grid, 3, c) for c in range(s1 + 1, s2)]
    assert all(MARKER not in s for s in subjects + dpa), "a subject name holds '*'"
    pupils = []
    r = FIRST_PUPIL_ROW
    while r <= last_row and cell(grid, r, 2) != "":
        row = [cell(grid, r, c) for c in range(1, last_column + 1)]
        assert row[2].strip().lower() in ("ч", "ж"), f"row {r}: gender {row[2]!r}"
        pupils.append(row)
        r += 1
    for rest in range(r, last_row + 1):
        assert all(cell(grid, rest, c) == "" for c in range(1, last_column + 1)), f"row {rest} after the list"
    return class_number, subjects, dpa, pupils
