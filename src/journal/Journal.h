#pragma once

#include "journal/JournalEntry.h"

#include <QString>

#include <span>
#include <vector>

struct SharedSchoolData;

// The print journal of one school year, a file in the data folder.
//
// It holds personal data, so every record is sealed as the settings store is. The file is a header
// (magic and format version) followed by records, each framed by a marker, its length and a check of
// both, and sealed on its own, so a flipped bit anywhere, the last record included, is found. An
// append writes and syncs whole records under a lock beside the file (QLockFile: a killed holder's
// lock is taken over, on a network share after a while), so copies of the program on one or several
// computers never write over each other: each takes in what the others wrote before it appends.
//
// What is guaranteed: an append that returned true is on the disk; a crash costs at most the record
// being written, and that torn tail is dropped and said once; anything else that cannot be read is
// damage: the file is kept aside under another name, the journal goes on with every record that could
// be read, and this is said once. A journal changed under a running program by anything but another
// copy of it (cut short, deleted, replaced, bytes inserted) is noticed before the next append, said,
// and that append refused. A journal of a newer format is only read, never replaced.
class Journal {
public:
    // Reads the journal at `path`; a missing file is an empty journal.
    explicit Journal(QString path);
    ~Journal();

    const QString& path() const { return path_; }
    const std::vector<JournalEntry>& entries() const { return entries_; }

    // What the user must be told about this journal (kept aside as damaged, a torn record dropped,
    // changed under the program, or refused); empty when all is well. Returned once: the second call
    // gives an empty text.
    QString takeNotice();

    // Writes the entry to the end of the file and syncs it to the disk; on failure nothing earlier is
    // touched, the entry is not in entries() and `error` says why (in Ukrainian). A Settle entry is
    // folded into the print it names.
    bool append(const JournalEntry& entry, QString* error);
    // Several entries in one write and one sync: all of them or none.
    bool append(std::span<const JournalEntry> entries, QString* error);
    // A Pending print gets its end: a Settle record naming it, folded into entries().
    bool settle(const QString& printId, JournalEntry::Result result, const QString& reason, QString* error,
                const QString& by = {});

    // Before any blank is printed: the journal can be written now (taken in what others wrote, locked,
    // created with its header when missing, and the file opened for writing). False with the reason in
    // Ukrainian; then nothing may be sent.
    bool readyToWrite(QString* error);
    // Opened only to be read (written by a newer version, or unreadable and not kept aside).
    bool readOnly() const { return !writable_; }
    // The file is there but none of it could be read (not a file, no access, too large, a newer format).
    bool unreadable() const { return unreadable_; }

private:
    class Held;
    enum class Catch { Same, Grew, Changed, Failed };

    // Under the lock: the file as it is now against what this object last read or wrote.
    Catch catchUp(QString* error);
    bool readWhole(QByteArray* bytes, QString* error) const;
    void load(const QByteArray& bytes, bool locked);
    void keepAside(const QByteArray& bytes, qsizetype readable, bool newer);
    bool writeFrames(const QByteArray& frames, QString* error);
    void remember(const QByteArray& bytes);

    QString path_;
    std::vector<JournalEntry> entries_;
    qint64 end_ = 0;      // where the last whole record ends; 0 while the file has no header
    quint8 version_ = 0;  // of the file read; 0 while there is none
    QByteArray seenTail_; // the bytes before end_ as last read or written, to notice a changed file
    bool writable_ = true;
    bool unreadable_ = false;
    QString refusal_; // why appends are refused
    QString notice_;
};

// The school year a journal belongs to, as its four-digit year of graduation: from `God`, or from
// the issue date when `God` is empty.
QString JournalYear(const SharedSchoolData& shared);
// The journal file of that year in the data folder.
QString JournalPath(const QString& year);

// The largest journal file read; a bigger one is refused, not read into memory.
constexpr qint64 MaxJournalBytes = 256LL * 1024 * 1024;
