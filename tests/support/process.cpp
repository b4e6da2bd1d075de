// SPDX-License-Identifier: MIT
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>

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

bool awaitOutput(int fd, std::string &seen, const std::string &want, std::size_t limit)
{
    while (seen.size() < want.size() || seen.compare(seen.size() - want.size(), want.size(), want) != 0) {
        if (seen.size() > limit)
            throw std::runtime_error("the program wrote more than " + std::to_string(limit) +
                                     " bytes, more than this test allows, without the output awaited");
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

namespace {

// Waits for the end of the program, with WNOHANG in options or without.
// True once it has ended, with its status as finish() gives it.
bool reaped(pid_t pid, int options, int &status)
{
    int raw = 0;
    pid_t got = 0;
    while ((got = waitpid(pid, &raw, options)) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    if (got == 0)
        return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

// A stream of the program that the test reads: the read end of its pipe,
// -1 once closed, and what has come so far.
struct Stream {
    int fd;
    const char *name;
    std::string data;
};

void closeStreams(Stream (&streams)[2])
{
    for (Stream &s : streams) {
        if (s.fd >= 0)
            close(s.fd);
        s.fd = -1;
    }
}

// Reads what the pipe holds now, without waiting, and closes it at its end.
// Returns false once the stream holds more than limit bytes: at most one
// byte more is read.
bool drain(Stream &s, std::size_t limit)
{
    char chunk[65536];
    while (s.fd >= 0 && s.data.size() <= limit) {
        const std::size_t room = std::min(sizeof chunk, limit + 1 - s.data.size());
        const ssize_t got = read(s.fd, chunk, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got < 0)
            throw std::runtime_error("read failed");
        if (got == 0) {
            close(s.fd);
            s.fd = -1;
            break;
        }
        s.data.append(chunk, static_cast<std::size_t>(got));
    }
    return s.data.size() <= limit;
}

} // namespace

// The streams are read until the program has ended rather than until their
// ends close: a process that it started may hold them open for longer (as
// Wine's background programs do). So the pipes are read as data comes, the
// program's end is looked for whenever none has come for a tenth of a
// second, and once it has ended what they hold is read a last time.
Outcome finish(pid_t pid, int out, int err, std::size_t limit)
{
    Stream streams[2] = {{out, "standard output", {}}, {err, "standard error", {}}};
    for (const Stream &s : streams) {
        if (s.fd >= 0 && fcntl(s.fd, F_SETFL, fcntl(s.fd, F_GETFL) | O_NONBLOCK) != 0) {
            closeStreams(streams);
            throw std::runtime_error("fcntl failed");
        }
    }
    int status = 0;
    for (bool ended = false;;) {
        for (Stream &s : streams) {
            if (drain(s, limit))
                continue;
            closeStreams(streams);
            if (!ended) {
                kill(pid, SIGKILL);
                reaped(pid, 0, status);
            }
            throw std::runtime_error("the program wrote more than " + std::to_string(limit) + " bytes to " +
                                     s.name + ", more than this test allows, and was stopped there");
        }
        if (ended)
            break;
        pollfd open[2];
        nfds_t count = 0;
        for (const Stream &s : streams) {
            if (s.fd >= 0)
                open[count++] = {s.fd, POLLIN, 0};
        }
        if (count == 0) {
            reaped(pid, 0, status);
            break;
        }
        const int ready = poll(open, count, 100);
        if (ready < 0 && errno != EINTR) {
            closeStreams(streams);
            throw std::runtime_error("poll failed");
        }
        if (ready == 0)
            ended = reaped(pid, WNOHANG, status);
    }
    closeStreams(streams);
    return {std::move(streams[0].data), std::move(streams[1].data), status};
}

Outcome run(const std::vector<std::string> &args, int in, int out, std::size_t limit)
{
    int outEnds[2] = {-1, -1};
    int errEnds[2] = {-1, -1};
    if (out == captured)
        openPipe(outEnds);
    openPipe(errEnds);
    pid_t pid = 0;
    try {
        pid = start(args, in, out == captured ? outEnds[1] : out, errEnds[1]);
    } catch (...) {
        for (const int fd : {outEnds[0], outEnds[1], errEnds[0], errEnds[1]})
            if (fd >= 0)
                close(fd);
        throw;
    }
    if (outEnds[1] >= 0)
        close(outEnds[1]);
    close(errEnds[1]);
    return finish(pid, outEnds[0], errEnds[0], limit);
}

// posix_spawn cannot set a limit, so the child is forked, sets it and starts
// the program.
Outcome runLimited(std::uint64_t limit, int in, std::size_t captureBytes)
{
    std::vector<std::string> words;
    std::vector<char *> argv = commandLine(words, {});
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) != 0)
        throw std::runtime_error("getrlimit failed");
    lim.rlim_cur = static_cast<rlim_t>(limit);
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_cur > lim.rlim_max)
        lim.rlim_cur = lim.rlim_max;
    int out[2];
    int err[2];
    openPipe(out);
    openPipe(err);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls from here to the program's start.
        signal(SIGPIPE, SIG_DFL);
        if (setrlimit(RLIMIT_AS, &lim) == 0 && dup2(in, 0) == 0 && dup2(out[1], 1) == 1 &&
            dup2(err[1], 2) == 2)
            execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    return finish(pid, out[0], err[0], captureBytes);
}
