#include "journal/JournalEntry.h"

#include "print/PartialPrint.h"
#include "print/PrintJob.h"
#include "render/FaceNames.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSysInfo>

#include <type_traits>

namespace {

struct Named {
    JournalEntry::Result result;
    const char* key;
};
constexpr Named kResults[] = {{JournalEntry::Result::Printed, "printed"},
                              {JournalEntry::Result::Failed, "failed"},
                              {JournalEntry::Result::Stopped, "stopped"},
                              {JournalEntry::Result::Handed, "handed"},
                              {JournalEntry::Result::Pending, "pending"}};

QString KindKey(JournalEntry::Kind kind) {
    switch (kind) {
    case JournalEntry::Kind::Print:
        return QStringLiteral("print");
    case JournalEntry::Kind::Spoiled:
        return QStringLiteral("spoiled");
    case JournalEntry::Kind::Settle:
        return QStringLiteral("settle");
    }
    return {};
}

QString ResultKey(JournalEntry::Result result) {
    for (const Named& n : kResults)
        if (n.result == result)
            return QLatin1String(n.key);
    return {};
}

QString ModeKey(TClassMode mode) {
    switch (mode) {
    case cm9:
        return QStringLiteral("9");
    case cm11:
        return QStringLiteral("11");
    case cm11_Old:
        return QStringLiteral("11old");
    }
    return {};
}

std::optional<TClassMode> ModeOfKey(QStringView key) {
    for (const TClassMode mode : {cm9, cm11, cm11_Old})
        if (key == ModeKey(mode))
            return mode;
    return std::nullopt;
}

} // namespace

namespace {

// A record's text: one field a line, its key, a tab, its value with backslash, tab and line breaks
// escaped. A key this version does not know is skipped, so a later version may add fields.
void Field(QString& text, QLatin1StringView key, const QString& value) {
    if (value.isEmpty())
        return;
    text += key;
    text += QLatin1Char('\t');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            text += QLatin1String("\\\\");
            break;
        case '\t':
            text += QLatin1String("\\t");
            break;
        case '\n':
            text += QLatin1String("\\n");
            break;
        case '\r':
            text += QLatin1String("\\r");
            break;
        default:
            text += c;
        }
    }
    text += QLatin1Char('\n');
}

QString Unescaped(QStringView value) {
    if (!value.contains(QLatin1Char('\\')))
        return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            c = n == QLatin1Char('t')   ? QChar(u'\t')
                : n == QLatin1Char('n') ? QChar(u'\n')
                : n == QLatin1Char('r') ? QChar(u'\r')
                                        : n;
        }
        out += c;
    }
    return out;
}

} // namespace

QString EncodeEntry(const JournalEntry& e) {
    QString text;
    text.reserve(512);
    const bool print = e.kind == JournalEntry::Kind::Print;
    Field(text, QLatin1StringView("kind"), KindKey(e.kind));
    Field(text, QLatin1StringView("id"), e.id);
    if (e.kind == JournalEntry::Kind::Settle) {
        Field(text, QLatin1StringView("when"), QString::number(e.when.toMSecsSinceEpoch()));
        Field(text, QLatin1StringView("settles"), e.spoils);
        Field(text, QLatin1StringView("result"), ResultKey(e.result));
        Field(text, QLatin1StringView("reason"), e.reason);
        Field(text, QLatin1StringView("note"), e.note);
        return text;
    }
    Field(text, QLatin1StringView("when"), QString::number(e.when.toMSecsSinceEpoch()));
    Field(text, QLatin1StringView("fio"), e.FIO);
    Field(text, QLatin1StringView("reg"), e.RegNum);
    Field(text, QLatin1StringView("seria"), e.Seria);
    Field(text, QLatin1StringView("number"), e.Number);
    Field(text, QLatin1StringView("face"),
          e.face == bsBack ? QStringLiteral("back") : QStringLiteral("spread"));
    if (print) {
        Field(text, QLatin1StringView("groups"), e.groups.join(QLatin1Char(',')));
        Field(text, QLatin1StringView("printer"), e.printer);
        Field(text, QLatin1StringView("layout"), e.layoutFile);
        Field(text, QLatin1StringView("issued"), e.issueDate.toString(Qt::ISODate));
        Field(text, QLatin1StringView("result"), ResultKey(e.result));
        Field(text, QLatin1StringView("reason"), e.reason);
        Field(text, QLatin1StringView("writer"), e.writer);
        if (e.mode)
            Field(text, QLatin1StringView("class"), ModeKey(*e.mode));
    } else {
        Field(text, QLatin1StringView("spoils"), e.spoils);
        Field(text, QLatin1StringView("note"), e.note);
    }
    return text;
}

