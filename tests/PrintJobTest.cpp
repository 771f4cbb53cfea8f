/*
 * Exercises the print-job functions with a Fixture of four graduates and FakePrompts, which
 * replays queued answers and records every question and message. RunPdfJob asks the pre-print
 * questions (school name first, then empty DPA) before it draws anything. PrintToPdf is called
 * directly for the stop and bad-page cases, and RunPrintJob for the no-printer case. FakeDraw
 * replaces the face drawing so each page reads back as "G" plus the 1-based graduate number plus S
 * or B. Results are judged by the PrintOutcome ending and page counts, by whether the target file
 * exists, and by the absence of ".part" leftovers.
 */
#include "print/PrintJob.h"
#include "print/PrinterSetup.h"

#include "support/FakePrompts.h"
#include "support/NoSpooler.h"
#include "support/PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Stands in for the face drawing: one word naming the graduate and the face, and the DPA verdict
// the real DPA block gives when a graduate has no DPA entry at all.
void FakeDraw(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    // The index is a pointer difference into the sheet's Pupils, so in.pupil must point into that
    // same vector. The drawn number is index + 1.
    const auto index = in.pupil - in.sheet.Pupils.data();
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(12);
    canvas.setFont(font);
    canvas.TextLeft(20, QStringLiteral("G%1%2").arg(index + 1).arg(in.options.Side == bsBack ? 'B' : 'S'),
                    30);
    // Sets DpaState only on a spread with the DPA group on, and leaves the effects untouched on a
    // back side. A single non-empty entry, as in {"9", ""}, counts as MarkWord.
    if (in.options.Side == bsSpread && in.options.Groups.DPAMarks) {
        const bool any = std::any_of(in.pupil->DPA.begin(), in.pupil->DPA.end(),
                                     [](const QString& d) { return !d.isEmpty(); });
        effects.DpaState = any ? DpaStates::MarkWord : DpaStates::Nothing;
    }
}

// bDpaWasEmpty is true when every entry is empty or there are none: both {"", ""} and {} join to
// an empty string.
TPupil Pupil(const char* fio, QStringList dpa) {
    TPupil p;
    p.FIO = QString::fromUtf8(fio);
    p.DPA = dpa;
    p.bDpaWasEmpty = dpa.join(QString()).isEmpty();
    return p;
}

struct Fixture {
    Layout layout;
    GradeSheet sheet;
    SharedSchoolData shared;
    FieldFonts fonts;
    Fixture() {
        // Index 0 has full DPA, index 1 has only empty entries, index 2 has one entry, and index 3
        // has no entries. Both school names are set, so no school question arises unless a test
        // clears one.
        sheet.Pupils = {Pupil("Іваненко Петро Іванович", {"10", "11"}),
                        Pupil("Петренко Марія Олегівна", {"", ""}), Pupil("Коваль Олег Петрович", {"9", ""}),
                        Pupil("Бондар Ірина Сергіївна", {})};
        shared.FSchoolName_9.FLine1 = QStringLiteral("Ліцею № 1");
        shared.FSchoolName_11.FLine1 = QStringLiteral("Ліцеї № 1");
    }
    PrintContext context(FaceDrawer draw = FakeDraw) const {
        return PrintContext{layout, sheet, shared, fonts, RenderOptions{}, 0.0f, 0.0f, std::move(draw)};
    }
};

// Keeps only question-kind prompts, in the order asked, and checks that each one carries the
// warning icon.
QStringList Questions(const FakePrompts& prompts) {
    QStringList texts;
    for (const auto& a : prompts.asked)
        if (a.kind == FakePrompts::Asked::Kind::Question) {
            EXPECT_EQ(a.icon, Prompts::Icon::Warning);
            texts << a.text;
        }
    return texts;
}

bool NoLeftovers(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")).isEmpty();
}

} // namespace

