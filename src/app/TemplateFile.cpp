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
