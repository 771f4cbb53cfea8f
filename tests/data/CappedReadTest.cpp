#include "data/CappedRead.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Up to the bound a file is read whole; past it, nothing is given and the caller hears why.
TEST(CappedRead, AFileIsReadWholeUpToTheBound) {
    QTemporaryDir dir;
    const struct {
        qint64 size;
        bool read;
    } cases[] = {{0, true}, {9, true}, {10, true}, {11, false}, {3 * 1024 * 1024, false}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1").arg(c.size));
        const QByteArray content(c.size, 'x');
        ASSERT_TRUE(WriteAll(path, content));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString reason;
        bool tooBig = !c.read;
        const std::optional<QByteArray> bytes = ReadCapped(file, 10, &reason, &tooBig);
        EXPECT_EQ(bytes.has_value(), c.read) << c.size;
        EXPECT_EQ(tooBig, !c.read) << c.size;
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        if (bytes) {
            EXPECT_EQ(*bytes, content);
        }
    }
}

// A file is judged by what it holds when it is read, not when it was opened: grown past the bound
// it is refused rather than taken cut short.
TEST(CappedRead, AFileThatGrewAfterOpeningIsRefusedNotCut) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growing"));
    ASSERT_TRUE(WriteAll(path, QByteArray(5, 'a')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    ASSERT_EQ(writer.write(QByteArray(20, 'b')), 20);
    writer.close();
    bool tooBig = false;
    EXPECT_FALSE(ReadCapped(file, 10, nullptr, &tooBig));
    EXPECT_TRUE(tooBig);

    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const std::optional<QByteArray> whole = ReadCapped(again, 100, nullptr);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 25);
}
