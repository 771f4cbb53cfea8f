#include "render/FieldFonts.h"
#include "gui/FontChooser.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

TEST(FieldFonts, ClassDefaults) {
    const FieldFonts fonts;
    struct Expected {
        const QFont& font;
        int number;
        const char* section;
        int size;
        bool italic;
    } expected[] = {
        {fonts.FontSeriaNumb, 1, "FontSeriaNumb", 11, false},
        {fonts.FontFIO, 2, "FontFIO", 13, true},
        {fonts.FontSchool, 3, "FontSchool", 12, false},
        {fonts.FontSubjMark, 4, "FontSubjMark", 12, true},
        {fonts.FontBackSide, 5, "FontBackSide", 12, true},
        {fonts.FontFacults, 6, "FontFacults", 12, true},
        {fonts.FontAwardSubj, 7, "FontAwardSubj", 12, true},
    };
    ASSERT_EQ(std::size(expected), FieldFontClasses().size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const FieldFontClass& c = FieldFontClasses()[i];
        EXPECT_EQ(e.font.family(), QStringLiteral("Times New Roman")) << e.section;
        EXPECT_EQ(e.font.pointSize(), e.size) << e.section;
        EXPECT_TRUE(e.font.bold()) << e.section;
        EXPECT_EQ(e.font.italic(), e.italic) << e.section;
        EXPECT_FALSE(e.font.underline() || e.font.strikeOut()) << e.section;
        EXPECT_EQ(fonts.byNumber(e.number), &e.font) << e.section;
        EXPECT_EQ(c.Number, e.number);
        EXPECT_STREQ(c.Section, e.section);
        EXPECT_EQ(c.Size, e.size);
        EXPECT_TRUE(c.Bold);
        EXPECT_EQ(c.Italic, e.italic);
    }
    EXPECT_EQ(fonts.byNumber(0), nullptr);
    EXPECT_EQ(fonts.byNumber(8), nullptr);
}

TEST(FieldFonts, ApplyTakesEveryAttributeAndResetRestoresTheDefaults) {
    FieldFonts fonts;
    QFont chosen(QStringLiteral("Liberation Sans"));
    chosen.setPointSize(9);
    chosen.setBold(false);
    chosen.setItalic(true);
    fonts.apply(2, chosen);
    fonts.apply(9, chosen); // no such font: nothing changes
    EXPECT_EQ(QFont(fonts.FontFIO), chosen);
    EXPECT_EQ(fonts.FontSchool.family(), QStringLiteral("Times New Roman"));

    fonts.reset();
    EXPECT_EQ(QFont(fonts.FontFIO), QFont(TFontFIO()));
    EXPECT_EQ(fonts.FontFIO.pointSize(), 13);
}

TEST(FieldFonts, MenuOrderCaptionsAndQuestion) {
    using K = FontsMenuEntry::Kind;
    struct Expected {
        K kind;
        int number;
        const char* caption;
    } expected[] = {
        {K::Font, 1, "Серія та номер документа..."},
        {K::Font, 2, "Прізвище, ім'я та по батькові..."},
        {K::Font, 3, "Назва навчального закладу..."},
        {K::Font, 4, "Предмети та оцінки..."},
        {K::Separator, 0, ""},
        {K::Font, 6, "Факультативи..."},
        {K::Font, 7, "Предмети для Похвальної грамоти..."},
        {K::Font, 5, "Решта задньої сторінки..."},
        {K::Separator, 0, ""},
        {K::Reset, 0, "Повернути всі шрифти за замовчуванням"},
    };
    const auto& entries = FontsMenuEntries();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].kind, expected[i].kind) << i;
        EXPECT_EQ(entries[i].Number, expected[i].number) << i;
        EXPECT_EQ(entries[i].Caption, QString::fromUtf8(expected[i].caption)) << i;
    }
    EXPECT_EQ(FontsCommandCaption(), QStringLiteral("Шрифти..."));
    EXPECT_TRUE(FontsCommandHint().startsWith(QStringLiteral("<b>Налаштування шрифтів...</b>")));
    EXPECT_EQ(ResetFontsQuestion(),
              QStringLiteral("Ви дійсно бажаєте повернути\nвсі шрифти до налаштувань за замовчуванням?"));
}

