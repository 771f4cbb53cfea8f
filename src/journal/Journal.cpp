#include "journal/Journal.h"

#include "data/AtomicFile.h"
#include "data/CappedRead.h"
#include "data/SharedSchoolData.h"
#include "data/SystemReason.h"
#include "store/SettingsStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QtEndian>

#include <cerrno>

namespace {

const QByteArray kMagic = QByteArrayLiteral("MRVJ");
// 1: frames of marker and length only, where a flip in a frame could pass for a torn tail.
constexpr quint8 kVersion = 2;
constexpr qsizetype kHeaderSize = 8; // magic, version, three bytes kept for later
const QByteArray kMarker = QByteArrayLiteral("MRJR");
constexpr qsizetype kMarkerSize = 4;
constexpr quint32 kMaxRecord = 1024 * 1024;
// What is compared before an append to notice a file changed under the program: enough to hold the
// last record, whose sealed bytes no other file shares.
constexpr qsizetype kTailWindow = 4096;
// A crash on a file system that grows the file before the data lands leaves zeros where the record
// was to be; a sealed record never ends in this many.
constexpr qsizetype kZeroTail = 16;

// The lock is held for a read or an append, milliseconds; one older than this belongs to a program
// that died on another computer.
constexpr int kStaleLockMs = 20000;
constexpr int kLockWaitMs = 25000;

qsizetype FrameSize(quint8 version) {
    return version == 1 ? 8 : 12;
}

QByteArray Header() {
    QByteArray header = kMagic;
    header.append(char(kVersion));
    header.append(3, '\0');
    return header;
}

quint32 Crc32(const char* data, qsizetype size) {
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray Frame(const QByteArray& sealed) {
    QByteArray frame = kMarker;
    frame.resize(FrameSize(kVersion));
    qToLittleEndian(quint32(sealed.size()), frame.data() + kMarkerSize);
    qToLittleEndian(Crc32(frame.constData(), 8), frame.data() + 8);
    return frame + sealed;
}

QByteArray Frames(std::span<const JournalEntry> entries, bool* sealedAll) {
    QByteArray bytes;
    *sealedAll = true;
    for (const JournalEntry& entry : entries) {
        const QByteArray sealed = SealStoreText(EncodeEntry(entry), StoreKey());
        *sealedAll = *sealedAll && !sealed.isEmpty();
        bytes += Frame(sealed);
    }
    return bytes;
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

enum class Read { Whole, Torn, Bad };

// The record at `pos`: Whole (then `entry` and `next`), Torn when the file ends inside it, Bad when
// what is there is no record.
Read RecordAt(const QByteArray& bytes, qsizetype pos, quint8 version, qsizetype* next,
              std::optional<JournalEntry>* entry) {
    const qsizetype frame = FrameSize(version);
    const qsizetype left = bytes.size() - pos;
    if (left < frame)
        return Read::Torn;
    const char* at = bytes.constData() + pos;
    if (QByteArrayView(at, kMarkerSize) != kMarker)
        return Read::Bad;
    if (version != 1 && qFromLittleEndian<quint32>(at + 8) != Crc32(at, 8))
        return Read::Bad;
    const quint32 length = qFromLittleEndian<quint32>(at + kMarkerSize);
    if (length > kMaxRecord)
        return Read::Bad;
    if (qsizetype(length) > left - frame)
        return Read::Torn;
    *next = pos + frame + qsizetype(length);
    static const TStoreKey key = StoreKey();
    const std::optional<QString> text = OpenStoreText(QByteArrayView(at + frame, length), key);
    *entry = text ? DecodeEntry(*text) : std::nullopt;
    return *entry ? Read::Whole : Read::Bad;
}

struct Parsed {
    std::vector<JournalEntry> entries;
    qsizetype goodEnd = 0; // end of the last record that was read
    bool damaged = false;  // something other than a torn last record could not be read
    bool torn = false;     // the file ends inside a record a crash cut short
};

bool EndsInZeros(const QByteArray& bytes, qsizetype from) {
    if (bytes.size() - from < kZeroTail)
        return false;
    for (qsizetype i = bytes.size() - kZeroTail; i < bytes.size(); ++i)
        if (bytes.at(i) != 0)
            return false;
    return true;
}

// The records of `bytes` from `pos` on, taken into `parsed`.
void ParseRecords(const QByteArray& bytes, qsizetype pos, quint8 version, Parsed& parsed) {
    parsed.goodEnd = pos;
    while (pos < bytes.size()) {
        qsizetype next = 0;
        std::optional<JournalEntry> entry;
        const Read read = RecordAt(bytes, pos, version, &next, &entry);
        if (read == Read::Whole) {
            Take(parsed.entries, std::move(*entry));
            pos = parsed.goodEnd = next;
            continue;
        }
        // Reading goes on at the next record that can be read, if any: what lies before it is damage.
        qsizetype at = pos;
        bool resumed = false;
        while ((at = bytes.indexOf(kMarker, at + 1)) >= 0) {
            if (RecordAt(bytes, at, version, &next, &entry) == Read::Whole) {
                resumed = true;
                break;
            }
        }
        if (resumed) {
            parsed.damaged = true;
            pos = at;
            continue;
        }
        // The last record: cut short or zero-filled is what a crash leaves; anything else was changed.
        if (read == Read::Torn || EndsInZeros(bytes, pos))
            parsed.torn = true;
        else
            parsed.damaged = true;
        break;
    }
}

QString Quoted(const QString& path) {
    return QStringLiteral("«%1»").arg(path);
}

} // namespace

// The journal's lock for one read or append; released when it goes out of scope.
class Journal::Held {
public:
    explicit Held(const QString& journal) : lock_(journal + QStringLiteral(".lock")) {
        lock_.setStaleLockTime(kStaleLockMs);
    }
    bool take(int waitMs, QString* error) {
        errno = 0;
        if (lock_.tryLock(waitMs))
            return true;
        if (error) {
            const int code = errno;
            // Windows' lock leaves no errno, and its own code is gone by the time it returns.
            const bool noFolder = !QFileInfo(QFileInfo(lock_.fileName()).absolutePath()).isDir();
            *error = lock_.error() == QLockFile::LockFailedError
                         ? QStringLiteral("журнал друку зайнятий іншою копією програми (можливо, на іншому "
                                          "комп’ютері) довше, ніж %1 с")
                               .arg(waitMs / 1000)
                         : QStringLiteral("не вдалося створити замок журналу «%1»: %2")
                               .arg(lock_.fileName(), code       ? SystemReason::FromCode(code)
                                                      : noFolder ? SystemReason::NoSuchFolder()
                                                                 : QStringLiteral("немає доступу до папки"));
        }
        return false;
    }

private:
    QLockFile lock_;
};

Journal::Journal(QString path) : path_(std::move(path)) {
    if (!QFileInfo::exists(path_))
        return;
    // A damaged journal is mended only under the lock; without it (a read-only folder, a copy that
    // holds it) the records are shown as they are and the next append mends it.
    Held held(path_);
    const bool locked = held.take(2000, nullptr);
    QByteArray bytes;
    QString error;
    if (!readWhole(&bytes, &error)) {
        writable_ = false;
        unreadable_ = true;
        refusal_ = notice_ = QStringLiteral("Журнал друку %1 не відкривається: %2").arg(Quoted(path_), error);
        return;
    }
    load(bytes, locked);
}

Journal::~Journal() = default;

bool Journal::readWhole(QByteArray* bytes, QString* error) const {
    if (const QString why = UnreadableReason(path_); !why.isEmpty()) {
        *error = why;
        return false;
    }
    QFile file(path_);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = FailureReason(file, errno);
        return false;
    }
    bool tooBig = false;
    std::optional<QByteArray> read = ReadCapped(file, MaxJournalBytes, error, &tooBig);
    if (!read) {
        bytes->clear();
        if (tooBig)
            *error = QStringLiteral("файл завеликий, щоб бути журналом друку");
        return false;
    }
    *bytes = *std::move(read);
    return true;
}

void Journal::remember(const QByteArray& bytes) {
    const qsizetype from = std::max<qsizetype>(0, end_ - kTailWindow);
    seenTail_ = bytes.mid(from, end_ - from);
}

void Journal::load(const QByteArray& bytes, bool locked) {
    entries_.clear();
    end_ = 0;
    version_ = 0;
    seenTail_.clear();
    // A header cut short is a journal created by a crash before its first record.
    if (bytes.size() < kHeaderSize && Header().startsWith(bytes))
        return;
    if (bytes.size() < kHeaderSize || !bytes.startsWith(kMagic) || quint8(bytes.at(4)) == 0) {
        if (locked)
            keepAside(bytes, 0, false);
        return;
    }
    version_ = quint8(bytes.at(kMagic.size()));
    if (version_ > kVersion) {
        // Only the newer program can tell what it wrote: nothing here is counted or replaced.
        writable_ = false;
        unreadable_ = true;
        refusal_ = notice_ = QStringLiteral("Журнал друку %1 записаний новішою версією програми: його "
                                            "відкрито лише для перегляду, записи цієї версії до нього не "
                                            "додаються. Оновіть програму, щоб друкувати.")
                                 .arg(Quoted(path_));
        return;
    }
    Parsed parsed;
    ParseRecords(bytes, kHeaderSize, version_, parsed);
    entries_ = std::move(parsed.entries);
    end_ = parsed.goodEnd;
    remember(bytes);
    if (!locked)
        return;
    if (parsed.damaged) {
        keepAside(bytes, qsizetype(entries_.size()), false);
        return;
    }
    if (parsed.torn) {
        QFile file(path_);
        errno = 0;
        if (!file.open(QIODevice::ReadWrite) || !file.resize(end_)) {
            writable_ = false;
            refusal_ = QStringLiteral("Журнал друку %1 не вдалося виправити: %2")
                           .arg(Quoted(path_), FailureReason(file, errno));
        }
        notice_ = QStringLiteral("Останній запис журналу друку %1 обірвано (програму було зупинено під час "
                                 "запису); його відкинуто. Прочитано записів: %2.")
                      .arg(Quoted(path_))
                      .arg(entries_.size());
        if (!writable_)
            notice_ += QLatin1Char(' ') + refusal_;
    }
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
        refusal_ = notice_ = QStringLiteral("Журнал друку %1 не прочитано, а зберегти його копію не вдалося "
                                            "(%2); до нього нічого не буде записано.")
                                 .arg(Quoted(path_), error);
        return;
    }
    // The journal goes on with what could be read; the whole file stays aside.
    bool sealed = false;
    const QByteArray kept = Header() + Frames(entries_, &sealed);
    if (!sealed || !WriteFileAtomically(path_, kept, &error)) {
        writable_ = false;
        refusal_ = QStringLiteral("Журнал друку %1 не вдалося відновити: %2")
                       .arg(Quoted(path_), sealed ? error : QStringLiteral("шифрування недоступне"));
    } else {
        end_ = kept.size();
        version_ = kVersion;
        remember(kept);
    }
    const QString what =
        newer ? QStringLiteral("записаний новішою версією програми") : QStringLiteral("пошкоджений");
    notice_ = QStringLiteral("Журнал друку %1 %2: його збережено як «%3». Прочитано записів: %4.")
                  .arg(Quoted(path_), what, aside)
                  .arg(readable);
    if (!writable_)
        notice_ += QLatin1Char(' ') + refusal_;
}

