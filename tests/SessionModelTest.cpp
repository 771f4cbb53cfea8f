#include "session/SessionModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

GradeSheet Sheet(std::initializer_list<const char*> names) {
    GradeSheet sheet;
    for (const char* name : names) {
        TPupil pupil;
        pupil.FIO = QString::fromUtf8(name);
        sheet.Pupils.push_back(pupil);
    }
    return sheet;
}

} // namespace

TEST(SessionModel, ClassFollowsTheSwitchAndTheOldBlankBox) {
    struct Case {
        const char* steps; // s: switch the class, o: tick the old-blank box, u: clear it
        TClassMode mode;
    } cases[] = {
        {"", cm9},        {"s", cm11},   {"ss", cm9}, {"os", cm11_Old},
        {"so", cm11_Old}, {"sou", cm11}, {"o", cm9}, // in the 9th class the box waits for the next switch
        {"sos", cm9},
    };
    for (const Case& c : cases) {
        SessionModel session;
        QSignalSpy changed(&session, &SessionModel::classModeChanged);
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 's')
                session.switchClass();
            else
                session.setOldBlank(*step == 'o');
        }
        EXPECT_EQ(session.classMode(), c.mode) << c.steps;
        EXPECT_EQ(session.options().ClassMode, c.mode) << "the drawing reads the same mode";
        if (std::string_view(c.steps) == "o") {
            EXPECT_EQ(changed.count(), 0) << "nothing to show for the 9th class";
        }
    }
}

TEST(SessionModel, ANewSheetSelectsItsFirstGraduateAndKeepsTypedLinesApart) {
    SessionModel session;
    QSignalSpy sheet(&session, &SessionModel::sheetChanged);
    QSignalSpy selection(&session, &SessionModel::selectionChanged);
    EXPECT_EQ(session.selectedPupil(), nullptr);

    session.setSheet(Sheet({"Бойко Іван", "Коваль Олена"}), QStringLiteral("/тека/9-А.xlsx"));
    EXPECT_EQ(sheet.count(), 1);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(session.selectedPupil()->FIO, "Бойко Іван");
    EXPECT_EQ(session.workbookPath(), "/тека/9-А.xlsx");

    session.setDpaLines(1, {QStringLiteral("Українська мова - 10")});
    session.select(1);
    session.select(1); // the same graduate again is announced again
    EXPECT_EQ(selection.count(), 2);
    EXPECT_EQ(session.selectedPupil()->DPA, QStringList{"Українська мова - 10"});
    EXPECT_TRUE(session.sheet().Pupils[0].DPA.isEmpty());

    session.select(7);
    EXPECT_EQ(session.selected(), -1) << "past the list nothing is selected";
    session.setSheet(GradeSheet{}, QString());
    EXPECT_FALSE(session.hasPupils());
    EXPECT_EQ(session.selected(), -1);
}

TEST(SessionModel, TheStoreGetsBackWhatItGave) {
    StoredSettings s;
    s.Shared.FSchoolName_9.FLine1 = QStringLiteral("Ліцей № 3");
    s.Shared.Director = QStringLiteral("О. Петренко");
    s.OldBlank = true;
    s.Correction.SetCorrection(1.5f, -0.5f);
    s.Fonts.FontFIO.setPointSize(17);
    s.AutoCheckUpdate = false;
    s.AutoNext = false;
    s.Options.ShowAvg12 = true;
    s.Options.ShowAvg200 = true;
    s.Options.TwoRowsAvg = true;
    s.Options.ShowMedalGenderEnding = false;

    SessionModel session;
    QSignalSpy applied(&session, &SessionModel::storedApplied);
    session.applyStored(s);
    EXPECT_EQ(applied.count(), 1);
    const StoredSettings back = session.stored(QStringLiteral("/тека/школа.blf"));
    EXPECT_EQ(back.LastFileName, "/тека/школа.blf");
    EXPECT_EQ(SettingsText(back), SettingsText([&] {
                  StoredSettings expected = s;
                  expected.LastFileName = back.LastFileName;
                  return expected;
              }()));
    EXPECT_FALSE(session.offersAvg200()) << "the 9th class shows no 200-point scale";
    session.switchClass();
    EXPECT_EQ(session.classMode(), cm11_Old);
    EXPECT_TRUE(session.offersAvg200());
}
