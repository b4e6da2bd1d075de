// SPDX-License-Identifier: MIT
// Helpers for checking search(): a run of it with its trace caught in a
// string of bounded size, and an independent model of what that run must give.
#ifndef BRUTE_SEARCH_SEARCH_CHECK_H
#define BRUTE_SEARCH_SEARCH_CHECK_H

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

#include "search.h"

// What a search gave: its result, its count and the trace it wrote.
struct SearchRun {
    std::int64_t result;
    std::int64_t compares;
    std::string output;
};

// A stream buffer that keeps at most limit bytes: one more ends the run
// that writes it by the exception TraceOverflow, which the stream passes on
// (tracedSearch sets its exceptions to badbit), so that a search that writes
// without end fails at once and holds no more than limit bytes.
struct TraceOverflow : std::length_error {
    using std::length_error::length_error;
};

class BoundedTrace : public std::streambuf {
  public:
    explicit BoundedTrace(std::size_t limit) : limit_(limit) {}
    const std::string &str() const
    {
        return kept_;
    }

  protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        xsputn(&byte, 1);
        return c;
    }
    std::streamsize xsputn(const char *s, std::streamsize count) override
    {
        const auto size = static_cast<std::size_t>(count);
        if (size > limit_ - kept_.size())
            throw TraceOverflow("search() wrote more than the " + std::to_string(limit_) +
                                " bytes of trace that its words allow: stopped");
        kept_.append(s, size);
        return count;
    }

  private:
    std::size_t limit_;
    std::string kept_;
};

// The most trace a search of n bytes of text can write: a line for each of
// at most n + 1 alignments and the count's line, none longer than 80 bytes.
inline std::size_t traceLimit(std::size_t n)
{
    return (n + 2) * 80;
}

// Runs search() with standard output sent to a string. A trace longer than
// traceLimit() throws TraceOverflow, with standard output restored.
inline SearchRun tracedSearch(const std::string &pat, const std::string &txt)
{
    BoundedTrace trace(traceLimit(txt.size()));
    std::streambuf *const saved = std::cout.rdbuf(&trace);
    const std::ios::iostate savedExceptions = std::cout.exceptions();
    const auto restore = [&] {
        std::cout.rdbuf(saved);
        std::cout.clear();
        std::cout.exceptions(savedExceptions);
    };
    std::cout.exceptions(std::ios::badbit);
    std::int64_t result = 0;
    try {
        result = search(pat, txt);
    } catch (...) {
        restore();
        throw;
    }
    restore();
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
