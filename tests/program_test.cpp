// The whole program as a black box: the cases of program_cases.txt, a
// dialogue through pipes that waits for each prompt, and I/O faults.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the program may take for any one case before it is killed.
constexpr auto runLimit = std::chrono::seconds(120);

struct ProgramCase {
    std::string name;
    int line = 0;
    std::vector<std::string> args;
    std::string input;
    std::string output;
    int status = 0;
};

// Names a case in gtest's messages, rather than dumping its bytes.
void PrintTo(const ProgramCase &c, std::ostream *os)
{
    *os << c.name;
}

// ---- Fixture file ----------------------------------------------------------

// Decodes the escapes of one fixture line from pos up to end (or a '}' that
// closes a repeat when inRepeat). Returns false when the line ends in a lone
// backslash, meaning that it has no newline.
bool decode(const std::string &line, std::size_t &pos, std::string &out, bool inRepeat)
{
    while (pos < line.size()) {
        const char c = line[pos++];
        if (inRepeat && c == '}')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos == line.size())
            return false;
        const char e = line[pos++];
        switch (e) {
        case 's': out += ' '; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '\\': out += '\\'; break;
        case 'x':
            out += static_cast<char>(std::stoi(line.substr(pos, 2), nullptr, 16));
            pos += 2;
            break;
        case '*': {
            std::size_t digits = 0;
            const long count = std::stol(line.substr(pos), &digits);
            pos += digits + 1; // the count and its '{'
            std::string once;
            decode(line, pos, once, true);
            for (long k = 0; k < count; ++k)
                out += once;
            break;
        }
        default: throw std::runtime_error("unknown escape \\" + std::string(1, e) + " in: " + line);
        }
    }
    return true;
}

std::string decodeLine(const std::string &line)
{
    std::string out;
    std::size_t pos = 0;
    if (decode(line, pos, out, false))
        out += '\n';
    return out;
}

bool startsWith(const std::string &s, const std::string &prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::vector<ProgramCase> loadCases(const char *path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error(std::string("cannot read ") + path);
    enum { outside, input, output } block = outside;
    std::vector<ProgramCase> cases;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (block == input && line == "stdout:") {
            block = output;
        } else if (block == input) {
            cases.back().input += decodeLine(line);
        } else if (block == output && startsWith(line, "status: ")) {
            cases.back().status = std::stoi(line.substr(8));
            block = outside;
        } else if (block == output) {
            cases.back().output += decodeLine(line);
        } else if (startsWith(line, "case: ")) {
            cases.push_back({line.substr(6), number, {}, {}, {}, 0});
        } else if (startsWith(line, "args: ") && !cases.empty()) {
            std::istringstream words(line.substr(6));
            for (std::string w; words >> w;)
                cases.back().args.push_back(w);
        } else if (line == "stdin:" && !cases.empty()) {
            block = input;
        } else if (!line.empty() && line[0] != '#') {
            throw std::runtime_error("line " + std::to_string(number) + " of the cases: " + line);
        }
    }
    if (block != outside)
        throw std::runtime_error("the last case has no status line");
    return cases;
}

// ---- Running the program ---------------------------------------------------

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

int scratchFile(const std::string &content = {})
{
    std::FILE *f = std::tmpfile();
    if (f == nullptr)
        throw std::runtime_error("no temporary file");
    const int fd = fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
    std::fclose(f);
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t put = write(fd, content.data() + done, content.size() - done);
        if (put <= 0)
            throw std::runtime_error("write failed");
        done += static_cast<std::size_t>(put);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Starts the program with the given descriptors as its standard streams.
pid_t start(const std::vector<std::string> &args, int in, int out, int err)
{
    std::vector<std::string> argv0{BRUTE_SEARCH_PATH};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(argv0.size() + 1);
    for (std::string &a : argv0)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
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
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv0[0]);
    return pid;
}

// Waits for the program's end: its exit status, 128 + the signal that ended
// it, or -1 when it had to be killed for running past the limit.
int finish(pid_t pid)
{
    const auto deadline = Clock::now() + runLimit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

// Runs the program to its end; out < 0 captures standard output.
Outcome run(const std::vector<std::string> &args, int in, int out = -1)
{
    const int capture = out < 0 ? scratchFile() : out;
    const int err = scratchFile();
    const int status = finish(start(args, in, capture, err));
    Outcome result{out < 0 ? readAll(capture) : std::string(), readAll(err), status};
    if (out < 0)
        close(capture);
    close(err);
    return result;
}

// ---- The cases of the fixture ----------------------------------------------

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

std::string testName(const testing::TestParamInfo<ProgramCase> &info)
{
    std::string name = std::to_string(info.index) + "_";
    for (const char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest, testing::ValuesIn(loadCases(PROGRAM_CASES_PATH)), testName);

// ---- Dialogue ----------------------------------------------------------------

// Reads from fd into seen until seen ends with want; false on end of output
// or when nothing more arrives for ten seconds.
bool awaitOutput(int fd, std::string &seen, const std::string &want)
{
    while (seen.size() < want.size() || seen.compare(seen.size() - want.size(), want.size(), want) != 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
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
    // Close-on-exec, so that the program holds no end but its own.
    ASSERT_EQ(pipe2(toProgram, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromProgram, O_CLOEXEC), 0);
    const int err = scratchFile();
    const pid_t pid = start({}, toProgram[0], fromProgram[1], err);
    close(toProgram[0]);
    close(fromProgram[1]);

    const std::string patternPrompt = "\nwhat pattern are you searching for? ";
    const std::string textPrompt = "what text you would like to search? ";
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

    const std::string presetMisses = [] {
        std::string lines;
        for (int k = 0; k < 5; ++k)
            lines += "only matched 0 characters... try again\n";
        return lines;
    }();
    EXPECT_EQ(seen, "Sub String Search: Brute Force (Solution) \n" + patternPrompt + textPrompt +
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
                        patternPrompt + textPrompt + presetMisses +
                        "search(): performed 5 compares.\n"
                        "** No match found: could not find pattern foo in text xyzzyfo\n");
}

// ---- I/O faults --------------------------------------------------------------

TEST(Faults, OutputThatCannotBeWrittenEndsWithStatusOne)
{
    const int in = scratchFile("zy xyzzy\nab xxab\n");
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const Outcome got = run({}, in, full);
    close(full);
    close(in);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "");
}

TEST(Faults, InputThatCannotBeReadEndsWithStatusOne)
{
    const int directory = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    const Outcome got = run({}, directory);
    close(directory);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "");
}

} // namespace
