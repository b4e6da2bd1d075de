// SPDX-License-Identifier: MIT
#include "case_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "program_text.h"

namespace {

// The output line that stands for the query on the presets.
const std::string presetLine = "then: the query on the presets";

bool startsWith(const std::string &s, const std::string &prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool isHex(char c)
{
    // The cast is needed because the cctype functions are undefined for negative values, which a
    // byte above 0x7f gives where char is signed.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Decodes the escapes of line from pos into out; inside a repeat it stops
// after the '}' that closes it. Clears newline when the line ends in a lone
// backslash. Returns what is wrong, or nothing.
std::string decode(const std::string &line, std::size_t &pos, std::string &out, bool inRepeat, bool &newline)
{
    while (pos < line.size()) {
        const char c = line[pos++];
        // Outside a repeat a '}' is an ordinary byte; inside one, a literal brace has to be
        // written \x7d.
        if (inRepeat && c == '}')
            return {};
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos == line.size()) {
            // This break leaves the loop for the "not closed" message below, so a repeat does not
            // clear newline.
            if (inRepeat)
                break;
            newline = false;
            return {};
        }
        const char e = line[pos++];
        switch (e) {
        case 's': out += ' '; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '\\': out += '\\'; break;
        case 'x':
            if (line.size() - pos < 2 || !isHex(line[pos]) || !isHex(line[pos + 1]))
                return "\\x needs two hex digits";
            out += static_cast<char>(std::stoi(line.substr(pos, 2), nullptr, 16));
            pos += 2;
            break;
        case '*': {
            std::size_t digits = 0;
            while (pos + digits < line.size() && isDigit(line[pos + digits]))
                ++digits;
            // Nine digits at most keep the count within a 32-bit long, so stol cannot throw.
            if (digits == 0 || digits > 9)
                return "\\* needs a count of one to nine digits";
            const long count = std::stol(line.substr(pos, digits));
            pos += digits;
            if (pos == line.size() || line[pos] != '{')
                return "\\*N needs its bytes in braces: \\*N{...}";
            ++pos;
            std::string once;
            bool ignored = true;
            // The recursive call shares pos, so on success it stands just past the matching '}'.
            // For \*3{ab\*2{c}} the inner repeat gives "cc", once becomes "abcc", and out gains
            // "abccabccabcc". A count of 0 adds nothing, yet its bytes are still checked for bad
            // escapes.
            if (std::string error = decode(line, pos, once, true, ignored); !error.empty())
                return error;
            for (long k = 0; k < count; ++k)
                out += once;
            break;
        }
        default: return std::string("unknown escape \\") + e;
        }
    }
    if (inRepeat)
        return "\\*N{ is not closed by }";
    return {};
}

// A test name from a case's description: letters and digits, with one
// underscore for every run of anything else.
std::string testName(const std::string &description)
{
    std::string name;
    for (const char ch : description) {
        // Separators before the first letter or digit are dropped, and an underscore left at the
        // end is removed below: "Two words, found!" becomes "Two_words_found". A description
        // without letters or digits gives an empty name, which readCases reports.
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0)
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    if (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

} // namespace

void PrintTo(const ProgramCase &c, std::ostream *os)
{
    *os << c.name;
}

CaseFile readCases(std::istream &in, const std::string &fileName)
{
    CaseFile file;
    // skipping: after a fault in the layout, up to the next case
    enum { outside, header, input, output, skipping } block = outside;
    ProgramCase current;
    bool faulty = false;
    std::map<std::string, int> seen; // name -> line of the case that has it
    // A fault only marks the case; the block stays as it is, so later lines are still read and can
    // add faults of their own. The case is dropped at its status line.
    const auto reportFault = [&](int number, const std::string &what, const std::string &line) {
        file.errors.push_back(fileName + ":" + std::to_string(number) + ": " + what + " in: " + line);
        faulty = true;
    };
    const auto append = [&](int number, const std::string &line, std::string &to) {
        std::size_t pos = 0;
        bool newline = true;
        std::string bytes;
        if (const std::string error = decode(line, pos, bytes, false, newline); !error.empty()) {
            reportFault(number, error, line);
            return;
        }
        to += bytes;
        if (newline)
            to += '\n';
    };

    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // This counts only outside the input and output blocks; in those, an empty line or one
        // that begins with '#' is data.
        const bool blank = line.empty() || line[0] == '#';
        // The raw line is compared, before any decoding, so data that reads "stdout:" can be given
        // as stdout\x3a. Any other line, even one that begins with "case: ", goes into the input.
        if (block == input) {
            if (line == "stdout:")
                block = output;
            else
                append(number, line, current.input);
        } else if (block == output) {
            if (line == presetLine) {
                current.output += presetQuery;
                continue;
            }
            if (startsWith(line, "then: ")) {
                reportFault(number, "the one then: line is \"" + presetLine + "\"", line);
                continue;
            }
            if (!startsWith(line, "status: ")) {
                append(number, line, current.output);
                continue;
            }
            const std::string value = line.substr(8);
            // The length is tested before stoi, which therefore sees three digits at most and
            // cannot overflow: 255 passes, 256 and 1000 do not.
            if (value.empty() || value.size() > 3 || !std::all_of(value.begin(), value.end(), isDigit) ||
                std::stoi(value) > 255)
                reportFault(number, "the status must be a number from 0 to 255", line);
            else
                current.status = std::stoi(value);
            if (!faulty)
                file.cases.push_back(current);
            block = outside;
        } else if (block == header && startsWith(line, "args: ")) {
            // Words are split at whitespace and not decoded, so an argument cannot hold a blank; a
            // second args: line adds to the first.
            std::istringstream words(line.substr(6));
            for (std::string w; words >> w;)
                current.args.push_back(w);
        } else if (block == header && line == "stdin:") {
            block = input;
        } else if ((block == outside || block == skipping) && startsWith(line, "case: ")) {
            current = ProgramCase{testName(line.substr(6)), number, {}, {}, {}, 0};
            faulty = false;
            block = header;
            if (current.name.empty()) {
                reportFault(number, "a case needs a name of letters or digits", line);
            } else if (const auto [taken, isNew] = seen.emplace(current.name, number); !isNew) {
                // emplace leaves an existing entry alone, so taken gives the line of the first
                // case with this name, even if that case was itself dropped.
                reportFault(number,
                    "the name " + current.name + " is taken by the case at line " +
                        std::to_string(taken->second),
                    line);
            }
        } else if (!blank && block != skipping) {
            reportFault(number, block == header ? "expected args: or stdin:" : "expected case:", line);
            // One message covers a whole stretch of stray lines, since nothing more is reported
            // until the next "case: " line.
            block = skipping;
        }
    }
    if (block != outside && block != skipping)
        reportFault(current.line, "the case has no status line", "case: " + current.name);
    return file;
}

CaseFile loadCases(const std::string &path)
{
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
    // path.
    const std::string fileName = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(path);
    if (!in)
        return {{}, {fileName + ": cannot be read at " + path}};
    return readCases(in, fileName);
}
