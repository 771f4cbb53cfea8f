#pragma once

#include "data/GradeSheetImport.h"

#include <QString>

#include <functional>

class Prompts;
class QWidget;
class SessionModel;

// The import of a workbook file as the window runs it: the file read on a worker thread while
// this thread asks `stopRequested` (which may run events), then the rows. A file that does not
// read is a failed outcome with its reason; a Stop during the read is a failed outcome with nothing
// to say. Only an outcome that is not failed may replace the session's sheet.
ImportOutcome ImportWorkbookFile(const QString& path, bool oldBlankTicked, TClassMode current,
                                 const StopToken& stopRequested,
                                 const std::function<void(int done, int total)>& progress = {});

// The grade-sheet import command below the widgets: the file read as the session's blank pattern
// and class decide, a usable outcome taken into the session (its class, then the sheet), and what
// the import found said afterwards, each once. The window adds the wait panel and the help.
class SheetImport {
public:
    SheetImport(SessionModel& session, Prompts& prompts);

    // Reads `path`; unless the import failed, the session's class and sheet are replaced.
    ImportOutcome run(const QString& path, const StopToken& stopRequested,
                      const std::function<void(int done, int total)>& progress = {});
    // The failure or the gender message, then the warnings, in the order found, over `parent`.
    void report(const ImportOutcome& outcome, QWidget* parent);
    // An outcome that replaced the sheet.
    static bool Taken(const ImportOutcome& outcome) {
        return outcome.ending != ImportOutcome::Ending::Failed;
    }

private:
    SessionModel& session_;
    Prompts& prompts_;
};
