#pragma once

#include <QString>

// Which queue the window's jobs go to. With no default queue the print toolkit takes the first
// queue it lists; blanks sent there unasked would come out on a printer nobody chose, so until the
// user chooses one, a job asks first.
class PrinterChoice {
public:
    // The toolkit's printer as it was made (`native`: a system queue, not a file) and the system's
    // default queue, empty when there is none.
    void made(const QString& printerName, bool native, const QString& systemDefault);
    // The user chose a printer in the printer dialog.
    void chosen() { guessed_.clear(); }
    // Whether a job onto `printerName` must first have the user choose.
    bool mustChoose(const QString& printerName) const;

    // The current printer as the window shows it: its queue, the file it writes, or none chosen.
    QString shown(const QString& printerName, const QString& outputFile) const;

private:
    QString guessed_;
};
