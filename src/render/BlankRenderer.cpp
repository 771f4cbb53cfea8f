#include "render/SupplementDrawing.h"

#include "layout/MarkerRules.h"

#include <QColor>
#include <QFont>
#include <QPen>

namespace {

const QColor kSilver(192, 192, 192);

// The imitation's font is given in pixels so that the canvas zooms it like a field font.
void PrepareImitation(MmCanvas& canvas, const Layout& layout, int pixelSize) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    canvas.setFont(font);
    canvas.setTextColor(kSilver);
    canvas.setPen(QPen(kSilver));
    canvas.setCenterXmm(layout.CenterXmm);
}

void SetItalic(MmCanvas& canvas, bool italic) {
    QFont font = canvas.font();
    font.setItalic(italic);
    canvas.setFont(font);
}

int EndOf(const TImgLine& line) {
    return line.X + line.Length;
}

void SegmentAt(MmCanvas& canvas, const TImgLine& line, double y) {
    canvas.DrawSegment(TLineGeom{line.X, line.Length, y});
}

// A mark table's ruled rows between its first and last line: the first row is the blank's own
// top rule and the last row has no subject to rule, so only rows 1 to 10 carry both strokes.
void TableRows(MmCanvas& canvas, const TImgLine& subj, const TImgLine& mark, double lastY) {
    const double step = (lastY - subj.Y) / 11;
    for (int k = 1; k <= 10; ++k) {
        SegmentAt(canvas, subj, subj.Y + k * step);
        SegmentAt(canvas, mark, subj.Y + k * step);
    }
    SegmentAt(canvas, mark, subj.Y + 11 * step);
}

double DeviceToMmX(const MmCanvas& canvas, double units) {
    const CanvasMapping& m = canvas.mapping();
    const double perMm = m.Target == rtPrinter ? m.Printer.PrinterDpiX / 25.4 : double(m.Preview.PxPerMmX);
    return units / perMm;
}

} // namespace

void DrawSpreadBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    const Layout& layout = in.layout;
    PrepareImitation(canvas, layout, 14);

    const TImgLine& fio1 = layout.Line("Fio1Line");
    if (!UsesNinthClassLines(in.options.ClassMode, bsSpread)) {
        canvas.TextAtCenter(QStringLiteral("ДОДАТОК ДО СВІДОЦТВА"), 13);
        canvas.TextAtCenter(QStringLiteral("про здобуття повної загальної середньої освіти"), 18);
        const TImgLine& gender = layout.Line("LeftGenderLine11");
        const TImgLine& god = layout.Line("GodLine11");
        canvas.TextLeft(fio1.X, QStringLiteral("здобу"), gender.Y);
        canvas.TextLeft(gender.X + 6, QStringLiteral("повну загальну середню освіту"), gender.Y);
        canvas.TextLeft(god.X - 7, QStringLiteral("в 20"), god.Y);
        canvas.TextLeft(god.X + 8, QStringLiteral("році у"), god.Y);
    } else {
        if (in.options.ClassMode == cm11_Old) {
            canvas.TextAtCenter(QStringLiteral("ДОДАТОК ДО АТЕСТАТА"), 13);
            canvas.TextAtCenter(QStringLiteral("про повну загальну середню освіту"), 18);
        } else {
            canvas.TextAtCenter(QStringLiteral("ДОДАТОК ДО СВІДОЦТВА"), 13);
            canvas.TextAtCenter(QStringLiteral("про здобуття базової середньої освіти"), 18);
        }
        const TImgLine& gender = layout.Line("LeftGenderLine9");
        const TImgLine& god = layout.Line("GodLine9");
        canvas.TextLeft(fio1.X, QStringLiteral("закінчи"), gender.Y);
        canvas.TextLeft(god.X - 7, QStringLiteral("у 20"), god.Y);
        canvas.TextLeft(god.X + 8, QStringLiteral("році"), god.Y);
    }

    const TImgLine& seria = layout.Line("SeriaLine");
    const TImgLine& leftSubj = layout.Line("LeftFirstSubjLine");
    const TImgLine& leftMark = layout.Line("LeftFirstMarkLine");
    const TImgLine& leftLast = layout.Line("LeftLastLine");
    canvas.TextLeft(EndOf(seria) + 1, QStringLiteral("№"), seria.Y);
    canvas.TextLeft(fio1.X, QStringLiteral("з такими результатами:"), 67);
    canvas.TextLeft(leftSubj.X + 18, QStringLiteral("назва предмета"), 72);
    canvas.TextLeft(leftMark.X + 12, QStringLiteral("бал"), 72);
    TableRows(canvas, leftSubj, leftMark, leftLast.Y);

    const TImgLine& rightGender = layout.Line("RightGenderLine");
    const TImgLine& rightSubj = layout.Line("RightFirstSubjLine");
    const TImgLine& rightMark = layout.Line("RightFirstMarkLine");
    canvas.TextLeft(rightSubj.X, QStringLiteral("Пройш"), rightGender.Y);
    canvas.TextLeft(rightGender.X + 8, QStringLiteral("державну підсумкову атестацію"), rightGender.Y);
    canvas.TextLeft(rightSubj.X, QStringLiteral("з таких предметів:"), rightGender.Y + 4);
    canvas.TextLeft(rightSubj.X + 18, QStringLiteral("назва предмета"), rightGender.Y + 18);
    canvas.TextLeft(rightMark.X + 12, QStringLiteral("бал"), rightGender.Y + 18);
    TableRows(canvas, rightSubj, rightMark, layout.Line("RightLastLine").Y);

    // The DPA rows end on the left page's last row, so the two pages' bottoms stay level.
    const double dpaStep = (leftLast.Y - layout.Line("DpaFirstLine").Y) / 5;
    const double dpaTop = leftLast.Y - 5 * dpaStep;
    SegmentAt(canvas, rightMark, dpaTop);
    for (int k = 1; k <= 5; ++k) {
        SegmentAt(canvas, rightSubj, dpaTop + k * dpaStep);
        SegmentAt(canvas, rightMark, dpaTop + k * dpaStep);
    }
    effects.DpaBoxTopLeftMm = QPointF(rightSubj.X, dpaTop - 5);
}

void DrawBackBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    Q_UNUSED(effects);
    const Layout& layout = in.layout;
    PrepareImitation(canvas, layout, 13);

    const TImgLine& facult = layout.Line("FacultFirstLine");
    const double facultStep = (layout.Line("FacultLastYLine").Y - facult.Y) / 4;
    for (int k = 1; k <= 3; ++k)
        SegmentAt(canvas, facult, facult.Y + k * facultStep);

    const TImgLine& topGender = layout.Line("BackTopGenderLine");
    canvas.TextLeft(facult.X, QStringLiteral("Успішно засвої"), topGender.Y);
    canvas.TextLeft(EndOf(topGender) + 1, QStringLiteral("програму факультативних"), topGender.Y);
    canvas.TextLeft(facult.X, QStringLiteral("курсів:"), topGender.Y + 4);

    const QString regNumCaption = QStringLiteral("Реєстраційний номер");
    const int regNumWidth = RenderMath::Round(DeviceToMmX(canvas, canvas.TextWidth(regNumCaption)));
    const TImgLine& award = layout.Line("AwardLine");

    if (UsesNinthClassLines(in.options.ClassMode, bsBack)) {
        const TImgLine& director = layout.Line("Director9Line");
        const TImgLine& regNum = layout.Line("RegNum9Line");
        canvas.TextLeft(facult.X, QStringLiteral("За високі досягнення у навчанні одержа"),
                        layout.Line("Get1Line").Y);
        canvas.TextLeft(award.X, QStringLiteral("За особливі досягнення у вивченні"), award.Y - 5);
        canvas.TextLeft(EndOf(award) + 1, QStringLiteral("нагороджен"), award.Y);
        canvas.TextLeft(award.X, QStringLiteral("Похвальною грамотою"), award.Y + 9);
        SetItalic(canvas, true);
        canvas.TextLeft(award.X, QStringLiteral("Керівник"), director.Y - 4);
        canvas.TextLeft(award.X, QStringLiteral("закладу освіти"), director.Y);
        SetItalic(canvas, false);
        canvas.TextLeft(regNum.X - regNumWidth - 1, regNumCaption, regNum.Y);
    } else {
        // The pre-2013 blank's back side is the 11th class's.
        const TImgLine& za = layout.Line("ZaLine");
        const TImgLine& medallu = layout.Line("MedalluLine");
        const TImgLine& award11 = layout.Line("Award11Line");
        const TImgLine& lowerGender = layout.Line("Back11LowerGenderLine");
        const TImgLine& director = layout.Line("Director11Line");
        const TImgLine& regNum = layout.Line("RegNum11Line");
        canvas.TextLeft(facult.X, QStringLiteral("За"), za.Y);
        canvas.TextLeft(EndOf(za) + 1, QStringLiteral("досягнення у"), za.Y);
        canvas.TextLeft(facult.X, QStringLiteral("навчанні нагороджен"), layout.Line("MedalluGenderLine").Y);
        canvas.TextLeft(EndOf(medallu) + 1, QStringLiteral("медаллю"), medallu.Y);
        canvas.TextLeft(facult.X, QStringLiteral("За особливі досягнення у"), award11.Y - 6);
        canvas.TextLeft(facult.X, QStringLiteral("вивченні"), award11.Y);
        canvas.TextLeft(facult.X, QStringLiteral("нагороджен"), lowerGender.Y);
        canvas.TextLeft(facult.X, QStringLiteral("Похвальною грамотою"), lowerGender.Y + 6);
        SetItalic(canvas, true);
        canvas.TextLeft(award.X, QStringLiteral("Керівник"), director.Y - 4);
        canvas.TextLeft(medallu.X, QStringLiteral("закладу освіти"), director.Y);
        SetItalic(canvas, false);
        canvas.TextLeft(regNum.X - regNumWidth - 1, regNumCaption, regNum.Y);
    }

    const TImgLine& month = layout.Line("MonthLine");
    const TImgLine& year = layout.Line("YearLine");
    canvas.TextLeft(EndOf(month) + 1, QStringLiteral("20"), month.Y);
    canvas.TextLeft(EndOf(year) + 1, QStringLiteral("р."), year.Y);
}

void DrawFaceBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    if (in.options.Side == bsBack)
        DrawBackBlank(canvas, in, effects);
    else
        DrawSpreadBlank(canvas, in, effects);
}

void DrawProofBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    DrawFaceBlank(canvas, in, effects);
    const bool back = in.options.Side == bsBack;
    const TClassMode mode = in.options.ClassMode;
    for (const TImgLine& line : back ? in.layout.BackLines() : in.layout.SpreadLines()) {
        const bool shown = back ? MarkerRules::BackMarkerVisible(line, mode, true, true)
                                : MarkerRules::SpreadMarkerVisible(line, mode, true);
        // As the preview marks them: an extra school line only when the name has it.
        if (shown && LineInUse(in, line))
            canvas.DrawSegment(LineGeomOf(line));
    }
}
