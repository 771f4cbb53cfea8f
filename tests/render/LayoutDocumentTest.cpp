/*
 * Tests LayoutDocument's modified flag, restore availability and path across line moves, saves,
 * undo, restoring defaults and opening, and that a failed open or save leaves layout, typed texts,
 * path and the replaced signal untouched. saveTyped applies its typed texts only with a successful
 * write, then announces the change once through replaced and once through pathChanged.
 */
#include "layout/LayoutDocument.h"
#include "layout/LayoutFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One committed move of a line, as a drag on the preview ends.
void MoveLine(LayoutDocument& doc, const char* key, int dx) {
    // The old X and Y go to CommitLineChange after the move, so the editor can undo back to them.
    TImgLine& line = doc.layout().Line(QString::fromLatin1(key));
    const int oldX = line.X;
    line.X += dx;
    doc.editor().CommitLineChange(line, oldX, line.Y);
}

} // namespace

TEST(LayoutDocument, ModifiedAndRestoreFollowOneRule) {
    QTemporaryDir dir;
    const QString file = dir.filePath("школа.blf");
    LayoutDocument doc;
    struct Step {
        const char* what;
        std::function<void()> run;
        bool modified;
        bool canRestore;
        QString path;
    };
    // Steps share one document and run in order, so each expectation depends on all the steps
    // before it.
    const Step steps[] = {
        {"fresh", [] {}, false, false, {}},
        {"a line moved", [&] { MoveLine(doc, "SeriaLine", 3); }, true, true, {}},
        {"saved", [&] { ASSERT_TRUE(doc.save(file).ok); }, false, true, file},
        {"the move undone after the save", [&] { doc.editor().Undo(); }, true, true, file},
        {"defaults restored", [&] { doc.restoreDefaults(); }, false, false, {}},
        {"opened", [&] { ASSERT_TRUE(doc.open(file).ok); }, false, true, file},
        {"a stored file that is gone", [&] { doc.adopt(Layout(), dir.filePath("нема.blf"), false); }, false,
         false, dir.filePath("нема.blf")},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(doc.isModified(), step.modified) << step.what;
        EXPECT_EQ(doc.canRestore(), step.canRestore) << step.what;
        EXPECT_EQ(doc.path(), step.path) << step.what;
    }
}

TEST(LayoutDocument, AFileThatDoesNotReadOrWriteChangesNothing) {
    QTemporaryDir dir;
    const QString binary = dir.filePath("бінарний.blf");
    QFile f(binary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over MaxBytes, so the open must refuse the file.
    f.write(QByteArray(LayoutFile::MaxBytes + 1, '\0'));
    f.close();

    LayoutDocument doc;
    MoveLine(doc, "SeriaLine", 4);
    const int moved = doc.layout().Line("SeriaLine").X;
    QSignalSpy replaced(&doc, &LayoutDocument::replaced);

    const LayoutFileResult read = doc.open(binary);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.isEmpty());
    const LayoutFileResult written =
        doc.saveTyped({{QStringLiteral("edSeriaX"), QStringLiteral("77")}}, dir.filePath("нема/куди.blf"));
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.error.isEmpty());

    EXPECT_EQ(doc.layout().Line("SeriaLine").X, moved);
    // edSeriaX still shows the moved X, not the "77" handed to the failed save.
    EXPECT_EQ(doc.layout().Fields.Text("edSeriaX"), QString::number(moved)) << "typed texts did not stay";
    EXPECT_TRUE(doc.isModified());
    EXPECT_TRUE(doc.path().isEmpty());
    EXPECT_EQ(replaced.count(), 0);
}

TEST(LayoutDocument, TypedTextsAreTakenWithTheWrittenFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("набране.blf");
    LayoutDocument doc;
    QSignalSpy replaced(&doc, &LayoutDocument::replaced);
    QSignalSpy path(&doc, &LayoutDocument::pathChanged);
    // A single save applies the typed X of 33 to SeriaLine, stores the path and fires each signal
    // once.
    ASSERT_TRUE(doc.saveTyped({{QStringLiteral("edSeriaX"), QStringLiteral("33")}}, file).ok);
    EXPECT_EQ(doc.layout().Line("SeriaLine").X, 33);
    EXPECT_EQ(doc.path(), file);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(path.count(), 1);
    // A second document reads the file back, proving 33 was written and not only applied in
    // memory.
    LayoutDocument reread;
    ASSERT_TRUE(reread.open(file).ok);
    EXPECT_EQ(reread.layout().Line("SeriaLine").X, 33);
}
