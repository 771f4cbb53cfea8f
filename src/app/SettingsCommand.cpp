/*
 * Checks the settings subcommand and reads the store once. It then prints the store as plain
 * lines, writes it to an INI file, or reads an INI file over it and writes the result back to the
 * store. A notice from reading the store is only a warning, and the command goes on with what was
 * read.
 */
#include "app/SettingsCommand.h"

#include "data/TextUtils.h"
#include "session/CommandArgs.h"
#include "session/SettingsTransfer.h"
#include "session/StoredSettings.h"

#include <QTextStream>

namespace {

const char* const kUsage = "Використання: marvuta settings show | export ФАЙЛ.ini | import ФАЙЛ.ini\n";

} // namespace

int RunSettingsCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString verb = args.value(0);
    const bool withFile = verb == QLatin1String("export") || verb == QLatin1String("import");
    // Any other argument count is a usage error with status 2. That includes no arguments at all,
    // where value(0) gives an empty verb.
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
        if (const QString failed = SettingsTransfer::Write(path, settings); !failed.isEmpty()) {
            err << "Помилка: " << failed << "\n";
            return 1;
        }
        return 0;
    }
    const SettingsTransfer::Imported imported = SettingsTransfer::Read(path, settings);
    if (!imported.settings) {
        err << "Помилка: " << imported.error << "\n";
        return 1;
    }
    // Skipped entries are only warned about; the rest is still written to the store.
    for (const QString& skipped : imported.skipped)
        err << "Увага: " << skipped << "\n";
    QString error;
    if (!WriteStoredSettings(*imported.settings, &error)) {
        err << "Помилка: " << StoreWriteFailedMessage(error) << "\n";
        return 1;
    }
    return 0;
}
