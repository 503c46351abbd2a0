#pragma once
// Runs one of the real programs as a child process under a fault: another
// user (so that folder permissions hold for a root test run), a file-size
// limit (a full disk), a chosen standard output, and a time limit that turns
// a hang into a failure.
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace billprint::hostile {

struct ProgramRun {
  std::string program;
  std::vector<std::string> args;
  // A value sets the variable, nullopt removes it; the rest is inherited.
  std::map<std::string, std::optional<std::string>> environment;
  bool asNobody = false;          // run as user and group 65534 when started as root
  long long fileSizeLimit = -1;   // bytes a written file may reach (writes past it fail)
  long long memoryLimit = -1;     // bytes of address space (allocations past it fail)
  std::string standardOutputPath;  // empty: captured
  int timeLimitSeconds = 120;
  // Called with the program's process id once it runs (on the calling thread,
  // before its output is read): a test starts its own watcher thread here.
  std::function<void(pid_t)> started;
};

struct ProgramResult {
  bool timedOut = false;
  int status = -1;  // exit status, or 128 + signal number
  std::string standardOutput;
  std::string standardError;
};

ProgramResult RunProgram(const ProgramRun& run);

// Would a run with asNobody really lose the rights to a read-only folder?
bool CanRunAsNobody();

}  // namespace billprint::hostile
