// SPDX-License-Identifier: MIT
// Runs under a limit on the address space: memory that runs out while a word
// is read, or while the search's copies of the words are made, ends the
// program with status 2 and one line on standard error, and a word that was
// not read whole is neither searched nor shown. The limits are POSIX's, and
// under them a program that reserves its memory when it starts (as node
// does) either does not start or never runs out: these tests carry the
// labels posix and memory-limit.
#include <unistd.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "process.h"
#include "program_text.h"

namespace {

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = kib * kib;

// Runs the program on input under an address space of limit bytes. Its
// output holds the words of the input at most once, besides its fixed texts.
Outcome runUnder(std::uint64_t limit, const std::string &input)
{
    const int in = scratchFile(input);
    Outcome got = runLimited(limit, in, input.size() + captureLimit);
    close(in);
    return got;
}

// The least address space, to within 64 KiB, in which the program answers a
// small query: what it takes for its code, libraries, stack and buffers. The
// limits below are set above it, so that they hold for any build on any
// system. 0 when it cannot be found: limits are not enforced here (the query
// is answered in 64 KiB), or the program does not start under any.
std::uint64_t programBase()
{
    static const std::uint64_t base = [] {
        const auto answers = [](std::uint64_t limit) {
            const Outcome got = runUnder(limit, "zy xyzzy\n");
            return got.status == 0 && got.err.empty();
        };
        std::uint64_t low = 64 * kib;
        if (answers(low))
            return std::uint64_t{0};
        std::uint64_t high = 16 * mib;
        for (; !answers(high); high *= 2) {
            low = high;
            if (high > 64 * kib * mib)
                return std::uint64_t{0};
        }
        while (high - low > 64 * kib) {
            const std::uint64_t mid = low + (high - low) / 2;
            (answers(mid) ? high : low) = mid;
        }
        return high;
    }();
    return base;
}

// Why runs under a limit cannot be tested here; empty when they can.
std::string whyNoLimits()
{
    // A program built with AddressSanitizer reserves terabytes of shadow
    // memory, and so starts under no limit.
    if (programBase() == 0)
        return "address-space limits are not enforced here, or the program starts under none "
               "(as one built with AddressSanitizer)";
    return {};
}

// The words of these runs: 8 MiB of one letter.
constexpr std::size_t wordSize = 8 * mib;

const std::string readingMessage = "brute-search: out of memory while reading a word\n";
const std::string copyingMessage = "brute-search: out of memory while copying the words for the search\n";
const std::string asked = banner + patternPrompt + textPrompt;

// Memory that cannot hold half the word runs out while it is read, as the
// pattern (the input ends there) or as the text: the part read so far is
// neither searched nor shown, and the query ends there.
TEST(MemoryLimit, AWordThatDoesNotFitIsNeitherSearchedNorShown)
{
    if (const std::string why = whyNoLimits(); !why.empty())
        GTEST_SKIP() << why;
    const std::string word(wordSize, 'a');
    const struct {
        const char *name;
        std::string input;
        std::string output;
    } cases[] = {{"the pattern", word, banner + patternPrompt}, {"the text", "a " + word, asked}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("the word as ") + c.name);
        const Outcome got = runUnder(programBase() + wordSize / 2, c.input);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.err, readingMessage);
        EXPECT_TRUE(got.out == c.output) << "standard output of " << got.out.size() << " bytes";
    }
}

// What a query on two words of wordSize holds beyond the program's base, at
// the peak of its two steps, when the words are read into buffers of the
// given size. A buffer grows by doubling: it ends at least one word long and
// less than two.
constexpr std::uint64_t heldReadingTheText(std::uint64_t buffer)
{
    // The pattern's buffer, the text's, and the one half its size that the
    // text's grew out of.
    return buffer + buffer + buffer / 2;
}

constexpr std::uint64_t heldCopyingTheWords(std::uint64_t buffer)
{
    // Both buffers, and the search's copies of both words.
    return buffer + buffer + wordSize + wordSize;
}

// The copies need more than the reading, the less so the larger the buffers:
// at least this much, however the buffers grew.
constexpr std::uint64_t copiesNeedMore = heldCopyingTheWords(2 * wordSize) - heldReadingTheText(2 * wordSize);

// How a run on the two words ended.
enum Ending { unclean, readingRanOut, copiesRanOut, inFull };

Ending endingUnder(std::uint64_t limit)
{
    static const std::string word(wordSize, 'a');
    static const std::string input = word + "\n" + word + "\n";
    static const std::string output = asked + "search(): performed " + std::to_string(wordSize) +
                                      " compares.\nText    = " + word + "\nFOUND     " + word + "\n" +
                                      presetQuery;
    const Outcome got = runUnder(limit, input);
    if (got.status == 2 && got.err == readingMessage &&
        (got.out == banner + patternPrompt || got.out == asked))
        return readingRanOut;
    if (got.status == 2 && got.err == copyingMessage && got.out == asked)
        return copiesRanOut;
    if (got.status == 0 && got.err.empty() && got.out == output)
        return inFull;
    ADD_FAILURE() << "under " << limit / kib << " KiB: status " << got.status << ", standard error "
                  << testing::PrintToString(got.err.substr(0, 200)) << ", standard output of "
                  << got.out.size() << " bytes";
    return unclean;
}

// Limits from one that cannot hold the pattern to one that holds the whole
// query are halved down to the least under which both words are read, to
// within a small part of what the copies need more: just above it, they do
// not fit. Every run ends cleanly.
TEST(MemoryLimit, EveryLimitEndsCleanlyAndTheCopiesRunOutAfterTheReading)
{
    if (const std::string why = whyNoLimits(); !why.empty())
        GTEST_SKIP() << why;
    std::uint64_t readingRunsOut = programBase() + wordSize / 2;
    std::uint64_t bothRead = programBase() + 8 * wordSize;
    ASSERT_EQ(endingUnder(readingRunsOut), readingRanOut) << "under " << readingRunsOut / kib << " KiB";
    Ending endingWithBothRead = endingUnder(bothRead);
    ASSERT_EQ(endingWithBothRead, inFull) << "under " << bothRead / kib << " KiB";
    while (bothRead - readingRunsOut > copiesNeedMore / 16) {
        const std::uint64_t mid = readingRunsOut + (bothRead - readingRunsOut) / 2;
        const Ending got = endingUnder(mid);
        ASSERT_NE(got, unclean);
        if (got == readingRanOut) {
            readingRunsOut = mid;
        } else {
            bothRead = mid;
            endingWithBothRead = got;
        }
    }
    EXPECT_EQ(endingWithBothRead, copiesRanOut)
        << "under " << bothRead / kib << " KiB both words were read, and their copies fitted as well";
}

} // namespace
