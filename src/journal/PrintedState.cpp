#include "journal/PrintedState.h"

#include "data/GradeSheet.h"
#include "print/PrintJob.h"

#include <QDateTime>
#include <QSet>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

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
        mark.writtenOff = spoiled;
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
        into.writtenOff = from.writtenOff;
    }
    into.printed = into.printed || from.printed;
    into.countingPrint = std::max(into.countingPrint, from.countingPrint);
}

bool ProcessAlive(qint64 pid) {
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// Whether the writer of an unsettled print may still be at it. A live process of the same number may
// be another program by now, so only a recent entry is believed to be in progress.
bool MayStillBePrinting(const JournalEntry& e) {
    if (e.writer == WriterTag())
        return true;
    constexpr qint64 kBatchSeconds = 3600;
    if (!e.when.isValid() || e.when.secsTo(QDateTime::currentDateTimeUtc()) > kBatchSeconds)
        return false;
    const qsizetype colon = e.writer.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    if (e.writer.left(colon) != QSysInfo::machineHostName())
        return true;
    return ProcessAlive(e.writer.mid(colon + 1).toLongLong());
}

} // namespace

std::vector<int> WriteOffs(const std::vector<JournalEntry>& entries) {
    std::vector<int> by(entries.size(), -1);
    QHash<QString, std::vector<int>> onSheet; // prints not yet written off, by graduate
    QHash<QString, int> printById;
    for (int i = 0; i < int(entries.size()); ++i) {
        const JournalEntry& e = entries[size_t(i)];
        if (e.kind == JournalEntry::Kind::Print) {
            onSheet[GraduateKey(e)].push_back(i);
            printById.insert(e.id, i);
        } else if (e.kind == JournalEntry::Kind::Spoiled) {
            for (const int print : onSheet.take(GraduateKey(e)))
                by[size_t(print)] = i;
            // The print it names is its own even where the graduate's data were edited since.
            if (const auto it = printById.constFind(e.spoils);
                it != printById.constEnd() && by[size_t(*it)] < 0)
                by[size_t(*it)] = i;
        }
    }
    return by;
}

int PupilMarks::latestOnSheet() const {
    // A mark writes off every earlier print of the sheet, so a face whose latest print is off has none.
    const auto open = [](const FaceMark& m) { return m.writtenOff ? -1 : m.lastPrint; };
    return std::max(open(spread), open(back));
}

std::vector<int> OrphanedPrints(const std::vector<JournalEntry>& entries) {
    const std::vector<int> off = WriteOffs(entries);
    std::vector<int> orphans;
    for (int i = 0; i < int(entries.size()); ++i)
        if (entries[size_t(i)].unsettled() && off[size_t(i)] < 0 && !MayStillBePrinting(entries[size_t(i)]))
            orphans.push_back(i);
    return orphans;
}

PrintedState::PrintedState(const std::vector<JournalEntry>& entries) {
    const std::vector<int> writeOffs = WriteOffs(entries);
    for (int i = 0; i < int(entries.size()); ++i) {
        const JournalEntry& e = entries[size_t(i)];
        if (e.kind != JournalEntry::Kind::Print)
            continue;
        const bool off = writeOffs[size_t(i)] >= 0;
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
        if (const FaceMark mark = state.marksFor(sheet.Pupils[size_t(i)]).face(face);
            !mark.printed && !mark.unknown())
            pages.push_back({i, face});
    return pages;
}
