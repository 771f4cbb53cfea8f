#include "app/DropDecision.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

bool IsSpreadsheetFile(const QString& path) {
    static const char* const kSpreadsheetTypes[] = {
        "application/vnd.ms-excel",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.template",
        "application/vnd.ms-excel.sheet.macroenabled.12",
        "application/vnd.ms-excel.template.macroenabled.12",
        "application/vnd.oasis.opendocument.spreadsheet",
        "application/vnd.oasis.opendocument.spreadsheet-template",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const char* name : kSpreadsheetTypes)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

DropAction DecideDrop(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir())
        return DropAction::Nothing;
    if (IsSpreadsheetFile(path))
        return DropAction::ImportSheet;
    if (info.fileName().endsWith(QStringLiteral(".blf"), Qt::CaseSensitive))
        return DropAction::LoadLayout;
    return DropAction::NotRecognised;
}

QString FirstDroppedFile(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

namespace DropTexts {

QString NotRecognised() {
    return QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка");
}

QString InternalFault(const QString& path) {
    return QStringLiteral("Не вдалося відкрити файл «%1»: внутрішня помилка програми.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace DropTexts