QString Journal::takeNotice() {
    return std::exchange(notice_, QString());
}

Journal::Catch Journal::catchUp(QString* error) {
    const bool existed = end_ > 0 || version_ > 0;
    if (!QFileInfo::exists(path_)) {
        if (!existed)
            return Catch::Same;
        *error = QStringLiteral("файл журналу зник");
        return Catch::Changed;
    }
    QFile file(path_);
    errno = 0;
    if (const QString why = UnreadableReason(path_); !why.isEmpty()) {
        *error = why;
        return Catch::Failed;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = FailureReason(file, errno);
        return Catch::Failed;
    }
    const qint64 size = file.size();
    if (!existed) {
        // Created by another copy since this one read nothing: read as it is.
        if (size == 0)
            return Catch::Same;
        *error = QString();
        return Catch::Grew;
    }
    if (size < end_) {
        *error = QStringLiteral("файл журналу став коротшим");
        return Catch::Changed;
    }
    const qint64 from = end_ - seenTail_.size();
    if (!file.seek(from) || file.read(seenTail_.size()) != seenTail_) {
        *error = QStringLiteral("вміст файлу журналу змінено");
        return Catch::Changed;
    }
    if (size == end_)
        return Catch::Same;
    if (size - end_ > MaxJournalBytes) {
        *error = QStringLiteral("файл журналу завеликий");
        return Catch::Failed;
    }
    // Another copy appended: its records are taken in, read from where this one stopped.
    const QByteArray more = seenTail_ + file.read(MaxJournalBytes);
    Parsed parsed;
    ParseRecords(more, seenTail_.size(), version_, parsed);
    if (parsed.damaged || parsed.torn) {
        // What follows is no whole record of a copy of this program: read it all again, as at start.
        return Catch::Grew;
    }
    for (JournalEntry& e : parsed.entries)
        Take(entries_, std::move(e));
    end_ = from + parsed.goodEnd;
    seenTail_ = more.left(parsed.goodEnd).right(kTailWindow);
    return Catch::Same;
}

