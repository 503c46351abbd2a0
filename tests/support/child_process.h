// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tests' one way of running a program as a child process: a changed
// environment, another user (so that folder permissions hold for a root test
// run), a file-size limit (a full disk), an address-space limit, a chosen
// standard output, and a time limit that turns a hang into a failure; its
// status, standard output and standard error come back.
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace billprint::testing {

struct ProgramRun {
  std::string program;  // a path, or a name looked up on PATH
  std::vector<std::string> args;
  // A value sets the variable, nullopt removes it; the rest is inherited.
  std::map<std::string, std::optional<std::string>> environment;
  bool asNobody = false;           // run as user and group 65534 when started as root
  long long fileSizeLimit = -1;    // bytes a written file may reach (writes past it fail)
  long long memoryLimit = -1;      // bytes of address space (allocations past it fail)
  std::string standardOutputPath;  // empty: captured
  int timeLimitSeconds = 120;
  // Called with the program's process id once it runs (on the calling thread,
  // before its output is read): a test starts its own watcher thread here.
  std::function<void(pid_t)> started;
};

struct ProgramResult {
  bool timedOut = false;
  int status = -1;  // exit status, or 128 + signal number
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string standardOutput;
  std::string standardError;
};

ProgramResult RunProgram(const ProgramRun& run);

// The same with no time limit worth naming: program and args, and
// environment changes given as NAME=VALUE entries.
struct CommandResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});

// The environment of a headless run of the real programs: no display (a
// program then reports an error on standard error and exits non-zero
// instead of showing its error box), the given CUPS socket, none of the
// variables that would choose another printer or printer settings, home as
// HOME, and runtimeDir as XDG_RUNTIME_DIR (empty: unset).
std::map<std::string, std::optional<std::string>> HeadlessEnvironment(
    const std::string& cupsSocket, const std::string& home, const std::string& runtimeDir = {});

// Would a run with asNobody really lose the rights to a read-only folder?
bool CanRunAsNobody();

}  // namespace billprint::testing