// Each case prints one page. A No or Cancel to the school question ends the job before DPA is
// asked, and a Cancel to the DPA question counts as declining. A back side asks nothing, even with
// the school name missing and DPA empty. A declined job leaves no file, and no case shows a
// message box.
TEST(PrintJob, QuestionsBeforeOneFace) {
    const QString school = PrintTexts::SchoolNameQuestion();
    const QString dpa = PrintTexts::DpaQuestion();
    struct Case {
        const char* what;
        int pupil;
        TBlankSide side;
        bool schoolMissing;
        bool dpaGroup;
        std::vector<Prompts::Answer> answers;
        QStringList asked;
        bool printed;
    } cases[] = {
        {"all filled in", 0, bsSpread, false, true, {}, {}, true},
        {"empty DPA, yes", 1, bsSpread, false, true, {Prompts::Answer::Yes}, {dpa}, true},
        {"empty DPA, no", 1, bsSpread, false, true, {Prompts::Answer::No}, {dpa}, false},
        {"empty DPA, box closed", 1, bsSpread, false, true, {Prompts::Answer::Cancel}, {dpa}, false},
        {"one DPA entry is enough", 2, bsSpread, false, true, {}, {}, true},
        {"no DPA entries at all", 3, bsSpread, false, true, {Prompts::Answer::Yes}, {dpa}, true},
        {"empty DPA with its group off", 1, bsSpread, false, false, {}, {}, true},
        {"no school, yes, then DPA",
         1,
         bsSpread,
         true,
         true,
         {Prompts::Answer::Yes, Prompts::Answer::Yes},
         {school, dpa},
         true},
        {"no school, no: DPA not asked", 1, bsSpread, true, true, {Prompts::Answer::No}, {school}, false},
        {"no school, yes, DPA no",
         1,
         bsSpread,
         true,
         true,
         {Prompts::Answer::Yes, Prompts::Answer::No},
         {school, dpa},
         false},
        {"back side asks nothing", 1, bsBack, true, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.schoolMissing)
            f.shared.FSchoolName_11 = TSchoolName();
        PrintContext ctx = f.context();
        ctx.options.Groups.DPAMarks = c.dpaGroup;
        FakePrompts prompts;
        prompts.answers.assign(c.answers.begin(), c.answers.end());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("face.pdf"));
        const std::vector<PrintPage> pages = {{c.pupil, c.side}};
        const PrintOutcome outcome = RunPdfJob(prompts, nullptr, pdf, ctx, pages);
        EXPECT_EQ(Questions(prompts), c.asked) << c.what;
        EXPECT_EQ(outcome.printed(), c.printed) << c.what;
        EXPECT_EQ(outcome.ending, c.printed ? PrintOutcome::Ending::Printed : PrintOutcome::Ending::Declined)
            << c.what;
        EXPECT_EQ(QFile::exists(pdf), c.printed) << c.what;
        EXPECT_TRUE(prompts.messages().empty()) << c.what;
    }
}

// The verdict for a graduate must not depend on which graduate was judged before it. All four
// orderings of graduates 0 and 1 give the same answers.
TEST(PrintJob, DpaIsJudgedOnTheGraduateBeingPrinted) {
    Fixture f;
    const PrintContext ctx = f.context();
    // Whatever was drawn before (a preview of graduate 2) has no say.
    for (int first : {0, 1})
        for (int second : {0, 1}) {
            EXPECT_EQ(DpaWouldBeEmpty(ctx, first), first == 1);
            EXPECT_EQ(DpaWouldBeEmpty(ctx, second), second == 1);
        }
    // The verdict comes from drawing the DPA block alone, on a spread.
    std::vector<RenderOptions> seen;
    // The spy records the options of every drawing call. Judging must draw exactly once, on a
    // spread, with only the DPA group switched on.
    const PrintContext spy =
        f.context([&](MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
            seen.push_back(in.options);
            FakeDraw(canvas, in, effects);
        });
    EXPECT_TRUE(DpaWouldBeEmpty(spy, 1));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Side, bsSpread);
    EXPECT_TRUE(seen[0].Groups.DPAMarks);
    EXPECT_FALSE(seen[0].Groups.Marks || seen[0].Groups.FIO || seen[0].Groups.SchoolName ||
                 seen[0].Groups.SeriaNumb);
}

// Uses the real DrawFaceData, so the verdict follows what the DPA block actually draws. A typed
// line counts as content even when bDpaWasEmpty is true, while empty entries with bDpaWasEmpty
// true give an empty verdict.
TEST(PrintJob, DpaVerdictOfTheRealDrawing) {
    Fixture f;
    f.sheet.Subjects = {QStringLiteral("Українська мова"), QStringLiteral("Математика")};
    f.sheet.DpaSubjects = f.sheet.Subjects;
    f.sheet.HasDpaSubjects = true;
    struct Case {
        const char* what;
        QStringList dpa;
        bool wasEmpty;
        bool empty;
    } cases[] = {
        {"marks from the sheet", {"10", "9"}, false, false},
        {"exempt", {"зв", ""}, false, false},
        {"free text", {"", "н/а"}, false, false},
        {"nothing in the sheet, nothing typed", {"", ""}, true, true},
        {"no entries at all", {}, true, true},
        {"typed lines", {"Українська мова*десять"}, true, false},
    };
    // Clearing the sheet first makes graduate index i match case i in the check below.
    f.sheet.Pupils.clear();
    for (const Case& c : cases) {
        TPupil p = Pupil("Іваненко Петро Іванович", c.dpa);
        p.Marks = {QStringLiteral("10"), QStringLiteral("9")};
        p.SubjCount = 2;
        p.bDpaWasEmpty = c.wasEmpty;
        f.sheet.Pupils.push_back(p);
    }
    const PrintContext ctx = f.context(DrawFaceData);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(DpaWouldBeEmpty(ctx, int(i)), cases[i].empty) << cases[i].what;
}

