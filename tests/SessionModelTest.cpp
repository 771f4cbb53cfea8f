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

// The session is the only writer of what the window shows: every change is announced once, a
// setting given again announces nothing.
TEST(SessionModel, SwitchesAndTheCorrectionAreAnnouncedWhenTheyChange) {
    SessionModel session;
    QSignalSpy next(&session, &SessionModel::autoNextChanged);
    QSignalSpy update(&session, &SessionModel::autoCheckUpdateChanged);
    QSignalSpy correction(&session, &SessionModel::correctionChanged);
    session.setAutoNext(true);
    session.setAutoCheckUpdate(true);
    EXPECT_EQ(next.count() + update.count(), 0) << "both are on from the start";
    session.setAutoNext(false);
    session.setAutoCheckUpdate(false);
    ASSERT_EQ(next.count(), 1);
    EXPECT_FALSE(next.takeFirst().at(0).toBool());
    ASSERT_EQ(update.count(), 1);
    EXPECT_FALSE(update.takeFirst().at(0).toBool());

    StoredSettings stored;
    stored.Correction.SetCorrection(2.0f, -1.0f);
    session.applyStored(stored);
    EXPECT_EQ(next.count(), 1) << "the stored switches come back on";
    EXPECT_EQ(update.count(), 1);
    EXPECT_EQ(correction.count(), 1);
    EXPECT_FLOAT_EQ(session.correction().Xcorr(), 2.0f);

    PrinterCorrection separate = session.correction();
    separate.SeparateBack = true;
    separate.BackFace().SetCorrection(-3.0f, 0.0f);
    session.setCorrection(separate);
    session.noteTestSheetPrinted(true);
    EXPECT_EQ(correction.count(), 3);
    ASSERT_TRUE(session.correction().BackFace().Base());
    EXPECT_FLOAT_EQ(session.correction().BackFace().Base()->first, -3.0f);
    EXPECT_FALSE(session.correction().Base()) << "only the printed face takes a base";
}

// What is typed in the shared-data panel is the session's draft, shown until it is dropped; the
// shared data stay what the last OK gave.
TEST(SessionModel, TheSharedDraftIsShownUntilDropped) {
    SessionModel session;
    SharedSchoolData taken;
    taken.Director = QStringLiteral("Ганна Коваль");
    session.setShared(taken);
    SharedSchoolData typed = taken;
    typed.Director = QStringLiteral("Інший керівник");
    session.setSharedDraft(typed);
    EXPECT_EQ(session.shownShared().Director, "Інший керівник");
    EXPECT_EQ(session.shared().Director, "Ганна Коваль");
    session.dropSharedDraft();
    EXPECT_EQ(session.shownShared().Director, "Ганна Коваль");
}

// Which average boxes each class offers: one rule, asked by the window and the switches alike.
TEST(SessionModel, EachClassOffersItsAverages) {
    struct Case {
        const char* steps; // s: switch the class, o: tick the old-blank box
        bool showAvg12;
        bool avg9, avg12, avg200;
    } cases[] = {
        {"", false, true, false, false}, {"", true, true, false, false},  {"s", false, false, true, false},
        {"s", true, false, true, true},  {"os", true, false, true, true}, {"ss", true, true, false, false},
    };
    for (const Case& c : cases) {
        SessionModel session;
        RenderOptions o = session.options();
        o.ShowAvg12 = c.showAvg12;
        session.setOptions(o);
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 's')
                session.switchClass();
            else
                session.setOldBlank(true);
        }
        const std::string at = std::string(c.steps) + (c.showAvg12 ? " +12" : "");
        EXPECT_EQ(session.offersAvg9(), c.avg9) << at;
        EXPECT_EQ(session.offersAvg12(), c.avg12) << at;
        EXPECT_EQ(session.offersAvg200(), c.avg200) << at;
    }
}
