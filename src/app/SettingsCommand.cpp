#include "app/SettingsCommand.h"

#include "data/AtomicFile.h"
#include "data/IniFile.h"
#include "data/TextUtils.h"
#include "session/CommandArgs.h"
#include "session/StoredSettings.h"

#include <QTextStream>

namespace {

const char* const kUsage = "Використання: marvuta settings show | export ФАЙЛ.ini | import ФАЙЛ.ini\n";

} // namespace

int RunSettingsCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString verb = args.value(0);
    const bool withFile = verb == QLatin1String("export") || verb == QLatin1String("import");
    if (!(verb == QLatin1String("show") && args.size() == 1) && !(withFile && args.size() == 2)) {
        err << kUsage;
        return 2;
    }
    QString notice;
    StoredSettings settings = ReadStoredSettings(&notice);
    if (!notice.isEmpty())
        err << "Увага: " << TerminalText(notice) << "\n";
    if (verb == QLatin1String("show")) {
        out << TextUtils::PlainLines(SettingsText(settings));
        return 0;
    }
    const QString path = args.at(1);
    if (verb == QLatin1String("export")) {
        QString reason;
        if (!WriteFileAtomically(path, SettingsText(settings).toUtf8(), &reason)) {
            err << "Помилка: не вдалося записати «" << path << "»: " << reason << "\n";
            return 1;
        }
        return 0;
    }
    QString error;
    const auto file = IniFile::Load(path, &error);
    if (!file) {
        err << "Помилка: " << error << "\n";
        return 1;
    }
    QStringList warnings;
    if (!ApplySettingsFile(*file, settings, &error, &warnings)) {
        err << "Помилка: " << error << " Налаштування не змінено.\n";
        return 1;
    }
    for (const QString& warning : warnings)
        err << "Увага: " << warning << "\n";
    if (!WriteStoredSettings(settings, &error)) {
        err << "Помилка: " << StoreWriteFailedMessage(error) << "\n";
        return 1;
    }
    return 0;
}
