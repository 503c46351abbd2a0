// SPDX-License-Identifier: Apache-2.0
// billprint-batch's progress line on a terminal: jobs done of the run's
// jobs, statements per second and the time left; the total only where the
// run could count its jobs first.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "programs/billprint-batch/progress_line.h"
#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/child_process.h"

namespace billprint::testing {
namespace {

struct LineCase {
  ProgressCounts counts;
  double seconds;
  std::string line;
};

TEST(BatchProgressLine, ShowsDoneOfTotalRateAndTimeLeft) {
  const std::vector<LineCase> cases = {
      // 880 jobs to come at 40 jobs/s: 22 s.
      {{118, 0, 2, 0, 1000},
       3.0,
       "120/1000 jobs (12%): 118 printed, 0 skipped, 2 failed, 0 no layout; "
       "39.3 statements/s, 22 s left"},
      // Skipped jobs count for the pace, not for the rate of statements.
      {{10, 80, 0, 10, 200},
       5.0,
       "100/200 jobs (50%): 10 printed, 80 skipped, 0 failed, 10 no layout; "
       "2.0 statements/s, 5 s left"},
      {{10, 0, 0, 0, 100000},
       10.0,
       "10/100000 jobs (0%): 10 printed, 0 skipped, 0 failed, 0 no layout; "
       "1.0 statements/s, 27 h 46 min left"},
      {{0, 0, 0, 0, 10},
       0.0,
       "0/10 jobs (0%): 0 printed, 0 skipped, 0 failed, 0 no layout; "
       "0.0 statements/s"},
      // A list that grew after it was counted: never past 100 %.
      {{5, 0, 0, 0, 4},
       1.0,
       "5/5 jobs (100%): 5 printed, 0 skipped, 0 failed, 0 no layout; "
       "5.0 statements/s, 0 s left"},
      // One job is "1/1 job".
      {{1, 0, 0, 0, 1},
       1.0,
       "1/1 job (100%): 1 printed, 0 skipped, 0 failed, 0 no layout; "
       "1.0 statements/s, 0 s left"},
      // Jobs from standard input: no total, no time left.
      {{1, 0, 0, 0, std::nullopt},
       0.5,
       "1 job: 1 printed, 0 skipped, 0 failed, 0 no layout; "
       "2.0 statements/s"},
      {{2, 0, 1, 0, std::nullopt},
       1.0,
       "3 jobs: 2 printed, 0 skipped, 1 failed, 0 no layout; "
       "2.0 statements/s"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(ProgressLine(c.counts, c.seconds), c.line);
}

TEST(BatchProgressLine, DurationsInSecondsMinutesOrHours) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.2, "0 s"},        {59.4, "59 s"},         {59.6, "1 min 00 s"},
      {125, "2 min 05 s"}, {3599.5, "1 h 00 min"}, {7620, "2 h 07 min"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

// Standard error a terminal: script(1) runs the real program on a
// pseudo-terminal and hands back what it wrote there.
CommandResult RunOnTerminal(const std::string& command) {
  return RunCommand("script", {"-qefc", command, "/dev/null"}, {"QT_QPA_PLATFORM=offscreen"});
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(BatchProgressOnTerminal, CountsTheJobsFirstAndShowsTheTimeLeft) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 3);
  const CommandResult run = RunOnTerminal(Quoted(kBatch) + " --jobs 1 --out " + Quoted(out.Path()) +
                                          " " + Quoted(jobs.Path()) + " < /dev/null");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "\r\033[K1/3 jobs (33%): 1 printed, 0 skipped, 0 failed, 0 no layout; "))
      << run.out;
  EXPECT_TRUE(Has(run.out, " statements/s, ")) << run.out;
  EXPECT_TRUE(Has(run.out, " s left")) << run.out;
  EXPECT_TRUE(Has(run.out, "\r\033[Kbillprint-batch: 3 jobs: 3 printed")) << run.out;
}

TEST(BatchProgressOnTerminal, JobsFromStandardInputHaveNoTotal) {
  TempFolder jobs;
  TempFolder out;
  std::string list;
  for (const std::string& job : GoodJobs(jobs, 2)) list += job + "\n";
  WriteFile(jobs.File("list"), list);
  const CommandResult run = RunOnTerminal(Quoted(kBatch) + " --jobs 1 --out " + Quoted(out.Path()) +
                                          " - < " + Quoted(jobs.File("list")));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "\r\033[K1 job: 1 printed, 0 skipped, 0 failed, 0 no layout; "))
      << run.out;
  EXPECT_FALSE(Has(run.out, " left")) << run.out;
  EXPECT_TRUE(Has(run.out, "billprint-batch: 2 jobs: 2 printed")) << run.out;
}

// Without a terminal standard error holds no progress line.
TEST(BatchProgressOnTerminal, NoneWithoutATerminal) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 2);
  const CommandResult run = RunCommand(kBatch, {"--jobs", "1", "--out", out.Path(), jobs.Path()},
                                       {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(run.err, "\r")) << run.err;
  EXPECT_FALSE(Has(run.err, "statements/s, ")) << run.err;
}

}  // namespace
}  // namespace billprint::testing
