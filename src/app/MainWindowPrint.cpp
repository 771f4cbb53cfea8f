// The printing side of the main window: what PrintCommands needs of it. The commands and the
// journal are PrintCommands'; the jobs live in the print layer.
#include "app/MainWindow.h"

#include "app/PrintCommands.h"
#include "app/StatusStrip.h"
#include "print/PrinterChooser.h"

#include <QPrinter>
#include <QPrinterInfo>

// The real default-printer lookup is installed before PrintCommands is built. PrintCommands
// receives a lambda that calls the member at each use, so a test that replaces
// SystemDefaultPrinter later is still heard. Every part passed here is dereferenced, so the
// session, document, preview, wait panel, busy guard, status strip, pupil list and menus must
// already exist.
void TMainF::createPrinting() {
    SystemDefaultPrinter = [] { return QPrinterInfo::defaultPrinterName(); };
    print_ = new PrintCommands(*this, PrintCommandsParts{
                                          .prompts = prompts_,
                                          .session = *session_,
                                          .document = *document_,
                                          .preview = *preview_,
                                          .waitPanel = *waitPanel_,
                                          .busy = *busy_,
                                          .stopRequested = StopRequested,
                                          .status = *status_,
                                          .printerLabel = *menus_.printer,
                                          .pupils = *lbPupils_,
                                          .partialPrintButton = *menus_.partialPrint,
                                          .commands = commands_,
                                          .systemDefaultPrinter = [this] { return SystemDefaultPrinter(); },
                                          .notice =
                                              [this](const QString& notice) {
                                                  // A notice raised before the window shows is only
                                                  // queued; showNotices, which empties the queue as it
                                                  // speaks, says it later.
                                                  notices_ << notice;
                                                  if (isVisible())
                                                      showNotices();
                                              },
                                      });
}

// This method and the ones below only forward to PrintCommands, so each needs createPrinting to
// have run first.
QPrinter& TMainF::Printer() {
    return print_->printer();
}

void TMainF::UsePrinter(const QString& name) {
    print_->usePrinter(name);
}

void TMainF::SetPrinterChooser(std::unique_ptr<PrinterChooser> chooser) {
    print_->setChooser(std::move(chooser));
}

void TMainF::PrintSelected() {
    print_->printSelected();
}

void TMainF::PrintSelectedToPdf() {
    print_->printSelectedToPdf();
}

void TMainF::PrintAll(bool toPdf) {
    print_->printAll(toPdf);
}
