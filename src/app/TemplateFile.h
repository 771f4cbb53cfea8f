#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The grade-sheet template's file name: both i are Latin.
QString TemplateFileName();

// Where the template of a program in `programFolder` lies: next to the program (a build folder, a
// Windows install), else in the installed data folder ../share/marvuta. When neither holds it, the
// place next to the program, so a message can name it.
QString FindTemplateFile(const QString& programFolder);

// "Створити оціночну відомість...": the template handed to the desktop by `open`. The message to
// show when it is missing or did not open; empty when it opened.
QString OpenTemplateFile(const QString& programFolder, const std::function<bool(const QUrl&)>& open);
