// SPDX-License-Identifier: Apache-2.0
#include "tests/billprint-batch/batch_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

// Test helpers that make job files, read reports and output folders, and run the batch program as
// a child process. BackgroundBatch forks the program with a pipe as its standard input and two
// capture files for its output, so a test can feed jobs, look at the live processes and read the
// output later. Feed writes job lines, CloseInput ends the list, and Wait polls for the exit and
// reaps the child. pid_ and ended_ tell the destructor whether a process is still to be killed.
extern char** environ;

namespace billprint::testing {

const std::string kBatch = BILLPRINT_BATCH_PATH;
const std::string kCheck = BILLPRINT_CHECK_PATH;
const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kExample = BILLPRINT_EXAMPLE_JOB;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> GoodJobs(const TempFolder& folder, int count) {
  const std::string example = ReadFile(kExample);
  std::vector<std::string> paths;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "acct-%04d.job", i);
    paths.push_back(folder.File(name));
    WriteFile(paths.back(), example);
  }
  return paths;
}

// Keyed by file name without folder, so jobs of the same name in two folders count as one reported
// twice; the later line then replaces the earlier. Lines without a job field are passed over.
std::map<std::string, std::string> ReportByJob(const std::string& report) {
  std::map<std::string, std::string> byJob;
  static const std::regex job(R"re("job": "([^"]*)")re");
  std::size_t start = 0;
  while (start < report.size()) {
    const std::size_t end = report.find('\n', start);
    // For a last line without a newline, end is npos and substr clamps the huge length to the rest
    // of the text.
    const std::string line = report.substr(start, end - start);
    std::smatch match;
    if (std::regex_search(line, match, job)) {
      const std::string name = std::filesystem::path(match[1].str()).filename().string();
      EXPECT_EQ(byJob.count(name), 0u) << "reported twice: " << name;
      byJob[name] = line;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return byJob;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> HiddenNames(const TempFolder& folder) {
  std::vector<std::string> hidden;
  for (const std::string& name : folder.Names()) {
    if (name[0] == '.') hidden.push_back(name);
  }
  return hidden;
}

int CountPdfs(const TempFolder& folder) {
  int count = 0;
  for (const std::string& name : folder.Names()) {
    count += name[0] != '.' && name.ends_with(".pdf") ? 1 : 0;
  }
  return count;
}

// The condition is tested before the clock, so even a limit of zero tests it once.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

BackgroundBatch::BackgroundBatch(const std::vector<std::string>& args, long openFiles) {
  // The argument array and paths are built before the fork, leaving the child only system calls to
  // make before execve. The pointers borrow from args and kBatch.
  std::vector<char*> argv{const_cast<char*>(kBatch.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string outPath = capture_.File("out");
  const std::string errPath = capture_.File("err");
  int input[2];
  if (pipe2(input, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(input[0], 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(127);
    }
    // dup2 leaves 0 to 2 open across execve; the rest go, including the child's copy of the pipe's
    // write end, which would keep end of input from ever arriving.
    close_range(3, ~0U, 0);
    if (openFiles > 0) {
      const rlimit limit{static_cast<rlim_t>(openFiles), static_cast<rlim_t>(openFiles)};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(127);
    }
    execve(kBatch.c_str(), argv.data(), environ);
    _exit(127);
  }
  close(input[0]);
  input_ = input[1];
  if (pid_ < 0) CloseInput();
}

BackgroundBatch::~BackgroundBatch() {
  CloseInput();
  // A reaped pid may be reused by the system, so an ended run is not signalled.
  if (pid_ > 0 && !ended_) KillAll();
}

void BackgroundBatch::Feed(const std::string& line) {
  const std::string text = line + "\n";
  ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

void BackgroundBatch::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void BackgroundBatch::Signal(int signal) const { kill(pid_, signal); }

std::vector<pid_t> BackgroundBatch::Workers() const {
  const std::string path =
      "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children";
  std::istringstream children(ReadFile(path));
  std::vector<pid_t> pids;
  for (pid_t pid; children >> pid;) pids.push_back(pid);
  return pids;
}

std::optional<int> BackgroundBatch::Wait(std::chrono::milliseconds limit) {
  int status = 0;
  // waitpid gives 0 while the child runs and its pid once, when it reaps it, so Wait can succeed
  // only once per run.
  const bool ended = WaitFor(
      [&] {
        pid_t got;
        while ((got = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        return got == pid_;
      },
      limit);
  if (!ended) {
    ADD_FAILURE() << "billprint-batch did not end within " << limit.count() << " ms";
    KillAll();
    return std::nullopt;
  }
  ended_ = true;
  // Death by a signal gives nullopt, as a timeout does, but records no test failure here.
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

// Workers are listed and killed first: once their parent is dead, its /proc entry no longer leads
// to them.
void BackgroundBatch::KillAll() {
  for (const pid_t worker : Workers()) kill(worker, SIGKILL);
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  ended_ = true;
}

std::string BackgroundBatch::Out() const { return ReadFile(capture_.File("out")); }
std::string BackgroundBatch::Err() const { return ReadFile(capture_.File("err")); }

char ProcessState(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may itself hold spaces or parentheses, so the last one counts: "7 (a)
  // b) S 1" gives 'S'.
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return 0;
  return stat[paren + 2];
}

}  // namespace billprint::testing
