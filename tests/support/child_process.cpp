// SPDX-License-Identifier: Apache-2.0
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

// Runs a program in a forked child and collects what it writes until both pipes reach end of file
// or the deadline passes, then reaps it. The child side sets up descriptors, limits, user and
// environment in that order and ends in exec or an exit. The parent closes its own write ends
// before reading, because an open one would keep end of file from ever arriving. RunCommand is a
// thin layer over RunProgram with simpler input and a simpler status.
extern char** environ;

namespace billprint::testing {

namespace {

constexpr uid_t kNobody = 65534;

std::vector<std::string> ChildEnvironment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // Changed names are left out here and added below only if they have a value, so a name is not
    // listed twice and nullopt removes it.
    if (changes.count(name) == 0) result.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

// Runs in the child only. The dup2 copies do not inherit close-on-exec, so standard output and
// error survive the exec while the original pipe ends close.
[[noreturn]] void ExecChild(const ProgramRun& run, int outFd, int errFd) {
  ::dup2(outFd, STDOUT_FILENO);
  ::dup2(errFd, STDERR_FILENO);
  // A program that reads its standard input gets end of file at once instead of waiting for the
  // test's terminal.
  const int input = ::open("/dev/null", O_RDONLY);  // opened for reading only
  if (input >= 0) ::dup2(input, STDIN_FILENO);
  if (run.fileSizeLimit >= 0) {
    // Writes past the limit then fail with EFBIG instead of killing the program.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(run.fileSizeLimit),
                       static_cast<rlim_t>(run.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (run.memoryLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(run.memoryLimit), static_cast<rlim_t>(run.memoryLimit)};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (run.asNobody && ::geteuid() == 0) {
    // The order matters: once setuid has given up root, the group calls would be refused. If a
    // step fails the child exits with 126 rather than run the program as root.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      _exit(126);
  }
  std::vector<std::string> environment = ChildEnvironment(run.environment);
  std::vector<char*> envp;
  // The pointers refer into the strings of environment, which must stay unchanged until the exec;
  // the list ends with a null pointer, as does argv.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {run.program};
  args.insert(args.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::execvpe(run.program.c_str(), argv.data(), envp.data());
  // Reached only when the exec failed. _exit skips the exit handlers and stream buffers copied
  // from the test process.
  _exit(127);
}

}  // namespace

std::map<std::string, std::optional<std::string>> HeadlessEnvironment(
    const std::string& cupsSocket, const std::string& home, const std::string& runtimeDir) {
  return {{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"QT_QPA_PLATFORM", std::nullopt},
          {"LPDEST", std::nullopt},
          {"PRINTER", std::nullopt},
          {"BILLPRINT_PRINTERS", std::nullopt},
          {"XDG_CONFIG_HOME", std::nullopt},
          {"CUPS_SERVER", cupsSocket},
          {"HOME", home},
          {"XDG_RUNTIME_DIR",
           runtimeDir.empty() ? std::nullopt : std::optional<std::string>(runtimeDir)}};
}

// RunProgram ignores asNobody without effective root, so a test that depends on lost rights has to
// ask here first.
bool CanRunAsNobody() { return ::geteuid() == 0; }

ProgramResult RunProgram(const ProgramRun& run) {
  ProgramResult result;
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return result;
  int outTarget = out[1];
  if (!run.standardOutputPath.empty()) {
    // The file must already exist, since O_CREAT is not given. The captured standard output then
    // stays empty.
    outTarget = ::open(run.standardOutputPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (outTarget < 0) return result;
  }
  const pid_t pid = ::fork();
  if (pid == 0) ExecChild(run, outTarget, err[1]);
  ::close(out[1]);
  ::close(err[1]);
  if (outTarget != out[1]) ::close(outTarget);
  if (run.started) run.started(pid);

  // The clock starts after the started callback returns, so time spent there does not count
  // against the limit.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(run.timeLimitSeconds);
  // Both pipes are watched together, so a child filling one of them is not blocked while the
  // parent waits on the other.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.standardOutput, &result.standardError};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, as a hang-up can come without POLLIN. A finished pipe has
      // descriptor -1, which poll ignores.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGKILL (9) gives status 137 and signal 9; a plain exit gives its own code
  // and signal 0.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  ProgramRun run;
  run.program = program;
  run.args = args;
  for (const std::string& entry : env) {
    const std::size_t equals = entry.find('=');
    // The first '=' splits the entry: "A=b=c" sets A to "b=c". An entry without '=' sets an empty
    // value and does not remove the variable.
    run.environment[entry.substr(0, equals)] =
        equals == std::string::npos ? std::string() : entry.substr(equals + 1);
  }
  run.timeLimitSeconds = 3600;  // a stuck tool still ends the test
  const ProgramResult result = RunProgram(run);
  CommandResult command;
  command.status = result.timedOut || result.signal != 0 ? -1 : result.status;
  command.out = result.standardOutput;
  command.err = result.standardError;
  return command;
}

}  // namespace billprint::testing
