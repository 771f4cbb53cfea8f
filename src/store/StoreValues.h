#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The kinds of values the settings store holds and their text forms. Writing is locale-proof
// ("." decimals, dd.mm.yyyy dates); reading also takes what a store or a hand-edited file written
// under another locale holds, so a change of the system's locale loses nothing.
enum class StoreKind {
    Boolean,    // 1 or 0; any non-zero integer reads as true
    FontSize,   // whole points, 1 to MaxFontSize
    Decimal,    // "." or "," as separator
    Date,       // dd.mm.yyyy, else the system's short date
    Year,       // two digits, or empty; four digits read as their last two
    Text,       // unchanged
    FontName,   // a font's face name, not empty
    SchoolLine, // a double quote is written as a caret and every caret reads as a double quote
};

constexpr int MaxFontSize = 200;

// The stored text of a value (bool, int, double, QDate or QString by kind).
QString FormatStored(StoreKind kind, const QVariant& value);

// The value of a stored text; nullopt when it cannot be converted, so the caller keeps the
// key's default.
std::optional<QVariant> ParseStored(StoreKind kind, const QString& text);

// The check of a hand-written settings file: stricter than reading the store (a date only as
// dd.mm.yyyy; a Boolean as an integer, "true" or "false"). nullopt with what was expected.
std::optional<QVariant> ParseImported(StoreKind kind, const QString& text, QString* expected);
