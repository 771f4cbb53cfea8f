#include "journal/Journal.h"
#include "journal/JournaledPrint.h"
#include "render/FieldFonts.h"

#include "support/ScriptedSpooler.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace WinJobStatus;
using namespace ScriptedSpooler;
using Seen = WinJobLook::Seen;

} // namespace

// A batch on Windows as the journal records it, its spooler scripted face by face: a spooler that
// lists no job leaves every face handed over with why; a job printed and gone is printed, and one
// whose printer stays out of paper fails with the reason and is taken out of the queue.
TEST(RecordedBatch, TheJournalRecordsWhatTheWindowsSpoolerShows) {
    struct Case {
        const char* name;
        std::vector<std::vector<Step>> faces;
        PrintOutcome::Ending ending;
        bool handedOver;
        std::vector<JournalEntry::Result> results;
        std::vector<QString> reasons; // in each entry's reason
        int cancels;
    };
    const Case cases[] = {
        {"a spooler that lists no job",
         {{Not(0, Seen::EmptyQueue)}, {Not(0, Seen::EmptyQueue)}},
         PrintOutcome::Ending::Printed,
         true,
         {JournalEntry::Result::Handed, JournalEntry::Result::Handed},
         {QStringLiteral("система друку не показує завдань"),
          QStringLiteral("система друку не показує завдань")},
         0},
        {"paper out at the second face",
         {{Job(0, Printing), Not(10, Seen::Missing)},
          {Job(0, Printing | PaperOut), Job(3000, Printing | PaperOut)}},
         PrintOutcome::Ending::Failed,
         false,
         {JournalEntry::Result::Printed, JournalEntry::Result::Failed},
         {QString(), QStringLiteral("у принтері немає паперу")},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        GradeSheet sheet;
        sheet.Pupils.resize(2);
        sheet.Pupils[0].FIO = QStringLiteral("Іваненко Олена Петрівна");
        sheet.Pupils[1].FIO = QStringLiteral("Петренко Іван Олегович");
        Layout layout;
        SharedSchoolData shared;
        FieldFonts fonts;
        const PrintContext ctx{layout, sheet, shared, fonts, RenderOptions{}};
        QPrinter printer(QPrinter::HighResolution);
        SetUpPdfPrinter(printer, dir.filePath(QStringLiteral("unused.pdf")));
        Journal journal(dir.filePath(QStringLiteral("journal")));

        std::vector<Script> scripts;
        for (const std::vector<Step>& steps : c.faces)
            scripts.push_back(Script{steps});
        size_t handed = 0;
        const FacePrinter printFace = [&](QPrinter&, const PrinterMapping&, const PrintContext&,
                                          std::span<const PrintPage>, const PrintProgress& progress) {
            progress.takeJob(Follow(scripts.at(handed++)));
            PrintOutcome outcome;
            outcome.ending = PrintOutcome::Ending::Printed;
            outcome.pagesDrawn = 1;
            return outcome;
        };
        const std::vector<PrintPage> pages{{0, bsSpread}, {1, bsSpread}};
        const PrintOutcome outcome = PrintRecorded(printer, ctx, pages, PrintProgress{}, journal,
                                                   {QStringLiteral("Kyocera"), {}}, printFace);

        EXPECT_EQ(outcome.ending, c.ending);
        EXPECT_EQ(outcome.handedOver, c.handedOver);
        EXPECT_EQ(outcome.handedWhy.isEmpty(), !c.handedOver);
        const std::vector<JournalEntry>& entries = journal.entries();
        ASSERT_EQ(entries.size(), c.results.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].result, c.results[i]) << i;
            if (c.reasons[i].isEmpty())
                EXPECT_TRUE(entries[i].reason.isEmpty()) << entries[i].reason.toStdString();
            else
                EXPECT_TRUE(entries[i].reason.contains(c.reasons[i])) << entries[i].reason.toStdString();
        }
        int cancels = 0;
        for (const Script& s : scripts)
            cancels += s.cancels;
        EXPECT_EQ(cancels, c.cancels);
    }
}
