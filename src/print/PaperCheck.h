#pragma once

#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPrinter;

// The paper sizes a printer offers, in millimetres, each as its driver lists it.
struct PrinterPapers {
    std::vector<QSizeF> sizes;
    bool custom = false; // takes sizes of the user's own between the two bounds
    QSizeF customMin;
    QSizeF customMax;
};

// Whether `papers` holds the blank's paper: pageWidthMm × pageHeightMm turned to landscape, that is
// a sheet pageHeightMm wide and pageWidthMm long, either way round, within a millimetre.
bool TakesPaper(const PrinterPapers& papers, int pageWidthMm, int pageHeightMm);

namespace PaperTexts {
QString NotTaken(const QString& printer, int pageWidthMm, int pageHeightMm);
}

// The message when the printer (a system queue) cannot take the blank's paper, judged by the
// toolkit's list of its sizes and, under CUPS, also by the destination's own media list; a printer
// that does not take it would have the spooler put the page on another paper, every item shifted.
// Nothing for a PDF printer.
std::optional<QString> PaperProblem(const QPrinter& printer, int pageWidthMm, int pageHeightMm);
