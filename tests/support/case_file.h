// SPDX-License-Identifier: MIT
// Reads the black-box cases file: each case gives the program's arguments,
// its standard input, and the standard output and exit status expected.
#ifndef BRUTE_SEARCH_CASE_FILE_H
#define BRUTE_SEARCH_CASE_FILE_H

#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct ProgramCase {
    std::string name; // a test name: letters, digits and single underscores
    int line = 0;     // where the case starts in its file
    std::vector<std::string> args;
    std::string input;
    std::string output;
    int status = 0;
};

// Names a case in GoogleTest's messages, rather than dumping its bytes.
void PrintTo(const ProgramCase &c, std::ostream *os);

// What a cases file holds: the well-formed cases, and one message for every
// fault, each beginning "FILE:LINE: ". A case with a fault is left out.
struct CaseFile {
    std::vector<ProgramCase> cases;
    std::vector<std::string> errors;
};

CaseFile readCases(std::istream &in, const std::string &fileName);

// Reads the file at path; a file that cannot be opened is one error.
CaseFile loadCases(const std::string &path);

#endif
