// SPDX-License-Identifier: MIT
// The whole program as a black box: the cases of program_cases.txt, a
// dialogue through pipes that waits for each prompt, I/O faults, SIGPIPE and
// runs under an address-space limit. The program under test is the command in
// BRUTE_SEARCH_EXE, split at blanks, such as "wine /path/to/brute-search.exe";
// unset, it is the program of this build.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_file.h"

// POSIX leaves this declaration to the program; some C libraries make it too.
extern char **environ; // NOLINT(readability-redundant-declaration)

namespace {

// ---- Running the program ---------------------------------------------------

// The words of the command that starts the program under test.
std::vector<std::string> programCommand()
{
    const char *const named = std::getenv("BRUTE_SEARCH_EXE");
    std::vector<std::string> words;
    std::istringstream command(named != nullptr && *named != '\0' ? named : BUILT_PROGRAM);
    for (std::string word; command >> word;)
        words.push_back(word);
    return words;
}

std::string readAll(int fd)
{
    std::string data;
    char chunk[65536];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error("read failed");
        data.append(chunk, static_cast<std::size_t>(got));
    }
    return data;
}

void setCloseOnExec(int fd)
{
    if (fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC) != 0)
        throw std::runtime_error("fcntl failed");
}

int scratchFile(const std::string &content = {})
{
    std::FILE *f = std::tmpfile();
    if (f == nullptr)
        throw std::runtime_error("no temporary file");
    const int fd = dup(fileno(f));
    std::fclose(f);
    if (fd < 0)
        throw std::runtime_error("dup failed");
    setCloseOnExec(fd);
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t put = write(fd, content.data() + done, content.size() - done);
        if (put <= 0)
            throw std::runtime_error("write failed");
        done += static_cast<std::size_t>(put);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Standard output as run() takes it: captured, or closed altogether.
constexpr int captured = -1;
constexpr int closed = -2;

// The words of the command with args added, and argv pointing into them.
std::vector<char *> commandLine(std::vector<std::string> &words, const std::vector<std::string> &args)
{
    words = programCommand();
    if (words.empty())
        throw std::runtime_error("BRUTE_SEARCH_EXE names no program");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

// Starts the program with the given descriptors as its standard streams;
// out == closed starts it with no standard output at all.
pid_t start(const std::vector<std::string> &args, int in, int out, int err)
{
    std::vector<std::string> words;
    std::vector<char *> argv = commandLine(words, args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out == closed)
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // The program gets the default SIGPIPE even though these tests ignore it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + words[0]);
    return pid;
}

// Waits for the program's end; CTest's timeout stops one that never ends.
// Returns its exit status, or 128 + the signal that ended it.
int finish(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

// Runs the program to its end with out as its standard output.
Outcome run(const std::vector<std::string> &args, int in, int out = captured)
{
    const bool capturing = out == captured;
    const int capture = capturing ? scratchFile() : out;
    const int err = scratchFile();
    const int status = finish(start(args, in, capture, err));
    Outcome result{capturing ? readAll(capture) : std::string(), readAll(err), status};
    if (capturing)
        close(capture);
    close(err);
    return result;
}

// ---- The cases of the fixture ----------------------------------------------

const CaseFile &fixture()
{
    static const CaseFile file = loadCases(PROGRAM_CASES_PATH);
    return file;
}

// A fault in the cases file fails here, with its place, rather than stopping
// the build or dropping a case unseen.
TEST(CasesFile, IsWellFormed)
{
    for (const std::string &error : fixture().errors)
        ADD_FAILURE() << error;
    EXPECT_FALSE(fixture().cases.empty()) << "no cases in " << PROGRAM_CASES_PATH;
}

class ProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, WritesExactlyTheExpectedBytes)
{
    const ProgramCase &c = GetParam();
    SCOPED_TRACE("program_cases.txt:" + std::to_string(c.line) + ": " + c.name);
    const int in = scratchFile(c.input);
    const Outcome got = run(c.args, in);
    close(in);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.err, "");
    // Compared as a whole, but not printed whole when it is large.
    if (got.out.size() + c.output.size() < 20000) {
        EXPECT_EQ(got.out, c.output);
    } else {
        EXPECT_TRUE(got.out == c.output)
            << "output of " << got.out.size() << " bytes differs from the " << c.output.size() << " expected";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest, testing::ValuesIn(fixture().cases),
    [](const testing::TestParamInfo<ProgramCase> &param) { return param.param.name; });

// ---- Dialogue ----------------------------------------------------------------

const std::string banner = "Sub String Search: Brute Force (Solution) \n";
const std::string patternPrompt = "\nwhat pattern are you searching for? ";
const std::string textPrompt = "what text you would like to search? ";

// A query in which both reads found no word: the presets, searched in vain.
const std::string presetQuery = patternPrompt + textPrompt +
                                "only matched 0 characters... try again\n"
                                "only matched 0 characters... try again\n"
                                "only matched 0 characters... try again\n"
                                "only matched 0 characters... try again\n"
                                "only matched 0 characters... try again\n"
                                "search(): performed 5 compares.\n"
                                "** No match found: could not find pattern foo in text xyzzyfo\n";

// Reads from fd into seen until seen ends with want; false on end of output
// or when nothing more arrives for 30 seconds: the prompt that the program
// should have written before it waits for input has not come.
bool awaitOutput(int fd, std::string &seen, const std::string &want)
{
    while (seen.size() < want.size() || seen.compare(seen.size() - want.size(), want.size(), want) != 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0)
            return false;
        seen.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

TEST(Dialogue, EveryPromptArrivesBeforeTheProgramWaits)
{
    signal(SIGPIPE, SIG_IGN);
    int toProgram[2];
    int fromProgram[2];
    ASSERT_EQ(pipe(toProgram), 0);
    ASSERT_EQ(pipe(fromProgram), 0);
    // Close-on-exec, so that the program holds no end but its own.
    for (const int fd : {toProgram[0], toProgram[1], fromProgram[0], fromProgram[1]})
        setCloseOnExec(fd);
    const int err = scratchFile();
    const pid_t pid = start({}, toProgram[0], fromProgram[1], err);
    close(toProgram[0]);
    close(fromProgram[1]);

    // Each word goes out only once the prompt that asks for it has arrived;
    // after the last prompt the input is closed.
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
    EXPECT_EQ(finish(pid), 0);
    EXPECT_EQ(readAll(err), "");
    close(err);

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

// ---- I/O faults --------------------------------------------------------------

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
        ASSERT_EQ(pipe(toProgram), 0);
        for (const int fd : toProgram)
            setCloseOnExec(fd);
        const int err = scratchFile();
        const pid_t pid = start({}, toProgram[0], output.out, err);
        close(toProgram[0]);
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
        EXPECT_EQ(finish(pid), 1);
        EXPECT_EQ(readAll(err), failureLine("cannot write standard output", output.error));
        close(err);
        EXPECT_LE(written, allowed) << "the program read on after its output had failed";
    }
    if (full >= 0)
        close(full);
}

// ---- Signals -----------------------------------------------------------------

// A reader that closes the pipe early ends the program by SIGPIPE, as it does
// any filter. Windows has no such signal: this suite is not run against the
// Windows program.
TEST(Sigpipe, AReaderThatClosesEarlyEndsTheProgram)
{
    signal(SIGPIPE, SIG_IGN);
    int fromProgram[2];
    ASSERT_EQ(pipe(fromProgram), 0);
    for (const int fd : fromProgram)
        setCloseOnExec(fd);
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

// ---- Memory limits -----------------------------------------------------------

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = kib * kib;

// Runs the program with its address space limited to limit bytes. posix_spawn
// cannot set a limit, so the child is forked, sets it and starts the program.
Outcome runLimited(std::uint64_t limit, int in)
{
    std::vector<std::string> words;
    std::vector<char *> argv = commandLine(words, {});
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) != 0)
        throw std::runtime_error("getrlimit failed");
    // The soft limit, which may not exceed the hard one.
    lim.rlim_cur = static_cast<rlim_t>(limit);
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_cur > lim.rlim_max)
        lim.rlim_cur = lim.rlim_max;
    const int out = scratchFile();
    const int err = scratchFile();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls from here to the program's start.
        signal(SIGPIPE, SIG_DFL);
        if (setrlimit(RLIMIT_AS, &lim) == 0 && dup2(in, 0) == 0 && dup2(out, 1) == 1 && dup2(err, 2) == 2)
            execvp(argv[0], argv.data());
        _exit(127);
    }
    const int status = finish(pid);
    Outcome result{readAll(out), readAll(err), status};
    close(out);
    close(err);
    return result;
}

