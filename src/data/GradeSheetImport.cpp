#include "data/GradeSheetImport.h"

#include "data/workbook/ReadFailure.h"

#include "data/TextUtils.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace GradeSheetImport {

QString NoDataMessage() {
    // The first line is the older program's own, which users and their guides know.
    return QStringLiteral("Data is clear\r\r"
                          "Активний аркуш файлу порожній. Відкрийте файл у табличному редакторі, "
                          "перейдіть на аркуш з оцінками і збережіть файл.");
}

QString TooManyGraduatesMessage() {
    return QStringLiteral("У відомості понад %1 випускників, а в одній відомості може бути не більше %1.\r"
                          "Таких великих шкіл немає: мабуть, у стовпці B нижче за випускників є зайві "
                          "записи. Видаліть їх або розділіть відомість на кілька.")
        .arg(MaxGraduates);
}

QString TooManyMarksMessage(int columns) {
    return QStringLiteral("У відомості %1 стовпців предметів і ДПА (від F до другого «*» у рядку 3), а може "
                          "бути не більше %2.\r"
                          "Мабуть, маркер «*» у рядку 3 стоїть не на своєму місці: перевірте його.")
        .arg(columns)
        .arg(MaxMarkColumns);
}

QString TooMuchTextMessage() {
    return workbook::TooMuchTextMessage();
}

QString FormatMessage() {
    // A sheet without the template's markers and a file that is no workbook read alike to the user.
    return workbook::CorruptMessage();
}

QString TooManySubjectsMessage() {
    return QStringLiteral("Стандартний бланк не розрахований на таку кількість предметів.\r"
                          "Можна задіяти нестандартні вільні місця на бланку через контекстне меню");
}

QString ClassMessage(const QString& classCell) {
    return QStringLiteral("У клітинці B1 вказано клас «%1».\r"
                          "Програма друкує додатки лише для 9 та 11 класів: вкажіть у B1 число 9 або 11.")
        .arg(classCell);
}

QString GenderMissingMessage(const QStringList& names) {
    QString text = QStringLiteral("Не вказано стать:\r\r");
    for (const QString& name : names)
        text += name + QStringLiteral("\r\n");
    return text;
}

QString CellErrorMessage(const QString& cell, const QString& error) {
    return QStringLiteral("Комірка %1 містить помилку %2").arg(cell, error);
}

QString FormulaWithoutValueMessage(const QString& cell) {
    return QStringLiteral("Комірка %1 містить формулу без збереженого значення: відкрийте файл у табличному "
                          "редакторі та збережіть його")
        .arg(cell);
}

} // namespace GradeSheetImport

using namespace GradeSheetImport;

namespace {

// A cell of nothing but blanks counts as empty wherever the import decides something; the texts
// it stores stay as typed.
bool IsBlank(const QString& cell) {
    return cell.trimmed().isEmpty();
}

bool IsMarker(const QString& cell) {
    return cell.trimmed() == QStringLiteral("*");
}

// An error value met in a cell the import reads: the import stops there.
struct CellErrorMet {
    int row;
    int column;
    QString error;
};

// The texts the import read outgrew the budget: a long text repeated over many cells is kept once
// but would be copied, checked and shown for every cell.
struct TextBudgetMet {};

// The cells as the import reads them. Only what is read counts: an error value ends the import,
// a formula without its saved result is noted once; either in a cell never read changes nothing.
class SheetCells {
public:
    explicit SheetCells(const SheetGrid& grid) : grid_(grid) {}

    int rowCount() const { return grid_.rowCount(); }
    int columnCount() const { return grid_.columnCount(); }

    const QString& cell(int row, int column) {
        static const QString empty;
        const SheetCell* found = grid_.at(row, column);
        if (found == nullptr)
            return empty;
        characters_ += found->text.size();
        if (characters_ > workbook::kMaxSheetText)
            throw TextBudgetMet{};
        if (found->kind == SheetCell::Kind::Error)
            throw CellErrorMet{row, column, found->text};
        if (found->kind == SheetCell::Kind::FormulaWithoutValue) {
            const quint64 key = (static_cast<quint64>(row) << 32) | static_cast<quint32>(column);
            if (!noted_.contains(key)) {
                noted_.insert(key);
                formulasWithoutValue_.push_back({row, column});
            }
        }
        return found->text;
    }

