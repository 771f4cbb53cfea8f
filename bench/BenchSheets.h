#pragma once

#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"

// The graduates of the 11th-class example sheet, repeated to the number asked.
inline GradeSheet EleventhClassOf(int graduates) {
    QString error;
    const auto grid = ReadActiveSheet(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx"), &error);
    const ImportOutcome outcome = ImportGradeSheet(*grid, false, cm9);
    GradeSheet sheet = outcome.sheet;
    sheet.Pupils.clear();
    for (int i = 0; i < graduates; ++i)
        sheet.Pupils.push_back(outcome.sheet.Pupils[size_t(i) % outcome.sheet.Pupils.size()]);
    return sheet;
}
