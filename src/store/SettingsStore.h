#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The encrypted settings file common.dat in the per-user data folder. Its plain INI text exists
// only in memory: it is decrypted and encrypted there and never written to disk.

// The folder of the running program.
QString ProgramFolder();
// The per-user application-data folder + "Marvuta" (MARVUTA_DATA_DIR overrides it), created with
// any missing parents. Never empty; when the folder cannot be created, writing reports it.
QString DataFolder();
// DataFolder() + "common.dat".
QString StoreFilePath();

// Three 16-bit numbers taken from the fixed key text: the first four hexadecimal digits of each
// of its first three groups; four characters that are no hexadecimal number give 0xFFFF (-1).
struct TStoreKey {
    quint16 Number1 = 0;
    quint16 Number2 = 0;
    quint16 Number3 = 0;
    bool operator==(const TStoreKey&) const = default;
};
TStoreKey StoreKeyFromText(const QString& keyText);
// The program's own key.
TStoreKey StoreKey();

// The sealed form: a short magic and version header, a random nonce and the authenticated
// secret box of the UTF-8 text.
QByteArray SealStoreText(const QString& text, const TStoreKey& key);
// nullopt for anything that is not a store sealed with this key: a foreign or truncated file, a
// bad header, a bad tag, text that is no UTF-8.
std::optional<QString> OpenStoreText(const QByteArray& sealed, const TStoreKey& key);

// Where older versions kept the store, in the order they are tried. The program folder on every
// platform; three more places on Windows.
QStringList OldStoreCandidates();
// When `target` does not exist, moves the first existing candidate there. Failures are silent.
void MoveOldStoreFile(const QString& target, const QStringList& candidates);

// Reads and opens the store; an old store is moved in first when there is none yet, and a plain
// common.ini left by an older build is deleted. Empty text for a missing or unreadable store.
// Never fails.
QString ReadStoreText();
// Seals the text and replaces the store atomically: on failure the previous store stays whole,
// the result is false and `error` holds the reason.
bool WriteStoreText(const QString& text, QString* error);

// Files larger than this are not a store.
constexpr qint64 MaxStoreBytes = 1024 * 1024;
