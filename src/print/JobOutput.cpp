#include "print/JobOutput.h"

#include "data/AtomicFile.h"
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

QString WriteFailed(const QString& file, const QString& reason) {
    return QStringLiteral("Не вдалося записати файл «%1»: %2.").arg(QDir::toNativeSeparators(file), reason);
}

// Whether the PDF was written whole: its end is the trailer, and the cross-reference table's
// every object starts where the table says. A write that failed anywhere cuts the file short or
// shifts what follows it.
bool PdfIsWhole(QByteArrayView pdf) {
    // Up to `length` bytes from `offset`, as a small copy to read numbers from.
    const auto at = [&](qint64 offset, qsizetype length) {
        if (offset < 0 || offset >= pdf.size())
            return QByteArray();
        return pdf.sliced(offset, std::min(length, pdf.size() - offset)).toByteArray();
    };
    if (!at(std::max<qsizetype>(0, pdf.size() - 64), 64).trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype startxref = pdf.lastIndexOf(QByteArrayView("startxref"));
    if (startxref < 0)
        return false;
    bool ok = false;
    const qint64 xref = at(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= startxref)
        return false;
    if (!at(xref, 4).startsWith("xref"))
        // A cross-reference stream: the trailer found where it was said to be is all that is checked.
        return at(xref, 32).contains(" obj");
    qsizetype line = pdf.indexOf('\n', xref) + 1;
    while (line > 0 && line < startxref) {
        const qsizetype lineEnd = pdf.indexOf('\n', line);
        if (lineEnd < 0)
            return false;
        const QList<QByteArray> header = at(line, lineEnd - line).trimmed().split(' ');
        if (header.size() != 2)
            break; // "trailer"
        const qint64 first = header[0].toLongLong();
        const qint64 count = header[1].toLongLong();
        line = lineEnd + 1;
        for (qint64 i = 0; i < count; ++i, line += 20) {
            const QByteArray entry = at(line, 20);
            if (entry.size() < 18)
                return false;
            if (entry.at(17) != 'n')
                continue;
            const qint64 offset = entry.left(10).toLongLong(&ok);
            if (!ok || offset >= xref || !at(offset, 24).startsWith(QByteArray::number(first + i) + " 0 obj"))
                return false;
        }
    }
    return true;
}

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
            *error = WriteFailed(target_, reason);
    }
#ifdef MARVUTA_HAVE_CUPS
    else if (kind_ == Kind::Cups) {
        // The spool file is the engine's PDF too: a cut-off one would print a broken job.
        QString reason;
        if (!checkHeldPdf(&reason)) {
            ok = false;
            if (error)
                *error = WriteFailed(holding_, reason);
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
    QFile held(holding_);
    errno = 0;
    if (!held.open(QIODevice::ReadWrite)) {
        *reason = FailureReason(held, errno);
        return false;
    }
    const uchar* mapped = held.size() > 0 ? held.map(0, held.size()) : nullptr;
    const bool whole =
        mapped && PdfIsWhole(QByteArrayView(reinterpret_cast<const char*>(mapped), qsizetype(held.size())));
    if (mapped)
        held.unmap(const_cast<uchar*>(mapped));
    if (!whole) {
        *reason = diskReason();
        if (reason->isEmpty())
            *reason = QStringLiteral("файл записано не повністю");
        return false;
    }
    return SyncToDisk(held, reason);
}

QString JobOutput::diskReason() const {
    if (kind_ == Kind::Direct || holding_.isEmpty())
        return {};
    // The engine's own file is out of reach; a write beside it meets what its writes met.
    const QString probe = HoldingFileFor(holding_);
    QFile file(probe);
    QString reason;
    const QByteArray block(64 * 1024, '\0');
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) ||
        file.write(block) != block.size())
        reason = FailureReason(file, errno);
    else
        SyncToDisk(file, &reason);
    file.close();
    QFile::remove(probe);
    return reason;
}

QString JobOutput::diskReasonOr(const QString& otherwise) const {
    const QString reason = diskReason();
    if (reason.isEmpty())
        return otherwise;
    return kind_ == Kind::Pdf ? WriteFailed(target_, reason) : WriteFailed(holding_, reason);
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
