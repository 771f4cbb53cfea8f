/*
 * Runs the real main window, TMainF, against a LocalHttpServer, scripted FakePrompts and a
 * recording double in place of the desktop's URL opener. Each test builds an UpdateWindow, which
 * points the window's update settings at the server and a scratch data folder and shows the window
 * so the automatic check timer can start. The test then drives timers, commands, keys and clicks.
 * Outcomes come from the server's request log, the recorded prompts and opened addresses, and the
 * state of named child widgets.
 */
#include "app/MainWindow.h"
#include "gui/AboutBox.h"
#include "support/FakePrompts.h"
#include "support/LocalHttpServer.h"
#include "update/UpdateCheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A minimal descriptor with only the [Marvuta] section and a fixed setup.exe name, so an accepted
// download goes to /downloads/setup.exe.
QByteArray Descriptor(const QByteArray& lastVersion) {
    return "[Marvuta]\r\nLastVersion=" + lastVersion + "\r\nSetupFileName=setup.exe\r\n";
}

// The real window over a local site and a scratch data folder; the desktop's URL handler is a
// double that records what it was asked to open.
struct UpdateWindow {
    LocalHttpServer server;
    QTemporaryDir data;
    QTemporaryDir downloads;
    FakePrompts prompts;
    TMainF window;
    std::vector<QUrl> opened;
    // What the URL double reports; false makes the window act as if no browser or mail program
    // opened.
    bool browserWorks = true;

    // The settings are redirected after construction but before show, which is what starts the
    // automatic check.
    explicit UpdateWindow(TMainF::Setup setup = {}) : window(prompts, nullptr, setup) {
        window.Updates().Settings.Site = server.site();
        window.Updates().Settings.DataFolder = data.path();
        window.OpenUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return browserWorks;
        };
    }
    QTimer* timer() const { return window.findChild<QTimer*>("UpdateTimer"); }
    QCheckBox* autoCheck() const { return window.findChild<QCheckBox*>("cbAutoCheckUpdate"); }
    // Counts only descriptor requests, so installer fetches are left out.
    int descriptorRequests() const { return static_cast<int>(server.requests.count("/last_versions.ini")); }
    void show() {
        window.show();
        // Waiting once and processing events lets the show event reach the window and start the
        // timer before the test goes on.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(UpdateWindow, AutomaticCheckRunsOnceItsIntervalAfterStart) {
    // A 600 ms interval comes from the setup; the check box starts ticked and enabled.
    UpdateWindow w({.autoCheckIntervalMs = 600});
    w.server.route("/last_versions.ini", {200, Descriptor("2023-11.1.0.0")});
    ASSERT_NE(w.timer(), nullptr);
    EXPECT_EQ(w.timer()->interval(), 600);
    EXPECT_TRUE(w.autoCheck()->isChecked());
    EXPECT_TRUE(w.autoCheck()->isEnabled());
    QElapsedTimer clock;
    clock.start();
    w.show();
    QTest::qWait(300);
    EXPECT_EQ(w.descriptorRequests(), 0) << "not before the interval";
    // Up to 15 s for the request, and it must come no earlier than 600 ms after the clock started.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.descriptorRequests() == 1; }, 15000));
    EXPECT_GE(clock.elapsed(), 600);
    // A further 900 ms with no second request shows the timer is single-shot.
    QTest::qWait(900);
    EXPECT_EQ(w.descriptorRequests(), 1) << "once";
    EXPECT_TRUE(w.prompts.asked.empty()) << "silent when there is nothing newer";
    // The silent check still saved the descriptor's copy in the data folder.
    EXPECT_TRUE(QFile::exists(QDir(w.data.path()).filePath("last_versions.ini")));
}

TEST(UpdateWindow, NoAutomaticCheckWithTheBoxClearButTheCommandStillWorks) {
    UpdateWindow w;
    w.server.route("/last_versions.ini", {200, Descriptor("2023-11.1.0.0")});
    EXPECT_EQ(w.timer()->interval(), 5000) << "the program's own interval";
    // Clearing the box before show, with a short interval, shows that the box and not the interval
    // keeps the timer stopped.
    w.autoCheck()->setChecked(false);
    w.timer()->setInterval(100);
    w.show();
    QTest::qWait(1500);
    EXPECT_FALSE(w.timer()->isActive());
    EXPECT_EQ(w.descriptorRequests(), 0);

    // The command runs the check synchronously, so the request and message are there on return; as
    // a manual check it reports the latest version.
    w.window.command(Command::CheckUpdate)->trigger();
    EXPECT_EQ(w.descriptorRequests(), 1);
    EXPECT_EQ(w.prompts.lastMessage(), "Ви використовуєте саму останню версію програми");
}

