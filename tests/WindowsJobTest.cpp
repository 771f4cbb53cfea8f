/*
 * These tests check how WindowsJob follows a print job through a scripted spooler. Each Script is
 * a list of steps, each either a job in some state or a "not seen" result, and Follow builds a
 * WindowsJob over that script. Every poll returns a SpoolerStatus with a phase, begun and jobEnded
 * flags, and a text. The table test polls once per step and compares the phases and the last
 * status. Other tests check that cancel goes to the spooler and that each followed job gets a name
 * of its own.
 */
#include "print/WindowsJob.h"

#include "support/ScriptedSpooler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace WinJobStatus;
using namespace ScriptedSpooler;
using Seen = WinJobLook::Seen;
using Phase = SpoolerStatus::Phase;

// Each phase maps to one letter, so a run of polls can be compared as a string such as "WWWD". '?'
// appears only for a value outside the four phases.
char Letter(Phase phase) {
    switch (phase) {
    case Phase::Waiting:
        return 'W';
    case Phase::Done:
        return 'D';
    case Phase::Failed:
        return 'F';
    case Phase::Handed:
        return 'H';
    }
    return '?';
}

} // namespace

// Each script polled to its end: the phases of the polls, and what the last one says.
TEST(WindowsJob, FollowsTheJobThroughTheSpoolersStates) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string phases;
        bool begun;
        bool jobEnded;
        QString said; // in the last status's reason, or its queue state while waiting
    };
    const QString empty;
    // The steps' first numbers rise through each script, and the expected phases show how they
    // count. In "paper out that lasts" the polls at 0, 100 and 2000 wait and the one at 3100
    // fails. In "an error that clears starts its time again" the error returns at 2500, so the
    // poll at 5400 still waits and the one at 5600 fails.
    const Case cases[] = {
        {"printed and gone",
         {Job(0, 0), Job(5, Spooling), Job(9, Printing), Not(20, Seen::Missing)},
         "WWWD",
         true,
         false,
         empty},
        {"gone from a queue that is empty now",
         {Job(0, Printing), Not(20, Seen::EmptyQueue)},
         "WD",
         true,
         false,
         empty},
        {"kept as printed", {Job(0, Printing), Job(9, Printing | Printed)}, "WD", true, false, empty},
        {"sent whole to the printer", {Job(0, Spooling), Job(9, Complete)}, "WD", true, false, empty},
        {"a spooler that lists no job",
         {Not(0, Seen::EmptyQueue)},
         "H",
         false,
         false,
         QStringLiteral("система друку не показує завдань цього принтера")},
        {"never in the queue",
         {Not(0, Seen::Missing)},
         "H",
         false,
         false,
         QStringLiteral("завдання немає в черзі принтера")},
        {"a queue that cannot be asked",
         {Not(0, Seen::Unreachable, QStringLiteral("Немає доступу"))},
         "H",
         false,
         false,
         QStringLiteral(
             "не вдалося запитати чергу принтера, тож не видно, чи надруковано сторінку (Немає доступу)")},
        {"gone before it was seen printing",
         {Job(0, 0), Not(40, Seen::Missing)},
         "WH",
         false,
         false,
         QStringLiteral("завдання зникло з черги")},
        {"deleted while printing",
         {Job(0, Printing), Job(9, Printing | Deleting)},
         "WF",
         true,
         true,
         QStringLiteral("завдання вилучено з черги")},
        {"deleted before it began, then gone",
         {Job(0, 0), Job(9, Deleting), Not(30, Seen::Missing)},
         "WFF",
         false,
         true,
         QStringLiteral("завдання вилучено з черги")},
        {"an error, then a restart that prints",
         {Job(0, Printing), Job(100, Printing | Error, QStringLiteral("Port busy")), Job(1500, Restart),
          Job(1600, Printing), Not(2000, Seen::Missing)},
         "WWWWD",
         true,
         false,
         empty},
        {"paper out that lasts",
         {Job(0, Printing), Job(100, Printing | PaperOut), Job(2000, Printing | PaperOut),
          Job(3100, Printing | PaperOut)},
         "WWWF",
         true,
         false,
         QStringLiteral("у принтері немає паперу")},
        {"a jam in the driver's words",
         {Job(0, Printing | UserIntervention, QStringLiteral("Paper jam")),
          Job(3000, Printing | UserIntervention, QStringLiteral("Paper jam"))},
         "WF",
         true,
         false,
         QStringLiteral(
             "принтер чекає на втручання: можливо, застряг папір або відкрита кришка (Paper jam)")},
        {"offline before it began",
         {Job(0, Offline), Job(4000, Offline)},
         "WF",
         false,
         false,
         QStringLiteral("принтер не на зв'язку")},
        {"a driver that cannot print it",
         {Job(0, BlockedDevq | Error), Job(3000, BlockedDevq)},
         "WF",
         false,
         false,
         QStringLiteral("драйвер принтера не може надрукувати завдання")},
        {"an error that clears starts its time again",
         {Job(0, Error), Job(2000, Printing), Job(2500, Printing | Error), Job(5400, Printing | Error),
          Job(5600, Printing | Error)},
         "WWWWF",
         true,
         false,
         QStringLiteral("помилка принтера")},
        {"a queue that stops answering for a while",
         {Job(0, Printing), Not(9, Seen::Unreachable, QStringLiteral("RPC")), Not(20, Seen::Missing)},
         "WWD",
         true,
         false,
         empty},
        {"paused", {Job(0, Paused)}, "W", false, false, QStringLiteral("завдання призупинено")},
        {"the driver's words on a waiting job",
         {Job(0, Printing, QStringLiteral("Warming up"))},
         "W",
         true,
         false,
         QStringLiteral("друкується (Warming up)")},
        {"an error while it waits is shown",
         {Job(0, Printing | PaperOut)},
         "W",
         true,
         false,
         QStringLiteral("друкується: у принтері немає паперу")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh script and follower, so no state or cancel count carries over
        // from the case before.
        Script script{c.steps};
        const std::unique_ptr<WindowsJob> follower = Follow(script);
        WindowsJob& job = *follower;
        std::string phases;
        SpoolerStatus last;
        // The follower is polled exactly once per step, so the phase string has one letter for
        // each step.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            last = job.poll();
            phases += Letter(last.phase);
        }
        EXPECT_EQ(phases, c.phases);
        EXPECT_EQ(last.begun, c.begun);
        EXPECT_EQ(last.jobEnded, c.jobEnded);
        // A waiting job's text is read from its queue state and any other phase's from its reason.
        // An empty expectation requires no text at all; otherwise the expectation must appear
        // within the text.
        const QString said = last.phase == Phase::Waiting ? last.queueState : last.reason;
        if (c.said.isEmpty())
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        else
            EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        // Following alone never cancels, even in the cases that end Failed.
        EXPECT_EQ(script.cancels, 0);
    }
}

