// Inputs the fuzz targets (fuzz/) found, kept as fixtures so the faults stay mended.
#include "data/IniFile.h"
#include "session/StoredSettings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString Fixture(const char* name) {
    QFile f(QStringLiteral(MARVUTA_FIXTURES "/fuzz/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// A store whose Xcorr is a hundred-digit number: once held as a float it became infinite, was
// written as "inf" and read back as 0, and until then moved every printed text off the page.
TEST(FuzzFindings, StoredCorrectionPastSinglePrecisionTakesItsDefault) {
    const QString text = Fixture("store-correction-past-float.txt");
    ASSERT_TRUE(text.contains("Xcorr=9999999999")) << "fixture missing";
    const StoredSettings settings = SettingsFromText(text);
    EXPECT_TRUE(std::isfinite(settings.Correction.Xcorr()));
    EXPECT_EQ(settings.Correction.Xcorr(), StoredSettings().Correction.Xcorr());
    const QString written = SettingsText(settings);
    EXPECT_EQ(SettingsText(SettingsFromText(written)), written);
}

TEST(FuzzFindings, HandWrittenCorrectionPastSinglePrecisionIsRefused) {
    for (const char* value : {"1e39", "-3.5e38", "99999999999999999999999999999999999999999"}) {
        StoredSettings settings;
        QString error;
        QStringList warnings;
        const IniFile file = IniFile::Parse(QStringLiteral("[BlankSettings]\nXcorr=%1\n").arg(value));
        EXPECT_FALSE(ApplySettingsFile(file, settings, &error, &warnings)) << value;
        EXPECT_TRUE(error.contains("Xcorr")) << error.toStdString();
        EXPECT_EQ(settings.Correction.Xcorr(), 0.0f);
    }
    // An ordinary correction, with either separator, is still taken.
    StoredSettings settings;
    QString error;
    QStringList warnings;
    EXPECT_TRUE(
        ApplySettingsFile(IniFile::Parse("[BlankSettings]\nYcorr=-12,5\n"), settings, &error, &warnings))
        << error.toStdString();
    EXPECT_EQ(settings.Correction.Ycorr(), -12.5f);
}
