#include "layout/LayoutFile.h"

#include "data/AtomicFile.h"
#include "data/IniFile.h"
#include "data/TextUtils.h"
#include "layout/Layout.h"
#include "layout/LayoutNumbers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

// The four X-linked "last" rows keep their Y in NonLinesData; their own sections are written
// but never read, so their Length is always the catalogue's.
struct LastRow {
    const char16_t* line;
    const char16_t* key;
};
constexpr LastRow kLastRows[] = {
    {u"LeftLastLine", u"LeftLastY"},
    {u"RightLastLine", u"RightLastY"},
    {u"DpaFirstLine", u"DpaFirstY"},
    {u"FacultLastYLine", u"FacultLastY"},
};

QString NonLinesData() {
    return QStringLiteral("NonLinesData");
}

bool IsLastRow(const TImgLine& line) {
    return std::any_of(std::begin(kLastRows), std::end(kLastRows),
                       [&](const LastRow& row) { return line.Key == QStringView(row.line); });
}

bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Decimal, or hexadecimal after "0x"; a value outside 32 bits is no integer.
int ReadInt(const IniFile& ini, const QString& section, const QString& key, int fallback) {
    const QString text = ini.value(section, key).trimmed();
    if (!text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        return LayoutNumbers::ReadInt(text, fallback);
    const QString digits = text.mid(2);
    // toUInt alone would also take a sign or blanks after the prefix.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
        return fallback;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok && value <= uint(INT_MAX) ? int(value) : fallback;
}

// The values of one file as they are read; a value that is there and is none takes the default
// and is named, so that the user hears which line of the file did not count.
struct Reader {
    const IniFile& ini;
    QStringList bad;

    // A value beyond what a sheet of paper holds is no layout value and reads as the default.
    int bounded(const QString& section, const QString& key, int fallback, bool (*inBounds)(double)) {
        // INT_MIN stands for no number: it is off every paper anyway.
        const int value = ReadInt(ini, section, key, INT_MIN);
        return checked(section, key, value != INT_MIN && inBounds(value)) ? value : fallback;
    }

    // Either separator, so a file keeps its fractions on a machine with the other one; "nan", "inf"
    // and positions off any paper read as the default.
    double decimal(const QString& section, const QString& key, double fallback) {
        const double value = TextUtils::StrToFloatAnySep(ini.value(section, key), std::nan(""));
        const bool valid = !std::isnan(value) && LayoutNumbers::PositionInBounds(value);
        return checked(section, key, valid) ? value : fallback;
    }

private:
    // A missing key is no fault: older files lack newer keys.
    bool checked(const QString& section, const QString& key, bool valid) {
        if (!ini.hasKey(section, key))
            return false;
        if (!valid)
            bad << QStringLiteral("[%1] %2=%3").arg(section, key, ini.value(section, key));
        return valid;
    }
};

void ReadLayout(Reader& in, Layout& layout) {
    const Layout defaults;
    const auto catalogue = defaults.Lines();
    const auto lines = layout.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TImgLine& line = lines[i];
        const TImgLine& initial = catalogue[i];
        if (IsLastRow(line)) {
            line.X = initial.X;
            line.Length = initial.Length;
            continue;
        }
        line.X = in.bounded(line.Key, QStringLiteral("X"), initial.X, LayoutNumbers::PositionInBounds);
        line.Y = in.decimal(line.Key, QStringLiteral("Y"), initial.Y);
        line.Length =
            in.bounded(line.Key, QStringLiteral("L"), initial.Length, LayoutNumbers::LengthInBounds);
    }
    for (const LastRow& row : kLastRows) {
        const QString key = QString::fromUtf16(row.key);
        layout.Line(row.line).Y = in.decimal(NonLinesData(), key, defaults.Line(row.line).Y);
    }
    layout.PageWidth = in.bounded(NonLinesData(), QStringLiteral("PageWidth"), defaults.PageWidth,
                                  LayoutNumbers::PageSizeInBounds);
    layout.PageHeight = in.bounded(NonLinesData(), QStringLiteral("PageHeight"), defaults.PageHeight,
                                   LayoutNumbers::PageSizeInBounds);
    // Through the fields, so every linked coordinate becomes its master's.
    layout.DisplaySettings();
    layout.ApplySettings();
}

void WriteLine(const TImgLine& line, IniFile& ini) {
    ini.setValue(line.Key, QStringLiteral("X"), QString::number(line.X));
    ini.setValue(line.Key, QStringLiteral("Y"), LayoutNumbers::FormatGeneral(line.Y));
    ini.setValue(line.Key, QStringLiteral("L"), QString::number(line.Length));
}

void WriteLayout(const Layout& layout, IniFile& ini) {
    for (const TImgLine& line : layout.SpreadLines())
        WriteLine(line, ini);
    for (const TImgLine& line : layout.BackLines())
        WriteLine(line, ini);
    const auto lastY = [&](const char16_t* line) {
        return LayoutNumbers::FormatGeneral(layout.Line(line).Y);
    };
    ini.setValue(NonLinesData(), QStringLiteral("LeftLastY"), lastY(u"LeftLastLine"));
    ini.setValue(NonLinesData(), QStringLiteral("RightLastY"), lastY(u"RightLastLine"));
    ini.setValue(NonLinesData(), QStringLiteral("DpaFirstY"), lastY(u"DpaFirstLine"));
    ini.setValue(NonLinesData(), QStringLiteral("PageWidth"), QString::number(layout.PageWidth));
    ini.setValue(NonLinesData(), QStringLiteral("PageHeight"), QString::number(layout.PageHeight));
    ini.setValue(NonLinesData(), QStringLiteral("FacultLastY"), lastY(u"FacultLastYLine"));
}

} // namespace

QString LayoutFile::BadValuesNotice(const QString& fileName, const QStringList& badValues) {
    return QStringLiteral("У файлі макету «%1» не прочитано значень (%2), замість них узято типові:\r\r%3")
        .arg(QFileInfo(fileName).fileName())
        .arg(badValues.size())
        .arg(TextUtils::FirstItemsAndRest(badValues, 15).join(QStringLiteral("\r")));
}

bool LoadSettings(const QString& fileName, Layout& layout, QString* error, QStringList* badValues) {
    IniFile ini;
    bool ok = true;
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        QString why;
        if (auto loaded = IniFile::Load(fileName, &why, LayoutFile::MaxBytes)) {
            ini = std::move(*loaded);
        } else {
            ok = false;
            if (error)
                *error = why;
        }
    }
    Reader in{ini, {}};
    ReadLayout(in, layout);
    if (badValues)
        *badValues = in.bad;
    return ok;
}

bool SaveSettings(const QString& fileName, Layout& layout, QString* error) {
    layout.ApplySettings();
    // The command's own words first, then why in the user's.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Unable to write to %1\n%2").arg(fileName, why);
        return false;
    };
    IniFile ini;
    if (QFileInfo::exists(fileName)) {
        // What cannot be read cannot be kept; but a file that is there and not text (a broken
        // save, say) is replaced, as the user asked to write to it.
        if (QString why = UnreadableReason(fileName); !why.isEmpty())
            return fail(why);
        if (auto loaded = IniFile::Load(fileName, nullptr, LayoutFile::MaxBytes))
            ini = std::move(*loaded);
    }
    WriteLayout(layout, ini);
    QString why;
    return ini.save(fileName, &why) || fail(why);
}
