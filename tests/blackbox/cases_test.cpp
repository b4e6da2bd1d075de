// SPDX-License-Identifier: MIT
// The cases of program_cases.txt: each runs the program on its input and
// expects exactly its output, its exit status and an empty standard error.
#include <unistd.h>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "case_file.h"
#include "process.h"

namespace {

const CaseFile &fixture()
{
    static const CaseFile file = loadCases(PROGRAM_CASES_PATH);
    return file;
}

// A fault in the cases file fails here, with its place, rather than stopping
// the listing of the tests or dropping a case unseen.
TEST(CasesFile, IsWellFormed)
{
    for (const std::string &error : fixture().errors)
        ADD_FAILURE() << error;
    EXPECT_FALSE(fixture().cases.empty()) << "no cases in " << PROGRAM_CASES_PATH;
}

class ProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, WritesExactlyTheExpectedBytes)
{
    const ProgramCase &c = GetParam();
    SCOPED_TRACE("program_cases.txt:" + std::to_string(c.line) + ": " + c.name);
    const int in = scratchFile(c.input);
    // The expected output and a margin: a program that writes on is stopped there.
    const Outcome got = run(c.args, in, captured, c.output.size() + captureLimit);
    close(in);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.err, "");
    // Compared as a whole, but not printed whole when it is large.
    if (got.out.size() + c.output.size() < 20000) {
        EXPECT_EQ(got.out, c.output);
    } else {
        EXPECT_TRUE(got.out == c.output)
            << "output of " << got.out.size() << " bytes differs from the " << c.output.size() << " expected";
    }
}

// The harness's own bound: a program that writes past what its test allows
// is stopped there, and the test fails at once, saying so.
TEST(Capture, OutputPastTheLimitStopsTheProgramAndFailsTheTest)
{
    std::string queries;
    for (int k = 0; k < 1000; ++k)
        queries += "zy xyzzy\n";
    const int in = scratchFile(queries);
    try {
        run({}, in, captured, 1000);
        ADD_FAILURE() << "a run that wrote past its limit passed";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("more than 1000 bytes to standard output"), std::string::npos)
            << e.what();
    }
    close(in);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest, testing::ValuesIn(fixture().cases),
    [](const testing::TestParamInfo<ProgramCase> &param) { return param.param.name; });

} // namespace
