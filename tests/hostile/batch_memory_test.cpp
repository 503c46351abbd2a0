// SPDX-License-Identifier: Apache-2.0
// billprint-batch and billprint-check when memory runs out (a limit on the
// address space, as `ulimit -v` sets it): the job or file that needs more is
// "Out of memory", the run goes on with the others, and no part file is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/hostile/fault_env.h"
#include "tests/support/child_process.h"

namespace billprint::hostile {

using billprint::testing::ProgramResult;
using billprint::testing::ProgramRun;
using billprint::testing::RunProgram;
namespace {

namespace fs = std::filesystem;

constexpr long long kMiB = 1LL << 20;

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The report line of the job whose file name is name.
std::string ReportLine(const std::string& report, const std::string& name) {
  std::size_t start = 0;
  while (start < report.size()) {
    const std::size_t end = report.find('\n', start);
    const std::string line = report.substr(start, end - start);
    if (Has(line, "/" + name + "\"")) return line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "<no line for " + name + ">";
}

// The smallest limit (to 4 MiB) under which run succeeds with a small job:
// what the program itself needs, which differs between machines and builds.
long long SmallestWorkingLimit(ProgramRun run) {
  long long low = 16 * kMiB;     // fails
  long long high = 2048 * kMiB;  // works
  run.memoryLimit = high;
  if (RunProgram(run).status != 0) return -1;
  while (high - low > 4 * kMiB) {
    run.memoryLimit = (low + high) / 2;
    (RunProgram(run).status == 0 ? high : low) = run.memoryLimit;
  }
  return high;
}

class MemoryLimit : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than any limit leaves";
#endif
    fs::create_directory(folder_ / "jobs");
    fs::create_directory(folder_ / "home");
    Write(small_, StatementJob(5));
    Write(big_, StatementJob(300000));
    bigBytes_ = static_cast<long long>(fs::file_size(big_));
  }

  ProgramRun Run(const std::string& program, std::vector<std::string> args) const {
    ProgramRun run;
    run.program = program;
    run.args = std::move(args);
    run.environment = HeadlessEnvironment(folder_ / "no-cups.sock", folder_ / "home");
    run.timeLimitSeconds = 300;
    return run;
  }

  ScratchFolder folder_{"memory-limit"};
  const std::string small_ = folder_ / "jobs/small.job";
  const std::string big_ = folder_ / "jobs/big.job";
  long long bigBytes_ = 0;
};

// Under a limit that lets a worker start and print a small statement, the big
// one runs out: while its job file is read (half its size to spare) or while
// its record tables are filled (most of its size to spare), with the PDF
// writer already open. Either way the job is "Out of memory" and the worker
// goes on with the next job.
TEST_F(MemoryLimit, BatchReportsTheBigJobAndPrintsTheOthers) {
  const std::string out = folder_ / "out";
  ProgramRun probe = Run(BILLPRINT_BATCH_PROGRAM, {"--jobs", "1", "--force", "--out", out, small_});
  const long long needed = SmallestWorkingLimit(probe);
  ASSERT_GT(needed, 0) << "billprint-batch does not print even without a limit";
  fs::remove_all(out);

  for (const double share : {0.5, 0.8}) {
    SCOPED_TRACE(share);
    const std::string again = folder_ / "jobs/small-again.job";
    fs::copy_file(small_, again, fs::copy_options::overwrite_existing);
    ProgramRun run = Run(BILLPRINT_BATCH_PROGRAM,
                         {"--jobs", "1", "--out", out, "--report", "-", small_, big_, again});
    run.memoryLimit =
        needed + 8 * kMiB + static_cast<long long>(share * static_cast<double>(bigBytes_));
    const ProgramResult result = RunProgram(run);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 3) << result.standardError;
    EXPECT_FALSE(Has(result.standardError, "terminate")) << result.standardError;
    const std::string big = ReportLine(result.standardOutput, "big.job");
    EXPECT_TRUE(Has(big, R"("status": "failed")")) << big;
    EXPECT_TRUE(Has(big, R"("message": "Out of memory")")) << big;
    for (const char* name : {"small.job", "small-again.job"}) {
      EXPECT_TRUE(Has(ReportLine(result.standardOutput, name), R"("status": "printed")"))
          << result.standardOutput;
    }
    EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"small-again.pdf", "small.pdf"}));
    fs::remove_all(out);
  }
}

TEST_F(MemoryLimit, CheckReportsTheBigFileAndChecksTheNext) {
  ProgramRun probe = Run(BILLPRINT_CHECK_PROGRAM, {small_});
  const long long needed = SmallestWorkingLimit(probe);
  ASSERT_GT(needed, 0) << "billprint-check does not check even without a limit";

  ProgramRun run = Run(BILLPRINT_CHECK_PROGRAM, {big_, small_});
  run.memoryLimit = needed + 8 * kMiB + bigBytes_ / 2;
  const ProgramResult result = RunProgram(run);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 1) << result.standardError;
  EXPECT_TRUE(Has(result.standardOutput, big_ + ": unreadable: Out of memory\n"))
      << result.standardOutput << result.standardError;
  EXPECT_TRUE(Has(result.standardOutput, "2 jobs checked: 1 clean, 1 with problems"))
      << result.standardOutput;
}

}  // namespace
}  // namespace billprint::hostile
