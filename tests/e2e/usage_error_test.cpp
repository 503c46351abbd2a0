// SPDX-License-Identifier: Apache-2.0
// A command line that a program cannot use: each of the four programs says
// so in exactly one line on standard error, "PROGRAM: WHY; see --help", and
// ends with status 2, having written nothing on standard output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace billprint::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kExample = BILLPRINT_EXAMPLE_JOB;

struct UsageCase {
  const char* program;  // path of the program
  const char* name;     // how it names itself
  std::vector<std::string> args;
  std::string why;  // part of the message
};

void PrintTo(const UsageCase& c, std::ostream* out) {
  *out << c.name;
  for (const std::string& arg : c.args) *out << " '" << arg << "'";
}

std::vector<UsageCase> Cases() {
  const char* billprint = BILLPRINT_PROGRAM;
  const char* render = BILLPRINT_RENDER;
  const char* batch = BILLPRINT_BATCH;
  const char* check = BILLPRINT_CHECK;
  return {
      {billprint, "billprint", {"--alignment-page", "extra"}, "--alignment-page takes no further"},
      {billprint, "billprint", {"--frobnicate", kExample}, "unknown option --frobnicate"},
      {billprint, "billprint", {"--alignment-page", "--help"}, "takes no further arguments"},
      {render, "billprint-render", {}, "no job file given"},
      {render, "billprint-render", {"--frobnicate", kExample}, "unknown option --frobnicate"},
      {render, "billprint-render", {"--json", "-", "--dpi"}, "--dpi needs a value"},
      {render, "billprint-render", {"--json", "-", "--date", "2026\n0101", kExample}, "\\x0A"},
      {render, "billprint-render", {"--json", "-", kExample, kExample}, "more than one job file"},
      {batch, "billprint-batch", {"--out", "/tmp", "--foo", kExample}, "unknown option --foo"},
      {batch, "billprint-batch", {kExample}, "no output folder given"},
      {batch, "billprint-batch", {"--out", "/tmp", "--jobs", "0", kExample}, "--jobs takes"},
      {batch, "billprint-batch", {"--out", "/tmp", "--shard", "4/4", kExample}, "--shard I"},
      {batch, "billprint-batch", {"--out", "/tmp", "--quote", "\r\n", kExample}, "--quote takes"},
      {check, "billprint-check", {}, "no job file given"},
      {check, "billprint-check", {"--frobnicate", kExample}, "unknown option --frobnicate"},
      {check, "billprint-check", {"--quote", "", kExample}, "--quote takes one character"},
      {check, "billprint-check", {"--json=yes", kExample}, "unknown option --json"},
      {check, "billprint-check", {"--from"}, "--from needs a value"},
      {check, "billprint-check", {"--from", "", kExample}, "--from takes a file name"},
  };
}

class ProgramUsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ProgramUsageError, IsOneLineThatPointsToHelpWithStatusTwo) {
  const UsageCase& c = GetParam();
  ProgramRun run;
  run.program = c.program;
  run.args = c.args;
  run.environment = HeadlessEnvironment("/nonexistent/cups.sock", "/nonexistent");
  run.timeLimitSeconds = 60;
  const ProgramResult result = RunProgram(run);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 2) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  const std::string& err = result.standardError;
  EXPECT_THAT(err, StartsWith(std::string(c.name) + ": ")) << err;
  EXPECT_THAT(err, HasSubstr(c.why));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  const std::string end = "; see --help\n";
  EXPECT_TRUE(err.size() > end.size() && err.compare(err.size() - end.size(), end.size(), end) == 0)
      << err;
}

// Named by program and case number: billprint_render_2.
INSTANTIATE_TEST_SUITE_P(FourPrograms, ProgramUsageError, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<UsageCase>& test) {
                           std::string name = test.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name + "_" + std::to_string(test.index);
                         });

}  // namespace
}  // namespace billprint::testing
