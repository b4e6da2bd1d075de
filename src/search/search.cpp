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

// Bytes are compared as the values 0 to 255, whatever the signedness of char.
std::int32_t byteAt(const std::string &s, std::int64_t k)
{
    return static_cast<unsigned char>(s[static_cast<std::size_t>(k)]);
}

void writeSummary()
{
    std::cout << "search(): performed " << compareCount << " compares." << std::endl;
}

} // namespace

std::int64_t search(std::string pat, std::string txt)
{
    compareCount = 0;
    const auto m = static_cast<std::int64_t>(pat.size());
    const auto n = static_cast<std::int64_t>(txt.size());
    for (std::int64_t i = 0; i <= n - m; ++i) {
        std::int64_t j = 0;
        while (j < m && compare(byteAt(txt, i + j), byteAt(pat, j)) == 0)
            ++j;
        if (j == m) {
            writeSummary();
            return i;
        }
        std::cout << "only matched " << j << " characters... try again" << std::endl;
    }
    writeSummary();
    return n;
}