// Without the both flag there is one page per graduate on the given side. With it, all spreads
// come first and then all backs, whichever side is shown. Zero graduates gives no pages.
TEST(PrintJob, BatchPagesOrder) {
    using P = PrintPage;
    EXPECT_EQ(BatchPages(3, bsSpread, false), (std::vector<P>{{0, bsSpread}, {1, bsSpread}, {2, bsSpread}}));
    EXPECT_EQ(BatchPages(2, bsBack, false), (std::vector<P>{{0, bsBack}, {1, bsBack}}));
    for (TBlankSide shown : {bsSpread, bsBack})
        EXPECT_EQ(BatchPages(3, shown, true),
                  (std::vector<P>{
                      {0, bsSpread}, {1, bsSpread}, {2, bsSpread}, {0, bsBack}, {1, bsBack}, {2, bsBack}}));
    EXPECT_TRUE(BatchPages(0, bsSpread, true).empty());
}

// Four graduates on both sides gives 8 pages, and progress must report (1, 8) through (8, 8).
// Clearing FSchoolName_9 raises the school question. The DPA question is asked once and lists
// graduates 2 and 4, whose entries are all empty or absent; graduate 3, with one entry, is not
// listed.
TEST(PrintJob, BatchIsOneDocumentInPageOrderWithQuestionsAskedOnce) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): pages not read back";
    Fixture f;
    f.shared.FSchoolName_9 = TSchoolName();
    const PrintContext ctx = f.context();
    const auto pages = BatchPages(int(f.sheet.Pupils.size()), bsSpread, true);
    FakePrompts prompts;
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
    std::vector<std::pair<int, int>> progress;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
    const PrintOutcome outcome =
        RunPdfJob(prompts, nullptr, pdf, ctx, pages,
                  {[&](int done, int total) { progress.emplace_back(done, total); }, {}});
    ASSERT_TRUE(outcome.printed()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.pagesDrawn, 8);
    EXPECT_EQ(PdfProbe::PageTexts(pdf),
              (QStringList{"G1S", "G2S", "G3S", "G4S", "G1B", "G2B", "G3B", "G4B"}));
    ASSERT_EQ(progress.size(), 8u);
    EXPECT_EQ(progress.front(), std::pair(1, 8));
    EXPECT_EQ(progress.back(), std::pair(8, 8));
    // Each question once for the whole batch; the DPA one names the graduates it is about.
    EXPECT_EQ(Questions(prompts),
              (QStringList{PrintTexts::SchoolNameQuestion(),
                           PrintTexts::DpaQuestionFor({QStringLiteral("2. Петренко Марія Олегівна"),
                                                       QStringLiteral("4. Бондар Ірина Сергіївна")})}));
    EXPECT_TRUE(NoLeftovers(dir));
}

// The stop check returns true once ++polled exceeds 3. Polls 1 to 3 let pages 1 to 3 be drawn, and
// poll 4 stops the job before page 4. The earlier content of all.pdf must survive the stop, and
// the selection stays on graduate 1.
TEST(PrintJob, StopBetweenPagesLeavesNothingAndKeepsThePreviousFile) {
    Fixture f;
    const PrintContext ctx = f.context();
    const auto pages = BatchPages(4, bsSpread, true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    int polled = 0;
    std::vector<int> done;
    const PrintOutcome outcome =
        PrintToPdf(pdf, ctx, pages, {[&](int d, int) { done.push_back(d); }, [&] { return ++polled > 3; }});
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Stopped);
    EXPECT_EQ(outcome.pagesDrawn, 3);
    EXPECT_EQ(polled, 4) << "polled before every page, and nothing drawn after the stop";
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous"));
    EXPECT_TRUE(NoLeftovers(dir));
    EXPECT_EQ(PupilAfterJob(outcome, 1, 4, true), 1);
}

