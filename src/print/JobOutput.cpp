#include "print/JobOutput.h"

#include "data/AtomicFile.h"
#include "print/HeldPdf.h"
#include "print/SpoolerJob.h"
#include "print/WindowsJob.h"
#include "store/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>
#include <vector>

#ifdef MARVUTA_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

#ifdef MARVUTA_HAVE_CUPS
// Qt's CUPS engine keeps the print dialog's extra options under this private key.
const auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Options of the dialog that would scale, move, turn or thin out the pages; a blank takes the page
// exactly as drawn, and every page of a job.
bool IsDroppedOption(const QString& name) {
    static const QStringList dropped = {
        QStringLiteral("fit-to-page"),
        QStringLiteral("fitplot"),
        QStringLiteral("number-up"),
        QStringLiteral("number-up-layout"),
        QStringLiteral("page-set"),
        QStringLiteral("page-ranges"),
        QStringLiteral("print-scaling"),
        QStringLiteral("scaling"),
        QStringLiteral("natural-scaling"),
        QStringLiteral("ppi"),
        QStringLiteral("position"),
        QStringLiteral("mirror"),
        QStringLiteral("orientation-requested"),
        QStringLiteral("landscape"),
        QStringLiteral("media"),
        QStringLiteral("sides"),
        QStringLiteral("copies"),
        QStringLiteral("Collate"),
    };
    return dropped.contains(name, Qt::CaseInsensitive);
}

QByteArray SidesOption(const QPrinter& printer) {
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        break;
    case QPrinter::DuplexAuto:
        return printer.pageLayout().orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                           : "two-sided-short-edge";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    }
    return "one-sided";
}

// The same submission Qt's CUPS engine makes when its painter ends; the job's number, 0 on refusal.
int SubmitToCups(QPrinter& printer, const QString& file, QString* error) {
    std::vector<std::pair<QByteArray, QByteArray>> options;
    options.push_back({"media", printer.pageLayout().pageSize().key().toLocal8Bit()});
    if (printer.copyCount() > 1) {
        options.push_back({"copies", QByteArray::number(printer.copyCount())});
        if (printer.collateCopies())
            options.push_back({"Collate", "True"});
    }
    options.push_back({"sides", SidesOption(printer)});
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        options.push_back({"landscape", ""});
    options.push_back({"print-scaling", "none"});
    const QStringList extra = printer.printEngine()->property(kCupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
        if (!IsDroppedOption(extra.at(i)))
            options.push_back({extra.at(i).toLocal8Bit(), extra.at(i + 1).toLocal8Bit()});

    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.constData(), value.constData(), count, &cupsOptions);
    // The queue's own name: an instance ("queue/instance") only chooses the stored options.
    const QByteArray queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(),
                                  printer.docName().toUtf8().constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    if (job <= 0) {
        if (error)
            *error = QStringLiteral("Принтер «%1» не прийняв завдання: %2")
                         .arg(printer.printerName(), QString::fromUtf8(cupsLastErrorString()));
        return 0;
    }
    return job;
}
#endif

} // namespace

JobOutput::JobOutput(QPrinter& printer) : printer_(printer) {}

std::unique_ptr<SpoolerJob> JobOutput::takeSpoolerJob() {
    return std::move(spooled_);
}

JobOutput::~JobOutput() {
    // Also gives a Windows job's printer back its document name when the job ended early.
    discard();
}

void JobOutput::prepare() {
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        kind_ = Kind::Pdf;
        target_ = printer_.outputFileName();
        RemoveLeftHoldingFiles(target_);
        holding_ = HoldingFileFor(target_);
    }
#ifdef MARVUTA_HAVE_CUPS
    else if (printer_.outputFormat() == QPrinter::NativeFormat && printer_.outputFileName().isEmpty()) {
        kind_ = Kind::Cups;
        // The pages carry graduates' names and blank numbers: in the user's own folder, readable by
        // the user alone, never in a temporary folder others can list; the engine keeps the mode of
        // the file it finds.
        holding_ = NewSpoolFile();
        if (holding_.isEmpty()) {
            // No spool folder: the engine fails to begin there, and the job with it, before anything
            // is sent.
            holding_ = DataFolder() + QStringLiteral("spool/job");
        } else if (QFile spool(holding_); spool.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            spool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
#endif
    else {
        kind_ = Kind::Direct;
#ifdef _WIN32
        if (printer_.outputFormat() == QPrinter::NativeFormat && printer_.outputFileName().isEmpty()) {
            // Qt keeps the job's number to itself: the job is found in the queue by a name no other
            // job there has.
            static std::atomic_int serial = 0;
            title_ = printer_.docName();
            followName_ = FollowedJobName(title_, QCoreApplication::applicationPid(), ++serial);
            printer_.setDocName(followName_);
        }
#endif
        return;
    }
    // Not ".pdf": that name would switch a native printer to PDF output.
    printer_.setOutputFileName(holding_);
    prepared_ = true;
}

void JobOutput::restore() {
    if (kind_ == Kind::Pdf)
        printer_.setOutputFileName(target_);
    else if (kind_ == Kind::Cups)
        printer_.setOutputFileName(QString());
}

bool JobOutput::commit(QString* error) {
    if (!followName_.isEmpty()) {
        printer_.setDocName(title_);
#ifdef _WIN32
        spooled_ = FollowWindowsJob(printer_.printerName(), followName_);
#endif
        followName_.clear();
    }
    if (!prepared_)
        return true;
    prepared_ = false;
    restore();
    bool ok = true;
    if (kind_ == Kind::Pdf) {
        QString reason;
        ok = checkHeldPdf(&reason) && ReplaceWithHolding(holding_, target_, &reason);
        if (!ok && error)
            *error = HeldPdf::WriteFailed(target_, reason);
    }
#ifdef MARVUTA_HAVE_CUPS
    else if (kind_ == Kind::Cups) {
        // The spool file is the engine's PDF too: a cut-off one would print a broken job.
        QString reason;
        if (!checkHeldPdf(&reason)) {
            ok = false;
            if (error)
                *error = HeldPdf::WriteFailed(holding_, reason);
        } else {
            const int job = SubmitToCups(printer_, holding_, error);
            ok = job > 0;
            if (ok)
                spooled_ = FollowCupsJob(printer_.printerName().section(QLatin1Char('/'), 0, 0), job);
        }
    }
#endif
    QFile::remove(holding_);
    return ok;
}

bool JobOutput::checkHeldPdf(QString* reason) const {
    return HeldPdf::CheckWhole(holding_, reason);
}

QString JobOutput::diskReason() const {
    if (kind_ == Kind::Direct || holding_.isEmpty())
        return {};
    return HeldPdf::DiskReason(holding_);
}

QString JobOutput::diskReasonOr(const QString& otherwise) const {
    const QString reason = diskReason();
    if (reason.isEmpty())
        return otherwise;
    return kind_ == Kind::Pdf ? HeldPdf::WriteFailed(target_, reason)
                              : HeldPdf::WriteFailed(holding_, reason);
}

void JobOutput::discard() {
    if (!followName_.isEmpty()) {
        printer_.setDocName(title_);
        followName_.clear();
    }
    if (!prepared_)
        return;
    prepared_ = false;
    restore();
    QFile::remove(holding_);
}
