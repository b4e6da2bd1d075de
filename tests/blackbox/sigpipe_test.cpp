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
    const int err = scratchFile();
    const pid_t pid = start({}, in, fromProgram[1], err);
    close(fromProgram[1]);
    std::string seen;
    EXPECT_TRUE(awaitOutput(fromProgram[0], seen, patternPrompt));
    close(fromProgram[0]);
    EXPECT_EQ(finish(pid), 128 + SIGPIPE);
    EXPECT_EQ(readAll(err), "");
    close(err);
    close(in);
}

} // namespace
