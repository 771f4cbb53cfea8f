/*
 * Drives the update code end to end against a LocalHttpServer: version comparison, descriptor
 * parsing and addresses, the download meter, CheckUpdate, the UpdateDialogue's prompts, the
 * installer download and the AutoCheckTimer. Most tests build a fresh Dialogue, which points the
 * dialogue's Settings at the server and a scratch data folder and records every prompt, hook call
 * and stop request. A test scripts the server's routes first, then makes one blocking call such as
 * CheckUpdate, RunUpdateCheck or DownloadInstaller. It reads the outcome from the recorded
 * prompts, the server's request log and the files left on disk.
 */
#include "gui/AutoCheckTimer.h"
#include "support/FakePrompts.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/LocalHttpServer.h"
#include "update/HttpGet.h"
#include "update/TransferMeter.h"
#include "update/UpdateCheck.h"
#include "update/UpdateDescriptor.h"
#include "update/UpdateSite.h"
#include "update/Versions.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Builds a descriptor with CRLF line endings whose first section, [Other], carries a far newer
// LastVersion, so a check that reports NoNewer for an equal [Marvuta] version has read the right
// section. Empty importance and setup name still write their keys with empty values, and extra is
// appended after the last key unchanged.
QByteArray Descriptor(const QByteArray& lastVersion, const QByteArray& setupFileName = "marvuta-setup.exe",
                      const QByteArray& importance = "", const QByteArray& extra = "") {
    return "[Other]\r\nLastVersion=2099-1.0.0.0\r\n\r\n[Marvuta]\r\nLastVersion=" + lastVersion +
           "\r\nImportance=" + importance + "\r\nSetupFileName=" + setupFileName + "\r\n" + extra;
}

// Deterministic installer bytes that vary with position: byte i is the low eight bits of i*7 plus
// i/251, so i=300 gives 2100+1=2101, stored as 53. A comparison with ReadAll therefore notices
// most dropped or misplaced chunks.
QByteArray Installer(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// The update dialogue over a local server and a scratch data folder, with every prompt scripted.
struct Dialogue {
    LocalHttpServer server;
    QTemporaryDir data;
    QTemporaryDir downloads;
    FakePrompts prompts;
    // Read through the dialogue's stop callback each time it polls; tests set it from a progress
    // hook or a timer to act like the Stop button, and nothing in this struct clears it.
    bool stopRequested = false;
    // Counts ShowHelpTab calls; tests expect one when a newer version is offered and none for the
    // other results.
    int helpTabShown = 0;
    // One entry per ShowDownload call, true when the download panel opens and false when it
    // closes, so a download that ran and ended leaves {true, false}.
    std::vector<bool> downloadShown;
    // Each progress text in the order shown; tests check the last one for the speed line.
    std::vector<QString> details;
    // Optional spy run on each progress report with the received byte count, used to press Stop
    // partway through.
    std::function<void(qint64 received)> onProgress;
    // Built from the scripted prompts, no parent and a stop callback that reads stopRequested on
    // each poll; declared last, so it is destroyed before the prompts, server and folders it works
    // with.
    UpdateDialogue dialogue{prompts, nullptr, [this] { return stopRequested; }, hooks()};

    // The settings are set after construction: the site is the local server's address and the data
    // folder a Marvuta subfolder of the scratch folder, where CheckUpdate writes the descriptor's
    // copy.
    Dialogue() {
        dialogue.Settings.Site = server.site();
        dialogue.Settings.DataFolder = data.filePath("Marvuta");
    }
    UpdateDialogue::Hooks hooks() {
        UpdateDialogue::Hooks h;
        h.ShowHelpTab = [this] { ++helpTabShown; };
        h.ShowDownload = [this](bool running) { downloadShown.push_back(running); };
        h.ShowProgress = [this](qint64 received, qint64, const QString& text) {
            details.push_back(text);
            if (onProgress)
                onProgress(received);
        };
        return h;
    }
    // The path the scripted save dialog returns; it sits alone in the downloads folder so
    // leftovers can be counted.
    QString target() const { return downloads.filePath("setup.exe"); }
    // Hidden files are listed too, so a holding or partial file left beside the target shows up as
    // an extra entry.
    QStringList downloadFolder() const {
        return QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden);
    }
};

} // namespace

