#include "data/WorkbookReader.h"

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
    if (file.size() > kMaxFileBytes)
        FailFileTooBig();
    // Asking for the limit itself would allocate the whole limit for every small file.
    QByteArray bytes = file.read(std::min(file.size(), kMaxFileBytes) + 1);
    if (bytes.size() > kMaxFileBytes)
        FailFileTooBig();
    return bytes;
}

// What the file's name promises. The content decides which reader runs, but a workbook of one
// kind under another kind's name is refused, as a mislabelled file is refused elsewhere.
enum class Kind { Unknown, OfficeOpenXml, OpenDocument, Biff };

Kind KindOfName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm") ||
        suffix == QLatin1String("xltx") || suffix == QLatin1String("xltm"))
        return Kind::OfficeOpenXml;
    if (suffix == QLatin1String("ods") || suffix == QLatin1String("ots"))
        return Kind::OpenDocument;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlt"))
        return Kind::Biff;
    return Kind::Unknown;
}

void CheckKind(Kind named, Kind found) {
    if (named != Kind::Unknown && named != found)
        FailCorrupt();
}

template <typename Body> auto Guarded(QString* error, Body body) -> std::optional<decltype(body())> {
    try {
        return body();
    } catch (const ReadFailure& failure) {
        if (error != nullptr)
            *error = failure.message;
    } catch (const std::bad_alloc&) {
        if (error != nullptr)
            *error = QString::fromUtf8("Недостатньо пам'яті, щоб прочитати файл.");
    }
    return std::nullopt;
}

} // namespace

std::optional<SheetGrid> ReadActiveSheet(const QString& path, QString* error) {
    return Guarded(error, [&] {
        const QByteArray bytes = ReadWholeFile(path);
        const Kind named = KindOfName(path);
        SheetBuilder sheet;
        if (ZipArchive::LooksLikeZip(bytes)) {
            const ZipArchive zip(bytes);
            if (IsOdsPackage(zip)) {
                CheckKind(named, Kind::OpenDocument);
                ReadOds(zip, sheet);
            } else if (IsXlsxPackage(zip)) {
                CheckKind(named, Kind::OfficeOpenXml);
                ReadXlsx(zip, sheet);
            } else {
                FailCorrupt();
            }
        } else if (CompoundFile::LooksLikeCompoundFile(bytes)) {
            const CompoundFile file(bytes);
            // A password-protected .xlsx is a compound file holding the encrypted package.
            if (named == Kind::OfficeOpenXml && file.hasStream(QStringLiteral("EncryptedPackage")))
                FailPassword();
            CheckKind(named, Kind::Biff);
            ReadXls(file, sheet);
        } else {
            FailCorrupt();
        }
        return sheet.build();
    });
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
