#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <vector>

// The base of the field fonts: "Times New Roman", bold. Field fonts are always drawn black; the
// chooser offers no colour.
class TDtkFont : public QFont {
public:
    TDtkFont();
    TDtkFont& operator=(const QFont& font) {
        QFont::operator=(font);
        return *this;
    }
};

class TFontSeriaNumb : public TDtkFont {
public:
    TFontSeriaNumb();
    using TDtkFont::operator=;
};
class TFontFIO : public TDtkFont {
public:
    TFontFIO();
    using TDtkFont::operator=;
};
class TFontSchool : public TDtkFont {
public:
    TFontSchool();
    using TDtkFont::operator=;
};
class TFontSubjMark : public TDtkFont {
public:
    TFontSubjMark();
    using TDtkFont::operator=;
};
class TFontBackSide : public TDtkFont {
public:
    TFontBackSide();
    using TDtkFont::operator=;
};
class TFontFacults : public TDtkFont {
public:
    TFontFacults();
    using TDtkFont::operator=;
};
class TFontAwardSubj : public TDtkFont {
public:
    TFontAwardSubj();
    using TDtkFont::operator=;
};

// One field-font class: its number in the fonts commands, its settings-store section and its
// defaults. Listed in the store's order.
struct FieldFontClass {
    int Number;
    const char* Section;
    int Size;
    bool Bold;
    bool Italic;
};
const std::array<FieldFontClass, 7>& FieldFontClasses();

// The four keys of a font's section in the settings store.
namespace FontRecordKeys {
inline constexpr const char* Name = "Name";
inline constexpr const char* Size = "Size";
inline constexpr const char* Bold = "Bold";
inline constexpr const char* Italic = "Italic";
} // namespace FontRecordKeys

// The seven field fonts of a session (SessionModel::fonts), kept for the whole run.
class FieldFonts {
public:
    TFontSeriaNumb FontSeriaNumb;
    TFontFIO FontFIO;
    TFontSchool FontSchool;
    TFontSubjMark FontSubjMark;
    TFontBackSide FontBackSide;
    TFontFacults FontFacults;
    TFontAwardSubj FontAwardSubj;

    static constexpr int Count = 7;

    // By font number, 1 to 7; null for any other number.
    QFont* byNumber(int number);
    const QFont* byNumber(int number) const;
    // The field font takes every attribute of the chooser's font.
    void apply(int number, const QFont& chosen);
    // Every font back to its class defaults.
    void reset();
};

// The fonts menu, in its order.
struct FontsMenuEntry {
    enum class Kind { Font, Separator, Reset };
    Kind kind;
    int Number; // 1 to 7 for Kind::Font
    QString Caption;
};
const std::vector<FontsMenuEntry>& FontsMenuEntries();

QString FontsCommandCaption();
QString FontsCommandHint();
QString ResetFontsQuestion();

// What "Times New Roman" turns into on this machine. Without a metric-compatible family every
// text would take other widths than on the blank the layout was made for.
struct SerifFontCheck {
    QString Resolved;
    bool MetricCompatible = false;
};
SerifFontCheck CheckTimesNewRoman();
// What the user can do about a family that is not metric-compatible, on this system.
QString SerifFontRemedy();
