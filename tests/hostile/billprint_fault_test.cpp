// SPDX-License-Identifier: Apache-2.0
// Faults around the real billprint program, run headless: the print server
// refusing the job or going away while the statement is being printed, a job
// file that cannot be deleted, and job paths that are no file. A failure must
// say so (standard error, non-zero exit), keep the job file and print
// nothing; a job file that cannot be deleted must not stop the program from
// ending normally.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/hostile/fault_env.h"
#include "tests/hostile/job_texts.h"
#include "tests/support/child_process.h"

namespace billprint::hostile {

using billprint::testing::CanRunAsNobody;
using billprint::testing::ProgramResult;
using billprint::testing::ProgramRun;
using billprint::testing::RunProgram;
namespace {

namespace fs = std::filesystem;

class BillprintFault : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start()) << "the private print server did not start";
    fs::create_directories(folder_ / "home");
    fs::permissions(folder_ / "home", fs::perms::all);
  }

  void WriteJob(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  }

  ProgramResult Billprint(const std::vector<std::string>& args, bool asNobody = false) {
    ProgramRun run;
    run.program = BILLPRINT_PROGRAM;
    run.args = args;
    run.environment = HeadlessEnvironment(server_.Socket(), folder_ / "home");
    if (!temporaryFolder_.empty()) run.environment["TMPDIR"] = temporaryFolder_;
    run.asNobody = asNobody;
    run.started = started_;
    run.timeLimitSeconds = 240;
    return RunProgram(run);
  }

  static bool FailedCleanly(const ProgramResult& result) {
    return !result.timedOut && result.status > 0 && result.status < 128;
  }

  ScratchFolder folder_{"faults"};
  std::string temporaryFolder_;  // TMPDIR of the runs when set
  std::function<void(pid_t)> started_;  // ProgramRun::started of the runs
  FaultPrintServer server_{folder_ / "cups"};
};

TEST_F(BillprintFault, PrintsWhenNothingIsWrong) {
  const std::string job = folder_ / "job.txt";
  WriteJob(job, StatementJob(5));
  const ProgramResult result = Billprint({job});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_FALSE(fs::exists(job));
}

TEST_F(BillprintFault, ServerRefusingTheJobIsAnErrorAndKeepsTheJobFile) {
  ASSERT_TRUE(server_.RejectJobs());
  const std::string job = folder_ / "job.txt";
  WriteJob(job, StatementJob(5));
  const ProgramResult result = Billprint({job});
  EXPECT_TRUE(FailedCleanly(result)) << "status " << result.status << ": " << result.standardError;
  EXPECT_NE(result.standardError.find("pdffile"), std::string::npos) << result.standardError;
  EXPECT_TRUE(fs::exists(job));
  EXPECT_EQ(server_.CompletedJobs(), 0);
}

TEST_F(BillprintFault, ServerStoppingWhileTheStatementIsPrintedIsAnErrorAndKeepsTheJobFile) {
  const std::string job = folder_ / "job.txt";
  // Long enough (thousands of pages) that the statement is still being
  // drawn when the server goes, soon after the start: the printer has been
  // chosen by then, and the job cannot be handed over.
  WriteJob(job, StatementJob(80000));
  std::thread stopper;
  started_ = [this, &stopper](pid_t) {
    stopper = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      server_.Stop();
    });
  };
  const ProgramResult result = Billprint({job});
  stopper.join();
  EXPECT_TRUE(FailedCleanly(result)) << "status " << result.status << ": " << result.standardError;
  // Mostly the printer has been chosen by then and the error is about
  // sending the job to it; a program slow to start (a sanitizer build on a
  // busy machine) meets the stopped server while choosing it. Either way the
  // job fails cleanly and is kept.
  const bool sending = result.standardError.find("pdffile") != std::string::npos;
  const bool choosing =
      result.standardError.find("Cannot reach the print server") != std::string::npos;
  EXPECT_TRUE(sending || choosing) << result.standardError;
  EXPECT_TRUE(fs::exists(job));
  EXPECT_FALSE(fs::exists(server_.PrintedPdf()));
}

