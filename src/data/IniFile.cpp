/*
 * Keeps an INI text as a list of sections, each a list of lines that hold their raw text, so
 * toText gives back what was parsed, with CRLF line ends. Section and key lookups ignore letter
 * case: a hash from folded name to first section grows as sections are added, and each section's
 * hash from folded key to first line is built at its first lookup after a change. find caches its
 * last answer by the name's buffer, and every change drops lineOf's table of header lines.
 */
#include "data/IniFile.h"

#include "data/AtomicFile.h"
#include "data/CappedRead.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <iterator>

IniFile IniFile::Parse(const QString& text) {
    IniFile ini;
    // Index 0 is the unnamed preamble: every line before the first header lands there, and toText
    // writes no header for it.
    ini.sections_.push_back({});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Text that ends with a line break leaves an empty last piece; keeping it would add a
        // blank line on every load and save.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            ini.addSection(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        // No '=' (eq is -1) or '=' as the first character leaves the line keyless, so it is
        // written back as it was and no lookup finds it.
        if (trimmed.startsWith(QLatin1Char(';')) || eq <= 0) {
            ini.addLine(ini.sections_.back(), {{}, {}, raw});
            continue;
        }
        // Only the key is trimmed: "Name = Ivan" gives key "Name" and value " Ivan", the blank
        // after '=' kept.
        ini.addLine(ini.sections_.back(), {raw.left(eq).trimmed(), raw.mid(eq + 1), raw});
    }
    return ini;
}

IniFile::Section& IniFile::addSection(const QString& name) {
    if (sections_.empty())
        sections_.push_back({});
    sections_.push_back({name, {}, {}});
    // Only the first section with a folded name is recorded, so a later repeated header is never
    // reached by lookups.
    if (const QString folded = name.toCaseFolded(); !name.isEmpty() && !firstSection_.contains(folded))
        firstSection_.insert(folded, sections_.size() - 1);
    // The cache may hold this name as missing, so it is cleared and the next find looks again;
    // header lines shift too, so lineOf's table goes.
    lastName_ = QString();
    lastSection_ = -1;
    headerLines_.clear();
    return sections_.back();
}

void IniFile::addLine(Section& section, Line line) {
    section.lines.push_back(std::move(line));
    section.indexed = false;
    headerLines_.clear();
}

const QHash<QString, size_t>& IniFile::Section::keyIndex() const {
    if (!indexed) {
        firstLine.clear();
        firstLine.reserve(qsizetype(lines.size()));
        // From the last line up, so the first line of a repeated key is the one that stays.
        for (size_t i = lines.size(); i-- > 0;)
            if (!lines[i].key.isEmpty())
                firstLine.insert(lines[i].key.toCaseFolded(), i);
        indexed = true;
    }
    return firstLine;
}

std::optional<IniFile> IniFile::Load(const QString& path, QString* error, qint64 maxBytes) {
    QFile file(path);
    // Cleared first, so the errno passed on after a failed open is the one the open left.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Не вдалося відкрити файл \"%1\": %2").arg(path, FailureReason(file, errno));
        return std::nullopt;
    }
    QString reason;
    bool tooBig = false;
    const std::optional<QByteArray> read = ReadCapped(file, maxBytes, &reason, &tooBig);
    if (!read) {
        if (error)
            *error = tooBig ? QStringLiteral("Файл \"%1\" завеликий для файлу налаштувань").arg(path)
                            : QStringLiteral("Не вдалося прочитати файл \"%1\": %2").arg(path, reason);
        return std::nullopt;
    }
    const QByteArray& bytes = *read;
    const auto notText = [&] {
        if (error)
            *error = QStringLiteral("Файл \"%1\" не є текстовим файлом налаштувань").arg(path);
        return std::nullopt;
    };
    QString text;
    // Windows editors save "Unicode" text as UTF-16 with a byte-order mark, which the platform's
    // own INI routines read too.
    if (const auto utf16 = QStringConverter::encodingForData(bytes);
        utf16 == QStringConverter::Utf16LE || utf16 == QStringConverter::Utf16BE) {
        QStringDecoder decoder(*utf16);
        text = decoder(bytes);
        if (decoder.hasError() || text.contains(QChar(0)))
            return notText();
    } else {
        // Checked before decoding, since neither decoder below rejects a NUL byte.
        if (bytes.contains('\0'))
            return notText();
        // Files written by the older program are in the Windows Cyrillic code page, ours in UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        if (utf8.hasError()) {
            // The codec is looked up by name and may be unavailable; Latin-1 then maps each byte
            // to one character, so the load still succeeds.
            QStringDecoder cp1251("windows-1251");
            text = cp1251.isValid() ? cp1251(bytes) : QString::fromLatin1(bytes);
        }
    }
    // A leading U+FEFF left by decoding would otherwise stick to the first line's header or key.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return Parse(text);
}

