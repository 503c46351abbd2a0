// SPDX-License-Identifier: Apache-2.0
// SIGTERM, SIGINT and SIGHUP in the middle of a long statement: each program
// ends with status 128 + the signal's number, billprint keeps its job file
// and prints nothing, and neither leaves a temporary file (which would hold
// the investor's statement) behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/hostile/fault_env.h"
#include "tests/support/child_process.h"

namespace billprint::hostile {

using billprint::testing::CanRunAsNobody;
using billprint::testing::ProgramResult;
using billprint::testing::ProgramRun;
using billprint::testing::RunProgram;
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Files in folder other than Qt's runtime folder.
std::vector<std::string> Leftovers(const std::string& folder) {
  std::vector<std::string> left;
  for (const std::string& name : FolderEntries(folder)) {
    if (name.rfind("runtime-", 0) != 0) left.push_back(name);
  }
  return left;
}

class BillprintSignal : public ::testing::TestWithParam<int> {};

TEST_P(BillprintSignal, EndsWithTheSignalsStatusKeepingTheJobAndNoTemporaryFile) {
  const int signal = GetParam();
  ScratchFolder folder("signal");
  FaultPrintServer server(folder / "cups");
  ASSERT_TRUE(server.Start());
  const std::string job = folder / "job.txt";
  std::ofstream(job, std::ios::binary) << StatementJob(80000);  // some three thousand pages
  const std::string temporary = folder / "tmp";
  fs::create_directory(temporary);

  ProgramRun run;
  run.program = BILLPRINT_PROGRAM;
  run.args = {job};
  run.environment = HeadlessEnvironment(server.Socket(), folder / "tmp");
  run.environment["TMPDIR"] = temporary;
  std::thread sender;
  run.started = [&sender, signal](pid_t pid) {
    sender = std::thread([pid, signal] {
      // Well into the statement: reading, laying out and drawing take longer
      // (a signal during the hand-over that follows must hold as well).
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      ::kill(pid, signal);
    });
  };
  const ProgramResult result = RunProgram(run);
  sender.join();

  EXPECT_EQ(result.status, 128 + signal) << result.standardError;
  EXPECT_TRUE(fs::exists(job));
  EXPECT_EQ(Leftovers(temporary), std::vector<std::string>{});
  // A job half handed over was cancelled: nothing comes out of the queue.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_FALSE(fs::exists(server.PrintedPdf()));
}

INSTANTIATE_TEST_SUITE_P(Signals, BillprintSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return std::string(sigabbrev_np(row.param));
                         });

// Whether process pid holds a file of folder open (an output being written,
// with or without a name).
bool WritesInto(pid_t pid, const std::string& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    const std::string target = fs::read_symlink(entry.path(), unreadable).string();
    if (!unreadable && target.rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// The renderer stopped while its PDF is being written: the file being
// written (a file without a name, or the temporary file beside the output)
// goes with it, and the output never appears.
TEST(RenderSignal, TerminationWhileWritingLeavesNoTemporaryFile) {
  ScratchFolder folder("render-signal");
  const std::string job = folder / "job.txt";
  std::ofstream(job, std::ios::binary) << StatementJob(20000);
  const std::string out = folder / "out";
  fs::create_directory(out);

  ProgramRun run;
  run.program = BILLPRINT_RENDER_PROGRAM;
  run.args = {"--date", "20241127", "--pdf", out + "/out.pdf", job};
  run.environment = HeadlessEnvironment(folder / "no-cups.sock", folder.Path());
  std::thread sender;
  bool sawWriting = false;
  run.started = [&](pid_t pid) {
    sender = std::thread([&, pid] {
      const auto giveUp = Clock::now() + std::chrono::seconds(60);
      while (!WritesInto(pid, out) && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      sawWriting = WritesInto(pid, out);
      ::kill(pid, SIGTERM);
    });
  };
  const ProgramResult result = RunProgram(run);
  sender.join();

  EXPECT_TRUE(sawWriting);
  EXPECT_EQ(result.status, 128 + SIGTERM) << result.standardError;
  EXPECT_EQ(Leftovers(out), std::vector<std::string>{});
}

// A statement too large for the memory the program may use: the error "Out
// of memory", the job file kept, nothing printed, no temporary file; a small
// statement prints within the same limit.
TEST(BillprintMemory, RunningOutOfMemoryIsAnErrorThatKeepsTheJob) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than any limit leaves";
#endif
  ScratchFolder folder("memory");
  FaultPrintServer server(folder / "cups");
  ASSERT_TRUE(server.Start());
  const std::string temporary = folder / "tmp";
  fs::create_directory(temporary);
  for (const int trades : {5, 150000}) {
    SCOPED_TRACE(std::to_string(trades) + " transactions");
    const std::string job = folder / "job.txt";
    std::ofstream(job, std::ios::binary) << StatementJob(trades);
    ProgramRun run;
    run.program = BILLPRINT_PROGRAM;
    run.args = {job};
    run.environment = HeadlessEnvironment(server.Socket(), temporary);
    run.environment["TMPDIR"] = temporary;
    run.memoryLimit = 300LL << 20;
    const ProgramResult result = RunProgram(run);
    if (trades == 5) {
      EXPECT_EQ(result.status, 0) << result.standardError;
      EXPECT_FALSE(fs::exists(job));
      EXPECT_TRUE(server.WaitForCompletedJobs(1));
      continue;
    }
    EXPECT_EQ(result.status, 1) << result.standardError;
    EXPECT_NE(result.standardError.find("billprint: Out of memory\n"), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(fs::exists(job));
    EXPECT_EQ(Leftovers(temporary), std::vector<std::string>{});
    EXPECT_EQ(server.CompletedJobs(), 1) << "only the small statement was printed";
  }
}

}  // namespace
}  // namespace billprint::hostile
