#include "app/WidgetSide.h"

#include "app/CalibrateCommand.h"
#include "app/MainWindow.h"
#include "app/PrintCommand.h"
#include "gui/QtPrompts.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>

#include <cstring>

namespace {

int RunWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString());
    InstallUkrainianTranslation(app);
    QtPrompts prompts;
    TMainF window(prompts);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 2)
        window.OpenAfterStartup(args.at(1));
    // Without a window manager "maximized" is only a wish; the screen's size makes it so anyway.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}

} // namespace

int RunWidgetSide(int argc, char** argv) {
    const bool print = argc >= 2 && std::strcmp(argv[1], "print") == 0;
    const bool calibrate = argc >= 2 && std::strcmp(argv[1], "calibrate") == 0;
    if (!print && !calibrate)
        return RunWindow(argc, argv);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(2);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return print ? RunPrintCommand(args, out, err, PrintOnQueue) : RunCalibrateCommand(args, out, err);
}
