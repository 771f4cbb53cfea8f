#include "app/JournalController.h"

#include "render/FaceNames.h"
#include "ui/SaveTarget.h"

#include "journal/JournalDocuments.h"
#include "journal/JournaledPrint.h"
#include "session/SessionModel.h"
#include "ui/Prompts.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QTimer>

namespace JournalTexts {

QString NothingToSpoil(const QString& fio) {
    return QStringLiteral("У журналі друку немає надрукованого бланка випускника «%1».").arg(fio);
}

QString SpoilQuestion(const JournalEntry& print) {
    return QStringLiteral("Позначити бланк як зіпсований?\r\r%1, бланк %2:\r%3 %4 на принтер «%5» — %6.\r\r"
                          "Бланк буде списано разом з обома сторонами, і обидві сторони знову "
                          "вважатимуться ненадрукованими.\r\rПримітка (необов'язково):")
        .arg(print.FIO, SeriaNumber(print.Seria, print.Number), Face(print.face),
             print.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")), print.printer,
             Result(print.result));
}

QString NotWritten(const QString& reason) {
    return QStringLiteral("До журналу друку не записано: %1").arg(reason);
}

QString AlreadySpoiled() {
    return QStringLiteral("Цей запис не є друком бланка або бланк уже списано як зіпсований.");
}

QString OrphanQuestion(const JournalEntry& print) {
    return QStringLiteral("Друк перервався, і невідомо, чи вийшов бланк:\r\r%1, %2, бланк %3,\r"
                          "надіслано %4 на принтер «%5».\r\rЩо сталося з цим бланком?")
        .arg(print.FIO, Face(print.face), SeriaNumber(print.Seria, print.Number),
             print.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")), print.printer);
}

QStringList OrphanChoices() {
    return {QStringLiteral("Надруковано"), QStringLiteral("Зіпсовано"), QStringLiteral("Не надруковано")};
}

QString OrphanStillPrinting(const JournalEntry& print) {
    return QStringLiteral("%1, %2: завдання цього бланка зараз друкується на принтері «%3».\r\r"
                          "Дочекайтеся, поки принтер закінчить, і скажіть, що вийшло: програма запитає "
                          "ще раз. Доти бланк у журналі лишається «невідомо».")
        .arg(print.FIO, Face(print.face), print.printer);
}

QString TakenOutOfQueue() {
    return QStringLiteral("завдання знято з черги принтера");
}

QString ReprintQuestion(const QStringList& faces) {
    constexpr int kShown = 10;
    QString list = faces.mid(0, kShown).join(QLatin1Char('\r'));
    if (faces.size() > kShown)
        list += QStringLiteral("\r…і ще %1").arg(faces.size() - kShown);
    return QStringLiteral("За журналом друку ці сторони вже надруковано:\r\r%1\r\r"
                          "Надрукувати їх знову? Тоді скажіть, що буде з попередніми бланками: списати їх як "
                          "зіпсовані (друк на нові бланки) чи лишити виданими (друк на ті самі бланки).")
        .arg(list);
}

QStringList ReprintChoices() {
    return {QStringLiteral("Пропустити надруковані"), QStringLiteral("Друкувати знову, попередні списати"),
            QStringLiteral("Друкувати знову, попередні лишити виданими")};
}

QString NothingLeftToPrint() {
    return QStringLiteral("Усі ці сторони вже надруковано, на принтер нічого не надіслано.");
}

QString StillPrinting() {
    return QStringLiteral(
        "Цей бланк ще друкується: його результат з'явиться в журналі, коли друк закінчиться.");
}

QString NoUnprinted(TBlankSide face) {
    return QStringLiteral("За журналом друку %1 усіх випускників уже надруковано.")
        .arg(FaceNames::Plural(face));
}

} // namespace JournalTexts

JournalController::JournalController(Prompts& prompts, QObject* parent)
    : QObject(parent), prompts_(prompts), leftJobs_([](const JournalEntry& print) {
          // The intent is written just before its face is handed over: a job of that title much
          // earlier or later belongs to another print of the same face.
          return TakeOutLeftJobs(print.printer, PrintTexts::FaceTitle(print.FIO, print.face),
                                 print.when.addSecs(-60), print.when.addSecs(120));
      }) {}

JournalController::~JournalController() = default;

QString JournalController::useYearOf(const SharedSchoolData& shared, bool storeLost) {
    const JournalYearChoice year = ChooseJournalYear(shared, storeLost);
    if (journal_ && year.year == year_)
        return {};
    year_ = year.year;
    yearNotice_ = year.notice;
    journal_ = std::make_unique<Journal>(JournalPath(year_));
    reindex();
    const QString notice = journal_->takeNotice();
    // At start the window is not shown yet: the question waits for it, as the notices do.
    if (QWidget* window = dialogParent(); window && !window->isVisible())
        QTimer::singleShot(0, this, [this] { askAboutOrphans(dialogParent()); });
    else
        askAboutOrphans(window);
    return notice;
}

QWidget* JournalController::dialogParent() const {
    return qobject_cast<QWidget*>(parent());
}

bool JournalController::askAboutOrphans(QWidget* parent) {
    if (!journal_ || journal_->readOnly())
        return true;
    const std::vector<int> orphans = OrphanedPrints(entries());
    std::vector<QString> ids;
    for (const int i : orphans)
        ids.push_back(entries()[size_t(i)].id);
    for (const QString& id : ids) {
        // Entries move as answers are written: look the print up by its id each time.
        const auto it = std::find_if(entries().begin(), entries().end(), [&](const JournalEntry& e) {
            return e.kind == JournalEntry::Kind::Print && e.id == id;
        });
        if (it == entries().end() || !it->unsettled())
            continue;
        const JournalEntry print = *it;
        const std::optional<int> answer =
            prompts_.choose(parent, Prompts::Icon::Question, JournalTexts::OrphanQuestion(print),
                            JournalTexts::OrphanChoices());
        if (!answer)
            return false;
        const JournalEntry::Result result =
            *answer == 2 ? JournalEntry::Result::Stopped : JournalEntry::Result::Printed;
        QString reason;
        if (*answer == 2) {
            const LeftJobs left = leftJobs_(print);
            if (left.printing > 0) {
                prompts_.message(parent, Prompts::Icon::Warning, JournalTexts::OrphanStillPrinting(print));
                continue;
            }
            if (left.takenOut > 0)
                reason = JournalTexts::TakenOutOfQueue();
        }
        QString error;
        if (!journal_->settle(print.id, result, reason, &error, QStringLiteral("user"))) {
            prompts_.message(parent, Prompts::Icon::Error, JournalTexts::NotWritten(error));
            reindex();
            return false;
        }
        reindex();
        if (*answer == 1) {
            const JournalEntry mark = SpoiledMark(print, QStringLiteral("зіпсовано під час друку"));
            if (!record(parent, {&mark, 1}))
                return false;
        }
    }
    return true;
}

JournalEntry JournalController::SpoiledMark(const JournalEntry& print, const QString& note) {
    JournalEntry spoiled = print;
    spoiled.kind = JournalEntry::Kind::Spoiled;
    spoiled.id = NewEntryId();
    spoiled.when = QDateTime::currentDateTimeUtc();
    spoiled.spoils = print.id;
    spoiled.note = note.simplified();
    spoiled.writer.clear();
    return spoiled;
}

std::optional<std::vector<PrintPage>> JournalController::pagesToSend(QWidget* parent, const GradeSheet& sheet,
                                                                     std::span<const PrintPage> pages) {
    std::vector<PrintPage> fresh;
    std::vector<int> again; // the graduates whose sheets were printed, each once
    QStringList named;
    for (const PrintPage& page : pages) {
        if (page.pupilIndex < 0 || size_t(page.pupilIndex) >= sheet.Pupils.size()) {
            fresh.push_back(page); // the job itself refuses it, in its own words
            continue;
        }
        const TPupil& pupil = sheet.Pupils[size_t(page.pupilIndex)];
        const FaceMark mark = marksFor(pupil).face(page.side);
        if (!mark.printed && !mark.unknown()) {
            fresh.push_back(page);
            continue;
        }
        if (std::find(again.begin(), again.end(), page.pupilIndex) == again.end())
            again.push_back(page.pupilIndex);
        named << QStringLiteral("%1 — %2 (%3)")
                     .arg(pupil.FIO.simplified(), JournalTexts::Face(page.side),
                          mark.printed ? JournalTexts::Result(JournalEntry::Result::Printed)
                                       : JournalTexts::Result(JournalEntry::Result::Pending));
    }
    if (again.empty())
        return std::vector<PrintPage>(pages.begin(), pages.end());
    const std::optional<int> answer =
        prompts_.choose(parent, Prompts::Icon::Question, JournalTexts::ReprintQuestion(named),
                        JournalTexts::ReprintChoices());
    if (!answer)
        return std::nullopt;
    if (*answer == 0) {
        if (fresh.empty())
            prompts_.message(parent, Prompts::Icon::Information, JournalTexts::NothingLeftToPrint());
        return fresh;
    }
    if (*answer == 1) {
        std::vector<JournalEntry> marks;
        for (const int pupil : again)
            if (const int print = marksFor(sheet.Pupils[size_t(pupil)]).latestOnSheet(); print >= 0)
                marks.push_back(
                    SpoiledMark(entries()[size_t(print)], QStringLiteral("надруковано повторно")));
        if (!record(parent, marks))
            return std::nullopt;
    }
    return std::vector<PrintPage>(pages.begin(), pages.end());
}

void JournalController::openYear(const SharedSchoolData& shared, QWidget* parent) {
    if (const QString notice = useYearOf(shared); !notice.isEmpty())
        prompts_.message(parent, Prompts::Icon::Warning, notice);
}

const std::vector<JournalEntry>& JournalController::entries() const {
    static const std::vector<JournalEntry> none;
    return journal_ ? journal_->entries() : none;
}

void JournalController::reindex() {
    state_ = std::make_unique<PrintedState>(entries());
    Q_EMIT changed();
}

PupilMarks JournalController::marksFor(const TPupil& pupil) const {
    return state_ ? state_->marksFor(pupil) : PupilMarks{};
}

PrinterJob JournalController::recordingJob(const QString& layoutFile) {
    return [this, layoutFile](QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                              const PrintProgress& progress) {
        if (!journal_)
            openYear(ctx.shared, nullptr);
        const std::optional<std::vector<PrintPage>> send = pagesToSend(dialogParent(), ctx.sheet, pages);
        if (!send || send->empty())
            return DeclinedJob();
        const PrintOutcome outcome =
            PrintRecorded(printer, ctx, *send, progress, *journal_, {printer.printerName(), layoutFile});
        reindex();
        return outcome;
    };
}

std::vector<PrintPage> JournalController::unprintedPages(const GradeSheet& sheet, TBlankSide face) {
    askAboutOrphans(dialogParent());
    if (!state_)
        return UnprintedPages(sheet, PrintedState({}), face);
    return UnprintedPages(sheet, *state_, face);
}

bool JournalController::record(QWidget* parent, std::span<const JournalEntry> added) {
    QString error;
    if (!journal_ || !journal_->append(added, &error)) {
        prompts_.message(parent, Prompts::Icon::Error, JournalTexts::NotWritten(error));
        return false;
    }
    reindex();
    return true;
}

bool JournalController::markSpoiledEntry(QWidget* parent, int entryIndex) {
    if (entryIndex < 0 || size_t(entryIndex) >= entries().size())
        return false;
    const JournalEntry print = entries()[size_t(entryIndex)];
    // Any print may have used up its blank: printed, handed over, failed in a jam, stopped or unknown.
    if (print.kind != JournalEntry::Kind::Print || WriteOffs(entries())[size_t(entryIndex)] >= 0) {
        prompts_.message(parent, Prompts::Icon::Information, JournalTexts::AlreadySpoiled());
        return false;
    }
    const std::vector<int> orphans = OrphanedPrints(entries());
    const bool orphan = std::find(orphans.begin(), orphans.end(), entryIndex) != orphans.end();
    if (print.unsettled() && !orphan) {
        prompts_.message(parent, Prompts::Icon::Information, JournalTexts::StillPrinting());
        return false;
    }
    const std::optional<QString> note =
        prompts_.askText(parent, JournalTexts::SpoilQuestion(print), QString());
    if (!note)
        return false;
    QString error;
    // A blank spoiled came out of the printer: the unknown face it was is settled so first.
    if (print.unsettled() && !journal_->settle(print.id, JournalEntry::Result::Printed, QString(), &error,
                                               QStringLiteral("user"))) {
        prompts_.message(parent, Prompts::Icon::Error, JournalTexts::NotWritten(error));
        return false;
    }
    const JournalEntry mark = SpoiledMark(print, *note);
    return record(parent, {&mark, 1});
}

bool JournalController::markSpoiled(QWidget* parent, const TPupil& pupil) {
    const int last = marksFor(pupil).latestOnSheet();
    if (last < 0) {
        prompts_.message(parent, Prompts::Icon::Information, JournalTexts::NothingToSpoil(pupil.FIO));
        return false;
    }
    return markSpoiledEntry(parent, last);
}

namespace {

QString WithSuffixOf(const QString& path, const QString& fallback) {
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + fallback;
}

} // namespace

bool JournalController::exportRegister(QWidget* parent, const SharedSchoolData& shared) {
    openYear(shared, parent);
    const QString path =
        WithSuffixOf(prompts_.saveFileName(parent, JournalTexts::RegisterTitle(),
                                           QStringLiteral("Файли PDF (*.pdf);;Книги Excel (*.xlsx)"),
                                           QStringLiteral("Реєстр виданих додатків %1.pdf").arg(year_)),
                     QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    QString error;
    const RegisterBook book = RegisterOf(entries());
    const bool xlsx = QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
    const DocumentHeading heading = HeadingOf(shared, year_);
    const bool written = xlsx ? WriteRegisterWorkbook(path, book, heading, &error)
                              : WriteRegisterPdf(path, book, heading, &error);
    if (!written)
        prompts_.message(parent, Prompts::Icon::Error,
                         QStringLiteral("Не вдалося записати «%1»: %2").arg(path, error));
    else
        SayFileSaved(prompts_, parent, path);
    return written;
}

std::optional<ActDetails> JournalController::askActDetails(QWidget* parent) {
    ActCommission remembered = session_ ? session_->commission() : commission_;
    bool numbered = false;
    const int last = remembered.LastNumber.trimmed().toInt(&numbered);
    const auto ask = [&](const QString& label, const QString& offered) {
        const std::optional<QString> typed = prompts_.askText(parent, label, offered);
        return typed ? std::optional<QString>(typed->simplified()) : std::nullopt;
    };
    const std::optional<QString> number =
        ask(QStringLiteral("Номер акта:"), numbered ? QString::number(last + 1) : QStringLiteral("1"));
    if (!number)
        return std::nullopt;
    const std::optional<QString> chair =
        ask(QStringLiteral("Голова комісії (прізвище, ініціали):"), remembered.Chair);
    if (!chair)
        return std::nullopt;
    const std::optional<QString> members =
        ask(QStringLiteral("Члени комісії (прізвища та ініціали через кому):"), remembered.Members);
    if (!members)
        return std::nullopt;
    const std::optional<QString> destruction =
        ask(QStringLiteral("Спосіб знищення бланків (наприклад, «спалення» або «подрібнення»):"),
            remembered.Destruction.isEmpty() ? QStringLiteral("спалення") : remembered.Destruction);
    if (!destruction)
        return std::nullopt;
    remembered = {*chair, *members, *destruction, *number};
    if (session_)
        session_->setCommission(remembered);
    else
        commission_ = remembered;
    return ActDetails{*number, QDate::currentDate(), *chair, SplitNames(*members), *destruction};
}

bool JournalController::exportSpoiledAct(QWidget* parent, const SharedSchoolData& shared) {
    openYear(shared, parent);
    const std::optional<ActDetails> act = askActDetails(parent);
    if (!act)
        return false;
    const QString path = WithSuffixOf(
        prompts_.saveFileName(parent, JournalTexts::SpoiledActTitle(), QStringLiteral("Файли PDF (*.pdf)"),
                              QStringLiteral("Акт списання зіпсованих бланків %1.pdf").arg(year_)),
        QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    QString error;
    const bool written =
        WriteSpoiledActPdf(path, SpoiledRows(entries()), HeadingOf(shared, year_), *act, &error);
    if (!written)
        prompts_.message(parent, Prompts::Icon::Error,
                         QStringLiteral("Не вдалося записати «%1»: %2").arg(path, error));
    else
        SayFileSaved(prompts_, parent, path);
    return written;
}

QIcon JournalController::MarkIcon(const PupilMarks& marks) {
    QPixmap pixmap(20, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const auto half = [&](const FaceMark& mark, int x) {
        const QRect box(x, 1, 8, 10);
        if (mark.printed)
            painter.fillRect(box, QColor(0x2E, 0x9E, 0x44));
        else if (mark.failed())
            painter.fillRect(box, QColor(0xD0, 0x30, 0x30));
        else if (mark.unknown())
            painter.fillRect(box, QColor(0xE8, 0xC0, 0x20));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    };
    half(marks.spread, 1);
    half(marks.back, 11);
    painter.end();
    return QIcon(pixmap);
}

QString JournalController::markHint(const PupilMarks& marks) const {
    const auto describe = [&](const FaceMark& mark, TBlankSide face) {
        QString text = JournalTexts::Face(face) + QStringLiteral(": ");
        if (mark.printed) {
            const JournalEntry& e = entries()[size_t(mark.countingPrint)];
            return text + QStringLiteral("надруковано %1")
                              .arg(e.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
        }
        if (mark.failed())
            return text + JournalTexts::Result(mark.lastResult) + QStringLiteral(" — ") +
                   QString(mark.lastReason).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified();
        if (mark.unknown())
            return text + JournalTexts::Result(JournalEntry::Result::Pending);
        if (mark.writtenOff)
            return text + QStringLiteral("бланк списано як зіпсований, ще не надруковано");
        return text + QStringLiteral("ще не надруковано");
    };
    QString spread = describe(marks.spread, bsSpread);
    spread[0] = spread[0].toUpper();
    QString back = describe(marks.back, bsBack);
    back[0] = back[0].toUpper();
    return spread + QLatin1Char('\n') + back;
}

void JournalController::markList(QListWidget& list, const GradeSheet& sheet) const {
    for (int row = 0; row < list.count() && size_t(row) < sheet.Pupils.size(); ++row) {
        const PupilMarks marks = marksFor(sheet.Pupils[size_t(row)]);
        QListWidgetItem* item = list.item(row);
        item->setIcon(MarkIcon(marks));
        item->setToolTip(markHint(marks));
    }
}
