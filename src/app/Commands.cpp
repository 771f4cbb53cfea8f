#include "app/Commands.h"

#include "print/PartialPrint.h"

#include <QAction>

#include <type_traits>

namespace {

constexpr std::array<CommandSpec, CommandCount> kTable = {{
    {.id = Command::ImportFromExcel,
     .name = "acImportFromExcel",
     .caption = "Імпортувати оціночну відомість...",
     .shortcut = "Ctrl+O",
     .hint = "<b>Імпортувати оціночну відомість...</b><p><p>Завантаження даних випускників<br>з "
             "заповненої оціночної відомості MS Excel"},
    {.id = Command::OpenTemplate,
     .name = "acOpenTemplate",
     .caption = "Створити оціночну відомість...",
     .shortcut = "Ctrl+N",
     .hint = "<b>Створити оціночну відомість...</b><p><p>Відкриття шаблону оціночної відомості MS Excel"},
    {.id = Command::SharedData,
     .name = "acSharedData",
     .caption = "Спільні дані...",
     .checkable = true,
     .hint = "<b>Редагування спільних для всіх учнів даних...</b><p><p>З 2013 року назву навчального "
             "закладу необхідно вводити <b>окремо для 9-го та 11-го класів</b>:<p><p>для 9-го -- <b>у "
             "знахідному</b> відмінку<br>(закінчив <b>що?</b>)<p>для 11-го -- <b>у місцевому</b> "
             "відмінку<br>(здобув <b>у чому?</b>)<p><p>Тоді для 11-х класів буде використовуватися назва "
             "у знахідному відмінку (як для 9-х класів)"},
    {.id = Command::BlankAppearance,
     .name = "acBlankAppearance",
     .caption = "Показати бланк",
     .checkable = true,
     .checkedAtStart = true,
     .hint = "<b>Показати бланк</b><p><p>Показати або сховати сіру імітацію бланку"},
    {.id = Command::SideSwitch,
     .name = "acSideSwitch",
     .caption = "Перегорнути додаток",
     .checkable = true,
     .hint = "<b>Перегорнути додаток</b><p><p>Розворот з оцінками (с. 2-3) або задня частина (с. 1-4)"},
    {.id = Command::SetClass,
     .name = "acSetClass",
     .caption = "Поточний клас",
     .hint = "<b>Поточний клас</b><p><p>Перемикання між 9-м та 11-м класом"},
    {.id = Command::BlankSettings,
     .name = "acBlankSettings",
     .caption = "Налаштувати макет бланку...",
     .hint = "<b>Відкриття діалогового вікна для налаштування макету бланку...</b><p><p>У цьому вікні також "
             "можна зберегти налаштування до файлу<br>або завантажити попередньо збережені налаштування"},
    {.id = Command::Undo,
     .name = "acUndo",
     .caption = "Скасувати",
     .shortcut = "Ctrl+Z",
     .enabledAtStart = false,
     .hint = "Скасувати останню зміну макета"},
    {.id = Command::OpenBlank,
     .name = "acOpenBlank",
     .caption = "Відкрити макет...",
     .hint = "<b>Відкрити макет...</b><p><p>Відкриття раніш збереженого макету бланка"},
    {.id = Command::SaveBlankSettings,
     .name = "acSaveBlankSettings",
     .caption = "Зберегти зміни макету",
     .shortcut = "Ctrl+S",
     .enabledAtStart = false,
     .hint = "<b>Зберегти зміни макету</b><p><p>Якщо необхідно зберегти зміни під іншим "
             "ім'ям,<br>виберіть в меню пункт \"Зберегти макет як...\""},
    {.id = Command::SaveBlankAs,
     .name = "acSaveBlankAs",
     .caption = "Зберегти макет як...",
     .hint = "<b>Зберегти макет як...</b><p><p>Вибір розташування та імені файла<br>для збереження змін "
             "макету"},
    {.id = Command::RestoreDefaultBlank,
     .name = "acRestoreDefaultBlank",
     .caption = "Відновити налаштування макету за замовчуванням",
     .enabledAtStart = false,
     .hint = "Відновити налаштування макету за замовчуванням"},
    {.id = Command::Fonts,
     .name = "acFonts",
     .caption = "Шрифти...",
     .hint = "<b>Налаштування шрифтів...</b><p><p>Крім отримання бажаного зовнішнього вигляду,<br>це "
             "може бути корисно, якщо, наприклад,<br>дуже довга назва навчального закладу<br>не "
             "вміщується до бланку."},
    {.id = Command::Print,
     .name = "acPrint",
     .caption = "Друк на поточний принтер",
     .shortcut = "Ctrl+P",
     .enabledAtStart = false,
     .hint = "<b>Виведення <u>на поточний</u> принтер</b><p><p>На принтер буде выведено<br><u>показану "
             "на даний момент сторінку</u><br>з даними виділеного зліва випускника"},
    {.id = Command::SelectPrinter,
     .name = "acSelectPrinter",
     .caption = "Друк із вибором принтера...",
     .shortcut = "Ctrl+Alt+P",
     .enabledAtStart = false,
     .hint = "<b>Друк після діалогу вибору принтера</b>"},
    {.id = Command::PrintToPdf,
     .name = "acPrintToPdf",
     .caption = "Друк у PDF...",
     .hint = "<b>Друк у PDF...</b><p><p>Показана сторінка виділеного випускника<br>у файл PDF, з корекцією "
             "принтера, як на папір;<br>з імітацією бланка — пробний, без корекції"},
    {.id = Command::PrintAll,
     .name = "acPrintAll",
     .caption = "Друкувати всіх...",
     .hint = "<b>Друкувати всіх...</b><p><p>Додатки всіх випускників списку<br>на поточний принтер, кожна "
             "сторінка окремим завданням"},
    {.id = Command::PrintAllToPdf,
     .name = "acPrintAllToPdf",
     .caption = "Друкувати всіх у PDF...",
     .hint = "<b>Друкувати всіх у PDF...</b><p><p>Додатки всіх випускників списку<br>в один файл PDF"},
    {.id = Command::ShowPartialPrintPanel,
     .name = "acShowPartialPrintPanel",
     .caption = "Частковий друк...",
     .checkable = true,
     .hint = "<b>Частковий друк...</b><br><br>"},
    {.id = Command::AdaptToPrinter,
     .name = "acAdaptToPrinter",
     .caption = "Підлаштування до принтера...",
     .checkable = true,
     .hint = "<b>Підлаштування до принтера</b><p><p>Коригування похибок принтера<br>за допомогою "
             "роздрукування тестової розмітки"},
    {.id = Command::Help,
     .name = "acHelp",
     .caption = "Допомога...",
     .shortcut = "F1",
     .hint = "<b>Довідка в Інтернеті...</b><p><p>Перехід до довідкового розділу<br>на сайті програми."},
    {.id = Command::CheckUpdate,
     .name = "acCheckUpdate",
     .caption = "Перевірити доступні оновлення зараз...",
     .hint = "Перевірити наявність нової версії зараз!<p>Необхідно підключення до Інтернету"},
    {.id = Command::ShowAbout,
     .name = "acShowAbout",
     .caption = "Про програму...",
     .hint = "Про програму..."},
    {.id = Command::TwoRowsAvg,
     .name = "ac2RowsAvg",
     .caption = "Середній бал у два рядка",
     .checkable = true,
     .hint = "Середній бал у два рядка"},
    {.id = Command::ShowDpaFreeGenderEnding,
     .name = "acShowDpaFreeGenderEnding",
     .caption = "Друкувати закінчення за статтю, коли звільнено від ДПА",
     .checkable = true,
     .checkedAtStart = true,
     .hint = "Друкувати закінчення за статтю, коли звільнено від ДПА"},
    {.id = Command::ShowMedalGenderEnding,
     .name = "acShowMedalGenderEnding",
     .caption = "Друкувати закінчення за статтю, коли є дані про нагородження",
     .checkable = true,
     .checkedAtStart = true,
     .hint = "Друкувати закінчення за статтю, коли є дані про нагородження"},
    {.id = Command::AllowDopBottomRow,
     .name = "mAllowDopBottomRow",
     .caption = "Використовувати місце знизу лівої сторінки",
     .checkable = true},
    {.id = Command::AllowDopTopRow,
     .name = "mAllowDopTopRow",
     .caption = "Використовувати місце зверху правої сторінки",
     .checkable = true},
    {.id = Command::PrintUnprinted,
     .name = "acPrintUnprinted",
     .caption = "Друкувати ненадруковані",
     .hint = "<b>Друкувати ненадруковані</b><p><p>Показану сторону всім випускникам,<br>у кого вона за "
             "журналом друку ще не надрукована"},
    {.id = Command::MarkSpoiled,
     .name = "acMarkSpoiled",
     .caption = "Позначити бланк як зіпсований",
     .hint = "<b>Позначити бланк як зіпсований</b><p><p>Бланк виділеного випускника,<br>обидві його сторони"},
    {.id = Command::PrintJournal,
     .name = "acPrintJournal",
     .caption = "Журнал друку...",
     .hint = "<b>Журнал друку</b><p><p>Усе, що надіслано на принтер цього року випуску"},
    {.id = Command::IssuedRegister,
     .name = "acIssuedRegister",
     .caption = "Реєстр виданих додатків...",
     .hint = "<b>Реєстр виданих додатків</b><p><p>PDF або книга Excel"},
    {.id = Command::SpoiledAct,
     .name = "acSpoiledAct",
     .caption = "Акт списання зіпсованих бланків...",
     .hint = "<b>Акт списання зіпсованих бланків</b><p><p>PDF"},
}};

constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].id != static_cast<Command>(i))
            return false;
    return true;
}
static_assert(InEnumOrder(), "the command table's rows follow the order of Command");

} // namespace

