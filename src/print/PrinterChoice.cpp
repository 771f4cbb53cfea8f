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
        return QStringLiteral("Принтер:\nфайл «%1»").arg(QFileInfo(outputFile).fileName());
    if (printerName.isEmpty() || mustChoose(printerName))
        return QStringLiteral("Принтер\nне вибрано");
    return QStringLiteral("Принтер:\n«%1»").arg(printerName);
}
