#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>

#include <chrono>

#include <sys/stat.h>

// A CUPS daemon of the test's own, with one cups-pdf queue, listening on a socket in a temporary
// folder: no system queue, setting or job is touched. The test process's libcups is pointed at it
// (cupsSetServer), which is what Qt's printer support and the print layer talk to.
class PrivateCups {
public:
    // Empty when cupsd is not installed: the caller skips.
    static QString Daemon() {
        return QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }

    explicit PrivateCups(QString queue) : queue_(std::move(queue)) {}

    ~PrivateCups() { stop(); }

    // Starts the daemon and adds the queue from `ppdText`; false with the reason in `error`.
    bool start(const QByteArray& ppdText, QString* error) {
        if (!dir_.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        const QString root = dir_.path();
        // Filters run as lp: they must reach the spool and the temporary folder.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out", "ppd"})
            QDir(root).mkpath(QLatin1String(sub));
        ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);
        socket_ = root + QStringLiteral("/cups.sock");
        if (!write(root + QStringLiteral("/cupsd.conf"),
                   QStringLiteral(
                       "Listen %1\nBrowsing No\nWebInterface No\nLogLevel warn\n<Location />\n  Order "
                       "allow,deny\n  Allow all\n</Location>\n")
                       .arg(socket_)
                       .toUtf8()) ||
            !write(root + QStringLiteral("/cups-files.conf"),
                   QStringLiteral(
                       "ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\nStateDir "
                       "%1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog "
                       "%1/log/page_log\nSystemGroup root\nFileDevice Yes\n")
                       .arg(root)
                       .toUtf8()) ||
            !write(root + QStringLiteral("/test.ppd"), ppdText))
            return fail(error, QStringLiteral("cannot write the daemon's settings in %1").arg(root));
        // cups-pdf reads a queue's settings from this one place only.
        cupsPdfConf_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue_);
        if (!write(cupsPdfConf_, QStringLiteral("Out %1/out\nAnonDirName %1/out\n").arg(root).toUtf8()))
            return fail(error, QStringLiteral("cannot write %1 (the test needs root)").arg(cupsPdfConf_));

        daemon_.setProgram(Daemon());
        daemon_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                              root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                              root + QStringLiteral("/cups-files.conf")});
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start();
        if (!daemon_.waitForStarted(5000))
            return fail(error, QStringLiteral("cupsd does not start"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QLatin1String("is running"))) {
            if (std::chrono::steady_clock::now() > deadline || daemon_.state() != QProcess::Running)
                return fail(error, QStringLiteral("cupsd is not running: %1%2")
                                       .arg(QString::fromLocal8Bit(daemon_.readAll()), log()));
            QThread::msleep(20);
        }
        cupsSetServer(QFile::encodeName(socket_).constData());
        const QString added = run(QStringLiteral("lpadmin"),
                                  {QStringLiteral("-p"), queue_, QStringLiteral("-E"), QStringLiteral("-v"),
                                   QStringLiteral("cups-pdf:/%1").arg(queue_), QStringLiteral("-P"),
                                   root + QStringLiteral("/test.ppd")},
                                  &lastExit_);
        if (lastExit_ != 0)
            return fail(error, QStringLiteral("lpadmin: %1").arg(added));
        return true;
    }

    void stop() {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) {
                daemon_.kill();
                daemon_.waitForFinished(2000);
            }
        }
        if (!socket_.isEmpty())
            cupsSetServer(nullptr);
        if (!cupsPdfConf_.isEmpty())
            QFile::remove(cupsPdfConf_);
    }

    // cups-pdf's output folder for the queue's later jobs (a folder it cannot make fails them).
    bool setOutputFolder(const QString& folder) {
        return write(cupsPdfConf_, QStringLiteral("Out %1\nAnonDirName %1\n").arg(folder).toUtf8());
    }

    // lpadmin on the queue with more arguments; true on success.
    bool admin(const QStringList& args) {
        run(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-p"), queue_} + args, &lastExit_);
        return lastExit_ == 0;
    }

    // Stops the queue as a failing backend does, with the reason the spooler then shows.
    bool disable(const QString& reason) {
        run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), reason, queue_}, &lastExit_);
        return lastExit_ == 0;
    }

    // lpstat's word on the queue itself (enabled, disabled and why).
    QString queueState() const { return run(QStringLiteral("lpstat"), {QStringLiteral("-p"), queue_}); }

    bool removeQueue() {
        run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue_}, &lastExit_);
        return lastExit_ == 0;
    }

    // The PDFs cups-pdf delivered, waiting up to `seconds` for at least `count`.
    QStringList delivered(int count, int seconds) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const QFileInfoList files = QDir(dir_.path() + QStringLiteral("/out"))
                                            .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
            // cups-pdf writes in place: a file is whole once the queue is idle again.
            if (files.size() >= count &&
                !run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue_}).contains(queue_)) {
                QStringList paths;
                for (const QFileInfo& f : files)
                    paths << f.absoluteFilePath();
                return paths;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return {};
            QThread::msleep(50);
        }
    }

    // Jobs the queue still holds or has finished, as lpstat lists them.
    QString jobs() const {
        return run(QStringLiteral("lpstat"),
                   {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue_});
    }

    // Jobs not yet ended.
    QString pendingJobs() const { return run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue_}); }

    QString log() const {
        QFile f(dir_.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
    }

    const QString& queue() const { return queue_; }
    QString path() const { return dir_.path(); }

private:
    static bool write(const QString& path, const QByteArray& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }
    static bool fail(QString* error, const QString& message) {
        if (error)
            *error = message;
        return false;
    }
    QString run(const QString& tool, const QStringList& args, int* exitCode = nullptr) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket_);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, args);
        p.waitForFinished(30000);
        if (exitCode)
            *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromLocal8Bit(p.readAll());
    }

    QString queue_;
    QTemporaryDir dir_;
    QString socket_;
    QString cupsPdfConf_;
    QProcess daemon_;
    int lastExit_ = 0;
};

// The stock cups-pdf PPD with an A5 of exactly 420 × 595 pt (the stock 421 pt would centre the page
// 0.18 mm off) and an unprintable edge, so the driver reports a printable offset like a real printer.
inline QByteArray TestPpd() {
    QFile stock(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    if (!stock.open(QIODevice::ReadOnly))
        return {};
    QByteArray ppd = stock.readAll();
    ppd.replace("PageSize[421 595]", "PageSize[420 595]");
    ppd.replace("*ImageableArea A5/A5: \"0 0 421 595\"", "*ImageableArea A5/A5: \"12 18 408 583\"");
    ppd.replace("*PaperDimension A5/A5: \"421 595\"", "*PaperDimension A5/A5: \"420 595\"");
    return ppd;
}
