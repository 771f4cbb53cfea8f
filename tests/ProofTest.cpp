#include "app/MainWindow.h"

#include "support/FakePrompts.h"
#include "support/MarvutaProcess.h"
#include "support/PdfProbe.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const PdfProbe::Word* Find(const std::vector<PdfProbe::Word>& words, const QString& text) {
    for (const auto& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

// A proof puts the blank's imitation under the data, and the data stay where a blank gets them.
TEST(Proof, CommandLineDrawsTheImitationUnderTheDataIntoAPdfOnly) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString proof = dir.filePath(QStringLiteral("proof.pdf"));
    const QStringList common = {QStringLiteral("print"),   kNinth,
                                QStringLiteral("--pupil"), QStringLiteral("2"),
                                QStringLiteral("--side"),  QStringLiteral("both")};
    ASSERT_EQ(RunMarvuta(common + QStringList{QStringLiteral("--out"), plain}).exitCode, 0);
    const CliRun run =
        RunMarvuta(common + QStringList{QStringLiteral("--out"), proof, QStringLiteral("--proof")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const auto plainPages = PdfProbe::WordsByPage(plain);
    const auto proofPages = PdfProbe::WordsByPage(proof);
    ASSERT_EQ(plainPages.size(), 2u);
    ASSERT_EQ(proofPages.size(), 2u);
    // "з такими результатами:" on the spread, "Реєстраційний номер" on the back.
    EXPECT_EQ(Find(plainPages[0], QStringLiteral("результатами:")), nullptr);
    EXPECT_NE(Find(proofPages[0], QStringLiteral("результатами:")), nullptr);
    EXPECT_EQ(Find(plainPages[1], QStringLiteral("Реєстраційний")), nullptr);
    EXPECT_NE(Find(proofPages[1], QStringLiteral("Реєстраційний")), nullptr);
    for (size_t page = 0; page < 2; ++page)
        for (const auto& w : plainPages[page]) {
            // The same word nearest the plain one's place (a text may stand on several rows).
            double nearest = 1e9;
            for (const auto& p : proofPages[page])
                if (p.text == w.text)
                    nearest = std::min(nearest, std::abs(p.xMin - w.xMin) + std::abs(p.yMax - w.yMax));
            EXPECT_LT(nearest * PdfProbe::MmPerPt, 0.05) << w.text.toStdString();
        }

    const CliRun refused = RunMarvuta(
        common + QStringList{QStringLiteral("--printer"), QStringLiteral("Any"), QStringLiteral("--proof")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--proof лише з --out"))) << refused.err.toStdString();
}

TEST(Proof, ThePdfSaveDialogOffersTheImitation) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    QTemporaryDir dir;
    FakePrompts prompts;
    TMainF window(prompts);
    window.show();
    window.ImportGradeSheetFile(kNinth);
    for (bool withImitation : {false, true}) {
        const QString pdf =
            dir.filePath(withImitation ? QStringLiteral("proof.pdf") : QStringLiteral("plain.pdf"));
        prompts.fileNames.push_back(pdf);
        prompts.options.push_back(withImitation);
        prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes, Prompts::Answer::Yes};
        window.command(Command::PrintToPdf)->trigger();
        EXPECT_EQ(prompts.lastOption, QStringLiteral("З імітацією бланка"));
        const auto pages = PdfProbe::WordsByPage(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(Find(pages[0], QStringLiteral("результатами:")) != nullptr, withImitation);
    }
}
