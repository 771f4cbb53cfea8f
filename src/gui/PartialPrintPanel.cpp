#include "gui/PartialPrintPanel.h"

#include "print/PartialPrint.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PartialPrintPanel::PartialPrintPanel(std::span<QAction* const> groupActions, QAction* showAction,
                                     QWidget* parent)
    : QFrame(parent), showAction_(showAction) {
    setObjectName(QStringLiteral("PartialPrintPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(PartialPrintTexts::Title(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    for (size_t i = 0; i < boxes_.size(); ++i) {
        const PrintGroupCommand& command = PrintGroupCommands()[i];
        QAction* action = i < groupActions.size() ? groupActions[i] : nullptr;
        actions_[i] = action;
        if (i > 0 && command.Side != PrintGroupCommands()[i - 1].Side) {
            auto* separator = new QFrame(this);
            separator->setFrameShape(QFrame::HLine);
            separator->setFrameShadow(QFrame::Sunken);
            layout->addWidget(separator);
        }
        auto* box = new QCheckBox(QString::fromUtf8(command.CheckText), this);
        box->setObjectName(QStringLiteral("cb") + QLatin1String(command.Name).mid(2));
        box->setToolTip(QString::fromUtf8(command.Hint));
        boxes_[i] = box;
        layout->addWidget(box);
        if (!action)
            continue;
        box->setChecked(action->isChecked());
        connect(box, &QCheckBox::clicked, action, [action, box] {
            // The box has toggled itself; the command follows and fires its own handler.
            if (action->isChecked() != box->isChecked())
                action->trigger();
        });
        connect(action, &QAction::toggled, box, &QCheckBox::setChecked);
        connect(action, &QAction::triggered, this, &PartialPrintPanel::selectionChanged);
    }

    const auto addButton = [&](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
        return button;
    };
    connect(addButton("btnPrintAll", QStringLiteral("Відмітити всі")), &QPushButton::clicked, this,
            &PartialPrintPanel::checkAll);
    connect(addButton("btnPrintNothing", QStringLiteral("Зняти всі")), &QPushButton::clicked, this,
            &PartialPrintPanel::uncheckAll);
    connect(addButton("btnPrintInvert", QStringLiteral("Інвертувати вибір")), &QPushButton::clicked, this,
            &PartialPrintPanel::invert);
    connect(addButton("btnHidePartialPrintPanel", QStringLiteral("Закрити")), &QPushButton::clicked, this,
            [this] {
                if (showAction_)
                    showAction_->trigger();
                else
                    hide();
            });
}

template <typename F> void PartialPrintPanel::setEach(F newState) {
    for (QAction* action : actions_)
        if (action)
            action->setChecked(newState(action->isChecked()));
    Q_EMIT selectionChanged();
}

void PartialPrintPanel::checkAll() {
    setEach([](bool) { return true; });
}

void PartialPrintPanel::uncheckAll() {
    setEach([](bool) { return false; });
}

void PartialPrintPanel::invert() {
    setEach([](bool checked) { return !checked; });
}

void StyleShowPartialPrintButton(QWidget* button, const PrintGroups& groups) {
    if (!button)
        return;
    const bool warns = !groups.AllOn();
    QFont font = button->font();
    font.setBold(warns);
    button->setFont(font);
    QPalette palette = button->palette();
    const QColor colour =
        warns ? QColor(255, 0, 0) : QApplication::palette(button).color(QPalette::WindowText);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    button->setPalette(palette);
}
