// SPDX-License-Identifier: MIT
// Search core: a brute-force substring search that shows its work. Every
// character comparison goes through compare(), which counts it, and every
// alignment that fails is announced on standard output.
#ifndef BRUTE_SEARCH_SEARCH_H
#define BRUTE_SEARCH_SEARCH_H

#include <cstdint>
#include <string>

// Comparisons made by the running or the last search; search() resets it.
extern std::int64_t compareCount;

// Three-way comparison: 1 when a > b, -1 when a < b, 0 when they are equal.
// Every call adds one to compareCount.
std::int32_t compare(std::int32_t a, std::int32_t b);

// Finds the first occurrence of pat in txt by trying every alignment from
// left to right. Returns its byte index, or the length of txt when there is
// none. Writes one line to standard output for every alignment that fails and
// a last line with the number of comparisons; each line is flushed as it ends.
std::int64_t search(std::string pat, std::string txt);

#endif
