/*
 * Tests FindLayoutWarnings for one face and FindClassLayoutWarnings for a whole class, plus how
 * the command-line check and print report them. LoadExample reads an example workbook, imports it
 * and applies the examples' shared ini. Each test then builds a SupplementInput from a Layout, the
 * sheet, one pupil, FieldFonts and RenderOptions, and compares the warning kinds and texts. The
 * tests cover four cases: the unchanged examples must give no warnings; single changes to one
 * graduate must give the expected kinds; Margin warnings come only when a printable rectangle is
 * passed; and a class run must equal each face judged alone. The last test runs the built program
 * and reads its JSON, plain and stderr output.
 */
#include "render/LayoutWarnings.h"

#include "data/GradeSheetImport.h"
#include "data/IniFile.h"
#include "data/WorkbookReader.h"
#include "layout/LayoutFile.h"
#include "session/StoredSettings.h"

#include "support/MarvutaProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

namespace {

// An imported sheet together with the class mode the import settled on and the shared school data;
// mode stays cm9 when reading fails.
struct Example {
    GradeSheet sheet;
    TClassMode mode = cm9;
    SharedSchoolData shared;
};

// Failures are non-fatal EXPECTs: on an unreadable workbook an empty Example comes back, so
// callers assert on Pupils before indexing.
Example LoadExample(const char* file, bool oldBlank = false) {
    Example e;
    QString error;
    const auto grid =
        ReadActiveSheet(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/") + QString::fromUtf8(file), &error);
    EXPECT_TRUE(grid) << error.toStdString();
    if (!grid)
        return e;
    // cm9 is only the mode passed in; outcome.classMode is what the tests later put into
    // RenderOptions.ClassMode.
    const ImportOutcome outcome = ImportGradeSheet(*grid, oldBlank, cm9);
    e.sheet = outcome.sheet;
    e.mode = outcome.classMode;
    StoredSettings stored;
    // Every example shares one ini; its Shared part fills the data that all faces of the class
    // use.
    const auto ini = IniFile::Load(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/спільні-дані.ini"), &error);
    EXPECT_TRUE(ini && ApplySettingsFile(*ini, stored, &error, nullptr)) << error.toStdString();
    e.shared = stored.Shared;
    return e;
}

// One "kind: description" line per warning, used as the failure message so a broken expectation
// shows what was found.
std::string Listed(const std::vector<LayoutWarning>& warnings) {
    std::string s;
    for (const LayoutWarning& w : warnings)
        s += (LayoutWarningTexts::KindName(w.kind) + QStringLiteral(": ") + LayoutWarningTexts::Describe(w))
                 .toStdString() +
             "\n";
    return s;
}

} // namespace

// A warning that fires on ordinary graduates teaches users to ignore it: none for the examples,
// with every option a school turns on.
TEST(LayoutWarnings, OrdinaryGraduatesOfTheExamplesGetNone) {
    const Layout layout;
    const FieldFonts fonts;
    struct Case {
        const char* file;
        bool oldBlank;
    } cases[] = {{"9-клас.xlsx", false}, {"11-клас.xlsx", false}, {"11-клас.xlsx", true}};
    int faces = 0;
    for (const Case& c : cases) {
        const Example e = LoadExample(c.file, c.oldBlank);
        ASSERT_FALSE(e.sheet.Pupils.empty());
        // Every pupil is checked under 2 average settings × 2 sides, so each case adds 4 faces per
        // pupil.
        for (bool averages : {false, true})
            for (TBlankSide side : {bsSpread, bsBack})
                for (const TPupil& pupil : e.sheet.Pupils) {
                    RenderOptions options;
                    options.ClassMode = e.mode;
                    options.Side = side;
                    options.ShowAvg9 = options.ShowAvg12 = options.ShowAvg200 = averages;
                    const SupplementInput in{layout, e.sheet, &pupil, true, e.shared, fonts, options};
                    const auto warnings = FindLayoutWarnings(in);
                    ++faces;
                    EXPECT_TRUE(warnings.empty())
                        << c.file << (c.oldBlank ? " old blank " : " ")
                        << (side == bsBack ? "back " : "spread ") << pupil.FIO.toStdString() << "\n"
                        << Listed(warnings);
                }
    }
    // At 4 faces per pupil, 40 faces needs at least 10 pupils across the three cases; this catches
    // loops that silently ran over too few graduates.
    EXPECT_GE(faces, 40);
}

namespace {

// Kind and text must match exactly; other is compared only when a non-empty one is given, so
// leaving it out accepts any.
bool Has(const std::vector<LayoutWarning>& warnings, LayoutWarning::Kind kind, const QString& text,
         const QString& other = {}) {
    for (const LayoutWarning& w : warnings)
        if (w.kind == kind && w.text == text && (other.isEmpty() || w.other == other))
            return true;
    return false;
}

} // namespace

// Each kind from a graduate that really spoils a blank, and only that kind's texts.
TEST(LayoutWarnings, TextsThatWillNotFitTheBlank) {
    using K = LayoutWarning::Kind;
    const Layout layout;
    const FieldFonts fonts;
    const Example ninth = LoadExample("9-клас.xlsx");
    ASSERT_GE(ninth.sheet.Pupils.size(), 2u);
    const QString surname = QString(60, QChar(u'Ш'));
    const QString elective = QStringLiteral("Основи підприємницької діяльності та фінансової грамотності");
    struct Case {
        const char* what;
        TBlankSide side;
        std::function<void(GradeSheet&, TPupil&)> change;
        std::vector<std::tuple<K, QString, QString>> expected;
    } cases[] = {
        {"a 60-character surname",
         bsSpread,
         [&](GradeSheet&, TPupil& p) { p.FIO = surname + QStringLiteral(" Марія Олегівна"); },
         {{K::Overrun, surname, {}}, {K::Offpage, surname, {}}}},
        {"26 subjects",
         bsSpread,
         [](GradeSheet& sheet, TPupil& p) {
             // Pads to 26 subjects, each with mark "10", so every added subject has a mark and
             // takes a row; the 26th then runs into the text below it.
             while (sheet.Subjects.size() < 26) {
                 sheet.Subjects << QStringLiteral("Предмет %1").arg(sheet.Subjects.size() + 1);
                 p.Marks << QStringLiteral("10");
             }
             p.SubjCount = 26;
         },
         {{K::Overlap, QStringLiteral("Предмет 26"), {}},
          {K::Overlap, QStringLiteral("десять"), QStringLiteral("державну підсумкову атестацію")}}},
        {"a long elective",
         bsBack,
         [&](GradeSheet&, TPupil& p) { p.Facults[1] = elective; },
         {{K::Overrun, elective, {}}}},
        {"a five-row award",
         bsBack,
         [](GradeSheet&, TPupil& p) { p.Award = QStringLiteral("історії*географії*біології*хімії*фізики"); },
         {{K::Overlap, QStringLiteral("біології"), QStringLiteral("Похвальною грамотою")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sheet and pupil are copied per case so one case's change cannot carry into the next; the
        // award is cleared so the base graduate starts from none.
        GradeSheet sheet = ninth.sheet;
        TPupil pupil = sheet.Pupils[1];
        pupil.Award.clear();
        RenderOptions options;
        options.ClassMode = cm9;
        options.Side = c.side;
        // The unchanged graduate must give no warnings, so whatever appears after the change comes
        // from the change.
        ASSERT_TRUE(FindLayoutWarnings({layout, sheet, &pupil, true, ninth.shared, fonts, options}).empty())
            << "the graduate as the example has it";
        c.change(sheet, pupil);
        const auto warnings = FindLayoutWarnings({layout, sheet, &pupil, true, ninth.shared, fonts, options});
        // Each expected (kind, text, other) triple must be among the warnings found for the
        // changed graduate.
        for (const auto& [kind, text, other] : c.expected)
            EXPECT_TRUE(Has(warnings, kind, text, other))
                << LayoutWarningTexts::KindName(kind).toStdString() << " " << text.toStdString() << "\n"
                << Listed(warnings);
    }
}

// Six DPA rows with the averages in two rows: the averages stay on the paper, and their upper row
// overprinting the sixth DPA row is reported.
TEST(LayoutWarnings, AveragesWithoutRoomAreReportedAndStayOnThePaper) {
    const Layout layout;
    const FieldFonts fonts;
    Example e = LoadExample("11-клас.xlsx");
    ASSERT_FALSE(e.sheet.Pupils.empty());
    TPupil pupil = e.sheet.Pupils[0];
    // Pads the DPA subjects to six and gives the pupil six marks, clearing bDpaWasEmpty so the DPA
    // rows count as filled.
    while (e.sheet.DpaSubjects.size() < 6)
        e.sheet.DpaSubjects << QStringLiteral("ДПА %1").arg(e.sheet.DpaSubjects.size() + 1);
    e.sheet.HasDpaSubjects = true;
    pupil.DPA = QStringList(6, QStringLiteral("10"));
    pupil.bDpaWasEmpty = false;
    pupil.Average12 = QStringLiteral("10.5");
    pupil.Average200 = QStringLiteral("185.5");
    RenderOptions options;
    options.ClassMode = e.mode;
    // Both averages in two rows need one more row than fits below six DPA rows; the upper averages
    // row is the one expected as an Overlap.
    options.ShowAvg12 = options.ShowAvg200 = options.TwoRowsAvg = true;
    const auto warnings = FindLayoutWarnings({layout, e.sheet, &pupil, true, e.shared, fonts, options});
    EXPECT_TRUE(Has(warnings, LayoutWarning::Kind::Overlap, QStringLiteral("Середній бал свідоцтва ")))
        << Listed(warnings);
    // No Offpage of any kind: the averages are reported as overlapping but stay on the paper.
    for (const LayoutWarning& w : warnings)
        EXPECT_NE(w.kind, LayoutWarning::Kind::Offpage) << Listed({w});
}

// The margin, only when the printer's printable area is known.
TEST(LayoutWarnings, TheMarginOnlyAtPrintTime) {
    const Layout layout;
    const FieldFonts fonts;
    const Example e = LoadExample("9-клас.xlsx");
    ASSERT_FALSE(e.sheet.Pupils.empty());
    RenderOptions options;
    const SupplementInput in{layout, e.sheet, &e.sheet.Pupils[0], true, e.shared, fonts, options};
    // The wider rectangle gives no warnings; the narrower one must give only Margin warnings, and
    // the pupil's Seria must be among them.
    EXPECT_TRUE(FindLayoutWarnings(in, QRectF(4, 4, 202, 140)).empty()) << "a usual printer's margins";
    const auto wide = FindLayoutWarnings(in, QRectF(20, 20, 170, 108));
    ASSERT_FALSE(wide.empty());
    for (const LayoutWarning& w : wide)
        EXPECT_EQ(w.kind, LayoutWarning::Kind::Margin) << Listed({w});
    EXPECT_TRUE(Has(wide, LayoutWarning::Kind::Margin, e.sheet.Pupils[0].Seria)) << Listed(wide);
}

// A class is judged as each face alone would be: what is worked out once for a class (the blank's
// captions, the line spans, the measured texts) is the same for every graduate and both faces.
TEST(LayoutWarnings, AClassIsJudgedAsEachOfItsFacesAlone) {
    const Layout layout;
    const FieldFonts fonts;
    Example e = LoadExample("9-клас.xlsx");
    ASSERT_GE(e.sheet.Pupils.size(), 4u);
    // Pupils 0, 1 and 3 each get one of the spoiling changes from the earlier test, so at least
    // three faces warn.
    e.sheet.Pupils[0].FIO = QString(60, QChar(u'Ш')) + QStringLiteral(" Марія");
    e.sheet.Pupils[1].Facults[1] =
        QStringLiteral("Основи підприємницької діяльності та фінансової грамотності");
    e.sheet.Pupils[3].Award = QStringLiteral("історії*географії*біології*хімії*фізики");
    // A subject without a mark takes no row: this graduate's texts stand a row higher than the
    // others' texts drawn in the same turn.
    e.sheet.Pupils[2].Marks[0].clear();
    RenderOptions options;
    options.ClassMode = e.mode;
    // Each check runs once without a printable rectangle and once with the narrow one, so Margin
    // warnings are compared too.
    for (const std::optional<QRectF>& printable :
         {std::optional<QRectF>(), std::optional<QRectF>({20, 20, 170, 108})}) {
        // Built with all spreads before all backs and pupils in index order; a class run with no
        // page list must return warnings in exactly this order.
        std::vector<PupilLayoutWarning> alone;
        for (TBlankSide side : {bsSpread, bsBack})
            for (size_t i = 0; i < e.sheet.Pupils.size(); ++i) {
                RenderOptions face = options;
                face.Side = side;
                for (LayoutWarning& w : FindLayoutWarnings(
                         {layout, e.sheet, &e.sheet.Pupils[i], true, e.shared, fonts, face}, printable))
                    alone.push_back({int(i), side, std::move(w)});
            }
        ASSERT_GE(alone.size(), 3u);
        // A second call must give the same list, so nothing the first call keeps changes a later
        // one.
        for (int round = 0; round < 2; ++round) {
            const auto together =
                FindClassLayoutWarnings(layout, e.sheet, e.shared, fonts, options, {}, printable);
            ASSERT_EQ(together.size(), alone.size());
            for (size_t k = 0; k < alone.size(); ++k) {
                EXPECT_EQ(together[k].pupilIndex, alone[k].pupilIndex);
                EXPECT_EQ(together[k].side, alone[k].side);
                EXPECT_EQ(together[k].warning, alone[k].warning) << Listed({alone[k].warning});
            }
        }
        // Faces one after another in any order, each side after the other and the graduates
        // backwards, find what each finds alone: nothing of one face is left for the next.
        std::vector<FacePage> pages;
        // Counts down from size−1 to 0; the post-decrement in the test avoids wrapping the
        // unsigned index. Each pupil gets back, then spread.
        for (size_t i = e.sheet.Pupils.size(); i-- > 0;)
            for (TBlankSide side : {bsBack, bsSpread})
                pages.push_back({int(i), side});
        const auto mixed =
            FindClassLayoutWarnings(layout, e.sheet, e.shared, fonts, options, pages, printable);
        // Expected warnings follow the order of pages, and within one face they keep the order the
        // lone run found them in.
        std::vector<PupilLayoutWarning> expected;
        for (const FacePage& page : pages)
            for (const PupilLayoutWarning& w : alone)
                if (w.pupilIndex == page.pupilIndex && w.side == page.side)
                    expected.push_back(w);
        ASSERT_EQ(mixed.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(mixed[k].pupilIndex, expected[k].pupilIndex);
            EXPECT_EQ(mixed[k].side, expected[k].side);
            EXPECT_EQ(mixed[k].warning, expected[k].warning) << Listed({expected[k].warning});
        }
    }
}

// `check --json` lists the warnings of every graduate and both faces, with the layout it is given;
// the plain report names them too.
TEST(LayoutWarnings, CheckReportsThemForEveryGraduateAndBothFaces) {
    QTemporaryDir dir;
    // The registration number's line moved past the paper's right edge: every back side warns.
    Layout moved;
    // The registration number field is set to 205 and ApplySettings is called before saving, so
    // the saved layout holds the moved position.
    moved.Fields.SetText(QStringLiteral("edRegNum9X"), QStringLiteral("205"));
    moved.ApplySettings();
    const QString layoutFile = dir.filePath(QStringLiteral("moved.blf"));
    QString error;
    ASSERT_TRUE(SaveSettings(layoutFile, moved, &error)) << error.toStdString();

    const Example e = LoadExample("9-клас.xlsx");
    // --shared points at the same ini LoadExample uses, so the CLI sees the same data as the
    // in-process sheet.
    const CliRun run = RunMarvuta({QStringLiteral("check"), kNinth, QStringLiteral("--json"),
                                   QStringLiteral("--layout"), layoutFile, QStringLiteral("--shared"),
                                   QStringLiteral(MARVUTA_SOURCE_DIR "/examples/спільні-дані.ini")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray warnings =
        QJsonDocument::fromJson(run.out.toUtf8()).object().value("layoutWarnings").toArray();
    std::set<int> offpage;
    for (const QJsonValue& v : warnings) {
        const QJsonObject w = v.toObject();
        // QJsonObject::keys returns sorted keys, so this asserts exactly these four fields and no
        // more; pupil numbers are 1-based.
        EXPECT_EQ(w.keys(), (QStringList{"kind", "pupil", "side", "text"}));
        const int pupil = w.value("pupil").toInt();
        ASSERT_TRUE(pupil >= 1 && size_t(pupil) <= e.sheet.Pupils.size());
        // Each back-side offpage warning must name that pupil's RegNum; the set counts distinct
        // pupils, and it must reach the class size, so every back warns.
        if (w.value("kind") == "offpage" && w.value("side") == "back") {
            EXPECT_EQ(w.value("text").toString(), e.sheet.Pupils[size_t(pupil - 1)].RegNum);
            offpage.insert(pupil);
        }
    }
    EXPECT_EQ(offpage.size(), e.sheet.Pupils.size()) << run.out.toStdString();

    // The plain report numbers graduates from 1 and names the face, as in "1. <FIO>, задня
    // частина: «<RegNum>» …".
    const CliRun plain =
        RunMarvuta({QStringLiteral("check"), kNinth, QStringLiteral("--layout"), layoutFile});
    EXPECT_TRUE(plain.out.contains(QStringLiteral("1. %1, задня частина: «%2» виходить за край паперу")
                                       .arg(e.sheet.Pupils[0].FIO, e.sheet.Pupils[0].RegNum)))
        << plain.out.toStdString();
    // print names each warning's graduate and face too, since a batch mixes them.
    const CliRun printed = RunMarvuta({QStringLiteral("print"), kNinth, QStringLiteral("--layout"),
                                       layoutFile, QStringLiteral("--side"), QStringLiteral("back"),
                                       QStringLiteral("--out"), dir.filePath(QStringLiteral("backs.pdf"))});
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.err.contains(QStringLiteral("2. %1, задня частина: «%2» виходить за край паперу")
                                         .arg(e.sheet.Pupils[1].FIO, e.sheet.Pupils[1].RegNum)))
        << printed.err.toStdString();
    // A layout file that does not exist makes check exit with code 1.
    const CliRun missing = RunMarvuta({QStringLiteral("check"), kNinth, QStringLiteral("--layout"),
                                       dir.filePath(QStringLiteral("none.blf"))});
    EXPECT_EQ(missing.exitCode, 1);
}
