#include "data/IniFile.h"

#include "data/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

#include <iterator>

IniFile IniFile::Parse(const QString& text) {
    IniFile ini;
    ini.sections_.push_back({});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            ini.sections_.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (trimmed.startsWith(QLatin1Char(';')) || eq <= 0) {
            ini.sections_.back().lines.push_back({{}, {}, raw});
            continue;
        }
        ini.sections_.back().lines.push_back({raw.left(eq).trimmed(), raw.mid(eq + 1), raw});
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const QString& path, QString* error, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Не вдалося відкрити файл \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("Файл \"%1\" завеликий для файлу налаштувань").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(maxBytes + 1);
    const auto notText = [&] {
        if (error)
            *error = QStringLiteral("Файл \"%1\" не є текстовим файлом налаштувань").arg(path);
        return std::nullopt;
    };
    if (bytes.size() > maxBytes)
        return notText();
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
        if (bytes.contains('\0'))
            return notText();
        // Files written by the older program are in the Windows Cyrillic code page, ours in UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        if (utf8.hasError()) {
            QStringDecoder cp1251("windows-1251");
            text = cp1251.isValid() ? cp1251(bytes) : QString::fromLatin1(bytes);
        }
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return Parse(text);
}

IniFile::Section* IniFile::find(const QString& name) {
    for (auto& section : sections_)
        if (!section.name.isEmpty() && section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& name) const {
    return const_cast<IniFile*>(this)->find(name);
}

bool IniFile::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    if (const Section* s = find(section))
        for (const auto& line : s->lines)
            if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    if (const Section* s = find(section))
        for (const auto& line : s->lines)
            if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0)
                return line.value;
    return fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) {
        if (sections_.empty())
            sections_.push_back({});
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (auto& line : s->lines)
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            line.value = value;
            line.raw.clear();
            return;
        }
    // Blank lines that end a section keep separating it from the next one.
    auto at = s->lines.end();
    while (at != s->lines.begin() && std::prev(at)->key.isEmpty() && std::prev(at)->raw.trimmed().isEmpty())
        --at;
    s->lines.insert(at, {key, value, {}});
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const auto& section : sections_)
        if (!section.name.isEmpty())
            names << section.name;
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
    int line = 0;
    const Section* wanted = find(section);
    for (const auto& s : sections_) {
        if (!s.name.isEmpty())
            ++line;
        for (const auto& l : s.lines) {
            ++line;
            if (&s == wanted && !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return line;
        }
    }
    return 0;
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
    if (!WriteFileAtomically(path, toText().toUtf8(), &reason)) {
        if (error)
            *error = QStringLiteral("Не вдалося зберегти файл \"%1\": %2").arg(path, reason);
        return false;
    }
    return true;
}
