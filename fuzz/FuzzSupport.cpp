#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

QTemporaryDir* scratch = nullptr;

void Put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff)).append(char(v >> 8));
}

void Put32(QByteArray& out, quint32 v) {
    Put16(out, quint16(v & 0xffff));
    Put16(out, quint16(v >> 16));
}

} // namespace

void Initialize() {
    if (scratch != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    scratch = new QTemporaryDir(base + QStringLiteral("/marvuta-fuzz-XXXXXX"));
    // libFuzzer ends with exit(), which skips the static objects' order but still runs these.
    std::atexit([] { delete scratch; });
    qputenv("MARVUTA_DATA_DIR", scratch->filePath(QStringLiteral("data")).toUtf8());
    static int argc = 1;
    static char name[] = "marvuta-fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

QString WriteInput(const QString& name, const uint8_t* data, size_t size) {
    const QString path = scratch->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        Fail("cannot write the input file");
    return path;
}

QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& parts) {
    QByteArray out;
    QByteArray central;
    for (const auto& part : parts) {
        const QByteArray& name = part.first;
        const QByteArray& content = part.second;
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
        const quint32 offset = quint32(out.size());
        auto header = [&](QByteArray& to, bool centralEntry) {
            Put32(to, centralEntry ? 0x02014b50 : 0x04034b50);
            if (centralEntry)
                Put16(to, 20); // made by
            Put16(to, 20);     // needed to extract
            Put16(to, 0);      // flags
            Put16(to, 0);      // stored
            Put16(to, 0);      // time
            Put16(to, 0x21);   // date
            Put32(to, crc);
            Put32(to, quint32(content.size()));
            Put32(to, quint32(content.size()));
            Put16(to, quint16(name.size()));
            Put16(to, 0); // extra
            if (centralEntry) {
                Put16(to, 0); // comment
                Put16(to, 0); // disk
                Put16(to, 0); // internal attributes
                Put32(to, 0); // external attributes
                Put32(to, offset);
            }
            to.append(name);
        };
        header(out, false);
        out.append(content);
        header(central, true);
    }
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, quint16(parts.size()));
    Put16(out, quint16(parts.size()));
    Put32(out, quint32(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

QByteArray ZipInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("PK"))
        return bytes;
    const QList<QByteArray> pieces = bytes.split('\0');
    QList<QPair<QByteArray, QByteArray>> parts;
    for (qsizetype i = 0; i + 1 < pieces.size() && parts.size() < 64; i += 2)
        parts.append({pieces[i], pieces[i + 1]});
    return StoredZip(parts);
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace fuzz

// libFuzzer calls it once before the first input, for every target.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Initialize();
    return 0;
}
