/*
 * Two checks on a grade sheet row's gender cell.
 */
#include "data/Pupil.h"

bool IsFemaleGenderCell(const QString& cell) {
    return cell.trimmed().toLower() == QStringLiteral("ж");
}

bool IsGenderCellEmpty(const QString& cell) {
    return cell.trimmed().isEmpty();
}
