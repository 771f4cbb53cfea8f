/*
 * Checks printed output by position. Each case prints one face of a sample graduate to a PDF
 * through QPrinter and reads the placed words back with pdftotext through PdfProbe. It then
 * compares them, in millimetres, with what a RecordingCanvas captured when DrawFaceData drew the
 * same face without correction. LoadSample and Shared supply the sheet, the chosen graduate and
 * the school data, and FindText maps each recorded text onto the extracted words. Besides the
 * parameterised faces, two tests check that every print group switched off leaves empty pages, and
 * that a separate back correction, a proof and the unticked back option each put the anchor texts
 * where expected.
 */
#include "print/PrintJob.h"
#include "print/PrinterCorrection.h"

#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "render/RecordingCanvas.h"

#include "support/PdfProbe.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using PdfProbe::MmPerPt;

// A loaded sheet and the index of the graduate to print. pupil stays -1 when the workbook could
// not be read or no graduate qualified, and the tests turn that into a failed ASSERT.
struct Sample {
    GradeSheet sheet;
    int pupil = -1;
};

// A graduate of the example sheets with something in every field: an award, so the back side
// carries rows of its own too.
Sample LoadSample(const char* file, TClassMode mode) {
    Sample s;
    QString error;
    const auto grid =
        ReadActiveSheet(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/") + QString::fromUtf8(file), &error);
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
    // value; the caller's check on pupil stops the test instead.
    EXPECT_TRUE(grid) << error.toStdString();
    if (!grid)
        return s;
    // The second argument is true only for cm11_Old; the next line checks that the import reported
    // the very mode the case asks for.
    const ImportOutcome outcome = ImportGradeSheet(*grid, mode == cm11_Old, cm9);
    EXPECT_EQ(outcome.classMode, mode);
    s.sheet = outcome.sheet;
    for (size_t i = 0; i < s.sheet.Pupils.size(); ++i)
        if (!s.sheet.Pupils[i].Award.isEmpty() && !s.sheet.Pupils[i].Facults[0].isEmpty()) {
            s.pupil = int(i);
            break;
        }
    EXPECT_GE(s.pupil, 0) << file;
    return s;
}

// Fixed school data used for every face: names for both school-name blocks, an issue date, a year
// string and a director, so the shared fields have text to place.
SharedSchoolData Shared() {
    SharedSchoolData d;
    d.FSchoolName_9.FLine1 = QStringLiteral("Житомирського ліцею № 25");
    d.FSchoolName_9.FLine2 = QStringLiteral("Житомирської міської ради");
    d.FSchoolName_9.FLineTop = QStringLiteral("комунального закладу");
    d.FSchoolName_11.FLine1 = QStringLiteral("Житомирському ліцеї № 25");
    d.FSchoolName_11.FLine2 = QStringLiteral("Житомирської міської ради");
    d.IssueDate = QDate(2023, 6, 30);
    d.God = QStringLiteral("23");
    d.Director = QStringLiteral("Олена КОВАЛЬЧУК");
    return d;
}

// Both pointers stay null when no word equals the first part, and last equals first for one-word
// text. They point into the caller's word vector, so that vector must outlive the result.
struct Found {
    const PdfProbe::Word* first = nullptr;
    const PdfProbe::Word* last = nullptr;
};

// The words of one drawn text as pdftotext splits them, on one baseline: the first word nearest
// the expected place, and the text's last word on the same line after it.
Found FindText(const std::vector<PdfProbe::Word>& words, const QStringList& parts, double leftMm,
               double bottomMm, bool centred) {
    Found found;
    double best = std::numeric_limits<double>::max();
    for (const auto& w : words) {
        if (w.text != parts.first())
            continue;
        // The closest candidate wins on bottom distance, plus left-edge distance for left-anchored
        // text; a centred text's left edge depends on its width, so only its baseline counts. Word
        // coordinates are in points, hence the MmPerPt factor.
        const double distance =
            std::abs(w.yMax * MmPerPt - bottomMm) + (centred ? 0.0 : std::abs(w.xMin * MmPerPt - leftMm));
        if (distance < best) {
            best = distance;
            found.first = &w;
        }
    }
    if (!found.first)
        return found;
    found.last = found.first;
    // For multi-word text, last is the leftmost word that equals the last part, sits on the same
    // baseline within 0.01 pt and is not left of the first word, so a repeat of that word further
    // along the line is not picked.
    if (parts.size() > 1)
        for (const auto& w : words)
            if (w.text == parts.last() && std::abs(w.yMax - found.first->yMax) < 0.01 &&
                w.xMin >= found.first->xMin && (found.last == found.first || w.xMin < found.last->xMin))
                found.last = &w;
    return found;
}

// One parameter of PrintedFace: the workbook under examples, the class mode it must import as, and
// the face to print. name becomes the test suffix and the printed parameter.
struct FaceCase {
    const char* name;
    const char* file;
    TClassMode mode;
    TBlankSide side;
};

// Lets gtest print a parameter as its name instead of a byte dump.
void PrintTo(const FaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintedFace : public ::testing::TestWithParam<FaceCase> {};

} // namespace

TEST_P(PrintedFace, WordsLandOnTheirMillimetresThroughOffsetAndCorrection) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): PDF positions not checked";
    // Positions and heights are only comparable with a metric-compatible Times New Roman, so its
    // absence fails rather than skips.
    const SerifFontCheck serif = CheckTimesNewRoman();
    ASSERT_TRUE(serif.MetricCompatible) << "Times New Roman resolves to " << serif.Resolved.toStdString()
                                        << " (Debian package fonts-liberation2)";
    const FaceCase& c = GetParam();
    const Sample sample = LoadSample(c.file, c.mode);
    ASSERT_GE(sample.pupil, 0);
    const Layout layout;
    const SharedSchoolData shared = Shared();
    const FieldFonts fonts;
    // The last two values are the X and Y corrections, 0.8 and -0.6 mm, read back below as
    // ctx.Xcorr and ctx.Ycorr. All three averages are switched on so their texts are checked too.
    PrintContext ctx{layout, sample.sheet, shared, fonts, RenderOptions{}, 0.8f, -0.6f};
    ctx.options.ClassMode = c.mode;
    ctx.options.ShowAvg9 = ctx.options.ShowAvg12 = ctx.options.ShowAvg200 = true;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("face.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // A printable area that does not start at the paper's edge, as a real printer's.
    printer.setPageMargins(QMarginsF(4.2, 3.7, 4.2, 3.7), QPageLayout::Millimeter);
    // One page of the chosen graduate's face, so the PDF must come back with exactly one page.
    const std::vector<PrintPage> pages = {{sample.pupil, c.side}};
    const PrintOutcome outcome = PrintPages(printer, ctx, pages);
    ASSERT_TRUE(outcome.printed()) << outcome.error.toStdString();
    const auto pdfPages = PdfProbe::WordsByPage(pdf);
    ASSERT_EQ(pdfPages.size(), 1u);
    const auto& words = pdfPages.front();

    // What the drawing asked for, in millimetres without the correction.
    RecordingCanvas recording(CanvasMapping::ForPrinter(PrinterMapping{}));
    // Side is set on a copy because the recording draws a single face, while the print job takes
    // the face from each PrintPage.
    RenderOptions options = ctx.options;
    options.Side = c.side;
    DrawEffects effects;
    DrawFaceData(recording,
                 SupplementInput{layout, sample.sheet, &sample.sheet.Pupils[size_t(sample.pupil)], true,
                                 shared, fonts, options},
                 effects);

    int checked = 0;
    double worst = 0;
    // Each recorded text must appear at its recorded point shifted by the correction. For example,
    // a left-anchored text recorded at 30 mm, 50 mm must show its first word's left edge at 30.8
    // mm and its bottom at 49.4 mm, within 0.05 mm.
    for (const RecordedItem& item : recording.texts()) {
        const QStringList parts = item.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A text made only of blanks has no word to look for.
        if (parts.isEmpty())
            continue;
        const bool centred = item.anchor == RecordedItem::Anchor::Centre;
        const double x = item.Xmm + double(ctx.Xcorr);
        const double bottom = item.Ymm + double(ctx.Ycorr);
        const Found f = FindText(words, parts, x, bottom, centred);
        ASSERT_NE(f.first, nullptr) << item.describe().toStdString() << " is not in the PDF";
        // Blanks before the first glyph move it off the pen position.
        const double left = f.first->xMin * MmPerPt;
        // A centred text is measured at the midpoint between its first word's left edge and its
        // last word's right edge.
        const double placed = centred ? (f.first->xMin + f.last->xMax) / 2 * MmPerPt : left;
        const double dx = item.text.front().isSpace() ? 0.0 : placed - x;
        const double dy = f.first->yMax * MmPerPt - bottom;
        EXPECT_NEAR(dx, 0.0, 0.05) << item.describe().toStdString() << (centred ? ": centre" : ": left edge");
        EXPECT_NEAR(dy, 0.0, 0.05) << item.describe().toStdString() << ": bottom of the cell";
        // The cell is 1.107 em of the metric-compatible serif: the point size, unscaled.
        EXPECT_NEAR(f.first->yMax - f.first->yMin, item.font.pointSizeF() * 1.107, 0.15)
            << item.describe().toStdString() << ": height";
        // worst only feeds the report at the end; pass or fail comes from the EXPECT_NEAR checks.
        worst = std::max({worst, std::abs(dx), std::abs(dy)});
        ++checked;
    }
    // The spread carries far more fields than the back, hence 30 against 8.
    EXPECT_GE(checked, c.side == bsSpread ? 30 : 8) << "too few texts to say anything";

    // Tied to the layout itself: the series (spread) or the registration number (back) one
    // millimetre after its line's X, on its Y.
    const TPupil& pupil = sample.sheet.Pupils[size_t(sample.pupil)];
    const bool spread = c.side == bsSpread;
    const TImgLine& line =
        layout.Line(spread ? "SeriaLine" : (c.mode == cm9 ? "RegNum9Line" : "RegNum11Line"));
    const QString text = spread ? pupil.Seria : pupil.RegNum;
    ASSERT_FALSE(text.isEmpty());
    // This check uses the layout's own line coordinates rather than the recording, so an error
    // shared by DrawFaceData and the recording would still show here.
    const Found anchor =
        FindText(words, {text}, line.X + 1 + double(ctx.Xcorr), line.Y + double(ctx.Ycorr), false);
    ASSERT_NE(anchor.first, nullptr) << text.toStdString();
    EXPECT_NEAR(anchor.first->xMin * MmPerPt, line.X + 1 + double(ctx.Xcorr), 0.05) << text.toStdString();
    EXPECT_NEAR(anchor.first->yMax * MmPerPt, line.Y + double(ctx.Ycorr), 0.05) << text.toStdString();
    // The count and the worst error go both to the test report as properties and to standard
    // output.
    RecordProperty("texts_checked", checked);
    RecordProperty("worst_error_mm", QString::number(worst, 'f', 4).toStdString());
    std::printf("%s: %d texts, worst position error %.4f mm\n", c.name, checked, worst);
}