TEST(UpdateWindow, AutomaticCheckOffersTheNewerVersionOnTheHelpTab) {
    UpdateWindow w;
    w.server.route("/last_versions.ini", {200, Descriptor("2023-12.0.0.0")});
    // A 100 ms interval makes the automatic check come due right after show.
    w.timer()->setInterval(100);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompts.asked.empty(); }, 10000));
    // A newer version switches the window to the help tab before it asks.
    EXPECT_EQ(w.window.CurrentTab(), "tshHelp");
    ASSERT_EQ(w.prompts.asked.size(), 1u); // answered No
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::Question);
}

TEST(UpdateWindow, StopInTheWaitPanelEndsTheDownloadAndKeepsTheUsersFile) {
    UpdateWindow w;
    w.show();
    // The timer is stopped so that only the command below starts a check.
    w.timer()->stop();
    const QString target = QDir(w.downloads.path()).filePath("setup.exe");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an older installer the user keeps");
    }
    // 400000 bytes in 4000-byte chunks every 20 ms take about two seconds, leaving time for the
    // watcher to inspect the panel midway.
    LocalHttpServer::Route slow{200, QByteArray(400000, 'x')};
    slow.chunkBytes = 4000;
    slow.chunkDelayMs = 20;
    w.server.route("/last_versions.ini", {200, Descriptor("2023-12.0.0.0")});
    w.server.route("/downloads/setup.exe", slow);
    w.prompts.answers = {Prompts::Answer::Yes};
    w.prompts.fileNames = {target};

    auto* panel = w.window.findChild<QWidget*>("WaitPanel");
    auto* details = w.window.findChild<QLabel*>("lblDownloadDetailes");
    auto* status = w.window.findChild<QLabel*>("lblWaitStatus");
    auto* bar = w.window.findChild<QProgressBar*>("sProgressBar");
    ASSERT_TRUE(panel && details && status && bar);
    QString seenDetails;
    QString seenStatus;
    int seenMaximum = 0;
    bool commandsHeld = false;
    int checksDuringDownload = -1;
    QTimer watcher;
    // Runs every 10 ms inside the event loop the blocking command keeps going; once 60000 body
    // bytes are sent it records the panel's state, returns early on later ticks once seenDetails
    // is filled, and clicks Stop.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (w.server.bodyBytesSent < 60000 || !seenDetails.isEmpty())
            return;
        seenDetails = details->isVisible() ? details->text() : QString();
        seenStatus = status->text();
        seenMaximum = bar->maximum();
        commandsHeld = !w.window.command(Command::CheckUpdate)->isEnabled();
        // The automatic check comes due meanwhile: it waits.
        checksDuringDownload = w.descriptorRequests();
        // Starting the timer at 0 and waiting 50 ms gives the automatic check its chance to fire;
        // the change in request count must stay 0.
        w.timer()->start(0);
        QTest::qWait(50);
        checksDuringDownload = w.descriptorRequests() - checksDuringDownload;
        QTest::mouseClick(w.window.findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    });
    watcher.start(10);
    // The command blocks until the download ends, so the watcher and the Stop click run within it.
    w.window.command(Command::CheckUpdate)->trigger();
    watcher.stop();

    EXPECT_TRUE(seenDetails.startsWith("Середня швидкість ")) << seenDetails.toStdString();
    EXPECT_TRUE(seenDetails.contains("КБ/с; Залишилось ")) << seenDetails.toStdString();
    EXPECT_EQ(seenStatus, "Завантаження оновлення...");
    // The progress bar's maximum is the installer's full size.
    EXPECT_EQ(seenMaximum, 400000);
    EXPECT_TRUE(commandsHeld);
    EXPECT_EQ(checksDuringDownload, 0);
    EXPECT_LT(w.server.bodyBytesSent, 400000);
    EXPECT_EQ(w.prompts.lastMessage(), "Завантаження зупинено");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "an older installer the user keeps");
    EXPECT_EQ(QDir(w.downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.exe"});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(details->isVisible());
    // Unlike the bare dialogue, the window clears its StopRequested flag after the stop and
    // enables the command again.
    EXPECT_FALSE(w.window.StopRequested);
    EXPECT_TRUE(w.window.command(Command::CheckUpdate)->isEnabled());
}

TEST(UpdateWindow, AboutBoxShowsTheProgramAndOpensItsLinks) {
    UpdateWindow w;
    w.show();
    w.timer()->stop();
    TAboutBox* box = w.window.AboutBox();
    ASSERT_NE(box, nullptr);
    const QString site = w.window.Updates().Settings.Site;
    bool checked = false;
    // Queued before the command, this runs inside the box's modal exec. It checks the texts,
    // clicks each link with the URL double working and then failing, and closes the box with OK.
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        EXPECT_EQ(box->windowTitle(), "Про програму");
        EXPECT_EQ(box->findChild<QLabel*>("ProductName")->text(), "Марвута 2023");
        EXPECT_EQ(box->findChild<QLabel*>("lblVersion")->text(), "Версія 11.1.0.0");
        EXPECT_EQ(box->findChild<QLabel*>("Comments")->text(),
                  "Швидке заповнення українських додатків до свідоцтв за 9-й та 11-й класи");
        EXPECT_FALSE(box->findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
        auto* web = box->findChild<QLabel*>("sWebLabel1");
        auto* mail = box->findChild<QLabel*>("sWebLabel2");
        EXPECT_EQ(web->text(), site);
        EXPECT_EQ(web->toolTip(), "<qt>Сайт програми<br>" + site + "</qt>");
        EXPECT_EQ(mail->text(), "support@marvuta.example");
        EXPECT_EQ(mail->toolTip(), "<qt>Технічна підтримка<br>mailto:support@marvuta.example</qt>");
        QTest::mouseClick(web, Qt::LeftButton);
        QTest::mouseClick(mail, Qt::LeftButton);
        // With the double failing, each click still records the address and shows an error naming
        // it.
        w.browserWorks = false;
        QTest::mouseClick(web, Qt::LeftButton);
        EXPECT_EQ(w.prompts.lastMessage(), "Не вдалося відкрити браузер за замовчуванням.\rАдреса: " + site);
        QTest::mouseClick(mail, Qt::LeftButton);
        EXPECT_EQ(w.prompts.lastMessage(),
                  "Не вдалося відкрити поштову програму за замовчуванням.\rАдреса: support@marvuta.example");
        w.browserWorks = true;
        auto* ok = box->findChild<QPushButton*>("OKButton");
        EXPECT_TRUE(ok->isDefault());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    w.window.command(Command::ShowAbout)->trigger();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(box->isVisible());
    // Four openings: site and mail with a working double, then the same two failing.
    ASSERT_EQ(w.opened.size(), 4u);
    EXPECT_EQ(w.opened[0], QUrl(site));
    EXPECT_EQ(w.opened[1].scheme(), "mailto");
    EXPECT_EQ(w.opened[1].path(), "support@marvuta.example");
    EXPECT_EQ(w.opened[1].query(QUrl::FullyDecoded), "subject=Марвута");
    // The program's own modal window closed: the automatic check is due again.
    EXPECT_TRUE(w.timer()->isActive());
}

TEST(UpdateWindow, F1AndTheHelpButtonOpenTheHelpPage) {
    UpdateWindow w;
    w.show();
    w.timer()->stop();
    // The window must be active for the F1 key click to reach its shortcut.
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    // The help page lives on the site under index.php/help, as HelpUrl builds it.
    const QUrl help(w.server.site() + "/index.php/help");
    QTest::keyClick(&w.window, Qt::Key_F1);
    ASSERT_EQ(w.opened.size(), 1u);
    EXPECT_EQ(w.opened[0], help);
    QTest::mouseClick(w.window.findChild<QToolButton*>("btnHelp"), Qt::LeftButton);
    ASSERT_EQ(w.opened.size(), 2u);
    EXPECT_EQ(w.opened[1], help);
    // Opening help through a working browser asks nothing.
    EXPECT_TRUE(w.prompts.asked.empty());

    // No browser: the error box, and nothing else.
    w.browserWorks = false;
    // The failing double still records the attempt, so the count reaches 3.
    QTest::keyClick(&w.window, Qt::Key_F1);
    EXPECT_EQ(w.opened.size(), 3u);
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    EXPECT_EQ(w.prompts.asked[0].icon, Prompts::Icon::Error);
    EXPECT_EQ(w.prompts.asked[0].text,
              "Не вдалося відкрити браузер за замовчуванням.\rАдреса: " + help.toString());
    // Help is opened by address only; the window itself sends nothing to the site.
    EXPECT_TRUE(w.server.requests.isEmpty());
}