Outcome runLimited(std::uint64_t limit, const std::string &input)
{
    const int in = scratchFile(input);
    Outcome got = runLimited(limit, in);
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
            const Outcome got = runLimited(limit, "zy xyzzy\n");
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

// The words of these runs: 8 MiB of one letter. Reading one takes more than
// its length, as the buffer that holds it grows; the copies that the search
// gets take its length again.
constexpr std::size_t wordSize = 8 * mib;

const std::string readingMessage = "brute-search: out of memory while reading a word\n";
const std::string copyingMessage = "brute-search: out of memory while copying the words for the search\n";
const std::string asked = banner + patternPrompt + textPrompt;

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
        const Outcome got = runLimited(programBase() + wordSize / 2, c.input);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.err, readingMessage);
        EXPECT_TRUE(got.out == c.output) << "standard output of " << got.out.size() << " bytes";
    }
}

// A pattern and a text of the word's size, under limits from one that cannot
// hold the pattern to one that holds the whole query, halved down to the
// least under which both words are read. Every run ends cleanly: memory runs
// out while a word is read, or while the copies are made, or the query is
// made in full. Just above what the reading needs, the copies do not fit:
// reading the text takes its buffer and the one it grows out of, beside the
// pattern's, so at most two and a half buffers; the copies take two words
// beside the two buffers, and a buffer that grows by doubling is less than
// two words. So the copies need half a buffer more, whatever the growth.
TEST(MemoryLimit, EveryLimitEndsCleanlyAndTheCopiesRunOutAfterTheReading)
{
    if (const std::string why = whyNoLimits(); !why.empty())
        GTEST_SKIP() << why;
    const std::string word(wordSize, 'a');
    const std::string input = word + "\n" + word + "\n";
    const std::string output = asked + "search(): performed " + std::to_string(wordSize) +
                               " compares.\nText    = " + word + "\nFOUND     " + word + "\n" + presetQuery;
    enum Ending { unclean, readingRanOut, copiesRanOut, inFull };
    const auto ending = [&](std::uint64_t limit) {
        const Outcome got = runLimited(limit, input);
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
    };
    std::uint64_t low = programBase() + wordSize / 2;
    std::uint64_t high = programBase() + 8 * wordSize;
    ASSERT_EQ(ending(low), readingRanOut) << "under " << low / kib << " KiB";
    Ending atHigh = ending(high);
    ASSERT_EQ(atHigh, inFull) << "under " << high / kib << " KiB";
    while (high - low > wordSize / 16) {
        const std::uint64_t mid = low + (high - low) / 2;
        const Ending got = ending(mid);
        ASSERT_NE(got, unclean);
        if (got == readingRanOut) {
            low = mid;
        } else {
            high = mid;
            atHigh = got;
        }
    }
    EXPECT_EQ(atHigh, copiesRanOut) << "under " << high / kib
                                    << " KiB both words were read, and their copies fitted as well";
}

} // namespace
