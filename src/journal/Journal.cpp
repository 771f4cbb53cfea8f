#include "journal/Journal.h"

#include "data/AtomicFile.h"
#include "data/SharedSchoolData.h"
#include "store/SettingsStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const QByteArray kMagic = QByteArrayLiteral("MRVJ");
constexpr char kVersion = 1;
constexpr qsizetype kHeaderSize = 8; // magic, version, three bytes kept for later
const QByteArray kMarker = QByteArrayLiteral("MRJR");
constexpr qsizetype kFrameSize = 8; // marker, length
constexpr quint32 kMaxRecord = 1024 * 1024;

QByteArray Header() {
    QByteArray header = kMagic;
    header.append(kVersion);
    header.append(3, '\0');
    return header;
}

QByteArray Frame(const QByteArray& sealed) {
    QByteArray frame = kMarker;
    frame.resize(kFrameSize);
    qToLittleEndian(quint32(sealed.size()), frame.data() + kMarker.size());
    return frame + sealed;
}

bool SyncToDisk(QFile& file) {
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

struct Parsed {
    std::vector<JournalEntry> entries;
    qsizetype goodEnd = 0; // end of the last record that was read
    bool damaged = false;  // something other than a torn last record could not be read
};

// The record at `pos`, or nullopt; `next` is where the record ends.
std::optional<JournalEntry> RecordAt(const QByteArray& bytes, qsizetype pos, qsizetype* next) {
    if (bytes.size() - pos < kFrameSize || bytes.mid(pos, kMarker.size()) != kMarker)
        return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + pos + kMarker.size());
    if (length > kMaxRecord || qsizetype(length) > bytes.size() - pos - kFrameSize)
        return std::nullopt;
    *next = pos + kFrameSize + qsizetype(length);
    static const TStoreKey key = StoreKey();
    const std::optional<QString> text = OpenStoreText(bytes.mid(pos + kFrameSize, length), key);
    if (!text)
        return std::nullopt;
    return DecodeEntry(*text);
}

// An entry read or written joins the list; a settlement changes the print it names instead.
void Take(std::vector<JournalEntry>& entries, JournalEntry entry) {
    if (entry.kind != JournalEntry::Kind::Settle) {
        entries.push_back(std::move(entry));
        return;
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->kind == JournalEntry::Kind::Print && it->id == entry.spoils) {
            if (it->unsettled()) {
                it->result = entry.result;
                it->reason = entry.reason;
            }
            return;
        }
}

Parsed ParseRecords(const QByteArray& bytes) {
    Parsed parsed;
    qsizetype pos = kHeaderSize;
    parsed.goodEnd = pos;
    while (pos < bytes.size()) {
        qsizetype next = 0;
        if (std::optional<JournalEntry> entry = RecordAt(bytes, pos, &next)) {
            Take(parsed.entries, std::move(*entry));
            pos = parsed.goodEnd = next;
            continue;
        }
        // A record that cannot be read: if a readable one follows, this was damage and the reading
        // goes on there; if none does, it is the torn tail a crash leaves.
        qsizetype at = pos;
        bool resumed = false;
        while ((at = bytes.indexOf(kMarker, at + 1)) >= 0) {
            if (RecordAt(bytes, at, &next)) {
                resumed = true;
                break;
            }
        }
        if (!resumed)
            break;
        parsed.damaged = true;
        pos = at;
    }
    return parsed;
}

} // namespace

Journal::Journal(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        writable_ = false;
        refusal_ = notice_ =
            QStringLiteral("Журнал друку «%1» не відкривається: %2").arg(path_, file.errorString());
        return;
    }
    if (file.size() > MaxJournalBytes) {
        writable_ = false;
        refusal_ = notice_ = QStringLiteral("Журнал друку «%1» завеликий, щоб бути журналом.").arg(path_);
        return;
    }
    const QByteArray bytes = file.readAll();
    // A damaged journal is replaced while loading, and Windows replaces no file that is open.
    file.close();
    load(bytes);
}

void Journal::load(const QByteArray& bytes) {
    // A header cut short is a journal created by a crash before its first record.
    if (bytes.size() < kHeaderSize && Header().startsWith(bytes)) {
        entries_.clear();
        end_ = 0;
        return;
    }
    if (bytes.size() < kHeaderSize || !bytes.startsWith(kMagic)) {
        keepAside(bytes, 0, false);
        return;
    }
    if (bytes.at(kMagic.size()) > kVersion) {
        keepAside(bytes, 0, true);
        return;
    }
    Parsed parsed = ParseRecords(bytes);
    entries_ = std::move(parsed.entries);
    end_ = parsed.goodEnd;
    if (parsed.damaged)
        keepAside(bytes, qsizetype(entries_.size()), false);
}

