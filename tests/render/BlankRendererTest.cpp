/*
 * Tests the silver blank underlay drawn by DrawSpreadBlank, DrawBackBlank, DrawFaceBlank and
 * DrawProofBlank. Most tests build a BlankScene with the default layout, pick a class mode or type
 * a field, draw onto a RecordingCanvas, and check the recorded texts (position, anchor, font,
 * colour) and the horizontal strokes between given X's. Two preview tests paint through a
 * PainterCanvas onto a white QImage and look at the pixels that are exactly silver. A typed field
 * only moves lines after ApplySettings, so setField runs it before any draw.
 */
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"
#include "render/SupplementDrawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The one colour every blank text and the pen must carry; nothingDarkerThanSilver tests each
// channel against its 192.
const QColor kSilver(192, 192, 192);

// Holds every input of the drawing functions at its default; the canvas uses the same 3.5 px per
// mm preview scale as the pixel tests, so TextWidth divided by 3.5 gives millimetres.
struct BlankScene {
    Layout layout;
    GradeSheet sheet;
    SharedSchoolData shared;
    FieldFonts fonts;
    RenderOptions options;
    DrawEffects effects;
    RecordingCanvas canvas{CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(3.5f, 96))};

    // Built afresh from the current members, so options or layout changed before a draw take
    // effect.
    SupplementInput input() const { return {layout, sheet, nullptr, false, shared, fonts, options}; }
    void drawSpread() {
        // Cleared first so a second draw on the same scene does not pile its items onto the first.
        canvas.clear();
        DrawSpreadBlank(canvas, input(), effects);
    }
    void drawBack() {
        canvas.clear();
        DrawBackBlank(canvas, input(), effects);
    }
    void setField(const char* name, const char* text) {
        // ApplySettings makes the typed text reach the line positions; without it a typed edFio1X
        // would not move CenterXmm from 54 to 61.
        layout.Fields.SetText(QString::fromLatin1(name), QString::fromLatin1(text));
        layout.ApplySettings();
    }
    const TImgLine& line(const char* key) const { return layout.Line(key); }

    // Exact text match; a text such as "назва предмета" is drawn once per table, so more than one
    // item can come back.
    std::vector<RecordedItem> all(const QString& text) const {
        std::vector<RecordedItem> out;
        for (const RecordedItem& i : canvas.texts())
            if (i.text == text)
                out.push_back(i);
        return out;
    }
    std::vector<RecordedItem> strokes() const {
        std::vector<RecordedItem> out;
        for (const RecordedItem& i : canvas.items())
            if (i.kind == RecordedItem::Kind::Stroke)
                out.push_back(i);
        return out;
    }
    // The Ys of the horizontal strokes from X1 to X2 within [yFrom, yTo], top to bottom.
    std::vector<double> strokeYs(int x1, int x2, double yFrom, double yTo) const {
        std::vector<double> ys;
        for (const RecordedItem& i : strokes()) {
            // Each stroke must be a horizontal DrawSegment; a failure is reported but the stroke
            // is still filtered. X is compared exactly, while Y gets 1e-9 of slack at both bounds
            // so rows computed as fractions of a span are not lost at the edges.
            EXPECT_EQ(i.primitive, "DrawSegment");
            EXPECT_EQ(i.Ymm, i.Y2mm);
            if (i.Xmm == x1 && i.X2mm == x2 && i.Ymm >= yFrom - 1e-9 && i.Ymm <= yTo + 1e-9)
                ys.push_back(i.Ymm);
        }
        // Sorting makes the result independent of drawing order.
        std::sort(ys.begin(), ys.end());
        return ys;
    }
};

// A text's expected place: left-anchored at X, or centred on the axis when centred is set.
struct Placed {
    const char* text;
    int x;
    double y;
    bool centred = false;
};

// Passes when at least one item with the text has exactly that X, a Y within 1e-9 and the expected
// anchor; on failure it prints the first candidate, or "not drawn" when none exists.
void expectPlaced(const BlankScene& s, const Placed& p) {
    SCOPED_TRACE(p.text);
    const auto found = s.all(QString::fromUtf8(p.text));
    const bool there = std::any_of(found.begin(), found.end(), [&](const RecordedItem& i) {
        return i.Xmm == p.x && std::abs(i.Ymm - p.y) < 1e-9 &&
               i.anchor == (p.centred ? RecordedItem::Anchor::Centre : RecordedItem::Anchor::Left);
    });
    EXPECT_TRUE(there) << (found.empty() ? std::string("not drawn") : found.front().describe().toStdString());
}

