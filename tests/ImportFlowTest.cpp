#include "session/ImportFlow.h"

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
