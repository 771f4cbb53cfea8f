/*
 * Checks the class-mode rules and the reading of a pupil's gender cell with table-driven cases.
 * Each row gives an input and its expected result, and each expectation streams the input after it
 * so a failure names the case.
 */
#include "data/ClassMode.h"
#include "data/Pupil.h"

#include <gtest/gtest.h>

using namespace ClassModes;

// The enumerators are pinned to fixed numbers, so reordering them fails here first.
TEST(ClassMode, NumbersAreTheInMemoryOnes) {
    EXPECT_EQ(static_cast<int>(cm9), 1);
    EXPECT_EQ(static_cast<int>(cm11), 2);
    EXPECT_EQ(static_cast<int>(cm11_Old), 4);
}

TEST(ClassMode, Transitions) {
    // Each case pairs a mode and the old-blank flag with the mode a switch gives and the mode a
    // click on the old-blank box gives. Switching from cm11 or cm11_Old lands on cm9 whatever the
    // flag. A click toggles between cm11 and cm11_Old and leaves cm9 as it is.
    struct Case {
        TClassMode from;
        bool oldBlank;
        TClassMode switched;
        TClassMode clicked;
    } cases[] = {
        {cm9, false, cm11, cm9},     {cm9, true, cm11_Old, cm9},  {cm11, false, cm9, cm11_Old},
        {cm11, true, cm9, cm11_Old}, {cm11_Old, true, cm9, cm11}, {cm11_Old, false, cm9, cm11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Switched(c.from, c.oldBlank), c.switched) << NameOf(c.from) << c.oldBlank;
        EXPECT_EQ(AfterOldBlankClick(c.from), c.clicked) << NameOf(c.from);
    }
}

TEST(ClassMode, ImportedClassDecidesTheMode) {
    // Classes 9 and 11 override the current mode, and the flag only matters for 11, where it picks
    // cm11_Old. Any other class number, such as 10, keeps the current mode.
    for (TClassMode current : {cm9, cm11, cm11_Old}) {
        EXPECT_EQ(ForImportedClass(9, true, current), cm9);
        EXPECT_EQ(ForImportedClass(11, false, current), cm11);
        EXPECT_EQ(ForImportedClass(11, true, current), cm11_Old);
        EXPECT_EQ(ForImportedClass(10, true, current), current);
    }
}

TEST(ClassMode, OldBlankRoundTrip) {
    TClassMode mode = Switched(cm9, true);
    EXPECT_EQ(mode, cm11_Old);
    mode = AfterOldBlankClick(mode); // unticked
    EXPECT_EQ(mode, cm11);
    EXPECT_EQ(Switched(mode, false), cm9);
}

TEST(Pupil, GenderCell) {
    struct Case {
        const char* cell;
        bool female;
        bool missing;
    } cases[] = {
        {"ж", true, false},  {"Ж", true, false},    {" ж", true, false}, {"ж ", true, false},
        {"ч", false, false}, {"жін", false, false}, {"", false, true},   {"  ", false, true},
    };
    // A single ж, in either case and with blanks trimmed, counts as female. A longer word such as
    // жін does not, and a blank cell counts as missing rather than male.
    for (const auto& c : cases) {
        EXPECT_EQ(IsFemaleGenderCell(QString::fromUtf8(c.cell)), c.female) << c.cell;
        EXPECT_EQ(IsGenderCellEmpty(QString::fromUtf8(c.cell)), c.missing) << c.cell;
    }
}