// Checks the count, both ends and a constant step of (last - first) / (count - 1); for 11 rows
// from 78 + 60/11 to 138 the step is 60/11. Each call passes at least three rows.
void expectEvenRows(const std::vector<double>& ys, std::size_t count, double first, double last) {
    ASSERT_EQ(ys.size(), count);
    EXPECT_NEAR(ys.front(), first, 1e-9);
    EXPECT_NEAR(ys.back(), last, 1e-9);
    for (std::size_t k = 1; k < ys.size(); ++k)
        EXPECT_NEAR(ys[k] - ys[k - 1], (last - first) / double(count - 1), 1e-9) << "row " << k;
}

// A white page of the preview's pixel size, so any ink on it comes from the blank.
QImage previewImage(const PreviewScale& scale, const Layout& layout) {
    QImage img(scale.PxX(layout.PageWidth), scale.PxY(layout.PageHeight), QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

// The box of the pixels that are exactly silver, within a band of rows.
QRect silverIn(const QImage& img, int top, int bottom) {
    // Antialiased edge pixels are lighter than silver and fall outside the box; the band is
    // clamped to the image.
    QRect box;
    for (int y = std::max(top, 0); y < std::min(bottom, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == kSilver.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

// Nothing of the imitation may be darker than silver: it must never pass for printed data.
bool nothingDarkerThanSilver(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) < 192 || qGreen(p) < 192 || qBlue(p) < 192)
                return false;
        }
    return true;
}

} // namespace

// Table-driven by class mode: each case lists texts that must stand at a place and texts that must
// not be drawn at all.
TEST(SpreadBlank, TitlesAndStemsOfEachBlank) {
    struct Case {
        TClassMode mode;
        std::vector<Placed> placed;
        std::vector<const char*> absent;
    };
    // Default layout: Fio1Line X 5, axis 54; LeftGenderLine9 Y 42; GodLine9 X 31, Y 42;
    // LeftGenderLine11 X 15, Y 44; GodLine11 X 83, Y 44.
    const Case cases[] = {
        {cm9,
         {{"ДОДАТОК ДО СВІДОЦТВА", 54, 13, true},
          {"про здобуття базової середньої освіти", 54, 18, true},
          {"закінчи", 5, 42},
          {"у 20", 24, 42},
          {"році", 39, 42}},
         {"здобу", "ДОДАТОК ДО АТЕСТАТА", "в 20"}},
        {cm11,
         {{"ДОДАТОК ДО СВІДОЦТВА", 54, 13, true},
          {"про здобуття повної загальної середньої освіти", 54, 18, true},
          {"здобу", 5, 44},
          {"повну загальну середню освіту", 21, 44},
          {"в 20", 76, 44},
          {"році у", 91, 44}},
         {"закінчи", "у 20", "році"}},
        {cm11_Old,
         {{"ДОДАТОК ДО АТЕСТАТА", 54, 13, true},
          {"про повну загальну середню освіту", 54, 18, true},
          {"закінчи", 5, 42},
          {"у 20", 24, 42},
          {"році", 39, 42}},
         {"здобу", "ДОДАТОК ДО СВІДОЦТВА", "повну загальну середню освіту"}},
    };
    // A fresh scene per case, so no mode carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(ClassModes::NameOf(c.mode));
        BlankScene s;
        s.options.ClassMode = c.mode;
        s.drawSpread();
        for (const Placed& p : c.placed)
            expectPlaced(s, p);
        for (const char* t : c.absent)
            EXPECT_TRUE(s.all(QString::fromUtf8(t)).empty()) << t;
        // Common to every blank. SeriaLine: X 30, length 10, Y 22; mark columns at X 73 and 175.
        const Placed common[] = {
            {"№", 41, 22},
            {"з такими результатами:", 5, 67},
            {"назва предмета", 23, 72},
            {"бал", 85, 72},
            {"Пройш", 107, 86},
            {"державну підсумкову атестацію", 128, 86},
            {"з таких предметів:", 107, 90},
            {"назва предмета", 125, 104},
            {"бал", 187, 104},
        };
        for (const Placed& p : common)
            expectPlaced(s, p);
    }
}

