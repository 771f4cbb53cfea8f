#pragma once

#include "data/GradeSheet.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The list index of a graduate whose DPA columns were all empty in the sheet, or -1.
inline int PupilWithoutDpa(const GradeSheet& sheet) {
    for (size_t i = 0; i < sheet.Pupils.size(); ++i)
        if (sheet.Pupils[i].bDpaWasEmpty)
            return static_cast<int>(i);
    return -1;
}

// Writes a small file for a test; false when it cannot.
inline bool WriteTestFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The whole file, or "<unreadable>".
inline QByteArray ReadTestFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
