#include "app/Cli.h"
#include "Version.h"

#include "app/CheckCommand.h"
#include "app/JournalCommand.h"
#include "app/Platform.h"
#include "app/PrintCommand.h"
#include "app/SettingsCommand.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kUsage =
    "Використання:\n"
    "  marvuta [ВІДОМІСТЬ | МАКЕТ.blf]   відкрити вікно програми (файл — як перетягнутий)\n"
    "  marvuta check ВІДОМІСТЬ [--json] [--layout ФАЙЛ.blf] [--shared ФАЙЛ.ini] [--old-blank]\n"
    "                                    імпортувати оціночну відомість і показати її дані\n"
    "                                    та тексти, що не вміщаються на бланку\n"
    "  marvuta print ВІДОМІСТЬ (--out ФАЙЛ.pdf | --printer НАЗВА) [--side spread|back|both]\n"
    "        [--layout ФАЙЛ.blf] [--shared ФАЙЛ.ini] [--pupil N] [--old-blank] [--proof]\n"
    "                                    надрукувати додатки без вікна (marvuta print --help)\n"
    "  marvuta settings show | export ФАЙЛ.ini | import ФАЙЛ.ini\n"
    "                                    показати, вивантажити або завантажити налаштування\n"
    "  marvuta journal show [--json] | export register|spoiled ФАЙЛ\n"
    "                                    журнал друку, реєстр виданих додатків, акт списання\n"
    "  marvuta calibrate ЗОБРАЖЕННЯ [--face spread|back] [--json] [--apply]\n"
    "  marvuta calibrate --test-sheet ФАЙЛ.pdf [--face spread|back]\n"
    "                                    корекція принтера зі скану або фото тестової розмітки\n"
    "  marvuta --help                    ця довідка\n"
    "  marvuta --version                 версія програми\n";

} // namespace

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt says where it puts its runtime files whenever XDG_RUNTIME_DIR is unset, as it is for root
// and for services; that says nothing to the user of a command. Every other message passes on.
void QuietRuntimeDirNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int RunMarvuta(int argc, char** argv, WidgetSide widgetSide) {
    Platform::PrepareStandardStreams();
    if (argc >= 2) {
        const char* first = argv[1];
        if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(first, "--version") == 0) {
            std::puts(MARVUTA_VERSION);
            return 0;
        }
    }
    if (argc >= 2 && (std::strcmp(argv[1], "check") == 0 || std::strcmp(argv[1], "print") == 0 ||
                      std::strcmp(argv[1], "settings") == 0 || std::strcmp(argv[1], "journal") == 0 ||
                      std::strcmp(argv[1], "calibrate") == 0)) {
        // Subcommands need no display.
        if (!Platform::HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        previousHandler = qInstallMessageHandler(QuietRuntimeDirNotice);
        // A printer needs Qt's print module, and with it Widgets: `print --printer` and the test
        // sheet of `calibrate`. The other commands, `print` into a PDF among them, only read,
        // measure text and write files.
        bool toPrinter = std::strcmp(argv[1], "calibrate") == 0;
        for (int i = 2; i < argc && std::strcmp(argv[1], "print") == 0 && !toPrinter; ++i)
            toPrinter = std::strcmp(argv[i], "--printer") == 0;
        if (toPrinter)
            return widgetSide(argc, argv);
        // Showing the journal measures no text and draws nothing: without the graphical side of
        // the application (its platform and fonts) it starts in half the time.
        bool drawsNothing = std::strcmp(argv[1], "journal") == 0;
        for (int i = 2; i < argc && drawsNothing; ++i)
            drawsNothing = std::strcmp(argv[i], "export") != 0;
        const std::unique_ptr<QCoreApplication> app = drawsNothing
                                                          ? std::make_unique<QCoreApplication>(argc, argv)
                                                          : std::make_unique<QGuiApplication>(argc, argv);
        QStringList args = QCoreApplication::arguments().mid(2);
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (std::strcmp(argv[1], "settings") == 0)
            return RunSettingsCommand(args, out, err);
        if (std::strcmp(argv[1], "journal") == 0)
            return RunJournalCommand(args, out, err);
        if (std::strcmp(argv[1], "print") == 0)
            return RunPrintCommand(args, out, err);
        return RunCheckCommand(args, out, err);
    }
    // Any other first word is a file to open; one that names no file is a mistyped command. Started
    // from a file manager there is no console to read that, and the window says it instead.
    if (argc >= 2 && !QFileInfo(Platform::Argument(argc, argv, 1)).isFile()) {
        std::fprintf(stderr, "marvuta: невідома команда або файл не існує: %s\n\n", argv[1]);
        std::fputs(kUsage, stderr);
        if (!Platform::HasDisplay() || Platform::StderrIsTerminal())
            return 2;
    }
    if (!Platform::HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("Немає дисплея: вікно програми відкрити не можна. Спробуйте xvfb-run marvuta або marvuta "
                   "--help.\n",
                   stderr);
        return 1;
    }
    return widgetSide(argc, argv);
}
