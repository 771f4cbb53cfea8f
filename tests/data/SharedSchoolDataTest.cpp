/*
 * Tests the school-wide data. It covers how a school name's four lines join into a full name, how
 * form input is checked and taken all or nothing, day.month.year date parsing, the year box text,
 * and an INI file that keeps lines it does not know. A fixed valid input is built once, so each
 * case changes only one thing.
 */
#include "data/SharedSchoolData.h"
#include "data/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a name from UTF-8 literals so the Cyrillic text reaches QString intact.
TSchoolName Name(const char* top, const char* l1, const char* l2, const char* down) {
    TSchoolName name;
    name.FLineTop = QString::fromUtf8(top);
    name.FLine1 = QString::fromUtf8(l1);
    name.FLine2 = QString::fromUtf8(l2);
    name.FLineDown = QString::fromUtf8(down);
    return name;
}

// A valid input with distinct name lines, a four-digit year and a picked date. Accepted cases
// expect pickedDate to become the issue date.
SharedDataInput GoodInput() {
    SharedDataInput input;
    input.pickedDate = QDate(2024, 6, 5);
    input.yearText = "2024";
    input.name9 = Name("", "Ліцей № 3", "м. Житомира", "");
    input.name11 = Name("", "Ліцеї № 3", "м. Житомира", "");
    input.director = "О. П. Коваль";
    return input;
}

} // namespace