// Every spread text shares one font and colour, and the pen left after drawing is silver too.
TEST(SpreadBlank, SilverBoldTimesAtFourteenPixels) {
    BlankScene s;
    s.drawSpread();
    ASSERT_FALSE(s.canvas.texts().empty());
    for (const RecordedItem& i : s.canvas.texts()) {
        SCOPED_TRACE(i.describe().toStdString());
        EXPECT_EQ(i.font.family(), "Times New Roman");
        EXPECT_TRUE(i.font.bold());
        EXPECT_FALSE(i.font.italic());
        EXPECT_EQ(i.font.pixelSize(), 14);
        EXPECT_EQ(i.textColor, kSilver);
    }
    EXPECT_EQ(s.canvas.pen().color(), kSilver);
}

// Default left table spans 78 to 138, right table 17 to 77: 60 mm over 11 rows, a step of 60/11.
// The name column has ten strokes, the mark column eleven reaching the last line. DPA rows span
// 110 to 138 in five steps of 5.6, so the mark column has six strokes from 110 and the name column
// five from 115.6.
TEST(SpreadBlank, TableAndDpaRowsInTheDefaultLayout) {
    BlankScene s;
    s.drawSpread();
    // Each table: eleven rows below its first line, the last one carrying only the mark stroke.
    const double left = 60.0 / 11, right = 60.0 / 11;
    expectEvenRows(s.strokeYs(5, 68, 0, 148), 10, 78 + left, 78 + 10 * left);
    expectEvenRows(s.strokeYs(73, 103, 0, 148), 11, 78 + left, 138);
    expectEvenRows(s.strokeYs(107, 170, 17, 77), 10, 17 + right, 17 + 10 * right);
    expectEvenRows(s.strokeYs(175, 205, 17, 77), 11, 17 + right, 77);
    // The DPA rows: the mark stroke alone on the first, both strokes on the five below it.
    expectEvenRows(s.strokeYs(107, 170, 100, 148), 5, 115.6, 138);
    expectEvenRows(s.strokeYs(175, 205, 100, 148), 6, 110, 138);
    // 10 + 11 + 10 + 11 + 5 + 6 = 53 strokes: none is drawn beyond these tables.
    EXPECT_EQ(s.strokes().size(), 10u + 11u + 10u + 11u + 5u + 6u);
}

// Fio1Line X going from 5 to 12 moves the left-anchored stems to 12 and the centred title's axis
// from 54 to 61.
TEST(SpreadBlank, MovingFio1LineSidewaysMovesItsTexts) {
    struct Case {
        TClassMode mode;
        const char* stem;
        double stemY;
    };
    for (const Case& c : {Case{cm9, "закінчи", 42}, Case{cm11, "здобу", 44}, Case{cm11_Old, "закінчи", 42}}) {
        SCOPED_TRACE(ClassModes::NameOf(c.mode));
        BlankScene s;
        s.options.ClassMode = c.mode;
        s.setField("edFio1X", "12");
        ASSERT_EQ(s.layout.CenterXmm, 61);
        s.drawSpread();
        expectPlaced(s, {c.stem, 12, c.stemY});
        expectPlaced(s, {"з такими результатами:", 12, 67});
        // Relies on the title being the first text drawn.
        const auto title = s.canvas.texts().front();
        EXPECT_EQ(title.anchor, RecordedItem::Anchor::Centre);
        EXPECT_EQ(title.Xmm, 61);
        EXPECT_EQ(title.Ymm, 13);
    }
}

// Decimal commas as typed. For "128,0" the left step becomes (128 - 78) / 11 and the DPA step (128
// - 110) / 5 = 3.6; the DPA rows stay anchored at 110.
TEST(SpreadBlank, LeftLastLineRespacesLeftTableAndDpaRows) {
    struct Case {
        const char* leftLast;
        double last;
    };
    for (const Case& c : {Case{"128,0", 128}, Case{"140,5", 140.5}}) {
        SCOPED_TRACE(c.leftLast);
        BlankScene s;
        s.setField("edLeftLastY", c.leftLast);
        s.drawSpread();
        const double left = (c.last - 78) / 11, dpa = (c.last - 110) / 5;
        expectEvenRows(s.strokeYs(5, 68, 78, 148), 10, 78 + left, 78 + 10 * left);
        expectEvenRows(s.strokeYs(73, 103, 78, 148), 11, 78 + left, c.last);
        expectEvenRows(s.strokeYs(107, 170, 100, 148), 5, 110 + dpa, c.last);
        expectEvenRows(s.strokeYs(175, 205, 100, 148), 6, 110, c.last);
        // The right page's own table does not move.
        expectEvenRows(s.strokeYs(175, 205, 0, 77), 11, 17 + 60.0 / 11, 77);
    }
}

