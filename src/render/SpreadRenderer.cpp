#include "render/SpreadRenderer.h"

#include "data/TextUtils.h"
#include "data/Wording.h"
#include "render/SupplementDrawing.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace SpreadNumbers {

QString FixedOneDecimal(double value, int precision) {
    // The shortest text that reads back as the value: the number as it was typed.
    char buffer[400];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed).ptr;
    const std::string shortest(buffer, end);
    const std::size_t point = shortest.find('.');
    const std::string whole = shortest.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : shortest.substr(point + 1);

    const int wholeDigits = whole == "0" ? 0 : static_cast<int>(whole.size());
    const std::size_t decimals = static_cast<std::size_t>(std::clamp(precision - wholeDigits, 0, 1));
    std::string kept = whole + (fraction + "0").substr(0, decimals);
    const std::string rest = fraction.size() > decimals ? fraction.substr(decimals) : std::string();
    // Averages round as schools round them: an exact half goes up (10,25 prints 10,3).
    const bool up = !rest.empty() && rest[0] >= '5';
    if (up) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }

    const QString digits = QString::fromLatin1(kept);
    const QString separator = QLocale().decimalPoint();
    QString text = decimals == 1 ? digits.chopped(1) + separator + digits.right(1)
                                 : digits + separator + QLatin1Char('0');
    if (std::signbit(value) && kept.find_first_not_of('0') != std::string::npos)
        text.prepend(QLocale().negativeSign());
    return text;
}

double AverageValue(const QString& text) {
    const double value = TextUtils::StrToFloatAnySep(text, 0.0);
    return std::isfinite(value) ? value : 0.0;
}

} // namespace SpreadNumbers

namespace {

using Wording::Stem;

const QString Star = QStringLiteral("*");

// A cell of nothing but blanks is as empty as the import counts it.
using TextUtils::IsBlank;

// An empty text leaves no trace on paper, so it is not drawn at all.
void TextLeft(MmCanvas& canvas, int x, const QString& text, double y) {
    if (!text.isEmpty())
        canvas.TextLeft(x, text, y);
}

void TextAtCenter(MmCanvas& canvas, const QString& text, double y) {
    if (!text.isEmpty())
        canvas.TextAtCenter(text, y);
}

// The 9th-class blank and the pre-2013 11th-class blank share the lines under "закінчи".
enum class RowMode { LeftPage, RightPage, Dpa };

struct RowEntry {
    QString subject;
    QString mark;
    bool freeText = false; // a DPA entry that is no mark: written across both columns
};

// The working values of one spread drawing: the rows walked by the mark, DPA and average blocks.
class SpreadWalk {
public:
    SpreadWalk(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects)
        : canvas_(canvas), in_(in), pupil_(*in.pupil), layout_(in.layout), effects_(effects) {
        // Until a block runs, the rows are those of an empty DPA block: the averages then stand
        // in the right page's columns on the left page's last row.
        StartDpaRows();
    }

    void DrawMarks() {
        canvas_.setFont(in_.fonts.FontSubjMark);
        StartRows("LeftFirstSubjLine", "LeftFirstMarkLine", "LeftLastLine");
        LastMarkIndex = -1;
        DrawRows(0, in_.options.AllowDopBottomRow ? 12 : 11, RowMode::LeftPage);

        StartRows("RightFirstSubjLine", "RightFirstMarkLine", "RightLastLine");
        if (in_.options.AllowDopTopRow)
            SubjRow.Ymm -= RowStep;
        DrawRows(LastMarkIndex + 1, static_cast<int>(pupil_.Marks.size()) - 1, RowMode::RightPage);
    }

