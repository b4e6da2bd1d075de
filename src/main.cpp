// SPDX-License-Identifier: MIT
// brute-search: shows how the naive substring search works. Query after
// query it reads a pattern and a text, one word each, searches the text for
// the pattern with a trace of every failed alignment, and reports where the
// pattern stands in the text, if anywhere. It ends after the query in which
// standard input first runs out of words.
//
// Exit status: 0 at the end of input; 1 when writing standard output or
// reading standard input failed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "search.h"

// Windows streams would write "\n" as "\r\n" and end input at a Ctrl-Z byte.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
static void useBinaryStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}
#else
static void useBinaryStreams() {}
#endif

namespace {

// Writes count blanks, a block at a time; the found line uses them to set the
// pattern beneath its place in the text.
void writeSpaces(std::ostream &out, std::int64_t count)
{
    static constexpr char blanks[] = "                                                                ";
    constexpr std::int64_t width = sizeof blanks - 1;
    for (; count > 0 && out; count -= width)
        out.write(blanks, std::min(count, width));
}

} // namespace

int main()
{
    useBinaryStreams();
    // Only the C++ streams are used, so they need not stay in step with C
    // stdio and may buffer for themselves. std::cin stays tied to std::cout:
    // the prompt is flushed before every read while input is good.
    std::ios::sync_with_stdio(false);

    std::cout << "Sub String Search: Brute Force (Solution) \n";
    for (;;) {
        std::cout << "\nwhat pattern are you searching for? ";
        // A read that finds no word leaves these presets in place.
        std::string pat = "foo";
        std::cin >> pat;
        std::cout << "what text you would like to search? ";
        std::string txt = "xyzzyfo";
        std::cin >> txt;

        const std::int64_t offset = search(pat, txt);
        if (offset == static_cast<std::int64_t>(txt.size())) {
            std::cout << "** No match found: could not find pattern " << pat << " in text " << txt
                      << std::endl;
        } else {
            std::cout << "Text    = " << txt << std::endl;
            std::cout << "FOUND     ";
            writeSpaces(std::cout, offset);
            std::cout << pat << std::endl;
        }

        // Once a read has found no word every later one would too: the query
        // just made was the last. Output that fails ends the program as well.
        if (std::cin.fail() || !std::cout)
            break;
    }
    // A read error shows as badbit where the library reads the descriptor
    // itself (libstdc++), and in the C stream where it reads through stdio
    // (libc++, the Microsoft library).
    const bool readFailed = std::cin.bad() || std::ferror(stdin) != 0;
    return readFailed || !std::cout ? 1 : 0;
}
