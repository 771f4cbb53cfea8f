#include "gui/CalibrationDialog.h"
#include "gui/FontChooser.h"

#include "support/ShownWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The window and its dialogs on the screens Windows schools have, scaled as Windows scales them:
// 1366 × 768 at 125 % and 1920 × 1080 at 150 %, that is 1093 × 614 and 1280 × 720 in the window's own
// pixels. A screen's size and scale are fixed when the program starts, so each screen is a child run
// of this test program.

namespace {

// What does not fit on `screen`, in words; empty when everything does.
std::string Misfits(QWidget* top, const QRect& screen) {
    std::string said;
    const auto name = [](const QWidget* w) {
        return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                          : w->objectName())
            .toStdString();
    };
    if (top->minimumSizeHint().width() > screen.width() || top->minimumSizeHint().height() > screen.height())
        said += name(top) + " needs " + std::to_string(top->minimumSizeHint().width()) + "x" +
                std::to_string(top->minimumSizeHint().height()) + "; ";
    if (!screen.contains(top->geometry())) {
        const QRect g = top->geometry();
        said += name(top) + " stands outside the screen at " + std::to_string(g.x()) + "," +
                std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" + std::to_string(g.height()) +
                "; ";
    }
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(top) || button->text().isEmpty())
            continue;
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!screen.contains(onScreen))
            said += name(top) + ": «" + button->text().toStdString() + "» out of reach; ";
        // A button narrower than its words cuts them.
        if (button->width() < button->minimumSizeHint().width())
            said += name(top) + ": «" + button->text().toStdString() + "» cut to " +
                    std::to_string(button->width()) + " of " +
                    std::to_string(button->minimumSizeHint().width()) + "; ";
    }
    return said;
}

// Runs `open`, which shows a modal dialog, and checks that dialog before closing it.
std::string ModalMisfits(const std::function<void()>& open, const QRect& screen) {
    std::string said = "no dialog opened";
    QTimer::singleShot(200, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            said = Misfits(modal, screen);
            modal->close();
        }
    });
    open();
    return said;
}

} // namespace

// The child of the test below.
TEST(ScaledWindowChild, EverythingFitsTheScreen) {
    if (qEnvironmentVariableIsEmpty("MARVUTA_SCALED_CHILD"))
        GTEST_SKIP() << "run by ScaledWindow";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ShownWindow w(screen.size());
    w.window.move(screen.topLeft());
    w.window.ImportGradeSheetFile(kEleventhSample);
    QCoreApplication::processEvents();
    EXPECT_EQ(Misfits(&w.window, screen), "");

    for (Command panel : {Command::BlankSettings, Command::SharedData, Command::AdaptToPrinter,
                          Command::ShowPartialPrintPanel}) {
        w.window.command(panel)->trigger();
        QCoreApplication::processEvents();
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top != &w.window) {
            EXPECT_EQ(Misfits(top, screen), "") << top->metaObject()->className();
        }
    }

    EXPECT_EQ(ModalMisfits([&] { w.window.command(Command::PrintJournal)->trigger(); }, screen), "");
    EXPECT_EQ(ModalMisfits([&] { w.window.command(Command::ShowAbout)->trigger(); }, screen), "");
    FontChooser fonts(&w.window);
    EXPECT_EQ(ModalMisfits([&] { fonts.exec(); }, screen), "");
    QImage scan(2480, 1748, QImage::Format_RGB32);
    scan.fill(Qt::white);
    CalibrationDialog calibration(scan, SheetMeasure::Result{}, &w.window);
    EXPECT_EQ(ModalMisfits([&] { calibration.exec(); }, screen), "");
}

TEST(ScaledWindow, TheWindowAndItsDialogsFitAt125And150Percent) {
    struct Case {
        int width, height;
        const char* scale;
    };
    for (const Case c : {Case{1366, 768, "1.25"}, Case{1920, 1080, "1.5"}}) {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // No frames: the offscreen platform's would stand in for a title bar of another size.
        f.write(
            QStringLiteral(
                R"({"windowFrameMargins": false, "screens": [{"name": "s", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96}]})")
                .arg(c.width)
                .arg(c.height)
                .toUtf8());
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARVUTA_SCALED_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("MARVUTA_DATA_DIR"), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ScaledWindowChild.EverythingFitsTheScreen")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << c.width << "x" << c.height << " at " << c.scale << "\n"
                                       << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("[  PASSED  ] 1 test"))) << said.toStdString();
    }
}
