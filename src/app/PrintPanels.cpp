/*
 * Builds the partial-print and printer-adaptation panels as children of the window and ties each
 * to its checkable command. Toggling a command on sizes, places and raises its panel, and toggling
 * it off hides the panel. A selection change in the partial-print panel restyles the ribbon button
 * from the session's group options.
 */
#include "app/PrintPanels.h"

#include "app/Commands.h"
#include "gui/AdaptToPrinterPanel.h"
#include "gui/PartialPrintPanel.h"
#include "print/PartialPrint.h"
#include "session/SessionModel.h"

#include <QAction>
#include <QToolButton>

PrintPanels::PrintPanels(SessionModel& session, const Commands& commands, QWidget& window,
                         QWidget& alignedWith, QToolButton& partialButton)
    : QObject(&window) {
    const auto command = [&commands](Command c) { return commands[c]; };
    partial_ = new PartialPrintPanel(commands.groups(), command(Command::ShowPartialPrintPanel), &window);
    adapt_ = new AdaptToPrinterPanel(session, command(Command::AdaptToPrinter), &window);
    // Makes a toggled handler for one panel: `left` turns the window's width and the panel's width
    // into the panel's x, and y is always the top of `alignedWith` in window coordinates.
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
    connect(command(Command::ShowPartialPrintPanel), &QAction::toggled, partial_,
            opener(partial_, [](int width, int panel) { return width - panel - 250; }));
    connect(partial_, &PartialPrintPanel::selectionChanged, this, [&partialButton, &session] {
        StyleShowPartialPrintButton(&partialButton, session.options().Groups);
    });
    adapt_->hide();
    // Connected before the opener on the same signal, so Qt runs it first and the panel is
    // prepared before adjustSize measures it.
    connect(command(Command::AdaptToPrinter), &QAction::toggled, adapt_, [this](bool open) {
        if (open)
            adapt_->prepareToShow();
    });
    connect(command(Command::AdaptToPrinter), &QAction::toggled, adapt_,
            opener(adapt_, [](int width, int panel) { return width / 2 - panel / 2; }));
}
