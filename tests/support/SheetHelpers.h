#pragma once

#include "data/GradeSheet.h"


// The list index of a graduate whose DPA columns were all empty in the sheet, or -1.
inline int PupilWithoutDpa(const GradeSheet& sheet) {
    for (size_t i = 0; i < sheet.Pupils.size(); ++i)
        if (sheet.Pupils[i].bDpaWasEmpty)
            return static_cast<int>(i);
    return -1;
}