    void DrawDpa() {
        canvas_.setFont(in_.fonts.FontSubjMark);
        StartDpaRows();
        if (pupil_.bDpaWasEmpty || !in_.sheet.HasDpaSubjects ||
            !DrawRows(0, static_cast<int>(pupil_.DPA.size()) - 1, RowMode::Dpa))
            DrawDpaFreeLines();

        effects_.DataHint =
            pupil_.bDpaWasEmpty
                ? QStringLiteral("<b>Клацніть по додатку</b>,<br>аби показати/сховати <b>поля введення</b>")
                : QString();
        if (effects_.DpaState == DpaStates::MarkWord || in_.options.ShowDpaFreeGenderEnding) {
            const TImgLine& gender = layout_.Line("RightGenderLine");
            TextLeft(canvas_, gender.X + 1, Wording::GenderEnding(Stem::Proishov, pupil_.IsFemale), gender.Y);
        }
    }

    void DrawAverages() {
        const RenderOptions& o = in_.options;
        const bool shown = o.ClassMode == cm9 ? o.ShowAvg9 : o.ShowAvg12;
        // Read only when shown: reading a number asks the locale for its separator.
        if (pupil_.Average12.isEmpty() || !shown)
            return;
        const double v12 = SpreadNumbers::AverageValue(pupil_.Average12);
        if (v12 == 0)
            return;
        const double v200 = SpreadNumbers::AverageValue(pupil_.Average200);

        // The blocks above leave the mark font; set it for the case that none of them ran.
        canvas_.setFont(in_.fonts.FontSubjMark);
        double y = std::max(SubjRow.Ymm, layout_.Line("LeftLastLine").Y);
        const int captionX = SubjRow.Xmm;
        const int valueX = MarkRow.Xmm + 1;
        const QString caption = QStringLiteral("Середній бал свідоцтва");
        const QString s12 = SpreadNumbers::FixedOneDecimal(v12, 3);
        const QString s200 = SpreadNumbers::FixedOneDecimal(v200, 5);
        const bool with200 = o.ClassMode != cm9 && o.ShowAvg200 && v200 != 0;
        if (with200 && o.TwoRowsAvg) {
            // The upper row must not stand on a drawn row (five or more DPA rows reach it), unless
            // the lower one would then leave the paper: the rows take the places above (Y − RowStep
            // and Y) and overprint, which the layout warnings report.
            double upper = std::max(y - RowStep, SubjRow.Ymm);
            if (upper + RowStep > layout_.PageHeight)
                upper = y - RowStep;
            upper = OnPaper(upper + RowStep) - RowStep;
            TextLeft(canvas_, captionX, caption + QLatin1Char(' '), upper);
            TextLeft(canvas_, valueX, QStringLiteral("– ") + s12, upper);
            TextLeft(canvas_, captionX, QStringLiteral("Середній бал за 200-бальною шкалою – ") + s200,
                     upper + RowStep);
        } else {
            y = OnPaper(y);
            TextLeft(canvas_, captionX, caption, y);
            TextLeft(canvas_, valueX,
                     with200 ? s12 + QStringLiteral(" – ") + s200 + QStringLiteral(" б.") : s12, y);
        }
    }

private:
    // A row of averages whose text would stand below the paper's edge goes up by whole rows.
    double OnPaper(double rowY) const {
        if (RowStep <= 0 || rowY <= layout_.PageHeight)
            return rowY;
        return rowY - std::ceil((rowY - layout_.PageHeight) / RowStep) * RowStep;
    }

    // Twelve rows from the table's first subject line down to its last line.
    void StartRows(const char* subjKey, const char* markKey, const char* lastKey) {
        SubjRow = LineGeomOf(layout_.Line(subjKey));
        MarkRow = LineGeomOf(layout_.Line(markKey));
        RowStep = static_cast<float>((layout_.Line(lastKey).Y - SubjRow.Ymm) / 11);
    }

    // The DPA rows stand in the right page's columns; the sixth falls on the left page's last row.
    void StartDpaRows() {
        const double lastY = layout_.Line("LeftLastLine").Y;
        RowStep = static_cast<float>((lastY - layout_.Line("DpaFirstLine").Y) / 5);
        SubjRow = LineGeomOf(layout_.Line("RightFirstSubjLine"));
        MarkRow = LineGeomOf(layout_.Line("RightFirstMarkLine"));
        SubjRow.Ymm = lastY - 5.0 * RowStep;
    }

