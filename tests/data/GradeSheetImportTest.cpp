/*
 * Drives ImportGradeSheet on grids built in memory instead of files. Row holds one graduate's
 * fields by name, and Sheet lays out a miniature of the template as a SheetGrid: class cell B1,
 * headings and three "*" markers in row 3, and graduates from row 4 down. The marker columns move
 * as the subject and DPA lists change. Expected builds the TPupil that a row must yield, and
 * ExpectSamePupil compares the two field by field, so each test varies one thing on the default
 * sheet and checks the ending, problems, counts and pupils. The last test checks SheetGrid lookups
 * on their own.
 */
#include "data/GradeSheetImport.h"
#include "data/SheetGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace GradeSheetImport;
using Ending = ImportOutcome::Ending;
using Kind = ImportProblem::Kind;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

QStringList UL(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* s : items)
        list.append(U(s));
    return list;
}

// Converting to std::string lets gtest print a mismatching value as readable text.
std::string S(const QString& s) {
    return s.toStdString();
}

std::vector<std::string> S(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(S(s));
    return out;
}

// One graduate row, by field rather than by column; Put() places it by the sheet's markers.
struct Row {
    QString regNum = U("017");
    QString fio = U("Бондар Іван Петрович");
    QString gender = U("ч");
    QString seria = U("ВА");
    QString number = U("01234567");
    // One mark, one empty cell and an exemption: the import counts two of them, which is why the
    // tests pass a subjCount of 2 to Expected.
    QStringList marks = UL({"10", "", "зв"});
    QStringList dpa = UL({"9", "11"});
    QString average12 = U("10,5");
    QString average200 = U("185,3");
    // This sits in the column after the averages, which the import does not read; Expected has no
    // field for it.
    QString spare = U("не читати");
    // The empty middle slots check that facultative subjects keep their positions.
    std::array<QString, 5> facults = {U("Етика"), U("Логіка"), U(""), U(""), U("Риторика")};
    // Both Get texts are filled, so the test can see which column the class number chose: get9 for
    // class 9, get11 for class 11.
    QString get9 = U("свідоцтво з відзнакою");
    QString get11 = U("високі");
    QString medal = U("золотою");
    QString award = U("Українська мова*Історія України");
};

// The template's shape in miniature. The default has an unnamed second subject and two DPA
// subjects; columns: A–E, F–H marks, I "*", J–K DPA, L "*", M–X the trailing fields, Y "*".
struct Sheet {
    QString classCell = U("9");
    QStringList subjects = UL({"Алгебра", "", "Фізика"});
    QStringList dpa = UL({"Українська мова", "Історія України"});

    // Subjects start at column F (6), so with the default three subjects the first marker lands in
    // I (9).
    int s1() const { return 6 + static_cast<int>(subjects.size()); }
    // With the default lists this is 9 + 1 + 2 = 12, column L; the trailing fields start at M.
    int s2() const { return s1() + 1 + static_cast<int>(dpa.size()); }

    SheetGrid grid(const std::vector<Row>& rows) const {
        SheetGrid g;
        g.setCell(1, 1, U("Клас:"));
        g.setCell(1, 2, classCell);
        g.setCell(2, 1, U("Один випускник у рядку, починаючи з 4-го"));
        const QStringList front = UL({"Реєстраційний номер", "ПІБ", "Стать (ч/ж)", "Серія", "Номер"});
        for (int c = 0; c < front.size(); ++c)
            g.setCell(3, c + 1, front[c]);
        for (int k = 0; k < subjects.size(); ++k)
            g.setCell(3, 6 + k, subjects[k]);
        g.setCell(3, s1(), U("*"));
        for (int k = 0; k < dpa.size(); ++k)
            g.setCell(3, s1() + 1 + k, dpa[k]);
        g.setCell(3, s2(), U("*"));
        // Thirteen cells from M on: twelve headings, the third one blank over the unread column,
        // then the third marker at 12 + 1 + 12 = 25, column Y.
        const QStringList back =
            UL({"Середній бал", "Середній бал (200)", "", "Факультатив", "Факультатив", "Факультатив",
                "Факультатив", "Факультатив", "Отримав (9 кл.)", "За … досягнення (11 кл.)", "Медаль",
                "Похвальна грамота (предмети через *)", "*"});
        for (int k = 0; k < back.size(); ++k)
            g.setCell(3, s2() + 1 + k, back[k]);
        // Graduates go one per row from row 4 on, in the order given.
        for (size_t i = 0; i < rows.size(); ++i)
            put(g, 4 + static_cast<int>(i), rows[i]);
        return g;
    }

