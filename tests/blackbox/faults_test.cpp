// SPDX-License-Identifier: MIT
// Input that cannot be read and output that cannot be written: each ends the
// program with status 1 and one line on standard error that gives the
// system's reason.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "process.h"
#include "program_text.h"

namespace {

// The line that a failure writes to standard error, with the system's reason.
std::string failureLine(const std::string &what, int error)
{
    return "brute-search: " + what + ": " + std::strerror(error) + "\n";
}

// Opens /dev/full for writing, or returns -1 where there is none.
int fullDevice()
{
    const int full = open("/dev/full", O_WRONLY);
    if (full >= 0)
        setCloseOnExec(full);
    return full;
}

TEST(Faults, OutputToAFullDeviceEndsWithStatusOne)
{
    const int full = fullDevice();
    if (full < 0)
        GTEST_SKIP() << "this system has no /dev/full";
    const int in = scratchFile("zy xyzzy\nab xxab\n");
    const Outcome got = run({}, in, full);
    close(full);
    close(in);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, failureLine("cannot write standard output", ENOSPC));
}

TEST(Faults, ClosedOutputEndsWithStatusOne)
{
    const int in = scratchFile("zy xyzzy\nab xxab\n");
    const Outcome got = run({}, in, closed);
    close(in);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, failureLine("cannot write standard output", EBADF));
}

// The query that the failed read was in is still carried out, on the presets.
TEST(Faults, InputThatCannotBeReadEndsWithStatusOneAfterAQueryOnThePresets)
{
    const int directory = open("/", O_RDONLY);
    ASSERT_GE(directory, 0);
    setCloseOnExec(directory);
    const Outcome got = run({}, directory);
    close(directory);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, banner + presetQuery);
    // Reading a directory fails with EISDIR on POSIX systems; the Windows C
    // library, as Wine runs it, gives EINVAL.
    const std::string isADirectory = failureLine("cannot read standard input", EISDIR);
    EXPECT_TRUE(got.err == isADirectory || got.err == failureLine("cannot read standard input", EINVAL))
        << "standard error: " << got.err << "expected: " << isADirectory;
}

// Once output has failed nothing read could be shown: an endless word ends the
// program before much of it is read, rather than when memory runs out. The
// word comes through a pipe, written until the program has gone.
TEST(Faults, FailedOutputEndsTheProgramBeforeAnEndlessWordIsRead)
{
    signal(SIGPIPE, SIG_IGN);
    const int full = fullDevice();
    const struct {
        const char *name;
        int out;
        int error;
    } outputs[] = {{"closed", closed, EBADF}, {"/dev/full", full, ENOSPC}};
    // The endless word is cut at 64 MiB, and the program may have taken 4 MiB
    // of it: far more than a pipe holds.
    constexpr std::size_t wordLength = std::size_t{64} << 20;
    constexpr std::size_t allowed = std::size_t{4} << 20;
    for (const auto &output : outputs) {
        if (output.out == -1)
            continue; // no /dev/full here
        SCOPED_TRACE(std::string("standard output ") + output.name);
        int toProgram[2];
        openPipe(toProgram);
        int err[2];
        openPipe(err);
        const pid_t pid = start({}, toProgram[0], output.out, err[1]);
        close(toProgram[0]);
        close(err[1]);
        const std::string chunk(4096, 'a');
        std::size_t written = 0;
        while (written < wordLength) {
            const ssize_t put = write(toProgram[1], chunk.data(), chunk.size());
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                break; // EPIPE: the program has ended
            written += static_cast<std::size_t>(put);
        }
        close(toProgram[1]);
        const Outcome ended = finish(pid, -1, err[0]);
        EXPECT_EQ(ended.status, 1);
        EXPECT_EQ(ended.err, failureLine("cannot write standard output", output.error));
        EXPECT_LE(written, allowed) << "the program read on after its output had failed";
    }
    if (full >= 0)
        close(full);
}

} // namespace
