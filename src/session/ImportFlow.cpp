#include "session/ImportFlow.h"

#include "data/WorkbookReadTask.h"

ImportOutcome ImportWorkbookFile(const QString& path, bool oldBlankTicked, TClassMode current,
                                 const std::function<bool()>& stopRequested,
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