    int EntryCount(RowMode mode) const {
        if (mode == RowMode::Dpa)
            return static_cast<int>(std::min(in_.sheet.DpaSubjects.size(), pupil_.DPA.size()));
        return static_cast<int>(std::min(in_.sheet.Subjects.size(), pupil_.Marks.size()));
    }

    // Looking up a DPA entry sets DpaState, even for an entry that is then skipped.
    RowEntry EntryAt(int i, RowMode mode) {
        RowEntry e;
        if (mode == RowMode::Dpa) {
            e.subject = in_.sheet.DpaSubjects[i];
            const QString& entry = pupil_.DPA[i];
            const QString word = Wording::MarkWordValue(entry);
            if (!word.isEmpty()) {
                e.mark = word;
                effects_.DpaState =
                    word == QStringLiteral("звільнен") ? DpaStates::Exempt : DpaStates::MarkWord;
            } else {
                e.mark = entry;
                e.freeText = !IsBlank(entry);
                if (e.freeText)
                    effects_.DpaState = DpaStates::FreeText;
            }
        } else {
            e.subject = in_.sheet.Subjects[i];
            const QString word = Wording::MarkWordValue(pupil_.Marks[i]);
            e.mark = word.isEmpty() ? pupil_.Marks[i] : word;
        }
        if (!e.freeText)
            e.mark = Wording::WithExemptionEnding(e.mark, pupil_.IsFemale);
        return e;
    }

    // Every piece of the text before a "*" on a row of its own; the row stays on the last piece.
    int WriteSplit(QString text) {
        int extraRows = 0;
        while (text.contains(Star)) {
            TextLeft(canvas_, SubjRow.Xmm + 1, TextUtils::HeadBefore(Star, text, true), SubjRow.Ymm);
            SubjRow.Ymm += RowStep;
            ++extraRows;
        }
        TextLeft(canvas_, SubjRow.Xmm + 1, text, SubjRow.Ymm);
        return extraRows;
    }

    // Entries with an empty subject or mark take no row. The left page keeps its row count: a skip
    // lets the walk go one entry further, a split subject's extra row one entry less, and a split
    // subject that would run below the page's last row is left to the right page.
    bool DrawRows(int first, int last, RowMode mode) {
        if (pupil_.SubjCount == 0)
            return false;
        const bool leftPage = mode == RowMode::LeftPage;
        const int count = EntryCount(mode);
        bool drawn = false;
        int skipped = 0;
        for (int i = first; i <= last + skipped && i < count; ++i) {
            const RowEntry e = EntryAt(i, mode);
            if (IsBlank(e.subject) || IsBlank(e.mark)) {
                if (leftPage)
                    ++skipped;
                continue;
            }
            const QString& written = e.freeText ? e.mark : e.subject;
            if (leftPage && written.count(Star) > last + skipped - i)
                break;
            const int extraRows = WriteSplit(written);
            if (!e.freeText)
                TextLeft(canvas_, MarkRow.Xmm + 1, e.mark, SubjRow.Ymm);
            if (leftPage)
                last -= extraRows;
            LastMarkIndex = i;
            drawn = true;
            SubjRow.Ymm += RowStep;
        }
        return drawn;
    }

    // The DPA entries as lines the user typed: no subject column, one row per piece.
    void DrawDpaFreeLines() {
        bool drawn = false;
        for (const QString& entry : pupil_.DPA) {
            // A typed line of blanks is a gap row the user asked for; only an empty one is none.
            if (entry.isEmpty())
                continue;
            WriteSplit(entry);
            SubjRow.Ymm += RowStep;
            drawn = true;
        }
        effects_.DpaState = drawn ? DpaStates::TypedLines : DpaStates::Nothing;
    }

    MmCanvas& canvas_;
    const SupplementInput& in_;
    const TPupil& pupil_;
    const Layout& layout_;
    DrawEffects& effects_;

