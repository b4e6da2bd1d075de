// SPDX-License-Identifier: MIT
// A dialogue through pipes that writes each word only once the prompt asking
// for it has arrived: a program that waited for input before its prompt had
// gone out would hang here.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "process.h"
#include "program_text.h"

namespace {

TEST(Dialogue, EveryPromptArrivesBeforeTheProgramWaits)
{
    signal(SIGPIPE, SIG_IGN);
    int toProgram[2];
    int fromProgram[2];
    openPipe(toProgram);
    openPipe(fromProgram);
    int err[2];
    openPipe(err);
    const pid_t pid = start({}, toProgram[0], fromProgram[1], err[1]);
    close(toProgram[0]);
    close(fromProgram[1]);
    close(err[1]);

    // After the last prompt the input is closed.
    const std::pair<std::string, std::string> steps[] = {{patternPrompt, "zy\n"}, {textPrompt, "xyzzy\n"},
        {patternPrompt, "abc\n"}, {textPrompt, "xabc\n"}, {patternPrompt, ""}};
    std::string seen;
    for (const auto &[prompt, words] : steps) {
        if (!awaitOutput(fromProgram[0], seen, prompt)) {
            ADD_FAILURE() << "no prompt " << testing::PrintToString(prompt) << " after: " << seen;
            break;
        }
        ASSERT_EQ(write(toProgram[1], words.data(), words.size()), static_cast<ssize_t>(words.size()));
    }
    close(toProgram[1]);
    EXPECT_FALSE(awaitOutput(fromProgram[0], seen, "never")); // reads to the end
    close(fromProgram[0]);
    const Outcome ended = finish(pid, -1, err[0]);
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.err, "");

    EXPECT_EQ(seen, banner + patternPrompt + textPrompt +
                        "only matched 0 characters... try again\n"
                        "only matched 0 characters... try again\n"
                        "only matched 1 characters... try again\n"
                        "search(): performed 6 compares.\n"
                        "Text    = xyzzy\n"
                        "FOUND        zy\n" +
                        patternPrompt + textPrompt +
                        "only matched 0 characters... try again\n"
                        "search(): performed 4 compares.\n"
                        "Text    = xabc\n"
                        "FOUND      abc\n" +
                        presetQuery);
}

} // namespace