    void put(SheetGrid& g, int r, const Row& row) const {
        // The row's cells use the same offsets as the headings in grid(), so changing subjects or
        // dpa moves a row's cells together with its markers.
        const QString front[] = {row.regNum, row.fio, row.gender, row.seria, row.number};
        for (int c = 0; c < 5; ++c)
            g.setCell(r, c + 1, front[c]);
        for (int k = 0; k < row.marks.size(); ++k)
            g.setCell(r, 6 + k, row.marks[k]);
        for (int k = 0; k < row.dpa.size(); ++k)
            g.setCell(r, s1() + 1 + k, row.dpa[k]);
        // Only twelve values here: the third marker's column has no counterpart in a graduate row.
        const QString back[] = {row.average12,  row.average200, row.spare,      row.facults[0],
                                row.facults[1], row.facults[2], row.facults[3], row.facults[4],
                                row.get9,       row.get11,      row.medal,      row.award};
        for (int k = 0; k < 12; ++k)
            g.setCell(r, s2() + 1 + k, back[k]);
    }
};

// The record a row must give: every text as typed; the derived fields as the case states them.
TPupil Expected(const Row& row, int classNumber, bool female, int subjCount, bool dpaEmpty) {
    TPupil p;
    p.FIO = row.fio;
    p.IsFemale = female;
    p.Seria = row.seria;
    p.Number = row.number;
    p.RegNum = row.regNum;
    // Marks stay as typed, blanks included; only SubjCount tells how many of them count.
    p.Marks = row.marks;
    p.SubjCount = subjCount;
    // When every DPA cell is blank, the import gives an empty list and sets bDpaWasEmpty instead
    // of keeping the blanks.
    p.DPA = dpaEmpty ? QStringList() : row.dpa;
    p.bDpaWasEmpty = dpaEmpty;
    p.Average12 = row.average12;
    p.Average200 = row.average200;
    p.Facults = row.facults;
    // Get comes from one of the two columns, chosen by class number; the other column is ignored.
    p.Get = classNumber == 11 ? row.get11 : row.get9;
    p.Medal = row.medal;
    p.Award = row.award;
    return p;
}

// Flags and counts carry the name in their failure message, so a failure says which pupil it
// concerns.
void ExpectSamePupil(const TPupil& a, const TPupil& e) {
    EXPECT_EQ(S(a.FIO), S(e.FIO));
    EXPECT_EQ(a.IsFemale, e.IsFemale) << S(e.FIO);
    EXPECT_EQ(S(a.Seria), S(e.Seria));
    EXPECT_EQ(S(a.Number), S(e.Number));
    EXPECT_EQ(S(a.RegNum), S(e.RegNum));
    EXPECT_EQ(S(a.Marks), S(e.Marks));
    EXPECT_EQ(a.SubjCount, e.SubjCount) << S(e.FIO);
    EXPECT_EQ(S(a.DPA), S(e.DPA));
    EXPECT_EQ(a.bDpaWasEmpty, e.bDpaWasEmpty) << S(e.FIO);
    EXPECT_EQ(S(a.Average12), S(e.Average12));
    EXPECT_EQ(S(a.Average200), S(e.Average200));
    for (size_t k = 0; k < e.Facults.size(); ++k)
        EXPECT_EQ(S(a.Facults[k]), S(e.Facults[k])) << "slot " << k;
    EXPECT_EQ(S(a.Get), S(e.Get));
    EXPECT_EQ(S(a.Medal), S(e.Medal));
    EXPECT_EQ(S(a.Award), S(e.Award));
}

// Numbered names and register numbers zero-padded to three digits (7 gives "007"), so rows differ
// and messages can name them in order.
std::vector<Row> Graduates(int count) {
    std::vector<Row> rows(count);
    for (int i = 0; i < count; ++i) {
        rows[i].fio = U("Учень %1").arg(i + 1);
        rows[i].regNum = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    }
    return rows;
}

} // namespace

