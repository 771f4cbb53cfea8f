#include "app/Commands.h"

#include "print/PartialPrint.h"

#include <QAction>

#include <algorithm>
#include <cstring>

namespace {

std::vector<CommandSpec> BuildTable() {
    std::vector<CommandSpec> table = {
        {.name = "acImportFromExcel",
         .caption = "Імпортувати оціночну відомість...",
         .shortcut = "Ctrl+O",
         .hint = "<b>Імпортувати оціночну відомість...</b><p><p>Завантаження даних випускників<br>з "
                 "заповненої оціночної відомості MS Excel"},
        {.name = "acOpenTemplate",
         .caption = "Створити оціночну відомість...",
         .shortcut = "Ctrl+N",
         .hint = "<b>Створити оціночну відомість...</b><p><p>Відкриття шаблону оціночної відомості MS Excel"},
        {.name = "acSharedData",
         .caption = "Спільні дані...",
         .checkable = true,
         .hint = "<b>Редагування спільних для всіх учнів даних...</b><p><p>З 2013 року назву навчального "
                 "закладу необхідно вводити <b>окремо для 9-го та 11-го класів</b>:<p><p>для 9-го -- <b>у "
                 "знахідному</b> відмінку<br>(закінчив <b>що?</b>)<p>для 11-го -- <b>у місцевому</b> "
                 "відмінку<br>(здобув <b>у чому?</b>)<p><p>Тоді для 11-х класів буде використовуватися назва "
                 "у знахідному відмінку (як для 9-х класів)"},
        {.name = "acBlankAppearance",
         .caption = "Показати бланк",
         .checkable = true,
         .checkedAtStart = true,
         .hint = "<b>Показати бланк</b><p><p>Показати або сховати сіру імітацію бланку"},
        {.name = "acSideSwitch",
         .caption = "Перегорнути додаток",
         .checkable = true,
         .hint = "<b>Перегорнути додаток</b><p><p>Розворот з оцінками (с. 2-3) або задня частина (с. 1-4)"},
        {.name = "acSetClass",
         .caption = "Поточний клас",
         .hint = "<b>Поточний клас</b><p><p>Перемикання між 9-м та 11-м класом"},
        {.name = "acBlankSettings",
         .caption = "Налаштувати макет бланку...",
         .hint =
             "<b>Відкриття діалогового вікна для налаштування макету бланку...</b><p><p>У цьому вікні також "
             "можна зберегти налаштування до файлу<br>або завантажити попередньо збережені налаштування"},
        {.name = "acUndo",
         .caption = "Скасувати",
         .shortcut = "Ctrl+Z",
         .enabledAtStart = false,
         .hint = "Скасувати останню зміну макета"},
        {.name = "acOpenBlank",
         .caption = "Відкрити макет...",
         .hint = "<b>Відкрити макет...</b><p><p>Відкриття раніш збереженого макету бланка"},
        {.name = "acSaveBlankSettings",
         .caption = "Зберегти зміни макету",
         .shortcut = "Ctrl+S",
         .enabledAtStart = false,
         .hint = "<b>Зберегти зміни макету</b><p><p>Якщо необхідно зберегти зміни під іншим "
                 "ім'ям,<br>виберіть в меню пункт \"Зберегти макет як...\""},
        {.name = "acSaveBlankAs",
         .caption = "Зберегти макет як...",
         .hint = "<b>Зберегти макет як...</b><p><p>Вибір розташування та імені файла<br>для збереження змін "
                 "макету"},
        {.name = "acRestoreDefaultBlank",
         .caption = "Відновити налаштування макету за замовчуванням",
         .enabledAtStart = false,
         .hint = "Відновити налаштування макету за замовчуванням"},
        {.name = "acFonts",
         .caption = "Шрифти...",
         .hint = "<b>Налаштування шрифтів...</b><p><p>Крім отримання бажаного зовнішнього вигляду,<br>це "
                 "може бути корисно, якщо, наприклад,<br>дуже довга назва навчального закладу<br>не "
                 "вміщується до бланку."},
        {.name = "acPrint",
         .caption = "Друк на поточний принтер",
         .shortcut = "Ctrl+P",
         .enabledAtStart = false,
         .hint = "<b>Виведення <u>на поточний</u> принтер</b><p><p>На принтер буде выведено<br><u>показану "
                 "на даний момент сторінку</u><br>з даними виділеного зліва випускника"},
        {.name = "acSelectPrinter",
         .caption = "Друк із вибором принтера...",
         .shortcut = "Ctrl+Alt+P",
         .enabledAtStart = false,
         .hint = "<b>Друк після діалогу вибору принтера</b>"},
        {.name = "acShowPartialPrintPanel",
         .caption = "Частковий друк...",
         .checkable = true,
         .hint = "<b>Частковий друк...</b><br><br>"},
        {.name = "acAdaptToPrinter",
         .caption = "Підлаштування до принтера...",
         .checkable = true,
         .hint = "<b>Підлаштування до принтера</b><p><p>Коригування похибок принтера<br>за допомогою "
                 "роздрукування тестової розмітки"},
        {.name = "acHelp",
         .caption = "Допомога...",
         .shortcut = "F1",
         .hint = "<b>Довідка в Інтернеті...</b><p><p>Перехід до довідкового розділу<br>на сайті програми."},
        {.name = "acCheckUpdate",
         .caption = "Перевірити доступні оновлення зараз...",
         .hint = "Перевірити наявність нової версії зараз!<p>Необхідно підключення до Інтернету"},
        {.name = "acShowAbout", .caption = "Про програму...", .hint = "Про програму..."},
        {.name = "ac2RowsAvg",
         .caption = "Середній бал у два рядка",
         .checkable = true,
         .hint = "Середній бал у два рядка"},
        {.name = "acShowDpaFreeGenderEnding",
         .caption = "Друкувати закінчення за статтю, коли звільнено від ДПА",
         .checkable = true,
         .checkedAtStart = true,
         .hint = "Друкувати закінчення за статтю, коли звільнено від ДПА"},
        {.name = "acShowMedalGenderEnding",
         .caption = "Друкувати закінчення за статтю, коли є дані про нагородження",
         .checkable = true,
         .checkedAtStart = true,
         .hint = "Друкувати закінчення за статтю, коли є дані про нагородження"},
    };
    // The print groups' toggles follow the partial-print command, captioned where the panel is.
    auto at = std::find_if(table.begin(), table.end(), [](const CommandSpec& c) {
        return std::strcmp(c.name, "acShowPartialPrintPanel") == 0;
    });
    for (const PrintGroupCommand& group : PrintGroupCommands())
        at = table.insert(at + 1, CommandSpec{.name = group.Name,
                                              .caption = group.CheckText,
                                              .checkable = true,
                                              .checkedAtStart = true,
                                              .hint = group.Hint});
    return table;
}

} // namespace

const std::vector<CommandSpec>& CommandTable() {
    static const std::vector<CommandSpec> table = BuildTable();
    return table;
}

QString CommandCaption(const char* name) {
    for (const CommandSpec& c : CommandTable())
        if (std::strcmp(c.name, name) == 0)
            return QString::fromUtf8(c.caption);
    return {};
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
