#pragma once

#include <QStringList>

namespace HelpTexts {

QStringList NoPupils();
QStringList Pupils();
QStringList PupilsSchoolIncomplete();
// The help label's text: every text followed by "\r\r".
QString Joined(const QStringList& texts);
// The note below the help label.
QString BlankNote();
QString BeforeFirstHelp();

} // namespace HelpTexts
