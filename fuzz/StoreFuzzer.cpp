// The settings store: a sealed file opened with the program's key, and the text inside it read
// into the settings and written back.
#include "FuzzSupport.h"

#include "session/StoredSettings.h"
#include "store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TStoreKey key = StoreKey();
    // Foreign, cut or forged files are refused; a sealed one is read like any other store text.
    if (const std::optional<QString> opened = OpenStoreText(bytes, key))
        SettingsFromText(*opened);

    const QString text = QString::fromUtf8(bytes);
    const std::optional<QString> back = OpenStoreText(SealStoreText(text, key), key);
    if (!back || *back != text)
        fuzz::Fail("a sealed text does not open to itself");

    const QString written = SettingsText(SettingsFromText(text));
    if (SettingsText(SettingsFromText(written)) != written)
        fuzz::Fail("settings written from a store do not read back the same");
    return 0;
}
