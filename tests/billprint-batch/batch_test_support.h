// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the billprint-batch tests share: job files, the report read back, and
// a run in the background that a test can feed, signal and wait for.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/command_output.h"

namespace billprint::testing {

extern const std::string kBatch;
extern const std::string kCheck;
extern const std::string kRender;
extern const std::string kExample;

void WriteFile(const std::string& path, const std::string& bytes);
// count copies of the example statement, named acct-0001.job, ...
std::vector<std::string> GoodJobs(const TempFolder& folder, int count);
// The report's lines, by job file name (each job reported once).
std::map<std::string, std::string> ReportByJob(const std::string& report);
bool Has(const std::string& text, const std::string& part);
// Names starting with a dot: part files and anything else hidden.
std::vector<std::string> HiddenNames(const TempFolder& folder);
int CountPdfs(const TempFolder& folder);

// Polls until done() holds or the time is up; returns done().
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::seconds(120));

// billprint-batch running in the background: standard input is a pipe the
// test writes job paths to, standard output and error go to files. A run
// still going when the object goes is killed with its workers.
class BackgroundBatch {
 public:
  // openFiles > 0: the soft and hard limit of open files of the run.
  explicit BackgroundBatch(const std::vector<std::string>& args, long openFiles = 0);
  ~BackgroundBatch();
  BackgroundBatch(const BackgroundBatch&) = delete;
  BackgroundBatch& operator=(const BackgroundBatch&) = delete;

  pid_t Pid() const { return pid_; }
  void Feed(const std::string& line);
  void CloseInput();
  void Signal(int signal) const;
  // The worker processes it has now.
  std::vector<pid_t> Workers() const;
  // The exit status once it ended within limit; nullopt when it was still
  // running (it is then killed) or ended by a signal.
  std::optional<int> Wait(std::chrono::milliseconds limit = std::chrono::seconds(120));
  std::string Out() const;
  std::string Err() const;

 private:
  void KillAll();
  TempFolder capture_;
  pid_t pid_ = -1;
  int input_ = -1;
  bool ended_ = false;
};

// The state letter of /proc/PID/stat ('Z' a zombie, 'T' stopped); 0 when gone.
char ProcessState(pid_t pid);

}  // namespace billprint::testing
