/*
 * Checks the Wording tables and helpers that turn a grade mark typed in a cell into words: the
 * stored mark list, looking up a mark's value, MarkInWords with its male and female forms and its
 * fallback to the text as typed, the month names, and the gender endings for each stem. Each test
 * calls the free functions directly and compares them with literal expectations, so no test
 * depends on another.
 */
#include "data/Wording.h"

#include <gtest/gtest.h>

using namespace Wording;

// The indices show how the table is laid out: entries 0 to 11 are the plain marks 1 to 12, the
// dotted marks start at 12, the underscored ones at 24, and the word marks run from 36 to the last
// entry at 44. A reordered or dropped entry therefore moves one of these checks.
TEST(MarkWords, HoldsTheFortyFiveEntriesInStoredOrder) {
    const auto& words = MarkWords();
    ASSERT_EQ(words.size(), 45u);
    EXPECT_EQ(words[0], MarkWordEntry("1", "один"));
    EXPECT_EQ(words[11], MarkWordEntry("12", "дванадцять"));
    EXPECT_EQ(words[12], MarkWordEntry("1.", "один"));
    EXPECT_EQ(words[24], MarkWordEntry("1_", "один"));
    EXPECT_EQ(words[36], MarkWordEntry("на", "не атестован"));
    EXPECT_EQ(words[44], MarkWordEntry("звільн.", "звільнен"));
    EXPECT_EQ(MarkWordValue("5"), QString("п'ять")); // plain ASCII apostrophe
}

// A plain number is looked up by its value: what the names say for it, and nothing for others.
TEST(MarkWords, APlainNumberIsTheNameOfItsValue) {
    // The expected value comes from MarkWords itself: the value of the first entry whose name
    // equals the number's text, or an empty string when no entry has that name. So every number
    // the table lacks, up to 130, must give nothing.
    for (int n = 0; n <= 130; ++n) {
        const QString mark = QString::number(n);
        QString named;
        for (const auto& [name, value] : MarkWords())
            if (name == mark && named.isEmpty())
                named = value;
        EXPECT_EQ(MarkWordValue(mark), named) << n;
        // A leading space and a trailing tab around the number must not change the lookup.
        EXPECT_EQ(MarkWordValue(QLatin1Char(' ') + mark + QLatin1Char('\t')), named) << n;
    }
    // A zero-padded number is not a match, even though "1" alone names a value.
    EXPECT_EQ(MarkWordValue(QStringLiteral("01")), QString());
    EXPECT_EQ(MarkWordValue(QStringLiteral("00")), QString());
    EXPECT_EQ(MarkWordValue(QStringLiteral("١٢")), QString()); // other digits are not the mark's
    // An upper-case word mark with a dot still finds its value, so the lookup does not depend on
    // letter case.
    EXPECT_EQ(MarkWordValue(QStringLiteral("ЗВ.")), QStringLiteral("звільнен"));
}

// Each case gives the cell text, whether the pupil is female, and the text expected. Only the word
// marks change with the female flag; a number such as "10_" prints the same for either gender.
TEST(MarkWords, MarkInWordsPrintsWordsOrTheMarkUnchanged) {
    struct Case {
        const char* mark;
        bool female;
        const char* printed;
    } cases[] = {
        {"10", false, "десять"},
        {"10.", false, "десять"},
        {"10_", true, "десять"},
        {"зв", false, "звільнений"},
        {"ЗВ", true, "звільнена"},
        {"Зв.", true, "звільнена"},
        {"на", false, "не атестований"},
        {"НА", true, "не атестована"},
        {"зар.", true, "зараховано"},
        {"ЗАРАХ", false, "зараховано"},
        // blanks around the cell text are ignored
        {"10 ", false, "десять"},
        {" зв ", true, "звільнена"},
        // anything else prints as typed
        {"1.0", false, "1.0"},
        {"н/а", false, "н/а"},
        {"10 (десять)", false, "10 (десять)"},
        {"10=", false, "10="},
        {"", false, ""},
        {"13", false, "13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkInWords(QString::fromUtf8(c.mark), c.female), QString::fromUtf8(c.printed)) << c.mark;
}

// Index 0 is a single space, so a month number from 1 to 12 indexes the list directly.
TEST(MonthNames, IndexZeroIsABlankThenJanuaryToDecember) {
    const auto& months = MonthNames();
    ASSERT_EQ(months.size(), 13);
    EXPECT_EQ(months[0], " ");
    EXPECT_EQ(months[1], "січня");
    EXPECT_EQ(months[3], "березня");
    EXPECT_EQ(months[12], "грудня");
}

// An ending depends on both the stem and the gender, e.g. Proishov gives "ов" for a male pupil and
// "ла" for a female one. WithExemptionEnding leaves a number word unchanged even for a female
// pupil.
TEST(GenderEndings, FollowTheStem) {
    EXPECT_EQ(GenderEnding(Stem::Zakinchy, false), "в");
    EXPECT_EQ(GenderEnding(Stem::Zdobu, true), "ла");
    EXPECT_EQ(GenderEnding(Stem::Proishov, false), "ов");
    EXPECT_EQ(GenderEnding(Stem::Proishov, true), "ла");
    EXPECT_EQ(GenderEnding(Stem::Oderzha, true), "ла");
    EXPECT_EQ(GenderEnding(Stem::Nagorodzhen9, false), "ий");
    EXPECT_EQ(GenderEnding(Stem::MedalNagorodzhen, true), "а");
    EXPECT_EQ(GenderEnding(Stem::Nagorodzhen11, true), "а");
    EXPECT_EQ(WithExemptionEnding("десять", true), "десять");
}
