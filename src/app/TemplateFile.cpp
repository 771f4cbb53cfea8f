#include "app/TemplateFile.h"

#include <QDir>
#include <QFileInfo>

QString TemplateFileName() {
    return QString::fromUtf8("Шаблон вiдомостi.xlt");
}

QString FindTemplateFile(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(TemplateFileName());
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral("../share/marvuta/") + TemplateFileName()));
    if (QFileInfo(installed).isFile())
        return installed;
    return beside;
}

QString OpenTemplateFile(const QString& programFolder, const std::function<bool(const QUrl&)>& open) {
    const QString path = FindTemplateFile(programFolder);
    if (!QFileInfo::exists(path))
        return QStringLiteral("Файл шаблону не знайдений!");
    if (!open(QUrl::fromLocalFile(path)))
        // Said with the file, which the user can then open by hand in a spreadsheet program.
        return QStringLiteral("Не вдалося відкрити шаблон!\r\r%1").arg(QDir::toNativeSeparators(path));
    return {};
}
