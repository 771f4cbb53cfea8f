#pragma once

#include "journal/JournalEntry.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct SharedSchoolData;

// One supplement in the register: a graduate whose sheet carries both faces, neither written off.
struct RegisterRow {
    int number = 0; // running number through the register
    QString RegNum;
    QString FIO;
    QString SeriaNumber;
    QDate issueDate;
    std::optional<TClassMode> mode;
    QString note; // a half-printed one: which face is on the sheet
};

// One section of the register: the supplements of one class (one type of document).
struct RegisterSection {
    QString title;
    std::vector<RegisterRow> rows;
};

// The register as the school keeps it: the 9th class, then the 11th, then prints that do not say
// their class (journals written before the class was recorded), each in registration-number order
// ("9" before "10"). A graduate with only one face printed is not issued: listed apart, unnumbered.
struct RegisterBook {
    std::vector<RegisterSection> sections;
    std::vector<RegisterRow> halfPrinted;
    int issued() const;
};
RegisterBook RegisterOf(const std::vector<JournalEntry>& entries);

// One blank written off: a sheet, whatever faces were printed on it, in the order they were marked.
struct SpoiledRow {
    QDate date;
    QString FIO;
    QString RegNum;
    QString SeriaNumber;
    std::optional<TClassMode> mode;
    QString faces; // what had been printed on it, in words
    QString note;
};
std::vector<SpoiledRow> SpoiledRows(const std::vector<JournalEntry>& entries);

// Registration numbers compared as a person sorts them: by the leading number's value, then as text.
bool RegNumLess(const QString& a, const QString& b);

// The name the documents carry: the school's name as typed for the 9th class, else for the 11th.
QString SchoolNameForDocuments(const SharedSchoolData& shared);

// What heads both documents.
struct DocumentHeading {
    QString school;
    QString year; // four digits
    QString head; // the head of school, as the shared data name them
};
DocumentHeading HeadingOf(const SharedSchoolData& shared, const QString& year);

// What the act says besides its rows: typed by the user, the commission remembered between acts.
struct ActDetails {
    QString number;
    QDate date;
    QString chair;
    QStringList members;
    QString destruction; // how the blanks were destroyed, e.g. "спалення"
};

// The names of a line typed as "Name, Name, ...", each simplified, empty ones dropped.
QStringList SplitNames(const QString& typed);

// The register and the act as PDF, A4 portrait, pages numbered, written whole or not at all.
bool WriteRegisterPdf(const QString& path, const RegisterBook& book, const DocumentHeading& heading,
                      QString* error);
bool WriteSpoiledActPdf(const QString& path, const std::vector<SpoiledRow>& rows,
                        const DocumentHeading& heading, const ActDetails& act, QString* error);
// The register as an .xlsx workbook of one sheet laid out as the PDF: real dates, borders, the column
// heads repeated on every printed page, fitted to the page's width.
bool WriteRegisterWorkbook(const QString& path, const RegisterBook& book, const DocumentHeading& heading,
                           QString* error);

// A whole number in Ukrainian words, nominative, masculine ("двадцять один") or feminine
// ("двадцять одна"); 0 to 999 999 999.
QString NumberInWords(qint64 n, bool feminine = false);
// The form of a noun after the number: 1 "бланк", 2-4 "бланки", 5-20 "бланків", by the last digits.
QString PluralForm(qint64 n, const QString& one, const QString& few, const QString& many);

namespace JournalTexts {
QString RegisterTitle();
QString SpoiledActTitle();
QStringList RegisterHeader();
QStringList SpoiledHeader();
// "9 клас — додатки до свідоцтва про базову середню освіту"
QString SectionTitle(const std::optional<TClassMode>& mode);
// "бланк додатка до атестата про повну загальну середню освіту"
QString BlankType(const std::optional<TClassMode>& mode);
QString HalfPrintedTitle();
// "3 (три) бланки"
QString BlankCount(int n);
} // namespace JournalTexts
