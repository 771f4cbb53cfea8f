#include "print/JobOutput.h"

#include "print/SpoolerJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QUuid>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef MARVUTA_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

QString UniqueTag() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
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
    if (prepared_)
        discard();
}

void JobOutput::prepare() {
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        kind_ = Kind::Pdf;
        target_ = printer_.outputFileName();
        const QFileInfo fi(target_);
        // Beside the target, so the rename stays on one file system and cannot be half done.
        holding_ = fi.dir().filePath(QStringLiteral(".%1.%2.part").arg(fi.fileName(), UniqueTag()));
    }
#ifdef MARVUTA_HAVE_CUPS
    else if (printer_.outputFormat() == QPrinter::NativeFormat && printer_.outputFileName().isEmpty()) {
        kind_ = Kind::Cups;
        holding_ = QDir::temp().filePath(QStringLiteral("marvuta-%1.spool").arg(UniqueTag()));
    }
#endif
    else {
        kind_ = Kind::Direct;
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
    if (!prepared_)
        return true;
    prepared_ = false;
    restore();
    bool ok = true;
    if (kind_ == Kind::Pdf) {
        std::error_code ec;
        std::filesystem::rename(FsPath(holding_), FsPath(target_), ec);
        if (ec) {
            ok = false;
            if (error)
                *error = QStringLiteral("Не вдалося записати файл «%1»: %2")
                             .arg(target_, QString::fromLocal8Bit(ec.message().c_str()));
        }
    }
#ifdef MARVUTA_HAVE_CUPS
    else if (kind_ == Kind::Cups) {
        const int job = SubmitToCups(printer_, holding_, error);
        ok = job > 0;
        if (ok)
            spooled_ = FollowCupsJob(printer_.printerName().section(QLatin1Char('/'), 0, 0), job);
    }
#endif
    QFile::remove(holding_);
    return ok;
}

void JobOutput::discard() {
    if (!prepared_)
        return;
    prepared_ = false;
    restore();
    QFile::remove(holding_);
}
