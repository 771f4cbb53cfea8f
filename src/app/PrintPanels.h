#pragma once

#include <QObject>

#include <functional>

class AdaptToPrinterPanel;
class PartialPrintPanel;
class QAction;
class QWidget;
class SessionModel;

// The two floating print panels, each opened and closed by its command: the partial print's
// groups (its ribbon button marked while some are off) and the printer adaptation, which works on
// the session's correction and asks for a test sheet on paper or in a PDF.
class PrintPanels : public QObject {
    Q_OBJECT

public:
    // Panels open level with `alignedWith`; `command` finds a command by name.
    PrintPanels(SessionModel& session, const std::function<QAction*(const QString&)>& command,
                QWidget& window, QWidget& alignedWith);

    AdaptToPrinterPanel* adapt() const { return adapt_; }

private:
    PartialPrintPanel* partial_ = nullptr;
    AdaptToPrinterPanel* adapt_ = nullptr;
};
