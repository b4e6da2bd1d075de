// SPDX-License-Identifier: MIT
// A reader that closes the pipe early ends the program by SIGPIPE, as it does
// any filter. Windows has no such signal: these tests carry the label posix,
// and are not run against the Windows program.
#include <signal.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "process.h"
#include "program_text.h"

namespace {

TEST(Sigpipe, AReaderThatClosesEarlyEndsTheProgram)
{
    signal(SIGPIPE, SIG_IGN);
    int fromProgram[2];
    openPipe(fromProgram);
    // Far more output than a pipe holds, so that the program is still
    // writing when the reader has gone.
    std::string queries;
    for (int k = 0; k < 20000; ++k)
        queries += "zy xyzzy\n";
    const int in = scratchFile(queries);
    int err[2];
    openPipe(err);
    const pid_t pid = start({}, in, fromProgram[1], err[1]);
    close(fromProgram[1]);
    close(err[1]);
    std::string seen;
    EXPECT_TRUE(awaitOutput(fromProgram[0], seen, patternPrompt));
    close(fromProgram[0]);
    const Outcome ended = finish(pid, -1, err[0]);
    EXPECT_EQ(ended.status, 128 + SIGPIPE);
    EXPECT_EQ(ended.err, "");
    close(in);
}

} // namespace