    // Formula cells without a saved result, in the order they were first read.
    const std::vector<std::pair<int, int>>& formulasWithoutValue() const { return formulasWithoutValue_; }

private:
    const SheetGrid& grid_;
    qint64 characters_ = 0;
    QSet<quint64> noted_;
    std::vector<std::pair<int, int>> formulasWithoutValue_;
};

// Columns of a graduate row counted from the second marker.
enum AfterSecondMarker {
    Average12Offset = 1,
    Average200Offset = 2,
    FirstFacultOffset = 4,
    Get9Offset = 9,
    Get11Offset = 10,
    MedalOffset = 11,
    AwardOffset = 12,
};

struct MarkerColumns {
    int first;  // ends the subjects with final marks
    int second; // ends the DPA subjects
};

// The first two markers from column F on. Only those two shape the layout; the third is only
// counted, and markers left of F are no markers of the layout.
std::optional<MarkerColumns> FindMarkers(SheetCells& grid) {
    const int lastColumn = grid.columnCount();
    int count = 0;
    for (int c = 1; c <= lastColumn; ++c)
        if (IsMarker(grid.cell(HeadingRow, c)))
            ++count;
    if (count != 3)
        return std::nullopt;

    std::vector<int> found;
    for (int c = FirstSubjectColumn; c <= lastColumn && found.size() < 2; ++c)
        if (IsMarker(grid.cell(HeadingRow, c)))
            found.push_back(c);
    if (found.size() < 2)
        return std::nullopt;
    return MarkerColumns{found[0], found[1]};
}

// Rows from 4 down to the row before the first empty name; all rows to the end of the used range
// when every name is filled. A name of nothing but blanks is an empty one: a stray space under
// the last graduate makes no nameless graduate. The count ends one past MaxGraduates.
int CountGraduateRows(SheetCells& grid) {
    int row = FirstPupilRow;
    while (row <= grid.rowCount() && row <= LastRowRead && !IsBlank(grid.cell(row, 2)))
        ++row;
    return row - FirstPupilRow;
}

QStringList RowTexts(SheetCells& grid, int row, int firstColumn, int pastLastColumn) {
    QStringList texts;
    texts.reserve(pastLastColumn - firstColumn);
    for (int c = firstColumn; c < pastLastColumn; ++c)
        texts.append(grid.cell(row, c));
    return texts;
}

TPupil ReadPupil(SheetCells& grid, int row, const MarkerColumns& markers, int classNumber) {
    TPupil p;
    p.RegNum = grid.cell(row, 1);
    p.FIO = grid.cell(row, 2);
    p.IsFemale = IsFemaleGenderCell(grid.cell(row, 3));
    p.Seria = grid.cell(row, 4);
    p.Number = grid.cell(row, 5);

    p.Marks = RowTexts(grid, row, FirstSubjectColumn, markers.first);
    p.SubjCount = 0;
    for (const QString& mark : p.Marks)
        if (!IsBlank(mark))
            ++p.SubjCount;

    p.DPA = RowTexts(grid, row, markers.first + 1, markers.second);
    p.bDpaWasEmpty = std::all_of(p.DPA.cbegin(), p.DPA.cend(), IsBlank);
    if (p.bDpaWasEmpty)
        p.DPA.clear();

    const int s2 = markers.second;
    p.Average12 = grid.cell(row, s2 + Average12Offset);
    p.Average200 = grid.cell(row, s2 + Average200Offset);
    for (int slot = 0; slot < static_cast<int>(p.Facults.size()); ++slot)
        p.Facults[slot] = grid.cell(row, s2 + FirstFacultOffset + slot);
    p.Get = grid.cell(row, s2 + (classNumber == 11 ? Get11Offset : Get9Offset));
    p.Medal = grid.cell(row, s2 + MedalOffset);
    p.Award = grid.cell(row, s2 + AwardOffset);
    return p;
}

ImportOutcome Failure(ImportProblem::Kind kind, const QString& message, TClassMode current) {
    ImportOutcome out;
    out.ending = ImportOutcome::Ending::Failed;
    out.classMode = current;
    out.classNumber = ClassModes::ClassNumberOf(current);
    out.problems.push_back({kind, message});
    return out;
}

} // namespace

