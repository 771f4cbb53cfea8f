/*
 * Decides whether a system printer can take the blank's paper before anything is sent.
 * PaperProblem first matches the blank, turned to landscape, against the sizes and custom range
 * the toolkit lists for the printer. Under CUPS it then also asks the destination's media list.
 * Only when a check says no does it build the message from PaperTexts.
 */
#include "print/PaperCheck.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#ifdef MARVUTA_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

// Drivers list A5 as 148.5 × 210 mm or in whole points.
constexpr double kToleranceMm = 1.0;

// Both sides must lie within a millimetre, so a listed 148.5 × 210 matches a 148 × 210 sheet.
bool Near(const QSizeF& a, const QSizeF& b) {
    return std::abs(a.width() - b.width()) <= kToleranceMm &&
           std::abs(a.height() - b.height()) <= kToleranceMm;
}

// The custom range is widened by the tolerance at both ends, so a minimum of 148.5 still lets a
// 148 mm side through.
bool Within(const QSizeF& size, const QSizeF& min, const QSizeF& max) {
    return size.width() >= min.width() - kToleranceMm && size.width() <= max.width() + kToleranceMm &&
           size.height() >= min.height() - kToleranceMm && size.height() <= max.height() + kToleranceMm;
}

PrinterPapers PapersOf(const QPrinterInfo& info) {
    PrinterPapers papers;
    for (const QPageSize& size : info.supportedPageSizes())
        papers.sizes.push_back(size.size(QPageSize::Millimeter));
    papers.custom = info.supportsCustomPageSizes();
    papers.customMin = info.minimumPhysicalPageSize().size(QPageSize::Millimeter);
    papers.customMax = info.maximumPhysicalPageSize().size(QPageSize::Millimeter);
    return papers;
}

#ifdef MARVUTA_HAVE_CUPS
// The destination's media list, custom ranges included; nullopt when the spooler gives none.
std::optional<bool> CupsTakesPaper(const QString& printerName, int pageWidthMm, int pageHeightMm) {
    // The part before a slash is taken as the queue name, and anything after it is dropped.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        return std::nullopt;
    // Stays nullopt when the destination gives no detailed info, so the caller falls back on the
    // toolkit's answer.
    std::optional<bool> taken;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        cups_size_t size;
        // Hundredths of a millimetre, the sheet as it goes through the printer.
        taken = cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, pageHeightMm * 100, pageWidthMm * 100,
                                       CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return taken;
}
#endif

} // namespace

// Either orientation of a listed size counts, and the custom range is tried only when no listed
// size matched.
bool TakesPaper(const PrinterPapers& papers, int pageWidthMm, int pageHeightMm) {
    const QSizeF sheet(pageHeightMm, pageWidthMm);
    const QSizeF turned = sheet.transposed();
    for (const QSizeF& size : papers.sizes)
        if (Near(size, sheet) || Near(size, turned))
            return true;
    return papers.custom && (Within(sheet, papers.customMin, papers.customMax) ||
                             Within(turned, papers.customMin, papers.customMax));
}

namespace PaperTexts {

QString NotTaken(const QString& printer, int pageWidthMm, int pageHeightMm) {
    // A5 is named whichever way round the blank is given, 148 × 210 or 210 × 148.
    const bool a5 = std::min(pageWidthMm, pageHeightMm) == 148 && std::max(pageWidthMm, pageHeightMm) == 210;
    return QStringLiteral("Принтер «%1» не має паперу розміру бланка %2 × %3 мм%4 і не приймає власного "
                          "розміру паперу.\r\rНічого не надіслано на друк: на іншому папері всі дані стали б "
                          "не на свої місця. Виберіть інший принтер або додайте цей розмір паперу "
                          "в налаштуваннях принтера.")
        .arg(printer)
        .arg(pageHeightMm)
        .arg(pageWidthMm)
        .arg(a5 ? QStringLiteral(" (A5)") : QString());
}

} // namespace PaperTexts

// Non-native output such as PDF is never refused. A printer the toolkit cannot find counts as
// able, and CUPS is asked only once the toolkit's list agreed; when CUPS gives no answer, the
// printer also counts as able.
std::optional<QString> PaperProblem(const QPrinter& printer, int pageWidthMm, int pageHeightMm) {
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return std::nullopt;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    bool taken = info.isNull() || TakesPaper(PapersOf(info), pageWidthMm, pageHeightMm);
#ifdef MARVUTA_HAVE_CUPS
    if (taken)
        taken = CupsTakesPaper(printer.printerName(), pageWidthMm, pageHeightMm).value_or(true);
#endif
    if (taken)
        return std::nullopt;
    return PaperTexts::NotTaken(printer.printerName(), pageWidthMm, pageHeightMm);
}
