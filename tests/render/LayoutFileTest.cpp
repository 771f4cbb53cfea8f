/*
 * Tests saving a layout to a sectioned text file and loading it back: section order, CRLF endings,
 * the locale's decimal separator, linked coordinates, rejected values, encodings and failed reads
 * or writes. Each test gets a fresh fixture, and every file lives in its temporary directory. Load
 * writes the given bytes and reads them into a Scrambled layout, so any value the reader fails to
 * set shows up as a difference from the expected layout. DefaultsWith saves a default layout once
 * per test, caches its text in base_, and returns a copy with one key edited through IniFile.
 * ExpectSameLayout is the common comparison of page size, centring axis and every line.
 */
#include "layout/LayoutFile.h"
#include "data/IniFile.h"
#include "data/SystemReason.h"
#include "layout/Layout.h"
#include "support/FileBytes.h"
#include "support/LocaleGuard.h"
#include "support/UnderWine.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QStringConverter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace {

// Y uses EXPECT_DOUBLE_EQ because it carries fractions, while X and Length are compared exactly;
// SCOPED_TRACE puts the line's key on any failure inside the loop.
void ExpectSameLayout(const Layout& actual, const Layout& expected) {
    EXPECT_EQ(actual.PageWidth, expected.PageWidth);
    EXPECT_EQ(actual.PageHeight, expected.PageHeight);
    EXPECT_EQ(actual.CenterXmm, expected.CenterXmm);
    // Lines are matched by position, so both layouts must list the catalogue in the same order.
    for (std::size_t i = 0; i < actual.Lines().size(); ++i) {
        const TImgLine& a = actual.Lines()[i];
        const TImgLine& e = expected.Lines()[i];
        SCOPED_TRACE(a.Key.toStdString());
        EXPECT_EQ(a.X, e.X);
        EXPECT_DOUBLE_EQ(a.Y, e.Y);
        EXPECT_EQ(a.Length, e.Length);
    }
}

// Every line, its Length and the page size away from the defaults, fractions in the Ys.
Layout Scrambled() {
    Layout layout;
    // n counts fields in All() order, so each field gets its own value: if the fifth field is an X
    // it gets "5", if a Y it gets "5.3".
    int n = 0;
    for (const LayoutFields::Field& field : layout.Fields.All()) {
        ++n;
        switch (field.FieldKind) {
        case LayoutFields::Kind::Page:
            // Page fields get 300 + n, e.g. 301 for the first field, well away from 210 and 148.
            layout.Fields.SetText(field.Name, QString::number(300 + n));
            break;
        case LayoutFields::Kind::X:
            layout.Fields.SetText(field.Name, QString::number(n));
            break;
        case LayoutFields::Kind::Y:
            // The '.' separator is used under every locale, which works because field texts are
            // read with either separator.
            layout.Fields.SetText(field.Name, QStringLiteral("%1.3").arg(n));
            break;
        }
    }
    // Applying the fields moves the lines, so a linked line ends up with its master's scrambled
    // value rather than its own field's.
    layout.ApplySettings();
    // Length has no field, so it is moved directly, after the apply; Fio1Line's 98 becomes 101.
    for (TImgLine& line : layout.Lines())
        line.Length += 3;
    return layout;
}

class LayoutFileTest : public ::testing::Test {
protected:
    // Every path resolves inside the temporary directory, which is removed together with the
    // fixture.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A layout file holding `text`, read into a layout that was far from the defaults.
    Layout Load(const QByteArray& text, bool* ok = nullptr, QStringList* bad = nullptr) {
        // Each call overwrites the same edited.blf, and EXPECT instead of ASSERT lets the caller's
        // checks still run.
        EXPECT_TRUE(WriteAll(path("edited.blf"), text));
        // Starting far from the defaults means a key the reader skips leaves a scrambled value,
        // which ExpectSameLayout then reports.
        Layout layout = Scrambled();
        QString error;
        // The error text is dropped; callers that care pass ok for the result and bad for the
        // rejected values.
        const bool read = LoadSettings(path("edited.blf"), layout, &error, bad);
        if (ok)
            *ok = read;
        return layout;
    }

