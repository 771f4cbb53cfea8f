#include "app/JournalController.h"

#include "journal/JournalDocuments.h"
#include "journal/JournaledPrint.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

namespace JournalTexts {

QString NothingToSpoil(const QString& fio) {
    return QStringLiteral("У журналі друку немає надрукованого бланка випускника «%1».").arg(fio);
}

QString SpoilQuestion(const JournalEntry& print) {
    return QStringLiteral(
               "Позначити бланк як зіпсований?\r\r%1, %2, %3,\rнадруковано %4 на принтері «%5».\r\r"
               "Ця сторона знову вважатиметься ненадрукованою.\r\rПримітка (необов'язково):")
        .arg(print.FIO, Face(print.face), SeriaNumber(print.Seria, print.Number),
             print.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")), print.printer);
}

QString AlreadySpoiled() {
    return QStringLiteral("Цей запис не є надрукованим бланком або бланк уже позначено як зіпсований.");
}

QString NoUnprinted(TBlankSide face) {
    return QStringLiteral("За журналом друку %1 усіх випускників уже надруковано.")
        .arg(face == bsBack ? QStringLiteral("звороти") : QStringLiteral("розвороти"));
}

} // namespace JournalTexts

JournalController::JournalController(Prompts& prompts, QObject* parent)
    : QObject(parent), prompts_(prompts) {}

JournalController::~JournalController() = default;

QString JournalController::useYearOf(const SharedSchoolData& shared, bool storeLost) {
    const JournalYearChoice year = ChooseJournalYear(shared, storeLost);
    if (journal_ && year.year == year_)
        return {};
    year_ = year.year;
    yearNotice_ = year.notice;
    journal_ = std::make_unique<Journal>(JournalPath(year_));
    reindex();
    return journal_->takeNotice();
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
        const PrintOutcome outcome =
            PrintRecorded(printer, ctx, pages, progress, *journal_, {printer.printerName(), layoutFile});
        reindex();
        return outcome;
    };
}

std::vector<PrintPage> JournalController::unprintedPages(const GradeSheet& sheet, TBlankSide face) const {
    if (!state_)
        return UnprintedPages(sheet, PrintedState({}), face);
    return UnprintedPages(sheet, *state_, face);
}

bool JournalController::record(QWidget* parent, const JournalEntry& entry) {
    QString error;
    if (!journal_ || !journal_->append(entry, &error)) {
        prompts_.message(parent, Prompts::Icon::Error,
                         QStringLiteral("До журналу друку не записано: %1").arg(error));
        return false;
    }
    reindex();
    return true;
}

bool JournalController::markSpoiledEntry(QWidget* parent, int entryIndex) {
    if (entryIndex < 0 || size_t(entryIndex) >= entries().size())
        return false;
    const JournalEntry print = entries()[size_t(entryIndex)];
    const bool alreadySpoiled = std::any_of(entries().begin(), entries().end(), [&](const JournalEntry& e) {
        return e.kind == JournalEntry::Kind::Spoiled && e.spoils == print.id;
    });
    if (!print.countsAsPrinted() || alreadySpoiled) {
        prompts_.message(parent, Prompts::Icon::Information, JournalTexts::AlreadySpoiled());
        return false;
    }
    const std::optional<QString> note =
        prompts_.askText(parent, JournalTexts::SpoilQuestion(print), QString());
    if (!note)
        return false;
    JournalEntry spoiled = print;
    spoiled.kind = JournalEntry::Kind::Spoiled;
    spoiled.id = NewEntryId();
    spoiled.when = QDateTime::currentDateTimeUtc();
    spoiled.spoils = print.id;
    spoiled.note = note->simplified();
    return record(parent, spoiled);
}

bool JournalController::markSpoiled(QWidget* parent, const TPupil& pupil) {
    const PupilMarks marks = marksFor(pupil);
    const int last = std::max(marks.spread.countingPrint, marks.back.countingPrint);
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
    const std::vector<RegisterRow> rows = RegisterRows(entries());
    const bool xlsx = QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
    const bool written = xlsx ? WriteRegisterWorkbook(path, rows, SchoolNameForDocuments(shared), &error)
                              : WriteRegisterPdf(path, rows, SchoolNameForDocuments(shared), year_, &error);
    if (!written)
        prompts_.message(parent, Prompts::Icon::Error,
                         QStringLiteral("Не вдалося записати «%1»: %2").arg(path, error));
    return written;
}

bool JournalController::exportSpoiledAct(QWidget* parent, const SharedSchoolData& shared) {
    openYear(shared, parent);
    const QString path = WithSuffixOf(
        prompts_.saveFileName(parent, JournalTexts::SpoiledActTitle(), QStringLiteral("Файли PDF (*.pdf)"),
                              QStringLiteral("Акт списання зіпсованих бланків %1.pdf").arg(year_)),
        QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    QString error;
    const bool written =
        WriteSpoiledActPdf(path, SpoiledRows(entries()), SchoolNameForDocuments(shared), year_, &error);
    if (!written)
        prompts_.message(parent, Prompts::Icon::Error,
                         QStringLiteral("Не вдалося записати «%1»: %2").arg(path, error));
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

QList<QAction*> CreateJournalActions(QObject* parent) {
    struct Command {
        const char* name;
        QString caption;
        QString hint;
    };
    const Command commands[] = {
        {"acPrintUnprinted", QStringLiteral("Друкувати ненадруковані"),
         QStringLiteral("<qt><b>Друкувати ненадруковані</b><p><p>Показану сторону всім випускникам,<br>"
                        "у кого вона за журналом друку ще не надрукована</qt>")},
        {"acMarkSpoiled", QStringLiteral("Позначити бланк як зіпсований"),
         QStringLiteral("<qt><b>Позначити бланк як зіпсований</b><p><p>Останній надрукований бланк<br>"
                        "виділеного випускника</qt>")},
        {"acPrintJournal", QStringLiteral("Журнал друку..."),
         QStringLiteral("<qt><b>Журнал друку</b><p><p>Усе, що надіслано на принтер цього року випуску</qt>")},
        {"acIssuedRegister", QStringLiteral("Реєстр виданих додатків..."),
         QStringLiteral("<qt><b>Реєстр виданих додатків</b><p><p>PDF або книга Excel</qt>")},
        {"acSpoiledAct", QStringLiteral("Акт списання зіпсованих бланків..."),
         QStringLiteral("<qt><b>Акт списання зіпсованих бланків</b><p><p>PDF</qt>")},
    };
    QList<QAction*> actions;
    for (const Command& c : commands) {
        auto* action = new QAction(c.caption, parent);
        action->setObjectName(QLatin1String(c.name));
        action->setToolTip(c.hint);
        actions << action;
    }
    return actions;
}
