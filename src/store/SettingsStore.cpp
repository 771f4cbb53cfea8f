#include "store/SettingsStore.h"

#include "data/AtomicFile.h"
#include "data/CappedRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sodium.h>

#include <array>

namespace {

// This guards the store against casual reading and editing, not against someone holding the
// program: the key text is in it.
const char* const kKeyText = "7A3F19C2-5E80B4D1-C96A2F07-1B4E8D53";
const char kContext[] = "marvuta settings store key v1"; // 16..64 bytes, as the hash key wants
const QByteArray kMagic = QByteArrayLiteral("MRVS");
constexpr char kVersion = 1;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::array<unsigned char, crypto_secretbox_KEYBYTES> BoxKey(const TStoreKey& key) {
    // A journal opens thousands of records with one key: the hash is worked out once for it.
    struct Last {
        TStoreKey key{};
        std::array<unsigned char, crypto_secretbox_KEYBYTES> boxKey{};
        bool known = false;
    };
    thread_local Last last;
    if (last.known && last.key == key)
        return last.boxKey;
    const unsigned char numbers[6] = {
        static_cast<unsigned char>(key.Number1 & 0xFF), static_cast<unsigned char>(key.Number1 >> 8),
        static_cast<unsigned char>(key.Number2 & 0xFF), static_cast<unsigned char>(key.Number2 >> 8),
        static_cast<unsigned char>(key.Number3 & 0xFF), static_cast<unsigned char>(key.Number3 >> 8)};
    std::array<unsigned char, crypto_secretbox_KEYBYTES> boxKey{};
    crypto_generichash(boxKey.data(), boxKey.size(), numbers, sizeof numbers,
                       reinterpret_cast<const unsigned char*>(kContext), sizeof kContext - 1);
    last = {key, boxKey, true};
    return boxKey;
}

quint16 HexNumber(const QString& text, int from) {
    bool ok = false;
    const uint value = text.mid(from, 4).toUInt(&ok, 16);
    return ok && text.mid(from, 4).size() == 4 ? static_cast<quint16>(value) : quint16(0xFFFF);
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString ProgramFolder() {
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString DataFolder() {
    QString folder = qEnvironmentVariable("MARVUTA_DATA_DIR");
    if (folder.isEmpty()) {
#ifdef Q_OS_WIN
        QString roaming = qEnvironmentVariable("APPDATA");
#else
        QString roaming = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
        if (roaming.isEmpty())
            roaming = QDir::homePath();
        folder = QDir(roaming).filePath(QStringLiteral("Marvuta"));
    }
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString StoreFilePath() {
    return DataFolder() + QStringLiteral("common.dat");
}

TStoreKey StoreKeyFromText(const QString& keyText) {
    return {HexNumber(keyText, 0), HexNumber(keyText, 9), HexNumber(keyText, 18)};
}

TStoreKey StoreKey() {
    return StoreKeyFromText(QString::fromLatin1(kKeyText));
}

QByteArray SealStoreText(const QString& text, const TStoreKey& key) {
    if (!SodiumReady())
        return {};
    const QByteArray plain = text.toUtf8();
    const auto boxKey = BoxKey(key);
    QByteArray sealed = kMagic;
    sealed.append(kVersion);
    const qsizetype nonceAt = sealed.size();
    sealed.resize(nonceAt + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + nonceAt);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, boxKey.data());
    return sealed;
}

std::optional<QString> OpenStoreText(QByteArrayView sealed, const TStoreKey& key) {
    const qsizetype header = kMagic.size() + 1;
    if (!SodiumReady() ||
        sealed.size() <
            header + qsizetype(crypto_secretbox_NONCEBYTES) + qsizetype(crypto_secretbox_MACBYTES) ||
        !sealed.startsWith(kMagic) || sealed.at(kMagic.size()) != kVersion)
        return std::nullopt;
    const auto boxKey = BoxKey(key);
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData() + header);
    const auto* box = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype boxSize = sealed.size() - header - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray plain(boxSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box,
                                   static_cast<unsigned long long>(boxSize), nonce, boxKey.data()) != 0)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QStringList OldStoreCandidates() {
    QStringList candidates;
#ifdef Q_OS_WIN
    // The older versions were 32-bit programs: on 64-bit Windows their program-files folder is
    // "Program Files (x86)", which this 64-bit program has to ask for by name.
    QStringList programFolders;
    for (const char* name : {"ProgramFiles(x86)", "ProgramFiles"}) {
        const QString folder = QDir::fromNativeSeparators(qEnvironmentVariable(name));
        if (!folder.isEmpty() && !programFolders.contains(folder, Qt::CaseInsensitive))
            programFolders << folder;
    }
    const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    for (const QString& year : {QStringLiteral("2013"), QStringLiteral("2014")})
        for (const QString& programFiles : programFolders)
            candidates << programFiles + QStringLiteral("/Марвута ") + year + QStringLiteral("/common.dat");
    if (!local.isEmpty())
        for (const QString& programFiles : programFolders)
            candidates << local + QStringLiteral("/VirtualStore") + programFiles.mid(2) +
                              QStringLiteral("/Марвута/common.dat");
#endif
    candidates << ProgramFolder() + QStringLiteral("common.dat");
    return candidates;
}

void MoveOldStoreFile(const QString& target, const QStringList& candidates) {
    if (QFileInfo::exists(target))
        return;
    for (const QString& candidate : candidates) {
        if (!QFileInfo(candidate).isFile())
            continue;
        // Across file systems a rename cannot move: copy, then remove the original.
        if (!QFile::rename(candidate, target) && QFile::copy(candidate, target))
            QFile::remove(candidate);
        return;
    }
}

namespace {

// The store's bytes as they are, or why they are not usable.
StoreReading Examine(const QString& path) {
    StoreReading reading;
    QFile file(path);
    if (!file.exists())
        return reading;
    if (!file.open(QIODevice::ReadOnly)) {
        reading.state = StoreReading::State::Unreadable;
        reading.reason = file.errorString();
        return reading;
    }
    bool tooBig = false;
    const std::optional<QByteArray> bytes = ReadCapped(file, MaxStoreBytes, &reading.reason, &tooBig);
    if (!bytes && !tooBig) {
        reading.state = StoreReading::State::Unreadable;
        return reading;
    }
    reading.reason.clear();
    const std::optional<QString> text = bytes ? OpenStoreText(*bytes, StoreKey()) : std::nullopt;
    reading.state = text ? StoreReading::State::Read : StoreReading::State::Damaged;
    reading.text = text.value_or(QString());
    return reading;
}

// Moves (or else copies) a damaged store out of the way; the name it now has, or empty.
QString KeepAside(const QString& path) {
    const QString aside = DamagedStoreName(path, QDateTime::currentDateTime());
    if (QFile::rename(path, aside))
        return aside;
    if (QFile::copy(path, aside))
        return aside;
    return {};
}

} // namespace

QString DamagedStoreName(const QString& storePath, const QDateTime& when) {
    const QString base =
        storePath + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

bool DamagedStoreKept(const QString& storePath) {
    const QFileInfo store(storePath);
    if (store.exists())
        return false;
    return !store.dir()
                .entryList({store.fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden)
                .isEmpty();
}

QString StoreReading::notice() const {
    switch (state) {
    case State::Missing:
    case State::Read:
        break;
    case State::Damaged:
        if (!keptAside.isEmpty())
            return QStringLiteral("Файл налаштувань пошкоджено й не прочитано; його збережено як «%1», "
                                  "а діють типові налаштування.")
                .arg(QDir::toNativeSeparators(keptAside));
        return QStringLiteral("Файл налаштувань «%1» пошкоджено й не прочитано, а відкласти його не вдалося. "
                              "Діють типові налаштування; цей файл не буде перезаписано.")
            .arg(QDir::toNativeSeparators(StoreFilePath()));
    case State::Unreadable:
        return QStringLiteral("Не вдалося прочитати файл налаштувань «%1»: %2. Діють типові налаштування, "
                              "а цей файл не буде перезаписано.")
            .arg(QDir::toNativeSeparators(StoreFilePath()), reason);
    }
    return {};
}

namespace {

// The spool files are holding files of this one name, so the sweep of every other holding place
// sweeps them too.
QString SpoolTarget(const QString& folder) {
    return folder + QStringLiteral("job");
}

} // namespace

QString SpoolFolder() {
    const QString folder = DataFolder() + QStringLiteral("spool/");
    if (!QDir().mkpath(folder))
        return {};
    if (!QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {};
    return folder;
}

QString NewSpoolFile() {
    const QString folder = SpoolFolder();
    return folder.isEmpty() ? QString() : HoldingFileFor(SpoolTarget(folder));
}

void RemoveLeftSpoolFiles() {
    const QString folder = DataFolder() + QStringLiteral("spool/");
    if (QFileInfo(folder).isDir())
        RemoveLeftHoldingFiles(SpoolTarget(folder));
}

StoreReading ReadStore() {
    const QString path = StoreFilePath();
    // Older builds left the decrypted text next to the store; it must not stay readable.
    QFile::remove(DataFolder() + QStringLiteral("common.ini"));
    RemoveOldSaveLeftovers(path);
    RemoveLeftSpoolFiles();
    MoveOldStoreFile(path, OldStoreCandidates());
    StoreReading reading = Examine(path);
    if (reading.state == StoreReading::State::Damaged)
        reading.keptAside = KeepAside(path);
    return reading;
}

QString ReadStoreText() {
    return ReadStore().text;
}

bool WriteStoreText(const QString& text, QString* error) {
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray sealed = SealStoreText(text, StoreKey());
    if (sealed.isEmpty())
        return fail(QStringLiteral("шифрування недоступне"));
    const QString path = StoreFilePath();
    // What the user made is never replaced unseen: a store we could not read stays whole.
    const StoreReading present = Examine(path);
    if (present.state == StoreReading::State::Unreadable)
        return fail(QStringLiteral("наявний файл налаштувань не прочитано (%1), його не перезаписано")
                        .arg(present.reason));
    if (present.state == StoreReading::State::Damaged && KeepAside(path).isEmpty())
        return fail(
            QStringLiteral("пошкоджений файл налаштувань не вдалося відкласти, його не перезаписано"));
    RemoveOldSaveLeftovers(path);
    return WriteFileAtomically(path, sealed, error);
}