    // A saved default layout with one value edited.
    QByteArray DefaultsWith(const char* section, const char* key, const char* value) {
        // base_ starts empty in each test's fresh fixture, so the default layout is saved only on
        // the first call.
        if (base_.isEmpty()) {
            Layout defaults;
            EXPECT_TRUE(SaveSettings(path("base.blf"), defaults));
            base_ = QString::fromUtf8(ReadAll(path("base.blf")));
        }
        // The cached text is parsed again on each call, so edits from earlier calls never
        // accumulate.
        IniFile ini = IniFile::Parse(base_);
        ini.setValue(section, key, value);
        return ini.toText().toUtf8();
    }

    // Owns every file the tests write; removing it cleans them up.
    QTemporaryDir dir_;
    // Text of the saved default layout, filled lazily by DefaultsWith.
    QString base_;
};

// 41 line sections plus NonLinesData make the 42 sections.
TEST_F(LayoutFileTest, DefaultLayoutSavesAs42SectionsInOrder) {
    LocaleGuard locale("en_US");
    Layout layout;
    QString error;
    ASSERT_TRUE(SaveSettings(path("default.blf"), layout, &error)) << error.toStdString();
    const QByteArray bytes = ReadAll(path("default.blf"));

    QStringList expected;
    // The expected section order is the catalogue order of the lines, with NonLinesData last.
    for (const TImgLine& line : layout.Lines())
        expected << line.Key;
    expected << "NonLinesData";
    const IniFile ini = IniFile::Parse(QString::fromUtf8(bytes));
    ASSERT_EQ(ini.sections(), expected);
    for (const TImgLine& line : layout.Lines())
        EXPECT_EQ(ini.keys(line.Key), QStringList({"X", "Y", "L"})) << line.Key.toStdString();

    // Y is written as 22, the shortest form, even though the field's initial text is "22,0".
    EXPECT_TRUE(
        bytes.startsWith("[SeriaLine]\r\nX=30\r\nY=22\r\nL=10\r\n[NumberLine]\r\nX=45\r\nY=22\r\nL=32\r\n"));
    EXPECT_TRUE(bytes.endsWith("[YearLine]\r\nX=63\r\nY=132\r\nL=7\r\n"
                               "[NonLinesData]\r\nLeftLastY=138\r\nRightLastY=77\r\nDpaFirstY=110\r\n"
                               "PageWidth=210\r\nPageHeight=148\r\nFacultLastY=50\r\n"));
    // The last rows' own sections hold their current values, X being the master's.
    EXPECT_TRUE(bytes.contains("[DpaFirstLine]\r\nX=107\r\nY=110\r\nL=63\r\n"));
    // Every newline belongs to a CRLF pair, so no bare LF is written anywhere.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));

    // Reading into a scrambled layout must bring every value back to the defaults.
    Layout read = Scrambled();
    ASSERT_TRUE(LoadSettings(path("default.blf"), read, &error));
    ExpectSameLayout(read, Layout());
}

TEST_F(LayoutFileTest, ChangedLayoutReadsBackAsSaved) {
    // Run under a comma locale and a dot locale to cover both separators.
    for (const char* name : {"en_US", "uk_UA"}) {
        SCOPED_TRACE(name);
        LocaleGuard locale(name);
        Layout saved = Scrambled();
        // The last rows keep their catalogue Length whatever the layout held.
        for (const char* key : {"LeftLastLine", "RightLastLine", "DpaFirstLine", "FacultLastYLine"})
            saved.Line(key).Length = Layout().Line(key).Length;
        // The comma text is read under en_US too, since fields accept either separator.
        saved.Fields.SetText("edFio1X", "12");
        saved.Fields.SetText("edLeftLastY", "140,7");
        QString error;
        ASSERT_TRUE(SaveSettings(path("changed.blf"), saved, &error)) << error.toStdString();
        // Exact double equality holds because 140.7 is parsed from the text and not computed.
        EXPECT_EQ(saved.Line("LeftLastLine").Y, 140.7) << "saving applies the fields first";
        // Scrambled() made Fio1Line 101 mm long: half of it, 50.5, goes to the even 50.
        EXPECT_EQ(saved.CenterXmm, 12 + 50);

        // A fresh default layout is the target; only the file's values can make it equal to saved.
        Layout read;
        ASSERT_TRUE(LoadSettings(path("changed.blf"), read, &error));
        ExpectSameLayout(read, saved);
    }
}

