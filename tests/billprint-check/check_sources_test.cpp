// SPDX-License-Identifier: Apache-2.0
// billprint-check takes its jobs as billprint-batch does: job files, folders
// (their *.job files), and lists of paths one a line (--from LIST, --from -
// and - for standard input), so a whole run's jobs are checked without
// naming each one on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/command_output.h"

namespace billprint::testing {
namespace {

struct SourceCase {
  const char* name;
  // "{jobs}" stands for the job folder, "{list}" for the list of its jobs;
  // stdinList: the list is standard input.
  std::vector<std::string> args;
  bool stdinList;
};

class CheckJobSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(CheckJobSources, ChecksEveryJobNamed) {
  TempFolder jobs;
  TempFolder lists;
  std::vector<std::string> paths = GoodJobs(jobs, 3);
  WriteFile(jobs.File("kind-3.job"), "3\r\n0\r\n\r\n\r\n\"1\",\"v\"\r\n");
  WriteFile(jobs.File("notes.txt"), "not a job");  // a folder stands for its *.job files
  paths.push_back(jobs.File("kind-3.job"));
  std::string list;
  for (const std::string& path : paths) list += path + "\n\n";  // empty lines are skipped
  WriteFile(lists.File("list"), list);

  std::vector<std::string> args = {"--json"};
  for (std::string arg : GetParam().args) {
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"{jobs}", jobs.Path()},
                                      {"{list}", lists.File("list")}}) {
      if (const auto at = arg.find(name); at != std::string::npos)
        arg.replace(at, name.size(), value);
    }
    args.push_back(arg);
  }
  std::vector<std::string> shellArgs = {"-c", "list=$1; shift; exec \"$@\" < \"$list\"", "sh",
                                        GetParam().stdinList ? lists.File("list") : "/dev/null",
                                        kCheck};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  const CommandResult run = RunCommand("/bin/sh", shellArgs);
  EXPECT_EQ(run.status, 1) << run.err;
  const auto report = ReportByJob(run.out);
  ASSERT_EQ(report.size(), 4u) << run.out << run.err;
  for (const char* name : {"acct-0001.job", "acct-0002.job", "acct-0003.job"}) {
    EXPECT_TRUE(Has(report.at(name), R"("clean": true)")) << report.at(name);
  }
  EXPECT_TRUE(Has(report.at("kind-3.job"), R"("clean": false)")) << report.at("kind-3.job");
}

INSTANTIATE_TEST_SUITE_P(Sources, CheckJobSources,
                         ::testing::Values(SourceCase{"Folder", {"{jobs}"}, false},
                                           SourceCase{"ListFile", {"--from", "{list}"}, false},
                                           SourceCase{"ListFileJoined", {"--from={list}"}, false},
                                           SourceCase{"FromStandardInput", {"--from", "-"}, true},
                                           SourceCase{"DashForStandardInput", {"-"}, true}),
                         [](const ::testing::TestParamInfo<SourceCase>& param) {
                           return std::string(param.param.name);
                         });

// A folder's jobs are reported by name, whatever order the folder keeps them
// in (written here in an order that sorts differently).
TEST(CheckJobSources, AFoldersJobsComeInTheOrderOfTheirNames) {
  TempFolder jobs;
  const std::vector<std::string> names = {"m.job", "b.job", "z.job", "a.job", "k10.job", "k09.job"};
  for (const std::string& name : names) WriteFile(jobs.File(name), "3\r\n");
  const CommandResult run = RunCommand(kCheck, {"--json", jobs.Path()});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<std::string> reported;
  for (std::size_t at = 0; (at = run.out.find(R"("job": ")", at)) != std::string::npos;) {
    at += 8;
    reported.push_back(
        std::filesystem::path(run.out.substr(at, run.out.find('"', at) - at)).filename());
  }
  EXPECT_EQ(reported,
            (std::vector<std::string>{"a.job", "b.job", "k09.job", "k10.job", "m.job", "z.job"}))
      << run.out;
}

TEST(CheckJobSources, ARunTooLongForACommandLineIsCheckedFromAList) {
  TempFolder jobs;
  const std::string job = GoodJobs(jobs, 1).front();
  std::string list;
  for (int i = 0; i < 3000; ++i) list += job + "\n";
  WriteFile(jobs.File("list"), list);
  const CommandResult run = RunCommand(kCheck, {"--from", jobs.File("list")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "3000 jobs checked: 3000 clean, 0 with problems")) << run.out;
}

TEST(CheckJobSources, AListThatCannotBeOpenedIsAProblem) {
  TempFolder jobs;
  const std::string job = GoodJobs(jobs, 1).front();
  const CommandResult run = RunCommand(kCheck, {"--from", jobs.File("missing-list"), job});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Has(
      run.out, "Cannot open job list " + jobs.File("missing-list") + ": No such file or directory"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "2 jobs checked: 1 clean, 1 with problems")) << run.out;
}

}  // namespace
}  // namespace billprint::testing