IniFile::Section* IniFile::find(const QString& name) {
    // Callers go through one section's keys with the same name each time; folding and hashing a
    // name of a hundred thousand characters for every key would make that quadratic. The same
    // buffer (held here, so unchanged) is the same name.
    if (name.constData() != lastName_.constData() || name.size() != lastName_.size()) {
        // An equal name in another buffer only misses the cache and is folded and hashed again,
        // with the same result.
        const auto it = firstSection_.constFind(name.toCaseFolded());
        lastName_ = name;
        lastSection_ = it == firstSection_.cend() ? -1 : qsizetype(*it);
    }
    return lastSection_ < 0 ? nullptr : &sections_[size_t(lastSection_)];
}

const IniFile::Section* IniFile::find(const QString& name) const {
    return const_cast<IniFile*>(this)->find(name);
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const {
    const Section* s = find(section);
    if (!s)
        return nullptr;
    const QHash<QString, size_t>& index = s->keyIndex();
    const auto it = index.constFind(key.toCaseFolded());
    return it == index.cend() ? nullptr : &s->lines[*it];
}

bool IniFile::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findLine(section, key) != nullptr;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const Line* line = findLine(section, key);
    return line ? line->value : fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s)
        s = &addSection(section);
    if (const auto it = s->keyIndex().constFind(key.toCaseFolded()); it != s->firstLine.cend()) {
        Line& line = s->lines[*it];
        line.value = value;
        // Clearing raw makes toText write key=value for this line, keeping the key as the file
        // spelt it and dropping any blanks it had around '='.
        line.raw.clear();
        return;
    }
    // Blank lines that end a section keep separating it from the next one. Only keyless lines are
    // passed, so no key's line number moves.
    auto at = s->lines.end();
    // Lines "a=1", "", "" put the new key at index 1, ahead of both blanks; a comment line stops
    // the walk.
    while (at != s->lines.begin() && std::prev(at)->key.isEmpty() && std::prev(at)->raw.trimmed().isEmpty())
        --at;
    // No key follows the insertion point, so adding this one entry keeps the built index current
    // without a rebuild.
    s->firstLine.insert(key.toCaseFolded(), size_t(at - s->lines.begin()));
    s->lines.insert(at, {key, value, {}});
    headerLines_.clear();
}

QStringList IniFile::sections() const {
    QStringList names;
    // Starts at 1 to skip the preamble; a section is listed only when find returns it, so of [A]
    // and [a] only "A" comes out.
    for (size_t i = 1; i < sections_.size(); ++i)
        if (const QString& name = sections_[i].name; !name.isEmpty() && find(name) == &sections_[i])
            names << name;
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = find(section))
        for (const auto& line : s->lines)
            if (!line.key.isEmpty())
                names << line.key;
    return names;
}

int IniFile::lineOf(const QString& section, const QString& key) const {
    const Section* s = find(section);
    const Line* line = findLine(section, key);
    if (!line)
        return 0;
    // For each section, the count of text lines up to and including its header; the preamble's is
    // 0.
    if (headerLines_.empty()) {
        int at = 0;
        for (const auto& each : sections_) {
            if (!each.name.isEmpty())
                ++at;
            headerLines_.push_back(at);
            at += int(each.lines.size());
        }
    }
    // Two preamble lines, then [A] with two keys: A's entry is 3, and its second key gives 3 + 1 +
    // 1 = 5.
    return headerLines_[size_t(s - sections_.data())] + int(line - s->lines.data()) + 1;
}

QString IniFile::toText() const {
    QString text;
    for (const auto& section : sections_) {
        if (!section.name.isEmpty())
            text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        for (const auto& line : section.lines)
            text += (line.raw.isEmpty() && !line.key.isEmpty() ? line.key + QLatin1Char('=') + line.value
                                                               : line.raw) +
                    QStringLiteral("\r\n");
    }
    return text;
}

bool IniFile::save(const QString& path, QString* error) const {
    QString reason;
    // Always written as UTF-8 without a byte-order mark, so a file loaded as UTF-16 or
    // Windows-1251 changes encoding on save.
    if (!WriteFileAtomically(path, toText().toUtf8(), &reason)) {
        if (error)
            *error = QStringLiteral("Не вдалося зберегти файл \"%1\": %2").arg(path, reason);
        return false;
    }
    return true;
}
