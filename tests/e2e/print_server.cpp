// SPDX-License-Identifier: Apache-2.0
#include "tests/e2e/print_server.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/program_run.h"

namespace billprint::e2e {

namespace {

// Answers questions about the server by running lpstat against its socket and reading its page log
// from disk; nothing is cached, so each call sees the state of that moment.
int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

}  // namespace

PrintServer::PrintServer(std::string dir) : dir_(std::move(dir)) {}

bool PrintServer::IsRunning() const {
  struct stat info {};
  return ::stat(Socket().c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::string PrintServer::Lpstat(const std::string& options) const {
  return ReadCommand("CUPS_SERVER='" + Socket() + "' lpstat " + options + " 2>/dev/null");
}

// Counts newlines, relying on lpstat printing one line per job.
int PrintServer::JobCount() const { return CountLines(Lpstat("-W all -o")); }

bool PrintServer::WaitUntilIdle() const {
  // A safety limit for a stuck server, not a measure of speed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // lpstat lists one line per unfinished job, so no output means idle; otherwise ask again after
    // 50 ms.
    if (Lpstat("-W not-completed -o").empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::vector<std::string> PrintServer::PageLog() const {
  std::vector<std::string> lines;
  // A log that cannot be opened yields an empty list, not an error.
  std::ifstream log(dir_ + "/log/page_log");
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

}  // namespace billprint::e2e
