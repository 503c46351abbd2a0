// SPDX-License-Identifier: Apache-2.0
// A PDF of billprint's through CUPS's own filter chain: the private server's
// PostScript queue converts a PDF job (pdftopdf, then pdftops) into the
// PostScript a printer without PDF would be sent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/print_server.h"
#include "tests/support/child_process.h"

namespace billprint::e2e {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(FilterChainTest, PdfGoesThroughPdftopdfAndPdftopsToAPostScriptQueue) {
  PrintServer server(BILLPRINT_CUPS_DIR);
  ASSERT_TRUE(server.IsRunning()) << "no print server in " << server.Dir();
  ASSERT_TRUE(server.WaitUntilIdle());
  const fs::path folder = fs::path(server.Dir()) / "filter-chain";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The filters run as the server's user: the job file must be readable.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  const std::string pdf = (folder / "statement.pdf").string();
  const testing::CommandResult render = testing::RunCommand(
      BILLPRINT_RENDER, {"--pdf", pdf, std::string(BILLPRINT_EXAMPLES) + "/fund-transaction.job"});
  ASSERT_EQ(render.status, 0) << render.err;
  fs::permissions(pdf, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
  const fs::path printed = fs::path(server.Dir()) / "out" / "printed.ps";
  fs::remove(printed);

  const std::string socket = "CUPS_SERVER=" + server.Socket();
  const testing::CommandResult lp =
      testing::RunCommand("lp", {"-d", "postscript", "-t", "filter-chain", pdf}, {socket});
  ASSERT_EQ(lp.status, 0) << lp.err;
  const std::string request = lp.out.substr(lp.out.find("postscript-"));
  const std::string job = request.substr(0, request.find(' '));
  ASSERT_TRUE(server.WaitUntilIdle());

  const testing::CommandResult completed =
      testing::RunCommand("lpstat", {"-W", "completed", "-o", "postscript"}, {socket});
  EXPECT_NE(completed.out.find(job + " "), std::string::npos) << completed.out;
  const std::string postscript = Read(printed);
  EXPECT_EQ(postscript.rfind("%!PS-Adobe", 0), 0u) << postscript.substr(0, 80);
  EXPECT_NE(postscript.find("%%Pages: 2"), std::string::npos);
  // No filter of the job reported an error.
  const std::string number = job.substr(job.find('-') + 1);
  std::istringstream log(Read(fs::path(server.Dir()) / "log" / "error_log"));
  for (std::string line; std::getline(log, line);) {
    if (line.find("[Job " + number + "]") == std::string::npos) continue;
    EXPECT_NE(line.rfind("E ", 0), 0u) << line;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace billprint::e2e
