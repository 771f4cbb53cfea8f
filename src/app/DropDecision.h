#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// What a file dropped onto the window (or named on the command line) asks for.
enum class DropAction { Nothing, ImportSheet, LoadLayout, NotRecognised };

// A spreadsheet by its content and name is a grade sheet; otherwise a name ending in ".blf"
// (exactly, case included) is a layout; a folder asks for nothing.
DropAction DecideDrop(const QString& path);

// The spreadsheet test alone.
bool IsSpreadsheetFile(const QString& path);

// The first local file of a drop, or an empty text.
QString FirstDroppedFile(const QList<QUrl>& urls);

namespace DropTexts {
// What a drop that is neither a workbook nor a layout file is told.
QString NotRecognised();
// A file whose opening failed inside the program rather than in the file.
QString InternalFault(const QString& path);
} // namespace DropTexts
