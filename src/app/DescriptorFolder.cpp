#include "app/DescriptorFolder.h"

#include <QDir>
#include <QStandardPaths>

QString DescriptorFolder() {
    const QString overridden = qEnvironmentVariable("MARVUTA_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Marvuta"));
}
