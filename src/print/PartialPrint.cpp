/*
 * Holds the one table of the nine print-group toggles, each tying an action name and face to its
 * caption, its hint and the PrintGroups flag it switches. It also holds the partial-print panel's
 * title.
 */
#include "print/PartialPrint.h"

const std::array<PrintGroupCommand, 9>& PrintGroupCommands() {
    // A function-local static, built on the first call and returned by reference, so every caller
    // sees the same entries in the same order: the five spread groups, then the four back groups.
    static const std::array<PrintGroupCommand, 9> commands = {{
        {"acPrintSeriaNumb", bsSpread, "Серію та № свідоцтва", "<b>Друкувати серію та № свідоцтва</b><br>",
         &PrintGroups::SeriaNumb},
        {"acPrintFIO", bsSpread, "П.І.Б.", "<b>Друкувати прізвище, ім'я та по батькові випускника</b><br>",
         &PrintGroups::FIO},
        {"acPrintSchoolName", bsSpread, "Назву навч. закладу та рік закінчення",
         "<b>Друкувати назву навчального закладу та рік закінчення</b><br>", &PrintGroups::SchoolName},
        {"acPrintMarks", bsSpread, "Підсумкові оцінки",
         "<b>Друкувати підсумкові оцінки</b><br>Друкувати підсумкові оцінки та назви предметів",
         &PrintGroups::Marks},
        {"acPrintDPAMarks", bsSpread, "Оцінки за ДПА",
         "<b>Друкувати оцінки за ДПА</b><br>Друкувати оцінки за ДПА та назви предметів",
         &PrintGroups::DPAMarks},
        {"acPrintFacults", bsBack, "Факультативи", "<b>Друкувати факультативи</b><br>Друкувати факультативи",
         &PrintGroups::Facults},
        {"acPrintAwards", bsBack, "Нагороди",
         "<b>Друкувати нагороди</b><br>Друкувати нагороди (Медаль, Похвальна грамота тощо)",
         &PrintGroups::Awards},
        {"acPrintChief", bsBack, "Прізвище керівника",
         "<b>Друкувати прізвище керівника</b><br>Друкувати прізвище керівника закладу освіти",
         &PrintGroups::Chief},
        {"acPrintDateRegNum", bsBack, "Реєстр. № та дату видачі",
         "<b>Друкувати реєстр. № та дату видачі</b><br>Друкувати реєстраційний номер та дату "
         "видачі документа",
         &PrintGroups::DateRegNum},
    }};
    return commands;
}

namespace PartialPrintTexts {

QString Title() {
    return QStringLiteral("Друкувати:");
}

} // namespace PartialPrintTexts