const std::array<CommandSpec, CommandCount>& CommandTable() {
    return kTable;
}

QString CommandCaption(Command command) {
    return QString::fromUtf8(kTable[static_cast<std::size_t>(command)].caption);
}

QString HintToToolTip(const QString& hint) {
    return QStringLiteral("<qt>") + hint + QStringLiteral("</qt>");
}

namespace {

QAction* MakeAction(const CommandSpec& entry, QObject& owner) {
    auto* action = new QAction(QString::fromUtf8(entry.caption), &owner);
    action->setObjectName(QString::fromLatin1(entry.name));
    if (*entry.shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
    action->setCheckable(entry.checkable);
    action->setChecked(entry.checkedAtStart);
    action->setEnabled(entry.enabledAtStart);
    if (*entry.hint)
        action->setToolTip(HintToToolTip(QString::fromUtf8(entry.hint)));
    return action;
}

} // namespace

Commands::Commands(QObject& owner) {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        fixed_[i] = MakeAction(kTable[i], owner);
    static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(PrintGroupCommands())>> == GroupCount);
    for (std::size_t i = 0; i < GroupCount; ++i) {
        const PrintGroupCommand& group = PrintGroupCommands()[i];
        groups_[i] = MakeAction(CommandSpec{.name = group.Name,
                                            .caption = group.CheckText,
                                            .checkable = true,
                                            .checkedAtStart = true,
                                            .hint = group.Hint},
                                owner);
    }
}

QAction* Commands::group(bool PrintGroups::*member) const {
    for (std::size_t i = 0; i < GroupCount; ++i)
        if (PrintGroupCommands()[i].Group == member)
            return groups_[i];
    return nullptr;
}

QList<QAction*> Commands::all() const {
    QList<QAction*> actions(fixed_.begin(), fixed_.end());
    actions.append(QList<QAction*>(groups_.begin(), groups_.end()));
    return actions;
}
