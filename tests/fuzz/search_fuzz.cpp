// SPDX-License-Identifier: MIT
// Fuzzes the search core against the model: the input's first byte gives the
// length of the pattern, the pattern follows, and the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "search_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t patLength = std::min<std::size_t>(data[0], size - 1);
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const std::string pat(bytes, patLength);
    const std::string txt(bytes + patLength, size - 1 - patLength);

    const SearchRun got = tracedSearch(pat, txt);
    const SearchRun expected = modelSearch(pat, txt);
    if (got.result != expected.result || got.compares != expected.compares || got.output != expected.output) {
        std::fprintf(stderr,
            "search disagrees with the model: result %lld, expected %lld; count %lld, expected %lld\n",
            static_cast<long long>(got.result), static_cast<long long>(expected.result),
            static_cast<long long>(got.compares), static_cast<long long>(expected.compares));
        std::abort();
    }
    return 0;
}
