#pragma once

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// Reads PDFs back with poppler's tools, for tests that check what reached the paper.
namespace PdfProbe {

inline constexpr double MmPerPt = 25.4 / 72;

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax; // points from the page's top-left corner
};

inline QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

inline QString Run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext -bbox writes XHTML: its entities back to characters.
inline QString Unescape(QString text) {
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// pdftotext builds a word's box from the ascent and descent the PDF declares for its font, and Qt's
// font engines declare them differently: FreeType's from the font's horizontal header, Windows'
// from its typographic values. Both put the baseline where the program asked. When every font of
// the PDF is the blanks' serif and declares one pair that is not the font's own, the boxes are
// rebuilt around their baselines from the font's own metrics, the ones the program places a
// text's cell by; otherwise they stay as pdftotext gives them.
struct CellMetrics {
    double declaredAscent, declaredDescent; // per em, descent negative
    double ascent, descent;                 // the font's own, per em, descent positive
};

inline std::optional<CellMetrics> RebuiltCells(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString data = QString::fromLatin1(file.readAll());
    static const QRegularExpression name(QStringLiteral(R"(/FontName\s*/(?:[A-Z]{6}\+)?([^\s/>]+))"));
    static const QRegularExpression ascent(QStringLiteral(R"(/Ascent\s+(-?[\d.]+))"));
    static const QRegularExpression descent(QStringLiteral(R"(/Descent\s+(-?[\d.]+))"));
    for (auto it = name.globalMatch(data); it.hasNext();) {
        const QString font = it.next().captured(1);
        if (!font.startsWith(QLatin1String("LiberationSerif")) &&
            !font.startsWith(QLatin1String("TimesNewRoman")))
            return std::nullopt;
    }
    std::set<std::pair<double, double>> pairs;
    auto a = ascent.globalMatch(data);
    auto d = descent.globalMatch(data);
    while (a.hasNext() && d.hasNext())
        pairs.insert({a.next().captured(1).toDouble() / 1000, d.next().captured(1).toDouble() / 1000});
    if (pairs.size() != 1)
        return std::nullopt;
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPixelSize(1000);
    const QFontMetricsF own(serif);
    const CellMetrics m{pairs.begin()->first, pairs.begin()->second, own.ascent() / 1000,
                        own.descent() / 1000};
    // Declared values are rounded to a thousandth of the em.
    if (std::abs(m.declaredAscent - m.ascent) < 0.002 && std::abs(-m.declaredDescent - m.descent) < 0.002)
        return std::nullopt;
    return m;
}

// Every page's words, in reading order.
inline std::vector<std::vector<Word>> WordsByPage(const QString& pdf) {
    const QString html = Run(Tool("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page [^>]*>(.*?)</page>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const std::optional<CellMetrics> cells = RebuiltCells(pdf);
    std::vector<std::vector<Word>> pages;
    for (auto pit = page.globalMatch(html); pit.hasNext();) {
        const QString body = pit.next().captured(1);
        std::vector<Word> words;
        for (auto it = word.globalMatch(body); it.hasNext();) {
            const auto m = it.next();
            Word w{Unescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                   m.captured(3).toDouble(), m.captured(4).toDouble()};
            if (cells) {
                const double size = (w.yMax - w.yMin) / (cells->declaredAscent - cells->declaredDescent);
                const double baseline = w.yMax + cells->declaredDescent * size;
                w.yMin = baseline - cells->ascent * size;
                w.yMax = baseline + cells->descent * size;
            }
            words.push_back(std::move(w));
        }
        pages.push_back(std::move(words));
    }
    return pages;
}

inline QStringList PageTexts(const QString& pdf) {
    QStringList texts;
    for (const auto& words : WordsByPage(pdf)) {
        QStringList w;
        for (const Word& word : words)
            w << word.text;
        texts << w.join(QLatin1Char(' '));
    }
    return texts;
}

} // namespace PdfProbe
