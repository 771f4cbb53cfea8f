#include "journal/JournalEntry.h"

#include "print/PartialPrint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

struct Named {
    JournalEntry::Result result;
    const char* key;
};
constexpr Named kResults[] = {{JournalEntry::Result::Printed, "printed"},
                              {JournalEntry::Result::Failed, "failed"},
                              {JournalEntry::Result::Stopped, "stopped"},
                              {JournalEntry::Result::Handed, "handed"}};

QString ResultKey(JournalEntry::Result result) {
    for (const Named& n : kResults)
        if (n.result == result)
            return QLatin1String(n.key);
    return {};
}

} // namespace

QByteArray EncodeEntry(const JournalEntry& e) {
    QJsonObject o;
    o.insert(QStringLiteral("kind"),
             e.kind == JournalEntry::Kind::Print ? QStringLiteral("print") : QStringLiteral("spoiled"));
    o.insert(QStringLiteral("id"), e.id);
    o.insert(QStringLiteral("when"), e.when.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("fio"), e.FIO);
    o.insert(QStringLiteral("reg"), e.RegNum);
    o.insert(QStringLiteral("seria"), e.Seria);
    o.insert(QStringLiteral("number"), e.Number);
    o.insert(QStringLiteral("face"), e.face == bsBack ? QStringLiteral("back") : QStringLiteral("spread"));
    if (e.kind == JournalEntry::Kind::Print) {
        o.insert(QStringLiteral("groups"), QJsonArray::fromStringList(e.groups));
        o.insert(QStringLiteral("printer"), e.printer);
        o.insert(QStringLiteral("layout"), e.layoutFile);
        o.insert(QStringLiteral("issued"), e.issueDate.toString(Qt::ISODate));
        o.insert(QStringLiteral("result"), ResultKey(e.result));
        if (!e.reason.isEmpty())
            o.insert(QStringLiteral("reason"), e.reason);
    } else {
        o.insert(QStringLiteral("spoils"), e.spoils);
        o.insert(QStringLiteral("note"), e.note);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<JournalEntry> DecodeEntry(const QByteArray& payload) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const auto text = [&](const char* key) { return o.value(QLatin1String(key)).toString(); };
    JournalEntry e;
    const QString kind = text("kind");
    if (kind == QLatin1String("print"))
        e.kind = JournalEntry::Kind::Print;
    else if (kind == QLatin1String("spoiled"))
        e.kind = JournalEntry::Kind::Spoiled;
    else
        return std::nullopt;
    e.id = text("id");
    e.when = QDateTime::fromString(text("when"), Qt::ISODateWithMs);
    if (e.id.isEmpty() || !e.when.isValid())
        return std::nullopt;
    e.FIO = text("fio");
    e.RegNum = text("reg");
    e.Seria = text("seria");
    e.Number = text("number");
    e.face = text("face") == QLatin1String("back") ? bsBack : bsSpread;
    if (e.kind == JournalEntry::Kind::Print) {
        for (const QJsonValue& v : o.value(QLatin1String("groups")).toArray())
            e.groups << v.toString();
        e.printer = text("printer");
        e.layoutFile = text("layout");
        e.issueDate = QDate::fromString(text("issued"), Qt::ISODate);
        const QString result = text("result");
        bool known = false;
        for (const Named& n : kResults)
            if (result == QLatin1String(n.key)) {
                e.result = n.result;
                known = true;
            }
        // An outcome a later version added is no print this one may count.
        if (!known)
            e.result = JournalEntry::Result::Failed;
        e.reason = text("reason");
    } else {
        e.spoils = text("spoils");
        e.note = text("note");
    }
    return e;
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

QString Face(TBlankSide face) {
    return face == bsBack ? QStringLiteral("зворот") : QStringLiteral("розворот");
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

QString SeriaNumber(const QString& seria, const QString& number) {
    return QStringLiteral("%1 %2").arg(seria.trimmed(), number.trimmed()).trimmed();
}

} // namespace JournalTexts
