#include "ChildBench.h"

#include <QDir>

// Whole `marvuta check` and `marvuta print` processes on grade sheets of written-out graduates,
// each a different person with marks of its own (tools/make_bench_sheets.py), timed by the
// processor time the child used (ChildBench.h).
//
// Medians of the child's CPU time here (2 cores shared with other work), before and after the
// layout warnings kept their text measures and laid the blank out once per face:
//   check, 36 graduates       54.5 ms -> 38.4 ms   (about 25 ms of it is starting the program)
//   check, 1,000 graduates     682 ms ->  162 ms   (0.68 -> 0.16 ms per graduate)
//   check, 5,000 graduates    3412 ms ->  659 ms   (0.68 -> 0.13 ms per graduate)
//   print --side both, 1,000  1509 ms ->  922 ms
// What is left of `check` is mostly reading the sheet's XML (8.5 MB for 5,000 graduates).
// Then, before and after `check` started without the widgets' side of the application and without
// libcups (opened at the first print), found layout lines by a key decoded once and held each text
// only against those near it for overlaps (two runs each, same loaded machine):
//   check, 36 graduates       34.2, 32.8 ms -> 30.6, 29.3 ms
//   check, 1,000 graduates     156,  152 ms ->  155,  151 ms   (7 % fewer instructions)
//   check, 5,000 graduates     640,  635 ms ->  649,  632 ms
//   print --side both, 1,000   885,  904 ms ->  888,  854 ms
// Of the 36-graduate `check` (150 M instructions) the font database takes 40 % (fontconfig reading
// its configuration alone 18 %), the dynamic loader 18 %, the sheet's XML 19 %.
// Then, before and after the sheet's parts went through the scanner and the JSON report was
// written as it is made (medians of five, same loaded machine):
//   check, 36 graduates        32.1 ms -> 29.3 ms
//   check, 1,000 graduates    0.158 -> 0.124 ms per graduate
//   check, 5,000 graduates    0.138 -> 0.102 ms per graduate, peak 45.6 -> 44.8 MiB
//   check --json, 5,000       0.156 -> 0.120 ms per graduate, peak 45.6 MiB (text: 44.8 MiB; a
//                             QJsonDocument of it all once took 95 to 99 MiB)
// Then, before and after the window and the printing commands became a module loaded only for
// them, so `check` starts without Widgets, the print module, Network and what they pull in
// (medians of the child's processor time; old and new builds back to back, three sessions):
//   bare QGuiApplication measuring one text    14.0, 12.8, 13.0 ms        13.0, 12.7, 12.2 ms
//   check, 36 graduates                        27.9, 25.9, 26.0 ms   ->   22.6, 23.2, 23.9 ms
// The dynamic loader's own start: 6.9 M cycles before, 4.5 M after, 2.4 M for the bare program.
// Of the 10 ms `check` takes above the bare program: libzip with libcrypto, the store's libsodium,
// the sheet and the layout warnings' text measures.
// Then, before and after the layout warnings looked up each text's line once per place rather than
// per text, held a text only against the blank's captions near it, and stopped copying the name of
// each recorded primitive (the processor time of `check` alone, three runs each, same machine):
//   check, 5,000 graduates     0.46, 0.45, 0.45 s   ->   0.37, 0.36, 0.36 s   (0.089 -> 0.067 ms per
//                              graduate after the 25 ms start); `check --json` output unchanged
// Then with the text measures found by the string's own data before its hash, and a font's entry by
// the last one asked (five runs, the machine busy with other builds):
//   check, 5,000 graduates     0.36 s   ->   0.33 to 0.35 s   (0.062 ms per graduate)
// Then with the sheet scanner's bytes found by hand in names and values, each attribute resolved
// once, its UTF-8 checked eight bytes at a time and a character reference's character appended in
// place (these sheets write every Cyrillic letter as one), against the build before through
// MARVUTA_BENCH_BINARY (two sessions each; ms per graduate, the start included):
//   check, 36 graduates        0.550, 0.542   ->   0.531, 0.536   (bare start 13.3, 11.7 -> 11.1, 11.4 ms)
//   check, 1,000 graduates     0.093, 0.081   ->   0.072, 0.070
//   check, 5,000 graduates     0.067, 0.066   ->   0.055, 0.056
// And of 2,000 graduates (perf stat, five runs): .xlsx 145 -> 124 ms, .ods 166 -> 146 ms, .xls 92 ms.
// Then, before and after the layout warnings drew every graduate's faces on one canvas that keeps
// only what they measure (no font copy per text), held overlaps within the height window, measured
// a text first as the same turn of the last face and hashed a new one once, and the drawing read
// plain marks by their value and layout keys without decoding, against the build before through
// MARVUTA_BENCH_BINARY (three sessions, the first two before a new text was hashed once; ms per
// graduate, the start included; `check --json` output unchanged):
//   check, 36 graduates        0.647, 0.600, 0.573   ->   0.639, 0.603, 0.545
//   check, 1,000 graduates     0.076, 0.071, 0.073   ->   0.060, 0.058, 0.056
//   check, 5,000 graduates     0.056, 0.056, 0.054   ->   0.042, 0.041, 0.041
// With the sheet reader's work since then besides, 1,000 graduates took 0.051, 5,000 took 0.033
// (that reader alone 0.063 and 0.047); of the 1,000, the start is some 21 ms and loading the
// measured fonts' engines 4 ms.
// All of it merged, with the cells of .xlsx and .ods read in lanes of their own, the report's lines
// made in place and a grid's lookup along a row without a search, against the build before all of
// this (d14c09d) through MARVUTA_BENCH_BINARY (two sessions; ms per graduate, the start included):
//   check, 36 graduates        0.549, 0.546   ->   0.545, 0.536   (bare start 11.7, 12.1 -> 12.5, 12.7 ms)
//   check, 1,000 graduates     0.072, 0.074   ->   0.049, 0.046
//   check, 5,000 graduates     0.056, 0.055   ->   0.030, 0.030
//   check --json, 5,000        0.080, 0.070   ->   0.048, 0.048   (peak 41.2 MiB, as the text report)
// The same sheets through an office suite as .ods and .xls (not kept: made to measure), seven runs
// each, the two builds in turn: .ods 1,000 0.089 -> 0.059, 5,000 0.069 -> 0.042; .xls 1,000
// 0.060 -> 0.047, 5,000 0.041 -> 0.024. Of the .ods sheet of 1,000 the read is still some 20 ms: its
// content is 4 MB, two and a half times the .xlsx sheet's.
// Then with a cell read before taken again by its bytes (.ods: its start tag and the whole cell;
// .xlsx: what follows its reference), the .ods cells read from their bytes, room for a part's cells
// made once and UTF-8 checked 32 bytes at a time, against the build before (75fe8fd) through
// MARVUTA_BENCH_BINARY (two sessions; ms per graduate, the start included):
//   check, 36 graduates        0.556, 0.564   ->   0.574, 0.578   (bare start 12.4, 12.8 -> 12.7, 15.3
//                              ms; eleven runs of each build in turn: 20.4 -> 20.1 ms in all)
//   check, 1,000 graduates     0.048, 0.049   ->   0.045, 0.044
//   check, 5,000 graduates     0.031, 0.030   ->   0.026, 0.026
//   check --json, 5,000        0.049, 0.049   ->   0.045, 0.044   (peak 41.2 -> 35.2 MiB, as the text report)
// And through the office suite's .ods and .xls of the same sheets, eleven runs each, the builds in
// turn (two sessions for the .ods of 1,000): .ods 1,000 0.057, 0.060 -> 0.048, 0.050; 5,000 0.039
// -> 0.030; .xls 1,000 0.044 -> 0.043, 5,000 0.026 -> 0.024.

