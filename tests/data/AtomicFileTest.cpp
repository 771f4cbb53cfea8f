/*
 * Checks how system errors are worded and how atomic writes behave. A write that fails on a full
 * disk must keep the old file and leave no holding file. A later write must clear only the stale
 * holding files of its own target. Each FullDisk object is scoped to braces, so the disk counts as
 * full only around the failing call, and the reason or error string is checked after the scope
 * closes. AllFiles takes in hidden entries, because holding files begin with a dot.
 */
#include "data/AtomicFile.h"
#include "data/IniFile.h"
#include "data/SystemReason.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>

#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/SheetHelpers.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Sorted names of the plain files, hidden ones included, so a dot-prefixed holding file left
// behind makes the comparison with the single target name fail.
QStringList AllFiles(const QTemporaryDir& dir) {
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

TEST(SystemReason, CommonReasonsAreSaidInUkrainianWithTheSystemsTextAsDetail) {
    // The system's own codes: GetLastError's on Windows, errno values elsewhere.
    const struct {
        int code;
        const char* words;
    } cases[] = {
#ifdef _WIN32
        {ERROR_DISK_FULL, "на диску не вистачає місця"},
        {ERROR_WRITE_PROTECT, "диск доступний лише для читання"},
        {ERROR_ACCESS_DENIED, "немає доступу"},
        {ERROR_DIRECTORY, "частина шляху — не папка"},
        {ERROR_FILE_TOO_LARGE, "файл завеликий"},
        {ERROR_FILENAME_EXCED_RANGE, "назва файлу або шлях задовгі"},
#else
        {ENOSPC, "на диску не вистачає місця"},
        {EROFS, "диск доступний лише для читання"},
        {EACCES, "немає доступу"},
        {ENOTDIR, "частина шляху — не папка"},
        {EFBIG, "файл завеликий"},
        {ENAMETOOLONG, "назва файлу або шлях задовгі"},
#endif
    };
    // Each code goes through both FromCode and FromText of the system's own message; either result
    // must begin with the same Ukrainian wording and keep the system text inside it as detail.
    for (const auto& c : cases) {
        const QString system = qt_error_string(c.code);
        for (const QString& said : {SystemReason::FromCode(c.code), SystemReason::FromText(system)}) {
            EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.words))) << said.toStdString();
            EXPECT_TRUE(said.contains(system)) << said.toStdString();
        }
    }
    // Text that matches no known reason comes back unchanged, with no Ukrainian wording added.
    EXPECT_EQ(SystemReason::FromText(QStringLiteral("Unknown error 4242")),
              QStringLiteral("Unknown error 4242"));
}

TEST(AtomicFile, AFullDiskIsSaidInUkrainianAndLeavesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(WriteAll(path, "old"));
    // Room 0 refuses the first byte and 3000 fails part way through the 5000-byte write; in both
    // cases the old content must survive and the directory must hold only the target.
    for (const FullDisk::Bytes room : {0, 3000}) {
        QString reason;
        {
            FullDisk full(room);
            EXPECT_FALSE(WriteFileAtomically(path, QByteArray(5000, 'x'), &reason)) << room;
        }
        EXPECT_TRUE(reason.startsWith(QStringLiteral("файл завеликий для цього диска")))
            << reason.toStdString();
        EXPECT_EQ(ReadAll(path), "old");
        EXPECT_EQ(AllFiles(dir), QStringList{"settings.ini"}) << "no holding file left, hidden or not";
    }
    // IniFile::save runs into the same failure, and its error must end with the closing quote
    // after the path, the Ukrainian reason and the system's EFBIG text as detail.
    IniFile ini;
    ini.setValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    QString error;
    {
        FullDisk full;
        EXPECT_FALSE(ini.save(path, &error));
    }
    EXPECT_TRUE(error.endsWith(QStringLiteral("\": файл завеликий для цього диска (повідомлення системи: %1)")
                                   .arg(qt_error_string(EFBIG))))
        << error.toStdString();
}

TEST(AtomicFile, LeftoversOfCutOffWritesGoAtTheNextWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("common.dat"));
    const auto holding = [&](const QString& tag) {
        return dir.filePath(QStringLiteral(".common.dat.%1.part").arg(tag));
    };
    // Only the stale file may go, because it has this target's name, a UUID tag and a time an hour
    // back. The fresh UUID file stands for a write still running elsewhere, the "backup" tag is no
    // holding name, and the file for other.dat belongs to another target.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString stale = holding(uuid);
    const QString running = holding(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString lookAlike = holding(QStringLiteral("backup"));
    const QString other = dir.filePath(QStringLiteral(".other.dat.%1.part").arg(uuid));
    for (const QString& f : {stale, running, lookAlike, other})
        ASSERT_TRUE(WriteAll(f, "cut off"));
    // Only running keeps a recent time, so its survival rests on age alone, and lookAlike's rests
    // on its tag alone.
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& f : {stale, lookAlike, other}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }
    QString reason;
    ASSERT_TRUE(WriteFileAtomically(path, "new", &reason)) << reason.toStdString();
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_FALSE(QFile::exists(stale)) << "our own leftover of this file";
    EXPECT_TRUE(QFile::exists(running)) << "a write going on in another instance";
    EXPECT_TRUE(QFile::exists(lookAlike)) << "no name of ours";
    EXPECT_TRUE(QFile::exists(other)) << "another file's";
}