    TLineGeom SubjRow;
    TLineGeom MarkRow; // only its X: a mark stands on SubjRow's row
    float RowStep = 0.0f;
    int LastMarkIndex = -1;
};

void DrawSeriaNumb(MmCanvas& canvas, const SupplementInput& in) {
    canvas.setFont(in.fonts.FontSeriaNumb);
    const TImgLine& seria = in.layout.Line("SeriaLine");
    const TImgLine& number = in.layout.Line("NumberLine");
    TextLeft(canvas, seria.X + 1, in.pupil->Seria, seria.Y);
    TextLeft(canvas, number.X + 3, in.pupil->Number, number.Y);
}

void DrawFio(MmCanvas& canvas, const SupplementInput& in) {
    const TPupil& pupil = *in.pupil;
    canvas.setFont(in.fonts.FontFIO);
    QString fio = pupil.FIO;
    // A double surname typed with "_" stays whole on the first row.
    const QString surname = TextUtils::ReplaceAll(TextUtils::HeadBefore(QStringLiteral(" "), fio, false),
                                                  QStringLiteral("_"), QStringLiteral(" "));
    TextAtCenter(canvas, surname, in.layout.Line("Fio1Line").Y);
    TextAtCenter(canvas, TextUtils::TailAfter(QStringLiteral(" "), fio), in.layout.Line("Fio2Line").Y);

    canvas.setFont(in.fonts.FontSchool);
    const bool ninth = UsesNinthClassLines(in.options.ClassMode, bsSpread);
    const TImgLine& gender = in.layout.Line(ninth ? "LeftGenderLine9" : "LeftGenderLine11");
    TextLeft(canvas, gender.X + 1,
             Wording::GenderEnding(ninth ? Stem::Zakinchy : Stem::Zdobu, pupil.IsFemale), gender.Y);
}

} // namespace

void DrawSchoolGroup(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    if (!in.options.Groups.SchoolName)
        return;
    const Layout& layout = in.layout;
    const bool ninth = UsesNinthClassLines(in.options.ClassMode, bsSpread);
    const TSchoolName& name = ninth ? in.shared.FSchoolName_9 : in.shared.FSchoolName_11;
    canvas.setCenterXmm(layout.CenterXmm);
    canvas.setFont(in.fonts.FontSchool);

    const TImgLine& year = layout.Line(ninth ? "GodLine9" : "GodLine11");
    TextLeft(canvas, year.X + 1, in.shared.God, year.Y);
    TextAtCenter(canvas, name.FLine1, layout.Line("School1Line").Y);
    TextAtCenter(canvas, name.FLine2, layout.Line("School2Line").Y);

    const TImgLine& top = layout.Line("SchoolTopDopLine");
    const TImgLine& low = layout.Line("SchoolLowDopLine");
    TextLeft(canvas, top.X, name.FLineTop, top.Y);
    TextLeft(canvas, low.X, name.FLineDown, low.Y);
    effects.MarkerVisible[top.Key] = LineInUse(in, top) && in.options.BlankShown;
    effects.MarkerVisible[low.Key] = LineInUse(in, low) && in.options.BlankShown;
}

bool LineInUse(const SupplementInput& in, const TImgLine& line) {
    const TSchoolName& name = UsesNinthClassLines(in.options.ClassMode, bsSpread) ? in.shared.FSchoolName_9
                                                                                  : in.shared.FSchoolName_11;
    if (line.Key == u"SchoolTopDopLine")
        return !name.FLineTop.isEmpty();
    if (line.Key == u"SchoolLowDopLine")
        return !name.FLineDown.isEmpty();
    return true;
}

void DrawSpreadData(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    DrawSchoolGroup(canvas, in, effects);
    if (!in.hasPupils || in.pupil == nullptr)
        return;
    canvas.setCenterXmm(in.layout.CenterXmm);
    const PrintGroups& groups = in.options.Groups;
    if (groups.SeriaNumb)
        DrawSeriaNumb(canvas, in);
    if (groups.FIO)
        DrawFio(canvas, in);

    SpreadWalk walk(canvas, in, effects);
    if (groups.Marks)
        walk.DrawMarks();
    if (groups.DPAMarks)
        walk.DrawDpa();
    walk.DrawAverages();
}
