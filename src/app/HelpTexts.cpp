#include "app/HelpTexts.h"

namespace HelpTexts {

namespace {
const char* const kPreviewShows =
    "Попередній перегляд у центрі вікна показує майбутній додаток виділеного в списку випускника.";
}

QStringList NoPupils() {
    return {QStringLiteral(
        "Персональну інформацію щодо кожного випускника необхідно спочатку внести до таблиці MS Excel, "
        "використовуючи наданий шаблон (змінювати шаблон не варто!), а потім імпортувати до програми.\r\r"
        "Після імпорту даних з MS Excel у лівій частині вікна з'явиться список випускників. Попередній "
        "перегляд у "
        "центрі вікна показуватиме майбутній додаток виділеного в списку випускника.")};
}

QStringList Pupils() {
    return {QString::fromUtf8(kPreviewShows),
            QStringLiteral("Виведення на принтер здійснюється по одному додатку.\rПісля відправлення на друк "
                           "поточного додатку виділення автоматично переходить до наступного.")};
}

QStringList PupilsSchoolIncomplete() {
    return {QString::fromUtf8(kPreviewShows)};
}

QString Joined(const QStringList& texts) {
    QString joined;
    for (const QString& text : texts)
        joined += text + QStringLiteral("\r\r");
    return joined;
}

QString BlankNote() {
    return QStringLiteral(
        "Зображені сірим кольором надписи та лінії імітують бланк додатку та показуються тільки "
        "для зручності. На принтер вони, звісно, виводитися не будуть. Ви можете сховати або "
        "відобразити їх відповідною кнопкою.");
}

QString BeforeFirstHelp() {
    return QStringLiteral("Тут будуть підказки та допомога     ...");
}

} // namespace HelpTexts
