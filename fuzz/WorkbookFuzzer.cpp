// A grade sheet as the window gets it: the file read by its public entry point, then imported.
// Built once per file kind; the kind's name decides which reader the content must satisfy.
#include "FuzzSupport.h"

#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "data/workbook/XmlScanner.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = QStringLiteral("input." MARVUTA_FUZZ_SUFFIX);
#if MARVUTA_FUZZ_ZIP
    const QByteArray zip = fuzz::ZipInput(data, size);
    const QString path =
        fuzz::WriteInput(name, reinterpret_cast<const uint8_t*>(zip.constData()), size_t(zip.size()));
#else
    const QString path = fuzz::WriteInput(name, data, size);
#endif
    QString error;
    const std::optional<SheetGrid> grid = ReadActiveSheet(path, &error);
    // The scanner must give what the parser alone gives: the same sheet, or the same refusal.
    {
        const workbook::ParserOnlyScope parserOnly;
        QString parsedError;
        const std::optional<SheetGrid> parsed = ReadActiveSheet(path, &parsedError);
        if (parsedError != error || parsed.has_value() != grid.has_value())
            fuzz::Fail("the scanner and the parser disagree on the refusal");
        if (grid && (grid->rowCount() != parsed->rowCount() || grid->columnCount() != parsed->columnCount() ||
                     grid->storedEntries() != parsed->storedEntries()))
            fuzz::Fail("the scanner and the parser disagree on the sheet's extent");
        for (int r = 1; grid && r <= std::min(grid->rowCount(), 64); ++r) {
            for (int c = 1; c <= std::min(grid->columnCount(), 64); ++c) {
                const SheetCell* a = grid->at(r, c);
                const SheetCell* b = parsed->at(r, c);
                if ((a == nullptr) != (b == nullptr) ||
                    (a != nullptr && (a->text != b->text || a->kind != b->kind)))
                    fuzz::Fail("the scanner and the parser disagree on a cell");
            }
        }
    }
    if (!grid) {
        if (error.isEmpty())
            fuzz::Fail("a refused workbook without a message");
        return 0;
    }
    for (const bool oldBlank : {false, true}) {
        const ImportOutcome outcome = ImportGradeSheet(*grid, oldBlank, cm11);
        if (outcome.ending == ImportOutcome::Ending::Failed && outcome.problems.empty())
            fuzz::Fail("a failed import without a problem");
        if (outcome.pupilsRead != int(outcome.sheet.Pupils.size()))
            fuzz::Fail("graduates read and kept differ");
    }
    return 0;
}
