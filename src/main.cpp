#include "app/Cli.h"
#include "app/Platform.h"

#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

namespace {

// The window and the printing commands live in a module beside the executable (in a build folder
// and on Windows) or in the package's library folder, loaded only when one of them runs.
int RunWindowModule(int argc, char** argv) {
    const QString folder = Platform::ProgramFolder();
    const QStringList places{folder + QStringLiteral("/" MARVUTA_WINDOW_MODULE),
                             folder + QStringLiteral("/../lib/marvuta/" MARVUTA_WINDOW_MODULE)};
    QString problem = QStringLiteral("файл не знайдено");
    for (const QString& place : places) {
        if (!QFileInfo::exists(place))
            continue;
        QLibrary module(place);
        using Entry = int (*)(int, char**);
        if (const auto entry = reinterpret_cast<Entry>(module.resolve("MarvutaWindowMain")))
            return entry(argc, argv);
        problem = module.errorString();
        break;
    }
    std::fprintf(stderr, "marvuta: не вдалося завантажити частину програми з вікном і друком (%s): %s\n",
                 MARVUTA_WINDOW_MODULE, qPrintable(problem));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    return RunMarvuta(argc, argv, RunWindowModule);
}
