// SPDX-License-Identifier: MIT
// Runs the program under test as a process, through POSIX calls. The program
// is the command in BRUTE_SEARCH_EXE, split at blanks, such as
// "wine /path/to/brute-search.exe"; unset, it is the program of this build.
// A call that cannot do its part throws std::runtime_error, which fails the
// test that made it.
//
// What the program writes is read from pipes and kept up to a limit: a
// program that writes on past what its test expects is killed there, and
// the test fails at once, saying so, rather than filling the memory or the
// disk.
#ifndef BRUTE_SEARCH_PROCESS_H
#define BRUTE_SEARCH_PROCESS_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most bytes of a stream that a run keeps when its test names no other
// limit: more than any test expects but those that name their own.
constexpr std::size_t captureLimit = std::size_t{1} << 20;

// A temporary file that holds content, open at its start; close-on-exec,
// like every descriptor made here, so that the program holds none of them.
int scratchFile(const std::string &content = {});

void setCloseOnExec(int fd);

// A pipe: ends[0] reads, ends[1] writes.
void openPipe(int (&ends)[2]);

// Reads from fd into seen until seen ends with want; false at the end of the
// output, or when nothing more arrives for 30 seconds: the prompt that the
// program should have written before it waits for input has not come.
// Throws once seen holds more than limit bytes.
bool awaitOutput(int fd, std::string &seen, const std::string &want, std::size_t limit = captureLimit);

// Standard output as run() takes it: captured, or closed.
constexpr int captured = -1;
constexpr int closed = -2;

// Starts the program with the given descriptors as its standard streams
// (out may be closed), and with the default action for SIGPIPE even where
// the tests ignore it.
pid_t start(const std::vector<std::string> &args, int in, int out, int err);

struct Outcome {
    std::string out;
    std::string err;
    int status; // the exit status, or 128 + the signal that ended it
};

// Waits for the program's end, reading meanwhile the pipes whose read ends
// are out and err (-1 for a stream not read here), which it closes; CTest's
// timeout stops a program that never ends. A stream that holds more than
// limit bytes kills the program, and throws.
Outcome finish(pid_t pid, int out, int err, std::size_t limit = captureLimit);

// Runs the program to its end with out as its standard output, captured
// (through a pipe) or a descriptor of the test's; standard error is captured.
// Throws, as finish() does, when a captured stream passes limit bytes.
Outcome run(
    const std::vector<std::string> &args, int in, int out = captured, std::size_t limit = captureLimit);

// Runs the program without arguments, with its address space limited to
// limit bytes (no more than the hard limit), and both streams captured up to
// captureBytes, as run() does.
Outcome runLimited(std::uint64_t limit, int in, std::size_t captureBytes = captureLimit);

#endif