namespace {

QString Sheet(int graduates) {
    return QStringLiteral(MARVUTA_SOURCE_DIR "/tests/fixtures/bench/gradesheet_%1.xlsx").arg(graduates);
}

void Run(benchmark::State& state, const QStringList& args, int graduates) {
    RunChildBenchmark(state, args, graduates);
}

void Check(benchmark::State& state) {
    const int graduates = int(state.range(0));
    Run(state, {QStringLiteral("check"), Sheet(graduates)}, graduates);
}

// The same with the JSON report, written as it is made: its peak memory is to stay within a tenth
// of the text report's.
void CheckJson(benchmark::State& state) {
    const int graduates = int(state.range(0));
    Run(state, {QStringLiteral("check"), Sheet(graduates), QStringLiteral("--json")}, graduates);
}

// The floor of a command's start: a bare QGuiApplication that measures one text and ends
// (bench/bare/BareStart.cpp), next to `check` of 36 graduates in the same run.
void BareStart(benchmark::State& state) {
    RunChildBenchmark(state, {}, 1, "ms_cpu", QByteArrayLiteral(MARVUTA_BARE_START));
}

// One graduate's spread into a PDF: the start of `print --out`, which loads neither the window's
// module nor Qt's print module since a PDF goes through Qt's own PDF writer (medians of the child's
// processor time, the build before through MARVUTA_BENCH_BINARY, two sessions each):
//   print --out, one page of 36 graduates   30.0, 29.9 ms -> 22.9, 23.2 ms, peak 34 -> 26.3 MiB
void PrintOne(benchmark::State& state) {
    QTemporaryDir out;
    RunChildBenchmark(state,
                      {QStringLiteral("print"), Sheet(36), QStringLiteral("--pupil"), QStringLiteral("1"),
                       QStringLiteral("--out"), QDir(out.path()).filePath(QStringLiteral("one.pdf"))},
                      1, "ms_cpu");
}

void PrintBoth(benchmark::State& state) {
    const int graduates = int(state.range(0));
    QTemporaryDir out;
    Run(state,
        {QStringLiteral("print"), Sheet(graduates), QStringLiteral("--side"), QStringLiteral("both"),
         QStringLiteral("--out"), QDir(out.path()).filePath(QStringLiteral("batch.pdf"))},
        graduates);
}

} // namespace

// The counters: processor time per graduate in milliseconds, and the child's peak memory.
BENCHMARK(BareStart)->Apply([](auto* b) { ChildRuns(b, 9); });
BENCHMARK(Check)->Arg(36)->Arg(1000)->Arg(5000)->Apply([](auto* b) { ChildRuns(b, 5); });
BENCHMARK(CheckJson)->Arg(5000)->Apply([](auto* b) { ChildRuns(b, 5); });
BENCHMARK(PrintOne)->Apply([](auto* b) { ChildRuns(b, 9); });
BENCHMARK(PrintBoth)->Arg(1000)->Apply([](auto* b) { ChildRuns(b, 3); });
