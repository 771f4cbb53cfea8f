/*
 * Tests the text helpers. They cover literal replacement, splitting at a separator with or without
 * consuming the head, blank detection, and digit extraction with a fallback. They also cover
 * decimal parsing with either separator under any locale, newline normalising, and lists cut to a
 * limit.
 */
#include "data/TextUtils.h"
#include "support/LocaleGuard.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace TextUtils;

TEST(TextUtils, ReplaceAll) {
    EXPECT_EQ(ReplaceAll("Нечуй_Левицька Марія", "_", " "), "Нечуй Левицька Марія");
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb"); // left to right, no overlap
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");   // empty search leaves the text
    EXPECT_EQ(ReplaceAll("aXa", "x", "y"), "aXa");  // case-sensitive
}

TEST(TextUtils, HeadBeforeAndTailAfter) {
    struct Case {
        const char* sep;
        const char* text;
        const char* head;
        const char* tail;
        const char* consumed;
    } cases[] = {
        {" ", "Іваненко Петро Іванович", "Іваненко", "Петро Іванович", "Петро Іванович"},
        {" ", "Іваненко", "Іваненко", "", ""},
        {"*", "Українська*література", "Українська", "література", "література"},
        {"*", "Фізика", "Фізика", "", ""},
        {"*", "*Фізика", "", "Фізика", "Фізика"},
        {"*", "Фізика*", "Фізика", "", ""},
        {"-", "", "", "", ""},
    };
    // With no separator, the head is the whole text and the tail is empty. Consuming replaces the
    // text with its tail, and a separator at the end leaves an empty tail.
    for (const auto& c : cases) {
        QString s = QString::fromUtf8(c.text);
        EXPECT_EQ(HeadBefore(c.sep, s, false), QString::fromUtf8(c.head)) << c.text;
        EXPECT_EQ(s, QString::fromUtf8(c.text)) << "without consume the text stays";
        EXPECT_EQ(TailAfter(c.sep, s), QString::fromUtf8(c.tail)) << c.text;
        EXPECT_EQ(HeadBefore(c.sep, s, true), QString::fromUtf8(c.head)) << c.text;
        EXPECT_EQ(s, QString::fromUtf8(c.consumed)) << c.text;
    }
}

// Blank is what trimming leaves empty, for every kind of blank the import meets.
TEST(TextUtils, IsBlank) {
    // No-break, em and ideographic spaces count as blank, just as QString::trimmed treats them. A
    // zero-width space does not.
    struct Case {
        const char16_t* text;
        bool blank;
    } cases[] = {
        {u"", true},    {u" ", true},     {u" \t\r\n", true}, {u"\u00a0", true}, {u"\u2003\u3000", true},
        {u"10", false}, {u" 10 ", false}, {u"\u200b", false}, {u"_", false},     {u" \t*", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(IsBlank(text), c.blank) << text.toStdString();
        EXPECT_EQ(IsBlank(text), text.trimmed().isEmpty()) << text.toStdString();
    }
}

// Every ASCII digit in the text is joined and read, so "1 1" and "-11" both give 11. With no
// digits, or a value above 2147483647, the fallback 9 comes back.
TEST(TextUtils, DigitsToInt) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"11-й", 11},
        {"", 9},
        {"клас", 9},
        {"9 клас", 9},
        {"11-Б", 11},
        {"-11", 11},
        {"1 1", 11},
        {"0011", 11},
        {"2147483647", 2147483647},
        {"2147483648", 9},
        {"99999999999999999999", 9},
        {"１１", 9}, // full-width digits are not decimal digits here
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitsToInt(QString::fromUtf8(c.text), 9), c.value) << c.text;
}

TEST(TextUtils, StrToFloatAnySepReadsEitherSeparator) {
    // The same text must read alike under uk_UA and en_US, whatever the locale's decimal
    // separator. Surrounding blanks are ignored, and empty or malformed text such as 1.2.3 gives
    // the default.
    for (const char* name : {"uk_UA", "en_US"}) {
        const LocaleGuard locale(name);
        EXPECT_DOUBLE_EQ(StrToFloatAnySep("37.5", -1), 37.5) << name;
        EXPECT_DOUBLE_EQ(StrToFloatAnySep("37,5", -1), 37.5) << name;
        EXPECT_DOUBLE_EQ(StrToFloatAnySep("22", -1), 22.0) << name;
        EXPECT_DOUBLE_EQ(StrToFloatAnySep(" 10,5 ", -1), 10.5) << name;
        EXPECT_DOUBLE_EQ(StrToFloatAnySep("abc", -1), -1) << name;
        EXPECT_DOUBLE_EQ(StrToFloatAnySep("", 7), 7) << name;
        EXPECT_DOUBLE_EQ(StrToFloatAnySep("1.2.3", -1), -1) << name;
    }
}

// PlainLines turns CRLF and a lone CR into LF. FirstItemsAndRest keeps a list that fits the limit.
// With a limit of 2 for 3 items, two stay and a last line counts the 1 left out.
TEST(TextUtils, PlainLinesAndCutLists) {
    EXPECT_EQ(PlainLines("a\r\nb\rc\n"), "a\nb\nc\n");
    const QStringList names{"1. А", "2. Б", "3. В"};
    EXPECT_EQ(FirstItemsAndRest(names, 3), names);
    EXPECT_EQ(FirstItemsAndRest(names, 2), (QStringList{"1. А", "2. Б", "… та ще 1"}));
}
