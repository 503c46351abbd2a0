// SPDX-License-Identifier: Apache-2.0
// Both programs on a nearly full disk: a small tmpfs (8 KiB up) holds the
// temporary folder, the home folder and the job file of billprint, and the
// outputs of billprint-render. Every run either fails clearly (a status
// below 128, one error line) with nothing written or printed and the job
// file kept, or succeeds with a complete PDF. A short write followed by a
// full disk must never pass for success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/hostile/fault_env.h"
#include "tests/hostile/pdf_check.h"
#include "tests/support/child_process.h"

namespace billprint::hostile {

using billprint::testing::CanRunAsNobody;
using billprint::testing::ProgramResult;
using billprint::testing::ProgramRun;
using billprint::testing::RunProgram;
namespace {

namespace fs = std::filesystem;

constexpr int kTrades = 60;  // three pages; the PDF is some 55 KB
constexpr int kPages = 3;

void WriteJob(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), 0644);
}

class FullDisk : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    disk_ = std::make_unique<SmallDisk>(folder_ / "disk", GetParam() * 1024LL);
    if (!disk_->Mounted()) GTEST_SKIP() << "needs root and mount rights for a tmpfs of its own";
  }

  ScratchFolder folder_{"full-disk"};
  std::unique_ptr<SmallDisk> disk_;
};

TEST_P(FullDisk, BillprintPrintsTheWholeStatementOrFailsPrintingNothing) {
  FaultPrintServer server(folder_ / "cups");
  ASSERT_TRUE(server.Start()) << "the private print server did not start";
  const std::string job = *disk_ / "job.txt";
  WriteJob(job, StatementJob(kTrades));
  ASSERT_TRUE(fs::exists(job)) << "even the job file does not fit";

  ProgramRun run;
  run.program = BILLPRINT_PROGRAM;
  run.args = {job};
  run.environment = HeadlessEnvironment(server.Socket(), disk_->Path());
  run.environment["TMPDIR"] = disk_->Path();
  const ProgramResult result = RunProgram(run);

  ASSERT_FALSE(result.timedOut);
  if (result.status == 0) {
    EXPECT_FALSE(fs::exists(job));
    ASSERT_TRUE(server.WaitForCompletedJobs(1));
    EXPECT_EQ(PdfProblem(server.PrintedPdf(), kPages), "") << result.standardError;
  } else {
    EXPECT_LT(result.status, 128) << "ended by a signal: " << result.standardError;
    EXPECT_EQ(result.standardError.rfind("billprint: ", 0), 0u) << result.standardError;
    EXPECT_TRUE(fs::exists(job));
    EXPECT_EQ(server.CompletedJobs(), 0);
    EXPECT_FALSE(fs::exists(server.PrintedPdf()));
  }
}

TEST_P(FullDisk, RenderWritesWholeFilesOrFailsWritingNothing) {
  const std::string job = folder_ / "job.txt";
  WriteJob(job, StatementJob(kTrades));
  fs::create_directories(folder_ / "home");
  ProgramRun run;
  run.program = BILLPRINT_RENDER_PROGRAM;
  run.args = {"--date", "20241127",          "--pdf", *disk_ / "out.pdf",
              "--json", *disk_ / "out.json", job};
  run.environment = HeadlessEnvironment(folder_ / "no-cups.sock", folder_ / "home");
  const ProgramResult result = RunProgram(run);

  ASSERT_FALSE(result.timedOut);
  if (result.status == 0) {
    EXPECT_EQ(PdfProblem(*disk_ / "out.pdf", kPages), "");
    std::ifstream json(*disk_ / "out.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(json)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("{\"title\"", 0), 0u);
    EXPECT_EQ(text.find_last_not_of("\n"), text.rfind('}'));
  } else {
    EXPECT_EQ(result.status, 1) << result.standardError;
    EXPECT_NE(result.standardError.find("No space left on device"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(FolderEntries(disk_->Path()), std::vector<std::string>{})
        << "a failed run leaves nothing";
  }
  EXPECT_TRUE(fs::exists(job));
}

INSTANTIATE_TEST_SUITE_P(
    KiB, FullDisk, ::testing::Values(8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 96, 128, 256, 1024),
    [](const ::testing::TestParamInfo<int>& row) { return std::to_string(row.param) + "KiB"; });

}  // namespace
}  // namespace billprint::hostile
