// SPDX-License-Identifier: Apache-2.0
// What a run proves it wrote: each statement's SHA-256 and size in its report
// line (as sha256sum reads the file), the job's SHA-256 recorded in the PDF,
// and a resume that makes a statement again when its job has changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/command_output.h"

namespace billprint::testing {
namespace {

struct LineFigures {
  std::string pdf;
  std::string status;
  std::string sha256;
  long long bytes = -1;
  std::string jobSha256;
};

LineFigures FiguresOf(const std::string& line) {
  LineFigures figures;
  std::smatch match;
  if (std::regex_search(line, match, std::regex(R"re("pdf": "([^"]*)")re"))) {
    figures.pdf = match[1];
  }
  if (std::regex_search(line, match, std::regex(R"re("status": "([a-z-]*)")re"))) {
    figures.status = match[1];
  }
  if (std::regex_search(line, match,
                        std::regex(R"re("sha256": "([0-9a-f]{64})", "bytes": ([0-9]+), )re"
                                   R"re("job_sha256": "([0-9a-f]{64})")re"))) {
    figures.sha256 = match[1];
    figures.bytes = std::stoll(match[2]);
    figures.jobSha256 = match[3];
  }
  return figures;
}

// What sha256sum says of a file.
std::string Sha256sum(const std::string& path) {
  const CommandResult result = RunCommand("sha256sum", {path});
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out.substr(0, 64);
}

// A copy of the example whose closing balance differs by a cent.
std::string ChangedExample() {
  std::string text = ReadFile(kExample);
  const std::size_t at = text.find("527420.12");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) text.replace(at, 9, "527420.13");
  return text;
}

// The forms a statement is written in: the job's digest is read back from each.
class ChecksumsByForm : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ChecksumsByForm, ReportLinesTellTheBytesOnDiskAndAChangedJobIsMadeAgain) {
  TempFolder jobs;
  TempFolder out;
  const std::vector<std::string> paths = GoodJobs(jobs, 4);
  std::vector<std::string> args{"--out", out.Path(), "--jobs", "2", "--report", "-"};
  for (const std::string& arg : GetParam()) args.push_back(arg);
  args.push_back(jobs.Path());

  const CommandResult first = RunCommand(kBatch, args);
  ASSERT_EQ(first.status, 0) << first.err;
  std::map<std::string, std::string> lines = ReportByJob(first.out);
  ASSERT_EQ(lines.size(), 4u);
  std::map<std::string, std::string> firstSha;
  for (const auto& [job, line] : lines) {
    const LineFigures figures = FiguresOf(line);
    EXPECT_EQ(figures.status, "printed") << line;
    EXPECT_EQ(figures.sha256, Sha256sum(figures.pdf)) << line;
    EXPECT_EQ(figures.bytes, static_cast<long long>(std::filesystem::file_size(figures.pdf)));
    EXPECT_EQ(figures.jobSha256, Sha256sum(jobs.File(job))) << line;
    firstSha[job] = figures.sha256;
  }

  // The back office corrects one statement and runs again.
  WriteFile(paths[1], ChangedExample());
  const CommandResult second = RunCommand(kBatch, args);
  ASSERT_EQ(second.status, 0) << second.err;
  lines = ReportByJob(second.out);
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& [job, line] : lines) {
    const LineFigures figures = FiguresOf(line);
    const bool changed = job == "acct-0002.job";
    EXPECT_EQ(figures.status, changed ? "replaced" : "skipped") << line;
    EXPECT_EQ(figures.sha256, Sha256sum(figures.pdf)) << line;
    EXPECT_EQ(figures.bytes, static_cast<long long>(std::filesystem::file_size(figures.pdf)));
    EXPECT_EQ(figures.jobSha256, Sha256sum(jobs.File(job))) << line;
    EXPECT_EQ(figures.sha256 != firstSha[job], changed) << line;
  }
  EXPECT_TRUE(Has(second.err, "1 replaced")) << second.err;

  // Nothing changed since: every statement is skipped.
  const CommandResult third = RunCommand(kBatch, args);
  ASSERT_EQ(third.status, 0) << third.err;
  for (const auto& [job, line] : ReportByJob(third.out)) {
    EXPECT_EQ(FiguresOf(line).status, "skipped") << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ChecksumsByForm,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--pdfa"},
                                           std::vector<std::string>{"--password-field", "3"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& form) {
                           return form.param.empty()          ? std::string("Plain")
                                  : form.param[0] == "--pdfa" ? std::string("Archival")
                                                              : std::string("Encrypted");
                         });

// A PDF of an earlier version records no job digest: it is skipped as it
// always was, whatever its job holds now.
TEST(BillprintBatch, PdfRecordingNoJobIsSkippedAsBefore) {
  TempFolder jobs;
  TempFolder out;
  const std::vector<std::string> paths = GoodJobs(jobs, 1);
  const std::string pdf = out.File("acct-0001.pdf");
  ASSERT_EQ(RunCommand(kBatch, {"--out", out.Path(), paths[0]}).status, 0);
  std::string bytes = ReadFile(pdf);
  const std::size_t at = bytes.find("/BillprintJobSHA256/");
  ASSERT_NE(at, std::string::npos);
  // The same length, so the cross-reference table still holds.
  bytes.replace(at, 20, "/BillprintJobXXXXXX/");
  WriteFile(pdf, bytes);
  WriteFile(paths[0], ChangedExample());
  const CommandResult again = RunCommand(kBatch, {"--out", out.Path(), "--report", "-", paths[0]});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(FiguresOf(again.out).status, "skipped") << again.out;
  EXPECT_EQ(ReadFile(pdf), bytes);
}

// billprint-check --verify: every PDF of the report as written (0), then one
// byte changed and one PDF deleted, each named (3).
TEST(BillprintCheck, VerifyNamesEachChangedOrMissingPdf) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 3);
  const std::string report = jobs.File("run.report");
  const CommandResult run =
      RunCommand(kBatch, {"--out", out.Path(), "--report", report, jobs.Path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const CommandResult good = RunCommand(kCheck, {"--verify", report});
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_EQ(good.out, "");

  std::string bytes = ReadFile(out.File("acct-0001.pdf"));
  bytes[bytes.size() / 2] ^= 1;
  WriteFile(out.File("acct-0001.pdf"), bytes);
  std::filesystem::remove(out.File("acct-0003.pdf"));
  const CommandResult bad = RunCommand(kCheck, {"--verify", report});
  EXPECT_EQ(bad.status, 3) << bad.err;
  EXPECT_EQ(bad.out, "changed " + out.File("acct-0001.pdf") + "\nmissing " +
                         out.File("acct-0003.pdf") + "\n");
}

}  // namespace
}  // namespace billprint::testing
