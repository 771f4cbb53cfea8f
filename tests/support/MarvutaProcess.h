#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The program itself run as a child process; it inherits the test's environment, its data folder
// included.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

inline CliRun RunMarvuta(const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(QStringLiteral(MARVUTA_BINARY), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The grade sheets of the examples.
inline const QString kNinth = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx");
inline const QString kEleventh = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx");
