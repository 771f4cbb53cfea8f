#include "app/HelpTexts.h"
#include "app/MainWindow.h"
#include "support/FakePrompts.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Window : ShownWindow {
    QListWidget* list() { return window.findChild<QListWidget*>("lbPupils"); }
};

} // namespace

TEST(ImportWindow, SampleFillsTheListSelectsTheFirstAndShowsThePrintTab) {
    Window w;
    w.window.ImportGradeSheetFile(kNinthSample);
    EXPECT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    ASSERT_EQ(w.list()->count(), 28);
    EXPECT_EQ(w.window.Session().selected(), 0);
    EXPECT_EQ(w.window.Session().selectedPupil()->FIO, w.list()->item(0)->text());
    EXPECT_EQ(w.window.Session().classMode(), cm9);
    EXPECT_EQ(w.window.StatusPanelText(1), "9-й клас");
    EXPECT_EQ(w.window.CurrentTab(), "tshPrint");
    EXPECT_EQ(w.window.windowTitle(),
              "Марвута 2023 11.1 - \"9-клас\" - Налаштування макету: \"За замовчуванням\"");
    // No school name typed yet: the short help.
    EXPECT_EQ(w.window.HelpText(), HelpTexts::Joined(HelpTexts::PupilsSchoolIncomplete()));
    EXPECT_FALSE(w.window.StopRequested);
    EXPECT_FALSE(w.window.findChild<QWidget*>("WaitPanel")->isVisible());
}

TEST(ImportWindow, EleventhClassFollowsTheOldBlankBox) {
    Window w;
    w.window.ImportGradeSheetFile(kEleventhSample);
    EXPECT_EQ(w.window.Session().classMode(), cm11);
    EXPECT_EQ(w.window.StatusPanelText(1), "11-й клас");
    EXPECT_EQ(w.list()->count(), 24);
}

TEST(ImportWindow, AFailedImportChangesNothing) {
    QTemporaryDir dir;
    const QString bad = dir.filePath("зіпсований.xlsx");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 this is not a workbook");
    file.close();

    Window w;
    w.window.ImportGradeSheetFile(kNinthSample);
    const QString caption = w.window.windowTitle();
    w.prompts.answers.push_back(Prompts::Answer::Yes); // the 9th-class sheet on the 11th-class blank
    w.window.command(Command::SetClass)->trigger();    // the user looks at the 11th class meanwhile
    w.window.ImportGradeSheetFile(bad);
    EXPECT_EQ(w.prompts.lastMessage(), "Файл пошкоджений або має невірний формат");
    EXPECT_EQ(w.prompts.asked.back().icon, Prompts::Icon::Error);
    EXPECT_EQ(w.list()->count(), 28);
    EXPECT_EQ(w.window.Session().sheet().Pupils.size(), 28u);
    EXPECT_EQ(w.window.Session().classMode(), cm11);
    EXPECT_EQ(w.window.windowTitle(), caption);
    EXPECT_FALSE(w.window.findChild<QWidget*>("WaitPanel")->isVisible());
}

TEST(ImportWindow, CommandAsksForTheFileAndCancelDoesNothing) {
    Window w;
    w.window.command(Command::ImportFromExcel)->trigger(); // cancelled: no file name scripted
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    EXPECT_EQ(w.prompts.asked[0].filter, ImportFilter());
    EXPECT_TRUE(w.prompts.asked[0].filter.contains(";;Файли MS Excel (*.xls *.xlsx);;"))
        << "offered as before";
    EXPECT_EQ(w.list()->count(), 0);
    w.prompts.fileNames.push_back(kNinthSample);
    w.window.command(Command::ImportFromExcel)->trigger();
    EXPECT_EQ(w.list()->count(), 28);
}

TEST(ImportWindow, StopDuringTheRowsKeepsWhatWasRead) {
    Window w;
    // The wait panel lets events run between rows; a click on Stop arrives as one of them.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] { w.window.StopRequested = true; });
    stopper.start(0);
    w.window.ImportGradeSheetFile(kNinthSample);
    stopper.stop();
    EXPECT_LT(w.list()->count(), 28);
    EXPECT_FALSE(w.window.StopRequested); // cleared when the import ends
}

namespace {

// A valid three-graduate sheet followed by three million formatted empty cells: a tenth of a second
// of reading or more, longer than the gap the window's events may have.
const QString kSlowSheet = QStringLiteral(MARVUTA_FIXTURES "/reader/sheets/slow.xlsx");

// The longest stretch between two timeouts of a 10 ms timer while it runs.
struct GapMeter {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    GapMeter() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start(10);
    }
};

} // namespace

