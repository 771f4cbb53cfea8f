#include "data/ClassMode.h"

namespace ClassModes {

TClassMode Switched(TClassMode mode, bool oldBlankTicked) {
    if (mode == cm9)
        return oldBlankTicked ? cm11_Old : cm11;
    return cm9;
}

TClassMode AfterOldBlankClick(TClassMode mode) {
    switch (mode) {
    case cm11:
        return cm11_Old;
    case cm11_Old:
        return cm11;
    case cm9:
        break;
    }
    return mode;
}

TClassMode ForImportedClass(int classNumber, bool oldBlankTicked, TClassMode current) {
    if (classNumber == 9)
        return cm9;
    if (classNumber == 11)
        return oldBlankTicked ? cm11_Old : cm11;
    return current;
}

int ClassNumberOf(TClassMode mode) {
    return mode == cm9 ? 9 : 11;
}

bool Is11(TClassMode mode) {
    return mode != cm9;
}

const char* NameOf(TClassMode mode) {
    switch (mode) {
    case cm9:
        return "cm9";
    case cm11:
        return "cm11";
    case cm11_Old:
        return "cm11_Old";
    }
    return "";
}

} // namespace ClassModes
