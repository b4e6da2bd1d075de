// SPDX-License-Identifier: MIT
// Runs the program under test as a process, through POSIX calls. The program
// is the command in BRUTE_SEARCH_EXE, split at blanks, such as
// "wine /path/to/brute-search.exe"; unset, it is the program of this build.
// A call that cannot do its part throws std::runtime_error, which fails the
// test that made it.
#ifndef BRUTE_SEARCH_PROCESS_H
#define BRUTE_SEARCH_PROCESS_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A temporary file that holds content, open at its start; close-on-exec,
// like every descriptor made here, so that the program holds none of them.
int scratchFile(const std::string &content = {});

// Everything in the file fd, from its start.
std::string readAll(int fd);

void setCloseOnExec(int fd);

// A pipe: ends[0] reads, ends[1] writes.
void openPipe(int (&ends)[2]);

// Reads from fd into seen until seen ends with want; false at the end of the
// output, or when nothing more arrives for 30 seconds: the prompt that the
// program should have written before it waits for input has not come.
bool awaitOutput(int fd, std::string &seen, const std::string &want);

// Standard output as start() and run() take it: captured, or closed.
constexpr int captured = -1;
constexpr int closed = -2;

// Starts the program with the given descriptors as its standard streams, and
// with the default action for SIGPIPE even where the tests ignore it.
pid_t start(const std::vector<std::string> &args, int in, int out, int err);

// Waits for the program's end; CTest's timeout stops one that never ends.
// Returns its exit status, or 128 + the signal that ended it.
int finish(pid_t pid);

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

// Runs the program to its end with out as its standard output.
Outcome run(const std::vector<std::string> &args, int in, int out = captured);

// Runs the program without arguments, with its address space limited to
// limit bytes (no more than the hard limit).
Outcome runLimited(std::uint64_t limit, int in);

#endif
