#include "app/PrintPanels.h"

#include "gui/AdaptToPrinterPanel.h"
#include "gui/PartialPrintPanel.h"
#include "print/PartialPrint.h"
#include "session/SessionModel.h"

#include <QAction>
#include <QToolButton>

PrintPanels::PrintPanels(SessionModel& session, const std::function<QAction*(const QString&)>& command,
                         QWidget& window, QWidget& alignedWith)
    : QObject(&window) {
    std::array<QAction*, 9> groups{};
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i] = command(QString::fromLatin1(PrintGroupCommands()[i].Name));
    partial_ = new PartialPrintPanel(groups, command(QStringLiteral("acShowPartialPrintPanel")), &window);
    adapt_ = new AdaptToPrinterPanel(session, command(QStringLiteral("acAdaptToPrinter")), &window);
    const auto opener = [&window, &alignedWith](QWidget* panel, auto left) {
        return [&window, &alignedWith, panel, left](bool open) {
            if (open) {
                panel->adjustSize();
                panel->move(left(window.width(), panel->width()), alignedWith.mapTo(&window, QPoint()).y());
                panel->raise();
            }
            panel->setVisible(open);
        };
    };
    partial_->hide();
    connect(command(QStringLiteral("acShowPartialPrintPanel")), &QAction::toggled, partial_,
            opener(partial_, [](int width, int panel) { return width - panel - 250; }));
    connect(partial_, &PartialPrintPanel::selectionChanged, this, [&window, &session] {
        StyleShowPartialPrintButton(
            window.findChild<QToolButton*>(QStringLiteral("btnShowPartialPrintPanel")),
            session.options().Groups);
    });
    adapt_->hide();
    connect(command(QStringLiteral("acAdaptToPrinter")), &QAction::toggled, adapt_, [this](bool open) {
        if (open)
            adapt_->prepareToShow();
    });
    connect(command(QStringLiteral("acAdaptToPrinter")), &QAction::toggled, adapt_,
            opener(adapt_, [](int width, int panel) { return width / 2 - panel / 2; }));
}
