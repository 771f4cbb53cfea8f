#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

CliRun RunMarvuta(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(MARVUTA_BINARY), args);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(Cli, VersionAndHelp) {
    const CliRun version = RunMarvuta({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "11.1\n");
    const CliRun help = RunMarvuta({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("marvuta check")) << help.out.toStdString();
}
