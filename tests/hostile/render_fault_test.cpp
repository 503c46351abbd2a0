// SPDX-License-Identifier: Apache-2.0
// billprint-render when it cannot write its output: a folder it may not write
// to, a full disk (a file-size limit), a folder that does not exist, or a full
// standard output. Each must give a clear error and a non-zero exit, and leave
// no half-written file (nor a temporary one) behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

enum class Fault { ReadOnlyFolder, DiskFull, MissingFolder };

struct RenderCase {
  const char* name;
  // The option also decides how target is read: a whole file name for --pdf and --json, but only a
  // prefix for --png.
  const char* option;  // --pdf, --png or --json
  const char* target;  // file name or prefix inside the output folder
  Fault fault;
};

// googletest finds this overload through the type's namespace and shows the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RenderCase& row, std::ostream* out) { *out << row.name; }

class RenderCannotWrite : public ::testing::TestWithParam<RenderCase> {
 protected:
  ScratchFolder folder_{"render-faults"};
};

TEST_P(RenderCannotWrite, FailsClearlyAndLeavesNoFile) {
  const RenderCase& row = GetParam();
  // Permission bits do not stop root, so this row proves something only when the child can give up
  // root's rights.
  if (row.fault == Fault::ReadOnlyFolder && !CanRunAsNobody()) {
    GTEST_SKIP() << "needs root to run the program as another user";
  }
  const std::string job = folder_ / "job.txt";
  std::ofstream(job, std::ios::binary) << StatementJob(60);
  // Set outright so that the umask has no say: a child running as another user must still be able
  // to read the job, or it would fail for the wrong reason.
  fs::permissions(job, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
  fs::create_directories(folder_ / "home");
  fs::permissions(folder_ / "home", fs::perms::all);
  const std::string out = folder_ / "out";
  if (row.fault != Fault::MissingFolder) fs::create_directory(out);
  // Mode 0505: others may enter and list the folder but not create a file in it.
  if (row.fault == Fault::ReadOnlyFolder) {
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  }

  ProgramRun run;
  run.program = BILLPRINT_RENDER_PROGRAM;
  run.args = {"--date", "20241127", row.option, out + "/" + row.target, job};
  run.environment = HeadlessEnvironment(folder_ / "no-cups.sock", folder_ / "home");
  run.asNobody = row.fault == Fault::ReadOnlyFolder;
  // The limit bites only if the output grows past 4096 bytes, so the statement must stay long
  // enough for that; -1 sets no limit.
  run.fileSizeLimit = row.fault == Fault::DiskFull ? 4096 : -1;
  const ProgramResult result = RunProgram(run);

  EXPECT_FALSE(result.timedOut);
  // Accepts 1 to 127. Going past a file-size limit raises SIGXFSZ, which kills a process that does
  // not handle it: on Linux that is commonly signal 25, so 128 + 25 = 153 would fail the next
  // check.
  EXPECT_GT(result.status, 0);
  EXPECT_LT(result.status, 128) << "ended by a signal: " << result.standardError;
  // Only the folder's path is looked for, which suits --png too, where the final file name is not
  // the one passed in.
  EXPECT_NE(result.standardError.find(out), std::string::npos)
      << "the error names the output: " << result.standardError;
  std::vector<std::string> left;
  std::error_code error;
  // With the error code a missing folder gives an empty range instead of an exception, so the
  // MissingFolder rows pass here with nothing listed. Any entry at all counts as left behind,
  // whatever its name.
  for (const auto& entry : fs::directory_iterator(out, error)) left.push_back(entry.path().filename());
  EXPECT_TRUE(left.empty()) << "left behind: " << ::testing::PrintToString(left);
  EXPECT_TRUE(fs::exists(job));
}

std::string RowName(const ::testing::TestParamInfo<RenderCase>& row) { return row.param.name; }

// Three options times three faults, nine rows in all; a new output option needs a row for each
// fault.
INSTANTIATE_TEST_SUITE_P(
    Outputs, RenderCannotWrite,
    ::testing::Values(RenderCase{"pdf_read_only_folder", "--pdf", "out.pdf", Fault::ReadOnlyFolder},
                      RenderCase{"pdf_disk_full", "--pdf", "out.pdf", Fault::DiskFull},
                      RenderCase{"pdf_missing_folder", "--pdf", "out.pdf", Fault::MissingFolder},
                      RenderCase{"png_read_only_folder", "--png", "page", Fault::ReadOnlyFolder},
                      RenderCase{"png_disk_full", "--png", "page", Fault::DiskFull},
                      RenderCase{"png_missing_folder", "--png", "page", Fault::MissingFolder},
                      RenderCase{"json_read_only_folder", "--json", "out.json", Fault::ReadOnlyFolder},
                      RenderCase{"json_disk_full", "--json", "out.json", Fault::DiskFull},
                      RenderCase{"json_missing_folder", "--json", "out.json", Fault::MissingFolder}),
    RowName);

TEST(RenderFullOutput, JsonOnAFullStandardOutputFails) {
  ScratchFolder folder("render-stdout");
  const std::string job = folder / "job.txt";
  std::ofstream(job, std::ios::binary) << StatementJob(60);
  ProgramRun run;
  run.program = BILLPRINT_RENDER_PROGRAM;
  // The dash sends the JSON to standard output, so there is no output folder to inspect
  // afterwards.
  run.args = {"--date", "20241127", "--json", "-", job};
  run.environment = HeadlessEnvironment(folder / "no-cups.sock", folder.Path());
  // Writing to the full device only ever fails; it is opened, never removed.
  run.standardOutputPath = "/dev/full";
  const ProgramResult result = RunProgram(run);
  EXPECT_FALSE(result.timedOut);
  EXPECT_GT(result.status, 0);
  EXPECT_LT(result.status, 128) << result.standardError;
  // Standard output goes to the device here, which leaves standard error as the one place where
  // the failure can be explained.
  EXPECT_FALSE(result.standardError.empty());
}

}  // namespace
}  // namespace billprint::hostile
