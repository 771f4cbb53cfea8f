#include "app/CheckCommand.h"

#include "data/ClassMode.h"
#include "data/GradeSheetImport.h"
#include "data/IndentedJson.h"
#include "data/WorkbookReader.h"
#include "render/LayoutWarnings.h"
#include "session/CommandArgs.h"
#include "session/RunSettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace {

const char* KindName(ImportProblem::Kind kind) {
    switch (kind) {
    case ImportProblem::Kind::GenderMissing:
        return "gender-missing";
    case ImportProblem::Kind::TooManySubjects:
        return "too-many-subjects";
    case ImportProblem::Kind::Class:
        return "class";
    case ImportProblem::Kind::CellError:
        return "cell-error";
    case ImportProblem::Kind::FormulaWithoutValue:
        return "formula-without-value";
    case ImportProblem::Kind::TooManyGraduates:
        return "too-many-graduates";
    case ImportProblem::Kind::TooManyMarks:
        return "too-many-marks";
    case ImportProblem::Kind::TooMuchText:
        return "too-much-text";
    case ImportProblem::Kind::NoData:
    case ImportProblem::Kind::Format:
        break;
    }
    return "format";
}

QJsonArray ToJson(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

QJsonObject ToJson(const TPupil& p) {
    QJsonArray facults;
    for (const QString& f : p.Facults)
        facults.append(f);
    return QJsonObject{
        {"FIO", p.FIO},
        {"IsFemale", p.IsFemale},
        {"Seria", p.Seria},
        {"Number", p.Number},
        {"RegNum", p.RegNum},
        {"Marks", ToJson(p.Marks)},
        {"SubjCount", p.SubjCount},
        {"DPA", ToJson(p.DPA)},
        {"bDpaWasEmpty", p.bDpaWasEmpty},
        {"Average12", p.Average12},
        {"Average200", p.Average200},
        {"Facults", facults},
        {"Get", p.Get},
        {"Medal", p.Medal},
        {"Award", p.Award},
    };
}

// Report lines made in place: a report of thousands of graduates holds tens of thousands of texts.
template <typename... Pieces> void Append(QString& out, const Pieces&... pieces) {
    ((out += QStringView(pieces)), ...);
}

// «a», «b»
template <typename List> void AppendQuoted(QString& out, const List& list) {
    bool first = true;
    for (const QString& s : list) {
        Append(out, first ? u"«" : u", «", s, u"»");
        first = false;
    }
}

void PrintText(const ImportOutcome& outcome, QTextStream& out) {
    const GradeSheet& sheet = outcome.sheet;
    out << "Клас: " << outcome.classNumber << " (" << ClassModes::NameOf(outcome.classMode) << ")\n";
    QString text;
    Append(text, u"Предмети (", QString::number(sheet.Subjects.size()), u"): ");
    AppendQuoted(text, sheet.Subjects);
    Append(text, u"\nПредмети ДПА (", QString::number(sheet.DpaSubjects.size()), u"): ");
    AppendQuoted(text, sheet.DpaSubjects);
    Append(text, sheet.HasDpaSubjects ? u"\n" : u" — назв немає\n", u"Випускників: ",
           QString::number(sheet.Pupils.size()), u"\n");
    out << text;
    int n = 0;
    // Each graduate's lines go to the stream as one text: it encodes what it is given piece by piece.
    for (const TPupil& p : sheet.Pupils) {
        text.resize(0);
        Append(text, u"\n", QString::number(++n), u". ", p.FIO, p.IsFemale ? u" (ж)\n" : u" (ч)\n");
        Append(text, u"   Серія і номер: «", p.Seria, u"» «", p.Number, u"»; реєстраційний номер: «",
               p.RegNum, u"»\n");
        Append(text, u"   Оцінки (", QString::number(p.SubjCount), u"): ");
        AppendQuoted(text, p.Marks);
        Append(text, u"\n   ДПА: ");
        if (p.bDpaWasEmpty)
            Append(text, u"не заповнено");
        else
            AppendQuoted(text, p.DPA);
        Append(text, u"\n   Середній бал: «", p.Average12, u"», за 200-бальною шкалою: «", p.Average200,
               u"»\n");
        Append(text, u"   Факультативи: ");
        AppendQuoted(text, p.Facults);
        Append(text, u"\n   Отримав / досягнення: «", p.Get, u"»; медаль: «", p.Medal, u"»; грамота: «",
               p.Award, u"»\n");
        out << text;
    }
}

QString SideName(TBlankSide side) {
    return side == bsBack ? QStringLiteral("back") : QStringLiteral("spread");
}

} // namespace

int RunCheckCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const char* usage = "Використання: marvuta check ВІДОМІСТЬ [--json] [--layout ФАЙЛ.blf] [--shared "
                        "ФАЙЛ.ini] [--old-blank]\n";
    QString misuse;
    const auto parsed =
        ParseCommandArgs(args, RunFlags() << QStringLiteral("--json"), RunValued(), 1, &misuse);
    if (const std::optional<int> exit = HelpOrMisuse(parsed, parsed && !parsed->positional.isEmpty(), misuse,
                                                     QString::fromUtf8(usage), out, err))
        return *exit;
    const QString path = parsed->positional.first();
    const bool json = parsed->has(QStringLiteral("--json"));

    // The settings first, as print settles them: the import's blank pattern is the run's.
    QString error;
    const std::optional<RunSettings> run = LoadRunSettings(parsed->overrides(), &error);
    if (!run)
        return ReportError(err, error);
    ReportNotices(run->notices, err);

    const auto grid = ReadActiveSheet(path, &error, nullptr, nullptr, GradeSheetImport::LastRowRead);
    ImportOutcome outcome;
    if (grid)
        outcome = ImportGradeSheet(*grid, run->settings.OldBlank, cm9);
    else
        outcome.problems.push_back({ImportProblem::Kind::Format, error});
    const bool imported = grid && outcome.ending != ImportOutcome::Ending::Failed;
    std::vector<PupilLayoutWarning> layoutWarnings;
    if (imported) {
        RenderOptions options = run->settings.Options;
        options.ClassMode = outcome.classMode;
        layoutWarnings = FindClassLayoutWarnings(run->layout, outcome.sheet, run->settings.Shared,
                                                 run->settings.Fonts, options);
    }

    if (json) {
        // Streamed as QJsonDocument would write it, so memory does not grow with the sheet: the
        // root's members in the order QJsonObject sorts them, each graduate written as it is made.
        IndentedJsonWriter w(TextStreamSink(out));
        w.beginObject();
        if (imported) {
            w.key(u"class");
            w.value(outcome.classNumber);
            w.key(u"classMode");
            w.value(QString::fromLatin1(ClassModes::NameOf(outcome.classMode)));
            w.key(u"dpaSubjects");
            w.value(ToJson(outcome.sheet.DpaSubjects));
            w.key(u"hasDpaSubjects");
            w.value(outcome.sheet.HasDpaSubjects);
        }
        w.key(u"layoutWarnings");
        w.beginArray();
        for (const PupilLayoutWarning& warning : layoutWarnings)
            w.value(QJsonObject{{"pupil", warning.pupilIndex + 1},
                                {"side", SideName(warning.side)},
                                {"kind", LayoutWarningTexts::KindName(warning.warning.kind)},
                                {"text", warning.warning.text}});
        w.endArray();
        w.key(u"problems");
        w.beginArray();
        for (const ImportProblem& problem : outcome.problems) {
            QJsonObject entry{{"kind", QString::fromLatin1(KindName(problem.kind))},
                              {"message", problem.message}};
            if (!problem.cell.isEmpty())
                entry.insert(QStringLiteral("cell"), problem.cell);
            w.value(entry);
        }
        w.endArray();
        if (imported) {
            w.key(u"pupils");
            w.beginArray();
            for (const TPupil& p : outcome.sheet.Pupils)
                w.value(ToJson(p));
            w.endArray();
            w.key(u"subjects");
            w.value(ToJson(outcome.sheet.Subjects));
        }
        w.endObject();
    } else {
        if (imported)
            PrintText(outcome, out);
        for (const ImportProblem& problem : outcome.problems)
            (imported ? out : err) << "\n"
                                   << (problem.isWarning() || imported ? "Увага: " : "Помилка: ")
                                   << TerminalText(problem.message) << "\n";
        if (!layoutWarnings.empty()) {
            out << "\nТексти, що не вміщаються на бланку (" << layoutWarnings.size() << "):\n";
            for (const PupilLayoutWarning& w : layoutWarnings)
                out << "  " << LayoutWarningTexts::DescribeWithPupil(w, outcome.sheet) << "\n";
        }
    }
    return imported ? 0 : 1;
}
