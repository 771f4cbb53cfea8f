#pragma once

#include <QString>

// The grade-sheet template's file name: both i are Latin.
QString TemplateFileName();

// Where the template of a program in `programFolder` lies: next to the program (a build folder, a
// Windows install), else in the installed data folder ../share/marvuta. When neither holds it, the
// place next to the program, so a message can name it.
QString FindTemplateFile(const QString& programFolder);
