// SPDX-License-Identifier: Apache-2.0
// billprint-batch names each failed job on standard error as it fails, with
// or without a report: "billprint-batch: <job>: <reason>".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/command_output.h"

namespace billprint::testing {
namespace {

// A job whose transaction record has 41 fields: the layout has 40 columns.
std::string TooManyFieldsJob() {
  std::string holding = "\"1\"";
  for (int i = 2; i <= 40; ++i) holding += ",\"v\"";
  std::string trade = "\"2\"";
  for (int i = 2; i <= 41; ++i) trade += ",\"v\"";
  return "1\r\n0\r\n\r\n\r\n" + holding + "\r\n" + trade + "\r\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int CountLinesStarting(const std::string& text, const std::string& start) {
  int count = 0;
  for (const std::string& line : Lines(text)) count += line.rfind(start, 0) == 0 ? 1 : 0;
  return count;
}

struct ReportCase {
  const char* name;
  std::vector<std::string> reportArgs;  // "{report}" stands for a file in the output folder
};

class BatchFailureLines : public ::testing::TestWithParam<ReportCase> {};

TEST_P(BatchFailureLines, NameEachFailedJobAndItsReason) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 3);
  WriteFile(jobs.File("fields-41.job"), TooManyFieldsJob());
  WriteFile(jobs.File("kind-3.job"), "3\r\n0\r\n\r\n\r\n\"1\",\"v\"\r\n");
  std::vector<std::string> args = {"--out", out.Path(), "--jobs", "2", "--date", "20261215"};
  for (const std::string& arg : GetParam().reportArgs) {
    args.push_back(arg == "{report}" ? out.File("run.jsonl") : arg);
  }
  args.push_back(jobs.Path());
  args.push_back(jobs.File("missing.job"));

  const CommandResult run = RunCommand(kBatch, args);
  EXPECT_EQ(run.status, 3) << run.err;
  const std::string fields41 = "billprint-batch: " + jobs.File("fields-41.job") + ": ";
  const std::string missing = "billprint-batch: " + jobs.File("missing.job") + ": ";
  EXPECT_EQ(CountLinesStarting(run.err, fields41), 1) << run.err;
  EXPECT_EQ(CountLinesStarting(run.err, missing), 1) << run.err;
  // Led by the line and the record as billprint-check names them.
  EXPECT_TRUE(Has(run.err, fields41 +
                               "line 5: holding record has 41 fields, more than 40 (mdtTemp2: "
                               "Field 'c_col41' not found)\n"))
      << run.err;
  EXPECT_TRUE(Has(run.err, missing + "Cannot open file " + jobs.File("missing.job") +
                               ": No such file or directory"))
      << run.err;
  // Printed jobs are not named; a job naming no layout is no failure of the
  // run, but it is named with its reason as a failed one is.
  EXPECT_FALSE(Has(run.err, "acct-0001.job:")) << run.err;
  const std::string kind3 = "billprint-batch: " + jobs.File("kind-3.job") + ": ";
  EXPECT_EQ(CountLinesStarting(run.err, kind3), 1) << run.err;
  EXPECT_TRUE(Has(run.err, kind3 + R"(line 0 names no layout ("0", "1" or "2")
)")) << run.err;
  // The failure lines come before the summary, which stays the last line.
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Has(lines.back(), "6 jobs: 3 printed, 0 skipped, 2 failed, 1 no layout")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Reports, BatchFailureLines,
                         ::testing::Values(ReportCase{"NoReport", {}},
                                           ReportCase{"ReportFile", {"--report", "{report}"}},
                                           ReportCase{"ReportOnStandardOutput", {"--report", "-"}}),
                         [](const ::testing::TestParamInfo<ReportCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace billprint::testing
