#include "journal/PrintedState.h"

#include "data/GradeSheet.h"
#include "print/PrintJob.h"

#include <QSet>

namespace {

// Cells are compared as a person reads them: blanks around and doubled inside do not count, nor the
// case of a name's letters. One pass and one allocation: the index makes a few thousand of these.
void AppendFolded(QString& key, const QString& text) {
    bool blank = true; // drops leading blanks and squeezes inner runs
    const qsizetype start = key.size();
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!blank)
                key += QLatin1Char(' ');
            blank = true;
            continue;
        }
        key += c.toCaseFolded();
        blank = false;
    }
    if (key.size() > start && key.endsWith(QLatin1Char(' ')))
        key.chop(1);
}

QString SeriaNumberKey(const QString& seria, const QString& number) {
    QString key;
    key.reserve(seria.size() + number.size() + 1);
    AppendFolded(key, seria);
    const qsizetype seriaEnd = key.size();
    key += QChar(0x1F);
    AppendFolded(key, number);
    if (seriaEnd == 0 || key.size() == seriaEnd + 1)
        return {};
    return key;
}

QString NameKey(const QString& regNum, const QString& fio) {
    QString key;
    key.reserve(regNum.size() + fio.size() + 1);
    AppendFolded(key, regNum);
    key += QChar(0x1F);
    AppendFolded(key, fio);
    return key;
}

void Add(FaceMark& mark, const JournalEntry& e, int index, bool spoiled) {
    if (index >= mark.lastPrint) {
        mark.lastPrint = index;
        mark.lastResult = e.result;
        mark.lastReason = e.reason;
    }
    if (e.countsAsPrinted() && !spoiled) {
        mark.printed = true;
        mark.countingPrint = std::max(mark.countingPrint, index);
    }
}

void Merge(FaceMark& into, const FaceMark& from) {
    if (from.lastPrint > into.lastPrint) {
        into.lastPrint = from.lastPrint;
        into.lastResult = from.lastResult;
        into.lastReason = from.lastReason;
    }
    into.printed = into.printed || from.printed;
    into.countingPrint = std::max(into.countingPrint, from.countingPrint);
}

} // namespace

PrintedState::PrintedState(const std::vector<JournalEntry>& entries) {
    QSet<QString> spoiled;
    for (const JournalEntry& e : entries)
        if (e.kind == JournalEntry::Kind::Spoiled)
            spoiled.insert(e.spoils);
    for (int i = 0; i < int(entries.size()); ++i) {
        const JournalEntry& e = entries[size_t(i)];
        if (e.kind != JournalEntry::Kind::Print)
            continue;
        const bool off = spoiled.contains(e.id);
        const QString sn = SeriaNumberKey(e.Seria, e.Number);
        const QString name = NameKey(e.RegNum, e.FIO);
        const auto add = [&](QHash<QString, PupilMarks>& map, const QString& key) {
            PupilMarks& marks = map[key];
            Add(e.face == bsBack ? marks.back : marks.spread, e, i, off);
        };
        if (!sn.isEmpty())
            add(bySeriaNumber_, sn);
        else
            add(byNameNoSeria_, name);
        add(byName_, name);
    }
}

PupilMarks PrintedState::marksFor(const TPupil& pupil) const {
    const QString name = NameKey(pupil.RegNum, pupil.FIO);
    const QString sn = SeriaNumberKey(pupil.Seria, pupil.Number);
    if (sn.isEmpty())
        return byName_.value(name);
    PupilMarks marks = bySeriaNumber_.value(sn);
    if (const auto it = byNameNoSeria_.constFind(name); it != byNameNoSeria_.constEnd()) {
        Merge(marks.spread, it->spread);
        Merge(marks.back, it->back);
    }
    return marks;
}

QString GraduateKey(const JournalEntry& entry) {
    const QString sn = SeriaNumberKey(entry.Seria, entry.Number);
    return sn.isEmpty() ? QLatin1Char('n') + NameKey(entry.RegNum, entry.FIO) : QLatin1Char('s') + sn;
}

bool EntryMatches(const JournalEntry& entry, const TPupil& pupil) {
    const QString a = SeriaNumberKey(entry.Seria, entry.Number);
    const QString b = SeriaNumberKey(pupil.Seria, pupil.Number);
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return NameKey(entry.RegNum, entry.FIO) == NameKey(pupil.RegNum, pupil.FIO);
}

std::vector<PrintPage> UnprintedPages(const GradeSheet& sheet, const PrintedState& state, TBlankSide face) {
    std::vector<PrintPage> pages;
    for (int i = 0; i < int(sheet.Pupils.size()); ++i)
        if (!state.marksFor(sheet.Pupils[size_t(i)]).face(face).printed)
            pages.push_back({i, face});
    return pages;
}