TEST(UpdateVersions, NumbersCompareAsNumbersPartByPart) {
    EXPECT_EQ(OwnVersion(), "2023-11.1.0.0");
    EXPECT_EQ(ShownVersion(OwnVersion()), "11.1.0.0");
    // Parts compare as numbers, one by one: 11.10 beats 11.1 because 10 > 1, 011.01 equals 11.1, a
    // shorter 2023-11.1 is not newer while an extra fifth part of 1 is, surrounding spaces are
    // ignored, a twenty-digit part still counts as larger, and a bare 2024 wins on the year alone.
    // Arabic-Indic and full-width digits count as non-digits.
    const struct {
        const char* candidate;
        bool newer;
    } cases[] = {
        {"2023-11.1.0.0", false},
        {"2023-11.1.0.1", true},
        {"2023-12.0.0.0", true},
        {"2024-1.0.0.0", true},
        {"2023-11.10.0.0", true},
        {"2023-9.0.0.0", false},
        {"2023-10.9.9.9", false},
        {"2023-11.1", false},
        {"2023-11.1.0.0.1", true},
        {"2023-011.01.0.0", false},
        {" 2023-11.1.0.1 ", true},
        {"", false},
        {"2022-99.0.0.0", false},
        {"2023-11.1.0.99999999999999999999", true},
        // A part that is not all ASCII digits is no version this program published: no update.
        {"2023-11.1.0.0b", false},
        {"2023-11.1.0.O", false},
        {"2023-1.0a", false},
        {"2023-11.1.x", false},
        {"2023-12.0..0", false},
        {"2023-12.٣.0.0", false},
        {"2023-12.１.0.0", false},
        {"2024", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(QString::fromUtf8(c.candidate), OwnVersion()), c.newer) << c.candidate;
}

TEST(UpdateDescriptor, SetupFileNameBecomesAPlainFileName) {
    const struct {
        const char* given;
        const char* plain;
    } cases[] = {
        {"marvuta-setup-11.2.exe", "marvuta-setup-11.2.exe"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\Windows\\System32\\evil.exe", "evil.exe"},
        {"C:evil.exe", "Cevil.exe"},
        {"set\x01up\t.exe\x7f", "setup.exe"},
        {"se<t>u|p?*\".exe", "setup.exe"},
        {"..", ""},
        {"...", ""},
        {"dir/", ""},
        {"  ", ""},
        {"Марвута 11.2 setup.exe", "Марвута 11.2 setup.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainSetupFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.plain)) << c.given;
    // The name stays one path segment of the address, whatever it holds.
    EXPECT_EQ(InstallerUrl("http://127.0.0.1:8", "setup #1 %2e.exe").toEncoded(),
              "http://127.0.0.1:8/downloads/setup%20%231%20%252e.exe");
    // A trailing slash on the site does not double the slash before the descriptor's name.
    EXPECT_EQ(DescriptorUrl("http://127.0.0.1:8/").toString(), "http://127.0.0.1:8/last_versions.ini");
    EXPECT_EQ(HelpUrl("http://127.0.0.1:8").toString(), "http://127.0.0.1:8/index.php/help");
    // A checksum text must be exactly 64 hexadecimal characters: 63 characters, or a non-hex
    // letter such as g, fail.
    EXPECT_TRUE(IsSha256Text(QString(64, 'a')));
    EXPECT_FALSE(IsSha256Text(QString(63, 'a')));
    EXPECT_FALSE(IsSha256Text(QString(64, 'g')));
}

TEST(UpdateSite, EnvironmentOverridesTheBuildSetting) {
    // The previous value is saved here and written back after the site checks.
    const QByteArray saved = qgetenv("MARVUTA_UPDATE_SITE");
    qputenv("MARVUTA_UPDATE_SITE", "http://127.0.0.1:9/mirror/");
    // The variable wins over the built-in address, and its trailing slash is dropped so later
    // paths join with a single slash.
    EXPECT_EQ(UpdateSiteAddress(), "http://127.0.0.1:9/mirror");
    qunsetenv("MARVUTA_UPDATE_SITE");
    // Without the variable the built-in address is used; the test only requires it to end in
    // .example.
    EXPECT_TRUE(UpdateSiteAddress().endsWith(".example")) << UpdateSiteAddress().toStdString();
    qputenv("MARVUTA_UPDATE_SITE", saved);
    // The support link is a mailto with the program's name as subject, checked in its fully
    // encoded UTF-8 form.
    EXPECT_EQ(SupportMailUrl().toString(QUrl::FullyEncoded),
              "mailto:support@marvuta.example?subject=%D0%9C%D0%B0%D1%80%D0%B2%D1%83%D1%82%D0%B0");
}

TEST(TransferMeter, SpeedIsARunningMeanAndTheTimeLeftNeverNegative) {
    // 1 MB left at 512 KB/s: two seconds, each number two characters wide.
    EXPECT_EQ(RemainingTimeText(1024 * 1024, 512), "Залишилось  0: 0: 2");
    // 3725 KB at 1 KB/s is 3725 s, which is 1 h 2 min 5 s; each field is padded to two characters.
    EXPECT_EQ(RemainingTimeText(1024 * 3725, 1), "Залишилось  1: 2: 5");
    // 100 MB is 102400 KB; at 0.5 KB/s that is 204800 s, or 56 h 53 min 20 s, so hours are never
    // folded into days.
    EXPECT_EQ(RemainingTimeText(1024 * 1024 * 100, 0.5), "Залишилось 56:53:20");
    // A negative remaining size clamps to zero instead of printing a negative time.
    EXPECT_EQ(RemainingTimeText(-5000, 512), "Залишилось  0: 0: 0");
    // A zero speed gives an empty text, so no count-down is shown.
    EXPECT_EQ(RemainingTimeText(1024, 0), "");
    const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
    // The speed uses the locale's decimal separator and one decimal place.
    EXPECT_EQ(DownloadDetailsText(512, RemainingTimeText(1024 * 1024, 512), uk),
              "Середня швидкість 512,0 КБ/с; Залишилось  0: 0: 2");
    // The C locale uses a dot, 1536.25 rounds to 1536.3, and an empty time text still leaves the
    // semicolon and space.
    EXPECT_EQ(DownloadDetailsText(1536.25, {}, QLocale::c()), "Середня швидкість 1536.3 КБ/с; ");

    // Each progress call takes bytes received, bytes expected and milliseconds since begin(); the
    // expected figures fit a speed that is the mean of the previous speed and received KB over
    // elapsed seconds.
    TransferMeter meter;
    meter.begin();
    // At 0 ms no time has passed, so the speed is 0 and the empty time text leaves only the speed
    // part.
    EXPECT_EQ(meter.progress(0, 4096 * 1024, 0, uk), "Середня швидкість 0,0 КБ/с; ");
    // 100 KB after 1 s is 100 KB/s, averaged with the earlier 0 to 50; the remaining 3996 KB at 50
    // KB/s is 79.92 s, shown truncated as 1 min 19 s.
    EXPECT_EQ(meter.progress(100 * 1024, 4096 * 1024, 1000, uk),
              "Середня швидкість 50,0 КБ/с; Залишилось  0: 1:19");
    // 300 KB after 2 s is 150 KB/s; its mean with 50 gives the 100 checked next.
    meter.progress(300 * 1024, 4096 * 1024, 2000, uk);
    EXPECT_DOUBLE_EQ(meter.speed(), 100);
    // No announced size: no count-down.
    EXPECT_EQ(meter.progress(400 * 1024, -1, 2000, uk), "Середня швидкість 150,0 КБ/с; ");
    // begin() resets the speed, so a new download does not inherit the old mean.
    meter.begin();
    EXPECT_EQ(meter.speed(), 0);
}

TEST(UpdateCheck, DescriptorsAgainstTheLocalSite) {
    using Kind = UpdateCheckResult::Kind;
    // Each row scripts the descriptor route and expects a kind, a plain setup name and
    // criticality. Only the exact word Critical marks an update critical. A newer version whose
    // setup name is empty or reduces to empty counts as NoNewer. A page without a [Marvuta]
    // section, HTML included, is NoNewer, while binary bytes, a descriptor padded with 100000
    // extra bytes and 404 or 500 answers are Failed.
    const struct {
        const char* name;
        LocalHttpServer::Route route;
        Kind kind;
        const char* setup;
        bool critical;
    } cases[] = {
        {"newer", {200, Descriptor("2023-11.1.0.1")}, Kind::Newer, "marvuta-setup.exe", false},
        {"critical", {200, Descriptor("2023-12.0.0.0", "s.exe", "Critical")}, Kind::Newer, "s.exe", true},
        {"lower-case critical",
         {200, Descriptor("2024-1.0.0.0", "s.exe", "critical")},
         Kind::Newer,
         "s.exe",
         false},
        {"equal", {200, Descriptor("2023-11.1.0.0")}, Kind::NoNewer, "marvuta-setup.exe", false},
        {"older by number", {200, Descriptor("2023-9.0.0.0")}, Kind::NoNewer, "marvuta-setup.exe", false},
        {"letters in the version",
         {200, Descriptor("2023-11.1.x")},
         Kind::NoNewer,
         "marvuta-setup.exe",
         false},
        {"newer without installer", {200, Descriptor("2023-12.0.0.0", "")}, Kind::NoNewer, "", false},
        {"hostile name",
         {200, Descriptor("2023-12.0.0.0", "../../evil.exe")},
         Kind::Newer,
         "evil.exe",
         false},
        {"name of dots", {200, Descriptor("2023-12.0.0.0", "..\\..")}, Kind::NoNewer, "", false},
        {"no section",
         {200, "[marvuta2]\nLastVersion=2099-1.0.0.0\nSetupFileName=x.exe\n"},
         Kind::NoNewer,
         "",
         false},
        {"html page", {200, "<html><body>Login</body></html>"}, Kind::NoNewer, "", false},
        {"garbage", {200, QByteArray("\x00\x01\xff\xfe[Marvuta]\x00", 10)}, Kind::Failed, "", false},
        {"too big",
         {200, Descriptor("2023-12.0.0.0", "s.exe", "", QByteArray(100000, ';'))},
         Kind::Failed,
         "",
         false},
        {"404", {404, Descriptor("2023-12.0.0.0")}, Kind::Failed, "", false},
        {"500", {500, Descriptor("2023-12.0.0.0")}, Kind::Failed, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Dialogue per row gives each check its own server log and data folder.
        Dialogue d;
        d.server.route("/last_versions.ini", c.route);
        const UpdateCheckResult result = CheckUpdate(d.dialogue.Network(), d.dialogue.Settings);
        EXPECT_EQ(result.kind, c.kind);
        // The parsed descriptor is compared only when the check did not fail.
        if (c.kind != Kind::Failed) {
            EXPECT_EQ(result.descriptor.SetupFileName, QString::fromUtf8(c.setup));
            EXPECT_EQ(result.descriptor.IsCritical(), c.critical);
        }
        // Exactly one request per check: no retry after a failure and no installer fetch from
        // CheckUpdate itself.
        EXPECT_EQ(d.server.requests, QList<QByteArray>{"/last_versions.ini"});
    }
}

TEST(UpdateCheck, TheDescriptorsCopyIsReplacedOnlyByAWholeNewOne) {
    Dialogue d;
    // The descriptor's copy lives in the data folder under the descriptor's own name.
    const QString copy = QDir(d.dialogue.Settings.DataFolder).filePath("last_versions.ini");
    d.server.route("/last_versions.ini", {200, Descriptor("2023-12.0.0.0")});
    EXPECT_EQ(CheckUpdate(d.dialogue.Network(), d.dialogue.Settings).kind, UpdateCheckResult::Kind::Newer);
    // A successful check stores the body byte for byte.
    EXPECT_EQ(ReadAll(copy), Descriptor("2023-12.0.0.0"));

    // A redirect is followed; the copy is the final answer.
    d.server.route("/last_versions.ini", {302, "moved", {{"Location", "/v2/last_versions.ini"}}});
    d.server.route("/v2/last_versions.ini", {200, Descriptor("2023-11.1.0.0")});
    EXPECT_EQ(CheckUpdate(d.dialogue.Network(), d.dialogue.Settings).kind, UpdateCheckResult::Kind::NoNewer);
    EXPECT_EQ(ReadAll(copy), Descriptor("2023-11.1.0.0"));

    // Failures leave the previous copy as it was: a cut transfer, a redirect loop, an error page.
    LocalHttpServer::Route cut{200, Descriptor("2024-1.0.0.0")};
    // The header announces 1000 bytes but the body is shorter, so the transfer ends early and must
    // count as a failure.
    cut.claimedLength = 1000;
    d.server.route("/last_versions.ini", cut);
    EXPECT_EQ(CheckUpdate(d.dialogue.Network(), d.dialogue.Settings).kind, UpdateCheckResult::Kind::Failed);
    // A redirect to the same address never ends in an answer, so the check fails.
    d.server.route("/last_versions.ini", {302, "", {{"Location", "/last_versions.ini"}}});
    EXPECT_EQ(CheckUpdate(d.dialogue.Network(), d.dialogue.Settings).kind, UpdateCheckResult::Kind::Failed);
    d.server.route("/last_versions.ini", {404, Descriptor("2024-1.0.0.0")});
    EXPECT_EQ(CheckUpdate(d.dialogue.Network(), d.dialogue.Settings).kind, UpdateCheckResult::Kind::Failed);
    // After the three failures the copy still holds the last whole descriptor.
    EXPECT_EQ(ReadAll(copy), Descriptor("2023-11.1.0.0"));
    // The copy is the only file in the data folder, so failed transfers leave no holding file
    // behind.
    EXPECT_EQ(QDir(d.dialogue.Settings.DataFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList{"last_versions.ini"});

    // A descriptor that never comes times out.
    d.dialogue.Settings.DescriptorTimeoutMs = 300;
    LocalHttpServer::Route silent;
    silent.silent = true;
    d.server.route("/last_versions.ini", silent);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CheckUpdate(d.dialogue.Network(), d.dialogue.Settings).kind, UpdateCheckResult::Kind::Failed);
    // The 10 s bound leaves room for a slow machine while still catching a check that waits far
    // past its 300 ms timeout.
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(UpdateCheck, ManualAndSilentChecksSayWhatTheyFound) {
    using Icon = Prompts::Icon;
    // An empty message means no prompt at all. A descriptor without the [Marvuta] section is
    // reported like the latest version, and binary bytes like a failure, but a silent check says
    // nothing in either case.
    const struct {
        const char* name;
        LocalHttpServer::Route route;
        bool silent;
        Icon icon;
        const char* message; // empty: nothing is said
    } cases[] = {
        {"latest",
         {200, Descriptor("2023-11.1.0.0")},
         false,
         Icon::Information,
         "Ви використовуєте саму останню версію програми"},
        {"latest, silent", {200, Descriptor("2023-11.1.0.0")}, true, Icon::Information, ""},
        {"no section",
         {200, "[Other]\nLastVersion=2099-1.0.0.0\n"},
         false,
         Icon::Information,
         "Ви використовуєте саму останню версію програми"},
        {"404", {404, "gone"}, false, Icon::Error, "Oops! Не вдалося перевірити наявність нової версії. (("},
        {"404, silent", {404, "gone"}, true, Icon::Error, ""},
        {"garbage",
         {200, QByteArray("\x00\x9f\x92\x96", 4)},
         false,
         Icon::Error,
         "Oops! Не вдалося перевірити наявність нової версії. (("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogue d;
        d.server.route("/last_versions.ini", c.route);
        d.dialogue.RunUpdateCheck(c.silent);
        if (*c.message == 0) {
            EXPECT_TRUE(d.prompts.asked.empty());
            continue;
        }
        ASSERT_EQ(d.prompts.asked.size(), 1u);
        EXPECT_EQ(d.prompts.asked[0].kind, FakePrompts::Asked::Kind::Message);
        EXPECT_EQ(d.prompts.asked[0].icon, c.icon);
        EXPECT_EQ(d.prompts.asked[0].text, QString::fromUtf8(c.message));
        // None of these results switch to the help tab.
        EXPECT_EQ(d.helpTabShown, 0);
    }
}

TEST(UpdateCheck, AskingWhileTheAutomaticCheckRunsJoinsItAndReports) {
    Dialogue d;
    // A 500 ms timeout against a silent route keeps the automatic check waiting long enough for
    // the manual request at 100 ms to arrive.
    d.dialogue.Settings.DescriptorTimeoutMs = 500;
    LocalHttpServer::Route silent;
    silent.silent = true;
    d.server.route("/last_versions.ini", silent);
    // The single shot fires inside the running check's wait, so the nested manual RunUpdateCheck
    // sees IsRunning and joins it rather than sending a second request.
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(d.dialogue.IsRunning());
        d.dialogue.RunUpdateCheck(false);
    });
    d.dialogue.RunUpdateCheck(true);
    EXPECT_FALSE(d.dialogue.IsRunning());
    // One request serves both checks, and the failure is reported once because the manual check
    // asked for it, even though the automatic one was silent.
    EXPECT_EQ(d.server.requests.size(), 1);
    EXPECT_EQ(d.prompts.messages(),
              std::vector<QString>{"Oops! Не вдалося перевірити наявність нової версії. (("});
}

TEST(UpdateCheck, NewerVersionAsksAndDownloadsTheInstaller) {
    const QString ordinary = "Є доступні оновлення програми! Рекомендується оновити версію!\r\rСкачати?";
    const QString critical =
        "Є доступні ВАЖЛИВІ оновлення програми!\rДля коректного заповнення додатків ВКРАЙ "
        "НЕОБХІДНО оновити версію!\r\rСкачати?";
    // Rows: an ordinary update asked from a manual check, a critical one asked even from a silent
    // check with its stronger question, and a lower-case critical treated as ordinary.
    const struct {
        const char* importance;
        bool silent;
        const QString& question;
    } cases[] = {{"", false, ordinary}, {"Critical", true, critical}, {"critical", false, ordinary}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.importance);
        Dialogue d;
        const QByteArray installer = Installer(300000);
        d.server.route("/last_versions.ini",
                       {200, Descriptor("2023-12.0.0.0", "Марвута setup #2.exe", c.importance)});
        // The descriptor's name holds Cyrillic letters, spaces and a #, so this route is the
        // percent-encoded path that InstallerUrl must produce under /downloads/.
        d.server.route("/downloads/%D0%9C%D0%B0%D1%80%D0%B2%D1%83%D1%82%D0%B0%20setup%20%232.exe",
                       {200, installer});
        // Yes to the question and the target path from the save dialog, so the download runs to
        // the end.
        d.prompts.answers = {Prompts::Answer::Yes};
        d.prompts.fileNames = {d.target()};
        d.dialogue.RunUpdateCheck(c.silent);

        // Three prompts in order: the warning question, the save dialog with an all-files filter,
        // and the information naming the saved path in native separators.
        ASSERT_EQ(d.prompts.asked.size(), 3u);
        EXPECT_EQ(d.helpTabShown, 1);
        EXPECT_EQ(d.prompts.asked[0].kind, FakePrompts::Asked::Kind::Question);
        EXPECT_EQ(d.prompts.asked[0].icon, Prompts::Icon::Warning);
        EXPECT_EQ(d.prompts.asked[0].text, c.question);
        EXPECT_EQ(d.prompts.asked[1].kind, FakePrompts::Asked::Kind::SaveFile);
        EXPECT_EQ(d.prompts.asked[1].filter, "Всі файли (*)");
        EXPECT_EQ(d.prompts.asked[2].icon, Prompts::Icon::Information);
        EXPECT_EQ(
            d.prompts.asked[2].text,
            QString("Нову версію програми завантажено у %1.\r\rВийдіть із програми та запустіть скачаний "
                    "інсталятор.")
                .arg(QDir::toNativeSeparators(d.target())));
        EXPECT_EQ(ReadAll(d.target()), installer);
        // The download panel opened once and closed once, and only the installer is left in the
        // downloads folder.
        EXPECT_EQ(d.downloadShown, (std::vector<bool>{true, false}));
        ASSERT_FALSE(d.details.empty());
        EXPECT_TRUE(d.details.back().startsWith("Середня швидкість ")) << d.details.back().toStdString();
        EXPECT_EQ(d.downloadFolder(), QStringList{"setup.exe"});
    }

    // No, or a cancelled save dialog: nothing is fetched.
    for (bool yes : {false, true}) {
        Dialogue d;
        d.server.route("/last_versions.ini", {200, Descriptor("2023-12.0.0.0")});
        // With No the question is the only prompt; with Yes but no scripted file name the save
        // dialog counts as cancelled, giving two prompts.
        d.prompts.answers = {yes ? Prompts::Answer::Yes : Prompts::Answer::No};
        d.dialogue.RunUpdateCheck(false);
        EXPECT_EQ(d.prompts.asked.size(), yes ? 2u : 1u);
        // Either way only the descriptor was fetched and the download panel never opened.
        EXPECT_EQ(d.server.requests, QList<QByteArray>{"/last_versions.ini"});
        EXPECT_TRUE(d.downloadShown.empty());
    }
}

TEST(UpdateCheck, AHostileSetupFileNameFetchesOnlyUnderDownloads) {
    Dialogue d;
    // The setup name climbs out of the download path, but only its last segment is kept, so the
    // installer is requested as /downloads/last_versions.ini and not the descriptor itself.
    d.server.route("/last_versions.ini", {200, Descriptor("2023-12.0.0.0", "../../../last_versions.ini")});
    d.server.route("/downloads/last_versions.ini", {200, "installer"});
    d.prompts.answers = {Prompts::Answer::Yes};
    d.prompts.fileNames = {d.target()};
    d.dialogue.RunUpdateCheck(false);
    EXPECT_EQ(d.server.requests, (QList<QByteArray>{"/last_versions.ini", "/downloads/last_versions.ini"}));
    EXPECT_EQ(ReadAll(d.target()), "installer");
}

TEST(InstallerDownload, ChecksumDecidesWhetherTheFileIsWritten) {
    const QByteArray installer = Installer(70000);
    // The expected checksum is the lower-case hex SHA-256 of the bytes the server sends.
    const QString right = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    // Upper-case hex matches too; a one-character change, made by swapping the first character for
    // a different letter, and a text that is not 64 hex characters both refuse the file.
    const struct {
        const char* name;
        QString sha256;
        bool saved;
    } cases[] = {
        {"right", right, true},
        {"right, upper case", right.toUpper(), true},
        {"wrong", QString(right).replace(0, 1, right[0] == 'a' ? "b" : "a"), false},
        {"not a checksum", "abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogue d;
        // A file already at the target must survive any refused download.
        ASSERT_TRUE(WriteAll(d.target(), "the user's own file"));
        d.server.route("/downloads/setup.exe", {200, installer});
        const bool ok =
            d.dialogue.DownloadInstaller(InstallerUrl(d.server.site(), "setup.exe"), d.target(), c.sha256);
        EXPECT_EQ(ok, c.saved);
        EXPECT_EQ(ReadAll(d.target()), c.saved ? installer : QByteArray("the user's own file"));
        if (!c.saved) {
            EXPECT_EQ(d.prompts.lastMessage(), "Завантажений файл пошкоджений. Спробуйте ще раз.");
        }
        // Saved or refused, no holding file remains beside the target.
        EXPECT_EQ(d.downloadFolder(), QStringList{"setup.exe"});
    }
    // The descriptor's key reaches the download.
    Dialogue d;
    // A SHA256 key of 64 zeros cannot match the installer, so the refusal shows the key travels
    // from the check to the download.
    d.server.route("/last_versions.ini", {200, Descriptor("2023-12.0.0.0", "setup.exe", "",
                                                          "SHA256=" + QByteArray(64, '0') + "\r\n")});
    d.server.route("/downloads/setup.exe", {200, installer});
    d.prompts.answers = {Prompts::Answer::Yes};
    d.prompts.fileNames = {d.target()};
    d.dialogue.RunUpdateCheck(false);
    EXPECT_EQ(d.prompts.lastMessage(), "Завантажений файл пошкоджений. Спробуйте ще раз.");
    // With no earlier file at the target, a refused download leaves nothing there.
    EXPECT_FALSE(QFile::exists(d.target()));
}

TEST(InstallerDownload, StopMidwayLeavesNoFileAndTheUsersFileUntouched) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing file" : "no file");
        Dialogue d;
        if (existing) {
            ASSERT_TRUE(WriteAll(d.target(), "keep me"));
        }
        // 200000 bytes in 4000-byte chunks every 20 ms take about a second, so the stop comes well
        // before the end.
        LocalHttpServer::Route slow{200, Installer(200000)};
        slow.chunkBytes = 4000;
        slow.chunkDelayMs = 20;
        d.server.route("/downloads/setup.exe", slow);
        // The user presses Stop once a part has arrived.
        qint64 seenAtStop = -1;
        // The first report of at least 40000 bytes records the count and sets the stop flag, which
        // the dialogue then polls.
        d.onProgress = [&](qint64 received) {
            if (received >= 40000 && seenAtStop < 0) {
                seenAtStop = received;
                d.stopRequested = true;
            }
        };
        const bool ok = d.dialogue.DownloadInstaller(InstallerUrl(d.server.site(), "setup.exe"), d.target());
        EXPECT_FALSE(ok);
        EXPECT_GE(seenAtStop, 40000);
        EXPECT_LT(d.server.bodyBytesSent, 200000); // stopped, not finished
        EXPECT_TRUE(d.stopRequested) << "the dialogue only asks; the Stop is its owner's to forget";
        // A stop is reported as one warning, not as a download error.
        ASSERT_EQ(d.prompts.asked.size(), 1u);
        EXPECT_EQ(d.prompts.asked[0].icon, Prompts::Icon::Warning);
        EXPECT_EQ(d.prompts.asked[0].text, "Завантаження зупинено");
        if (existing) {
            EXPECT_EQ(ReadAll(d.target()), "keep me");
        } else {
            EXPECT_FALSE(QFile::exists(d.target()));
        }
        // Stopping leaves only a file that was there before.
        EXPECT_EQ(d.downloadFolder(), existing ? QStringList{"setup.exe"} : QStringList{});
    }
}

TEST(InstallerDownload, StopActsBeforeTheFirstByte) {
    Dialogue d;
    LocalHttpServer::Route silent;
    silent.silent = true;
    d.server.route("/downloads/setup.exe", silent);
    // The route never answers, so only the stop flag set after 200 ms can end the wait.
    QTimer::singleShot(200, [&] { d.stopRequested = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(d.dialogue.DownloadInstaller(InstallerUrl(d.server.site(), "setup.exe"), d.target()));
    EXPECT_LT(clock.elapsed(), 10000); // far below the 30 s without a byte
    EXPECT_EQ(d.prompts.lastMessage(), "Завантаження зупинено");
    EXPECT_TRUE(d.downloadFolder().isEmpty());
}

TEST(InstallerDownload, FailuresSayTheDownloadFailedAndWriteNothing) {
    const QByteArray installer = Installer(50000);
    // The stalled route sends 10000 bytes and then nothing; the cut route announces twice the real
    // length.
    LocalHttpServer::Route stalled{200, installer};
    stalled.stallAfter = 10000;
    LocalHttpServer::Route cut{200, installer};
    cut.claimedLength = installer.size() * 2;
    const struct {
        const char* name;
        LocalHttpServer::Route route;
    } cases[] = {
        {"stalled", stalled},
        {"cut", cut},
        {"404", {404, "not here"}},
        {"redirect loop", {301, "", {{"Location", "/downloads/setup.exe"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogue d;
        // The stall timeout is cut to 500 ms for every row, so the stalled case ends quickly.
        d.dialogue.Settings.StallTimeoutMs = 500;
        ASSERT_TRUE(WriteAll(d.target(), "keep me"));
        d.server.route("/downloads/setup.exe", c.route);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(d.dialogue.DownloadInstaller(InstallerUrl(d.server.site(), "setup.exe"), d.target()));
        EXPECT_LT(clock.elapsed(), 20000);
        ASSERT_EQ(d.prompts.asked.size(), 1u);
        EXPECT_EQ(d.prompts.asked[0].icon, Prompts::Icon::Error);
        EXPECT_EQ(d.prompts.asked[0].text, "Не вдалося скачати нову версію програми");
        // Each failure keeps the earlier file, adds no other entry, and still opens and closes the
        // download panel.
        EXPECT_EQ(ReadAll(d.target()), "keep me");
        EXPECT_EQ(d.downloadFolder(), QStringList{"setup.exe"});
        EXPECT_EQ(d.downloadShown, (std::vector<bool>{true, false}));
    }
    // A redirect to the real file is followed.
    Dialogue d;
    // A redirect inside the site is followed to the real file, and that file is saved.
    d.server.route("/downloads/setup.exe", {302, "", {{"Location", "/files/real.exe"}}});
    d.server.route("/files/real.exe", {200, installer});
    EXPECT_TRUE(d.dialogue.DownloadInstaller(InstallerUrl(d.server.site(), "setup.exe"), d.target()));
    EXPECT_EQ(ReadAll(d.target()), installer);
}

TEST(InstallerDownload, AFullDiskSaysWhyInUkrainianAndKeepsTheUsersFile) {
    const QByteArray installer = Installer(70000);
    // No room at all, and room for part of the body: the failing write is the first or a later one.
    for (const FullDisk::Bytes room : {0, 30000}) {
        SCOPED_TRACE(room);
        Dialogue d;
        ASSERT_TRUE(WriteAll(d.target(), "keep me"));
        d.server.route("/downloads/setup.exe", {200, installer});
        bool ok = true;
        {
            // The inner scope ends FullDisk before the target is read back.
            FullDisk full(room);
            ok = d.dialogue.DownloadInstaller(InstallerUrl(d.server.site(), "setup.exe"), d.target());
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(d.prompts.asked.size(), 1u);
        EXPECT_EQ(d.prompts.asked[0].icon, Prompts::Icon::Error);
        // The message adds a second line after \n with the target path and the system's text for
        // EFBIG.
        EXPECT_EQ(d.prompts.asked[0].text,
                  "Не вдалося скачати нову версію програми\nНе вдалося зберегти файл \"" + d.target() +
                      "\": файл завеликий для цього диска (повідомлення системи: " + qt_error_string(EFBIG) +
                      ")");
        EXPECT_EQ(ReadAll(d.target()), "keep me");
        EXPECT_EQ(d.downloadFolder(), QStringList{"setup.exe"}) << "no holding file left";
    }
}

TEST(InstallerDownload, NonWebAddressesAreRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath("secret.txt"), "secret"));
    QNetworkAccessManager network;
    // A file: address is refused outright and no output file is created, even though the source
    // file exists.
    EXPECT_EQ(HttpGetToFile(network, QUrl::fromLocalFile(dir.filePath("secret.txt")), dir.filePath("out")),
              FetchOutcome::Failed);
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));
}

namespace {
// Its modal exec is expected to restart the automatic check timer.
class TOwnDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;
};

// Like the font chooser: a dialog of ours that stands in for a system dialog.
class Chooser : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;
};
} // namespace

TEST(AutoCheckTimer, OwnModalWindowsRestartItQtsDialogsDoNot) {
    QWidget window;
    AutoCheckTimer timer(&window);
    // The timer's QTimer carries the object name UpdateTimer, by which the window tests find it.
    EXPECT_EQ(timer.timer()->objectName(), "UpdateTimer");
    EXPECT_EQ(timer.timer()->interval(), 5000);
    EXPECT_TRUE(timer.timer()->isSingleShot());
    EXPECT_FALSE(timer.timer()->isActive());
    window.show();
    EXPECT_TRUE(timer.timer()->isActive());
    timer.timer()->stop();
    window.hide();
    window.show();
    EXPECT_FALSE(timer.timer()->isActive()) << "only the first show starts it";

    // A modal run of TOwnDialog restarts the stopped timer once the dialog closes.
    TOwnDialog own(&window);
    QTimer::singleShot(0, &own, &QDialog::accept);
    own.exec();
    EXPECT_TRUE(timer.timer()->isActive());
    timer.timer()->stop();

    // A modeless show and hide of the same class leaves the timer stopped.
    TOwnDialog modeless(&window);
    modeless.show();
    modeless.hide();
    EXPECT_FALSE(timer.timer()->isActive());

    // A QMessageBox run modally does not restart the timer.
    QMessageBox box(&window);
    QTimer::singleShot(0, &box, &QDialog::accept);
    box.exec();
    EXPECT_FALSE(timer.timer()->isActive());

    // Chooser differs from TOwnDialog only in its class name, yet its modal run must not restart
    // the timer either.
    Chooser chooser(&window);
    QTimer::singleShot(0, &chooser, &QDialog::accept);
    chooser.exec();
    EXPECT_FALSE(timer.timer()->isActive());
}

#include "UpdateTest.moc"
