#pragma once

#include "data/GradeSheetImport.h"

#include <QString>

#include <functional>

// The import of a workbook file as the window runs it: the file read on a worker thread while
// this thread asks `stopRequested` (which may run events), then the rows. A file that does not
// read is a failed outcome with its reason; a Stop during the read is a failed outcome with nothing
// to say. Only an outcome that is not failed may replace the session's sheet.
ImportOutcome ImportWorkbookFile(const QString& path, bool oldBlankTicked, TClassMode current,
                                 const std::function<bool()>& stopRequested,
                                 const std::function<void(int done, int total)>& progress = {});
