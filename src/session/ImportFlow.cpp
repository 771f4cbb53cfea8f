#include "session/ImportFlow.h"

#include "data/WorkbookReadTask.h"
#include "session/SessionModel.h"
#include "ui/Prompts.h"

ImportOutcome ImportWorkbookFile(const QString& path, bool oldBlankTicked, TClassMode current,
                                 const StopToken& stopRequested,
                                 const std::function<void(int done, int total)>& progress) {
    const WorkbookReadTask::Result read =
        WorkbookReadTask::run(path, stopRequested, GradeSheetImport::LastRowRead);
    ImportOutcome failed;
    if (read.stopped || (read.grid && stopRequested()))
        return failed;
    if (!read.grid) {
        failed.problems.push_back({ImportProblem::Kind::Format, read.error});
        return failed;
    }
    return ImportGradeSheet(*read.grid, oldBlankTicked, current, stopRequested, progress);
}

SheetImport::SheetImport(SessionModel& session, Prompts& prompts) : session_(session), prompts_(prompts) {}

ImportOutcome SheetImport::run(const QString& path, const StopToken& stopRequested,
                               const std::function<void(int done, int total)>& progress) {
    ImportOutcome outcome =
        ImportWorkbookFile(path, session_.oldBlank(), session_.classMode(), stopRequested, progress);
    if (Taken(outcome)) {
        // The class first: the sheet is announced as one of this class.
        session_.setClassMode(outcome.classMode);
        session_.setSheet(outcome.sheet, path);
    }
    return outcome;
}

void SheetImport::report(const ImportOutcome& outcome, QWidget* parent) {
    for (const ImportProblem& problem : outcome.problems)
        prompts_.message(parent, problem.isWarning() ? Prompts::Icon::Warning : Prompts::Icon::Error,
                         problem.message);
}