// The file is read on a worker thread: the window's events keep running through the whole
// import, and the wait panel is up meanwhile.
TEST(ImportWindow, EventsRunWhileALargeSheetIsRead) {
    Window w;
    bool panelSeen = false;
    GapMeter gaps;
    QObject::connect(&gaps.timer, &QTimer::timeout, [&] {
        panelSeen = panelSeen || w.window.findChild<QWidget*>("WaitPanel")->isVisible();
    });
    QElapsedTimer took;
    took.start();
    w.window.ImportGradeSheetFile(kSlowSheet);
    // Read on the window's thread, the sheet would leave a gap as long as the read.
    EXPECT_GT(took.elapsed(), 100) << "the sheet is meant to take a while";
    EXPECT_LE(gaps.longest, 100);
    EXPECT_TRUE(panelSeen);
    EXPECT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    EXPECT_EQ(w.list()->count(), 3);
}

// Stop pressed while the file is read ends the import at once; the previous graduates stay and
// nothing is said.
TEST(ImportWindow, StopWhileReadingKeepsThePreviousGraduates) {
    Window w;
    w.window.ImportGradeSheetFile(kNinthSample);
    ASSERT_EQ(w.list()->count(), 28);
    const QString caption = w.window.windowTitle();
    const size_t messages = w.prompts.messages().size();

    QElapsedTimer sinceStop;
    QTimer::singleShot(40, [&] {
        auto* stop = w.window.findChild<QPushButton*>("btnStop");
        ASSERT_TRUE(stop != nullptr && stop->isVisible());
        sinceStop.start();
        stop->click();
    });
    w.window.ImportGradeSheetFile(kSlowSheet);
    ASSERT_TRUE(sinceStop.isValid()) << "the import ended before Stop was pressed";
    EXPECT_LT(sinceStop.elapsed(), 100);
    EXPECT_EQ(w.list()->count(), 28);
    EXPECT_EQ(w.window.Session().sheet().Pupils.size(), 28u);
    EXPECT_EQ(w.window.windowTitle(), caption);
    EXPECT_EQ(w.prompts.messages().size(), messages);
    EXPECT_FALSE(w.window.StopRequested);
    EXPECT_FALSE(w.window.findChild<QWidget*>("WaitPanel")->isVisible());
}

// An error value in a read cell is an error box and changes nothing; a formula saved without its
// result is a warning after an import that went ahead.
TEST(ImportWindow, CellProblemsAreToldAfterTheImport) {
    struct Case {
        const char* file;
        Prompts::Icon icon;
        QString message;
        int graduates;
    } cases[] = {
        {"error_read.xlsx", Prompts::Icon::Error, QStringLiteral("Комірка H5 містить помилку #DIV/0!"), 28},
        {"formula_unsaved.xlsx", Prompts::Icon::Warning,
         QStringLiteral("Комірка L5 містить формулу без збереженого значення: відкрийте файл у табличному "
                        "редакторі та збережіть його"),
         3},
    };
    for (const Case& c : cases) {
        Window w;
        w.window.ImportGradeSheetFile(kNinthSample);
        const size_t before = w.prompts.asked.size();
        w.window.ImportGradeSheetFile(QStringLiteral(MARVUTA_FIXTURES "/reader/sheets/") + c.file);
        ASSERT_EQ(w.prompts.asked.size(), before + 1) << c.file;
        EXPECT_EQ(w.prompts.asked.back().icon, c.icon) << c.file;
        EXPECT_EQ(w.prompts.lastMessage(), c.message) << c.file;
        EXPECT_EQ(w.list()->count(), c.graduates) << c.file;
    }
}

TEST(ImportWindow, DroppedSpreadsheetIsImported) {
    Window w;
    w.window.OpenDroppedFile(kEleventhSample);
    EXPECT_EQ(w.list()->count(), 24);
}

TEST(CheckCommand, PrintsTheSheetAsJsonAndFailsOnABadFile) {
    QProcess process;
    process.start(QStringLiteral(MARVUTA_BINARY), {"check", kNinthSample, "--json"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(root["class"].toInt(), 9);
    EXPECT_EQ(root["classMode"].toString(), "cm9");
    EXPECT_TRUE(root["hasDpaSubjects"].toBool());
    const QJsonArray pupils = root["pupils"].toArray();
    ASSERT_EQ(pupils.size(), 28);
    const QStringList keys = pupils[0].toObject().keys();
    for (const char* key : {"FIO", "IsFemale", "Seria", "Number", "RegNum", "Marks", "SubjCount", "DPA",
                            "bDpaWasEmpty", "Average12", "Average200", "Facults", "Get", "Medal", "Award"})
        EXPECT_TRUE(keys.contains(key)) << key;
    EXPECT_EQ(pupils[0].toObject()["Facults"].toArray().size(), 5);
    EXPECT_TRUE(root["problems"].toArray().isEmpty());

    QTemporaryDir dir;
    QFile text(dir.filePath("a.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    process.start(QStringLiteral(MARVUTA_BINARY), {"check", text.fileName()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains("Файл пошкоджений або має невірний формат"));

    process.start(QStringLiteral(MARVUTA_BINARY), {"check"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
}

TEST(ImportWindow, ShortcutOpensTheDialog) {
    Window w;
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.prompts.fileNames.push_back(kEleventhSample);
    QTest::keyClick(&w.window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::OpenFile);
    EXPECT_EQ(w.list()->count(), 24);
}
