#pragma once

#include "data/IndentedJson.h"
#include "render/SupplementDrawing.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One line of the print journal: a face sent to a printer with what became of it, or a blank
// written off as spoiled.
//
// A face is recorded twice: as Pending before it is handed to the spooler, and settled after by a
// Settle record naming it. The journal folds the settlement into the print entry it names, so
// entries() holds one Print entry per face sent; one left Pending was cut off by a crash (or is still
// being printed by its writer) and is shown as "невідомо" until the user says what became of it.
struct JournalEntry {
    // Settle: only in the file, never in Journal::entries().
    enum class Kind { Print, Spoiled, Settle };
    // Handed: given to a system whose spooler cannot be followed or could not tell, or left in a queue
    // the user stopped waiting for; the blank most likely comes out, so the face counts as printed.
    // Pending: written before the hand-over and not settled since.
    enum class Result { Printed, Failed, Stopped, Handed, Pending };

    Kind kind = Kind::Print;
    QString id; // unique within the journal; a spoiled mark names the print it writes off
    QDateTime when;
    QString FIO;
    QString RegNum;
    QString Seria;
    QString Number;
    TBlankSide face = bsSpread;
    QStringList groups; // the print groups of the face that were printed, by their command names
    QString printer;
    QString layoutFile;
    QDate issueDate;
    Result result = Result::Printed;
    QString reason; // a failure's reason in the user's words
    QString spoils; // Spoiled: the id of the print entry written off; Settle: the print it settles
    QString note;   // Spoiled: the user's note; Settle: who settled it when a person did ("user")
    QString writer; // Print: the program that sent it (WriterTag), to tell a crash from a live batch
    // Print: the blank it went onto (9th class, 11th, 11th on the pre-2013 blank); none in journals
    // written before it was recorded.
    std::optional<TClassMode> mode;

    bool countsAsPrinted() const {
        return kind == Kind::Print && (result == Result::Printed || result == Result::Handed);
    }
    // Sent and never settled: what became of the blank is unknown.
    bool unsettled() const { return kind == Kind::Print && result == Result::Pending; }
};

// This running program as a print entry's writer: host and process.
QString WriterTag();

// A record's text. Fields are keyed, so a later version can add some that this one skips.
QString EncodeEntry(const JournalEntry& entry);
// nullopt for a text that is no entry.
std::optional<JournalEntry> DecodeEntry(QStringView text);
// The entry for `journal show --json`, as a value and written as that value's text.
QJsonObject EntryJson(const JournalEntry& entry);
void WriteEntryJson(IndentedJsonWriter& w, const JournalEntry& entry);

// A fresh id for a new entry.
QString NewEntryId();

// The command names of the face's groups that `groups` prints.
QStringList PrintedGroupNames(const PrintGroups& groups, TBlankSide face);

namespace JournalTexts {

QString Face(TBlankSide face); // FaceNames::Name
QString Result(JournalEntry::Result result);
// The groups as the partial-print panel names them, or "усі" when the face printed whole.
QString Groups(const QStringList& names, TBlankSide face);
QString SeriaNumber(const QString& seria, const QString& number);
// "9", "11", or "" for none.
QString ClassNumber(const std::optional<TClassMode>& mode);
// A batch that ended early: how many faces came out of how many, and how many are still queued.
QString BatchEndedAfter(int printed, int total, int queued = 0);

} // namespace JournalTexts
