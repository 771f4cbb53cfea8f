#include "data/workbook/ZipArchive.h"

#include "data/workbook/ReadFailure.h"

#include <zip.h>

#include <memory>

namespace workbook {

ZipArchive::ZipArchive(const QByteArray& bytes) : bytes_(bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        FailCorrupt();
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive_ == nullptr) {
        zip_source_free(source);
        FailCorrupt();
    }
}

ZipArchive::~ZipArchive() {
    if (archive_ != nullptr)
        zip_discard(archive_);
}

bool ZipArchive::LooksLikeZip(const QByteArray& bytes) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

bool ZipArchive::contains(const QString& name) const {
    return zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::optional<QByteArray> ZipArchive::read(const QString& name) const {
    const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        FailCorrupt();
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
        FailPassword();
    if (st.size > static_cast<zip_uint64_t>(kMaxPartBytes))
        FailPartTooBig(name);
    // Closed however the read ends: a stop request leaves by an exception.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> opened(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    zip_file_t* file = opened.get();
    if (file == nullptr)
        FailCorrupt();
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    qsizetype got = 0;
    bool ok = true;
    // A slice at a time, so a stop request is heard while a big part unpacks.
    constexpr qsizetype kSlice = 1024 * 1024;
    while (ok && got < data.size()) {
        CheckStop();
        const zip_int64_t n = zip_fread(file, data.data() + got,
                                        static_cast<zip_uint64_t>(std::min(kSlice, data.size() - got)));
        if (n <= 0)
            ok = false;
        else
            got += static_cast<qsizetype>(n);
    }
    // The CRC is compared when the end of the data is reached; a part longer than its stated size
    // is as damaged as a shorter one.
    char extra;
    ok = ok && zip_fread(file, &extra, 1) == 0;
    if (!ok)
        FailCorrupt();
    return data;
}

} // namespace workbook
