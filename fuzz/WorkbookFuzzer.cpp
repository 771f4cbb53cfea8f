// A grade sheet as the window gets it: the file read by its public entry point, then imported.
// Built once per file kind; the kind's name decides which reader the content must satisfy.
#include "FuzzSupport.h"

#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"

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
