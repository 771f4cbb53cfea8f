#pragma once

class QPrinter;
class QWidget;

// The system's printer dialog, behind an interface so tests never wait on it.
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    // Shows the dialog over `printer`; true when the user chose, and the choice is then the printer's.
    virtual bool choose(QWidget* parent, QPrinter& printer) = 0;
};
