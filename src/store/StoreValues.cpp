#include "store/StoreValues.h"

#include "data/SharedSchoolData.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::optional<bool> Boolean(const QString& text, bool words) {
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n != 0;
    if (words && t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (words && t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<double> Decimal(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // The corrections are held in single precision: a value past its range would turn infinite
    // there and move every printed text off the page. No millimetre value comes near it.
    if (!ok || !std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return value;
}

std::optional<QString> Year(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^(\\d{2}|\\d{4})?$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.right(2);
}

std::optional<int> FontSize(const QString& text) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size < 1 || size > MaxFontSize)
        return std::nullopt;
    return size;
}

// The shortest text that reads back to the same value, always with "."; a float (the printer
// correction) by its own precision, so 0.1f is written as 0.1.
QString ShortestDecimal(const QVariant& value) {
    char buffer[64];
    const auto written = value.typeId() == QMetaType::Float
                             ? std::to_chars(buffer, buffer + sizeof buffer, value.toFloat())
                             : std::to_chars(buffer, buffer + sizeof buffer, value.toDouble());
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

} // namespace

QString FormatStored(StoreKind kind, const QVariant& value) {
    switch (kind) {
    case StoreKind::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case StoreKind::FontSize:
        return QString::number(value.toInt());
    case StoreKind::Decimal:
        return ShortestDecimal(value);
    case StoreKind::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case StoreKind::SchoolLine:
        return value.toString().replace(QLatin1Char('"'), QLatin1Char('^'));
    case StoreKind::Year:
    case StoreKind::Text:
    case StoreKind::FontName:
        break;
    }
    return value.toString();
}

std::optional<QVariant> ParseStored(StoreKind kind, const QString& text) {
    switch (kind) {
    case StoreKind::Boolean:
        if (const auto b = Boolean(text, true))
            return *b;
        return std::nullopt;
    case StoreKind::FontSize:
        if (const auto size = FontSize(text))
            return *size;
        return std::nullopt;
    case StoreKind::Decimal:
        if (const auto d = Decimal(text))
            return *d;
        return std::nullopt;
    case StoreKind::Date: {
        if (const auto date = ParseDayMonthYear(text))
            return *date;
        const QDate local = QLocale::system().toDate(text.trimmed(), QLocale::ShortFormat);
        if (local.isValid())
            return local;
        return std::nullopt;
    }
    case StoreKind::Year:
        if (const auto year = Year(text))
            return *year;
        return std::nullopt;
    case StoreKind::SchoolLine:
        return QString(text).replace(QLatin1Char('^'), QLatin1Char('"'));
    case StoreKind::FontName:
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return text.trimmed();
    case StoreKind::Text:
        break;
    }
    return text;
}

std::optional<QVariant> ParseImported(StoreKind kind, const QString& text, QString* expected) {
    const auto refuse = [&](const char* what) -> std::optional<QVariant> {
        if (expected)
            *expected = QString::fromUtf8(what);
        return std::nullopt;
    };
    switch (kind) {
    case StoreKind::Boolean:
        if (const auto b = Boolean(text, true))
            return *b;
        return refuse("очікується 1 або 0");
    case StoreKind::FontSize:
        if (const auto size = FontSize(text))
            return *size;
        return refuse("очікується розмір шрифту цілим числом від 1 до 200");
    case StoreKind::Decimal:
        if (const auto d = Decimal(text))
            return *d;
        return refuse("очікується число, наприклад 1.5 або 1,5");
    case StoreKind::Date:
        if (const auto date = ParseDayMonthYear(text))
            return *date;
        return refuse("очікується дата ДД.ММ.РРРР");
    case StoreKind::Year:
        if (const auto year = Year(text))
            return *year;
        return refuse("очікується рік двома або чотирма цифрами");
    case StoreKind::FontName:
        if (text.trimmed().isEmpty())
            return refuse("очікується назва шрифту");
        break;
    case StoreKind::SchoolLine:
    case StoreKind::Text:
        break;
    }
    return ParseStored(kind, text);
}