TEST_F(LayoutFileTest, DecimalsCarryTheLocaleSeparator) {
    struct Case {
        const char* locale;
        const char* fieldText;
        const char* written;
    };
    // The written Y follows the current locale's separator and drops a zero fraction, as "22,0"
    // becomes 22; 123456,7 lies beyond ±1000, so the field reads as its fallback of 22.
    const Case cases[] = {
        {"en_US", "21.8", "Y=21.8\r\n"},
        {"uk_UA", "21.8", "Y=21,8\r\n"},
        {"de_DE", "21,25", "Y=21,25\r\n"},
        {"uk_UA", "22,0", "Y=22\r\n"},
        {"en_US", "-0.5", "Y=-0.5\r\n"},
        {"en_US", "0.1", "Y=0.1\r\n"},
        {"uk_UA", "-999,5", "Y=-999,5\r\n"},
        {"uk_UA", "123456,7", "Y=22\r\n"}, // off any paper: the field's fallback
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.fieldText);
        LocaleGuard locale(c.locale);
        Layout layout;
        layout.Fields.SetText("edSeriaY", c.fieldText);
        ASSERT_TRUE(SaveSettings(path("sep.blf"), layout));
        // SeriaLine is the first section, so its Y line comes straight after X=30.
        EXPECT_TRUE(ReadAll(path("sep.blf")).startsWith(QByteArray("[SeriaLine]\r\nX=30\r\n") + c.written));
    }
}

