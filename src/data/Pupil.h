#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// One graduate as read from the grade sheet. Every text holds exactly what the cell held; only
// IsFemale is derived.
struct TPupil {
    QString FIO;           // the full name (surname, name, patronymic), also the graduate's entry in the list
    bool IsFemale = false; // the gender cell holds "ж"; chooses the gender endings of the wording
    QString Seria;         // the certificate's series
    QString Number;        // the certificate's number
    QString RegNum;        // the registration number, printed on the back beside the issue date
    QStringList Marks;     // the final marks, one per GradeSheet::Subjects entry, empty where none
    qint32 SubjCount = 0;  // how many of Marks are not empty
    // The state final attestation's marks, one per GradeSheet::DpaSubjects entry; empty when the
    // row had none. For such a graduate the user may type them on the preview.
    QStringList DPA;
    // Every DPA cell of the row was empty at import: DPA, if any, came from the user's typing.
    bool bDpaWasEmpty = true;
    QString Average12;              // the average mark on the 12-point scale, as the cell's text
    QString Average200;             // the same average on the 200-point scale
    std::array<QString, 5> Facults; // the elective courses of the back, a slot empty without one
    // The distinction statement of the back: in the 9th class what was received ("...одержав"),
    // in the 11th the achievement of "За ______ досягнення"; each class has its own column.
    QString Get;
    QString Medal; // the medal of the 11th class's back
    // The subjects named for the letter of commendation; "*" separates the printed rows.
    QString Award;
};

// The gender cell gives a girl exactly when it holds the letter "ж" in either case. Blanks around
// the letter are ignored: a stray space must not turn a girl into a boy on a state document.
bool IsFemaleGenderCell(const QString& cell);

// The gender cell counts as missing when nothing but blanks is in it.
bool IsGenderCellEmpty(const QString& cell);
