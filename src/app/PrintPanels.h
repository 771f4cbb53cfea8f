#pragma once

#include <QObject>

class AdaptToPrinterPanel;
class Commands;
class PartialPrintPanel;
class QToolButton;
class QWidget;
class SessionModel;

// The two floating print panels, each opened and closed by its command: the partial print's
// groups (its ribbon button marked while some are off) and the printer adaptation, which works on
// the session's correction and asks for a test sheet on paper or in a PDF.
class PrintPanels : public QObject {
    Q_OBJECT

public:
    // Panels open level with `alignedWith`; the partial print's ribbon button is `partialButton`.
    PrintPanels(SessionModel& session, const Commands& commands, QWidget& window, QWidget& alignedWith,
                QToolButton& partialButton);

    AdaptToPrinterPanel* adapt() const { return adapt_; }

private:
    PartialPrintPanel* partial_ = nullptr;
    AdaptToPrinterPanel* adapt_ = nullptr;
};