std::optional<JournalEntry> DecodeEntry(QStringView text) {
    JournalEntry e;
    bool kindKnown = false;
    bool resultKnown = false;
    qint64 when = -1;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(from, end - from);
        from = end + 1;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QStringView key = line.left(tab);
        const QStringView value = line.mid(tab + 1);
        if (key == u"kind") {
            kindKnown = value == u"print" || value == u"spoiled" || value == u"settle";
            e.kind = value == u"spoiled"  ? JournalEntry::Kind::Spoiled
                     : value == u"settle" ? JournalEntry::Kind::Settle
                                          : JournalEntry::Kind::Print;
        } else if (key == u"id") {
            e.id = value.toString();
        } else if (key == u"when") {
            bool ok = false;
            when = value.toLongLong(&ok);
            if (!ok)
                when = -1;
        } else if (key == u"fio") {
            e.FIO = Unescaped(value);
        } else if (key == u"reg") {
            e.RegNum = Unescaped(value);
        } else if (key == u"seria") {
            e.Seria = Unescaped(value);
        } else if (key == u"number") {
            e.Number = Unescaped(value);
        } else if (key == u"face") {
            e.face = value == u"back" ? bsBack : bsSpread;
        } else if (key == u"groups") {
            e.groups = value.toString().split(QLatin1Char(','));
        } else if (key == u"printer") {
            e.printer = Unescaped(value);
        } else if (key == u"layout") {
            e.layoutFile = Unescaped(value);
        } else if (key == u"issued") {
            e.issueDate = QDate::fromString(value.toString(), Qt::ISODate);
        } else if (key == u"result") {
            for (const Named& n : kResults)
                if (value == QLatin1String(n.key)) {
                    e.result = n.result;
                    resultKnown = true;
                }
        } else if (key == u"reason") {
            e.reason = Unescaped(value);
        } else if (key == u"spoils" || key == u"settles") {
            e.spoils = value.toString();
        } else if (key == u"writer") {
            e.writer = Unescaped(value);
        } else if (key == u"class") {
            e.mode = ModeOfKey(value);
        } else if (key == u"note") {
            e.note = Unescaped(value);
        }
    }
    if (!kindKnown || e.id.isEmpty() || when < 0)
        return std::nullopt;
    e.when = QDateTime::fromMSecsSinceEpoch(when, Qt::UTC);
    // An outcome a later version added is no print this one may count.
    if (e.kind == JournalEntry::Kind::Print && !resultKnown)
        e.result = JournalEntry::Result::Failed;
    // A settlement this version cannot read leaves its print unknown, never printed.
    if (e.kind == JournalEntry::Kind::Settle && (!resultKnown || e.spoils.isEmpty()))
        e.result = JournalEntry::Result::Pending;
    return e;
}

