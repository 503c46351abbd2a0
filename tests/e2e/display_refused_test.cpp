// SPDX-License-Identifier: Apache-2.0
// The real billprint where the X display lets the start-up's probe in and
// then refuses Qt's own connection, as a loaded X server does: the program
// must end with one line on standard error, status 1 and the job file kept,
// never abort with Qt's message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/e2e/program_run.h"
#include "tests/e2e/refusing_x_server.h"

namespace billprint::e2e {
namespace {

namespace fs = std::filesystem;

struct RefusedCase {
  const char* name;
  const char* fixture;  // a job file: a preview job or a print job
  std::optional<std::string> qtPlatform;
};

class DisplayRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DisplayRefusedTest, EndsWithOneLineAndKeepsTheJobFile) {
  RefusingXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no X socket can be made in /tmp/.X11-unix";
  const fs::path dir = fs::temp_directory_path() /
                       ("billprint-refused-" + std::to_string(::getpid()) + "-" + GetParam().name);
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  const fs::path job = dir / "job.txt";
  fs::copy_file(GetParam().fixture, job);

  const ProgramResult result =
      RunProgram("/usr/bin/timeout", {"60", BILLPRINT_PROGRAM, job.string()},
                 {{"DISPLAY", server.Display()},
                  {"WAYLAND_DISPLAY", std::nullopt},
                  {"QT_QPA_PLATFORM", GetParam().qtPlatform},
                  {"XAUTHORITY", (dir / "no-such-xauthority").string()},
                  {"XDG_RUNTIME_DIR", std::nullopt},
                  {"HOME", (dir / "home").string()},
                  {"CUPS_SERVER", (dir / "no-such-server.sock").string()},
                  {"LPDEST", std::nullopt},
                  {"PRINTER", std::nullopt}});
  EXPECT_EQ(server.Admitted(), 1);  // the probe
  EXPECT_GE(server.Refused(), 1);   // Qt's connection
  EXPECT_EQ(result.status, 1) << result.standardError;
  EXPECT_EQ(result.standardError,
            "billprint: Cannot connect to the display " + server.Display() + "\n");
  EXPECT_TRUE(fs::exists(job));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, DisplayRefusedTest,
    ::testing::Values(
        RefusedCase{"Preview", BILLPRINT_E2E_FIXTURES "/preview.job", std::nullopt},
        RefusedCase{"Print", BILLPRINT_EXAMPLES "/fund-transaction.job", std::nullopt},
        RefusedCase{"XcbPlatformNamed", BILLPRINT_EXAMPLES "/fund-transaction.job", "xcb"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace billprint::e2e
