// SPDX-License-Identifier: MIT
#include "search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <string_view>

std::int64_t compareCount = 0;

std::int32_t compare(std::int32_t a, std::int32_t b)
{
    ++compareCount;
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    return 0;
}

namespace {

// Writes before, number and after, which ends the line, and flushes them:
// the line is made here and inserted whole, with no formatting by the stream
// and no locale. It goes to the stream's buffer as std::ostream's write()
// and flush() would put it there: only while the stream is good, and a
// buffer that takes less, or fails to send it on, makes the stream bad.
// The stream's own two functions catch exceptions, which in a build with
// JavaScript's exceptions (the page's Asyncify build) sends every call they
// make through JavaScript: several a trace line, a sixth of that build's
// time in Firefox.
void writeLine(std::string_view before, std::int64_t number, std::string_view after)
{
    // The longest line: 25 bytes of after, 20 of number and 20 of before.
    std::array<char, 80> line{};
    char *end = std::copy(before.begin(), before.end(), line.data());
    end = std::to_chars(end, line.data() + line.size(), number).ptr;
    end = std::copy(after.begin(), after.end(), end);
    if (!std::cout.good())
        return;
    std::streambuf *out = std::cout.rdbuf();
    const std::streamsize size = end - line.data();
    if (out->sputn(line.data(), size) != size || out->pubsync() == -1)
        std::cout.setstate(std::ios::badbit);
}

void writeSummary()
{
    writeLine("search(): performed ", compareCount, " compares.\n");
}

} // namespace

// The comparisons of one alignment: how many of the m bytes of pat match the
// bytes of txt from its start. Bytes are compared as the values 0 to 255,
// whatever the signedness of char.
// In WebAssembly it is a function of its own, which the build keeps one
// (web/CMakeLists.txt): the engines run a function's optimised code from
// its next call on, never in a call already running, so a loop inlined into
// the search would run to its end in the baseline compiler's code; it is
// unrolled by four there too, which the engines run some 15% faster.
// Natively it is inlined, as the loop runs up to 1.7 times slower in a
// function.
// The bytes are read through pointers that no other name reaches
// (NOT_THE_COUNTER): compilers that take the hint keep the count in a
// register for the whole loop, where a byte read might otherwise be the
// counter itself, stored before every read (clang++ 14 ran the loop 1.4
// times slower so). Where the hint is not known, it is left out.
#if defined(__GNUC__) || defined(_MSC_VER)
#define NOT_THE_COUNTER __restrict
#else
#define NOT_THE_COUNTER
#endif
#ifdef __EMSCRIPTEN__
extern "C" __attribute__((noinline)) std::size_t matchedLength(
    const char *NOT_THE_COUNTER txt, const char *NOT_THE_COUNTER pat, std::size_t m);
#define UNROLLED_IN_WEBASSEMBLY _Pragma("clang loop unroll_count(4)")
#else
static std::size_t matchedLength(
    const char *NOT_THE_COUNTER txt, const char *NOT_THE_COUNTER pat, std::size_t m);
#define UNROLLED_IN_WEBASSEMBLY
#endif

std::size_t matchedLength(const char *NOT_THE_COUNTER txt, const char *NOT_THE_COUNTER pat, std::size_t m)
{
    const char *t = txt;
    const char *p = pat;
    const char *end = txt + m;
    UNROLLED_IN_WEBASSEMBLY
    while (t != end && compare(static_cast<unsigned char>(*t), static_cast<unsigned char>(*p)) == 0) {
        ++t;
        ++p;
    }
    return static_cast<std::size_t>(t - txt);
}

std::int64_t search(std::string pat, std::string txt)
{
    compareCount = 0;
    const auto m = static_cast<std::int64_t>(pat.size());
    const auto n = static_cast<std::int64_t>(txt.size());
    for (std::int64_t i = 0; i <= n - m; ++i) {
        const auto j =
            static_cast<std::int64_t>(matchedLength(txt.data() + i, pat.data(), static_cast<std::size_t>(m)));
        if (j == m) {
            writeSummary();
            return i;
        }
        writeLine("only matched ", j, " characters... try again\n");
    }
    writeSummary();
    return n;
}
