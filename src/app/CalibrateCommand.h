#pragma once

#include <QStringList>

class QTextStream;

// `marvuta calibrate IMAGE [--face spread|back] [--json] [--apply]`: the four distances of a
// scanned or photographed test sheet and the correction they give; with --apply that correction is
// stored for the face. `marvuta calibrate --test-sheet FILE.pdf [--face spread|back]`: the test
// sheet as the printer would get it, with the face's stored correction. Exit status 0 when done, 1
// when the image is refused or a file cannot be read or written (the reason on `err`), 2 for a
// usage error.
int RunCalibrateCommand(const QStringList& args, QTextStream& out, QTextStream& err);

QString CalibrateCommandUsage();
