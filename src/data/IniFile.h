#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An INI text as people and the older program write it: [Section], Key=Value, ";" comments.
// Sections and keys keep their order and letter case, and whatever the program does not know
// survives a load and a save unchanged.
class IniFile {
public:
    // Parses the text; never fails (a line that is neither a section, a key nor a comment is kept
    // as is and ignored).
    static IniFile Parse(const QString& text);
    // Reads a file of at most `maxBytes` in UTF-8, UTF-16 with a byte-order mark or Windows-1251;
    // nullopt with a Ukrainian message when it cannot be read or is no text.
    static std::optional<IniFile> Load(const QString& path, QString* error,
                                       qint64 maxBytes = 4 * 1024 * 1024);

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    // Keys compare without letter case, as INI readers on the other platform do.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Each section once, as first spelt: a repeated header adds nothing a lookup could reach.
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    // The 1-based line of the text that holds the key; 0 when the key is missing.
    int lineOf(const QString& section, const QString& key) const;

    QString toText() const;
    // Writes atomically: a failed save leaves the previous file as it was.
    bool save(const QString& path, QString* error) const;

private:
    struct Line {
        QString key; // empty for a comment or an unparsed line
        QString value;
        QString raw;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
        // Case-folded key to its first line, made at the section's first lookup: lookups stay
        // constant however many keys a file has, and a section never looked up costs nothing.
        mutable QHash<QString, size_t> firstLine;
        mutable bool indexed = false;
        const QHash<QString, size_t>& keyIndex() const;
    };
    Section* find(const QString& name);
    const Section* find(const QString& name) const;
    const Line* findLine(const QString& section, const QString& key) const;
    Section& addSection(const QString& name);
    void addLine(Section& section, Line line);

    std::vector<Section> sections_;       // the first has an empty name: lines before any section
    QHash<QString, size_t> firstSection_; // case-folded name to its first section
    // The section the last lookup found (-1: none) and the name it was looked up by.
    mutable QString lastName_;
    mutable qsizetype lastSection_ = -1;
    // The text line each section's header is on, worked out once for lineOf.
    mutable std::vector<int> headerLines_;
};