TEST(SchoolName, FullName) {
    // Lines are trimmed and joined with single blanks, and the result's ends are trimmed. An empty
    // line between two filled ones leaves two blanks, while empty lines at the ends leave none.
    struct Case {
        TSchoolName name;
        const char* full;
    } cases[] = {
        {Name("", "Ліцей", "№ 3", ""), "Ліцей № 3"},
        {Name(" Комунальний заклад ", "Ліцей ", " № 3", ""), "Комунальний заклад Ліцей № 3"},
        {Name("Верх", "", "Низ", ""), "Верх  Низ"}, // an empty inner line leaves two blanks
        {Name("  ", " ", "", "   "), ""},
        {Name("Тільки зверху", "", "", ""), "Тільки зверху"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name.FullName(), QString::fromUtf8(c.full));
    // A default SharedSchoolData counts as missing its name. Once both names have a filled line,
    // it no longer does.
    SharedSchoolData data;
    EXPECT_TRUE(data.SchoolNameMissing());
    data.FSchoolName_9 = Name("Тільки зверху", "", "", "");
    data.FSchoolName_11 = Name("", "А", "", "");
    EXPECT_FALSE(data.SchoolNameMissing());
    // NameFor returns a reference into the data itself, so it is checked by address. Both cm9 and
    // cm11_Old use the 9th-class name, and only cm11 uses the 11th.
    EXPECT_EQ(&data.NameFor(cm9), &data.FSchoolName_9);
    EXPECT_EQ(&data.NameFor(cm11_Old), &data.FSchoolName_9);
    EXPECT_EQ(&data.NameFor(cm11), &data.FSchoolName_11);
}

TEST(SharedData, OkTakesEverythingOrNothing) {
    SharedSchoolData before;
    before.IssueDate = QDate(2023, 6, 1);
    before.God = "23";
    before.FSchoolName_9 = Name("", "Старий", "рядок", "");
    // An empty message means accepted, and focus names the field to return to. Year text must be
    // two or four digits. Duplicate lines are compared exactly, so a different case or a trailing
    // blank is not a duplicate, and two empty lines are allowed.
    struct Case {
        const char* what;
        std::function<void(SharedDataInput&)> change;
        const char* message; // empty: accepted
        SharedDataVerdict::Focus focus;
    } cases[] = {
        {"four digits", [](SharedDataInput&) {}, "", SharedDataVerdict::Focus::None},
        {"two digits", [](SharedDataInput& i) { i.yearText = "24"; }, "", SharedDataVerdict::Focus::None},
        {"empty year", [](SharedDataInput& i) { i.yearText = ""; }, "Неприпустимий формат року!",
         SharedDataVerdict::Focus::Year},
        {"three digits", [](SharedDataInput& i) { i.yearText = "202"; }, "Неприпустимий формат року!",
         SharedDataVerdict::Focus::Year},
        {"pasted letter", [](SharedDataInput& i) { i.yearText = "2a"; }, "Неприпустимий формат року!",
         SharedDataVerdict::Focus::Year},
        {"duplicate 9", [](SharedDataInput& i) { i.name9.FLine2 = i.name9.FLine1; },
         "Два рядки назви навчального закладу НЕ повинні дублюватися!\rВони потрібні для розділення назви на "
         "дві "
         "частини",
         SharedDataVerdict::Focus::Line1_9},
        {"duplicate 11", [](SharedDataInput& i) { i.name11.FLine2 = i.name11.FLine1; },
         "Два рядки назви навчального закладу НЕ повинні дублюватися!\rВони потрібні для розділення назви на "
         "дві "
         "частини",
         SharedDataVerdict::Focus::Line1_11},
        {"case differs", [](SharedDataInput& i) { i.name9.FLine2 = i.name9.FLine1.toUpper(); }, "",
         SharedDataVerdict::Focus::None},
        {"trailing blank", [](SharedDataInput& i) { i.name9.FLine2 = i.name9.FLine1 + " "; }, "",
         SharedDataVerdict::Focus::None},
        {"both empty", [](SharedDataInput& i) { i.name9.FLine1 = i.name9.FLine2 = ""; }, "",
         SharedDataVerdict::Focus::None},
        {"bad emergency date",
         [](SharedDataInput& i) {
             // An emergency issue date is typed text. 31 February fails the parse, and the verdict
             // points at the date field.
             i.emergency = true;
             i.emergencyText = "31.02.2024";
         },
         "Неправильна дата видачі: \"31.02.2024\".\rВведіть дату у форматі ДД.ММ.РРРР, наприклад 05.06.2024",
         SharedDataVerdict::Focus::Date},
    };
    for (const auto& c : cases) {
        SharedDataInput input = GoodInput();
        c.change(input);
        SharedSchoolData data = before;
        const SharedDataVerdict verdict = TakeSharedDataInput(input, data);
        // ok must agree with an empty message.
        EXPECT_EQ(verdict.ok, *c.message == 0) << c.what;
        EXPECT_EQ(verdict.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(verdict.focus, c.focus) << c.what;
        if (verdict.ok) {
            // God keeps the last two characters of the year text: "2024" and "24" both give "24".
            EXPECT_EQ(data.God, input.yearText.right(2)) << c.what;
            EXPECT_EQ(data.IssueDate, QDate(2024, 6, 5)) << c.what;
            EXPECT_EQ(data.FSchoolName_9, input.name9) << c.what;
        } else {
            // A rejected input leaves the prior IssueDate, God and 9th-class name untouched, so no
            // field may be written until every check passes.
            EXPECT_EQ(data.IssueDate, before.IssueDate) << c.what;
            EXPECT_EQ(data.God, before.God) << c.what;
            EXPECT_EQ(data.FSchoolName_9, before.FSchoolName_9) << c.what;
        }
    }
}

// The emergency date is read as fixed DD.MM.YYYY, so 05.03.2024 is 5 March under any locale.
// Single-digit parts, ISO order, month 13, slashes and the blank dotted pattern all fail.
TEST(SharedData, EmergencyDateIsDayMonthYearOnAnyLocale) {
    SharedDataInput input = GoodInput();
    input.emergency = true;
    input.emergencyText = "05.03.2024";
    SharedSchoolData data;
    ASSERT_TRUE(TakeSharedDataInput(input, data).ok);
    EXPECT_EQ(data.IssueDate, QDate(2024, 3, 5));
    for (const char* bad : {"  .  .    ", "5.3.2024", "2024-03-05", "05.13.2024", "05/03/2024"})
        EXPECT_FALSE(ParseDayMonthYear(bad).has_value()) << bad;
}

// Without God, the year comes from IssueDate. Once God is set, it wins, and "24" shows as "2024".
TEST(SharedData, YearBoxText) {
    SharedSchoolData data;
    data.IssueDate = QDate(2025, 6, 1);
    EXPECT_EQ(YearBoxText(data), "2025");
    data.God = "24";
    EXPECT_EQ(YearBoxText(data), "2024");
}

// Section and key lookups ignore case. An unchanged parse writes back its exact text, CRLF endings
// and comments included. A changed key is rewritten in place, and a new section is appended at the
// end.
TEST(IniFile, KeepsUnknownLinesAndSavesAtomically) {
    const QString text = "; коментар\r\n[Unknown]\r\nKey=Значення\r\n[SeriaLine]\r\nX=30\r\nY=22,0\r\n";
    IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.value("seriaLINE", "x"), "30");
    EXPECT_EQ(ini.value("SeriaLine", "Y"), "22,0");
    EXPECT_EQ(ini.toText(), text);
    ini.setValue("SeriaLine", "X", "31");
    ini.setValue("New", "A", "b");
    EXPECT_EQ(ini.toText(),
              "; коментар\r\n[Unknown]\r\nKey=Значення\r\n[SeriaLine]\r\nX=31\r\nY=22,0\r\n[New]\r\nA=b\r\n");

    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(ini.save(dir.filePath("a.ini"), &error));
    auto loaded = IniFile::Load(dir.filePath("a.ini"), &error);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->value("Unknown", "Key"), "Значення");
    // Saving into a folder that does not exist fails with a message, and loading a missing file
    // gives no value.
    EXPECT_FALSE(ini.save(dir.filePath("missing/folder/a.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(IniFile::Load(dir.filePath("nothing.ini"), &error).has_value());
}