TEST(GradeSheetImport, ReadsEveryFieldOfTheTemplateLayout) {
    Row girl;
    // Blanks around text fields are kept as typed, while the gender "ж " still counts as female.
    girl.fio = U("Нечуй_Левицька Оксана Петрівна ");
    girl.gender = U("ж ");
    girl.seria = U(" ВА");
    // SubjCount is 2 for both rows: "12" and "11 " count here, and in the default row "10" and
    // "зв" do.
    girl.marks = UL({"12", "11 ", ""});
    girl.dpa = UL({"", "10"});
    const Row boy;
    const SheetGrid grid = Sheet{}.grid({girl, boy});

    // cm11 is passed, but the class cell says 9, so the sheet's class decides the mode.
    const ImportOutcome out = ImportGradeSheet(grid, false, cm11);

    EXPECT_EQ(out.ending, Ending::Success);
    EXPECT_TRUE(out.problems.empty());
    EXPECT_EQ(out.classNumber, 9);
    EXPECT_EQ(out.classMode, cm9);
    EXPECT_EQ(out.graduateRows, 2);
    EXPECT_EQ(out.pupilsRead, 2);
    EXPECT_FALSE(out.stopped);
    EXPECT_FALSE(out.tooManySubjects);
    EXPECT_EQ(S(out.sheet.Subjects), S(UL({"Алгебра", "", "Фізика"})));
    EXPECT_EQ(S(out.sheet.DpaSubjects), S(UL({"Українська мова", "Історія України"})));
    EXPECT_TRUE(out.sheet.HasDpaSubjects);
    ASSERT_EQ(out.sheet.Pupils.size(), 2u);
    ExpectSamePupil(out.sheet.Pupils[0], Expected(girl, 9, true, 2, false));
    ExpectSamePupil(out.sheet.Pupils[1], Expected(boy, 9, false, 2, false));
}