// What an edit of one key in a saved default layout does, under a "." locale.
TEST_F(LayoutFileTest, EditedKeysFollowTheReaderTableAndTheLinks) {
    // Sections and keys also match case-insensitively, hex counts for integers, and surrounding
    // spaces are trimmed.
    LocaleGuard locale("en_US");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* line; // the line to look at, or "Page"/"Center"
        char what;        // 'X', 'Y', 'L'; for "Page" 'W' or 'H'
        double expected;
    };
    // NumberLine's own Y is ignored because that coordinate is SeriaLine's. LeftLastLine and
    // FacultLastYLine take Y only from NonLinesData. The last rows keep their catalogue L. A
    // Fio1Line X of 12 gives a centre of 12 + 98/2 = 61. An L of 97 halves to 48.5 and rounds to
    // 48; 99 halves to 49.5 and rounds to 50. 0x100 reads as 256 and 0X1f as 31.
    const Case cases[] = {
        {"NumberLine", "X", "50", "NumberLine", 'X', 50},
        {"NumberLine", "Y", "99", "NumberLine", 'Y', 22},
        {"SeriaLine", "Y", "25.5", "NumberLine", 'Y', 25.5},
        {"LeftLastLine", "Y", "150", "LeftLastLine", 'Y', 138},
        {"NonLinesData", "LeftLastY", "150.5", "LeftLastLine", 'Y', 150.5},
        {"NonLinesData", "RightLastY", "80", "RightLastLine", 'Y', 80},
        {"NonLinesData", "DpaFirstY", "111", "DpaFirstLine", 'Y', 111},
        {"NonLinesData", "FacultLastY", "55", "FacultLastYLine", 'Y', 55},
        {"FacultLastYLine", "Y", "55", "FacultLastYLine", 'Y', 50},
        {"SchoolLowDopLine", "L", "70", "SchoolLowDopLine", 'L', 70},
        {"DpaFirstLine", "L", "70", "DpaFirstLine", 'L', 63},
        {"DpaFirstLine", "X", "1", "DpaFirstLine", 'X', 107},
        {"RightFirstSubjLine", "X", "110", "DpaFirstLine", 'X', 110},
        {"Fio2Line", "X", "9", "Fio2Line", 'X', 5},
        {"Fio1Line", "X", "12", "School2Line", 'X', 12},
        {"Fio1Line", "X", "12", "Center", 'X', 61},
        {"Fio1Line", "L", "97", "Center", 'X', 5 + 48},
        {"Fio1Line", "L", "99", "Center", 'X', 5 + 50},
        {"MonthLine", "L", "30", "MonthLine", 'L', 30},
        {"DayLine", "Y", "130.4", "YearLine", 'Y', 130.4},
        {"NonLinesData", "PageWidth", "297", "Page", 'W', 297},
        {"NonLinesData", "PageHeight", "0x100", "Page", 'H', 256},
        {"SeriaLine", "X", "0X1f", "SeriaLine", 'X', 31},
        {"SeriaLine", "L", "0xA", "SeriaLine", 'L', 10},
        {"serialine", "x", "33", "SeriaLine", 'X', 33},
        {"SeriaLine", "X", " -4 ", "SeriaLine", 'X', -4},
    };
    // A plain default layout is saved once; each case edits a fresh parse of its text.
    Layout defaults;
    ASSERT_TRUE(SaveSettings(path("base.blf"), defaults));
    const QString base = QString::fromUtf8(ReadAll(path("base.blf")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
        IniFile ini = IniFile::Parse(base);
        ini.setValue(c.section, c.key, c.value);
        const Layout read = Load(ini.toText().toUtf8());
        // NAN as the start makes any case that selects nothing fail the comparison.
        double actual = NAN;
        // "Page" and "Center" pick a layout-wide value; otherwise what picks X, Y or Length of the
        // named line.
        if (QByteArray(c.line) == "Page")
            actual = c.what == 'W' ? read.PageWidth : read.PageHeight;
        else if (QByteArray(c.line) == "Center")
            actual = read.CenterXmm;
        else if (c.what == 'X')
            actual = read.Line(c.line).X;
        else if (c.what == 'Y')
            actual = read.Line(c.line).Y;
        else
            actual = read.Line(c.line).Length;
        EXPECT_DOUBLE_EQ(actual, c.expected);
    }
}

