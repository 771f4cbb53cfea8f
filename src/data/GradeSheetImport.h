#pragma once

#include "data/ClassMode.h"
#include "data/GradeSheet.h"
#include "data/SheetGrid.h"
#include "data/StopToken.h"

#include <QString>

#include <functional>
#include <vector>

// One message of an import, in the words the window shows.
struct ImportProblem {
    enum class Kind {
        NoData,              // the sheet holds no value at all
        Format,              // row 3 does not carry the template's markers
        Class,               // the class cell names neither the 9th nor the 11th class
        GenderMissing,       // graduates whose gender cell is empty
        TooManySubjects,     // a graduate has more marks than the standard blank has rows for
        CellError,           // a cell the import reads holds an error value
        FormulaWithoutValue, // a cell the import reads holds a formula saved without its result
        TooManyGraduates,    // more graduate rows than MaxGraduates
        TooManyMarks,        // more columns between F and the second marker than MaxMarkColumns
        TooMuchText,         // the cells the import reads hold more text than any sheet of graduates
    };
    Kind kind;
    QString message;
    // The cell concerned, in A1 form; empty when the problem is no single cell's.
    QString cell = {};

    // Shown with the warning icon; every other problem is an error.
    bool isWarning() const { return kind == Kind::TooManySubjects || kind == Kind::FormulaWithoutValue; }
};

struct ImportOutcome {
    // How the window ends the import. Failed: nothing may change, the previous sheet stays.
    // Stopped: the user pressed Stop during the rows; the sheet holds the graduates read so far.
    // GenderMissing: the sheet is usable, the message asks to correct the genders (also after a
    // Stop, then with the graduates read so far). Success: the whole sheet.
    enum class Ending { Failed, Stopped, GenderMissing, Success };

    Ending ending = Ending::Failed;
    GradeSheet sheet;
    int classNumber = 9;
    TClassMode classMode = cm9;
    // Graduate rows found from row 4 down, and how many of them were read before a Stop.
    // sheet.Pupils holds exactly the rows read.
    int graduateRows = 0;
    int pupilsRead = 0;
    bool stopped = false;
    // Some graduate has more marks than the standard blank holds; the window offers the extra
    // mark rows after the messages.
    bool tooManySubjects = false;
    // In the order the window shows them: the failure or the gender message, then the warning.
    std::vector<ImportProblem> problems;
};

namespace GradeSheetImport {

// The standard blank has rows for this many marks.
inline constexpr int MaxStandardMarks = 24;
// A sheet holds one school's graduates of one class level, several classes of it at most. The
// largest schools teach about four thousand pupils in all eleven years, so a level of theirs stays
// far below this; a sheet with more is not one school's, and each graduate costs a check and a
// print. 5,000 graduates still import and check within a second.
inline constexpr int MaxGraduates = 5000;
// The last row the import ever needs: the one that tells a graduate too many. Readers of a grade
// sheet stop there, so a sheet's length past it costs nothing.
inline constexpr int FirstPupilRow = 4;
inline constexpr int LastRowRead = FirstPupilRow + MaxGraduates;
// Subject and DPA columns together, F up to the second marker. The blank has rows for about forty
// marks, the template holds some thirty-five columns; a marker far to the right would make every
// graduate carry thousands of marks.
inline constexpr int MaxMarkColumns = 100;
inline constexpr int ClassRow = 1;
inline constexpr int ClassColumn = 2;
inline constexpr int HeadingRow = 3;
inline constexpr int FirstSubjectColumn = 6;

QString NoDataMessage();
QString TooManyGraduatesMessage();
QString TooManyMarksMessage(int columns);
QString TooMuchTextMessage();
QString FormatMessage();
QString TooManySubjectsMessage();
QString ClassMessage(const QString& classCell);
// "Не вказано стать:\r\r" and every name followed by "\r\n".
QString GenderMissingMessage(const QStringList& names);
QString CellErrorMessage(const QString& cell, const QString& error);
QString FormulaWithoutValueMessage(const QString& cell);

} // namespace GradeSheetImport

// Reads a grade sheet made from the template. `current` is the window's class mode, kept when the
// import fails; `oldBlankTicked` decides between the two 11th-class blanks. `stopRequested` is
// polled before each graduate row; `progress` hears of every row read.
ImportOutcome ImportGradeSheet(const SheetGrid& grid, bool oldBlankTicked, TClassMode current,
                               const StopToken& stopRequested = {},
                               const std::function<void(int done, int total)>& progress = {});
