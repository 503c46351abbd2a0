// SPDX-License-Identifier: Apache-2.0
// The real billprint program where nobody can see a window: no display, a
// display that cannot be opened, or Qt told to draw offscreen. It must end
// within seconds with exactly one line on standard error, status 1 and the
// job file kept; and its --help and --version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace billprint::e2e {
namespace {

namespace fs = std::filesystem;

// Runs billprint in environments where its preview cannot appear and checks the message, the
// status, the elapsed time and the fate of the job file. SetUp() gives a test its own folder, the
// test puts a job at job_ or leaves the path empty, and Billprint() runs the program and stores
// the elapsed time in seconds_. The help and version test needs none of this and goes through a
// shell command instead.
const std::string kBillprint = BILLPRINT_PROGRAM;

// An X display number with no server behind it.
std::string UnusedX11Display() {
  for (int n = 90; n < 1000; ++n) {
    // A local X server for display :90 listens on the socket X90 in this folder, so if that file
    // exists the search moves on to :91.
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
  }
  return ":999";
}

struct WindowlessCase {
  const char* name;
  // An empty optional stands for a variable that is to be unset, which differs from one set to an
  // empty string.
  std::map<std::string, std::optional<std::string>> environment;
};

// Shown by name in test listings.
void PrintTo(const WindowlessCase& c, std::ostream* out) { *out << c.name; }

std::vector<WindowlessCase> Cases() {
  const std::optional<std::string> unset;
  const std::string unreachable = UnusedX11Display();
  return {
      {"NoDisplayAtAll", {{"DISPLAY", unset}, {"WAYLAND_DISPLAY", unset}}},
      {"OffscreenPlatform", {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", unreachable}}},
      {"MinimalPlatform", {{"QT_QPA_PLATFORM", "minimal"}, {"DISPLAY", unset}}},
      {"UnreachableX11Display", {{"DISPLAY", unreachable}, {"WAYLAND_DISPLAY", unset}}},
      {"XcbPlatformWithUnreachableDisplay",
       {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", unreachable}, {"WAYLAND_DISPLAY", unset}}},
      {"UnreachableWaylandDisplay", {{"DISPLAY", unset}, {"WAYLAND_DISPLAY", "no-such-wayland"}}},
  };
}

class WindowlessTest : public ::testing::TestWithParam<WindowlessCase> {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("billprint-windowless-" + std::to_string(::getpid()) + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that ended before TearDown() may have left a folder of the
    // same name.
    fs::remove_all(dir_);
    // The name of a parameterised test contains a slash, as in "/NoDisplayAtAll", so dir_ is more
    // than one level deep and its parents have to be created too.
    fs::create_directories(dir_ / "home");
    // Only the path is set; the missing-file test relies on nothing being created there.
    job_ = (dir_ / "job.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // billprint in the case's environment, without a runtime folder (which Qt
  // would complain about) and without a print server; ended after 20 s.
  ProgramResult Billprint(const std::vector<std::string>& args) {
    std::map<std::string, std::optional<std::string>> environment = {
        {"QT_QPA_PLATFORM", std::nullopt},
        {"XDG_RUNTIME_DIR", std::nullopt},
        {"HOME", (dir_ / "home").string()},
        {"CUPS_SERVER", (dir_ / "no-such-server.sock").string()},
        {"LPDEST", std::nullopt},
        {"PRINTER", std::nullopt}};
    // The case is applied last so that it wins: QT_QPA_PLATFORM is unset above, but becomes
    // "offscreen" in OffscreenPlatform.
    for (const auto& [name, value] : GetParam().environment) environment[name] = value;
    // timeout takes its limit in seconds first, then the command. It ends with status 124 when the
    // limit is reached, so a hanging program fails the check for status 1.
    std::vector<std::string> timed = {"20", kBillprint};
    timed.insert(timed.end(), args.begin(), args.end());
    const auto start = std::chrono::steady_clock::now();
    ProgramResult result = RunProgram("/usr/bin/timeout", timed, environment);
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
  }

  fs::path dir_;
  std::string job_;
  // Stays 0 until Billprint() returns, so a time check placed before the call would pass without
  // testing anything.
  double seconds_ = 0;
};

// The unreadable file has to be reported ahead of the absent display, whichever environment is in
// use.
TEST_P(WindowlessTest, MissingJobFileIsOneLineOnStandardErrorAndStatus1) {
  const ProgramResult result = Billprint({job_});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "billprint: Cannot open file " + job_ + "\n");
  EXPECT_LT(seconds_, 10.0);
}

TEST_P(WindowlessTest, PreviewCannotBeShownAndTheJobFileStays) {
  // Works on a copy so that a program that did delete its job could not damage the fixture.
  fs::copy_file(fs::path(BILLPRINT_E2E_FIXTURES) / "preview.job", job_);
  const ProgramResult result = Billprint({job_});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "billprint: Cannot show the preview: no display\n");
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_LT(seconds_, 10.0);
}

TEST_P(WindowlessTest, PrintWithoutAPrinterIsOneLineAndTheJobFileStays) {
  fs::copy_file(fs::path(BILLPRINT_EXAMPLES) / "fund-transaction.job", job_);
  const ProgramResult result = Billprint({job_});
  EXPECT_EQ(result.status, 1);
  // The environment's print server is not there.
  EXPECT_EQ(result.standardError, "billprint: Cannot reach the print server " +
                                      (dir_ / "no-such-server.sock").string() + "\n");
  EXPECT_TRUE(fs::exists(job_));
}

INSTANTIATE_TEST_SUITE_P(Environments, WindowlessTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WindowlessCase>& param) {
                           return param.param.name;
                         });

TEST(BillprintInfoOptions, HelpAndVersionAnswerOnStandardOutput) {
  // The shell appends the exit status to the captured text, and the single quotes keep a program
  // path with spaces in one piece.
  const std::string help = ReadCommand("'" + kBillprint + "' --help; echo \"status $?\"");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(help.rfind("usage: billprint JOBFILE [DELIMITER-ARG [QUOTE-ARG]]\n", 0), 0u) << help;
  EXPECT_NE(help.find("Exit status: 0 "), std::string::npos) << help;
  EXPECT_NE(help.find("\nstatus 0\n"), std::string::npos) << help;
  EXPECT_EQ(
      ReadCommand("'" + kBillprint + "' --version"),
      std::string("billprint ") + BILLPRINT_VERSION +
          "\nLicensed under the Apache License, Version 2.0 (SPDX: Apache-2.0); no warranty.\n");
}

}  // namespace
}  // namespace billprint::e2e