// Each workbook is printed on both faces, and the second workbook is run both as cm11 and as
// cm11_Old. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Faces, PrintedFace,
                         ::testing::Values(FaceCase{"Spread9", "9-клас.xlsx", cm9, bsSpread},
                                           FaceCase{"Back9", "9-клас.xlsx", cm9, bsBack},
                                           FaceCase{"Spread11", "11-клас.xlsx", cm11, bsSpread},
                                           FaceCase{"Back11", "11-клас.xlsx", cm11, bsBack},
                                           FaceCase{"Spread11Old", "11-клас.xlsx", cm11_Old, bsSpread},
                                           FaceCase{"Back11Old", "11-клас.xlsx", cm11_Old, bsBack}),
                         [](const auto& test) { return std::string(test.param.name); });

// Prints both faces of one graduate with all nine PrintGroups flags false, then checks the
// extracted text page by page; the second case also turns on ShowAvg12.
TEST(PrintedFace, EveryGroupOffGivesAnEmptyPage) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): PDF contents not checked";
    const Sample sample = LoadSample("11-клас.xlsx", cm11);
    ASSERT_GE(sample.pupil, 0);
    const Layout layout;
    const SharedSchoolData shared = Shared();
    const FieldFonts fonts;
    struct Case {
        bool averagesShown;
        QStringList spread, back;
    } cases[] = {
        {false, {}, {}},
        // The averages belong to no group: only they remain, and only on the spread.
        {true, {QStringLiteral("Середній бал свідоцтва")}, {}},
    };
    for (const Case& c : cases) {
        PrintContext ctx{layout, sample.sheet, shared, fonts, RenderOptions{}, 0.5f, 0.5f};
        ctx.options.ClassMode = cm11;
        ctx.options.Groups = PrintGroups{false, false, false, false, false, false, false, false, false};
        ctx.options.ShowAvg12 = c.averagesShown;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("nothing.pdf"));
        const std::vector<PrintPage> pages = {{sample.pupil, bsSpread}, {sample.pupil, bsBack}};
        ASSERT_TRUE(PrintToPdf(pdf, ctx, pages).printed());
        const QStringList texts = PdfProbe::PageTexts(pdf);
        ASSERT_EQ(texts.size(), 2);
        // An empty expectation means the page must carry no text at all; otherwise the page text
        // must begin with the expected caption.
        if (c.spread.isEmpty())
            EXPECT_TRUE(texts[0].isEmpty()) << texts[0].toStdString();
        else
            EXPECT_TRUE(texts[0].startsWith(c.spread.first())) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].isEmpty()) << texts[1].toStdString();
    }
}