TEST_F(LayoutFileTest, UnparsableValuesTakeTheCatalogueDefaults) {
    LocaleGuard locale("en_US");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // X and L accept only whole decimal or hex numbers that fit an int, so fractions, trailing
    // junk, signed or bare hex, and 0x80000000 fail. Y rejects nan, inf, an overflowing 1e999, two
    // points and hex.
    const Case cases[] = {
        {"SeriaLine", "X", "abc"},          {"SeriaLine", "X", ""},
        {"SeriaLine", "X", "12abc"},        {"SeriaLine", "X", "12.5"},
        {"SeriaLine", "X", "0x"},           {"SeriaLine", "X", "0xZZ"},
        {"SeriaLine", "X", "0x-5"},         {"SeriaLine", "X", "0x 5"},
        {"SeriaLine", "X", "0x80000000"},   {"SeriaLine", "X", "99999999999"},
        {"SeriaLine", "Y", "abc"},          {"SeriaLine", "Y", ""},
        {"SeriaLine", "Y", "nan"},          {"SeriaLine", "Y", "inf"},
        {"SeriaLine", "Y", "1e999"},        {"SeriaLine", "Y", "1.2.3"},
        {"SeriaLine", "Y", "0x10"},         {"SeriaLine", "L", "long"},
        {"SchoolTopDopLine", "X", "abc"},   {"DayLine", "Y", "abc"},
        {"NonLinesData", "LeftLastY", "x"}, {"NonLinesData", "PageWidth", "A4"},
        {"NonLinesData", "PageHeight", ""}, {"NonLinesData", "FacultLastY", "-inf"},
    };
    Layout defaults;
    ASSERT_TRUE(SaveSettings(path("base.blf"), defaults));
    const QString base = QString::fromUtf8(ReadAll(path("base.blf")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
        IniFile ini = IniFile::Parse(base);
        ini.setValue(c.section, c.key, c.value);
        bool ok = false;
        QStringList bad;
        // SchoolTopDopLine's X and DayLine's Y default to the catalogue, not to the field fallbacks.
        ExpectSameLayout(Load(ini.toText().toUtf8(), &ok, &bad), defaults);
        // A rejected value does not make the load fail.
        EXPECT_TRUE(ok);
        // Named, so the user hears which line of the file did not count.
        EXPECT_EQ(bad, QStringList{QStringLiteral("[%1] %2=%3").arg(c.section, c.key, c.value)});
    }
}

// A good value is not named, nor a missing key: a file that lacks keys is an older file.
TEST_F(LayoutFileTest, OnlyValuesThatAreNoValuesAreNamed) {
    // A comma decimal, hex X and the edge -1000 all count as values.
    LocaleGuard locale("en_US");
    const char* const good[][3] = {{"SeriaLine", "Y", "22,5"},
                                   {"SeriaLine", "X", "0x10"},
                                   {"SeriaLine", "Y", "-1000"},
                                   {"NonLinesData", "PageHeight", "148"}};
    for (const auto& c : good) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1] + "=" + c[2]);
        // Seeding bad with an entry checks that loading clears the list, not merely that it leaves
        // it empty.
        QStringList bad{QStringLiteral("left from before")};
        Load(DefaultsWith(c[0], c[1], c[2]), nullptr, &bad);
        EXPECT_TRUE(bad.isEmpty()) << bad.join(' ').toStdString();
    }
    QStringList bad;
    // Only two keys are present: the missing ones are not named, while Y=9999, beyond ±1000, is.
    Load("[SeriaLine]\r\nX=40\r\n[Fio1Line]\r\nY=9999\r\n", nullptr, &bad);
    EXPECT_EQ(bad, QStringList{QStringLiteral("[Fio1Line] Y=9999")});
    // The notice names both the file and each rejected entry in its "[section] key=value" form.
    const QString notice = LayoutFile::BadValuesNotice(path("edited.blf"), bad);
    EXPECT_TRUE(notice.contains(QStringLiteral("edited.blf")) &&
                notice.contains(QStringLiteral("[Fio1Line] Y=9999")))
        << notice.toStdString();
}

TEST_F(LayoutFileTest, MissingSectionsAndKeysTakeTheDefaults) {
    LocaleGuard locale("en_US");
    bool ok = false;
    // Everything absent from the file takes its default, including the page size and the Ys kept
    // in NonLinesData.
    const Layout read = Load("[SeriaLine]\r\nX=31\r\n[Fio1Line]\r\nY=33.5\r\n", &ok);
    EXPECT_TRUE(ok);
    // Setting the same two field texts and applying them gives what the partial file should read
    // as.
    Layout expected;
    expected.Fields.SetText("edSeriaX", "31");
    expected.Fields.SetText("edFio1Y", "33.5");
    expected.ApplySettings();
    ExpectSameLayout(read, expected);
    EXPECT_EQ(read.PageWidth, 210);
    EXPECT_EQ(read.PageHeight, 148);
    EXPECT_EQ(read.Line("LeftLastLine").Y, 138);
    EXPECT_EQ(read.Line("RightLastLine").Y, 77);
    EXPECT_EQ(read.Line("DpaFirstLine").Y, 110);
    EXPECT_EQ(read.Line("FacultLastYLine").Y, 50);
}

