#include "app/Captions.h"
#include "Version.h"

#include <QFileInfo>

namespace Captions {

namespace {

QString LayoutName(const QString& layoutFile) {
    const QString name = BareName(layoutFile);
    return name.isEmpty() ? QStringLiteral("За замовчуванням") : name;
}

} // namespace

QString BareName(const QString& path) {
    if (path.isEmpty())
        return {};
    return QFileInfo(path).completeBaseName();
}

QString MainWindow(const QString& layoutFile, const QString& workbookPath) {
    const QString workbook = BareName(workbookPath);
    const QString workbookPart = workbook.isEmpty() ? QString() : QStringLiteral("- \"%1\" ").arg(workbook);
    return QStringLiteral("Марвута 2023 %1 %2- Налаштування макету: \"%3\"")
        .arg(QStringLiteral(MARVUTA_VERSION), workbookPart, LayoutName(layoutFile));
}

QString LayoutDialog(const QString& layoutFile) {
    return QStringLiteral("Налаштування макету бланка Додатку: \"%1\"").arg(LayoutName(layoutFile));
}

} // namespace Captions