void Journal::keepAside(const QByteArray& bytes, qsizetype readable, bool newer) {
    const QString stamp = path_ + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    // A copy kept earlier is never written over, not even one kept in the same second.
    QString aside = stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stamp + QStringLiteral("-%1").arg(n);
    QString error;
    if (!WriteFileAtomically(aside, bytes, &error)) {
        writable_ = false;
        refusal_ = notice_ =
            QStringLiteral("Журнал друку «%1» не прочитано, а зберегти його копію не вдалося "
                           "(%2); до нього нічого не буде записано.")
                .arg(path_, error);
        return;
    }
    // The journal goes on with what could be read; the whole file stays aside.
    QByteArray kept = Header();
    for (const JournalEntry& entry : entries_)
        kept += Frame(SealStoreText(EncodeEntry(entry), StoreKey()));
    if (!WriteFileAtomically(path_, kept, &error)) {
        writable_ = false;
        refusal_ = QStringLiteral("Журнал друку «%1» не вдалося відновити: %2").arg(path_, error);
    }
    end_ = kept.size();
    const QString what =
        newer ? QStringLiteral("записаний новішою версією програми") : QStringLiteral("пошкоджений");
    notice_ = QStringLiteral("Журнал друку «%1» %2: його збережено як «%3». Прочитано записів: %4.")
                  .arg(path_, what, aside)
                  .arg(readable);
    if (!writable_)
        notice_ += QLatin1Char(' ') + refusal_;
}

bool Journal::append(std::span<const JournalEntry> entries, QString* error) {
    for (const JournalEntry& e : entries)
        if (!append(e, error))
            return false;
    return true;
}

bool Journal::settle(const QString& printId, JournalEntry::Result result, const QString& reason,
                     QString* error, const QString& by) {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Settle;
    e.id = NewEntryId();
    e.when = QDateTime::currentDateTimeUtc();
    e.spoils = printId;
    e.result = result;
    e.reason = reason;
    e.note = by;
    return append(e, error);
}

bool Journal::readyToWrite(QString* error) {
    if (writable_)
        return true;
    if (error)
        *error = refusal_;
    return false;
}

QString Journal::takeNotice() {
    return std::exchange(notice_, QString());
}

bool Journal::append(const JournalEntry& entry, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!writable_)
        return fail(refusal_);
    // Someone else's records (another copy of the program) are taken in, a torn tail is dropped, and
    // damage found now is kept aside before anything is written.
    if (QFile current(path_); current.size() != end_) {
        if (current.size() > MaxJournalBytes)
            return fail(QStringLiteral("журнал друку завеликий"));
        load(current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray());
        if (!writable_)
            return fail(refusal_);
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite))
        return fail(file.errorString());
    if (file.size() != end_ && !file.resize(end_))
        return fail(file.errorString());
    const QByteArray sealed = SealStoreText(EncodeEntry(entry), StoreKey());
    if (sealed.isEmpty())
        return fail(QStringLiteral("шифрування недоступне"));
    QByteArray bytes = Frame(sealed);
    if (end_ == 0)
        bytes.prepend(Header());
    if (!file.seek(end_) || file.write(bytes) != bytes.size() || !SyncToDisk(file)) {
        const QString why = file.errorString();
        // Whatever part of the record reached the file goes, so the next record follows a whole one.
        file.resize(end_);
        return fail(why.isEmpty() ? QStringLiteral("запис не вдався") : why);
    }
    end_ += bytes.size();
    Take(entries_, entry);
    return true;
}

QString JournalYear(const SharedSchoolData& shared) {
    const QString god = shared.God.trimmed();
    if (god.size() == 2 && god.at(0).isDigit() && god.at(1).isDigit())
        return QStringLiteral("20") + god;
    return QString::number(shared.IssueDate.isValid() ? shared.IssueDate.year()
                                                      : QDate::currentDate().year());
}

QString JournalPath(const QString& year) {
    return DataFolder() + QStringLiteral("journal-%1.dat").arg(year);
}
