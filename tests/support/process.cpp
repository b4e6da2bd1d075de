// SPDX-License-Identifier: MIT
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program; some C libraries make it too.
extern char **environ; // NOLINT(readability-redundant-declaration)

namespace {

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

// The words of the command with args added, and argv pointing into them.
std::vector<char *> commandLine(std::vector<std::string> &words, const std::vector<std::string> &args)
{
    words = programCommand();
    if (words.empty())
        throw std::runtime_error("BRUTE_SEARCH_EXE names no program");
    // The args go in before any pointer is taken, because growing the vector may move its strings.
    // The caller must keep words alive and unchanged for as long as it uses argv.
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

int scratchFile(const std::string &content)
{
    std::FILE *f = std::tmpfile();
    if (f == nullptr)
        throw std::runtime_error("no temporary file");
    // The copy keeps the file open after fclose, and the file goes away once its last descriptor
    // is closed. dup does not carry over close-on-exec, so the flag is set on the copy.
    const int fd = dup(fileno(f));
    std::fclose(f);
    if (fd < 0)
        throw std::runtime_error("dup failed");
    setCloseOnExec(fd);
    // write may take fewer bytes than it is given, so done moves on by what it took.
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t put = write(fd, content.data() + done, content.size() - done);
        if (put <= 0)
            throw std::runtime_error("write failed");
        done += static_cast<std::size_t>(put);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string readAll(int fd)
{
    std::string data;
    char chunk[65536];
    // A child that wrote through a duplicate of fd shares its offset, which then stands after the
    // last byte written; without this step the output would be missed.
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

void openPipe(int (&ends)[2])
{
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    // If the program inherited the write end of the pipe it reads from, it would not see the end
    // of its input when the test closes its own copy.
    for (const int fd : ends)
        setCloseOnExec(fd);
}

bool awaitOutput(int fd, std::string &seen, const std::string &want)
{
    // seen is tested before any read, so text left by an earlier call counts, and an empty want
    // succeeds at once. Only the end of seen is compared: if more output arrives together with
    // want, the loop reads on.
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

pid_t start(const std::vector<std::string> &args, int in, int out, int err)
{
    std::vector<std::string> words;
    std::vector<char *> argv = commandLine(words, args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in the order they are added, so an out or err of 0 would
    // already mean the new standard input. The duplicates do not inherit close-on-exec, so they
    // stay open in the program.
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out == closed)
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so SIGPIPE has to be reset explicitly; the set
    // takes effect only with POSIX_SPAWN_SETSIGDEF.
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

int finish(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    // A program killed by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Outcome run(const std::vector<std::string> &args, int in, int out)
{
    const bool capturing = out == captured;
    const int capture = capturing ? scratchFile() : out;
    const int err = scratchFile();
    // Output goes to files and not to pipes, so the program cannot block on a full pipe and can be
    // waited for before anything is read.
    const int status = finish(start(args, in, capture, err));
    Outcome result{capturing ? readAll(capture) : std::string(), readAll(err), status};
    if (capturing)
        close(capture);
    close(err);
    return result;
}

// posix_spawn cannot set a limit, so the child is forked, sets it and starts
// the program.
Outcome runLimited(std::uint64_t limit, int in)
{
    std::vector<std::string> words;
    // The argument vector is built before the fork, because allocating memory in the child is not
    // async-signal-safe.
    std::vector<char *> argv = commandLine(words, {});
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) != 0)
        throw std::runtime_error("getrlimit failed");
    lim.rlim_cur = static_cast<rlim_t>(limit);
    // setrlimit refuses a soft limit above the hard one, so a larger request is lowered to the
    // hard limit.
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
        // Reached when a step above fails or execvp returns, which it does only on failure. _exit
        // skips the exit handlers and stdio buffers copied from the parent. Unlike start(), a
        // program that cannot be started shows up here as status 127, not as an exception.
        _exit(127);
    }
    const int status = finish(pid);
    Outcome result{readAll(out), readAll(err), status};
    close(out);
    close(err);
    return result;
}