TEST(GradeSheetImport, RefusedSheetsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(SheetGrid&)> spoil;
        Kind kind;
        QString message;
    } cases[] = {
        {"empty sheet", [](SheetGrid& g) { g = SheetGrid(); }, Kind::NoData, NoDataMessage()},
        {"more graduates than any school has",
         [](SheetGrid& g) {
             // Rows 4 and 5 already hold two graduates; filling rows 6 to 4 + MaxGraduates gives
             // MaxGraduates + 1 names, one past the bound.
             for (int r = 6; r < 4 + MaxGraduates + 1; ++r)
                 g.setCell(r, 2, U("Іваненко Іван"));
         },
         Kind::TooManyGraduates, TooManyGraduatesMessage()},
        {"a name repeated to the sheet's end",
         [](SheetGrid& g) { g.setBlock(6, 2, 1048576 - 5, 1, SheetCell{U("Іваненко Іван")}); },
         Kind::TooManyGraduates, TooManyGraduatesMessage()},
        {"the second marker far to the right",
         [](SheetGrid& g) {
             // Clears L and Y and moves the last two markers far right. Counting from F and
             // leaving out the marker at I, the marks then span MaxMarkColumns + 1 columns, the
             // count the message names.
             g.setCell(3, 12, U(""));
             g.setCell(3, 25, U(""));
             g.setCell(3, FirstSubjectColumn + MaxMarkColumns + 2, U("*"));
             g.setCell(3, FirstSubjectColumn + MaxMarkColumns + 15, U("*"));
         },
         Kind::TooManyMarks, TooManyMarksMessage(MaxMarkColumns + 1)},
        {"a long text over the marker row",
         [](SheetGrid& g) { g.setBlock(3, 26, 1, 16000, SheetCell{QString(32767, QLatin1Char('x'))}); },
         Kind::TooMuchText, TooMuchTextMessage()},
        {"two markers", [](SheetGrid& g) { g.setCell(3, 25, U("")); }, Kind::Format, FormatMessage()},
        {"four markers", [](SheetGrid& g) { g.setCell(3, 7, U("*")); }, Kind::Format, FormatMessage()},
        {"one marker from F on",
         [](SheetGrid& g) {
             g.setCell(3, 1, U("*"));
             g.setCell(3, 3, U("*"));
             g.setCell(3, 12, U(""));
             g.setCell(3, 25, U(""));
         },
         Kind::Format, FormatMessage()},
        {"markers only in A to E",
         [](SheetGrid& g) {
             // Three markers in all, but every one of them left of F.
             for (int c : {9, 12, 25})
                 g.setCell(3, c, U(""));
             for (int c : {1, 3, 5})
                 g.setCell(3, c, U("*"));
         },
         Kind::Format, FormatMessage()},
        {"class 10", [](SheetGrid& g) { g.setCell(1, 2, U("10")); }, Kind::Class, ClassMessage(U("10"))},
        {"class 5-А", [](SheetGrid& g) { g.setCell(1, 2, U("5-А")); }, Kind::Class, ClassMessage(U("5-А"))},
        // Error values wherever the import reads: the class cell, any cell of the marker row, the
        // first empty name that ends the graduates, the last column of a graduate row.
        {"error in the class cell",
         [](SheetGrid& g) {
             // Kind::Error cells carry error values such as #REF!, and the message names the cell
             // in A1 form.
             g.setCell(1, 2, {U("#REF!"), SheetCell::Kind::Error});
         },
         Kind::CellError, CellErrorMessage(U("B1"), U("#REF!"))},
        {"error in the marker row",
         [](SheetGrid& g) {
             g.setCell(3, 2, {U("#N/A"), SheetCell::Kind::Error});
         },
         Kind::CellError, CellErrorMessage(U("B3"), U("#N/A"))},
        {"error ending the names",
         [](SheetGrid& g) {
             // Rows 4 and 5 hold the graduates, so B6 is the name cell read to find where the list
             // ends.
             g.setCell(6, 2, {U("#NAME?"), SheetCell::Kind::Error});
         },
         Kind::CellError, CellErrorMessage(U("B6"), U("#NAME?"))},
    };
    // Every refusal keeps the passed cm11, reads no pupil and no headings, and gives exactly one
    // problem that is not a warning.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetGrid grid = Sheet{}.grid(Graduates(2));
        c.spoil(grid);
        const ImportOutcome out = ImportGradeSheet(grid, true, cm11);
        EXPECT_EQ(out.ending, Ending::Failed);
        EXPECT_EQ(out.classMode, cm11);
        EXPECT_TRUE(out.sheet.Pupils.empty());
        EXPECT_TRUE(out.sheet.Subjects.empty());
        EXPECT_TRUE(out.sheet.DpaSubjects.empty());
        EXPECT_EQ(out.pupilsRead, 0);
        ASSERT_EQ(out.problems.size(), 1u);
        EXPECT_EQ(out.problems[0].kind, c.kind);
        EXPECT_EQ(S(out.problems[0].message), S(c.message));
        EXPECT_FALSE(out.problems[0].isWarning());
    }
    // The message helpers must quote their values: the class in guillemets, the graduate bound,
    // and both the mark count found and the bound.
    EXPECT_TRUE(ClassMessage(U("10")).contains(U("«10»")));
    // The older program's words first, then what they mean.
    EXPECT_TRUE(NoDataMessage().startsWith(U("Data is clear\r\r")));
    EXPECT_TRUE(NoDataMessage().contains(U("аркуш")));
    EXPECT_TRUE(TooManyGraduatesMessage().contains(U("понад 5000"))) << S(TooManyGraduatesMessage());
    EXPECT_TRUE(TooManyMarksMessage(101).contains(U("101")) && TooManyMarksMessage(101).contains(U("100")));
}

// One graduate is copied MaxGraduates times: the bound itself is accepted, and repeated names are
// no reason to refuse.
TEST(GradeSheetImport, AsManyGraduatesAsTheBoundAllowsImport) {
    std::vector<Row> rows = Graduates(1);
    rows.resize(MaxGraduates, rows[0]);
    const ImportOutcome out = ImportGradeSheet(Sheet{}.grid(rows), false, cm9);
    EXPECT_EQ(out.ending, Ending::Success);
    EXPECT_EQ(out.sheet.Pupils.size(), size_t(MaxGraduates));
}

TEST(GradeSheetImport, AsManyMarkColumnsAsTheBoundAllowImport) {
    Sheet sheet;
    sheet.subjects.clear();
    // MaxMarkColumns - 2 subjects plus the two default DPA columns make exactly MaxMarkColumns
    // mark columns.
    for (int k = 0; k < MaxMarkColumns - 2; ++k)
        sheet.subjects.append(U("Предмет %1").arg(k + 1));
    const ImportOutcome out = ImportGradeSheet(sheet.grid(Graduates(2)), false, cm9);
    EXPECT_EQ(out.ending, Ending::Success);
    EXPECT_EQ(out.sheet.Subjects.size() + out.sheet.DpaSubjects.size(), qsizetype(MaxMarkColumns));
}

