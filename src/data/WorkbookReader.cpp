#include "data/WorkbookReader.h"

#include "data/CappedRead.h"
#include "data/workbook/CompoundFile.h"
#include "data/workbook/OdsReader.h"
#include "data/workbook/ReadFailure.h"
#include "data/workbook/SheetBuilder.h"
#include "data/workbook/XlsReader.h"
#include "data/workbook/XlsxReader.h"
#include "data/workbook/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

using namespace workbook;

namespace {

// The whole file, opened for reading only: the user may have it open in an office suite.
QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadFailure{
            QString::fromUtf8("Не вдалося відкрити файл «%1».").arg(QFileInfo(path).fileName())};
    QString reason;
    bool tooBig = false;
    std::optional<QByteArray> bytes = ReadCapped(file, kMaxFileBytes, &reason, &tooBig);
    if (tooBig)
        FailFileTooBig();
    if (!bytes)
        throw ReadFailure{
            QString::fromUtf8("Не вдалося прочитати файл «%1»: %2").arg(QFileInfo(path).fileName(), reason)};
    return *std::move(bytes);
}

template <typename Body>
auto Guarded(QString* error, Body body, bool* stopped = nullptr) -> std::optional<decltype(body())> {
    try {
        return body();
    } catch (const ReadFailure& failure) {
        if (error != nullptr)
            *error = failure.message;
        if (stopped != nullptr)
            *stopped = failure.stopped;
    } catch (const std::bad_alloc&) {
        if (error != nullptr)
            *error = QString::fromUtf8("Недостатньо пам'яті, щоб прочитати файл.");
    }
    return std::nullopt;
}

} // namespace

std::optional<SheetGrid> ReadActiveSheet(const QString& path, QString* error, const std::atomic_bool* stop,
                                         bool* stopped, int lastRow) {
    if (stopped != nullptr)
        *stopped = false;
    const StopFlagScope stopScope(stop);
    return Guarded(
        error,
        [&] {
            const QByteArray bytes = ReadWholeFile(path);
            SheetBuilder sheet(std::min(lastRow, kMaxRows));
            // The content decides, whatever the name says: a workbook saved under another
            // kind's extension, or renamed, is still the workbook it is.
            if (ZipArchive::LooksLikeZip(bytes)) {
                const ZipArchive zip(bytes);
                if (IsOdsPackage(zip))
                    ReadOds(zip, sheet);
                else if (IsXlsxPackage(zip))
                    ReadXlsx(zip, sheet);
                else
                    FailCorrupt();
            } else if (CompoundFile::LooksLikeCompoundFile(bytes)) {
                // A password-protected .xlsx is a compound file holding the encrypted package;
                // the reader says so when it finds no Workbook stream.
                ReadXls(CompoundFile(bytes), sheet);
            } else {
                FailCorrupt();
            }
            return sheet.build();
        },
        stopped);
}

qint64 ScanActiveSheetBare(const QString& path) {
    const auto tokens = Guarded(nullptr, [&]() -> qint64 {
        const QByteArray bytes = ReadWholeFile(path);
        if (ZipArchive::LooksLikeZip(bytes)) {
            const ZipArchive zip(bytes);
            return IsOdsPackage(zip) ? ScanOdsBare(zip) : ScanXlsxBare(zip);
        }
        if (CompoundFile::LooksLikeCompoundFile(bytes))
            return ScanXlsBare(CompoundFile(bytes));
        return -1;
    });
    return tokens.value_or(-1);
}
