// SPDX-License-Identifier: MIT
#include "search.h"

#include <iostream>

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

void writeSummary()
{
    std::cout << "search(): performed " << compareCount << " compares." << std::endl;
}

} // namespace

// The comparisons of one alignment: how many of the m bytes of pat match the
// bytes of txt from its start. Bytes are compared as the values 0 to 255,
// whatever the signedness of char.
// In WebAssembly it is a function of its own, which the build keeps one
// (web/CMakeLists.txt): the engines run a function's optimised code from
// its next call on, never in a call already running, so a loop inlined into
// the search would run to its end in the baseline compiler's code. Natively
// it is inlined, as the loop runs up to 1.7 times slower in a function.
#ifdef __EMSCRIPTEN__
extern "C" __attribute__((noinline)) std::size_t matchedLength(
    const char *txt, const char *pat, std::size_t m);
#else
static std::size_t matchedLength(const char *txt, const char *pat, std::size_t m);
#endif

std::size_t matchedLength(const char *txt, const char *pat, std::size_t m)
{
    std::size_t j = 0;
    while (j < m && compare(static_cast<unsigned char>(txt[j]), static_cast<unsigned char>(pat[j])) == 0)
        ++j;
    return j;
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
        std::cout << "only matched " << j << " characters... try again" << std::endl;
    }
    writeSummary();
    return n;
}
