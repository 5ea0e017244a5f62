// SPDX-License-Identifier: Zlib
// Benchmarks of the value types: random draws, real formatting, string
// appends, replacing in a large text and record-list appends.
#include <benchmark/benchmark.h>

#include "runtime/values/values.h"

using namespace tessary;

namespace {

// Element type of the list benchmarks. The RtString member sits beside plain numbers, so copying a
// record also runs the string's copy, not just a copy of numbers.
struct Record {
    double x;
    double y;
    int state;
    RtString label;
};

void BM_DrawRandom(benchmark::State& state) {
    // A fixed seed, set outside the timed loop, starts each run from the same state.
    SeedRandom(12345);
    for (auto _ : state) benchmark::DoNotOptimize(DrawRandom());
}
BENCHMARK(BM_DrawRandom);

void BM_FormatReal(benchmark::State& state) {
    const double values[] = {1500.0, 0.25, 1.0 / 3.0, 12345678901.0, 0.05, -2.5};
    std::size_t i = 0;
    for (auto _ : state) {
        // The 6 must equal the number of entries in values: i = 7 picks values[1], 0.25.
        RtString text = FormatReal(values[i++ % 6]);
        benchmark::DoNotOptimize(text.CStr());
    }
}
BENCHMARK(BM_FormatReal);

void BM_ScoreLine(benchmark::State& state) {
    // Carries over between iterations, so the text changes each time and gains digits: the 41st
    // line formats 1000.
    double score = 0;
    for (auto _ : state) {
        RtString line = RtString("SCORE:") + score;
        benchmark::DoNotOptimize(line.CStr());
        score += 25;
    }
}
BENCHMARK(BM_ScoreLine);

void BM_AppendChars1000(benchmark::State& state) {
    for (auto _ : state) {
        // A new string each iteration, with no Reserve, keeps the cost of growing from empty in
        // the measurement.
        RtString s;
        for (int i = 0; i < 1000; ++i) s.AppendChar(static_cast<char>('a' + i % 26));
        benchmark::DoNotOptimize(s.CStr());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AppendChars1000);

void BM_FindInText(benchmark::State& state) {
    RtString hay;
    // The filler uses only 'a' to 'g', so the 'n' of the needle first occurs at index 1000 and the
    // search has to pass all the filler.
    for (int i = 0; i < 1000; ++i) hay.AppendChar(static_cast<char>('a' + i % 7));
    hay.Append("needle");
    const RtString needle("needle");
    for (auto _ : state) benchmark::DoNotOptimize(Find(hay, needle, 0));
}
BENCHMARK(BM_FindInText);

// Every byte of a 1 MB text is a hit that grows the result.
void BM_ReplaceAll1MB(benchmark::State& state) {
    RtString text;
    text.Reserve(1 << 20, false);
    for (int i = 0; i < (1 << 20); ++i) text.AppendChar('a');
    const RtString search("a"), replacement("bb");
    for (auto _ : state) {
        RtString out = ReplaceAll(text, search, replacement);
        benchmark::DoNotOptimize(out.CStr());
    }
    // Counts the 1048576 input bytes, not the 2097152 bytes of the result.
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_ReplaceAll1MB)->Unit(benchmark::kMillisecond);

void BM_PushBackRecords10000(benchmark::State& state) {
    const Record r{1.0, 2.0, 3, RtString()};
    for (auto _ : state) {
        RtArray<Record> list;
        for (int i = 0; i < 10000; ++i) list.PushBack(r);
        benchmark::DoNotOptimize(list.Data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PushBackRecords10000);

void BM_RemoveAtFrontOf200(benchmark::State& state) {
    const Record r{1.0, 2.0, 3, RtString()};
    for (auto _ : state) {
        RtArray<Record> list;
        // Refilling is timed too: each iteration covers 200 appends and 200 removals.
        for (int i = 0; i < 200; ++i) list.PushBack(r);
        while (list.Extent(0) > 0) list.RemoveAt(0);
        benchmark::DoNotOptimize(list.Data());
    }
}
BENCHMARK(BM_RemoveAtFrontOf200);

}  // namespace

BENCHMARK_MAIN();
