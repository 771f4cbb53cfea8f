#pragma once

#include "data/Pupil.h"

#include <QStringList>

#include <vector>

// Everything one import yields. The session holds one and swaps in the next import's whole, so a
// failed import leaves the previous sheet untouched.
struct GradeSheet {
    std::vector<TPupil> Pupils;
    QStringList Subjects;
    QStringList DpaSubjects;
    bool HasDpaSubjects = false;
};