TEST(GradeSheetImport, ClassCellDecidesModeAndGetColumn) {
    struct Case {
        const char* cell;
        bool oldBlank;
        int classNumber;
        TClassMode mode;
    } cases[] = {
        {"", true, 9, cm9},           {"клас", false, 9, cm9},   {"9 клас", true, 9, cm9},
        {"11-Б", true, 11, cm11_Old}, {"11-Б", false, 11, cm11}, {"11", false, 11, cm11},
    };
    // A cell with no class number reads as class 9, and "11-Б" and "11" read as 11. For class 11,
    // the oldBlank flag picks cm11_Old over cm11. The cm11 passed in never decides the mode.
    const Row row;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        Sheet sheet;
        sheet.classCell = U(c.cell);
        const ImportOutcome out = ImportGradeSheet(sheet.grid({row}), c.oldBlank, cm11);
        EXPECT_EQ(out.ending, Ending::Success);
        EXPECT_EQ(out.classNumber, c.classNumber);
        EXPECT_EQ(out.classMode, c.mode) << ClassModes::NameOf(out.classMode);
        ASSERT_EQ(out.sheet.Pupils.size(), 1u);
        ExpectSamePupil(out.sheet.Pupils[0], Expected(row, c.classNumber, false, 2, false));
    }
}

TEST(GradeSheetImport, GraduatesRunFromRow4ToTheFirstEmptyName) {
    struct Case {
        const char* name;
        int filledRows;  // graduates from row 4 on
        int lastUsedRow; // the used range's last row
        int expected;
        const char* nameAfter = ""; // what column B holds below the last graduate
    } cases[] = {
        {"rows 4 to 30, row 31 empty", 27, 32, 27},
        {"rows 4 to 30, the last used row", 27, 30, 27},
        {"one graduate ending the range", 1, 4, 1},
        {"used range ends at row 3", 0, 3, 0},
        {"row 4 empty", 0, 10, 0},
        // Blanks are no name: a stray space makes no nameless graduate.
        {"a space under the last name", 27, 32, 27, " "},
        {"a tab and a no-break space under the last name", 27, 32, 27, "\t\u00a0"},
        {"a space in row 4", 0, 10, 0, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Row> rows = Graduates(c.filledRows);
        SheetGrid grid = Sheet{}.grid(rows);
        // When set, the cell under the last graduate holds only blanks, which must end the list
        // just like an empty cell.
        if (*c.nameAfter)
            grid.setCell(4 + c.filledRows, 2, U(c.nameAfter));
        // A note in column A stretches the used range to lastUsedRow without adding a name. When
        // the rows already reach that far, as 27 rows from row 4 end at 30, nothing is added.
        if (grid.rowCount() < c.lastUsedRow)
            grid.setCell(c.lastUsedRow, 1, U("примітка"));
        ASSERT_EQ(grid.rowCount(), c.lastUsedRow);
        const ImportOutcome out = ImportGradeSheet(grid, false, cm9);
        EXPECT_EQ(out.ending, Ending::Success);
        // The graduate rows counted and the pupils read must both stop at the first empty name.
        EXPECT_EQ(out.graduateRows, c.expected);
        EXPECT_EQ(out.pupilsRead, c.expected);
        ASSERT_EQ(static_cast<int>(out.sheet.Pupils.size()), c.expected);
        for (int i = 0; i < c.expected; ++i)
            ExpectSamePupil(out.sheet.Pupils[i], Expected(rows[i], 9, false, 2, false));
    }
}

TEST(GradeSheetImport, GenderCells) {
    struct Case {
        const char* cell;
        bool female;
        bool missing;
    } cases[] = {
        {"ж", true, false},  {"Ж", true, false},    {"ж ", true, false}, {" Ж", true, false},
        {"ч", false, false}, {"жін", false, false}, {"", false, true},   {"  ", false, true},
    };
    // Gender is read trimmed and in either case. Only "ж" on its own means female, so "жін" gives
    // a male with no warning. Empty or blank cells leave IsFemale false and are reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        Row row;
        row.gender = U(c.cell);
        // A second, default row checks that a missing gender still lets every row import.
        const ImportOutcome out = ImportGradeSheet(Sheet{}.grid({row, Row{}}), false, cm9);
        ASSERT_EQ(out.sheet.Pupils.size(), 2u);
        ExpectSamePupil(out.sheet.Pupils[0], Expected(row, 9, c.female, 2, false));
        if (c.missing) {
            // A missing gender has its own ending rather than Failed, and its one problem lists
            // the name after "\r\r", with each name closed by "\r\n".
            EXPECT_EQ(out.ending, Ending::GenderMissing);
            ASSERT_EQ(out.problems.size(), 1u);
            EXPECT_EQ(out.problems[0].kind, Kind::GenderMissing);
            EXPECT_EQ(S(out.problems[0].message), S(U("Не вказано стать:\r\rБондар Іван Петрович\r\n")));
        } else {
            EXPECT_EQ(out.ending, Ending::Success);
            EXPECT_TRUE(out.problems.empty());
        }
    }
}

