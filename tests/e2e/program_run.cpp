#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace billprint::e2e {

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::optional<std::string>>& environment) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string line = *entry;
    const std::string name = line.substr(0, line.find('='));
    if (environment.count(name) == 0) env.push_back(line);
  }
  for (const auto& [name, value] : environment)
    if (value) env.push_back(name + "=" + *value);

  std::vector<char*> argv;
  std::string programCopy = program;
  argv.push_back(programCopy.data());
  std::vector<std::string> argsCopy = args;
  for (std::string& arg : argsCopy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& line : env) envp.push_back(line.data());
  envp.push_back(nullptr);

  char errorPath[] = "/tmp/billprint-e2e-stderr-XXXXXX";
  const int errorFd = ::mkstemp(errorPath);
  if (errorFd < 0) throw std::runtime_error("mkstemp failed");
  ::unlink(errorPath);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ::close(errorFd);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
  }

  ProgramResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  ::lseek(errorFd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(errorFd, buffer, sizeof buffer)) > 0)
    result.standardError.append(buffer, static_cast<std::size_t>(got));
  ::close(errorFd);
  return result;
}

std::string ReadCommand(const std::string& commandLine) {
  std::string output;
  FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

}  // namespace billprint::e2e