namespace {

// What QDateTime::toString(Qt::ISODateWithMs) writes for the instant in UTC, without its general
// formatter for the years that are written as four digits: a long journal shown as JSON spent a
// sixth of its time there.
QString UtcIsoWithMs(const QDateTime& when) {
    const QDateTime utc = when.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    if (!d.isValid() || !t.isValid() || d.year() < 1000 || d.year() > 9999)
        return utc.toString(Qt::ISODateWithMs);
    char16_t text[] = u"0000-00-00T00:00:00.000Z";
    const auto put = [&text](int at, int value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    put(20, t.msec(), 3);
    return QString(reinterpret_cast<const QChar*>(text), 24);
}

// The members of an entry's JSON in the order QJsonObject sorts their keys, so a streamed entry
// reads as the document of the same object does. Each value is a QString or a QStringList.
template <typename Member> void ForEachJsonMember(const JournalEntry& e, Member&& member) {
    const bool print = e.kind == JournalEntry::Kind::Print;
    if (print && e.mode)
        member(u"class", ModeKey(*e.mode));
    member(u"face", e.face == bsBack ? QStringLiteral("back") : QStringLiteral("spread"));
    member(u"fio", e.FIO);
    if (print)
        member(u"groups", e.groups);
    member(u"id", e.id);
    if (print)
        member(u"issued", e.issueDate.toString(Qt::ISODate));
    member(u"kind", KindKey(e.kind));
    if (print)
        member(u"layout", e.layoutFile);
    if (!print)
        member(u"note", e.note);
    member(u"number", e.Number);
    if (print)
        member(u"printer", e.printer);
    // A failure says why; the other outcomes have no reason to give.
    if (print && !e.reason.isEmpty())
        member(u"reason", e.reason);
    member(u"reg", e.RegNum);
    // A print never settled is what the user is asked about: "unknown", not the intent's name.
    if (print)
        member(u"result", e.unsettled() ? QStringLiteral("unknown") : ResultKey(e.result));
    member(u"seria", e.Seria);
    if (!print)
        member(u"spoils", e.spoils);
    member(u"when", UtcIsoWithMs(e.when));
}

} // namespace

QJsonObject EntryJson(const JournalEntry& e) {
    QJsonObject o;
    ForEachJsonMember(e, [&o](QStringView key, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QStringList>)
            o.insert(key, QJsonArray::fromStringList(value));
        else
            o.insert(key, value);
    });
    return o;
}

void WriteEntryJson(IndentedJsonWriter& w, const JournalEntry& e) {
    w.beginObject();
    ForEachJsonMember(e, [&w](QStringView key, const auto& value) {
        w.key(key);
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QStringList>) {
            w.beginArray();
            for (const QString& s : value)
                w.stringValue(s);
            w.endArray();
        } else {
            w.stringValue(value);
        }
    });
    w.endObject();
}

QString WriterTag() {
    static const QString tag =
        QSysInfo::machineHostName() + QLatin1Char(':') + QString::number(QCoreApplication::applicationPid());
    return tag;
}

QString NewEntryId() {
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QStringList PrintedGroupNames(const PrintGroups& groups, TBlankSide face) {
    QStringList names;
    for (const PrintGroupCommand& c : PrintGroupCommands())
        if (c.Side == face && groups.*c.Group)
            names << QLatin1String(c.Name);
    return names;
}

namespace JournalTexts {

QString BatchEndedAfter(int printed, int total, int queued) {
    return QStringLiteral("Надруковано сторінок: %1 з %2.").arg(printed - queued).arg(total) +
           PrintTexts::StillQueued(queued);
}

QString Face(TBlankSide face) {
    return FaceNames::Name(face);
}

QString Result(JournalEntry::Result result) {
    switch (result) {
    case JournalEntry::Result::Printed:
        return QStringLiteral("надруковано");
    case JournalEntry::Result::Failed:
        return QStringLiteral("не надруковано");
    case JournalEntry::Result::Stopped:
        return QStringLiteral("зупинено");
    case JournalEntry::Result::Handed:
        return QStringLiteral("передано системі друку");
    case JournalEntry::Result::Pending:
        return QStringLiteral("невідомо");
    }
    return {};
}

QString Groups(const QStringList& names, TBlankSide face) {
    QStringList all;
    QStringList shown;
    for (const PrintGroupCommand& c : PrintGroupCommands()) {
        if (c.Side != face)
            continue;
        all << QLatin1String(c.Name);
        if (names.contains(QLatin1String(c.Name)))
            shown << c.CheckText;
    }
    if (names == all)
        return QStringLiteral("усі");
    return shown.isEmpty() ? QStringLiteral("жодної") : shown.join(QStringLiteral(", "));
}

QString ClassNumber(const std::optional<TClassMode>& mode) {
    if (!mode)
        return {};
    return *mode == cm9 ? QStringLiteral("9") : QStringLiteral("11");
}

QString SeriaNumber(const QString& seria, const QString& number) {
    return QStringLiteral("%1 %2").arg(seria.trimmed(), number.trimmed()).trimmed();
}

} // namespace JournalTexts
