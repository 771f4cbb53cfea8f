#include "session/ImportFlow.h"
#include "session/SessionModel.h"
#include "support/FakePrompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImportFlow, AReadSheetAFileThatDoesNotReadAndAStop) {
    const QString sample = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx");
    const ImportOutcome read = ImportWorkbookFile(sample, true, cm9, [] { return false; });
    EXPECT_EQ(read.ending, ImportOutcome::Ending::Success);
    EXPECT_EQ(read.classMode, cm11_Old) << "the old-blank box decides the 11th class's blank";
    EXPECT_EQ(read.sheet.Pupils.size(), 24u);

    QTemporaryDir dir;
    const ImportOutcome missing =
        ImportWorkbookFile(dir.filePath("нема.xlsx"), false, cm9, [] { return false; });
    EXPECT_EQ(missing.ending, ImportOutcome::Ending::Failed);
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0].kind, ImportProblem::Kind::Format);
    EXPECT_FALSE(missing.problems[0].message.isEmpty());

    const ImportOutcome stopped = ImportWorkbookFile(sample, false, cm9, [] { return true; });
    EXPECT_EQ(stopped.ending, ImportOutcome::Ending::Failed);
    EXPECT_TRUE(stopped.problems.empty()) << "a Stop says nothing";
    EXPECT_TRUE(stopped.sheet.Pupils.empty());
}

// The import command without the window: a usable sheet replaces the session's class and sheet,
// a file that does not read leaves them and is said once, after the work.
TEST(SheetImport, OnlyAUsableSheetReachesTheSessionAndProblemsAreSaidAfter) {
    SessionModel session;
    FakePrompts prompts;
    SheetImport import(session, prompts);
    const QString sample = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx");
    const ImportOutcome read = import.run(sample, [] { return false; });
    ASSERT_TRUE(SheetImport::Taken(read));
    EXPECT_EQ(session.classMode(), cm11);
    EXPECT_EQ(session.sheet().Pupils.size(), 24u);
    EXPECT_EQ(session.workbookPath(), sample);
    EXPECT_EQ(session.selected(), 0);

    QTemporaryDir dir;
    const ImportOutcome missing = import.run(dir.filePath("нема.xlsx"), [] { return false; });
    EXPECT_FALSE(SheetImport::Taken(missing));
    EXPECT_EQ(session.sheet().Pupils.size(), 24u) << "the previous sheet stays";
    EXPECT_EQ(session.workbookPath(), sample);
    EXPECT_TRUE(prompts.asked.empty()) << "nothing is said while the work runs";
    import.report(missing, nullptr);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Error);
    EXPECT_EQ(prompts.messages()[0], missing.problems[0].message);
}