TEST_F(LayoutFileTest, NoFileGivesTheDefaultLayout) {
    // An empty name, a missing file and a missing folder all count as success with an empty error.
    for (const QString& name : {QString(), path("nothing.blf"), path("no/folder/nothing.blf")}) {
        SCOPED_TRACE(name.toStdString());
        Layout layout = Scrambled();
        QString error;
        EXPECT_TRUE(LoadSettings(name, layout, &error));
        EXPECT_TRUE(error.isEmpty());
        ExpectSameLayout(layout, Layout());
        // 54 is Fio1Line's X of 5 plus half of its 98 mm length.
        EXPECT_EQ(layout.CenterXmm, 54);
    }
}

TEST_F(LayoutFileTest, FileThatIsNoTextGivesTheDefaultsAndSaysSo) {
    QByteArray huge = "[SeriaLine]\r\nX=31\r\n";
    // Padding with spaces makes the file exactly one byte over MaxBytes while its start is still
    // valid text.
    huge.append(LayoutFile::MaxBytes + 1 - huge.size(), ' ');
    // NUL bytes and bytes that are no valid text follow a valid start.
    const QByteArray binary = QByteArray("[SeriaLine]\r\nX=31\r\n") + QByteArray(64, '\0') + "\x01\xff\xfe";
    ASSERT_TRUE(WriteAll(path("huge.blf"), huge));
    ASSERT_TRUE(WriteAll(path("binary.blf"), binary));
    // A folder carrying the layout extension is a third case that cannot be read.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.blf"));
    for (const QString& name : {path("huge.blf"), path("binary.blf"), path("folder.blf")}) {
        SCOPED_TRACE(name.toStdString());
        Layout layout = Scrambled();
        QString error;
        // Each case fails with a message, yet the layout is still reset to the defaults.
        EXPECT_FALSE(LoadSettings(name, layout, &error));
        EXPECT_FALSE(error.isEmpty());
        ExpectSameLayout(layout, Layout());
    }
}

TEST_F(LayoutFileTest, UnicodeTextFromWindowsEditorsIsRead) {
    LocaleGuard locale("en_US");
    // A section with non-ASCII names comes before the known one and must not stop the reader.
    const QString text = "[Коментар]\r\nА=Б\r\n[SeriaLine]\r\nX=31\r\nY=23.5\r\n";
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf8}) {
        // Each encoding is written with its byte-order mark.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        bool ok = false;
        const Layout read = Load(encoder(text), &ok);
        EXPECT_TRUE(ok) << int(encoding);
        EXPECT_EQ(read.Line("SeriaLine").X, 31) << int(encoding);
        // NumberLine's Y follows SeriaLine's 23.5 through the link.
        EXPECT_EQ(read.Line("NumberLine").Y, 23.5) << int(encoding);
    }
}

TEST_F(LayoutFileTest, FractionsSurviveAMoveToTheOtherSeparator) {
    const std::pair<const char*, const char*> moves[] = {{"uk_UA", "en_US"}, {"en_US", "uk_UA"}};
    for (const auto& [writer, reader] : moves) {
        SCOPED_TRACE(std::string(writer) + " -> " + reader);
        Layout saved;
        {
            // The save uses the writer's separator; the reader's locale has the other one.
            LocaleGuard locale(writer);
            // The fields are given texts with either separator regardless of the writer's locale.
            saved.Fields.SetText("edSeriaY", "21,8");
            saved.Fields.SetText("edLeftLastY", "140.3");
            // edDateY is DayLine's field, which MonthLine and YearLine follow, so YearLine reads
            // 0.25.
            saved.Fields.SetText("edDateY", "0,25");
            ASSERT_TRUE(SaveSettings(path("moved.blf"), saved));
        }
        LocaleGuard locale(reader);
        Layout read;
        ASSERT_TRUE(LoadSettings(path("moved.blf"), read));
        ExpectSameLayout(read, saved);
        EXPECT_EQ(read.Line("SeriaLine").Y, 21.8);
        EXPECT_EQ(read.Line("LeftLastLine").Y, 140.3);
        EXPECT_EQ(read.Line("YearLine").Y, 0.25);
    }
}

