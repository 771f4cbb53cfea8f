// A layout file as the window opens it, and the file it saves from that layout.
#include "FuzzSupport.h"

#include "layout/Layout.h"
#include "layout/LayoutFile.h"

#include <QFile>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput(QStringLiteral("input.blf"), data, size);
    Layout layout;
    QString error;
    LoadSettings(path, layout, &error);
    // The save keeps the file's other sections and keys; saving what it wrote changes nothing more.
    if (!SaveSettings(path, layout, &error))
        fuzz::Fail("a layout that cannot be saved over its own file");
    const QByteArray once = ReadAll(path);
    Layout again;
    if (!LoadSettings(path, again, &error))
        fuzz::Fail("a saved layout file does not load");
    if (!SaveSettings(path, again, &error))
        fuzz::Fail("a reloaded layout cannot be saved");
    if (ReadAll(path) != once)
        fuzz::Fail("a saved layout changes when loaded and saved again");
    return 0;
}
