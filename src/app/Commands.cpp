#include "app/Commands.h"

#include "print/PartialPrint.h"

#include <QAction>

#include <algorithm>
#include <cstring>

namespace {

std::vector<CommandSpec> BuildTable() {
    std::vector<CommandSpec> table = {
        {"acImportFromExcel", "Імпортувати оціночну відомість...", "Ctrl+O", false, false, true,
         "<b>Імпортувати оціночну відомість...</b><p><p>Завантаження даних випускників<br>з заповненої "
         "оціночної "
         "відомості MS Excel"},
        {"acOpenTemplate", "Створити оціночну відомість...", "Ctrl+N", false, false, true,
         "<b>Створити оціночну відомість...</b><p><p>Відкриття шаблону оціночної відомості MS Excel"},
        {"acSharedData", "Спільні дані...", "", true, false, true,
         "<b>Редагування спільних для всіх учнів даних...</b><p><p>З 2013 року назву навчального закладу "
         "необхідно "
         "вводити <b>окремо для 9-го та 11-го класів</b>:<p><p>для 9-го -- <b>у знахідному</b> "
         "відмінку<br>(закінчив "
         "<b>що?</b>)<p>для 11-го -- <b>у місцевому</b> відмінку<br>(здобув <b>у чому?</b>)<p><p>Тоді для "
         "11-х "
         "класів буде використовуватися назва у знахідному відмінку (як для 9-х класів)"},
        {"acBlankAppearance", "Показати бланк", "", true, true, true,
         "<b>Показати бланк</b><p><p>Показати або сховати сіру імітацію бланку"},
        {"acSideSwitch", "Перегорнути додаток", "", true, false, true,
         "<b>Перегорнути додаток</b><p><p>Розворот з оцінками (с. 2-3) або задня частина (с. 1-4)"},
        {"acSetClass", "Поточний клас", "", false, false, true,
         "<b>Поточний клас</b><p><p>Перемикання між 9-м та 11-м класом"},
        {"acBlankSettings", "Налаштувати макет бланку...", "", false, false, true,
         "<b>Відкриття діалогового вікна для налаштування макету бланку...</b><p><p>У цьому вікні також "
         "можна "
         "зберегти налаштування до файлу<br>або завантажити попередньо збережені налаштування"},
        {"acUndo", "Скасувати", "Ctrl+Z", false, false, false, "Скасувати останню зміну макета"},
        {"acOpenBlank", "Відкрити макет...", "", false, false, true,
         "<b>Відкрити макет...</b><p><p>Відкриття раніш збереженого макету бланка"},
        {"acSaveBlankSettings", "Зберегти зміни макету", "Ctrl+S", false, false, false,
         "<b>Зберегти зміни макету</b><p><p>Якщо необхідно зберегти зміни під іншим ім'ям,<br>виберіть в "
         "меню пункт "
         "\"Зберегти макет як...\""},
        {"acSaveBlankAs", "Зберегти макет як...", "", false, false, true,
         "<b>Зберегти макет як...</b><p><p>Вибір розташування та імені файла<br>для збереження змін макету"},
        {"acRestoreDefaultBlank", "Відновити налаштування макету за замовчуванням", "", false, false, false,
         "Відновити налаштування макету за замовчуванням"},
        {"acFonts", "Шрифти...", "", false, false, true,
         "<b>Налаштування шрифтів...</b><p><p>Крім отримання бажаного зовнішнього вигляду,<br>це може бути "
         "корисно, "
         "якщо, наприклад,<br>дуже довга назва навчального закладу<br>не вміщується до бланку."},
        {"acPrint", "Друк на поточний принтер", "Ctrl+P", false, false, false,
         "<b>Виведення <u>на поточний</u> принтер</b><p><p>На принтер буде выведено<br><u>показану на даний "
         "момент "
         "сторінку</u><br>з даними виділеного зліва випускника"},
        {"acSelectPrinter", "Друк із вибором принтера...", "Ctrl+Alt+P", false, false, false,
         "<b>Друк після діалогу вибору принтера</b>"},
        {"acShowPartialPrintPanel", "Частковий друк...", "", true, false, true,
         "<b>Частковий друк...</b><br><br>"},
        {"acAdaptToPrinter", "Підлаштування до принтера...", "", true, false, true,
         "<b>Підлаштування до принтера</b><p><p>Коригування похибок принтера<br>за допомогою роздрукування "
         "тестової "
         "розмітки"},
        {"acHelp", "Допомога...", "F1", false, false, true,
         "<b>Довідка в Інтернеті...</b><p><p>Перехід до довідкового розділу<br>на сайті програми."},
        {"acCheckUpdate", "Перевірити доступні оновлення зараз...", "", false, false, true,
         "Перевірити наявність нової версії зараз!<p>Необхідно підключення до Інтернету"},
        {"acShowAbout", "Про програму...", "", false, false, true, "Про програму..."},
        {"ac2RowsAvg", "Середній бал у два рядка", "", true, false, true, "Середній бал у два рядка"},
        {"acShowDpaFreeGenderEnding", "Друкувати закінчення за статтю, коли звільнено від ДПА", "", true,
         true, true, "Друкувати закінчення за статтю, коли звільнено від ДПА"},
        {"acShowMedalGenderEnding", "Друкувати закінчення за статтю, коли є дані про нагородження", "", true,
         true, true, "Друкувати закінчення за статтю, коли є дані про нагородження"},
    };
    // The print groups' toggles follow the partial-print command, captioned where the panel is.
    auto at = std::find_if(table.begin(), table.end(), [](const CommandSpec& c) {
        return std::strcmp(c.name, "acShowPartialPrintPanel") == 0;
    });
    for (const PrintGroupCommand& group : PrintGroupCommands())
        at = table.insert(at + 1, CommandSpec{group.Name, group.CheckText, "", true, true, true, group.Hint});
    return table;
}

} // namespace

const std::vector<CommandSpec>& CommandTable() {
    static const std::vector<CommandSpec> table = BuildTable();
    return table;
}

QString HintToToolTip(const QString& hint) {
    return QStringLiteral("<qt>") + hint + QStringLiteral("</qt>");
}

QHash<QString, QAction*> CreateCommands(QObject* owner) {
    QHash<QString, QAction*> commands;
    for (const auto& entry : CommandTable()) {
        auto* action = new QAction(QString::fromUtf8(entry.caption), owner);
        const QString name = QString::fromUtf8(entry.name);
        action->setObjectName(name);
        if (*entry.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checkedAtStart);
        action->setEnabled(entry.enabledAtStart);
        action->setToolTip(HintToToolTip(QString::fromUtf8(entry.hint)));
        commands.insert(name, action);
    }
    return commands;
}