TEST_F(LayoutFileTest, SavingOverAFileKeepsItsOtherContent) {
    LocaleGuard locale("en_US");
    // A comment, a foreign section, a lowercase key, an unknown key and blank lines must all
    // survive the save.
    const QByteArray before = "; made by hand\r\n"
                              "[Printer]\r\nName=Принтер 1\r\n\r\n"
                              "[NumberLine]\r\nnote=moved by 2 mm\r\nx=1\r\n\r\n"
                              "[NonLinesData]\r\nPageWidth=200\r\nPaper=A5\r\n";
    ASSERT_TRUE(WriteAll(path("kept.blf"), before));
    Layout layout;
    ASSERT_TRUE(LoadSettings(path("kept.blf"), layout));
    // The lowercase x is read as NumberLine's X.
    EXPECT_EQ(layout.Line("NumberLine").X, 1);
    layout.Fields.SetText("edNumberX", "47");
    ASSERT_TRUE(SaveSettings(path("kept.blf"), layout));

    const QByteArray after = ReadAll(path("kept.blf"));
    // Known keys change in place, new ones join their section, new sections follow.
    EXPECT_TRUE(after.startsWith("; made by hand\r\n"
                                 "[Printer]\r\nName=Принтер 1\r\n\r\n"
                                 "[NumberLine]\r\nnote=moved by 2 mm\r\nx=47\r\nY=22\r\nL=32\r\n\r\n"
                                 "[NonLinesData]\r\nPageWidth=200\r\nPaper=A5\r\nLeftLastY=138\r\n"
                                 "RightLastY=77\r\nDpaFirstY=110\r\nPageHeight=148\r\nFacultLastY=50\r\n"
                                 "[SeriaLine]\r\nX=30\r\n"))
        << after.toStdString();
    const IniFile ini = IniFile::Parse(QString::fromUtf8(after));
    // 41 line sections, NonLinesData and the foreign Printer section.
    EXPECT_EQ(ini.sections().size(), 41 + 1 + 1);
    Layout read;
    ASSERT_TRUE(LoadSettings(path("kept.blf"), read));
    ExpectSameLayout(read, layout);
}

// A file that is not text cannot be merged, so saving writes a fresh file in its place.
TEST_F(LayoutFileTest, SavingOverAFileThatIsNoTextReplacesIt) {
    LocaleGuard locale("en_US");
    ASSERT_TRUE(WriteAll(path("broken.blf"), QByteArray(100, '\0')));
    Layout layout;
    ASSERT_TRUE(SaveSettings(path("broken.blf"), layout));
    EXPECT_TRUE(ReadAll(path("broken.blf")).startsWith("[SeriaLine]\r\nX=30\r\n"));
}