TEST(FieldFonts, TimesNewRomanResolvesToAMetricCompatibleFamily) {
    const SerifFontCheck check = CheckTimesNewRoman();
    EXPECT_TRUE(check.MetricCompatible) << "\"Times New Roman\" resolves to " << check.Resolved.toStdString()
                                        << "; install fonts-liberation2";
    EXPECT_TRUE(check.Resolved == QLatin1String("Liberation Serif") ||
                check.Resolved == QLatin1String("Times New Roman"));
}

TEST(FontChooser, OffersScalableCyrillicFamiliesAndNoColourOrLines) {
    const QStringList families = FontChooser::OfferedFamilies();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_TRUE(families.contains(QStringLiteral("Liberation Serif")));
    const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
    for (const QString& f : families) {
        EXPECT_TRUE(cyrillic.contains(f)) << f.toStdString();
        EXPECT_TRUE(QFontDatabase::isScalable(f)) << f.toStdString();
    }
    FontChooser chooser;
    EXPECT_EQ(chooser.objectName(), QStringLiteral("FontDlg"));
    // Only the family list, size, bold and italic are choices.
    EXPECT_EQ(chooser.findChildren<QCheckBox*>().size(), 2);
    EXPECT_EQ(chooser.findChildren<QSpinBox*>().size(), 1);
}

TEST(FontChooser, OpensShowingTheFieldFontAndApplyHandsItOver) {
    FieldFonts fonts;
    FontChooser chooser;
    chooser.setFontNumber(2);
    chooser.setCurrentFont(fonts.FontFIO);
    auto* list = chooser.findChild<QListWidget*>(QStringLiteral("familyList"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(chooser.findChild<QSpinBox*>(QStringLiteral("sizeBox"))->value(), 13);
    EXPECT_TRUE(chooser.findChild<QCheckBox*>(QStringLiteral("boldBox"))->isChecked());
    EXPECT_TRUE(chooser.findChild<QCheckBox*>(QStringLiteral("italicBox"))->isChecked());
    EXPECT_EQ(chooser.currentFont().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(chooser.currentFont().pointSize(), 13);

    chooser.show();
    QSignalSpy spy(&chooser, &FontChooser::applied);
    chooser.findChild<QSpinBox*>(QStringLiteral("sizeBox"))->setValue(15);
    const QList<QListWidgetItem*> serif =
        list->findItems(QStringLiteral("Liberation Serif"), Qt::MatchExactly);
    ASSERT_FALSE(serif.isEmpty()) << "Liberation Serif is not among the families offered";
    list->setCurrentItem(serif.first());
    QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    const QFont applied = spy.at(0).at(0).value<QFont>();
    EXPECT_EQ(applied.family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(applied.pointSize(), 15);
    EXPECT_TRUE(applied.bold());
    EXPECT_TRUE(applied.italic());
    fonts.apply(chooser.fontNumber(), applied);
    EXPECT_EQ(fonts.FontFIO.pointSize(), 15);
    EXPECT_TRUE(chooser.isVisible()) << "Apply does not close the chooser";
}

TEST(FontChooser, OffersOnlyTheStylesAFamilyHasFacesFor) {
    FontChooser chooser;
    auto* list = chooser.findChild<QListWidget*>(QStringLiteral("familyList"));
    auto* bold = chooser.findChild<QCheckBox*>(QStringLiteral("boldBox"));
    auto* italic = chooser.findChild<QCheckBox*>(QStringLiteral("italicBox"));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setItalic(true);
    chooser.setCurrentFont(f);
    ASSERT_EQ(list->currentItem()->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(bold->isEnabled());
    EXPECT_TRUE(italic->isEnabled()) << "its oblique face counts as italic";
    EXPECT_TRUE(chooser.currentFont().bold() && chooser.currentFont().italic());

    QString noBold;
    for (const QString& family : FontChooser::OfferedFamilies()) {
        bool hasBold = false;
        for (const QString& style : QFontDatabase::styles(family))
            hasBold = hasBold || QFontDatabase::weight(family, style) >= QFont::Bold;
        if (!hasBold) {
            noBold = family;
            break;
        }
    }
    if (noBold.isEmpty())
        GTEST_SKIP() << "every installed family has a bold face";
    f.setFamily(noBold);
    chooser.setCurrentFont(f);
    EXPECT_FALSE(bold->isEnabled()) << noBold.toStdString();
    EXPECT_FALSE(chooser.currentFont().bold()) << "a simulated bold is never handed over";
}
