#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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

// Every page's words, in reading order.
inline std::vector<std::vector<Word>> WordsByPage(const QString& pdf) {
    const QString html = Run(Tool("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page [^>]*>(.*?)</page>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<std::vector<Word>> pages;
    for (auto pit = page.globalMatch(html); pit.hasNext();) {
        const QString body = pit.next().captured(1);
        std::vector<Word> words;
        for (auto it = word.globalMatch(body); it.hasNext();) {
            const auto m = it.next();
            words.push_back({Unescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble()});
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
