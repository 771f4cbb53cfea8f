#include "render/SupplementDrawing.h"

#include "data/Wording.h"

#include <QColor>

#include <algorithm>

namespace {

using Wording::Stem;

void TextAfterX(MmCanvas& canvas, const TImgLine& line, const QString& text) {
    canvas.TextLeft(line.X + 1, text, line.Y);
}

// The first row on `first`, the second on `continuation`, every further one a pitch lower at the
// continuation's X. Rows are neither trimmed nor limited.
void DrawAwardRows(MmCanvas& canvas, QString text, const TImgLine& first, const TImgLine& continuation,
                   DrawEffects& effects) {
    const QString star = QStringLiteral("*");
    effects.MarkerVisible[continuation.Key] = text.contains(star);
    int x = first.X;
    double y = first.Y;
    const double pitch = continuation.Y - first.Y;
    for (qsizetype at = text.indexOf(star); at >= 0; at = text.indexOf(star)) {
        canvas.TextLeft(x + 1, text.left(at), y);
        text.remove(0, at + 1);
        x = continuation.X;
        y += pitch;
    }
    canvas.TextLeft(x + 1, text, y);
}

void DrawCourses(MmCanvas& canvas, const SupplementInput& in, const TPupil& pupil) {
    const Layout& layout = in.layout;
    const TImgLine& first = layout.Line("FacultFirstLine");
    canvas.setFont(in.fonts.FontFacults);
    const double step = (layout.Line("FacultLastYLine").Y - first.Y) / 4;
    for (std::size_t i = 0; i < pupil.Facults.size(); ++i)
        canvas.TextLeft(first.X + 1, pupil.Facults[i], first.Y + static_cast<double>(i) * step);
    canvas.setFont(in.fonts.FontBackSide);
    // The stem "засвої" stands on the blank whatever slots are used, so any course completes it.
    const bool anyCourse = std::any_of(pupil.Facults.begin(), pupil.Facults.end(),
                                       [](const QString& c) { return !c.isEmpty(); });
    if (anyCourse)
        TextAfterX(canvas, layout.Line("BackTopGenderLine"),
                   Wording::GenderEnding(Stem::Zasvoi, pupil.IsFemale));
}

// The commendation's subjects and the ending after them, in the award font.
void DrawAwardGroup(MmCanvas& canvas, const SupplementInput& in, const TPupil& pupil, const char* firstKey,
                    const char* continuationKey, const char* genderKey, Stem stem, DrawEffects& effects) {
    const Layout& layout = in.layout;
    if (pupil.Award.isEmpty()) {
        effects.MarkerVisible[layout.Line(continuationKey).Key] = false;
        return;
    }
    canvas.setFont(in.fonts.FontAwardSubj);
    DrawAwardRows(canvas, pupil.Award, layout.Line(firstKey), layout.Line(continuationKey), effects);
    TextAfterX(canvas, layout.Line(genderKey), Wording::GenderEnding(stem, pupil.IsFemale));
    canvas.setFont(in.fonts.FontBackSide);
}

} // namespace

void DrawBackSide(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    const Layout& layout = in.layout;
    const PrintGroups& groups = in.options.Groups;
    const bool is9 = UsesNinthClassLines(in.options.ClassMode, bsBack);
    const QString continuationKey = QString::fromLatin1(is9 ? "DopAwardLine" : "DopAward11Line");

    canvas.setTextColor(Qt::black);
    canvas.setFont(in.fonts.FontBackSide);

    if (groups.Chief)
        TextAfterX(canvas, layout.Line(is9 ? "Director9Line" : "Director11Line"), in.shared.Director);

    if (groups.DateRegNum) {
        const QDate& date = in.shared.IssueDate;
        const QStringList& months = Wording::MonthNames();
        const int month = date.isValid() ? date.month() : 0;
        canvas.TextInLine(LineGeomOf(layout.Line("DayLine")), date.toString(QStringLiteral("dd")));
        canvas.TextInLine(LineGeomOf(layout.Line("MonthLine")), months.at(month));
        TextAfterX(canvas, layout.Line("YearLine"), date.toString(QStringLiteral("yy")));
    }

    if (!in.hasPupils || !in.pupil) {
        effects.MarkerVisible[continuationKey] = false;
        return;
    }
    const TPupil& pupil = *in.pupil;

    if (groups.Facults)
        DrawCourses(canvas, in, pupil);

    if (groups.Awards) {
        if (is9) {
            if (!pupil.Get.isEmpty())
                TextAfterX(canvas, layout.Line("Get1Line"),
                           Wording::GenderEnding(Stem::Oderzha, pupil.IsFemale));
            TextAfterX(canvas, layout.Line("Get2Line"), pupil.Get);
            DrawAwardGroup(canvas, in, pupil, "AwardLine", "DopAwardLine", "Back9LowerGenderLine",
                           Stem::Nagorodzhen9, effects);
        } else {
            TextAfterX(canvas, layout.Line("ZaLine"), pupil.Get);
            if (!pupil.Medal.isEmpty() && in.options.ShowMedalGenderEnding)
                TextAfterX(canvas, layout.Line("MedalluGenderLine"),
                           Wording::GenderEnding(Stem::MedalNagorodzhen, pupil.IsFemale));
            canvas.TextInLine(LineGeomOf(layout.Line("MedalluLine")), pupil.Medal);
            DrawAwardGroup(canvas, in, pupil, "Award11Line", "DopAward11Line", "Back11LowerGenderLine",
                           Stem::Nagorodzhen11, effects);
        }
    } else {
        effects.MarkerVisible[continuationKey] = false;
    }

    if (groups.DateRegNum) {
        canvas.setFont(in.fonts.FontBackSide);
        TextAfterX(canvas, layout.Line(is9 ? "RegNum9Line" : "RegNum11Line"), pupil.RegNum);
    }
}