// Two polls bring the paper-out job to Failed; cancel must then return true, be counted once by
// the script, and the printer's name must come from the script.
TEST(WindowsJob, CancelAsksTheSpoolerAndNamesThePrinter) {
    Script script{{Job(0, Printing | PaperOut), Job(3000, Printing | PaperOut)}};
    const std::unique_ptr<WindowsJob> follower = Follow(script);
    WindowsJob& job = *follower;
    job.poll();
    EXPECT_EQ(job.poll().phase, Phase::Failed);
    EXPECT_TRUE(job.cancel());
    EXPECT_EQ(script.cancels, 1);
    EXPECT_EQ(job.printerName(), QStringLiteral("Kyocera"));
}

// The name a job is found by in the queue: another process or another face never has it, and a
// long title is cut so that the tag survives the spooler's limit.
TEST(WindowsJob, EachFollowedJobHasANameOfItsOwn) {
    const QString title = QStringLiteral("Іваненко Олена Петрівна, лицьовий бік");
    // The name is the title followed by " [a.b]" built from the two numbers; for 4321 and 7 that
    // gives " [4321.7]", so a change in either number gives a different name.
    const QString name = FollowedJobName(title, 4321, 7);
    EXPECT_EQ(name, title + QStringLiteral(" [4321.7]"));
    EXPECT_NE(name, FollowedJobName(title, 4321, 8));
    EXPECT_NE(name, FollowedJobName(title, 4322, 7));
    // A 300-character title must be cut so the whole name is at most 120 characters, and the tag "
    // [1.2]" must still end it.
    const QString longName = FollowedJobName(QString(300, QLatin1Char('x')), 1, 2);
    EXPECT_LE(longName.size(), 120);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(" [1.2]")));
}