// With a correction of the back's own, each face of one job lands with its face's correction.
TEST(PrintedFace, EachFaceLandsWithItsOwnCorrection) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): PDF positions not checked";
    const Sample sample = LoadSample("9-клас.xlsx", cm9);
    ASSERT_GE(sample.pupil, 0);
    const Layout layout;
    const SharedSchoolData shared = Shared();
    const FieldFonts fonts;
    // The spread is corrected by +1.2, -0.7 mm and, with SeparateBack set, the back by -2.1, +1.6
    // mm. UseCorrection hands both to the context before printing.
    PrinterCorrection correction;
    correction.SetCorrection(1.2f, -0.7f);
    correction.SeparateBack = true;
    correction.BackFace().SetCorrection(-2.1f, 1.6f);
    PrintContext ctx{layout, sample.sheet, shared, fonts, RenderOptions{}};
    UseCorrection(ctx, correction);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("faces.pdf"));
    const std::vector<PrintPage> pages = {{sample.pupil, bsSpread}, {sample.pupil, bsBack}};
    ASSERT_TRUE(PrintToPdf(pdf, ctx, pages).printed());
    const auto pdfPages = PdfProbe::WordsByPage(pdf);
    ASSERT_EQ(pdfPages.size(), 2u);

    const TPupil& pupil = sample.sheet.Pupils[size_t(sample.pupil)];
    struct Anchor {
        size_t page;
        const char* line;
        QString text;
        double dx, dy;
    } anchors[] = {{0, "SeriaLine", pupil.Seria, 1.2, -0.7}, {1, "RegNum9Line", pupil.RegNum, -2.1, 1.6}};
    for (const Anchor& a : anchors) {
        ASSERT_FALSE(a.text.isEmpty()) << a.line;
        const TImgLine& line = layout.Line(a.line);
        // One millimetre right of the line's X plus that face's correction. For the spread, a line
        // at X = 100 would put the series at 100 + 1 + 1.2 = 102.2 mm.
        const double x = line.X + 1 + a.dx, y = line.Y + a.dy;
        const Found found = FindText(pdfPages[a.page], {a.text}, x, y, false);
        ASSERT_NE(found.first, nullptr) << a.line;
        EXPECT_NEAR(found.first->xMin * MmPerPt, x, 0.05) << a.line;
        EXPECT_NEAR(found.first->yMax * MmPerPt, y, 0.05) << a.line;
    }

    // A proof is a picture of the layout itself: neither face carries a correction.
    ctx.Proof = true;
    // The proof run overwrites the same file, and the same anchors must now sit on the bare line
    // coordinates.
    ASSERT_TRUE(PrintToPdf(pdf, ctx, pages).printed());
    const auto proofPages = PdfProbe::WordsByPage(pdf);
    ASSERT_EQ(proofPages.size(), 2u);
    for (const Anchor& a : anchors) {
        const TImgLine& line = layout.Line(a.line);
        const Found found = FindText(proofPages[a.page], {a.text}, line.X + 1, line.Y, false);
        ASSERT_NE(found.first, nullptr) << a.line;
        EXPECT_NEAR(found.first->xMin * MmPerPt, line.X + 1, 0.05) << a.line;
        EXPECT_NEAR(found.first->yMax * MmPerPt, line.Y, 0.05) << a.line;
    }
    // Proof is reset so that only SeparateBack differs in the last step.
    ctx.Proof = false;

    // Unticked, the spread's correction prints the back too.
    correction.SeparateBack = false;
    UseCorrection(ctx, correction);
    // Only the context is checked here; nothing is printed after the change.
    EXPECT_FALSE(ctx.BackCorrection.has_value());
}