// The box's top-left is the first right-page subject X and the first DPA row Y less 5: 110 - 5 =
// 105 by default, 118.5 - 5 = 113.5 when edDpaFirstY is typed; the left last line only respaces
// rows below it.
TEST(SpreadBlank, DpaBoxStandsFiveMillimetresAboveTheFirstDpaRow) {
    struct Case {
        const char* field;
        const char* text;
        QPointF topLeft;
    };
    const Case cases[] = {
        {nullptr, nullptr, {107, 105}},
        {"edRightFirstSubjX", "112", {112, 105}},
        {"edDpaFirstY", "118,5", {107, 113.5}},
        {"edLeftLastY", "130,0", {107, 105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field ? c.field : "default");
        BlankScene s;
        if (c.field)
            s.setField(c.field, c.text);
        s.drawSpread();
        // The drawing reports the box through DrawEffects rather than on the canvas.
        ASSERT_TRUE(s.effects.DpaBoxTopLeftMm.has_value());
        EXPECT_NEAR(s.effects.DpaBoxTopLeftMm->x(), c.topLeft.x(), 1e-9);
        EXPECT_NEAR(s.effects.DpaBoxTopLeftMm->y(), c.topLeft.y(), 1e-9);
    }
}

TEST(BackBlank, TextsOfEachBlank) {
    struct Case {
        TClassMode mode;
        std::vector<Placed> placed;
        std::vector<const char*> absent;
    };
    // Default layout: FacultFirstLine X 14; Get1Line Y 59; AwardLine X 14, length 49, Y 77;
    // Director9Line Y 107; ZaLine X 19, length 49, Y 58; MedalluGenderLine Y 64; MedalluLine length
    // 44, Y 70, moved to X 16 to stand apart from AwardLine; Award11Line Y 83;
    // Back11LowerGenderLine Y 89; Director11Line Y 107.
    const std::vector<Placed> eleventh = {
        {"За", 14, 58},
        {"досягнення у", 69, 58},
        {"навчанні нагороджен", 14, 64},
        {"медаллю", 61, 70},
        {"За особливі досягнення у", 14, 77},
        {"вивченні", 14, 83},
        {"нагороджен", 14, 89},
        {"Похвальною грамотою", 14, 95},
        {"Керівник", 14, 103},
        {"закладу освіти", 16, 107},
    };
    // These two texts belong only to the cm9 back.
    const std::vector<const char*> notEleventh = {"За високі досягнення у навчанні одержа",
                                                  "За особливі досягнення у вивченні"};
    const Case cases[] = {
        {cm9,
         {{"За високі досягнення у навчанні одержа", 14, 59},
          {"За особливі досягнення у вивченні", 14, 72},
          {"нагороджен", 64, 77},
          {"Похвальною грамотою", 14, 86},
          {"Керівник", 14, 103},
          {"закладу освіти", 14, 107}},
         {"За", "медаллю", "навчанні нагороджен", "вивченні"}},
        {cm11, eleventh, notEleventh},
        {cm11_Old, eleventh, notEleventh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ClassModes::NameOf(c.mode));
        BlankScene s;
        s.options.ClassMode = c.mode;
        // Set straight on the line without ApplySettings, so the moved X is what the draw sees.
        s.layout.Line("MedalluLine").X = 16;
        s.drawBack();
        for (const Placed& p : c.placed)
            expectPlaced(s, p);
        for (const char* t : c.absent)
            EXPECT_TRUE(s.all(QString::fromUtf8(t)).empty()) << t;
        // Common to every blank. BackTopGenderLine X 38, length 9, Y 18; the date line Y 132,
        // MonthLine X 30, length 28; YearLine X 63, length 7.
        const Placed common[] = {
            {"Успішно засвої", 14, 18},
            {"програму факультативних", 48, 18},
            {"курсів:", 14, 22},
            {"20", 59, 132},
            {"р.", 71, 132},
        };
        for (const Placed& p : common)
            expectPlaced(s, p);
    }
}

// 13 px on the back, with italic only on the two director captions.
TEST(BackBlank, ThirteenPixelsWithTheTwoCaptionsInItalic) {
    for (const TClassMode mode : {cm9, cm11}) {
        SCOPED_TRACE(ClassModes::NameOf(mode));
        BlankScene s;
        s.options.ClassMode = mode;
        s.drawBack();
        ASSERT_FALSE(s.canvas.texts().empty());
        for (const RecordedItem& i : s.canvas.texts()) {
            SCOPED_TRACE(i.describe().toStdString());
            const bool caption =
                i.text == QStringLiteral("Керівник") || i.text == QStringLiteral("закладу освіти");
            EXPECT_EQ(i.font.family(), "Times New Roman");
            EXPECT_TRUE(i.font.bold());
            EXPECT_EQ(i.font.italic(), caption);
            EXPECT_EQ(i.font.pixelSize(), 13);
            EXPECT_EQ(i.textColor, kSilver);
        }
        // The canvas font is not italic after the draw, so the captions' italic does not leak to
        // later drawing.
        EXPECT_FALSE(s.canvas.font().italic());
    }
}

TEST(BackBlank, CourseRowsBetweenFirstAndLastLine) {
    BlankScene s;
    s.setField("edFacultFirstY", "30,0");
    s.setField("edFacultLastY", "51,0");
    s.drawBack();
    // Three strokes inside: the blank rules the first and the last row itself.
    expectEvenRows(s.strokeYs(14, 89, 0, 148), 3, 35.25, 45.75);
    EXPECT_EQ(s.strokes().size(), 3u);
}

TEST(BackBlank, RegistrationCaptionEndsOneMillimetreBeforeItsLine) {
    for (const TClassMode mode : {cm9, cm11, cm11_Old}) {
        SCOPED_TRACE(ClassModes::NameOf(mode));
        BlankScene s;
        s.options.ClassMode = mode;
        s.drawBack();
        // cm9 has its own registration line; both eleventh modes share RegNum11Line.
        const TImgLine& line = s.line(mode == cm9 ? "RegNum9Line" : "RegNum11Line");
        const auto caption = s.all(QStringLiteral("Реєстраційний номер"));
        ASSERT_EQ(caption.size(), 1u);
        EXPECT_EQ(caption[0].anchor, RecordedItem::Anchor::Left);
        EXPECT_DOUBLE_EQ(caption[0].Ymm, line.Y);
        // Its width in whole millimetres, as wide as the text measures within half a millimetre.
        const double widthMm = s.canvas.TextWidth(caption[0].text) / 3.5;
        // The caption's right end is one millimetre before the line; its left X is what the blank
        // chose for a width rounded to whole millimetres.
        const double w = line.X - 1 - caption[0].Xmm;
        EXPECT_LE(std::abs(w - widthMm), 0.5) << widthMm;
        EXPECT_GT(w, 20); // a real caption of 19 letters, not a zero width
    }
}

// Checks real pixels: the title's ink is silver, centred on the axis and wide, and nothing is
// darker than silver.
TEST(BlankOnPreview, SpreadTitleAppearsSilverOnTheAxis) {
    const PreviewScale scale = PreviewScale::FromPxPerMm(3.5f, 96);
    BlankScene s;
    QImage img = previewImage(scale, s.layout);
    QPainter painter(&img);
    PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale));
    DrawSpreadBlank(canvas, s.input(), s.effects);
    // Measured before painter.end() while the canvas still paints into the image.
    const double titleHeight = canvas.TextHeight(QStringLiteral("ДОДАТОК ДО СВІДОЦТВА"));
    painter.end();

    // The title's cell stands on Y 13 mm, centred on the axis at X 54 mm.
    const QRect ink = silverIn(img, scale.PxY(13) - int(titleHeight), scale.PxY(13));
    ASSERT_FALSE(ink.isEmpty());
    // Three pixels of slack for rounding and glyph side bearings.
    EXPECT_NEAR(ink.center().x(), scale.PxX(54), 3);
    EXPECT_GT(ink.width(), scale.PxX(40));
    EXPECT_TRUE(nothingDarkerThanSilver(img));
}