TEST(GradeSheetImport, GenderMessageListsEveryNameInRowOrder) {
    std::vector<Row> rows = Graduates(4);
    rows[1].gender = U("");
    rows[3].gender = U(" ");
    const ImportOutcome out = ImportGradeSheet(Sheet{}.grid(rows), false, cm9);
    EXPECT_EQ(out.ending, Ending::GenderMissing);
    EXPECT_EQ(out.sheet.Pupils.size(), 4u);
    ASSERT_EQ(out.problems.size(), 1u);
    // Both rows, the empty one and the blank one, go into a single problem in row order.
    EXPECT_EQ(S(out.problems[0].message), S(U("Не вказано стать:\r\rУчень 2\r\nУчень 4\r\n")));
}

TEST(GradeSheetImport, DpaCells) {
    struct Case {
        const char* name;
        QStringList headings;
        QStringList cells;
        bool hasDpaSubjects;
        bool dpaEmpty;
    } cases[] = {
        {"all empty", UL({"Українська мова", "Історія України"}), UL({"", ""}), true, true},
        {"blanks only", UL({"Українська мова", "Історія України"}), UL({" ", ""}), true, true},
        {"one mark keeps the empty one", UL({"Українська мова", "Історія України"}), UL({"", "9"}), true,
         false},
        {"exemption", UL({"Українська мова", "Історія України"}), UL({"зв", "8"}), true, false},
        {"unnamed DPA columns", UL({"", " "}), UL({"7", "8"}), false, false},
        {"no DPA columns", QStringList(), QStringList(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        sheet.dpa = c.headings;
        Row row;
        row.dpa = c.cells;
        // DPA headings decide HasDpaSubjects, and blank headings count as none. The cells are
        // dropped only when all of them are blank: one mark keeps its empty neighbour as typed,
        // and an exemption counts as a mark. With no DPA columns the first two markers stand side
        // by side and the list is empty.
        const ImportOutcome out = ImportGradeSheet(sheet.grid({row}), false, cm9);
        EXPECT_EQ(out.ending, Ending::Success);
        EXPECT_EQ(S(out.sheet.DpaSubjects), S(c.headings));
        EXPECT_EQ(out.sheet.HasDpaSubjects, c.hasDpaSubjects);
        ASSERT_EQ(out.sheet.Pupils.size(), 1u);
        ExpectSamePupil(out.sheet.Pupils[0], Expected(row, 9, false, 2, c.dpaEmpty));
    }
}

TEST(GradeSheetImport, MoreMarksThanTheBlankHoldsWarnsAfterTheOtherMessages) {
    struct Case {
        int marks;
        const char* gender;
        std::vector<Kind> problems;
        Ending ending;
    } cases[] = {
        {24, "ч", {}, Ending::Success},
        {25, "ч", {Kind::TooManySubjects}, Ending::Success},
        {25, "", {Kind::GenderMissing, Kind::TooManySubjects}, Ending::GenderMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks);
        Sheet sheet;
        sheet.subjects.clear();
        Row full;
        full.gender = U(c.gender);
        full.marks.clear();
        // Twenty-six subject columns: the first c.marks hold "8", the next holds only blanks and
        // the rest are empty. SubjCount must equal c.marks, so the blank cell is no mark; for 25,
        // the 26th cell is the blank one.
        for (int k = 0; k < 26; ++k) {
            sheet.subjects.append(U("Предмет %1").arg(k + 1));
            full.marks.append(k < c.marks ? U("8") : (k == c.marks ? U("  ") : U("")));
        }
        // The crowded row comes second, behind a default row, so the warning must come from the
        // second row's count.
        const ImportOutcome out = ImportGradeSheet(sheet.grid({Row{}, full}), false, cm9);
        // Past 24 marks, TooManySubjects is added after GenderMissing as a warning only, so the
        // ending stays what the other problems make it.
        EXPECT_EQ(out.ending, c.ending);
        EXPECT_EQ(out.tooManySubjects, c.marks > 24);
        ASSERT_EQ(out.problems.size(), c.problems.size());
        for (size_t k = 0; k < c.problems.size(); ++k)
            EXPECT_EQ(out.problems[k].kind, c.problems[k]);
        if (c.marks > 24) {
            EXPECT_EQ(S(out.problems.back().message), S(TooManySubjectsMessage()));
            EXPECT_TRUE(out.problems.back().isWarning());
        }
        ASSERT_EQ(out.sheet.Pupils.size(), 2u);
        EXPECT_EQ(S(out.sheet.Pupils[1].Marks), S(full.marks));
        EXPECT_EQ(out.sheet.Pupils[1].SubjCount, c.marks);
    }
    EXPECT_EQ(S(TooManySubjectsMessage()),
              S(U("Стандартний бланк не розрахований на таку кількість предметів.\r"
                  "Можна задіяти нестандартні вільні місця на бланку через контекстне меню")));
}

TEST(GradeSheetImport, CellsPastTheUsedRangeReadEmpty) {
    // The third marker stands left of F and the used range ends at the second one, so no row
    // reaches the trailing fields.
    const Sheet sheet;
    const Row row;
    const SheetGrid full = sheet.grid({row});
    // Four rows by s2() = 12 columns, filled from the full sheet, so nothing lies past column L.
    SheetGrid grid(4, sheet.s2());
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= sheet.s2(); ++c)
            grid.setCell(r, c, full.cell(r, c));
    grid.setCell(3, 5, U("*"));

    const ImportOutcome out = ImportGradeSheet(grid, false, cm9);

    EXPECT_EQ(out.ending, Ending::Success);
    ASSERT_EQ(out.sheet.Pupils.size(), 1u);
    // The trailing fields past L read empty, while marks and DPA in F to K are still read.
    Row expected = row;
    for (QString* field :
         {&expected.average12, &expected.average200, &expected.get9, &expected.medal, &expected.award})
        field->clear();
    expected.facults = {};
    ExpectSamePupil(out.sheet.Pupils[0], Expected(expected, 9, false, 2, false));
}

TEST(GradeSheetImport, StopKeepsTheGraduatesReadSoFar) {
    struct Case {
        int stopBefore; // the row count polled true first; beyond the sheet means never
        const char* missingGender;
        Ending ending;
        int read;
    } cases[] = {
        {0, "", Ending::Stopped, 0},
        {3, "", Ending::Stopped, 3},
        {3, "Учень 2", Ending::GenderMissing, 3},
        {99, "", Ending::Success, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopBefore);
        std::vector<Row> rows = Graduates(5);
        // Row 2 loses its gender only in the case that expects its name in the message.
        rows[1].gender = U(*c.missingGender ? "" : "ч");
        rows[4].gender = U(""); // past the stop in the stopped cases
        if (c.ending == Ending::Success)
            rows[4].gender = U("ж");
        // polls counts calls to the stop callback, which says yes once stopBefore calls have
        // passed: with 3, three polls say no and the fourth stops. One row is read per declined
        // poll, so pupilsRead equals stopBefore.
        int polls = 0;
        std::vector<std::pair<int, int>> progress;
        Sheet sheet;
        sheet.classCell = U("11");
        const ImportOutcome out = ImportGradeSheet(
            sheet.grid(rows), true, cm9, [&] { return polls++ >= c.stopBefore; },
            [&](int done, int total) { progress.emplace_back(done, total); });

        EXPECT_EQ(out.ending, c.ending);
        // A stop stays in out.stopped even when a missing gender sets the ending.
        EXPECT_EQ(out.stopped, c.ending != Ending::Success);
        // Class 11 with oldBlank true gives cm11_Old, whatever mode is passed in.
        EXPECT_EQ(out.classMode, cm11_Old);
        // All five rows are counted and the headings are read even when the stop comes at the
        // first poll.
        EXPECT_EQ(out.graduateRows, 5);
        EXPECT_EQ(out.pupilsRead, c.read);
        EXPECT_EQ(out.sheet.Subjects.size(), 3);
        EXPECT_EQ(out.sheet.DpaSubjects.size(), 2);
        ASSERT_EQ(static_cast<int>(out.sheet.Pupils.size()), c.read);
        for (int i = 0; i < c.read; ++i)
            ExpectSamePupil(out.sheet.Pupils[i], Expected(rows[i], 11, rows[i].gender == U("ж"), 2, false));
        ASSERT_EQ(static_cast<int>(progress.size()), c.read);
        for (int i = 0; i < c.read; ++i)
            EXPECT_EQ(progress[i], std::make_pair(i + 1, 5));
        if (*c.missingGender) {
            ASSERT_EQ(out.problems.size(), 1u);
            EXPECT_EQ(S(out.problems[0].message), S(U("Не вказано стать:\r\rУчень 2\r\n")));
        } else {
            EXPECT_TRUE(out.problems.empty());
        }
    }
}

TEST(GradeSheetImport, MarkersMayCarryBlanks) {
    SheetGrid grid = Sheet{}.grid(Graduates(1));
    // A marker with a blank before or after it still counts, and the headings between the markers
    // stay as they were.
    grid.setCell(3, 9, U("* "));
    grid.setCell(3, 25, U(" *"));
    const ImportOutcome out = ImportGradeSheet(grid, false, cm9);
    EXPECT_EQ(out.ending, Ending::Success);
    EXPECT_EQ(S(out.sheet.Subjects), S(UL({"Алгебра", "", "Фізика"})));
    EXPECT_EQ(S(out.sheet.DpaSubjects), S(UL({"Українська мова", "Історія України"})));
}

// Every position of a grid of single cells, blocks and gaps gives what was put there, read along
// the rows as the import reads, backwards, and after a cell was put in again.
TEST(SheetGrid, GivesEachPositionItsCellInAnyOrderOfLookups) {
    SheetGrid grid;
    std::map<std::pair<int, int>, QString> expected;
    const auto put = [&](int r, int c, const QString& text) {
        grid.setCell(r, c, text);
        expected[{r, c}] = text;
    };
    // Positions where 7r + 3c is a multiple of 4 stay empty, so rows mix cells and gaps: (1,3)
    // gives 16 and is left out, while (3,4) gives 33 and is filled.
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 9; ++c)
            if ((r * 7 + c * 3) % 4 != 0)
                put(r, c, QStringLiteral("%1:%2").arg(r).arg(c));
    // A block of 2 rows by 3 columns (rows 8 and 9, columns 2 to 4) must read like single cells at
    // each of its positions.
    ASSERT_TRUE(grid.setBlock(8, 2, 2, 3, SheetCell{QStringLiteral("block")}));
    for (int r = 8; r <= 9; ++r)
        for (int c = 2; c <= 4; ++c)
            expected[{r, c}] = QStringLiteral("block");
    // Rows 7, 10 and 11 stay empty and row 12 holds one cell, so lookups must cross empty rows.
    put(12, 5, QStringLiteral("last"));
    // at() must give nullptr exactly where nothing was put.
    const auto expectAt = [&](int r, int c) {
        const auto it = expected.find({r, c});
        const SheetCell* found = grid.at(r, c);
        ASSERT_EQ(found != nullptr, it != expected.end()) << r << ":" << c;
        if (found) {
            EXPECT_EQ(found->text, it->second) << r << ":" << c;
        }
    };
    // Row 13 and column 10 lie past every cell put.
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 10; ++c)
            expectAt(r, c);
    // The backward pass checks that a lookup does not depend on the one before it.
    for (int r = 13; r >= 1; --r)
        for (int c = 10; c >= 1; --c)
            expectAt(r, c);
    // Both positions already held text, (3,4) from 33 and (2,8) from 38, so putting a cell again
    // must replace the old one.
    put(3, 4, QStringLiteral("again"));
    put(2, 8, QStringLiteral("new"));
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 10; ++c)
            expectAt(r, c);
}
