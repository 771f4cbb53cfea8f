#include "render/FaceNames.h"

namespace FaceNames {

QString Name(TBlankSide side) {
    return side == bsBack ? QStringLiteral("задня частина") : QStringLiteral("розворот");
}

QString Plural(TBlankSide side) {
    return side == bsBack ? QStringLiteral("задні частини") : QStringLiteral("розвороти");
}

} // namespace FaceNames
