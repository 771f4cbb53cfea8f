#include "data/WorkbookReader.h"
#include "data/workbook/XmlScanner.h"

#include <QLocale>
#include <QString>

#include <benchmark/benchmark.h>

// Reading a grade sheet of 36 graduates and a big one of 2,000 rows, 40 columns each, in every
// format, next to the floor every read pays: unpacking and finding the tags, or walking the
// records.
//
// Medians of processor time here (2 cores shared with other work), 2,000 rows, before and after
// the .xlsx and .ods parts went through the scanner instead of the stream parser:
//   xlsx  140 ms -> 51 ms   (floor 6 ms: 8.7x the floor)
//   ods   235 ms -> 104 ms  (floor 6.6 ms: 16x)
//   xls    13.6 ms -> 12.9 ms (floor 0.2 ms; untouched)
// What is left is mostly making the cells' strings and keeping them, not the scanning.
// The .ods table then went back to the parser alone for a while; read by the scanner again, which
// now reads on to the end of the part (medians of five, one run, ReadSheetParserOnly the before):
//   ods, 2,000 rows   228 ms -> 103 ms   (floor 6.3 ms: 36x -> 16x)
//   ods, 36 rows      4.42 ms -> 2.07 ms (floor 0.15 ms)
// Then with the scanner's small searches done by hand, each attribute resolved once, its buffers
// kept, UTF-8 checked eight bytes at a time and character references appended in place (two runs):
//   xlsx, 2,000 rows   43.4 ms -> 33.3, 33.0 ms   (floor 5.7 ms: 7.6x -> 5.8x)
//   ods, 2,000 rows    85.2 ms -> 73.8, 73.3 ms   (floor 5.9 to 6.5 ms: 15x -> 12x)
// Then with the .ods cells read in a lane of their own, number and date texts made once for equal
// raw values, and the attribute count check looking once at each byte of names and blanks (two
// runs, the before and the after in turn):
//   ods, 2,000 rows    66.3, 67.2 ms -> 50.0, 49.8 ms   (floor 5.9 to 6.1 ms: 11x -> 8.3x)
//   ods, 36 rows       1.30, 1.32 ms -> 1.04, 1.02 ms
//   ods import, 2,000  50.3, 50.7 ms -> 45.6, 44.6 ms   (ImportBench)
// What is paid before any cell: unpacking (6 ms), the attribute count check (7 ms) and the UTF-8
// check (1.5 ms); the lane's reading of each tag's names and attributes is most of the rest.
// With the .xlsx cells read in a lane of their own too, and the attribute count checked by the
// scanner as it reads, the separate pass left for what it does not read (the build before all of
// these lanes, d14c09d, and the merged build in turn, two runs of three):
//   xlsx, 2,000 rows   36.6, 36.5 ms -> 19.8, 18.3 ms   (floor 5.6 ms: 6.5x -> 3.3x to 3.5x)
//   ods, 2,000 rows    74.0, 73.7 ms -> 38.2, 36.9 ms   (floor 6.1 ms: 12x -> 6.1x to 6.3x)
// Of the .xlsx read, the kernel's first touch of the memory is a fifth (the unpacked part and the
// cells' array); the cells' own bytes, their texts and the grid's entries most of the rest.
// Then with a cell read before taken again by its bytes (.ods: its start tag, and the whole cell;
// .xlsx: what follows its reference), the .ods cells read from their bytes, room for a part's cells
// made once and UTF-8 checked 32 bytes at a time (75fe8fd and this build in turn, three runs of five):
//   xlsx, 2,000 rows   19.8, 19.2, 18.9 ms -> 11.9, 12.4, 11.3 ms   (floor 5.55 ms: 2.0x to 2.2x)
//   ods, 2,000 rows    41.1, 38.7, 41.2 ms -> 19.1, 18.5, 19.1 ms   (floor 5.95 ms: 3.1x to 3.2x)
//   xlsx, 36 rows      0.48, 0.45, 0.44 ms -> 0.39 ms;  ods, 36 rows  0.85 ms -> 0.45 ms
// Of the .ods read, unpacking with its CRC is a fifth and the kernel's first touch of the 10 MB
// part and the cells another; each cell still pays for finding its tag's end, hashing and comparing
// some 130 bytes.

namespace {

QString SheetPath(int rows, const char* format) {
    return QStringLiteral(MARVUTA_SOURCE_DIR "/tests/fixtures/reader/bench/sheet_%1.%2")
        .arg(rows)
        .arg(QString::fromLatin1(format));
}

void ReadSheet(benchmark::State& state, int rows, const char* format) {
    QLocale::setDefault(QLocale(QStringLiteral("uk_UA")));
    const QString path = SheetPath(rows, format);
    for (auto _ : state) {
        QString error;
        const auto grid = ReadActiveSheet(path, &error);
        if (!grid || grid->rowCount() != rows) {
            state.SkipWithError(error.isEmpty() ? "wrong row count" : qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(grid->cell(rows, 40));
    }
}

// The same read by the stream parser alone, as before the scanner took the part.
void ReadSheetParserOnly(benchmark::State& state, int rows, const char* format) {
    const workbook::ParserOnlyScope parserOnly;
    ReadSheet(state, rows, format);
}

void BareScan(benchmark::State& state, int rows, const char* format) {
    const QString path = SheetPath(rows, format);
    for (auto _ : state) {
        const qint64 tokens = ScanActiveSheetBare(path);
        if (tokens < rows) {
            state.SkipWithError("scan failed");
            break;
        }
        benchmark::DoNotOptimize(tokens);
    }
}

} // namespace

BENCHMARK_CAPTURE(ReadSheet, xlsx_36, 36, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareScan, xlsx_36, 36, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, xlsx_2000, 2000, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareScan, xlsx_2000, 2000, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, ods_36, 36, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheetParserOnly, ods_36, 36, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareScan, ods_36, 36, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, ods_2000, 2000, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheetParserOnly, ods_2000, 2000, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareScan, ods_2000, 2000, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, xls_36, 36, "xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareScan, xls_36, 36, "xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, xls_2000, 2000, "xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareScan, xls_2000, 2000, "xls")->Unit(benchmark::kMillisecond);