namespace {

ImportOutcome ImportCells(SheetCells& grid, bool oldBlankTicked, TClassMode current,
                          const StopToken& stopRequested,
                          const std::function<void(int done, int total)>& progress) {
    using Kind = ImportProblem::Kind;

    const std::optional<MarkerColumns> markers = FindMarkers(grid);
    if (!markers)
        return Failure(Kind::Format, FormatMessage(), current);
    // Each graduate keeps every column up to the second marker: their count bounds the work.
    if (const int columns = markers->second - FirstSubjectColumn - 1; columns > MaxMarkColumns)
        return Failure(Kind::TooManyMarks, TooManyMarksMessage(columns), current);

    // Nothing but the 9th and the 11th class has a blank; guessing another class's blank would
    // print a wrong document, so such a sheet is refused before anything changes.
    const QString& classCell = grid.cell(ClassRow, ClassColumn);
    const int classNumber = TextUtils::DigitsToInt(classCell, 9);
    if (classNumber != 9 && classNumber != 11) {
        ImportOutcome refused = Failure(Kind::Class, ClassMessage(classCell), current);
        refused.problems.back().cell = CellName(ClassRow, ClassColumn);
        refused.classNumber = classNumber;
        return refused;
    }

    ImportOutcome out;
    out.classNumber = classNumber;
    out.classMode = ClassModes::ForImportedClass(classNumber, oldBlankTicked, current);

    GradeSheet& sheet = out.sheet;
    sheet.Subjects = RowTexts(grid, HeadingRow, FirstSubjectColumn, markers->first);
    sheet.DpaSubjects = RowTexts(grid, HeadingRow, markers->first + 1, markers->second);
    sheet.HasDpaSubjects = !std::all_of(sheet.DpaSubjects.cbegin(), sheet.DpaSubjects.cend(), IsBlank);

    out.graduateRows = CountGraduateRows(grid);
    // Checked before any graduate is built; the count stops one past the bound.
    if (out.graduateRows > MaxGraduates)
        return Failure(Kind::TooManyGraduates, TooManyGraduatesMessage(), current);
    sheet.Pupils.reserve(out.graduateRows);
    QStringList genderMissing;
    for (int i = 0; i < out.graduateRows; ++i) {
        if (stopRequested.requested()) {
            out.stopped = true;
            break;
        }
        const int row = FirstPupilRow + i;
        TPupil pupil = ReadPupil(grid, row, *markers, classNumber);
        if (IsGenderCellEmpty(grid.cell(row, 3)))
            genderMissing.append(pupil.FIO);
        if (pupil.SubjCount > MaxStandardMarks)
            out.tooManySubjects = true;
        sheet.Pupils.push_back(std::move(pupil));
        if (progress)
            progress(i + 1, out.graduateRows);
    }
    out.pupilsRead = static_cast<int>(sheet.Pupils.size());

    if (!genderMissing.isEmpty()) {
        out.ending = ImportOutcome::Ending::GenderMissing;
        out.problems.push_back({Kind::GenderMissing, GenderMissingMessage(genderMissing)});
    } else {
        out.ending = out.stopped ? ImportOutcome::Ending::Stopped : ImportOutcome::Ending::Success;
    }
    for (const auto& [row, column] : grid.formulasWithoutValue()) {
        const QString name = CellName(row, column);
        out.problems.push_back({Kind::FormulaWithoutValue, FormulaWithoutValueMessage(name), name});
    }
    if (out.tooManySubjects)
        out.problems.push_back({Kind::TooManySubjects, TooManySubjectsMessage()});
    return out;
}

} // namespace

ImportOutcome ImportGradeSheet(const SheetGrid& grid, bool oldBlankTicked, TClassMode current,
                               const StopToken& stopRequested,
                               const std::function<void(int done, int total)>& progress) {
    if (grid.isEmpty())
        return Failure(ImportProblem::Kind::NoData, NoDataMessage(), current);
    SheetCells cells(grid);
    try {
        return ImportCells(cells, oldBlankTicked, current, stopRequested, progress);
    } catch (const TextBudgetMet&) {
        return Failure(ImportProblem::Kind::TooMuchText, TooMuchTextMessage(), current);
    } catch (const CellErrorMet& met) {
        const QString name = CellName(met.row, met.column);
        ImportOutcome refused =
            Failure(ImportProblem::Kind::CellError, CellErrorMessage(name, met.error), current);
        refused.problems.back().cell = name;
        return refused;
    }
}
