// SPDX-License-Identifier: MIT
// Helpers for checking search(): a run of it with its trace caught in a
// string, and an independent model of what that run must give.
#ifndef BRUTE_SEARCH_SEARCH_CHECK_H
#define BRUTE_SEARCH_SEARCH_CHECK_H

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "search.h"

// What a search gave: its result, its count and the trace it wrote.
struct SearchRun {
    std::int64_t result;
    std::int64_t compares;
    std::string output;
};

// Runs search() with standard output sent to a string.
inline SearchRun tracedSearch(const std::string &pat, const std::string &txt)
{
    std::ostringstream trace;
    std::streambuf *const saved = std::cout.rdbuf(trace.rdbuf());
    const std::int64_t result = search(pat, txt);
    std::cout.rdbuf(saved);
    return {result, compareCount, trace.str()};
}

// The model: the first occurrence as std::string::find gives it, and the
// trace and count rebuilt from the matched prefix at every alignment before.
inline SearchRun modelSearch(std::string_view pat, std::string_view txt)
{
    const std::size_t found = txt.find(pat);
    const std::size_t last = found == std::string_view::npos ? txt.size() : found;
    SearchRun run{static_cast<std::int64_t>(last), 0, {}};
    for (std::size_t i = 0; i < last && i + pat.size() <= txt.size(); ++i) {
        const auto matched =
            std::mismatch(pat.begin(), pat.end(), txt.begin() + static_cast<std::ptrdiff_t>(i)).first -
            pat.begin();
        run.compares += matched + 1;
        run.output += "only matched " + std::to_string(matched) + " characters... try again\n";
    }
    if (found != std::string_view::npos)
        run.compares += static_cast<std::int64_t>(pat.size());
    run.output += "search(): performed " + std::to_string(run.compares) + " compares.\n";
    return run;
}

#endif
