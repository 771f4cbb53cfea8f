#pragma once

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
struct JournalEntry {
    enum class Kind { Print, Spoiled };
    // Handed: given to a system whose spooler cannot be followed, or left in a queue the user stopped
    // waiting for; the blank most likely comes out, so the face counts as printed.
    enum class Result { Printed, Failed, Stopped, Handed };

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
    QString spoils; // Spoiled: the id of the print entry written off
    QString note;   // Spoiled: the user's note

    bool countsAsPrinted() const {
        return kind == Kind::Print && (result == Result::Printed || result == Result::Handed);
    }
};

// A record's text. Fields are keyed, so a later version can add some that this one skips.
QString EncodeEntry(const JournalEntry& entry);
// nullopt for a text that is no entry.
std::optional<JournalEntry> DecodeEntry(QStringView text);
// The entry for `journal show --json`.
QJsonObject EntryJson(const JournalEntry& entry);

// A fresh id for a new entry.
QString NewEntryId();

// The command names of the face's groups that `groups` prints.
QStringList PrintedGroupNames(const PrintGroups& groups, TBlankSide face);

namespace JournalTexts {

QString Face(TBlankSide face); // "розворот" / "зворот"
QString Result(JournalEntry::Result result);
// The groups as the partial-print panel names them, or "усі" when the face printed whole.
QString Groups(const QStringList& names, TBlankSide face);
QString SeriaNumber(const QString& seria, const QString& number);

} // namespace JournalTexts
