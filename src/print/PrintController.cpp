#include "print/PrintController.h"

#include "ui/Prompts.h"
#include "ui/SaveTarget.h"

#include <QFileInfo>
#include <QPrinter>

namespace PrintControllerTexts {

QString ImportFirst() {
    return QStringLiteral("Спочатку імпортуйте оціночну відомість.");
}

QString BothFacesQuestion(int pupilCount) {
    return QStringLiteral(
               "Друкувати обидві сторони додатків усіх випускників (%1)?\r\r"
               "«Так» — спочатку всі розвороти з оцінками, потім усі задні сторони, щоб стос бланків можна "
               "було перегорнути.\r«Ні» — лише показану сторону.")
        .arg(pupilCount);
}

QString StoppedAfter(int printed, int total, int queued) {
    return QStringLiteral("Друк зупинено. Надруковано сторінок: %1 з %2.").arg(printed - queued).arg(total) +
           PrintTexts::StillQueued(queued);
}

QString Stopped() {
    return QStringLiteral("Друк зупинено: жодної сторінки не надруковано.");
}

QString ProofOption() {
    return QStringLiteral("З імітацією бланка");
}

QString BatchEnd(int pages, const QString& pdfPath, const QString& printerName, bool handedOver) {
    if (!pdfPath.isEmpty())
        return QStringLiteral("Друк завершено: %1 стор. у файл «%2»")
            .arg(pages)
            .arg(QFileInfo(pdfPath).fileName());
    if (handedOver)
        return QStringLiteral("Передано до черги друку: %1 стор. на принтер «%2»")
            .arg(pages)
            .arg(printerName);
    return QStringLiteral("Друк завершено: %1 стор. на принтер «%2»").arg(pages).arg(printerName);
}

} // namespace PrintControllerTexts

PrintController::PrintController(Prompts& prompts, QWidget* parent) : prompts_(prompts), parent_(parent) {}

QString PrintController::askPdfPath(const QString& caption, const QString& suggested) {
    const QString path =
        prompts_.saveFileNameWithOption(parent_, caption, QStringLiteral("Файли PDF (*.pdf)"), suggested,
                                        PrintControllerTexts::ProofOption(), proof_);
    lastPdfPath_ = WithSuffixAsked(prompts_, parent_, path, QStringLiteral(".pdf"));
    return lastPdfPath_;
}

PrintOutcome PrintController::printFace(QPrinter& printer, const PrintContext& ctx, int selected,
                                        TBlankSide side, const PrintProgress& progress) {
    if (selected < 0)
        return DeclinedJob();
    if (blankCheck_ && !blankCheck_())
        return DeclinedJob();
    const PrintPage page{selected, side};
    return RunPrintJob(prompts_, parent_, printer, ctx, {&page, 1}, progress, printerJob_);
}

PrintOutcome PrintController::printFaceToPdf(const PrintContext& ctx, int selected, TBlankSide side,
                                             const PrintProgress& progress) {
    if (selected < 0 || size_t(selected) >= ctx.sheet.Pupils.size()) {
        prompts_.message(parent_, Prompts::Icon::Information, PrintControllerTexts::ImportFirst());
        return DeclinedJob();
    }
    const QString path = askPdfPath(QStringLiteral("Друк у PDF"),
                                    ctx.sheet.Pupils[size_t(selected)].FIO + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return DeclinedJob();
    PrintContext job = ctx;
    job.Proof = proof_;
    const PrintPage page{selected, side};
    return RunPdfJob(prompts_, parent_, path, job, {&page, 1}, progress);
}

PrintOutcome PrintController::printAll(QPrinter* printer, const PrintContext& ctx, TBlankSide shown,
                                       const PrintProgress& progress) {
    const int count = int(ctx.sheet.Pupils.size());
    if (count == 0) {
        prompts_.message(parent_, Prompts::Icon::Information, PrintControllerTexts::ImportFirst());
        return DeclinedJob();
    }
    const Prompts::Answer faces =
        prompts_.ask(parent_, Prompts::Icon::Question, PrintControllerTexts::BothFacesQuestion(count),
                     Prompts::Buttons::YesNoCancel);
    if (faces == Prompts::Answer::Cancel)
        return DeclinedJob();
    const std::vector<PrintPage> pages = BatchPages(count, shown, faces == Prompts::Answer::Yes);
    if (printer)
        return printPages(*printer, ctx, pages, progress);
    PrintOutcome outcome;
    {
        const QString path =
            askPdfPath(QStringLiteral("Друкувати всіх у PDF"), QStringLiteral("Додатки.pdf"));
        if (path.isEmpty())
            return DeclinedJob();
        PrintContext job = ctx;
        job.Proof = proof_;
        outcome = RunPdfJob(prompts_, parent_, path, job, pages, progress);
    }
    if (outcome.ending == PrintOutcome::Ending::Stopped)
        prompts_.message(parent_, Prompts::Icon::Information, PrintControllerTexts::Stopped());
    return outcome;
}

PrintOutcome PrintController::printPages(QPrinter& printer, const PrintContext& ctx,
                                         std::span<const PrintPage> pages, const PrintProgress& progress) {
    if (blankCheck_ && !blankCheck_())
        return DeclinedJob();
    const PrintOutcome outcome = RunPrintJob(prompts_, parent_, printer, ctx, pages, progress, printerJob_);
    // A job that goes face by face may stop after some faces came out.
    if (outcome.ending == PrintOutcome::Ending::Stopped)
        prompts_.message(parent_, Prompts::Icon::Information,
                         outcome.pagesDrawn == 0
                             ? PrintControllerTexts::Stopped()
                             : PrintControllerTexts::StoppedAfter(outcome.pagesDrawn, int(pages.size()),
                                                                  outcome.pagesQueued));
    return outcome;
}