TEST_F(BillprintFault, JobFileInAReadOnlyFolderStaysAndTheProgramEndsNormally) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root to run the program as another user";
  const std::string readOnly = folder_ / "read-only";
  fs::create_directory(readOnly);
  for (const char* kind : {"3", "1"}) {
    const std::string job = readOnly + "/job-" + kind + ".txt";
    WriteJob(job, std::string(kind) + "\r\n0\r\n\r\n\r\n" + HeaderRecord() + TableRecord('3', 30));
  }
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  for (const char* kind : {"3", "1"}) {
    SCOPED_TRACE(std::string("layout kind ") + kind);
    const std::string job = readOnly + "/job-" + kind + ".txt";
    const ProgramResult result = Billprint({job}, /*asNobody=*/true);
    // A job naming no layout ends with status 3, a printed one with 0.
    EXPECT_EQ(result.status, std::string(kind) == "3" ? 3 : 0) << result.standardError;
    EXPECT_TRUE(fs::exists(job));
  }
}

// The job path with a blank at its end: the trimmed path is the job, printed
// and deleted; the untrimmed path names another file, which is never deleted
// (the program says so on standard error).
TEST_F(BillprintFault, UntrimmedPathNamingAnotherFileIsLeftAlone) {
  const std::string job = folder_ / "job.txt";
  WriteJob(job, StatementJob(5));
  WriteJob(job + " ", "someone else's file");
  const ProgramResult result = Billprint({job + " "});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_FALSE(fs::exists(job));
  ASSERT_TRUE(fs::exists(job + " "));
  std::ifstream other(job + " ", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(other)), std::istreambuf_iterator<char>()),
            "someone else's file");
  EXPECT_NE(result.standardError.find(job + "  was not deleted"), std::string::npos)
      << result.standardError;
}

TEST_F(BillprintFault, JobFileFarLargerThanAnyStatementIsRefusedWithoutReadingIt) {
  const std::string job = folder_ / "job.txt";
  WriteJob(job, StatementJob(5));
  ASSERT_EQ(::truncate(job.c_str(), 1LL << 30), 0);  // sparse: 1 GiB that takes no disk
  const ProgramResult result = Billprint({job});
  EXPECT_TRUE(FailedCleanly(result)) << "status " << result.status << ": " << result.standardError;
  EXPECT_NE(result.standardError.find("Text exceeds memo capacity"), std::string::npos)
      << result.standardError;
  EXPECT_TRUE(fs::exists(job));
  EXPECT_EQ(server_.CompletedJobs(), 0);
}

struct NotAFile {
  const char* name;
  std::function<std::string(const std::string& folder)> make;
};

void PrintTo(const NotAFile& row, std::ostream* out) { *out << row.name; }

class BillprintNotAFile : public BillprintFault, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(BillprintNotAFile, SaysCannotOpenFileAtOnceAndLeavesItAlone) {
  const std::string path = GetParam().make(folder_.Path());
  if (path.empty()) GTEST_SKIP() << "cannot make a device node here";
  const ProgramResult result = Billprint({path});
  EXPECT_FALSE(result.timedOut) << "the program hung on " << path;
  EXPECT_TRUE(FailedCleanly(result)) << "status " << result.status;
  EXPECT_NE(result.standardError.find("Cannot open file " + path), std::string::npos)
      << result.standardError;
  std::error_code error;
  EXPECT_TRUE(fs::exists(fs::symlink_status(path, error)));
}

std::string RowName(const ::testing::TestParamInfo<NotAFile>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Paths, BillprintNotAFile,
    ::testing::Values(
        NotAFile{"directory",
                 [](const std::string& folder) {
                   fs::create_directory(folder + "/job.d");
                   return folder + "/job.d";
                 }},
        NotAFile{"fifo",
                 [](const std::string& folder) {
                   const std::string path = folder + "/job.fifo";
                   return ::mkfifo(path.c_str(), 0666) == 0 ? path : std::string();
                 }},
        // A device node of the test's own (never a system /dev entry).
        NotAFile{"device",
                 [](const std::string& folder) {
                   const std::string path = folder + "/job.zero";
                   return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 ? path
                                                                                    : std::string();
                 }}),
    RowName);

}  // namespace
}  // namespace billprint::hostile
