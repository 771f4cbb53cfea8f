#pragma once

#include <QByteArray>
#include <QString>

// The spooler's address of a queue, as its requests name the printer; empty when it cannot be
// made (a name too long). For the print layer's CUPS code only.
QByteArray CupsPrinterUri(const QString& queue);