// Three ways to fail: the target folder does not exist, so nothing is drawn; drawing throws on
// pupil index 2, after 2 back sides; or the drawer is empty, whose error text is not fixed. Each
// must show exactly one error-icon message equal to outcome.error, leave no file, and keep the
// selection at 0.
TEST(PrintJob, FailuresReportLeaveNoFileAndDoNotAdvance) {
    Fixture f;
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString path;
        FaceDrawer draw;
        QString error;
        int pagesDrawn;
    } cases[] = {
        {"begin refused: missing folder", dir.filePath(QStringLiteral("missing/out.pdf")), FakeDraw,
         QStringLiteral("Не вдалося створити файл «%1».")
             .arg(dir.filePath(QStringLiteral("missing/out.pdf"))),
         0},
        {"drawing throws on the third page", dir.filePath(QStringLiteral("out.pdf")),
         [](MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
             if (in.pupil == &in.sheet.Pupils[2])
                 throw std::runtime_error("no such line");
             FakeDraw(canvas, in, effects);
         },
         PrintTexts::DrawingFailed(QStringLiteral("no such line")), 2},
        {"no drawing at all", dir.filePath(QStringLiteral("out.pdf")), FaceDrawer(), QString(), 0},
    };
    for (Case& c : cases) {
        const PrintContext ctx = f.context(c.draw);
        FakePrompts prompts;
        prompts.answers = {Prompts::Answer::Yes};
        const auto pages = BatchPages(4, bsBack, false);
        const PrintOutcome outcome = RunPdfJob(prompts, nullptr, c.path, ctx, pages);
        EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed) << c.what;
        EXPECT_EQ(outcome.pagesDrawn, c.pagesDrawn) << c.what;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(outcome.error, c.error) << c.what;
        }
        EXPECT_FALSE(outcome.error.isEmpty()) << c.what;
        ASSERT_EQ(prompts.messages().size(), 1u) << c.what;
        EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Error) << c.what;
        EXPECT_EQ(prompts.lastMessage(), outcome.error) << c.what;
        EXPECT_FALSE(QFile::exists(c.path)) << c.what;
        EXPECT_TRUE(NoLeftovers(dir)) << c.what;
        EXPECT_EQ(PupilAfterJob(outcome, 0, 4, true), 0) << c.what;
    }
}

// Pupil index 4 is outside a four-graduate sheet (indices 0–3), so the whole list is refused even
// though its first page is valid. An empty list is refused with NoPages, and neither call creates
// the file.
TEST(PrintJob, BadPagesAreRefusedBeforeAnythingStarts) {
    Fixture f;
    const PrintContext ctx = f.context();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    const std::vector<PrintPage> beyond = {{0, bsSpread}, {4, bsSpread}};
    PrintOutcome outcome = PrintToPdf(pdf, ctx, beyond);
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    EXPECT_EQ(outcome.error, PrintTexts::NoSuchPupil(4));
    outcome = PrintToPdf(pdf, ctx, {});
    EXPECT_EQ(outcome.error, PrintTexts::NoPages());
    EXPECT_FALSE(QFile::exists(pdf));
}

// The selection moves forward by one only when the job printed and auto-advance is on. It stays on
// the last of 3, on a single graduate, on -1 when nothing is selected, and after a declined job.
TEST(PrintJob, AutoAdvanceOnlyAfterAPrintedJobAndNeverPastTheLast) {
    PrintOutcome printed;
    printed.ending = PrintOutcome::Ending::Printed;
    PrintOutcome declined;
    declined.ending = PrintOutcome::Ending::Declined;
    struct Case {
        const PrintOutcome& outcome;
        int selected, count;
        bool autoNext;
        int next;
    } cases[] = {
        {printed, 0, 3, true, 1},  {printed, 1, 3, true, 2},  {printed, 2, 3, true, 2},
        {printed, 0, 3, false, 0}, {declined, 0, 3, true, 0}, {printed, -1, 3, true, -1},
        {printed, 0, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PupilAfterJob(c.outcome, c.selected, c.count, c.autoNext), c.next)
            << c.selected << " of " << c.count << (c.autoNext ? " auto" : "");
}

// With no printer in the system "Друк" says so, and says it before any question about the job.
TEST(PrintJob, NoPrinterIsSaidBeforeTheQuestions) {
    const NoSpooler noSpooler;
    // With NoSpooler in scope, a system that still reports a printer cannot show this case, so the
    // test skips.
    if (SystemHasPrinter())
        GTEST_SKIP() << "this system has a printer without a spooler";
    Fixture f;
    // The school name is cleared and two Yes answers are queued, yet exactly one prompt, the
    // no-printer message, may appear. That proves the printer check comes before every question.
    f.shared = SharedSchoolData(); // a school-name question would come first otherwise
    FakePrompts prompts;
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
    QPrinter printer(QPrinter::HighResolution);
    const std::vector<PrintPage> pages = {{0, bsSpread}};
    EXPECT_EQ(RunPrintJob(prompts, nullptr, printer, f.context(), pages).ending,
              PrintOutcome::Ending::Failed);
    ASSERT_EQ(prompts.asked.size(), 1u) << prompts.asked.front().text.toStdString();
    EXPECT_EQ(prompts.lastMessage(), PrinterMessages::NoPrinter());
}
