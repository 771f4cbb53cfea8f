#include "print/PartialPrint.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QWidget>

const std::array<PrintGroupCommand, 9>& PrintGroupCommands() {
    static const std::array<PrintGroupCommand, 9> commands = {{
        {"acPrintSeriaNumb", bsSpread, QStringLiteral("Серію та № свідоцтва"),
         QStringLiteral("<b>Друкувати серію та № свідоцтва</b><br>"), &PrintGroups::SeriaNumb},
        {"acPrintFIO", bsSpread, QStringLiteral("П.І.Б."),
         QStringLiteral("<b>Друкувати прізвище, ім'я та по батькові випускника</b><br>"), &PrintGroups::FIO},
        {"acPrintSchoolName", bsSpread, QStringLiteral("Назву навч. закладу та рік закінчення"),
         QStringLiteral("<b>Друкувати назву навчального закладу та рік закнчення</b><br>"),
         &PrintGroups::SchoolName},
        {"acPrintMarks", bsSpread, QStringLiteral("Підсумкові оцінки"),
         QStringLiteral(
             "<b>Друкувати підсумкові оцінки</b><br>Друкувати підсумкові оцінки та назви предметів"),
         &PrintGroups::Marks},
        {"acPrintDPAMarks", bsSpread, QStringLiteral("Оцінки за ДПА"),
         QStringLiteral("<b>Друкувати оцінки за ДПА</b><br>Друкувати оцінки за ДПА та назви предметів"),
         &PrintGroups::DPAMarks},
        {"acPrintFacults", bsBack, QStringLiteral("Факультативи"),
         QStringLiteral("<b>Друкувати факультативи</b><br>Друкувати факультативи"), &PrintGroups::Facults},
        {"acPrintAwards", bsBack, QStringLiteral("Нагороди"),
         QStringLiteral("<b>Друкувати нагороди</b><br>Друкувати нагороди (Медаль, Похвальна грамота тощо)"),
         &PrintGroups::Awards},
        {"acPrintChief", bsBack, QStringLiteral("Прізвище керівника"),
         QStringLiteral("<b>Друкувати прізвище керівника</b><br>Друкувати прізвище керівника закладу освіти"),
         &PrintGroups::Chief},
        {"acPrintDateRegNum", bsBack, QStringLiteral("Реєстр. № та дату видачі"),
         QStringLiteral("<b>Друкувати реєстр. № та дату видачі</b><br>Друкувати реєстраційний номер та дату "
                        "видачі документа"),
         &PrintGroups::DateRegNum},
    }};
    return commands;
}

PrintGroups PrintGroupsFrom(const std::array<bool, 9>& checked) {
    PrintGroups groups;
    for (size_t i = 0; i < checked.size(); ++i)
        groups.*(PrintGroupCommands()[i].Group) = checked[i];
    return groups;
}

PrintGroups PrintGroupsFrom(std::span<QAction* const> actions) {
    std::array<bool, 9> checked{};
    for (size_t i = 0; i < checked.size(); ++i)
        checked[i] = i < actions.size() && actions[i] && actions[i]->isChecked();
    return PrintGroupsFrom(checked);
}

std::array<QAction*, 9> CreatePrintGroupActions(QObject* parent) {
    std::array<QAction*, 9> actions{};
    for (size_t i = 0; i < actions.size(); ++i) {
        const PrintGroupCommand& c = PrintGroupCommands()[i];
        auto* action = new QAction(c.CheckText, parent);
        action->setObjectName(QLatin1String(c.Name));
        action->setToolTip(c.Hint);
        action->setCheckable(true);
        // Every start prints everything; the choice is never stored.
        action->setChecked(true);
        actions[i] = action;
    }
    return actions;
}

namespace PartialPrintTexts {

QString ShowPanelCaption() {
    return QStringLiteral("Частковий друк...");
}

QString ShowPanelHint() {
    return QStringLiteral("<b>Частковий друк...</b><br><br>");
}

QString Title() {
    return QStringLiteral("Друкувати:");
}

} // namespace PartialPrintTexts

bool PartialPrintWarns(const PrintGroups& groups) {
    return !groups.AllOn();
}

void StyleShowPartialPrintButton(QWidget* button, const PrintGroups& groups) {
    if (!button)
        return;
    const bool warns = PartialPrintWarns(groups);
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
