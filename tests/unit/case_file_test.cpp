// SPDX-License-Identifier: MIT
// The cases file reader: escapes, the line that stands for the query on the
// presets, and every fault reported with its place.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_file.h"

namespace {

// The file name passed here is the prefix that the expected messages carry.
CaseFile read(const std::string &text)
{
    std::istringstream in(text);
    return readCases(in, "cases.txt");
}

// A case whose input and expected output are one line each.
std::string oneCase(const std::string &input, const std::string &output)
{
    return "case: c\nstdin:\n" + input + "\nstdout:\n" + output + "\nstatus: 0\n";
}

TEST(CaseFile, ReadsACaseWithItsEscapes)
{
    const CaseFile file = read("# comment\n\ncase: Two words, found!\nargs: -x  y\nstdin:\n"
                               "a\\sb\\t\\\\\\x00\\xfF\n"
                               "\\*3{ab\\*2{c}}\\\n"
                               "stdout:\nend\\r\\n\\\nstatus: 3\n");
    // The assertions stop the test here on a failure, so that cases[0] is not read from an empty
    // vector.
    ASSERT_EQ(file.errors, std::vector<std::string>{});
    ASSERT_EQ(file.cases.size(), 1U);
    const ProgramCase &c = file.cases[0];
    EXPECT_EQ(c.name, "Two_words_found");
    EXPECT_EQ(c.line, 3);
    EXPECT_EQ(c.args, (std::vector<std::string>{"-x", "y"}));
    // The length is given because the string holds a zero byte, at which a plain literal would be
    // cut off: 8 bytes up to and including the newline, then 12 from the nested repeat, make 20.
    EXPECT_EQ(c.input, std::string("a b\t\\\0\xff\nabccabccabcc", 20));
    // The newline comes from the \n escape alone; the backslash at the line's end keeps a second
    // one from being added.
    EXPECT_EQ(c.output, "end\r\n");
    EXPECT_EQ(c.status, 3);
}

// In the output, and only there, one line stands for the query that the
// program makes on its presets once the input has run out.
TEST(CaseFile, ThenLineStandsForTheQueryOnThePresets)
{
    // The same line stands in both blocks: the input must keep it as text with its newline, while
    // the output must replace it with the query.
    const CaseFile file = read("case: c\nstdin:\nthen: the query on the presets\n"
                               "stdout:\nend\nthen: the query on the presets\nstatus: 0\n");
    ASSERT_EQ(file.errors, std::vector<std::string>{});
    ASSERT_EQ(file.cases.size(), 1U);
    EXPECT_EQ(file.cases[0].input, "then: the query on the presets\n");
    // The text is spelled out instead of taken from presetQuery, so an accidental change to that
    // constant fails here.
    EXPECT_EQ(file.cases[0].output, "end\n"
                                    "\n"
                                    "what pattern are you searching for? what text you would like to search? "
                                    "only matched 0 characters... try again\n"
                                    "only matched 0 characters... try again\n"
                                    "only matched 0 characters... try again\n"
                                    "only matched 0 characters... try again\n"
                                    "only matched 0 characters... try again\n"
                                    "search(): performed 5 compares.\n"
                                    "** No match found: could not find pattern foo in text xyzzyfo\n");
}

// name also becomes the last part of the test's name, so it must be unique in the table and hold
// only characters that GoogleTest accepts there.
struct FaultCase {
    const char *name;
    std::string text;
    std::string error; // the one message expected
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// FaultCase.
void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaseFileFault : public testing::TestWithParam<FaultCase> {};

TEST_P(CaseFileFault, IsReportedWithItsLineAndLeavesTheCaseOut)
{
    const CaseFile file = read(GetParam().text);
    EXPECT_EQ(file.errors, std::vector<std::string>{GetParam().error});
    EXPECT_TRUE(file.cases.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CaseFileFault, testing::Values(
    FaultCase{"UnknownEscape",     oneCase("a\\q", "b"),   "cases.txt:3: unknown escape \\q in: a\\q"},
    FaultCase{"HexWithoutDigits",  oneCase("\\xZZ", "b"),  "cases.txt:3: \\x needs two hex digits in: \\xZZ"},
    FaultCase{"HexWithOneDigit",   oneCase("a", "\\x4g"),  "cases.txt:5: \\x needs two hex digits in: \\x4g"},
    FaultCase{"HexAtLineEnd",      oneCase("\\x4", "b"),   "cases.txt:3: \\x needs two hex digits in: \\x4"},
    FaultCase{"RepeatNoCount",     oneCase("\\*{a}", "b"), "cases.txt:3: \\* needs a count of one to nine digits in: \\*{a}"},
    FaultCase{"RepeatNoBrace",     oneCase("\\*3a", "b"),  "cases.txt:3: \\*N needs its bytes in braces: \\*N{...} in: \\*3a"},
    FaultCase{"RepeatNotClosed",   oneCase("\\*3{a", "b"), "cases.txt:3: \\*N{ is not closed by } in: \\*3{a"},
    FaultCase{"UnknownThen",       "case: c\nstdin:\nstdout:\nthen: more\nstatus: 0\n",
                                   "cases.txt:4: the one then: line is \"then: the query on the presets\" in: then: more"},
    FaultCase{"BadStatus",         "case: c\nstdin:\nstdout:\nstatus: x\n",
                                   "cases.txt:4: the status must be a number from 0 to 255 in: status: x"},
    FaultCase{"NoStatus",          "case: c\nstdin:\nstdout:\nx\n",
                                   "cases.txt:1: the case has no status line in: case: c"},
    FaultCase{"StrayLine",         "oops\n\n# more\noops again\n",
                                   "cases.txt:1: expected case: in: oops"},
    FaultCase{"NoStdin",           "case: c\nstdout:\nstatus: 0\n",
                                   "cases.txt:2: expected args: or stdin: in: stdout:"},
    FaultCase{"Nameless",          "case: --\nstdin:\nstdout:\nstatus: 0\n",
                                   "cases.txt:1: a case needs a name of letters or digits in: case: --"}),
    [](const testing::TestParamInfo<FaultCase> &param) { return std::string(param.param.name); });
// clang-format on

TEST(CaseFile, ANameUsedTwiceIsAFault)
{
    const CaseFile file = read(oneCase("a", "b") + "\ncase: c!\nstdin:\nstdout:\nstatus: 0\n");
    EXPECT_EQ(file.errors,
        std::vector<std::string>{"cases.txt:8: the name c is taken by the case at line 1 in: case: c!"});
    // Only the later case is dropped; the one that had the name first is kept.
    EXPECT_EQ(file.cases.size(), 1U);
}

TEST(CaseFile, AFileThatCannotBeReadIsAFault)
{
    const CaseFile file = loadCases("/nonexistent/program_cases.txt");
    ASSERT_EQ(file.errors.size(), 1U);
    // Only the start of the message is compared, which shows that the directory was cut from the
    // name; the full path follows later in the message.
    EXPECT_EQ(file.errors[0].rfind("program_cases.txt: cannot be read", 0), 0U) << file.errors[0];
}

} // namespace
