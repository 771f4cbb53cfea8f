#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// One graduate as read from the grade sheet. Every text holds exactly what the cell held; only
// IsFemale is derived.
struct TPupil {
    QString FIO;
    bool IsFemale = false;
    QString Seria;
    QString Number;
    QString RegNum;
    QStringList Marks;
    qint32 SubjCount = 0;
    QStringList DPA;
    bool bDpaWasEmpty = true;
    QString Average12;
    QString Average200;
    std::array<QString, 5> Facults;
    QString Get;
    QString Medal;
    QString Award;
};

// The gender cell gives a girl exactly when it holds the letter "ж" in either case. Blanks around
// the letter are ignored: a stray space must not turn a girl into a boy on a state document.
bool IsFemaleGenderCell(const QString& cell);

// The gender cell counts as missing when nothing but blanks is in it.
bool IsGenderCellEmpty(const QString& cell);
