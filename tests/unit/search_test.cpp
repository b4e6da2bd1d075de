// SPDX-License-Identifier: MIT
// The search core: results, trace lines and comparison counts.
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search.h"
#include "search_check.h"

namespace {

// One table row: the inputs and the exact result, trace and count they must produce. In these rows
// a failed alignment costs its matched characters plus one compare, and a successful one costs the
// pattern length. "zy" in "xyzzy" fails with 0, 0 and 1 matched, then succeeds at 3: 1 + 1 + 2 + 2
// = 6.
struct SearchCase {
    // Becomes the test name suffix, so it must be unique in the table and use only letters and
    // digits.
    const char *name;
    // A pattern with an embedded NUL needs the explicit-length constructor, as in NulIsAByte; a
    // bare literal would end at the first NUL.
    std::string pat;
    std::string txt;
    // Index of the first match, or the text length when there is none: "a" in "bbbb" gives 4.
    std::int64_t result;
    std::vector<std::int64_t> matched; // one entry per failed alignment
    std::int64_t compares;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SearchCase.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

// Builds the whole expected output; with no failed alignments only the summary line remains.
std::string traceOf(const SearchCase &c)
{
    std::string out;
    for (const std::int64_t j : c.matched)
        out += "only matched " + std::to_string(j) + " characters... try again\n";
    return out + "search(): performed " + std::to_string(c.compares) + " compares.\n";
}

class SearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, ResultTraceAndCount)
{
    const SearchCase &c = GetParam();
    // A stale start value shows whether the count is reset: adding 6 compares to -7 would report
    // -1.
    compareCount = -7;
    const SearchRun got = tracedSearch(c.pat, c.txt);
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.output, traceOf(c));
    EXPECT_EQ(got.compares, c.compares);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SearchTest, testing::Values(
    //          name                pattern      text            result  matched per failure  compares
    SearchCase{"WorkedExample",     "zy",        "xyzzy",        3,      {0, 0, 1},           6},
    SearchCase{"LongerThanText",    "abcd",      "abc",          3,      {},                  0},
    SearchCase{"EmptyPattern",      "",          "abc",          0,      {},                  0},
    SearchCase{"BothEmpty",         "",          "",             0,      {},                  0},
    SearchCase{"EmptyText",         "a",         "",             0,      {},                  0},
    SearchCase{"EqualToText",       "abc",       "abc",          0,      {},                  3},
    SearchCase{"NoSkipAfterPrefix", "aab",       "aaab",         1,      {2},                 6},
    SearchCase{"PrefixNotReused",   "abab",      "abaabab",      3,      {3, 0, 1},           11},
    SearchCase{"NotFound",          "a",         "bbbb",         4,      {0, 0, 0, 0},        4},
    SearchCase{"AtLastAlignment",   "ab",        "xxab",         2,      {0, 0},              4},
    SearchCase{"CaseIsExact",       "A",         "a",            1,      {0},                 1},
    SearchCase{"TwoByteCharacter",  "\xc3\xa9",  "caf\xc3\xa9",  3,      {0, 0, 0},           5},
    SearchCase{"HighBytesDiffer",   "\xff",      "\x7f\x80\xff", 2,      {0, 0},              3},
    SearchCase{"NulIsAByte",        std::string("\0b", 2), std::string("a\0\0b", 4), 2, {0, 1}, 5}),
    [](const testing::TestParamInfo<SearchCase> &param) { return std::string(param.param.name); });
// clang-format on

TEST(Search, SecondSearchCountsOnlyItsOwnComparisons)
{
    // Leaves 6 compares behind, so a count carried over would make the next search report 10
    // rather than 4.
    tracedSearch("zy", "xyzzy");
    const SearchRun second = tracedSearch("ab", "xxab");
    EXPECT_EQ(second.result, 2);
    EXPECT_EQ(second.compares, 4);
    EXPECT_EQ(second.output, "only matched 0 characters... try again\n"
                             "only matched 0 characters... try again\n"
                             "search(): performed 4 compares.\n");
}

TEST(Search, AgreesWithModelOnRandomWords)
{
    // The fixed seed repeats the same words on every run with the same standard library.
    std::mt19937 rng(20261220);
    // Three letters keep partial and full matches frequent.
    std::uniform_int_distribution<int> letter('a', 'c');
    // Both bounds are inclusive, so empty words and patterns longer than the text occur too.
    std::uniform_int_distribution<std::size_t> patLength(0, 6);
    std::uniform_int_distribution<std::size_t> txtLength(0, 24);
    const auto word = [&](std::size_t length) {
        std::string s;
        for (std::size_t k = 0; k < length; ++k)
            s += static_cast<char>(letter(rng));
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string pat = word(patLength(rng));
        const std::string txt = word(txtLength(rng));
        const SearchRun expected = modelSearch(pat, txt);
        const SearchRun got = tracedSearch(pat, txt);
        // ASSERT ends the test at the first disagreement and prints the pair that caused it.
        ASSERT_EQ(got.result, expected.result) << pat << " in " << txt;
        ASSERT_EQ(got.compares, expected.compares) << pat << " in " << txt;
        ASSERT_EQ(got.output, expected.output) << pat << " in " << txt;
    }
}

// The harness's own bound: a write past the trace's limit stops the writer
// with TraceOverflow, and no more than the limit is kept.
TEST(TracedSearch, AWritePastTheLimitStopsTheWriter)
{
    BoundedTrace trace(10);
    std::ostream out(&trace);
    out.exceptions(std::ios::badbit);
    out << "0123456789";
    EXPECT_THROW(out << "x", TraceOverflow);
    EXPECT_EQ(trace.str(), "0123456789");
}

} // namespace
