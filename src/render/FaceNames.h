#pragma once

#include "render/SupplementDrawing.h"

#include <QString>

// The one name of each face of the supplement wherever the program speaks of it in its own words:
// the window, its questions and status, the journal and its documents, the command line. The
// captions the blank's own layout gives ("Задня частина", "с. 1-4") agree with it.
namespace FaceNames {
// "розворот" / "задня частина"
QString Name(TBlankSide side);
// "розвороти" / "задні частини"
QString Plural(TBlankSide side);
} // namespace FaceNames