TEST_F(LayoutFileTest, FailedSaveReportsAndKeepsTheOldFile) {
    LocaleGuard locale("en_US");
    const QByteArray old = "[Printer]\r\nName=old\r\n";
    // The atomic save writes a temporary file next to the target, whose name is longer still.
    const QString longName = path(QString(255 - 4, u'a') + ".blf");
    ASSERT_TRUE(WriteAll(longName, old));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.blf"));
    const struct {
        QString name;
        const char* reason;
    } cases[] = {
        {path("missing/folder/a.blf"), "такої папки або файлу немає"},
        {path("folder.blf"), "за цим шляхом — папка, а не файл"},
        {longName, "назва файлу або шлях задовгі"},
    };
    // Each case must fail and report; none may touch existing files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.name == longName && UnderWine()) {
            // Wine says "not found" for a name longer than any file system allows.
            std::printf("an over-long name is not checked under Wine\n");
            continue;
        }
        Layout layout = Scrambled();
        QString error;
        EXPECT_FALSE(SaveSettings(c.name, layout, &error));
        // The command's words stay the first line; the reason follows in Ukrainian.
        EXPECT_EQ(error.section('\n', 0, 0), "Unable to write to " + c.name);
        EXPECT_TRUE(error.section('\n', 1).contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    // The failed save over the long name leaves the old bytes in place.
    EXPECT_EQ(ReadAll(longName), old);
    // A failing save creates no missing folders along the path.
    EXPECT_FALSE(QFile::exists(path("missing")));
    // Only the long-named file and folder.blf remain, so no temporary file is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(LayoutFileTest, SaveIntoAReadOnlyFolderFails) {
    const QString folder = path("locked");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    const QString name = folder + "/a.blf";
    ASSERT_TRUE(WriteAll(name, "[Printer]\r\nName=old\r\n"));
    // Only read and traverse permission remains, so creating files in the folder should fail.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + "/probe");
    // If the probe file can still be created, this user ignores the permission, so write access is
    // restored before the test is skipped.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    Layout layout;
    QString error;
    EXPECT_FALSE(SaveSettings(name, layout, &error));
    // The whole error is fixed: the English line, then a line naming the path and the system's
    // text for EACCES.
    EXPECT_EQ(error, "Unable to write to " + name + "\n" + "Не вдалося зберегти файл \"" + name +
                         "\": " + SystemReason::FromCode(EACCES));
    EXPECT_EQ(ReadAll(name), "[Printer]\r\nName=old\r\n");
    // Write permission is restored so the temporary directory can be removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// A value off any sheet of paper is no layout value: it reads as the default, so no arithmetic on
// it (the centring axis, the markers, the drawing) can overflow.
TEST_F(LayoutFileTest, ValuesOffAnyPaperReadAsTheDefaults) {
    LocaleGuard locale("en_US");
    bool ok = false;
    // Fio1Line and SchoolLowDopLine hold values just past or far past ±1000, a negative L, 1e300
    // and INT_MAX. SeriaLine holds the edges themselves. GodLine9 has a hex INT_MAX X and an L of
    // 0. The page has 100000 and 0, and LeftLastY is -1e9.
    const Layout read = Load("[Fio1Line]\r\nX=2147483647\r\nY=1e300\r\nL=-5\r\n"
                             "[SchoolLowDopLine]\r\nX=-1001\r\nY=-1000.5\r\nL=1001\r\n"
                             "[SeriaLine]\r\nX=-1000\r\nY=1000\r\nL=1000\r\n"
                             "[GodLine9]\r\nX=0x7fffffff\r\nL=0\r\n"
                             "[NonLinesData]\r\nPageWidth=100000\r\nPageHeight=0\r\nLeftLastY=-1e9\r\n",
                             &ok);
    EXPECT_TRUE(ok);
    const Layout defaults;
    for (const char* key : {"Fio1Line", "SchoolLowDopLine"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(read.Line(key).X, defaults.Line(key).X);
        EXPECT_EQ(read.Line(key).Y, defaults.Line(key).Y);
        EXPECT_EQ(read.Line(key).Length, defaults.Line(key).Length);
    }
    // Fio1Line's X and Length fall back, so the centre is the default 5 + 49.
    EXPECT_EQ(read.CenterXmm, 54);
    // 0x7fffffff is rejected, so GodLine9's X is its catalogue 31.
    EXPECT_EQ(read.Line("GodLine9").X, 31);
    EXPECT_EQ(read.Line("GodLine9").Length, 0) << "an empty line is a length";
    // The edges themselves are values.
    EXPECT_EQ(read.Line("SeriaLine").X, -1000);
    EXPECT_EQ(read.Line("SeriaLine").Y, 1000);
    EXPECT_EQ(read.Line("SeriaLine").Length, 1000);
    // A width of 100000 and a height of 0 both fall back to the defaults.
    EXPECT_EQ(read.PageWidth, 210);
    EXPECT_EQ(read.PageHeight, 148);
    EXPECT_EQ(read.Line("LeftLastLine").Y, 138);
}
