#pragma once

#include <QString>

// This build's version as the update descriptor writes versions: the year of the program's title,
// a hyphen and four numbers ("2023-11.1.0.0").
QString OwnVersion();

// The version without its year, as the about box shows it ("11.1.0.0").
QString ShownVersion(const QString& version);

// Whether `candidate` is a later version than `own`. The year and every number compare as
// numbers, a missing number counting as 0, so 2023-11.10 is later than 2023-11.9 and 2023-9 is
// earlier than 2023-11. A version with a part that is not all ASCII digits (a letter, a digit of
// another script, an empty part) is never later, and neither is an empty candidate.
bool IsNewerVersion(const QString& candidate, const QString& own);
