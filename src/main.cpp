// SPDX-License-Identifier: MIT
// brute-search: shows how the naive substring search works. Query after
// query it reads a pattern and a text, one word each, searches the text for
// the pattern with a trace of every failed alignment, and reports where the
// pattern stands in the text, if anywhere. It ends after the query in which
// standard input first runs out of words.
//
// Exit status: 0 at the end of input; 1 when reading standard input or
// writing standard output failed; 2 when memory ran out. Each failure writes
// one line to standard error, and nothing else is ever written there.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "search.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int ioFailed = 1;
constexpr int outOfMemory = 2;
// Not an exit status: what a query returns when the input goes on.
constexpr int nextQuery = -1;

// Windows streams would write "\n" as "\r\n" and end input at a Ctrl-Z byte.
void useBinaryStreams()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// Writes one line to standard error, unbuffered: what failed and, when the
// system gave one, its reason. Returns status, the program's exit status.
int reportFailure(int status, const char *what, int error = 0)
{
    if (error != 0)
        std::fprintf(stderr, "brute-search: %s: %s\n", what, std::strerror(error));
    else
        std::fprintf(stderr, "brute-search: %s\n", what);
    return status;
}

// Reports output that has failed. std::cout does not throw: a write error,
// and std::bad_alloc within an insertion alike, only make it bad. errno tells
// them apart: ENOMEM when memory ran out, in the program or in the system's
// write, and otherwise the reason the write was refused.
int outputFailed()
{
    const int error = errno;
    if (error == ENOMEM)
        return reportFailure(outOfMemory, "out of memory while writing output");
    return reportFailure(ioFailed, "cannot write standard output", error);
}

// Writes a prompt, and sends it out when a read is to follow that may wait:
// the flush that a std::cin tied to std::cout makes, while input is good.
// Returns false when output has failed: nothing read from then on could be
// shown, so the program reads no more.
bool prompt(const char *text)
{
    std::cout << text;
    if (std::cin.good())
        std::cout.flush();
    return static_cast<bool>(std::cout);
}

// What a read gave: a word; none, as the input has run out; or a failure of
// the read, or of memory in the middle of a word.
enum class Read { word, noWord, failed, memoryRanOut };

// Reads the next word into word, which keeps its preset when none is found.
// After a failed read, error holds the system's reason (0 when it gave none).
Read readWord(std::string &word, int &error)
{
    errno = 0;
    try {
        std::cin >> word;
    } catch (const std::ios_base::failure &e) {
        // libstdc++ reads the descriptor itself and throws the system's error.
        error = e.code().category() == std::iostream_category() ? errno : e.code().value();
        return Read::failed;
    } catch (const std::bad_alloc &) {
        return Read::memoryRanOut;
    }
    // libc++ and the Microsoft library read through stdio, which keeps it.
    if (std::ferror(stdin) != 0) {
        error = errno;
        return Read::failed;
    }
    return std::cin.fail() ? Read::noWord : Read::word;
}

// Writes count blanks, a block at a time; the found line uses them to set the
// pattern beneath its place in the text.
void writeSpaces(std::ostream &out, std::int64_t count)
{
    static constexpr char blanks[] = "                                                                ";
    constexpr std::int64_t width = sizeof blanks - 1;
    for (; count > 0 && out; count -= width)
        out.write(blanks, static_cast<std::streamsize>(std::min(count, width)));
}

// Searches txt for pat, which writes the trace, and writes where pat stands.
// Returns nextQuery, or the exit status of a failure.
int searchAndReport(const std::string &pat, const std::string &txt)
{
    std::int64_t offset = 0;
    try {
        // The search takes copies of its own, made by the call, so that
        // memory running out for them is told apart from a read's.
        offset = search(pat, txt);
    } catch (const std::bad_alloc &) {
        return reportFailure(outOfMemory, "out of memory while copying the words for the search");
    }
    if (offset == static_cast<std::int64_t>(txt.size())) {
        std::cout << "** No match found: could not find pattern " << pat << " in text " << txt << std::endl;
    } else {
        std::cout << "Text    = " << txt << std::endl;
        std::cout << "FOUND     ";
        writeSpaces(std::cout, offset);
        std::cout << pat << std::endl;
    }
    return std::cout ? nextQuery : outputFailed();
}

// One query: both prompts, both reads and the search. Returns nextQuery while
// the input goes on, and otherwise the exit status.
int runQuery()
{
    if (!prompt("\nwhat pattern are you searching for? "))
        return outputFailed();
    // A read that finds no word leaves these presets in place.
    std::string pat = "foo";
    int readError = 0;
    const Read patternRead = readWord(pat, readError);
    if (patternRead == Read::memoryRanOut)
        return reportFailure(outOfMemory, "out of memory while reading a word");
    if (!prompt("what text you would like to search? "))
        return outputFailed();
    std::string txt = "xyzzyfo";
    // Once a read has found no word every later one would too, and after a
    // failed one nothing more is read: the query goes on with the presets.
    const Read textRead = patternRead == Read::word ? readWord(txt, readError) : patternRead;
    if (textRead == Read::memoryRanOut)
        return reportFailure(outOfMemory, "out of memory while reading a word");

    if (const int status = searchAndReport(pat, txt); status != nextQuery)
        return status;
    // A failed read ends the program once its query has been made.
    if (textRead == Read::failed)
        return reportFailure(ioFailed, "cannot read standard input", readError);
    return textRead == Read::word ? nextQuery : 0;
}

// The banner and the queries, up to the end of input or the first failure.
// Returns the exit status.
int runQueries()
{
    std::cout << "Sub String Search: Brute Force (Solution) \n";
    int status = nextQuery;
    while (status == nextQuery)
        status = runQuery();
    return status;
}

} // namespace

int main()
{
    useBinaryStreams();
    // Where std::cout writes through C stdio, as libc++'s does, stdout is
    // buffered whole, not by lines: the program flushes each line and each
    // prompt itself, and a buffer by lines sends a prompt that begins with
    // a new line in two writes, and a line inserted in parts in a write of
    // two buffers. The WebAssembly builds' hosts take each write in
    // JavaScript: the small queries under node took 1.1 times as long
    // with those writes. Should the call fail, the buffering stays as it
    // was, which costs only those writes.
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    // Standard input is read through std::cin alone and standard output
    // written through std::cout alone, so the C++ streams need not stay in
    // step with C stdio and may buffer for themselves. C stdio only writes
    // the failure lines to standard error and, through ferror(stdin), tells
    // of a read that failed in a library whose std::cin reads through it.
    // std::cin is not tied to std::cout: prompt() makes the flush that the
    // tie would, and checks it, before each read.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    // A read that runs out of memory in the middle of a word throws
    // std::bad_alloc, rather than leaving a bad stream and the part read.
    std::cin.exceptions(std::ios::badbit);
    return runQueries();
}