TEST(BlankOnPreview, BackCaptionAppearsSilverBeforeTheRegistrationLine) {
    const PreviewScale scale = PreviewScale::FromPxPerMm(3.5f, 96);
    BlankScene s;
    QImage img = previewImage(scale, s.layout);
    QPainter painter(&img);
    PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale));
    DrawBackBlank(canvas, s.input(), s.effects);
    const double height = canvas.TextHeight(QStringLiteral("Реєстраційний номер"));
    painter.end();

    // Default class mode, so the cm9 registration line applies.
    const TImgLine& line = s.line("RegNum9Line");
    const QRect ink = silverIn(img, scale.PxY(line.Y) - int(height), scale.PxY(line.Y));
    ASSERT_FALSE(ink.isEmpty());
    // Its right end within a millimetre of the line's X less one: W is rounded to whole ones.
    EXPECT_NEAR(ink.right(), scale.PxX(line.X - 1), scale.PxX(1));
    EXPECT_GT(ink.width(), scale.PxX(20));
    EXPECT_TRUE(nothingDarkerThanSilver(img));
}

// A proof's underlay rules every line the preview marks on that face and class, and no other: the
// name, school, series and year stand on their lines as on the preview.
TEST(BlankImitation, AProofRulesTheLinesThePreviewMarks) {
    // The topLine goes into both school names; only the third case sets one, and only there
    // SchoolTopDopLine must be ruled.
    const struct {
        TClassMode mode;
        TBlankSide side;
        std::vector<const char*> ruled, notRuled;
        const char* topLine = ""; // the school name's extra top line, of both classes
    } cases[] = {
        {cm9, bsSpread, {"Fio1Line", "School1Line", "SeriaLine", "GodLine9"}, {"GodLine11", "Director9Line"}},
        // The extra school lines only where the name has them, as the preview marks them: an
        // unused one would cross the blank's own words.
        {cm11, bsSpread, {"Fio1Line", "GodLine11"}, {"GodLine9", "SchoolTopDopLine", "SchoolLowDopLine"}},
        {cm11, bsSpread, {"SchoolTopDopLine"}, {"SchoolLowDopLine"}, "Державного"},
        {cm11_Old, bsBack, {"Director11Line", "YearLine"}, {"Fio1Line", "DopAward11Line"}},
    };
    for (const auto& c : cases) {
        BlankScene scene;
        scene.options.ClassMode = c.mode;
        scene.options.Side = c.side;
        scene.shared.FSchoolName_9.FLineTop = scene.shared.FSchoolName_11.FLineTop =
            QString::fromUtf8(c.topLine);
        // Both faces draw with the same printer mapping onto separate canvases, so their items can
        // be compared one to one.
        RecordingCanvas imitation(CanvasMapping::ForPrinter(PrinterMapping{}));
        DrawFaceBlank(imitation, scene.input(), scene.effects);
        RecordingCanvas proof(CanvasMapping::ForPrinter(PrinterMapping{}));
        DrawProofBlank(proof, scene.input(), scene.effects);
        // A line counts as ruled only by a stroke from X to X + Length exactly at its Y.
        const auto ruled = [&](const TImgLine& l, const RecordingCanvas& canvas) {
            return std::any_of(canvas.items().begin(), canvas.items().end(), [&](const RecordedItem& i) {
                return i.kind == RecordedItem::Kind::Stroke && i.Xmm == l.X && i.X2mm == l.X + l.Length &&
                       i.Ymm == l.Y && i.Y2mm == l.Y;
            });
        };
        for (const char* key : c.ruled) {
            // Find is asserted first so a wrong key fails here instead of inside Line().
            ASSERT_NE(scene.layout.Find(QString::fromLatin1(key)), nullptr) << key;
            EXPECT_TRUE(ruled(scene.line(key), proof)) << key;
            EXPECT_FALSE(ruled(scene.line(key), imitation))
                << key << ": the preview's imitation has markers instead";
        }
        for (const char* key : c.notRuled)
            EXPECT_FALSE(ruled(scene.line(key), proof)) << key;
        // The proof adds strokes only: its texts are the imitation's, in the same number.
        EXPECT_EQ(imitation.texts().size(), proof.texts().size()) << "the same imitation under the rules";
    }
}
