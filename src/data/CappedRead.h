#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// The whole of an open file that another program or the user gives, never more than `maxBytes`
// of it read however large it is or grows meanwhile, and no more memory taken than it holds. No
// value when it holds more (`*tooBig` set, each caller words that itself) or when the read fails
// (the reason in the user's words).
std::optional<QByteArray> ReadCapped(QFile& file, qint64 maxBytes, QString* reason, bool* tooBig = nullptr);