bool Journal::writeFrames(const QByteArray& frames, QString* error) {
    QByteArray bytes = frames;
    const bool fresh = end_ == 0;
    if (fresh)
        bytes.prepend(Header());
    QFile file(path_);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite)) {
        *error = FailureReason(file, errno);
        return false;
    }
    // A torn record of a crash is cut off before the new one follows the last whole one.
    if (file.size() != end_ && !file.resize(end_)) {
        *error = FailureReason(file, errno);
        return false;
    }
    errno = 0;
    QString why;
    if (!file.seek(end_) || file.write(bytes) != bytes.size() || !SyncToDisk(file, &why)) {
        if (why.isEmpty())
            why = FailureReason(file, errno);
        // Whatever part of the records reached the file goes, so the next record follows a whole one.
        file.resize(end_);
        *error = why.isEmpty() ? QStringLiteral("запис не вдався") : why;
        return false;
    }
    const QByteArray before = seenTail_;
    end_ += bytes.size();
    if (fresh)
        version_ = kVersion;
    seenTail_ = (before + bytes).right(kTailWindow);
    return true;
}

bool Journal::append(const JournalEntry& entry, QString* error) {
    return append(std::span(&entry, 1), error);
}

bool Journal::append(std::span<const JournalEntry> entries, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!writable_)
        return fail(refusal_);
    Held held(path_);
    QString why;
    if (!held.take(kLockWaitMs, &why))
        return fail(QStringLiteral("Журнал друку %1 не записується: %2.").arg(Quoted(path_), why));
    switch (catchUp(&why)) {
    case Catch::Same:
        break;
    case Catch::Failed:
        return fail(QStringLiteral("Журнал друку %1 не читається: %2.").arg(Quoted(path_), why));
    case Catch::Grew: {
        // Read whole again, as at start: damage is kept aside, a torn tail cut off, before writing.
        QByteArray bytes;
        if (!readWhole(&bytes, &why))
            return fail(QStringLiteral("Журнал друку %1 не читається: %2.").arg(Quoted(path_), why));
        load(bytes, true);
        if (!writable_)
            return fail(refusal_);
        break;
    }
    case Catch::Changed: {
        QByteArray bytes;
        if (QFileInfo::exists(path_) && !readWhole(&bytes, &why))
            bytes.clear();
        load(bytes, true);
        const QString said = QStringLiteral("Журнал друку %1 змінено поза програмою під час роботи (%2); "
                                            "записи перечитано з файлу, а цей запис не додано.")
                                 .arg(Quoted(path_), why);
        notice_ = notice_.isEmpty() ? said : said + QLatin1Char(' ') + notice_;
        return fail(said);
    }
    }
    // A journal of the first format is written anew in this one, whole, before anything is added.
    if (version_ == 1) {
        bool sealed = false;
        const QByteArray whole = Header() + Frames(entries_, &sealed);
        if (!sealed)
            return fail(QStringLiteral("шифрування недоступне"));
        if (!WriteFileAtomically(path_, whole, &why))
            return fail(why);
        end_ = whole.size();
        version_ = kVersion;
        remember(whole);
    }
    bool sealed = false;
    const QByteArray frames = Frames(entries, &sealed);
    if (!sealed)
        return fail(QStringLiteral("шифрування недоступне"));
    if (!writeFrames(frames, &why))
        return fail(why);
    for (const JournalEntry& e : entries)
        Take(entries_, e);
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
    // An append with nothing to add: the lock, what others wrote, the header of a new file, the file
    // opened for writing and synced.
    if (append(std::span<const JournalEntry>(), error))
        return true;
    if (error && !error->startsWith(QStringLiteral("Журнал друку")))
        *error = QStringLiteral("Журнал друку %1 не записується: %2.").arg(Quoted(path_), *error);
    return false;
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
