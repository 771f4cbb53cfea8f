#pragma once

#include "journal/JournalEntry.h"

#include <QDate>
#include <QString>

#include <vector>

struct SharedSchoolData;

// One supplement issued: a graduate with a face printed that was not written off.
struct RegisterRow {
    QString RegNum;
    QString FIO;
    QString SeriaNumber;
    QDate issueDate;
};
// In registration-number order, numbers by their value ("9" before "10"); one row per graduate.
std::vector<RegisterRow> RegisterRows(const std::vector<JournalEntry>& entries);

// One blank written off, in the order they were marked.
struct SpoiledRow {
    QDate date;
    QString FIO;
    TBlankSide face = bsSpread;
    QString SeriaNumber;
    QString note;
};
std::vector<SpoiledRow> SpoiledRows(const std::vector<JournalEntry>& entries);

// Registration numbers compared as a person sorts them: by the leading number's value, then as text.
bool RegNumLess(const QString& a, const QString& b);

// The name the documents carry: the school's name as typed for the 9th class, else for the 11th.
QString SchoolNameForDocuments(const SharedSchoolData& shared);

// The register and the act as PDF, A4 portrait, written whole or not at all.
bool WriteRegisterPdf(const QString& path, const std::vector<RegisterRow>& rows, const QString& school,
                      const QString& year, QString* error);
bool WriteSpoiledActPdf(const QString& path, const std::vector<SpoiledRow>& rows, const QString& school,
                        const QString& year, QString* error);
// The register as an .xlsx workbook of one sheet: a title row, a header row, then the rows.
bool WriteRegisterWorkbook(const QString& path, const std::vector<RegisterRow>& rows, const QString& school,
                           QString* error);

namespace JournalTexts {
QString RegisterTitle();
QString SpoiledActTitle();
QStringList RegisterHeader();
QStringList SpoiledHeader();
} // namespace JournalTexts
