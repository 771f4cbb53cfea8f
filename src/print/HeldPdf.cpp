#include "print/HeldPdf.h"

#include "data/AtomicFile.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>

namespace {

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

} // namespace

namespace HeldPdf {

QString WriteFailed(const QString& file, const QString& reason) {
    return QStringLiteral("Не вдалося записати файл «%1»: %2.").arg(QDir::toNativeSeparators(file), reason);
}

bool CheckWhole(const QString& holding, QString* reason) {
    QFile held(holding);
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
        *reason = DiskReason(holding);
        if (reason->isEmpty())
            *reason = QStringLiteral("файл записано не повністю");
        return false;
    }
    return SyncToDisk(held, reason);
}

QString DiskReason(const QString& holding) {
    // The engine's own file is out of reach; a write beside it meets what its writes met.
    const QString probe = HoldingFileFor(holding);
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

} // namespace HeldPdf
