#include "render/FieldFonts.h"

#include <QFontInfo>

namespace {

template <class T> void setClass(T& font, int size, bool italic) {
    font.setPointSize(size);
    font.setItalic(italic);
}

} // namespace

TDtkFont::TDtkFont() {
    setFamily(QStringLiteral("Times New Roman"));
    setBold(true);
}

TFontSeriaNumb::TFontSeriaNumb() {
    setClass(*this, 11, false);
}
TFontFIO::TFontFIO() {
    setClass(*this, 13, true);
}
TFontSchool::TFontSchool() {
    setClass(*this, 12, false);
}
TFontSubjMark::TFontSubjMark() {
    setClass(*this, 12, true);
}
TFontBackSide::TFontBackSide() {
    setClass(*this, 12, true);
}
TFontFacults::TFontFacults() {
    setClass(*this, 12, true);
}
TFontAwardSubj::TFontAwardSubj() {
    setClass(*this, 12, true);
}

const std::array<FieldFontClass, 7>& FieldFontClasses() {
    static const std::array<FieldFontClass, 7> classes{{
        {1, "FontSeriaNumb", 11, true, false},
        {2, "FontFIO", 13, true, true},
        {3, "FontSchool", 12, true, false},
        {4, "FontSubjMark", 12, true, true},
        {5, "FontBackSide", 12, true, true},
        {6, "FontFacults", 12, true, true},
        {7, "FontAwardSubj", 12, true, true},
    }};
    return classes;
}

QFont* FieldFonts::byNumber(int number) {
    return const_cast<QFont*>(static_cast<const FieldFonts*>(this)->byNumber(number));
}

const QFont* FieldFonts::byNumber(int number) const {
    switch (number) {
    case 1:
        return &FontSeriaNumb;
    case 2:
        return &FontFIO;
    case 3:
        return &FontSchool;
    case 4:
        return &FontSubjMark;
    case 5:
        return &FontBackSide;
    case 6:
        return &FontFacults;
    case 7:
        return &FontAwardSubj;
    }
    return nullptr;
}

void FieldFonts::apply(int number, const QFont& chosen) {
    if (QFont* f = byNumber(number))
        *f = chosen;
}

void FieldFonts::reset() {
    *this = FieldFonts();
}

const std::vector<FontsMenuEntry>& FontsMenuEntries() {
    using K = FontsMenuEntry::Kind;
    static const std::vector<FontsMenuEntry> entries{
        {K::Font, 1, QStringLiteral("Серія та номер документа...")},
        {K::Font, 2, QStringLiteral("Прізвище, ім'я та по батькові...")},
        {K::Font, 3, QStringLiteral("Назва навчального закладу...")},
        {K::Font, 4, QStringLiteral("Предмети та оцінки...")},
        {K::Separator, 0, QString()},
        {K::Font, 6, QStringLiteral("Факультативи...")},
        {K::Font, 7, QStringLiteral("Предмети для Похвальної грамоти...")},
        {K::Font, 5, QStringLiteral("Решта задньої сторінки...")},
        {K::Separator, 0, QString()},
        {K::Reset, 0, QStringLiteral("Повернути всі шрифти за замовчуванням")},
    };
    return entries;
}

QString FontsCommandCaption() {
    return QStringLiteral("Шрифти...");
}

QString FontsCommandHint() {
    return QStringLiteral(
        "<b>Налаштування шрифтів...</b><p><p>Крім отримання бажаного зовнішнього вигляду,<br>"
        "це може бути корисно, якщо, наприклад,<br>дуже довга назва навчального закладу<br>"
        "не вміщується до бланку.");
}

QString ResetFontsQuestion() {
    return QStringLiteral("Ви дійсно бажаєте повернути\nвсі шрифти до налаштувань за замовчуванням?");
}

QString SerifFontRemedy() {
#ifdef Q_OS_WIN
    return QStringLiteral("відновіть шрифт Times New Roman, що входить до Windows");
#else
    return QStringLiteral("встановіть шрифти Liberation (fonts-liberation2)");
#endif
}

SerifFontCheck CheckTimesNewRoman() {
    SerifFontCheck check;
    check.Resolved = QFontInfo(TDtkFont()).family();
    check.MetricCompatible = check.Resolved == QLatin1String("Times New Roman") ||
                             check.Resolved == QLatin1String("Liberation Serif");
    return check;
}
