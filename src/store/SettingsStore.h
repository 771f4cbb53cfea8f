#pragma once

#include <QByteArray>
#include <QDateTime>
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
// Where a print job's pages wait before the spooler takes them: DataFolder() + "spool/", made
// private to the user (they hold graduates' names and blank numbers). Empty when it cannot be made.
QString SpoolFolder();
// The name a job's pages are held under in SpoolFolder(), new for each job.
QString NewSpoolFile();
// Removes held pages that a job cut off (a kill, a lost power) left in SpoolFolder(); ReadStore
// does it at every start, with the other leftovers.
void RemoveLeftSpoolFiles();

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
std::optional<QString> OpenStoreText(QByteArrayView sealed, const TStoreKey& key);

// Where older versions kept the store, in the order they are tried. The program folder on every
// platform; three more places on Windows.
QStringList OldStoreCandidates();
// When `target` does not exist, moves the first existing candidate there. Failures are silent.
void MoveOldStoreFile(const QString& target, const QStringList& candidates);

// What reading the store found. A store that exists but does not open is never read as empty and
// then written over: it is moved aside under a dated name first, and the caller says so once.
struct StoreReading {
    enum class State {
        Missing,    // no store yet: every default, nothing to say
        Read,       // `text` holds the store
        Damaged,    // not a store sealed with our key (truncated, tampered, foreign, too large)
        Unreadable, // the system would not let us read it (`reason`)
    };
    State state = State::Missing;
    QString text;
    // Damaged: where the damaged file now lies; empty when it could not be moved (nor copied), and
    // then it stays in place and writing the store is refused.
    QString keptAside;
    QString reason;
    // What the user is told, in the user's words; empty for Missing and Read.
    QString notice() const;
};

// Reads and opens the store; an old store is moved in first when there is none yet, and a plain
// common.ini left by an older build is deleted. A damaged store is kept aside (see StoreReading).
StoreReading ReadStore();
// The store's text, empty for a missing or unusable one. Keeps a damaged store aside like
// ReadStore, without the word to the user: prefer ReadStore where the notice can be shown.
QString ReadStoreText();
// Seals the text and replaces the store atomically: on failure the previous store stays whole,
// the result is false and `error` holds the reason. A present store that does not open is moved
// aside first; when that fails, nothing is written.
bool WriteStoreText(const QString& text, QString* error);

// The name a damaged store is kept under: "common.dat.damaged-YYYY-MM-DD-hhmmss" beside it, with
// a number added when that name is taken.
QString DamagedStoreName(const QString& storePath, const QDateTime& when);

// Whether a damaged store was kept aside beside `storePath` and no store was written since: its
// settings are lost and every default is in force until the user imports or confirms them.
bool DamagedStoreKept(const QString& storePath);

// Files larger than this are not a store.
constexpr qint64 MaxStoreBytes = 1024 * 1024;
