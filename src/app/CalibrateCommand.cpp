#include "app/CalibrateCommand.h"

#include "calibrate/SheetMeasure.h"
#include "print/TestSheetJob.h"
#include "session/CommandArgs.h"
#include "session/RunSettings.h"
#include "session/StoredSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

#include <cmath>

namespace {

QString FaceName(TestSheetFace face) {
    return face == TestSheetFace::Back ? QStringLiteral("back") : QStringLiteral("spread");
}

double Tenth(double mm) {
    return std::round(mm * 10) / 10;
}

QJsonObject Distances(const QPointF& mm) {
    return {{QStringLiteral("left"), Tenth(mm.x())}, {QStringLiteral("top"), Tenth(mm.y())}};
}

QString Mm(double mm) {
    return CorrectionTexts::FormatMm(float(mm), QLocale()).trimmed() + QStringLiteral(" мм");
}

} // namespace

QString CalibrateCommandUsage() {
    return QStringLiteral(
        "Використання: marvuta calibrate ЗОБРАЖЕННЯ [--face spread|back] [--json] [--apply]\n"
        "              marvuta calibrate --test-sheet ФАЙЛ.pdf [--face spread|back]\n"
        "Вимірює відстані від країв аркуша до центрів міток на скані або фото надрукованої\n"
        "тестової розмітки (PNG, JPEG, TIFF, BMP) і рахує корекцію принтера.\n"
        "  --face spread|back   корекція розвороту (типово — та, що надрукована на аркуші) або задньої "
        "частини\n"
        "  --json               виміряне і корекція як JSON\n"
        "  --apply              зберегти корекцію для цього боку в налаштуваннях\n"
        "  --test-sheet ФАЙЛ.pdf  записати тестову розмітку зі збереженою корекцією цього боку\n");
}

int RunCalibrateCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString problem;
    const auto parsed =
        ParseCommandArgs(args, {QStringLiteral("--json"), QStringLiteral("--apply")},
                         {QStringLiteral("--face"), QStringLiteral("--test-sheet")}, 1, &problem);
    bool usable = parsed.has_value();
    if (parsed) {
        const QString face = parsed->value(QStringLiteral("--face"));
        const bool sheet = parsed->values.contains(QStringLiteral("--test-sheet"));
        if (!face.isEmpty() && face != QLatin1String("spread") && face != QLatin1String("back")) {
            problem = QStringLiteral("--face чекає spread або back, а не «%1».").arg(face);
            usable = false;
        } else if (sheet == !parsed->positional.isEmpty() ||
                   (sheet &&
                    (parsed->has(QStringLiteral("--json")) || parsed->has(QStringLiteral("--apply"))))) {
            problem =
                QStringLiteral("Вкажіть або зображення надрукованої розмітки, або --test-sheet ФАЙЛ.pdf.");
            usable = false;
        }
    }
    if (const auto exit = HelpOrMisuse(parsed, usable, problem, CalibrateCommandUsage(), out, err))
        return *exit;
    const QString faceArg = parsed->value(QStringLiteral("--face"));

    if (parsed->values.contains(QStringLiteral("--test-sheet"))) {
        const TestSheetFace face =
            faceArg == QLatin1String("back") ? TestSheetFace::Back : TestSheetFace::Spread;
        QString error;
        const std::optional<RunSettings> run = LoadRunSettings({}, &error);
        if (!run)
            return ReportError(err, error);
        ReportNotices(run->notices, err);
        PrinterCorrection correction = run->settings.Correction.ForFace(face == TestSheetFace::Back);
        const PrintOutcome outcome =
            PrintTestSheetToPdf(parsed->value(QStringLiteral("--test-sheet")), run->layout.PageWidth,
                                run->layout.PageHeight, run->settings.Fonts.FontSubjMark, correction, face);
        return outcome.printed() ? 0 : ReportError(err, outcome.error);
    }

    QString notice;
    StoredSettings settings = ReadStoredSettings(&notice);
    if (!notice.isEmpty())
        err << "Увага: " << TerminalText(notice) << "\n";
    const SheetMeasure::Result measured = SheetMeasure::MeasureFile(parsed->positional.at(0));
    if (!measured.measured())
        return ReportError(err, measured.refusal);
    if (!faceArg.isEmpty() && faceArg != FaceName(measured.face))
        return ReportError(
            err, measured.face == TestSheetFace::Back
                     ? QStringLiteral("На аркуші тестова розмітка задньої частини, а не розвороту: "
                                      "скануйте розмітку розвороту або вкажіть --face back")
                     : QStringLiteral("На аркуші тестова розмітка розвороту, а не задньої частини: "
                                      "скануйте розмітку задньої частини або вкажіть --face spread"));
    const bool back = measured.face == TestSheetFace::Back;
    // The back's sheet calibrates the back on its own.
    if (back)
        settings.Correction.SeparateBack = true;
    PrinterCorrection& correction = settings.Correction.ForFace(back);
    if (!SheetMeasure::IntoCorrection(measured, correction))
        return ReportError(err, CorrectionTexts::OutOfBounds());
    if (parsed->has(QStringLiteral("--apply"))) {
        QString error;
        if (!WriteStoredSettings(settings, &error))
            return ReportError(err, StoreWriteFailedMessage(error));
    }
    if (parsed->has(QStringLiteral("--json"))) {
        QJsonObject json;
        if (measured.mark1)
            json.insert(QStringLiteral("mark1"), Distances(*measured.mark1));
        json.insert(QStringLiteral("mark2"), Distances(measured.mark2));
        json.insert(QStringLiteral("correction"),
                    QJsonObject{{QStringLiteral("x"), Tenth(correction.Xcorr())},
                                {QStringLiteral("y"), Tenth(correction.Ycorr())}});
        json.insert(QStringLiteral("face"), FaceName(measured.face));
        out << QJsonDocument(json).toJson(QJsonDocument::Compact) << "\n";
        return 0;
    }
    for (const QString& line : SheetMeasure::DistanceLines(measured, QLocale()))
        out << line << "\n";
    out << (back ? "Корекція задньої частини: " : "Корекція розвороту: ") << "по горизонталі "
        << Mm(correction.Xcorr()) << ", по вертикалі " << Mm(correction.Ycorr())
        << (parsed->has(QStringLiteral("--apply")) ? ", збережено\n" : "\n");
    return 0;
}
