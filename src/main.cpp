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
#include <iostream>
#include <string>

#include "search.h"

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
    return std::cin.bad() || !std::cout ? 1 : 0;
}
