/*
 * Builds the Debian package once per suite with the configured cpack tool, unpacks it with
 * dpkg-deb into a temporary folder, and checks its control fields, installed files, the unpacked
 * program's behaviour and what external validators report. RunTool runs any external program and
 * captures its exit code and both output streams. SetUpTestSuite keeps the build and unpack runs
 * in static members that every test shares. SetUp then stops each test with that captured output
 * when no single package was produced or unpacking failed. Installed maps a /usr-relative path
 * into the unpacked tree, and Field reads one control field from the package.
 */
#include "app/TemplateFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Result of one external run; exitCode stays -1 when the program could not start or did not exit
// normally, and all() joins both streams for failure messages.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
    QString all() const { return out + err; }
};

// Starts the program without a shell, waits up to timeoutMs (five minutes by default), then reads
// both streams. A crash reports -1 whatever code the process set, so every comparison with 0 fails
// on a crash.
ToolRun RunTool(const QString& program, const QStringList& args, int timeoutMs = 300000) {
    QProcess process;
    process.start(program, args);
    // A missing or non-executable program returns at once with the reason in err, so the test
    // message shows it.
    if (!process.waitForStarted())
        return {-1, {}, program + ": cannot be started"};
    process.waitForFinished(timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The package is made once from this build, as a user would make it, and unpacked the way dpkg
// would lay it out, only under a scratch folder.
class Package : public ::testing::Test {
protected:
    // Runs once before any test. A package is accepted only when exactly one .deb appears in the
    // fresh "out" folder; zero or several leave deb_ empty, and SetUp then reports the build
    // output. Without a package, unpacking is skipped and unpack_.exitCode stays -1.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<QTemporaryDir>();
        const QString out = scratch_->filePath("out");
        build_ = RunTool(QStringLiteral(MARVUTA_CPACK),
                         {"-G", "DEB", "--config", MARVUTA_BUILD_DIR "/CPackConfig.cmake", "-B", out});
        const QStringList debs = QDir(out).entryList({"*.deb"}, QDir::Files);
        if (debs.size() == 1)
            deb_ = QDir(out).filePath(debs.first());
        root_ = scratch_->filePath("root");
        if (!deb_.isEmpty())
            unpack_ = RunTool("dpkg-deb", {"-x", deb_, root_});
    }
    // Deleting the temporary folder removes both the package and the unpacked tree, so it must
    // come after the last test.
    static void TearDownTestSuite() { scratch_.reset(); }

    // Every test stops here, before it reads deb_ or root_, when suite setup failed.
    void SetUp() override {
        ASSERT_FALSE(deb_.isEmpty()) << build_.all().toStdString();
        ASSERT_EQ(unpack_.exitCode, 0) << unpack_.all().toStdString();
    }

    // For example, Installed("bin/marvuta") gives <scratch>/root/usr/bin/marvuta.
    static QString Installed(const QString& path) { return root_ + "/usr/" + path; }
    // Each call starts its own dpkg-deb process; trimmed drops the trailing newline.
    static QString Field(const QString& name) {
        return RunTool("dpkg-deb", {"-f", deb_, name}).out.trimmed();
    }

    static inline std::unique_ptr<QTemporaryDir> scratch_;
    static inline ToolRun build_;
    static inline ToolRun unpack_;
    static inline QString deb_;
    static inline QString root_;
};

TEST_F(Package, NamedAfterProgramVersionAndArchitecture) {
    // Package name, version and architecture must all appear in the file name, in that order.
    EXPECT_EQ(QFileInfo(deb_).fileName(), "marvuta_11.1.0_amd64.deb");
    EXPECT_EQ(Field("Package"), "marvuta");
    EXPECT_EQ(Field("Version"), "11.1.0");
    // The metainfo's newest release is the packaged one.
    EXPECT_TRUE(ReadAll(Installed("share/metainfo/example.marvuta.Marvuta.metainfo.xml"))
                    .contains("<release version=\"11.1.0\""));
}

TEST_F(Package, DependsOnLinkedLibrariesAndFonts) {
    const QString depends = Field("Depends");
    QStringList names;
    // Entries look like "name (>= version)"; keeping the first space-separated word of each
    // trimmed entry leaves only the name, so version constraints do not affect the check.
    for (const QString& item : depends.split(QLatin1Char(',')))
        names << item.trimmed().section(QLatin1Char(' '), 0, 0);
    // From dpkg-shlibdeps: the libraries the executable links; then what it loads or draws with.
    for (const char* name :
         {"libqt6core6", "libqt6widgets6", "libqt6printsupport6", "libqt6network6", "libzip4", "libsodium23",
          "libcups2", "libstdc++6", "fonts-liberation2", "qt6-qpa-plugins"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " missing from " << depends.toStdString();
}

TEST_F(Package, UnpackedProgramRunsAndChecksUnpackedExample) {
    const QString program = Installed("bin/marvuta");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const ToolRun version = RunTool(program, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.all().toStdString();
    // The version printed has two parts, while the package version has three.
    EXPECT_EQ(version.out, "11.1\n");

    const QString example = Installed("share/marvuta/examples/9-клас.xlsx");
    ASSERT_TRUE(QFileInfo::exists(example));
    const ToolRun check = RunTool(program, {"check", example, "--json"});
    EXPECT_EQ(check.exitCode, 0) << check.all().toStdString();
    // Output that does not parse gives an empty object, so "class" reads 0 and the check fails
    // cleanly instead of crashing.
    const QJsonObject sheet = QJsonDocument::fromJson(check.out.toUtf8()).object();
    EXPECT_EQ(sheet.value("class").toInt(), 9);
    EXPECT_FALSE(sheet.value("pupils").toArray().isEmpty()) << check.out.toStdString();
    // The installed program reads the installed example as the built one reads the source's.
    const ToolRun built =
        RunTool(QStringLiteral(MARVUTA_BINARY),
                {"check", QStringLiteral(MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx"), "--json"});
    EXPECT_EQ(check.out, built.out);
    EXPECT_TRUE(QFileInfo::exists(Installed("share/marvuta/examples/11-клас.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(Installed("share/marvuta/examples/спільні-дані.ini")));
    // The window and the printing commands come from the module in the package's library folder.
    EXPECT_TRUE(QFileInfo(Installed("lib/marvuta/marvuta-window.so")).isFile());
    const ToolRun printing = RunTool(program, {"print", "--help"});
    EXPECT_EQ(printing.exitCode, 0) << printing.all().toStdString();
    // A zero exit plus the --printer option in the help text shows the print command is available
    // to the unpacked program.
    EXPECT_TRUE(printing.out.contains("--printer")) << printing.all().toStdString();
}

TEST_F(Package, ProgramFindsInstalledTemplate) {
    // Given the unpacked bin folder, the lookup must reach the template under share; the expected
    // path is cleaned, so the result must already be normalised.
    const QString found = FindTemplateFile(Installed("bin"));
    EXPECT_EQ(found, QDir::cleanPath(Installed("share/marvuta/Шаблон вiдомостi.xlt")));
    const QByteArray shipped = ReadAll(QStringLiteral(MARVUTA_SOURCE_DIR "/assets/Шаблон вiдомостi.xlt"));
    // An empty source file would let an empty installed template pass the byte comparison.
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(ReadAll(found), shipped);
}

TEST_F(Package, DesktopIntegrationInstalled) {
    for (const char* path :
         {"share/applications/example.marvuta.Marvuta.desktop", "share/mime/packages/marvuta.xml",
          "share/icons/hicolor/scalable/apps/marvuta.svg", "share/icons/hicolor/16x16/apps/marvuta.png",
          "share/icons/hicolor/48x48/apps/marvuta.png", "share/icons/hicolor/256x256/apps/marvuta.png",
          "share/doc/marvuta/copyright", "share/doc/marvuta/changelog.gz", "share/man/man1/marvuta.1.gz"})
        EXPECT_TRUE(QFileInfo(Installed(path)).isFile()) << path;
    const QByteArray desktop = ReadAll(Installed("share/applications/example.marvuta.Marvuta.desktop"));
    // The desktop entry must declare the same MIME type that the shared-mime-info file defines and
    // binds to *.blf files.
    EXPECT_TRUE(desktop.contains("MimeType=application/x-marvuta-layout;")) << desktop.toStdString();
    const QByteArray mime = ReadAll(Installed("share/mime/packages/marvuta.xml"));
    EXPECT_TRUE(mime.contains("type=\"application/x-marvuta-layout\""));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.blf\"/>"));
}

TEST_F(Package, DesktopFileAndMetainfoValidate) {
    const ToolRun desktop =
        RunTool("desktop-file-validate", {Installed("share/applications/example.marvuta.Marvuta.desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.all().toStdString();
    // Error lines are checked on their own, so a reported error fails the test even when the
    // validator exits with 0.
    EXPECT_FALSE(desktop.all().contains("error:")) << desktop.all().toStdString();
    const ToolRun metainfo =
        RunTool("appstreamcli",
                {"validate", "--no-net", Installed("share/metainfo/example.marvuta.Marvuta.metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.all().toStdString();
}

TEST_F(Package, LintianFindsNoError) {
    // lintian gets ten minutes. With --fail-on error it exits non-zero only for error tags, and
    // any output line starting with "E: " also fails the test.
    const ToolRun lintian = RunTool("lintian", {"--fail-on", "error", deb_}, 600000);
    EXPECT_EQ(lintian.exitCode, 0) << lintian.all().toStdString();
    EXPECT_FALSE(lintian.out.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)))
        << lintian.out.toStdString();
}

} // namespace
