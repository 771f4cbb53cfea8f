#pragma once

// The scene of a supplement spread and the rows of the default layout that its tests expect texts at.

#include "render/RecordingCanvas.h"
#include "render/SpreadRenderer.h"
#include "render/SupplementDrawing.h"

#include <string>
#include <vector>

namespace spread_scene {

inline QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Row Y of the default layout: the left table 78 to 138 mm, the right one 17 to 77 mm, both in
// eleven steps; the DPA rows from 110 mm, 5.6 mm apart.
inline double L(int row) {
    return 78 + row * 60.0 / 11;
}
inline double R(int row) {
    return 17 + row * 60.0 / 11;
}
inline double D(int row) {
    return 110 + row * 5.6;
}

// A text as a reader of the page finds it: where its left end (or centre) stands.
struct Item {
    double x;
    double y;
    QString text;
};

inline std::vector<std::string> Show(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const Item& i : items)
        out.push_back(
            QStringLiteral("«%1» at %2, %3").arg(i.text).arg(i.x).arg(i.y, 0, 'f', 3).toStdString());
    return out;
}

// Subject and mark columns: the left page at 5 / 73 mm, the right page and DPA at 107 / 175 mm,
// each text 1 mm right of its line.
inline Item LS(int row, const QString& t) {
    return {6, L(row), t};
}
inline Item LM(int row, const QString& t) {
    return {74, L(row), t};
}
inline Item RS(int row, const QString& t) {
    return {108, R(row), t};
}
inline Item RM(int row, const QString& t) {
    return {176, R(row), t};
}
inline Item DS(int row, const QString& t) {
    return {108, D(row), t};
}
inline Item DM(int row, const QString& t) {
    return {176, D(row), t};
}

inline QString Subject(int i) {
    return QStringLiteral("Предмет %1").arg(i + 1);
}
// Entry i's mark is (i mod 12) + 1.
inline QString MarkOf(int i) {
    return QString::number(i % 12 + 1);
}
inline QString WordOf(int i) {
    static const char* const words[] = {"один", "два",   "три",     "чотири", "п'ять",      "шість",
                                        "сім",  "вісім", "дев'ять", "десять", "одинадцять", "дванадцять"};
    return U(words[i % 12]);
}

// Entries `first` .. `first + n - 1`, one row each from `row` on.
inline void Append(std::vector<Item>& out, char page, int row, int first, int n) {
    for (int k = 0; k < n; ++k) {
        const int i = first + k;
        out.push_back(page == 'L' ? LS(row + k, Subject(i)) : RS(row + k, Subject(i)));
        out.push_back(page == 'L' ? LM(row + k, WordOf(i)) : RM(row + k, WordOf(i)));
    }
}

struct SpreadScene {
    Layout layout;
    GradeSheet sheet;
    TPupil pupil;
    bool hasPupils = true;
    bool withPupil = true;
    SharedSchoolData shared;
    FieldFonts fonts;
    RenderOptions options;
    DrawEffects effects;
    RecordingCanvas canvas{CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(4.0f, 96))};

    // Each field font gets a size of its own so that a test can tell which one drew an item.
    SpreadScene() {
        fonts.FontSeriaNumb.setPointSize(13);
        fonts.FontFIO.setPointSize(16);
        fonts.FontSchool.setPointSize(12);
        fonts.FontSubjMark.setPointSize(11);
        shared.God = QStringLiteral("24");
        shared.FSchoolName_9.FLine1 = U("Ліцей № 5");
        shared.FSchoolName_9.FLine2 = U("міста Києва");
        shared.FSchoolName_11.FLine1 = U("Ліцеї № 5");
        shared.FSchoolName_11.FLine2 = U("міста Києва (11)");
        pupil.FIO = U("Шевченко Тарас Григорович");
        pupil.Seria = U("ВК");
        pupil.Number = U("123456");
        setYearMarks(3);
        sheet.DpaSubjects = {U("Українська мова"), U("Математика")};
        sheet.HasDpaSubjects = true;
        pupil.DPA = {QStringLiteral("10"), QStringLiteral("11")};
        pupil.bDpaWasEmpty = false;
    }

    // `n` DPA subjects with the marks MarkOf(i).
    void setDpaRows(int n) {
        sheet.DpaSubjects.clear();
        pupil.DPA.clear();
        for (int i = 0; i < n; ++i) {
            sheet.DpaSubjects << Subject(i);
            pupil.DPA << MarkOf(i);
        }
    }

    // `n` subjects with the marks MarkOf(i).
    void setYearMarks(int n) {
        QStringList subjects, marks;
        for (int i = 0; i < n; ++i) {
            subjects << Subject(i);
            marks << MarkOf(i);
        }
        setYearMarks(subjects, marks);
    }
    void setYearMarks(const QStringList& subjects, const QStringList& marks) {
        sheet.Subjects = subjects;
        pupil.Marks = marks;
        pupil.SubjCount = 0;
        for (const QString& m : marks)
            if (!m.trimmed().isEmpty())
                ++pupil.SubjCount;
    }

    void onlyGroups(bool marks, bool dpa) {
        options.Groups = PrintGroups{};
        options.Groups.SeriaNumb = options.Groups.FIO = options.Groups.SchoolName = false;
        options.Groups.Marks = marks;
        options.Groups.DPAMarks = dpa;
    }

    void draw() {
        canvas.clear();
        const SupplementInput in{layout, sheet,  withPupil ? &pupil : nullptr, hasPupils, shared,
                                 fonts,  options};
        DrawSpreadData(canvas, in, effects);
    }

    std::vector<Item> texts() const {
        std::vector<Item> out;
        for (const RecordedItem& i : canvas.texts())
            out.push_back({i.Xmm, i.Ymm, i.text});
        return out;
    }

    // The texts anchored (left end or centre) at X, Y.
    std::vector<RecordedItem> at(double x, double y) const {
        std::vector<RecordedItem> out;
        for (const RecordedItem& i : canvas.texts())
            if (i.Xmm == x && qAbs(i.Ymm - y) < 1e-4)
                out.push_back(i);
        return out;
    }
};

} // namespace spread_scene
