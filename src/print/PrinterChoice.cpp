#include "print/PrinterChoice.h"

#include <QFileInfo>

void PrinterChoice::made(const QString& printerName, bool native, const QString& systemDefault) {
    guessed_ = native && systemDefault.isEmpty() ? printerName : QString();
}

bool PrinterChoice::mustChoose(const QString& printerName) const {
    return !guessed_.isEmpty() && printerName == guessed_;
}

QString PrinterChoice::shown(const QString& printerName, const QString& outputFile) const {
    if (!outputFile.isEmpty())
        return QStringLiteral("Принтер: файл «%1»").arg(QFileInfo(outputFile).fileName());
    if (printerName.isEmpty() || mustChoose(printerName))
        return QStringLiteral("Принтер не вибрано");
    return QStringLiteral("Принтер: «%1»").arg(printerName);
}
