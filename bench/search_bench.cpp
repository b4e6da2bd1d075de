// SPDX-License-Identifier: MIT
// Speed of the search core. The trace goes to /dev/null through a file
// stream, so the flush that ends every trace line still costs its write call.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>

#include "search.h"

namespace {

// Runs search(pat, txt) once per iteration with the trace discarded, and
// reports comparisons and lines written per second. The pattern must not be
// in the text, so that every alignment fails and writes its line.
void runMiss(benchmark::State &state, const std::string &pat, const std::string &txt)
{
    const auto n = static_cast<std::int64_t>(txt.size());
    const auto m = static_cast<std::int64_t>(pat.size());
    const std::int64_t linesPerSearch = (n >= m ? n - m + 1 : 0) + 1; // and the summary
    std::ofstream sink("/dev/null");
    std::streambuf *const saved = std::cout.rdbuf(sink.rdbuf());
    std::int64_t compares = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search(pat, txt));
        compares += compareCount;
    }
    std::cout.rdbuf(saved);
    const auto lines = static_cast<std::int64_t>(state.iterations()) * linesPerSearch;
    state.counters["compares"] =
        benchmark::Counter(static_cast<double>(compares), benchmark::Counter::kIsRate);
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// A long pattern that matches all but its last byte at every alignment: the
// comparison loop dominates.
void compareHeavy(benchmark::State &state)
{
    const auto m = static_cast<std::size_t>(state.range(0));
    runMiss(state, std::string(m - 1, 'a') + 'b', std::string(4 * m, 'a'));
}
BENCHMARK(compareHeavy)->Arg(1000)->Arg(10000);

// A one-byte pattern missing from a long text: one trace line per byte.
void traceHeavy(benchmark::State &state)
{
    runMiss(state, "b", std::string(static_cast<std::size_t>(state.range(0)), 'a'));
}
BENCHMARK(traceHeavy)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
