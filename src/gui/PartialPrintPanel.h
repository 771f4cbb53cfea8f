#pragma once

#include "render/SupplementDrawing.h"

#include <QFrame>

#include <array>
#include <span>

class QAction;
class QCheckBox;
class QPushButton;

// The floating panel of the nine print groups. Each check box is bound to the window's command:
// clicking it triggers the command, and the command's state shows in the box. The window runs
// PartialPrintExecute on selectionChanged, which fires once per click, per command triggered
// elsewhere, and per button.
class PartialPrintPanel : public QFrame {
    Q_OBJECT

public:
    // `groupActions`: the nine commands in PrintGroupCommands' order. `showAction`:
    // acShowPartialPrintPanel, which "Закрити" executes (the panel only hides itself without it).
    PartialPrintPanel(std::span<QAction* const> groupActions, QAction* showAction, QWidget* parent = nullptr);

    QCheckBox* checkBox(int index) const { return boxes_.at(size_t(index)); }

    // "Відмітити всі", "Зняти всі", "Інвертувати вибір".
    void checkAll();
    void uncheckAll();
    void invert();

Q_SIGNALS:
    void selectionChanged();

private:
    template <typename F> void setEach(F newState);

    std::array<QAction*, 9> actions_{};
    std::array<QCheckBox*, 9> boxes_{};
    QAction* showAction_ = nullptr;
};

// btnShowPartialPrintPanel's caption warns while any group is off, so a partial print is never
// started by mistake: red RGB(255, 0, 0) and bold then, the normal window-text colour and regular
// otherwise.
void StyleShowPartialPrintButton(QWidget* button, const PrintGroups& groups);
